// The level-state file of a full level (800 objects, 300 walls, 200 moving
// doors, 899 segments, about 510 KB): built and written, and read back over
// the level, each against a plain write or read of the same bytes in the
// same run (the counter "ratio").
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "engine/base/safewrite.h"
#include "engine/saves/levelfile.h"
#include "engine/world/object.h"
#include "engine/world/segment.h"
#include "engine/world/walls.h"
#include "tests/support/guards/bench_dir.h"
#include "tests/support/setups/play_setup.h"
#include "tests/support/writers/level_writer.h"

using bench_clock = std::chrono::steady_clock;

// Made on first use and shared by both benchmarks, which keep apart by using different file names.
static BenchDir &folder()
{
    static BenchDir dir("levelstate");
    return dir;
}

static void full_level(void)
{
    // A row of 899 cubes has 900 cross-sections of 4 corners, which gives the 3600.
    play_load(lw_cube_row(899), 0); // 3600 vertices: the most a level holds
    zolstate_clear_images();
    for (int i = 0; i < MAX_OBJECTS; i++) {
        // There are fewer objects than segments, so the remainder never wraps and each object has
        // a segment to itself. Object 799 lies at z = 15990 units, which still fits a 32-bit
        // fixed-point number.
        int seg = i % 899;
        fix_vector pos = {0, 0, (20 * seg + 10) * 65536};
        uint8_t type = i % 3 == 0 ? OBJ_ROBOT : OBJ_MISC;
        play_object(type, 0, seg, pos, 65536, type == OBJ_ROBOT ? CT_AI : CT_NONE, MT_PHYSICS, RT_POLYOBJ);
    }
    Objects[0].type = OBJ_PLAYER; // slot 0 is the player's
    Num_walls = MAX_WALLS;
    for (int w = 0; w < MAX_WALLS; w++) {
        Walls[w] = wall{};
        Walls[w].segnum = w, Walls[w].sidenum = 4, Walls[w].linked_wall = -1, Walls[w].clip_num = -1;
    }
    Num_open_doors = MAX_DOORS;
    for (int d = 0; d < MAX_DOORS; d++)
        ActiveDoors[d] = active_door{1, {(int16_t)d, -1}, {-1, -1}, 0x8000};
}

static double seconds(bench_clock::duration d)
{
    return std::chrono::duration<double>(d).count();
}

// The yardstick for writing: one fwrite of the finished bytes. The fclose comes before the caller
// reads the clock again, so flushing the stdio buffer is counted too.
static void plain_write(const std::string &path, const std::vector<uint8_t> &bytes)
{
    FILE *f = std::fopen(path.c_str(), "wb");
    if (f) {
        std::fwrite(bytes.data(), 1, bytes.size(), f);
        std::fclose(f);
    }
}

static void BM_LevelStateBuildAndWrite(benchmark::State &state)
{
    full_level();
    std::string path = (folder().path / "TEMP0.LVL").string(), plain = (folder().path / "PLAIN.LVL").string();
    double ours = 0, ref = 0;
    size_t size = 0;
    for (auto _ : state) {
        // Our time, t0 to t1, holds both the building and the writing, while the reference, t1 to
        // t2, holds the write alone. Taking both in the same pass lets a slow spell of the disk
        // weigh on both sides. The time the benchmark library itself reports covers the two writes
        // together, so the counter is the figure to compare.
        auto t0 = bench_clock::now();
        std::vector<uint8_t> f;
        zolstate_build_level_file(f);
        safe_write_file(path.c_str(), f.data(), f.size());
        auto t1 = bench_clock::now();
        plain_write(plain, f);
        auto t2 = bench_clock::now();
        ours += seconds(t1 - t0);
        ref += seconds(t2 - t1);
        size = f.size();
    }
    state.counters["bytes"] = (double)size;
    // The ratio is taken from the sums over all passes: 6 ms of ours against 2 ms of plain writing
    // gives 3. A reference of zero gives 0 instead of a division by zero.
    state.counters["ratio"] = ref > 0 ? ours / ref : 0;
}
BENCHMARK(BM_LevelStateBuildAndWrite)->Unit(benchmark::kMillisecond);

static void BM_LevelStateReadAndRestore(benchmark::State &state)
{
    full_level();
    std::vector<uint8_t> f;
    zolstate_build_level_file(f);
    std::string path = (folder().path / "TEMP1.LVL").string();
    // Written once outside the loop, so each pass reads the same bytes.
    plain_write(path, f);
    double ours = 0, ref = 0;
    for (auto _ : state) {
        auto t0 = bench_clock::now();
        file_bytes data;
        read_whole_file(path.c_str(), data);
        int ok = zolstate_apply_level_bytes(data, "TEMP1.LVL"); // as the game restores
        benchmark::DoNotOptimize(ok);
        auto t1 = bench_clock::now();
        // The buffer is allocated and zeroed after t1, so the reference pays for its memory as
        // well as for the read.
        std::vector<uint8_t> plain(f.size());
        if (FILE *in = std::fopen(path.c_str(), "rb")) {
            size_t got = std::fread(plain.data(), 1, plain.size(), in);
            benchmark::DoNotOptimize(got);
            std::fclose(in);
        }
        auto t2 = bench_clock::now();
        ours += seconds(t1 - t0);
        ref += seconds(t2 - t1);
    }
    state.counters["ratio"] = ref > 0 ? ours / ref : 0;
}
BENCHMARK(BM_LevelStateReadAndRestore)->Unit(benchmark::kMillisecond);
