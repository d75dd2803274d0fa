#pragma once
// Stand-in for the world renderer (replaced by the face drawing and frame
// rendering modules): the repair switches of see-through glass windows,
// solid wall-effect textures, dimmed glass and the wall-effect marks (all 1
// by default); the frame of the 3D view and the reactor's flash.
#include "engine/base/fix.h"

extern int Zol_fix_dim_glass, Zol_fix_glass_windows, Zol_fix_solid_effects, Zol_fix_wall_effects;

// Window clearing mode (2 at start) and its colour (-1: the palette colour
// closest to black).
extern int Clear_window;
extern int Clear_window_color;
// Draws the view from the Viewer into the current canvas. Until the
// renderer exists the view is filled with the clear colour. FrameCount is
// raised unless a batch of fixed steps runs.
void render_frame(fix eye_offset);
// The destroyed reactor's flash of this step.
void flash_frame(void);
