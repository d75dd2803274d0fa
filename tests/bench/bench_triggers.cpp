// The trigger module's part of a level load: a full .TIG (254 triggers), a
// full .TAP (1024 traps), a .SAY of 200 messages and a ZOL.WRP of 900
// lines read and checked, beside the level file's own load of an 899-segment
// level.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <filesystem>
#include <string>

#include "engine/base/datafiles.h"
#include "engine/behaviour/triglevel.h"
#include "engine/behaviour/trigfile.h"
#include "engine/world/gamesave.h"
#include "tests/support/guards/bench_dir.h"
#include "tests/support/writers/bytes.h"
#include "tests/support/writers/level_writer.h"
#include "tests/support/writers/trig_writer.h"

namespace fs = std::filesystem;

// Writes the files once, on the first call from either benchmark, and points the engine's data
// folders at them. Both benchmarks call it first, so they work in any order or when run alone. The
// folder is static and so lasts until the process exits.
static void bench_dir()
{
    static BenchDir folder("triggers");
    static bool made;
    if (made)
        return;
    made = true;
    fs::path dir = folder.path;
    write_file((dir / "BIG.LVL").string(), lw_build(lw_cube_row(899)));
    std::vector<tw_trigger> t(254);
    for (int i = 0; i < 254; i++) {
        // The references stay within the data: segments go up to 253 * 3 = 759 of 899, traps up to
        // 253 * 4 = 1012 of 1024, and messages wrap at 200.
        t[(size_t)i].number = (int16_t)i, t[(size_t)i].seg = (int16_t)(i * 3), t[(size_t)i].side = (int8_t)(i % 6);
        t[(size_t)i].trap = (int16_t)(i * 4), t[(size_t)i].message = (int16_t)(i % 200);
    }
    std::vector<tw_trap> p(1024);
    for (int i = 0; i < 1024; i++)
        p[(size_t)i].number = (int16_t)i, p[(size_t)i].seg = (int16_t)(i % 900), p[(size_t)i].delay = 3;
    std::vector<std::string> says(200, "A message of the level, long enough to be read.");
    write_file((dir / "BIG.TIG").string(), tw_tig(t));
    write_file((dir / "BIG.TAP").string(), tw_tap(p));
    write_file((dir / "BIG.SAY").string(), tw_say(says, 1));
    std::string wrp = "; warps\n";
    // For s = 0 the line reads "1,0 2,899 1 ; a line". These lines end in CR LF, the leading
    // comment in LF alone.
    for (int s = 0; s < 900; s++)
        wrp += "1," + std::to_string(s) + " 2," + std::to_string(899 - s) + " 1 ; a line\r\n";
    write_file((dir / "ZOL.WRP").string(), wrp);
    // Leaves the benchmark's folder as the only entry in use.
    Zol_num_dirs = 1;
    std::snprintf(Zol_dirs[0], sizeof Zol_dirs[0], "%s", dir.c_str());
}

static void BM_TriggerLevelLoad(benchmark::State &state)
{
    bench_dir();
    for (auto _ : state) {
        zol_trig_load_level("BIG.LVL", 1);
        benchmark::DoNotOptimize(Zol_num_traps);
    }
    // Looks at what the last load left in the globals, so the check stays out of the timed loop.
    if (Zol_num_triggers != 254 || Zol_num_traps != 1024 || !Warps_enabled)
        state.SkipWithError("the files did not load");
}
BENCHMARK(BM_TriggerLevelLoad)->Unit(benchmark::kMicrosecond);

static void BM_LevelFileLoad899(benchmark::State &state)
{
    bench_dir();
    for (auto _ : state) {
        // The name goes without its extension here, unlike in the trigger load.
        int r = load_level("BIG");
        benchmark::DoNotOptimize(r);
        if (r != 0)
            state.SkipWithError("level did not load");
    }
}
BENCHMARK(BM_LevelFileLoad899)->Unit(benchmark::kMicrosecond);
