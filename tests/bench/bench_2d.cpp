// Speed of the 2D library's inner loops.
#include <benchmark/benchmark.h>

#include <cstring>
#include <vector>

#include "engine/2d/gr.h"
#include "engine/2d/palette.h"
#include "engine/2d/rle.h"
#include "tests/support/writers/gr_writers.h"

namespace {

// Owns one 640x480 canvas for the length of a benchmark and makes it the current one, so the
// drawing calls need no target argument. The destructor frees it, so a copy of a Screen would free
// the same canvas twice.
struct Screen {
    canvas *cv;
    Screen()
    {
        cv = gr_create_canvas(640, 480);
        std::memset(cv->cv_bitmap.bm_data, 0, 640 * 480);
        gr_set_current_canvas(cv);
    }
    ~Screen() { gr_free_canvas(cv); }
};

// A 64x64 sprite with a transparent disc-shaped border (about a fifth of its pixels).
std::vector<uint8_t> sprite_pixels(void)
{
    std::vector<uint8_t> px(64 * 64);
    for (int y = 0; y < 64; y++)
        for (int x = 0; x < 64; x++) {
            int dx = x - 32, dy = y - 32;
            // Opaque values stay in 0 to 199, so none can be taken for the transparent 255. At the
            // corner (0, 0) both offsets are -32 and 2048 > 900 gives 255; at the centre (32, 32)
            // the value is 128.
            px[(size_t)(y * 64 + x)] = dx * dx + dy * dy > 900 ? 255 : (uint8_t)((x * 3 + y) % 200);
        }
    return px;
}

} // namespace

static void BM_MaskedBlit64(benchmark::State &state)
{
    Screen s;
    std::vector<uint8_t> px = sprite_pixels();
    bitmap bm;
    gr_init_bitmap(&bm, BM_LINEAR, 0, 0, 64, 64, 64, px.data());
    int x = 0;
    for (auto _ : state) {
        // The left edge steps through 100 to 107, so the blit is timed at eight successive byte
        // offsets and not at one alignment.
        gr_bitmapm(100 + (x & 7), 100, &bm);
        x++;
        // Makes the compiler treat the pixels as read, so the writes cannot be dropped.
        benchmark::ClobberMemory();
    }
    // Transparent pixels count too: the rate is for the whole 4096-pixel square.
    state.SetBytesProcessed(state.iterations() * 64 * 64);
}
BENCHMARK(BM_MaskedBlit64);

static void BM_ClearScreen640x480(benchmark::State &state)
{
    Screen s;
    int c = 0;
    for (auto _ : state) {
        gr_clear_canvas(c++ & 0xFF);
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(state.iterations() * 640 * 480);
}
BENCHMARK(BM_ClearScreen640x480);

static void BM_CopyScreen640x480(benchmark::State &state)
{
    Screen s;
    bitmap *src = gr_create_bitmap(640, 480);
    std::memset(src->bm_data, 7, 640 * 480);
    for (auto _ : state) {
        gr_bitmap(0, 0, src);
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(state.iterations() * 640 * 480);
    gr_free_bitmap(src);
}
BENCHMARK(BM_CopyScreen640x480);

static void BM_MaskedCopyScreen640x480(benchmark::State &state)
{
    Screen s;
    bitmap *src = gr_create_bitmap(640, 480);
    // Transparency comes in whole rows: 0, 16, 32 and so on, 30 of the 480.
    for (int i = 0; i < 640 * 480; i++)
        src->bm_data[i] = (i / 640) % 16 == 0 ? 255 : 7;
    for (auto _ : state) {
        gr_bitmapm(0, 0, src);
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(state.iterations() * 640 * 480);
    gr_free_bitmap(src);
}
BENCHMARK(BM_MaskedCopyScreen640x480);

static void BM_RleExpandTexture64(benchmark::State &state)
{
    std::vector<uint8_t> px = sprite_pixels();
    std::vector<uint8_t> block = gr_rle_block(px.data(), 64, 64);
    bitmap bm;
    gr_init_bitmap(&bm, BM_LINEAR, 0, 0, 64, 64, 64, block.data());
    bm.bm_flags = BM_FLAG_RLE;
    for (auto _ : state) {
        // The flush runs inside the timed loop, so its own cost is part of the result.
        rle_cache_flush(); // every call a miss: a full expansion
        benchmark::DoNotOptimize(rle_expand_texture(&bm));
    }
    // Counts the expanded 4096 bytes, not the size of the compressed block.
    state.SetBytesProcessed(state.iterations() * 64 * 64);
}
BENCHMARK(BM_RleExpandTexture64);

static void BM_ClosestColourSearch(benchmark::State &state)
{
    uint8_t fade[34 * 256];
    gr_palette_make(gr_palette, fade);
    int i = 0;
    for (auto _ : state) {
        Num_computed_colors = 0; // no cache: the full search
        // The odd factors take each component through all of 0 to 63 in 64 passes; i = 10 asks for
        // (6, 2, 34).
        benchmark::DoNotOptimize(gr_find_closest_color((i * 7) & 63, (i * 13) & 63, (i * 29) & 63));
        i++;
    }
}
BENCHMARK(BM_ClosestColourSearch);

static void BM_ClosestColourCached(benchmark::State &state)
{
    uint8_t fade[34 * 256];
    gr_palette_make(gr_palette, fade);
    // Emptied once, before the loop: only four colours are asked for, so from the fifth pass on
    // each request is a repeat.
    Num_computed_colors = 0;
    int i = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(gr_find_closest_color(i & 3, 10, 20));
        i++;
    }
}
BENCHMARK(BM_ClosestColourCached);
