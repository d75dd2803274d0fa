// The polygon-model interpreter on byte code from the test assembler:
// points, face light, smooth normals, glow, sort order, sub-models, morph
// fans, and vertex numbers outside the point buffer.
#include <gtest/gtest.h>

#include <vector>

#include "engine/g3/g3.h"
#include "tests/support/setups/g3_setup.h"
#include "tests/support/writers/polymodel_writer.h"

namespace {

const fix F = F1_0;

struct drawn {
    int nv;
    fix l[8];
    fix u0;
    bitmap *bm;
    int color;
};
std::vector<drawn> Drawn;

void record_tmap(bitmap *bm, int nv, g3_point **points)
{
    drawn d{nv, {}, points[0]->u, bm, -1};
    for (int i = 0; i < nv && i < 8; i++)
        d.l[i] = points[i]->l;
    Drawn.push_back(d);
}
void record_flat(int nv, fix *)
{
    Drawn.push_back({nv, {}, 0, nullptr, grd_curcanv->cv_color});
}

struct G3Interp : ::testing::Test {
    g3_test_view tv;
    g3_point points[16];
    bitmap tex[3]{};
    bitmap *texlist[3] = {&tex[0], &tex[1], &tex[2]};
    void SetUp() override
    {
        tv.start(640, 480);
        g3_set_special_render(record_tmap, record_flat, nullptr);
        Drawn.clear();
        g3_set_interp_points(points, 16);
        g3_set_interp_smooth(nullptr, nullptr);
        memset(points, 0, sizeof points);
    }
    void TearDown() override { g3_set_special_render(nullptr, nullptr, nullptr); }
};

// A square facing the viewer at depth 5 (normal toward the eye).
const fix_vector Sq_pnt = {0, 0, 5 * F}, Sq_toward = {0, 0, -F}, Sq_away = {0, 0, F};
std::vector<fix_vector> square(fix z)
{
    return {{-F, F, z}, {F, F, z}, {F, -F, z}, {-F, -F, z}};
}
std::vector<pm_uvl> square_uv()
{
    return {{0, 0, 0}, {F, 0, 0}, {F, F, 0}, {0, F, 0}};
}

TEST_F(G3Interp, DefinePointsOnlyRotatesAndDrawsNothing)
{
    PolyModelWriter m;
    m.defpoints(square(5 * F));
    m.defp_start(6, {{0, 0, 2 * F}});
    m.end();
    g3_draw_polygon_model(m.bytes().data(), texlist, nullptr, F, nullptr);
    EXPECT_TRUE(Drawn.empty());
    EXPECT_EQ(points[1].vec.z, 5 * F);
    EXPECT_EQ(points[1].vec.x, 0xC000); // scaled by the window
    EXPECT_EQ(points[6].vec.z, 2 * F);
    EXPECT_EQ(points[4].vec.z, 0);
}

TEST_F(G3Interp, FaceLightFollowsTheNormal)
{
    struct {
        fix_vector n;
        fix light;
    } cases[] = {
        {{0, 0, -F}, 2 * F},     // straight at the viewer: all of it
        {{0, -F, 0}, 2 * F / 4}, // edge-on: a quarter
    };
    for (auto &c : cases) {
        Drawn.clear();
        PolyModelWriter m;
        m.defpoints(square(5 * F));
        fix_vector pnt = {0, 2 * F, 5 * F}; // the eye is on the normal's side for both
        m.tmappoly(pnt, c.n, 1, {0, 1, 2, 3}, square_uv());
        m.end();
        g3_draw_polygon_model(m.bytes().data(), texlist, nullptr, 2 * F, nullptr);
        ASSERT_EQ(Drawn.size(), 1u);
        EXPECT_EQ(Drawn[0].bm, &tex[1]);
        for (int i = 0; i < 4; i++)
            EXPECT_EQ(Drawn[0].l[i], c.light);
    }
}

TEST_F(G3Interp, GlowCarriesOverAFaceThatFacesAway)
{
    PolyModelWriter m;
    m.defpoints(square(5 * F));
    m.glow(1);
    m.tmappoly(Sq_pnt, Sq_away, 0, {0, 1, 2, 3}, square_uv());   // not drawn
    m.tmappoly(Sq_pnt, Sq_toward, 0, {0, 1, 2, 3}, square_uv()); // takes the glow
    m.tmappoly(Sq_pnt, Sq_toward, 0, {0, 1, 2, 3}, square_uv()); // face light again
    m.end();
    const fix glows[2] = {F / 8, 3 * F};
    g3_draw_polygon_model(m.bytes().data(), texlist, nullptr, F, glows);
    ASSERT_EQ(Drawn.size(), 2u);
    EXPECT_EQ(Drawn[0].l[0], 3 * F);
    EXPECT_EQ(Drawn[1].l[0], F);
    EXPECT_EQ(glow_num, -1);

    // Without glow values the opcode is ignored.
    Drawn.clear();
    g3_draw_polygon_model(m.bytes().data(), texlist, nullptr, F, nullptr);
    ASSERT_EQ(Drawn.size(), 2u);
    EXPECT_EQ(Drawn[0].l[0], F);
}

TEST_F(G3Interp, SmoothNormalsLightEachCorner)
{
    PolyModelWriter m;
    m.defpoints(square(5 * F));
    size_t op = m.pos();
    m.tmappoly(Sq_pnt, Sq_toward, 0, {0, 1, 2, 3}, square_uv());
    m.end();
    std::vector<uint8_t> smooth(m.bytes().size(), 0);
    const fix_vector normals[4] = {{0, 0, -F}, {0, -F, 0}, {0, 0, F}, {0, 0, -F / 2}};
    for (int i = 0; i < 4; i++) {
        size_t at = op + pm_tmap_uvl_offset(4) + 12 * i;
        memcpy(&smooth[at], &normals[i], 12);
    }
    g3_set_interp_smooth(m.bytes().data(), smooth.data());
    g3_draw_polygon_model(m.bytes().data(), texlist, nullptr, F, nullptr);
    ASSERT_EQ(Drawn.size(), 1u);
    EXPECT_EQ(Drawn[0].l[0], F);
    EXPECT_EQ(Drawn[0].l[1], F / 4);
    EXPECT_EQ(Drawn[0].l[2], F / 4); // facing away: no more than a quarter
    EXPECT_EQ(Drawn[0].l[3], F / 4 + 3 * F / 8);
    g3_set_interp_smooth(nullptr, nullptr);
}

TEST_F(G3Interp, SortByNormalDrawsBothSubtreesInViewerOrder)
{
    for (int side = 0; side < 2; side++) {
        Drawn.clear();
        PolyModelWriter m;
        m.defpoints(square(5 * F));
        fix_vector norm = side ? Sq_toward : Sq_away;
        size_t s = m.sortnorm(norm, Sq_pnt);
        m.end();
        size_t front = m.pos();
        m.flatpoly(Sq_pnt, Sq_toward, 11, {0, 1, 2, 3});
        m.end();
        size_t back = m.pos();
        m.flatpoly(Sq_pnt, Sq_toward, 22, {0, 1, 2, 3});
        m.end();
        m.sort_targets(s, front, back);
        // The sort opcode is followed by the end at s + 32.
        g3_draw_polygon_model(m.bytes().data(), texlist, nullptr, F, nullptr);
        ASSERT_EQ(Drawn.size(), 2u);
        // Viewer on the normal's side: back first.
        EXPECT_EQ(Drawn[0].color, side ? 22 : 11);
        EXPECT_EQ(Drawn[1].color, side ? 11 : 22);
    }
}

TEST_F(G3Interp, SubModelDrawsInItsOwnFrameWithItsAngles)
{
    PolyModelWriter m;
    size_t call = m.subcall(2, {0, 0, 5 * F});
    m.end();
    size_t sub = m.pos();
    m.defpoints(square(0));
    m.flatpoly({0, 0, 0}, {0, 0, -F}, 4, {0, 1, 2, 3});
    m.end();
    m.sub_target(call, sub);
    fix_angles angles[3] = {{0, 0, 0}, {0, 0, 0}, {0, 0, 0x4000}}; // heading: turned a quarter
    int depth = instance_depth;
    g3_draw_polygon_model(m.bytes().data(), texlist, angles, F, nullptr);
    EXPECT_EQ(instance_depth, depth);
    EXPECT_TRUE(Drawn.empty()); // seen edge-on after the turn: faces away
    EXPECT_EQ(points[0].vec.z, 5 * F + F);
    g3_draw_polygon_model(m.bytes().data(), texlist, nullptr, F, nullptr);
    ASSERT_EQ(Drawn.size(), 1u);
    EXPECT_EQ(points[0].vec.z, 5 * F);
    // A sub-model number beyond the angle buffers draws unturned.
    PolyModelWriter m2;
    size_t c2 = m2.subcall(MAX_SUBMODELS + 5, {0, 0, 5 * F});
    m2.end();
    size_t s2 = m2.pos();
    m2.defpoints(square(0));
    m2.end();
    m2.sub_target(c2, s2);
    g3_draw_polygon_model(m2.bytes().data(), texlist, angles, F, nullptr);
    EXPECT_EQ(points[0].vec.z, 5 * F);
}

TEST_F(G3Interp, MorphFansDrawEachTriangleWithItsOwnFacing)
{
    PolyModelWriter m;
    m.defpoints(std::vector<fix_vector>(5, {0, 0, 0}));
    // A pentagon, clockwise on the screen.
    const fix_vector edge_on = {0, F, 0};
    m.tmappoly(Sq_pnt, edge_on, 1, {0, 1, 2, 3, 4}, {{0, 0, 0}, {F, 0, 0}, {F, F, 0}, {0, F, 0}, {F / 2, F / 2, 0}});
    m.tmappoly(Sq_pnt, Sq_away, 1, {4, 3, 2, 1, 0}, {}); // reversed: every triangle faces away
    m.flatpoly(Sq_pnt, Sq_away, 7, {0, 1});
    m.end();
    std::vector<fix_vector> pts;
    for (int i = 0; i < 5; i++) {
        fix s, c;
        fix_sincos(-i * 0x10000 / 5 + 0x4000, &s, &c);
        pts.push_back({c, s, 5 * F});
    }
    glow_num = -1;
    g3_draw_morphing_model(m.bytes().data(), texlist, nullptr, F, pts.data());
    ASSERT_EQ(Drawn.size(), 3u); // no face test of the whole face; two vertices draw nothing
    for (const drawn &d : Drawn) {
        EXPECT_EQ(d.nv, 3);
        EXPECT_EQ(d.u0, 0);       // every fan starts at corner 0
        EXPECT_EQ(d.l[0], F / 4); // the face's normal is edge-on: a quarter
    }
    // A face turned from the viewer has its light raised to 0.
    PolyModelWriter m2;
    m2.tmappoly(Sq_pnt, Sq_away, 1, {0, 1, 2}, {});
    m2.end();
    Drawn.clear();
    g3_draw_morphing_model(m2.bytes().data(), texlist, nullptr, F, pts.data());
    ASSERT_EQ(Drawn.size(), 1u);
    EXPECT_EQ(Drawn[0].l[0], 0);
    EXPECT_EQ(points[2].vec.z, 5 * F);
}

TEST_F(G3Interp, VertexNumbersOutsideThePointBufferAreNotUsed)
{
    g3_point guard[4] = {};
    g3_set_interp_points(points, 4);
    PolyModelWriter m;
    m.defpoints(square(5 * F));
    m.defp_start(3, {{0, 0, 9 * F}, {0, 0, 9 * F}}); // the second lies outside
    m.flatpoly(Sq_pnt, Sq_toward, 3, {0, 1, 2, 15});
    m.tmappoly(Sq_pnt, Sq_toward, 0, {0, 1, 900, 3}, square_uv());
    m.end();
    g3_draw_polygon_model(m.bytes().data(), texlist, nullptr, F, nullptr);
    EXPECT_TRUE(Drawn.empty());
    EXPECT_EQ(points[3].vec.z, 9 * F);
    EXPECT_EQ(points[4].vec.z, 0); // beyond the given count: untouched
    EXPECT_EQ(guard[0].vec.z, 0);

    // An empty texture slot draws nothing.
    g3_set_interp_points(points, 16);
    PolyModelWriter empty;
    empty.defpoints(square(5 * F));
    empty.tmappoly(Sq_pnt, Sq_toward, 1, {0, 1, 2, 3}, square_uv());
    empty.rod(1, {0, F, 5 * F}, F / 4, {0, -F, 5 * F}, F / 4);
    empty.end();
    bitmap *none[2] = {&tex[0], nullptr};
    g3_draw_polygon_model(empty.bytes().data(), none, nullptr, F, nullptr);
    EXPECT_TRUE(Drawn.empty());

    // Self-referencing subtrees end instead of recursing for ever.
    PolyModelWriter loop;
    size_t s = loop.sortnorm(Sq_toward, Sq_pnt);
    loop.end();
    loop.sort_targets(s, s, s);
    g3_draw_polygon_model(loop.bytes().data(), texlist, nullptr, F, nullptr);
}

TEST_F(G3Interp, RodDrawsItsBitmap)
{
    PolyModelWriter m;
    m.rod(2, {0, F, 5 * F}, F / 4, {0, -F, 5 * F}, F / 4);
    m.end();
    g3_draw_polygon_model(m.bytes().data(), texlist, nullptr, F / 2, nullptr);
    ASSERT_EQ(Drawn.size(), 1u);
    EXPECT_EQ(Drawn[0].bm, &tex[2]);
    EXPECT_EQ(Drawn[0].l[0], F); // rods are lit at 1.0
}

} // namespace
