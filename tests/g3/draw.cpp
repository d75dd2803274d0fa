// 3D drawing: clipping with the scratch pool, facing tests, lines, rods,
// the drawer hooks, the GPU hook record and polygons longer than the
// texture mapper takes.
#include <gtest/gtest.h>

#include <vector>

#include "engine/g3/g3.h"
#include "engine/g3/g3gpu.h"
#include "engine/texmap/ntmap.h"
#include "engine/texmap/tmapflat.h"
#include "tests/support/setups/g3_setup.h"

namespace {

// Sends small hand-placed shapes through the 3D library and checks what reaches its last stage.
// The G3Draw fixture swaps the texture, flat and line drawers for recorders, so a test reads
// clipped vertices from Drawn, Flat_drawn and Lines_drawn; tests that need pixels put the real
// drawers back by passing null pointers. The recorders are plain functions writing to globals,
// hence SetUp empties these and TearDown restores the default drawers. A free_point_num of 0 after
// a draw shows that the clipper gave back its temporary points.
const fix F = F1_0;

// Points are copied by value, because clipped vertices sit in the scratch pool, which is empty
// again once the draw call returns.
struct drawn_poly {
    int nv;
    std::vector<g3_point> pts;
    bitmap *bm;
};
std::vector<drawn_poly> Drawn;
std::vector<std::vector<fix>> Flat_drawn;
int Lines_drawn;

void record_tmap(bitmap *bm, int nv, g3_point **points)
{
    drawn_poly d{nv, {}, bm};
    for (int i = 0; i < nv; i++)
        d.pts.push_back(*points[i]);
    Drawn.push_back(d);
}
void record_flat(int nv, fix *verts)
{
    // verts holds x, y pairs, so a triangle takes 2 * 3 = 6 values.
    Flat_drawn.emplace_back(verts, verts + 2 * nv);
}
int record_line(fix, fix, fix, fix)
{
    Lines_drawn++;
    // Differs from the 0 and 1 that g3_draw_line reports by itself, so a test can tell when the
    // drawer's own result is passed on.
    return 7;
}

struct G3Draw : ::testing::Test {
    g3_test_view tv;
    bitmap tex{};
    // tex points into this storage, so the vector must not reallocate while tex is in use.
    std::vector<uint8_t> texels = std::vector<uint8_t>(64 * 64, 5);
    void SetUp() override
    {
        tv.start(640, 480);
        g3_set_special_render(record_tmap, record_flat, record_line);
        Drawn.clear();
        Flat_drawn.clear();
        Lines_drawn = 0;
        gr_init_bitmap(&tex, BM_LINEAR, 0, 0, 64, 64, 64, texels.data());
    }
    void TearDown() override { g3_set_special_render(nullptr, nullptr, nullptr); }
};

TEST_F(G3Draw, TriangleBehindTheEyeIsClippedAndThePoolEmpties)
{
    // c lies at z = -2, behind the eye, while a and b lie at z = 4, so both edges that meet in c
    // have to be cut.
    g3_point a = g3_test_point(-F, -F, 4 * F), b = g3_test_point(F, -F, 4 * F), c = g3_test_point(0, F, -2 * F);
    g3_point *pts[3] = {&c, &b, &a};
    uvl uv[3] = {{0, 0, F}, {F, 0, F}, {F, F, F}};
    EXPECT_EQ(g3_draw_tmap(3, pts, uv, &tex), 0);
    ASSERT_EQ(Drawn.size(), 1u);
    // Cutting off one corner puts two new points in its place, so the triangle grows to at least
    // four.
    EXPECT_GT(Drawn[0].nv, 3);
    int temps = 0;
    for (const g3_point &p : Drawn[0].pts) {
        temps += (p.flags & PF_TEMP_POINT) != 0;
        EXPECT_TRUE(p.flags & PF_PROJECTED);
        EXPECT_TRUE(p.flags & PF_UVS);
        EXPECT_GE(p.vec.z, 0);
    }
    EXPECT_GT(temps, 0);
    EXPECT_EQ(free_point_num, 0);

    // The same as a flat polygon.
    EXPECT_EQ(g3_draw_poly(3, pts), 0);
    EXPECT_EQ(Flat_drawn.size(), 1u);
    EXPECT_EQ(free_point_num, 0);
}

TEST_F(G3Draw, ClippedPointsLieOnThePlaneWithInterpolatedTexture)
{
    // Crosses the right plane (x = z) at x = 2 on the edge a-b.
    g3_point a = g3_test_point(0, 0, 2 * F), b = g3_test_point(4 * F, 0, 2 * F), c = g3_test_point(0, -F, 2 * F);
    g3_point *pts[3] = {&a, &b, &c};
    uvl uv[3] = {{0, 0, 0}, {F, 0, F}, {0, F, 0}};
    EXPECT_EQ(g3_draw_tmap(3, pts, uv, &tex), 0);
    ASSERT_EQ(Drawn.size(), 1u);
    // a and c stay; b is outside and gives way to one cut on a-b at (2, 0, 2) and one on b-c at
    // (2, -0.5, 2). Both cuts have x equal to z, and y tells them apart.
    ASSERT_EQ(Drawn[0].nv, 4);
    int on_plane = 0;
    for (const g3_point &p : Drawn[0].pts) {
        if (!(p.flags & PF_TEMP_POINT))
            continue;
        on_plane++;
        EXPECT_EQ(p.vec.x, p.vec.z);
        EXPECT_EQ(p.codes, 0);
        EXPECT_TRUE(p.flags & PF_LS);
        if (p.vec.y == 0) { // on a-b, half way
            EXPECT_EQ(p.u, F / 2);
            EXPECT_EQ(p.l, F / 2);
        }
    }
    EXPECT_EQ(on_plane, 2);
    EXPECT_EQ(free_point_num, 0);
}

TEST_F(G3Draw, ManyClippedPolygonsLeaveThePoolEmpty)
{
    // Polygons cut by every side plane, some rejected after clipping.
    for (int k = 0; k < 50; k++) {
        // The size runs from 0.25 at k = 0 to 12.5 at k = 49.
        fix s = (k + 1) * F / 4;
        g3_point p[6];
        g3_point *pts[6];
        for (int i = 0; i < 6; i++) {
            fixang a = (fixang)(i * 0x10000 / 6 + k * 97);
            fix sn, cs;
            fix_sincos(a, &sn, &cs);
            // Every third hexagon sits at depth 1 - s: 0.75 for k = 0, but -0.75, behind the eye,
            // for k = 6. The others sit at 1 + s with radius 3s, so they outgrow the side planes
            // once s passes 0.5.
            p[i] = g3_test_point(fix_mul(cs, 3 * s), fix_mul(sn, 3 * s), s * (k % 3 ? 1 : -1) + F);
            pts[i] = &p[i];
        }
        uvl uv[6] = {};
        g3_draw_tmap(6, pts, uv, &tex);
        EXPECT_EQ(free_point_num, 0) << k;
        g3_draw_poly(6, pts);
        EXPECT_EQ(free_point_num, 0) << k;
    }
}

TEST_F(G3Draw, PolygonOffOneSideIsRejectedFromItsCodes)
{
    // Each point has x below -z (-5 against -1, -3 against -1, -4 against -2), so all three are
    // beyond the left plane and no drawer is called.
    g3_point a = g3_test_point(-5 * F, 0, F), b = g3_test_point(-3 * F, F, F), c = g3_test_point(-4 * F, -F, 2 * F);
    g3_point *pts[3] = {&a, &b, &c};
    uvl uv[3] = {};
    EXPECT_EQ(g3_draw_tmap(3, pts, uv, &tex), 1);
    EXPECT_EQ(g3_draw_poly(3, pts), 1);
    EXPECT_TRUE(Drawn.empty());
    EXPECT_TRUE(Flat_drawn.empty());
    // A polygon without points reports 1 as well, like a rejected one.
    EXPECT_EQ(g3_draw_poly(0, pts), 1);
}

TEST_F(G3Draw, FacingWithAndWithoutANormal)
{
    // Clockwise on the screen (y up in view space: top left, top right, bottom).
    g3_point a = g3_test_point(-F, F, 4 * F), b = g3_test_point(F, F, 4 * F), c = g3_test_point(0, -F, 4 * F);
    g3_point *cw[3] = {&a, &b, &c};
    g3_point *ccw[3] = {&c, &b, &a};
    EXPECT_EQ(g3_check_and_draw_poly(3, cw, nullptr, nullptr), 0);
    EXPECT_EQ(g3_check_and_draw_poly(3, ccw, nullptr, nullptr), -1);
    uvl uv[3] = {};
    EXPECT_EQ(g3_check_and_draw_tmap(3, cw, uv, &tex, nullptr, nullptr), 0);
    EXPECT_EQ(g3_check_and_draw_tmap(3, ccw, uv, &tex, nullptr, nullptr), -1);

    // With a normal: the eye (origin) must be on its side.
    fix_vector on = {0, 0, 4 * F}, toward = {0, 0, -F}, away = {0, 0, F};
    EXPECT_TRUE(g3_check_normal_facing(&on, &toward));
    EXPECT_FALSE(g3_check_normal_facing(&on, &away));
    // With a normal given, the winding no longer decides: the order refused above is drawn because
    // its normal points to the eye, and the order drawn above is refused.
    EXPECT_EQ(g3_check_and_draw_poly(3, ccw, &toward, &on), 0);
    EXPECT_EQ(g3_check_and_draw_poly(3, cw, &away, &on), -1);
    // One flat polygon from the winding test and one from the normal test; the textured one went
    // to Drawn.
    EXPECT_EQ(Flat_drawn.size(), 2u);
}

TEST_F(G3Draw, LinesAreClippedToTheViewAndReportTheDrawersResult)
{
    // Behind the eye to a visible point: clipped and drawn.
    g3_point a = g3_test_point(0, 0, -F), b = g3_test_point(F / 2, F / 2, 4 * F);
    EXPECT_EQ(g3_draw_line(&a, &b), 1); // the clipped ends are inside: 1
    EXPECT_EQ(Lines_drawn, 1);
    EXPECT_EQ(free_point_num, 0);
    // Both ends off the top: nothing.
    g3_point c = g3_test_point(0, 5 * F, F), d = g3_test_point(F, 6 * F, F);
    EXPECT_EQ(g3_draw_line(&c, &d), 0);
    EXPECT_EQ(Lines_drawn, 1);
    // Unclipped lines report 1; lines with an end off a side the drawer's result.
    g3_point e = g3_test_point(0, 0, F), f = g3_test_point(F / 2, 0, F);
    EXPECT_EQ(g3_draw_line(&e, &f), 1);
    // x = 2 at z = 1 is beyond the right plane, so the 7 of record_line comes through.
    g3_point g = g3_test_point(2 * F, 0, F);
    EXPECT_EQ(g3_draw_line(&e, &g), 7);
}

TEST_F(G3Draw, RodOffTheRightIsNotDrawnAndSamplesInsideTheTexture)
{
    g3_point bot = g3_test_point(10 * F, -F, 2 * F), top = g3_test_point(10 * F, F, 2 * F);
    EXPECT_NE(g3_draw_rod_tmap(&tex, &bot, F / 4, &top, F / 4, F), 0);
    EXPECT_TRUE(Drawn.empty());

    bot = g3_test_point(0, -F, 4 * F);
    top = g3_test_point(0, F, 4 * F);
    EXPECT_EQ(g3_draw_rod_tmap(&tex, &bot, F / 4, &top, F / 2, F / 2), 0);
    ASSERT_EQ(Drawn.size(), 1u);
    ASSERT_EQ(Drawn[0].nv, 4);
    // A texel of the 64-wide texture is 0x10000 / 64 = 0x400, so 0x200 and 0xFE00 lie half a texel
    // inside the edges.
    const fix us[4] = {0x200, 0xFE00, 0xFE00, 0x200}, vs[4] = {0x200, 0x200, 0xFE00, 0xFE00};
    for (int i = 0; i < 4; i++) {
        EXPECT_EQ(Drawn[0].pts[i].u, us[i]);
        EXPECT_EQ(Drawn[0].pts[i].v, vs[i]);
        EXPECT_EQ(Drawn[0].pts[i].l, F / 2);
    }
    // The top is wider than the bottom.
    EXPECT_GT(Drawn[0].pts[1].sx - Drawn[0].pts[0].sx, Drawn[0].pts[3].sx - Drawn[0].pts[2].sx);
}

TEST_F(G3Draw, SpecialRenderNullRestoresTheDefaults)
{
    g3_set_special_render(nullptr, nullptr, nullptr);
    EXPECT_EQ(tmap_drawer_ptr, &draw_tmap);
    EXPECT_EQ(flat_drawer_ptr, &gr_upoly_tmap);
    EXPECT_EQ(line_drawer_ptr, &gr_line);
}

int Gpu_tmaps, Gpu_polys, Gpu_spheres, Gpu_bitmaps, Gpu_special;
void gpu_tmap(int, g3_point **pts, bitmap *, int special)
{
    Gpu_tmaps++;
    Gpu_special = special;
    EXPECT_FALSE(pts[0]->flags & PF_PROJECTED); // unprojected
}
void gpu_poly(int, g3_point **)
{
    Gpu_polys++;
}
void gpu_bitmap(g3_point *, fix, fix, bitmap *)
{
    Gpu_bitmaps++;
}
void gpu_sphere(g3_point *, fix)
{
    Gpu_spheres++;
}

TEST_F(G3Draw, GpuHooksApplyOnlyToTheirTargetCanvas)
{
    // The record as a GPU view publishes it: its target is the canvas.
    g3_gpu_hooks hooks = {tv.cv->cv_bitmap.bm_data, gpu_tmap, gpu_poly, gpu_bitmap, gpu_sphere};
    // hooks is a local, so g3_gpu_end_view must clear this pointer before the test returns.
    G3_gpu = &hooks;
    Gpu_tmaps = Gpu_polys = Gpu_spheres = Gpu_bitmaps = Gpu_special = 0;
    g3_point a = g3_test_point(-F, F, 4 * F), b = g3_test_point(F, F, 4 * F), c = g3_test_point(0, -F, 4 * F);
    g3_point *pts[3] = {&a, &b, &c};
    uvl uv[3] = {};
    EXPECT_EQ(g3_draw_tmap(3, pts, uv, &tex), 0);
    EXPECT_EQ(Gpu_special, 1); // a drawer other than draw_tmap is installed
    // The points are used again; clearing the flags makes the next draw start from unprojected
    // points, as the hooks expect.
    for (g3_point *p : pts)
        p->flags = 0;
    EXPECT_EQ(g3_draw_poly(3, pts), 0);
    g3_draw_sphere(&a, F);
    fix_vector at = {0, 0, 4 * F};
    g3_draw_bitmap(&at, F, F, &tex);
    EXPECT_EQ(Gpu_tmaps, 1);
    EXPECT_EQ(Gpu_polys, 1);
    EXPECT_EQ(Gpu_spheres, 1);
    EXPECT_EQ(Gpu_bitmaps, 1);
    EXPECT_TRUE(Drawn.empty());

    // Another canvas: software.
    canvas *other = gr_create_canvas(64, 64);
    gr_set_current_canvas(other);
    for (g3_point *p : pts)
        p->flags = 0;
    EXPECT_EQ(g3_draw_tmap(3, pts, uv, &tex), 0);
    EXPECT_EQ(Gpu_tmaps, 1);
    EXPECT_EQ(Drawn.size(), 1u);
    // Made current again before other is freed, so the current canvas does not point at released
    // memory.
    gr_set_current_canvas(tv.cv);
    gr_free_canvas(other);
    g3_gpu_end_view();
    EXPECT_EQ(G3_gpu, nullptr);
}

TEST_F(G3Draw, PolygonLongerThanTheMapperTakesIsDrawnAsFans)
{
    const int n = 60;
    std::vector<g3_point> p(n);
    std::vector<g3_point *> pts(n);
    std::vector<uvl> uv(n);
    for (int i = 0; i < n; i++) {
        fix sn, cs;
        // The negative angle makes the points run clockwise on the screen, the order that faces
        // the eye.
        fix_sincos(-i * 0x10000 / n, &sn, &cs);
        p[i] = g3_test_point(cs / 2, sn / 2, 4 * F);
        pts[i] = &p[i];
        uv[i] = {cs, sn, F};
    }
    EXPECT_EQ(g3_draw_tmap(n, pts.data(), uv.data(), &tex), 0);
    ASSERT_EQ(Drawn.size(), 3u); // 1 + 23 + 23 + 13 edges
    int covered = 0;
    for (const drawn_poly &d : Drawn) {
        EXPECT_LE(d.nv, MAX_TMAP_VERTS);
        EXPECT_EQ(d.pts[0].sx, p[0].sx); // every fan shares point 0
        // A fan of nv points holds nv - 2 triangles, so the fans together must give the 58
        // triangles of the 60-sided polygon: none lost, none drawn twice.
        covered += d.nv - 2;
    }
    EXPECT_EQ(covered, n - 2);

    // With the real mapper and filler: drawn, no assertion.
    g3_set_special_render(nullptr, nullptr, nullptr);
    for (g3_point &q : p)
        q.flags = 0;
    EXPECT_EQ(g3_draw_tmap(n, pts.data(), uv.data(), &tex), 0);
    // Light F1_0 ends up in row 31 of the fade table, and each texel is 5.
    EXPECT_EQ(tv.px(320, 240), gr_fade_table[31 * 256 + 5]);
    // Clears the canvas to 0, so the 9 below can come only from the flat polygon.
    tv.start(640, 480, 0);
    for (g3_point &q : p)
        q.flags = 0;
    gr_setcolor(9);
    EXPECT_EQ(g3_draw_poly(n, pts.data()), 0);
    EXPECT_EQ(tv.px(320, 240), 9);

    // Beyond the clipper's buffers: refused.
    std::vector<g3_point *> many(95, pts[0]);
    std::vector<uvl> muv(95);
    EXPECT_EQ(g3_draw_tmap(95, many.data(), muv.data(), &tex), 1);
}

TEST_F(G3Draw, SphereAndBitmapDrawInSoftware)
{
    g3_set_special_render(nullptr, nullptr, nullptr);
    gr_setcolor(3);
    g3_point c = g3_test_point(0, 0, 4 * F);
    g3_draw_sphere(&c, F);
    EXPECT_EQ(tv.px(320, 240), 3);
    EXPECT_EQ(tv.px(320 + 55, 240), 3); // radius 1 at depth 4: 0.75 x 320 / 4 = 60 pixels
    EXPECT_EQ(tv.px(320 + 65, 240), 0);
    fix_vector at = {0, 0, 8 * F};
    // The size is unchanged, so the vector keeps its storage and tex still points at the new
    // texels.
    texels.assign(64 * 64, 6);
    g3_draw_bitmap(&at, F, F, &tex);
    EXPECT_EQ(tv.px(320, 240), 6);
}

} // namespace
