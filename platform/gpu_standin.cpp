// Stand-in for the OpenGL renderer; the renderer's own modules replace it.
// gpu_init refuses, so the window falls back to the SDL renderer.
#include "platform/gpu.h"
#include "platform/plat.h"

#include <cstddef>

int gpu_init(SDL_Window *)
{
    return -1;
}

void gpu_shutdown(void)
{
}

void gpu_present(const uint8_t *, int, int, int, const uint8_t *)
{
}

void gpu_frame_rect(float *x, float *y, float *w, float *h, int *frame_w, int *frame_h)
{
    *x = *y = *w = *h = 0.0f;
    *frame_w = *frame_h = 0;
}

uint8_t *plat_gpu_screenshot(const uint8_t *, int, int, int, const uint8_t *, int *out_w,
                                                   int *out_h)
{
    *out_w = *out_h = 0;
    return nullptr;
}

static int *Bound_renderer, *Bound_shader;

void plat_gpu_bind_settings(int *renderer, int *shader)
{
    Bound_renderer = renderer;
    Bound_shader = shader;
}

int plat_gpu_available(void)
{
    return 0;
}
