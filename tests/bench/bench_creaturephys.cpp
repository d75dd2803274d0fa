// The creature physics of 100 hostile creatures in one room walking
// toward its middle: the whole step, the step without the crowd passes,
// and the step of creatures that ask for no move (no casts), so that the
// shares of the crowd passes and of the casts can be read off.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <cstring>
#include <vector>

#include "engine/creatures/ailrec.h"
#include "engine/creatures/creaturephys.h"
#include "engine/creatures/objinit.h"
#include "engine/creatures/objrec.h"
#include "engine/data/polyobj.h"
#include "engine/data/tblrpg.h"
#include "engine/game/game.h"
#include "engine/gameplay/collide.h"
#include "engine/world/object.h"
#include "engine/world/segment.h"
#include "tests/support/writers/level_writer.h"
#include "tests/support/writers/polymodel_writer.h"

// The three benchmarks share one room and one crowd, built by the first that runs and kept for the
// others. Each then passes its own crowd switch and move flag to the same loop, which gives every
// creature its order and steps it once per iteration. Positions and velocities are put back with
// the clock stopped, so each iteration, and each later benchmark, starts from the same grid.
static std::vector<uint8_t> Code;
static std::vector<fix> Body_r, Body_h;
static std::vector<int> Crowd;

static void fill_room(void)
{
    static int done;
    if (done)
        return;
    done = 1;
    lw_level L;
    L.textures = {"rock01"};
    lw_add_cube(L, fix_vector{0, 0, 0}, 40 * F1_0);
    lw_compute_sides(L);
    if (lw_load(L) != 0)
        std::abort();
    init_objects();
    collide_init();
    Code = pm_cube_model(F1_0, 0);
    Body_r.assign(2, F1_0);
    Body_h.assign(2, 2 * F1_0);
    polymodel &pm = Polygon_models[0];
    pm = polymodel{};
    pm.n_models = 1;
    // The model keeps bare pointers into the file-level vectors, so these must outlive it and must
    // not be resized after this point.
    pm.model_data = Code.data();
    pm.data_size = (int32_t)Code.size();
    pm.n_frames = 1;
    pm.flags = POF_BODY;
    pm.body_radius = Body_r.data();
    pm.body_height = Body_h.data();
    N_polygon_models = 1;
    N_robot_types = 1;
    std::strcpy(Monster_info[0].name, "Orc");
    Zol_objects_enabled = 1;
    Obj_log = nullptr;
    ConsoleObject->pos = fix_vector{0, -38 * F1_0, -39 * F1_0};
    for (int k = 0; k < 100; k++) {
        // Ten by ten, 6 units apart and centred on the origin: k = 0 gives x = z = -5 * 6 + 3 =
        // -27, k = 99 gives 4 * 6 + 3 = 27.
        fix_vector pos{(k % 10 - 5) * 6 * F1_0 + 3 * F1_0, -38 * F1_0, (k / 10 - 5) * 6 * F1_0 + 3 * F1_0};
        int n = obj_create(OBJ_ROBOT, 0, 0, &pos, nullptr, F1_0, CT_AI, MT_PHYSICS, RT_POLYOBJ);
        // A failed creation aborts, since a smaller crowd would make the times mean something
        // else.
        if (n < 0)
            std::abort();
        Objects[n].rtype.pobj_info.model_num = 0;
        Objects[n].orientation = {{F1_0, 0, 0}, {0, F1_0, 0}, {0, 0, F1_0}};
        Objects[n].mtype.phys_info.mass = F1_0;
        Objects[n].zol_flags |= ZF_HOSTILE;
        Objects[n].anim_state = ANIM_STAND;
        Crowd.push_back(n);
    }
    FrameTime = 1092;
}

static void run(benchmark::State &state, int crowd, bool move)
{
    fill_room();
    Zol_fix_creature_crowd = crowd;
    std::vector<fix_vector> start;
    for (int n : Crowd)
        start.push_back(Objects[n].pos);
    for (auto _ : state) {
        for (size_t i = 0; i < Crowd.size(); i++) {
            object *o = &Objects[Crowd[i]];
            creature_ai &ai = Ail[Crowd[i]];
            ai.act = 2;
            ai.moving = move;
            // An eighth of the way to the origin per axis: a start at x = -27 asks for +3.375.
            // With the move flag off the velocity is still written, so the setup cost stays equal.
            ai.move_velocity = fix_vector{-start[i].x / 8, 0, -start[i].z / 8};
            zol_creature_physics_sim(o);
        }
        state.PauseTiming();
        // Without this reset the crowd would bunch up in the middle and later iterations would
        // time a different scene.
        for (size_t i = 0; i < Crowd.size(); i++) {
            object *o = &Objects[Crowd[i]];
            o->pos = start[i];
            o->mtype.phys_info.velocity = fix_vector{0, 0, 0};
        }
        state.ResumeTiming();
    }
    Zol_fix_creature_crowd = 1;
}

static void BM_CreaturePhysics100Hostile(benchmark::State &state)
{
    run(state, 1, true);
}
static void BM_CreaturePhysics100NoCrowd(benchmark::State &state)
{
    run(state, 0, true);
}
static void BM_CreaturePhysics100NoMove(benchmark::State &state)
{
    run(state, 1, false);
}
BENCHMARK(BM_CreaturePhysics100Hostile);
BENCHMARK(BM_CreaturePhysics100NoCrowd);
BENCHMARK(BM_CreaturePhysics100NoMove);
