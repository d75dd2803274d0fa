// The ESC menu and the death sequence.
#include "engine/frontend/escmenu.h"

#include <cstdio>

#include "engine/2d/gr.h"
#include "engine/2d/palette.h"
#include "engine/base/key.h"
#include "engine/base/text.h"
#include "engine/base/datafiles.h"
#include "engine/base/eventlog.h"
#include "engine/base/translate.h"
#include "engine/frontend/feentry.h"
#include "engine/frontend/femenu.h"
#include "engine/frontend/feframe.h"
#include "engine/frontend/town.h"
#include "engine/frontend/optmenus.h"
#include "engine/frontend/script.h"
#include "engine/frontend/slots.h"
#include "engine/game/soak.h"
#include "engine/sound/music.h"
#include "engine/ui/msgbox.h"
#include "engine/ui/newmenu.h"
#include "platform/plat.h"

// Serves the Escape request of a running game and takes over after the player's death. Neither
// part switches screens itself: the Escape menu raises Fe_leave_game, which zolfe_game_frame turns
// into the end of the game loop, and the death sequence leaves its result in Fe_mode for the mode
// loop. Both load through fe_load_game and ask the same question before a game is given up, where
// answer 0 confirms.
static int abort_confirmed(void)
{
    return nm_messagebox(nullptr, 2, engine_text(32), engine_text(33), "%s", engine_text(103)) == 0;
}

void zolfe_escape_menu(void)
{
    // In the inn a single question replaces the menu. Answer 0 needs both flags: Fe_leave_game
    // ends the loop, and Zol_fe_return_harbrimor makes zolfe_game_ended choose mode 4.
    if (Fe_inn_flag) {
        if (Zol_soak)
            return;
        if (nm_messagebox(nullptr, 2, engine_text(32), engine_text(33), "%s", engine_text(795)) == 0) {
            zollog_event("Level change: the question of the inn exit (Escape), the player goes to Harbrimor");
            Zol_fe_return_harbrimor = 1;
            Fe_leave_game = 1;
        }
        return;
    }
    static const char *const texts[6] = {"Return to dungeon", "Load Game", "Save Game",
                                         "Improvements",      "Graphics",  "Abort Game"};
    for (;;) {
        nm_item items[6];
        for (int k = 0; k < 6; k++)
            nm_item_set(&items[k], NM_TYPE_MENU, zol_tr(texts[k]));
        int choice = newmenu_do(nullptr, zol_tr("ESC Menu\n"), 6, items, nullptr);
        switch (choice) {
        case 1: {
            int r = fe_load_game(1);
            // The result is used later as the front end's mode: 2 starts the loaded level, 4 opens
            // the town. With the switch cleared, a 4 is dropped here and play goes on.
            if (r == 2 || (r == 4 && Zol_fix_escape_load_harbrimor)) {
                Fe_game_loaded = r;
                Fe_leave_game = 1;
            }
            return;
        }
        case 2: zolfe_game_save(); return;
        case 3: zolfe_improvements_menu(); continue;
        case 4: zolfe_graphics_menu(); continue;
        case 5:
            if (abort_confirmed()) {
                Fe_have_character = 0;
                Fe_leave_game = 1;
            }
            return;
        // Choice 0 and a cancelled menu both resume the game.
        default: return;
        }
    }
}

void zolfe_death_menu(void)
{
    // An abort or a quit leaves Fe_mode as it was, so the caller sets it beforehand. A load that
    // returns 0 and a refused abort both ask again.
    while (!Fe_quit) {
        gr_palette_clear();
        if (grd_curscreen) {
            gr_set_current_canvas(nullptr);
            gr_palette_load(gr_palette);
            gr_clear_canvas(gr_find_closest_color(0, 0, 0));
        }
        int choice = nm_messagebox(nullptr, 2, zol_tr("Load Game"), zol_tr("Abort Game"), "%s", zol_tr("Death Menu\n"));
        if (Fe_quit || !plat_pump())
            return;
        if (choice == 0) {
            int r = fe_load_game(1);
            if (r) {
                Fe_mode = r;
                return;
            }
            continue;
        }
        if (abort_confirmed())
            return;
    }
}

static void zolfe_death_picture(void)
{
    fe_show_picture(161);
    Fe_need_fade_in = 1;
    Fe_cursor_bm = nullptr;
    fe_input_clear();
}

// The death picture: FEBGND picture 161 as the backdrop with its fade-in,
// no pointer, the frame's input cleared; and one front-end frame of it: 1
// while no key was pressed and the frame loop goes on.
static int zolfe_death_picture_frame(void)
{
    if (!fe_frame_begin())
        return 0;
    int key = Fe_key;
    fe_frame_end();
    return !key && !Fe_quit;
}

void zolfe_death_sequence(void)
{
    fe_town_reset();
    Fe_have_character = 0;
    Fe_full_list = 0;
    gr_palette_clear();
    zolfe_death_picture();
    if (zolmusic_current() != 7)
        zolmusic_play(7, 0, 100);
    // Keys typed before the picture came up would otherwise dismiss it in its first frame.
    key_flush();
    while (zolfe_death_picture_frame())
        ;
    zol_log("Front end: death picture left (frame %d)\n", Fe_frame_count);
    zolmusic_stop();
    if (!fe_scripted())
        fe_fade_out();
    // Set before the menu, as the result for every way out except a successful load.
    Fe_mode = 1;
    zolfe_death_menu();
}
