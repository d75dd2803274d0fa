// Segment geometry: side types and normals from the corners, the masks of
// a point against a segment, finding the segment of a point, the travel
// distance through the segments, compact positions, depths, orientations,
// random points and the checks of joined sides.
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "engine/base/vecmat.h"
#include "engine/world/gamemine.h"
#include "engine/world/gameseg.h"
#include "engine/world/segment.h"
#include "engine/gameplay/wall.h"
#include "engine/world/object.h"
#include "tests/support/guards/death.h"
#include "tests/support/writers/level_writer.h"

static void load_row(int n)
{
    std::vector<uint8_t> b = lw_build(lw_cube_row(n));
    ASSERT_EQ(load_mine_data_zol(b.data(), (int32_t)b.size(), 20), 0);
}

static fix_vector neg(const fix_vector &v)
{
    return fix_vector{-v.x, -v.y, -v.z};
}

static void expect_vec_eq(const fix_vector &a, const fix_vector &b)
{
    EXPECT_EQ(a.x, b.x);
    EXPECT_EQ(a.y, b.y);
    EXPECT_EQ(a.z, b.z);
}

TEST(SideTypes, FlatSidesAreQuadsWithInwardNormals)
{
    load_row(2);
    for (int s = 0; s < 2; s++)
        for (int k = 0; k < 6; k++) {
            EXPECT_EQ(Segments[s].sides[k].type, SIDE_IS_QUAD);
            expect_vec_eq(Segments[s].sides[k].normals[0], Segments[s].sides[k].normals[1]);
        }
    EXPECT_EQ(Segments[0].sides[2].normals[0].x, -65536);
    EXPECT_EQ(Segments[0].sides[5].normals[0].z, 65536);
}

TEST(SideTypes, SharedBentSideIsSplitAlikeWithOppositeNormals)
{
    load_row(2);
    Vertices[4].z += 6554; // a corner of the side between the two cubes, 0.1 off
    validate_segment(&Segments[0]);
    validate_segment(&Segments[1]);
    const side &a = Segments[0].sides[4], &b = Segments[1].sides[5];
    ASSERT_EQ(a.type, SIDE_IS_TRI_02); // lowest vertex 4 is corner 0
    ASSERT_EQ(b.type, SIDE_IS_TRI_13); // and corner 3 on the other side: the same diagonal
    expect_vec_eq(a.normals[0], neg(b.normals[1]));
    expect_vec_eq(a.normals[1], neg(b.normals[0]));
}

TEST(SideTypes, CornerAtTheSmallestDistanceIsClassifiedWithoutOverflow)
{
    load_row(2);
    Vertices[7].y = (int32_t)0x800A0000; // far off: its distance to the plane is the smallest fix
    for (int s = 0; s < 2; s++) {
        validate_segment(&Segments[s]);
        for (int k = 0; k < 6; k++) {
            EXPECT_GE(Segments[s].sides[k].type, SIDE_IS_QUAD);
            EXPECT_LE(Segments[s].sides[k].type, SIDE_IS_TRI_13);
        }
    }
}

TEST(SideTypes, OutsideBentSideSplitsByItsFourthCorner)
{
    load_row(1);
    Vertices[0].z += 6554; // front side: its fourth corner moved inward
    validate_segment(&Segments[0]);
    EXPECT_EQ(Segments[0].sides[5].type, SIDE_IS_TRI_02);
    Vertices[0].z -= 2 * 6554; // and outward
    validate_segment(&Segments[0]);
    EXPECT_EQ(Segments[0].sides[5].type, SIDE_IS_TRI_13);
    Vertices[0].z += 6554 - 200; // within the tolerance again
    validate_segment(&Segments[0]);
    EXPECT_EQ(Segments[0].sides[5].type, SIDE_IS_QUAD);
}

TEST(SideTypes, SideWithARepeatedVertexEndsTheProgram)
{
    load_row(1);
    Segments[0].vertex_nums[1] = 0;
    EXPECT_EXIT(
        {
            join_stdout_to_stderr();
            validate_segment(&Segments[0]);
            std::exit(0);
        },
        testing::ExitedWithCode(1), lit_re("Assertion failed: (v[0] < v[1]) && (v[1] < v[2]) && (v[2] < v[3])"));
}

TEST(SegMasks, PointsAndSpheres)
{
    load_row(3);
    fix_vector inside{0, 0, 10 << 16};
    EXPECT_EQ(get_seg_masks(&inside, 0, 0), 0u);
    fix_vector on_plane{10 << 16, 0, 10 << 16};
    EXPECT_EQ(get_seg_masks(&on_plane, 0, 0) >> 24, 0u);
    fix_vector near_side2{(10 << 16) - 0x8000, 0, 10 << 16};
    uint32_t m = get_seg_masks(&near_side2, 0, 1 << 16);
    EXPECT_EQ((m >> 16) & 0xFF, 1u << 2);
    EXPECT_EQ(m & 0xFFFF, 1u << 4);
    EXPECT_EQ(m >> 24, 0u);
    fix_vector beyond{0, 0, 30 << 16};
    EXPECT_EQ(get_seg_masks(&beyond, 0, 0) >> 24, 1u << 4);
}

TEST(SegMasks, FarPointBehindBothFacesOfASplitSideGetsTheirMeanDistance)
{
    load_row(1);
    Vertices[0].z += 6554;
    validate_segment(&Segments[0]);
    ASSERT_EQ(Segments[0].sides[5].type, SIDE_IS_TRI_02);
    // Both faces' distances are the smallest fix: their sum does not fit.
    fix_vector far{0, 0, FIX_MIN};
    fix dists[6];
    uint8_t m = get_side_dists(&far, 0, dists);
    EXPECT_EQ(m & (1 << 5), 1 << 5);
    EXPECT_LT(dists[5], -0x7FFF0000);
}

TEST(SegMasks, SphereFarBehindASideTouchesIt)
{
    load_row(1);
    fix_vector far{0, 0, FIX_MIN};
    uint32_t m = get_seg_masks(&far, 0, 1 << 16);
    EXPECT_TRUE((m >> 16) & (1u << 5));
    EXPECT_TRUE((m >> 24) & (1u << 5));
}

// The masks and distances worked out side by side from the face vertex
// lists, as a plain reading of the rules gives them.
static uint32_t plain_masks(const fix_vector *p, int segnum, fix rad, fix *dists, uint8_t *dist_mask)
{
    uint32_t face = 0, sidem = 0, centre = 0, facebit = 1;
    *dist_mask = 0;
    for (int sn = 0; sn < 6; sn++) {
        const side *s = &Segments[segnum].sides[sn];
        int faces, vl[6];
        create_abs_vertex_lists(&faces, vl, segnum, sn);
        dists[sn] = 0;
        if (faces == 1) {
            int v = std::min(std::min(vl[0], vl[1]), std::min(vl[2], vl[3]));
            fix d = vm_dist_to_plane(p, &s->normals[0], &Vertices[v]);
            if (d < -PLANE_DIST_TOLERANCE)
                centre |= 1u << sn, *dist_mask |= (uint8_t)(1 << sn), dists[sn] = d;
            if ((int64_t)d - rad < -PLANE_DIST_TOLERANCE)
                face |= facebit, sidem |= 1u << sn;
            facebit <<= 2;
            continue;
        }
        int v = std::min(vl[0], vl[2]);
        fix bend = vl[4] < vl[1] ? vm_dist_to_plane(&Vertices[vl[4]], &s->normals[0], &Vertices[v])
                                 : vm_dist_to_plane(&Vertices[vl[1]], &s->normals[1], &Vertices[v]);
        int pokes = bend > PLANE_DIST_TOLERANCE, nside = 0, ncentre = 0;
        int64_t sum = 0;
        for (int fn = 0; fn < 2; fn++, facebit <<= 1) {
            fix d = vm_dist_to_plane(p, &s->normals[fn], &Vertices[v]);
            if (d < -PLANE_DIST_TOLERANCE)
                ncentre++, sum += d;
            if ((int64_t)d - rad < -PLANE_DIST_TOLERANCE)
                face |= facebit, nside++;
        }
        dists[sn] = (fix)(ncentre == 2 ? sum / 2 : sum);
        if (nside == 2 || (nside && pokes))
            sidem |= 1u << sn;
        if (ncentre == 2 || (ncentre && pokes))
            centre |= 1u << sn, *dist_mask |= (uint8_t)(1 << sn);
    }
    return (face & 0xFFFF) | (sidem << 16) | (centre << 24);
}

// Flat, bent (either diagonal, poking out or in), moved after the normals
// were made, and a corner far enough off for the differences to wrap: the
// masks, the centre test and the side distances give the plain results at
// points inside, outside, on and near every side, and far off.
TEST(SegMasks, MatchThePlainSideBySideComputation)
{
    struct Shape {
        const char *what;
        int vertex, axis;
        int32_t by;
        bool validate, absolute;
        int32_t normal_x = 0; // side 1's normal x in segment 0, when set
    } shapes[] = {
        {"flat", 0, 0, 0, true, false},
        {"shared side bent", 4, 2, 6554, true, false},
        {"shared side bent the other way", 5, 2, 2 * 65536, true, false},
        {"outer side bent in", 0, 2, 6554, true, false},
        {"outer side bent out", 0, 2, -6554, true, false},
        {"corner moved, normals kept", 6, 0, 3 << 16, false, false},
        {"corner far off", 7, 1, (int32_t)0x800A0000, true, true},
        {"normal far from unit length", 0, 0, 0, true, false, 0x7FFF1234},
        {"normal far off the other way", 0, 0, 0, true, false, -0x40000001},
    };
    const int32_t U = 65536;
    const int32_t coords[] = {0,      5 * U,   10 * U - 250,  10 * U - 251, 10 * U,       10 * U + 250, 10 * U + 251,
                              12 * U, -10 * U, -10 * U - 251, 20 * U,       20 * U + 251, 40 * U + 1,   0x7FFF0000,
                              FIX_MIN};
    const fix radii[] = {0, U, 30 * U, FIX_MAX};
    for (const Shape &sh : shapes) {
        load_row(2);
        int32_t *c = &Vertices[sh.vertex].x + sh.axis;
        *c = sh.absolute ? sh.by : *c + sh.by;
        if (sh.validate)
            for (int s = 0; s < 2; s++)
                validate_segment(&Segments[s]);
        if (sh.normal_x)
            Segments[0].sides[1].normals[0].x = Segments[0].sides[1].normals[1].x = sh.normal_x;
        int checked = 0;
        for (int32_t x : coords)
            for (int32_t y : coords)
                for (int32_t z : coords) {
                    fix_vector p{x, y, z};
                    for (int seg = 0; seg < 2; seg++) {
                        fix want_d[6], got_d[6];
                        uint8_t want_dm;
                        uint32_t want = plain_masks(&p, seg, 0, want_d, &want_dm);
                        ASSERT_EQ(get_side_dists(&p, seg, got_d), want_dm)
                            << sh.what << " " << x << " " << y << " " << z;
                        for (int k = 0; k < 6; k++)
                            ASSERT_EQ(got_d[k], want_d[k]) << sh.what << " side " << k;
                        ASSERT_EQ(point_in_segment(&p, seg), (want >> 24) == 0)
                            << sh.what << " " << x << " " << y << " " << z;
                        // The same in a batch, alone and as the second of a pair.
                        const fix_vector centre{0, 0, 10 * U};
                        const fix_vector *points[2] = {&centre, &p};
                        int segs[2] = {seg, seg};
                        uint8_t inside[2];
                        points_in_segments(1, points + 1, segs, inside);
                        ASSERT_EQ(inside[0], (want >> 24) == 0) << sh.what << " batch of one";
                        points_in_segments(2, points, segs, inside);
                        ASSERT_EQ(inside[1], (want >> 24) == 0) << sh.what << " batch of two";
                        ASSERT_EQ(inside[0], point_in_segment(&centre, seg)) << sh.what;
                        for (fix r : radii) {
                            ASSERT_EQ(get_seg_masks(&p, seg, r), plain_masks(&p, seg, r, want_d, &want_dm))
                                << sh.what << " " << x << " " << y << " " << z << " radius " << r;
                            checked += (want >> 24) == 0;
                        }
                        // Several radii at once, in any order.
                        const fix mixed[3] = {FIX_MAX, 0, 30 * U};
                        for (const fix *rs : {radii, radii + 1, mixed})
                            for (int n = 1; n <= 3; n++) {
                                uint32_t got[3];
                                get_seg_masks_radii(&p, seg, n, rs, got);
                                for (int i = 0; i < n; i++)
                                    ASSERT_EQ(got[i], get_seg_masks(&p, seg, rs[i]))
                                        << sh.what << " " << x << " " << y << " " << z << " radius " << rs[i];
                            }
                    }
                }
        EXPECT_GT(checked, 0) << sh.what << ": some points are inside";
    }
}

// The centre test where a sum lies at the tolerance (a normal of length
// 1/65536 makes the sum the distance itself) and where the sums pass the
// range of 64 bits: alone and in a batch it agrees with the plain masks.
TEST(SegMasks, CentreTestAtTheToleranceAndPastTheSumsRange)
{
    const fix T = -PLANE_DIST_TOLERANCE * 65536;
    struct Case {
        const char *what;
        fix_vector normal; // every side's, or side 2's alone
        bool every_side;
        int32_t x_past_side2; // p.x beyond side 2's plane point; p.y, p.z the centre's
        int32_t shift;        // added to all three coordinates
        bool inside;
    } cases[] = {
        {"at the tolerance", {-1, 0, 0}, false, -T, 0, true},
        {"a unit past it", {-1, 0, 0}, false, -T + 1, 0, false},
        {"two units short of it", {-1, 0, 0}, false, -T - 2, 0, true},
        {"sums past 2^63 wrap round", {0x7FFFFFFF, 0x7FFFFFFF, 0x7FFFFFFF}, true, 0, 0x7FF00000, false},
        {"sums above 2^62, below 2^63", {0x40000000, 0x40000000, 0x40000000}, true, 0, 0x7FF00000, true},
    };
    for (const Case &c : cases) {
        load_row(1);
        for (int k = 0; k < 6; k++)
            if (c.every_side || k == 2)
                Segments[0].sides[k].normals[0] = Segments[0].sides[k].normals[1] = c.normal;
        const int8_t *corner = Side_to_verts[2];
        int v = Segments[0].vertex_nums[corner[0]];
        for (int i = 1; i < 4; i++)
            v = std::min<int>(v, Segments[0].vertex_nums[corner[i]]);
        fix_vector p;
        compute_segment_center(&p, &Segments[0]);
        if (!c.every_side)
            p.x = Vertices[v].x + c.x_past_side2;
        p.x = (int32_t)((uint32_t)p.x + (uint32_t)c.shift);
        p.y = (int32_t)((uint32_t)p.y + (uint32_t)c.shift);
        p.z = (int32_t)((uint32_t)p.z + (uint32_t)c.shift);
        fix d[6];
        uint8_t dm;
        ASSERT_EQ((plain_masks(&p, 0, 0, d, &dm) >> 24) == 0, c.inside) << c.what;
        EXPECT_EQ(point_in_segment(&p, 0), c.inside) << c.what;
        const fix_vector *points[2] = {&p, &p};
        int segs[2] = {0, 0};
        uint8_t inside[2];
        points_in_segments(2, points, segs, inside);
        EXPECT_EQ(inside[0], c.inside) << c.what;
        EXPECT_EQ(inside[1], c.inside) << c.what;
    }
}

TEST(PointSeg, TracedFromAHintOrScanned)
{
    load_row(4);
    fix_vector p{0, 0, 75 << 16};
    EXPECT_EQ(find_point_seg(&p, 0), 3);
    EXPECT_EQ(find_point_seg(&p, -1), 3);
    fix_vector border{0, 0, 20 << 16}; // on the plane between 0 and 1: the scan finds 0 first
    EXPECT_EQ(find_point_seg(&border, -1), 0);
    fix_vector out{0, 30 << 16, 75 << 16};
    EXPECT_EQ(find_point_seg(&out, 2), -1);
    fix_vector c;
    compute_segment_center(&c, &Segments[2]);
    expect_vec_eq(c, fix_vector{0, 0, 50 << 16});
    compute_center_point_on_side(&c, &Segments[2], 4);
    expect_vec_eq(c, fix_vector{0, 0, 60 << 16});
    EXPECT_EQ(find_connect_side(&Segments[1], &Segments[2]), 5);
}

TEST(Doorway, EachWallKindAndStateLetsFlightOrSightThrough)
{
    load_row(2);
    Num_walls = 4;
    Segments[0].sides[4].wall_num = 0;
    Walls[0] = wall{};
    Walls[0].type = WALL_DOOR;
    EXPECT_EQ(wall_is_doorway(&Segments[0], 4), WID_RENDER_FLAG);
    Walls[0].state = WALL_DOOR_OPENING;
    EXPECT_EQ(wall_is_doorway(&Segments[0], 4), WID_RENDER_FLAG | WID_RENDPAST_FLAG);
    Walls[0].flags = WALL_DOOR_OPENED;
    EXPECT_EQ(wall_is_doorway(&Segments[0], 4), WID_FLY_FLAG | WID_RENDER_FLAG | WID_RENDPAST_FLAG);
    Walls[0] = wall{};
    Walls[0].type = WALL_OPEN;
    EXPECT_EQ(wall_is_doorway(&Segments[0], 4), WID_FLY_FLAG | WID_RENDPAST_FLAG);
    Walls[0].type = WALL_ILLUSION;
    EXPECT_EQ(wall_is_doorway(&Segments[0], 4), WID_FLY_FLAG | WID_RENDER_FLAG);
    Walls[0].flags = WALL_ILLUSION_OFF;
    EXPECT_EQ(wall_is_doorway(&Segments[0], 4), WID_FLY_FLAG | WID_RENDPAST_FLAG);
    Walls[0] = wall{};
    Walls[0].type = WALL_BLASTABLE;
    Walls[0].flags = WALL_BLASTED;
    EXPECT_EQ(wall_is_doorway(&Segments[0], 4), WID_FLY_FLAG | WID_RENDER_FLAG | WID_RENDPAST_FLAG);
    Num_walls = 1;
    reset_walls();
    EXPECT_EQ(Walls[1].trigger, -1);
    EXPECT_EQ(Walls[1].clip_num, -1);
    EXPECT_EQ(Walls[0].type, WALL_BLASTABLE);
}

// ---- Concave and convex split sides ----

TEST(SegMasks, ConvexSplitSideNeedsOneFaceConcaveBoth)
{
    load_row(2);
    // The shared side's corner (10, -10, 20) moved 2 into segment 1: split
    // along its lowest vertex, segment 0 is concave there, segment 1 convex.
    Vertices[5].z += 2 * 65536;
    validate_segment(&Segments[0]);
    validate_segment(&Segments[1]);
    ASSERT_EQ(Segments[0].sides[4].type, SIDE_IS_TRI_02);
    // A point behind the flat face of segment 0's side and in front of its
    // bent face: inside segment 0, outside segment 1.
    fix_vector p{9 << 16, -(9 << 16), 21 << 16};
    struct {
        int seg, side;
        bool bit;
    } cases[] = {{0, 4, false}, {1, 5, true}};
    for (auto &c : cases) {
        SCOPED_TRACE(c.seg);
        const side &sd = Segments[c.seg].sides[c.side];
        int nf, vl[6];
        create_abs_vertex_lists(&nf, vl, c.seg, c.side);
        const fix_vector *plane = &Vertices[vl[0] < vl[2] ? vl[0] : vl[2]];
        fix d0 = vm_dist_to_plane(&p, &sd.normals[0], plane);
        fix d1 = vm_dist_to_plane(&p, &sd.normals[1], plane);
        ASSERT_TRUE((d0 < -250) != (d1 < -250)) << d0 << " " << d1;
        EXPECT_EQ(((get_seg_masks(&p, c.seg, 0) >> 24) & (1u << c.side)) != 0, c.bit);
        fix dists[6];
        EXPECT_EQ((get_side_dists(&p, c.seg, dists) & (1 << c.side)) != 0, c.bit);
    }
    EXPECT_EQ(find_point_seg(&p, 1), 0);
    // Behind both faces the bit is set either way.
    fix_vector q{0, 0, 30 << 16};
    EXPECT_TRUE((get_seg_masks(&q, 0, 0) >> 24) & (1u << 4));
}

TEST(SideTypes, IllegalTypesEndTheProgram)
{
    load_row(1);
    Segments[0].sides[3].type = 0;
    fix_vector p{0, 0, 10 << 16};
    EXPECT_EXIT(
        {
            join_stdout_to_stderr();
            get_seg_masks(&p, 0, 0);
            std::exit(0);
        },
        testing::ExitedWithCode(1), lit_re("Error: Illegal side type, type = 0, segment # = 0, side # = 3"));
    EXPECT_EXIT(
        {
            join_stdout_to_stderr();
            get_num_faces(&Segments[0].sides[3]);
            std::exit(0);
        },
        testing::ExitedWithCode(1), lit_re("Error: Illegal type = 0"));
    EXPECT_EXIT(
        {
            join_stdout_to_stderr();
            get_seg_masks(&p, 1, 0);
            std::exit(0);
        },
        testing::ExitedWithCode(1),
        lit_re("Assertion failed: (segnum <= Highest_segment_index) && (segnum >= 0), file engine/main/gameseg"));
}

// ---- Joined sides ----

TEST(SideTypes, ConnectionChecksOfGoodFlippedAndBadSides)
{
    load_row(3);
    EXPECT_EQ(check_segment_connections(), 0);
    // A bent shared side split alike on both faces is good too.
    Vertices[4].z += 6554;
    for (int s = 0; s < 3; s++)
        validate_segment(&Segments[s]);
    EXPECT_EQ(check_segment_connections(), 0);
    EXPECT_EQ(check_norms(0, 4, 0, 1, 5, 1), 0);
    // The neighbour split along the other diagonal: its type is switched
    // back and no problem is counted.
    ASSERT_EQ(Segments[1].sides[5].type, SIDE_IS_TRI_13);
    Segments[1].sides[5].type = SIDE_IS_TRI_02;
    EXPECT_EQ(check_segment_connections(), 0);
    EXPECT_EQ(Segments[1].sides[5].type, SIDE_IS_TRI_13);
    // A normal that is not the exact negative of its neighbour's.
    Segments[2].sides[5].normals[0].z += 1;
    EXPECT_EQ(check_norms(1, 4, 0, 2, 5, 0), 1);
    EXPECT_EQ(check_segment_connections(), 1);
    Segments[2].sides[5].normals[0].z -= 1;
    // A quad against a split side.
    Segments[1].sides[5].type = SIDE_IS_QUAD;
    EXPECT_EQ(check_segment_connections(), 1);
    // validate_segment_all computes them again.
    validate_segment_all();
    EXPECT_EQ(check_segment_connections(), 0);
    validate_removable_wall(&Segments[2], 1, 9);
    EXPECT_EQ(Segments[2].sides[1].tmap_num, 9);
}

// ---- Travel distance through the segments ----

TEST(ConnectedDistance, PathsLimitsAndDoors)
{
    load_row(70);
    Num_walls = 0;
    auto centre = [](int s) { return fix_vector{0, 0, (20 * s + 10) << 16}; };
    fix_vector p0{0, 0, 10 << 16}, p1{3 << 16, 0, 75 << 16};
    // The same segment and adjacent ones: the straight distance.
    fix_vector q{0, 4 << 16, 14 << 16};
    EXPECT_EQ(find_connected_distance(&p0, 0, &q, 0, -1, 1), vm_vec_dist_quick(&p0, &q));
    EXPECT_EQ(Connected_segment_distance, 0);
    // Segments 0 to 3: p1, the centres of 2 and 1, p0.
    fix_vector c2 = centre(2), c1 = centre(1);
    fix want = vm_vec_dist_quick(&p1, &c2) + vm_vec_dist_quick(&c2, &c1) + vm_vec_dist_quick(&c1, &p0);
    EXPECT_EQ(find_connected_distance(&p0, 0, &p1, 3, -1, 1), want);
    EXPECT_EQ(Connected_segment_distance, 4);
    EXPECT_EQ(find_connected_distance(&p0, 0, &p1, 3, 30, 1), want);

    struct {
        int target, max_depth;
        bool found;
    } cases[] = {{29, 30, true},  {30, 30, false}, {31, 30, false}, {62, 100, false},
                 {61, 100, true}, {63, -1, true},  {64, -1, false}, {69, -1, false}};
    for (auto &c : cases) {
        SCOPED_TRACE(c.target);
        fix_vector t = centre(c.target);
        fix d = find_connected_distance(&p0, 0, &t, c.target, c.max_depth, 1);
        EXPECT_EQ(d != -1, c.found);
        EXPECT_EQ(Connected_segment_distance, c.found ? c.target + 1 : 1000);
        if (c.found) {
            EXPECT_EQ(d, 20 * c.target << 16);
        }
    }

    // A closed door: adjacent segments ignore it, farther ones go round or fail.
    lw_level L = lw_cube_row(4);
    lw_add_door(L, 1, 4);
    ASSERT_EQ(lw_load(L), 0);
    fix_vector a = centre(1), b = centre(2), c = centre(3);
    EXPECT_EQ(find_connected_distance(&a, 1, &b, 2, -1, 1), 20 << 16);
    EXPECT_EQ(Connected_segment_distance, 1);
    EXPECT_EQ(find_connected_distance(&a, 1, &c, 3, -1, WID_FLY_FLAG), -1);
    EXPECT_EQ(Connected_segment_distance, 1000);
    EXPECT_EQ(find_connected_distance(&a, 1, &c, 3, -1, WID_RENDER_FLAG | WID_RENDPAST_FLAG), 40 << 16);
}

// ---- Orientation, side vectors, random points, depths ----

TEST(SegmentShape, OrientationAndSideVectors)
{
    load_row(2);
    fix_matrix m;
    extract_orient_from_segment(&m, &Segments[1]);
    expect_vec_eq(m.fvec, fix_vector{0, 0, 65536});
    expect_vec_eq(m.uvec, fix_vector{0, 65536, 0});
    expect_vec_eq(m.rvec, fix_vector{65536, 0, 0});
    fix_vector v;
    extract_vector_from_segment(&Segments[1], &v, 5, 4);
    expect_vec_eq(v, fix_vector{0, 0, 20 << 16});
    extract_vector_from_segment(&Segments[1], &v, 3, 1);
    expect_vec_eq(v, fix_vector{0, 20 << 16, 0});
}

TEST(SegmentShape, RandomPointsLieBetweenTheCentreAndACorner)
{
    load_row(3);
    for (int i = 0; i < 200; i++) {
        fix_vector p;
        pick_random_point_in_seg(&p, 1);
        EXPECT_EQ(find_point_seg(&p, 1), 1);
        EXPECT_LE(std::abs(p.x), 5 << 16);
        EXPECT_LE(std::abs(p.y), 5 << 16);
        EXPECT_LE(std::abs(p.z - (30 << 16)), 5 << 16);
    }
}

TEST(SegmentDepths, BreadthFirstOverTheAllowedSegments)
{
    load_row(6);
    uint8_t depths[MAX_SEGMENTS] = {};
    // A start that may not be entered.
    EXPECT_EQ(set_segment_depths(2, depths), 1);
    EXPECT_EQ(depths[2], 0);
    // A start with no allowed neighbour.
    depths[2] = 9;
    EXPECT_EQ(set_segment_depths(2, depths), 2);
    EXPECT_EQ(depths[2], 1);
    EXPECT_EQ(depths[1], 0);
    // Both ways from 2; segment 5 behind the closed 4 keeps its old value.
    uint8_t d2[MAX_SEGMENTS] = {7, 7, 7, 7, 0, 7};
    EXPECT_EQ(set_segment_depths(2, d2), 4);
    EXPECT_EQ(d2[0], 3);
    EXPECT_EQ(d2[1], 2);
    EXPECT_EQ(d2[2], 1);
    EXPECT_EQ(d2[3], 2);
    EXPECT_EQ(d2[4], 0);
    EXPECT_EQ(d2[5], 7);
}

// ---- Compact positions ----

TEST(ShortPos, MatrixEntriesPositionAndVelocity)
{
    load_row(3);
    reset_objects(2);
    for (object *x : {&Objects[0], &Objects[1]}) {
        *x = object{};
        x->type = OBJ_CLUTTER;
        x->segnum = -1;
        x->next = x->prev = -1;
    }
    object *o = &Objects[1];
    o->pos = fix_vector{(3 << 16) + 0x3FF, -(2 << 16), (45 << 16) + 5};
    o->orientation = fix_matrix{{65536, -65536, -0xFFFF}, {0x8000, 0x7FFFFFFF, -1}, {0x1FF, 0x200, -0x200}};
    o->mtype.phys_info.velocity = fix_vector{5 << 16, -(1 << 16) - 1, 0xFFF};
    obj_link(1, 2);
    shortpos sp;
    create_shortpos(&sp, o);
    const int8_t want[9] = {127, 64, 0, -127, 127, 1, -128, -1, -1};
    for (int i = 0; i < 9; i++)
        EXPECT_EQ(sp.bytemat[i], want[i]) << i;
    EXPECT_EQ(sp.segment, 2);
    // Relative to the segment's first vertex (10, 10, 40), in 1/64 units.
    EXPECT_EQ(sp.xo, ((3 - 10) << 6));
    EXPECT_EQ(sp.yo, ((-2 - 10) << 6));
    EXPECT_EQ(sp.zo, (5 << 6));
    EXPECT_EQ(sp.velx, 5 << 4);
    EXPECT_EQ(sp.vely, -(1 << 4) - 1);
    EXPECT_EQ(sp.velz, 0);

    // Round trip into an object in another segment: relinked there.
    object *b = &Objects[0];
    obj_link(0, 0);
    extract_shortpos(b, &sp);
    EXPECT_EQ(b->segnum, 2);
    EXPECT_EQ(Segments[2].objects, 0);
    EXPECT_EQ(b->pos.x, 3 << 16);
    EXPECT_EQ(b->pos.z, 45 << 16);
    EXPECT_EQ(b->orientation.rvec.x, 127 << 9);
    EXPECT_EQ(b->orientation.uvec.y, 127 << 9);
    EXPECT_EQ(b->orientation.rvec.z, -128 << 9);
    EXPECT_EQ(b->mtype.phys_info.velocity.y, -(17 << 12));
    sp.segment = 3;
    EXPECT_EXIT(
        {
            join_stdout_to_stderr();
            extract_shortpos(b, &sp);
            std::exit(0);
        },
        testing::ExitedWithCode(1),
        lit_re("Assertion failed: (segnum >= 0) && (segnum <= Highest_segment_index), file engine/main/gameseg"));
}
