// The control menus and binding pages of the game, the options menus and
// the joystick calibration, driven by SDL events on a hidden window: the
// captures with their rules, the pictures of every page, and the options
// file the controls menu saves.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "engine/base/datafiles.h"
#include "engine/game/config.h"
#include "engine/game/game.h"
#include "engine/game/player.h"
#include "engine/render/segwalk.h"
#include "engine/ui/actions.h"
#include "engine/ui/joydefs.h"
#include "engine/ui/kconfig.h"
#include "engine/ui/kconfig_lines.h"
#include "engine/game/menu.h"
#include "engine/ui/newmenu.h"
#include "engine/base/settings.h"
#include "engine/ui/display.h"
#include "engine/ui/controlmenus.h"
#include "engine/world/walkphys.h"
#include "tests/support/guards/screen_scope.h"
#include "tests/support/setups/menu_script.h"
#include "tests/support/writers/options_writer.h"
#include "tests/support/setups/run_log.h"
#include "tests/support/setups/virtual_joy.h"

namespace fs = std::filesystem;
using namespace menu_script;

enum {
    K_ESC = 0x01,
    K_1 = 0x02,
    K_MINUS = 0x0C,
    K_EQUAL = 0x0D,
    K_W = 0x11,
    K_A = 0x1E,
    K_S = 0x1F,
    K_ENTER = 0x1C,
    K_SPACE = 0x39,
    K_F1 = 0x3B,
    K_F12 = 0x58,
    K_UP = 0xC8,
    K_DOWN = 0xD0,
    K_RIGHT = 0xCD,
};

class ControlMenus : public testing::Test {
protected:
    fs::path dir, old;
    static void SetUpTestSuite()
    {
        ScreenScope::suite().emplace();
        open_screen();
        SDL_SetHint(SDL_HINT_JOYSTICK_ALLOW_BACKGROUND_EVENTS, "1");
    }
    static void TearDownTestSuite() { ScreenScope::suite().reset(); }
    void SetUp() override
    {
        begin();
        key_flush(); // keys an earlier test left in the buffer would drive the menu
        zol_kconfig_reset();
        Config_control_type = 0;
        dir = fs::path(bin_tmp_path("control_menus", "run-" + std::to_string(::getpid())));
        fs::remove_all(dir);
        fs::create_directories(dir / "user");
        fs::create_directories(dir / "install");
        old = fs::current_path();
        fs::current_path(dir);
        std::snprintf(Zol_user_dir, sizeof Zol_user_dir, "%s", (dir / "user").c_str());
        std::snprintf(Zol_install_dir, sizeof Zol_install_dir, "%s", (dir / "install").c_str());
    }
    void TearDown() override
    {
        fs::current_path(old);
        fs::remove_all(dir);
        Zol_user_dir[0] = Zol_install_dir[0] = 0;
        Zol_display_active = 0;
        gr_palette_load(gr_palette); // a menu choice may have faded it out
    }
};

// A run of keys four frames apart (a key opens a page in the frame after
// it; the next one comes when the page shows); pictures kept between them.
struct Sequence {
    int frame = 2;
    void key(int code, int modifier = 0)
    {
        tap(frame, code, modifier);
        frame += 4;
    }
    void keys(int code, int n)
    {
        for (int i = 0; i < n; i++)
            key(code);
    }
    void shot(std::vector<uint8_t> *out) { keep(frame - 1, out); }
    void act(std::function<void()> a)
    {
        at(frame, std::move(a));
        frame += 4;
    }
};

TEST_F(ControlMenus, CapturedKeyMovesFromItsActionAndDigitsLeaveTheHotKeys)
{
    struct row {
        std::vector<int> held; // keys held during the capture
        int want;
    };
    const row rows[] = {{{K_W}, K_W}, {{K_1}, K_1}, {{K_A, K_S}, K_S}};
    for (const row &r : rows) {
        zol_kconfig_reset();
        begin();
        tap(2, K_ENTER); // item 0: auto-run, slot 0
        for (int k : r.held)
            hold(5, k);
        for (int k : r.held)
            release(7, k);
        tap(10, K_ESC);
        zol_kconfig(ZOL_KC_PAGE_KEYS, "Keys");
        EXPECT_EQ(zol_action_key(ZOL_ACT_AUTORUN, 0), r.want) << r.want;
    }
    // W left the walk-forward action, its second key stays.
    zol_kconfig_reset();
    begin();
    tap(2, K_ENTER);
    hold(5, K_W);
    release(7, K_W);
    tap(10, K_ESC);
    zol_kconfig(ZOL_KC_PAGE_KEYS, "Keys");
    EXPECT_EQ(zol_action_key(ZOL_ACT_FORWARD, 0), 255);
    EXPECT_EQ(zol_action_key(ZOL_ACT_FORWARD, 1), K_UP);
    // The digit left hot key 1.
    zol_kconfig_reset();
    begin();
    tap(2, K_ENTER);
    tap(5, K_1);
    tap(8, K_ESC);
    zol_kconfig(ZOL_KC_PAGE_KEYS, "Keys");
    EXPECT_EQ(zol_action_key(ZOL_ACT_HOT_KEY_1, 0), 255);
}

TEST_F(ControlMenus, FunctionKeysEscapeMinusAndEqualsAreNeverBound)
{
    tap(2, K_ENTER);
    int f = 5;
    for (int k : {(int)K_F1, (int)K_F12, (int)K_MINUS, (int)K_EQUAL, 0xB7})
        tap(f++, k);
    tap(f + 2, K_ESC); // abandons the capture
    tap(f + 5, K_ESC); // leaves the page
    zol_kconfig(ZOL_KC_PAGE_KEYS, "Keys");
    EXPECT_EQ(zol_action_key(ZOL_ACT_AUTORUN, 0), 0x3A);
    // Ctrl+D clears the highlighted item; Ctrl+R puts the page back.
    begin();
    tap(2, 0x20, 0x1D);
    tap(5, K_ESC);
    zol_kconfig(ZOL_KC_PAGE_KEYS, "Keys");
    EXPECT_EQ(zol_action_key(ZOL_ACT_AUTORUN, 0), 255);
    begin();
    tap(2, 0x13, 0x1D);
    tap(5, K_ESC);
    zol_kconfig(ZOL_KC_PAGE_KEYS, "Keys");
    EXPECT_EQ(zol_action_key(ZOL_ACT_AUTORUN, 0), 0x3A);
}

TEST_F(ControlMenus, GamepadCaptureWaitsForTheHeldButtonThenTakesTriggersAndSticks)
{
    plat_pad_init();
    SDL_JoystickID id = attach_virtual(SDL_JOYSTICK_TYPE_GAMEPAD, SDL_GAMEPAD_AXIS_COUNT, SDL_GAMEPAD_BUTTON_COUNT, 0,
                                       "menu test pad");
    ASSERT_NE(id, 0u) << SDL_GetError();
    plat_pump();
    ASSERT_EQ(plat_pad_init(), 1);
    SDL_Joystick *js = SDL_GetJoystickFromID(id);
    ASSERT_NE(js, nullptr);
    auto button = [js](int b, bool down) {
        SDL_SetJoystickVirtualButton(js, b, down);
        SDL_UpdateJoysticks();
    };
    auto axis = [js](int a, int v) {
        SDL_SetJoystickVirtualAxis(js, a, (Sint16)v);
        SDL_UpdateJoysticks();
    };
    // A presses Enter through the gamepad's menu keys and is still held
    // when the capture starts: the capture waits for its release.
    at(2, [button] { button(SDL_GAMEPAD_BUTTON_SOUTH, true); });
    at(8, [button] { button(SDL_GAMEPAD_BUTTON_SOUTH, false); });
    at(12, [axis] { axis(SDL_GAMEPAD_AXIS_RIGHT_TRIGGER, 32767); });
    at(14, [axis] { axis(SDL_GAMEPAD_AXIS_RIGHT_TRIGGER, 0); });
    tap(20, K_ESC);
    zol_kconfig(ZOL_KC_PAGE_PAD, "Gamepad");
    EXPECT_EQ(Zol_pad_settings[ZOL_ACT_AUTORUN][0], 75); // RT
    EXPECT_EQ(Zol_pad_settings[ZOL_ACT_ATTACK][1], 255); // taken from attack
    // A stick pulled up binds "LY-".
    begin();
    tap(2, K_ENTER);
    at(6, [axis] { axis(SDL_GAMEPAD_AXIS_LEFTY, -32768); });
    at(8, [axis] { axis(SDL_GAMEPAD_AXIS_LEFTY, 0); });
    tap(14, K_ESC);
    zol_kconfig(ZOL_KC_PAGE_PAD, "Gamepad");
    EXPECT_EQ(Zol_pad_settings[ZOL_ACT_AUTORUN][0], 66);
    EXPECT_EQ(Zol_pad_settings[ZOL_ACT_FORWARD][0], 255);
    SDL_DetachVirtualJoystick(id);
    plat_pump();
}

TEST_F(ControlMenus, SinglePairJoystickCalibratesInThreeStepsAndACancelRestores)
{
    joy_init();
    SDL_JoystickID id = attach_virtual(SDL_JOYSTICK_TYPE_UNKNOWN, 2, 4, 0, "calibration stick");
    ASSERT_NE(id, 0u) << SDL_GetError();
    plat_pump();
    ASSERT_EQ(joy_init(), 1);
    ASSERT_EQ(joy_get_present_mask(), 3);
    SDL_Joystick *js = SDL_GetJoystickFromID(id);
    auto stick = [js](int x, int y) {
        SDL_SetJoystickVirtualAxis(js, 0, (Sint16)x);
        SDL_SetJoystickVirtualAxis(js, 1, (Sint16)y);
        SDL_UpdateJoysticks();
    };
    Config_control_type = 1;
    int mn0[4] = {10, 11, 12, 13}, cen0[4] = {500, 501, 502, 503}, mx0[4] = {1000, 1001, 1002, 1003};
    joy_set_cal_vals(mn0, cen0, mx0);
    // Each step's menu ends with Enter in its third frame.
    at(2, [stick] { stick(-32768, -32768); });
    tap(3, K_ENTER);
    at(6, [stick] { stick(32767, 32767); });
    tap(7, K_ENTER);
    at(10, [stick] { stick(0, 0); });
    tap(11, K_ENTER);
    joydefs_calibrate();
    int mn[4], cen[4], mx[4];
    joy_get_cal_vals(mn, cen, mx);
    EXPECT_EQ(std::vector<int>(mn, mn + 4), (std::vector<int>{0, 0, 0, 0}));
    EXPECT_EQ(std::vector<int>(mx, mx + 4), (std::vector<int>{1023, 1023, 0, 0}));
    EXPECT_EQ(std::vector<int>(cen, cen + 4), (std::vector<int>{512, 512, 0, 0}));
    EXPECT_TRUE(fs::exists(dir / "quendar.cfg"));
    // Escape in the second step keeps the calibration as it was.
    joy_set_cal_vals(mn0, cen0, mx0);
    begin();
    tap(3, K_ENTER);
    tap(7, K_ESC);
    joydefs_calibrate();
    joy_get_cal_vals(mn, cen, mx);
    EXPECT_EQ(std::vector<int>(mn, mn + 4), std::vector<int>(mn0, mn0 + 4));
    EXPECT_EQ(std::vector<int>(cen, cen + 4), std::vector<int>(cen0, cen0 + 4));
    EXPECT_EQ(std::vector<int>(mx, mx + 4), std::vector<int>(mx0, mx0 + 4));
    Config_control_type = 0;
    SDL_DetachVirtualJoystick(id);
    plat_pump();
}

TEST_F(ControlMenus, OptionsControlsAndEveryBindingPageShowAndAreWritten)
{
    Zol_display_active = 1;
    Zol_player_walk = 1;
    Function_mode = 1;
    std::vector<uint8_t> options, controls, keys, hot, pad_menu, pad, mouse, joy;
    Sequence s;
    s.shot(&options);
    s.keys(K_DOWN, 7); // the controls item
    s.key(K_ENTER);
    s.shot(&controls);
    s.key(K_ENTER); // keyboard page (the menu starts on it)
    s.shot(&keys);
    s.key(K_ESC);
    s.key(K_DOWN); // hot keys
    s.key(K_ENTER);
    s.shot(&hot);
    s.key(K_ESC);
    s.key(K_DOWN); // gamepad menu
    s.key(K_ENTER);
    s.shot(&pad_menu);
    s.key(K_ENTER); // its page
    s.shot(&pad);
    s.key(K_ESC);
    s.key(K_ESC);
    s.keys(K_UP, 3); // the device page: the mouse page for control type 5
    s.key(K_ENTER);
    s.shot(&mouse);
    s.key(K_ESC);
    s.keys(K_UP, 5); // the first control type: a joystick
    s.key(K_SPACE);
    s.keys(K_DOWN, 5);
    s.key(K_ENTER);
    s.shot(&joy);
    s.key(K_ESC);
    s.key(K_ESC); // the controls menu saves the options file
    s.key(K_ESC);
    do_options_menu();
    EXPECT_EQ(Zol_control_type, 1);
    const std::vector<std::pair<const char *, std::vector<uint8_t> *>> shots = {
        {"options", &options},       {"controls", &controls}, {"keyboard", &keys}, {"hotkeys", &hot},
        {"gamepad_menu", &pad_menu}, {"gamepad", &pad},       {"mouse", &mouse},   {"joystick", &joy}};
    const std::string out = std::string(TARVEN_BIN_DIR) + "/control_screens/";
    for (size_t i = 0; i < shots.size(); i++) {
        ASSERT_FALSE(shots[i].second->empty()) << shots[i].first;
        write_file(out + shots[i].first + ".ppm", *shots[i].second);
        for (size_t j = 0; j < i; j++)
            EXPECT_NE(*shots[i].second, *shots[j].second) << shots[i].first << " and " << shots[j].first;
    }
    EXPECT_TRUE(fs::exists(dir / "user" / "tarven.cfg"));
}

TEST_F(ControlMenus, OptionsFileSavedFromTheControlsMenuKeepsEverySetting)
{
    write_options_file((dir / "user" / "tarven.cfg").string(), {"Shader=2", "RenderScale=4", "ControlType=2",
                                                                "PadSpeed=11", "KeyConfigClimb=2cff", "Language=en"});
    set_args({});
    zol_opts_load();
    tap(2, K_ESC);
    zol_kconfig_menu();
    std::string saved = read_text((dir / "user" / "tarven.cfg").string());
    for (const char *line : {"Shader=2\n", "RenderScale=4\n", "Language=en\n", "ControlType=2\n", "PadSpeed=11\n",
                             "KeyConfigClimb=2cff\n", "KeyConfigCrouch=1dff\n", "PadInvertLook=0\n"})
        EXPECT_NE(saved.find(line), std::string::npos) << line << " in\n" << saved;
    EXPECT_EQ(saved.find("Language=en\nControlType=2\nSensitivity=8\nKeyConfigCrouch="), saved.find("Language=en"));
}

TEST_F(ControlMenus, SensitivityOfTheGameOptionsMenuWithAndWithoutTheRepair)
{
    Zol_display_active = 1;
    Zol_player_walk = 1;
    for (int fix : {1, 0}) {
        Zol_fix_sensitivity_menu = fix;
        Config_joystick_sensitivity = 5;
        for (int visit = 0; visit < 2; visit++) {
            begin();
            tap(2, K_ESC);
            do_options_menu();
        }
        EXPECT_EQ(Config_joystick_sensitivity, fix ? 5 : 7) << fix;
    }
    Zol_fix_sensitivity_menu = 1;
    // A slider moved before Escape counts.
    Config_joystick_sensitivity = 5;
    begin();
    Sequence s;
    s.keys(K_DOWN, 8); // 0 2 4 5 6 7 8 9 10: the sensitivity slider
    s.key(K_RIGHT);
    s.key(K_ESC);
    do_options_menu();
    EXPECT_EQ(Config_joystick_sensitivity, 6);
}

TEST_F(ControlMenus, DetailLevelMenuSetsEveryCustomChoice)
{
    set_detail_level_parameters(4);
    Detail_level = 4;
    Sequence s;
    s.keys(K_UP, 2); // from level 4 to level 2
    s.key(K_ENTER);
    do_detail_level_menu();
    EXPECT_EQ(Detail_level, 2);
    for (uint8_t c : {Object_complexity, Object_detail, Wall_detail, Wall_render_depth, Debris_amount, SoundChannels})
        EXPECT_EQ(c, 2);
    // The custom menu's sliders start there and copy back every frame.
    begin();
    Sequence t;
    t.key(K_RIGHT);
    t.key(K_ESC);
    do_detail_level_menu_custom();
    EXPECT_EQ(Object_complexity, 3);
    EXPECT_EQ(Object_detail, 2);
    EXPECT_EQ(Max_objects_onscreen_detailed, 10);
}

static std::vector<std::string> Log_lines;
static void keep_log(const char *line)
{
    Log_lines.push_back(line);
}

TEST_F(ControlMenus, MainMenuSwallowsEscapeAndQuitsThroughItsItem)
{
    std::strcpy(Players[Player_num].pilot_name, "hero");
    for (int multi : {0, 4}) { // a multiplayer bit that is no network game
        Game_mode = multi;
        Function_mode = 1;
        main_menu_choice = 0;
        set_args({"-fescript"});
        Log_lines.clear();
        auto *sink = Zol_log_sink;
        Zol_log_sink = keep_log;
        begin();
        Sequence s;
        s.key(K_ESC); // does nothing
        s.keys(K_DOWN, 8);
        s.key(K_ENTER); // quit
        DoMenu();
        Zol_log_sink = sink;
        set_args({});
        EXPECT_EQ(Function_mode, 0);
        ASSERT_EQ(Log_lines.size(), 1u);
        std::string last = multi ? "last item 9 " : "last item 10 ";
        EXPECT_NE(Log_lines[0].find(last), std::string::npos) << Log_lines[0];
    }
    Game_mode = 0;
    Function_mode = 1;
    Players[Player_num].pilot_name[0] = 0;
}

TEST_F(ControlMenus, ControlTypeMenuWarnsOnceForTheThrottleStickAndCalibratesJoysticksOnly)
{
    set_args({"-fescript"});
    auto *sink = Zol_log_sink;
    for (int type : {3, 5}) {
        Log_lines.clear();
        Zol_log_sink = keep_log;
        Config_control_type = 0;
        joydefs_calibrate_flag = 0;
        begin();
        Sequence s;
        s.keys(K_UP, 8 - type); // from item 9 up to the radio button of the type
        s.key(K_SPACE);
        if (type == 3)
            s.key(K_ENTER); // the note on the throttle stick
        s.key(K_ESC);
        if (type == 3)
            s.key(K_ENTER); // no joystick to calibrate
        joydefs_config();
        Zol_log_sink = sink;
        EXPECT_EQ(Config_control_type, type);
        std::vector<std::string> names;
        for (const std::string &l : Log_lines)
            names.push_back(l.substr(7, l.find("\": box") - 7));
        if (type == 3)
            EXPECT_EQ(names, (std::vector<std::string>{"Note", "Controls", "No joystick found"}));
        else
            EXPECT_EQ(names, (std::vector<std::string>{"Controls"}));
    }
    set_args({});
    Config_control_type = 0;
}

TEST_F(ControlMenus, EnginePageRefusesDigitsAndTakesAKeyFromItsOtherItem)
{
    std::memcpy(kconfig_settings, default_kconfig_settings, sizeof kconfig_settings);
    EXPECT_EQ(kconfig_settings[0][0], 0xC8);  // pitch forward on UP
    EXPECT_EQ(kconfig_settings[0][20], 0x10); // bank left on Q
    EXPECT_EQ(kconfig_settings[2][1], 12);
    EXPECT_STREQ(key_text[0x4A], "PAD-");
    EXPECT_STREQ(key_text[0xD3], "DEL");
    EXPECT_STREQ(key_text[0x54], "");
    // The page switches to the 320 x 200 menu screen first, which presents
    // frames of its own.
    tap(8, K_ENTER);
    hold(11, K_1); // a digit selects a weapon: never bound here
    release(14, K_1);
    hold(17, 0x10);
    release(19, 0x10);
    tap(22, K_ESC);
    kconfig(0, "Keys");
    EXPECT_EQ(kconfig_settings[0][0], 0x10);
    EXPECT_EQ(kconfig_settings[0][20], 255);
}
