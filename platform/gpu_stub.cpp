// Stand-in for the OpenGL renderer until it is built: gpu_init refuses, so
// the window falls back to the SDL renderer. The definitions are weak, so the
// renderer's own module replaces them when it is linked; delete this file
// when it lands.
#include "platform/gpu.h"
#include "platform/plat.h"

#include <cstddef>

__attribute__((weak)) int gpu_init(SDL_Window *)
{
    return -1;
}

__attribute__((weak)) void gpu_shutdown(void)
{
}

__attribute__((weak)) void gpu_present(const uint8_t *, int, int, int, const uint8_t *)
{
}

__attribute__((weak)) void gpu_frame_rect(float *x, float *y, float *w, float *h, int *frame_w, int *frame_h)
{
    *x = *y = *w = *h = 0.0f;
    *frame_w = *frame_h = 0;
}

__attribute__((weak)) uint8_t *plat_gpu_screenshot(const uint8_t *, int, int, int, const uint8_t *, int *out_w,
                                                   int *out_h)
{
    *out_w = *out_h = 0;
    return nullptr;
}

__attribute__((weak)) int plat_gpu_available(void)
{
    return 0;
}
