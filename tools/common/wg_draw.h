#pragma once
// Drawing of the tools' windows: a canvas of 32-bit 0xRRGGBB pixels with a
// clip rectangle, filled and framed rectangles, lines, and the canvas as a
// PPM picture. Everything clips; nothing draws outside the canvas.
#include <cstddef>
#include <cstdint>

struct wg_rect {
    int x, y, w, h;
};

struct wg_canvas {
    int w, h;
    uint32_t *px; // w * h pixels, rows from the top
    wg_rect clip;
};

// 1 when the pixels could be allocated (freed by wg_canvas_free).
int wg_canvas_init(wg_canvas *c, int w, int h);
void wg_canvas_free(wg_canvas *c);
// Sets the clip to r within the canvas; returns the previous clip.
wg_rect wg_canvas_clip(wg_canvas *c, wg_rect r);

void wg_fill(wg_canvas *c, wg_rect r, uint32_t rgb);
// A one-pixel frame inside r.
void wg_frame(wg_canvas *c, wg_rect r, uint32_t rgb);
// A frame of every other pixel (the focus mark).
void wg_dotted_frame(wg_canvas *c, wg_rect r, uint32_t rgb);
void wg_hline(wg_canvas *c, int x, int y, int w, uint32_t rgb);
void wg_vline(wg_canvas *c, int x, int y, int h, uint32_t rgb);
void wg_line(wg_canvas *c, int x0, int y0, int x1, int y1, uint32_t rgb);
// Blends rgb over the pixel with coverage 0..255.
void wg_blend(wg_canvas *c, int x, int y, uint32_t rgb, int alpha);

int wg_rect_has(wg_rect r, int x, int y);

// Binary PPM (P6) of the canvas; 1 when written.
int wg_canvas_write_ppm(const wg_canvas *c, const char *path);
