#pragma once
// Tests of the OpenGL renderer: a hidden window opened through plat_init on
// the renderer (they fail, not skip, without an OpenGL 3.3 context), the GPU
// screenshot of a frame at a chosen size, and test-only GL calls.
#include "platform/gpu.h"
#include "platform/gpu_gl.h"
#include "platform/gpu_shaders.h"
#include "platform/plat.h"
#include "platform/plat_gpu.h"

#include <SDL3/SDL.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "tests/support/writers/gr_writers.h"

// A GL function the renderer's table does not hold, looked up for a test.
template <typename F> inline F gl_test_fn(const char *name)
{
    return (F)SDL_GL_GetProcAddress(name);
}

// The composed picture of a frame as the GPU screenshot gives it.
struct gpu_picture {
    int w = 0, h = 0;
    std::vector<uint8_t> rgb;
    const uint8_t *at(int x, int y) const { return rgb.data() + ((size_t)y * w + x) * 3; }
};

// The screenshot of the frame at TARVEN_SHOT_SIZE = size ("" leaves the
// variable unset); an empty picture when the renderer gives none.
inline gpu_picture gpu_shot(const uint8_t *frame, int w, int h, const uint8_t *palette, const std::string &size)
{
    if (size.empty())
        unsetenv("TARVEN_SHOT_SIZE");
    else
        setenv("TARVEN_SHOT_SIZE", size.c_str(), 1);
    gpu_picture p;
    uint8_t *rgb = plat_gpu_screenshot(frame, w, h, w, palette, &p.w, &p.h);
    unsetenv("TARVEN_SHOT_SIZE");
    if (rgb) {
        p.rgb.assign(rgb, rgb + (size_t)p.w * p.h * 3);
        free(rgb);
    }
    return p;
}

// The texels of a 2D texture of the renderer, rows from the top (GL rows run
// bottom-up): 4 bytes each when rgba, else the red channel alone.
inline std::vector<uint8_t> gpu_read_texture(GLuint tex, int w, int h, bool rgba)
{
    GLuint fbo = 0;
    qglGenFramebuffers(1, &fbo);
    qglBindFramebuffer(GL_FRAMEBUFFER, fbo);
    qglFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, tex, 0);
    size_t bpp = rgba ? 4 : 1, row = (size_t)w * bpp;
    std::vector<uint8_t> up(row * (size_t)h), out(up.size());
    qglPixelStorei(GL_PACK_ALIGNMENT, 1);
    qglReadPixels(0, 0, w, h, rgba ? GL_RGBA : GL_RED, GL_UNSIGNED_BYTE, up.data());
    qglBindFramebuffer(GL_FRAMEBUFFER, 0);
    qglDeleteFramebuffers(1, &fbo);
    for (int y = 0; y < h; y++)
        std::copy(up.begin() + (ptrdiff_t)(row * (size_t)(h - 1 - y)), up.begin() + (ptrdiff_t)(row * (size_t)(h - y)),
                  out.begin() + (ptrdiff_t)(row * (size_t)y));
    return out;
}

// The frame rectangle of the last present and the frame size it showed.
struct gpu_rect {
    float x, y, w, h;
    int frame_w, frame_h;
};

inline gpu_rect gpu_last_rect()
{
    gpu_rect r;
    gpu_frame_rect(&r.x, &r.y, &r.w, &r.h, &r.frame_w, &r.frame_h);
    return r;
}

// Fails the test when a program is built between its making and its end:
// the renderer builds its fixed set of programs at its start only.
struct NoProgramBuilt {
    int at_start = gpu_program_builds(nullptr);
    ~NoProgramBuilt()
    {
        EXPECT_EQ(gpu_program_builds(nullptr), at_start) << "a program was built after the renderer's start";
    }
};

// A hidden window on the OpenGL renderer for each test.
class GpuWindow : public testing::Test {
protected:
    // The window's size in pixels, "WxH".
    virtual const char *window_size() { return "320x240"; }
    void SetUp() override
    {
        setenv("TARVEN_WINDOW_SIZE", window_size(), 1);
        unsetenv("TARVEN_NO_GL"); // set by the software-path tests of the same program
        plat_set_start_hidden(1);
        ASSERT_EQ(plat_init("TARVEN-ZOL", 640, 480, 2), 0);
        ASSERT_EQ(plat_gpu_available(), 1) << "the OpenGL renderer did not start: " << SDL_GetError();
    }
    // Starts the renderer again with the scaling filter (read at its start).
    void restart_with_filter(const char *name)
    {
        plat_shutdown();
        setenv("TARVEN_SCALE_FILTER", name, 1);
        ASSERT_EQ(plat_init("TARVEN-ZOL", 640, 480, 2), 0);
        ASSERT_EQ(plat_gpu_available(), 1);
    }
    void TearDown() override
    {
        plat_shutdown();
        plat_set_start_hidden(0);
        plat_gpu_bind_settings(nullptr, nullptr);
        unsetenv("TARVEN_WINDOW_SIZE");
        unsetenv("TARVEN_SHOT_SIZE");
        unsetenv("TARVEN_SHOT_SCALE");
        unsetenv("TARVEN_SCALE_FILTER");
        unsetenv("TARVEN_GPU_STATS");
    }
};
