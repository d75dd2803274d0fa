// Hole blits and texture merging.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "engine/2d/gr.h"
#include "engine/2d/ibitblt.h"
#include "engine/mem/mem.h"
#include "tests/support/guards/death.h"

namespace {

// The list ends with a record of length 0, which is not counted. A list without that record would
// be read past its end.
int records(const ibitblt_run *list)
{
    int n = 0;
    while (list[n].length)
        n++;
    return n;
}

} // namespace

TEST(HoleBlit, OneRunPerRowGivesOneRecordEach)
{
    bitmap *mask = gr_create_bitmap(120, 100);
    std::memset(mask->bm_data, 1, 120 * 100);
    // 255 is the transparent colour. It fills columns 10..59 of each row, so the hole is 50 wide
    // and touches the top and bottom of the mask.
    for (int y = 0; y < 100; y++)
        std::memset(mask->bm_data + y * 120 + 10, 255, 50);
    int minx, miny, maxx, maxy;
    gr_ibitblt_find_hole_size(mask, &minx, &miny, &maxx, &maxy);
    EXPECT_EQ(minx, 10);
    EXPECT_EQ(maxx, 59);
    EXPECT_EQ(miny, 0);
    EXPECT_EQ(maxy, 99);
    ibitblt_run *list = gr_ibitblt_create_mask(mask, 10, 0, 50, 100, 50);
    EXPECT_EQ(records(list), 100);
    // 100 records and the closing one, at 12 bytes each.
    EXPECT_EQ(Code_counter, 12 * 101);
    EXPECT_EQ(list[0].src_step, 0);
    EXPECT_EQ(list[0].dest_step, 10);
    EXPECT_EQ(list[1].src_step, 0);
    // After a run of 50 in a row of 120, the next run starts 120 - 50 = 70 pixels further on. The
    // source row is exactly 50 wide, so its step is 0.
    EXPECT_EQ(list[1].dest_step, 70);

    // Every frame: the view (50 wide) goes into the hole, nothing else changes.
    bitmap *view = gr_create_bitmap(50, 100);
    for (int i = 0; i < 5000; i++)
        view->bm_data[i] = (uint8_t)(i % 200);
    bitmap *dest = gr_create_bitmap(120, 100);
    std::memset(dest->bm_data, 7, 120 * 100);
    gr_ibitblt(view, dest, list);
    EXPECT_EQ(dest->bm_data[0], 7);
    EXPECT_EQ(dest->bm_data[10], 0);
    // Column 12 is the view's column 2, because the hole starts at 10. Row 3 of the view starts at
    // 150, so the value is 152.
    EXPECT_EQ(dest->bm_data[120 * 3 + 12], (3 * 50 + 2) % 200);
    EXPECT_EQ(dest->bm_data[120 * 99 + 60], 7);
    // A null list has no runs to copy and has to be accepted.
    gr_ibitblt(view, dest, nullptr);
    // The caller owns the run list and returns it with mem_free, whereas bitmaps have their own
    // release call.
    mem_free(list);
    gr_free_bitmap(mask);
    gr_free_bitmap(view);
    gr_free_bitmap(dest);
}

TEST(HoleBlit, RunsInOneRowStepOverTheOpaqueGap)
{
    bitmap *mask = gr_create_bitmap(20, 2);
    std::memset(mask->bm_data, 1, 40);
    std::memset(mask->bm_data + 2, 255, 3);       // 2..4
    std::memset(mask->bm_data + 10, 255, 4);      // 10..13
    std::memset(mask->bm_data + 20 + 16, 255, 4); // row 1: 16..19, touches the edge
    mask->bm_data[0 * 20 + 19] = 255;             // row 0: a run at the right edge
    ibitblt_run *list = gr_ibitblt_create_mask(mask, 0, 0, 20, 2, 20);
    ASSERT_EQ(records(list), 4);
    // The gap covers columns 5..9. The source row is as wide as the mask here, so both steps are
    // 5.
    EXPECT_EQ(list[1].src_step, 5);
    EXPECT_EQ(list[1].dest_step, 5);
    // Column 19 of row 0 lies right before column 0 of row 1 in memory, so a run has to stop at
    // the window's edge by count and not by the pixel that follows.
    EXPECT_EQ(list[2].length, 1); // 19 in row 0 ends at the window's edge
    EXPECT_EQ(list[3].length, 4); // row 1 starts a new record
    EXPECT_EQ(list[3].dest_step, 16);
    mem_free(list);
    gr_free_bitmap(mask);
}

TEST(HoleBlitDeath, MaskWithoutTransparencyStops)
{
    bitmap *mask = gr_create_bitmap(4, 4);
    std::memset(mask->bm_data, 0, 16);
    int a, b, c, d;
    // The search ends the process when the mask holds no 255, so it runs in a child, with standard
    // output joined to the stream the pattern is matched against.
    EXPECT_EXIT(
        {
            join_stdout_to_stderr();
            gr_ibitblt_find_hole_size(mask, &a, &b, &c, &d);
        },
        testing::ExitedWithCode(1), "Bitmap for ibitblt doesn't have transparency!");
    gr_free_bitmap(mask);
}

// Follows both ends of the overlay's top row, since one end alone could not tell a turn from a
// mirror image. Under gr_merge_textures_1 the row becomes the left column read upwards: pixel 0
// lands at (0, 63) and pixel 63 at (0, 0).
TEST(Merge, OverlayTurnsByEachRotation)
{
    std::vector<uint8_t> base(4096), over(4096), dest(4096);
    for (int i = 0; i < 4096; i++) {
        base[i] = 1;
        over[i] = 255;
    }
    // The overlay's top row: 10, 11, ..., 73; everything else clear.
    for (int x = 0; x < 64; x++)
        over[x] = (uint8_t)(10 + x);
    struct Case {
        void (*merge)(const uint8_t *, const uint8_t *, uint8_t *);
        int first_x, first_y, last_x, last_y; // where overlay pixels 0 and 63 of row 0 land
    } cases[] = {
        {gr_merge_textures, 0, 0, 63, 0},
        {gr_merge_textures_1, 0, 63, 0, 0},
        {gr_merge_textures_2, 63, 63, 0, 63},
        {gr_merge_textures_3, 63, 0, 63, 63},
    };
    int turn = 0;
    for (const Case &c : cases) {
        SCOPED_TRACE(turn++);
        c.merge(base.data(), over.data(), dest.data());
        EXPECT_EQ(dest[c.first_y * 64 + c.first_x], 10);
        EXPECT_EQ(dest[c.last_y * 64 + c.last_x], 73);
        int overlay_pixels = 0;
        for (int i = 0; i < 4096; i++)
            overlay_pixels += dest[i] != 1;
        EXPECT_EQ(overlay_pixels, 64);
    }
    std::vector<uint8_t> clear(4096, 255);
    for (const Case &c : cases) {
        c.merge(base.data(), clear.data(), dest.data());
        // The target still holds the previous merge, so matching the base shows that clear overlay
        // pixels copy the base and do not just leave the target alone.
        EXPECT_EQ(dest, base);
    }
}
