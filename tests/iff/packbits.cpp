// ByteRun1 against an outside implementation: rows Pillow packs read back
// as the same pixels, and rows the test writer packs unpack in Pillow to
// the same bytes (the fixture's pictures are written by that writer).
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "engine/iff/iff.h"
#include "engine/mem/mem.h"
#include "tests/support/guards/scratch.h"
#include "tests/support/writers/iff_writer.h"

namespace {

std::vector<uint8_t> read_file(const char *name)
{
    std::ifstream f(name, std::ios::binary);
    return std::vector<uint8_t>(std::istreambuf_iterator<char>(f), {});
}

// Runs the Pillow script on the bytes; empty when it fails.
std::vector<uint8_t> pillow(const char *mode, int w, int h, const std::vector<uint8_t> &in)
{
    std::ofstream("in.bin", std::ios::binary).write((const char *)in.data(), (std::streamsize)in.size());
    std::string cmd = std::string("/usr/bin/python3 ") + TARVEN_SOURCE_DIR + "/tests/support/writers/packbits.py " +
                      mode + " " + std::to_string(w) + " " + std::to_string(h) + " in.bin out.bin";
    std::remove("out.bin");
    if (std::system(cmd.c_str()) != 0)
        return {};
    return read_file("out.bin");
}

struct Rows {
    const char *what;
    int w, h;
};

// Rows with long runs, long literal stretches, two-byte runs and single
// changes; even widths, as a packed PBM row needs no pad byte then.
std::vector<uint8_t> pixels(const Rows &r)
{
    std::vector<uint8_t> p;
    for (int y = 0; y < r.h; y++)
        for (int x = 0; x < r.w; x++) {
            int band = (x + y * 37) / 97 % 4;
            uint8_t v = band == 0   ? 9                                  // a run
                        : band == 1 ? (uint8_t)(x * 31 + y * 7)          // literals
                        : band == 2 ? (uint8_t)(x / 2 * 5)               // pairs
                                    : (uint8_t)(x % 3 == 0 ? 200 : 201); // short changes
            p.push_back(v);
        }
    return p;
}

const Rows Cases[] = {
    {"two pixels", 2, 1},
    {"a long run and literals", 300, 3},
    {"a full screen row", 640, 4},
    {"narrow", 6, 5},
};

TEST(PackBits, RowsPackedByPillowReadBackAsTheirPixels)
{
    ScratchCwd cwd{"packbits_in"};
    for (const Rows &r : Cases) {
        SCOPED_TRACE(r.what);
        std::vector<uint8_t> px = pixels(r);
        std::vector<uint8_t> body = pillow("pack", r.w, r.h, px);
        ASSERT_FALSE(body.empty()) << "Pillow (python3-pil, from scripts/setup-deps) did not pack the rows";
        std::vector<uint8_t> file = iff_form(
            "PBM ", {iff_chunk("BMHD", iff_bmhd(r.w, r.h, 8, 0, 1, 0)), iff_chunk("BODY", body)});
        bitmap bm = {};
        ASSERT_EQ(iff_read_bitmap_from_memory(file.data(), (int32_t)file.size(), &bm, 0, nullptr), IFF_NO_ERROR);
        EXPECT_EQ(std::vector<uint8_t>(bm.bm_data, bm.bm_data + px.size()), px);
        mem_free(bm.bm_data);
    }
}

TEST(PackBits, RowsOfTheTestWriterUnpackInPillow)
{
    ScratchCwd cwd{"packbits_out"};
    for (const Rows &r : Cases) {
        SCOPED_TRACE(r.what);
        std::vector<uint8_t> px = pixels(r), packed;
        for (int y = 0; y < r.h; y++) {
            std::vector<uint8_t> row = iff_byterun1(px.data() + (size_t)y * r.w, (size_t)r.w);
            packed.insert(packed.end(), row.begin(), row.end());
        }
        EXPECT_EQ(pillow("unpack", r.w, r.h, packed), px);
    }
}

} // namespace
