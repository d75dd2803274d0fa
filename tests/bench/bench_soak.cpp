// The soak test's consistency pass runs after every frame: one pass over a
// level of 900 segments and 800 objects against a plain walk of the same
// segment lists and object slots. Goal: within twice the plain walk. A
// third figure gives the pass with two thirds of the objects creatures
// under AI control, whose AI records are checked in every pass and whose
// positions are tested against their segments every 16th frame (a
// sixteenth of them in each pass).
#include <benchmark/benchmark.h>

#include <chrono>

#include "engine/creatures/ailrec.h"
#include "engine/data/tblrpg.h"
#include "engine/game/player.h"
#include "engine/game/soak.h"
#include "engine/world/gameseg.h"
#include "engine/world/object.h"
#include "engine/world/segment.h"
#include "tests/support/writers/level_writer.h"

// Slot i as an item, or (with creatures, two slots in three) a creature
// under AI control.
static void soak_slot(int i, bool creatures)
{
    bool creature = creatures && i % 3;
    Objects[i].type = creature ? OBJ_ROBOT : OBJ_MISC;
    Objects[i].control_type = creature ? CT_AI : CT_NONE;
}

// The 10 x 10 x 9 block with 800 objects spread over its segments: the
// player and items, or the player, creatures and items.
static bool soak_world(bool creatures)
{
    static int loaded = -1;
    if (loaded >= 0) {
        for (int i = 1; i < MAX_OBJECTS; i++)
            soak_slot(i, creatures);
        return loaded;
    }
    lw_level L = lw_cube_block(10, 10, 9);
    lw_compute_sides(L);
    loaded = lw_load(L) == 0;
    if (!loaded)
        return false;
    for (int s = 0; s <= Highest_segment_index; s++)
        Segments[s].objects = -1;
    N_robot_types = N_robot_types > 0 ? N_robot_types : 1;
    for (int i = 0; i < MAX_OBJECTS; i++) {
        object &o = Objects[i];
        o = object{};
        o.segnum = -1;
        if (i == 0)
            o.type = OBJ_PLAYER;
        else
            soak_slot(i, creatures);
        int seg = (i * 7) % (Highest_segment_index + 1);
        compute_segment_center(&o.pos, &Segments[seg]);
        obj_link(i, seg);
    }
    Highest_object_index = MAX_OBJECTS - 1;
    num_objects = MAX_OBJECTS;
    Players[Player_num].objnum = 0;
    ConsoleObject = &Objects[0];
    return true;
}

static void BM_SoakCheck(benchmark::State &state)
{
    if (!soak_world(state.range(0))) {
        state.SkipWithError("level did not load");
        return;
    }
    int problems = 0;
    for (auto _ : state)
        problems += zol_soak_check();
    if (problems)
        state.SkipWithError("the world has problems");
}
BENCHMARK(BM_SoakCheck)->ArgName("creatures")->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

// The same lists and slots walked without a check, with a plain read of
// the fields of a creature under AI control that the check tests (of its
// object and of its AI record).
static int plain_walk(void)
{
    int sum = 0;
    for (int s = 0; s <= Highest_segment_index; s++)
        for (int o = Segments[s].objects; o != -1; o = Objects[o].next)
            sum += Objects[o].segnum;
    for (int i = 0; i <= Highest_object_index; i++) {
        const object &o = Objects[i];
        sum += o.type != OBJ_NONE;
        if (o.type == OBJ_ROBOT && o.control_type == CT_AI) {
            const creature_ai &ai = Ail[i];
            sum += o.anim_state + o.anim_frame + o.rtype.pobj_info.model_num + ai.target + ai.mode + ai.path_count +
                   ai.path_index;
        }
    }
    return sum;
}

static void BM_PlainWalk(benchmark::State &state)
{
    if (!soak_world(state.range(0))) {
        state.SkipWithError("level did not load");
        return;
    }
    for (auto _ : state)
        benchmark::DoNotOptimize(plain_walk());
}
BENCHMARK(BM_PlainWalk)->ArgName("creatures")->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

// The two by turns, 8 of each a turn, in the world of the argument: the
// ratio counter is the check's time over the plain walk's.
static void BM_SoakCheckVsPlainWalk(benchmark::State &state)
{
    using Clock = std::chrono::steady_clock;
    if (!soak_world(state.range(0))) {
        state.SkipWithError("level did not load");
        return;
    }
    int problems = 0, under_ai = 0;
    for (int i = 0; i <= Highest_object_index; i++)
        under_ai += Objects[i].type == OBJ_ROBOT && Objects[i].control_type == CT_AI;
    double t_check = 0, t_walk = 0;
    for (auto _ : state) {
        Clock::time_point t0 = Clock::now();
        for (int k = 0; k < 8; k++)
            problems += zol_soak_check();
        double a = std::chrono::duration<double>(Clock::now() - t0).count();
        t0 = Clock::now();
        for (int k = 0; k < 8; k++)
            benchmark::DoNotOptimize(plain_walk());
        t_walk += std::chrono::duration<double>(Clock::now() - t0).count();
        t_check += a;
        state.SetIterationTime(a / 8);
    }
    if (problems)
        state.SkipWithError("the world has problems");
    state.counters["ratio"] = t_check / t_walk;
    state.counters["under_ai"] = under_ai;
}
BENCHMARK(BM_SoakCheckVsPlainWalk)
    ->ArgName("creatures")
    ->Arg(0)
    ->Arg(1)
    ->UseManualTime()
    ->Unit(benchmark::kMicrosecond);
