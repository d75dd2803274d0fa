// The game's action table and its queries, the control lines of the options
// files with their migrations, -keyconfig, the per-step control record, and
// the detail levels.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/base/key.h"
#include "engine/base/mono.h"
#include "engine/base/mouse.h"
#include "engine/base/text.h"
#include "engine/base/timer.h"
#include "engine/base/datafiles.h"
#include "engine/base/translate.h"
#include "engine/data/polydraw.h"
#include "engine/game/config.h"
#include "engine/game/game.h"
#include "engine/render/segwalk.h"
#include "engine/sound/digi.h"
#include "engine/texmap/ntmap.h"
#include "engine/ui/actions.h"
#include "engine/ui/controls.h"
#include "engine/ui/kconfig.h"
#include "engine/ui/kconfig_lines.h"
#include "engine/game/menu.h"
#include "engine/ui/display.h"
#include "engine/ui/controlmenus.h"
#include "platform/plat_joy.h"
#include "tests/support/setups/args_setup.h"
#include "tests/support/writers/bytes.h"
#include "tests/support/setups/game_run.h"
#include "tests/support/setups/run_log.h"

namespace fs = std::filesystem;

// Feeds key, mouse and gamepad events into the engine's own handlers and checks what the action
// queries, the control lines and the control record make of them. Bindings, held keys and detail
// limits are globals shared by every test, so the fixtures put known values in place before each
// test. The Actions tests write binding slots or read control lines and then ask zol_action_down,
// zol_action_key or zol_pad_amount. The ControlRecord tests move a fake clock by hand before each
// read, because held keys are measured in time. The detail tests compare a snapshot of the limits
// with tables, and the last test starts the game itself and searches its log.
static const std::string Fixture_data = TARVEN_FIXTURE_DIR "/data";

// Key codes.
enum {
    K_1 = 0x02,
    K_0 = 0x0B,
    K_Q = 0x10,
    K_E = 0x12,
    K_C = 0x2E,
    K_LCTRL = 0x1D,
    K_RCTRL = 0x9D,
    K_LEFT = 0xCB,
    K_RIGHT = 0xCD,
    K_UP = 0xC8,
    K_DEL = 0xD3,
    K_A = 0x1E,
};

// Releases the held keys and clears the held times of all.
static void release_keys(void)
{
    // Code 0 is not visited here; the ControlRecord set-up drains it with a call of its own.
    for (int c = 1; c < 256; c++) {
        if (keyd_pressed[c])
            key_handler(c, 0);
        // The results are dropped: the two reads are made because reading empties the stored time
        // and count. They come after the release, so that time added by the release itself is
        // drained as well.
        key_down_time(c);
        key_down_count(c);
    }
}

// The engine texts of the fixture, for the action labels.
static void load_fixture_texts(void)
{
    // The texts are loaded once for the process; a later caller finds the flag set and leaves the
    // arguments alone.
    if (Text_ready)
        return;
    // The directory list is emptied before the arguments are read, so that the fixture directory
    // is the one the texts come from.
    Zol_num_dirs = 0;
    set_args({"-datadir", Fixture_data});
    zol_read_datadir_args();
    load_text();
}

// Starts each test from the default bindings, both repairs switched on, immersive mode off and no
// key, button or axis active. The defaults are put back afterwards too, because the binding tables
// outlive the test and other suites use them.
class Actions : public testing::Test {
protected:
    void SetUp() override
    {
        set_args({});
        zol_kconfig_reset();
        // The repaired behaviour is the baseline here. Tests of the original behaviour set one
        // flag to 0, and this line undoes that for the next test.
        Zol_fix_key_pair = Zol_fix_mouse_float = 1;
        Zol_immersive = 0;
        release_keys();
        // An assertion that stops a test early can leave an axis deflected or a button down, so
        // the pad is put to rest here and not only at the end of the tests that use it.
        for (int a = 0; a < PLAT_PAD_AXES; a++)
            plat_input_pad_axis(a, 0);
        for (int b = 0; b < PLAT_PAD_BUTTONS; b++)
            plat_input_pad_button(b, 0);
    }
    void TearDown() override
    {
        release_keys();
        zol_kconfig_reset();
    }
};

TEST_F(Actions, EveryDefaultBinding)
{
    // Action: the two keys and the two gamepad bindings.
    struct row {
        int action, k0, k1, p0, p1;
    };
    // The value 255 stands for an empty slot in the key and the gamepad columns alike. Gamepad
    // values from 64 up are axis directions: 64 + 2 * axis, plus 1 for the positive direction, so
    // 69 is axis 2 positive and 75 is axis 5 positive.
    const row rows[] = {
        {0, 0x3A, 255, 7, 255},    {1, 0x39, 255, 0, 255},    {2, 0xCB, 0x4B, 68, 255},  {3, 0xCD, 0x4D, 69, 255},
        {4, 0x38, 0xB8, 255, 255}, {5, 0x1E, 0x4F, 64, 255},  {6, 0x20, 0x51, 65, 255},  {7, 0xD2, 255, 255, 255},
        {8, 0xD3, 255, 255, 255},  {9, 0x9D, 255, 2, 75},     {10, 0x2F, 255, 255, 255}, {11, 0x11, 0xC8, 66, 255},
        {12, 0x1F, 0xD0, 67, 255}, {13, 0x2E, 255, 3, 255},   {14, 0xC9, 255, 70, 255},  {15, 0xD1, 255, 71, 255},
        {16, 0xC7, 255, 255, 255}, {17, 0xCF, 255, 255, 255}, {18, 0x0F, 255, 4, 255},   {19, 0x12, 255, 1, 255},
        {20, 0x2A, 0x36, 73, 255}, {21, 0x17, 255, 11, 255},  {22, 0x19, 255, 14, 255},  {23, 0x31, 255, 255, 255},
        {24, 0x23, 255, 255, 255}, {25, 0x14, 255, 255, 255}, {26, 0x32, 255, 255, 255}, {27, 0x21, 255, 13, 255},
        {28, 0x18, 255, 255, 255}, {29, 0x13, 0x2C, 12, 255}, {40, 255, 255, 9, 255},    {41, 255, 255, 10, 255},
        {42, 0x10, 255, 8, 255},   {43, 0x1D, 255, 255, 255},
    };
    for (const row &r : rows) {
        EXPECT_EQ(zol_action_key(r.action, 0), r.k0) << r.action;
        EXPECT_EQ(zol_action_key(r.action, 1), r.k1) << r.action;
        EXPECT_EQ(Zol_pad_settings[r.action][0], r.p0) << r.action;
        EXPECT_EQ(Zol_pad_settings[r.action][1], r.p1) << r.action;
    }
    // The number row has consecutive key codes, so the tenth hot key gets 0x02 + 9 = 0x0B, which
    // is K_0.
    for (int n = 0; n < 10; n++) {
        EXPECT_EQ(zol_action_key(ZOL_ACT_HOT_KEY_1 + n, 0), K_1 + n);
        EXPECT_EQ(zol_action_key(ZOL_ACT_HOT_KEY_1 + n, 1), 255);
        EXPECT_EQ(Zol_pad_settings[ZOL_ACT_HOT_KEY_1 + n][0], 255);
    }
    // The mouse page: attack on the left button, use on the right, look on
    // the vertical motion and turn on the horizontal, nothing inverted.
    const uint8_t *m = Zol_kc_settings[ZOL_KC_MOUSE_ROW];
    EXPECT_EQ(m[0], 0);
    EXPECT_EQ(m[27], 1);
    EXPECT_EQ(m[13], 1);
    EXPECT_EQ(m[15], 0);
    EXPECT_EQ(m[14], 0);
    EXPECT_EQ(Zol_control_type, 5);
    // Action 44 is one past the last row above and slot 2 is one past the two slots. Both queries
    // must answer "no key" for such arguments.
    EXPECT_EQ(zol_action_key(44, 0), 255);
    EXPECT_EQ(zol_action_key(0, 2), 255);
    // The comparison is with the plain key code, so the space key with the shift bit added does
    // not match its binding.
    EXPECT_FALSE(zol_action_has_key(1, 0x39 | KEY_SHIFTED));
    // The empty marker must not count as a key, or every action with a free slot would match it.
    EXPECT_FALSE(zol_action_has_key(7, 255)); // slot 1 of the rise action is empty
    EXPECT_TRUE(zol_action_has_key(2, 0x4B));
}

TEST_F(Actions, HeldByEitherSlotWithTheOriginalExceptionForAttackAndNextItem)
{
    struct row {
        int action;
        int held_original; // with -origui
    };
    for (const row &r : {row{9, 0}, row{13, 0}, row{19, 1}, row{0, 1}}) {
        // These pointers lead into the live binding table, so the writes below take effect at
        // once. With slot 0 emptied, a positive answer can come only from slot 1.
        uint8_t *s0 = zol_action_slot(r.action, 0), *s1 = zol_action_slot(r.action, 1);
        *s0 = 255;
        *s1 = K_Q;
        key_handler(K_Q, 1);
        Zol_fix_key_pair = 1;
        EXPECT_EQ(zol_action_down(r.action), 1) << r.action;
        // With the pair repair off, a key in slot 1 does not hold actions 9 and 13, while actions
        // 19 and 0 still accept it.
        Zol_fix_key_pair = 0;
        EXPECT_EQ(zol_action_down(r.action), r.held_original) << r.action;
        key_handler(K_Q, 0);
        EXPECT_EQ(zol_action_down(r.action), 0) << r.action;
        // Puts both slots back before the next row, which would otherwise find Q bound to two
        // actions.
        zol_kconfig_defaults();
    }
    // A held key counts whatever the modifiers.
    Zol_fix_key_pair = 1;
    // 0x2A is the first key of action 20 in the defaults. Holding it together with E must satisfy
    // both actions, so the shift neither hides E nor is used up by it.
    key_handler(0x2A, 1);
    key_handler(K_E, 1);
    EXPECT_EQ(zol_action_down(ZOL_ACT_USE), 1);
    EXPECT_EQ(zol_action_down(ZOL_ACT_RUN), 1);
    EXPECT_EQ(zol_action_down(44), 0);
}

TEST_F(Actions, MouseButtonsDriveActionsOnlyInImmersiveModeExceptImmersiveItself)
{
    mouse_init(0);
    // The mouse row stores a button number for each item, so 2 here matches the button 2 pressed
    // below.
    Zol_kc_settings[ZOL_KC_MOUSE_ROW][4] = 2; // the immersive item on the middle button
    mouse_button_handler(0, 1);
    mouse_button_handler(2, 1);
    struct row {
        int type, immersive, attack, immersive_action;
    };
    // The three rows differ in control type and immersive mode while the same two buttons stay
    // down. With type 5 the immersive action answers in both modes, since it has to be reachable
    // from outside the mode; with type 1 neither button counts.
    for (const row &r : {row{5, 0, 0, 1}, row{5, 1, 1, 1}, row{1, 1, 0, 0}}) {
        Zol_control_type = r.type;
        Zol_immersive = r.immersive;
        EXPECT_EQ(zol_action_down(ZOL_ACT_ATTACK), r.attack) << r.type << r.immersive;
        EXPECT_EQ(zol_action_down(ZOL_ACT_IMMERSIVE), r.immersive_action) << r.type << r.immersive;
    }
    // The rise and sink buttons are skipped without the float repair.
    Zol_control_type = 5;
    Zol_immersive = 1;
    // Button 0 is still held and now serves the attack and the rise item at once, so no new press
    // is needed.
    Zol_kc_settings[ZOL_KC_MOUSE_ROW][8] = 0;
    EXPECT_EQ(zol_action_down(ZOL_ACT_RISE), 1);
    Zol_fix_mouse_float = 0;
    EXPECT_EQ(zol_action_down(ZOL_ACT_RISE), 0);
    mouse_button_handler(0, 0);
    mouse_button_handler(2, 0);
    mouse_close();
}

TEST_F(Actions, PadDriveAndHeldTestAgainstTheDeadZone)
{
    // The right stick drives turn right (RX+) and, through the trigger, the
    // attack held test (slot 1 RT).
    struct row {
        int dead_zone, axis, value, action;
        fix amount;
        int held;
    };
    // The dead zone is taken in steps of 1/25 of 32768: setting 6 gives 7864 and setting 8 gives
    // 10485, so the next value up is the first to move. The rest of the travel is stretched to
    // 0x10000. For 20000 at setting 6 that is (20000 - 7864) * 65536 / (32767 - 7864) = 31937. The
    // extreme -32768 would come out slightly above 0x10000 and is limited to it.
    const row rows[] = {
        {6, 2, 7864, 3, 0, 0},        {6, 2, 7865, 3, 2, 0},
        {6, 2, 32767, 3, 0x10000, 0}, {6, 2, -32768, 2, 0x10000, 0},
        {8, 2, 10485, 3, 0, 0},       {8, 2, 10486, 3, 2, 0},
        {0, 2, 1, 3, 2, 0},           {0, 5, 16383, 9, 32766, 0},
        {0, 5, 16384, 9, 32769, 1},   {6, 5, 20000, 9, 31937, 0},
        {6, 5, 21000, 9, 34569, 1},   {6, 5, 21000, 3, 0, 0},
    };
    for (const row &r : rows) {
        Zol_pad_dead_zone = r.dead_zone;
        plat_input_pad_axis(r.axis, r.value);
        EXPECT_EQ(zol_pad_amount(r.action), r.amount) << r.dead_zone << " " << r.value;
        // The trigger counts as held from half of the scaled amount, not of the raw value: 20000
        // is past the raw middle but scales to 31937, below 32768, and is not held. A stick at
        // full travel drives the turn amount, yet the turn action is not reported as held.
        EXPECT_EQ(zol_action_down(r.action), r.held) << r.dead_zone << " " << r.value;
        // The axis goes back to rest so that the next row, which may use another axis, is measured
        // alone.
        plat_input_pad_axis(r.axis, 0);
    }
    // A trigger bound to its negative direction never fires.
    Zol_pad_settings[ZOL_ACT_ATTACK][1] = 74;
    plat_input_pad_axis(5, 32767);
    EXPECT_EQ(zol_pad_amount(ZOL_ACT_ATTACK), 0);
    EXPECT_EQ(zol_action_down(ZOL_ACT_ATTACK), 0);
    plat_input_pad_axis(5, 0);
    // The speed scales the turn and look drive; the invert swaps the look.
    Zol_pad_dead_zone = 0;
    plat_input_pad_button(14, 1);
    Zol_pad_settings[ZOL_ACT_LOOK_UP][0] = 14;
    // Speed 8 is the neutral value: a held button gives 0x10000 * 16 / 8 = 0x20000 here.
    Zol_pad_speed = 16;
    EXPECT_EQ(zol_pad_amount(ZOL_ACT_LOOK_UP), 0x20000);
    EXPECT_EQ(zol_action_down(ZOL_ACT_LOOK_UP), 1); // a button is held
    plat_input_pad_button(14, 0);
    Zol_pad_speed = 8;
    plat_input_pad_axis(3, 32767); // RY pushed down: look down, or up when inverted
    EXPECT_EQ(zol_pad_amount(ZOL_ACT_LOOK_DOWN), 0x10000);
    Zol_pad_invert_look = 1;
    EXPECT_EQ(zol_pad_amount(ZOL_ACT_LOOK_DOWN), 0);
    // The inversion flips the axis direction of a binding and does not exchange the bindings of
    // the two actions. Look up therefore stays at 0 while its slot holds a button, and moves once
    // the slot holds 70, the negative direction of axis 3, read as positive.
    EXPECT_EQ(zol_pad_amount(ZOL_ACT_LOOK_UP), 0); // slot 0 is the button now
    Zol_pad_settings[ZOL_ACT_LOOK_UP][0] = 70;
    EXPECT_EQ(zol_pad_amount(ZOL_ACT_LOOK_UP), 0x10000);
    plat_input_pad_axis(3, 0);
}

TEST_F(Actions, HotKeysDefaultAndKeyNamesNeverPastTheirBuffer)
{
    EXPECT_EQ(zol_hot_keys_are_default(), 1);
    // The first ten items are the first keys of the hot keys and the next ten their second keys,
    // so hot key 10 has items 9 and 19. An added second key is enough to make the set differ from
    // the defaults.
    Zol_kc_hot_settings[19] = K_Q; // a second key of hot key 10
    EXPECT_EQ(zol_hot_keys_are_default(), 0);
    Zol_kc_hot_settings[19] = 255;
    Zol_kc_hot_settings[0] = K_0;
    EXPECT_EQ(zol_hot_keys_are_default(), 0);
    zol_kconfig_defaults();

    struct row {
        int action, size;
        const char *want;
    };
    // The size counts the terminating zero: size 6 leaves room for the five characters of "LEFT/",
    // and size 1 for an empty string. An action without keys and an action number out of range
    // both give an empty string.
    const row rows[] = {
        {ZOL_ACT_TURN_LEFT, 64, "LEFT/PAD4"}, {ZOL_ACT_TURN_LEFT, 6, "LEFT/"},
        {ZOL_ACT_TURN_LEFT, 1, ""},           {ZOL_ACT_USE, 64, "E"},
        {ZOL_ACT_PREV_HOT_KEY, 64, ""},       {44, 64, ""},
    };
    for (const row &r : rows) {
        char buf[80];
        // The filler makes a write beyond the given size visible, because the real buffer is
        // larger than the size passed on.
        std::memset(buf, 'x', sizeof buf);
        zol_action_key_names(r.action, buf, r.size, "/");
        EXPECT_STREQ(buf, r.want) << r.action << " " << r.size;
        for (int i = r.size; i < (int)sizeof buf; i++)
            ASSERT_EQ(buf[i], 'x') << "written past " << r.size;
    }
    // A lone slot-1 key is named alone.
    *zol_action_slot(ZOL_ACT_USE, 0) = 255;
    *zol_action_slot(ZOL_ACT_USE, 1) = K_Q;
    char buf[16];
    EXPECT_STREQ(zol_action_key_names(ZOL_ACT_USE, buf, sizeof buf, "/"), "Q");
}

// ---- Control lines ----

static void read_lines(const std::vector<std::string> &lines)
{
    // The lines are read in the order given, which matters to the callers: whether an old binding
    // is migrated depends on the lines read before it. A result of 1 means that the line was
    // taken.
    for (const std::string &l : lines) {
        size_t eq = l.find('=');
        ASSERT_NE(eq, std::string::npos) << l;
        EXPECT_EQ(zol_kconfig_cfg_line(l.substr(0, eq).c_str(), l.substr(eq + 1).c_str()), 1) << l;
    }
}

static std::string hex_row(const uint8_t *b, int n)
{
    // Each byte becomes two lower-case digits, which is how the written rows look, so the result
    // can be compared with a line as text.
    std::string s;
    char h[3];
    for (int i = 0; i < n; i++) {
        std::snprintf(h, sizeof h, "%02x", b[i]);
        s += h;
    }
    return s;
}

static std::vector<std::string> written_lines(void)
{
    // The writer needs an open FILE, so the block goes through a real file. The process id in its
    // name keeps test programs that run at the same time apart.
    std::string path = bin_tmp_path("controls", "block-" + std::to_string(::getpid()) + ".cfg");
    FILE *f = std::fopen(path.c_str(), "wb");
    zol_kconfig_cfg_write(f);
    std::fclose(f);
    std::vector<std::string> lines = split_lines(read_text(path));
    std::remove(path.c_str());
    return lines;
}

TEST_F(Actions, WrittenBlockReadsBackToTheSameBindings)
{
    // Neighbouring items differ by 11 and rows by 37, so a shifted item or an exchanged row shows
    // up in the comparison. Values wrap to a byte: row 2, item 20 gives 74 + 220 + 1 = 295, stored
    // as 39.
    for (int r = 0; r < ZOL_KC_ROWS; r++)
        for (int i = 0; i < ZOL_KC_ROW_ITEMS; i++)
            Zol_kc_settings[r][i] = (uint8_t)(r * 37 + i * 11 + 1);
    for (int i = 0; i < ZOL_KC_HOT_ITEMS; i++)
        Zol_kc_hot_settings[i] = (uint8_t)(200 + i);
    for (int a = 0; a < ZOL_NUM_ACTIONS; a++)
        for (int s = 0; s < 2; s++)
            Zol_pad_settings[a][s] = (uint8_t)(a * 2 + s + 90);
    Zol_control_type = 3;
    Config_joystick_sensitivity = 5;
    Zol_pad_dead_zone = 7;
    Zol_pad_speed = 12;
    Zol_pad_invert_look = 1;
    // The copies are taken before the reset below, which overwrites the live tables.
    uint8_t rows[ZOL_KC_ROWS][ZOL_KC_ROW_ITEMS], hot[ZOL_KC_HOT_ITEMS], pad[ZOL_NUM_ACTIONS][2];
    std::memcpy(rows, Zol_kc_settings, sizeof rows);
    std::memcpy(hot, Zol_kc_hot_settings, sizeof hot);
    std::memcpy(pad, Zol_pad_settings, sizeof pad);

    std::vector<std::string> lines = written_lines();
    ASSERT_EQ(lines.size(), 15u);
    // The order is part of the format. KeyConfigCrouch stands before KeyConfig0, because a row
    // read without it is treated as an older file and its Ctrl bindings are changed.
    const char *names[] = {"ControlType",    "Sensitivity", "KeyConfigCrouch", "KeyConfig0", "KeyConfig1",
                           "KeyConfig2",     "KeyConfig3",  "KeyConfig4",      "KeyConfig5", "KeyConfigHot",
                           "KeyConfigClimb", "PadConfig",   "PadDeadZone",     "PadSpeed",   "PadInvertLook"};
    for (size_t i = 0; i < lines.size(); i++)
        EXPECT_EQ(lines[i].substr(0, lines[i].find('=')), names[i]);
    EXPECT_EQ(lines[3], "KeyConfig0=" + hex_row(rows[0], ZOL_KC_ROW_ITEMS));

    // Without this reset the comparisons would pass even if no line were read, since the tables
    // would still hold the values written above.
    zol_kconfig_reset();
    read_lines(lines);
    EXPECT_EQ(std::memcmp(rows, Zol_kc_settings, sizeof rows), 0);
    EXPECT_EQ(std::memcmp(hot, Zol_kc_hot_settings, sizeof hot), 0);
    EXPECT_EQ(std::memcmp(pad, Zol_pad_settings, sizeof pad), 0);
    EXPECT_EQ(Zol_control_type, 3);
    EXPECT_EQ(Config_joystick_sensitivity, 5);
    EXPECT_EQ(Zol_pad_dead_zone, 7);
    EXPECT_EQ(Zol_pad_speed, 12);
    EXPECT_EQ(Zol_pad_invert_look, 1);
}

// A keyboard row of the defaults with some items changed.
static std::string row0_with(std::initializer_list<std::pair<int, int>> changes)
{
    // Copies the live row, which holds the defaults only straight after a reset. Callers build the
    // string before any line of their list is read, so lines earlier in the same list do not
    // affect it.
    uint8_t row[ZOL_KC_ROW_ITEMS];
    std::memcpy(row, Zol_kc_settings[0], sizeof row);
    for (auto c : changes)
        row[c.first] = (uint8_t)c.second;
    return "KeyConfig0=" + hex_row(row, ZOL_KC_ROW_ITEMS);
}

TEST_F(Actions, OlderFilesMigrateTheirCrouchClimbAndGamepadBindings)
{
    // The version before crouch: attack on both Ctrl keys; crouch keeps LCTRL.
    read_lines({row0_with({{18, K_LCTRL}, {19, K_RCTRL}})});
    // The older row had LCTRL and RCTRL in attack's items 18 and 19. LCTRL goes to crouch, and
    // RCTRL moves up to slot 0 and leaves slot 1 empty.
    EXPECT_EQ(zol_action_key(ZOL_ACT_ATTACK, 0), K_RCTRL);
    EXPECT_EQ(zol_action_key(ZOL_ACT_ATTACK, 1), 255);
    EXPECT_EQ(zol_action_key(ZOL_ACT_CROUCH, 0), K_LCTRL);

    // Another action on crouch's key: crouch loses it.
    zol_kconfig_reset();
    read_lines({row0_with({{39, K_LCTRL}})});
    // The key chosen in the older file wins over the default of the action that the file did not
    // know.
    EXPECT_EQ(zol_action_key(ZOL_ACT_USE, 0), K_LCTRL);
    EXPECT_EQ(zol_action_key(ZOL_ACT_CROUCH, 0), 255);

    // With a crouch line read first the row is taken as it is.
    zol_kconfig_reset();
    // The value is one byte for each slot: 1d is LCTRL and ff an empty slot. Because this line
    // comes first, attack and crouch may share the key.
    read_lines({"KeyConfigCrouch=1dff", row0_with({{18, K_LCTRL}, {19, K_RCTRL}})});
    EXPECT_EQ(zol_action_key(ZOL_ACT_ATTACK, 0), K_LCTRL);
    EXPECT_EQ(zol_action_key(ZOL_ACT_CROUCH, 0), K_LCTRL);

    // Hot keys on Q: climb loses Q, unless a climb line came first.
    zol_kconfig_reset();
    // Ten first keys are followed by ten second keys. The leading 10 puts Q on hot key 1, and the
    // ff after it leaves hot key 2 without a first key.
    read_lines({"KeyConfigHot=10ff0304050607080910ffffffffffffffffffff"});
    EXPECT_EQ(zol_action_key(ZOL_ACT_HOT_KEY_1, 0), K_Q);
    EXPECT_EQ(zol_action_key(ZOL_ACT_CLIMB, 0), 255);
    zol_kconfig_reset();
    read_lines({"KeyConfigClimb=10ff", "KeyConfigHot=10ff0304050607080910ffffffffffffffffffff"});
    EXPECT_EQ(zol_action_key(ZOL_ACT_CLIMB, 0), K_Q);

    // A gamepad line of 42 actions: RS of action 17 moves to climb, or
    // climb gets nothing while another action still has RS.
    std::string pad42;
    // Each action takes four digits, two for each slot, so 42 actions end just before climb (42)
    // and crouch (43). Button 8 is climb's default, which is why its place in the older line
    // matters.
    for (int a = 0; a < 42; a++)
        pad42 += a == 17 ? "08ff" : "ffff";
    zol_kconfig_reset();
    read_lines({"PadConfig=" + pad42});
    EXPECT_EQ(Zol_pad_settings[17][0], 255);
    EXPECT_EQ(Zol_pad_settings[ZOL_ACT_CLIMB][0], 8);
    EXPECT_EQ(Zol_pad_settings[ZOL_ACT_CLIMB][1], 255);
    EXPECT_EQ(Zol_pad_settings[ZOL_ACT_CROUCH][0], 255); // kept
    // Replaces the four digits of action 0, so button 8 now sits in its second slot as well as in
    // action 17. The binding of action 0 must survive, and climb stays empty so that one press
    // does not trigger both.
    pad42.replace(0, 4, "ff08");
    zol_kconfig_reset();
    read_lines({"PadConfig=" + pad42});
    EXPECT_EQ(Zol_pad_settings[0][1], 8);
    EXPECT_EQ(Zol_pad_settings[ZOL_ACT_CLIMB][0], 255);
}

TEST_F(Actions, ControlLinesRejectBadValuesAndOtherNames)
{
    // The result tells three cases apart: 0 for a name that is not a control line, 1 for a line
    // taken, and 2 for a known name whose value was refused.
    struct row {
        const char *name;
        std::string value;
        int taken;
    };
    // Names must match exactly, including case and a single row digit from 0 to 5. Numbers outside
    // the range, text that is no number, hex of the wrong length and a number too large for an int
    // are refused and leave the old setting in place.
    const row rows[] = {
        {"ControlType", "0", 2},
        {"ControlType", "6", 2},
        {"Sensitivity", "9", 2},
        {"PadSpeed", "0", 2},
        {"PadDeadZone", "9", 2},
        {"KeyConfig0", "00", 2},
        {"KeyConfigHot", "zz", 2},
        {"ControlType", "x", 2},
        {"PadSpeed", "99999999999", 2},
        {"PadConfig", "0", 2},
        {"KeyConfig1", std::string(128, 'g'), 2},
        {"KeyConfig6", std::string(128, '0'), 0},
        {"KeyConfig01", std::string(128, '0'), 0},
        {"keyconfig0", std::string(128, '0'), 0},
        {"Shader", "2", 0},
    };
    uint8_t rows_before[ZOL_KC_ROWS][ZOL_KC_ROW_ITEMS];
    std::memcpy(rows_before, Zol_kc_settings, sizeof rows_before);
    for (const row &r : rows)
        EXPECT_EQ(zol_kconfig_cfg_line(r.name, r.value.c_str()), r.taken) << r.name << "=" << r.value;
    EXPECT_EQ(std::memcmp(rows_before, Zol_kc_settings, sizeof rows_before), 0);
    EXPECT_EQ(Zol_control_type, 5);
    EXPECT_EQ(Config_joystick_sensitivity, 8);
    EXPECT_EQ(Zol_pad_speed, 8);
    EXPECT_EQ(Zol_pad_dead_zone, 6);
    // Sensitivity 0 is not refused like 9 but raised to 1, and any non-zero value of
    // PadInvertLook, such as 7, is stored as 1.
    EXPECT_EQ(zol_kconfig_cfg_line("Sensitivity", "0"), 1);
    EXPECT_EQ(Config_joystick_sensitivity, 1);
    EXPECT_EQ(zol_kconfig_cfg_line("PadInvertLook", "7"), 1);
    EXPECT_EQ(Zol_pad_invert_look, 1);
    // A pair that does not scan abandons the whole line.
    std::string half = std::string(126, '0') + "zz";
    // All pairs before the last are valid here. The first item must still be unchanged, so a row
    // is stored only after the whole value has scanned.
    EXPECT_EQ(zol_kconfig_cfg_line("KeyConfig2", half.c_str()), 2);
    EXPECT_EQ(Zol_kc_settings[2][0], rows_before[2][0]);
}

TEST_F(Actions, KeyconfigOptionNamesActionsAndKeysByTheirLabels)
{
    load_fixture_texts();
    // The option finds actions by their label, so the cases below mean nothing if the labels are
    // not loaded; the test stops here in that event.
    ASSERT_STREQ(zol_action_label(ZOL_ACT_TURN_LEFT), "Turn left");
    struct row {
        const char *arg;
        int action, k0, k1;
        const char *out;
    };
    // Names match the label without its blanks and in any case, but not by a part of it. Unknown
    // keys are passed over without using a slot, keys after the second are dropped, and an empty
    // list clears both slots. After an unknown action the reading goes on with the next entry,
    // while an entry without an equals sign ends it silently.
    const row rows[] = {
        {"turnleft=Q", ZOL_ACT_TURN_LEFT, K_Q, 255, ""},
        {"TURN LEFT=Q", ZOL_ACT_TURN_LEFT, 0xCB, 0x4B, "-keyconfig: no action 'TURN LEFT'\n"},
        {"turnleft=pad4,q,e", ZOL_ACT_TURN_LEFT, 0x4B, K_Q, ""},
        {"turnleft=nosuchkey,e", ZOL_ACT_TURN_LEFT, K_E, 255, ""},
        {"turnleft=", ZOL_ACT_TURN_LEFT, 255, 255, ""},
        {"hotkey10=q", ZOL_ACT_HOT_KEY_1 + 9, K_Q, 255, ""},
        {"crouch=C", ZOL_ACT_CROUCH, K_C, 255, ""},
        {"turn=Q;turnright=up", ZOL_ACT_TURN_RIGHT, K_UP, 255, "-keyconfig: no action 'turn'\n"},
        {"jump;turnright=E", ZOL_ACT_TURN_RIGHT, 0xCD, 0x4D, ""},
    };
    for (const row &r : rows) {
        zol_kconfig_reset();
        set_args({"-keyconfig", r.arg});
        testing::internal::CaptureStdout();
        zol_kconfig_args();
        EXPECT_EQ(testing::internal::GetCapturedStdout(), r.out) << r.arg;
        EXPECT_EQ(zol_action_key(r.action, 0), r.k0) << r.arg;
        EXPECT_EQ(zol_action_key(r.action, 1), r.k1) << r.arg;
    }
    // C went to crouch and left the next-item action without keys; Q left climb.
    zol_kconfig_reset();
    set_args({"-keyconfig", "crouch=C;hotkey1=q"});
    zol_kconfig_args();
    EXPECT_EQ(zol_action_key(ZOL_ACT_NEXT_ITEM, 0), 255);
    EXPECT_EQ(zol_action_key(ZOL_ACT_NEXT_ITEM, 1), 255);
    EXPECT_EQ(zol_action_key(ZOL_ACT_CLIMB, 0), 255);
    EXPECT_EQ(zol_action_key(ZOL_ACT_HOT_KEY_1, 0), K_Q);
    // Without the engine texts the option waits for the next gamepad frame.
    Text_ready = 0;
    zol_kconfig_reset();
    set_args({"-keyconfig", "turnleft=Q"});
    zol_kconfig_args();
    // The request is only noted: the binding keeps its default until zol_pad_frame finds the text
    // flag set. The texts themselves stay loaded, so setting the flag back is enough.
    EXPECT_EQ(Kc_args_pending, 1);
    EXPECT_EQ(zol_action_key(ZOL_ACT_TURN_LEFT, 0), 0xCB);
    Text_ready = 1;
    zol_pad_frame();
    EXPECT_EQ(Kc_args_pending, 0);
    EXPECT_EQ(zol_action_key(ZOL_ACT_TURN_LEFT, 0), K_Q);
    set_args({});
}

TEST(ControlScreens, PulseOfTheWaitingBoxFollowsTheCosine)
{
    // Computes the expected table independently of the engine: 16 - 15 * cos gives 1 at step 0, 16
    // at step 16 and 31 at step 32, then falls again.
    FILE *p = popen("python3 -c \"import math; print(' '.join(str(round(16 - 15 * math.cos(2 * math.pi * n / 64))) "
                    "for n in range(64)))\"",
                    "r");
    ASSERT_NE(p, nullptr);
    char line[512] = {};
    // popen starts a shell and succeeds even when python3 is not installed; the missing output is
    // noticed here.
    ASSERT_NE(std::fgets(line, sizeof line, p), nullptr);
    pclose(p);
    std::string mine;
    for (int n = 0; n < 64; n++)
        mine += (n ? " " : "") + std::to_string(Kc_fades[n]);
    // The newline is added because print ends its line with one and fgets keeps it.
    EXPECT_EQ(mine + "\n", line);
}

// ---- The control record ----

class ControlRecord : public testing::Test {
protected:
    // Time in microseconds, static because the timer takes a plain function pointer. It is not set
    // back between tests, so the clock never runs backwards.
    static inline uint64_t Now_us = 1000000;
    static uint64_t now(void) { return Now_us; }
    void SetUp() override
    {
        // Static, so that the address handed to the timer stays valid after SetUp returns. The
        // clock is installed before timer_init, which must not start from the real time.
        static const timer_clock fake = {now, nullptr, nullptr};
        timer_set_clock(&fake);
        timer_init();
        std::memcpy(kconfig_settings, default_kconfig_settings, sizeof kconfig_settings);
        Config_control_type = 0;
        kc_set_controls();
        std::memset(&Controls, 0, sizeof Controls);
        Cruise_speed = 0;
        FrameTime = 2184; // 1/30 s
        release_keys();
        key_down_time(0); // nothing
    }
    void TearDown() override
    {
        release_keys();
        timer_set_clock(nullptr);
        FrameTime = 0;
    }
    // One step: the clock moves by a frame, the record is read.
    static void step(void)
    {
        // The clock must move before the read, or a held key would have gathered no time. A frame
        // of 2184 is 2184 * 1000000 / 65536 = 33325 microseconds; the product exceeds a 32-bit
        // int, hence the cast before the multiplication.
        Now_us += (uint64_t)FrameTime * 1000000 / 65536;
        controls_read_all();
    }
};

TEST_F(ControlRecord, HeadingRampsAndRestartsAgainstTheOldDirection)
{
    key_handler(K_RIGHT, 1);
    // Drains what the press has stored, so that the ramp begins with the first step.
    key_down_time(K_RIGHT);
    fix last = 0;
    for (int f = 1; f <= 12; f++) {
        step();
        // The turn grows by 1/8 of the frame time in each frame: 273, 546 and so on, reaching the
        // full 2184 in frame 8. The tolerance grows with the frame number because each step may
        // add a rounding error between clock and frame time.
        fix want = f * (FrameTime / 8);
        if (want > FrameTime)
            want = FrameTime;
        EXPECT_NEAR(Controls.heading, want, 2 * f) << "frame " << f;
        EXPECT_GE(Controls.heading, last);
        last = Controls.heading;
    }
    EXPECT_EQ(Controls.heading, FrameTime);
    key_handler(K_RIGHT, 0);
    key_handler(K_LEFT, 1);
    key_down_time(K_RIGHT);
    key_down_time(K_LEFT);
    step();
    // The new direction begins its own ramp at 1/8 of a frame, about -273, and does not first work
    // off the turn to the right.
    EXPECT_NEAR(Controls.heading, -FrameTime / 8, 2);
    key_handler(K_LEFT, 0);
    step();
    step();
    EXPECT_EQ(Controls.heading, 0);
}

TEST_F(ControlRecord, LongFramesAreReportedAndClampedAndDeleteClearsAll)
{
    // Set before minit, so that the report about the frame time reaches the captured error output.
    setenv("TARVEN_MONO", "1", 1);
    minit();
    // 2.0 seconds in 16.16 fixed point, the number that the message must show.
    FrameTime = 0x20000;
    key_handler(K_UP, 1);
    key_handler(K_RIGHT, 1);
    key_handler(K_A, 1); // thrust
    testing::internal::CaptureStderr();
    for (int i = 0; i < 20; i++)
        step();
    std::string err = testing::internal::GetCapturedStderr();
    EXPECT_NE(err.find("Bogus frame time of 2.00 seconds\n"), std::string::npos) << err;
    // Pitch ends at half the frame time, while heading and thrust reach all of it. Twenty steps
    // leave enough time for the ramps to end.
    EXPECT_EQ(Controls.pitch, FrameTime / 2);
    EXPECT_EQ(Controls.heading, FrameTime);
    EXPECT_EQ(Controls.thrust, FrameTime);
    key_handler(K_DEL, 1);
    // The three movement keys are still down in this step, so the zero record shows that Delete
    // overrides them.
    step();
    control_state zero{};
    EXPECT_EQ(std::memcmp(&Controls, &zero, sizeof zero), 0);
    key_handler(K_DEL, 0);
}

TEST_F(ControlRecord, UnderAFixedFrameRateAHeldKeyMovesByFramesNotByTheClock)
{
    set_args({"-fixedfps", "30"});
    kc_keyboard[38].value = K_A; // thrust's key read a second time in the step
    key_handler(K_A, 1);
    // However long the frames take on the clock, each one thrusts by its
    // frame time; the second reading of the key gets nothing.
    for (uint64_t us : {1000ull, 33333ull, 250000ull, 0ull}) {
        // The clock is moved here and not through step(), because its advance must disagree with
        // FrameTime, down to no advance at all.
        Now_us += us;
        controls_read_all();
        EXPECT_EQ(Controls.thrust, FrameTime) << us;
    }
    EXPECT_EQ(Cruise_speed, 0) << "the cruise key's reading came second";
    // Released within a frame: that frame still counts, the next not.
    Now_us += 5000;
    key_handler(K_A, 0);
    controls_read_all();
    EXPECT_EQ(Controls.thrust, FrameTime);
    Now_us += 5000;
    controls_read_all();
    EXPECT_EQ(Controls.thrust, 0);
    set_args({});
}

TEST_F(ControlRecord, CruiseStaysWithinItsRangeAndYieldsToThrust)
{
    // Keys that drive nothing else (a key read twice in a step gives its
    // time to the first reading only).
    const int faster = 0x22, slower = 0x23;
    kc_keyboard[38].value = faster;
    kc_keyboard[40].value = slower;
    key_handler(faster, 1);
    // The second pass has a frame time of 0, where neither the clock nor the frame advances; the
    // speed must stay in its range there too.
    for (fix ft : {2184, 0}) {
        FrameTime = ft;
        for (int i = 0; i < 200; i++) {
            step();
            ASSERT_GE(Cruise_speed, 0);
            ASSERT_LE(Cruise_speed, 100 * 0x10000);
        }
    }
    EXPECT_EQ(Cruise_speed, 100 * 0x10000);
    FrameTime = 2184;
    step();
    // At full cruise, 100 in fixed point, this is (6553600 * 2184 >> 16) / 100 = 2184, the same
    // thrust as a held key gives. The product needs 64 bits.
    EXPECT_EQ(Controls.thrust, (fix)(((int64_t)Cruise_speed * FrameTime >> 16) / 100));
    key_handler(K_A, 1);
    step();
    EXPECT_NEAR(Controls.thrust, FrameTime, 2); // the key's time, cruise not added
    key_handler(K_A, 0);
    key_handler(faster, 0);
    key_handler(slower, 1);
    for (int i = 0; i < 200; i++)
        step();
    EXPECT_EQ(Cruise_speed, 0);
    key_handler(slower, 0);
}

TEST_F(ControlRecord, DeviceAxesOfTheGamePages)
{
    zol_kconfig_reset();
    mouse_init(0);
    mouse_motion_handler(30, -7, 0, 0);
    // The outputs start at 1, so that a call which leaves them untouched cannot pass for one that
    // sets them to zero.
    fix look = 1, turn = 1, slide = 1, up = 1;
    Zol_immersive = 0;
    EXPECT_EQ(zol_control_axes(&look, &turn, &slide, &up), 0);
    EXPECT_EQ(look | turn | slide | up, 0);
    Zol_immersive = 1;
    Zol_kc_settings[ZOL_KC_MOUSE_ROW][14] = 1; // look inverted
    // The motion sent above is still waiting, since the call outside immersive mode did not use it
    // up. With the look inverted, the vertical -7 arrives as 7.
    EXPECT_EQ(zol_control_axes(&look, &turn, &slide, &up), 1);
    EXPECT_EQ(look, 7);
    EXPECT_EQ(turn, 30);
    EXPECT_EQ(slide, 0);
    Zol_immersive = 0;
    mouse_close();
}

// ---- Detail levels ----

struct detail_values {
    // All fields are int, so the struct has no padding and can be compared byte by byte.
    int render, perspective, linear, linear_objects, debris, detailed, smts, channels;
};

static detail_values detail_now(void)
{
    // The values are assigned by position and must keep the order of the fields above.
    return {Render_depth,
            Max_perspective_depth,
            Max_linear_depth,
            Max_linear_depth_objects,
            Max_debris_objects,
            Max_objects_onscreen_detailed,
            Simple_model_threshhold_scale,
            digi_max_channels};
}

static bool operator==(const detail_values &a, const detail_values &b)
{
    return std::memcmp(&a, &b, sizeof a) == 0;
}

TEST(DetailLevels, PresetsFollowTheirTables)
{
    // One row for each level from 0 to 4, with the columns in the field order of detail_values.
    const detail_values want[5] = {
        {6, 1, 3, 1, 2, 2, 2, 2},       {9, 2, 5, 2, 4, 4, 4, 4},        {12, 3, 7, 3, 7, 7, 8, 8},
        {15, 5, 10, 5, 10, 10, 16, 12}, {20, 8, 17, 12, 15, 15, 50, 16},
    };
    for (int level = 0; level < 5; level++) {
        set_detail_level_parameters(level);
        EXPECT_TRUE(detail_now() == want[level]) << level;
        // A preset also writes its level into the six custom choices, so a later change to custom
        // starts from the preset.
        for (uint8_t c :
             {Object_complexity, Object_detail, Wall_detail, Wall_render_depth, Debris_amount, SoundChannels})
            EXPECT_EQ(c, level);
    }
    detail_values before = detail_now();
    set_detail_level_parameters(5); // custom: nothing changes
    EXPECT_TRUE(detail_now() == before);
}

TEST(DetailLevels, EachCustomChoiceSetsItsSettings)
{
    set_detail_level_parameters(0);
    detail_values base = detail_now();
    struct choice {
        uint8_t *value;
        // The two lists run in parallel: field i is expected to take its value from table i at the
        // chosen column.
        std::vector<int detail_values::*> fields;
        std::vector<const int *> tables;
    };
    const choice choices[] = {
        {&Object_complexity,
         {&detail_values::detailed, &detail_values::smts},
         {Max_objects_onscreen_detailed_list, Smts_list}},
        {&Object_detail, {&detail_values::linear_objects}, {Max_linear_depths_objects}},
        {&Wall_detail,
         {&detail_values::perspective, &detail_values::linear},
         {Max_perspective_depths, Max_linear_depths}},
        {&Wall_render_depth, {&detail_values::render}, {Render_depths}},
        {&Debris_amount, {&detail_values::debris}, {Max_debris_objects_list}},
        {&SoundChannels, {&detail_values::channels}, {Max_sound_channels}},
    };
    for (const choice &c : choices) {
        for (int v = 0; v <= 4; v++) {
            // Returns all choices to level 0, so that a difference from the base can come only
            // from the one choice set next.
            set_detail_level_parameters(0);
            *c.value = (uint8_t)v;
            set_custom_detail_vars();
            detail_values want = base;
            for (size_t i = 0; i < c.fields.size(); i++)
                want.*(c.fields[i]) = c.tables[i][v];
            EXPECT_TRUE(detail_now() == want) << (c.value - &Object_complexity) << " = " << v;
        }
    }
    // A choice beyond the tables (from a file) takes the highest column.
    Wall_render_depth = 9;
    // The choice 9 is used as column 4, whose render depth is 20, instead of reading past the
    // table.
    set_custom_detail_vars();
    EXPECT_EQ(Render_depth, 20);
}

TEST(DetailLevels, ConfigurationFileReachesTheRenderLimits)
{
    fs::path dir = fs::path(bin_tmp_path("controls", "cfg-" + std::to_string(::getpid())));
    fs::create_directories(dir);
    fs::path old = fs::current_path();
    // The file is found through the current directory, so the test moves there for the reading and
    // goes back before the directory is removed.
    fs::current_path(dir);
    // The first number is the level, 5 for custom; the others are the choices for object
    // complexity, object detail, wall detail, wall render depth, debris and sound channels. Wall
    // detail 2, for example, gives perspective depth 3 and linear depth 7.
    write_file((dir / "quendar.cfg").string(), std::string("DetailLevel=5,0,1,2,3,4,1\n"));
    ReadConfigFile();
    fs::current_path(old);
    fs::remove_all(dir);
    EXPECT_EQ(Detail_level, 5);
    EXPECT_EQ(Max_perspective_depth, 3);
    EXPECT_EQ(Max_linear_depth, 7);
    EXPECT_EQ(Render_depth, 15);
    EXPECT_EQ(Max_linear_depth_objects, 2);
    EXPECT_EQ(Max_debris_objects, 15);
    EXPECT_EQ(Simple_model_threshhold_scale, 2);
    EXPECT_EQ(digi_max_channels, 4);
}

// ---- The game program ----

TEST(ControlLog, KeyconfigOfTheCommandLineShowsInTheControlLines)
{
    fs::path dir = fs::path(bin_tmp_path("controls", "run-" + std::to_string(::getpid())));
    // Removes leftovers of an earlier run with the same process id, whose log could otherwise be
    // found instead of the new one.
    fs::remove_all(dir);
    fs::create_directories(dir / "cwd");
    fs::create_directories(dir / "user");
    GameLaunch g;
    g.cwd = (dir / "cwd").string();
    g.args = {"-datadir",   Fixture_data, "-userdir", (dir / "user").string(), "-level", "GSINN", "-keyconfig",
              "turnleft=Q", "-frames",    "10"};
    g.env = {{"TARVEN_NO_GL", "1"}};
    g.out_path = (dir / "out").string();
    g.err_path = (dir / "err").string();
    int st = wait_program(start_game(g));
    EXPECT_TRUE(WIFEXITED(st) && WEXITSTATUS(st) == 0) << read_text(g.err_path);
    std::string log = read_text(find_log((dir / "user" / "logs").string()));
    EXPECT_NE(log.find("] Controls: control type 5, sensitivity 8, immersive 0, gamepad present "), std::string::npos)
        << log;
    EXPECT_NE(log.find("] Controls: turn left: keys 0x10 'Q' and 0xff '', gamepad 68 255\n"), std::string::npos) << log;
    // The row starts with the key pairs of actions 0, 1 and 2, so the third pair, 10ff, is the new
    // binding of turn left: Q and an empty second slot.
    EXPECT_NE(log.find("] Controls: KeyConfig0=3aff39ff10ff"), std::string::npos) << log;
    fs::remove_all(dir);
}
