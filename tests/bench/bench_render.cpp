// The world renderer: whole frames of the fixture level GSINN at 640 x 480
// in software, the same frames with the spans left out (the walk, object
// lists, light, face set-up and clipping alone; compare with the span cost
// of bench_tmap for the same pixels), and the stable dynamic light of a
// frame that lists 3600 vertices with 800 objects. Items are pixels for
// the frames.
#include <benchmark/benchmark.h>

#include "engine/base/settings.h"
#include "tests/support/setups/render_setup.h"

namespace {

const fix U = F1_0;

void no_tmap(bitmap *, int, g3_point **) {}
void no_flat(int, fix *) {}

void frames(benchmark::State &state, bool spans)
{
    render_state_reset();
    if (render_load_gsinn(render_fixture_data()) != 0) {
        state.SkipWithError("GSINN did not load");
        return;
    }
    render_canvas canvas(640, 480);
    GameTime = 200 * U;
    Zol_player_walk = 0;
    const fix_vector eye{2 * U, U, 22 * U};
    render_place_viewer((int)(ConsoleObject - Objects), eye, render_look_along({-U / 7, -U / 10, U}));
    int segs = 0;
    for (auto _ : state) {
        if (!spans)
            g3_set_special_render(no_tmap, no_flat, nullptr);
        render_frame(0);
        g3_set_special_render(nullptr, nullptr, nullptr);
        segs = N_render_segs;
        benchmark::DoNotOptimize(canvas.cv->cv_bitmap.bm_data[1000]);
    }
    state.SetItemsProcessed(state.iterations() * 640 * 480);
    state.counters["segments"] = segs;
    render_unload_gsinn();
    Zol_player_walk = 1;
}

void BM_RenderFrameGsinn(benchmark::State &state)
{
    frames(state, true);
}
void BM_RenderFrameGsinnWithoutSpans(benchmark::State &state)
{
    frames(state, false);
}

// 450 cubes of their own 8 corners each (3600 vertices), all listed; 800
// objects: 16 bright lights, 384 dim ones, 400 unlit creatures.
void BM_StableLight3600Vertices800Objects(benchmark::State &state)
{
    render_state_reset();
    lw_level L;
    L.textures = {"rock01"};
    for (int i = 0; i < 450; i++)
        lw_add_cube(L, fix_vector{(i % 30) * 30 * U, (i / 30) * 30 * U, 0}, 10 * U);
    if (lw_load(L) != 0) {
        state.SkipWithError("the level did not load");
        return;
    }
    int made = 0;
    for (int k = 0; k < MAX_OBJECTS; k++) {
        int seg = k % 450;
        fix_vector c{(seg % 30) * 30 * U + (k % 7) * U, (seg / 30) * 30 * U, (k % 5) * U};
        uint8_t type = k < 400 ? OBJ_LIGHT : OBJ_ROBOT;
        int o = obj_create(type, 0, seg, &c, nullptr, U, type == OBJ_LIGHT ? CT_LIGHT : CT_NONE, MT_NONE, RT_NONE);
        if (o < 0)
            break;
        if (type == OBJ_LIGHT)
            Objects[o].ctype.light_intensity = k < 16 ? 4 * U : U / 20;
        made++;
    }
    N_render_segs = 450;
    for (int i = 0; i < 450; i++)
        Render_list[i] = (int16_t)i;
    Zol_fix_light_stable = 1;
    Zol_improved_lighting = 1;
    GameTime = 100 * U;
    for (auto _ : state) {
        GameTime += U / 60;
        set_dynamic_light();
        benchmark::DoNotOptimize(Dynamic_light[1234]);
    }
    int in_use = 0;
    for (int i = 0; i <= Highest_object_index; i++)
        in_use += Objects[i].type != OBJ_NONE;
    state.counters["objects"] = in_use; // those made and the level's own
    benchmark::DoNotOptimize(made);
    state.counters["vertices"] = Highest_vertex_index + 1;
}

BENCHMARK(BM_RenderFrameGsinn);
BENCHMARK(BM_RenderFrameGsinnWithoutSpans);
BENCHMARK(BM_StableLight3600Vertices800Objects);

} // namespace
