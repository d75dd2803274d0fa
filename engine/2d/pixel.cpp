// Pixels, spans, rectangles and disks on the current canvas.
#include <cstring>

#include "engine/2d/gr.h"
#include "engine/2d/palette.h"

// Draws single pixels, horizontal spans, rectangles and disks in the current canvas's colour.
// Filled shapes are built from spans, and gr_scanline clips each one before gr_uscanline writes
// it. Spans either store the colour or darken what is already there, depending on
// Gr_scanline_darkening_level; its starting value selects plain colour.
int Gr_scanline_darkening_level = GR_FADE_LEVELS;

static void gr_linear_stosd(uint8_t *dst, uint8_t color, int n)
{
    if (n > 0)
        std::memset(dst, color, (size_t)n);
}

static void gr_upixel(int x, int y)
{
    bitmap *bm = &grd_curcanv->cv_bitmap;
    if (bm->bm_type > 2)
        return;
    bm->bm_data[bm->bm_rowsize * y + x] = (uint8_t)grd_curcanv->cv_color;
}

void gr_pixel(int x, int y)
{
    bitmap *bm = &grd_curcanv->cv_bitmap;
    if (x < 0 || y < 0 || x >= bm->bm_w || y >= bm->bm_h)
        return;
    gr_upixel(x, y);
}

static void gr_uscanline(int x1, int x2, int y)
{
    bitmap *bm = &grd_curcanv->cv_bitmap;
    if (x2 < x1 || bm->bm_type > 2)
        return;
    uint8_t *p = bm->bm_data + bm->bm_rowsize * y + x1;
    int n = x2 - x1 + 1;
    if (Gr_scanline_darkening_level >= 0 && Gr_scanline_darkening_level < GR_FADE_LEVELS) {
        // At levels 0 to 33 the canvas colour is ignored and each pixel is replaced by its entry
        // in that row of the fade table.
        const uint8_t *row = gr_fade_table + Gr_scanline_darkening_level * 256;
        for (int i = 0; i < n; i++)
            p[i] = row[p[i]];
    } else {
        gr_linear_stosd(p, (uint8_t)grd_curcanv->cv_color, n);
    }
}

void gr_scanline(int x1, int x2, int y)
{
    const bitmap *bm = &grd_curcanv->cv_bitmap;
    if (y < 0 || y > bm->bm_h - 1)
        return;
    if (x2 < x1) {
        int t = x1;
        x1 = x2;
        x2 = t;
    }
    if (x2 < 0 || x1 > bm->bm_w - 1)
        return;
    if (x1 < 0)
        x1 = 0;
    if (x2 > bm->bm_w - 1)
        x2 = bm->bm_w - 1;
    gr_uscanline(x1, x2, y);
}

// Does no clipping, so the whole rectangle must lie on the canvas; with left greater than right it
// draws nothing, whereas gr_rect accepts either order.
void gr_urect(int left, int top, int right, int bot)
{
    for (int y = top; y <= bot; y++)
        gr_uscanline(left, right, y);
}

void gr_rect(int left, int top, int right, int bot)
{
    const bitmap *bm = &grd_curcanv->cv_bitmap;
    // Rows outside the canvas draw nothing; skip them without walking them.
    if (top < 0)
        top = 0;
    if (bot > bm->bm_h - 1)
        bot = bm->bm_h - 1;
    for (int y = top; y <= bot; y++)
        gr_scanline(left, right, y);
}

// Returns 1 when the disk's bounding square misses the canvas, otherwise 0, also for a negative
// radius.
int gr_disk(fix xc, fix yc, fix rr)
{
    int X = xc >> 16, Y = yc >> 16, R = rr >> 16;
    const bitmap *bm = &grd_curcanv->cv_bitmap;
    if ((int64_t)X + R < 0 || (int64_t)X - R > bm->bm_w || (int64_t)Y + R < 0 || (int64_t)Y - R > bm->bm_h)
        return 1;
    if (R < 0)
        return 0;
    int i = 0;
    int d = 3 - 2 * R;
    // For R = 3, rows 0 and 1 from the centre reach 3 pixels each way, row 3 reaches 1, then R
    // drops to 2 and the final step draws row 2 with reach 2.
    while (i < R) {
        gr_scanline(X - R, X + R, Y - i);
        gr_scanline(X - R, X + R, Y + i);
        if (d < 0) {
            d += 4 * i + 6;
        } else {
            // The outer rows are drawn only when R is about to shrink, since by then i has reached
            // their full half-width.
            gr_scanline(X - i, X + i, Y - R);
            gr_scanline(X - i, X + i, Y + R);
            d += 4 * (i - R) + 10;
            R--;
        }
        i++;
    }
    if (i == R) {
        gr_scanline(X - i, X + i, Y - i);
        gr_scanline(X - i, X + i, Y + i);
    }
    return 0;
}
