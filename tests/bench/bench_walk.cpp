// The walking player's step in a corridor with 200 solid crates along its
// sides (a dozen object scans, up to eight casts, two probes): at most 1/20
// of a fixed step of 1092/65536 s (0.83 ms); the floor probe alone at most
// 1/100 of a step.
#include <benchmark/benchmark.h>

#include "tests/support/setups/walk_setup.h"

namespace {

// The corridor with the crates; the player standing at its start.
object *walk_room(void)
{
    walk_defaults();
    walk_crate_types(10);
    std::vector<fix> floors(10, 0);
    lw_level L = walk_corridor(floors, 40 * F1_0);
    L.objects.insert(L.objects.begin(), lw_object{});
    L.objects[0].type = OBJ_PLAYER;
    L.objects[0].control = CT_FLYING;
    if (lw_load(L) != 0)
        return nullptr;
    for (int i = 0; i < 100; i++)
        for (double x : {-7.0, 7.0})
            walk_test_crate(x, 20 + 1.5 * i);
    object *p = &Objects[0];
    ConsoleObject = p;
    p->control_type = CT_FLYING;
    p->movement_type = MT_PHYSICS;
    physics_info &pi = p->mtype.phys_info;
    pi = physics_info{};
    pi.mass = WALK_MASS;
    pi.drag = WALK_DRAG;
    pi.flags = PF_USES_THRUST | PF_LEVELLING;
    return p;
}

void place_at_start(object *p)
{
    p->pos = fix_vector{0, WALK_STAND, 10 * F1_0};
    p->orientation = fix_matrix{{F1_0, 0, 0}, {0, F1_0, 0}, {0, 0, F1_0}};
    obj_relink(0, find_point_seg(&p->pos, 0));
    p->mtype.phys_info.velocity = fix_vector{0, 0, 0};
}

void BM_WalkStepAmong200Crates(benchmark::State &state)
{
    object *p = walk_room();
    if (!p) {
        state.SkipWithError("level");
        return;
    }
    place_at_start(p);
    for (auto _ : state) {
        p->mtype.phys_info.thrust = fix_vector{0, 0, Player_ship.max_thrust};
        zol_player_physics_sim(p);
        GameTime += FrameTime;
        if (p->pos.z > 180 * F1_0)
            place_at_start(p);
    }
    walk_crate_clear();
    walk_defaults();
}
BENCHMARK(BM_WalkStepAmong200Crates)->Unit(benchmark::kMicrosecond);

void BM_FloorProbe(benchmark::State &state)
{
    object *p = walk_room();
    if (!p) {
        state.SkipWithError("level");
        return;
    }
    place_at_start(p);
    zol_cap_support s;
    for (auto _ : state)
        benchmark::DoNotOptimize(
            zol_floor_probe(p->pos.x, p->pos.z, p->segnum, 0x38000, WALK_STAND, 0x38000, 0, 0x58000, &s));
    walk_crate_clear();
    walk_defaults();
}
BENCHMARK(BM_FloorProbe)->Unit(benchmark::kMicrosecond);

} // namespace
