// The spell frame over a full object array (800 objects carrying effects
// with end times ahead, 32 tracked missiles, 32 acid entries waiting for
// their next round) and an area sweep over 800 objects, each against a
// plain pass over the same objects in the same run (the ratio counter).
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <string>

#include "engine/creatures/objinit.h"
#include "engine/creatures/objlog.h"
#include "engine/data/addedspells.h"
#include "engine/spells/spellapply.h"
#include "engine/spells/spellarea.h"
#include "engine/spells/spellframe.h"
#include "engine/spells/spellmissile.h"
#include "engine/spells/spelltime.h"
#include "engine/world/gamestate.h"
#include "engine/world/object.h"
#include "tests/bench/bench_time.h"
#include "tests/support/setups/objlayer.h"
#include "tests/support/writers/table_writer.h"

namespace {

using bench::Clock;
using bench::seconds_since;

constexpr int MISSILES = SPELL_TRACKED;

// A row of cubes, creatures in every free slot but the last 32, which are
// spell missiles homing on creatures; every creature blessed and hasted
// for an hour, the first 32 burning with acid.
void setup(void)
{
    static int done;
    if (done)
        return;
    done = 1;
    objlayer_root("tarven-bench-spellframe");
    objlayer_begin();
    objlayer_mine(10);
    std::string t = "$MONSTER name=Kobold max_hit_points=24 humanoid\n" + fixture_spell_lines();
    for (int n = 0; zol_spell_port_line(n); n++)
        t += std::string(zol_spell_port_line(n)) + "\n";
    objlayer_tables(t);
    // The sweeps' lines would measure the log file.
    zol_objects_close_log();
    GameTime = 1000 * F1_0;
    Zol_objects_enabled = 1;
    Spell_rule_checked = 1;
    zol_spell_frame();
    int n = 0;
    while (Highest_object_index < MAX_OBJECTS - 1 - MISSILES) {
        const double z = 2 + (n % 90) * 2.0, x = (n / 90) % 9 - 4.0;
        object *o = objlayer_object(OBJ_ROBOT, 0, objlayer_v(x, 0, z), CT_AI, MT_PHYSICS, RT_POLYOBJ);
        if (!o)
            break;
        o->shields = 24 * F1_0;
        o->effects = (1u << 1) | (1u << 13);
        *zol_spell_end_slot(o, 1) = GameTime + 3600 * F1_0;
        *zol_spell_end_slot(o, 13) = GameTime + 3600 * F1_0;
        n++;
    }
    for (int i = 0; i < MISSILES; i++) {
        object *m = objlayer_object(OBJ_WEAPON, 0, objlayer_v(0, 0, 5 + i), CT_WEAPON, MT_PHYSICS, RT_NONE);
        if (!m)
            break;
        m->mtype.phys_info.velocity = objlayer_v(0, 0, 100);
        zol_spell_track((int)(m - Objects), 33, 5, 1 + i);
    }
    for (int i = 0; i < SPELL_ACID; i++) {
        object &o = Objects[1 + i];
        Acid[i] = acid_burn{1,        (int16_t)(1 + i),      0, o.signature, ConsoleObject->signature, 36, 6, 1, 3,
                            GameTime, GameTime + 3600 * F1_0};
    }
}

// The same objects looked at plainly: each effect bit of a creature or
// the player with its end time against the clock.
int plain_pass(void)
{
    int due = 0;
    for (int i = 0; i <= Highest_object_index; i++) {
        object *o = &Objects[i];
        if ((o->type != OBJ_ROBOT && o->type != OBJ_PLAYER) || !o->effects)
            continue;
        for (int b = 0; b < 32; b++)
            if (o->effects & (1u << b)) {
                const int32_t *slot = zol_spell_end_slot(o, b);
                due += slot && *slot != FX_NO_END && *slot - GameTime < 0;
            }
    }
    return due;
}

void BM_SpellFrame800Objects(benchmark::State &st)
{
    setup();
    double t_ours = 0, t_base = 0;
    for (auto _ : st) {
        Clock::time_point t0 = Clock::now();
        zol_spell_frame();
        const double a = seconds_since(t0);
        t0 = Clock::now();
        benchmark::DoNotOptimize(plain_pass());
        t_base += seconds_since(t0);
        t_ours += a;
        st.SetIterationTime(a);
    }
    const double per = t_ours / (double)st.iterations();
    int tracked = 0, acid = 0;
    for (const tracked_missile &m : Tracked)
        tracked += m.missile_sig != 0;
    for (const acid_burn &a : Acid)
        acid += a.used != 0;
    st.counters["objects"] = Highest_object_index + 1;
    st.counters["tracked"] = tracked;
    st.counters["acid"] = acid;
    st.counters["us_frame"] = per * 1e6;
    // Share of one 60 Hz step (1/60 s) on one core.
    st.counters["step_percent"] = per * 60.0 * 100.0;
    st.counters["ratio"] = t_ours / t_base;
}
BENCHMARK(BM_SpellFrame800Objects)->UseManualTime();

// The plain pass of a sweep: the distance of every object to the point.
int plain_distances(const fix_vector &at, fix radius)
{
    int in = 0;
    for (int i = 0; i <= Highest_object_index; i++) {
        const object *o = &Objects[i];
        if (o->type != OBJ_ROBOT && o->type != OBJ_PLAYER)
            continue;
        in += vm_vec_dist(&at, &o->pos) <= radius;
    }
    return in;
}

// A Fireball at the far end of the row, where hardly a creature stands:
// each creature is looked at, the few in reach are burnt (and soon dead).
void BM_SpellAreaSweep800Objects(benchmark::State &st)
{
    setup();
    const fix_vector at = objlayer_v(0, 0, 199);
    const int seg = ConsoleObject->segnum;
    double t_ours = 0, t_base = 0;
    for (auto _ : st) {
        Clock::time_point t0 = Clock::now();
        benchmark::DoNotOptimize(zol_spell_area(16, &at, seg, ConsoleObject, 1));
        const double a = seconds_since(t0);
        t0 = Clock::now();
        benchmark::DoNotOptimize(plain_distances(at, 20 * F1_0));
        t_base += seconds_since(t0);
        t_ours += a;
        st.SetIterationTime(a);
    }
    const double per = t_ours / (double)st.iterations();
    st.counters["us_sweep"] = per * 1e6;
    st.counters["step_percent"] = per * 60.0 * 100.0;
    st.counters["ratio"] = t_ours / t_base;
}
BENCHMARK(BM_SpellAreaSweep800Objects)->UseManualTime();

} // namespace
