// Frame presentation: palette expansion, the 4:3 rule and fitting, the PPM
// screenshots of chosen presents, and a present into a real (hidden) window.
#include "platform/plat.h"

#include <SDL3/SDL.h>
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <unistd.h>
#include <vector>

#include "tests/support/setups/run_log.h"

// Tests the path of a paletted frame from six-bit colours to screenshot files and window pixels.
// The conversion, fitting and screenshot tests need no window, while the last two call plat_init
// with a hidden one and shut it down again. Screenshots are steered through environment variables
// and the running count from plat_present_count, so targets are computed relative to that count
// and not fixed. The bound aspect option, the environment and the hidden flag outlive a test, so
// each test that changes one puts it back at its end.
static void present(const uint8_t *frame, int w, int h, int pitch, const uint8_t *pal)
{
    plat_present(frame, w, h, pitch, pal);
}

// The process id keeps test processes that run at the same time from sharing a file.
static std::string temp_path(const char *name)
{
    return "/tmp/tarven-present-" + std::to_string(getpid()) + "-" + name;
}

TEST(PlatPresent, SixBitComponentsExpandToEightBits)
{
    // The top two bits of the six are repeated at the bottom, so 63 reaches full 255: 32 gives 128
    // + 2 = 130 and 16 gives 64 + 1 = 65. Only the low six bits count, so 65 shows the same as 1.
    const struct {
        uint8_t v, shown;
    } cases[] = {{0, 0}, {1, 4}, {32, 130}, {63, 255}, {64 + 1, 4}, {16, 65}};
    for (const auto &c : cases)
        EXPECT_EQ(plat_expand6(c.v), c.shown) << (int)c.v;
    uint8_t pal[768] = {};
    pal[3 * 7 + 0] = 63;
    pal[3 * 7 + 1] = 32;
    pal[3 * 7 + 2] = 1;
    uint32_t table[256];
    plat_palette_to_xrgb(pal, table);
    EXPECT_EQ(table[7], 0xFFFF8204u);
    EXPECT_EQ(table[0], 0xFF000000u);
}

TEST(PlatPresent, FrameConvertsRowByRowWithPitches)
{
    uint32_t table[256];
    for (int i = 0; i < 256; i++)
        table[i] = 0xFF000000u | (uint32_t)i * 0x010101u;
    // 7 wide (not a multiple of the unrolled step), 3 rows, pitch 9.
    uint8_t frame[9 * 3];
    for (int i = 0; i < 27; i++)
        frame[i] = (uint8_t)(i * 5);
    // The input pitch counts bytes of the 8-bit frame, and the output pitch is in bytes too, hence
    // 10 * 4 for ten pixels. Row 1 must start at frame[9], value 45. The three pixels past the
    // width keep their marker.
    std::vector<uint32_t> out(10 * 3, 0xDEADBEEF);
    plat_frame_to_xrgb(frame, 7, 3, 9, table, out.data(), 10 * 4);
    for (int y = 0; y < 3; y++) {
        for (int x = 0; x < 10; x++) {
            if (x < 7)
                EXPECT_EQ(out[y * 10 + x], table[frame[y * 9 + x]]);
            else
                EXPECT_EQ(out[y * 10 + x], 0xDEADBEEFu);
        }
    }
}

struct FitCase {
    int w, h, out_w, out_h;
    int rule;
    float x, y, fw, fh;
};

TEST(PlatPresent, FrameFitsByItsDisplayedAspect)
{
    // The larger rectangle of the right shape is centred. With the rule on, 320 x 200 counts as
    // 4:3: 1080 * 4 / 3 = 1440 wide, leaving (1920 - 1440) / 2 = 240 on each side. With it off,
    // 1.6 gives 1728 and 96. The tall 800 x 1000 output is limited by width, so its bars are above
    // and below.
    const FitCase cases[] = {
        {320, 200, 1920, 1080, 1, 240, 0, 1440, 1080}, {320, 200, 1920, 1080, 0, 96, 0, 1728, 1080},
        {640, 480, 1920, 1080, 1, 240, 0, 1440, 1080}, {640, 400, 1920, 1080, 1, 240, 0, 1440, 1080},
        {320, 400, 1920, 1080, 0, 528, 0, 864, 1080},  {640, 480, 800, 1000, 1, 0, 200, 800, 600},
    };
    int option = 1;
    // The address is bound, not the value, so the loop can switch the rule by assigning to option.
    // It must be unbound before this local variable goes away.
    plat_bind_vga_aspect(&option);
    for (const FitCase &c : cases) {
        option = c.rule;
        float x, y, fw, fh;
        plat_fit_frame(c.w, c.h, c.out_w, c.out_h, &x, &y, &fw, &fh);
        EXPECT_FLOAT_EQ(x, c.x) << c.w << "x" << c.h << " rule " << c.rule;
        EXPECT_FLOAT_EQ(y, c.y);
        EXPECT_FLOAT_EQ(fw, c.fw);
        EXPECT_FLOAT_EQ(fh, c.fh);
    }
    option = 1;
    EXPECT_FLOAT_EQ(plat_frame_aspect(320, 200), 4.0f / 3.0f);
    // A size of zero or less gives 1.0, which avoids a division by zero or a negative aspect.
    EXPECT_FLOAT_EQ(plat_frame_aspect(0, 200), 1.0f);
    EXPECT_FLOAT_EQ(plat_frame_aspect(320, -1), 1.0f);
    plat_bind_vga_aspect(nullptr); // unbound: the rule is on
    EXPECT_FLOAT_EQ(plat_frame_aspect(640, 400), 4.0f / 3.0f);
    EXPECT_FLOAT_EQ(plat_frame_aspect(800, 600), 800.0f / 600.0f);
}

// A 4 x 3 frame (pitch 6) with four colours.
static const uint8_t Shot_frame[6 * 3] = {
    0, 1, 2, 3, 9, 9, //
    3, 2, 1, 0, 9, 9, //
    1, 1, 3, 3, 9, 9, //
};

// Entries outside the four colours are 5, shown as grey 20. The frame's padding bytes are 9, so
// reading past a row's width would put that grey into the result.
static void shot_palette(uint8_t *pal)
{
    for (int i = 0; i < 768; i++)
        pal[i] = 5;
    const uint8_t colours[4][3] = {{0, 0, 0}, {63, 32, 1}, {1, 63, 32}, {32, 1, 63}};
    for (int i = 0; i < 4; i++)
        for (int c = 0; c < 3; c++)
            pal[i * 3 + c] = colours[i][c];
}

TEST(PlatPresent, ChosenPresentIsWrittenAsPpmByteForByte)
{
    uint8_t pal[768];
    shot_palette(pal);
    std::string a = temp_path("a.ppm"), b = temp_path("b.ppm"), c = temp_path("c.ppm"), d = temp_path("d.ppm");
    // The next present is count + 1, so the first call below must write nothing and the second
    // must write both a and b.
    int target = plat_present_count() + 2;
    // The list is read from left to right and reading ends at "bad", so the entry for c is lost
    // although its number matches. The entry for d names a present that this test does not reach.
    std::string list = std::to_string(target) + ":" + a + ";" + std::to_string(target) + ":" + b + ";" +
                       std::to_string(target + 1) + ":" + d + ";bad;" + std::to_string(target) + ":" + c;
    setenv("TARVEN_SHOT_PRESENT", list.c_str(), 1);
    setenv("TARVEN_SHOT_SCALE", "2", 1);
    testing::internal::CaptureStdout();
    present(Shot_frame, 4, 3, 6, pal);
    present(Shot_frame, 4, 3, 6, pal);
    std::string out = testing::internal::GetCapturedStdout();
    EXPECT_EQ(out, "Wrote " + a + " at present " + std::to_string(target) + "\nWrote " + b + " at present " +
                       std::to_string(target) + "\n");
    // Scale 2: 8 x 6 (8 / (4/3) + 0.5 = 6); each frame pixel becomes 2 x 2.
    const uint8_t shown[4][3] = {{0, 0, 0}, {255, 130, 4}, {4, 255, 130}, {130, 4, 255}};
    std::string expected = "P6\n8 6\n255\n";
    for (int i = 0; i < 6; i++)
        for (int j = 0; j < 8; j++)
            for (int k = 0; k < 3; k++)
                expected += (char)shown[Shot_frame[(i / 2) * 6 + j / 2]][k];
    EXPECT_EQ(read_text(a), expected);
    EXPECT_EQ(read_text(b), expected);
    EXPECT_EQ(access(c.c_str(), F_OK), -1); // after the entry that does not read
    EXPECT_EQ(access(d.c_str(), F_OK), -1); // another present
    remove(a.c_str());
    remove(b.c_str());
    unsetenv("TARVEN_SHOT_PRESENT");
    unsetenv("TARVEN_SHOT_SCALE");
}

struct ShotSizeCase {
    int w, h;
    const char *scale;
    int rule;
    const char *header;
};

TEST(PlatPresent, ScreenshotSizeFollowsScaleAndAspect)
{
    // The width is multiplied by the scale and the height follows from the aspect. An unset,
    // unreadable or out-of-range scale becomes 3, so "9" gives 960 wide, while "8" is still
    // accepted: 5 * 8 = 40 and 40 / (5 / 3) = 24.
    const ShotSizeCase cases[] = {
        {320, 200, nullptr, 1, "P6\n960 720\n255\n"}, {320, 200, "9", 0, "P6\n960 600\n255\n"},
        {320, 200, "1", 1, "P6\n320 240\n255\n"},     {640, 480, "x", 1, "P6\n1920 1440\n255\n"},
        {5, 3, "8", 1, "P6\n40 24\n255\n"},
    };
    uint8_t pal[768];
    shot_palette(pal);
    std::vector<uint8_t> frame(640 * 480);
    for (size_t i = 0; i < frame.size(); i++)
        frame[i] = (uint8_t)(i % 4);
    int option = 1;
    plat_bind_vga_aspect(&option);
    std::string path = temp_path("size.ppm");
    for (const ShotSizeCase &c : cases) {
        option = c.rule;
        std::string list = std::to_string(plat_present_count() + 1) + ":" + path;
        setenv("TARVEN_SHOT_PRESENT", list.c_str(), 1);
        if (c.scale)
            setenv("TARVEN_SHOT_SCALE", c.scale, 1);
        else
            unsetenv("TARVEN_SHOT_SCALE");
        testing::internal::CaptureStdout();
        present(frame.data(), c.w, c.h, c.w, pal);
        testing::internal::GetCapturedStdout();
        std::string ppm = read_text(path);
        std::string header = c.header;
        ASSERT_EQ(ppm.substr(0, header.size()), header) << c.w << "x" << c.h;
        int W, H;
        sscanf(c.header, "P6\n%d %d", &W, &H);
        EXPECT_EQ(ppm.size(), header.size() + (size_t)W * H * 3);
        // Removing the file each round keeps a present that writes nothing from passing on the
        // previous picture.
        remove(path.c_str());
    }
    plat_bind_vga_aspect(nullptr);
    unsetenv("TARVEN_SHOT_PRESENT");
    unsetenv("TARVEN_SHOT_SCALE");
}

TEST(PlatPresent, UnwritablePathIsSkippedSilently)
{
    uint8_t pal[768];
    shot_palette(pal);
    std::string good = temp_path("good.ppm");
    // Both entries name the same present. A path that cannot be opened prints nothing and, unlike
    // an entry that cannot be read, does not stop the ones after it.
    std::string list = std::to_string(plat_present_count() + 1) + ":/proc/no/such/dir.ppm;" +
                       std::to_string(plat_present_count() + 1) + ":" + good;
    setenv("TARVEN_SHOT_PRESENT", list.c_str(), 1);
    testing::internal::CaptureStdout();
    present(Shot_frame, 4, 3, 6, pal);
    EXPECT_EQ(testing::internal::GetCapturedStdout(),
              "Wrote " + good + " at present " + std::to_string(plat_present_count()) + "\n");
    remove(good.c_str());
    unsetenv("TARVEN_SHOT_PRESENT");
}

TEST(PlatPresent, FrameInAWiderWindowIsLetterboxedAndMapsMouse)
{
    // These settings come before plat_init, which creates the window. The requested 1000 x 600
    // wins over 640 x 480 at scale 2.
    setenv("TARVEN_NO_GL", "1", 1);
    setenv("TARVEN_WINDOW_SIZE", "1000x600", 1);
    plat_set_start_hidden(1);
    ASSERT_EQ(plat_init("TARVEN-ZOL", 640, 480, 2), 0);
    uint8_t pal[768];
    shot_palette(pal);
    std::vector<uint8_t> frame(640 * 480, 2);
    present(frame.data(), 640, 480, 640, pal);
    float x, y, rw, rh;
    int fw, fh, ww, wh;
    plat_get_present_rect(&x, &y, &rw, &rh, &fw, &fh, &ww, &wh);
    EXPECT_FLOAT_EQ(x, 100);
    EXPECT_FLOAT_EQ(y, 0);
    EXPECT_FLOAT_EQ(rw, 800);
    EXPECT_FLOAT_EQ(rh, 600);
    EXPECT_EQ(fw, 640);
    EXPECT_EQ(fh, 480);
    EXPECT_EQ(ww, 1000);
    EXPECT_EQ(wh, 600);
    // A position in the bar left of the frame maps to a negative x.
    float mx = 50, my = 300;
    // The point is moved by the frame's origin and then scaled: (50 - 100) * 640 / 800 = -40 and
    // 300 * 480 / 600 = 240. It is not clamped to the frame.
    plat_window_to_frame(&mx, &my);
    EXPECT_FLOAT_EQ(mx, -40);
    EXPECT_FLOAT_EQ(my, 240);
    // A new frame size remakes the frame texture.
    std::vector<uint8_t> small(320 * 200, 1);
    present(small.data(), 320, 200, 320, pal);
    plat_get_present_rect(&x, &y, &rw, &rh, &fw, &fh, &ww, &wh);
    EXPECT_EQ(fw, 320);
    EXPECT_EQ(fh, 200);
    // With no option bound the 4:3 rule applies, so 320 x 200 fills the same 800 pixels. At its
    // plain 1.6 shape it would be 960 wide.
    EXPECT_FLOAT_EQ(rw, 800);
    // The movie present draws without a GL context.
    std::vector<uint32_t> movie(64 * 32, 0x00FF8040u);
    plat_present_xrgb(movie.data(), 64, 32, 64 * 4);
    plat_present_xrgb(nullptr, 64, 32, 64 * 4);
    plat_shutdown();
    plat_set_start_hidden(0);
    unsetenv("TARVEN_NO_GL");
    unsetenv("TARVEN_WINDOW_SIZE");
}

TEST(PlatPresent, SoftwareRendererShowsTheFrameScaledBetweenBlackBars)
{
    setenv("TARVEN_NO_GL", "1", 1);
    setenv("SDL_RENDER_DRIVER", "software", 1);
    setenv("TARVEN_WINDOW_SIZE", "1000x600", 1);
    plat_set_start_hidden(1);
    ASSERT_EQ(plat_init("TARVEN-ZOL", 4, 3, 100), 0);
    uint8_t pal[768];
    shot_palette(pal);
    present(Shot_frame, 4, 3, 6, pal);
    SDL_Window **wins = SDL_GetWindows(nullptr);
    ASSERT_NE(wins, nullptr);
    SDL_Renderer *r = SDL_GetRenderer(wins[0]);
    // Only the array belongs to the caller; the windows stay with SDL.
    SDL_free(wins);
    ASSERT_NE(r, nullptr);
    // What the software renderer drew into the window's surface.
    SDL_Surface *shown = SDL_RenderReadPixels(r, nullptr);
    ASSERT_NE(shown, nullptr);
    SDL_Surface *rgb = SDL_ConvertSurface(shown, SDL_PIXELFORMAT_XRGB8888);
    SDL_DestroySurface(shown);
    ASSERT_NE(rgb, nullptr);
    ASSERT_EQ(rgb->w, 1000);
    ASSERT_EQ(rgb->h, 600);
    auto at = [rgb](int x, int y) {
        // The pitch is in bytes, so the row offset is added before the cast to 32-bit pixels. The
        // mask drops the unused top byte.
        return ((const uint32_t *)((const uint8_t *)rgb->pixels + y * rgb->pitch))[x] & 0xFFFFFFu;
    };
    const uint32_t shown_rgb[4] = {0x000000, 0xFF8204, 0x04FF82, 0x8204FF};
    // The frame is 800 x 600 at x = 100: each frame pixel is 200 x 200.
    for (int fy = 0; fy < 3; fy++)
        for (int fx = 0; fx < 4; fx++) {
            uint32_t want = shown_rgb[Shot_frame[fy * 6 + fx]];
            // Samples one pixel inside opposite corners of each 200 x 200 cell would show blending
            // or a shifted edge.
            EXPECT_EQ(at(100 + fx * 200 + 1, fy * 200 + 1), want) << fx << "," << fy;
            EXPECT_EQ(at(100 + fx * 200 + 198, fy * 200 + 198), want) << fx << "," << fy;
        }
    // The columns 99 and 900 touch the frame, which covers 100 to 899. At 299 and 599 the frame's
    // left edge is coloured, so a frame that starts too early would show there.
    for (int y : {0, 299, 599}) {
        EXPECT_EQ(at(0, y), 0u);
        EXPECT_EQ(at(99, y), 0u);
        EXPECT_EQ(at(900, y), 0u);
        EXPECT_EQ(at(999, y), 0u);
    }
    SDL_DestroySurface(rgb);
    plat_shutdown();
    plat_set_start_hidden(0);
    unsetenv("TARVEN_NO_GL");
    unsetenv("SDL_RENDER_DRIVER");
    unsetenv("TARVEN_WINDOW_SIZE");
}
