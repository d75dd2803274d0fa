// The engine's robot AI and saved games: one AI frame of 100 robots near
// the player, a 30-deep path search across a mine of 900 segments, and a
// saved game of 800 objects written and restored.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <map>
#include <tuple>
#include <unistd.h>
#include <vector>

#include "engine/data/bmread.h"
#include "engine/data/tblrpg.h"
#include "engine/game/game.h"
#include "engine/game/player.h"
#include "engine/game/state.h"
#include "engine/gameplay/ai.h"
#include "engine/gameplay/aiinit.h"
#include "engine/gameplay/aipath.h"
#include "engine/world/object.h"
#include "engine/world/gameseg.h"
#include "engine/world/segment.h"
#include "tests/support/guards/bench_dir.h"
#include "tests/support/setups/fixture_game.h"
#include "tests/support/writers/level_writer.h"
#include "tests/support/setups/play_setup.h"

// A 20-cube row, the player in the first cube, five robots of each of two
// types in every cube: claws and shots, seeing the player within 400 units.
static void BM_AiFrame100Robots(benchmark::State &state)
{
    if (play_load(lw_cube_row(20), 0) != 0)
        std::abort();
    for (int t = 0; t < 2; t++) {
        robot_info &r = Robot_info[t];
        r.attack_type = (uint8_t)t;
        r.strength = 20 * F1_0;
        r.mass = F1_0;
        r.drag = F1_0 / 8;
        for (int d = 0; d < 5; d++) {
            r.firing_wait[d] = 2 * F1_0;
            r.turn_time[d] = F1_0 / 2;
            r.rapidfire_count[d] = 1;
            r.top_speed[d] = 20 * F1_0;
            r.orbit_distance[d] = 10 * F1_0;
        }
    }
    N_robot_types = 2;
    play_player(0, play_v(0, 0, 10));
    std::vector<object *> robots;
    for (int i = 0; i < 100; i++) {
        int seg = i / 5;
        object *r = play_object(OBJ_ROBOT, (uint8_t)(i & 1), seg, play_v(-6 + 3 * (i % 5), 0, 10 + 20 * seg), F1_0,
                                CT_AI, MT_PHYSICS, RT_POLYOBJ);
        if (!r)
            std::abort();
        r->ctype.ai_info.behavior = AIB_NORMAL;
        r->shields = 20 * F1_0;
        robots.push_back(r);
    }
    init_ai_objects();
    for (auto _ : state) {
        GameTime += FrameTime;
        FrameCount++;
        for (object *r : robots)
            do_ai_frame(r);
    }
    state.SetItemsProcessed(state.iterations() * 100);
}
BENCHMARK(BM_AiFrame100Robots)->Unit(benchmark::kMicrosecond);

// A 30 x 30 grid of cubes (900 segments) and a search 30 segments deep
// from a corner, with side points, toward the far corner.
static void BM_PathSearch30Deep900Segments(benchmark::State &state)
{
    lw_level L = lw_cube_row(30);
    for (int row = 1; row < 30; row++)
        for (int i = 0; i < 30; i++) {
            int seg = lw_join_cube(L, (row - 1) * 30 + i, 3);
            if (i > 0) { // join to the cube before it in the row
                L.segments[(size_t)seg].children[5] = (int16_t)(seg - 1);
                L.segments[(size_t)seg - 1].children[4] = (int16_t)seg;
            }
        }
    // Cubes side by side share their corners: one vertex a position.
    std::map<std::tuple<fix, fix, fix>, int16_t> at;
    std::vector<fix_vector> shared;
    std::vector<int16_t> to(L.vertices.size());
    for (size_t v = 0; v < L.vertices.size(); v++) {
        const fix_vector &p = L.vertices[v];
        auto found = at.emplace(std::make_tuple(p.x, p.y, p.z), (int16_t)shared.size());
        if (found.second)
            shared.push_back(p);
        to[v] = found.first->second;
    }
    L.vertices = shared;
    for (lw_segment &sg : L.segments)
        for (int16_t &v : sg.verts)
            v = to[(size_t)v];
    if (L.segments.size() != 900 || play_load(L, 0) != 0)
        std::abort();
    object *r = play_object(OBJ_ROBOT, 0, 0, play_v(0, 0, 10), F1_0, CT_AI, MT_PHYSICS, RT_POLYOBJ);
    if (!r)
        std::abort();
    int16_t n = 0;
    for (auto _ : state) {
        create_path_points(r, 0, 899, Point_segs, &n, MAX_PATH_LENGTH, 0, 1, -1);
        benchmark::DoNotOptimize(n);
    }
    state.counters["points"] = n;
}
BENCHMARK(BM_PathSearch30Deep900Segments)->Unit(benchmark::kMicrosecond);

// The fixture's first level started as a new game, filled to 800 objects,
// saved into an image and restored from it.
static void BM_SaveAndRestore800Objects(benchmark::State &state)
{
    static BenchDir folder("sg");
    if (chdir(folder.path.c_str()) != 0)
        std::abort();
    // The tables read again: another benchmark of the run may have set
    // its own creature types and wall clips over the level's.
    bm_forget_loaded();
    fixture_game_start();
    for (int i = 0; Highest_object_index + 1 < 800 && i < 800; i++) {
        int seg = i % (Highest_segment_index + 1);
        fix_vector pos;
        compute_segment_center(&pos, &Segments[seg]);
        uint8_t type = i % 2 ? OBJ_ROBOT : OBJ_DRESSING;
        if (obj_create(type, 0, seg, &pos, nullptr, F1_0, CT_NONE, MT_NONE, RT_NONE) < 0)
            std::abort();
    }
    size_t bytes = 0;
    for (auto _ : state) {
        std::vector<uint8_t> b = state_bytes("bench", 0, nullptr);
        if (state_restore_bytes(b.data(), (int64_t)b.size(), 1, "bench") != 1)
            std::abort();
        bytes = b.size();
    }
    state.counters["objects"] = Highest_object_index + 1; // as restored
    state.counters["bytes"] = (double)bytes;
}
BENCHMARK(BM_SaveAndRestore800Objects)->Unit(benchmark::kMillisecond);
