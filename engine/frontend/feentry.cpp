// The front end's entries from the start path and the frame loop.
#include "engine/frontend/feentry.h"

#include "engine/2d/font.h"
#include "engine/2d/gr.h"
#include "engine/2d/palette.h"
#include "engine/base/calltrace.h"
#include "engine/base/key.h"
#include "engine/frontend/script.h"
#include "engine/game/scripted.h"
#include "engine/sound/movie.h"
#include "engine/ui/gamefont.h"
#include "platform/plat.h"

void zolfe_direct_start(void)
{
    call_trace("zolfe_direct_start");
    script_load();
    if (Script_n > 0)
        Script_in_game = 1;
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
    if (Script_in_game && Script_n > 0) {
        zolfe_menu_script_frame();
        if (Fe_quit)
            return 1;
    }
    return 0;
}
