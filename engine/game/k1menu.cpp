// The engine's own start and menu loop.
#include "engine/game/k1menu.h"

#include <cstdint>
#include <cstdio>

#include "engine/2d/gr.h"
#include "engine/2d/palette.h"
#include "engine/2d/pcx.h"
#include "engine/base/args.h"
#include "engine/base/error.h"
#include "engine/base/fix.h"
#include "engine/base/joy.h"
#include "engine/base/key.h"
#include "engine/base/mono.h"
#include "engine/base/mouse.h"
#include "engine/base/text.h"
#include "engine/base/timer.h"
#include "engine/base/datafiles.h"
#include "engine/base/translate.h"
#include "engine/data/bmread.h"
#include "engine/data/texmerge.h"
#include "engine/frontend/script.h"
#include "engine/g3/g3.h"
#include "engine/game/config.h"
#include "engine/game/game.h"
#include "engine/game/game_main.h"
#include "engine/game/scores.h"
#include "engine/game/titles.h"
#include "engine/game/newdemo.h"
#include "engine/game/gamescreen.h"
#include "engine/game/gameseq.h"
#include "engine/game/mission.h"
#include "engine/game/player.h"
#include "engine/game/startup.h"
#include "engine/sound/digi.h"
#include "engine/sound/songs.h"
#include "engine/texmap/ntmap.h"
#include "engine/ui/gamefont.h"
#include "engine/ui/kconfig.h"
#include "engine/game/menu.h"
#include "platform/plat.h"

// 1 with -verbose: the start-up steps print what they do.
static int Emberon_verbose;

// The engine's version text, after the title word.
static const char K1_VERSION_TEXT[] = "v1.3";

// -1: the option leaves that value as it was.
struct k1_screen_option {
    const char *option;
    int mode, w, h, paging, compatible_menus;
    const char *verbose;
};

// The rows with a resolution fill every value except where -1 stands, while -nodoublebuffer
// changes paging alone, so it can be combined with any of them. It has to stay the last row:
// placed earlier, a resolution row would set paging back to 1.
static const k1_screen_option Screen_options[] = {
    {"-320x240", 2, 320, 240, 1, 0, "Using 320x240 ModeX..."},
    {"-320x400", 6, 320, 400, 1, 0, "Using 320x400 ModeX..."},
    {"-640x400", 13, 640, 400, 1, 0, "Using 640x400 VESA..."},
    {"-640x480", 14, 640, 480, 1, 0, "Using 640x480 VESA..."},
    {"-320x100", 19, 320, 100, -1, 0, "Using 320x100 VGA..."},
    {"-nodoublebuffer", -1, -1, -1, 0, -1, "Double-buffering disabled..."},
};

static void k1_set(int *value, int option_value)
{
    // Zero is a real value here (paging 0 from -nodoublebuffer), so only negative numbers count as
    // "leave it".
    if (option_value >= 0)
        *value = option_value;
}

k1_screen k1_screen_choice(void)
{
    // In field order: mode 0, 320x200, paging 0, compatible menus 1. Without any option this is
    // the result. With -640x480 and -nodoublebuffer it becomes mode 14, 640x480, paging 0,
    // compatible menus 0.
    k1_screen s = {0, 320, 200, 0, 1};
    for (const k1_screen_option &o : Screen_options) {
        // The order on the command line has no effect: "-640x480 -320x240" still ends as mode 14,
        // because the 640x480 row comes later.
        if (!FindArg(o.option))
            continue;
        if (Emberon_verbose)
            std::printf("\n%s", zol_tr(o.verbose));
        k1_set(&s.mode, o.mode);
        k1_set(&s.w, o.w);
        k1_set(&s.h, o.h);
        k1_set(&s.paging, o.paging);
        k1_set(&s.compatible_menus, o.compatible_menus);
    }
    return s;
}

// An engine text as a verbose line.
static void k1_verbose(const char *format, int text)
{
    // The format must hold exactly one %s, and text is used as an index without a range check, so
    // load_text has to run before the first call.
    if (Emberon_verbose)
        std::printf(format, Text_string[text]);
}

static void k1_print_help(void)
{
    std::printf("%s\n", Text_string[153]);
    std::printf("  -SimulEyes     %s\n", zol_tr("Enables StereoGraphics SimulEyes VR stereo display"));
    std::printf("  -Iglasses      %s\n", Text_string[574]);
    std::printf("  -VioTrack <n>  %s n\n", Text_string[575]);
    std::printf("  -3dmaxLo       %s\n", Text_string[576]);
    std::printf("                 %s\n", Text_string[577]);
    std::printf("  -3dmaxHi       %s\n", Text_string[578]);
    // Both ranges include their last number: 8 lines here, then a blank line, then 10 more.
    for (int i = 154; i <= 161; i++)
        std::printf("%s\n", Text_string[i]);
    std::printf("\n");
    for (int i = 162; i <= 171; i++)
        std::printf("%s\n", Text_string[i]);
    std::printf("  -DynamicSockets %s\n", Text_string[580]);
    std::printf("  -NoFileCheck    %s\n", Text_string[581]);
    std::printf("  -GamePort       %s\n", zol_tr("Use Colorado Spectrum's Notebook Gameport"));
    std::printf("  -NoDoubleBuffer %s\n", zol_tr("Use only one page of video memory"));
    std::printf("  -LCDBios        %s\n", zol_tr("Enables LCDBIOS for using LCD shutter glasses"));
    std::printf("  -JoyNice        %s\n", zol_tr("Joystick poller allows interrupts to occur"));
}

// Timer, keyboard, mouse and joystick (steps 12 to 14).
static void k1_start_input(void)
{
    timer_init();
    timer_set_rate(digi_timer_rate);
    joy_set_timer_rate(digi_timer_rate);
    k1_verbose("\n%s", 584);
    key_init();
    if (FindArg("-nomouse")) {
        k1_verbose("\n%s", 586);
    } else {
        k1_verbose("\n%s", 585);
        mouse_init(FindArg("-nocyberman") ? 0 : 1);
    }
    // The reading options and -gameport are looked at only in the else branch, so -nojoystick
    // makes all of them have no effect.
    if (FindArg("-nojoystick")) {
        k1_verbose("\n%s", 591);
    } else {
        k1_verbose("\n%s", 587);
        joy_init();
        // Each flag is a bit of its own, and each option given makes its own call: "-joyslow
        // -joybios" passes 1 and then 4.
        static const struct {
            const char *option;
            int flag;
            int text; // engine text of the verbose line, -1 for the own one
        } Readings[] = {{"-joyslow", 1, 588}, {"-joypolled", 2, 589}, {"-joybios", 4, 590}, {"-joynice", 8, -1}};
        for (const auto &r : Readings) {
            if (!FindArg(r.option))
                continue;
            if (r.text >= 0)
                k1_verbose("\n%s", r.text);
            else if (Emberon_verbose)
                std::printf("\n%s", zol_tr("Using nice joystick poller..."));
            joy_set_slow_reading(r.flag);
        }
        if (FindArg("-gameport"))
            Error("%s", zol_tr("\nCouldn't initialize the Notebook Gameport.\nMake sure the NG driver is loaded.\n"));
    }
    k1_verbose("\n%s", 592);
}

// The main loop of the engine path (step 26).
static void k1_main_loop(void)
{
    // Function_mode is the state shared with the menu and the game: 1 shows the menu, 2 runs the
    // game, 0 ends the loop. What is called below changes it, and the next round acts on the new
    // value.
    while (Function_mode != 0) {
        // A false result ends the run before another menu or game can start.
        if (!plat_pump()) {
            Function_mode = 0;
            break;
        }
        switch (Function_mode) {
        case 1:
            if (Auto_demo) {
                newdemo_start_playback(nullptr);
                // Playback reports through Newdemo_state instead of a return value. A stored
                // failure text is the more exact message, so it is tried before the general one.
                if (Newdemo_state != ND_STATE_PLAYBACK && Newdemo_failure[0])
                    Error(zol_tr_fmt("%s, and no other demo can be played for autodemo mode"), Newdemo_failure);
                if (Newdemo_state != ND_STATE_PLAYBACK)
                    Error("%s", zol_tr("No demo files were found for autodemo mode!"));
                // Starting the playback does not run it; mode 2 makes the next round call game().
                Function_mode = 2;
            } else {
                if (Config_control_type >= 1 && Config_control_type <= 4)
                    check_joystick_drift();
                DoMenu();
            }
            break;
        case 2:
            game();
            // Mode 0 means the program is ending, so the menu's song starts again only on a way
            // back to the menu.
            if (Function_mode == 1)
                songs_play_song(0, 1);
            break;
        default: Error(zol_tr_fmt("Invalid function mode %d"), Function_mode);
        }
    }
}

// Runs the whole start in a fixed order and then the menu loop. It ends early with 0 after the
// help or with -norun, and with the code of init_graphics when that is not zero.
int k1menu_main(void)
{
    if (FindArg("-verbose"))
        Emberon_verbose = 1;
    // Must come before the first use of Text_string, which is the title lines just below.
    load_text();
    std::printf("\nQUENDAR   %s\n", K1_VERSION_TEXT);
    std::printf("%s\n%s\n", Text_string[11], Text_string[512]);
    // The help needs only the texts, so it returns before graphics, window, input or sound are
    // started.
    if (FindArg("-?") || FindArg("-help") || FindArg("?")) {
        k1_print_help();
        set_exit_message("%s", "");
        return 0;
    }
    std::printf("\n%s\n", Text_string[6]);
    if (FindArg("-autodemo"))
        Auto_demo = 1;
    if (FindArg("-noscreens"))
        Skip_briefing_screens = 1;
    Lighting_on = 1;
    // DoMenu passes this name to its menu on every round, so it has to be set before k1_main_loop
    // starts.
    Menu_pcx_name = "menu.pcx";
    if (int r = init_graphics())
        return r;
    minit();
    mopen(0, 9, 1, 78, 15, "Debug Spew");
    mopen(1, 2, 1, 78, 5, "Errors & Serious Warnings");

    k1_verbose("%s", 582);
    ReadConfigFile();
    k1_verbose("\n%s", 583);

    zol_window_switches();
    zol_open_window(320, 200, 3);
    k1_start_input();
    // The -fescript file drives the menus from here on.
    script_load();
    div0_init();

    if (FindArg("-nosound")) {
        // A result other than 0 from digi_init is a failure: the message waits for a key, which
        // needs the keyboard from k1_start_input, and the start then goes on without sound.
        k1_verbose("\n%s", 8);
    } else if (digi_init()) {
        std::printf("\n%s\n", Text_string[579]);
        key_getch();
    }

    k1_screen s = k1_screen_choice();
    game_init_render_buffers(s.mode, s.w, s.h, s.paging, 0, s.compatible_menus);

    k1_verbose("\n%s\n\n", 600);
    zol_start_2d(0);
    char path[600];
    gr_use_palette_table(zol_data_path("PALETTE.256", path, sizeof path));
    Gamefont_hires = 0;
    gamefont_init();
    songs_play_song(0, 1);

    // Kept in a variable because it also decides about the order form at the very end.
    int titles = !FindArg("-notitles");
    if (titles) {
        show_title_screen("zqlogo1.pcx", 1);
        show_title_screen("logo.pcx", 1);
    }

    static const char Title_name[] = "quendar.pcx";
    uint8_t title_palette[768];
    // The picture is read straight into the canvas selected here, and its colours go to
    // title_palette, which is needed again for the fade-out further down.
    gr_set_current_canvas(nullptr);
    int pcx = pcx_read_bitmap(zol_data_path(Title_name, path, sizeof path), &grd_curcanv->cv_bitmap,
                              grd_curcanv->cv_bitmap.bm_type, title_palette);
    if (pcx != PCX_ERROR_NONE) {
        gr_close();
        Error(zol_tr_fmt("Couldn't load pcx file '%s', PCX load error: %s\n"), Title_name, zol_tr(pcx_errormsg(pcx)));
    }
    // Cleared first, so that the picture already in the canvas comes up from black instead of
    // showing at once.
    gr_palette_clear();
    gr_palette_fade_in(title_palette, 32, 0);

    bm_init();
    // Everything up to the tables has been loaded by now, so -norun can check the start without a
    // player or a menu. The configuration file is not written on this way out.
    if (FindArg("-norun"))
        return 0;

    g3_init();
    texmerge_init(10);
    set_screen_mode(0);
    init_game();
    // The ship the game's own start path flies when the tables give none.
    game_default_ship();
    set_detail_level_parameters(Detail_level);

    // An empty name marks "no pilot yet": DoMenu then calls RegisterPlayer instead of showing the
    // main menu.
    Players[Player_num].pilot_name[0] = 0;
    if (!Auto_demo) {
        // Drops keys pressed during the title pictures, which would otherwise answer the pilot
        // question.
        key_flush();
        RegisterPlayer();
    }
    gr_palette_fade_out(title_palette, 32, 0);

    Game_mode = GM_GAME_OVER;
    if (Auto_demo) {
        // This named demo is tried first. If it does not play, Function_mode keeps its value, and
        // in mode 1 k1_main_loop asks for a demo without a name.
        newdemo_start_playback("QUENDAR.DEM");
        if (Newdemo_state == ND_STATE_PLAYBACK)
            Function_mode = 2;
    }
    build_mission_list(0);

    k1_main_loop();

    WriteConfigFile();
    // The pump is asked once more, so that no order form is shown after the window has been
    // closed.
    if (titles && plat_pump())
        show_order_form();
    return 0;
}
