// One step of a swing's contact test plus the melee target hint with 100
// creatures within 40 units, against a plain pass of the three vector casts
// of a reach test and one distance pass over the 100, in the same run (the
// ratio counter). The step makes four reach tests (the swing's frame and the
// hint's three), each a sweep cast and up to two scans of the bodies: about
// eight times the baseline's scans.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstring>
#include <vector>

#include "engine/character/character.h"
#include "engine/character/combatframe.h"
#include "engine/character/reach.h"
#include "engine/creatures/objinit.h"
#include "engine/creatures/objrec.h"
#include "engine/data/polyobj.h"
#include "engine/world/fvi.h"
#include "engine/world/gamestate.h"
#include "engine/world/object.h"
#include "tests/support/setups/objlayer.h"
#include "tests/support/writers/table_writer.h"
#include "tests/bench/bench_time.h"

namespace {

using bench::Clock;
using bench::seconds_since;

std::vector<fix_vector> Points;
std::vector<fix> Radii;
std::vector<object *> Near;

// 0 when the swing has no arm model to test with.
int setup(void)
{
    static int done, ok;
    if (done)
        return ok;
    done = 1;
    objlayer_root("tarven-bench-combat");
    objlayer_begin();
    objlayer_model("kobold.pof", 3 * F1_0, 4, F1_0, 2 * F1_0);
    objlayer_model_data &arm = objlayer_model("hmch_p.pof", 3 * F1_0, 192, F1_0, 3 * F1_0);
    objlayer_tables(character_item_lines({}) +
                    "$MONSTER name=\"Kobold\" model=kobold.pof thac0=20 armor_class=10 max_hit_points=8 humanoid\n");
    objlayer_mine(3);
    monster_ext_build();
    polymodel &pm = Polygon_models[arm.slot];
    Points.assign(193, objlayer_v(0, 0, 2));
    Radii.assign(193, F1_0);
    pm.weapon_center = Points.data();
    pm.weapon_radius = Radii.data();
    pm.flags |= POF_WEAPON;
    for (int s = 0; s < 19; s++)
        pm.state_times[s] = F1_0;
    ConsoleObject->orientation = fix_matrix{{F1_0, 0, 0}, {0, F1_0, 0}, {0, 0, F1_0}};
    // 100 kobolds in a grid ahead of the player, all within 40 units.
    for (int i = 0; i < 100; i++) {
        object *o = objlayer_object(OBJ_ROBOT, 0, objlayer_v(-8 + (i % 10) * 1.8, -4, 16 + (i / 10) * 2.8), CT_AI,
                                    MT_PHYSICS, RT_POLYOBJ);
        o->shields = 8 * F1_0;
        Near.push_back(o);
    }
    Zol_objects_enabled = 1;
    Char_options_read = 1;
    zol_char_create_default();
    GameTime = 10 * F1_0;
    FrameTime = 1092;
    zol_combat_frame();      // the default fighter's broad sword: letter 'h'
    zol_objects_close_log(); // a game without -objlog writes no lines
    ok = zol_combat_view_model() == arm.slot;
    return ok;
}

int cast(const fix_vector &a, const fix_vector &b)
{
    fvi_query q{};
    q.p0 = &a;
    q.p1 = &b;
    q.startseg = ConsoleObject->segnum;
    q.self_objnum = 0;
    fvi_info hit{};
    return find_vector_intersection(&q, &hit);
}

int baseline(void)
{
    const object *p = ConsoleObject;
    fix_vector e = p->pos, c = p->pos, q = p->pos, f = p->pos;
    e.y += 3 * F1_0;
    c.z += 3 * F1_0;
    q.z += 4 * F1_0;
    f.z += 5 * F1_0;
    int sum = cast(c, q) + cast(e, c) + cast(e, f);
    for (const object *o : Near)
        sum += vm_vec_dist_quick(&o->pos, &p->pos) < 40 * F1_0;
    return sum;
}

void BM_SwingStepVsCasts(benchmark::State &st)
{
    if (!setup()) {
        st.SkipWithError("the arm model is not in use: the swing would test nothing");
        return;
    }
    double t_ours = 0, t_base = 0;
    for (auto _ : st) {
        Cmb.view_state = 6;
        Cmb.view_frame = 50;
        Cmb.smack = 8;
        Cmb.swing_touch = 1;
        Clock::time_point t0 = Clock::now();
        zol_combat_swing_contact();
        benchmark::DoNotOptimize(zol_combat_target_test());
        double a = seconds_since(t0);
        t0 = Clock::now();
        benchmark::DoNotOptimize(baseline());
        t_base += seconds_since(t0);
        t_ours += a;
        st.SetIterationTime(a);
    }
    st.counters["creatures"] = (double)Near.size();
    st.counters["us_per_step"] = t_ours / (double)st.iterations() * 1e6;
    st.counters["ratio"] = t_ours / t_base;
}
BENCHMARK(BM_SwingStepVsCasts)->UseManualTime();

} // namespace
