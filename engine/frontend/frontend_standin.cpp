// Stand-in for the front end; its mode loop, title and menus replace it.
#include "engine/frontend/frontend_standin.h"

#include "engine/2d/font.h"
#include "engine/2d/gr.h"
#include "engine/2d/palette.h"
#include "engine/base/key.h"
#include "engine/game/scripted.h"
#include "engine/ui/gamefont.h"
#include "platform/plat.h"

int zolfe_run(void)
{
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
        if (zol_frame_done())
            break;
        if (!plat_pump())
            break;
        if (key_inkey() == KEY_ESC)
            break;
        plat_sleep_ms(10);
    }
    return 0;
}
