// The front end's entries from the start path and the frame loop.
#include "engine/frontend/feentry.h"

#include "engine/2d/font.h"
#include "engine/2d/gr.h"
#include "engine/2d/palette.h"
#include "engine/base/calltrace.h"
#include "engine/base/key.h"
#include "engine/frontend/escmenu.h"
#include "engine/frontend/frontend_standin.h"
#include "engine/frontend/optmenus.h"
#include "engine/frontend/script.h"
#include "engine/frontend/slots.h"
#include "engine/mem/mem.h"
#include "engine/saves/levelstore.h"
#include "engine/spells/spellbook.h"
#include "engine/base/args.h"
#include "engine/world/gamestate.h"
#include "engine/game/scripted.h"
#include "engine/sound/movie.h"
#include "engine/ui/gamefont.h"
#include "platform/plat.h"

int Fe_in_game, Fe_graphics_menu;

void zolfe_direct_start(void)
{
    call_trace("zolfe_direct_start");
    Fe_in_game = 1;
    script_load();
    if (Script_n > 0)
        Script_in_game = 1;
    zolstate_new_game();
    if (Fe_save_record)
        mem_free(Fe_save_record);
    Fe_save_record = nullptr;
    Fe_save_record_size = 0;
    zol_spell_fill_at_start(FindArg("-char") ? 0 : 2);
}

int zolfe_escape_key(void)
{
    if (!Fe_in_game)
        return 0;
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

int zolfe_test_load_pending(void) { return Fe_test_load_done && Fe_game_loaded; }

// Ends the game loop: the requests are dropped.
static int leave(void)
{
    Fe_escape_menu = Fe_save_key = Fe_load_key = Fe_graphics_menu = 0;
    Fe_leave_game = 0;
    return 1;
}

static int serve_requests(void)
{
    if (Fe_escape_menu) {
        Fe_escape_menu = 0;
        if (Fe_leave_game)
            return leave();
        zolfe_escape_menu();
    }
    if (Fe_save_key) {
        if (Fe_leave_game)
            return leave();
        if (Fe_inn_flag)
            Fe_save_key = Fe_load_key = 0;
        else {
            Fe_save_key = 0;
            zolfe_game_save();
        }
    }
    if (Fe_load_key) {
        if (Fe_leave_game)
            return leave();
        if (Fe_inn_flag)
            Fe_save_key = Fe_load_key = 0;
        else {
            Fe_load_key = 0;
            int test = Fe_test_load;
            int r = fe_load_game(1);
            if (r == 2 || (r == 4 && Zol_fix_escape_load_harbrimor)) {
                Fe_game_loaded = r;
                Fe_test_load_done = test;
                return leave();
            }
        }
    }
    Fe_load_key = Fe_save_key = 0;
    if (Fe_graphics_menu) {
        if (Fe_leave_game)
            return leave();
        zolfe_graphics_menu();
    }
    Fe_graphics_menu = 0;
    if (Fe_leave_game) {
        Fe_leave_game = 0;
        return 1;
    }
    return 0;
}

void zolfe_title(void)
{
    call_trace("zolfe_title");
    zolmovie_title();
    script_load();
    gr_palette_load(gr_palette);
    for (;;) {
        gr_set_current_canvas(nullptr);
        gr_clear_canvas(gr_find_closest_color(0, 0, 0));
        if (Gamefonts[0]) {
            gr_set_curfont(Gamefonts[0]);
            gr_set_fontcolor(gr_find_closest_color(63, 63, 63), -1);
            gr_string(GR_STRING_CENTER, grd_curcanv->cv_bitmap.bm_h / 3, "TARVEN-ZOL");
        }
        gr_present();
        if (!zolfe_menu_script_frame() || zol_frame_done() || !plat_pump() || key_inkey() == KEY_ESC)
            break;
        plat_sleep_ms(10);
    }
}

int zolfe_game_frame(void)
{
    // The engine's own menu path has no front end around its game, but its
    // script still drives the frames.
    if (Fe_in_game) {
        if (Fe_load_cheats) {
            Cheats_enabled = Fe_load_cheats - 1;
            Fe_load_cheats = 0;
        }
        zolstate_test_frame();
    }
    if (Script_in_game && Script_n > 0) {
        zolfe_menu_script_frame();
        if (Fe_quit)
            return 1;
    }
    return Fe_in_game ? serve_requests() : 0;
}
