// The world model's hot paths: a sphere cast through a 100-segment
// corridor, finding the segment of a point without a hint among 900 (a
// grid of 30 by 30 cubes), and
// filling and emptying the 800 object slots. A fixed step of 1092/65536 s
// (16.7 ms) makes dozens of casts: each should cost at most 1/100 of it.
#include <benchmark/benchmark.h>

#include "engine/game/menu.h"
#include "engine/gameplay/collide.h"
#include "engine/world/fvi.h"
#include "engine/world/gameseg.h"
#include "engine/world/object.h"
#include "engine/world/segment.h"
#include "tests/support/writers/level_writer.h"

// nx by nz cubes of 20 units side by side in x and z, joined.
static lw_level cube_grid(int nx, int nz)
{
    lw_level L;
    L.textures = {"rock01"};
    auto vert = [&](int x, int y, int z) { return (z * 2 + y) * (nx + 1) + x; };
    for (int z = 0; z <= nz; z++)
        for (int y = 0; y < 2; y++)
            for (int x = 0; x <= nx; x++)
                L.vertices.push_back(fix_vector{(20 * x - 10) << 16, (20 * y - 10) << 16, (20 * z) << 16});
    // Corners (x, y) of a cube's z planes in the cube row's order.
    static const int cx[4] = {1, 1, 0, 0}, cy[4] = {1, 0, 0, 1};
    for (int z = 0; z < nz; z++)
        for (int x = 0; x < nx; x++) {
            lw_segment s;
            s.segnum = (int16_t)L.segments.size();
            for (int c = 0; c < 4; c++) {
                s.verts[c] = (int16_t)vert(x + cx[c], cy[c], z);
                s.verts[c + 4] = (int16_t)vert(x + cx[c], cy[c], z + 1);
            }
            int me = z * nx + x;
            s.children[0] = (int16_t)(x > 0 ? me - 1 : -1);
            s.children[2] = (int16_t)(x + 1 < nx ? me + 1 : -1);
            s.children[5] = (int16_t)(z > 0 ? me - nx : -1);
            s.children[4] = (int16_t)(z + 1 < nz ? me + nx : -1);
            L.segments.push_back(s);
        }
    lw_compute_sides(L);
    return L;
}

static void load_mine(int which)
{
    static int loaded = 0;
    if (loaded == which)
        return;
    if (lw_load(which == 900 ? cube_grid(30, 30) : lw_cube_row(which)) != 0)
        std::abort();
    collide_init();
    loaded = which;
}

static void BM_SphereCastThrough100Segments(benchmark::State &state)
{
    load_mine(100);
    fix_vector p0{3 << 16, -2 << 16, 5 << 16}, p1{-3 << 16, 4 << 16, 1995 << 16};
    fvi_query q{&p0, &p1, 0, 2 << 16, -1, nullptr, FQ_GET_SEGLIST | (int)state.range(0)};
    fvi_info h;
    for (auto _ : state) {
        int t = find_vector_intersection(&q, &h);
        benchmark::DoNotOptimize(t);
    }
    if (h.n_segs != 99 && h.n_segs != 100)
        state.SkipWithError("the cast did not pass the corridor");
}
BENCHMARK(BM_SphereCastThrough100Segments)->Arg(0)->Arg(FQ_CHECK_OBJS);

static void BM_FindPointSegWithoutHintOf900(benchmark::State &state)
{
    load_mine(900);
    // In the last segment: every segment is tested.
    fix_vector p{(20 * 29 + 1) << 16, 2 << 16, (20 * 29 + 7) << 16};
    for (auto _ : state) {
        int s = find_point_seg(&p, -1);
        benchmark::DoNotOptimize(s);
    }
    if (find_point_seg(&p, -1) != 899)
        state.SkipWithError("wrong segment");
}
BENCHMARK(BM_FindPointSegWithoutHintOf900);

static void BM_FindPointSegFromANearHint(benchmark::State &state)
{
    load_mine(900);
    // Two segments from the hint.
    fix_vector p{(20 * 17 + 1) << 16, 2 << 16, (20 * 15 + 7) << 16};
    for (auto _ : state) {
        int s = find_point_seg(&p, 15 * 30 + 15);
        benchmark::DoNotOptimize(s);
    }
}
BENCHMARK(BM_FindPointSegFromANearHint);

// 799 creations after the player's slot, then 799 deletions.
static void BM_Create800AndDeleteThem(benchmark::State &state)
{
    load_mine(100);
    init_objects();
    Max_debris_objects = 0;
    for (auto _ : state) {
        for (int i = 1; i < MAX_OBJECTS; i++) {
            fix_vector pos{0, 0, (20 * (i % 100) + 10) << 16};
            int n = obj_create(OBJ_CLUTTER, 0, i % 100, &pos, nullptr, F1_0, CT_NONE, MT_NONE, RT_NONE);
            benchmark::DoNotOptimize(n);
        }
        for (int i = MAX_OBJECTS - 1; i >= 1; i--)
            obj_delete(i);
    }
    state.SetItemsProcessed(state.iterations() * 2 * (MAX_OBJECTS - 1));
}
BENCHMARK(BM_Create800AndDeleteThem)->Unit(benchmark::kMicrosecond);
