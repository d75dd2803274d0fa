// Bitmap scaling: the enlarging and stepped paths, clipping, transparency.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "engine/2d/gr.h"
#include "engine/2d/scale.h"
#include "tests/support/guards/death.h"
#include "tests/support/guards/gr_canvas.h"
#include "tests/support/writers/gr_writers.h"

namespace {

const fix F = 65536;

using Canvas = TestCanvas;

// Column-numbered source: pixel (x, y) = 1 + x (255 where x is in `holes`).
struct Source {
    std::vector<uint8_t> px, block;
    bitmap bm;
    Source(int w, int h, bool rle, int hole = -1)
    {
        px.resize((size_t)(w * h));
        for (int y = 0; y < h; y++)
            for (int x = 0; x < w; x++)
                px[(size_t)(y * w + x)] = x == hole ? 255 : (uint8_t)(1 + x);
        if (rle) {
            block = gr_rle_block(px.data(), w, h);
            gr_init_bitmap(&bm, BM_LINEAR, 0, 0, w, h, w, block.data());
            bm.bm_flags = BM_FLAG_RLE;
        } else {
            gr_init_bitmap(&bm, BM_LINEAR, 0, 0, w, h, w, px.data());
        }
    }
};

void draw(bitmap *bm, fix x0, fix y0, fix x1, fix y1)
{
    grs_point p[3] = {{x0, y0}, {0, 0}, {x1, y1}};
    scale_bitmap(bm, p);
}

} // namespace

TEST(Scale, PathsGiveTheSamePixelsForPlainAndRleSources)
{
    struct Case {
        int sw, sh;
        fix x0, y0, x1, y1;
        int first_row_pixels; // pixels drawn on the first destination row
        int first_run;        // pixels of the first texel
        int last_texel;       // texel at the row's last pixel (0: none)
    } cases[] = {
        {64, 64, 0, 0, 127 * F, 127 * F, 128, 2, 64},  // enlarging: span 63, whole 2
        {64, 64, 0, 0, 31 * F, 31 * F, 32, 1, 63},     // stepped, shrinking (du truncated: last texel 62)
        {8, 8, 0, 0, 7 * F, 7 * F, 8, 1, 8},           // same size: stepped
        {8, 8, 0, 0, 40 * F, 10 * F, 41, 3, 8},        // enlarged in x only
        {2, 2, 0, 0, 10 * F, 10 * F, 0, 0, 0},         // span 1: nothing
        {8, 8, 5 * F, 5 * F, 5 * F, 10 * F, 0, 0, 0},  // empty rectangle
        {8, 8, 0, 3 * F, 9 * F, 3 * F, 0, 0, 0},       // y0 = y1
        {16, 4, -10 * F, 0, 21 * F, 3 * F, 22, 1, 16}, // starts left of the canvas
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << c.sw << "x" << c.sh << " to " << c.x1 / F << "," << c.y1 / F);
        std::vector<uint8_t> plain;
        for (int rle = 0; rle < 2; rle++) {
            Source s(c.sw, c.sh, rle);
            Canvas cv(200, 150);
            draw(&s.bm, c.x0, c.y0, c.x1, c.y1);
            int y = c.y0 > 0 ? c.y0 >> 16 : 0;
            EXPECT_EQ(cv.row_count(y), c.first_row_pixels);
            if (c.first_row_pixels) {
                int x0 = c.x0 > 0 ? c.x0 >> 16 : 0;
                int run = 0;
                while (cv.at(x0 + run, y) == cv.at(x0, y))
                    run++;
                EXPECT_EQ(run, c.first_run);
                EXPECT_EQ(cv.at(x0 + c.first_row_pixels - 1, y), c.last_texel);
            }
            std::vector<uint8_t> now(cv.cv->cv_bitmap.bm_data, cv.cv->cv_bitmap.bm_data + 200 * 150);
            if (rle)
                EXPECT_EQ(now, plain) << "RLE and plain sources agree";
            else
                plain = now;
        }
    }
}

TEST(Scale, LeftClipStartsTheSourceWhereTheEdgeFalls)
{
    Source s(64, 4, false);
    Canvas cv(100, 10);
    // x0 = -10, x1 = 53: u0 = 10 * 63 / 63 = 10 -> first texel 11 at column 0.
    draw(&s.bm, -10 * F, 0, 53 * F, 3 * F);
    EXPECT_EQ(cv.at(0, 0), 11);
    EXPECT_EQ(cv.at(53, 0), 64);
    EXPECT_EQ(cv.at(54, 0), 0);
}

TEST(Scale, RightEdgeAtTheCanvasWidthIsClippedHalfAPixelInside)
{
    Source s(8, 8, false);
    Canvas cv(40, 10);
    draw(&s.bm, 0, 0, 40 * F, 9 * F);
    EXPECT_EQ(cv.row_count(0), 40);
    EXPECT_NE(cv.at(39, 0), 0);
}

TEST(Scale, TransparentTexelsLeaveTheCanvas)
{
    for (int rle = 0; rle < 2; rle++) {
        Source s(8, 8, rle, 3);
        for (fix x1 : {31 * F, 4 * F}) { // enlarged, then stepped
            Canvas cv(40, 40);
            draw(&s.bm, 0, 0, x1, 7 * F);
            int n = cv.row_count(0);
            EXPECT_LT(n, (x1 >> 16) + 1) << "the column of 255 is skipped";
            for (int x = 0; x < 40; x++)
                EXPECT_NE(cv.at(x, 0), 255);
        }
    }
}

TEST(ScaleDeath, TooManyMiddleRunsStops)
{
    // A 700-wide plain source enlarged to the full width of a wide canvas.
    std::vector<uint8_t> px(700 * 2, 1);
    bitmap bm;
    gr_init_bitmap(&bm, BM_LINEAR, 0, 0, 700, 2, 700, px.data());
    EXPECT_EXIT(
        {
            join_stdout_to_stderr();
            Canvas cv(1500, 4);
            draw(&bm, 0, 0, 1400 * F, 3 * F);
        },
        testing::ExitedWithCode(1), "scale: source row of 700 pixels is too long");
}
