// RLE rows, their expanders and the expanded-texture cache.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "engine/2d/gr.h"
#include "engine/2d/rle.h"
#include "tests/support/guards/death.h"
#include "tests/support/writers/gr_writers.h"

TEST(RleRow, ExpandersCutRunsToTheWindow)
{
    // A byte from 0xE0 up is a run: the low five bits are the count, and the value follows. A
    // count of 0 ends the row, so 05 E3 07 E0 means 5, 7, 7, 7. A pixel of 0xF0 has to be a run of
    // one, since it would read as a code itself. x1 and x2 are both inclusive, and the masked form
    // leaves the destination alone where the row has 255.
    struct Case {
        std::vector<uint8_t> row;
        int x1, x2;
        std::vector<uint8_t> plain, masked; // destination starts as 9s
    } cases[] = {
        {{0x05, 0xE3, 0x07, 0xE0}, 0, 3, {5, 7, 7, 7}, {5, 7, 7, 7}},
        {{0x05, 0xE3, 0x07, 0xE0}, 2, 3, {7, 7}, {7, 7}},
        {{0x05, 0xE3, 0x07, 0xE0}, 0, 5, {5, 7, 7, 7, 9, 9}, {5, 7, 7, 7, 9, 9}}, // row ends early
        {{0x05, 0xE3, 0x07, 0xE0}, 3, 2, {}, {}},
        {{0x01, 0xE4, 0xFF, 0x02, 0xE0}, 0, 5, {1, 255, 255, 255, 255, 2}, {1, 9, 9, 9, 9, 2}},
        {{0xE1, 0xF0, 0xE0}, 0, 0, {0xF0}, {0xF0}},
        // No end code: the row's length stops expansion.
        {{0x03, 0xE2, 0x04}, 0, 4, {3, 4, 4, 9, 9}, {3, 4, 4, 9, 9}},
        // A run code as the last byte (its value missing) ends the row there.
        {{0x03, 0xE5}, 0, 3, {3, 9, 9, 9}, {3, 9, 9, 9}},
        // A run of 31 cut on both sides.
        {{0xFF, 0x11, 0xE0}, 10, 12, {0x11, 0x11, 0x11}, {0x11, 0x11, 0x11}},
    };
    for (const Case &c : cases) {
        for (int masked = 0; masked < 2; masked++) {
            const std::vector<uint8_t> &want = masked ? c.masked : c.plain;
            // The first element receives pixel x1, not pixel 0. The two extra 9s catch writes past
            // the window, and they keep the buffer from being empty when x2 is below x1.
            std::vector<uint8_t> dst(want.size() + 2, 9);
            if (masked)
                gr_rle_expand_scanline_masked(dst.data(), c.row.data(), (int)c.row.size(), c.x1, c.x2);
            else
                gr_rle_expand_scanline(dst.data(), c.row.data(), (int)c.row.size(), c.x1, c.x2);
            for (size_t i = 0; i < want.size(); i++)
                EXPECT_EQ(dst[i], want[i]) << "case x1=" << c.x1 << " masked=" << masked << " at " << i;
            EXPECT_EQ(dst[want.size()], 9) << "nothing past the window";
            EXPECT_EQ(dst[want.size() + 1], 9);
        }
        // The generic expander writes the plain window through gr_bm_pixel,
        // here at column 1 of row 1 of a small bitmap.
        const int w = (int)c.plain.size() + 3;
        // The bitmap has a spare row above and below and spare columns on both sides. A write that
        // strays from row 1 in any direction therefore replaces a 9.
        std::vector<uint8_t> px((size_t)(w * 3), 9);
        bitmap bm{};
        gr_init_bitmap(&bm, BM_LINEAR, 0, 0, w, 3, w, px.data());
        gr_rle_expand_scanline_generic(&bm, 1, 1, c.row.data(), (int)c.row.size(), c.x1, c.x2);
        for (int i = 0; i < w * 3; i++) {
            int col = i % w - 1;
            // Pixels outside the window must still be 9. Index 255 is expected to be written here,
            // as in the plain expander.
            uint8_t want = (i / w == 1 && col >= 0 && col < (int)c.plain.size()) ? c.plain[(size_t)col] : 9;
            EXPECT_EQ(px[(size_t)i], want) << "generic, case x1=" << c.x1 << " at " << i;
        }
    }
}

TEST(RleRow, DecodeStopsAtTheDestinationWidth)
{
    uint8_t row[] = {0xFF, 0x22, 0xFF, 0x33}; // 62 pixels, no end code
    std::vector<uint8_t> dst(42, 0);
    // Each 0xFF is a run of 31, so the row codes 62 pixels. The result is that full length,
    // although only 40 are stored, and a caller can tell from it that the row did not fit.
    EXPECT_EQ(gr_rle_decode(row, sizeof row, dst.data(), 40), 62);
    EXPECT_EQ(dst[30], 0x22);
    EXPECT_EQ(dst[31], 0x33);
    EXPECT_EQ(dst[39], 0x33);
    EXPECT_EQ(dst[40], 0);
}

TEST(RleRow, EncoderOfTheWritersRoundTrips)
{
    uint8_t px[40];
    // The five 0xF0 pixels collide with the run codes. The 33 threes exceed the longest run of 31
    // and need more than one code. The last two pixels, 38 and 39, are single values.
    for (int i = 0; i < 40; i++)
        px[i] = i < 5 ? 0xF0 : i < 38 ? 3 : (uint8_t)i;
    std::vector<uint8_t> codes = gr_rle_row_codes(px, 40);
    // 0xE0 plus a count of 5.
    EXPECT_EQ(codes[0], 0xE5);
    EXPECT_EQ(codes[1], 0xF0);
    uint8_t out[40];
    EXPECT_EQ(gr_rle_decode(codes.data(), (int)codes.size(), out, 40), 40);
    EXPECT_EQ(0, std::memcmp(out, px, 40));
}

TEST(RleBlock, LoaderCheckRefusesBlocksThatDoNotFit)
{
    std::vector<uint8_t> px(8 * 4, 5);
    std::vector<uint8_t> good = gr_rle_block(px.data(), 8, 4);
    EXPECT_EQ(gr_rle_block_valid(good.data(), good.size(), 8, 4), 1);
    // The data is one byte shorter than the size stored at its start.
    EXPECT_EQ(gr_rle_block_valid(good.data(), good.size() - 1, 8, 4), 0) << "size field past the data";
    EXPECT_EQ(gr_rle_block_valid(good.data(), good.size(), 9, 4), 0) << "rows code another width";
    std::vector<uint8_t> bad = good;
    bad[0]++;
    EXPECT_EQ(gr_rle_block_valid(bad.data(), bad.size(), 8, 4), 0) << "size field off by one";
    bad = good;
    // The size field takes the first four bytes and is followed by one length byte per row, so
    // byte 4 is the length of the first row. Even a blank row needs codes, so 0 is refused.
    bad[4] = 0;
    EXPECT_EQ(gr_rle_block_valid(bad.data(), bad.size(), 8, 4), 0) << "empty row";
    // Four size bytes and four row lengths need 8 bytes. With only 6, the check has to refuse
    // before it reads the whole table.
    EXPECT_EQ(gr_rle_block_valid(good.data(), 6, 8, 4), 0) << "shorter than its row table";
}

namespace {

// The bitmap points into block, so the two must live together. A copied Texture would have a
// bitmap that still points at the pixels of the first.
struct Texture {
    std::vector<uint8_t> block;
    bitmap bm;
    explicit Texture(uint8_t value, int w = 64, int h = 64)
    {
        std::vector<uint8_t> px((size_t)(w * h));
        // In a 64-wide texture the first column is one higher than the rest, which shows whether
        // rows of the expanded copy start where they should.
        for (int i = 0; i < w * h; i++)
            px[i] = (uint8_t)(value + (i % 64 == 0 ? 1 : 0));
        block = gr_rle_block(px.data(), w, h);
        gr_init_bitmap(&bm, BM_LINEAR, 0, 0, w, h, w, block.data());
        bm.bm_flags = BM_FLAG_RLE | BM_FLAG_TRANSPARENT;
    }
};

} // namespace

TEST(RleCache, ExpandsOnceAndReturnsTheSameCopy)
{
    Texture t(40);
    rle_cache_flush();
    // The counters are compared as differences, so the test does not depend on what earlier tests
    // added to them.
    int hits = rle_hits, misses = rle_misses;
    bitmap *a = rle_expand_texture(&t.bm);
    bitmap *b = rle_expand_texture(&t.bm);
    EXPECT_EQ(a, b);
    EXPECT_EQ(rle_hits, hits + 1);
    EXPECT_EQ(rle_misses, misses + 1);
    // The copy holds plain pixels, so the RLE flag must be gone or drawing code would decode it
    // again. Transparency is a property of the picture and stays.
    EXPECT_EQ(a->bm_flags, BM_FLAG_TRANSPARENT);
    EXPECT_EQ(a->bm_data[0], 41);
    EXPECT_EQ(a->bm_data[1], 40);
    EXPECT_EQ(a->bm_data[64 * 63 + 63], 40);
}

TEST(RleCache, FillsEntriesInTurnThenReplacesTheLeastRecentlyUsed)
{
    std::vector<Texture *> t;
    // Two textures more than the 32 cache entries. They are allocated one by one because the cache
    // knows a texture by the address of its bitmap, which must not move when the vector grows.
    for (int i = 0; i < 34; i++)
        t.push_back(new Texture((uint8_t)i));
    rle_cache_flush();
    // The first entry to be filled is read and not assumed to be 0, so all positions below are
    // relative to it and wrap at 32.
    int start = rle_next;
    for (int i = 0; i < 32; i++) {
        rle_expand_texture(&t[i]->bm);
        EXPECT_EQ(rle_cache[(start + i) % 32].source, &t[i]->bm) << i;
    }
    // Touch the oldest so that the second oldest is replaced.
    rle_expand_texture(&t[0]->bm);
    // Texture 0 has just been used again, which leaves texture 1 as the oldest, so its entry at
    // start + 1 is taken. The next miss takes the entry of texture 2 in the same way.
    rle_expand_texture(&t[32]->bm);
    EXPECT_EQ(rle_cache[(start + 1) % 32].source, &t[32]->bm);
    EXPECT_EQ(rle_cache[start % 32].source, &t[0]->bm);
    bitmap *e = rle_expand_texture(&t[33]->bm);
    EXPECT_EQ(rle_cache[(start + 2) % 32].source, &t[33]->bm);
    EXPECT_EQ(e->bm_data[5], 33);
    for (Texture *x : t)
        delete x;
    // The entries still name bitmaps that are now deleted. Without the flush, a later texture
    // allocated at one of those addresses could be answered with an old picture.
    rle_cache_flush();
}

TEST(RleCacheDeath, TextureWhoseRowsAreNotSixtyFourPixelsStops)
{
    // Each row decodes to 60 pixels, not the 64 that the expansion requires. The exit takes place
    // in a child process, so this process and its cache carry on unchanged.
    Texture narrow(3, 60, 64);
    EXPECT_EXIT(
        {
            join_stdout_to_stderr();
            rle_expand_texture(&narrow.bm);
        },
        testing::ExitedWithCode(1), "Assertion failed: dbits == dbits1, file engine/2d/rle");
    // The rows have the right width here, so it is the check on the height that has to stop the
    // program.
    Texture shorter(3, 64, 20);
    EXPECT_EXIT(
        {
            join_stdout_to_stderr();
            rle_expand_texture(&shorter.bm);
        },
        testing::ExitedWithCode(1), "Assertion failed: bm->bm_h >= 64, file engine/2d/rle");
    Texture paged(3);
    // Size and rows are valid, so the flag alone must cause the stop: the pixels of a paged-out
    // bitmap cannot be expanded.
    paged.bm.bm_flags |= BM_FLAG_PAGED_OUT;
    // The expected text contains parentheses, which a regular expression would take as grouping,
    // so it goes through lit_re.
    EXPECT_EXIT(
        {
            join_stdout_to_stderr();
            rle_expand_texture(&paged.bm);
        },
        testing::ExitedWithCode(1), lit_re("!(bmp->bm_flags & BM_FLAG_PAGED_OUT)"));
}
