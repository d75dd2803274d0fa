// The thief's texture classes of a large level at its start: every side of
// WARREN's 894 segments against the 61 names, beside the load of the level
// itself. The game's texture table holds 600 names with the 61 at its end,
// so that each name's look-up walks the whole table.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <vector>

#include "engine/base/datafiles.h"
#include "engine/base/strutil.h"
#include "engine/character/thieflock.h"
#include "engine/data/tblengine.h"
#include "engine/world/gamesave.h"
#include "engine/world/segment.h"
#include "tests/support/guards/bench_dir.h"
#include "tests/support/writers/bytes.h"
#include "tests/support/writers/level_writer.h"
#include "tests/support/writers/packer.h"
#include "tests/support/writers/warren_level.h"

namespace {

constexpr int BENCH_TEXTURES = 600;

void quiet_log(const char *) {}

// WARREN.DOG, packed as the game's levels are, in a folder of its own
// that the file layer searches.
void warren_dir(void)
{
    static BenchDir folder("thief");
    static int made;
    if (made++)
        return;
    write_file((folder.path / "WARREN.DOG").string(), pack_bytes(lw_build(lw_warren_level())));
    Zol_num_dirs = 1;
    std::snprintf(Zol_dirs[0], sizeof Zol_dirs[0], "%s", folder.path.c_str());
}

// The texture table, and the level's sides on its textures: a quarter of
// them water, wood or lava, the doors on a secret-door texture.
void texture_table(void)
{
    int n = 0;
    for (; n < BENCH_TEXTURES - TEX_NAMES; n++)
        std::snprintf(TmapInfo[n].filename, sizeof TmapInfo[n].filename, "rock%03d", n);
    for (int c = 0; c < TEX_CLASSES; c++)
        for (int k = 0; k < Level_texture_counts[c]; k++, n++)
            str_copy(TmapInfo[n].filename, sizeof TmapInfo[n].filename, Level_texture_names[c][k]);
    NumTextures = n;
    const int first = BENCH_TEXTURES - TEX_NAMES;
    for (int s = 0; s <= Highest_segment_index; s++)
        for (int k = 0; k < MAX_SIDES_PER_SEGMENT; k++) {
            side &sd = Segments[s].sides[k];
            int pick = (s * 6 + k) % 8;
            sd.tmap_num = (int16_t)(pick < 6 ? pick * 7 : first + (s + k) % TEX_NAMES);
            sd.tmap_num2 = (uint16_t)(pick == 7 ? first + (s * 3 + k) % TEX_NAMES : 0);
        }
}

void BM_LoadWarrenLevel(benchmark::State &state)
{
    warren_dir();
    for (auto _ : state) {
        int r = load_level("WARREN");
        benchmark::DoNotOptimize(r);
        if (r != 0)
            state.SkipWithError("WARREN did not load");
    }
    state.counters["segments"] = Highest_segment_index + 1;
}
BENCHMARK(BM_LoadWarrenLevel)->Unit(benchmark::kMillisecond);

void BM_WarrenTextureClasses(benchmark::State &state)
{
    warren_dir();
    if (load_level("WARREN") != 0) {
        state.SkipWithError("WARREN did not load");
        return;
    }
    texture_table();
    Zol_log_sink = quiet_log;
    for (auto _ : state) {
        zol_thief_level_textures();
        benchmark::DoNotOptimize(Segments[0].sides[0].surface_kind);
    }
    Zol_log_sink = nullptr;
    state.counters["segments"] = Highest_segment_index + 1;
}
BENCHMARK(BM_WarrenTextureClasses)->Unit(benchmark::kMicrosecond);

} // namespace
