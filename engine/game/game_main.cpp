// The game's start path, the engine's game initialisation and the start-up
// functions of the engine's menu path.
#include "engine/game/game_main.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "engine/2d/gr.h"
#include "engine/2d/palette.h"
#include "engine/2d/pcx.h"
#include "engine/base/args.h"
#include "engine/base/datafiles.h"
#include "engine/base/error.h"
#include "engine/base/fix.h"
#include "engine/base/joy.h"
#include "engine/base/key.h"
#include "engine/base/mouse.h"
#include "engine/base/shutdown.h"
#include "engine/base/strutil.h"
#include "engine/base/text.h"
#include "engine/base/timer.h"
#include "engine/base/translate.h"
#include "engine/behaviour/warp.h"
#include "engine/creatures/levelstart.h"
#include "engine/creatures/objinit.h"
#include "engine/data/bmread.h"
#include "engine/data/tblrpg.h"
#include "engine/data/texmerge.h"
#include "engine/frontend/feentry.h"
#include "engine/g3/g3.h"
#include "engine/game/config.h"
#include "engine/game/game.h"
#include "engine/game/gamecntl.h"
#include "engine/game/gamescreen.h"
#include "engine/game/gameseq.h"
#include "engine/game/menu.h"
#include "engine/game/mission.h"
#include "engine/game/player.h"
#include "engine/game/startup.h"
#include "engine/gameplay/aiinit.h"
#include "engine/gameplay/collide.h"
#include "engine/gameplay/effects.h"
#include "engine/gameplay/fireball.h"
#include "engine/gameplay/hostage.h"
#include "engine/mem/mem.h"
#include "engine/render/render.h"
#include "engine/saves/levelstore.h"
#include "engine/sound/digi.h"
#include "engine/sound/music.h"
#include "engine/texmap/ntmap.h"
#include "engine/ui/display.h"
#include "engine/ui/gamefont.h"
#include "engine/ui/gauges.h"
#include "engine/ui/joydefs.h"
#include "engine/ui/kconfig.h"
#include "engine/ui/msgbox.h"
#include "engine/world/object.h"
#include "platform/plat.h"

static void close_game(void);

// The exit picture shows at most 300 s.
constexpr fix ORDER_FORM_TIME = 0x12C0000;
// Joystick drift: the wait between the two readings, the stick's own
// movement that means it is being moved, and the distance off centre.
constexpr fix DRIFT_WAIT = 655;
constexpr int DRIFT_MOVING = 29;
constexpr int DRIFT_OFF_CENTRE = 30;
constexpr int UI_MODE_FULL_VIEW = 7;

// ---- start-up ----

// Timer, keyboard, mouse and division-by-zero handling, after the window.
static void game_start_input(void)
{
    timer_init();
    timer_set_rate(digi_timer_rate);
    key_init();
    mouse_init(0);
    div0_init();
}

// The engine's key configuration from its defaults, keyboard controls.
static void game_default_controls(void)
{
    std::memcpy(kconfig_settings, default_kconfig_settings, sizeof kconfig_settings);
    Config_control_type = 0;
    kc_set_controls();
    Auto_leveling_on = 0;
}

// The display layer, with the interface mode of -fullview and -uimode.
static void game_start_display(void)
{
    zol_display_init();
    if (!Zol_display_active)
        return;
    if (FindArg("-fullview"))
        zol_display_select_mode(UI_MODE_FULL_VIEW);
    int a = FindArg("-uimode");
    if (Zol_display_active && a && a + 1 < Num_args)
        zol_display_select_mode(std::atoi(Args[a + 1]));
}

void game_default_ship(void)
{
    if (Player_ship.mass != 0)
        return;
    Player_ship.mass = 0x40000;
    Player_ship.drag = 0x872;
    Player_ship.max_thrust = Player_ship.reverse_thrust = Player_ship.brakes = 0x7CCCC;
    Player_ship.wiggle = 0x8000;
    Player_ship.max_rotthrust = 0x23D7;
}

// The player's object gets a size when the level gave it none.
static void game_player_size(void)
{
    if (ConsoleObject && ConsoleObject->size <= 0)
        ConsoleObject->size = ZOL_PLAYER_SIZE;
}

static void game_play(void)
{
    while (Function_mode == FMODE_GAME && plat_pump())
        game();
}

// The number of the level a -level name asks for: its place in the
// mission's list, else the name appended as a further level with ".LVL".
// A name that is neither ends the program with "The level %s is not in the
// mission".
static int game_level_of_name(const char *name)
{
    int n = zol_find_level_num(name);
    if (n)
        return n;
    if (Last_level > MAX_LEVELS_PER_MISSION - 1 || std::strlen(name) > 8 || std::strchr(name, '.'))
        Error(zol_tr_fmt("The level %s is not in the mission"), name);
    std::snprintf(Level_names[Last_level], sizeof Level_names[Last_level], "%s.LVL", name);
    Last_level++;
    return Last_level;
}

// A -level start: 1 when the game went back to the front end (the
// character died or a test load waits), 0 when the program ends.
static int game_start_named_level(const char *name)
{
    int level = game_level_of_name(name);
    game_default_ship();
    zolfe_direct_start();
    StartNewGame(level);
    game_player_size();
    if (!FindArg("-startobject"))
        zol_trig_place_at_arrival();
    game_play();
    return Zol_player_dead || zolfe_test_load_pending();
}

void game_main(const char *level_name)
{
    Zol_direct_start = 1;
    load_text();
    Lighting_on = 1;
    if (FindArg("-lowres"))
        Zol_hires = 0;
    Gamefont_hires = Zol_hires;
    zol_window_switches();
    if (Zol_hires)
        zol_open_window(640, 480, 2);
    else
        zol_open_window(320, 200, 3);
    game_start_input();
    game_default_controls();
    if (Zol_hires)
        game_init_render_buffers(SM_640x480, 640, 480, 0, 0, 0);
    else
        game_init_render_buffers(SM_320x200, 320, 200, 0, 0, 1);
    zol_start_2d(Zol_hires ? SM_640x480 : SM_320x200);
    zol_load_palette();
    zol_load_fonts();
    // The engine configuration file: the volumes, the stereo swap, the
    // gamma, the detail level and the joystick calibration that the option
    // menus write; its volumes wait for the sound start.
    ReadConfigFile();
    if (!FindArg("-nosound"))
        digi_init();
    zolmusic_init();
    zol_load_tables();
    game_start_display();
    g3_init();
    texmerge_init(10);
    Cockpit_mode = CM_FULL_SCREEN;
    set_screen_mode(SCREEN_MENU);
    init_game();
    set_detail_level_parameters(Detail_level);
    zol_objects_init();
    if (!Zol_objects_enabled) {
        // Without the role-playing objects only the player meets the walls.
        std::memset(CollisionResult, 0, sizeof CollisionResult);
        CollisionResult[OBJ_WALL][OBJ_PLAYER] = CollisionResult[OBJ_PLAYER][OBJ_WALL] = 1;
    }
    str_copy(Players[Player_num].pilot_name, sizeof Players[Player_num].pilot_name, ZOL_PILOT_NAME);
    Game_mode = GM_GAME_OVER;
    build_mission_list(0);
    // A save that a stop cut short is finished or removed before any slot
    // is read.
    zolstate_settle_slots("at the start");

    if (level_name) {
        if (!game_start_named_level(level_name))
            return;
        if (!zolfe_game_ended())
            return;
    } else {
        game_default_ship();
        zolfe_title();
    }
    for (;;) {
        int level = zolfe_run();
        if (!level)
            return;
        StartNewGame(level);
        game_player_size();
        game_play();
        if (!zolfe_game_ended())
            return;
    }
}

// ---- the game modules ----

// "statback.pcx" in the game palette, or no pixels.
static void load_background(void)
{
    if (background_bitmap.bm_data)
        d_free(background_bitmap.bm_data);
    std::memset(&background_bitmap, 0, sizeof background_bitmap);
    char path[600];
    uint8_t pal[768];
    if (pcx_read_bitmap(zol_data_path("statback.pcx", path, sizeof path), &background_bitmap, BM_LINEAR, pal) !=
        PCX_ERROR_NONE) {
        if (background_bitmap.bm_data)
            d_free(background_bitmap.bm_data);
        std::memset(&background_bitmap, 0, sizeof background_bitmap);
        return;
    }
    gr_remap_bitmap_good(&background_bitmap, pal, -1, -1);
}

void init_game(void)
{
    shutdown_register(close_game);
    init_objects();
    hostage_init();
    cheat_load_sequences();
    init_special_effects();
    init_ai_system();
    init_gauge_canvases();
    init_exploding_walls();
    load_background();
    Clear_window = 2;
}

static void close_game(void)
{
    close_gauge_canvases();
    restore_effect_bitmap_icons();
    gamescreen_close();
    clear_warn_func(nullptr);
}

// ---- the engine's menu path ----

int init_graphics(void)
{
    int r = gr_check_mode(SM_320x200);
    int text = r == 1 ? 5 : r == 10 ? 173 : r == 11 ? 174 : -1;
    if (text < 0)
        return 0;
    std::printf("%s\n", Text_string[text] ? Text_string[text] : "");
    return 1;
}

void show_order_form(void)
{
    gr_set_current_canvas(nullptr);
    gr_palette_clear();
    key_flush();
    char path[600];
    uint8_t pal[768];
    if (pcx_read_bitmap(zol_data_path("warning.pcx", path, sizeof path), &grd_curcanv->cv_bitmap,
                        grd_curcanv->cv_bitmap.bm_type, pal) == PCX_ERROR_NONE) {
        gr_palette_fade_in(pal, 32, 0);
        fix start = timer_get_fixed_seconds();
        while (timer_get_fixed_seconds() - start < ORDER_FORM_TIME && !key_inkey() && timer_pump()) {
            gr_present();
            timer_sleep_ms(5);
        }
        gr_palette_fade_out(pal, 32, 0);
    }
    key_flush();
}

void check_joystick_calibration(void)
{
    if (Config_control_type >= 1 && Config_control_type <= 4)
        check_joystick_drift();
}

static int off_centre(int v)
{
    return v > DRIFT_OFF_CENTRE || v < -DRIFT_OFF_CENTRE;
}

void check_joystick_drift(void)
{
    int x1, y1, x2, y2;
    joy_get_pos(&x1, &y1);
    fix start = timer_get_fixed_seconds();
    while (timer_get_fixed_seconds() - start < DRIFT_WAIT)
        timer_sleep_ms(1);
    joy_get_pos(&x2, &y2);
    if (std::abs(x1 - x2) > DRIFT_MOVING || std::abs(y1 - y2) > DRIFT_MOVING)
        return;
    if (!off_centre(x1) && !off_centre(y1) && !off_centre(x2) && !off_centre(y2))
        return;
    const char *a = Text_string[175] ? Text_string[175] : "";
    const char *b = Text_string[176] ? Text_string[176] : "";
    if (nm_messagebox(nullptr, 2, a, b, "%s", Text_string[177] ? Text_string[177] : "") == 0)
        joydefs_calibrate();
}

int is_3dbios_installed(void)
{
    return 0;
}

int init_gameport(void)
{
    return 0;
}

void do_heap_check(void) {}
