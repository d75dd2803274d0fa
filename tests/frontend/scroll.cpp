// The scroll view's text setting: words, colours and their shadows, line
// breaks, icons (only those whose cell lies inside the sheet) and
// pictures, a word wider than the box, and the 16 opening steps.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "engine/2d/font.h"
#include "engine/2d/gr.h"
#include "engine/frontend/scroll.h"

namespace {

const int Colours[13] = {100, 101, 102, 103, 104, 105, 106, 107, 108, 109, 110, 111, 112};

struct ScrollCanvas : testing::Test {
    canvas *cv = nullptr, *old = nullptr;
    font *f = nullptr;
    bitmap *icons = nullptr;
    void SetUp() override
    {
        f = gr_init_font(TARVEN_FIXTURE_DIR "/data/FNTEMFS_.FNT");
        ASSERT_NE(f, nullptr);
        cv = gr_create_canvas(240, 220);
        std::memset(cv->cv_bitmap.bm_data, 0, 240 * 220);
        old = grd_curcanv;
        gr_set_current_canvas(cv);
        // A sheet of 8 x 2 cells of 16 pixels, cell g filled with 200 + g.
        icons = gr_create_bitmap(128, 32);
        for (int y = 0; y < 32; y++)
            for (int x = 0; x < 128; x++)
                icons->bm_data[y * 128 + x] = (uint8_t)(200 + (y / 16) * 8 + x / 16);
    }
    void TearDown() override
    {
        grd_curcanv = old;
        if (cv)
            gr_free_canvas(cv);
        if (icons)
            gr_free_bitmap(icons);
        if (f)
            gr_close_font(f);
    }
    int px(int x, int y) const { return cv->cv_bitmap.bm_data[y * 240 + x]; }
    int count(int colour, int x0, int y0, int x1, int y1) const
    {
        int n = 0;
        for (int y = y0; y < y1; y++)
            for (int x = x0; x < x1; x++)
                n += px(x, y) == colour;
        return n;
    }
    int set(const char *text, bitmap *const pics[4] = nullptr)
    {
        return zol_scroll_set_text(text, f, 43, 39, 151, 133, icons, 16, pics, Colours);
    }
};

TEST_F(ScrollCanvas, WordsColoursAndShadows)
{
    set("~C2 red ~C0 black");
    EXPECT_GT(count(102, 43, 39, 194, 60), 0); // red text
    EXPECT_GT(count(100, 43, 39, 194, 60), 0); // its shadow and the black word
    EXPECT_EQ(count(101, 0, 0, 240, 220), 0);  // nothing in the starting white
}

TEST_F(ScrollCanvas, AWordWiderThanTheBoxShowsNothing)
{
    std::string wide(80, 'W');
    set(wide.c_str());
    EXPECT_EQ(count(0, 0, 0, 240, 220), 240 * 220);
    // "~I" alone and unknown marks are ignored too.
    set("~I ~X ~P:9");
    EXPECT_EQ(count(0, 0, 0, 240, 220), 240 * 220);
}

TEST_F(ScrollCanvas, IconsCentredBelowTheLineAndOnlyInsideTheSheet)
{
    // At the start: icon 3 centred across the box, 4 pixels below the top.
    int y = set("~I:3");
    int left = 43 + (151 - 16) / 2, top = 39 + 4;
    EXPECT_EQ(count(203, left, top, left + 16, top + 16), 256);
    EXPECT_EQ(count(203, 0, 0, 240, 220), 256);
    EXPECT_EQ(y, 4 + 16 + 4);
    // Icon 256 lies in row 32, beyond this sheet: nothing drawn, the line moves.
    std::memset(cv->cv_bitmap.bm_data, 0, 240 * 220);
    y = set("~I:256");
    EXPECT_EQ(count(0, 0, 0, 240, 220), 240 * 220);
    EXPECT_EQ(y, 24);
    // After a word the icon goes below the next line.
    std::memset(cv->cv_bitmap.bm_data, 0, 240 * 220);
    set("word ~I:9");
    int lh = f->ft_h + 1;
    EXPECT_EQ(count(209, left, 39 + lh + 4, left + 16, 39 + lh + 20), 256);
}

TEST_F(ScrollCanvas, PicturesAndLineBreaks)
{
    bitmap *p = gr_create_bitmap(20, 10);
    std::memset(p->bm_data, 77, 200);
    bitmap *pics[4] = {nullptr, p, nullptr, nullptr};
    int y = set("~P:1 ~P:0", pics);
    int left = 43 + (151 - 20) / 2;
    EXPECT_EQ(count(77, left, 39 + 4, left + 20, 39 + 14), 200);
    EXPECT_EQ(y, 4 + 10 + 4);
    gr_free_bitmap(p);
    int lh = f->ft_h + 1;
    EXPECT_EQ(set("a ~N b ~n c"), 2 * lh);
}

TEST(ScrollSteps, SixteenStepsWidenToTheWholePicture)
{
    int s[16];
    zol_scroll_steps(302, s);
    EXPECT_EQ(s[0], 302);
    EXPECT_EQ(s[1], 302 * 15 / 16);
    EXPECT_EQ(s[14], 302 * 2 / 16);
    EXPECT_EQ(s[15], 0);
    int pic, x, y, w, h;
    zol_scroll_box(0, &pic, &x, &y, &w, &h);
    EXPECT_EQ(pic, 152);
    EXPECT_EQ(w, 151);
    zol_scroll_box(1, &pic, &x, &y, &w, &h);
    EXPECT_EQ(pic, 151);
    EXPECT_EQ(x, 85);
    EXPECT_EQ(h, 264);
}

} // namespace
