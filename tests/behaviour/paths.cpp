// Creature paths: a goal beyond the depth, more than 32 segments, the door
// pair rule, station segments, the 5.5-unit climb, and the person models.
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "engine/base/settings.h"
#include "engine/behaviour/paths.h"
#include "engine/creatures/ailrec.h"
#include "engine/creatures/objinit.h"
#include "engine/creatures/objrec.h"
#include "engine/data/tblrpg.h"
#include "engine/world/object.h"
#include "engine/world/segment.h"
#include "engine/world/walls.h"
#include "engine/world/gamestate.h"
#include "tests/support/setups/objlayer.h"
#include "tests/support/writers/level_writer.h"

class Paths : public testing::Test {
protected:
    static void SetUpTestSuite() { objlayer_root("tarven-paths"); }
    void SetUp() override { objlayer_begin(); }
    void TearDown() override
    {
        Orig_obj = 0;
        Zol_fix_door_pair = 1;
        objlayer_end();
    }
    static object *kobold(double z)
    {
        objlayer_tables("$MONSTER name=Kobold max_hit_points=8\n");
        monster_ext_build();
        object *o = objlayer_object(OBJ_ROBOT, 0, objlayer_v(0, 0, z), CT_AI, MT_PHYSICS, RT_NONE);
        o->zol_flags = ZF_HOSTILE;
        return o;
    }
    static std::vector<int> find(const object *o, int end, int depth)
    {
        int16_t out[AI_PATH_MAX];
        int n = zol_ai_find_path(o, o->segnum, end, out, depth, 0, -1);
        return std::vector<int>(out, out + n);
    }
};

TEST_F(Paths, DepthAndLengthLimits)
{
    objlayer_mine_level(lw_cube_row(45));
    object *o = kobold(10);
    std::vector<int> p = find(o, 44, -1);
    ASSERT_EQ(p.size(), 31u) << "a goal beyond depth 30 gives the last segment queued";
    EXPECT_EQ(p.front(), 0);
    EXPECT_EQ(p.back(), 30);
    p = find(o, 40, 44);
    ASSERT_EQ(p.size(), 32u) << "41 segments keep the 32 nearest the start";
    EXPECT_EQ(p.back(), 31);
    p = find(o, 3, -1);
    EXPECT_EQ(p, (std::vector<int>{0, 1, 2, 3}));
    for (int end : {29, 30}) {
        p = find(o, end, -1);
        ASSERT_EQ(p.size(), (size_t)end + 1) << end << ": a goal at or short of the depth";
        EXPECT_EQ(p.back(), end);
    }
    EXPECT_EQ(find(o, -2, 0), std::vector<int>{0}) << "depth 0 stops at the start";
}

// A closed door from 1 to 2 whose far face is locked: with the door pair
// rule the creature may not pass; without it the near face decides.
TEST_F(Paths, DoorPairRuleAndLockedDoors)
{
    lw_level L = lw_cube_row(4);
    int w = lw_add_door(L, 1, 4);
    objlayer_mine_level(L);
    object *o = kobold(10);
    Orig_obj = 1; // without the improved AI the type's door opening decides
    Monster_ext[0].door_opening = 1;
    Walls[w].keys = Walls[w + 1].keys = KEY_NONE;
    ASSERT_EQ(opens_doors(o), 1);
    EXPECT_EQ(find(o, 3, -1).size(), 4u) << "an unlocked pair";
    Walls[w + 1].flags |= WALL_DOOR_LOCKED;
    struct {
        int fix, unlocked;
        size_t length;
    } cases[] = {{1, 0, 2}, {0, 1, 4}};
    for (auto &c : cases) {
        Zol_fix_door_pair = c.fix;
        EXPECT_EQ(zol_creature_door_unlocked(o, 1, 4), c.unlocked) << c.fix;
        EXPECT_EQ(find(o, 3, -1).size(), c.length) << c.fix << ": the goal beyond gives the farthest reached";
    }
    Walls[w].keys = 2;
    EXPECT_EQ(zol_creature_door_unlocked(o, 1, 4), 0) << "a key door";
    EXPECT_EQ(zol_creature_door_unlocked(o, 0, 4), 0) << "no wall";
    Monster_ext[0].door_opening = 0;
    Walls[w].keys = KEY_NONE;
    Walls[w + 1].flags = 0;
    EXPECT_TRUE(find(o, 3, -1).empty()) << "without doors the walled segments are left out";
}

// Fuel and repair segments are closed to the search unless it starts or
// ends in one.
TEST_F(Paths, StationSegmentsClosedButAtTheEnds)
{
    objlayer_mine_level(lw_cube_row(5));
    object *o = kobold(10);
    for (uint8_t special : {1, 2}) {
        Segments[2].special = special;
        EXPECT_EQ(find(o, 4, -1), (std::vector<int>{0, 1})) << +special << ": the farthest reached";
        EXPECT_EQ(find(o, 2, -1), (std::vector<int>{0, 1, 2})) << +special << ": the goal itself";
        int16_t out[AI_PATH_MAX];
        int n = zol_ai_find_path(o, 2, 4, out, -1, 0, -1);
        EXPECT_EQ(std::vector<int>(out, out + n), (std::vector<int>{2, 3, 4})) << +special << ": the start itself";
    }
    Segments[2].special = 3;
    EXPECT_EQ(find(o, 4, -1).size(), 5u) << "other specials are open";
}

// A walking creature under the improved AI does not climb out through the
// top of a 20-unit cube; a flying one does.
TEST_F(Paths, NoClimbThroughATopHigherThanFiveAndAHalf)
{
    lw_level L;
    lw_add_cube(L, fix_vector{0, 0, 10 << 16}, 10 << 16);
    lw_join_cube(L, 0, 1);
    lw_compute_sides(L);
    objlayer_mine_level(L);
    object *o = kobold(10);
    Zol_improved_ai = 1;
    Orig_obj = 0;
    EXPECT_TRUE(find(o, 1, -1).empty());
    o->effects |= FX_FLYING;
    EXPECT_EQ(find(o, 1, -1).size(), 2u);
    Orig_obj = 1;
    o->effects = 0;
    EXPECT_EQ(find(o, 1, -1).size(), 2u) << "without the improved AI";
}

TEST_F(Paths, PersonModels)
{
    struct {
        const char *name;
        int person;
    } cases[] = {{"HUM_guard.pof", 1}, {"kobold.pof", 1}, {"mur.pof", 1}, {"murx.pof", 0}, {"hum", 0},
                 {"rat.pof", 0},       {"ArmTroll2", 1},  {"", 0},        {nullptr, 0}};
    for (auto &c : cases)
        EXPECT_EQ(zol_model_is_person(c.name), c.person) << (c.name ? c.name : "null");
}

// The path makers on a row of ten cubes: what each one searches and what it
// leaves in the creature's record.
class PathMakers : public Paths {
protected:
    void SetUp() override
    {
        Paths::SetUp();
        objlayer_mine_level(lw_cube_row(12));
        o = kobold(10);
        Orig_obj = 1; // the plain release of path points
        GameTime = 50 * F1_0;
        FrameTime = 1092;
        ai().morale = 50;
        ai().path_kind = 1;
    }
    creature_ai &ai() { return Ail[o - Objects]; }
    std::vector<int> path() { return std::vector<int>(ai().path, ai().path + ai().path_count); }
    static std::vector<int> span(int from, int to)
    {
        std::vector<int> v;
        for (int s = from;; s += from < to ? 1 : -1) {
            v.push_back(s);
            if (s == to)
                break;
        }
        return v;
    }
    static void place(object *x, int seg)
    {
        x->pos = objlayer_v(0, 0, 20.0 * seg + 10);
        obj_relink((int)(x - Objects), seg);
    }
    object *o = nullptr;
};

TEST_F(PathMakers, FleeAwayPlayerAndHome)
{
    place(ConsoleObject, 8);
    place(o, 5);
    // Flight from 5 avoiding the player's way out through 6: back to 0.
    EXPECT_EQ(zol_ai_path_flee(o, 6), 6);
    EXPECT_EQ(path(), span(5, 0));
    EXPECT_EQ(ai().mode, AIM_FOL_PATH);
    EXPECT_EQ(ai().path_dir, 1);
    EXPECT_EQ(ai().path_kind, -1);
    EXPECT_EQ(ai().path_index, 0);
    // In segment 0 with 1 avoided nothing is found: the second try does
    // without the avoided segment, depth 6.
    place(o, 0);
    EXPECT_EQ(zol_ai_path_flee(o, 1), 7);
    EXPECT_EQ(path(), span(0, 6));
    // Away: depth 5 at most.
    place(o, 3);
    EXPECT_EQ(zol_ai_path_away(o), 6);
    EXPECT_EQ(path(), span(3, 8));
    // To the player: depth 10, the goal and the contact time set, alert 0.
    place(o, 1);
    ai().awareness = 4;
    ai().mode = AIM_CHASE_OB;
    EXPECT_EQ(zol_ai_path_to_player(o), 8);
    EXPECT_EQ(path(), span(1, 8));
    EXPECT_EQ(ai().walk_goal, 8);
    EXPECT_EQ(ai().contact_time, GameTime);
    EXPECT_EQ(ai().awareness, 0);
    EXPECT_EQ(ai().mode, AIM_FOL_PATH);
    EXPECT_EQ(ai().path_kind, 0);
    place(ConsoleObject, 11);
    place(o, 0);
    EXPECT_EQ(zol_ai_path_to_player(o), 11) << "depth 10 stops short of the player";
    EXPECT_EQ(path().back(), 10);
    // Home: to the shelter segment, the path kind kept; no shelter, no path.
    place(o, 7);
    ai().path_kind = 1;
    o->ctype.ai_info.shelter_segment = 2;
    EXPECT_EQ(zol_ai_path_home(o), 6);
    EXPECT_EQ(path(), span(7, 2));
    EXPECT_EQ(ai().path_kind, 1);
    EXPECT_EQ(ai().walk_goal, 2);
    o->ctype.ai_info.shelter_segment = -1;
    EXPECT_EQ(zol_ai_path_home(o), 0);
    EXPECT_EQ(path(), span(7, 2)) << "the old path stays";
}

// The path step: a fleeing creature without a path takes one away and
// runs; unseen and calm it only slows down; the player on its way makes it
// flee anew; a used-up path ends by mode and behaviour.
TEST_F(PathMakers, FollowPathSteps)
{
    place(ConsoleObject, 2);
    place(o, 5);
    // A fleeing undead: each morale check fails and it keeps running.
    Monster_info[0].flags |= MONSTER_UNDEAD;
    o->zol_flags = ZF_FLEEING;
    ai().mode = AIM_RUN_FROM;
    ai().path_count = 0;
    zol_ai_follow_path(o, 1, 60 * F1_0);
    EXPECT_EQ(ai().mode, AIM_RUN_FROM);
    ASSERT_GE(ai().path_count, 2);
    EXPECT_EQ(ai().path[0], 5);
    for (int s : path())
        EXPECT_NE(s, 2) << "the flight keeps out of the player's segment";
    EXPECT_EQ(ai().awareness, 1);
    EXPECT_EQ(ai().alert_time, F1_0);
    EXPECT_EQ(ai().moving, 1) << "it walks to the path's next point";

    ai().moving = 0;
    ai().awareness = 0;
    o->mtype.phys_info.velocity = objlayer_v(0, 0, 8);
    std::vector<int> before = path();
    zol_ai_follow_path(o, 0, 60 * F1_0);
    EXPECT_EQ(ai().moving, 0);
    EXPECT_EQ(path(), before);
    EXPECT_NEAR(o->mtype.phys_info.velocity.z / 65536.0, 8 * (1 - 1092 / 131072.0), 0.01);

    // The player stands on the rest of the path: a new flight away from him.
    const int16_t toward[] = {5, 4, 3, 2, 1};
    std::copy(toward, toward + 5, ai().path);
    ai().path_count = 5;
    ai().path_index = 0;
    zol_ai_follow_path(o, 1, 60 * F1_0);
    EXPECT_EQ(path(), span(5, 11));
    EXPECT_EQ(ai().mode, AIM_RUN_FROM);

    // Used up at the end of the path (the creature stands on its last
    // segment's centre).
    struct {
        int mode;
        uint8_t behavior;
        int script_walk;
        int mode_after;
        std::vector<int> path_after;
    } cases[] = {
        {AIM_HOME, AIB_NORMAL, 0, AIM_STILL, span(4, 5)},
        {AIM_FOL_PATH, AIB_NORMAL, 0, AIM_FOL_PATH, span(5, 2)},
        {AIM_FOL_PATH, AIB_NORMAL, 1, AIM_STILL, span(4, 5)},
        {AIM_FOL_PATH, AIB_STILL, 0, AIM_FOL_PATH, span(5, 9)},
    };
    Monster_info[0].flags &= ~MONSTER_UNDEAD;
    o->zol_flags = ZF_HOSTILE;
    for (auto &c : cases) {
        place(o, 5);
        ai().morale = 50;
        ai().mode = (uint8_t)c.mode;
        ai().path_kind = 0;
        ai().script_walk = (uint8_t)c.script_walk;
        o->ctype.ai_info.behavior = c.behavior;
        o->ctype.ai_info.shelter_segment = 9;
        ai().path[0] = 4;
        ai().path[1] = 5;
        ai().path_count = 2;
        ai().path_index = 1;
        zol_ai_follow_path(o, 1, 60 * F1_0);
        EXPECT_EQ(ai().mode, c.mode_after) << c.mode << " " << (int)c.behavior << " " << c.script_walk;
        EXPECT_EQ(path(), c.path_after) << c.mode << " " << (int)c.behavior << " " << c.script_walk;
        if (c.script_walk) {
            EXPECT_EQ(ai().script_walk, 2);
        }
    }
    EXPECT_EQ(objlog_count("obj 1 Kobold: at the end of the path of its script (seg 5)"), 1);

    // Far from the player nothing happens; mode HOME becomes STILL.
    ai().script_walk = 0;
    ai().mode = AIM_HOME;
    ai().path_count = 2;
    ai().path_index = 0;
    ai().moving = 0;
    zol_ai_follow_path(o, 1, 201 * F1_0);
    EXPECT_EQ(ai().mode, AIM_STILL);
    EXPECT_EQ(ai().moving, 0);
    // On a path to a goal a still creature waits.
    ai().mode = AIM_FOL_PATH;
    ai().path_kind = 1;
    o->ctype.ai_info.behavior = AIB_STILL;
    zol_ai_follow_path(o, 1, 60 * F1_0);
    EXPECT_EQ(ai().moving, 0);
    EXPECT_EQ(ai().mode, AIM_FOL_PATH);
}
