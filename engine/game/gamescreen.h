#pragma once
// The screen of play: the off-screen render buffers into which the 3D view
// is drawn, the menu and game screen modes with their page canvases, the
// cockpit modes (cockpit picture, rear view, status bar with a reducible
// game window, full screen, letterbox) and the drawing of one picture: the
// 3D view, then the game's display layer around it, or the engine's HUD
// and cockpit. With the display layer active, or in any high-resolution
// set-up, the view is full screen and most of the cockpit code stands idle.
#include <cstdint>

#include "engine/2d/gr.h"
#include "engine/base/fix.h"
#include "engine/ui/gamecanvas.h"
#include "engine/world/gamestate.h"
#include "engine/2d/ibitblt.h"

struct segment;

// Screen_mode.
constexpr int SCREEN_MENU = 0;
constexpr int SCREEN_GAME = 1;
constexpr int SCREEN_EDITOR = 2;

// The cockpit modes (Cockpit_mode, CM_*) are screen switches of the game
// state; the render buffers, the screen pages, the game window and the
// cockpit pictures are the canvases the display layer draws into
// (engine/ui/gamecanvas.h).

// Graphics modes of play.
constexpr int SM_320x200 = 0;
constexpr int SM_640x480 = 14;

// The window of shrink_window never gets narrower; the letterbox's height.
constexpr int MIN_GAME_WINDOW_W = 160;
constexpr int LETTERBOX_H = 140;

extern int VR_eye_offset_changed, VR_low_res, VR_sensitivity, VR_show_hud, Game_simuleyes_flag;
extern int simuleyes_offset_ratio;

// 0 menu, 1 game, 2 editor, -1 forces a reset.
extern int Screen_mode;
extern int max_window_h;
extern int last_drawn_cockpit[2];
extern int force_cockpit_redraw;
extern int Game_double_buffer;
// The "statback.pcx" tile picture (no pixels when it is missing).
extern bitmap background_bitmap;
extern int framerate_on;
extern fix frame_time_list[8];
extern int frame_time_cntr;
extern fix frame_time_total;
// The text of the last frame-rate display.
extern char Framerate_text[16];
// Show_view_text_timer counts down the viewer label.
extern fix Show_view_text_timer;

void game_init_render_buffers(int screen_mode, int render_w, int render_h, int use_paging, int render_method,
                              int compatible_menus);
void game_init_render_sub_buffers(int x, int y, int w, int h);
// Screen mode 0 (menu) or 1 (game); any other ends the program. Returns 1.
int set_screen_mode(int mode);
void game_reset_screen_mode(void);
void vr_reset_display(void);
canvas *get_current_game_screen(void);

void init_cockpit(void);
void select_cockpit(int mode);
void reset_cockpit(void);
void toggle_cockpit(void);
void grow_window(void);
void shrink_window(void);
void copy_background_rect(int left, int top, int right, int bottom);

void check_rear_view(void);
void reset_rear_view(void);

void game_render_frame(void);
// The view of one picture into the current canvas: the exit sequence's,
// the sleep view, or the world's (recorded into a demo being recorded);
// then the frame count rises, outside the step batch.
void game_render_view(fix eye_offset);
void game_render_frame_mono(void);
// The reactor countdown; 1 when it was drawn.
int render_countdown_gauge(void);
void show_framerate(void);
// A fix as "%d.%02d".
void ftoa(char *buf, fix value);
void draw_centered_text(int y, const char *text);
void move_player_2_segment(segment *seg, int side);

// Frees the render buffers, the cockpit mask and the tile picture (the
// start path's close).
void gamescreen_close(void);
