// The texture mapper: choice of flat, linear and perspective mapping,
// depth handling, the vertex walk, span splitting into 16-pixel blocks,
// light clamping, the clip window, transparency, and canvases of every
// height of the mode table.
#include <gtest/gtest.h>

#include <vector>

#include "engine/texmap/ntmap.h"
#include "engine/texmap/tmapflat.h"
#include "tests/support/guards/death.h"
#include "tests/support/setups/g3_setup.h"

namespace {

// Draws polygons and single spans into a test canvas and checks the pixels, the counters in
// Tmap_stats and the values left in the mapper's globals. The higher tests go through draw_tmap,
// which picks a flat, linear or perspective mapper; the lower ones set the fx_ globals and call a
// scanline routine directly. Settings such as Interpolation_method, Lighting_enabled and the clip
// window are global too, so tests call tv.start or put values back before the next case.
// Coordinates, depths and light are 16.16 fixed point, with F as 1.0.
const fix F = F1_0;

struct Tmap : ::testing::Test {
    g3_test_view tv;
    bitmap tex{};
    std::vector<uint8_t> texels = std::vector<uint8_t>(64 * 64);
    void SetUp() override
    {
        tv.start(640, 480, 0);
        // The texels run from 1 to 164 and are never 0, so a texel drawn unlit can be told from
        // the empty canvas. For u = 9, v = 0 the value is 1 + 100 + 1 + 0 = 102.
        for (int v = 0; v < 64; v++)
            for (int u = 0; u < 64; u++)
                texels[v * 64 + u] = (uint8_t)(1 + ((u / 8 + v / 8) & 1) * 100 + (u & 7) + 8 * (v & 7) % 64);
        gr_init_bitmap(&tex, BM_LINEAR, 0, 0, 64, 64, 64, texels.data());
        // The colour a polygon gets when it is drawn flat instead of textured.
        tex.avg_color = 77;
    }
    // The size is written in, so this holds just for a 640 by 480 canvas; tests that start another
    // size must not use it.
    int count_pixels(int c) const
    {
        int n = 0;
        for (int i = 0; i < 640 * 480; i++)
            n += tv.cv->cv_bitmap.bm_data[i] == c;
        return n;
    }
    int count_nonzero() const { return 640 * 480 - count_pixels(0); }
};

TEST_F(Tmap, MapperChoiceByDepthMethodAndTexture)
{
    Max_linear_depth = 10;
    Max_perspective_depth = 4;
    struct {
        int method, depth;
        uint8_t flags;
        int flat, linear, persp;
    } cases[] = {
        {0, 0, 0, 0, 0, 1},
        {0, 5, 0, 0, 1, 0}, // deeper than the perspective limit
        {2, 5, 0, 0, 0, 1}, // perspective whatever the depth
        {1, 0, 0, 0, 1, 0},
        {3, 0, 0, 0, 0, 1},
        {0, 11, 0, 1, 0, 0},                   // beyond the linear limit: flat
        {0, 11, BM_FLAG_TRANSPARENT, 0, 1, 0}, // but not a transparent texture
        {2, 11, BM_FLAG_SUPER_TRANSPARENT, 0, 0, 1},
    };
    for (auto &c : cases) {
        tv.start(640, 480, 0);
        // Set again after tv.start, so the limits hold whatever the start leaves in them.
        Max_linear_depth = 10;
        Max_perspective_depth = 4;
        Interpolation_method = c.method;
        Current_seg_depth = c.depth;
        tex.bm_flags = c.flags;
        screen_poly sq(100, 100, 200, 200, 4 * F, F / 2);
        draw_tmap(&tex, 4, sq.pts);
        EXPECT_EQ(Tmap_stats.polys_flat, c.flat) << c.method << " " << c.depth;
        EXPECT_EQ(Tmap_stats.polys_linear, c.linear) << c.method << " " << c.depth;
        EXPECT_EQ(Tmap_stats.polys_persp, c.persp) << c.method << " " << c.depth;
        if (!c.flat) {
            // Method 3 divides at each pixel, so it leaves per2_flag at 0 and, as checked below,
            // counts no 16-pixel blocks.
            EXPECT_EQ(per2_flag, c.method == 3 ? 0 : 1);
        }
        if (c.method == 3) {
            EXPECT_EQ(Tmap_stats.blocks16, 0);
        }
    }
    tex.bm_flags = 0;
    Current_seg_depth = 0;
}

TEST_F(Tmap, TinyOrMissingTexturesAreDrawnFlat)
{
    // 32 by 32 is below the 64 by 64 the mappers need, so the average colour is used. Full light
    // of 1.0 reads row 31 of the fade table.
    std::vector<uint8_t> small(32 * 32, 9);
    bitmap b{};
    gr_init_bitmap(&b, BM_LINEAR, 0, 0, 32, 32, 32, small.data());
    b.avg_color = 40;
    screen_poly sq(10, 10, 50, 50, 4 * F, F);
    draw_tmap(&b, 4, sq.pts);
    EXPECT_EQ(Tmap_stats.polys_flat, 1);
    EXPECT_EQ(tv.px(30, 30), gr_fade_table[31 * 256 + 40]);
    b.bm_data = nullptr;
    draw_tmap(&b, 4, sq.pts);
    // There is no new tv.start between the draws, so the counter adds up to 2.
    EXPECT_EQ(Tmap_stats.polys_flat, 2);
}

TEST_F(Tmap, ShallowDepthIsRaisedTo256)
{
    screen_poly sq(10, 10, 50, 50, 200, F);
    sq.p[2].vec.z = 4 * F;
    draw_tmap(&tex, 4, sq.pts);
    // The raised depth is written back into the caller's point, not just into the mapper's copy.
    EXPECT_EQ(sq.p[0].vec.z, 256);
    // The mapper keeps 0xC00000000 / z: for 256 that is 0xC000000, and for a depth of 4.0 it is
    // 0x30000, or 3.0.
    EXPECT_EQ(Tmap1.verts[0].z, 0xC000000);
    EXPECT_EQ(sq.p[2].vec.z, 4 * F);
    EXPECT_EQ(Tmap1.verts[2].z, (fix)(0xC00000000LL / (4 * F)));
    // u is scaled by 64 to texels and light by 32 to fade table rows.
    EXPECT_EQ(Tmap1.verts[1].u, F << 6);
    EXPECT_EQ(Tmap1.verts[0].l, F << 5);
}

TEST_F(Tmap, LightGoesThroughTheFadeTable)
{
    for (int method : {1, 2, 3}) {
        tv.start(640, 480, 0);
        Interpolation_method = method;
        screen_poly sq(0, 0, 64, 64, 4 * F, F / 2); // one texel a pixel
        draw_tmap(&tex, 4, sq.pts);
        int wrong = 0;
        // Light 0.5 times 32 gives row 16. The outer pixels are left out, so the edge rules do not
        // matter here.
        for (int y = 2; y < 60; y++)
            for (int x = 2; x < 60; x++)
                wrong += tv.px(x, y) != gr_fade_table[16 * 256 + texels[y * 64 + x]];
        EXPECT_EQ(wrong, 0) << method;
    }
    // A bitmap that is never lit; lighting off altogether.
    tv.start(640, 480, 0);
    tex.bm_flags = BM_FLAG_NO_LIGHTING;
    screen_poly sq(0, 0, 64, 64, 4 * F, F / 2);
    draw_tmap(&tex, 4, sq.pts);
    EXPECT_EQ(tv.px(20, 20), texels[20 * 64 + 20]);
    // The bitmap's flag must not leave lighting switched off for the next polygon.
    EXPECT_EQ(Lighting_on, 1);
    tex.bm_flags = 0;
}

TEST_F(Tmap, PerspectiveBlocksAgreeWithExactDivision)
{
    // A floor receding from the viewer, mapped both ways, with a texture of
    // 8x8 cells: the two may differ only along cell borders.
    for (int v = 0; v < 64; v++)
        for (int u = 0; u < 64; u++)
            texels[v * 64 + u] = (uint8_t)(20 + (u / 8) * 8 + v / 8);
    // a holds the picture made with 16-pixel blocks, b the one with a division at each pixel.
    std::vector<uint8_t> a, b;
    for (int method : {2, 3}) {
        tv.start(640, 480, 0);
        Interpolation_method = method;
        g3_point p[4];
        g3_point *pts[4];
        // Clockwise on the screen: far left, far right, near right, near left.
        const fix_vector v[4] = {{-4 * F, -F, 20 * F}, {4 * F, -F, 20 * F}, {4 * F, -F, 2 * F}, {-4 * F, -F, 2 * F}};
        // u runs to 4 and v to 9, so the texture repeats across the floor.
        const uvl uv[4] = {{0, 9 * F, F}, {4 * F, 9 * F, F}, {4 * F, 0, F}, {0, 0, F}};
        for (int i = 0; i < 4; i++) {
            p[i] = g3_test_point(v[i].x, v[i].y, v[i].z);
            pts[i] = &p[i];
        }
        EXPECT_EQ(g3_draw_tmap(4, pts, uv, &tex), 0);
        const uint8_t *d = tv.cv->cv_bitmap.bm_data;
        (method == 2 ? a : b).assign(d, d + 640 * 480);
    }
    int diff = 0, drawn = 0;
    for (size_t i = 0; i < a.size(); i++) {
        diff += a[i] != b[i];
        drawn += b[i] != 0;
    }
    // Guards against a pass on an almost empty picture. The next line allows differences in less
    // than 2% of the drawn pixels.
    EXPECT_GT(drawn, 50000);
    EXPECT_LT(diff, drawn / 50);
}

TEST_F(Tmap, SpansSplitIntoSixteenPixelBlocks)
{
    // Both ends of a span are drawn, so n = 39 means 40 pixels. Single pixels come first until x
    // is a multiple of 4: from x = 1 that takes 3, leaving 37 = 2 * 16 + 5. Fewer than 16 left are
    // finished exactly, without a tail.
    struct {
        int xl, n, exact, blocks, tails;
    } cases[] = {
        {0, 2, 1, 0, 0},                    // 3 pixels, aligned: all exact
        {0, 39, 0, 2, 1},                   // 40 pixels: 2 blocks and a tail of 8
        {1, 39, 0, 2, 1},                   // 3 exact to align, 2 blocks, tail of 5
        {0, 31, 0, 2, 0}, {2, 16, 1, 0, 0}, // 2 to align, 15 left: exact
    };
    for (int lit = 0; lit < 2; lit++)
        for (auto &c : cases) {
            // The counters are cleared by hand because this loop does not call tv.start.
            Tmap_stats = tmap_stats();
            Lighting_enabled = lit;
            per2_flag = 1;
            Tmap_fx = 0;
            Transparency_on = 0;
            pixptr = texels.data();
            fx_y = 5;
            fx_xleft = c.xl;
            fx_xright = c.xl + c.n;
            fx_z = 12 * F;
            fx_dz_dx = 0;
            fx_u = fx_v = 0;
            // At pixel 16 of the span u is 12 and z is 12, so u / z is 1: one texel further.
            fx_du_dx = 12 * F / 16;
            fx_dv_dx = 0;
            fx_l = 16 * F;
            fx_dl_dx = 0;
            asm_tmap_scanline_per();
            EXPECT_EQ(Tmap_stats.spans_exact, c.exact) << c.xl << " " << c.n << " lit " << lit;
            EXPECT_EQ(Tmap_stats.blocks16, c.blocks) << c.xl << " " << c.n << " lit " << lit;
            EXPECT_EQ(Tmap_stats.tails, c.tails) << c.xl << " " << c.n << " lit " << lit;
            // u / z grows by one texel every 16 pixels.
            for (int x = c.xl; x <= c.xl + c.n; x++) {
                int t = texels[((x - c.xl) / 16) & 63];
                EXPECT_EQ(tv.px(x, 5), lit ? gr_fade_table[16 * 256 + t] : t) << x;
            }
        }
    Lighting_enabled = 1;
}

TEST_F(Tmap, SpanLightIsClamped)
{
    Lighting_enabled = 1;
    per2_flag = 1;
    Tmap_fx = 0;
    // Perspective: a step that would end below 0 is raised by 12.
    ntmap_scanline_lighted(&tex, 10, 0, 3 * F, 0, 0, 0, 0, 12 * F, 12 * F, 0x10001, 0);
    EXPECT_EQ(fx_l, 0x10001);
    // From 65537 to 0 over 3 pixels the step is -21846, and three of those end at -1. Raised by 12
    // it is -21834, which ends at 35.
    EXPECT_EQ(fx_dl_dx, -21846 + 12);
    // Ends beyond 31.5 are clamped.
    ntmap_scanline_lighted(&tex, 10, 0, 3 * F, 0, 0, 0, 0, 12 * F, 12 * F, 40 * F, 40 * F);
    // 0x1F8000 is 31.5.
    EXPECT_EQ(fx_l, 0x1F8000);
    // Linear: ends clamped to 0.5 .. 31.0, the step not corrected.
    ntmap_scanline_lighted_linear(&tex, 10, 0, 3 * F, 0, 0, 0, 0, -5 * F, 40 * F);
    EXPECT_EQ(fx_l, 0x8000);
    // The step comes from the clamped ends, 0.5 and 31.0, not from the -5 and 40 passed in.
    EXPECT_EQ(fx_dl_dx, compute_dx_dy(0x1F0000, 0x8000, fix_recip[3]));

    // In the span the light stays inside the fade table's 34 rows.
    std::vector<uint8_t> one(64 * 64, 200);
    pixptr = one.data();
    for (int lin = 0; lin < 2; lin++) {
        fx_y = 20;
        fx_xleft = 0;
        fx_xright = 100;
        // Must not be 0, because the perspective routine divides by it.
        fx_z = 12 * F;
        fx_dz_dx = 0;
        fx_u = fx_v = fx_du_dx = fx_dv_dx = 0;
        fx_l = 20 * F;
        fx_dl_dx = F; // would reach 120
        if (lin)
            asm_tmap_scanline_lin_lighted();
        else
            asm_tmap_scanline_per();
        EXPECT_EQ(tv.px(0, 20), gr_fade_table[20 * 256 + 200]);
        // The light stops at row 33, the last of the 34, long before the right end of the span.
        EXPECT_EQ(tv.px(100, 20), gr_fade_table[33 * 256 + 200]);
        fx_l = 10 * F;
        fx_dl_dx = -F; // would go below 0
        if (lin)
            asm_tmap_scanline_lin_lighted();
        else
            asm_tmap_scanline_per();
        // Unclamped, the light here would be 10 - 100 = -90, an index before the start of the
        // table.
        EXPECT_EQ(tv.px(100, 20), gr_fade_table[0 * 256 + 200]);
    }
}

TEST_F(Tmap, TransparentLinearSpanIsOnePixelShorter)
{
    std::vector<uint8_t> solid(64 * 64, 50);
    bitmap b{};
    gr_init_bitmap(&b, BM_LINEAR, 0, 0, 64, 64, 64, solid.data());
    Lighting_enabled = 0;
    for (int transparent = 0; transparent < 2; transparent++) {
        // Empties the canvas, so that the count covers one span.
        tv.start(640, 480, 0);
        Lighting_enabled = 0;
        Transparency_on = transparent;
        ntmap_scanline_lighted_linear(&b, 30, 10 * F, 29 * F, 0, F, 0, 0, 0, 0);
        // Pixels 10 to 29 inclusive make 20; with transparency on, one fewer is drawn. Lighting is
        // off so that they keep the colour 50.
        EXPECT_EQ(count_pixels(50), transparent ? 19 : 20);
    }
    Transparency_on = 0;
    Lighting_enabled = 1;
}

TEST_F(Tmap, ClipWindowBindsOnlyThePerspectiveMapper)
{
    Lighting_enabled = 1;
    Tmap_fx = 0;
    Window_clip_left = 100;
    ntmap_scanline_lighted(&tex, 30, 10 * F, 50 * F, 0, F, 0, 0, 12 * F, 12 * F, 16 * F, 16 * F);
    // The span ends at x = 50, wholly left of the window at 100. The linear mapper ignores the
    // window and draws all 41 pixels from 10 to 50.
    EXPECT_EQ(count_nonzero(), 0);
    ntmap_scanline_lighted_linear(&tex, 30, 10 * F, 50 * F, 0, F, 0, 0, 16 * F, 16 * F);
    EXPECT_EQ(count_nonzero(), 41);
    // The right side is cut to the clip window.
    tv.start(640, 480, 0);
    Window_clip_right = 30;
    ntmap_scanline_lighted(&tex, 30, 10 * F, 50 * F, 0, F << 6, 0, 0, 12 * F, 12 * F, 16 * F, 16 * F);
    // Pixels 10 to 30 inclusive. This also shows that tv.start moved the left limit back from 100.
    EXPECT_EQ(count_nonzero(), 21);
}

TEST_F(Tmap, RightEdgeSkipsAHorizontalTopEdge)
{
    g3ds_tmap t{};
    t.nv = 4;
    const int xy[4][2] = {{10, 10}, {50, 10}, {50, 50}, {10, 50}};
    for (int i = 0; i < 4; i++) {
        t.verts[i].x2d = xy[i][0] * F;
        t.verts[i].y2d = xy[i][1] * F;
    }
    int vlt, vlb, vrt, vrb, bot;
    compute_y_bounds(&t, &vlt, &vlb, &vrt, &vrb, &bot);
    EXPECT_EQ(vlt, 0);
    EXPECT_EQ(vlb, 3);
    // Vertices 0 and 1 share the top y, so the edge between them has no height; the right side
    // starts at vertex 1 and runs down to 2.
    EXPECT_EQ(vrt, 1);
    EXPECT_EQ(vrb, 2);
    EXPECT_EQ(bot, 2); // the first with the largest y
}

TEST_F(Tmap, EveryCanvasHeightOfTheModeTableIsServed)
{
    for (int h : {768, 900}) {
        tv.start(1024, h, 0);
        screen_poly sq(0, h - 20, 1024, h, 4 * F, F / 2);
        Interpolation_method = 2;
        draw_tmap(&tex, 4, sq.pts);
        // The polygon covers the bottom 20 rows, so for a height of 768 rows 767 and 748 are drawn
        // and 746 is not.
        EXPECT_NE(tv.px(500, h - 1), 0) << h;
        EXPECT_NE(tv.px(500, h - 20), 0) << h;
        EXPECT_EQ(tv.px(500, h - 22), 0) << h;
    }
}

TEST_F(Tmap, PolygonsReachingOutsideTheCanvasStayInside)
{
    // Unclipped coordinates handed straight to the mapper.
    for (int method : {1, 2, 3}) {
        tv.start(64, 48, 0);
        Interpolation_method = method;
        screen_poly sq(-100, -50, 300, 200, 4 * F, F / 2);
        draw_tmap(&tex, 4, sq.pts);
        // The polygon covers the whole canvas, so both opposite corners must be painted although
        // its own corners lie far outside.
        EXPECT_NE(tv.px(0, 0), 0);
        EXPECT_NE(tv.px(63, 47), 0);
    }
}

TEST(TmapDeath, MoreThan25VerticesOrAnUnknownMethodFail)
{
    g3_test_view tv;
    tv.start(64, 64);
    std::vector<uint8_t> tx(64 * 64, 3);
    bitmap b{};
    gr_init_bitmap(&b, BM_LINEAR, 0, 0, 64, 64, 64, tx.data());
    std::vector<g3_point> p(26);
    std::vector<g3_point *> pts(26);
    for (int i = 0; i < 26; i++) {
        p[i].vec.z = 4 * F;
        pts[i] = &p[i];
    }
    // 26 is one above the limit. The child process takes the exit, so the parent goes on with its
    // own state intact.
    EXPECT_EXIT((join_stdout_to_stderr(), draw_tmap(&b, 26, pts.data())), ::testing::ExitedWithCode(1),
                "Assertion failed: nverts <= MAX_TMAP_VERTS, file engine/texmap/ntmap.cpp");
    Interpolation_method = 7;
    // Three vertices pass the count check, so the call gets as far as the choice of method.
    EXPECT_EXIT((join_stdout_to_stderr(), draw_tmap(&b, 3, pts.data())), ::testing::ExitedWithCode(1),
                "Assertion failed: 0, file engine/texmap/ntmap.cpp");
    Interpolation_method = 0;
}

TEST(TmapDeath, FrameStartNeedsACanvasWithPixels)
{
    canvas cv{};
    gr_init_canvas(&cv, nullptr, BM_LINEAR, 10, 10);
    canvas *old = grd_curcanv;
    grd_curcanv = &cv;
    EXPECT_EXIT((join_stdout_to_stderr(), init_interface_vars_to_assembler()), ::testing::ExitedWithCode(1),
                "Assertion failed: bp->bm_data!=NULL, file engine/texmap/ntmap.cpp");
    grd_curcanv = nullptr;
    EXPECT_EXIT((join_stdout_to_stderr(), init_interface_vars_to_assembler()), ::testing::ExitedWithCode(1),
                "Assertion failed: bp!=NULL, file engine/texmap/ntmap.cpp");
    // cv is local; the global pointer must not go on pointing to it after the test returns.
    grd_curcanv = old;
}

} // namespace
