// Stand-in for the world renderer; the face drawing and frame rendering
// modules replace it.
#include "engine/render/render_standin.h"

#include "engine/2d/gr.h"
#include "engine/2d/palette.h"
#include "engine/base/calltrace.h"
#include "engine/game/game.h"

// Clears the current canvas in place of a 3D view and counts the frame, leaving a call trace entry
// for each of the two drawing calls.
int Zol_fix_dim_glass = 1;
int Zol_fix_glass_windows = 1;
int Zol_fix_solid_effects = 1;
int Zol_fix_wall_effects = 1;

int Clear_window = 2;
int Clear_window_color = -1;

void render_frame(fix)
{
    call_trace("render_frame");
    if (grd_curcanv && grd_curcanv->cv_bitmap.bm_data) {
        // Clear_window_color counts only in mode 1; at the starting values 2 and -1 the palette is
        // searched for black.
        int color = Clear_window == 1 && Clear_window_color != -1 ? Clear_window_color
                                                                   : gr_find_closest_color(0, 0, 0);
        gr_clear_canvas(color);
    }
    if (!Zol_step_running)
        FrameCount++;
}

void flash_frame(void) { call_trace("flash_frame"); }
