// Segment geometry: side types and normals from the corners, the masks of
// a point against a segment, and finding the segment of a point.
#include <gtest/gtest.h>

#include <vector>

#include "engine/data/gamemine.h"
#include "engine/world/gameseg.h"
#include "engine/world/segment.h"
#include "engine/gameplay/wall.h"
#include "tests/support/death.h"
#include "tests/support/level_writer.h"

// Builds rows of cubes, loads them as a mine and checks the geometry code against them: side types
// and normals, point and sphere masks, point lookup and wall passability. A row runs along z, 20
// units a cube, so cube i spans z from 20i to 20(i+1); side 4 faces the next cube, side 5 the
// previous one, and side 2 lies at x = 10. load_row refills the global Segments and Vertices, and
// a test that then moves a vertex has to call validate_segment before it reads types or normals
// again.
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
    // Side 2 is at x = 10, so its inward normal points towards lower x: -65536 is -1.0 in 16.16
    // fixed point.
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
    // Face 0 on one side of the shared diagonal is face 1 seen from the other cube, hence the
    // crossed indices.
    expect_vec_eq(a.normals[0], neg(b.normals[1]));
    expect_vec_eq(a.normals[1], neg(b.normals[0]));
}

TEST(SideTypes, CornerAtTheSmallestDistanceIsClassifiedWithoutOverflow)
{
    load_row(2);
    // As a signed value this is -32758.0; taking off the 10.0 of a plane at y = 10 gives
    // 0x80000000, whose absolute value does not fit in 32 bits.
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
    // The corner goes from -6554 to -200, about 0.003 units off the plane, which still counts as
    // flat.
    Vertices[0].z += 6554 - 200; // within the tolerance again
    validate_segment(&Segments[0]);
    EXPECT_EQ(Segments[0].sides[5].type, SIDE_IS_QUAD);
}

TEST(SideTypes, SideWithARepeatedVertexEndsTheProgram)
{
    load_row(1);
    Segments[0].vertex_nums[1] = 0;
    // The statement runs in a child process and its stderr is matched, so stdout is joined to it
    // first. If the assertion did not fire, exit(0) would end the child with the wrong code and
    // fail the test.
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
    // The centre is at x = 9.5 and the radius is 1, so the sphere reaches 10.5 and crosses side 2.
    // Bits 0-15 hold two face bits a side (side 2 starts at bit 4), bits 16-23 the sides touched,
    // and bits 24 up the sides the centre itself is behind, here none.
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
    // The bound is -32767.0. A sum wrapped to 32 bits would come out as 0, and so would its half.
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

TEST(PointSeg, TracedFromAHintOrScanned)
{
    load_row(4);
    fix_vector p{0, 0, 75 << 16};
    // Cube 3 spans z 60 to 80. From hint 0 the search has to cross three shared sides; -1 gives no
    // hint.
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
    // The answer is a side of the second argument: cube 2 meets cube 1 at its side 5.
    EXPECT_EQ(find_connect_side(&Segments[1], &Segments[2]), 5);
}

TEST(Doorway, WallKinds)
{
    load_row(2);
    Num_walls = 4;
    Segments[0].sides[4].wall_num = 0;
    // A fresh wall clears the state and flags left by the previous kind, which would otherwise
    // change the result.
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
    // With one wall in use, reset_walls clears entry 1 but must leave entry 0 as it was.
    Num_walls = 1;
    reset_walls();
    EXPECT_EQ(Walls[1].trigger, -1);
    EXPECT_EQ(Walls[1].clip_num, -1);
    EXPECT_EQ(Walls[0].type, WALL_BLASTABLE);
}
