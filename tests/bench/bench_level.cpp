// Loading level files from packed files: the fixture's inn level and a
// larger row of cubes with an object in each.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <filesystem>
#include <string>

#include "engine/world/gamesave.h"
#include "engine/base/datafiles.h"
#include "tests/support/guards/bench_dir.h"
#include "tests/support/writers/bytes.h"
#include "tests/support/writers/level_writer.h"
#include "tests/support/writers/packer.h"

namespace fs = std::filesystem;

// Both the folder and the path are static, so the level files are written on the first call only.
// An empty path marks that first call, and later calls just return the path.
static fs::path bench_dir()
{
    static BenchDir folder("level");
    static fs::path dir;
    if (dir.empty()) {
        dir = folder.path;
        write_fixture_level(dir.string());
        lw_level big = lw_cube_row(400);
        for (int i = 0; i < 400; i++) {
            lw_object o;
            o.type = 16, o.id = (uint8_t)i, o.segnum = (int16_t)i;
            // Objects stand 20 units apart in 16.16 fixed point, one in each segment: object 3
            // lies at z = 70 units. The id is a single byte and wraps, so object 300 gets id 44.
            o.pos = fix_vector{0, 0, (20 * i + 10) * 65536};
            o.render = 8;
            o.render_data = {1, 0, 0, 0};
            big.objects.push_back(o);
        }
        write_file((dir / "BIG.DOG").string(), pack_bytes(lw_build(big)));
        Zol_num_dirs = 1;
        std::snprintf(Zol_dirs[0], sizeof Zol_dirs[0], "%s", dir.c_str());
    }
    return dir;
}

static void load(benchmark::State &state, const char *name)
{
    // Called before the timed loop, so that building and packing the levels is not part of the
    // measured time.
    bench_dir();
    for (auto _ : state) {
        int r = load_level(name);
        benchmark::DoNotOptimize(r);
        if (r != 0)
            state.SkipWithError("level did not load");
    }
}

static void BM_LoadFixtureLevelPacked(benchmark::State &state)
{
    load(state, "GSINN");
}
BENCHMARK(BM_LoadFixtureLevelPacked);

static void BM_Load400SegmentLevelPacked(benchmark::State &state)
{
    load(state, "BIG");
}
BENCHMARK(BM_Load400SegmentLevelPacked);
