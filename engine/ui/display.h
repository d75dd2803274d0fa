#pragma once
// The game's display layer around the 3D view: interface modes with their
// panels and buttons, the view's place, the main panel, the hot key row,
// the drawing helpers shared by the message window and the pages, and the
// "Viewstate" test line.
#include <cstdint>

#include "engine/base/fix.h"
#include "engine/world/gamestate.h"

struct bitmap;
struct canvas;

extern int Zol_interface_mode;
extern int Zol_immersive;
extern int Zol_player_portrait;
extern int Zol_fix_button_hold;
extern int Zol_fix_view_aspect;
extern int Zol_fix_msg_scroll;

// A row of a button table; a table ends with a row whose w is 0.
struct display_button {
    int16_t x, y, w, h, nx, ny, px, py, action;
};

struct display_rect {
    int x, y, w, h;
};

// The pictures of the layer.
extern bitmap *Icons_bm, *Cursor_src, *Interface_bm, *Portrait_bm;
extern int Cursor_size, Interface_entry;

extern const display_button *Button_list;
extern int Button_pressed, Button_shown;
extern fix Button_press_time;
extern display_rect View;
extern int View_dest[4];
extern int View_dest_set;
extern int Saved_mode, Immersive_held;

// The view rectangle of a mode (rendered rows) on either interface.
display_rect zol_display_view_of(int mode, int hires);

int zol_display_init(void);
void zol_display_close(void);
void zol_display_select_mode(int mode);
void zol_display_init_cockpit(void);
void zol_display_set_immersive(int on);
void zol_display_frame(void);
// Copies w x h of the rendered view to (x, y) of the screen, each row rep
// times, stopping at the screen's last row.
void zol_display_view_copy(const bitmap *src, bitmap *scr, int x, int y, int w, int h, int rep);
void zol_display_begin_render(void);
void zol_display_end_render(void);
void zol_display_view_again(void);
int zol_display_view_attack(void);
void zol_display_print_view(void);

// Drawing helpers, into the current canvas.
void zol_display_blit(bitmap *bm, int sx, int sy, int w, int h, int x, int y, int masked);
void zol_display_icon(int x, int y, int icon);
void zol_display_text_left(int x, int y, int w, int h, const char *text, int colour);
void zol_display_text_centre(int x, int y, int w, int h, const char *text, int colour);
void zol_display_text_pair(int x, int y, int w, int h, const char *label, const char *value, int colour);
void zol_display_hp_text(int x, int y, int w, int h, int hp, int max);
void zol_display_count_text(int entry, char *out, int size);
void zol_display_grey_rect(int x, int y, int w, int h);
void zol_display_frame_rect(int x, int y, int w, int h, int colour);
// The palette entry closest to a 6-bit colour.
int zol_display_rgb(int r, int g, int b);
// The hot key row's icon place of slot k on the current interface, and
// whether the row is shown in the current mode.
display_rect zol_display_hot_key_place(int k);
int zol_display_hot_row_shown(void);
// The character's name as the panels show it.
const char *zol_display_char_name(void);
// Width in pixels of a text in game font 4 (0 without the font).
int zol_display_text_width(const char *text);
// The mouse position of this frame's input pass.
void zol_display_mouse(int *x, int *y);
