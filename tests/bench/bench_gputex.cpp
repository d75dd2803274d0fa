// Texture work of the GPU view: the 4-neighbour colour bleed of an RGBA
// texture at 640 x 480 by distance layers against the plain repeated passes
// it replaces (the same result, linear in the pixels), and 64 PNG files of
// 256 x 256 loaded by one texture worker and by two (two should take at
// most 1 / 1.8 of the time of one).
#include <benchmark/benchmark.h>

#include <SDL3/SDL.h>

#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "engine/g3/g3gpu.h"
#include "platform/gputex.h"
#include "tests/support/guards/bench_dir.h"
#include "tests/support/writers/bleed_ref.h"
#include "tests/support/writers/bytes.h"
#include "tests/support/writers/lang_writers.h"

namespace {

// A picture of two opaque discs on a transparent ground, as a sprite's.
std::vector<uint8_t> sprite(int w, int h)
{
    std::vector<uint8_t> px((size_t)w * h * 4);
    for (int y = 0; y < h; y++)
        for (int x = 0; x < w; x++) {
            uint8_t *p = &px[((size_t)y * w + x) * 4];
            p[0] = (uint8_t)x;
            p[1] = (uint8_t)y;
            p[2] = (uint8_t)(x ^ y);
            double d1 = std::hypot(x - w / 3.0, y - h / 2.0), d2 = std::hypot(x - w * 0.7, y - h * 0.4);
            p[3] = d1 < 40 || d2 < 25 ? 255 : 0;
        }
    return px;
}

void BM_Bleed4Layers640x480(benchmark::State &state)
{
    const std::vector<uint8_t> src = sprite(640, 480);
    std::vector<uint8_t> px, ref = src;
    bleed4_by_passes(ref, 640, 480);
    for (auto _ : state) {
        px = src;
        g3_gpu_bleed4(px.data(), 640, 480);
        benchmark::DoNotOptimize(px.data());
    }
    if (px != ref)
        state.SkipWithError("the layers differ from the passes");
    state.SetItemsProcessed(state.iterations() * 640 * 480);
}
BENCHMARK(BM_Bleed4Layers640x480)->Unit(benchmark::kMillisecond);

void BM_Bleed4Passes640x480(benchmark::State &state)
{
    const std::vector<uint8_t> src = sprite(640, 480);
    std::vector<uint8_t> px;
    for (auto _ : state) {
        px = src;
        bleed4_by_passes(px, 640, 480);
        benchmark::DoNotOptimize(px.data());
    }
    state.SetItemsProcessed(state.iterations() * 640 * 480);
}
BENCHMARK(BM_Bleed4Passes640x480)->Unit(benchmark::kMillisecond)->Iterations(3);

// 64 PNG files of 256 x 256 for 64 x 64 textures (four times enlarged).
const std::vector<std::string> &png_files()
{
    static BenchDir dir("gputex");
    static std::vector<std::string> files;
    if (files.empty())
        for (int i = 0; i < 64; i++) {
            std::vector<uint8_t> px((size_t)256 * 256 * 4);
            for (size_t k = 0; k < px.size(); k++)
                px[k] = (uint8_t)((k % 4 == 3) ? 255 : (k * 2654435761u + (size_t)i * 977) >> 13);
            char name[16];
            snprintf(name, sizeof name, "t%d.png", i);
            std::string path = (dir.path / name).string();
            write_file(path, png_bytes(256, 256, px));
            files.push_back(path);
        }
    return files;
}

void BM_Load64Pngs256(benchmark::State &state)
{
    const std::vector<std::string> &files = png_files();
    std::vector<uint8_t> src((size_t)64 * 64 * 4, 255);
    gputex_set_worker_count((int)state.range(0));
    if (gputex_start() != 0) {
        state.SkipWithError("no workers");
        return;
    }
    for (auto _ : state) {
        for (int i = 0; i < 64; i++) {
            gputex_request r{};
            r.base = gputex_image{files[(size_t)i].c_str(), 64, 64, src.data(), nullptr};
            r.scale = 4;
            r.size_cap = 1024;
            gputex_queue(i + 1, 1, &r);
        }
        int got = 0;
        while (got < 64) {
            while (gputex_result *res = gputex_take()) {
                got++;
                gputex_free(res);
            }
            if (got < 64)
                SDL_Delay(1);
        }
    }
    gputex_stop();
    gputex_set_worker_count(0);
    state.SetItemsProcessed(state.iterations() * 64);
}
BENCHMARK(BM_Load64Pngs256)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace
