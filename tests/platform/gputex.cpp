// The one PNG loader: pixels as the file holds them, files it cannot read,
// and declared sizes above its limit refused before any pixel buffer.
#include "platform/gputex.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <unistd.h>
#include <vector>

#include "tests/support/writers/bytes.h"
#include "tests/support/writers/lang_writers.h"
#include "tests/support/setups/run_log.h"

// Checks PNG loading by writing small files into a fresh temporary directory and reading them back
// through gputex_load_png and gputex_png_info. The fixture makes the directory before a test and
// removes it afterwards, so file names can repeat between tests. Pictures come from png_bytes; the
// oversized ones come from png_declaring, which patches only the header of a tiny real PNG. A
// loaded buffer belongs to the caller and goes back with free.
class GputexPng : public testing::Test {
protected:
    std::string dir;
    void SetUp() override
    {
        dir = make_temp_dir("png");
        ASSERT_FALSE(dir.empty());
    }
    void TearDown() override { std::filesystem::remove_all(dir); }
    std::string file(const std::string &name, const std::vector<uint8_t> &bytes)
    {
        std::string path = dir + "/" + name;
        write_file(path, bytes);
        return path;
    }
};

// A PNG image whose header declares w x h (the decoder checks no CRC).
static std::vector<uint8_t> png_declaring(int w, int h)
{
    // The pixel data stays that of a 1 x 1 picture, so a test can declare a huge size with a tiny
    // file.
    std::vector<uint8_t> png = png_bytes(1, 1, rgba_fill(1, 1, 1, 2, 3, 255));
    auto be32 = [&](size_t at, uint32_t v) {
        // PNG stores numbers with the high byte first: 8193 (0x2001) becomes 00 00 20 01.
        for (int i = 0; i < 4; i++)
            png[at + i] = (uint8_t)(v >> (24 - 8 * i));
    };
    // Width starts at byte 16, after the 8-byte signature and the IHDR chunk's 4-byte length and
    // 4-byte type; height follows it.
    be32(16, (uint32_t)w);
    be32(20, (uint32_t)h);
    return png;
}

TEST_F(GputexPng, PixelsComeBackAsTheFileHoldsThem)
{
    std::vector<uint8_t> rgba;
    // Alpha varies too, so colours changed by their alpha would show up. Sums above 255 wrap:
    // pixel 5 has alpha 85 + 180 = 265, stored as 9.
    for (int i = 0; i < 5 * 3; i++)
        for (int c = 0; c < 4; c++)
            rgba.push_back((uint8_t)(i * 17 + c * 60));
    std::string path = file("a.png", png_bytes(5, 3, rgba));
    int w = 0, h = 0;
    uint8_t *px = gputex_load_png(path.c_str(), &w, &h);
    ASSERT_NE(px, nullptr);
    EXPECT_EQ(w, 5);
    EXPECT_EQ(h, 3);
    EXPECT_EQ(std::vector<uint8_t>(px, px + 5 * 3 * 4), rgba);
    free(px);
    EXPECT_EQ(gputex_png_info(path.c_str(), &w, &h), 1);
    EXPECT_EQ(w, 5);

    // The largest side that may be declared still loads.
    path = file("wide.png", png_bytes(8192, 1, rgba_fill(8192, 1, 9, 9, 9, 9)));
    px = gputex_load_png(path.c_str(), &w, &h);
    EXPECT_NE(px, nullptr);
    EXPECT_EQ(w, 8192);
    free(px);
}

TEST_F(GputexPng, UnreadableFilesGiveNothing)
{
    std::vector<uint8_t> good = png_bytes(4, 4, rgba_fill(4, 4, 1, 2, 3, 4));
    std::vector<uint8_t> cut(good.begin(), good.begin() + good.size() / 2);
    const struct {
        const char *name;
        std::string path;
    } cases[] = {
        {"null", ""},
        {"missing", dir + "/none.png"},
        {"text", file("text.png", std::vector<uint8_t>{'n', 'o', 't', ' ', 'a', ' ', 'p', 'n', 'g'})},
        {"cut", file("cut.png", cut)},
        {"empty", file("empty.png", std::vector<uint8_t>{})},
    };
    for (const auto &c : cases) {
        // Starting at 7 shows that a failed load writes 0 itself.
        int w = 7, h = 7;
        const char *path = c.path.empty() ? nullptr : c.path.c_str();
        uint8_t *px = gputex_load_png(path, &w, &h);
        EXPECT_EQ(px, nullptr) << c.name;
        free(px);
        EXPECT_EQ(w, 0) << c.name;
        EXPECT_EQ(h, 0) << c.name;
    }
}

TEST_F(GputexPng, HugeDeclaredSizeIsRefusedBeforeAnyPixelBuffer)
{
    // The decoder's own header check already refuses 100000 x 100000; the
    // others it would decode.
    const struct {
        int w, h, readable;
    } cases[] = {{100000, 100000, 0}, {16384, 16384, 1}, {8193, 1, 1}, {1, 8193, 1}};
    for (const auto &c : cases) {
        std::string path = file("huge.png", png_declaring(c.w, c.h));
        int w, h;
        EXPECT_EQ(gputex_png_info(path.c_str(), &w, &h), c.readable);
        EXPECT_EQ(w, c.readable ? c.w : 0);
        gputex_largest_block(1);
        uint8_t *px = gputex_load_png(path.c_str(), &w, &h);
        EXPECT_EQ(px, nullptr) << c.w << "x" << c.h;
        free(px);
        EXPECT_EQ(w, 0);
        // At four bytes a pixel, 16384 x 16384 would need 1 GiB, far above this bound.
        EXPECT_LT(gputex_largest_block(0), (size_t)65536);
    }
}
