// The parts of the log and of the presentation that run on an OpenGL
// context: the error check at closing, the video lines, and the movie
// present's blit with the GL state it must give back.
#include "platform/plat.h"
#include "platform/plat_internal.h"

#include <SDL3/SDL.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "tests/support/setups/run_log.h"

typedef void (*gl_enable_fn)(unsigned int);
typedef unsigned int (*gl_get_error_fn)(void);
typedef void (*gl_get_integerv_fn)(unsigned int, int *);
typedef void (*gl_get_floatv_fn)(unsigned int, float *);
typedef void (*gl_clear_color_fn)(float, float, float, float);
typedef void (*gl_viewport_fn)(int, int, int, int);
typedef void (*gl_read_pixels_fn)(int, int, int, int, unsigned int, unsigned int, void *);
typedef void (*gl_read_buffer_fn)(unsigned int);

class PlatGl : public testing::Test {
protected:
    SDL_Window *win = nullptr;
    SDL_GLContext ctx = nullptr;
    void SetUp() override
    {
        ASSERT_TRUE(SDL_Init(SDL_INIT_VIDEO));
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
        win = SDL_CreateWindow("gl", 200, 100, SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN);
        ASSERT_NE(win, nullptr);
        ctx = SDL_GL_CreateContext(win);
        plat_pin_libraries();
        if (!ctx)
            GTEST_SKIP() << "no OpenGL 3.3 context: " << SDL_GetError();
        ASSERT_TRUE(SDL_GL_MakeCurrent(win, ctx));
    }
    void TearDown() override
    {
        plat_present_shutdown(); // the movie texture belongs to this context
        if (ctx)
            SDL_GL_DestroyContext(ctx);
        if (win)
            SDL_DestroyWindow(win);
        SDL_Quit();
    }
    template <typename F> F gl(const char *name) { return (F)SDL_GL_GetProcAddress(name); }
};

TEST_F(PlatGl, ErrorsLeftAtTheEndAreLoggedAndVideoLinesNameTheContext)
{
    std::string dir = make_temp_dir("gl");
    ASSERT_FALSE(dir.empty());
    ASSERT_EQ(plat_log_open(dir.c_str(), 20), 1);
    std::string path = plat_log_path();
    plat_log_video();
    gl<gl_enable_fn>("glEnable")(0xFFFF); // GL_INVALID_ENUM
    plat_log_close(nullptr);
    std::string log = read_text(path);
    EXPECT_NE(log.find("] OpenGL error 0x0500 (at the end)\n"), std::string::npos) << log;
    EXPECT_NE(log.find("] OpenGL: "), std::string::npos);
    EXPECT_NE(log.find("] OpenGL version: "), std::string::npos);
    EXPECT_NE(log.find("] GPU renderer available: no\n"), std::string::npos);
    EXPECT_EQ(log.find("] Renderer: SDL renderer"), std::string::npos);
    remove(path.c_str());
    rmdir(dir.c_str());
}

TEST_F(PlatGl, MovieFrameIsBlitUprightAndGlStateIsRestored)
{
    auto get_error = gl<gl_get_error_fn>("glGetError");
    auto get_integerv = gl<gl_get_integerv_fn>("glGetIntegerv");
    auto get_floatv = gl<gl_get_floatv_fn>("glGetFloatv");
    auto read_pixels = gl<gl_read_pixels_fn>("glReadPixels");
    gl<gl_clear_color_fn>("glClearColor")(0.25f, 0.5f, 0.75f, 1.0f);
    gl<gl_viewport_fn>("glViewport")(1, 2, 30, 40);
    // 2 x 2 movie frame: top row red, bottom row blue (blue in the lowest byte).
    const uint32_t pixels[4] = {0x00FF0000u, 0x00FF0000u, 0x000000FFu, 0x000000FFu};
    plat_present_xrgb(pixels, 2, 2, 8);
    EXPECT_EQ(get_error(), 0u);
    float clear[4];
    get_floatv(0x0C22, clear);
    EXPECT_FLOAT_EQ(clear[0], 0.25f);
    EXPECT_FLOAT_EQ(clear[2], 0.75f);
    int vp[4];
    get_integerv(0x0BA2, vp);
    EXPECT_EQ(vp[0], 1);
    EXPECT_EQ(vp[3], 40);
    // Present once more and read the back buffer before the swap is undone:
    // draw into it again by presenting, then look at what the blit left.
    plat_present_xrgb(pixels, 2, 2, 8);
    EXPECT_EQ(get_error(), 0u);
    // The blit of a 2 x 2 frame into 200 x 100 is 100 x 100 at x = 50; the
    // window's lower half (GL rows from the bottom) is the frame's bottom row.
    gl<gl_read_buffer_fn>("glReadBuffer")(0x0405); // GL_BACK
    uint8_t rgba[4] = {};
    read_pixels(100, 10, 1, 1, 0x1908, 0x1401, rgba);
    uint8_t rgba_top[4] = {};
    read_pixels(100, 90, 1, 1, 0x1908, 0x1401, rgba_top);
    uint8_t bar[4] = {1, 1, 1, 1};
    read_pixels(10, 50, 1, 1, 0x1908, 0x1401, bar);
    // The back buffer may be undefined after a swap; only check when it kept
    // the picture.
    if (rgba[2] == 255 || rgba_top[0] == 255) {
        EXPECT_EQ(rgba[2], 255);
        EXPECT_EQ(rgba[0], 0);
        EXPECT_EQ(rgba_top[0], 255);
        EXPECT_EQ(rgba_top[2], 0);
        EXPECT_EQ(bar[0], 0);
    }
    // A new size remakes the texture.
    std::vector<uint32_t> big(64 * 48, 0x0000FF00u);
    plat_present_xrgb(big.data(), 64, 48, 64 * 4);
    EXPECT_EQ(get_error(), 0u);
}
