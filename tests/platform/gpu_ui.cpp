// The interface picture layer: loading high-detail images by the whole
// multiple rule, the overlay, the draw list and its rules, at most twelve
// loaded images, the check against the frame, and the composed picture
// where the frame still shows a picture, where it was painted over, under
// its key colour and in a darkened rectangle.
#include "platform/gpu_gl.h"
#include "platform/gpu_setup.h"
#include "platform/gpu_ui.h"

#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "tests/support/writers/bytes.h"
#include "tests/support/setups/gpu_window.h"
#include "tests/support/writers/lang_writers.h"
#include "tests/support/setups/run_log.h"

// Adds a temporary directory to the running renderer, for images that the tests write themselves
// and the renderer then loads by path.
class GpuUi : public GpuWindow {
protected:
    std::string dir;
    void SetUp() override
    {
        GpuWindow::SetUp();
        dir = make_temp_dir("gpuui");
        ASSERT_FALSE(dir.empty());
    }
    void TearDown() override
    {
        std::filesystem::remove_all(dir);
        GpuWindow::TearDown();
    }
    // Writes the image and returns its full path; rgba must hold w * h * 4 bytes.
    std::string png(const std::string &name, int w, int h, const std::vector<uint8_t> &rgba)
    {
        std::string path = dir + "/" + name;
        write_file(path, png_bytes(w, h, rgba));
        return path;
    }
    // Tests look a picture up by its id, as its place in the table is a matter of registration
    // order. An unknown id gives -1, so the result may serve as an index only for a registered
    // picture.
    int pic_index(int id)
    {
        for (int i = 0; i < Ui_npic; i++)
            if (Ui_pic[i].id == id)
                return i;
        return -1;
    }
};

TEST_F(GpuUi, ImagesLoadOnlyAsWholeMultiplesOfThePicture)
{
    std::vector<uint8_t> pixels(320 * 200, 5);
    std::string good = png("good.png", 1280, 800, rgba_fill(1280, 800, 10, 20, 30, 255));
    std::string tall = png("tall.png", 1280, 801, rgba_fill(1280, 801, 10, 20, 30, 255));
    std::string uneven = png("uneven.png", 640, 200, rgba_fill(640, 200, 10, 20, 30, 255));
    std::string missing = dir + "/missing.png";
    // 1280x800 is four times 320x200 both ways. 801 is no multiple of 200. 640x200 is twice the
    // width but once the height, so two whole factors are not enough: they must be equal.
    const struct {
        std::string path;
        int state, hd_w;
        std::string message;
    } cases[] = {
        {good, 1, 1280, ""},
        {tall, -1, 0, "GPU: " + tall + " is 1280x801, not a multiple of 320x200\n"},
        {uneven, -1, 0, "GPU: " + uneven + " is 640x200, not a multiple of 320x200\n"},
        {missing, -1, 0, "GPU: cannot load " + missing + "\n"},
    };
    int id = 1;
    for (const auto &c : cases) {
        plat_gpu_ui_picture(id, 320, 200, pixels.data(), c.path.c_str(), nullptr);
        // Capturing starts after the registration because the image is loaded by the first draw,
        // and that is where the messages come from.
        testing::internal::CaptureStderr();
        plat_gpu_ui_draw(id, 0, 0, 320, 200, 0, 0, 640, 400);
        EXPECT_EQ(testing::internal::GetCapturedStderr(), c.message);
        const gpu_ui_pic &p = Ui_pic[pic_index(id)];
        EXPECT_EQ(p.state, c.state) << c.path;
        EXPECT_EQ(p.hd_width, c.hd_w);
        // A texture exists exactly when the state is 1, so a refused image must not leave one
        // behind.
        EXPECT_EQ(p.texture != 0, c.state == 1);
        // A failed image is not tried again.
        testing::internal::CaptureStderr();
        plat_gpu_ui_draw(id, 0, 0, 320, 200, 0, 0, 640, 400);
        EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
        id++;
    }
}

// The signature of glGetTexImage, which the test fetches itself to read the blended texture back.
typedef void (*get_tex_image_fn)(GLenum, GLint, GLenum, GLenum, void *);

TEST_F(GpuUi, OverlayIsBlendedByItsAlphaWhenItHasTheImageSize)
{
    std::vector<uint8_t> pixels(4 * 2, 5);
    std::string base = png("base.png", 8, 4, rgba_fill(8, 4, 200, 100, 0, 255));
    std::string over = png("over.png", 8, 4, rgba_fill(8, 4, 0, 0, 255, 64));
    // This has the size of the picture, 4x2, but not of its 8x4 image, and an overlay has to match
    // the image.
    std::string wrong = png("wrong.png", 4, 2, rgba_fill(4, 2, 0, 0, 255, 64));
    plat_gpu_ui_picture(1, 4, 2, pixels.data(), base.c_str(), over.c_str());
    plat_gpu_ui_draw(1, 0, 0, 4, 2, 0, 0, 4, 2);
    const gpu_ui_pic &p = Ui_pic[pic_index(1)];
    ASSERT_EQ(p.state, 1);
    std::vector<uint8_t> tex(8 * 4 * 4);
    qglBindTexture(GL_TEXTURE_2D, p.texture);
    qglPixelStorei(GL_PACK_ALIGNMENT, 1);
    gl_test_fn<get_tex_image_fn>("glGetTexImage")(GL_TEXTURE_2D, 0, GL_RGBA, GL_UNSIGNED_BYTE, tex.data());
    qglBindTexture(GL_TEXTURE_2D, 0);
    // With alpha 64 the base keeps a weight of 255 - 64 = 191, and 127 is added for rounding. Red
    // is (38200 + 127) / 255 = 150, green 75 and blue 64, while the alpha stays opaque.
    EXPECT_EQ(tex[0], (200 * 191 + 127 + 0) / 255);
    EXPECT_EQ(tex[1], (100 * 191 + 127) / 255);
    EXPECT_EQ(tex[2], (0 + 127 + 255 * 64) / 255);
    EXPECT_EQ(tex[3], 255);

    // Another overlay path drops the image; one of the wrong size is left out.
    plat_gpu_ui_picture(1, 4, 2, pixels.data(), base.c_str(), wrong.c_str());
    // State 0 is "not loaded", unlike the -1 of a failed image, so the next draw loads it again.
    EXPECT_EQ(Ui_pic[pic_index(1)].state, 0);
    testing::internal::CaptureStderr();
    plat_gpu_ui_draw(1, 0, 0, 4, 2, 0, 0, 4, 2);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "GPU: " + wrong + " is 4x2, not 8x4\n");
    // The overlay is left out but the base image is still usable, so the picture counts as loaded.
    EXPECT_EQ(Ui_pic[pic_index(1)].state, 1);
}

TEST_F(GpuUi, RegistrationAndDrawsRefuseWhatDoesNotFit)
{
    std::vector<uint8_t> pixels(10 * 10, 1);
    std::string path = dir + "/none.png";
    // A picture needs an image path, a size above zero and pixels; each of these three calls lacks
    // one of them.
    plat_gpu_ui_picture(1, 10, 10, pixels.data(), nullptr, nullptr);
    plat_gpu_ui_picture(1, 0, 10, pixels.data(), path.c_str(), nullptr);
    plat_gpu_ui_picture(1, 10, 10, nullptr, path.c_str(), nullptr);
    EXPECT_EQ(Ui_npic, 0);
    // 65 registrations for a table of 64, one more than it takes.
    for (int id = 0; id < 65; id++)
        plat_gpu_ui_picture(id, 10, 10, pixels.data(), path.c_str(), nullptr);
    EXPECT_EQ(Ui_npic, 64);
    // A known picture takes new pixels and a new size.
    std::vector<uint8_t> bigger(20 * 5, 2);
    plat_gpu_ui_picture(3, 20, 5, bigger.data(), path.c_str(), nullptr);
    EXPECT_EQ(Ui_pic[pic_index(3)].width, 20);
    // 99 is the last index of the new 20 x 5 pixels, so the whole buffer must have been replaced.
    EXPECT_EQ(Ui_pic[pic_index(3)].pixels[99], 2);

    testing::internal::CaptureStderr();
    // The first four numbers are x, y, width and height in the 10 x 10 picture, the last four the
    // same on the screen. Refused are a negative x, a width of 11, a part reaching 6 + 5 = 11, and
    // sizes of zero or below.
    const int bad[][8] = {
        {-1, 0, 5, 5, 0, 0, 5, 5}, {0, 0, 11, 5, 0, 0, 5, 5}, {6, 6, 5, 5, 0, 0, 5, 5},
        {0, 0, 0, 5, 0, 0, 5, 5},  {0, 0, 5, 5, 0, 0, 0, 5},  {0, 0, 5, 5, 0, 0, 5, -1},
    };
    for (const auto &b : bad)
        plat_gpu_ui_draw(1, b[0], b[1], b[2], b[3], b[4], b[5], b[6], b[7]);
    plat_gpu_ui_draw(99, 0, 0, 5, 5, 0, 0, 5, 5);
    EXPECT_EQ(Ui_nop, 0);
    uint8_t map[256] = {};
    // Darkening is recorded only on top of a listed draw, so with an empty list it adds nothing.
    plat_gpu_ui_darken(0, 0, 5, 5, map);
    EXPECT_EQ(Ui_nop, 0);
    // The image file doesn't exist, yet the draw is listed; a failed load doesn't refuse it.
    plat_gpu_ui_draw(1, 0, 0, 10, 10, 0, 0, 10, 10);
    EXPECT_EQ(Ui_nop, 1);
    // Unlike a draw, darkening takes two corners, the second one exclusive, so 0 to 0 is an empty
    // rectangle.
    plat_gpu_ui_darken(0, 0, 0, 5, map);
    plat_gpu_ui_darken(0, 0, 5, 5, nullptr);
    EXPECT_EQ(Ui_nop, 1);
    testing::internal::GetCapturedStderr();

    // A full list drops its oldest entry.
    for (int i = 0; i < 70; i++)
        plat_gpu_ui_darken(i, 0, i + 1, 1, map);
    // One draw and 70 darkenings make 71 entries for 64 places. The draw and the first six
    // darkenings fall out, which leaves a darkening, marked by picture -1, in front and the one at
    // x 69 last.
    EXPECT_EQ(Ui_nop, 64);
    EXPECT_EQ(Ui_op[0].pic, -1);
    EXPECT_EQ(Ui_op[63].dx, 69);
}

TEST_F(GpuUi, AFullScreenDrawRemovesTheEntriesInsideIt)
{
    std::vector<uint8_t> pixels(64 * 48, 1);
    std::string path = dir + "/none.png";
    plat_gpu_ui_picture(1, 64, 48, pixels.data(), path.c_str(), nullptr);
    plat_gpu_ui_picture(2, 64, 48, pixels.data(), path.c_str(), nullptr);
    uint8_t map[256] = {};
    testing::internal::CaptureStderr();
    plat_gpu_ui_draw(1, 0, 0, 32, 24, 10, 10, 50, 50);
    plat_gpu_ui_darken(20, 20, 30, 30, map);
    plat_gpu_ui_draw(1, 0, 0, 32, 24, 600, 400, 50, 100); // reaches below the screen
    plat_gpu_ui_draw(2, 0, 0, 64, 48, 0, 0, 640, 480);
    testing::internal::GetCapturedStderr();
    // The first two entries lie wholly inside the full-screen draw and go. The third ends at 400 +
    // 100 = 500, below the 480 lines, so it stays, still ahead of the new one.
    ASSERT_EQ(Ui_nop, 2);
    EXPECT_EQ(Ui_op[0].dy, 400);
    EXPECT_EQ(Ui_op[1].pic, pic_index(2));
    plat_gpu_ui_clear();
    EXPECT_EQ(Ui_nop, 0);
}

TEST_F(GpuUi, TheThirteenthLoadedImageUnloadsTheLeastRecentlyDrawnUnused)
{
    std::vector<uint8_t> pixels(8 * 5, 1);
    // The thirteen pictures share one file, but each loads a texture of its own, so they count
    // separately.
    std::string path = png("small.png", 16, 10, rgba_fill(16, 10, 1, 2, 3, 255));
    for (int id = 0; id < 13; id++)
        plat_gpu_ui_picture(id, 8, 5, pixels.data(), path.c_str(), nullptr);
    // Each draw covers the one before, so only the newest stays listed.
    for (int id = 0; id < 12; id++)
        plat_gpu_ui_draw(id, 0, 0, 8, 5, 0, 0, 640, 480);
    // Picture 1 is drawn again, so picture 0 is the least recently drawn.
    plat_gpu_ui_draw(1, 0, 0, 8, 5, 0, 0, 640, 480);
    // Twelve images are loaded by now, so this one needs room. The last draws ran 0, 2 to 11 and
    // then 1, which makes 0 the oldest.
    plat_gpu_ui_draw(12, 0, 0, 8, 5, 0, 0, 640, 480);
    int loaded = 0;
    for (int i = 0; i < Ui_npic; i++)
        loaded += Ui_pic[i].state == 1;
    EXPECT_EQ(loaded, 12);
    // An unloaded picture goes back to state 0 and stays registered, so a later draw can load it
    // again.
    EXPECT_EQ(Ui_pic[pic_index(0)].state, 0);
    EXPECT_EQ(Ui_pic[pic_index(0)].texture, 0u);
    EXPECT_EQ(Ui_pic[pic_index(1)].state, 1);
    EXPECT_EQ(Ui_pic[pic_index(12)].state, 1);
}

TEST_F(GpuUi, PicturesStayWhileFortyPercentOfTheirVisiblePixelsShowThem)
{
    const int W = 64, H = 40;
    std::vector<uint8_t> pixels(W * H);
    // The values stay below 200, so 250 and 255 can't occur in the picture and always count as a
    // difference or as the key.
    for (int i = 0; i < W * H; i++)
        pixels[i] = (uint8_t)(i % 200);
    std::string path = png("pic.png", W * 2, H * 2, rgba_fill(W * 2, H * 2, 9, 9, 9, 255));
    plat_gpu_ui_picture(1, W, H, pixels.data(), path.c_str(), nullptr);
    uint8_t map[256];
    // An identity map leaves the colours as they are, so the darkening doesn't disturb the
    // comparison; it is there to show that it stays or goes with its draw.
    for (int i = 0; i < 256; i++)
        map[i] = (uint8_t)i;
    // Columns covered by a menu box of index 250, and by key pixels (255).
    const struct {
        // Of 64 columns, 38 covered leave 26, or 40.6 percent, and 39 leave 25, or 39.1 percent.
        // In the fourth case the 20 key columns don't count as visible: 24 of 44 show the picture,
        // which is enough, while 24 of 64 would not be.
        int covered, keyed, kept;
    } cases[] = {{0, 0, 1}, {38, 0, 1}, {39, 0, 0}, {20, 20, 1}, {64, 0, 0}};
    for (const auto &c : cases) {
        // A kept case leaves its two entries listed, so each case starts from an empty list.
        plat_gpu_ui_clear();
        plat_gpu_ui_draw(1, 0, 0, W, H, 0, 0, W, H);
        plat_gpu_ui_darken(0, 0, W, H, map);
        std::vector<uint8_t> frame = pixels;
        for (int y = 0; y < H; y++)
            for (int x = 0; x < W; x++) {
                if (x < c.covered)
                    frame[y * W + x] = 250;
                else if (x < c.covered + c.keyed)
                    frame[y * W + x] = 255;
            }
        EXPECT_EQ(gpu_ui_validate(frame.data(), W, H, W), c.kept) << c.covered;
        EXPECT_EQ(Ui_nop, c.kept ? 2 : 0) << c.covered;
    }
}

TEST_F(GpuUi, ComposedPictureTakesTheLayerWhereTheFrameStillShowsThePicture)
{
    const int W = 64, H = 48;
    // With nearest filtering a frame pixel becomes a flat block, so one sample in its middle
    // stands for the whole block.
    restart_with_filter("nearest");
    std::vector<uint8_t> pal = gr_palette_random(31);
    // The picture: index 40 + x / 8, key texels (255) in column 5.
    std::vector<uint8_t> pic(W * H);
    for (int y = 0; y < H; y++)
        for (int x = 0; x < W; x++)
            pic[y * W + x] = x == 5 ? 255 : (uint8_t)(40 + x / 8);
    // Its image at 4x: a colour per 4 x 4 block.
    std::vector<uint8_t> hd(W * 4 * H * 4 * 4);
    // Neighbouring blocks differ by 4 in red or by 5 in green, more than the tolerance of 1, so a
    // sample taken from the wrong place shows. The largest values, 252, 235 and 200, still fit a
    // byte.
    auto hd_colour = [](int x, int y) {
        return std::array<uint8_t, 3>{(uint8_t)(x * 4), (uint8_t)(y * 5), (uint8_t)(200 - x)};
    };
    for (int y = 0; y < H * 4; y++)
        for (int x = 0; x < W * 4; x++) {
            auto c = hd_colour(x / 4, y / 4);
            uint8_t *t = &hd[((size_t)y * W * 4 + x) * 4];
            t[0] = c[0];
            t[1] = c[1];
            t[2] = c[2];
            t[3] = 255;
        }
    std::string path = png("hd.png", W * 4, H * 4, hd);
    plat_gpu_ui_picture(7, W, H, pic.data(), path.c_str(), nullptr);
    // 255 is the key: in column 5 the picture leaves alone what was there before, which is index 7
    // in the frame below.
    plat_gpu_ui_draw_key(7, 0, 0, W, H, 0, 0, W, H, 255);
    // Darkened: the rows 30..39 through a map that shifts the picture's
    // indices by 100.
    uint8_t map[256];
    // The picture's indices 40 to 47 become 140 to 147; those from 100 up, such as the box's 250,
    // stay as they are.
    for (int i = 0; i < 256; i++)
        map[i] = (uint8_t)(i < 100 ? i + 100 : i);
    plat_gpu_ui_darken(0, 30, W, 40, map);

    // The frame as the display layer drew it: the picture over index 7,
    // the darkened rows, a 3 x 3 box of index 250 around (20, 10) whose
    // centre still shows the picture, and one pixel painted over at (40, 10).
    std::vector<uint8_t> frame(W * H);
    for (int y = 0; y < H; y++)
        for (int x = 0; x < W; x++) {
            uint8_t c = pic[y * W + x] == 255 ? 7 : pic[y * W + x];
            frame[y * W + x] = y >= 30 && y < 40 && c != 7 ? map[c] : c;
        }
    for (int y = 9; y <= 11; y++)
        for (int x = 19; x <= 21; x++)
            if (x != 20 || y != 10)
                frame[y * W + x] = 250;
    frame[10 * W + 40] = 251;

    // No size asked: the image's scale (4).
    gpu_picture shot = gpu_shot(frame.data(), W, H, pal.data(), "");
    ASSERT_EQ(shot.w, W * 4);
    ASSERT_EQ(shot.h, H * 4);
    EXPECT_EQ(Ui_scale, 4);
    // Offset 2 lies inside the 4 x 4 block of a frame pixel, clear of its neighbours.
    auto centre = [&](int x, int y) { return shot.at(x * 4 + 2, y * 4 + 2); };
    // Allows each channel to be off by 1 for rounding.
    auto near = [](const uint8_t *got, double r, double g, double b) {
        return std::abs(got[0] - r) <= 1 && std::abs(got[1] - g) <= 1 && std::abs(got[2] - b) <= 1;
    };
    auto pal_near = [&](const uint8_t *got, int c) {
        return near(got, plat_expand6(pal[c * 3]), plat_expand6(pal[c * 3 + 1]), plat_expand6(pal[c * 3 + 2]));
    };
    // k is the brightness factor of a darkened area; a channel that would pass 255 is held there.
    auto hd_near = [&](const uint8_t *got, int x, int y, double k = 1) {
        auto c = hd_colour(x, y);
        return near(got, std::min(255.0, c[0] * k), std::min(255.0, c[1] * k), std::min(255.0, c[2] * k));
    };
    EXPECT_TRUE(hd_near(centre(12, 20), 12, 20));
    EXPECT_TRUE(hd_near(centre(50, 3), 50, 3));
    EXPECT_TRUE(pal_near(centre(5, 20), 7)) << "key texels stay unowned";
    EXPECT_TRUE(pal_near(centre(40, 10), 251)) << "painted over";
    // This pixel matches the picture, but all eight around it are box pixels, so the match counts
    // as chance and the palette colour 42 is shown.
    EXPECT_TRUE(pal_near(centre(20, 10), 40 + 20 / 8)) << "five or more neighbours differ";
    EXPECT_TRUE(pal_near(centre(20, 9), 250));
    // Only the box's right column, x 21 in rows 9 to 11, touches this pixel, and three differing
    // neighbours are too few to lose the image.
    EXPECT_TRUE(hd_near(centre(22, 10), 22, 10)) << "three neighbours differ";
    // In the darkened rows the image is scaled by the brightness ratio of
    // the darkened and the drawn palette colour.
    auto lum = [&](int c) {
        return 0.299 * plat_expand6(pal[c * 3]) + 0.587 * plat_expand6(pal[c * 3 + 1]) +
               0.114 * plat_expand6(pal[c * 3 + 2]);
    };
    // Column 33 has index 40 + 4 = 44, which the map turns into 144. Row 35 lies in the darkened
    // rows, and the brightness of the drawn colour is taken as at least 1 so that a black one
    // can't cause a division by zero.
    int drawn = 40 + 33 / 8;
    EXPECT_TRUE(hd_near(centre(33, 35), 33, 35, lum(map[drawn]) / std::max(lum(drawn), 1.0)))
        << (int)centre(33, 35)[0] << " " << (int)centre(33, 35)[1] << " " << (int)centre(33, 35)[2];
}
