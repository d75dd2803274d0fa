#pragma once
// The scroll and book view: a front-end text set with its markup (~C
// colour, ~N new line, ~I icon, ~P picture) on the scroll picture, opened
// in 16 steps of 1/32 s over the game view with the game time stopped,
// closed by a key; the time stop and the frame's key of such views.
struct bitmap;
struct canvas;
struct font;

// 0 when the view opened, 1 when not.
int zol_scroll_show(int n);
void zol_scroll_frame(void);
void zol_scroll_draw(void);
int zol_scroll_is_open(void);
void zol_scroll_reset(void);
// Frees the pictures the view keeps loaded, while it is closed (the next view loads them
// again, and hands them to a new renderer's interface layer).
void zol_scroll_free_pictures(void);
void zol_scroll_box(int hires, int *picture, int *x, int *y, int *w, int *h);

// For a view over the game (this one and the descriptions): stops the
// game time unless the game runs on under the view (Game_mode & 0x26 in
// the game); 1 when stopped.
int zol_view_stop_time(void);
// A view's key of the frame, the other waiting keys dropped; the screen
// shot keys (0x29, 0xB7) take one and give 0.
int zol_view_key(void);

// Sets a text with its markup into the box (x, y, w, h) of the current
// canvas in a font; icons: the icon sheet with its cell size (may be
// null); pictures: the four pictures (each may be null). The colour
// indices of the 13 markup colours. The last line's y.
int zol_scroll_set_text(const char *text, font *f, int x, int y, int w, int h, bitmap *icons, int cell,
                        bitmap *const pictures[4], const int colours[13]);
// The opening offsets of the 16 steps for a box width.
void zol_scroll_steps(int w, int steps[16]);
