// Pixels, spans, rectangles, lines and disks.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "engine/2d/gr.h"
#include "engine/2d/palette.h"
#include "tests/support/guards/gr_canvas.h"

namespace {

// A canvas drawn in colour 1.
struct Canvas : TestCanvas {
    // The base constructor has run by now, so the colour goes to the new canvas. A test that
    // changed the colour gets 1 back with its next Canvas.
    Canvas(int w_, int h_) : TestCanvas(w_, h_) { gr_setcolor(1); }
};

} // namespace

TEST(Scanline, EndsAreOrderedAndClamped)
{
    struct Case {
        int x1, x2, y, from, to; // to < from: nothing
    } cases[] = {{10, 5, 2, 5, 10}, {-5, 3, 2, 0, 3},  {15, 30, 2, 15, 19}, {2, 4, 4, 1, 0},
                 {2, 4, -1, 1, 0},  {-9, -1, 2, 1, 0}, {20, 25, 2, 1, 0}};
    for (const Case &c : cases) {
        Canvas cv(20, 4);
        gr_scanline(c.x1, c.x2, c.y);
        // Both ends are included, so 15..30 clamped to 15..19 gives 5 pixels. For from 1 and to 0
        // the count is 0 and the loop below does not run.
        int n = c.to >= c.from ? c.to - c.from + 1 : 0;
        EXPECT_EQ(cv.count(), n) << c.x1 << ".." << c.x2 << " row " << c.y;
        for (int x = c.from; x <= c.to; x++)
            EXPECT_EQ(cv.at(x, c.y), 1);
    }
}

TEST(Rect, DarkeningMapsThroughTheFadeRowInsteadOfFilling)
{
    // A made-up table whose result names both its row and its input: row r turns colour c into c /
    // 2 + r. A wrong row or a plain fill would show in the values checked below.
    for (int r = 0; r < GR_FADE_LEVELS; r++)
        for (int c = 0; c < 256; c++)
            gr_fade_table[r * 256 + c] = (uint8_t)(c / 2 + r);
    Canvas cv(6, 6);
    for (int i = 0; i < 36; i++)
        cv.cv->cv_bitmap.bm_data[i] = (uint8_t)(100 + i);
    Gr_scanline_darkening_level = 20;
    // Pixel (1, 1) is offset 7 and holds 107, so it becomes 53 + 20 = 73. Pixel (3, 2) holds 115
    // and becomes 77. Its right neighbour at offset 16 keeps 116, which shows that the right edge
    // is included and not passed.
    gr_rect(1, 1, 3, 2);
    // A level of GR_FADE_LEVELS, one past the last row of the table, turns darkening off, so the
    // next rectangle fills with the current colour. The level is global and would otherwise reach
    // later drawing too.
    Gr_scanline_darkening_level = GR_FADE_LEVELS;
    EXPECT_EQ(cv.at(1, 1), (100 + 7) / 2 + 20);
    EXPECT_EQ(cv.at(3, 2), (100 + 15) / 2 + 20);
    EXPECT_EQ(cv.at(4, 2), 100 + 16);
    gr_setcolor(9);
    gr_rect(0, 0, 0, 0);
    EXPECT_EQ(cv.at(0, 0), 9);
    gr_rect(0, 3, 5, 2); // top > bottom
    EXPECT_EQ(cv.at(0, 2), 100 + 12);
}

// In a 4 by 4 canvas an unclipped (4, 0) would land on offset 4, the first pixel of row 1, and (0,
// 4) on offset 16, just past the data.
TEST(Pixel, ClippedPixelStaysInside)
{
    Canvas cv(4, 4);
    gr_pixel(-1, 0);
    gr_pixel(4, 0);
    gr_pixel(0, 4);
    EXPECT_EQ(cv.count(), 0);
    gr_pixel(3, 3);
    EXPECT_EQ(cv.at(3, 3), 1);
}

// gr_line takes 16.16 coordinates and returns 0 for a line drawn whole, 1 for a clipped one and 2
// when nothing is visible. Both end pixels count: from x = 2 to x = 12 is 11 pixels.
TEST(Line, ClippingResults)
{
    const fix F = 65536;
    struct Case {
        fix x0, y0, x1, y1;
        int result;
        int pixels; // -1: not checked
    } cases[] = {
        {-1 * F, -1 * F, 10 * F, -1 * F, 2, 0}, // above the canvas
        {0, 20 * F, 10 * F, 20 * F, 2, 0},      // below
        {-10 * F, 5 * F, 10 * F, 5 * F, 1, 11}, // clipped at x = 0
        {2 * F, 3 * F, 12 * F, 3 * F, 0, 11},   // whole
        {-5 * F, -5 * F, -1 * F, 5 * F, 2, 0},  // left of it
        {25 * F, 0, 30 * F, 5 * F, 2, 0},       // right of it
        {5 * F, -5 * F, 5 * F, 30 * F, 1, 16},  // clipped at top and bottom
        {19 * F, 0, 25 * F, 6 * F, 1, 1},       // clipped at the right edge
        {10 * F, 5 * F, -10 * F, 5 * F, 1, 11}, // mirrored, clipped at x = 0
        {-20 * F, 15 * F, 0, -5 * F, 2, 0},     // passes the corner outside
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << c.x0 / F << "," << c.y0 / F << " - " << c.x1 / F << "," << c.y1 / F);
        Canvas cv(20, 16);
        EXPECT_EQ(gr_line(c.x0, c.y0, c.x1, c.y1), c.result);
        if (c.pixels >= 0) {
            EXPECT_EQ(cv.count(), c.pixels);
        }
    }
}

TEST(Line, RunSlicesOfTheLineDrawer)
{
    Canvas cv(8, 4);
    // Five steps across and two down give 6 pixels over 3 rows, two in each.
    gr_linear_line(0, 0, 5, 2);
    EXPECT_EQ(cv.rows(), "##......\n"
                         "..##....\n"
                         "....##..\n"
                         "........\n");
    Canvas cv2(8, 4);
    gr_linear_line(5, 2, 0, 0); // same line from the other end
    EXPECT_EQ(cv2.rows(), cv.rows());
    Canvas cv3(4, 8);
    // Seven pixels over 3 columns: the odd one goes to the middle run, giving 2, 3 and 2.
    gr_linear_line(3, 0, 1, 6); // y-major, leftward
    EXPECT_EQ(cv3.rows(), "...#\n"
                          "...#\n"
                          "..#.\n"
                          "..#.\n"
                          "..#.\n"
                          ".#..\n"
                          ".#..\n"
                          "....\n");
    Canvas cv4(5, 5);
    gr_linear_line(0, 4, 4, 0);
    EXPECT_EQ(cv4.count(), 5);
    EXPECT_EQ(cv4.at(2, 2), 1);
}

// The end points stay within 1..15 of a 16 by 16 canvas, so no clipping is involved. The range
// takes in dx = dy = 0, where a line of no length still draws its one pixel.
TEST(Line, EveryLineDrawsMajorPlusOnePixels)
{
    for (int dx = -7; dx <= 7; dx++)
        for (int dy = -7; dy <= 7; dy++) {
            Canvas cv(16, 16);
            gr_linear_line(8, 8, 8 + dx, 8 + dy);
            int major = std::max(std::abs(dx), std::abs(dy));
            EXPECT_EQ(cv.count(), major + 1) << dx << "," << dy;
            EXPECT_EQ(cv.at(8, 8), 1);
            EXPECT_EQ(cv.at(8 + dx, 8 + dy), 1);
        }
}

TEST(Disk, FillsItsRowsAndReportsOffCanvas)
{
    const fix F = 65536;
    Canvas cv(20, 20);
    EXPECT_EQ(gr_disk(10 * F, 10 * F, 2 * F), 0);
    // Each text row is 20 characters and a newline, so row 8 starts at 8 * 21. The five rows hold
    // 3 + 5 + 5 + 5 + 3 = 21 pixels, the total checked next.
    EXPECT_EQ(cv.rows().substr(8 * 21, 5 * 21), ".........###........\n"
                                                "........#####.......\n"
                                                "........#####.......\n"
                                                "........#####.......\n"
                                                ".........###........\n");
    EXPECT_EQ(cv.count(), 21);
    Canvas cv2(20, 20);
    EXPECT_EQ(gr_disk(-6 * F - 1, 5 * F, 2 * F), 1);
    EXPECT_EQ(gr_disk(5 * F, 5 * F, 0), 0);
    // The single pixel comes from the disk of radius 0; the one off the canvas added none.
    EXPECT_EQ(cv2.count(), 1);
    // A negative radius draws nothing and still returns 0, so 0 does not mean that pixels were
    // written.
    EXPECT_EQ(gr_disk(5 * F, 5 * F, -F), 0);
    EXPECT_EQ(cv2.count(), 1);
    Canvas cv3(20, 20);
    EXPECT_EQ(gr_disk(0, 0, 30 * F), 0); // larger than the canvas, clipped
    // The farthest pixel, (19, 19), is about 26.9 from the centre and so inside the radius of 30:
    // 20 * 20 pixels are filled.
    EXPECT_EQ(cv3.count(), 400);
}
