// The object slots: their reset for a level, the per-segment lists, and
// moving objects into the segments that contain them.
#include <gtest/gtest.h>

#include <vector>

#include "engine/data/gamemine.h"
#include "engine/world/object.h"
#include "engine/world/segment.h"
#include "tests/support/death.h"
#include "tests/support/level_writer.h"

// Loads a row of cubes 20 long from z 0 and checks how object slots are freed, linked into segment
// lists and moved to the segment that holds them. A test loads the row first, then resets the
// slots, then places objects, since linking needs an existing segment. Expected assertion failures
// run in a child process, so the lists of the test program stay as they were.
static void load_row(int n)
{
    std::vector<uint8_t> b = lw_build(lw_cube_row(n));
    ASSERT_EQ(load_mine_data_zol(b.data(), (int32_t)b.size(), 20), 0);
    for (object &o : Objects)
        o.next = o.prev = -1;
}

// Blanks slot i and links it into seg. The segment number has to be -1 before obj_link, which
// asserts it. The position is not checked against seg, so an object can be put in the wrong
// segment on purpose.
static object *place(int i, int seg, fix z)
{
    object *o = &Objects[i];
    *o = object{};
    o->type = OBJ_CLUTTER;
    o->segnum = -1;
    o->pos = fix_vector{0, 0, z};
    obj_link(i, seg);
    return o;
}

TEST(Objects, ResetFreesTheSlotsAbove)
{
    Objects[5].type = OBJ_ROBOT;
    Objects[2].type = OBJ_ROBOT;
    // The argument is the count of slots kept: 3 keeps slots 0 to 2 and frees slot 5.
    reset_objects(3);
    EXPECT_EQ(Highest_object_index, 2);
    EXPECT_EQ(num_objects, 3);
    EXPECT_EQ(Objects[5].type, OBJ_NONE);
    EXPECT_EQ(Objects[5].segnum, -1);
    EXPECT_EQ(free_obj_list[799], 799);
    EXPECT_EQ(Objects[2].type, OBJ_ROBOT);
    // The exit with 0 is reached only if the assertion does not fire, and then the expected status
    // 1 fails the test.
    EXPECT_EXIT(
        {
            join_stdout_to_stderr();
            reset_objects(0);
            std::exit(0);
        },
        testing::ExitedWithCode(1), lit_re("Assertion failed: num_objects>0, file engine/main/object"));
}

TEST(Objects, LinkPutsAtTheHeadAndUnlinkMends)
{
    load_row(2);
    reset_objects(4);
    place(1, 0, 5 << 16);
    place(2, 0, 6 << 16);
    place(3, 0, 7 << 16);
    // Each link goes in at the head, so the list reads 3, 2, 1.
    EXPECT_EQ(Segments[0].objects, 3);
    EXPECT_EQ(Objects[3].next, 2);
    EXPECT_EQ(Objects[2].prev, 3);
    EXPECT_EQ(Objects[1].next, -1);
    obj_unlink(2);
    EXPECT_EQ(Objects[3].next, 1);
    EXPECT_EQ(Objects[1].prev, 3);
    EXPECT_EQ(Objects[2].segnum, -1);
    obj_unlink(3);
    EXPECT_EQ(Segments[0].objects, 1);
    EXPECT_EQ(Objects[1].prev, -1);
    EXPECT_EXIT(
        {
            join_stdout_to_stderr();
            obj_link(1, 1);
            std::exit(0);
        },
        testing::ExitedWithCode(1), lit_re("Assertion failed: obj->segnum == -1"));
    // Meets the first assertion so that the second is reached: a row of two has segments 0 and 1,
    // and 2 is one past the end.
    Objects[2].segnum = -1;
    EXPECT_EXIT(
        {
            join_stdout_to_stderr();
            obj_link(2, 2);
            std::exit(0);
        },
        testing::ExitedWithCode(1), lit_re("Assertion failed: segnum>=0 && segnum<=Highest_segment_index"));
}

TEST(Objects, FixObjectSegsRelinksOrCentres)
{
    load_row(3);
    reset_objects(3);
    // z 45 lies in segment 2 (40 to 60) though linked to 0, z 70 lies beyond the row's end at 60,
    // and z 30 is already right in segment 1.
    object *moved = place(0, 0, 45 << 16);
    object *outside = place(1, 1, 70 << 16);
    object *stays = place(2, 1, 30 << 16);
    fix_object_segs();
    EXPECT_EQ(moved->segnum, 2);
    EXPECT_EQ(Segments[2].objects, 0);
    EXPECT_EQ(Segments[0].objects, -1);
    EXPECT_EQ(outside->segnum, 1);
    // No segment holds z 70, so the object keeps segment 1 and moves to its centre, (20 + 40) / 2
    // = 30.
    EXPECT_EQ(outside->pos.z, 30 << 16);
    EXPECT_EQ(stays->segnum, 1);
}

TEST(Objects, CheckAndFixMatrixRebuildsFromForwardAndUp)
{
    // Forward is 5.0 long and up leans 0.25 towards it; the result has unit vectors, and up has
    // lost the lean.
    fix_matrix m{{3 << 16, 0, 0}, {0, 2 << 16, 1 << 14}, {0, 0, 5 << 16}};
    check_and_fix_matrix(&m);
    EXPECT_EQ(m.fvec.z, 65536);
    EXPECT_EQ(m.uvec.y, 65536);
    EXPECT_EQ(m.uvec.z, 0);
    EXPECT_EQ(m.rvec.x, 65536);
}
