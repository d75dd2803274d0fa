#pragma once
// The canvases of the game screen: the off-screen render buffers into which
// the 3D view is drawn with their sub-buffers (the game window), the screen
// pages, and the cockpit pictures. The game screen (engine/game/gamescreen)
// sets them up; the display layer, the HUD and the gauges draw into them.
#include <cstdint>

#include "engine/2d/gr.h"

extern canvas *VR_offscreen_buffer;
extern canvas VR_render_buffer[2];
extern canvas VR_render_sub_buffer[2];
extern canvas VR_screen_pages[2];
extern uint8_t VR_current_page;
extern int VR_screen_mode;
extern int VR_render_width, VR_render_height;
extern int VR_render_mode;
extern uint8_t VR_use_paging;
extern int VR_compatible_menus;
extern int Game_window_w, Game_window_h;

// GameBitmaps index of the cockpit picture of modes 0 to 2 (-1 none).
constexpr int N_COCKPIT_BITMAPS = 3; // full cockpit, rear view, status bar
extern int cockpit_bitmap[N_COCKPIT_BITMAPS];
