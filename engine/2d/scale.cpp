// Bitmap scaling: precomputed runs for enlarged rows, 16.16 stepping otherwise.
#include "engine/2d/scale.h"

#include <cstddef>
#include <cstring>

#include "engine/2d/rle.h"
#include "engine/base/error.h"

// Draws a bitmap into the rectangle given by two corners, clipping it to the current canvas and
// moving the source coordinates in proportion. scale_bitmap then picks one of two row loops: rows
// with more pixels than texels repeat texels by run lengths worked out once per call, and the rest
// step through the source in 16.16. Both loops fetch rows through source_row, which hides whether
// the source is compressed. The run table, row pointers and decoded row are file statics, so two
// calls must not overlap.
static const char *const SCALE_SRC = "engine/2d/scale.cpp";

static int scale_whole_step, scale_adj_up, scale_adj_down, scale_error_term;
static int scale_initial_pixel_count, scale_final_pixel_count;
int scale_ydelta_minus_1;
int scale_trans_color = TRANSPARENCY_COLOR;
static uint8_t *scale_source_ptr, *scale_dest_ptr;
static int scale_cc_run_length[SCALE_MAX_ROW];
static int scale_cc_num_runs;
static uint8_t scale_rle_data[SCALE_MAX_ROW];

static fix scale_muldiv(int64_t a, int64_t b, int64_t c)
{
    if (c == 0)
        return 0;
    // The product of two 16.16 values needs 64 bits, and the quotient is clamped so that the cast
    // to fix cannot wrap.
    int64_t q = a * b / c;
    return (fix)(q > INT32_MAX ? INT32_MAX : q < INT32_MIN ? INT32_MIN : q);
}

// Row r of an RLE source into scale_rle_data; short rows leave 255 behind.
static void decode_rle_row(const bitmap *bp, int r)
{
    int len;
    const uint8_t *row = gr_rle_row(bp, r, &len);
    std::memset(scale_rle_data, TRANSPARENCY_COLOR, sizeof scale_rle_data);
    gr_rle_decode(row, len, scale_rle_data, SCALE_MAX_ROW);
}

// Source row of texel row r: the plain pixels, or the decoded RLE row.
static const uint8_t *source_row(const bitmap *bp, int r, int *last_row)
{
    if (!(bp->bm_flags & BM_FLAG_RLE))
        return bp->bm_data + (ptrdiff_t)r * bp->bm_rowsize;
    // Neighbouring canvas rows often share a source row, so it is decoded only when the row number
    // changes. Callers start last_row at -1, which forces the first decode instead of reusing a
    // row of an earlier bitmap.
    if (r != *last_row) {
        decode_rle_row(bp, r);
        *last_row = r;
    }
    return scale_rle_data;
}

static void scale_stepped(bitmap *bp, bitmap *dbp, int dx0, int dy0, int dx1, int dy1, fix u0, fix v0, fix u1, fix v1)
{
    // Needs dx1 > dx0 and dy1 > dy0, which scale_bitmap ensures. The division truncates toward
    // zero, so the last pixel never reads past u1: texels 0..8 over pixels 0..4 step by 2.0 and
    // read 0, 2, 4, 6, 8.
    fix du = (u1 - u0) / (dx1 - dx0);
    fix dv = (v1 - v0) / (dy1 - dy0);
    int last_row = -1;
    fix v = v0;
    for (int y = dy0; y <= dy1; y++, v += dv) {
        const uint8_t *sbits = source_row(bp, f2i(v), &last_row);
        uint8_t *dbits = dbp->bm_data + (ptrdiff_t)y * dbp->bm_rowsize;
        fix u = u0;
        for (int x = dx0; x <= dx1; x++, u += du) {
            uint8_t c = sbits[f2i(u)];
            if (c != TRANSPARENCY_COLOR)
                dbits[x] = c;
        }
    }
}

// The path for RLE sources that are stepped.
static void scale_bitmap_asm_rle(bitmap *bp, bitmap *dbp, int dx0, int dy0, int dx1, int dy1, fix u0, fix v0, fix u1,
                                 fix v1)
{
    scale_stepped(bp, dbp, dx0, dy0, dx1, dy1, u0, v0, u1, v1);
}

// Run lengths of an enlarged row: span + 1 texels over dx1 - dx0 + 1 pixels.
static void rls_do_cc_setup_asm(int span, int major)
{
    // Run-length form of Bresenham's line: each inner texel gets major / span pixels, plus one
    // when the error term turns positive. The two end texels get about half a run. With span 3 and
    // major 10 the step is 3, the remainder 1 and the starting error -2; the ends get 2 pixels
    // each and the inner runs are 3 and 4, so 2 + 3 + 4 + 2 = 11 pixels, which is major + 1.
    scale_whole_step = major / span;
    int rem = major % span;
    scale_adj_up = 2 * rem;
    scale_adj_down = 2 * span;
    scale_error_term = rem - 2 * span;
    if (scale_whole_step & 1)
        scale_error_term += span;
    scale_initial_pixel_count = scale_whole_step / 2 + 1;
    // An even step without remainder would give one pixel too many, so the first run loses it:
    // span 2 over major 4 gives 1 + 2 + 2 = 5.
    if (rem == 0 && !(scale_whole_step & 1))
        scale_initial_pixel_count--;
    scale_final_pixel_count = scale_whole_step / 2 + 1;
    scale_cc_num_runs = span - 1;
    if (scale_cc_num_runs > SCALE_MAX_ROW)
        Error("scale: source row of %d pixels is too long\n", span + 1);
    int err = scale_error_term;
    for (int i = 0; i < scale_cc_num_runs; i++) {
        err += scale_adj_up;
        if (err > 0) {
            scale_cc_run_length[i] = scale_whole_step + 1;
            err -= scale_adj_down;
        } else {
            scale_cc_run_length[i] = scale_whole_step;
        }
    }
}

static inline void put_run(uint8_t *&d, uint8_t c, int n)
{
    if (c != TRANSPARENCY_COLOR && n > 0)
        std::memset(d, c, (size_t)n);
    // The pointer moves on for transparent runs too, which leaves the canvas pixels under them as
    // they were.
    d += n;
}

// One enlarged row from scale_source_ptr to scale_dest_ptr.
static void scale_do_cc_scanline(void)
{
    const uint8_t *s = scale_source_ptr;
    uint8_t *d = scale_dest_ptr;
    put_run(d, *s++, scale_initial_pixel_count);
    for (int i = 0; i < scale_cc_num_runs; i++)
        put_run(d, *s++, scale_cc_run_length[i]);
    put_run(d, *s, scale_final_pixel_count);
}

static void scale_enlarged(bitmap *bp, bitmap *dbp, int dx0, int dy0, int dx1, int dy1, fix u0, fix v0, fix u1, fix v1)
{
    int span = f2i(u1) - f2i(u0);
    if (span < 2)
        return;
    // The horizontal mapping is the same for every row, so one table serves the whole bitmap.
    rls_do_cc_setup_asm(span, dx1 - dx0);
    fix dv = (v1 - v0) / (dy1 - dy0);
    int last_row = -1;
    fix v = v0;
    for (int y = dy0; y <= dy1; y++, v += dv) {
        scale_source_ptr = (uint8_t *)source_row(bp, f2i(v), &last_row) + f2i(u0);
        scale_dest_ptr = dbp->bm_data + (ptrdiff_t)y * dbp->bm_rowsize + dx0;
        scale_do_cc_scanline();
    }
}

static void scale_bitmap_cc_asm(bitmap *bp, bitmap *dbp, int dx0, int dy0, int dx1, int dy1, fix u0, fix v0, fix u1,
                                fix v1)
{
    scale_enlarged(bp, dbp, dx0, dy0, dx1, dy1, u0, v0, u1, v1);
}

static void scale_bitmap_cc_asm_rle(bitmap *bp, bitmap *dbp, int dx0, int dy0, int dx1, int dy1, fix u0, fix v0, fix u1,
                                    fix v1)
{
    scale_enlarged(bp, dbp, dx0, dy0, dx1, dy1, u0, v0, u1, v1);
}

void scale_bitmap(bitmap *bp, const grs_point *vertbuf)
{
    bitmap *dbp = &grd_curcanv->cv_bitmap;
    // Half a pixel short of the canvas edge: for a width of 320 the limit is 319.5, so a clipped
    // right side falls on column 319, the last valid one.
    fix xmax = i2f(dbp->bm_w) - 0x8000;
    fix ymax = i2f(dbp->bm_h) - 0x8000;
    fix x0 = vertbuf[0].x, y0 = vertbuf[0].y;
    fix x1 = vertbuf[2].x, y1 = vertbuf[2].y;

    if (y0 >= y1 || x0 >= x1 || x1 < 0 || x0 >= xmax || y1 < 0 || y0 >= ymax)
        return;
    if (bp->bm_w < 1 || bp->bm_h < 1 || dbp->bm_type != BM_LINEAR)
        return;
    // Compressed rows are decoded into a buffer of SCALE_MAX_ROW pixels.
    if ((bp->bm_flags & BM_FLAG_RLE) && bp->bm_w > SCALE_MAX_ROW)
        return;

    fix u0 = 0, u1 = i2f(bp->bm_w - 1);
    fix v0 = 0, v1 = i2f(bp->bm_h - 1);
    int dx0, dy0;
    fix orig_u1 = u1, orig_v1 = v1;
    if (x0 < 0) {
        // The part cut off on the left is skipped in the source as well. With x0 = -10, x1 = 30
        // and a 5-texel row, u0 becomes 10 * 4.0 / 40 = 1.0.
        u0 = scale_muldiv(-(int64_t)x0, orig_u1, (int64_t)x1 - x0);
        dx0 = 0;
    } else {
        dx0 = f2i(x0);
    }
    if (x1 > xmax) {
        // Uses the unclipped x0 and x1, so x0 is never overwritten above and x1 is cut only after
        // this line; otherwise the scale would change with the clipping.
        u1 = scale_muldiv((int64_t)xmax - x0, orig_u1, (int64_t)x1 - x0);
        x1 = xmax;
    }
    if (y0 < 0) {
        v0 = scale_muldiv(-(int64_t)y0, orig_v1, (int64_t)y1 - y0);
        dy0 = 0;
    } else {
        dy0 = f2i(y0);
    }
    if (y1 > ymax) {
        v1 = scale_muldiv((int64_t)ymax - y0, orig_v1, (int64_t)y1 - y0);
        y1 = ymax;
    }
    int dx1 = f2i(x1), dy1 = f2i(y1);
    // The row loops divide by both differences, so a rectangle that covers a single column or row
    // is not drawn.
    if (dx1 <= dx0 || dy1 <= dy0)
        return;

    ASSERT(dx0 >= 0, "dx0>=0", SCALE_SRC);
    ASSERT(dy0 >= 0, "dy0>=0", SCALE_SRC);
    ASSERT(dx1 < dbp->bm_w, "dx1<dbp->bm_w", SCALE_SRC);
    ASSERT(dy1 < dbp->bm_h, "dy1<dbp->bm_h", SCALE_SRC);
    ASSERT(f2i(u0) <= f2i(u1), "f2i(u0)<=f2i(u1)", SCALE_SRC);
    ASSERT(f2i(v0) <= f2i(v1), "f2i(v0)<=f2i(v1)", SCALE_SRC);
    ASSERT(f2i(u0) >= 0, "f2i(u0)>=0", SCALE_SRC);
    ASSERT(f2i(v0) >= 0, "f2i(v0)>=0", SCALE_SRC);
    ASSERT(u1 < i2f(bp->bm_w), "u1<i2f(bp->bm_w)", SCALE_SRC);
    ASSERT(v1 < i2f(bp->bm_h), "v1<i2f(bp->bm_h)", SCALE_SRC);

    int span = f2i(u1) - f2i(u0);
    bool rle = (bp->bm_flags & BM_FLAG_RLE) != 0;
    // Compares texel steps with pixel steps: 5 texels over 11 pixels is 4 < 10 and uses runs,
    // while equal sizes are stepped.
    if (span > 0 && span < dx1 - dx0) {
        if (rle)
            scale_bitmap_cc_asm_rle(bp, dbp, dx0, dy0, dx1, dy1, u0, v0, u1, v1);
        else
            scale_bitmap_cc_asm(bp, dbp, dx0, dy0, dx1, dy1, u0, v0, u1, v1);
    } else {
        if (rle)
            scale_bitmap_asm_rle(bp, dbp, dx0, dy0, dx1, dy1, u0, v0, u1, v1);
        else
            scale_stepped(bp, dbp, dx0, dy0, dx1, dy1, u0, v0, u1, v1);
    }
}
