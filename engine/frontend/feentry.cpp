// The front end's mode loop, its entry and exit, the title, the direct
// start and the game's hooks.
#include "engine/frontend/feentry.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "engine/2d/font.h"
#include "engine/2d/gr.h"
#include "engine/2d/palette.h"
#include "engine/base/args.h"
#include "engine/base/calltrace.h"
#include "engine/base/key.h"
#include "engine/base/mouse.h"
#include "engine/base/shutdown.h"
#include "engine/base/text.h"
#include "engine/base/datafiles.h"
#include "engine/base/eventlog.h"
#include "engine/creatures/levelstart.h"
#include "engine/data/bmread.h"
#include "engine/data/piggy.h"
#include "engine/frontend/feframe.h"
#include "engine/frontend/femedia.h"
#include "engine/frontend/escmenu.h"
#include "engine/frontend/femenu.h"
#include "engine/frontend/town.h"
#include "engine/frontend/mainmenu.h"
#include "engine/frontend/marketscreen.h"
#include "engine/frontend/optmenus.h"
#include "engine/frontend/script.h"
#include "engine/frontend/slots.h"
#include "engine/game/gamescreen.h"
#include "engine/game/playsave.h"
#include "engine/game/scripted.h"
#include "engine/game/soak.h"
#include "engine/game/startup.h"
#include "engine/mem/mem.h"
#include "engine/saves/levelstore.h"
#include "engine/saves/missions.h"
#include "engine/sound/digi.h"
#include "engine/movie/movie.h"
#include "engine/sound/music.h"
#include "engine/spells/spellbook.h"
#include "engine/ui/febgnd.h"
#include "engine/ui/gamefont.h"
#include "engine/ui/hdui.h"
#include "engine/ui/msgbox.h"
#include "engine/ui/newmenu.h"
#include "engine/ui/screenshot.h"
#include "engine/world/gamestate.h"
#include "engine/world/plotflags.h"
#include "platform/plat.h"
#include "platform/plat_input.h"

// Moves control between the front end's screens and the running game. zolfe_run loops over Fe_mode
// until a mode that starts a level returns its number; zolfe_enter and zolfe_leave bracket that
// stay and switch the video mode, mouse mode and palette. While the game runs, the key, death and
// warp hooks raise flags, and zolfe_game_frame serves them at one point of the frame, returning 1
// to end the loop. zolfe_game_ended then clears the flags and picks the mode in which zolfe_run
// resumes.
int Fe_mode = 1;
int Fe_in_game, Fe_load_level = 1, Fe_loading_from, Fe_game_loaded, Fe_leave_game;
int Fe_escape_menu, Fe_graphics_menu, Fe_save_key, Fe_load_key;
// Fe_portal_frame starts well below zero so that a portal command in frame 0 is not taken for the
// continuation of an earlier one.
int Fe_portal_exit, Fe_portal_frame = -10, Fe_inn_flag;
int Zol_fe_return_harbrimor;
int Fe_have_character, Fe_full_list;
int Fe_test_load, Fe_test_slot = -1;
// Holds the wanted cheat state plus one: 0 nothing to apply, 1 cheats off, 2 cheats on.
int Fe_load_cheats;
static int Fe_ready, Fe_ready_tables, Fe_entered, Fe_was_relative;
unsigned char *Fe_save_record;
int Fe_save_record_size;

int Zol_fix_save_open_text = 1, Zol_fix_chargen_abort = 1, Zol_fix_escape_load_harbrimor = 1;
int Zol_fix_market_charisma = 1, Zol_market_row = 1;
int Zol_fix_creation_luck = 1, Zol_fix_chargen_percentile = 1, Zol_fix_start_spells = 1;

// ---- options ----

static void zolfe_read_options(void)
{
    if (FindArg("-feoriginput"))
        Zol_fe_original_input = 1;
    // Both options store fixed values, so reading them twice, in zolfe_direct_start and again in
    // the first zolfe_enter, changes nothing.
    if (FindArg("-origfe")) {
        int *const Fe_fixes[] = {&Zol_fix_save_open_text,     &Zol_fix_chargen_abort,   &Zol_fix_escape_load_harbrimor,
                                 &Zol_fix_market_sell_count,  &Zol_fix_market_charisma, &Zol_market_freedom,
                                 &Zol_fix_market_buy_stock,   &Zol_fix_market_charges,  &Zol_market_row,
                                 &Zol_fix_market_spell_line,  &Zol_fix_market_reward,   &Zol_fix_creation_luck,
                                 &Zol_fix_chargen_percentile, &Zol_fix_start_spells};
        for (int *f : Fe_fixes)
            *f = 0;
    }
}

// ---- entry and exit ----

static void free_save_record(void)
{
    if (Fe_save_record)
        mem_free(Fe_save_record);
    Fe_save_record = nullptr;
    Fe_save_record_size = 0;
}

// Closes the front end's own fonts at shutdown. fe_font_load may have put Gamefonts[4] into a
// slot; such a shared font is skipped here, as it belongs to the game's font table.
static void close_fonts(void)
{
    for (font **f : {&Fe_font_l, &Fe_font_m, &Fe_font_s}) {
        bool game_font = false;
        for (font *g : Gamefonts)
            game_font |= *f == g;
        if (*f && !game_font)
            gr_close_font(*f);
        *f = nullptr;
    }
    free_save_record();
}

static void zolfe_enter(void)
{
    // Done once per program run; zolfe_enter itself runs again after every game.
    if (!Fe_ready) {
        Fe_ready = 1;
        zolfe_read_options();
        script_load();
        Fe_font_l = fe_font_load("FNTEMFL_.FNT");
        Fe_font_m = fe_font_load("FNTEMFM_.FNT");
        Fe_font_s = fe_font_load("FNTEMFS_.FNT");
        shutdown_register(close_fonts);
    }
    if (grd_curscreen && (grd_curscreen->sc_w != 640 || grd_curscreen->sc_h != 480))
        gr_set_mode(SM_640x480);
    // One button bitmap serves as the probe for the front end's art: when it is not found, the
    // data of "gsinn" is loaded. Fe_ready_tables is still 0 on the first entry, so the loading
    // picture appears on later entries only.
    if (piggy_find_bitmap("btn1ulc") == 0) {
        digi_stop_all();
        if (Fe_ready_tables && zolfe_loading_picture(12))
            gr_palette_clear();
        zol_load_level_data("gsinn");
    }
    Fe_ready_tables = 1;
    gr_set_current_canvas(nullptr);
    // zolfe_title and zolfe_game_ended enter before zolfe_run enters again. Without this guard the
    // second call would save the mode set just below, and zolfe_leave could not give the game its
    // relative mouse back.
    if (!Fe_entered) {
        Fe_was_relative = plat_mouse_get_relative();
        Fe_entered = 1;
    }
    mouse_set_relative(0);
    key_flush();
    mouse_flush();
}

static void zolfe_leave(void)
{
    Speech_queued = 0;
    fe_speech_stop();
    zolmusic_stop();
    fe_fade_out();
    digi_stop_all();
    fe_speech_release_all();
    // The high-resolution layer knows the picture by its pointer, so it has to forget it before
    // the memory is freed.
    if (Fe_bg) {
        zol_hdui_forget(Fe_bg);
        gr_free_bitmap(Fe_bg);
    }
    Fe_bg = nullptr;
    // Together with the null Fe_bg this makes the next fe_load_screen load its picture again, even
    // for the same screen.
    Fe_screen_num = -1;
    Fe_cursor_bm = nullptr;
    gr_set_current_canvas(nullptr);
    gr_clear_canvas(0);
    if (!Zol_hires)
        gr_set_mode(SM_320x200);
    // The backdrop's colours were copied over gr_palette, so the game's own palette is loaded
    // again before play.
    zol_load_palette();
    mouse_set_relative(Fe_was_relative);
    Fe_entered = 0;
    key_flush();
    mouse_flush();
}

// ---- the mode loop ----

// The level of the inn ("GSINN.LVL", else "GSINN", else 1).
static int inn_level(void)
{
    int n = zol_find_level_num("GSINN.LVL");
    if (!n)
        n = zol_find_level_num("GSINN");
    return n ? n : 1;
}

// Runs at every start of zolfe_run, after zolfe_game_ended has chosen a mode, and overrides that
// choice. With both options given, mode 5 wins because it is set last.
static void test_options(void)
{
    if (FindArg("-testmarket")) {
        Fe_mode = 7;
        fe_market_test_options();
    }
    int a = FindArg("-testthornspire");
    if (a) {
        Fe_mode = 5;
        int m = FindArg("-testthornspiremission");
        // The number is read only if an argument follows the option; otherwise the mission keeps
        // its value.
        if (m && m + 1 < Num_args)
            Fe_olbrisk_mission = std::atoi(Args[m + 1]);
    }
}

int zolfe_run(void)
{
    call_trace("zolfe_run");
    zolfe_enter();
    test_options();
    if (Fe_quit) {
        zolfe_leave();
        return 0;
    }
    for (;;) {
        switch (Fe_mode) {
        case 1: fe_main_menu(); break;
        case 2:
            // Main menu is the default for the return from the game; zolfe_game_ended replaces it
            // after a load or a return to town.
            Fe_mode = 1;
            Zol_fe_return_harbrimor = 0;
            zolfe_leave();
            Fe_in_game = 1;
            Fe_loading_from = 2;
            return Fe_load_level;
        case 4: Fe_mode = fe_harbrimor(); break;
        case 5:
            fe_thornspire();
            // Tower and market lead back to the town, whatever Fe_mode was set to inside them.
            Fe_mode = 4;
            break;
        case 7:
            fe_market();
            Fe_mode = 4;
            break;
        case 8: {
            int level = inn_level();
            Fe_mode = 1;
            Difficulty_level = 2;
            Player_default_difficulty = 2;
            Zol_fe_return_harbrimor = 0;
            zolfe_leave();
            Fe_in_game = 1;
            // Fe_loading_from tells the level start where it came from, 1 here and 2 for a loaded
            // save; zolfe_loading_from_frontend hands it over once.
            Fe_loading_from = 1;
            zol_spell_fill_at_start(1);
            return level;
        }
        // The continue skips the quit check, but the main menu runs next and the check follows it.
        default: Fe_mode = 1; continue;
        }
        if (Fe_quit) {
            zolfe_leave();
            return 0;
        }
    }
}

// ---- title ----

void zolfe_title(void)
{
    call_trace("zolfe_title");
    zolmovie_title();
    zolfe_enter();
    fe_show_picture(193);
    gr_palette_clear();
    // Only requests the fade; the first fe_frame_end performs it, once the picture and the version
    // text are drawn.
    fe_fade_in();
    fix start = fe_time();
    int w = 0, h = 0;
    fe_string_size(Fe_font_s, "v1.3", &w, &h);
    while (fe_frame_begin()) {
        if (Fe_font_s) {
            gr_set_curfont(Fe_font_s);
            gr_set_fontcolor(zol_palette_nearest(Fe_pal, 256, 12, 0, 28), -1);
            // Drawn twice for a shadow: first in the dark colour, then one pixel up and left in
            // the bright one.
            gr_string(630 - w, 470 - h, "v1.3");
            gr_set_fontcolor(zol_palette_nearest(Fe_pal, 256, 63, 0, 0), -1);
            gr_string(629 - w, 469 - h, "v1.3");
        }
        fe_frame_end();
        // Times are 16.16 fixed point, so 131072 is 2 seconds. With a script loaded the clock
        // counts frames at 30 a second, which makes it 60 frames.
        if (Fe_key || Fe_press || fe_time() >= start + 131072)
            break;
    }
    // Keeps the key or click that ended the title from acting on the next screen.
    fe_input_clear();
}

void zolfe_direct_start(void)
{
    call_trace("zolfe_direct_start");
    // This start bypasses zolfe_run, so the flag is set here; without it the hooks below would
    // refuse their keys and zolfe_game_frame would serve no requests.
    Fe_in_game = 1;
    zolfe_read_options();
    script_load();
    if (Script_n > 0)
        Script_in_game = 1;
    zolstate_new_game();
    free_save_record();
    zol_spell_fill_at_start(FindArg("-char") ? 0 : 2);
}

// ---- game frames ----

static int end_with_1(void)
{
    // Drops the requests not yet served, which would otherwise fire in the next game.
    // Fe_game_loaded and Zol_fe_return_harbrimor stay, since zolfe_game_ended reads them to choose
    // the mode.
    Fe_load_key = Fe_save_key = Fe_graphics_menu = 0;
    Fe_leave_game = 0;
    return 1;
}

// The script's feed of a game frame; 1 once the script quit.
static int script_game_frame(void)
{
    if (Script_in_game && Script_n > 0) {
        zolfe_menu_script_frame();
        if (Fe_quit)
            return 1;
    }
    return 0;
}

// Serves the requests in a fixed order: portal, Escape, save, load, graphics, leave. Fe_leave_game
// is tested again before each menu, so a death or an abort earlier in the same frame ends the loop
// without opening another one.
int zolfe_game_frame(void)
{
    // The engine's own path (-k1menu) plays without the front end; a
    // script still drives its game frames.
    if (!Fe_in_game)
        return script_game_frame();
    if (Fe_load_cheats) {
        Cheats_enabled = Fe_load_cheats - 1;
        Fe_load_cheats = 0;
    }
    zolstate_test_frame();
    if (script_game_frame())
        return 1;
    if (Fe_portal_exit) {
        Fe_portal_exit = 0;
        // Stays set until the game ends. If the player declines the question, Escape asks it again
        // from then on, and the save and load keys do nothing.
        Fe_inn_flag = 1;
        // Stored before the question, so the level is kept whichever answer comes.
        zolstate_save_level(Current_level_num - 1);
        if (!Zol_soak && nm_messagebox(nullptr, 2, fe_text(32), fe_text(33), fe_text(795)) == 0) {
            zollog_event("Level change: ZOL.WRP command 0 (the portal of the inn), the player goes to Harbrimor");
            Zol_fe_return_harbrimor = 1;
            Fe_escape_menu = 0;
            return end_with_1();
        }
    }
    if (Fe_escape_menu) {
        Fe_escape_menu = 0;
        if (Fe_leave_game)
            return end_with_1();
        zolfe_escape_menu();
    }
    if (Fe_save_key) {
        if (Fe_leave_game)
            return end_with_1();
        if (!Fe_inn_flag)
            zolfe_game_save();
    }
    if (Fe_load_key) {
        if (Fe_leave_game)
            return end_with_1();
        // The load screen drops the test flag; a test load that ended the
        // game loop keeps it for zolfe_game_ended.
        int test = Fe_test_load;
        int r = Fe_inn_flag ? 0 : fe_load_game(1);
        // Any other result, such as 0 from a cancelled screen, lets the game continue.
        if (r == 2 || (r == 4 && Zol_fix_escape_load_harbrimor)) {
            Fe_game_loaded = r;
            Fe_test_load = test;
            return end_with_1();
        }
    }
    Fe_load_key = Fe_save_key = 0;
    if (Fe_graphics_menu) {
        if (Fe_leave_game)
            return end_with_1();
        zolfe_graphics_menu();
    }
    Fe_graphics_menu = 0;
    // Picks up a leave raised by the Escape menu above or by the death hook since the last frame.
    if (Fe_leave_game) {
        Fe_leave_game = 0;
        return 1;
    }
    return 0;
}

int zolfe_game_ended(void)
{
    call_trace("zolfe_game_ended");
    // Taken before the next line clears it; it becomes the new Fe_mode further down.
    int g = Fe_game_loaded;
    Fe_in_game = Fe_portal_exit = Fe_leave_game = Fe_game_loaded = 0;
    Fe_graphics_menu = Fe_escape_menu = Fe_inn_flag = 0;
    if (Zol_frames_done || Fe_quit || !plat_pump())
        return 0;
    bool dead = Zol_player_dead != 0;
    // A -frames run without a script ends after its game. The exception is a test load that
    // succeeded: it goes on once in the loaded mode, and clearing Fe_test_load makes the next end
    // final.
    if (FindArg("-frames") && Script_n == 0) {
        if (!(Fe_test_load && g))
            return 0;
        Fe_test_load = 0;
        zolfe_enter();
        if (!dead) {
            Fe_mode = g;
            Zol_fe_return_harbrimor = 0;
            return !Fe_quit;
        }
    } else {
        Fe_test_load = 0;
        zolfe_enter();
        if (!dead) {
            // A load comes first, then the return to town; with neither the character is given up
            // and the main menu follows. Zol_fe_return_harbrimor is cleared in each case so that
            // it cannot steer a later game's end.
            if (g) {
                Fe_mode = g;
            } else if (Zol_fe_return_harbrimor) {
                Fe_mode = 4;
                Fe_full_list = 1;
            } else {
                Fe_have_character = 0;
                Fe_mode = 1;
                Fe_full_list = 0;
            }
            Zol_fe_return_harbrimor = 0;
            return !Fe_quit;
        }
    }
    // Reached by a dead player in both branches; the death sequence sets Fe_mode itself.
    Fe_have_character = 0;
    Fe_full_list = 0;
    zolfe_death_sequence();
    Zol_fe_return_harbrimor = 0;
    return !Fe_quit;
}

// ---- hooks ----

int zolfe_escape_key(void)
{
    if (!Fe_in_game)
        return 0;
    // A flag rather than the menu itself, so the menu opens between frames and repeated presses
    // within a frame count as one request.
    Fe_escape_menu = 1;
    return 1;
}

int zolfe_graphics_key(void)
{
    if (!Fe_in_game)
        return 0;
    Fe_graphics_menu = 1;
    return 1;
}

int zolfe_save_key(void)
{
    if (!Fe_in_game)
        return 0;
    Fe_save_key = 1;
    return 1;
}

int zolfe_load_key(void)
{
    if (!Fe_in_game)
        return 0;
    Fe_load_key = 1;
    return 1;
}

int zol_hook_player_death_screen(void)
{
    if (!Fe_in_game)
        return 0;
    Fe_leave_game = 1;
    return 1;
}

void zol_hook_warp_command(int n)
{
    if (n >= 1 && n <= 19) {
        zol_mission_check(n);
        return;
    }
    if (n != 0 || !Fe_in_game)
        return;
    // Commands in successive frames count as one visit. With commands in frames 100, 101 and 102
    // only 100 raises the exit; one in 104, after a gap, raises it again. So a player who declines
    // and stays in the portal is not asked every frame.
    if (Fe_portal_frame != FrameCount && Fe_portal_frame != FrameCount - 1)
        Fe_portal_exit = 1;
    // Updated for ignored commands too, which is what keeps a long stay a single visit.
    Fe_portal_frame = FrameCount;
}

void zolfe_test_save(int slot)
{
    Fe_test_slot = slot;
    Fe_save_key = 1;
}

void zolfe_test_load(int slot)
{
    Fe_test_slot = slot;
    Fe_test_load = 1;
    Fe_load_key = 1;
}

int zolfe_test_load_pending(void)
{
    // True from the frame that accepted the test load until zolfe_game_ended clears the flags.
    return Fe_test_load && Fe_game_loaded;
}

// ---- loading pictures ----

static uint8_t Loading_pal[768];

int zolfe_loading_picture(int n)
{
    call_tracef("zolfe_loading_picture", "%d", n);
    if (!grd_curscreen)
        return 0; // no screen to show it on
    bitmap *pic = zol_febgnd_load(n, Loading_pal);
    if (!pic)
        return 0;
    gr_set_current_canvas(nullptr);
    bitmap *scr = &grd_curcanv->cv_bitmap;
    for (int y = 0; y < scr->bm_h; y++) {
        // Nearest-pixel scaling in integers: with a 480-row picture on a 200-row screen, screen
        // row 100 reads picture row 100 * 480 / 200 = 240.
        const uint8_t *src = pic->bm_data + (size_t)(y * pic->bm_h / scr->bm_h) * pic->bm_rowsize;
        uint8_t *dst = scr->bm_data + (size_t)y * scr->bm_rowsize;
        for (int x = 0; x < scr->bm_w; x++)
            dst[x] = src[pic->bm_w * x / scr->bm_w];
    }
    zol_hdui_blit(pic, 0, 0, pic->bm_w, pic->bm_h, grd_curcanv, 0, 0, scr->bm_w, scr->bm_h);
    zol_hdui_forget(pic);
    gr_free_bitmap(pic);
    // gr_palette gets the picture's colours too, while Loading_pal keeps them for the fade in
    // zolfe_loading_picture_end.
    std::memcpy(gr_palette, Loading_pal, sizeof Loading_pal);
    gr_palette_load(Loading_pal);
    gr_present();
    zol_log("Front end: loading picture %d\n", n);
    if (Zol_debug)
        std::printf("Loading picture %d\n", n);
    if (FindArg("-loadshots")) {
        char name[32];
        std::snprintf(name, sizeof name, "loading%d.ppm", n);
        zol_write_screenshot(name);
    }
    return 1;
}

void zolfe_loading_picture_end(void)
{
    if (Script_n > 0)
        gr_palette_clear();
    else
        gr_palette_fade_out(Loading_pal, 32, 0);
    // The palette is dark at this point. The screen is cleared with the game's own black before
    // its colours are shown, so the old picture never appears in the wrong palette.
    gr_set_current_canvas(nullptr);
    zol_load_palette();
    gr_clear_canvas(gr_find_closest_color(0, 0, 0));
    gr_palette_load(gr_palette);
}

int zolfe_loading_from_frontend(void)
{
    // Reading resets it, so a later level start within the same game gets 0.
    int r = Fe_loading_from;
    Fe_loading_from = 0;
    return r;
}
