// A frame of the fixture level GSINN at 640 x 480 drawn in software, and the
// main thread's work of the same frame drawn in a GPU view (the walk, the
// hooks, the texture caches with their hashes, the batching and the flush)
// with every OpenGL call replaced by one that does nothing, so that only the
// CPU side is timed. The GPU frame should cost at most a quarter of the
// software one.
#include <benchmark/benchmark.h>

#include "engine/g3/g3gpu.h"
#include "engine/base/settings.h"
#include "platform/gpu_gl.h"
#include "platform/gpu_setup.h"
#include "platform/gpuview.h"
#include "platform/plat.h"
#include "platform/plat_gpu.h"
#include "tests/support/setups/render_setup.h"

namespace {

const fix U = F1_0;

// SDL takes its copy of the environment when first used: the video driver
// of a headless run is set before anything runs.
struct headless {
    headless()
    {
        setenv("SDL_VIDEO_DRIVER", "offscreen", 0);
        setenv("TARVEN_WINDOW_SIZE", "640x480", 1);
    }
} Headless;

// GL entry points that do nothing (and give 0).
template <typename F> struct gl_noop;
template <typename R, typename... A> struct gl_noop<R (*)(A...)> {
    static R fn(A...) { return R(); }
};

struct gl_table {
#define GL_SAVE_FIELD(type, name) type name;
    GPU_GL_FUNCS(GL_SAVE_FIELD)
#undef GL_SAVE_FIELD
};

void gl_calls_off(gl_table *saved)
{
#define GL_OFF(type, name)                                                                                             \
    saved->name = q##name;                                                                                             \
    q##name = gl_noop<type>::fn;
    GPU_GL_FUNCS(GL_OFF)
#undef GL_OFF
}

void gl_calls_on(const gl_table *saved)
{
#define GL_ON(type, name) q##name = saved->name;
    GPU_GL_FUNCS(GL_ON)
#undef GL_ON
}

// GSINN loaded and the viewer placed where the renderer's benchmark looks.
bool gsinn(void)
{
    render_state_reset();
    if (render_load_gsinn(render_fixture_data()) != 0)
        return false;
    GameTime = 200 * U;
    return true;
}

void place(void)
{
    const fix_vector eye{2 * U, U, 22 * U};
    render_place_viewer((int)(ConsoleObject - Objects), eye, render_look_along({-U / 7, -U / 10, U}));
}

void BM_SoftwareFrameGsinn640x480(benchmark::State &state)
{
    if (!gsinn()) {
        state.SkipWithError("GSINN did not load");
        return;
    }
    render_canvas canvas(640, 480);
    Zol_gpu_renderer = 0;
    for (auto _ : state) {
        place();
        render_frame(0);
        benchmark::DoNotOptimize(canvas.cv->cv_bitmap.bm_data[1000]);
    }
    Zol_gpu_renderer = 1;
    render_unload_gsinn();
}
BENCHMARK(BM_SoftwareFrameGsinn640x480)->Unit(benchmark::kMicrosecond);

void BM_GpuFrameMainThreadGsinn640x480(benchmark::State &state)
{
    plat_set_start_hidden(1);
    if (plat_init("TARVEN-ZOL", 640, 480, 1) != 0 || !plat_gpu_available()) {
        state.SkipWithError("no OpenGL renderer");
        return;
    }
    if (!gsinn()) {
        state.SkipWithError("GSINN did not load");
        plat_shutdown();
        return;
    }
    {
        render_canvas canvas(640, 480);
        Zol_gpu_renderer = 1;
        // A first frame on the real renderer makes the view's targets and
        // the textures; then the GL calls are left out.
        place();
        render_frame(0);
        if (!Render_gpu_view)
            state.SkipWithError("no GPU view opened");
        gl_table saved;
        gl_calls_off(&saved);
        Stats_on = 1;
        int64_t polys0 = Stats_polys;
        int64_t polys = 0;
        for (auto _ : state) {
            place();
            render_frame(0);
            polys += N_flushes;
            benchmark::DoNotOptimize(canvas.cv->cv_bitmap.bm_data[1000]);
        }
        state.counters["polygons"] = (double)(Stats_polys - polys0) / (double)state.iterations();
        Stats_on = 0;
        gl_calls_on(&saved);
        benchmark::DoNotOptimize(polys);
        state.counters["view_w"] = View_w;
    }
    g3_gpu_cache_reset();
    render_unload_gsinn();
    plat_shutdown();
}
BENCHMARK(BM_GpuFrameMainThreadGsinn640x480)->Unit(benchmark::kMicrosecond);

} // namespace
