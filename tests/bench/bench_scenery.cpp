// The settle pass of the scenery after a break has woken all 800 slots,
// with 60 pieces standing on the floor of a row of cubes, against one
// footprint scan over the pieces (every piece's solid body built once and
// tested against one footprint, as one piece's search for its support
// does) and against the pieces' down casts alone.
#include <benchmark/benchmark.h>

#include <cstring>

#include "engine/creatures/scenery.h"
#include "engine/creatures/scenerymove.h"
#include "engine/game/game.h"
#include "engine/world/object.h"
#include "engine/world/solid.h"
#include "tests/support/setups/objlayer.h"

static constexpr int PIECES = 60;

static void fill_row(void)
{
    static int done;
    if (done)
        return;
    done = 1;
    objlayer_root("tarven-bench-scenery");
    objlayer_begin();
    objlayer_model("crate.pof", F1_0, 4, F1_0, F1_0);
    objlayer_tables("$DRESSING name=Crate pof=crate.pof size=1 pushable\n");
    objlayer_mine(6);
    // Four across and fifteen along the row, each box's bottom on the floor.
    for (int k = 0; k < PIECES; k++) {
        object *o = objlayer_object(OBJ_DRESSING, 0, objlayer_v(-6 + 4 * (k % 4), -9, 4 + 8 * (k / 4)), CT_NONE,
                                    MT_PHYSICS, RT_POLYOBJ);
        o->rtype.pobj_info.model_num = 0;
        o->orientation = {{F1_0, 0, 0}, {0, F1_0, 0}, {0, 0, F1_0}};
    }
    FrameTime = 1092;
}

static void BM_SettlePassAfterABreak60Pieces(benchmark::State &state)
{
    fill_row();
    for (auto _ : state) {
        std::memset(Dressing_awake, 1, sizeof Dressing_awake);
        dressing_settle_pass();
    }
    state.counters["awake_after"] = (double)Dressing_awake[1];
}

static void BM_FootprintScan60Pieces(benchmark::State &state)
{
    fill_row();
    solid_body me;
    if (!zol_solid_get(&Objects[1], &me))
        state.SkipWithError("no solid body");
    for (auto _ : state) {
        int over = 0;
        for (int k = 0; k <= Highest_object_index; k++) {
            solid_body b;
            if (Objects[k].type != OBJ_DRESSING || !zol_solid_get(&Objects[k], &b))
                continue;
            over += zol_solid_inside(&b, me.cx, me.cz, 0) || zol_solid_inside(&me, b.cx, b.cz, 0);
        }
        benchmark::DoNotOptimize(over);
    }
}

// The pass's share that no caching removes: the down cast of each piece.
static void BM_DownCasts60Pieces(benchmark::State &state)
{
    fill_row();
    for (auto _ : state) {
        fix floor = 0;
        for (int k = 1; k <= PIECES; k++)
            dressing_floor_below(&Objects[k], &floor);
        benchmark::DoNotOptimize(floor);
    }
}

BENCHMARK(BM_SettlePassAfterABreak60Pieces);
BENCHMARK(BM_DownCasts60Pieces);
BENCHMARK(BM_FootprintScan60Pieces);
