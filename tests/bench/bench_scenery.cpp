// The settle pass of the scenery after a break has woken all 800 slots,
// with 60 pieces standing on the floor of a row of cubes, against one
// footprint scan (one piece's search for its support done the plain way:
// every slot's solid body built and tested against the piece's footprint;
// the mean of the 60 pieces' scans); the pass with every down cast made
// again (the walls changed before each pass) against the 60 down casts
// alone. Each figure is a ratio of times taken by turns in the same run.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstring>

#include "engine/creatures/scenery.h"
#include "engine/creatures/scenerymove.h"
#include "engine/game/game.h"
#include "engine/world/gamemine.h"
#include "engine/world/object.h"
#include "engine/world/solid.h"
#include "tests/support/setups/objlayer.h"
#include "tests/bench/bench_time.h"

namespace {

using bench::Clock;
using bench::seconds_since;

constexpr int PIECES = 60;

// Four across and fifteen along the row, each box's bottom on the floor;
// set up again by each benchmark.
void fill_row(void)
{
    static int rooted;
    if (!rooted) {
        rooted = 1;
        objlayer_root("tarven-bench-scenery");
    }
    objlayer_begin();
    objlayer_model("crate.pof", F1_0, 4, F1_0, F1_0);
    objlayer_tables("$DRESSING name=Crate pof=crate.pof size=1 pushable\n");
    objlayer_mine(6);
    dressing_level_reset();
    for (int k = 0; k < PIECES; k++) {
        object *o = objlayer_object(OBJ_DRESSING, 0, objlayer_v(-6 + 4 * (k % 4), -9, 4 + 8 * (k / 4)), CT_NONE,
                                    MT_PHYSICS, RT_POLYOBJ);
        o->rtype.pobj_info.model_num = 0;
        o->orientation = {{F1_0, 0, 0}, {0, F1_0, 0}, {0, 0, F1_0}};
    }
    FrameTime = 1092;
}

// The break's wake: every slot awake.
void wake_all(void)
{
    std::memset(Dressing_awake, 1, sizeof Dressing_awake);
    dressing_lists_sync();
}

// One footprint scan: every slot's solid body built and tested against
// the footprint of piece n.
int footprint_scan(int n)
{
    solid_body me;
    if (!zol_solid_get(&Objects[n], &me))
        return 0;
    int over = 0;
    for (int k = 0; k <= Highest_object_index; k++) {
        solid_body b;
        if (k == n || Objects[k].type != OBJ_DRESSING || !zol_solid_get(&Objects[k], &b))
            continue;
        over += zol_solid_inside(&b, me.cx, me.cz, 0) || zol_solid_inside(&me, b.cx, b.cz, 0);
    }
    return over;
}

void BM_SettlePassVsOneFootprintScan(benchmark::State &state)
{
    fill_row();
    wake_all();
    dressing_settle_pass(); // the pieces' first casts
    double t_pass = 0, t_scans = 0;
    int awake = 0;
    for (auto _ : state) {
        wake_all();
        Clock::time_point t0 = Clock::now();
        dressing_settle_pass();
        double a = seconds_since(t0);
        awake += Dressing_awake[1];
        t0 = Clock::now();
        int over = 0;
        for (int n = 1; n <= PIECES; n++)
            over += footprint_scan(n);
        benchmark::DoNotOptimize(over);
        double b = seconds_since(t0);
        t_scans += b;
        t_pass += a;
        // The whole turn, so that the run's length is that of the turns.
        state.SetIterationTime(a + b);
    }
    if (awake)
        state.SkipWithError("a piece stayed awake");
    state.counters["ratio"] = t_pass / (t_scans / PIECES);
    state.counters["us_per_pass"] = t_pass / (double)state.iterations() * 1e6;
    objlayer_end();
}
BENCHMARK(BM_SettlePassVsOneFootprintScan)->UseManualTime();

// The pass when no kept cast holds (a new mine count before each pass)
// against the pieces' 60 down casts alone.
void BM_SettlePassWithCastsVsDownCasts(benchmark::State &state)
{
    fill_row();
    double t_pass = 0, t_casts = 0;
    for (auto _ : state) {
        wake_all();
        Mine_generation++;
        Clock::time_point t0 = Clock::now();
        dressing_settle_pass();
        double a = seconds_since(t0);
        t0 = Clock::now();
        fix floor = 0;
        for (int k = 1; k <= PIECES; k++)
            dressing_floor_below(&Objects[k], &floor);
        benchmark::DoNotOptimize(floor);
        double b = seconds_since(t0);
        t_casts += b;
        t_pass += a;
        state.SetIterationTime(a + b);
    }
    state.counters["ratio"] = t_pass / t_casts;
    state.counters["us_per_pass"] = t_pass / (double)state.iterations() * 1e6;
    objlayer_end();
}
BENCHMARK(BM_SettlePassWithCastsVsDownCasts)->UseManualTime();

} // namespace
