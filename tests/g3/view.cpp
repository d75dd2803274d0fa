// The view: window scale and zoom, clip codes, projection and its
// overflow test, point depth, and the instance stack.
#include <gtest/gtest.h>

#include "engine/g3/g3.h"
#include "tests/support/setups/g3_setup.h"

namespace {

// Feeds hand-picked 16.16 fixed-point values through the view code and checks exact results, so
// rounding counts as well as direction. A canvas size gives a window scale, which joins the zoom
// in a scaled view matrix; points rotated by that matrix get clip codes and are then projected to
// canvas coordinates. This state is global, so each test first calls start on its own
// g3_test_view. Instances change the same view state, and pushes must be matched by pops.
const fix F = F1_0;

TEST(G3View, WindowScaleFollowsTheCanvasAspect)
{
    g3_test_view tv;
    tv.start(640, 480);
    // Height over width is 480 / 640 = 0.75, or 0xC000, and goes to x. The 100 by 200 canvas below
    // gives 2.0, so y gets 1 / 2 instead.
    EXPECT_EQ(Window_scale.x, 0xC000);
    EXPECT_EQ(Window_scale.y, F);
    EXPECT_EQ(Canv_w2, 320 * F);
    EXPECT_EQ(Canv_h2, 240 * F);
    // A tall canvas: s above 1.0 keeps x and scales y down.
    tv.start(100, 200);
    EXPECT_EQ(Window_scale.x, F);
    EXPECT_EQ(Window_scale.y, fix_div(F, 2 * F));
}

TEST(G3View, ZoomScalesTheMatrix)
{
    g3_test_view tv;
    tv.start(640, 480);
    fix_vector pos = {0, 0, 0};
    fix_matrix m = {{F, 0, 0}, {0, F, 0}, {0, 0, F}};
    struct {
        // Zoom above 1.0 divides x and y, as in 0.75 / 2 = 0x6000; zoom below 1.0 leaves them
        // alone and shrinks z, so no scale here exceeds 1.0.
        fix zoom, x, y, z;
    } cases[] = {{F, 0xC000, F, F}, {2 * F, 0x6000, F / 2, F}, {F / 2, 0xC000, F, F / 2}};
    for (auto &c : cases) {
        g3_set_view_matrix(&pos, &m, c.zoom);
        EXPECT_EQ(Matrix_scale.x, c.x) << c.zoom;
        EXPECT_EQ(Matrix_scale.y, c.y) << c.zoom;
        EXPECT_EQ(Matrix_scale.z, c.z) << c.zoom;
        EXPECT_EQ(View_matrix.rvec.x, c.x);
        // The unscaled matrix must stay free of both window scale and zoom.
        EXPECT_EQ(Unscaled_matrix.rvec.x, F);
    }
}

TEST(G3View, ClipCodes)
{
    g3_test_view tv;
    tv.start(640, 480);
    struct {
        fix x, y, z;
        uint8_t codes;
    } cases[] = {
        {0, 0, F, 0},
        {0, 0, 0, CC_BEHIND}, // on the eye plane
        {F, 0, F, 0},         // x = z is inside
        {F + 1, 0, F, CC_OFF_RIGHT},
        {-F - 1, 0, F, CC_OFF_LEFT},
        {0, F + 1, F, CC_OFF_TOP},
        {0, -F - 1, F, CC_OFF_BOT},
        // Behind the eye near the axis: off every side plane too.
        {5, 5, -F, 0x8F},
        {0, 0, -F, 0x8F},
        {3 * F, 0, -F, CC_BEHIND | CC_OFF_RIGHT | CC_OFF_TOP | CC_OFF_BOT},
    };
    for (auto &c : cases) {
        g3_point p = g3_test_point(c.x, c.y, c.z);
        EXPECT_EQ(p.codes, c.codes) << c.x << " " << c.y << " " << c.z;
    }
}

TEST(G3View, RotatePointTranslatesRotatesAndScales)
{
    g3_test_view tv;
    tv.start(640, 480);
    fix_vector pos = {F, 2 * F, 3 * F};
    fix_matrix m = {{0, 0, F}, {0, F, 0}, {-F, 0, 0}}; // looking along -x
    g3_set_view_matrix(&pos, &m, F);
    g3_point p{};
    // Dirty flags show that rotation clears them; a stale PF_PROJECTED would pass off old screen
    // coordinates as current.
    p.flags = 0xFF;
    fix_vector w = {-9 * F, 2 * F, 3 * F};
    EXPECT_EQ(g3_rotate_point(&p, &w), 0);
    EXPECT_EQ(p.flags, 0);
    EXPECT_EQ(p.vec.x, 0);
    EXPECT_EQ(p.vec.y, 0);
    // The offset from the eye is (-10, 0, 0), and its dot product with the forward row (-1, 0, 0)
    // is 10.
    EXPECT_EQ(p.vec.z, 10 * F);
    EXPECT_EQ(g3_calc_point_depth(&w), 10 * F);
    fix_vector d = {0, 0, 4 * F}, rd;
    g3_rotate_delta_vec(&rd, &d);
    EXPECT_EQ(rd.x, 3 * F); // scaled by 0.75
    g3_point q;
    EXPECT_EQ(g3_add_delta_vec(&q, &p, &rd), 0);
    EXPECT_EQ(q.vec.x, 3 * F);
}

TEST(G3View, Projection)
{
    g3_test_view tv;
    tv.start(640, 480);
    g3_point p = g3_test_point(0, 0, F);
    g3_project_point(&p);
    EXPECT_EQ(p.flags, PF_PROJECTED);
    EXPECT_EQ(p.sx, Canv_w2);
    EXPECT_EQ(p.sy, Canv_h2);

    p = g3_test_point(F, F, F);
    g3_project_point(&p);
    // x / z = 1 adds a full half width to the centre: 320 + 320 = 640. Screen y grows downward, so
    // y / z = 1 gives 240 - 240 = 0.
    EXPECT_EQ(p.sx, 2 * Canv_w2); // the right edge
    EXPECT_EQ(p.sy, 0);           // the top edge
    EXPECT_EQ(p.codes, 0);

    // Behind: never projected.
    p = g3_test_point(0, 0, 0);
    // The marker 7 shows that the stored coordinate is left alone.
    p.sx = 7;
    g3_project_point(&p);
    EXPECT_EQ(p.flags, 0);
    EXPECT_EQ(p.sx, 7);
}

TEST(G3View, ProjectionOverflowSetsTheFlagInsteadOfWrapping)
{
    g3_test_view tv;
    tv.start(640, 480);
    // x * Canv_w2 / z far beyond 32 bits.
    g3_point p = g3_test_point(1000 * F, 0, 1);
    p.flags = PF_TEMP_POINT;
    p.sx = 123;
    g3_project_point(&p);
    EXPECT_EQ(p.flags, PF_TEMP_POINT | PF_OVERFLOW);
    EXPECT_EQ(p.sx, 123);

    // sx fits, sy overflows: sx stored, not projected.
    p = g3_test_point(0, -1000 * F, 1);
    g3_project_point(&p);
    EXPECT_EQ(p.flags, PF_OVERFLOW);
    EXPECT_EQ(p.sx, Canv_w2);

    // Just inside: the quotient fits.
    p = g3_test_point(0x4000, 0, 0x10000);
    g3_project_point(&p);
    EXPECT_EQ(p.flags, PF_PROJECTED);
    // x / z = 0.25, and 0.25 * 320 = 80 pixels right of the centre.
    EXPECT_EQ(p.sx, Canv_w2 + 80 * F);
}

TEST(G3View, SeventyThreePushesAndPopsRestoreTheView)
{
    g3_test_view tv;
    tv.start(640, 480);
    const fix_vector start = View_position;
    const fix_matrix start_m = View_matrix;
    const int depth0 = instance_depth;
    fix_angles a = {0x400, 0x200, 0x100};
    fix_vector step = {F, 2 * F, 3 * F};
    fix_vector at71{};
    for (int i = 0; i < 73; i++) {
        if (i == 71)
            at71 = View_position;
        g3_start_instance_angles(&step, &a);
    }
    // The depth also counts the push that saved nothing, so pops still pair with pushes.
    EXPECT_EQ(instance_depth, depth0 + 73);
    fix_vector inner = View_position;
    g3_done_instance(); // the unsaved push: nothing restored
    EXPECT_EQ(View_position.x, inner.x);
    EXPECT_EQ(View_position.z, inner.z);
    g3_done_instance();
    EXPECT_EQ(View_position.x, at71.x); // saved by the 72nd push
    for (int i = 0; i < 71; i++)
        g3_done_instance();
    EXPECT_EQ(instance_depth, depth0);
    // The match must be bit for bit, which needs saved copies: undoing 73 fixed-point rotations by
    // arithmetic would leave rounding errors.
    EXPECT_EQ(memcmp(&View_position, &start, sizeof start), 0);
    EXPECT_EQ(memcmp(&View_matrix, &start_m, sizeof start_m), 0);
}

TEST(G3View, InstanceMovesTheViewIntoTheObjectFrame)
{
    g3_test_view tv;
    tv.start(640, 480);
    fix_vector obj = {0, 0, 10 * F};
    fix_matrix turned = {{0, 0, -F}, {0, F, 0}, {F, 0, 0}}; // the object's x is the world's -z
    g3_start_instance_matrix(&obj, &turned);
    g3_point p{};
    fix_vector local = {2 * F, 0, 0}; // 2 along the object's x: world (0, 0, 8)
    g3_rotate_point(&p, &local);
    EXPECT_EQ(p.vec.x, 0);
    EXPECT_EQ(p.vec.z, 8 * F);
    g3_instance_context saved;
    g3_get_instance_state(&saved);
    g3_done_instance();
    int depth = instance_depth;
    g3_set_instance_state(&saved);
    // Setting a saved state replaces the view without a push, so it needs no pop of its own.
    EXPECT_EQ(instance_depth, depth);
    g3_rotate_point(&p, &local);
    EXPECT_EQ(p.vec.z, 8 * F);
    // Translation only.
    g3_start_instance_angles(&obj, nullptr);
    EXPECT_EQ(View_position.z, -10 * F);
    g3_done_instance();
    fix_vector zero = {0, 0, 0};
    fix_matrix id = {{F, 0, 0}, {0, F, 0}, {0, 0, F}};
    // The last pop only returned to the state set from saved, still in the object's frame, so an
    // identity view at the origin is set explicitly.
    g3_set_view_matrix(&zero, &id, F);
}

} // namespace
