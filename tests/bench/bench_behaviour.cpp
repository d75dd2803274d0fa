// Creature behaviour on a mine of 900 segments (30 x 30 cubes): one frame
// of 200 awake hostile creatures that make their paths to the player (all
// of them in every frame, the worst case, or each once a second as the
// chase retries) and choose their attacks, with 64 noise events spread
// first, against one frame of the engine's robot AI
// for 200 robots on the same level; and the worst path search (a corner to
// the far one, 30 deep) against the engine's 30-deep search. Each pass
// times the two in turn; `ratio` is ours over the engine's, `step_share`
// the part of a 60 Hz step that our frame takes.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <vector>

#include "engine/base/zrand.h"
#include "engine/behaviour/aiattack.h"
#include "engine/behaviour/noise.h"
#include "engine/behaviour/paths.h"
#include "engine/creatures/ailrec.h"
#include "engine/creatures/objrec.h"
#include "engine/data/tblrpg.h"
#include "engine/gameplay/aiinit.h"
#include "engine/gameplay/aipath.h"
#include "engine/world/gamestate.h"
#include "engine/world/object.h"
#include "engine/world/segment.h"
#include "tests/bench/bench_time.h"
#include "tests/support/setups/play_setup.h"
#include "tests/support/writers/level_writer.h"

// The engine's robot AI frame (engine/gameplay/ai.h, whose AI mode names
// clash with the role-playing layer's in engine/creatures/objrec.h).
void do_ai_frame(object *obj);

namespace {

using bench::Clock;
using bench::seconds_since;

constexpr int SIDE = 30;

fix_vector at_segment(int seg, double dx)
{
    int a = seg % SIDE, c = seg / SIDE;
    return play_v(20.0 * a - 10.0 * (SIDE - 1) + dx, 0, 20.0 * c + 10);
}

// The level, the player in segment 0 and the two types: type 0 the
// creatures' (melee), type 1 the robots' (a shooter).
void load_mine(void)
{
    if (play_load(lw_cube_block(SIDE, 1, SIDE), 0) != 0 || Highest_segment_index != SIDE * SIDE - 1)
        std::abort();
    N_robot_types = 2;
    for (int t = 0; t < 2; t++) {
        robot_info &r = Robot_info[t];
        r.attack_type = (uint8_t)(t == 0);
        r.strength = 20 * F1_0;
        r.mass = F1_0;
        r.drag = F1_0 / 8;
        for (int d = 0; d < 5; d++) {
            r.firing_wait[d] = F1_0 / 2;
            r.turn_time[d] = F1_0 / 2;
            r.rapidfire_count[d] = 1;
            r.top_speed[d] = 20 * F1_0;
            r.orbit_distance[d] = 10 * F1_0;
            Monster_info[t].morale_lo[d] = 4;
            Monster_info[t].morale_hi[d] = 10;
        }
        Monster_info[t].max_hit_points = 20;
        Monster_info[t].iq = 100;
    }
    monster_ext_build();
    play_player(0, at_segment(0, 0));
}

// n objects of the type spread over the mine away from the player.
std::vector<object *> spread(int n, uint8_t id, double dx)
{
    std::vector<object *> v;
    for (int i = 0; i < n; i++) {
        int seg = 1 + (i * 37) % (SIDE * SIDE - 1);
        object *o = play_object(OBJ_ROBOT, id, seg, at_segment(seg, dx), 2 * F1_0, CT_AI, MT_PHYSICS, RT_POLYOBJ);
        if (!o)
            std::abort();
        o->shields = 20 * F1_0;
        o->ctype.ai_info.behavior = AIB_NORMAL;
        v.push_back(o);
    }
    return v;
}

void BM_CreatureFrame200ByPathVsRobots(benchmark::State &st)
{
    load_mine();
    std::vector<object *> creatures = spread(200, 0, -4), robots = spread(200, 1, 4);
    init_ai_objects();
    for (object *o : creatures) {
        creature_ai &ai = Ail[zol_objnum(o)];
        o->zol_flags = ZF_HOSTILE;
        ai.act = 2;
        ai.awareness = 4;
        ai.target = 0;
        ai.mode = AIM_CHASE_OB;
    }
    const int period = (int)st.range(0);
    zol_srand(1);
    zol_noise_reset();
    double t_ours = 0, t_peer = 0;
    for (auto _ : st) {
        GameTime += FrameTime;
        FrameCount++;
        Clock::time_point t0 = Clock::now();
        for (int e = 0; e < AWARE_EVENTS_MAX; e++)
            zol_noise_queue((e * 131) % (SIDE * SIDE), 1 + e % 5);
        awareness_events_frame();
        for (size_t i = 0; i < creatures.size(); i++) {
            object *o = creatures[i];
            creature_ai &ai = Ail[zol_objnum(o)];
            if ((FrameCount + (int)i) % period == 0) {
                ai.walk_goal = ConsoleObject->segnum;
                zol_ai_path_to_goal(o);
            }
            zol_ai_choose_attack(o, vm_vec_dist(&o->pos, &ConsoleObject->pos), 0);
        }
        double a = seconds_since(t0);
        t0 = Clock::now();
        for (object *r : robots)
            do_ai_frame(r);
        t_peer += seconds_since(t0);
        t_ours += a;
    }
    st.SetItemsProcessed(st.iterations() * 200);
    st.counters["ratio"] = t_ours / t_peer;
    st.counters["step_share"] = t_ours / (double)st.iterations() * 60.0;
}
BENCHMARK(BM_CreatureFrame200ByPathVsRobots)->Arg(1)->Arg(60)->Unit(benchmark::kMicrosecond);

void BM_CreaturePathWorstVsEngine30Deep(benchmark::State &st)
{
    load_mine();
    object *o = spread(1, 0, 0)[0];
    object *r = spread(1, 1, 0)[0];
    int last = SIDE * SIDE - 1;
    int16_t out[AI_PATH_MAX];
    int n = 0;
    int16_t points = 0;
    double t_ours = 0, t_peer = 0;
    for (auto _ : st) {
        Clock::time_point t0 = Clock::now();
        n = zol_ai_find_path(o, 0, last, out, -1, 0, -1);
        benchmark::DoNotOptimize(n);
        double a = seconds_since(t0);
        t0 = Clock::now();
        create_path_points(r, 0, last, Point_segs, &points, MAX_PATH_LENGTH, 0, 1, -1);
        benchmark::DoNotOptimize(points);
        t_peer += seconds_since(t0);
        t_ours += a;
    }
    st.counters["segments"] = n;
    st.counters["ratio"] = t_ours / t_peer;
}
BENCHMARK(BM_CreaturePathWorstVsEngine30Deep)->Unit(benchmark::kMicrosecond);

} // namespace
