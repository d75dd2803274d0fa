// The segment walk: clip windows, the behind-eye test, window unions,
// the deep limits, glass, the side flags; the object lists with migration,
// continuation lists and the 49-object cap; the far-to-near sort, safe
// under any comparator.
#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <vector>

#include "engine/base/error.h"
#include "engine/gameplay/wall.h"
#include "tests/support/writers/level_writer.h"
#include "tests/support/setups/render_setup.h"

namespace {

// Builds small levels out of cubes, puts a camera in them and checks what the render walk and the
// object lists leave in the engine's global arrays. A level is loaded first; walk_from then places
// the viewer, starts a frame and fills Render_list, and build_object_lists hangs the objects on
// the entries of that list. The arrays outlive a test, so the fixture resets the render state
// before each of its tests. The window code and sorting tests need no level and call their
// function directly.
const fix U = F1_0;
// Global because the log callback that fills it captures nothing; the test clears it before use.
std::vector<std::string> Test_int3;

fix_vector v3(double x, double y, double z)
{
    return fix_vector{(fix)(x * U), (fix)(y * U), (fix)(z * U)};
}

lw_level grid(int nx, int ny, int nz)
{
    return lw_cube_block(nx, ny, nz);
}

class Walk : public testing::Test {
protected:
    render_canvas canvas{640, 480};
    void SetUp() override { render_state_reset(); }
    // Returns void because ASSERT_EQ leaves its function with a plain return.
    void load(const lw_level &L)
    {
        ASSERT_EQ(lw_load(L), 0);
        Zol_objects_enabled = 1;
    }
    // A viewer object at eye looking along fwd, and the walk from its segment.
    int walk_from(fix_vector eye, fix_vector fwd)
    {
        int seg = find_point_seg(&eye, 0);
        // An ASSERT cannot stand in a function that returns a value, so a point outside the level
        // is only reported here.
        EXPECT_GE(seg, 0);
        if (viewer < 0)
            viewer = obj_create(OBJ_CAMERA, 0, seg, &eye, nullptr, U, CT_NONE, MT_NONE, RT_NONE);
        // The viewer object is made once and then only moved, so several walks in one level leave
        // a single camera among the objects.
        render_place_viewer(viewer, eye, render_look_along(fwd));
        // Ends the use of vertices rotated for an earlier eye; without it a second walk would see
        // the level from the old place.
        render_start_frame();
        build_segment_list(seg);
        return seg;
    }
    // Counts the entries instead of stopping at the first, so a segment listed twice shows up as
    // 2.
    int listed(int seg) const
    {
        int n = 0;
        for (int i = 0; i < N_render_segs; i++)
            n += Render_list[i] == seg;
        return n;
    }
    // Object number of the camera, -1 until the first walk makes one.
    int viewer = -1;
};

TEST_F(Walk, ClosedRoomListsOnlyItsOwnSegmentWithNoTerminalEntry)
{
    load(grid(1, 1, 1));
    walk_from(v3(0, 0, 10), v3(0, 0, 1));
    EXPECT_EQ(N_render_segs, 1);
    // Equal to the length of the list, so the range of terminal entries is empty.
    EXPECT_EQ(first_terminal_seg, 1);
    EXPECT_EQ(Orig_list_end, 1);
    EXPECT_EQ(render_windows[0].left, 0);
    EXPECT_EQ(render_windows[0].bot, 479);
}

TEST_F(Walk, ClassicDepthStopsAtSixteenLevelsAndTheDeepWalkGoesOn)
{
    load(lw_cube_row(25));
    walk_from(v3(0, 0, 2), v3(0, 0, 1));
    // The start segment and one more for each of 16 levels. Entries 0 and 1 both have depth 0, so
    // entry 16 has depth 15.
    EXPECT_EQ(N_render_segs, 17);
    EXPECT_EQ(Orig_list_end, 17);
    for (int i = 0; i < N_render_segs; i++) {
        EXPECT_EQ(Render_list[i], i);
        EXPECT_EQ(Seg_depth[i], i == 0 ? 0 : i - 1);
    }
    // The last level's entries are the terminal ones.
    EXPECT_EQ(first_terminal_seg, 16);

    Render_full_depth = 1;
    Render_seg_limit = MAX_RENDER_SEGS;
    walk_from(v3(0, 0, 2), v3(0, 0, 1));
    EXPECT_EQ(N_render_segs, 25);
    EXPECT_EQ(Orig_list_end, 17) << "the length at level 16";
    EXPECT_EQ(Seg_depth[24], 23);
}

TEST_F(Walk, EntryLimitsAndTheClassicLengthOfADeepWalk)
{
    load(grid(10, 10, 9));
    walk_from(v3(1, 1, 2), v3(0, 0, 1));
    // The block has 10 * 10 * 9 = 900 segments, enough to meet the entry limit before the walk
    // runs out of level.
    EXPECT_EQ(N_render_segs, 500) << "the classic walk ends at its entry limit";
    EXPECT_LT(first_terminal_seg, 500);
    EXPECT_EQ(Orig_list_end, 500);

    Render_full_depth = 1;
    Render_seg_limit = MAX_RENDER_SEGS;
    walk_from(v3(1, 1, 2), v3(0, 0, 1));
    EXPECT_GT(N_render_segs, 500);
    EXPECT_LE(Orig_list_end, 500);
    int depth = 0;
    for (int i = 0; i < N_render_segs; i++)
        depth = std::max<int>(depth, Seg_depth[i]);
    // The classic walk down a row ends at depth 15, so 16 can only come from the deep walk.
    EXPECT_GE(depth, 16);
}

TEST_F(Walk, SegmentSeenThroughTwoDoorwaysKeepsItsFirstPlaceWithTheUnionWindow)
{
    // A 2 x 2 block: A (0), B beside it along x (1), C along z (2), D (3)
    // behind both. Each way to D alone gives one window.
    const fix_vector eye = v3(-16, 0, 2), fwd = v3(1, 0, 1);
    // Loads the block, with one passage closed if asked, and gives the window through which D is
    // seen. A blocked_seg of -1 leaves all passages open.
    auto d_window = [&](int blocked_seg, int blocked_side) {
        lw_level L = grid(2, 1, 2);
        if (blocked_seg >= 0) {
            // The passage is closed from both segments, so that neither leads into the other.
            int other = L.segments[(size_t)blocked_seg].children[blocked_side];
            L.segments[(size_t)blocked_seg].children[blocked_side] = -1;
            L.segments[(size_t)other].children[Side_opposite[blocked_side]] = -1;
        }
        load(L);
        // The camera belonged to the level before this load; -1 makes walk_from create a new one.
        viewer = -1;
        walk_from(eye, fwd);
        EXPECT_EQ(listed(3), 1);
        // An unlisted D has position -1, which must not be used as an index; the empty window
        // stands in for it.
        return render_pos[3] >= 0 ? render_windows[render_pos[3]] : window_rect{};
    };
    window_rect via_b = d_window(2, 2); // C's side to D closed
    window_rect via_c = d_window(1, 4); // B's side to D closed
    // If both ways gave the same window, the union would equal each of them and the checks below
    // would prove nothing.
    ASSERT_FALSE(via_b.left == via_c.left && via_b.right == via_c.right && via_b.top == via_c.top &&
                 via_b.bot == via_c.bot);

    d_window(-1, 0);
    EXPECT_EQ(N_render_segs, 4);
    EXPECT_EQ(render_pos[3], 3) << "D stays where it was first listed";
    EXPECT_EQ(Seg_depth[3], 1);
    const window_rect &w = render_windows[3];
    // The union is the rectangle around both windows: the smaller left and top, the larger right
    // and bottom.
    EXPECT_EQ(w.left, std::min(via_b.left, via_c.left));
    EXPECT_EQ(w.top, std::min(via_b.top, via_c.top));
    EXPECT_EQ(w.right, std::max(via_b.right, via_c.right));
    EXPECT_EQ(w.bot, std::max(via_b.bot, via_c.bot));
}

TEST_F(Walk, SideWhollyBehindTheEyeIsNeverEntered)
{
    load(lw_cube_row(3));
    // The eye is in the middle segment, which runs from z = 20 to 40, two units before its far
    // side.
    walk_from(v3(0, 0, 38), v3(0, 0, 1));
    EXPECT_EQ(render_pos[0], -1) << "the open side at z = 20 lies behind the eye";
    EXPECT_GE(render_pos[2], 0);
    // Turned round, the same side is entered.
    walk_from(v3(0, 0, 38), v3(0, 0, -1));
    EXPECT_GE(render_pos[0], 0);
    EXPECT_EQ(render_pos[2], -1);
}

TEST_F(Walk, WindowOfAChildIsTheSidesOutlineWithinTheWindow)
{
    load(lw_cube_row(2));
    walk_from(v3(0, 0, 5), v3(0, 0, 1));
    ASSERT_EQ(N_render_segs, 2);
    const window_rect &w = render_windows[1];
    // The side at z = 20 seen from 15 units: a centred square.
    EXPECT_GT(w.left, 0);
    EXPECT_LT(w.right, 639);
    // The canvas centre is (0 + 639) / 2 = 319.5 across and (0 + 479) / 2 = 239.5 down; 1.5 pixels
    // are left for rounding.
    EXPECT_NEAR((w.left + w.right) / 2.0, 319.5, 1.5);
    EXPECT_NEAR((w.top + w.bot) / 2.0, 239.5, 1.5);
    EXPECT_LT(w.right - w.left, 639);
}

TEST_F(Walk, GlassWindowLetsTheWalkThroughOnlyWithItsRepair)
{
    render_textures tex({30, 111});
    Texture_glass[1] = 1;
    lw_level L = lw_cube_row(2);
    lw_add_grating(L, 0, 4, 0);
    load(L);
    // The overlay goes on both faces of the passage, side 4 of segment 0 and side 5 of segment 1.
    for (int s : {0, 1})
        Segments[s].sides[s == 0 ? 4 : 5].tmap_num2 = 1;
    EXPECT_EQ(render_side_flags(&Segments[0], 4), RENDER_FLAG | RENDER_PAST_FLAG);
    walk_from(v3(0, 0, 5), v3(0, 0, 1));
    EXPECT_EQ(N_render_segs, 2);

    Zol_fix_glass_windows = 0;
    // Without RENDER_PAST_FLAG the side is still drawn, but the walk below stops at it and lists
    // one segment.
    EXPECT_EQ(render_side_flags(&Segments[0], 4), RENDER_FLAG);
    walk_from(v3(0, 0, 5), v3(0, 0, 1));
    EXPECT_EQ(N_render_segs, 1);
    // The glass table is global, so the entry is cleared again for later tests.
    Texture_glass[1] = 0;
}

TEST_F(Walk, SideFlagsOfSolidOutsideOpenAndWalledSides)
{
    lw_level L = lw_cube_row(3);
    lw_add_door(L, 0, 4);
    // A child of -2 marks the outside of the level, unlike -1 for a solid side.
    L.segments[2].children[4] = -2;
    load(L);
    EXPECT_EQ(render_side_flags(&Segments[0], 0), RENDER_FLAG);
    EXPECT_EQ(render_side_flags(&Segments[2], 4), WID_EXTERNAL_FLAG);
    // An open side with no wall has nothing to draw, hence no RENDER_FLAG.
    EXPECT_EQ(render_side_flags(&Segments[1], 4), WID_FLY_FLAG | RENDER_PAST_FLAG);
    EXPECT_EQ(render_side_flags(&Segments[0], 4), wall_is_doorway(&Segments[0], 4));
    EXPECT_EQ(render_side_flags(&Segments[0], 4), RENDER_FLAG) << "a closed door";
}

TEST(WalkWindow, PointCodesAgainstAWindow)
{
    const window_rect w{10, 20, 30, 40};
    // The bits are 1 left, 2 right, 4 above and 8 below, and a point on the border already counts
    // as outside: x = 10 gives 1. The point (31, 41) is right and below, 2 + 8 = 10.
    struct {
        int x, y, code;
    } cases[] = {{20, 30, 0}, {10, 30, 1}, {5, 30, 1}, {30, 30, 2}, {20, 20, 4}, {20, 40, 8}, {0, 0, 5}, {31, 41, 10}};
    for (auto &c : cases)
        EXPECT_EQ(code_window_point(c.x, c.y, &w), c.code) << c.x << "," << c.y;
}

TEST_F(Walk, EachVertexIsRotatedOncePerFrame)
{
    load(lw_cube_row(2));
    walk_from(v3(0, 0, 5), v3(0, 0, 1));
    // A changed world vertex keeps its rotation until the next frame.
    g3_point before = Segment_points[0];
    Vertices[0].x += 5 * U;
    rotate_list(8, Segments[0].vertex_nums);
    EXPECT_EQ(Segment_points[0].vec.x, before.vec.x);
    render_start_frame();
    rotate_list(8, Segments[0].vertex_nums);
    EXPECT_NE(Segment_points[0].vec.x, before.vec.x);
    // With a count of zero the null list is not read.
    EXPECT_EQ(rotate_list(0, nullptr), 0xff00);
}

// ---- Object lists ----

class ObjectLists : public Walk {
protected:
    // Collects the objects of one entry in drawing order. n and slot are the cursor that
    // render_list_next moves along the chain of lists until it answers -1.
    std::vector<int> list_of(int entry) const
    {
        std::vector<int> objs;
        int n = entry, slot = 0;
        for (int v; (v = render_list_next(&n, &slot)) != -1;)
            objs.push_back(v);
        return objs;
    }
    int add(uint8_t type, fix_vector pos, fix size, int seg = 0)
    {
        return obj_create(type, 0, seg, &pos, nullptr, size, CT_NONE, MT_NONE, RT_NONE);
    }
};

TEST_F(ObjectLists, FiftiethObjectOfASegmentIsLeftOutAndTheRestDrawFarToNear)
{
    load(grid(1, 1, 1));
    walk_from(v3(0, 0, 1), v3(0, 0, 1));
    // Spreads the objects over columns, rows and five depths: number 54 lands at x = 4, y = 4, z =
    // 16. At this size they all stay inside the one segment.
    for (int i = 0; i < 55; i++)
        ASSERT_GE(add(OBJ_CLUTTER, v3(-8 + (i % 8) * 2, -8 + (i / 8) * 2, 4 + (i % 5) * 3), U / 8), 0);
    build_object_lists(N_render_segs);
    std::vector<int> objs = list_of(0);
    ASSERT_EQ(objs.size(), 49u);
    for (size_t i = 1; i < objs.size(); i++)
        EXPECT_GE(vm_vec_dist_quick(&Objects[objs[i - 1]].pos, &Viewer_eye),
                  vm_vec_dist_quick(&Objects[objs[i]].pos, &Viewer_eye));

    // Drawn: the 49 of the list.
    Zol_objects_enabled = 1;
    render_mine(0, 0);
    int drawn = 0;
    for (int i = 0; i <= Highest_object_index; i++)
        drawn += object_rendered[i];
    EXPECT_EQ(drawn, 49);
}

TEST_F(ObjectLists, FullListsChainIntoContinuationLists)
{
    load(grid(1, 1, 1));
    walk_from(v3(0, 0, 1), v3(0, 0, 1));
    for (int i = 0; i < 11; i++)
        add(OBJ_CLUTTER, v3(i - 5, 0, 10), U / 8);
    build_object_lists(N_render_segs);
    // The 11 objects and the camera itself. Each list holds four, and slot 4 of a full one carries
    // the negated number of the next, so 12 take three lists.
    EXPECT_EQ(list_of(0).size(), 12u);
    EXPECT_EQ(render_obj_list[0][4], -FIRST_CONTINUATION_LIST);
    EXPECT_EQ(render_obj_list[FIRST_CONTINUATION_LIST][4], -(FIRST_CONTINUATION_LIST + 1));

    // Without continuation lists left the further objects are not drawn.
    set_log_func([](const char *kind, const char *msg) {
        if (std::string(kind) == "Int3")
            Test_int3.push_back(msg);
    });
    Test_int3.clear();
    // Leaves a single continuation list: four objects in the first list and four in the second
    // make 8.
    Obj_lists_end = FIRST_CONTINUATION_LIST + 1;
    build_object_lists(N_render_segs);
    // The callback is removed before the checks, so a failing one cannot leave it installed.
    set_log_func(nullptr);
    EXPECT_EQ(list_of(0).size(), 8u);
    ASSERT_FALSE(Test_int3.empty());
    EXPECT_EQ(Test_int3[0], "file engine/main/render, line 1761");
}

TEST_F(ObjectLists, ObjectReachingIntoANearerListedSegmentIsDrawnFromIt)
{
    load(lw_cube_row(3));
    walk_from(v3(0, 0, 5), v3(0, 0, 1));
    // The row's borders are at z = 20 and 40. This object spans 18 to 24 and reaches segment 0;
    // the next spans 27 to 33 and stays; the third spans 38 to 44 and reaches segment 1.
    int near_side = add(OBJ_CLUTTER, v3(0, 0, 21), 3 * U, 1);
    int inside = add(OBJ_CLUTTER, v3(0, 0, 30), 3 * U, 1);
    int deep = add(OBJ_CLUTTER, v3(0, 0, 41), 3 * U, 2);
    int reactor = obj_create(OBJ_CNTRLCEN, 0, 1, &Objects[near_side].pos, nullptr, 3 * U, CT_NONE, MT_NONE, RT_NONE);
    build_object_lists(N_render_segs);
    std::vector<int> l0 = list_of(0), l1 = list_of(1), l2 = list_of(2);
    EXPECT_EQ(std::count(l0.begin(), l0.end(), near_side), 1);
    EXPECT_EQ(std::count(l1.begin(), l1.end(), inside), 1);
    EXPECT_EQ(std::count(l1.begin(), l1.end(), deep), 1) << "one step nearer";
    EXPECT_EQ(std::count(l1.begin(), l1.end(), reactor), 1) << "the reactor never moves";
}

// ---- Sorting ----

TEST(RenderSort, InsertionSortKeepsEveryItemWhateverTheComparatorAnswers)
{
    // The fixed seed makes a failure repeatable; static lets the lambda use it without a capture.
    static std::mt19937 rng(77);
    auto random_cmp = [](const sort_item *, const sort_item *) { return (int)(rng() % 3) - 1; };
    for (int n = 0; n <= MAX_SORT_ITEMS; n++)
        for (int round = 0; round < 20; round++) {
            // One guard before and one after the n items. Each objnum is its own index, so a lost,
            // doubled or overwritten item can be told.
            std::vector<sort_item> items((size_t)n + 2);
            for (int i = 0; i < n + 2; i++)
                items[(size_t)i] = {i, (fix)(rng() % 1000)};
            // The items beyond n are guards that must stay untouched.
            sort_items(items.data() + 1, n, random_cmp);
            EXPECT_EQ(items[0].objnum, 0);
            EXPECT_EQ(items[(size_t)n + 1].objnum, n + 1);
            std::vector<int> got;
            for (int i = 1; i <= n; i++)
                got.push_back(items[(size_t)i].objnum);
            // Ordering the numbers shows that they are still exactly 1 to n, whatever order the
            // sort chose.
            std::sort(got.begin(), got.end());
            for (int i = 0; i < n; i++)
                ASSERT_EQ(got[(size_t)i], i + 1);
        }
}

TEST(RenderSort, FireballsAndWeaponsWithinReachSortNearer)
{
    Objects[1].type = OBJ_ROBOT, Objects[1].size = 2 * U;
    Objects[2].type = OBJ_FIREBALL, Objects[2].size = 2 * U;
    Objects[3].type = OBJ_WEAPON, Objects[3].size = U;
    // The sizes of robot and fireball add up to 4. The near fireball is 12 - 10 = 2 behind the
    // robot and counts as nearer; the far one is 10 behind and goes by distance.
    sort_item robot{1, 10 * U}, fire{2, 12 * U}, far_fire{2, 20 * U}, weapon{3, 13 * U};
    EXPECT_EQ(sort_func(&fire, &robot), -1) << "farther but within the sum of the sizes";
    EXPECT_EQ(sort_func(&robot, &fire), 1);
    EXPECT_EQ(sort_func(&far_fire, &robot), 1);
    EXPECT_EQ(sort_func(&weapon, &fire), 1) << "two of the kind: by distance";
    EXPECT_EQ(sort_func(&robot, &robot), 0);
    // The slots are freed again, as the object table is shared with the other tests.
    for (int i = 1; i <= 3; i++)
        Objects[i].type = OBJ_NONE;
}

} // namespace
