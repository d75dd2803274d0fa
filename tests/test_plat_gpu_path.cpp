// The window and presentation on the GPU path: this test program links its
// own renderer entry points, which take the place of the stand-in ones.
#include "platform/gpu.h"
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

#include "tests/support/run_log.h"

// Stands in for the renderer with entry points that count their calls and keep what they were
// given, and checks through them how the platform layer starts, feeds and stops a renderer. The
// counters run on over all tests of the program, so a test compares them with a value read
// beforehand or reckons from the current count. The fixture prepares the environment before a test
// calls plat_init and undoes it afterwards.
static int Init_calls, Shutdown_calls, Present_calls, Init_had_context;
static const uint8_t *Presented;
static int Shot_answer; // 1: the renderer gives a 2 x 1 picture

int gpu_init(SDL_Window *)
{
    Init_calls++;
    Init_had_context = SDL_GL_GetCurrentContext() != nullptr;
    return 0;
}

void gpu_shutdown(void)
{
    Shutdown_calls++;
}

// Keeps the pointer alone, which lets a test see that the caller's own buffer arrives and not a
// copy.
void gpu_present(const uint8_t *frame, int, int, int, const uint8_t *)
{
    Present_calls++;
    Presented = frame;
}

// The picture's place in the fixture's window of 1000 x 600: 640 x 480 enlarged 1.25 times to 800
// x 600, with (1000 - 800) / 2 = 100 left free at each side.
void gpu_frame_rect(float *x, float *y, float *w, float *h, int *frame_w, int *frame_h)
{
    *x = 100;
    *y = 0;
    *w = 800;
    *h = 600;
    *frame_w = 640;
    *frame_h = 480;
}

uint8_t *plat_gpu_screenshot(const uint8_t *, int, int, int, const uint8_t *, int *out_w, int *out_h)
{
    if (!Shot_answer)
        return nullptr;
    // Two pixels of three bytes each, in values that the frame and palette of the test cannot
    // give.
    uint8_t *rgb = (uint8_t *)malloc(6);
    const uint8_t pixels[6] = {1, 2, 3, 4, 5, 6};
    memcpy(rgb, pixels, 6);
    *out_w = 2;
    *out_h = 1;
    return rgb;
}

// True between an init and its shutdown, as the counters then differ by one.
int plat_gpu_available(void)
{
    return Init_calls > Shutdown_calls;
}

// A start value far from the expected -40, so a handler that was not called shows.
static int Motion_x = -9999;

static void record_motion(int, int, int x, int)
{
    Motion_x = x;
}

class PlatGpuPath : public testing::Test {
protected:
    void SetUp() override
    {
        setenv("TARVEN_WINDOW_SIZE", "1000x600", 1);
        plat_set_start_hidden(1);
    }
    void TearDown() override
    {
        // Also runs after a test that has shut down by itself, so a second shutdown must do no
        // harm.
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
    std::string log_path = plat_log_path();
    int shutdowns = Shutdown_calls;
    ASSERT_EQ(plat_init("TARVEN-ZOL", 640, 480, 2), 0);
    EXPECT_EQ(Init_had_context, 1);
    EXPECT_EQ(plat_gpu_available(), 1);
    int interval = -1;
    // Without TARVEN_VSYNC the swap waits for one refresh.
    ASSERT_TRUE(SDL_GL_GetSwapInterval(&interval));
    EXPECT_EQ(interval, 1);
    plat_log_video();
    plat_log_close(nullptr);
    std::string log = read_text(log_path);
    EXPECT_NE(log.find("] GPU renderer available: yes\n"), std::string::npos);
    EXPECT_EQ(log.find("SDL renderer"), std::string::npos);

    std::vector<uint8_t> frame(640 * 480, 3);
    uint8_t pal[768] = {};
    plat_present(frame.data(), 640, 480, 640, pal);
    EXPECT_EQ(Presented, frame.data());
    float x, y, rw, rh;
    int fw, fh, ww, wh;
    plat_get_present_rect(&x, &y, &rw, &rh, &fw, &fh, &ww, &wh);
    EXPECT_FLOAT_EQ(x, 100);
    EXPECT_FLOAT_EQ(rw, 800);
    EXPECT_EQ(fw, 640);
    EXPECT_EQ(ww, 1000);
    plat_set_mouse_handlers(nullptr, record_motion);
    // Window x 50 lies 50 left of the picture's edge at 100, and 640 / 800 scales that to -40 in
    // frame units: positions outside the picture are not clamped.
    ASSERT_TRUE(plat_inject_window_mouse(50, 10, -1, 0));
    EXPECT_EQ(plat_pump(), 1);
    EXPECT_EQ(Motion_x, -40);
    plat_shutdown();
    EXPECT_EQ(Shutdown_calls, shutdowns + 1);
    remove(log_path.c_str());
    rmdir(dir.c_str());
}

TEST_F(PlatGpuPath, VsyncZeroSwapsWithoutWaiting)
{
    // Has to be set before plat_init, after which the swap interval is read.
    setenv("TARVEN_VSYNC", "0", 1);
    ASSERT_EQ(plat_init("TARVEN-ZOL", 640, 480, 2), 0);
    int interval = -1;
    ASSERT_TRUE(SDL_GL_GetSwapInterval(&interval));
    EXPECT_EQ(interval, 0);
}

TEST_F(PlatGpuPath, ScreenshotComesFromTheRendererOrFromTheFrame)
{
    ASSERT_EQ(plat_init("TARVEN-ZOL", 640, 480, 2), 0);
    std::vector<uint8_t> frame(4 * 3, 0);
    uint8_t pal[768] = {};
    std::string a = "/tmp/tarven-gpu-shot-" + std::to_string(getpid()) + "-a.ppm";
    std::string b = "/tmp/tarven-gpu-shot-" + std::to_string(getpid()) + "-b.ppm";
    // The present counter counts every present of this program, each of
    // which reached the renderer here.
    std::string n1 = std::to_string(Present_calls + 1), n2 = std::to_string(Present_calls + 2);
    // The list pairs a present's number with a path, and a semicolon parts the entries.
    std::string list = n1 + ":" + a + ";" + n2 + ":" + b;
    setenv("TARVEN_SHOT_PRESENT", list.c_str(), 1);
    setenv("TARVEN_SHOT_SCALE", "1", 1);
    testing::internal::CaptureStdout();
    Shot_answer = 1;
    plat_present(frame.data(), 4, 3, 4, pal);
    // The renderer now answers null, so the second picture has to be made from the frame itself.
    Shot_answer = 0;
    plat_present(frame.data(), 4, 3, 4, pal);
    std::string out = testing::internal::GetCapturedStdout();
    unsetenv("TARVEN_SHOT_SCALE");
    // The length counts 11 header characters and the 6 colour bytes.
    EXPECT_EQ(read_text(a), std::string("P6\n2 1\n255\n\x01\x02\x03\x04\x05\x06", 17));
    // 4 x 3 pixels of 3 bytes make 36, all zero because the palette is black.
    EXPECT_EQ(read_text(b), "P6\n4 3\n255\n" + std::string(36, '\0'));
    EXPECT_EQ(out, "Wrote " + a + " at present " + n1 + "\nWrote " + b + " at present " + n2 + "\n");
    remove(a.c_str());
    remove(b.c_str());
}
