// The canvases of the game screen.
#include "engine/ui/gamecanvas.h"

// Holds the game screen's canvases, sizes and paging state, all zero at start except the cockpit
// pictures.
canvas *VR_offscreen_buffer;
canvas VR_render_buffer[2];
canvas VR_render_sub_buffer[2];
canvas VR_screen_pages[2];
uint8_t VR_current_page;
int VR_screen_mode;
int VR_render_width, VR_render_height;
int VR_render_mode;
uint8_t VR_use_paging;
int VR_compatible_menus;
int Game_window_w, Game_window_h;
int cockpit_bitmap[N_COCKPIT_BITMAPS] = {-1, -1, -1};
