// The game flow's per-frame and per-step work over a full object array:
// moving 800 objects to their drawn positions and back, and one object step
// of 800 objects whose movement does nothing. A fixed step is 1092/65536 s
// (16.7 ms): each should cost at most 1/100 of it.
#include <benchmark/benchmark.h>

#include "engine/creatures/objinit.h"
#include "engine/game/game.h"
#include "engine/game/player.h"
#include "engine/game/menu.h"
#include "engine/world/object.h"
#include "engine/gameplay/objstep.h"
#include "engine/world/stepinterp.h"
#include "tests/support/writers/level_writer.h"

// 800 objects spread over a row of 40 cubes, the player in slot 0.
static void fill_objects(uint8_t mtype)
{
    if (lw_load(lw_cube_row(40)) != 0)
        std::abort();
    init_objects();
    Max_debris_objects = 0;
    Player_num = 0;
    Players[0].objnum = 0;
    ConsoleObject->pos = {0, 0, 10 * F1_0};
    ConsoleObject->lifeleft = IMMORTAL_TIME;
    ConsoleObject->movement_type = mtype;
    ConsoleObject->control_type = CT_NONE;
    for (int i = 1; i < MAX_OBJECTS; i++) {
        fix_vector pos{(i % 7 - 3) * F1_0, (i % 5 - 2) * F1_0, (i % 800) * F1_0 + F1_0 / 2};
        int seg = pos.z / (20 * F1_0);
        if (obj_create(OBJ_CLUTTER, 0, seg, &pos, nullptr, F1_0, CT_NONE, mtype, RT_NONE) < 0)
            std::abort();
        Objects[i].lifeleft = IMMORTAL_TIME;
    }
    Zol_objects_enabled = 1;
    FrameTime = FIXED_STEP_TIME;
}

static void BM_StepViewBeginEnd800Moving(benchmark::State &state)
{
    fill_objects(MT_NONE);
    zol_step_store();
    // Every object moved and turned a little in the last step.
    for (int i = 0; i < MAX_OBJECTS; i++) {
        object &o = Objects[i];
        o.pos.x += F1_0 / 3;
        o.orientation.fvec.x += 0x800;
        o.orientation.rvec.z -= 0x800;
    }
    Zol_step_alpha = 0x5555;
    for (auto _ : state) {
        zol_step_view_begin();
        benchmark::DoNotOptimize(Objects[MAX_OBJECTS - 1].pos);
        zol_step_view_end();
    }
    state.SetItemsProcessed(state.iterations() * MAX_OBJECTS);
}
BENCHMARK(BM_StepViewBeginEnd800Moving);

static void BM_ObjectStep800NoMovement(benchmark::State &state)
{
    fill_objects(MT_NONE);
    for (auto _ : state) {
        object_move_all();
        benchmark::DoNotOptimize(Objects[MAX_OBJECTS - 1].lifeleft);
    }
    if (Highest_object_index != MAX_OBJECTS - 1)
        state.SkipWithError("objects were lost");
    state.SetItemsProcessed(state.iterations() * MAX_OBJECTS);
}
BENCHMARK(BM_ObjectStep800NoMovement);
