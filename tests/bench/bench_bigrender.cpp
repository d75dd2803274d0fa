// The world renderer on the fixture's large level WARREN (894 segments, 300
// objects): whole software frames at 640 x 480 and 1280 x 960 from fixed
// eyes, the same frames without the pixels (the walk, object lists, light,
// face set-up and clipping alone: the mapper and the flat filler draw
// nothing), and the texture mapper alone drawing the same spans (the
// polygons the frame handed to the mapper and the flat filler, recorded
// once and drawn again). Each iteration draws the three by turns, so all
// see the same machine load; the benchmark's time is the whole frame's.
// Counters: ratio (the frame without the pixels plus the spans alone, over
// the spans alone: the renderer's own cost above the pixels), own_ms and
// spans_ms, share_60hz (the whole frame's share of a 1/60 s step), differ
// (the share of pixels the spans alone draw otherwise, 0 but for animated
// texels), segments and polygons drawn.
#include <benchmark/benchmark.h>

#include <vector>

#include "engine/2d/gr.h"
#include "engine/texmap/tmapflat.h"
#include "tests/support/setups/render_setup.h"
#include "tests/support/writers/warren_level.h"
#include "tests/bench/bench_time.h"

namespace {

using bench::Clock;
using bench::seconds_since;

const fix U = F1_0;

std::string warren_data(void)
{
    static BenchDir folder("bigrender");
    static bool written;
    if (!written) {
        written = true;
        std::string d = folder.path.string();
        gr_write_fixture(d);
        write_fixture_tables(d);
        egg_write_fixture(d);
        write_fixture_warren(d);
    }
    return folder.path.string();
}

// What the frame drew: textured polygons and flat ones with their colour.
struct recorded_poly {
    bitmap *bm = nullptr; // null for a flat polygon
    int first = 0, count = 0;
    int colour = 0, lighting = 0, method = 0, depth = 0; // the mapper's state the polygon had
};
std::vector<recorded_poly> Polys;
std::vector<g3_point> Points;
std::vector<fix> Flat_verts;

void record_tmap(bitmap *bm, int nv, g3_point **pts)
{
    recorded_poly p;
    p.bm = bm;
    p.first = (int)Points.size();
    p.count = nv;
    p.lighting = Lighting_on;
    p.method = Interpolation_method;
    p.depth = Current_seg_depth;
    for (int i = 0; i < nv; i++)
        Points.push_back(*pts[i]);
    Polys.push_back(p);
    draw_tmap(bm, nv, pts);
}

void record_flat_piece(int nv, fix *verts)
{
    recorded_poly p;
    p.first = (int)Flat_verts.size();
    p.count = nv;
    p.colour = grd_curcanv->cv_color;
    Flat_verts.insert(Flat_verts.end(), verts, verts + 2 * nv);
    Polys.push_back(p);
    gr_upoly_tmap(nv, verts);
}

// As the 3D layer hands a long polygon to the filler: fans around point 0.
void record_flat(int nv, fix *verts)
{
    if (nv <= MAX_TMAP_VERTS) {
        record_flat_piece(nv, verts);
        return;
    }
    fix fan[2 * MAX_TMAP_VERTS];
    for (int first = 1; first < nv - 1; first += MAX_TMAP_VERTS - 2) {
        int k = 0;
        fan[k++] = verts[0];
        fan[k++] = verts[1];
        for (int i = first; i < nv && i <= first + MAX_TMAP_VERTS - 2; i++) {
            fan[k++] = verts[2 * i];
            fan[k++] = verts[2 * i + 1];
        }
        record_flat_piece(k / 2, fan);
    }
}

void no_tmap(bitmap *, int, g3_point **) {}
void no_flat(int, fix *) {}

// The recorded polygons drawn again from work and flat, copies of the
// recorded points (the mapper may change them).
void replay(std::vector<g3_point> &work, std::vector<fix> &flat)
{
    g3_point *pts[MAX_TMAP_VERTS];
    int lighting = Lighting_on, colour = grd_curcanv->cv_color, method = Interpolation_method,
        depth = Current_seg_depth;
    for (const recorded_poly &p : Polys) {
        if (p.bm) {
            for (int i = 0; i < p.count; i++)
                pts[i] = &work[(size_t)(p.first + i)];
            Lighting_on = p.lighting;
            Interpolation_method = p.method;
            Current_seg_depth = p.depth;
            draw_tmap(p.bm, p.count, pts);
        } else {
            gr_setcolor(p.colour);
            gr_upoly_tmap(p.count, &flat[(size_t)p.first]);
        }
    }
    Lighting_on = lighting;
    Interpolation_method = method;
    Current_seg_depth = depth;
    gr_setcolor(colour);
}

struct eye {
    int rx, rz, cx, cz;
    fix_vector look;
};
// Down the open row, down the open column, across the crossroads, and
// from the player's start.
const eye Eyes[] = {{0, 4, 0, 1, {U, -U / 12, 0}},
                    {4, 0, 1, 0, {0, -U / 12, U}},
                    {4, 4, 1, 1, {U, -U / 10, U}},
                    {0, 0, 1, 1, {U / 3, -U / 10, U}}};

void frames(benchmark::State &state)
{
    const int w = (int)state.range(0), h = w * 3 / 4;
    const eye &e = Eyes[state.range(1)];
    render_state_reset();
    if (render_load_level(warren_data(), "warren", "WARREN") != 0) {
        state.SkipWithError("WARREN did not load");
        return;
    }
    render_canvas canvas(w, h);
    GameTime = 200 * U;
    Zol_player_walk = 0;
    Render_depth = 20; // the highest detail level
    fix_vector eye_at = lw_warren_cell_centre(e.rx, e.rz, e.cx, e.cz);
    eye_at.y = -U; // a standing player's eye
    auto place = [&] { render_place_viewer((int)(ConsoleObject - Objects), eye_at, render_look_along(e.look)); };
    // One frame to settle the caches, one to record its spans.
    place();
    render_frame(0);
    Polys.clear();
    Points.clear();
    Flat_verts.clear();
    place();
    g3_set_special_render(record_tmap, record_flat, nullptr);
    render_frame(0);
    g3_set_special_render(nullptr, nullptr, nullptr);
    const int segs = N_render_segs;
    // The spans alone give the frame's picture: drawn over the frame's
    // clear and what the mapper does not draw (a frame without the spans),
    // they leave no pixel other than the frame's own.
    const size_t npix = (size_t)w * (size_t)h;
    std::vector<uint8_t> drawn(canvas.cv->cv_bitmap.bm_data, canvas.cv->cv_bitmap.bm_data + npix);
    place();
    g3_set_special_render(no_tmap, no_flat, nullptr);
    render_frame(0);
    g3_set_special_render(nullptr, nullptr, nullptr);
    std::vector<g3_point> work = Points;
    std::vector<fix> flat = Flat_verts;
    replay(work, flat);
    size_t differ = 0;
    for (size_t i = 0; i < npix; i++)
        differ += canvas.cv->cv_bitmap.bm_data[i] != drawn[i];

    double frame_s = 0, own_s = 0, spans_s = 0;
    for (auto _ : state) {
        auto t0 = Clock::now();
        place();
        render_frame(0);
        double f = seconds_since(t0);
        t0 = Clock::now();
        place();
        g3_set_special_render(no_tmap, no_flat, nullptr);
        render_frame(0);
        g3_set_special_render(nullptr, nullptr, nullptr);
        own_s += seconds_since(t0);
        work = Points;
        flat = Flat_verts;
        t0 = Clock::now();
        replay(work, flat);
        spans_s += seconds_since(t0);
        benchmark::DoNotOptimize(canvas.cv->cv_bitmap.bm_data[1000]);
        frame_s += f;
        state.SetIterationTime(f);
    }
    const double n = (double)state.iterations();
    state.SetItemsProcessed(state.iterations() * w * h);
    state.counters["ratio"] = spans_s > 0 ? (own_s + spans_s) / spans_s : 0;
    state.counters["own_ms"] = own_s / n * 1e3;
    state.counters["spans_ms"] = spans_s / n * 1e3;
    state.counters["share_60hz"] = frame_s / n * 60.0;
    state.counters["segments"] = segs;
    state.counters["polygons"] = (double)Polys.size();
    state.counters["differ"] = (double)differ / (double)npix; // share of pixels the spans alone draw otherwise
    render_unload_gsinn();
    Zol_player_walk = 1;
}

void BM_RenderFrameWarren(benchmark::State &state)
{
    frames(state);
}

BENCHMARK(BM_RenderFrameWarren)
    ->ArgNames({"width", "eye"})
    ->ArgsProduct({{640, 1280}, {0, 1, 2, 3}})
    ->UseManualTime()
    ->Unit(benchmark::kMicrosecond);

} // namespace
