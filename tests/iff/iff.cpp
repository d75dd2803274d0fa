// IFF PBM and ILBM pictures: bodies plain and in ByteRun1, pads of odd
// rows, bit planes, mask planes, deltas, palettes and the damaged files.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <string>
#include <unistd.h>
#include <vector>

#include "engine/iff/iff.h"
#include "engine/mem/mem.h"
#include "tests/support/writers/bytes.h"
#include "tests/support/writers/iff_writer.h"
#include "tests/support/setups/run_log.h"

namespace {

// Builds IFF pictures in memory, well formed or damaged, reads them with the engine's reader and
// compares result code, bitmap and palette. Well-formed pictures come from pattern and iff_write;
// exact or broken bytes are put together from single chunks with with_chunks. read_mem returns all
// results in one Read, pixels_of copies the picture out for comparison, and release gives its
// memory back, so a test calls release last. The reader also leaves the transparency in two
// globals, which describe the latest picture read.
struct Read {
    int code;
    bitmap bm;
    palette pal;
};

Read read_mem(const std::vector<uint8_t> &file, int type = 0)
{
    Read r;
    // Filling the results with odd bytes first makes any field the reader fails to set stand out;
    // with zeros it would pass for a correct 0.
    std::memset(&r.bm, 0x55, sizeof r.bm);
    std::memset(r.pal, 0x77, sizeof r.pal);
    r.code = iff_read_bitmap_from_memory(file.data(), (int32_t)file.size(), &r.bm, type, &r.pal);
    return r;
}

// Frees through mem_free, as the reader's memory comes from the engine's own allocator. A null
// pointer is accepted, so failed reads can be passed too, and the pointer is cleared so that a
// second call does nothing.
void release(Read &r)
{
    if (r.bm.bm_data)
        mem_free(r.bm.bm_data);
    r.bm.bm_data = nullptr;
}

// Copies width times height bytes, which holds for pictures of one byte a pixel with no gap
// between rows. The 15-bit pictures take two bytes a pixel and are compared by hand in their own
// test.
std::vector<uint8_t> pixels_of(const Read &r)
{
    if (!r.bm.bm_data)
        return {};
    return std::vector<uint8_t>(r.bm.bm_data, r.bm.bm_data + (size_t)r.bm.bm_w * r.bm.bm_h);
}

// A picture whose pixels follow a pattern with runs and changes.
IffImage pattern(const std::string &form, int w, int h, int compression, int planes = 8)
{
    IffImage img;
    img.form = form;
    img.w = w;
    img.h = h;
    img.planes = planes;
    img.compression = compression;
    // The pixel values have to fit the planes: 5 planes give the mask 31, and 0 planes give 0, a
    // picture of zeros.
    int mask = planes >= 8 ? 255 : (1 << planes) - 1;
    // x / 3 makes runs of three and the extra 100 at each fifth column breaks them, so packed rows
    // mix repeats with literals. Row 0 begins 100, 0, 0, 7, 7, 107, 14.
    for (int y = 0; y < h; y++)
        for (int x = 0; x < w; x++)
            img.pixels.push_back((uint8_t)(((x / 3) * 7 + y * 13 + (x % 5 == 0 ? 100 : 0)) & mask));
    return img;
}

// Puts the given chunks into one FORM in their order and does not check them, so a test can leave
// out, repeat or misplace a chunk.
std::vector<uint8_t> with_chunks(const std::string &type, std::vector<std::vector<uint8_t>> chunks)
{
    return iff_form(type, chunks);
}

} // namespace

struct RoundTrip {
    const char *form;
    // Compression 1 is ByteRun1 and 0 stores plain bytes; masking 1 adds a mask plane that the
    // reader has to skip.
    int w, h, compression, planes, masking;
};

TEST(Iff, PicturesWrittenAndReadBackKeepEveryPixel)
{
    const RoundTrip cases[] = {
        {"PBM ", 255, 3, 1, 8, 0}, // width 255, odd rows with their pad
        {"PBM ", 255, 3, 0, 8, 0}, // plain odd rows: a pad byte each
        {"PBM ", 7, 5, 1, 8, 0},   {"PBM ", 8, 4, 1, 8, 0},  {"PBM ", 300, 2, 1, 8, 0}, // runs longer than 128
        {"PBM ", 1, 1, 0, 8, 0},   {"PBM ", 3, 2, 0, 8, 1},                             // plain rows with a mask plane
        {"PBM ", 6, 2, 1, 8, 1},                                                        // packed rows with a mask plane
        {"ILBM", 16, 3, 0, 8, 0},  {"ILBM", 16, 3, 1, 8, 0}, {"ILBM", 32, 2, 1, 5, 0},
        {"ILBM", 8, 3, 1, 4, 0},                             // one byte per plane row: odd, with pads
        {"ILBM", 8, 3, 0, 4, 0},   {"ILBM", 16, 2, 1, 4, 1}, // planes and a mask plane
        {"ILBM", 3, 2, 0, 0, 0},                             // no planes: plain rows of only their pad byte
    };
    for (const RoundTrip &c : cases) {
        SCOPED_TRACE(std::string(c.form) + " " + std::to_string(c.w) + "x" + std::to_string(c.h) + " cmp " +
                     std::to_string(c.compression) + " planes " + std::to_string(c.planes) + " mask " +
                     std::to_string(c.masking));
        // The expected pixels stay in img, so the picture is compared with what went into the
        // writer and not with a second decoding.
        IffImage img = pattern(c.form, c.w, c.h, c.compression, c.planes);
        img.masking = c.masking;
        Read r = read_mem(iff_write(img));
        ASSERT_EQ(r.code, IFF_NO_ERROR) << iff_errormsg(r.code);
        EXPECT_EQ(r.bm.bm_w, c.w);
        EXPECT_EQ(r.bm.bm_h, c.h);
        // Rows lie in memory without the pad that odd rows have in the file.
        EXPECT_EQ(r.bm.bm_rowsize, c.w);
        EXPECT_EQ(r.bm.bm_x, 0);
        EXPECT_EQ(r.bm.bm_y, 0);
        EXPECT_EQ(r.bm.bm_type, 0);
        // The reader must set this and the fields around it to 0 itself, since read_mem filled
        // them with 0x55.
        EXPECT_EQ(r.bm.bm_flags, 0);
        EXPECT_EQ(r.bm.avg_color, 0);
        EXPECT_EQ(pixels_of(r), img.pixels);
        release(r);
    }
}

TEST(Iff, PadOfAnOddRowInsideTheLastRunIsNotStored)
{
    // Width 3: each packed row is 4 bytes long, the last one the pad.
    struct Case {
        int h;
        // The control byte is signed: 0 to 127 copies that many bytes plus one, and a negative n
        // repeats the next byte 1 - n times. So 0xFD is -3 and repeats 4 times, while 3 copies 4
        // bytes.
        std::vector<uint8_t> body;
        std::vector<uint8_t> pixels;
    } cases[] = {
        {1, {0xFD, 9}, {9, 9, 9}},                               // repeat of 4 stores 3
        {1, {3, 1, 2, 3, 0xEE}, {1, 2, 3}},                      // literal of 4 stores 3
        {1, {0, 4, 0xFE, 5}, {4, 5, 5}},                         // literal 1, then a repeat of 3 stores 2
        {1, {0x80, 0xFD, 7}, {7, 7, 7}},                         // -128 does nothing
        {1, {1, 4, 5, 0, 6}, {4, 5, 6}},                         // the last row ends exactly, no pad
        {1, {2, 1, 2, 3, 0, 0xAA}, {1, 2, 3}},                   // ends exactly, then a literal pad of its own
        {2, {2, 1, 2, 3, 0, 0xAA, 0xFD, 7}, {1, 2, 3, 7, 7, 7}}, // a pad literal inside stores nothing
    };
    for (const Case &c : cases) {
        // The arguments of iff_bmhd are width, height, planes, masking, compression and
        // transparent colour.
        auto file = with_chunks("PBM ", {iff_chunk("BMHD", iff_bmhd(3, c.h, 8, 0, 1, 0)), iff_chunk("BODY", c.body)});
        Read r = read_mem(file);
        ASSERT_EQ(r.code, IFF_NO_ERROR) << iff_errormsg(r.code);
        // In the two-row case a pad taken for a pixel would shift the second row, so that case
        // also checks where a row starts.
        EXPECT_EQ(pixels_of(r), c.pixels);
        release(r);
    }
}

TEST(Iff, OddBodyLengthIsFollowedByItsPadByte)
{
    // Width 4, one row: a literal of 4 gives a 5-byte body and a pad byte.
    auto file = with_chunks("PBM ", {iff_chunk("BMHD", iff_bmhd(4, 1, 8, 0, 1, 0)),
                                     iff_chunk("BODY", {3, 10, 20, 30, 40}), iff_chunk("ABCD", {1, 2, 3})});
    // The last chunk is of no known kind and has to be passed over. If the body's pad byte were
    // not skipped, the reader would look for this chunk one byte too early and take a wrong name
    // and length.
    Read r = read_mem(file);
    ASSERT_EQ(r.code, IFF_NO_ERROR) << iff_errormsg(r.code);
    EXPECT_EQ(pixels_of(r), (std::vector<uint8_t>{10, 20, 30, 40}));
    release(r);
}

TEST(Iff, PaletteOfSixteenColoursLeavesTheOthersZero)
{
    IffImage img = pattern("PBM ", 4, 2, 1);
    // 48 bytes are 16 colours of three. The largest value is 47 * 5 + 3 = 238, so nothing wraps.
    for (int i = 0; i < 48; i++)
        img.cmap.push_back((uint8_t)(i * 5 + 3));
    Read r = read_mem(iff_write(img));
    ASSERT_EQ(r.code, IFF_NO_ERROR);
    // File values have 8 bits and the palette keeps 6, hence the shift by 2. The rest must be
    // cleared by the reader, as read_mem filled it with 0x77.
    for (int i = 0; i < 768; i++)
        EXPECT_EQ(r.pal[i], i < 48 ? (uint8_t)((i * 5 + 3) >> 2) : 0) << i;
    release(r);

    // More than 256 colours: the first 256 are kept.
    img.cmap.assign(257 * 3, 0xFC);
    // The 257th colour differs from the others, so it would show if it were written over one that
    // is kept.
    img.cmap[256 * 3] = 0;
    r = read_mem(iff_write(img));
    ASSERT_EQ(r.code, IFF_NO_ERROR);
    // 0xFC >> 2 is 63, the highest palette value, here in the last colour that fits.
    EXPECT_EQ(r.pal[255 * 3], 63);
    release(r);
}

TEST(Iff, TransparencyComesFromTheMaskingOfTheLastHeader)
{
    struct Case {
        int masking, colour;
        // Only masking 2 makes the header's colour count, and then its low 8 bits: 0x1FE gives
        // 0xFE. For the other two kinds both results are 0 although the header holds a 7.
        uint8_t has, colour_read;
    } cases[] = {{2, 0x1FE, 1, 0xFE}, {0, 7, 0, 0}, {1, 7, 0, 0}};
    for (const Case &c : cases) {
        IffImage img = pattern("PBM ", 4, 2, 1);
        img.masking = c.masking;
        img.transparent = c.colour;
        Read r = read_mem(iff_write(img));
        ASSERT_EQ(r.code, IFF_NO_ERROR);
        EXPECT_EQ(iff_has_transparency, c.has);
        EXPECT_EQ(iff_transparent_color, c.colour_read);
        release(r);
    }
}

TEST(Iff, DeltaChangesThePictureDecodedSoFar)
{
    IffImage img = pattern("PBM ", 5, 2, 1);
    // After these four bytes a row starts with its number of operations. A byte above 128 skips
    // that many less 128, so 129 skips 1; a byte from 1 to 127 copies that many; a 0 is followed
    // by a count and the value to repeat.
    std::vector<uint8_t> dlta = {0, 0, 0, 0};
    // Row 0: skip 1, copy 2 (7, 8), repeat 2 of 9: ends at 0.
    dlta.insert(dlta.end(), {3, 129, 2, 7, 8, 0, 2, 9});
    // Row 1: repeat 6 of 4 runs one into the pad: 5 stored.
    dlta.insert(dlta.end(), {1, 0, 6, 4});
    // The body stands before the delta, because the delta changes pixels already decoded.
    auto file = with_chunks("PBM ", {iff_chunk("BMHD", iff_bmhd(5, 2, 8, 0, 1, 0)), iff_chunk("BODY", iff_body(img)),
                                     iff_chunk("DLTA", dlta)});
    Read r = read_mem(file);
    ASSERT_EQ(r.code, IFF_NO_ERROR) << iff_errormsg(r.code);
    // Pixel 0 of the first row is skipped by the delta and so keeps its value from the body.
    std::vector<uint8_t> want = img.pixels;
    want[1] = 7;
    want[2] = 8;
    want[3] = want[4] = 9;
    for (int x = 0; x < 5; x++)
        want[5 + x] = 4;
    EXPECT_EQ(pixels_of(r), want);
    release(r);
}

TEST(Iff, FifteenBitPixelsComeFromThePalette)
{
    IffImage img;
    img.w = 2;
    img.h = 1;
    img.pixels = {0, 1};
    // The second colour is 252, 128, 8. Cut from 8 bits to 5 these are 31, 16 and 1, the fields of
    // the expected pixel.
    img.cmap = {0, 0, 0, 252, 128, 8};
    Read r = read_mem(iff_write(img), IFF_BM_RGB15);
    ASSERT_EQ(r.code, IFF_NO_ERROR);
    // Two pixels of two bytes each: the row size counts bytes, not pixels.
    EXPECT_EQ(r.bm.bm_rowsize, 4);
    uint16_t px[2];
    std::memcpy(px, r.bm.bm_data, 4);
    EXPECT_EQ(px[0], 0);
    EXPECT_EQ(px[1], (uint16_t)((31 << 10) | (16 << 5) | 1));
    release(r);
}

TEST(Iff, DamagedFilesGiveTheirCodes)
{
    // The order differs from that of iff_bmhd: masking and compression follow the size and the
    // planes are fixed at 8. Without further arguments the picture is packed and has no mask.
    const auto bmhd = [](int w, int h, int masking = 0, int cmp = 1) {
        return iff_chunk("BMHD", iff_bmhd(w, h, 8, masking, cmp, 0));
    };
    std::vector<uint8_t> good_body = {0xFD, 9}; // 4 x 1 filled with 9
    std::vector<uint8_t> form_past_end = with_chunks("PBM ", {bmhd(4, 1), iff_chunk("BODY", good_body)});
    // Bytes 4 to 7 hold the FORM's length with the highest byte first, so byte 7 is the lowest and
    // the length now points 10 bytes past the file.
    form_past_end[7] += 10;
    // 0xF9 is -7 and repeats 8 times, one whole row for each pair of bytes.
    std::vector<uint8_t> truncated = with_chunks("PBM ", {bmhd(8, 2), iff_chunk("BODY", {0xF9, 1, 0xF9, 2})});
    truncated.resize(truncated.size() - 2); // the second row's run is cut off
    std::vector<uint8_t> huge_chunk = with_chunks("PBM ", {bmhd(4, 1), iff_chunk("BODY", good_body)});
    huge_chunk.insert(huge_chunk.end(), {'X', 'Y', 'Z', 'W', 0x7F, 0xFF, 0xFF, 0x00});
    // The FORM grows by the eight bytes of the added chunk header, so its own length stays right
    // and the chunk's huge length is the one thing wrong.
    huge_chunk[7] += 8;

    struct Case {
        const char *name;
        std::vector<uint8_t> file;
        // The code expected for one fault a file. In the run past the row 0xFA repeats 7 times in
        // a row of 4. The body left over fills its row with the first two bytes and has four more.
        // The delta that does not end copies 2 of 4 pixels in its single operation. IFF_NO_MEM has
        // two cases: 16000 x 16000 is too many pixels, while 40000 x 1 has few but a side that is
        // too long.
        int code;
    } cases[] = {
        {"empty file", {}, IFF_NOT_IFF},
        {"other magic", {'F', 'O', 'R', 'X', 0, 0, 0, 4, 'P', 'B', 'M', ' '}, IFF_NOT_IFF},
        {"8 bytes of FORM", {'F', 'O', 'R', 'M', 0, 0, 0, 4}, IFF_UNKNOWN_FORM},
        {"ANIM", with_chunks("ANIM", {}), IFF_FORM_ANIM},
        {"other type", with_chunks("8SVX", {}), IFF_UNKNOWN_FORM},
        {"mask type 3", with_chunks("PBM ", {bmhd(4, 1, 3)}), IFF_UNKNOWN_MASK},
        {"body before header", with_chunks("PBM ", {iff_chunk("BODY", good_body), bmhd(4, 1)}), IFF_CORRUPT},
        {"delta before header", with_chunks("PBM ", {iff_chunk("DLTA", {0, 0, 0, 0, 0})}), IFF_CORRUPT},
        {"anim header", with_chunks("PBM ", {bmhd(4, 1), iff_chunk("ANHD", std::vector<uint8_t>(24))}), IFF_CORRUPT},
        {"second header of another size", with_chunks("PBM ", {bmhd(4, 1), bmhd(4, 2), iff_chunk("BODY", good_body)}),
         IFF_BM_MISMATCH},
        {"truncated body", truncated, IFF_CORRUPT},
        {"body too short", with_chunks("PBM ", {bmhd(4, 2), iff_chunk("BODY", good_body)}), IFF_CORRUPT},
        {"body with bytes left over", with_chunks("PBM ", {bmhd(4, 1), iff_chunk("BODY", {0xFD, 9, 0, 1, 0, 1})}),
         IFF_CORRUPT},
        {"run past the row", with_chunks("PBM ", {bmhd(4, 1), iff_chunk("BODY", {0xFA, 9})}), IFF_CORRUPT},
        {"literal past the data", with_chunks("PBM ", {bmhd(4, 1), iff_chunk("BODY", {3, 1, 2})}), IFF_CORRUPT},
        {"unknown compression", with_chunks("PBM ", {bmhd(4, 1, 0, 2), iff_chunk("BODY", good_body)}), IFF_CORRUPT},
        {"form length past the end", form_past_end, IFF_CORRUPT},
        {"chunk length past the end", huge_chunk, IFF_CORRUPT},
        {"short header", with_chunks("PBM ", {iff_chunk("BMHD", std::vector<uint8_t>(12))}), IFF_CORRUPT},
        {"no header", with_chunks("PBM ", {iff_chunk("ABCD", {1, 2})}), IFF_CORRUPT},
        {"planes wider than the picture", with_chunks("ILBM", {bmhd(10, 1), iff_chunk("BODY", {})}), IFF_CORRUPT},
        {"bit planes without a body wider than the picture", with_chunks("ILBM", {bmhd(5, 2)}), IFF_CORRUPT},
        {"second header with more bit planes than the picture holds",
         with_chunks("ILBM",
                     {iff_chunk("BMHD", iff_bmhd(4, 1, 1, 0, 1, 0)), iff_chunk("BODY", {0x00, 0xF0}), bmhd(4, 1)}),
         IFF_CORRUPT},
        {"picture too large", with_chunks("PBM ", {bmhd(16000, 16000)}), IFF_NO_MEM},
        {"side too large", with_chunks("PBM ", {bmhd(40000, 1)}), IFF_NO_MEM},
        {"delta row not ending",
         with_chunks("PBM ", {bmhd(4, 1), iff_chunk("BODY", good_body), iff_chunk("DLTA", {0, 0, 0, 0, 1, 2, 1, 2})}),
         IFF_CORRUPT},
        {"delta past the row",
         with_chunks("PBM ", {bmhd(4, 1), iff_chunk("BODY", good_body), iff_chunk("DLTA", {0, 0, 0, 0, 1, 0, 6, 1})}),
         IFF_CORRUPT},
        {"delta cut short",
         with_chunks("PBM ", {bmhd(4, 1), iff_chunk("BODY", good_body), iff_chunk("DLTA", {0, 0, 0, 0, 1, 4, 1})}),
         IFF_CORRUPT},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        Read r = read_mem(c.file);
        EXPECT_EQ(r.code, c.code) << iff_errormsg(r.code);
        // Several of these files fail after a body has been decoded, for example in the delta. The
        // caller must get a null pointer there too, never a half-finished picture.
        EXPECT_EQ(r.bm.bm_data, nullptr);
        release(r);
    }
}

TEST(Iff, FilesAreReadThroughTheFileLayer)
{
    std::string dir = make_temp_dir("iff");
    // The other steps write into this directory, so the test stops here if there is none.
    ASSERT_FALSE(dir.empty());
    IffImage img = pattern("PBM ", 9, 4, 1);
    write_file(dir + "/pic.bbm", iff_write(img));

    bitmap bm;
    palette pal;
    ASSERT_EQ(iff_read_bitmap((dir + "/pic.bbm").c_str(), &bm, 0, &pal), IFF_NO_ERROR);
    // 36 bytes are the 9 x 4 pixels.
    EXPECT_EQ(std::vector<uint8_t>(bm.bm_data, bm.bm_data + 36), img.pixels);
    mem_free(bm.bm_data);
    // The palette may be left out by passing a null pointer.
    ASSERT_EQ(iff_read_bitmap((dir + "/pic.bbm").c_str(), &bm, 0, nullptr), IFF_NO_ERROR);
    mem_free(bm.bm_data);

    // The bitmap gets a pointer that was never allocated. On a missing file the reader has to
    // clear it and must not free it.
    bm.bm_data = (uint8_t *)&pal;
    EXPECT_EQ(iff_read_bitmap((dir + "/none.bbm").c_str(), &bm, 0, &pal), IFF_NO_FILE);
    EXPECT_EQ(bm.bm_data, nullptr);
    // The file goes first, because rmdir removes only an empty directory.
    unlink((dir + "/pic.bbm").c_str());
    rmdir(dir.c_str());
}

TEST(Iff, ResultCodesHaveTheirTexts)
{
    // The position in this list is the code itself, so the order here fixes the numbers of the
    // codes 0 to 11.
    const char *const texts[] = {
        "No error.",
        "Not enough mem for loading or processing bitmap.",
        "IFF file has unknown FORM type.",
        "Not an IFF file.",
        "Cannot open file.",
        "Tried to save invalid type, like BM_RGB15.",
        "Bad data in file.",
        "ANIM file cannot be loaded with normal bitmap loader.",
        "Normal bitmap file cannot be loaded with anim loader.",
        "Array not big enough on anim brush read.",
        "Unknown mask type in bitmap header.",
        "Error reading file.",
    };
    for (int i = 0; i < 12; i++)
        EXPECT_STREQ(iff_errormsg(i), texts[i]);
    // A code without a text still has to give a string and not a null pointer, so a caller can
    // print the result for any code.
    EXPECT_STREQ(iff_errormsg(IFF_BM_MISMATCH), "");
    EXPECT_STREQ(iff_errormsg(-1), "");
}
