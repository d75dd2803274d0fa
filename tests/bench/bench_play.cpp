// The engine gameplay's heavy steps: one simulation step of 300 weapons
// bouncing through a corridor of 100 moving doors under the engine physics,
// and ten area explosions among 800 objects. A fixed step is 1092/65536 s
// (16.7 ms); each should cost at most a tenth of it.
#include <benchmark/benchmark.h>

#include <cstdlib>

#include "engine/base/zrand.h"
#include "engine/creatures/objinit.h"
#include "engine/data/tblengine.h"
#include "engine/gameplay/fireball.h"
#include "engine/gameplay/wall.h"
#include "engine/world/object.h"
#include "engine/world/segment.h"
#include "tests/support/writers/level_writer.h"
#include "tests/support/setups/play_setup.h"

static constexpr fix F = F1_0;
static constexpr int N_DOORS = 100;

// 101 cubes along z with an automatic door between each two; every door
// moving, 300 bouncing weapons, three to a cube.
static void load_doors_and_weapons(void)
{
    lw_level L = lw_cube_row(N_DOORS + 1);
    for (int s = 0; s < N_DOORS; s++) {
        int w = lw_add_door(L, s, 4);
        L.walls[(size_t)w].flags = L.walls[(size_t)w + 1].flags = WALL_DOOR_AUTO;
        lw_set_wall_pair(L, w, 0, KEY_NONE, 0, 0);
    }
    if (play_load(L) != 0)
        std::abort();
    play_wall_anim(0, 4, 5);
    for (int s = 0; s <= N_DOORS; s++)
        for (side &sd : Segments[s].sides)
            sd.tmap_num2 = 5;
    zol_srand(1);
    for (int s = 0; s < N_DOORS; s++)
        for (int k = 0; k < 3; k++) {
            fix_vector v{zol_rand() - 16384, zol_rand() - 16384, zol_rand() - 16384};
            vm_vec_normalize_quick(&v);
            vm_vec_scale(&v, 60 * F);
            object *w = play_weapon(1, s, play_v(-5 + 5 * k, 0, 20 * s + 10), v, -1);
            w->mtype.phys_info.flags = PF_BOUNCE;
        }
    for (int s = 0; s < N_DOORS; s++)
        wall_open_door(&Segments[s], 4);
}

static void BM_StepOf300WeaponsAnd100MovingDoors(benchmark::State &state)
{
    load_doors_and_weapons();
    for (auto _ : state) {
        // Doors that closed open again, so that all hundred keep moving.
        if (Num_open_doors < N_DOORS)
            for (int s = 0; s < N_DOORS; s++)
                if (Walls[Segments[s].sides[4].wall_num].state == WALL_DOOR_CLOSED)
                    wall_open_door(&Segments[s], 4);
        play_step();
    }
    int weapons = 0;
    for (int i = 0; i <= Highest_object_index; i++)
        weapons += Objects[i].type == OBJ_WEAPON;
    if (weapons != 3 * N_DOORS)
        state.SkipWithError("weapons were lost");
    state.counters["weapons"] = weapons;
}
BENCHMARK(BM_StepOf300WeaponsAnd100MovingDoors)->Unit(benchmark::kMicrosecond);

// 789 robots in a row of cubes (20: about 40 to a cube, so that each blast
// of radius 40 reaches some 180 of them and casts to each; 100: about 8 to
// a cube), ten explosions spread along the row; with the fireballs every
// slot is in use. The role-playing layer is on: creatures are pushed, not
// killed, so every repetition finds the same objects.
static void BM_TenAreaExplosionsAmong800Objects(benchmark::State &state)
{
    const int cubes = (int)state.range(0);
    if (play_load(lw_cube_row(cubes)) != 0)
        std::abort();
    Zol_objects_enabled = 1;
    Vclip[1].play_time = F;
    const int per_cube = (789 + cubes - 1) / cubes;
    for (int n = 0; n < 789; n++) {
        int s = n / per_cube, k = n % per_cube;
        fix_vector pos = play_v(-8 + 4 * (k % 5), -8 + 4 * ((k / 5) % 5), 20 * s + 4 + 8 * (k / 25) + (k % 3));
        if (!play_object(OBJ_ROBOT, 0, s, pos, F, CT_AI, MT_PHYSICS, RT_NONE))
            std::abort();
    }
    int objects = 0;
    for (int i = 0; i <= Highest_object_index; i++)
        objects += Objects[i].type != OBJ_NONE;
    auto centre = [&](int e) { return play_v(0, 0, 20 * (e * cubes / 10) + 10); };
    int in_reach = 0;
    for (int e = 0; e < 10; e++)
        for (int i = 0; i <= Highest_object_index; i++) {
            fix_vector c = centre(e);
            in_reach += Objects[i].type == OBJ_ROBOT && vm_vec_dist_quick(&Objects[i].pos, &c) < 40 * F;
        }
    for (auto _ : state) {
        object *made[10];
        for (int e = 0; e < 10; e++) {
            int seg = e * cubes / 10;
            fix_vector pos = centre(e);
            made[e] = object_create_explosion_sub(nullptr, (int16_t)seg, &pos, F, 1, 20 * F, 40 * F, 40 * F, -1);
        }
        for (object *m : made)
            if (m)
                obj_delete((int)(m - Objects));
    }
    state.counters["objects"] = objects;
    state.counters["in_reach"] = in_reach / 10.0;
}
BENCHMARK(BM_TenAreaExplosionsAmong800Objects)->Arg(20)->Arg(100)->Unit(benchmark::kMicrosecond);
