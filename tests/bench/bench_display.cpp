// Benchmarks of the display layer: LZSS unpacking of a 1024 x 1024
// interface picture against zlib inflating the same pixels (packed at its
// default level); the fixed part of a 640 x 480 frame (panel copy and the
// row-doubled view) against memcpy of the same bytes, by turns; the map's
// rebuild of the edge list on a 900-segment level.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstring>
#include <vector>
#if TARVEN_HAVE_ZLIB
#include <zlib.h>
#endif

#include "engine/2d/gr.h"
#include "engine/2d/palette.h"
#include "engine/game/player.h"
#include "engine/ui/automap.h"
#include "engine/ui/display.h"
#include "engine/ui/febgnd.h"
#include "engine/world/gameseg.h"
#include "engine/world/object.h"
#include "engine/world/segment.h"
#include "tests/support/writers/febgnd_writer.h"
#include "tests/support/writers/gr_writers.h"
#include "tests/support/writers/level_writer.h"

namespace {

// A picture of panels, frames and gradients, as the interface pictures.
const std::vector<uint8_t> &picture_pixels(void)
{
    static std::vector<uint8_t> px;
    if (px.empty()) {
        px.resize(1024 * 1024);
        uint32_t seed = 7;
        for (int y = 0; y < 1024; y++)
            for (int x = 0; x < 1024; x++) {
                seed = seed * 1103515245u + 12345u;
                uint8_t c = (uint8_t)(((x / 64) * 7 + (y / 48) * 3) % 200);
                if ((x % 64) < 2 || (y % 48) < 2)
                    c = 216;
                else if (((seed >> 16) & 15) == 0)
                    c = (uint8_t)(c + 1); // some noise, as in drawn art
                px[(size_t)y * 1024 + x] = c;
            }
    }
    return px;
}

void BM_LzssUnpack1024(benchmark::State &state)
{
    const std::vector<uint8_t> &px = picture_pixels();
    static const std::vector<uint8_t> packed = lzss_encode(px);
    std::vector<uint8_t> out(px.size());
    for (auto _ : state) {
        std::memset(out.data(), 0, out.size());
        zol_lzss_unpack(packed.data(), packed.size(), out.data(), out.size());
        benchmark::DoNotOptimize(out.data());
    }
    if (out != px)
        state.SkipWithError("unpacked pixels differ");
    state.SetBytesProcessed((int64_t)state.iterations() * (int64_t)px.size());
    state.counters["packed_bytes"] = (double)packed.size();
}
BENCHMARK(BM_LzssUnpack1024)->Unit(benchmark::kMicrosecond);

#if TARVEN_HAVE_ZLIB
void BM_ZlibInflate1024(benchmark::State &state)
{
    const std::vector<uint8_t> &px = picture_pixels();
    static std::vector<uint8_t> packed;
    if (packed.empty()) {
        uLongf n = compressBound((uLong)px.size());
        packed.resize(n);
        compress2(packed.data(), &n, px.data(), (uLong)px.size(), Z_DEFAULT_COMPRESSION);
        packed.resize(n);
    }
    std::vector<uint8_t> out(px.size());
    for (auto _ : state) {
        uLongf n = (uLongf)out.size();
        uncompress(out.data(), &n, packed.data(), (uLong)packed.size());
        benchmark::DoNotOptimize(out.data());
    }
    state.SetBytesProcessed((int64_t)state.iterations() * (int64_t)px.size());
    state.counters["packed_bytes"] = (double)packed.size();
}
BENCHMARK(BM_ZlibInflate1024)->Unit(benchmark::kMicrosecond);
#endif

// The fixed part of a frame at 640 x 480 in mode 0: the whole panel copied
// to the screen, then the 504 x 139 view copied with every row twice.
struct frame_buffers {
    std::vector<uint8_t> panel = std::vector<uint8_t>(640 * 480, 3), screen = std::vector<uint8_t>(640 * 480),
                         view = std::vector<uint8_t>(504 * 139, 9);
};

void BM_DisplayFixedFrame(benchmark::State &state)
{
    frame_buffers b;
    bitmap panel{}, view{};
    gr_init_bitmap(&panel, BM_LINEAR, 0, 0, 640, 480, 640, b.panel.data());
    gr_init_bitmap(&view, BM_LINEAR, 0, 0, 504, 139, 504, b.view.data());
    canvas screen{};
    gr_init_canvas(&screen, b.screen.data(), BM_LINEAR, 640, 480);
    gr_set_current_canvas(&screen);
    for (auto _ : state) {
        zol_display_blit(&panel, 0, 0, 640, 480, 0, 0, 0);
        zol_display_view_copy(&view, &screen.cv_bitmap, 126, 10, 504, 139, 2);
        benchmark::DoNotOptimize(b.screen.data());
    }
    state.SetBytesProcessed((int64_t)state.iterations() * (640 * 480 + 504 * 278));
}
BENCHMARK(BM_DisplayFixedFrame)->Unit(benchmark::kMicrosecond);

// The frame and memcpy of the same bytes by turns, 8 of each a turn, on
// the same buffers: both meet the caches as the other left them, whatever
// ran before. The ratio counter is the frame's time over memcpy's.
void BM_DisplayFixedFrameVsMemcpy(benchmark::State &state)
{
    using Clock = std::chrono::steady_clock;
    frame_buffers b;
    bitmap panel{}, view{};
    gr_init_bitmap(&panel, BM_LINEAR, 0, 0, 640, 480, 640, b.panel.data());
    gr_init_bitmap(&view, BM_LINEAR, 0, 0, 504, 139, 504, b.view.data());
    canvas screen{};
    gr_init_canvas(&screen, b.screen.data(), BM_LINEAR, 640, 480);
    gr_set_current_canvas(&screen);
    double t_frame = 0, t_copy = 0;
    for (auto _ : state) {
        Clock::time_point t0 = Clock::now();
        for (int k = 0; k < 8; k++) {
            zol_display_blit(&panel, 0, 0, 640, 480, 0, 0, 0);
            zol_display_view_copy(&view, &screen.cv_bitmap, 126, 10, 504, 139, 2);
            benchmark::DoNotOptimize(b.screen.data());
            benchmark::ClobberMemory();
        }
        double a = std::chrono::duration<double>(Clock::now() - t0).count();
        t0 = Clock::now();
        for (int k = 0; k < 8; k++) {
            std::memcpy(b.screen.data(), b.panel.data(), 640 * 480);
            std::memcpy(b.screen.data(), b.view.data(), 504 * 139);
            std::memcpy(b.screen.data() + 504 * 139, b.view.data(), 504 * 139);
            benchmark::DoNotOptimize(b.screen.data());
            benchmark::ClobberMemory();
        }
        t_copy += std::chrono::duration<double>(Clock::now() - t0).count();
        t_frame += a;
        state.SetIterationTime(a / 8);
    }
    state.SetBytesProcessed((int64_t)state.iterations() * (640 * 480 + 504 * 278));
    state.counters["ratio"] = t_frame / t_copy;
    state.counters["us_per_memcpy_frame"] = t_copy / 8 / (double)state.iterations() * 1e6;
}
BENCHMARK(BM_DisplayFixedFrameVsMemcpy)->UseManualTime()->Unit(benchmark::kMicrosecond);

// A block of 10 x 10 x 9 cubes sharing their corners (900 segments, 1210
// vertices), every segment seen: the map's per-frame rebuild when it
// follows the player (edge list, depths and the limit).
void BM_MapRebuild900(benchmark::State &state)
{
    lw_level L = lw_cube_block(10, 10, 9);
    lw_compute_sides(L);
    if (lw_load(L) != 0) {
        state.SkipWithError("level did not load");
        return;
    }
    uint8_t fade[34 * 256];
    gr_palette_make(gr_palette, fade);
    for (int g = 0; g <= Highest_segment_index; g++)
        Automap_visited[g] = 1;
    object *pl = &Objects[0];
    pl->type = OBJ_PLAYER;
    pl->segnum = 0;
    compute_segment_center(&pl->pos, &Segments[0]);
    ConsoleObject = pl;
    Players[Player_num].flags = 0;
    for (auto _ : state) {
        automap_set_max_edges();
        automap_build_edge_list();
        int depth = set_segment_depths(0, Automap_visited);
        SegmentLimit = Max_segments_away = depth;
        automap_apply_limit();
        benchmark::DoNotOptimize(Num_edges);
    }
    state.counters["segments"] = Highest_segment_index + 1;
    state.counters["edges"] = Num_edges;
}
BENCHMARK(BM_MapRebuild900)->Unit(benchmark::kMicrosecond);

} // namespace
