// Textured, lit spans of the software texture mapper over a whole 640x480
// view of 64x64 textures. Items are pixels: items_per_second is pixels/s.
#include <benchmark/benchmark.h>

#include <vector>

#include "engine/texmap/ntmap.h"
#include "tests/support/setups/g3_setup.h"

namespace {

const fix F = F1_0;

struct view_fixture {
    g3_test_view tv;
    std::vector<uint8_t> texels = std::vector<uint8_t>(64 * 64);
    bitmap tex{};
    g3_point p[4];
    g3_point *pts[4];

    // A wall leaning away from the viewer that fills the whole view:
    // depth 2 at the bottom and 8 at the top, the texture repeating 10 x 8 times.
    explicit view_fixture(uint8_t flags)
    {
        tv.start(640, 480, 0);
        Lighting_on = 1;
        for (int i = 0; i < 64 * 64; i++)
            texels[i] = (uint8_t)((i * 7 + (i >> 6) * 13) % 254);
        gr_init_bitmap(&tex, BM_LINEAR, 0, 0, 64, 64, 64, texels.data());
        tex.bm_flags = flags;
        tex.avg_color = 10;
    }
    void set_points()
    {
        const fix xs[4] = {0, 640 * F, 640 * F, 0}, ys[4] = {0, 0, 480 * F - 1, 480 * F - 1};
        const fix zs[4] = {8 * F, 8 * F, 2 * F, 2 * F};
        const fix us[4] = {0, 10 * F, 10 * F, 0}, vs[4] = {0, 0, 8 * F, 8 * F};
        const fix ls[4] = {F / 4, F / 2, F, 3 * F / 4};
        for (int i = 0; i < 4; i++) {
            p[i] = g3_point{};
            p[i].sx = xs[i];
            p[i].sy = ys[i];
            p[i].vec.z = zs[i];
            p[i].u = us[i];
            p[i].v = vs[i];
            p[i].l = ls[i];
            p[i].flags = PF_PROJECTED;
            pts[i] = &p[i];
        }
    }
};

void run(benchmark::State &state, int method, uint8_t flags)
{
    view_fixture f(flags);
    Interpolation_method = method;
    for (auto _ : state) {
        f.set_points();
        draw_tmap(&f.tex, 4, f.pts);
        benchmark::DoNotOptimize(f.tv.cv->cv_bitmap.bm_data[1000]);
    }
    state.SetItemsProcessed(state.iterations() * 640 * 480);
    int covered = 0;
    for (int i = 0; i < 640 * 480; i++)
        covered += f.tv.cv->cv_bitmap.bm_data[i] != 0;
    state.counters["covered"] = covered / (640.0 * 480.0); // share of the view drawn
}

void BM_TmapPerspectiveLit(benchmark::State &state)
{
    run(state, 2, 0);
}
void BM_TmapPerspectiveLitTransparent(benchmark::State &state)
{
    run(state, 2, BM_FLAG_TRANSPARENT);
}
void BM_TmapPerspectiveExactLit(benchmark::State &state)
{
    run(state, 3, 0);
}
void BM_TmapLinearLit(benchmark::State &state)
{
    run(state, 1, 0);
}
void BM_TmapPerspectiveLitEffects(benchmark::State &state)
{
    run(state, 2, BM_FLAG_FX_COLORS);
}

BENCHMARK(BM_TmapPerspectiveLit);
BENCHMARK(BM_TmapPerspectiveLitTransparent);
BENCHMARK(BM_TmapPerspectiveExactLit);
BENCHMARK(BM_TmapLinearLit);
BENCHMARK(BM_TmapPerspectiveLitEffects);

} // namespace
