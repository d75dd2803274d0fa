// The blit family: bitmaps onto the current canvas and bitmap to bitmap,
// opaque and masked (index 255 skipped), from linear and RLE sources.
#include <cstddef>
#include <cstring>

#include "engine/2d/gr.h"
#include "engine/2d/palette.h"
#include "engine/2d/rle.h"

// Copies rectangles of palette pixels between bitmaps, choosing per call between whole-row copies,
// run-length expansion and a per-pixel fallback. gr_bitmap and gr_bitmapm clip to the current
// canvas and pass on the visible window; gr_ubitmap and gr_ubitmapm do not clip, so their callers
// must place the whole bitmap inside the canvas. Opaque canvas drawing normally ends in
// gr_bm_ubitblt, masked drawing in bitmapm_window. The row copies write through raw pointers
// without bounds checks, while the per-pixel loops rely on the checks in gr_gpixel and
// gr_bm_pixel.
uint8_t *gr_bitblt_fade_table;
int gr_bitblt_double;
int gr_bitblt_dest_step_shift;

static void gr_linear_movsd(const uint8_t *src, uint8_t *dst, int n)
{
    // A negative n would turn into a huge size_t, so it is dropped before the cast.
    if (n > 0)
        std::memmove(dst, src, (size_t)n);
}

// 0x80 in every byte of v that is 0xFF, 0 elsewhere (exact, no carries).
static inline uint64_t ff_bytes(uint64_t v)
{
    // Works on the inverted bytes, where 0xFF has become 0. Source byte 0xFF gives x = 0, y = 0x7F
    // and the result 0x80; 0xFE gives x = 1, y = 0x80 and the result 0. The largest sum in a byte
    // is 0x7F + 0x7F = 0xFE, so nothing spills into its neighbour.
    const uint64_t lo7 = 0x7F7F7F7F7F7F7F7FULL;
    uint64_t x = ~v;
    uint64_t y = (x & lo7) + lo7;
    return ~(y | x | lo7);
}

static void gr_linear_rep_movsdm(const uint8_t *src, uint8_t *dst, int n)
{
    int i = 0;
    for (; i + 8 <= n; i += 8) {
        uint64_t s;
        std::memcpy(&s, src + i, 8);
        uint64_t t = ff_bytes(s);
        if (t == 0) {
            std::memcpy(dst + i, &s, 8);
        } else if (t != 0x8080808080808080ULL) {
            // Each flag 0x80 becomes 0x01 and then 0xFF, a full-byte mask that keeps the
            // destination where the source is transparent. A group of eight transparent pixels
            // matches neither branch and leaves dst untouched.
            uint64_t keep = (t >> 7) * 0xFF;
            uint64_t d;
            std::memcpy(&d, dst + i, 8);
            d = (d & keep) | (s & ~keep);
            std::memcpy(dst + i, &d, 8);
        }
    }
    for (; i < n; i++)
        if (src[i] != TRANSPARENCY_COLOR)
            dst[i] = src[i];
}

static void gr_linear_rep_movsdm_faded(const uint8_t *src, uint8_t *dst, int n, int fade_level)
{
    // Each fade level owns 256 table entries, so level 3 starts at entry 768. Transparency is
    // tested on the source index, before the lookup.
    const uint8_t *row = gr_fade_table + (fade_level & 255) * 256;
    // Levels above the table's rows would read past it: they stay at the last row.
    if ((fade_level & 255) >= GR_FADE_LEVELS)
        row = gr_fade_table + (GR_FADE_LEVELS - 1) * 256;
    for (int i = 0; i < n; i++)
        if (src[i] != TRANSPARENCY_COLOR)
            dst[i] = row[src[i]];
}

// Widens a row to double width; n counts destination pixels, not source pixels. With n = 5 and an
// even dst, sources a, b, c come out as a a b b c.
void gr_linear_rep_movsd_2x(const uint8_t *src, uint8_t *dst, int n)
{
    if (n <= 0)
        return;
    int i = 0;
    // An odd address takes the first source pixel once, so that the pairs start on an even
    // address: n = 5 then gives a b b c c.
    if ((uintptr_t)dst & 1) {
        dst[i++] = *src++;
    }
    for (; i + 1 < n; i += 2, src++) {
        dst[i] = *src;
        dst[i + 1] = *src;
    }
    if (i < n)
        dst[i] = *src;
}

static inline void masked_row(const uint8_t *src, uint8_t *dst, int n, int dest_row)
{
    // gr_bitblt_fade_table holds one fade level per destination row, so when set it must reach
    // down to the last row drawn. The RLE and per-pixel branches of bitmapm_window do not come
    // through here and draw unfaded.
    if (gr_bitblt_fade_table)
        gr_linear_rep_movsdm_faded(src, dst, n, gr_bitblt_fade_table[dest_row]);
    else
        gr_linear_rep_movsdm(src, dst, n);
}

// Hands rows sy .. sy + h - 1 of a compressed bitmap to f(j, row, len).
template <typename F> static inline void rle_rows(const bitmap *bm, int sy, int h, F f)
{
    int len;
    const uint8_t *row = gr_rle_row(bm, sy, &len);
    // One size byte per row starts at offset 4 of the data, and the packed rows lie back to back.
    // With sizes 10, 7, 12 and sy = 1, f gets 7 bytes for j = 0 and, 7 bytes further on, 12 bytes
    // for j = 1. sy + h must stay within the bitmap's rows.
    const uint8_t *sizes = bm->bm_data + 4;
    for (int j = 0; j < h; j++) {
        len = sizes[sy + j];
        f(j, row, len);
        row += len;
    }
}

// Draws source window (sx, sy, w, h) of bm at (x, y) of the canvas, masked.
static void bitmapm_window(int x, int y, int sx, int sy, int w, int h, bitmap *bm, bitmap *dest)
{
    if (w <= 0 || h <= 0)
        return;
    if (bm->bm_type != BM_LINEAR || dest->bm_type > 2) {
        for (int j = 0; j < h; j++)
            for (int i = 0; i < w; i++) {
                // gr_gpixel yields 0 outside the source, which is not the transparent index, so
                // such pixels are drawn in colour 0.
                int c = gr_gpixel(bm, sx + i, sy + j);
                if (c != TRANSPARENCY_COLOR)
                    gr_bm_pixel(dest, x + i, y + j, (uint8_t)c);
            }
        return;
    }
    uint8_t *d = dest->bm_data + dest->bm_rowsize * y + x;
    if (bm->bm_flags & BM_FLAG_RLE) {
        rle_rows(bm, sy, h, [&](int j, const uint8_t *row, int len) {
            // The column range is inclusive: sx = 4 and w = 8 ask for columns 4 to 11.
            gr_rle_expand_scanline_masked(d + (ptrdiff_t)j * dest->bm_rowsize, row, len, sx, sx + w - 1);
        });
        return;
    }
    const uint8_t *s = bm->bm_data + bm->bm_rowsize * sy + sx;
    for (int j = 0; j < h; j++) {
        masked_row(s, d, w, y + j);
        s += bm->bm_rowsize;
        d += dest->bm_rowsize;
    }
}

void gr_ubitmapm(int x, int y, bitmap *bm)
{
    bitmapm_window(x, y, 0, 0, bm->bm_w, bm->bm_h, bm, &grd_curcanv->cv_bitmap);
}

void gr_ubitmap(int x, int y, bitmap *bm)
{
    bitmap *dest = &grd_curcanv->cv_bitmap;
    if (bm->bm_type != BM_LINEAR || dest->bm_type > 2) {
        for (int j = 0; j < bm->bm_h; j++)
            for (int i = 0; i < bm->bm_w; i++)
                gr_bm_pixel(dest, x + i, y + j, (uint8_t)gr_gpixel(bm, i, j));
        return;
    }
    gr_bm_ubitblt(bm->bm_w, bm->bm_h, x, y, 0, 0, bm, dest);
}

// The visible window of a bitmap at (x, y) on the canvas; 0 when none.
static int clip_to_canvas(int x, int y, const bitmap *bm, int *dx0, int *dy0, int *sx, int *sy, int *w, int *h)
{
    // Right and bottom edges are inclusive here. A 20 pixel wide bitmap at x = -5 on a 320 pixel
    // canvas has x1 = 14, and gives dx0 = 0, sx = 5, w = 15.
    const bitmap *c = &grd_curcanv->cv_bitmap;
    int x1 = x + bm->bm_w - 1;
    int y1 = y + bm->bm_h - 1;
    if (x1 < 0 || x >= c->bm_w || y1 < 0 || y >= c->bm_h)
        return 0;
    int ax = x < 0 ? 0 : x;
    int ay = y < 0 ? 0 : y;
    if (x1 > c->bm_w - 1)
        x1 = c->bm_w - 1;
    if (y1 > c->bm_h - 1)
        y1 = c->bm_h - 1;
    *dx0 = ax;
    *dy0 = ay;
    *sx = ax - x;
    *sy = ay - y;
    *w = x1 - ax + 1;
    *h = y1 - ay + 1;
    // Catches empty bitmaps that pass the edge test above: a width of 0 at x = 5 gives x1 = 4 and
    // w = 0.
    return *w > 0 && *h > 0;
}

void gr_bitmap(int x, int y, bitmap *bm)
{
    int dx0, dy0, sx, sy, w, h;
    if (clip_to_canvas(x, y, bm, &dx0, &dy0, &sx, &sy, &w, &h))
        gr_bm_ubitblt(w, h, dx0, dy0, sx, sy, bm, &grd_curcanv->cv_bitmap);
}

void gr_bitmapm(int x, int y, bitmap *bm)
{
    int dx0, dy0, sx, sy, w, h;
    if (clip_to_canvas(x, y, bm, &dx0, &dy0, &sx, &sy, &w, &h))
        bitmapm_window(dx0, dy0, sx, sy, w, h, bm, &grd_curcanv->cv_bitmap);
}

void gr_bm_ubitblt(int w, int h, int dx, int dy, int sx, int sy, bitmap *src, bitmap *dest)
{
    if (w <= 0 || h <= 0)
        return;
    if (src->bm_type <= 2 && dest->bm_type <= 2) {
        uint8_t *d = dest->bm_data + dest->bm_rowsize * dy + dx;
        if (src->bm_flags & BM_FLAG_RLE) {
            rle_rows(src, sy, h, [&](int j, const uint8_t *row, int len) {
                gr_rle_expand_scanline(d + (ptrdiff_t)j * dest->bm_rowsize, row, len, sx, sx + w - 1);
            });
            return;
        }
        const uint8_t *s = src->bm_data + src->bm_rowsize * sy + sx;
        for (int j = 0; j < h; j++) {
            // Overlap inside a row is handled by memmove, but rows go from top to bottom. Within
            // one bitmap, a copy may therefore overlap itself sideways or upwards; downwards it
            // would read rows it has already overwritten.
            gr_linear_movsd(s, d, w);
            s += src->bm_rowsize;
            d += dest->bm_rowsize;
        }
        return;
    }
    // Reached when the destination type is above 2: the expander then gets the bitmap and
    // coordinates instead of a row pointer.
    if (src->bm_type == BM_LINEAR && (src->bm_flags & BM_FLAG_RLE)) {
        rle_rows(src, sy, h, [&](int j, const uint8_t *row, int len) {
            gr_rle_expand_scanline_generic(dest, dx, dy + j, row, len, sx, sx + w - 1);
        });
        return;
    }
    for (int j = 0; j < h; j++)
        for (int i = 0; i < w; i++)
            gr_bm_pixel(dest, dx + i, dy + j, (uint8_t)gr_gpixel(src, sx + i, sy + j));
}

// Takes the per-pixel route for every type. src must hold uncompressed pixels, since gr_gpixel
// indexes bm_data directly.
void gr_bm_ubitbltm(int w, int h, int dx, int dy, int sx, int sy, bitmap *src, bitmap *dest)
{
    for (int j = 0; j < h; j++)
        for (int i = 0; i < w; i++) {
            int c = gr_gpixel(src, sx + i, sy + j);
            if (c != TRANSPARENCY_COLOR)
                gr_bm_pixel(dest, dx + i, dy + j, (uint8_t)c);
        }
}

void gr_bm_bitblt(int w, int h, int dx, int dy, int sx, int sy, bitmap *src, bitmap *dest)
{
    int dw = dest->bm_w, dh = dest->bm_h;
    int sw = src->bm_w, sh = src->bm_h;
    if (dx >= dw || dy >= dh || dx + dw - 1 < 0 || dy + dh - 1 < 0)
        return;
    int dx1 = dx, dy1 = dy;
    int dx2 = dx + dw - 1, dy2 = dy + dh - 1;
    // Moving the left edge to 0 moves the source start equally, so pixels stay paired: dx = -3
    // with sx = 0 becomes dx1 = 0 with sx = 3.
    if (dx1 < 0) {
        sx += -dx1;
        dx1 = 0;
    }
    if (dy1 < 0) {
        sy += -dy1;
        dy1 = 0;
    }
    if (dx2 >= dw)
        dx2 = dw - 1;
    if (dy2 >= dh)
        dy2 = dh - 1;

    if (sx >= sw || sy >= sh || sx + sw - 1 < 0 || sy + sh - 1 < 0)
        return;
    int sx1 = sx, sy1 = sy;
    int sx2 = sx + sw - 1, sy2 = sy + sh - 1;
    if (sx1 < 0) {
        dx1 += -sx1;
        sx1 = 0;
    }
    if (sy1 < 0) {
        dy1 += -sy1;
        sy1 = 0;
    }
    if (sx2 >= sw)
        sx2 = sw - 1;
    if (sy2 >= sh)
        sy2 = sh - 1;

    if (dx2 - dx1 + 1 < w)
        w = dx2 - dx1 + 1;
    if (sx2 - sx1 + 1 < w)
        w = sx2 - sx1 + 1;
    if (dy2 - dy1 + 1 < h)
        h = dy2 - dy1 + 1;
    if (sy2 - sy1 + 1 < h)
        h = sy2 - sy1 + 1;
    gr_bm_ubitblt(w, h, dx1, dy1, sx1, sy1, src, dest);
}
