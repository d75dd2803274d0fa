// Canvases, the screen and its modes, and the hand-over of frames.
#include <gtest/gtest.h>

#include <cstring>

#include "engine/2d/gr.h"
#include "engine/2d/palette.h"
#include "tests/support/setups/gr_fake.h"

// Each aspect in the table is width * 3 / (height * 4) as a 16.16 fixed number, cut off and not
// rounded. For 320 by 200 that is 960 / 800 = 1.2, or 78643 = 0x13333; for 320 by 400 it is 0.6,
// or 0x9999. A new row needs its aspect worked out the same way.
TEST(Modes, EachModeGivesItsSizeRateAndAspect)
{
    struct Case {
        int mode;
        int w, h, hz;
        fix aspect;
    } cases[] = {
        {14, 640, 480, 60, 0x10000},  {0, 320, 200, 70, 0x13333},  {2, 320, 240, 60, 0x10000},
        {6, 320, 400, 70, 0x9999},    {12, 376, 564, 60, 0x8000},  {13, 640, 400, 70, 0x13333},
        {16, 1024, 768, 60, 0x10000}, {19, 320, 100, 70, 0x26666}, {20, 400, 600, 60, 0x8000},
        {21, 160, 100, 70, 0x13333},  {22, 320, 400, 70, 0x9999},  {23, 320, 200, 70, 0x13333},
        {-2, 320, 200, 70, 0x13333},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << "mode " << c.mode);
        // Starting from mode 0 and then dirtying one pixel and one palette byte gives the clearing
        // checks something to find. Without the two writes they could pass on memory that was zero
        // already. Offset 1000 lies inside even the smallest frame, 160 * 100 = 16000 bytes.
        gr_fake_screen(0);
        gr_frame_memory[1000] = 7;
        gr_dac_palette[3] = 40;
        ASSERT_EQ(gr_set_mode(c.mode), 0);
        // The screen holds the mode as an unsigned 16-bit number, so mode -2 is expected back as
        // 65534.
        EXPECT_EQ(grd_curscreen->sc_mode, (uint16_t)c.mode);
        EXPECT_EQ(grd_curscreen->sc_w, c.w);
        EXPECT_EQ(grd_curscreen->sc_h, c.h);
        EXPECT_EQ(grd_curscreen->sc_aspect, c.aspect);
        EXPECT_EQ(gr_refresh_hz, c.hz);
        const bitmap &b = grd_curscreen->sc_canvas.cv_bitmap;
        EXPECT_EQ(b.bm_w, c.w);
        EXPECT_EQ(b.bm_rowsize, c.w);
        EXPECT_EQ(b.bm_data, gr_video_memory);
        EXPECT_EQ(grd_curcanv, &grd_curscreen->sc_canvas);
        EXPECT_EQ(gr_frame_memory[1000], 0) << "the frame is cleared";
        EXPECT_EQ(gr_dac_palette[3], 0) << "the palette is black";
        EXPECT_EQ(gr_palette_faded_out, 1);
    }
}

// Two ways of changing nothing: modes 17 and 18 are turned down with 4, while -1 succeeds with 0
// and still keeps the size and the pixels. The 9 in frame memory shows that no clear ran before
// the decision.
TEST(Modes, RefusedModesLeaveEverythingAsItWas)
{
    gr_fake_screen(14);
    gr_frame_memory[5] = 9;
    EXPECT_EQ(gr_set_mode(17), 4);
    EXPECT_EQ(gr_set_mode(18), 4);
    EXPECT_EQ(grd_curscreen->sc_w, 640);
    EXPECT_EQ(gr_frame_memory[5], 9);
    EXPECT_EQ(gr_set_mode(-1), 0);
    EXPECT_EQ(grd_curscreen->sc_w, 640);
    EXPECT_EQ(gr_frame_memory[5], 9);
}

// The answers of gr_check_mode are not the same as what gr_set_mode accepts. Modes 20, 21 and 22
// answer 11 here, yet setting them succeeds in the mode table test, and so does -1.
TEST(Modes, CheckModeAnswers)
{
    struct Case {
        int mode, want;
    } cases[] = {{0, 0},  {12, 0},  {19, 0},  {13, 0},  {16, 0},  {17, 4},
                 {18, 4}, {20, 11}, {21, 11}, {22, 11}, {-1, 11}, {99, 11}};
    for (const Case &c : cases)
        EXPECT_EQ(gr_check_mode(c.mode), c.want) << c.mode;
    EXPECT_EQ(gr_vesa_checkmode(260), 4);
    EXPECT_EQ(gr_vesa_checkmode(258), 0);
}

// The screen exists already, so gr_init returns 1 and ignores its argument. Had it acted on mode
// 0, the width would be 320 and the first pixel cleared.
TEST(Screen, SecondInitChangesNothing)
{
    gr_fake_screen(14);
    screen *s = grd_curscreen;
    gr_frame_memory[0] = 3;
    EXPECT_EQ(gr_init(0), 1);
    EXPECT_EQ(grd_curscreen, s);
    EXPECT_EQ(s->sc_w, 640);
    EXPECT_EQ(gr_frame_memory[0], 3);
}

TEST(Screen, PresentHandsTheVisibleWindowAndTheDisplayedPalette)
{
    gr_fake_screen(14);
    gr_palette_faded_out = 1;
    uint8_t pal[768];
    for (int i = 0; i < 768; i++)
        pal[i] = (uint8_t)(i % 64);
    gr_palette_load(pal);
    // The fake keeps counting across calls, so the test compares with the count taken just before
    // and not with a fixed number.
    int before = Gr_fake.presents;
    // This is the second pixel of the page below the visible one: 640 * 480 = 307200, plus 1. It
    // is looked up again as last_frame[1] once that page is shown.
    gr_frame_memory[640 * 480 + 1] = 42;
    gr_present();
    EXPECT_EQ(Gr_fake.presents, before + 1);
    EXPECT_EQ(Gr_fake.last_w, 640);
    EXPECT_EQ(Gr_fake.last_h, 480);
    EXPECT_EQ(Gr_fake.last_pitch, 640);
    EXPECT_EQ(Gr_fake.last_ptr, gr_video_memory);
    EXPECT_EQ(0, std::memcmp(Gr_fake.last_palette.data(), gr_dac_palette, 768));

    // A page below the visible one, then a start whose window would pass the end.
    canvas page;
    // Row 480 is outside the 480 rows of the parent, so this depends on gr_init_sub_canvas not
    // clipping to the parent. The page's data starts at 480 * 640 = 307200.
    gr_init_sub_canvas(&page, &grd_curscreen->sc_canvas, 0, 480, 640, 480);
    // Showing a canvas moves the display start and also hands over a frame, which is why the
    // fake's last pointer changes with no gr_present call here.
    gr_show_canvas(&page);
    EXPECT_EQ(gr_display_start, 307200);
    EXPECT_EQ(Gr_fake.last_ptr, gr_video_memory + 307200);
    EXPECT_EQ(Gr_fake.last_frame[1], 42);
    // Row 1200 starts at 1200 * 640 = 768000, and a window of 307200 bytes from there would end at
    // 1075200.
    gr_vesa_setstart(0, 1200);
    EXPECT_EQ(Gr_fake.last_ptr, gr_video_memory) << "a window past the frame memory starts at 0";
}

TEST(Screen, NoPresentWithoutAScreenSize)
{
    gr_fake_screen(14);
    grd_curscreen->sc_w = 0;
    int before = Gr_fake.presents;
    gr_present();
    EXPECT_EQ(Gr_fake.presents, before);
    // Setting the mode again replaces the zeroed width, so the shared screen has a usable size
    // when the test ends.
    gr_set_mode(14);
}

TEST(Screen, SyncDisplayWaitsForTheNextRefreshBoundary)
{
    gr_fake_screen(14); // 60 Hz: 16666 us
    // Five microseconds past the tenth boundary, so the wait has to last nearly a whole period, up
    // to 16666 * 11 = 183326. The upper limit below allows less than 1000 us of overshoot.
    Gr_fake.now = 16666 * 10 + 5;
    int pumps = Gr_fake.pumps;
    gr_sync_display();
    EXPECT_EQ(Gr_fake.pumps, pumps + 1);
    EXPECT_GE(Gr_fake.now, 16666u * 11);
    EXPECT_LT(Gr_fake.now, 16666u * 11 + 1000);
}

TEST(Canvas, CurrentColourCopiesOnlyPaletteIndices)
{
    gr_fake_screen(14);
    canvas *cv = gr_create_canvas(4, 4);
    // 300 does not fit a palette index of 0..255. The canvas keeps the value, but the drawing
    // variable must read 0 and not 44, the low byte of 300.
    cv->cv_color = 300;
    gr_set_current_canvas(cv);
    EXPECT_EQ(gr_var_color, 0);
    EXPECT_EQ(cv->cv_color, 300);
    EXPECT_EQ(gr_var_bitmap, cv->cv_bitmap.bm_data);
    EXPECT_EQ(gr_var_bwidth, 4);
    cv->cv_color = 17;
    gr_set_current_canvas(cv);
    EXPECT_EQ(gr_var_color, 17);
    // Null selects the screen's own canvas. It has to come before the free, or the current canvas
    // would point to released memory.
    gr_set_current_canvas(nullptr);
    EXPECT_EQ(grd_curcanv, &grd_curscreen->sc_canvas);
    gr_free_canvas(cv);
}

TEST(Canvas, SubCanvasCopiesTheParentsState)
{
    canvas *cv = gr_create_canvas(10, 10);
    for (int i = 0; i < 100; i++)
        EXPECT_EQ(cv->cv_bitmap.bm_data[i], 0) << "a new canvas is cleared";
    gr_set_current_canvas(cv);
    gr_clear_canvas(1); // the pixels counted below are this test's own
    cv->cv_color = 5;
    cv->cv_font_fg_color = 6;
    cv->cv_font_bg_color = -1;
    // The sub-canvas shares the parent's pixels: its data begins at 3 * 10 + 2 = 32 and it keeps
    // the parent's row size of 10, though it is 4 wide. Colours are copied when it is made, so
    // they must be set on the parent first.
    canvas *sub = gr_create_sub_canvas(cv, 2, 3, 4, 5);
    EXPECT_EQ(sub->cv_bitmap.bm_data, cv->cv_bitmap.bm_data + 32);
    EXPECT_EQ(sub->cv_bitmap.bm_rowsize, 10);
    EXPECT_EQ(sub->cv_bitmap.bm_w, 4);
    EXPECT_EQ(sub->cv_color, 5);
    EXPECT_EQ(sub->cv_font_fg_color, 6);
    EXPECT_EQ(sub->cv_font_bg_color, -1);
    gr_set_current_canvas(sub);
    gr_clear_canvas(8);
    int eights = 0;
    for (int i = 0; i < 100; i++)
        eights += cv->cv_bitmap.bm_data[i] == 8;
    // 4 * 5 pixels, counted in the parent to show that clearing the sub-canvas writes through to
    // it and stays within its size.
    EXPECT_EQ(eights, 20);
    EXPECT_EQ(cv->cv_bitmap.bm_data[3 * 10 + 2], 8);
    // The sub-canvas is current here, so it is deselected before it is freed. The parent goes last
    // because it owns the pixels.
    gr_set_current_canvas(nullptr);
    gr_free_sub_canvas(sub);
    gr_free_canvas(cv);
}
