// The screenshot writers on ready pictures, read back by outside tools
// (python3's struct, file): the PPM and BMP layouts, and failed writes that
// leave no partial file behind but never remove a device.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/2d/gr.h"
#include "engine/2d/palette.h"
#include "engine/ui/screenshot.h"
#include "tests/support/writers/bytes.h"
#include "tests/support/guards/file_limit.h"
#include "tests/support/setups/run_log.h"
#include "tests/support/writers/tools_support.h"

namespace fs = std::filesystem;

static std::string run_command(const std::string &cmd)
{
    // Callers get only the text, so a command that fails shows up as output that differs from the
    // expected one.
    std::string out;
    tools_run(cmd, &out);
    return out;
}

// Runs a python3 program (kept beside the file) on the file; its output.
static std::string python(const std::string &program, const std::string &path)
{
    // The script lands next to the picture, inside the test's own folder, and goes away with it.
    // Joining stderr to the output puts a Python traceback into the failed comparison.
    std::string script = path + ".py";
    write_file(script, program);
    return run_command("python3 " + script + " " + path + " 2>&1");
}

// Splitting at no more than three newlines keeps pixel bytes of value 10 inside the last part, so
// its length is the true pixel count.
static const char Read_ppm[] = R"(import sys
data = open(sys.argv[1], 'rb').read()
parts = data.split(b'\n', 3)
w, h = map(int, parts[1].split())
print(parts[0].decode(), w, h, parts[2].decode(), len(parts[3]))
print(' '.join(str(b) for b in parts[3][:9]))
)";

// The "<" reads the 38 header bytes little-endian and without alignment gaps. The row size comes
// from the data length divided by the height, not from the header, so missing padding shows. The
// second line needs a picture of at least two rows.
static const char Read_bmp[] = R"(import sys, struct
d = open(sys.argv[1], 'rb').read()
sig, size, res, off, hsize, w, h, planes, bpp, comp, isize = struct.unpack('<2sIIIIiiHHII', d[:38])
row = (len(d) - off) // h
print(sig.decode(), size, len(d), res, off, hsize, w, h, planes, bpp, comp, isize, row)
print(' '.join(str(b) for b in d[off:off + 3]), d[off + row - 1], ' '.join(str(b) for b in d[off + row:off + row + 3]))
)";

// An 8-bit bitmap of w x h over its own pixels (row size w + pad).
struct TestBitmap {
    // bm points into this vector: tests set pixels after construction and the writers see them.
    // The vector must not be resized while bm, or a copy of it, is in use.
    std::vector<uint8_t> pixels;
    bitmap bm{};
    TestBitmap(int w, int h, int pad = 0)
    {
        // Rows lie w + pad bytes apart. A 3 x 2 bitmap with pad 5 takes 16 bytes, and its second
        // row starts at index 8.
        pixels.assign((size_t)(w + pad) * h, 0);
        gr_init_bitmap(&bm, BM_LINEAR, 0, 0, w, h, w + pad, pixels.data());
    }
};

// A new folder for each test lets a test demand that the whole folder is empty after a failed
// write.
class Screenshot : public testing::Test {
protected:
    fs::path dir;
    void SetUp() override { dir = fresh_temp_dir("tarven-shot"); }
    void TearDown() override { fs::remove_all(dir); }
    std::string path(const char *name) { return (dir / name).string(); }
};

TEST_F(Screenshot, PpmOfTheFrameThroughThePalette)
{
    uint8_t pal[768] = {};
    // Palette values run from 0 to 63 and are spread over 0 to 255: 63 becomes 255, 32 becomes 130
    // and 16 becomes 65. A plain multiplication by 4 would give 252, 128 and 64.
    pal[5 * 3 + 0] = 63, pal[5 * 3 + 1] = 0, pal[5 * 3 + 2] = 32;
    pal[7 * 3 + 0] = 1, pal[7 * 3 + 1] = 16, pal[7 * 3 + 2] = 64 + 2; // taken modulo 64
    // The padding makes the row size differ from the width. A writer that took rows as 3 bytes
    // long would read index 3, a 0, as the start of the second row.
    TestBitmap b(3, 2, 5);
    b.pixels[0] = 5, b.pixels[1] = 7, b.pixels[2] = 0;
    b.pixels[8] = 5; // the second row, after the row padding
    ASSERT_EQ(zol_write_ppm_8bit(path("a.ppm").c_str(), &b.bm, pal), 1);
    EXPECT_EQ(python(Read_ppm, path("a.ppm")), "P6 3 2 255 18\n255 0 130 4 65 8 0 0 0\n");
    std::vector<uint8_t> bytes = read_file(path("a.ppm"));
    ASSERT_EQ(bytes.size(), 11u + 18u);
    // The script prints just the first row, so the second is checked here. The header "P6\n3
    // 2\n255\n" has 11 bytes and the first row 9, which puts the second at byte 20.
    EXPECT_EQ(std::vector<uint8_t>(bytes.begin() + 20, bytes.begin() + 23), (std::vector<uint8_t>{255, 0, 130}));
    EXPECT_NE(run_command("file -b " + path("a.ppm")).find("Netpbm"), std::string::npos);
}

TEST_F(Screenshot, PpmOfAReadyPicture)
{
    // Ready RGB bytes must reach the file unchanged, without the palette's scaling.
    std::vector<uint8_t> rgb = {1, 2, 3, 4, 5, 6};
    ASSERT_EQ(zol_write_ppm_rgb(path("b.ppm").c_str(), rgb.data(), 2, 1), 1);
    EXPECT_EQ(python(Read_ppm, path("b.ppm")), "P6 2 1 255 6\n1 2 3 4 5 6\n");
}

TEST_F(Screenshot, BmpRowsArePaddedBottomUpBlueGreenRed)
{
    // A width of 640 would give rows of 1920 bytes, which need no padding; 641 leaves a remainder.
    const int w = 641, h = 2;
    // The filler is not 0, so the padding byte can be told from a pixel byte.
    std::vector<uint8_t> rgb((size_t)w * h * 3, 7);
    rgb[0] = 10, rgb[1] = 20, rgb[2] = 30;                             // top row, first pixel
    rgb[(size_t)w * 3] = 40, rgb[w * 3 + 1] = 50, rgb[w * 3 + 2] = 60; // bottom row
    // The file size of 3902 is 54 header bytes plus two rows of 1924. The bottom row's 40 50 60
    // comes first, as 60 50 40, then the top row's 10 20 30 as 30 20 10.
    ASSERT_EQ(zol_write_bmp_rgb(path("c.bmp").c_str(), rgb.data(), w, h), 1);
    // 641 x 3 = 1923 bytes, rounded up to 1924 with one 0.
    EXPECT_EQ(python(Read_bmp, path("c.bmp")), "BM 3902 3902 0 54 40 641 2 1 24 0 0 1924\n60 50 40 0 30 20 10\n");
    EXPECT_NE(run_command("file -b " + path("c.bmp")).find("PC bitmap"), std::string::npos);
}

TEST_F(Screenshot, ScreenIsWrittenAtItsOwnSizeWithoutTheGpu)
{
    // The current screen and the palette are globals that other code in the process uses. The
    // checks before they are restored are EXPECTs, because a failed ASSERT would return early and
    // leave grd_curscreen pointing at the local s.
    screen *saved = grd_curscreen;
    grd_curscreen = nullptr;
    EXPECT_EQ(zol_write_screenshot(path("none.ppm").c_str()), 0);
    screen s{};
    TestBitmap b(640, 480);
    b.pixels[0] = 1;
    // This copies the description, not the pixels, so b has to outlive the use of s.
    s.sc_canvas.cv_bitmap = b.bm;
    grd_curscreen = &s;
    uint8_t kept_palette[768];
    std::memcpy(kept_palette, gr_palette, sizeof kept_palette);
    const uint8_t black_red[6] = {0, 0, 0, 63, 0, 0}; // colours 0 and 1
    std::memcpy(gr_palette, black_red, sizeof black_red);
    EXPECT_EQ(zol_write_screenshot(path("s.ppm").c_str()), 1);
    // The software path has no GPU picture: the BMP writer makes no file.
    EXPECT_EQ(zol_write_screenshot_bmp(path("s.bmp").c_str(), &b.bm), 0);
    // The type changes in the screen's copy alone; b.bm stays linear.
    s.sc_canvas.cv_bitmap.bm_type = 1;
    EXPECT_EQ(zol_write_screenshot(path("rle.ppm").c_str()), 0);
    grd_curscreen = saved;
    std::memcpy(gr_palette, kept_palette, sizeof kept_palette);
    EXPECT_EQ(python(Read_ppm, path("s.ppm")), "P6 640 480 255 921600\n255 0 0 0 0 0 0 0 0\n");
    EXPECT_FALSE(fs::exists(path("s.bmp")));
    EXPECT_FALSE(fs::exists(path("none.ppm")));
    EXPECT_FALSE(fs::exists(path("rle.ppm")));
}

TEST_F(Screenshot, FailedWriteLeavesNoPartialFile)
{
    TestBitmap b(320, 200);
    uint8_t pal[768] = {};
    std::vector<uint8_t> rgb(320 * 200 * 3, 1);
    int ppm, rgb_ppm, bmp;
    {
        // Each picture needs 192000 bytes, so all three writes break off at the limit. The results
        // are kept and checked after the block, when the limit no longer affects the test's own
        // output.
        FileSizeLimit limit(1000);
        ppm = zol_write_ppm_8bit(path("a.ppm").c_str(), &b.bm, pal);
        rgb_ppm = zol_write_ppm_rgb(path("b.ppm").c_str(), rgb.data(), 320, 200);
        bmp = zol_write_bmp_rgb(path("c.bmp").c_str(), rgb.data(), 320, 200);
    }
    EXPECT_EQ(ppm, 0);
    EXPECT_EQ(rgb_ppm, 0);
    EXPECT_EQ(bmp, 0);
    EXPECT_TRUE(fs::is_empty(dir));
    // A folder that does not exist: nothing is created.
    EXPECT_EQ(zol_write_ppm_8bit(path("no/such.ppm").c_str(), &b.bm, pal), 0);
}

TEST_F(Screenshot, DeviceThatFailsTheWriteIsNotRemoved)
{
    struct stat st;
    if (stat("/dev/full", &st) != 0 || !S_ISCHR(st.st_mode))
        GTEST_SKIP() << "no /dev/full";
    TestBitmap b(320, 200);
    uint8_t pal[768] = {};
    // /dev/full opens normally and then refuses the data with "no space left", so the writer
    // reaches the same failure as with a regular file, which it would remove.
    EXPECT_EQ(zol_write_ppm_8bit("/dev/full", &b.bm, pal), 0);
    std::vector<uint8_t> rgb(64 * 64 * 3, 1);
    EXPECT_EQ(zol_write_bmp_rgb("/dev/full", rgb.data(), 64, 64), 0);
    // An ASSERT, because after a failed stat the next check would read the mode left in st by the
    // first call.
    ASSERT_EQ(stat("/dev/full", &st), 0);
    EXPECT_TRUE(S_ISCHR(st.st_mode));
}
