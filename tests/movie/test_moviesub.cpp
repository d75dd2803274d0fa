// Movie subtitles: the cue choice, the outline mask and both overlays.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "engine/2d/font.h"
#include "engine/movie/moviesub.h"
#include "tests/support/guards/scratch.h"
#include "tests/support/writers/bytes.h"
#include "tests/support/writers/gr_writers.h"

namespace {

// An 8 x 8 mono font: 'A' a full square, 'I' one column at x 0, '.' one
// pixel at (0, 0); every other character blank.
font *square_font(void)
{
    gr_test_font f;
    f.w = 8;
    f.h = 8;
    f.baseline = 7;
    f.minchar = 32;
    f.maxchar = 127;
    for (int c = 32; c <= 127; c++) {
        std::vector<uint8_t> g(64, 0);
        for (int i = 0; i < 64; i++)
            g[(size_t)i] = c == 'A' || (c == 'I' && i % 8 == 0) || (c == '.' && i == 0);
        f.glyphs.push_back(g);
        f.widths.push_back(8);
    }
    ScratchCwd scratch("moviesub");
    write_file("square.fnt", gr_font_file(f));
    return gr_init_font("square.fnt");
}

int cell(int x, int y)
{
    return Sub_mask[(size_t)y * Sub_w + x];
}

} // namespace

TEST(MovieSubtitles, CueIsChosenByStartInclusiveEndExclusive)
{
    subtitle_cue cues[3] = {{100, 200, "one"}, {150, 300, "two"}, {300, 400, ""}};
    Sub_cues = cues;
    Sub_n = 3;
    struct {
        int t;
        const char *want;
    } cases[] = {{99, nullptr}, {100, "one"}, {199, "one"}, {200, "two"}, {299, "two"}, {300, ""}, {400, nullptr}};
    for (auto &c : cases) {
        const subtitle_cue *q = movie_subtitle_cue(c.t);
        if (!c.want)
            EXPECT_EQ(q, nullptr) << c.t;
        else
            EXPECT_STREQ(q ? q->text : "(none)", c.want) << c.t;
    }
    // An empty text, and a picture above 640 x 480, draw nothing.
    EXPECT_EQ(movie_subtitle_prepare(350, 320, 200), 0);
    EXPECT_EQ(movie_subtitle_prepare(100, 641, 480), 0);
    EXPECT_EQ(movie_subtitle_prepare(100, 640, 481), 0);
    Sub_cues = nullptr;
    Sub_n = 0;
}

TEST(MovieSubtitles, TwoLinesOn320x200AndTheOutline)
{
    font *ft = square_font();
    ASSERT_NE(ft, nullptr);
    movie_subtitle_mask(ft, "A\nI.", 320, 200);
    EXPECT_EQ(Sub_y0, 171);
    EXPECT_EQ(Sub_y1, 193);
    // Line 1: 'A' at x 156..163, rows 172..179, text wins over outline.
    for (int y = 172; y < 180; y++)
        for (int x = 156; x < 164; x++)
            ASSERT_EQ(cell(x, y), 2) << x << "," << y;
    EXPECT_EQ(cell(155, 172), 1);
    EXPECT_EQ(cell(164, 179), 1);
    EXPECT_EQ(cell(160, 171), 1);
    EXPECT_EQ(cell(160, 180), 1);
    EXPECT_EQ(cell(154, 172), 0);
    // Line 2 (row 182): "I." is 16 wide from x 152; 'I' column 152, '.' at 160.
    EXPECT_EQ(cell(152, 182), 2);
    EXPECT_EQ(cell(152, 189), 2);
    EXPECT_EQ(cell(153, 183), 1);
    EXPECT_EQ(cell(160, 182), 2);
    EXPECT_EQ(cell(161, 183), 1);
    EXPECT_EQ(cell(162, 182), 0);
    gr_close_font(ft);
}

TEST(MovieSubtitles, WideLinesAndTallBlocksStayInsideTheBorder)
{
    font *ft = square_font();
    ASSERT_NE(ft, nullptr);
    movie_subtitle_mask(ft, std::string(60, 'A').c_str(), 320, 200);
    // The border columns take the outline only.
    for (int y = 0; y < 200; y++) {
        EXPECT_EQ(cell(0, y), y >= 181 && y <= 190 ? 1 : 0) << y;
        EXPECT_EQ(cell(319, y), y >= 181 && y <= 190 ? 1 : 0) << y;
    }
    EXPECT_EQ(cell(1, 182), 2) << "a line starting at x -80 is drawn from column 1";
    EXPECT_EQ(cell(318, 182), 2);
    // Twenty lines on a picture of 40 rows: the top row is 1.
    std::string many;
    for (int i = 0; i < 20; i++)
        many += i ? "\nA" : "A";
    movie_subtitle_mask(ft, many.c_str(), 64, 40);
    EXPECT_EQ(Sub_y0, 0);
    EXPECT_EQ(Sub_y1, 40);
    for (int x = 0; x < 64; x++) {
        EXPECT_LE(cell(x, 0), 1);
        EXPECT_LE(cell(x, 39), 1);
    }
    EXPECT_EQ(cell(30, 1), 2);
    EXPECT_EQ(cell(30, 38), 2);
    gr_close_font(ft);
}

TEST(MovieSubtitles, OverlaysUseTheNearestWhiteAndBlackAndScale)
{
    font *ft = square_font();
    ASSERT_NE(ft, nullptr);
    movie_subtitle_mask(ft, "A", 32, 24);
    // Rows 8..15 text at x 12..19.
    uint8_t pal[768];
    for (int i = 0; i < 768; i++)
        pal[i] = 30;
    auto set = [&](int i, int r, int g, int b) {
        pal[i * 3] = (uint8_t)r;
        pal[i * 3 + 1] = (uint8_t)g;
        pal[i * 3 + 2] = (uint8_t)b;
    };
    set(9, 63, 63, 63);
    set(5, 63, 63, 63);
    set(7, 1, 0, 0);
    set(3, 0, 1, 0);
    set(200, 0x40 | 2, 0, 0); // the low 6 bits count: (2, 0, 0) is farther than 7 and 3
    std::vector<uint8_t> pic(32 * 24, 77);
    movie_subtitle_overlay(pic.data(), 32, 0, 0, pal);
    EXPECT_EQ(pic[10 * 32 + 12], 5) << "the lower of two pure whites";
    EXPECT_EQ(pic[10 * 32 + 11], 3) << "the lower of two blacks at the same distance";
    EXPECT_EQ(pic[10 * 32 + 10], 77);
    // The same mask scaled twice over a 64 x 48 picture.
    std::vector<uint32_t> big(64 * 48, 0x11223344u);
    movie_subtitle_overlay32(big.data(), 64, 48);
    EXPECT_EQ(big[20 * 64 + 24], 0xFFFFFFFFu);
    EXPECT_EQ(big[21 * 64 + 39], 0xFFFFFFFFu);
    EXPECT_EQ(big[20 * 64 + 22], 0xFF000000u);
    EXPECT_EQ(big[20 * 64 + 20], 0x11223344u);
    EXPECT_EQ(big[0], 0x11223344u);
    gr_close_font(ft);
}
