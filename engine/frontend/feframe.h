#pragma once
// The front end's frame: every screen runs its own loop of fe_frame_begin,
// drawing into the 640 x 480 screen canvas and fe_frame_end. The frame pair
// samples the input once a frame, keeps the front-end clock, puts the
// backdrop picture on the screen, fades the palette in, draws the pointer,
// presents, writes a scripted screenshot and counts the frames. Beside it:
// the colour slots of front-end texts, clipped blits mirrored to the
// high-resolution layer, the cache of named archive bitmaps, text drawing,
// the pointer picture and the front-end fonts. Main thread only.
#include <cstdint>

#include "engine/base/fix.h"

struct bitmap;
struct font;
struct fe_sequence;

// ---- Input of this frame (written by fe_frame_begin) ----
// Fe_mx, Fe_my, Fe_key, Fe_quit and Fe_frame_count are the scripted
// input's (engine/frontend/script.h).
extern int Fe_down, Fe_rdown;    // left and right button held
extern int Fe_press, Fe_release; // left button went down / up this frame
extern int Fe_rpress;            // right button went down this frame
extern int Fe_wheel;             // wheel steps this frame

// ---- Backdrop and palette ----
extern bitmap *Fe_bg;       // the full-screen backdrop (owned here)
extern uint8_t Fe_pal[768]; // its 6-bit palette
extern int Fe_screen_num;   // screen picture 0..12 shown, -1 other or none
extern int Fe_need_fade_in; // the next fe_frame_end fades the palette in

constexpr int FE_SCREENS = 13;
extern const int Screen_febgnd[FE_SCREENS];
extern const int Screen_menu_bg[FE_SCREENS];

// ---- The pointer picture (a frame of a cached sequence, not owned) ----
extern bitmap *Fe_cursor_bm;
extern int Fe_cursor_tip_x, Fe_cursor_tip_y;

// ---- Fonts: large (menu titles), middle (items, hot spots), small ----
extern font *Fe_font_l, *Fe_font_m, *Fe_font_s;

// x of fe_string that centres each line on the screen.
constexpr int FE_CENTER = 0x8000;

// Starts a frame: pump, input, music, speech, backdrop. 0 once Fe_quit is
// set (then for every later frame), else 1.
int fe_frame_begin(void);
// Ends a frame: pointer, fade-in, present, scripted screenshot, count,
// and outside a script the 8 ms rest. A -frames limit reached here ends
// the front end as a quit does.
void fe_frame_end(void);
void fe_input_clear(void);
// 16.16 seconds: under a script the frame count x 65536 / 30, else the timer.
fix fe_time(void);
int fe_rand(void);
// 1 while a -fescript script runs (fades are instant, no rest).
int fe_scripted(void);

// Screen picture 0..12 as the backdrop; 1 when a picture is in place.
int fe_load_screen(int n);
// FEBGND picture p as the backdrop, without fades (Fe_screen_num -1).
void fe_show_picture(int p);
// FEBGND picture p as a new bitmap (the caller frees it); null when missing.
bitmap *fe_febgnd(int p, uint8_t *palette);
void fe_fade_out(void);
void fe_fade_in(void);
// The palette index of colour slot 0..10 on the current backdrop.
int fe_hue(int slot);

// Clipped blits; key >= 0 skips pixels of that value. Mirrored to the
// high-resolution layer.
void fe_blit(bitmap *bm, int x, int y, int key);
void fe_blit_part(bitmap *bm, int sx, int sy, int w, int h, int dx, int dy, int key);
void fe_restore(int x, int y, int w, int h);
void fe_rect(int x, int y, int w, int h, int color);

// A cached front-end copy of a named archive bitmap (never freed by the
// caller); null when missing (logged once a name). key gets 255 for a
// transparent bitmap, else -1.
bitmap *fe_egg_bitmap(const char *name, int *key);
constexpr int FE_EGG_CACHE = 200;
extern int N_egg_cache;

void fe_string_size(font *f, const char *text, int *w, int *h);
void fe_string(font *f, int x, int y, int slot, int shadow, const char *text);
void fe_string_in(font *f, int x, int y, int w, int h, int slot, int shadow, const char *text);

// The pointer becomes frame n of the sequence (the last one when out of
// range; none for a null or empty sequence).
void fe_set_cursor(fe_sequence *seq, int n);

// Engine text n (0..978), "" when out of range or missing.
const char *fe_text(int n);
// The font file, or the fifth game font when no data folder has it.
font *fe_font_load(const char *name);

// Tests: forgets the backdrop, the caches and the input state.
void fe_frame_reset(void);
