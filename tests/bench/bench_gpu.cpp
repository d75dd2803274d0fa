// The GPU renderer's main-thread work that grows with the frame or the
// palette: the nearest-colour rebuild after a view palette change (within
// two frames, 33 ms), a flash frame (a new screen palette under the RGB
// view, which must rebuild no nearest colours), and what gpu_present does
// for a 640 x 480 frame besides the GL calls: the keyed count of the view
// and the interface check with a full-screen picture and 8 boxes (1 ms at
// most). Runs on a hidden window of the offscreen video driver.
#include "platform/gpu_lookup.h"
#include "platform/gpu_present.h"
#include "platform/gpu_ui.h"
#include "platform/gpuview.h"
#include "platform/plat.h"
#include "platform/plat_gpu.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

#include "tests/support/guards/bench_dir.h"
#include "tests/support/writers/bytes.h"
#include "tests/support/writers/gr_writers.h"
#include "tests/support/writers/lang_writers.h"

// The renderer on a hidden window for the length of one benchmark.
struct BenchGpu {
    bool ok;
    BenchGpu()
    {
        setenv("SDL_VIDEO_DRIVER", "offscreen", 0);
        setenv("TARVEN_WINDOW_SIZE", "640x480", 1);
        plat_set_start_hidden(1);
        ok = plat_init("TARVEN-ZOL", 640, 480, 1) == 0 && plat_gpu_available();
    }
    ~BenchGpu() { plat_shutdown(); }
};

static void BM_NearestColourRebuild(benchmark::State &state)
{
    BenchGpu gpu;
    if (!gpu.ok) {
        state.SkipWithError("no OpenGL renderer");
        return;
    }
    std::vector<uint8_t> a = gr_palette_random(1), b = gr_palette_random(2);
    int n = 0;
    for (auto _ : state) {
        plat_gpu_set_view_palette((n++ & 1) ? a.data() : b.data());
        gpu_refresh_view_lookups();
    }
}
BENCHMARK(BM_NearestColourRebuild)->Unit(benchmark::kMillisecond);

static void BM_FlashFrameLookups(benchmark::State &state)
{
    BenchGpu gpu;
    if (!gpu.ok) {
        state.SkipWithError("no OpenGL renderer");
        return;
    }
    std::vector<uint8_t> view = gr_palette_random(3);
    uint8_t texel[4] = {1, 2, 3, 255};
    gpu_view_install(texel, 1, 1, 1, 0, 0, 1, 1);
    plat_gpu_set_view_palette(view.data());
    gpu_update_view_curve(view.data());
    int builds = gpu_lookup_near_builds();
    std::vector<uint8_t> screen = view;
    int n = 0;
    for (auto _ : state) {
        // A red flash rising and falling, as the palette effects give it.
        for (int i = 0; i < 256; i++)
            screen[i * 3] = (uint8_t)std::min(63, view[i * 3] + (n % 30));
        n++;
        gpu_update_view_curve(screen.data());
    }
    if (gpu_lookup_near_builds() != builds)
        state.SkipWithError("a flash frame rebuilt the nearest colours");
}
BENCHMARK(BM_FlashFrameLookups)->Unit(benchmark::kMicrosecond);

// The keyed count and the interface check of one present: a view rectangle
// of 640 x 400 keyed below a full-screen interface picture, with 8 menu
// boxes drawn over it and reported as darkenings. With rebuild, the list
// changes every frame, so the reference is rebuilt each time.
static void present_work(benchmark::State &state, bool rebuild)
{
    BenchGpu gpu;
    if (!gpu.ok) {
        state.SkipWithError("no OpenGL renderer");
        return;
    }
    BenchDir dir("gpu");
    std::string png = (dir.path / "menu.png").string();
    write_file(png, png_bytes(640, 480, rgba_fill(640, 480, 90, 60, 30, 255)));
    std::vector<uint8_t> picture(640 * 480);
    for (size_t i = 0; i < picture.size(); i++)
        picture[i] = (uint8_t)(i % 200);
    for (int y = 40; y < 440; y++)
        for (int x = 0; x < 640; x++)
            picture[(size_t)y * 640 + x] = 255;
    uint8_t map[256];
    for (int i = 0; i < 256; i++)
        map[i] = (uint8_t)(i / 2);
    std::vector<uint8_t> frame = picture, pal = gr_palette_random(4);
    for (int b = 0; b < 8; b++)
        for (int y = 10; y < 30; y++)
            for (int x = 20 + b * 76; x < 80 + b * 76; x++)
                frame[(size_t)y * 640 + x] = map[frame[(size_t)y * 640 + x]];
    std::vector<uint8_t> texels(640 * 400, 7);
    gpu_view_install(texels.data(), 640, 400, 0, 0, 40, 640, 400);
    plat_gpu_ui_picture(1, 640, 480, picture.data(), png.c_str(), nullptr);
    int n = 0;
    for (auto _ : state) {
        int shift = rebuild ? (n++ & 1) : 0;
        plat_gpu_ui_clear();
        plat_gpu_ui_draw_key(1, 0, 0, 640, 480, 0, 0, 640, 480, 255);
        for (int b = 0; b < 8; b++)
            plat_gpu_ui_darken(20 + b * 76, 10 + shift, 80 + b * 76, 30, map);
        Dest_x = 0;
        Dest_y = 40;
        Dest_w = 640;
        Dest_h = 400;
        benchmark::DoNotOptimize(gpu_view_keyed(frame.data(), 640, 480, 640));
        if (gpu_ui_validate(frame.data(), 640, 480, 640))
            gpu_ui_update_palette(pal.data());
        benchmark::DoNotOptimize(Ui_active);
    }
    if (!Ui_active)
        state.SkipWithError("the interface layer went off");
}

static void BM_PresentMainThreadWork640x480(benchmark::State &state)
{
    present_work(state, false);
}
BENCHMARK(BM_PresentMainThreadWork640x480)->Unit(benchmark::kMicrosecond);

static void BM_PresentMainThreadWorkWithRebuild640x480(benchmark::State &state)
{
    present_work(state, true);
}
BENCHMARK(BM_PresentMainThreadWorkWithRebuild640x480)->Unit(benchmark::kMicrosecond);
