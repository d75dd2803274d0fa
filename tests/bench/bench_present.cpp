// The palette-to-XRGB conversion of one 640 x 480 frame, as plat_present
// does it on the SDL-renderer path for every frame.
#include "platform/plat.h"

#include <benchmark/benchmark.h>

#include <vector>

static void BM_PresentConvert640x480(benchmark::State &state)
{
    std::vector<uint8_t> frame(640 * 480);
    for (size_t i = 0; i < frame.size(); i++)
        frame[i] = (uint8_t)((i * 2654435761u) >> 13);
    uint8_t palette[768];
    for (int i = 0; i < 768; i++)
        palette[i] = (uint8_t)(i % 64);
    std::vector<uint32_t> out(640 * 480);
    for (auto _ : state) {
        uint32_t table[256];
        plat_palette_to_xrgb(palette, table);
        plat_frame_to_xrgb(frame.data(), 640, 480, 640, table, out.data(), 640 * 4);
        benchmark::DoNotOptimize(out.data());
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * 640 * 480);
}
BENCHMARK(BM_PresentConvert640x480)->Unit(benchmark::kMicrosecond);
