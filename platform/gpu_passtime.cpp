// Times of the GPU passes measured on the CPU with glFinish.
#include "platform/gpu_passtime.h"

#include <SDL3/SDL.h>

#include <cstdio>
#include <cstdlib>

int Pass_times_on;

typedef void (*gl_finish_fn)(void);
static gl_finish_fn Finish;
static uint64_t Last_ns;
static uint64_t Pass_ns[GPU_PASS_COUNT];
static int64_t Presents;

static const char *const Pass_names[GPU_PASS_COUNT] = {"other", "view",  "ssao", "upload", "ui",
                                                       "compose", "down", "blur", "final",  "swap"};

void gpu_pass_times_start(void)
{
    const char *s = getenv("TARVEN_GPU_PASS_TIMES");
    Pass_times_on = 0;
    Finish = nullptr;
    if (!s || s[0] != '1')
        return;
    // Outside the renderer's table: only this diagnostic needs it.
    Finish = (gl_finish_fn)SDL_GL_GetProcAddress("glFinish");
    if (!Finish)
        return;
    for (uint64_t &n : Pass_ns)
        n = 0;
    Presents = 0;
    Pass_times_on = 1;
    Finish();
    Last_ns = SDL_GetTicksNS();
}

void gpu_pass_mark(gpu_pass pass)
{
    if (!Pass_times_on)
        return;
    Finish();
    uint64_t now = SDL_GetTicksNS();
    Pass_ns[pass] += now - Last_ns;
    Last_ns = now;
}

void gpu_pass_present(void)
{
    if (Pass_times_on)
        Presents++;
}

void gpu_pass_times_stop(void)
{
    if (!Pass_times_on)
        return;
    Pass_times_on = 0;
    if (Presents <= 0)
        return;
    uint64_t total = 0;
    for (uint64_t n : Pass_ns)
        total += n;
    printf("GPU pass times: %lld presents, %.3f ms a present:", (long long)Presents,
           (double)total / 1e6 / (double)Presents);
    for (int i = 0; i < GPU_PASS_COUNT; i++)
        printf(" %s %.3f", Pass_names[i], (double)Pass_ns[i] / 1e6 / (double)Presents);
    printf("\n");
    fflush(stdout);
}
