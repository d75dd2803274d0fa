// Bitmaps and blits: clipping, transparency, the fade table, remapping.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "engine/2d/gr.h"
#include "engine/2d/palette.h"
#include "engine/2d/rle.h"
#include "tests/support/guards/gr_canvas.h"
#include "tests/support/setups/gr_fake.h"
#include "tests/support/writers/gr_writers.h"

namespace {

// A w x h bitmap whose pixel (x, y) is 1 + x + 16 * y (never 255).
bitmap *numbered(int w, int h)
{
    // Up to 16 columns and 15 rows the values are all different, and 0 stays free for an untouched
    // background. The caller frees the bitmap.
    bitmap *bm = gr_create_bitmap(w, h);
    for (int y = 0; y < h; y++)
        for (int x = 0; x < w; x++)
            bm->bm_data[y * w + x] = (uint8_t)(1 + x + 16 * y);
    return bm;
}

using Canvas = TestCanvas;

} // namespace

// Places a 5 x 4 picture inside, across and just beyond the edges of a 10 x 8 canvas. At (-4, -3)
// only its last pixel, 1 + 4 + 48 = 53, is left, at the canvas corner.
TEST(Blit, BitmapIsClippedToTheCanvasWherever_ItLies)
{
    struct Case {
        int x, y;
    } cases[] = {{0, 0}, {3, 2}, {-3, 0}, {0, -2}, {7, 6}, {-4, -3}, {-5, 0}, {10, 0}, {0, 8}, {9, 7}, {-6, -5}};
    bitmap *bm = numbered(5, 4);
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << "at " << c.x << "," << c.y);
        // The picture holds no 255, so the masked and the plain blit must give the same result.
        for (int masked = 0; masked < 2; masked++) {
            Canvas cv(10, 8, 0);
            if (masked)
                gr_bitmapm(c.x, c.y, bm);
            else
                gr_bitmap(c.x, c.y, bm);
            for (int y = 0; y < 8; y++)
                for (int x = 0; x < 10; x++) {
                    // The canvas pixel in the picture's own coordinates: with the picture at (3,
                    // 2), canvas pixel (4, 3) is its (1, 1) and wants 18.
                    int sx = x - c.x, sy = y - c.y;
                    int want = (sx >= 0 && sx < 5 && sy >= 0 && sy < 4) ? 1 + sx + 16 * sy : 0;
                    ASSERT_EQ(cv.at(x, y), want) << "pixel " << x << "," << y;
                }
        }
    }
    gr_free_bitmap(bm);
}

TEST(Blit, MaskedBlitSkipsTransparentPixelsAtEveryAlignment)
{
    // Rows long enough for the word-wide path, with 255 scattered at odd places.
    const int w = 37, h = 3;
    bitmap *bm = gr_create_bitmap(w, h);
    // Every second group of eight bytes is wholly transparent and the others are mixed: of the
    // first eight, 0, 3 and 6 are 255. Visible values stay below 128, so none equals the
    // background of 200.
    for (int i = 0; i < w * h; i++)
        bm->bm_data[i] = (i % 3 == 0 || (i / 8) % 2) ? 255 : (uint8_t)(i & 0x7F);
    // Nine start columns go through all eight offsets within an 8-byte word and back to the first.
    for (int x0 = 0; x0 < 9; x0++) {
        Canvas cv(60, 4, 200);
        gr_bitmapm(x0, 0, bm);
        for (int y = 0; y < h; y++)
            for (int x = 0; x < w; x++) {
                uint8_t s = bm->bm_data[y * w + x];
                ASSERT_EQ(cv.at(x0 + x, y), s == 255 ? 200 : s);
            }
    }
    // The struct copy shares bm's pixels: the memset below reaches it too, and only bm is freed.
    bitmap all = *bm;
    std::memset(bm->bm_data, 255, (size_t)(w * h));
    Canvas cv(60, 4, 9);
    gr_bitmapm(0, 0, &all);
    for (int i = 0; i < 60 * 4; i++)
        ASSERT_EQ(cv.cv->cv_bitmap.bm_data[i], 9);
    gr_free_bitmap(bm);
}

TEST(Blit, FadeTableMapsEachDestinationRowThroughItsLevel)
{
    // The table adds the level to the colour, so a result shows both which pixel and which level
    // were used.
    for (int r = 0; r < GR_FADE_LEVELS; r++)
        for (int c = 0; c < 256; c++)
            gr_fade_table[r * 256 + c] = (uint8_t)((c + r) & 0xFF);
    // One level for each canvas row, equal to the row number, so that a lookup by picture row
    // would show.
    uint8_t levels[8] = {0, 1, 2, 3, 4, 5, 6, 7};
    gr_bitblt_fade_table = levels;
    bitmap *bm = numbered(4, 4);
    // Index 5 is pixel (1, 1), which lands on canvas (1, 3).
    bm->bm_data[5] = 255;
    Canvas cv(8, 8, 0);
    gr_bitmapm(0, 2, bm);
    // The pointer is global and levels is local: left set, it would dangle after this test and
    // affect later blits.
    gr_bitblt_fade_table = nullptr;
    EXPECT_EQ(cv.at(0, 2), 1 + 2);          // row 2 of the canvas: level 2
    EXPECT_EQ(cv.at(3, 5), 1 + 3 + 48 + 5); // row 5: level 5
    EXPECT_EQ(cv.at(1, 3), 0);              // transparent pixel left alone
    gr_free_bitmap(bm);
}

TEST(Blit, BitmapToBitmapClipsLikeTheEngine)
{
    struct Case {
        int w, h, dx, dy, sx, sy;
        int sw, dw;
        int want_cols, want_dx, want_sx; // columns copied, where, from where (-1: nothing)
    } cases[] = {
        {400, 1, -40, 0, 0, 0, 400, 320, 280, 0, 40}, // a copy left of the destination keeps dw + dx columns
        {10, 1, 315, 0, 0, 0, 20, 320, 5, 315, 0},    // cut at the right edge
        {10, 1, 0, 0, 15, 0, 20, 320, 5, 0, 15},      // cut at the source's right edge
        {10, 1, 0, 0, -3, 0, 20, 320, 10, 3, 0},      // negative source start moves the destination, w stays
        {10, 1, 320, 0, 0, 0, 20, 320, -1, 0, 0},     // starts past the destination
        {10, 1, -330, 0, 0, 0, 20, 320, -1, 0, 0},    // ends left of it
        {10, 1, -25, 0, 0, 0, 20, 320, -1, 0, 0},     // source start pushed past the source
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << "dx " << c.dx << " sx " << c.sx << " w " << c.w);
        bitmap *src = gr_create_bitmap(c.sw, 2);
        // Columns count 1 to 250 and start again, never 0, so a zero in the destination means not
        // written.
        for (int i = 0; i < c.sw * 2; i++)
            src->bm_data[i] = (uint8_t)(1 + (i % c.sw) % 250);
        bitmap *dst = gr_create_bitmap(c.dw, 2);
        std::memset(dst->bm_data, 0, (size_t)(c.dw * 2));
        gr_bm_bitblt(c.w, c.h, c.dx, c.dy, c.sx, c.sy, src, dst);
        // Only row 0 is scanned: the number of filled columns and the first of them give the
        // copied span.
        int copied = 0, first = -1;
        for (int x = 0; x < c.dw; x++)
            if (dst->bm_data[x]) {
                if (first < 0)
                    first = x;
                copied++;
            }
        if (c.want_cols < 0) {
            EXPECT_EQ(copied, 0);
        } else {
            EXPECT_EQ(copied, c.want_cols);
            EXPECT_EQ(first, c.want_dx);
            // Source column n holds 1 + n % 250, so the first copied pixel tells where the copy
            // began: 41 for column 40.
            EXPECT_EQ(dst->bm_data[first], 1 + c.want_sx % 250);
        }
        // All the cases have h = 1, so row 1 must stay blank although both bitmaps have it.
        for (int x = 0; x < c.dw; x++)
            ASSERT_EQ(dst->bm_data[c.dw + x], 0) << "only h rows are copied";
        gr_free_bitmap(src);
        gr_free_bitmap(dst);
    }
}

TEST(Blit, RleSourcesDrawTheirVisibleWindow)
{
    uint8_t px[6 * 3] = {1, 2, 2, 2, 255, 0xF0, 7, 7, 7, 7, 7, 7, 255, 255, 3, 4, 5, 6};
    std::vector<uint8_t> block = gr_rle_block(px, 6, 3);
    bitmap bm;
    // The bitmap lives on the stack and points into block, which must outlive it; there is nothing
    // to free.
    gr_init_bitmap(&bm, BM_LINEAR, 0, 0, 6, 3, 6, block.data());
    bm.bm_flags = BM_FLAG_RLE;
    Canvas cv(4, 2, 9);
    gr_bitmapm(-2, -1, &bm); // source columns 2..5 of rows 1..2
    // The two 255s of the last row lie in columns 0 and 1, which are cut off, so no background
    // shows through.
    uint8_t want[8] = {7, 7, 7, 7, 3, 4, 5, 6};
    for (int i = 0; i < 8; i++)
        EXPECT_EQ(cv.cv->cv_bitmap.bm_data[i], want[i]) << i;
    Canvas cv2(4, 2, 9);
    gr_bitmap(-2, 0, &bm);
    // The plain blit copies 255 like any other value, so the third pixel is 255 and not the
    // background's 9.
    uint8_t want2[8] = {2, 2, 255, 0xF0, 7, 7, 7, 7};
    for (int i = 0; i < 8; i++)
        EXPECT_EQ(cv2.cv->cv_bitmap.bm_data[i], want2[i]) << i;
    // A destination of another type goes pixel by pixel and takes no pixels.
    uint8_t other[8];
    std::memset(other, 9, sizeof other);
    bitmap dest;
    gr_init_bitmap(&dest, 3, 0, 0, 4, 2, 4, other);
    // Same size and same source corner as the first blit, so that only the destination's type
    // differs.
    gr_bm_ubitblt(4, 2, 0, 0, 2, 1, &bm, &dest);
    for (int i = 0; i < 8; i++)
        EXPECT_EQ(other[i], 9) << i;
}

TEST(Bitmap, PixelAccessOutsideReadsZeroAndWritesNothing)
{
    bitmap *bm = numbered(3, 2);
    EXPECT_EQ(gr_gpixel(bm, -1, 0), 0);
    EXPECT_EQ(gr_gpixel(bm, 3, 0), 0);
    EXPECT_EQ(gr_gpixel(bm, 2, 1), 1 + 2 + 16);
    // The picture's values run from 1 to 19, so a 99 anywhere could only come from one of these
    // writes.
    gr_bm_pixel(bm, 3, 0, 99);
    gr_bm_pixel(bm, 0, -1, 99);
    for (int i = 0; i < 6; i++)
        EXPECT_NE(bm->bm_data[i], 99);
    // Pixel (0, 0) still holds 1, so reading 0 shows that the type alone decides.
    bm->bm_type = 3;
    EXPECT_EQ(gr_gpixel(bm, 0, 0), 0);
    gr_free_bitmap(bm);
}

TEST(Bitmap, SubBitmapSharesTheParentsPixels)
{
    bitmap *bm = numbered(8, 8);
    bm->bm_flags = BM_FLAG_TRANSPARENT;
    bitmap *sub = gr_create_sub_bitmap(bm, 2, 3, 4, 4);
    EXPECT_EQ(sub->bm_x, 2);
    EXPECT_EQ(sub->bm_y, 3);
    // The row size stays the parent's 8, not the sub-bitmap's width of 4, because its rows lie
    // inside the parent's.
    EXPECT_EQ(sub->bm_rowsize, 8);
    EXPECT_EQ(sub->bm_flags, BM_FLAG_TRANSPARENT);
    // The sub-bitmap's (0, 0) is the parent's (2, 3).
    EXPECT_EQ(gr_gpixel(sub, 0, 0), 1 + 2 + 48);
    // Released before the parent, whose pixels it uses.
    gr_free_sub_bitmap(sub);
    gr_free_bitmap(bm);
}

TEST(Bitmap, RemapSendsColoursToTheGamePaletteAndMarksTransparency)
{
    uint8_t pal[768], fade[34 * 256];
    gr_palette_make(pal, fade);
    std::memcpy(gr_palette, pal, 768);
    Num_computed_colors = 0;
    // The picture's own palette: entry i is game colour 100 + i.
    uint8_t own[768];
    // The wrap at 254 keeps entries 254 and 255 out of the picture's palette: index 5 means game
    // colour 105, and index 154 means colour 0.
    for (int i = 0; i < 256; i++)
        std::memcpy(own + i * 3, pal + ((100 + i) % 254) * 3, 3);
    struct Case {
        int transparent, super;
        uint8_t want5;
        uint8_t want_flags;
    } cases[] = {
        {5, 5, 255, BM_FLAG_TRANSPARENT | BM_FLAG_SUPER_TRANSPARENT},
        {5, -1, 255, BM_FLAG_TRANSPARENT},
        {-1, 5, 254, BM_FLAG_SUPER_TRANSPARENT},
        {-1, -1, 105, 0},
        {7, 8, 105, 0}, // neither index occurs
    };
    for (const Case &c : cases) {
        bitmap *bm = gr_create_bitmap(2, 1);
        bm->bm_data[0] = 5;
        // The second pixel matches no transparent index in any case, so it must always become 101.
        bm->bm_data[1] = 1;
        bm->bm_flags = BM_FLAG_NO_LIGHTING;
        gr_remap_bitmap_good(bm, own, c.transparent, c.super);
        EXPECT_EQ(bm->bm_data[0], c.want5);
        EXPECT_EQ(bm->bm_data[1], 101);
        // The flag set beforehand must survive; the remap may only add to it, and adds nothing for
        // an index that does not occur.
        EXPECT_EQ(bm->bm_flags, BM_FLAG_NO_LIGHTING | c.want_flags);
        gr_free_bitmap(bm);
    }
}
