// Creature casters: one frame in which 50 profiled casters in a fight hold
// their choice round (every usable entry of their list weighed, lines to
// the player tested, one drawn), and the dragon's frame while she breathes
// fire with the object array near its cap; each against a plain pass over
// the same objects in the same run (the ratio counter).
#include <benchmark/benchmark.h>

#include <cstring>
#include <string>

#include "engine/base/settings.h"
#include "engine/base/zrand.h"
#include "engine/behaviour/dragon.h"
#include "engine/behaviour/dragonai.h"
#include "engine/creatures/ailrec.h"
#include "engine/creatures/objinit.h"
#include "engine/creatures/objlog.h"
#include "engine/creatures/objrec.h"
#include "engine/data/tblrpg.h"
#include "engine/spells/casterai.h"
#include "engine/spells/casterval.h"
#include "engine/spells/extrafx.h"
#include "engine/spells/spelltable.h"
#include "engine/world/gamestate.h"
#include "engine/world/object.h"
#include "tests/bench/bench_time.h"
#include "tests/support/setups/dragon_level.h"
#include "tests/support/setups/objlayer.h"
#include "tests/support/writers/table_writer.h"

namespace {

using bench::Clock;
using bench::seconds_since;

constexpr int CASTERS = 50;
int Caster_obj[CASTERS];

// A row of ten cubes, the player at z 10; 50 casters in a fight further
// down, kobold casters (list 5, level 2) and mages of level 9 (list 0)
// in turn, all hostile and in the fight since the first frame.
void caster_setup(void)
{
    objlayer_root("tarven-bench-casters");
    objlayer_begin();
    std::string t = "$WEAPON name=\"Bolt\" speed=100 lifetime=3 weapon_vclip=1 blob_size=1\n"
                    "$WEAPON name=\"Spiritual Hammer\" speed=60 lifetime=3 weapon_vclip=1 blob_size=1\n" +
                    fixture_spell_lines() +
                    "$MONSTER name=\"kob_spel\" max_hit_points=16\n"
                    "$MONSTER name=\"rmmk9\" max_hit_points=16\n";
    objlayer_tables(t);
    objlayer_mine(10); // z 0 .. 200
    zol_objects_close_log();
    zol_spell_table_read();
    zol_caster_records_clear();
    std::memset(Xfx, 0, sizeof Xfx);
    Zol_caster_ai = 1;
    Zol_improved_ai = 0;
    if (Object_next_signature == 0)
        Object_next_signature = 1;
    Robot_info[0].attack_type = Robot_info[1].attack_type = 0;
    GameTime = 100 * F1_0;
    zol_srand(5);
    for (int i = 0; i < CASTERS; i++) {
        const double z = 40 + (i % 25) * 6.0, x = i < 25 ? -4.0 : 4.0;
        object *o = objlayer_object(OBJ_ROBOT, (uint8_t)(i & 1), objlayer_v(x, 0, z), CT_AI, MT_PHYSICS, RT_NONE);
        o->size = F1_0;
        o->shields = 16 * F1_0;
        o->zol_flags = ZF_HOSTILE;
        o->orientation.fvec = objlayer_v(0, 0, -1);
        Ail[zol_objnum(o)].act = 2;
        Ail[zol_objnum(o)].target = 0;
        Caster_obj[i] = zol_objnum(o);
        zol_caster_frame(o, vm_vec_dist(&o->pos, &ConsoleObject->pos), 1); // the fight starts
    }
}

// Each caster's distance to the player and the entries of its list.
int caster_plain_pass(void)
{
    int sum = 0;
    for (int i = 0; i < CASTERS; i++) {
        const object *o = &Objects[Caster_obj[i]];
        sum += vm_vec_dist(&o->pos, &ConsoleObject->pos) >> 16;
        const int row = zol_caster_profile_index(o);
        if (row < 0)
            continue;
        const caster_entry *list = Caster_lists[Caster_types[row].list];
        for (int k = 0; k < ZOL_CASTER_LIST_LEN && list[k].spell != 255; k++)
            sum += list[k].weight;
    }
    return sum;
}

void BM_FiftyCastersChooseInOneFrame(benchmark::State &st)
{
    caster_setup();
    double t_ours = 0, t_base = 0;
    int chosen = 0, rounds = 0;
    for (auto _ : st) {
        // Every caster's round due, nothing chosen yet.
        for (int i = 0; i < CASTERS; i++) {
            caster_ai *ai = zol_caster_ai_record(&Objects[Caster_obj[i]]);
            ai->choice = -1;
            ai->next_choice = GameTime - 1;
            ai->side_step_until = 0;
        }
        Clock::time_point t0 = Clock::now();
        for (int i = 0; i < CASTERS; i++) {
            object *o = &Objects[Caster_obj[i]];
            zol_caster_frame(o, vm_vec_dist(&o->pos, &ConsoleObject->pos), 1);
        }
        const double a = seconds_since(t0);
        t0 = Clock::now();
        benchmark::DoNotOptimize(caster_plain_pass());
        t_base += seconds_since(t0);
        t_ours += a;
        st.SetIterationTime(a);
        for (int i = 0; i < CASTERS; i++)
            chosen += zol_caster_ai_record(&Objects[Caster_obj[i]])->choice != -1;
        rounds += CASTERS;
    }
    const double per = t_ours / (double)st.iterations();
    st.counters["casters"] = CASTERS;
    st.counters["chosen_share"] = rounds ? (double)chosen / rounds : 0;
    st.counters["us_frame"] = per * 1e6;
    // Share of one 60 Hz step (1/60 s) on one core.
    st.counters["step_percent"] = per * 60.0 * 100.0;
    st.counters["ratio"] = t_ours / t_base;
    zol_caster_records_clear();
    Zol_improved_ai = 1;
    objlayer_end();
}
BENCHMARK(BM_FiftyCastersChooseInOneFrame)->UseManualTime();

// The dragon's level with her breath running and the object array filled
// with clutter up to 40 below its cap.
constexpr int HEADROOM = 40;

int dragon_plain_pass(void)
{
    int robots = 0;
    for (int i = 0; i <= Highest_object_index; i++) {
        const object *o = &Objects[i];
        if (o->type == OBJ_ROBOT)
            robots += vm_vec_dist(&o->pos, &ConsoleObject->pos) > 0;
        else if (o->type == OBJ_FIREBALL)
            robots += o->lifeleft > 0;
    }
    return robots;
}

void BM_DragonBreathNearTheObjectCap(benchmark::State &st)
{
    objlayer_root("tarven-bench-dragon");
    dragon_level_begin();
    zol_objects_close_log();
    zol_dragon_level_setup(0);
    zol_dragon_level_rules(0);
    object *d = zol_dragon_find();
    if (!d) {
        st.SkipWithError("no dragon");
        dragon_level_end();
        return;
    }
    dragon_place_player(objlayer_v(0, -85, -70), 0);
    Players[0].shields = ConsoleObject->shields = 10000 * F1_0;
    while (Highest_object_index < MAX_OBJECTS - 1 - HEADROOM)
        if (!objlayer_object(OBJ_CLUTTER, 0, objlayer_v(22, 1002, 2), CT_NONE, MT_NONE, RT_NONE))
            break;
    double t_ours = 0, t_base = 0;
    int frames = 0, max_index = 0, flames_max = 0;
    for (auto _ : st) {
        // A new breath every six seconds of frames (her breath, its end
        // and her recovery take about five).
        if (frames % 120 == 0)
            zol_dragon_test(3);
        GameTime += FrameTime;
        Clock::time_point t0 = Clock::now();
        zol_dragon_frame();
        for (int i = 1; i <= Highest_object_index; i++)
            if (Objects[i].type == OBJ_ROBOT)
                zol_dragon_ai_frame(&Objects[i]);
        const double a = seconds_since(t0);
        t0 = Clock::now();
        benchmark::DoNotOptimize(dragon_plain_pass());
        t_base += seconds_since(t0);
        t_ours += a;
        st.SetIterationTime(a);
        frames++;
        if (Highest_object_index > max_index)
            max_index = Highest_object_index;
        int f = 0;
        for (int i = 0; i <= Highest_object_index; i++)
            f += Objects[i].type != OBJ_NONE && Objects[i].type != OBJ_CLUTTER && Objects[i].type != OBJ_ROBOT &&
                 Objects[i].type != OBJ_PLAYER;
        if (f > flames_max)
            flames_max = f;
        Players[0].shields = ConsoleObject->shields = 10000 * F1_0;
    }
    const double per = t_ours / (double)st.iterations();
    st.counters["objects_max"] = max_index + 1;
    st.counters["flames_max"] = flames_max;
    st.counters["us_frame"] = per * 1e6;
    st.counters["step_percent"] = per * 60.0 * 100.0;
    st.counters["ratio"] = t_ours / t_base;
    dragon_level_end();
}
BENCHMARK(BM_DragonBreathNearTheObjectCap)->UseManualTime();

} // namespace
