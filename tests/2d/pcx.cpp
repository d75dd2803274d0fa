// PCX pictures: round trips, encodings, result codes.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/2d/gr.h"
#include "engine/2d/palette.h"
#include "engine/2d/pcx.h"
#include "engine/mem/mem.h"
#include "tests/support/writers/bytes.h"
#include "tests/support/writers/gr_writers.h"
#include "tests/support/setups/run_log.h"

namespace {

std::string tmp_path(const std::string &name)
{
    return bin_tmp_path("tmp_2d_pcx", name);
}

// 13 is odd, so any 64 components in a row are all different and stay within 0 to 63. A palette
// read back shifted by a byte would not compare equal.
void test_palette(uint8_t pal[768])
{
    for (int i = 0; i < 768; i++)
        pal[i] = (uint8_t)((i * 13) % 64);
}

} // namespace

TEST(Pcx, WrittenPictureReadsBackWithTheSamePixelsAndPalette)
{
    const int w = 203, h = 37; // odd width, runs of every length
    // Stretches of 70 rising values alternate with blocks of up to nine equal pixels. 0xC5 is
    // among the values because its top two bits are set: written plainly, it would be read back as
    // a run code.
    std::vector<uint8_t> px((size_t)(w * h));
    for (int i = 0; i < w * h; i++)
        px[(size_t)i] = (uint8_t)((i / 70) % 3 == 0 ? (i % 256) : ((i / 9) % 2 ? 0xC5 : 7));
    bitmap src;
    gr_init_bitmap(&src, BM_LINEAR, 0, 0, w, h, w, px.data());
    uint8_t pal[768], back[768];
    test_palette(pal);
    write_file(tmp_path("dummy"), std::string()); // the folder
    ASSERT_EQ(pcx_write_bitmap(tmp_path("round.pcx").c_str(), &src, pal), PCX_ERROR_NONE);
    bitmap bm;
    // With bm_data null, the reader allocates the pixels itself and the caller has to release them
    // with mem_free.
    std::memset(&bm, 0, sizeof bm);
    ASSERT_EQ(pcx_read_bitmap(tmp_path("round.pcx").c_str(), &bm, BM_LINEAR, back), PCX_ERROR_NONE);
    EXPECT_EQ(bm.bm_w, w);
    EXPECT_EQ(bm.bm_h, h);
    // The odd width is not padded to an even row size, which is why the pixels can be compared as
    // one block.
    EXPECT_EQ(bm.bm_rowsize, w);
    EXPECT_EQ(0, std::memcmp(bm.bm_data, px.data(), px.size()));
    EXPECT_EQ(0, std::memcmp(back, pal, 768));
    mem_free(bm.bm_data);
}

TEST(Pcx, RowsAreCodedInRunsOfAtMostSixtyThree)
{
    // A run is coded as 0xC0 plus its count, then the value, so 63 (0xFF) is the longest. 64 fives
    // become one full run and a plain 5. 64 pixels of 0xC5 need a run of one (0xC1) for the last,
    // because a bare 0xC5 would mean a run of five.
    struct Case {
        std::vector<uint8_t> row;
        std::vector<uint8_t> codes;
    } cases[] = {
        {std::vector<uint8_t>(64, 5), {0xFF, 5, 5}},
        {std::vector<uint8_t>(64, 0xC5), {0xFF, 0xC5, 0xC1, 0xC5}},
        {{0xC5}, {0xC1, 0xC5}},
        {{1, 2, 2}, {1, 0xC2, 2}},
    };
    uint8_t pal[768] = {0};
    for (const Case &c : cases) {
        bitmap bm;
        gr_init_bitmap(&bm, BM_LINEAR, 0, 0, (int)c.row.size(), 1, (int)c.row.size(), (uint8_t *)c.row.data());
        ASSERT_EQ(pcx_write_bitmap(tmp_path("row.pcx").c_str(), &bm, pal), PCX_ERROR_NONE);
        std::vector<uint8_t> f = read_file(tmp_path("row.pcx"));
        // The file is a 128-byte header, the pixel codes, the marker byte 12 and 768 palette
        // bytes; the last two make up the 769.
        ASSERT_EQ(f.size(), 128 + c.codes.size() + 769);
        EXPECT_EQ(std::vector<uint8_t>(f.begin() + 128, f.begin() + 128 + (long)c.codes.size()), c.codes);
        EXPECT_EQ(f[128 + c.codes.size()], 12);
        // Byte 8 starts the right edge, which is inclusive and so one less than the width. Byte 66
        // starts the number of bytes per row.
        EXPECT_EQ(f[8], (uint8_t)(c.row.size() - 1));
        EXPECT_EQ(f[66], (uint8_t)c.row.size());
    }
}

TEST(Pcx, LargePictureIntoASmallerCanvasKeepsItsTopLeft)
{
    const int w = 64, h = 40;
    std::vector<uint8_t> px((size_t)(w * h));
    // Each pixel is its column plus its row, at most 63 + 39 = 102, so a row or column taken from
    // the wrong place changes the values.
    for (int i = 0; i < w * h; i++)
        px[(size_t)i] = (uint8_t)(i % 64 + (i / 64));
    uint8_t pal[768];
    test_palette(pal);
    write_file(tmp_path("big.pcx"), gr_pcx_file(w, h, px.data(), pal));
    std::vector<uint8_t> small(32 * 20, 0);
    bitmap bm;
    // This bitmap already has pixels, so the reader fills them instead of allocating. It must
    // still consume all 64 pixels of each coded row: stopping at 32 would make the rest of the row
    // appear as the next one.
    gr_init_bitmap(&bm, BM_LINEAR, 0, 0, 32, 20, 32, small.data());
    ASSERT_EQ(pcx_read_bitmap(tmp_path("big.pcx").c_str(), &bm, BM_LINEAR, nullptr), PCX_ERROR_NONE);
    for (int y = 0; y < 20; y++)
        for (int x = 0; x < 32; x++)
            ASSERT_EQ(small[(size_t)(y * 32 + x)], px[(size_t)(y * 64 + x)]);
    // Offsets in the header change only the size.
    gr_pcx_options opt;
    // The left and top edges are no longer 0. The picture must still be 64 wide, with its first
    // pixel at the start of the buffer and not 100 columns in.
    opt.xmin = 100;
    opt.ymin = 50;
    write_file(tmp_path("offset.pcx"), gr_pcx_file(w, h, px.data(), pal, opt));
    bitmap b2;
    std::memset(&b2, 0, sizeof b2);
    ASSERT_EQ(pcx_read_bitmap(tmp_path("offset.pcx").c_str(), &b2, BM_LINEAR, nullptr), PCX_ERROR_NONE);
    EXPECT_EQ(b2.bm_w, 64);
    EXPECT_EQ(0, std::memcmp(b2.bm_data, px.data(), px.size()));
    mem_free(b2.bm_data);
}

TEST(Pcx, RunPastTheRowEndIsDroppedAndTheNextRowStartsFresh)
{
    ByteWriter b;
    // Only the header of this 4x2 picture is wanted; the resize below cuts off its pixel codes so
    // that they can be written by hand. The temporary vectors live until the end of the statement,
    // so their data pointers hold during the call.
    b.bytes(gr_pcx_file(4, 2, std::vector<uint8_t>(8, 0).data(), std::vector<uint8_t>(768, 0).data(), [] {
        gr_pcx_options o;
        o.palette = false;
        return o;
    }()));
    b.b.resize(128);
    // 0xC6 is a run of six. Four pixels fill the first row, and the other two must not spill into
    // the second, which has to come out as 3, 4, 5, 5.
    b.u8(0xC6).u8(9); // six 9s into a row of four
    b.u8(0xC0).u8(1); // a run of 0 gives nothing
    b.u8(3).u8(4).u8(0xC2).u8(5);
    write_file(tmp_path("runs.pcx"), b.b);
    bitmap bm;
    std::memset(&bm, 0, sizeof bm);
    ASSERT_EQ(pcx_read_bitmap(tmp_path("runs.pcx").c_str(), &bm, BM_LINEAR, nullptr), PCX_ERROR_NONE);
    uint8_t want[8] = {9, 9, 9, 9, 3, 4, 5, 5};
    EXPECT_EQ(0, std::memcmp(bm.bm_data, want, 8));
    mem_free(bm.bm_data);
}

TEST(Pcx, BadFilesGiveTheirResultCodes)
{
    uint8_t pal[768];
    test_palette(pal);
    std::vector<uint8_t> px(16, 3);
    std::vector<uint8_t> good = gr_pcx_file(4, 4, px.data(), pal);
    gr_pcx_options nopal;
    nopal.palette = false;
    std::vector<uint8_t> bare = gr_pcx_file(4, 4, px.data(), pal, nopal);
    gr_pcx_options other;
    other.marker = 10;
    std::vector<uint8_t> marker = gr_pcx_file(4, 4, px.data(), pal, other);

    // The codes are written as plain numbers, so renumbering the reader's results fails here.
    // want_pal decides whether a palette buffer is passed: the same file without a palette gives 0
    // without one and 5 with one.
    struct Case {
        const char *what;
        std::vector<uint8_t> bytes;
        bool want_pal;
        int code;
    } cases[] = {
        {"short header", std::vector<uint8_t>(good.begin(), good.begin() + 100), true, 2},
        {"manufacturer", good, true, 3},
        {"version", good, true, 3},
        {"encoding", good, true, 3},
        {"bits", good, true, 3},
        {"planes", good, true, 3},
        {"data ends", std::vector<uint8_t>(good.begin(), good.begin() + 130), true, 4},
        {"no palette wanted", bare, false, 0},
        {"no palette there", bare, true, 5},
        {"palette ends", std::vector<uint8_t>(good.end() - 10, good.end()), true, 4},
        {"other marker", marker, true, 0},
        {"width 0", good, true, 3},
        {"width 4097", good, true, 3},
        {"height 5000", good, true, 3},
    };
    // The damage is applied by position in the table, so a case added anywhere but at the end
    // shifts these indexes. Header bytes 0 to 3 and 65 are the fields the cases are named after.
    cases[1].bytes[0] = 11;
    cases[2].bytes[1] = 3;
    cases[3].bytes[2] = 0;
    cases[4].bytes[3] = 4;
    cases[5].bytes[65] = 3;
    // The case begins as the last ten bytes, gets everything before them put in front, and then
    // loses ten bytes. What remains is the good file with its palette ten bytes short.
    cases[9].bytes.insert(cases[9].bytes.begin(), good.begin(), good.end() - 10);
    cases[9].bytes.resize(good.size() - 10);
    // Header numbers are 16 bits with the low byte first.
    auto set16 = [](std::vector<uint8_t> &v, int at, int x) {
        v[at] = (uint8_t)(x & 0xFF);
        v[at + 1] = (uint8_t)((x >> 8) & 0xFF);
    };
    set16(cases[11].bytes, 8, 0xFFFF); // xmax -1: width 0
    set16(cases[12].bytes, 8, 4096);   // width 4097
    // The bottom edge is inclusive too: 4999 - 0 + 1 = 5000 rows.
    set16(cases[13].bytes, 10, 4999);
    for (const Case &c : cases) {
        write_file(tmp_path("bad.pcx"), c.bytes);
        bitmap bm;
        std::memset(&bm, 0, sizeof bm);
        uint8_t p[768];
        // 0x2A is a marker. A file with another marker byte is read without an error, so only the
        // unchanged buffer shows that no palette was taken from it.
        std::memset(p, 0x2A, 768);
        EXPECT_EQ(pcx_read_bitmap(tmp_path("bad.pcx").c_str(), &bm, BM_LINEAR, c.want_pal ? p : nullptr), c.code)
            << c.what;
        if (std::string(c.what) == "other marker") {
            EXPECT_EQ(p[0], 0x2A) << "the palette stays as it was";
        }
        // The bitmap was zeroed, so the pointer and not the result code tells whether there are
        // pixels to release.
        if (bm.bm_data)
            mem_free(bm.bm_data);
    }
    bitmap bm;
    std::memset(&bm, 0, sizeof bm);
    EXPECT_EQ(pcx_read_bitmap(tmp_path("nothere.pcx").c_str(), &bm, BM_LINEAR, nullptr), 1);
    EXPECT_EQ(pcx_write_bitmap("/nonexistent-dir/x.pcx", &bm, pal), 1);
    std::vector<uint8_t> px2(64 * 64, 1);
    bitmap full;
    gr_init_bitmap(&full, BM_LINEAR, 0, 0, 64, 64, 64, px2.data());
    // Linux lets /dev/full be opened but fails writes to it for lack of space. With buffered
    // output, such an error may not show before the flush or close.
    EXPECT_EQ(pcx_write_bitmap("/dev/full", &full, pal), 6) << "a device without room fails the write";
    EXPECT_STREQ(pcx_errormsg(0), "No error.");
    EXPECT_STREQ(pcx_errormsg(5), "Couldn't find palette information.");
    EXPECT_STREQ(pcx_errormsg(7), "");
}
