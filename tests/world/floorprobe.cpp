// What the walking body stands on: the floor probe on flat floors, slopes,
// ledges and steps against closed forms of the rounded bottom, the floor
// distance in both modes; and the solid scenery's bodies and their sweep,
// support, overlap and inside tests.
#include <cmath>

#include "engine/world/solid.h"
#include "tests/support/setups/walk_setup.h"

namespace {

// The rounded bottom of the probes below: radius 3.5 (the walking reach),
// cap 3.5, the position 7.5 above the feet.
constexpr double R = 3.5, B = 3.5, STAND = 7.5;

// Its rest height on a level edge at height y, d from the axis.
double cap_on_edge(double y, double d)
{
    // The bottom is a half ellipse, R wide to each side and B high. At d 0 its lowest point
    // touches and the result is y; at d = R only the rim touches and the result is y - B. For d
    // 2.5 the root is 0.700, so the body rests 1.05 below the edge. d must not exceed R, or the
    // root is of a negative number.
    return y - B + B * std::sqrt(1 - d * d / (R * R));
}

// Fixes the body's shape and its height limits, so that the tests vary only the place and the
// feet.
class FloorProbe : public WalkWorld {
protected:
    // The probe at (x, z) for feet at `feet`: 1 with the support.
    int probe(double x, double z, double feet, zol_cap_support *out)
    {
        // Looked up 1 above the feet, since a point at the feet would lie on the floor plane
        // itself, between segments.
        fix_vector p{wfix(x), wfix(feet + 1), wfix(z)};
        int seg = find_point_seg(&p, 0);
        // An EXPECT, because gtest's ASSERT macros need a function returning void.
        EXPECT_GE(seg, 0);
        // The last two heights bound the step: feet + 5.5 is the limit that the riser test below
        // relies on.
        return zol_floor_probe(wfix(x), wfix(z), seg, wfix(R), wfix(STAND), wfix(B), wfix(feet), wfix(feet + 5.5), out);
    }
};

TEST_F(FloorProbe, OnAFlatFloorTheFeetRestOnAFaceWithin01)
{
    load(walk_corridor({0, 0}, 40 * WU), 0, 0, 10);
    zol_cap_support s;
    ASSERT_EQ(probe(0, 10, 0, &s), 1);
    EXPECT_EQ(s.height, 0);
    EXPECT_EQ(s.on_edge, 0);
    EXPECT_EQ(s.steepness, 0);
    // The bitwise or is 0 only when both gradients are 0.
    EXPECT_EQ(s.grad_x | s.grad_z, 0);
    struct {
        // A gap of 0.05 reads as 0 while 0.5 is kept, feet sunk into the floor give a negative
        // distance, and 9.0 comes back as 8.0.
        double feet, dist;
    } cases[] = {{0, 0}, {0.05, 0}, {0.5, 0.5}, {-0.5, -0.5}, {7.9, 7.9}, {9.0, 8.0}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.feet);
        place(0, c.feet, 10);
        EXPECT_NEAR(wunits(zol_get_floor_dist(player)), c.dist, 1e-4);
        EXPECT_EQ(Zol_stand_obj, -1);
    }
}

TEST_F(FloorProbe, OnASlopeTheSupportIsThePlaneUnderTheAxisWithItsGradient)
{
    // The slope rises 8.0 from z 20 to z 40: y = 0.4 (z - 20).
    load(walk_level_slope(), 0, 0, 10);
    // From 24 to 36.5 the reach of 3.5 covers z 20.5 to 40, so the slope's lower fold stays
    // outside it and its upper one is at most at the rim.
    for (double z : {24.0, 30.0, 36.5}) {
        for (double x : {-5.0, 0.0, 4.0}) {
            SCOPED_TRACE(z);
            SCOPED_TRACE(x);
            double y = 0.4 * (z - 20);
            zol_cap_support s;
            ASSERT_EQ(probe(x, z, y, &s), 1);
            EXPECT_NEAR(wunits(s.height), y, 1e-4);
            EXPECT_EQ(s.on_edge, 0);
            EXPECT_NEAR(wunits(s.grad_z), 0.4, 1e-4);
            EXPECT_NEAR(wunits(s.grad_x), 0.0, 1e-4);
        }
    }
}

TEST_F(FloorProbe, PastALedgeTheBodyRestsOnItsEdgeEverSteeperTowardTheRim)
{
    // The ledge's floor 22.0 ends at z 20; the next floor is 22.0 lower.
    load(walk_level_ledge(), 0, 22, 10);
    zol_cap_support s;
    ASSERT_EQ(probe(0, 19, 22, &s), 1);
    EXPECT_EQ(s.height, 22 * WU) << "a face under the axis";
    EXPECT_EQ(s.on_edge, 0);
    double last = 0;
    for (double d : {0.5, 1.5, 2.5, 3.4}) {
        SCOPED_TRACE(d);
        ASSERT_EQ(probe(0, 20 + d, 22, &s), 1);
        EXPECT_NEAR(wunits(s.height), cap_on_edge(22, d), 1e-4);
        EXPECT_EQ(s.on_edge, 1);
        // The steepness is the slope of cap_on_edge over d: 1.02 at d 2.5 and 4.09 at d 3.4. It
        // divides by v, which falls to 0.24 there and magnifies rounding, hence a wider tolerance
        // than for the height.
        double v = std::sqrt(1 - d * d / (R * R));
        EXPECT_NEAR(wunits(s.steepness), B * d / (v * R * R), 1e-3);
        EXPECT_GT(wunits(s.steepness), last);
        last = wunits(s.steepness);
        EXPECT_EQ(s.drop, WALK_NO_FLOOR) << "no face within 8.0 below";
        EXPECT_EQ(s.dir.x, 0);
        EXPECT_NEAR(s.dir.z, WU, 1) << "toward the axis";
    }
    // Beyond the reach nothing holds the body: the output stays as it was.
    s.height = 12345;
    // 3.6 is just past R, where cap_on_edge has no value. The result must be tested before the
    // output is read.
    EXPECT_EQ(probe(0, 20 + 3.6, 22, &s), 0);
    EXPECT_EQ(s.height, 12345);
}

TEST_F(FloorProbe, AStepUpTo55IsAnEdgeSupportAndAHigherOneIsNot)
{
    // The axis 3.4 before the riser, as near as the walls let it come.
    for (double riser : {4.0, 5.5, 9.0}) {
        SCOPED_TRACE(riser);
        walk_defaults();
        load(walk_corridor({0, wfix(riser)}, 40 * WU), 0, 0, 10);
        zol_cap_support s;
        ASSERT_EQ(probe(0, 20 - 3.4, 0, &s), 1);
        // At 3.4 the cap has risen 2.67, so risers of 4.0, 5.5 and 9.0 give tops of 1.33, 2.83 and
        // 6.33. Only the last exceeds 5.5 and takes the else branch, where a lower support must
        // still be found.
        double top = cap_on_edge(riser, 3.4);
        if (top <= 5.5) {
            EXPECT_EQ(s.on_edge, 1);
            EXPECT_NEAR(wunits(s.height), top, 1e-4);
        } else {
            EXPECT_LT(wunits(s.height), top) << "the riser's top is out of reach";
            EXPECT_LE(wunits(s.height), 5.5);
        }
    }
}

TEST_F(FloorProbe, WithoutImprovedPhysicsOneSphereIsCastDown)
{
    Zol_improved_physics = 0;
    load(walk_corridor({0, 0}, 40 * WU), 0, 0, 10);
    EXPECT_EQ(zol_get_floor_dist(player), 0);
    place(0, 20, 10);
    EXPECT_EQ(zol_get_floor_dist(player), WALK_NO_FLOOR) << "nothing within 8.0";
    place(0, 3, 10);
    EXPECT_NEAR(wunits(zol_get_floor_dist(player)), 3.0, 0.01);
}

// ---- solids ----

class Solids : public WalkWorld {
protected:
    // Index into Objects, -1 until SetUp has placed the crate.
    int crate = -1;
    void SetUp() override
    {
        WalkWorld::SetUp();
        walk_crate_types(10);
        load(walk_corridor({0, 0, 0}, 40 * WU), 0, 0, 10);
        // The upright crate spans x -2 to 2, y 0 to 4 and z 28 to 32; the expected numbers of the
        // tests below follow from these faces.
        crate = walk_test_crate(0, 30);
    }
    void TearDown() override
    {
        // The crate goes before the base class takes down the world it stands in.
        walk_crate_clear();
        WalkWorld::TearDown();
    }
};

TEST_F(Solids, AnUprightCrateIsABoxATiltedOneACylinderAndSomeAreNeverSolid)
{
    solid_body b;
    ASSERT_EQ(zol_solid_get(&Objects[crate], &b), 1);
    // Radius 0 marks a box. Its u and v extents count from the centre, while bottom, top and cz
    // are world coordinates.
    EXPECT_EQ(b.radius, 0);
    EXPECT_EQ(b.umin, -2.0);
    EXPECT_EQ(b.umax, 2.0);
    EXPECT_EQ(b.vmax, 2.0);
    EXPECT_EQ(b.bottom, 0.0);
    EXPECT_EQ(b.top, 4.0);
    EXPECT_EQ(b.cz, 30.0);
    // Tilted 30 degrees: its body cylinder.
    object &o = Objects[crate];
    // A full turn is 0x10000, so 0x1555 is 5461 / 65536 of 360 degrees, just under 30.
    fix_angles tilt{(fixang)0x1555, 0, 0};
    vm_angles_2_matrix(&o.orientation, &tilt);
    ASSERT_EQ(zol_solid_get(&o, &b), 1);
    EXPECT_GT(b.radius, 0);
    EXPECT_EQ(b.umin + b.umax + b.vmin + b.vmax, 0.0);
    o.orientation = fix_matrix{{WU, 0, 0}, {0, WU, 0}, {0, 0, WU}};

    // Each property is put back before the next is changed, so every 0 has a single cause; the
    // last check shows that the restored crate is solid again.
    Dressing_info[0].pass_thru = 1;
    EXPECT_EQ(zol_solid_is(&o), 0) << "pass-through";
    Dressing_info[0].pass_thru = 0;
    o.flags |= OF_SHOULD_BE_DEAD;
    EXPECT_EQ(zol_solid_is(&o), 0) << "dead";
    o.flags &= ~OF_SHOULD_BE_DEAD;
    o.render_type = RT_NONE;
    EXPECT_EQ(zol_solid_is(&o), 0) << "no model drawn";
    o.render_type = RT_POLYOBJ;
    EXPECT_EQ(zol_solid_is(&o), 1);
}

TEST_F(Solids, ADiscIsInsideWhenItReachesTheRoundedFootprint)
{
    solid_body b;
    ASSERT_EQ(zol_solid_get(&Objects[crate], &b), 1);
    // At x 3.0 the side is 1.0 away, between radii 0.9 and 1.1. The point (2.7, 32.7) is 0.7 past
    // the corner both ways, 0.98995 in a straight line, so 1.0 reaches it and 0.98 does not; a
    // square footprint would take both.
    struct {
        double x, z, r;
        int in;
    } cases[] = {
        {3.0, 30, 0.9, 0}, {3.0, 30, 1.1, 1}, {0, 30, 0, 1}, {2.7, 32.7, 1.0, 1}, {2.7, 32.7, 0.98, 0},
    };
    for (const auto &c : cases)
        EXPECT_EQ(zol_solid_inside(&b, c.x, c.z, c.r), c.in) << c.x << " " << c.z << " " << c.r;
}

TEST_F(Solids, TheSweepMeetsSidesTopsAndUndersides)
{
    const fix rad = wfix(2.5), down = WALK_STAND, up = wfix(6.25);
    struct {
        const char *what;
        // Walking in, the near face at 28 less the radius 2.5 stops the body at 25.5, which is 5.5
        // of the 10 moved. Landing, the feet fall 2 of 4 to the top. At z 26 the body is already
        // 0.5 deep: moving in is stopped at fraction 0, moving away is let go.
        double z, feet;
        fix_vector move;
        int kind; // 0 none
        double fraction;
        fix_vector normal;
    } cases[] = {
        {"walking into it", 20, 0, {0, 0, 10 * WU}, SOLID_SIDE, 0.55, {0, 0, -WU}},
        {"1.4 below its top: only a landing counts", 20, 2.6, {0, 0, 10 * WU}, 0, 0, {}},
        {"landing on it", 30, 6, {0, -4 * WU, 0}, SOLID_TOP, 0.5, {0, WU, 0}},
        {"already in it, moving away", 26, 0, {0, 0, -5 * WU}, 0, 0, {}},
        {"already in it, moving in", 26, 0, {0, 0, 5 * WU}, SOLID_SIDE, 0, {0, 0, -WU}},
        {"passing by", 20, 0, {10 * WU, 0, 0}, 0, 0, {}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        fix_vector start{0, wfix(c.feet) + WALK_STAND, wfix(c.z)};
        // Starts at a value no case expects, so the case with fraction 0 shows that the sweep
        // wrote it.
        fix fraction = -1;
        fix_vector normal{};
        int kind = 0;
        int hit = zol_solid_sweep(&start, &c.move, rad, down, up, &fraction, &normal, &kind);
        if (!c.kind) {
            EXPECT_EQ(hit, -1);
            continue;
        }
        ASSERT_EQ(hit, crate);
        EXPECT_EQ(kind, c.kind);
        EXPECT_NEAR(wunits(fraction), c.fraction, 1e-4);
        EXPECT_EQ(normal.x, c.normal.x);
        EXPECT_EQ(normal.y, c.normal.y);
        EXPECT_EQ(normal.z, c.normal.z);
    }
    // A crate 20 above: the head at 13.75 meets its underside 6.25 of 16 up.
    Objects[crate].pos.y = 22 * WU;
    // pos is the crate's centre, so y 22 puts the underside at 20.
    fix_vector start{0, WALK_STAND, 30 * WU}, move{0, 16 * WU, 0}, normal{};
    fix fraction;
    int kind;
    ASSERT_EQ(zol_solid_sweep(&start, &move, rad, down, up, &fraction, &normal, &kind), crate);
    EXPECT_EQ(kind, SOLID_BOTTOM);
    EXPECT_NEAR(wunits(fraction), 6.25 / 16, 1e-4);
    EXPECT_EQ(normal.y, -WU);
}

TEST_F(Solids, ABodyStandsOnATopWithinItsRangeAndIsPushedOutOfDeepOverlaps)
{
    const fix rad = wfix(2.5);
    fix height, distance;
    fix_vector normal;
    // The top at 4 must lie between feet - 8 and feet + 1.5: feet at 3 allow up to 4.5, feet at 0
    // only 1.5. Sideways, z 26 is 2.0 from the face at 28 and within the radius 2.5, while z 25.4
    // is 2.6 away and finds nothing.
    struct {
        double z, feet;
        int on;
        double distance;
    } cases[] = {{30, 3, 1, 0}, {26, 3, 1, 2.0}, {25.4, 3, 0, 0}, {30, 0, 0, 0}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.z);
        SCOPED_TRACE(c.feet);
        fix_vector pos{0, wfix(c.feet) + WALK_STAND, wfix(c.z)};
        fix feet = wfix(c.feet);
        int got = zol_solid_support(&pos, rad, feet - 8 * WU, feet + wfix(1.5), &height, &normal, &distance);
        EXPECT_EQ(got, c.on ? crate : -1);
        if (c.on) {
            EXPECT_EQ(height, 4 * WU);
            EXPECT_NEAR(wunits(distance), c.distance, 1e-4);
        }
    }
    // Overlaps of 1/16 or less are left alone.
    for (double depth : {0.06, 0.5}) {
        SCOPED_TRACE(depth);
        // At z 25.5 the disc just touches the face at 28; adding depth sinks it in by that much.
        fix_vector pos{0, WALK_STAND, wfix(30 - 2 - 2.5 + depth)};
        fix d = 0;
        int got = zol_solid_overlap(&pos, rad, WALK_STAND, wfix(6.25), &normal, &d);
        if (depth < 0.0625) {
            EXPECT_EQ(got, -1);
            continue;
        }
        ASSERT_EQ(got, crate);
        EXPECT_NEAR(wunits(d), depth, 1e-4);
        // The normal points out of the crate on the side the body came in, and d is how far to
        // move along it.
        EXPECT_EQ(normal.z, -WU);
        EXPECT_EQ(normal.x | normal.y, 0);
    }
}

} // namespace
