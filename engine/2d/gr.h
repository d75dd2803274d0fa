#pragma once
// The 2D graphics library: bitmaps, canvases, the screen and its modes,
// pixels, lines, rectangles and disks, fonts. Everything draws 8-bit
// palette indices; index 255 is transparent for masked drawing.
#include <cstdint>

#include "engine/base/fix.h"

constexpr int TRANSPARENCY_COLOR = 255;
constexpr int SUPER_TRANSPARENCY_COLOR = 254;

constexpr uint8_t BM_FLAG_TRANSPARENT = 1;
constexpr uint8_t BM_FLAG_SUPER_TRANSPARENT = 2;
constexpr uint8_t BM_FLAG_NO_LIGHTING = 4;
constexpr uint8_t BM_FLAG_RLE = 8;
constexpr uint8_t BM_FLAG_PAGED_OUT = 16;

constexpr int BM_LINEAR = 0;

constexpr int GR_FRAME_MEMORY_SIZE = 0x100000;

struct font;

struct bitmap {
    int16_t bm_x, bm_y; // place within the parent of a sub-bitmap
    int16_t bm_w, bm_h;
    uint8_t bm_type; // 0 = linear 8-bit
    uint8_t bm_flags;
    int16_t bm_rowsize;
    uint8_t *bm_data; // RLE bitmaps: the compressed block
    uint16_t bm_selector;
    uint8_t avg_color;
};

struct canvas {
    bitmap cv_bitmap;
    int16_t cv_color;
    int16_t cv_drawmode;
    font *cv_font;
    int16_t cv_font_fg_color;
    int16_t cv_font_bg_color; // -1: transparent background
};

struct screen {
    canvas sc_canvas;
    uint16_t sc_mode;
    int16_t sc_w, sc_h;
    fix sc_aspect;
};

// ---- Bitmaps (bitmap.cpp) ----

bitmap *gr_create_bitmap(int w, int h);
bitmap *gr_create_sub_bitmap(bitmap *parent, int x, int y, int w, int h);
void gr_init_bitmap(bitmap *bm, int type, int x, int y, int w, int h, int rowsize, uint8_t *data);
void gr_free_bitmap(bitmap *bm);
// Called with a bitmap whose pixels gr_free_bitmap is about to free (the
// interface layer forgets pictures by their pixel address); null none.
extern void (*Gr_free_bitmap_hook)(const bitmap *bm);
void gr_free_sub_bitmap(bitmap *bm);

// Remaps a linear, unpadded bitmap from its own 6-bit palette to the game
// palette; -1 switches the transparent or super-transparent step off.
void gr_remap_bitmap_good(bitmap *bm, const uint8_t *palette, int transparent, int super_transparent);
void build_colormap_good(const uint8_t *palette, uint8_t *colormap, int *freq);
void decode_data_asm(uint8_t *data, int num_pixels, const uint8_t *colormap, int *count);

int gr_gpixel(const bitmap *bm, int x, int y);
void gr_bm_pixel(bitmap *bm, int x, int y, uint8_t color);

// ---- Blits (bitblt.cpp) ----

// Masked linear blits map row y through gr_fade_table row gr_bitblt_fade_table[y].
extern uint8_t *gr_bitblt_fade_table;
extern int gr_bitblt_double;
extern int gr_bitblt_dest_step_shift;

void gr_linear_rep_movsd_2x(const uint8_t *src, uint8_t *dst, int n);

void gr_bitmap(int x, int y, bitmap *bm);
void gr_bitmapm(int x, int y, bitmap *bm);
void gr_ubitmap(int x, int y, bitmap *bm);
void gr_ubitmapm(int x, int y, bitmap *bm);
void gr_bm_bitblt(int w, int h, int dx, int dy, int sx, int sy, bitmap *src, bitmap *dest);
void gr_bm_ubitblt(int w, int h, int dx, int dy, int sx, int sy, bitmap *src, bitmap *dest);
void gr_bm_ubitbltm(int w, int h, int dx, int dy, int sx, int sy, bitmap *src, bitmap *dest);

// ---- Canvases, screen and modes (canvas.cpp, gr.cpp) ----

extern screen *grd_curscreen;
extern canvas *grd_curcanv;
extern int gr_var_color;
extern uint8_t *gr_var_bitmap;
extern int gr_var_bwidth;
extern uint8_t gr_frame_memory[GR_FRAME_MEMORY_SIZE];
extern uint8_t *gr_video_memory;
extern int gr_display_start;
extern int gr_refresh_hz;
extern int gr_installed;
extern int gr_wait_for_retrace;

canvas *gr_create_canvas(int w, int h);
canvas *gr_create_sub_canvas(canvas *parent, int x, int y, int w, int h);
void gr_init_canvas(canvas *cv, uint8_t *pixels, int type, int w, int h);
void gr_init_sub_canvas(canvas *cv, canvas *parent, int x, int y, int w, int h);
void gr_free_canvas(canvas *cv);
void gr_free_sub_canvas(canvas *cv);
void gr_set_current_canvas(canvas *cv); // NULL: the screen canvas
void gr_setcolor(int color);
void gr_clear_canvas(int color);
void gr_show_canvas(canvas *cv);

int gr_init(int mode);
int gr_set_mode(int mode);
int gr_check_mode(int mode);
int gr_close(void);
void gr_present(void);
void gr_sync_display(void);
void gr_vesa_setstart(int x, int y);
void gr_modex_setstart(int x, int y, int wait_for_retrace);
int gr_vesa_checkmode(int mode);

// The platform calls of the 2D layer; tests put a fake clock and a
// frame catcher here.
struct gr_platform_calls {
    void (*present)(const uint8_t *frame, int w, int h, int pitch, const uint8_t *palette);
    uint64_t (*time_us)(void);
    void (*sleep_ms)(uint32_t ms);
    int (*pump)(void);
};
extern gr_platform_calls Gr_platform;

// ---- Pixels, lines, rectangles and disks (pixel.cpp, line.cpp) ----

// 0..33: spans darken through that fade-table row instead of filling.
extern int Gr_scanline_darkening_level;

void gr_pixel(int x, int y);
void gr_scanline(int x1, int x2, int y);
void gr_urect(int left, int top, int right, int bot);
void gr_rect(int left, int top, int right, int bot);
int gr_line(fix a1, fix b1, fix a2, fix b2); // 0 whole, 1 clipped, 2 off the canvas
void gr_linear_line(int x0, int y0, int x1, int y1);
int gr_disk(fix x, fix y, fix r); // 1 when entirely off the canvas
