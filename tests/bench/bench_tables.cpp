// Key lookups on a table of 1000 stored lines: the plain scan of the text
// against the indexed lookup that the role-playing modules call.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <string>

#include "engine/data/bmread.h"
#include "engine/data/tblstore.h"
#include "engine/base/datafiles.h"
#include "tests/support/writers/table_writer.h"

// Swallows log lines, so that reading the table prints nothing.
static void quiet(const char *) {}

// 1000 lines of realistic length (about 40 words each).
static void load_table(void)
{
    // Every benchmark here calls this, and the library may enter one several times, so the table
    // is built once and shared.
    static bool done = false;
    if (done)
        return;
    done = true;
    Zol_log_sink = quiet;
    fake_archive_install();
    // Rows must start from an empty table, since the benchmarks take row i to be line i.
    bm_reset_tables();
    std::string t;
    for (int i = 0; i < 1000; i++) {
        // The name has a space in it and so needs the quotes.
        t += "$MONSTER name=\"Creature " + std::to_string(i) + "\" model=m.pof";
        for (int k = 0; k < 30; k++)
            t += " key" + std::to_string(k) + "=" + std::to_string(i + k);
        t += " state_times=1 2 3 4 5 speeds=1.5 2.5 humanoid undead flying";
        t += " thac0=" + std::to_string(i % 20) + " armor_class=5\n";
    }
    bm_read_text(t.c_str());
    std::atexit(bm_reset_tables);
}

// A mix of places in the line: name at the front, key15 in the middle, thac0 and armor_class at
// the end, and one key that no line has.
static const char *const Keys[] = {"thac0", "name", "key15", "armor_class", "missing", "speeds"};

static void BM_TblGetScan(benchmark::State &state)
{
    load_table();
    char v[64];
    int i = 0;
    for (auto _ : state) {
        // Row and key move on together: i = 1001 asks row 1 for speeds. The indexed benchmark goes
        // through the same sequence, so the two times compare directly.
        benchmark::DoNotOptimize(bm_tbl_get_scan(i % 1000, Keys[i % 6], v, sizeof v));
        i++;
    }
}
BENCHMARK(BM_TblGetScan);

static void BM_TblGetIndexed(benchmark::State &state)
{
    load_table();
    char v[64];
    int i = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(bm_tbl_get(i % 1000, Keys[i % 6], v, sizeof v));
        i++;
    }
}
BENCHMARK(BM_TblGetIndexed);

static void BM_TblHasFlagScan(benchmark::State &state)
{
    load_table();
    int i = 0;
    for (auto _ : state) {
        // Every line has this flag, behind its 30 numbered keys, so the scan has a long way to go
        // and ends in a hit.
        benchmark::DoNotOptimize(bm_tbl_flag_pos_scan(i % 1000, "undead"));
        i++;
    }
}
BENCHMARK(BM_TblHasFlagScan);

static void BM_TblHasFlagIndexed(benchmark::State &state)
{
    load_table();
    int i = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(bm_tbl_has_flag(i % 1000, "undead"));
        i++;
    }
}
BENCHMARK(BM_TblHasFlagIndexed);
