// The engine's main menu, its option menus and the detail levels.
#include "engine/game/playsvc.h"
#include "engine/game/menu.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "engine/2d/font.h"
#include "engine/2d/gr.h"
#include "engine/2d/palette.h"
#include "engine/base/error.h"
#include "engine/base/key.h"
#include "engine/base/strutil.h"
#include "engine/base/text.h"
#include "engine/base/timer.h"
#include "engine/base/translate.h"
#include "engine/data/polydraw.h"
#include "engine/frontend/optmenus.h"
#include "engine/game/config.h"
#include "engine/game/game.h"
#include "engine/game/gamescreen.h"
#include "engine/game/gameseq.h"
#include "engine/game/mission.h"
#include "engine/game/playsave.h"
#include "engine/game/state.h"
#include "engine/game/credits.h"
#include "engine/game/scores.h"
#include "engine/game/titles.h"
#include "engine/game/newdemo.h"
#include "engine/game/player.h"
#include "engine/render/segwalk.h"
#include "engine/sound/digi.h"
#include "engine/sound/songs.h"
#include "engine/texmap/ntmap.h"
#include "engine/ui/actions.h"
#include "engine/ui/gamefont.h"
#include "engine/ui/joydefs.h"
#include "engine/ui/kconfig.h"
#include "engine/ui/msgbox.h"
#include "engine/ui/newmenu.h"
#include "engine/base/settings.h"
#include "engine/ui/display.h"
#include "engine/ui/controlmenus.h"
#include "engine/world/walkphys.h"
#include "platform/plat.h"

// Runs the main menu and its submenus and turns the choices into settings, new games or demos.
// DoMenu builds the rows with main_menu_items, shows them with autodemo_menu_check as the callback
// and hands the picked row's code to do_option, for as long as Function_mode stays 1. The options
// menus rebuild their items on each round, apply volume and gamma at once through callbacks and
// write the player file when they close. The detail menus keep six choices, which
// set_custom_detail_vars turns into render and sound limits through tables.
static void do_option(int code);

// ---- Detail levels ----

const int Render_depths[5] = {6, 9, 12, 15, 20};
// Wall_detail picks from this table and from Max_linear_depths together, so one slider moves both:
// choice 2 gives 3 and 7.
const int Max_perspective_depths[5] = {1, 2, 3, 5, 8};
const int Max_linear_depths[5] = {3, 5, 7, 10, 17};
const int Max_linear_depths_objects[5] = {1, 2, 3, 5, 12};
const int Max_debris_objects_list[5] = {2, 4, 7, 10, 15};
const int Max_objects_onscreen_detailed_list[5] = {2, 4, 7, 10, 15};
// Picked by Object_complexity together with the table of detailed objects: choice 4 gives 15
// objects and a scale of 50.
const int Smts_list[5] = {2, 4, 8, 16, 50};
const int Max_sound_channels[5] = {2, 4, 8, 12, 16};

// A custom choice as a table index; a value from a file beyond 0..4 is limited.
static int detail_index(int choice)
{
    return choice < 0 ? 0 : choice > 4 ? 4 : choice;
}

// Works out the limits from the six stored choices. Changing a choice alone has no effect on them,
// so this has to be called after each change.
void set_custom_detail_vars(void)
{
    Render_depth = Render_depths[detail_index(Wall_render_depth)];
    Max_perspective_depth = Max_perspective_depths[detail_index(Wall_detail)];
    Max_linear_depth = Max_linear_depths[detail_index(Wall_detail)];
    Max_linear_depth_objects = Max_linear_depths_objects[detail_index(Object_detail)];
    Max_debris_objects = Max_debris_objects_list[detail_index(Debris_amount)];
    Max_objects_onscreen_detailed = Max_objects_onscreen_detailed_list[detail_index(Object_complexity)];
    Simple_model_threshhold_scale = Smts_list[detail_index(Object_complexity)];
    digi_set_max_channels(Max_sound_channels[detail_index(SoundChannels)]);
}

// Gives all six choices the same value and derives the limits: level 3 leads to a render depth of
// 15 and 12 sound channels.
void set_detail_level_parameters(int level)
{
    ASSERT(level >= 0 && level < NUM_DETAIL_LEVELS, "(detail_level >= 0) && (detail_level < NUM_DETAIL_LEVELS)",
           "engine/main/menu");
    // The last level is the custom one. Returning here keeps the six choices the player made,
    // which the assignment below would overwrite.
    if (level == NUM_DETAIL_LEVELS - 1)
        return;
    uint8_t l = (uint8_t)level;
    Object_complexity = Object_detail = Wall_detail = Wall_render_depth = Debris_amount = SoundChannels = l;
    set_custom_detail_vars();
}

static const char *text_of(int n)
{
    // A number out of range or an entry without a string gives an empty text, so the menus below
    // always get a valid pointer.
    return n >= 0 && n < N_TEXT_STRINGS && Text_string[n] ? Text_string[n] : "";
}

void do_detail_level_menu(void)
{
    nm_item m[7];
    for (int i = 0; i < 5; i++)
        nm_item_set(&m[i], NM_TYPE_MENU, text_of(317 + i));
    nm_item_set(&m[5], NM_TYPE_TEXT, "");
    nm_item_set(&m[6], NM_TYPE_MENU, text_of(322));
    int s = newmenu_do1(nullptr, text_of(333), 7, m, nullptr, Detail_level);
    // The row number is used as the level, so the five levels must stay the first rows. Row 5 is
    // only a blank line, and a cancelled menu changes nothing.
    if (s >= 0 && s < 5) {
        Detail_level = s;
        set_detail_level_parameters(s);
    } else if (s == 6) {
        // Set before the submenu opens, so the level counts as custom even if no slider is moved
        // there.
        Detail_level = NUM_DETAIL_LEVELS - 1;
        do_detail_level_menu_custom();
    }
}

// The order has to match the texts 334 to 339, because slider i shows and changes entry i.
static uint8_t *const Custom_choices[6] = {&Object_complexity, &Object_detail, &Wall_detail,
                                           &Wall_render_depth, &Debris_amount, &SoundChannels};

static void do_detail_level_menu_custom_menuset(int, nm_item *items, int *, int)
{
    // The values are stored while the menu is open, so leaving it with Escape keeps them too.
    for (int i = 0; i < 6; i++)
        *Custom_choices[i] = (uint8_t)items[i].value;
}

void do_detail_level_menu_custom(void)
{
    int s = 0;
    // A selection only builds the menu again, with the cursor on the same row; just a negative
    // result ends the loop. The limits are derived once, after it.
    do {
        nm_item m[7];
        for (int i = 0; i < 6; i++)
            nm_item_set(&m[i], NM_TYPE_SLIDER, text_of(334 + i), *Custom_choices[i], 0, 4);
        nm_item_set(&m[6], NM_TYPE_TEXT, text_of(340));
        s = newmenu_do1(nullptr, text_of(341), 7, m, do_detail_level_menu_custom_menuset, s);
    } while (s > -1);
    set_custom_detail_vars();
}

// ---- Difficulty, new game, multiplayer ----

static int do_difficulty_menu(void)
{
    nm_item m[5];
    for (int i = 0; i < 5; i++)
        nm_item_set(&m[i], NM_TYPE_MENU, text_of(312 + i));
    int s = newmenu_do1(nullptr, text_of(331), 5, m, nullptr, Difficulty_level);
    // Cancelling leaves the difficulty and the player file alone, and the 0 tells do_new_game_menu
    // not to start.
    if (s < 0)
        return 0;
    // The caller has just set Difficulty_level to the player's default, so the file is written
    // only when the pick differs from that default.
    if (s != Difficulty_level) {
        Player_default_difficulty = s;
        write_player_file();
    }
    Difficulty_level = s;
    return 1;
}

// Asks for mission, level and difficulty in turn and then starts the game. A cancel at any
// question returns without starting, but a mission already loaded stays loaded.
static void do_new_game_menu(void)
{
    int missions = build_mission_list(0);
    // With a single mission there is nothing to choose, and the one already loaded is used.
    if (missions > 1) {
        char *names[MAX_MISSIONS];
        int default_mission = 0;
        // The list box gets pointers into Mission_list, not copies. The mission played last is
        // preselected; if its name is not found, row 0 is.
        for (int i = 0; i < missions && i < MAX_MISSIONS; i++) {
            names[i] = Mission_list[i].name;
            if (str_caseeq(Mission_list[i].name, config_last_mission))
                default_mission = i;
        }
        int n = missions < MAX_MISSIONS ? missions : MAX_MISSIONS;
        int choice = newmenu_listbox1("New Game\n\nSelect mission", n, names, 1, default_mission, nullptr);
        if (choice < 0)
            return;
        str_copy(config_last_mission, sizeof config_last_mission, Mission_list[choice].name);
        if (!load_mission(choice)) {
            if (Mission_error[0]) {
                // The lines are wrapped in this copy, so Mission_error itself stays as it was.
                char text[MISSION_ERROR_LEN];
                str_copy(text, sizeof text, Mission_error);
                nm_wrap_lines(text, MESSAGEBOX_COLUMNS);
                nm_messagebox(nullptr, 1, text_of(34), "%s", text);
            } else {
                nm_messagebox(nullptr, 1, text_of(34), "Error in Mission file");
            }
            // Goes back to the first mission in the list after the failed load, before the main
            // menu is shown again.
            load_mission(0);
            return;
        }
    }
    // The level reached may lie beyond the end of this mission: with 12 reached and a Last_level
    // of 7, the player can choose up to 7.
    int highest = get_highest_level();
    if (highest > Last_level)
        highest = Last_level;
    int level = 1;
    // With only level 1 open there is no question, and level keeps its 1.
    if (highest >= 2) {
        for (;;) {
            // The buffer is made anew on each round, so the field shows "1" again after a refused
            // entry. Its 11 bytes are the 10 characters allowed below and the terminating zero.
            char info[80], num[11] = "1";
            std::snprintf(info, sizeof info, "%s %d", text_of(342), highest);
            nm_item m[2];
            nm_item_set(&m[0], NM_TYPE_TEXT, info);
            nm_item_set(&m[1], NM_TYPE_INPUT, nullptr);
            m[1].text = num;
            m[1].text_len = 10;
            int s = newmenu_do(nullptr, text_of(343), 2, m, nullptr);
            if (s < 0 || !num[0])
                return;
            // Text that is no number becomes 0, which is below 1 and so gets the same message as a
            // level that is too high.
            level = std::atoi(num);
            if (level >= 1 && level <= highest)
                break;
            nm_messagebox(nullptr, 1, text_of(34), "%s", text_of(345));
        }
    }
    // Makes the difficulty menu open on the player's default and gives it the value to compare the
    // pick with.
    Difficulty_level = Player_default_difficulty;
    if (!do_difficulty_menu())
        return;
    gr_palette_fade_out(gr_palette, 32, 0);
    StartNewGame(level);
}

// 1 when a difficulty was chosen.
static void do_multi_player_menu(void)
{
    int old_mode = Game_mode;
    int choice = 0;
    do {
        nm_item m[3];
        for (int i = 0; i < 3; i++)
            nm_item_set(&m[i], NM_TYPE_MENU, text_of(357 + i));
        choice = newmenu_do1(nullptr, text_of(360), 3, m, nullptr, choice);
    } while (choice > -1 && Game_mode == old_mode);
}

// ---- The options menu ----

int Zol_fix_sensitivity_menu = 1;

// Called while the engine's options menu is open. The item numbers 0, 1 and 4 are positions in
// do_options_menu_engine and must be changed along with its rows.
static void joydef_menuset(int, nm_item *items, int *, int citem)
{
    if (citem == 4)
        gr_palette_set_gamma(items[4].value);
    // Comparing with the stored volume makes the test sound play once per change and not on every
    // call.
    if (items[0].value != Config_digi_volume) {
        Config_digi_volume = (uint8_t)items[0].value;
        // The slider's 0 to 8 becomes 0 to 32768. The volume is set before the sample is played,
        // so the player hears the new loudness.
        digi_set_digi_volume(Config_digi_volume * 4096);
        digi_play_sample_once(26, 0x10000);
    }
    if (items[1].value != Config_midi_volume) {
        Config_midi_volume = (uint8_t)items[1].value;
        // Here 0 to 8 becomes 0 to 128.
        digi_set_midi_volume(Config_midi_volume * 16);
    }
}

// The same work as joydef_menuset for the rows of do_options_menu_game, where gamma is 0, music 2
// and effects 4.
static void zol_options_menuset(int, nm_item *items, int *, int citem)
{
    if (citem == 0)
        gr_palette_set_gamma(items[0].value);
    if (items[2].value != Config_midi_volume) {
        Config_midi_volume = (uint8_t)items[2].value;
        digi_set_midi_volume(Config_midi_volume * 16);
    }
    if (items[4].value != Config_digi_volume) {
        Config_digi_volume = (uint8_t)items[4].value;
        digi_set_digi_volume(Config_digi_volume * 4096);
        digi_play_sample_once(26, 0x10000);
    }
}

static void options_menu_done(void)
{
    if (Config_midi_volume == 0)
        digi_play_midi_song(nullptr, nullptr, nullptr, 0);
    // Written on every close of an options menu, whether or not something was changed.
    write_player_file();
}

static void do_options_menu_engine(void)
{
    int choice = 0;
    do {
        // Built again on each round, so changes made in a submenu show up when the player comes
        // back.
        nm_item m[13];
        nm_item_set(&m[0], NM_TYPE_SLIDER, text_of(349), Config_digi_volume, 0, 8);
        nm_item_set(&m[1], NM_TYPE_SLIDER, text_of(350), Config_midi_volume, 0, 8);
        nm_item_set(&m[2], NM_TYPE_CHECK, text_of(351), Config_channels_reversed);
        nm_item_set(&m[3], NM_TYPE_TEXT, "");
        nm_item_set(&m[4], NM_TYPE_SLIDER, text_of(352), gr_palette_get_gamma(), 0, 8);
        nm_item_set(&m[5], NM_TYPE_MENU, "Language...");
        nm_item_set(&m[6], NM_TYPE_MENU, text_of(353));
        nm_item_set(&m[7], NM_TYPE_MENU, text_of(354));
        nm_item_set(&m[8], NM_TYPE_MENU, text_of(355));
        nm_item_set(&m[9], NM_TYPE_MENU, "Improvements...");
        nm_item_set(&m[10], NM_TYPE_SLIDER, text_of(356), Config_joystick_sensitivity, 0, 8);
        nm_item_set(&m[11], NM_TYPE_MENU, "Graphics...");
        nm_item_set(&m[12], NM_TYPE_CHECK, "Ship auto-leveling", Auto_leveling_on);
        choice = newmenu_do1(nullptr, text_of(208), 13, m, joydef_menuset, choice);
        // The cases are row positions in m, so inserting a row means renumbering them, the reads
        // after the switch and joydef_menuset.
        switch (choice) {
        case 5: zolfe_language_menu(); break;
        case 6:
            if (Zol_player_walk)
                zol_kconfig_menu();
            else
                joydefs_config();
            break;
        case 7: do_detail_level_menu(); break;
        case 8: joydefs_calibrate(); break;
        case 9: zolfe_improvements_menu(); break;
        case 11: zolfe_graphics_menu(); break;
        }
        // The check boxes and the sensitivity have no part in the callback. They are taken over
        // here after every return of the menu, a cancel included.
        Config_channels_reversed = (uint8_t)m[2].value;
        Config_joystick_sensitivity = (uint8_t)m[10].value;
        Auto_leveling_on = m[12].value;
    } while (choice > -1);
    options_menu_done();
}

static void do_options_menu_game(void)
{
    // Brings the stored value into 1 to 8, the range that the slider's 0 to 7 stands for.
    if (Config_joystick_sensitivity > 8)
        Config_joystick_sensitivity = 8;
    if (Config_joystick_sensitivity == 0)
        Config_joystick_sensitivity = 1;
    int choice = 0;
    do {
        int calibrate = Zol_control_type >= 1 && Zol_control_type <= 4;
        // The calibration row exists only for control types 1 to 4. Graphics is the last row
        // either way: 12 with calibration, 11 without.
        int n = calibrate ? 13 : 12;
        int sens = Config_joystick_sensitivity;
        nm_item m[13];
        nm_item_set(&m[0], NM_TYPE_SLIDER, text_of(352), gr_palette_get_gamma(), 0, 8);
        nm_item_set(&m[1], NM_TYPE_TEXT, "");
        nm_item_set(&m[2], NM_TYPE_SLIDER, text_of(350), Config_midi_volume, 0, 8);
        nm_item_set(&m[3], NM_TYPE_TEXT, "");
        nm_item_set(&m[4], NM_TYPE_SLIDER, text_of(349), Config_digi_volume, 0, 8);
        nm_item_set(&m[5], NM_TYPE_MENU, "Language...");
        nm_item_set(&m[6], NM_TYPE_CHECK, text_of(351), Config_channels_reversed);
        nm_item_set(&m[7], NM_TYPE_MENU, "Improvements...");
        nm_item_set(&m[8], NM_TYPE_MENU, text_of(354));
        nm_item_set(&m[9], NM_TYPE_MENU, text_of(353));
        // The store below adds 1 to the slider. With the switch on, a sensitivity of 5 is shown as
        // 4 and stored as 5; with it off, 5 is shown as 5 and stored as 6.
        nm_item_set(&m[10], NM_TYPE_SLIDER, text_of(356), Zol_fix_sensitivity_menu ? sens - 1 : (sens < 7 ? sens : 7),
                    0, 7);
        if (calibrate)
            nm_item_set(&m[11], NM_TYPE_MENU, text_of(355));
        nm_item_set(&m[n - 1], NM_TYPE_MENU, "Graphics...");
        choice = newmenu_do1(nullptr, text_of(208), n, m, zol_options_menuset, choice);
        // Row 11 has two meanings, so the test for calibration also checks calibrate; without that
        // row, 11 falls through to n - 1, which is Graphics.
        if (choice == 5)
            zolfe_language_menu();
        else if (choice == 7)
            zolfe_improvements_menu();
        else if (choice == 8)
            do_detail_level_menu();
        else if (choice == 9)
            zol_kconfig_menu();
        else if (calibrate && choice == 11)
            joydefs_calibrate();
        else if (choice == n - 1)
            zolfe_graphics_menu();
        Config_joystick_sensitivity = (uint8_t)(m[10].value + 1);
        Config_channels_reversed = (uint8_t)m[6].value;
    } while (choice > -1);
    options_menu_done();
    zol_opts_save();
}

void do_options_menu(void)
{
    if (Zol_display_active && Zol_player_walk)
        do_options_menu_game();
    else
        do_options_menu_engine();
}

// ---- The main menu ----

const char *Menu_pcx_name = "";
// 1: 45 seconds without a key in the main menu start a demo.
static int do_auto_demo = 1;
// Kept between calls, so the menu opens again on the row used last.
int main_menu_choice;
// Set by DoMenu for each new menu and cleared by the callback, so the line is drawn once per menu.
static int Draw_bottom_line;

// The main menu's time without a key press: on the clock, or in the menu's
// frames under a fixed frame rate (a scripted run's wait in the menu starts
// the demo on the same frame on a busy machine).
static fix menu_idle_time(void)
{
    static fix last_press;
    static int frames;
    if (!timer_fixed_fps())
        return timer_get_fixed_seconds() - keyd_time_when_last_pressed;
    // A changed key time means a key was pressed since the last call, so the frame count starts
    // again from zero.
    if (keyd_time_when_last_pressed != last_press) {
        last_press = keyd_time_when_last_pressed;
        frames = 0;
    }
    return timer_fixed_frames_time(frames++);
}

static void autodemo_menu_check(int, nm_item *, int *key, int)
{
    if (Draw_bottom_line) {
        Draw_bottom_line = 0;
        // The menu's canvas is saved and put back, because the menu goes on drawing after this
        // callback returns.
        canvas *save = grd_curcanv;
        gr_set_current_canvas(nullptr);
        gr_set_curfont(Gamefonts[4]);
        gr_set_fontcolor(gr_find_closest_color(12, 12, 12), -1);
        int h = Gamefonts[4] ? Gamefonts[4]->ft_h : 0;
        gr_string(GR_STRING_CENTER, grd_curcanv->cv_bitmap.bm_h - h - 2, text_of(11));
        gr_set_current_canvas(save);
    }
    // Escape is swallowed here, so the main menu is left through its rows and not by cancelling.
    if (*key == KEY_ESC)
        *key = 0;
    // The limit is a 16.16 fixed-point number: 0x2D is 45, so 0x2D0000 is 45 seconds.
    if (do_auto_demo && !Speedtest_on && menu_idle_time() > 0x2D0000) {
        // The wait starts over before the attempt. If no demo can be played, the next try comes
        // after another 45 seconds instead of on the next call.
        keyd_time_when_last_pressed = timer_get_fixed_seconds();
        newdemo_start_playback(nullptr);
        if (Newdemo_state == ND_STATE_PLAYBACK) {
            Function_mode = 2;
            *key = -2;
        }
    }
}

// The codes of the main menu's items in order.
static int main_menu_items(nm_item *m, int *codes)
{
    // Each row pairs a text number with a case of do_option. The codes do not follow the row
    // order: the fourth row has code 13, the options menu.
    static const struct {
        int text;
        int code;
    } Items[] = {{0, 0}, {323, 5}, {324, 21}, {325, 13}, {326, 20}, {327, 8}, {1, 3}, {328, 23}, {2, 4}};
    int n = 0;
    for (const auto &it : Items) {
        nm_item_set(&m[n], NM_TYPE_MENU, text_of(it.text));
        codes[n++] = it.code;
    }
    // The nine fixed rows, this one and the song row make 11, the size of both arrays in DoMenu;
    // another row needs larger arrays there.
    if (!(Game_mode & GM_MULTI)) {
        nm_item_set(&m[n], NM_TYPE_MENU, "  Load level...");
        codes[n++] = 9;
    }
    nm_item_set(&m[n], NM_TYPE_MENU, "  Play song");
    codes[n++] = 25;
    return n;
}

int DoMenu(void)
{
    // Returns without touching Function_mode itself, so while that stays 1 the main loop calls
    // again and finds the new pilot's name.
    if (!Players[Player_num].pilot_name[0]) {
        RegisterPlayer();
        return 0;
    }
    if (Game_mode & 0x22)
        return 0;
    do {
        // Time spent in a submenu must not count towards the 45 seconds, so the wait starts anew
        // with each menu.
        keyd_time_when_last_pressed = timer_get_fixed_seconds();
        if (main_menu_choice < 0)
            main_menu_choice = 0;
        Draw_bottom_line = 1;
        nm_item m[11];
        int codes[11];
        int n = main_menu_items(m, codes);
        main_menu_choice = newmenu_do2("", nullptr, n, m, autodemo_menu_check, main_menu_choice, Menu_pcx_name);
        // Checked before the choice is carried out, so nothing new opens once the window is
        // closed.
        if (!plat_pump()) {
            Function_mode = 0;
            return main_menu_choice;
        }
        // A negative result has no entry in codes; the menu is then shown again unless the mode
        // has changed.
        if (main_menu_choice >= 0)
            do_option(codes[main_menu_choice]);
    } while (Function_mode == 1);
    if (Function_mode == 2)
        gr_palette_fade_out(gr_palette, 32, 0);
    return main_menu_choice;
}

static void load_level_menu(void)
{
    char num[11] = "";
    nm_item m[1];
    nm_item_set(&m[0], NM_TYPE_INPUT, nullptr);
    m[0].text = num;
    m[0].text_len = 10;
    if (newmenu_do(nullptr, "Enter level to load", 1, m, nullptr) < 0)
        return;
    int level = std::atoi(num);
    // Secret levels have negative numbers, so with 3 secret and 27 normal levels -3 to -1 and 1 to
    // 27 are accepted. Zero, which is also what text without a number gives, closes the menu
    // without a start. The highest level reached is not asked for here.
    if (level != 0 && level >= Last_secret_level && level <= Last_level) {
        gr_palette_fade_out(gr_palette, 32, 0);
        StartNewGame(level);
    }
}

static void play_song_menu(void)
{
    char *names[MAX_SONGS];
    // The list holds every song slot in order, so the row picked is also the song number.
    for (int i = 0; i < MAX_SONGS; i++)
        names[i] = Songs[i].filename;
    int s = newmenu_listbox("Select Song", MAX_SONGS, names, 1, nullptr);
    if (s >= 0)
        songs_play_song(s, 0);
}

static void do_option(int code)
{
    switch (code) {
    case 0: do_new_game_menu(); break;
    // These codes are accepted and do nothing; without the cases they would end in the error
    // below.
    case 1:
    case 10:
    case 11:
    case 18: break;
    case 3:
        gr_palette_fade_out(gr_palette, 32, 0);
        scores_view(-1);
        break;
    case 4:
        gr_palette_fade_out(gr_palette, 32, 0);
        // Zero ends the loop in DoMenu and then the main loop that called it.
        Function_mode = 0;
        break;
    case 5: state_restore_all(0); break;
    case 8: {
        // Room for a name of 8 characters, the dot, 3 for the extension and the terminating zero.
        char name[13];
        if (newmenu_get_filename(text_of(330), "*.dem", name, 1))
            newdemo_start_playback(name);
        break;
    }
    case 9: load_level_menu(); break;
    case 13: do_options_menu(); break;
    case 19: do_show_help(); break;
    case 20: RegisterPlayer(); break;
    case 21: do_multi_player_menu(); break;
    case 23:
        gr_palette_fade_out(gr_palette, 32, 0);
        credits_show();
        break;
    case 25: play_song_menu(); break;
    default: Error(zol_tr_fmt("Unknown option %d in do_option"), code);
    }
}
