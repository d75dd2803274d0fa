// Creature paths: a goal beyond the depth, more than 32 segments, the door
// pair rule, the 5.5-unit climb, and the person models.
#include <gtest/gtest.h>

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
