// Fonts: the loader and its errors, measuring with kerning, mono and colour
// drawing, the underline sign, centring, and the composed Latin-1 letters.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "engine/2d/font.h"
#include "engine/2d/gr.h"
#include "engine/2d/palette.h"
#include "engine/base/lebytes.h"
#include "tests/support/writers/bytes.h"
#include "tests/support/guards/death.h"
#include "tests/support/guards/gr_canvas.h"
#include "tests/support/writers/gr_writers.h"
#include "tests/support/setups/run_log.h"

namespace {

std::string tmp_path(const std::string &name)
{
    return bin_tmp_path("tmp_2d_font", name);
}

using Canvas = TestCanvas;

// Sends a font built in memory through a real file and the real loader. The loaded font also
// becomes the current canvas's font, so callers create a canvas first. The caller closes the
// result.
font *load(const gr_test_font &f, const std::string &name)
{
    write_file(tmp_path(name), gr_font_file(f));
    return gr_init_font(tmp_path(name).c_str());
}

// A font of empty glyphs, codes minc..maxc.
gr_test_font blank_font(int w, int h, int minc, int maxc, int flags = 0)
{
    gr_test_font f;
    f.w = w;
    f.h = h;
    f.flags = flags;
    // For 12 rows this gives 9, the row where a six-row letter placed at row 4 ends.
    f.baseline = h - 3;
    f.minchar = minc;
    f.maxchar = maxc;
    // One glyph and one width are added per code, so both lists are indexed by code - minc. A
    // glyph here takes one byte per pixel, w * h in all.
    for (int c = minc; c <= maxc; c++) {
        f.glyphs.push_back(std::vector<uint8_t>((size_t)(w * h), 0));
        f.widths.push_back(w);
    }
    return f;
}

// Sets rows of a glyph from text ('#' ink) starting at row y0.
void set_glyph(gr_test_font &f, int c, int y0, const std::vector<std::string> &rows)
{
    // The glyph is cleared first, so short rows and rows not given stay empty. Nothing checks the
    // bounds: y0 plus the number of rows must not pass the height, and no row may be longer than
    // f.w, or its ink would run into the next one.
    std::vector<uint8_t> &g = f.glyphs[(size_t)(c - f.minchar)];
    std::fill(g.begin(), g.end(), 0);
    for (size_t r = 0; r < rows.size(); r++)
        for (size_t x = 0; x < rows[r].size(); x++)
            g[(y0 + r) * f.w + x] = rows[r][x] == '#';
}

// A glyph of a loaded mono font as text rows.
std::string glyph_rows(const font *ft, int c)
{
    // A proportional font has a width per glyph, indexed by code minus the first code; otherwise
    // ft_w holds for each glyph. The Latin-1 tests depend on the first case, because the loader
    // turns an extended font into a proportional one.
    const uint8_t *g = gr_font_glyph(ft, c);
    int w = (ft->ft_flags & FT_PROPORTIONAL) ? ft->ft_widths[c - ft->ft_minchar] : ft->ft_w;
    // Rows are padded to whole bytes: widths 6 and 8 take one byte, width 9 takes two.
    int rb = (w + 7) / 8;
    std::string s;
    for (int y = 0; y < ft->ft_h; y++) {
        // The leftmost pixel is the highest bit. For x = 10 this reads byte 1, bit 5. With the
        // newline a row is w + 1 characters, so tests on 6-wide fonts cut rows out in steps of 7.
        for (int x = 0; x < w; x++)
            s += (g[y * rb + (x >> 3)] >> (7 - (x & 7))) & 1 ? '#' : '.';
        s += '\n';
    }
    return s;
}

// Ends each row with a newline, the form glyph_rows returns, so the two can be compared directly.
std::string lines(const std::vector<std::string> &v)
{
    std::string s;
    for (const std::string &l : v)
        s += l + "\n";
    return s;
}

} // namespace

TEST(FontLoad, BadFilesStopWithTheirMessages)
{
    // One valid file of each kind is built first. Each case copies one and breaks a single thing
    // in it, so the message can be traced to that damage.
    gr_test_font mono = gr_font_make(GR_FONT_MONO);
    std::vector<uint8_t> good = gr_font_file(mono);
    gr_test_font prop = gr_font_make(GR_FONT_PROP);
    std::vector<uint8_t> pgood = gr_font_file(prop);
    gr_test_font color = gr_font_make(GR_FONT_COLOR);
    std::vector<uint8_t> cgood = gr_font_file(color);
    gr_test_font kerned = gr_font_make(GR_FONT_KERNED);
    std::vector<uint8_t> kgood = gr_font_file(kerned);
    struct Case {
        const char *name;
        std::vector<uint8_t> bytes;
        const char *message;
    } cases[] = {
        {"seven.fnt", std::vector<uint8_t>(good.begin(), good.begin() + 7), "File %s is not a font file"},
        {"magic.fnt", good, "File %s is not a font file"},
        {"size27.fnt", good, "File %s is not a font file"},
        {"sizebig.fnt", good, "File %s is not a font file"},
        {"cut.fnt", std::vector<uint8_t>(good.begin(), good.end() - 1), "Font file %s is too short"},
        {"nochars.fnt", good, "Font file %s has no characters"},
        {"widths.fnt", pgood, "Font file %s has a bad header"},
        {"dataoff.fnt", pgood, "Font file %s has a bad header"},
        {"kern.fnt", kgood, "Font file %s has a bad header"},
        {"glyphs.fnt", good, "Font file %s is too short"},
        {"cglyphs.fnt", cgood, "Font file %s is too short"},
        {"cpal.fnt", std::vector<uint8_t>(cgood.begin(), cgood.end() - 1), "Font file %s is too short"},
        {"pglyphs.fnt", pgood, "Font file %s is too short"},
        {"negwidth.fnt", pgood, "Font file %s has a bad header"},
        {"neghigh.fnt", good, "Font file %s has a bad header"},
    };
    // The patches find their case by position. A case inserted in the middle of the list shifts
    // the later ones, and these indices must move with it. The added 8 skips the signature and the
    // size field, so the second number is an offset in the header.
    cases[1].bytes[0] = 'q';
    // The highest header field patched below is four bytes at offset 24 and so ends at 28. A block
    // of 27 bytes cannot hold it.
    patch_u32(cases[2].bytes, 4, 27);
    // One byte more than 16 MiB.
    patch_u32(cases[3].bytes, 4, 16777217);
    cases[5].bytes[8 + 8] = 100; // minchar above maxchar
    cases[5].bytes[8 + 9] = 99;
    // Offsets count from the start of the block, which is 8 bytes into the file. The file's full
    // size is therefore 8 bytes past the end.
    patch_u32(cases[6].bytes, 8 + 20, (uint32_t)pgood.size()); // width table past the block
    // The largest signed 32-bit value: adding even 1 to it in that type would overflow, so a
    // bounds check has to cope with that.
    patch_u32(cases[7].bytes, 8 + 12, 0x7FFFFFFF);
    // Exactly the number of bytes after the first 8, so the kerning table would start where the
    // data ends, with no byte left for it.
    patch_u32(cases[8].bytes, 8 + 24, (uint32_t)(kgood.size() - 8));
    cases[9].bytes[8 + 2] = 40; // height 40: the glyphs pass the block
    cases[10].bytes[8 + 2] = 40;
    // A width that makes the proportional glyphs run past the block.
    {
        // The header says where the table of 16-bit little-endian widths starts. Bytes 2 and 3 are
        // the second width, set to 0x00FF = 255. Putting 0xFF in byte 1 makes the first width
        // negative by its sign bit.
        uint32_t woff = read_u32le(&pgood[8 + 20]);
        cases[12].bytes[8 + woff + 2] = 0xFF;
        cases[12].bytes[8 + woff + 3] = 0x00;
        cases[13].bytes[8 + woff + 1] = 0xFF; // a negative width
    }
    // The height was 10, so with this high byte it reads 0xFF0A, which is -246 as a signed 16-bit
    // number.
    cases[14].bytes[8 + 3] = 0xFF; // a negative height
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Written before the death test starts, so that the child process finds the file in place.
        write_file(tmp_path(c.name), c.bytes);
        char msg[300];
        std::snprintf(msg, sizeof msg, c.message, tmp_path(c.name).c_str());
        // The loader ends the process with code 1, so the call has to run in a child. The pattern
        // is matched against standard error alone, which is why standard output is joined to it
        // first.
        EXPECT_EXIT(
            {
                join_stdout_to_stderr();
                gr_init_font(tmp_path(c.name).c_str());
            },
            testing::ExitedWithCode(1), lit_re(std::string("Error: ") + msg));
    }
    EXPECT_EXIT(
        {
            join_stdout_to_stderr();
            gr_init_font(tmp_path("missing.fnt").c_str());
        },
        testing::ExitedWithCode(1), lit_re("Can't open font file " + tmp_path("missing.fnt")));
}

TEST(FontMeasure, SizesSpacingAndKerning)
{
    Canvas cv(100, 40);
    font *mono = load(gr_font_make(GR_FONT_MONO), "m.fnt");
    // Loading a font selects it and sets both font colours to 0. That is why the drawing tests set
    // their colours after the load.
    EXPECT_EQ(cv.cv->cv_font, mono);
    EXPECT_EQ(cv.cv->cv_font_fg_color, 0);
    EXPECT_EQ(cv.cv->cv_font_bg_color, 0);
    int w, h, aw;
    // The newline at the end opens a second line, so the height is 2 * 10, while the width is that
    // of "ab", 2 * 6.
    gr_get_string_size("ab\n", &w, &h, &aw);
    EXPECT_EQ(w, 12);
    EXPECT_EQ(h, 20);
    EXPECT_EQ(aw, 6);
    gr_get_string_size("", &w, &h, &aw);
    // Even an empty string is one line high.
    EXPECT_EQ(w, 0);
    EXPECT_EQ(h, 10);
    gr_get_string_size("abc\nx", &w, &h, &aw);
    // The widest line counts: "abc" gives 3 * 6, and the "x" below it does not add to that.
    EXPECT_EQ(w, 18);
    int cw, sp;
    get_char_width(1, 0, &cw, &sp); // below the font: fixed width advances the full width
    EXPECT_EQ(cw, 0);
    // Loading the second font makes it current, so the measurements from here on are taken with
    // it.
    font *kern = load(gr_font_make(GR_FONT_KERNED), "k.fnt");
    get_char_width(1, 0, &cw, &sp);
    EXPECT_EQ(sp, kern->ft_w / 2) << "a proportional font advances half its width";
    // Width and advance are separate results. Kerning leaves the glyph's width at 6 and pulls the
    // next letter 2 columns closer, so the advance is 4. The pair A and B has no kerning and
    // advances the full 6.
    get_char_width('A', 'V', &cw, &sp);
    EXPECT_EQ(cw, 6);
    EXPECT_EQ(sp, 4);
    get_char_width('A', 'B', &cw, &sp);
    EXPECT_EQ(sp, 6);
    // A newline has no kerning with the letter before it.
    get_char_width('A', '\n', &cw, &sp);
    EXPECT_EQ(sp, 6);
    gr_get_string_size("AV", &w, &h, &aw);
    // The A advances 4 and the V, with nothing after it, takes its full 6.
    EXPECT_EQ(w, 4 + 6);
    gr_close_font(kern);
    gr_close_font(mono);
}

TEST(FontDraw, MonoTextWithAndWithoutBackground)
{
    Canvas cv(40, 20, 9);
    font *f = load(gr_font_make(GR_FONT_MONO), "m2.fnt");
    // A background of -1 leaves the pixels without ink alone, so the canvas colour 9 shows as dots
    // in the rows below.
    gr_set_fontcolor(5, -1);
    gr_string(2, 3, "T");
    EXPECT_EQ(cv.rows(2, 3, 6, 10, 9), lines({"......", "#####.", "..#...", "..#...", "..#...", "..#...", "..#...",
                                              "..#...", "......", "......"}));
    EXPECT_EQ(cv.at(2, 4), 5);
    gr_set_fontcolor(5, 3);
    gr_string(20, 3, "T");
    // The top row of the glyph has no ink, so this pixel shows the background colour 3, which is
    // now painted.
    EXPECT_EQ(cv.at(20, 3), 3);
    EXPECT_EQ(cv.at(20, 4), 5);
    EXPECT_EQ(cv.at(26, 3), 9) << "only the glyph's width is drawn";
    gr_close_font(f);
}

TEST(FontDraw, UnderlineSignMarksTheNextLetter)
{
    Canvas cv(60, 12, 0);
    font *f = load(gr_font_make(GR_FONT_MONO), "m3.fnt");
    gr_set_fontcolor(7, -1);
    gr_string(0, 0, "&FI");
    // '&' takes no room when drawn: F at 0, I at 6. Row baseline + 2 (9) is filled under F only.
    EXPECT_EQ(cv.rows(0, 9, 12, 1), "######......\n");
    EXPECT_EQ(cv.at(0, 1), 7);
    EXPECT_EQ(cv.at(7, 1), 7) << "the I follows right after the F";
    gr_close_font(f);
}

TEST(FontDraw, CentringAndOffScreenText)
{
    Canvas cv(20, 30, 0);
    font *f = load(gr_font_make(GR_FONT_MONO), "m4.fnt");
    gr_set_fontcolor(4, -1);
    gr_string(GR_STRING_CENTER, 0, "I\nII");
    EXPECT_EQ(cv.rows(0, 1, 20, 1), "........###.........\n"); // (20 - 6) / 2 = 7, ink at 8..10
    // Each line is centred by its own width: "II" is 12 wide and starts at (20 - 12) / 2 = 4,
    // which puts the ink at 5..7 and 11..13.
    EXPECT_EQ(cv.rows(0, 11, 20, 1), ".....###...###......\n");
    Canvas cv2(100, 30, 0);
    // The font and its colours belong to a canvas, so the new one has to be given both.
    gr_set_curfont(f);
    gr_set_fontcolor(4, -1);
    // The text would end at -50 + 36 = -14, left of column 0.
    gr_string(-50, 10, "ABCDEF"); // 36 wide: off screen
    int drawn = 0;
    for (int i = 0; i < 3000; i++)
        drawn += cv2.cv->cv_bitmap.bm_data[i] != 0;
    EXPECT_EQ(drawn, 0);
    // Partly off: the clipped path draws what is inside and leaves the last font colour current.
    gr_setcolor(99);
    // The letter covers columns 96..101 and rows 25..34 of a 100 by 30 canvas, so its right and
    // bottom parts are cut. Colour 99 was set just before, so finding 4 afterwards shows that this
    // path changes the canvas colour.
    gr_string(96, 25, "T");
    EXPECT_EQ(cv2.at(96, 26), 4);
    EXPECT_EQ(cv2.cv->cv_color, 4);
    // Pixels cut off still use their colour: the last is the glyph's
    // bottom-right background pixel, although the last one inside is ink.
    gr_set_fontcolor(4, 6);
    // Columns 98 and 99 and rows 28 and 29 are left of the glyph. Its empty top row shows 6, and
    // the T's bar in the next row shows 4.
    gr_string(98, 28, "T");
    EXPECT_EQ(cv2.at(98, 29), 4);
    EXPECT_EQ(cv2.at(98, 28), 6);
    EXPECT_EQ(cv2.cv->cv_color, 6);
    gr_close_font(f);
}

TEST(FontDraw, ColourFontsDrawRemappedGlyphsMasked)
{
    uint8_t pal[768], fade[34 * 256];
    // The palette has to be in place before the load, since the font's own colours are matched to
    // it.
    gr_palette_make(pal, fade);
    std::memcpy(gr_palette, pal, 768);
    // Forgets colour matches worked out earlier, so that gr_find_closest_color does not answer for
    // a palette that has been replaced.
    Num_computed_colors = 0;
    gr_test_font cf = gr_font_make(GR_FONT_COLOR);
    Canvas cv(30, 12, 200);
    font *f = load(cf, "c.fnt");
    gr_string(0, 0, "&T");
    // '&' is an ordinary glyph here: T starts at 6. Row 1 of T uses font colour 10.
    int want = gr_find_closest_color(cf.palette[30], cf.palette[31], cf.palette[32]);
    EXPECT_EQ(cv.at(6, 1), want);
    EXPECT_EQ(cv.at(6, 0), 200) << "transparent pixels leave the canvas";
    EXPECT_NE(cv.at(1, 1), 200) << "the & glyph is drawn";
    gr_close_font(f);
}

// The letters fill rows 4..9 of 12, which leaves four rows above and two below. An accent of two
// rows goes to rows 1 and 2, with row 3 kept empty between it and the letter.
TEST(Latin1, TwelveRowLetterGetsEachAccentWhereItBelongs)
{
    gr_test_font f = blank_font(6, 12, 32, 127);
    std::vector<std::string> a = {"######", "#....#", "#....#", "#....#", "#....#", "######"};
    set_glyph(f, 'a', 4, a);
    set_glyph(f, 'c', 4, a);
    set_glyph(f, 'u', 4, a);
    set_glyph(f, 'n', 4, a);
    set_glyph(f, '?', 4, {"###...", "#.....", "#.....", "#.....", "#.....", "#....."});
    Canvas cv(10, 10);
    font *ft = load(f, "l12.fnt");
    // The source was a fixed-width font ending at 127. Extending it raises the last code to 255
    // and makes it proportional.
    EXPECT_EQ(ft->ft_maxchar, 255);
    EXPECT_TRUE(ft->ft_flags & FT_PROPORTIONAL);
    const std::string letter = lines(a);
    const std::string gap = "......\n";
    EXPECT_EQ(glyph_rows(ft, 0xE1), gap +
                                        "..#...\n"
                                        ".#....\n" +
                                        gap + letter + gap + gap);
    EXPECT_EQ(glyph_rows(ft, 0xE0), gap +
                                        ".#....\n"
                                        "..#...\n" +
                                        gap + letter + gap + gap);
    EXPECT_EQ(glyph_rows(ft, 0xE2), gap +
                                        "..#...\n"
                                        ".#.#..\n" +
                                        gap + letter + gap + gap);
    // The dots take one row, placed directly above the gap in row 2; row 1 stays empty.
    EXPECT_EQ(glyph_rows(ft, 0xE4), gap + gap + "#..#..\n" + gap + letter + gap + gap);
    // The mark under the letter uses the two free rows below it, 10 and 11, and the letter itself
    // does not move.
    EXPECT_EQ(glyph_rows(ft, 0xE7), gap + gap + gap + gap + letter +
                                        "..#...\n"
                                        ".##...\n");
    // Turned within its ink box (columns 0..2).
    EXPECT_EQ(glyph_rows(ft, 0xBF),
              gap + gap + gap + gap + lines({"..#...", "..#...", "..#...", "..#...", "..#...", "###..."}) + gap + gap);
    EXPECT_EQ(glyph_rows(ft, 'a'), gap + gap + gap + gap + letter + gap + gap) << "the base stays";
    // Codes that are not composed draw as the (empty) space.
    EXPECT_EQ(ft->ft_widths[0xB0 - 32], 6);
    // Compares the pointers and not the pixels: such codes share the space's glyph and have no
    // copy of their own.
    EXPECT_EQ(gr_font_glyph(ft, 0xB0), gr_font_glyph(ft, ' '));
    gr_close_font(ft);
}

TEST(Latin1, TildeAndLettersWithLittleRoomAbove)
{
    gr_test_font f = blank_font(6, 12, 32, 127);
    set_glyph(f, 'n', 4, {"######", "#....#", "#....#", "#....#", "#....#", "######"});
    // No identical neighbours: the restricted squash fails and the accent touches the letter.
    set_glyph(f, 'O', 1, {".###.", "#...#", "#.#.#", "#...#", ".###."});
    Canvas cv(10, 10);
    font *ft = load(f, "lt.fnt");
    // The first four rows, 7 characters each: an empty row, the two rows of the tilde and the gap
    // above the n.
    EXPECT_EQ(glyph_rows(ft, 0xF1).substr(0, 4 * 7), "......\n.###.#\n#..##.\n......\n");
    // Only row 0 is free above this O, so one pixel is all the accent gets. The letter's top row
    // has ink in columns 1..3 around its centre, 2, so the first free column is 4.
    EXPECT_EQ(glyph_rows(ft, 0xD3).substr(0, 3 * 7), "....#.\n.###..\n#...#.\n")
        << "the first free column right of the centre in the letter's top row";
    gr_close_font(ft);

    // Eight rows, a letter from row 0 with repeated rows: squashed to make one accent row and a gap.
    gr_test_font g = blank_font(6, 8, 32, 127);
    // Nothing is free above the letter, which needs one accent row and one gap row. Two of its
    // four equal rows are dropped, so five rows become three and its last row stays at row 4.
    set_glyph(g, 'U', 0, {"#...#", "#...#", "#...#", "#...#", ".###."});
    ft = load(g, "l8.fnt");
    EXPECT_EQ(glyph_rows(ft, 0xDA), "..##..\n......\n#...#.\n#...#.\n.###..\n......\n......\n......\n");
    gr_close_font(ft);
}

// The loop of checks covers rows 1 to 4: two accent rows, an empty row and the first row of the
// stem. A dot left over from the base letter would show up in row 3.
TEST(Latin1, DetachedDotOfIGoesBeforeTheAccent)
{
    Canvas cv(10, 10);
    font *ft = load(gr_font_make(GR_FONT_MONO), "li.fnt");
    std::string g = glyph_rows(ft, 0xEC); // i grave
    EXPECT_EQ(g.substr(7, 7), ".#....\n") << g;
    EXPECT_EQ(g.substr(14, 7), "..#...\n") << g;
    EXPECT_EQ(g.substr(21, 7), "......\n") << g;
    EXPECT_EQ(g.substr(28, 7), "..#...\n") << g;
    gr_close_font(ft);
}

// The letter fills all 30 rows. Three accent rows and one gap row are needed, so 4 rows must go
// and 26 remain, rows 4..29. The two bars differ from the rows around them and must both survive.
TEST(Latin1, TallCapitalIsSquashedToMakeRoom)
{
    gr_test_font f = blank_font(8, 30, 32, 127);
    std::vector<std::string> A(30, "#......#");
    A[0] = "########";
    A[15] = "########";
    set_glyph(f, 'A', 0, A);
    Canvas cv(10, 10);
    font *ft = load(f, "l30.fnt");
    std::string g = glyph_rows(ft, 0xC1);
    std::vector<std::string> rows;
    // Steps of 9: eight pixels and the newline, which is left out of each row.
    for (size_t i = 0; i < g.size(); i += 9)
        rows.push_back(g.substr(i, 8));
    ASSERT_EQ(rows.size(), 30u);
    EXPECT_NE(rows[0], "........");
    EXPECT_NE(rows[2], "........");
    EXPECT_EQ(rows[3], "........") << g;
    EXPECT_EQ(rows[4], "########") << "the letter starts below the gap";
    EXPECT_EQ(rows[29], "#......#");
    int bars = 0;
    for (int y = 4; y < 30; y++)
        bars += rows[(size_t)y] == "########";
    EXPECT_EQ(bars, 2) << "the squash drops repeated rows only";
    gr_close_font(ft);
}

// Of the fonts tried here, those with codes 32..127 are extended to 255. One that already reaches
// 200 keeps its range, and so does one that starts at 98, after the 'a' that accented letters
// would be built on.
TEST(Latin1, WhichFontsAreExtended)
{
    Canvas cv(10, 10);
    gr_test_font f200 = blank_font(6, 10, 32, 200);
    set_glyph(f200, 'a', 3, {"#####"});
    font *ft = load(f200, "l200.fnt");
    EXPECT_EQ(ft->ft_maxchar, 200);
    EXPECT_EQ(ft->ft_chars, nullptr);
    gr_close_font(ft);
    gr_test_font f98 = blank_font(6, 10, 98, 127);
    ft = load(f98, "l98.fnt");
    EXPECT_EQ(ft->ft_maxchar, 127);
    gr_close_font(ft);

    // A proportional font of 96 codes becomes 256 codes; others draw as the space.
    gr_test_font p = gr_font_make(GR_FONT_PROP);
    ft = load(p, "lp.fnt");
    EXPECT_EQ(ft->ft_maxchar, 255);
    // Widths are indexed by code minus the first code, here 32, so entry 0 is the space.
    EXPECT_EQ(ft->ft_widths[0x90 - 32], ft->ft_widths[0]);
    EXPECT_EQ(gr_font_glyph(ft, 0x90), gr_font_glyph(ft, ' '));
    EXPECT_EQ(ft->ft_widths[0xE9 - 32], ft->ft_widths['e' - 32]) << "composed letters keep the base's width";
    EXPECT_NE(gr_font_glyph(ft, 0xE9), gr_font_glyph(ft, ' '));
    gr_close_font(ft);

    // A full code-page-437 font copies its own glyph, or composes where the page has none.
    gr_test_font full = blank_font(6, 10, 0, 255);
    // Code 130 is e acute in code page 437, and Latin-1 has that letter at 0xE9. The glyph must
    // therefore show up there, replacing the font's own glyph at 0xE9.
    set_glyph(full, 130, 0, {"##.##."});
    set_glyph(full, 'A', 3, {".###.", "#...#", "#####", "#...#", "#...#"});
    ft = load(full, "l256.fnt");
    EXPECT_EQ(glyph_rows(ft, 0xE9).substr(0, 7), "##.##.\n");
    // Code page 437 has no A acute, so this one is composed from the A, whose ink starts at row 3.
    // Row 1 then holds part of the accent.
    std::string ga = glyph_rows(ft, 0xC1);
    EXPECT_NE(ga.substr(7, 7), "......\n") << ga;
    EXPECT_EQ(ft->ft_chars, nullptr);
    gr_close_font(ft);

    EXPECT_EQ(gr_latin1_drawn(0xE9), 1);
    EXPECT_EQ(gr_latin1_drawn(0xBF), 1);
    EXPECT_EQ(gr_latin1_drawn('e'), 0);
    // A with a tilde counts as not drawn, so being an accented Latin-1 letter is not enough for a
    // 1.
    EXPECT_EQ(gr_latin1_drawn(0xE3), 0);
}

TEST(FixtureFonts, PaletteAndGameFontsOfTheFixtureLoad)
{
    const std::string dir = tmp_path("fixture");
    gr_write_fixture(dir);
    // The palette table is loaded before the fonts because colour fonts are matched to the current
    // palette while loading.
    gr_use_palette_table((dir + "/PALETTE.256").c_str());
    Canvas cv(200, 20);
    for (const char *name :
         {"FNTECLL_.fnt", "FNTECLMU.fnt", "FNTECLMS.fnt", "FNTECLMT.fnt", "FNTEMLS_.fnt", "FNTECHL_.fnt",
          "FNTECHMU.fnt", "FNTECHMS.fnt", "FNTECHMT.fnt", "FNTEMHS_.fnt", "FNTEMFL_.FNT", "FNTEMFM_.FNT",
          "FNTEMFS_.FNT", "font1-1.fnt", "font2-2.fnt", "font2-3.fnt"}) {
        font *f = gr_init_font((dir + "/" + name).c_str());
        EXPECT_EQ(f->ft_h, 10) << name;
        EXPECT_EQ(f->ft_maxchar, 255) << name;
        gr_set_fontcolor(1, -1);
        // Ends with a letter above 127, so the extended part of each font is drawn as well. The
        // drawing has to complete; its pixels are not compared.
        gr_string(0, 0, "Men\xFA");
        gr_close_font(f);
    }
}
