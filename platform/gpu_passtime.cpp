// Times of the GPU passes measured on the CPU with glFinish.
#include "platform/gpu_passtime.h"

#include <SDL3/SDL.h>

#include <time.h>

#include <cstdio>
#include <cstdlib>

// Splits run time into consecutive intervals, each charged to the pass named by the mark that ends
// it. Starting needs a current GL context and sets the baseline; marks then add wall and process
// CPU time, and stopping prints both sets averaged over the counted presents. With the switch off,
// marks and presents return at once.
static int Pass_times_on;

typedef void (*gl_finish_fn)(void);
static gl_finish_fn Finish;
static uint64_t Last_ns, Last_cpu_ns;
static uint64_t Pass_ns[GPU_PASS_COUNT], Pass_cpu_ns[GPU_PASS_COUNT];

// The CPU time of the whole process, the driver's threads with it.
static uint64_t cpu_ns(void)
{
    struct timespec t;
    if (clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t) != 0)
        return 0;
    return (uint64_t)t.tv_sec * 1000000000u + (uint64_t)t.tv_nsec;
}
static int64_t Presents;

// Indexed by gpu_pass, so the order must match the enum; a pass without a name here would hand
// printf a null string.
static const char *const Pass_names[GPU_PASS_COUNT] = {"other",   "view", "ssao", "upload", "ui",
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
    for (int i = 0; i < GPU_PASS_COUNT; i++)
        Pass_ns[i] = Pass_cpu_ns[i] = 0;
    Presents = 0;
    Pass_times_on = 1;
    // Drains GL work queued earlier, which the first mark would otherwise be charged for.
    Finish();
    Last_ns = SDL_GetTicksNS();
    Last_cpu_ns = cpu_ns();
}

void gpu_pass_mark(gpu_pass pass)
{
    if (!Pass_times_on)
        return;
    Finish();
    uint64_t now = SDL_GetTicksNS(), cpu = cpu_ns();
    Pass_ns[pass] += now - Last_ns;
    Pass_cpu_ns[pass] += cpu - Last_cpu_ns;
    // The next interval starts from these same readings, so time between marks is neither lost nor
    // counted twice.
    Last_ns = now;
    Last_cpu_ns = cpu;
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
    // Without a present the averages would divide by zero.
    if (Presents <= 0)
        return;
    const uint64_t *times[2] = {Pass_ns, Pass_cpu_ns};
    const char *what[2] = {"GPU pass times", "GPU pass CPU times"};
    for (int k = 0; k < 2; k++) {
        uint64_t total = 0;
        for (int i = 0; i < GPU_PASS_COUNT; i++)
            total += times[k][i];
        // Nanoseconds to milliseconds per present: 50000000 ns over 10 presents prints 5.000.
        printf("%s: %lld presents, %.3f ms a present:", what[k], (long long)Presents,
               (double)total / 1e6 / (double)Presents);
        for (int i = 0; i < GPU_PASS_COUNT; i++)
            printf(" %s %.3f", Pass_names[i], (double)times[k][i] / 1e6 / (double)Presents);
        printf("\n");
    }
    fflush(stdout);
}
