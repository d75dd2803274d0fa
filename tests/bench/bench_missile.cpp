// The missiles' frame: 100 missiles among 800 objects against the quick
// distance cull of the same pairs alone, and the worst case of 16 Lightning
// Bolts that each cross 32 creatures in a frame.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <cstring>

#include "engine/creatures/missile.h"
#include "engine/creatures/objinit.h"
#include "engine/creatures/objrec.h"
#include "engine/data/tblrpg.h"
#include "engine/game/game.h"
#include "engine/gameplay/collide.h"
#include "engine/world/object.h"
#include "tests/support/writers/level_writer.h"

static int Missile_num[100];
static fix_vector Missile_pos[100];

// A row of n cubes, a clip weapon and the spell table up to the bolt.
static void mine(int n)
{
    if (lw_load(lw_cube_row(n)) != 0)
        std::abort();
    init_objects();
    Object_next_signature = 1;
    N_robot_types = 1;
    N_weapon_types = 1;
    N_spell_types = 33;
    Weapon_info[0].render_type = 3;
    Weapon_info[0].weapon_vclip = 1;
    Zol_objects_enabled = 1;
    Obj_log = nullptr;
    missiles_level_reset();
}

// A row of 100 cubes, every slot in use: 700 creatures and scenery on the
// cubes' axis, 100 missiles beside them that touch nothing. Built again by
// each benchmark: another one of the run may have loaded its own level.
static void fill_level(void)
{
    mine(100);
    collide_init();
    Weapon_info[0].lifetime = 100 * F1_0;
    int m = 0;
    for (int i = 1; i < MAX_OBJECTS; i++) {
        int seg = i % 100;
        if (i % 8 == 0 && m < 100) {
            fix_vector pos{8 << 16, 8 << 16, (20 * seg + 10) << 16}, dir{0, 0, F1_0};
            int n = zol_create_missile(&dir, &pos, seg, -1, 0, -1, 0);
            if (n < 0)
                std::abort();
            Missile[n].kind = MISSILE_THROWN; // kept at rest
            Objects[n].mtype.phys_info.velocity = fix_vector{0, 0, 0};
            Missile_num[m] = n;
            Missile_pos[m++] = pos;
            continue;
        }
        fix_vector pos{0, 0, (20 * seg + 10) << 16};
        uint8_t type = i % 2 ? OBJ_ROBOT : OBJ_DRESSING;
        if (obj_create(type, 0, seg, &pos, nullptr, F1_0, CT_NONE, MT_NONE, RT_NONE) < 0)
            std::abort();
    }
    FrameTime = 1092;
}

static void BM_MissilesFrame100Among800(benchmark::State &state)
{
    fill_level();
    for (auto _ : state) {
        for (int k = 0; k < 100; k++)
            Missile_life[Missile_num[k]] = 100 * F1_0;
        missiles_frame();
    }
    state.SetItemsProcessed(state.iterations() * 100 * (Highest_object_index + 1));
}
BENCHMARK(BM_MissilesFrame100Among800);

// The cull alone: the quick distance of every missile to every object.
static void BM_MissileCullSamePairs(benchmark::State &state)
{
    fill_level();
    for (auto _ : state) {
        int near = 0;
        for (int k = 0; k < 100; k++) {
            const object *mo = &Objects[Missile_num[k]];
            for (int i = 0; i <= Highest_object_index; i++) {
                const object *o = &Objects[i];
                if (o == mo || (o->type != OBJ_ROBOT && o->type != OBJ_DRESSING && o->type != OBJ_PLAYER))
                    continue;
                near += vm_vec_dist_quick(&mo->pos, &o->pos) <= o->size + 30 * F1_0;
            }
        }
        benchmark::DoNotOptimize(near);
    }
    state.SetItemsProcessed(state.iterations() * 100 * (Highest_object_index + 1));
}
BENCHMARK(BM_MissileCullSamePairs);

// 16 bolts in a segment of 32 creatures on their path: each bolt crosses
// all of them in one frame (its crossings forgotten before each frame).
static void BM_SixteenBoltsCrossing32(benchmark::State &state)
{
    mine(3);
    ConsoleObject->pos = fix_vector{9 << 16, 9 << 16, 55 << 16};
    obj_relink(0, 2);
    int shooter = 0; // the player casts: creatures of one side do not stop a creature's bolt
    for (int c = 0; c < 32; c++) {
        fix_vector pos{0, 0, (20 << 16) + c * (F1_0 / 2)};
        if (obj_create(OBJ_ROBOT, 0, 1, &pos, nullptr, F1_0, CT_NONE, MT_NONE, RT_NONE) < 0)
            std::abort();
    }
    int bolts[16];
    for (int b = 0; b < 16; b++) {
        fix_vector pos{0, 0, (19 << 16)}, dir{0, 0, F1_0};
        bolts[b] = zol_create_missile(&dir, &pos, 0, shooter, 0, SPELL_LIGHTNING_BOLT, b == 0);
        if (bolts[b] < 0)
            std::abort();
    }
    FrameTime = F1_0 / 2; // 20 units a frame: the whole crowd on one path
    for (auto _ : state) {
        std::memset(Bolt, 0, sizeof Bolt);
        for (int b : bolts) {
            Objects[b].pos = fix_vector{0, 0, 19 << 16};
            Objects[b].mtype.phys_info.velocity = fix_vector{0, 0, 40 * F1_0};
            obj_relink(b, 0);
            Missile_life[b] = 30 * F1_0;
        }
        missiles_frame();
    }
    int crossed = 0;
    for (const bolt_info &b : Bolt)
        crossed += b.n_cross;
    state.counters["crossings"] = crossed;
}
BENCHMARK(BM_SixteenBoltsCrossing32);
