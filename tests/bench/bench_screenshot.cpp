// Speed of the scripted-run screenshot: a 640x480 8-bit frame written as
// PPM through the palette, against one write of the same 921,600 bytes
// from a ready buffer. Both create, write and close a file in /dev/shm
// (tmpfs) each time.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <string>
#include <unistd.h>
#include <vector>

#include "engine/2d/gr.h"
#include "engine/ui/screenshot.h"

static std::string shm_path(const char *name)
{
    return "/dev/shm/tarven-bench-" + std::to_string(::getpid()) + "-" + name;
}

static void BM_ScreenshotPpm8Bit(benchmark::State &state)
{
    std::vector<uint8_t> pixels(640 * 480);
    for (size_t i = 0; i < pixels.size(); i++)
        pixels[i] = (uint8_t)((i * 7 + i / 640) & 255);
    uint8_t pal[768];
    for (int i = 0; i < 768; i++)
        pal[i] = (uint8_t)(i * 5 % 64);
    bitmap bm{};
    gr_init_bitmap(&bm, BM_LINEAR, 0, 0, 640, 480, 640, pixels.data());
    std::string path = shm_path("8bit.ppm");
    for (auto _ : state)
        if (!zol_write_ppm_8bit(path.c_str(), &bm, pal))
            state.SkipWithError("write failed");
    std::remove(path.c_str());
    state.SetBytesProcessed(state.iterations() * 640 * 480 * 3);
}
BENCHMARK(BM_ScreenshotPpm8Bit);

static void BM_WriteReadyBuffer(benchmark::State &state)
{
    std::vector<uint8_t> rgb(640 * 480 * 3, 0x5A);
    std::string path = shm_path("ready.ppm");
    for (auto _ : state) {
        FILE *f = std::fopen(path.c_str(), "wb");
        if (!f || std::fwrite(rgb.data(), 1, rgb.size(), f) != rgb.size()) {
            state.SkipWithError("write failed");
        }
        if (f)
            std::fclose(f);
    }
    std::remove(path.c_str());
    state.SetBytesProcessed(state.iterations() * 640 * 480 * 3);
}
BENCHMARK(BM_WriteReadyBuffer);
