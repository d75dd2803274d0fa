// The window and presentation on the GPU path, on the OpenGL renderer: the
// context, the log, the frame rectangle for the mouse, the swap interval,
// and screenshots from the renderer or from the 8-bit frame.
#include "platform/plat.h"
#include "platform/plat_input.h"

#include <SDL3/SDL.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>
#include <unistd.h>
#include <vector>

#include "tests/support/setups/run_log.h"

// A frame whose pitch is its width.
static void present(const uint8_t *frame, int w, int h, const uint8_t *pal)
{
    plat_present(frame, w, h, w, pal);
}

// Starts far from the expected value, so a motion handler that isn't called can't pass for one
// that reported -40.
static int Motion_x = -9999;

static void record_motion(int, int, int x, int)
{
    Motion_x = x;
}

// The fixture prepares only the environment and leaves plat_init to each test, because a test may
// have a variable of its own to set before the window opens.
class PlatGpuPath : public testing::Test {
protected:
    void SetUp() override
    {
        // The window is wider than 4:3 on purpose: a 640x480 frame then leaves a bar on each side,
        // which the rectangle and mouse checks need.
        setenv("TARVEN_WINDOW_SIZE", "1000x600", 1);
        plat_set_start_hidden(1);
    }
    void TearDown() override
    {
        // Also runs after a test that has shut down itself or left early at a failed ASSERT, so a
        // second shutdown has to be harmless.
        plat_shutdown();
        plat_set_start_hidden(0);
        plat_set_mouse_handlers(nullptr, nullptr);
        unsetenv("TARVEN_WINDOW_SIZE");
        unsetenv("TARVEN_VSYNC");
        unsetenv("TARVEN_SHOT_PRESENT");
    }
};

TEST_F(PlatGpuPath, RendererGetsTheContextTheFramesAndTheMouseRectangle)
{
    std::string dir = make_temp_dir("gpu");
    ASSERT_FALSE(dir.empty());
    ASSERT_EQ(plat_log_open(dir.c_str(), 20), 1);
    // Copied into a string while the log is open, since the path is needed after the close to read
    // and remove the file.
    std::string log_path = plat_log_path();
    ASSERT_EQ(plat_init("TARVEN-ZOL", 640, 480, 2), 0);
    EXPECT_NE(SDL_GL_GetCurrentContext(), nullptr);
    ASSERT_EQ(plat_gpu_available(), 1);
    int interval = -1;
    ASSERT_TRUE(SDL_GL_GetSwapInterval(&interval));
    EXPECT_EQ(interval, 1);
    plat_log_video();
    plat_log_close(nullptr);
    std::string log = read_text(log_path);
    EXPECT_NE(log.find("] GPU renderer available: yes\n"), std::string::npos);
    EXPECT_EQ(log.find("SDL renderer"), std::string::npos);

    std::vector<uint8_t> frame(640 * 480, 3);
    uint8_t pal[768] = {};
    present(frame.data(), 640, 480, pal);
    float x, y, rw, rh;
    int fw, fh, ww, wh;
    plat_get_present_rect(&x, &y, &rw, &rh, &fw, &fh, &ww, &wh);
    // The height limits the scale: 600 / 480 = 1.25, so the picture is 640 * 1.25 = 800 wide and
    // starts at (1000 - 800) / 2 = 100.
    EXPECT_FLOAT_EQ(x, 100);
    EXPECT_FLOAT_EQ(rw, 800);
    EXPECT_EQ(fw, 640);
    EXPECT_EQ(ww, 1000);
    plat_set_mouse_handlers(nullptr, record_motion);
    // Window x 50 lies in the left bar. The handler gets frame coordinates that are not clamped:
    // (50 - 100) * 640 / 800 = -40.
    ASSERT_TRUE(plat_inject_window_mouse(50, 10, -1, 0));
    EXPECT_EQ(plat_pump(), 1);
    EXPECT_EQ(Motion_x, -40);
    plat_shutdown();
    EXPECT_EQ(plat_gpu_available(), 0);
    remove(log_path.c_str());
    rmdir(dir.c_str());
}

TEST_F(PlatGpuPath, VsyncZeroSwapsWithoutWaiting)
{
    // Must come before plat_init; without the variable the first test gets an interval of 1.
    setenv("TARVEN_VSYNC", "0", 1);
    ASSERT_EQ(plat_init("TARVEN-ZOL", 640, 480, 2), 0);
    int interval = -1;
    ASSERT_TRUE(SDL_GL_GetSwapInterval(&interval));
    EXPECT_EQ(interval, 0);
}

TEST_F(PlatGpuPath, ScreenshotComesFromTheRendererOrFromTheFrame)
{
    ASSERT_EQ(plat_init("TARVEN-ZOL", 640, 480, 2), 0);
    ASSERT_EQ(plat_gpu_available(), 1);
    std::vector<uint8_t> frame(4 * 3, 0);
    // Palette entries have six bits a channel, so 63 is full red and is written as 255.
    uint8_t pal[768] = {63, 0, 0};
    std::string a = "/tmp/tarven-gpu-shot-" + std::to_string(getpid()) + "-a.ppm";
    std::string b = "/tmp/tarven-gpu-shot-" + std::to_string(getpid()) + "-b.ppm";
    // The presents are counted from the current value, because the counter need not start at zero
    // in this test.
    std::string n1 = std::to_string(plat_present_count() + 1), n2 = std::to_string(plat_present_count() + 2);
    std::string list = n1 + ":" + a + ";" + n2 + ":" + b;
    setenv("TARVEN_SHOT_PRESENT", list.c_str(), 1);
    setenv("TARVEN_SHOT_SCALE", "1", 1);
    testing::internal::CaptureStdout();
    // With a size asked the renderer composes the picture; without one and
    // nothing of its own to show it gives none, and the frame is written.
    setenv("TARVEN_SHOT_SIZE", "128x96", 1);
    // 4x3 and 128x96 have the same shape, so the frame fills the picture without bars and each
    // pixel must be red.
    present(frame.data(), 4, 3, pal);
    unsetenv("TARVEN_SHOT_SIZE");
    present(frame.data(), 4, 3, pal);
    std::string out = testing::internal::GetCapturedStdout();
    unsetenv("TARVEN_SHOT_SCALE");
    std::string red128, red4;
    // The length 3 is given because the colour contains zero bytes, at which a plain C string
    // would end.
    for (int i = 0; i < 128 * 96; i++)
        red128 += std::string("\xff\0\0", 3);
    for (int i = 0; i < 4 * 3; i++)
        red4 += std::string("\xff\0\0", 3);
    // Compared as truth values: a failure would print the whole picture.
    EXPECT_TRUE(read_text(a) == "P6\n128 96\n255\n" + red128) << read_text(a).substr(0, 16);
    EXPECT_TRUE(read_text(b) == "P6\n4 3\n255\n" + red4) << read_text(b).substr(0, 16);
    EXPECT_EQ(out, "Wrote " + a + " at present " + n1 + "\nWrote " + b + " at present " + n2 + "\n");
    remove(a.c_str());
    remove(b.c_str());
}
