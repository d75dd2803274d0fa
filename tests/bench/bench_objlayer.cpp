// The role-playing layer's per-frame work: its step over 800 used object
// slots against one plain pass over the same records, and a cached
// segment-pair sight answer against a bare two-bit read, with the cost of
// a first ask (one ray) beside them.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>
#include <cstring>

#include "engine/creatures/ailrec.h"
#include "engine/creatures/objframe.h"
#include "engine/creatures/objinit.h"
#include "engine/creatures/objrec.h"
#include "engine/creatures/sight.h"
#include "engine/data/tblrpg.h"
#include "engine/game/game.h"
#include "engine/gameplay/collide.h"
#include "engine/world/object.h"
#include "engine/world/segment.h"
#include "tests/support/writers/level_writer.h"

// A row of 100 cubes with all 800 slots in use: creatures (a quarter of
// them fallen with Regeneration but of a kind that does not rise), items
// and scenery.
static void fill_level(void)
{
    static int done;
    if (done)
        return;
    done = 1;
    if (lw_load(lw_cube_row(100)) != 0)
        std::abort();
    init_objects();
    collide_init();
    N_robot_types = 1;
    std::strcpy(Monster_info[0].name, "Orc");
    Monster_ext[0].regeneration = 2;
    Monster_info[0].max_hit_points = 20;
    Zol_objects_enabled = 1;
    Obj_log = nullptr;
    for (int i = 1; i < MAX_OBJECTS; i++) {
        int seg = i % 100;
        fix_vector pos{0, 0, (20 * seg + 10) << 16};
        uint8_t type = i % 3 == 0 ? OBJ_MISC : i % 3 == 1 ? OBJ_ROBOT : OBJ_DRESSING;
        int n = obj_create(type, 0, seg, &pos, nullptr, F1_0, type == OBJ_ROBOT ? CT_AI : CT_NONE, MT_NONE, RT_NONE);
        if (n < 0)
            std::abort();
        object *o = &Objects[n];
        if (type == OBJ_ROBOT && i % 4 == 1) {
            o->flags = OF_DESTROYED;
            o->effects = FX_REGENERATION;
            o->ctype.ai_info.flags[AI_CUR_STATE] = AIS_DEAD;
            o->anim_state = ANIM_DIE;
        }
    }
    FrameTime = 1092;
}

static void BM_ObjectsFrame800Slots(benchmark::State &state)
{
    fill_level();
    for (auto _ : state) {
        GameTime += FrameTime;
        FrameCount++;
        zol_objects_frame();
    }
    benchmark::DoNotOptimize(Ref_tick_count);
}
BENCHMARK(BM_ObjectsFrame800Slots);

// The same records read once: the test of the rising pass without its
// per-type work.
static void BM_PlainPassOver800Slots(benchmark::State &state)
{
    fill_level();
    for (auto _ : state) {
        int down = 0;
        for (int i = 0; i <= Highest_object_index; i++) {
            const object &o = Objects[i];
            down += o.type == OBJ_ROBOT && (o.flags & OF_DESTROYED) && (o.effects & FX_REGENERATION) &&
                    o.anim_state == ANIM_DIE;
        }
        benchmark::DoNotOptimize(down);
    }
}
BENCHMARK(BM_PlainPassOver800Slots);

// The two by turns in the same run, 32 of each a turn: the ratio counter
// is the frame's time over the plain pass's.
static void BM_ObjectsFrameVsPlainPass(benchmark::State &state)
{
    using Clock = std::chrono::steady_clock;
    fill_level();
    double t_frame = 0, t_plain = 0;
    for (auto _ : state) {
        Clock::time_point t0 = Clock::now();
        for (int k = 0; k < 32; k++) {
            GameTime += FrameTime;
            FrameCount++;
            zol_objects_frame();
        }
        double a = std::chrono::duration<double>(Clock::now() - t0).count();
        t0 = Clock::now();
        for (int k = 0; k < 32; k++) {
            int down = 0;
            for (int i = 0; i <= Highest_object_index; i++) {
                const object &o = Objects[i];
                down += o.type == OBJ_ROBOT && (o.flags & OF_DESTROYED) && (o.effects & FX_REGENERATION) &&
                        o.anim_state == ANIM_DIE;
            }
            benchmark::DoNotOptimize(down);
        }
        t_plain += std::chrono::duration<double>(Clock::now() - t0).count();
        t_frame += a;
        state.SetIterationTime(a / 32);
    }
    state.counters["ratio"] = t_frame / t_plain;
    state.counters["ns_per_frame"] = t_frame / 32 / (double)state.iterations() * 1e9;
}
BENCHMARK(BM_ObjectsFrameVsPlainPass)->UseManualTime();

// Pairs of segments of the row, spread so that successive asks touch
// different bytes.
static int pair_a(int i)
{
    return (i * 37) % 100;
}
static int pair_b(int i)
{
    return (i * 61 + 13) % 100;
}

static void BM_SegSightCachedAnswer(benchmark::State &state)
{
    fill_level();
    seg_sight_clear();
    for (int i = 0; i < 1024; i++)
        seg_sight_cached(pair_a(i), pair_b(i));
    int i = 0, sum = 0;
    for (auto _ : state) {
        sum += seg_sight_cached(pair_a(i), pair_b(i));
        i = (i + 1) & 1023;
    }
    benchmark::DoNotOptimize(sum);
}
BENCHMARK(BM_SegSightCachedAnswer);

// The bare read of a known pair's two bits in a table of the same size.
static uint8_t Bits[(MAX_SEGMENTS * MAX_SEGMENTS * 2 + 7) / 8];

static void BM_BareTwoBitRead(benchmark::State &state)
{
    for (int i = 0; i < 1024; i++) {
        uint32_t bit = ((uint32_t)pair_a(i) * MAX_SEGMENTS + (uint32_t)pair_b(i)) * 2;
        Bits[bit >> 3] |= (uint8_t)(3 << (bit & 7));
    }
    int i = 0, sum = 0;
    for (auto _ : state) {
        int a = pair_a(i), b = pair_b(i);
        uint32_t bit = ((uint32_t)a * MAX_SEGMENTS + (uint32_t)b) * 2;
        uint8_t byte = Bits[bit >> 3];
        sum += (byte >> (bit & 7) & 1) ? (byte >> ((bit & 7) + 1)) & 1 : -1;
        i = (i + 1) & 1023;
        benchmark::DoNotOptimize(Bits);
    }
    benchmark::DoNotOptimize(sum);
}
BENCHMARK(BM_BareTwoBitRead);

// A first ask: one ray of radius 0.25 between the two segments' centres
// (on average 33 segments apart); the cache is cleared when every pair of
// the row has been asked.
static void BM_SegSightFirstAsk(benchmark::State &state)
{
    fill_level();
    seg_sight_clear();
    int k = 0, sum = 0;
    for (auto _ : state) {
        // Pair k of the 100 x 99 ordered pairs of different segments.
        int a = k / 99, b = k % 99;
        sum += seg_sight_cached(a, b < a ? b : b + 1);
        if (++k == 100 * 99) {
            k = 0;
            state.PauseTiming();
            seg_sight_clear();
            state.ResumeTiming();
        }
    }
    state.counters["visible"] = benchmark::Counter((double)sum / (double)state.iterations());
}
BENCHMARK(BM_SegSightFirstAsk);
