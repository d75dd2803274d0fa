// The script interface: script walks through a closed door, their
// arrival and end, the release's walk rule, hostility and bravery.
#include <gtest/gtest.h>

#include "engine/behaviour/aiscript.h"
#include "engine/behaviour/paths.h"
#include "engine/creatures/ailrec.h"
#include "engine/creatures/objinit.h"
#include "engine/creatures/objrec.h"
#include "engine/data/tblrpg.h"
#include "engine/world/gamestate.h"
#include "engine/world/object.h"
#include "engine/world/walls.h"
#include "tests/support/setups/objlayer.h"
#include "tests/support/writers/level_writer.h"

// Gives a peaceful guard script commands and reads back its AI entry, its flags and the log. A
// walk takes three calls in order: zol_script_walk_segment sets the goal and plans,
// zol_script_walk_start begins, and zol_script_walk_state reports 1 while walking, 2 on arrival
// and 0 otherwise. No game frames run here, so a test writes arrival or flight into the AI entry
// itself. SetUp builds no level, so each test starts with guard().
class AiScript : public testing::Test {
protected:
    static void SetUpTestSuite() { objlayer_root("tarven-aiscript"); }
    void SetUp() override { objlayer_begin(); }
    void TearDown() override { objlayer_end(); }
    // A row of four cubes with a closed door between 1 and 2 and a
    // peaceful guard of a type that opens no doors in segment 0.
    static object *guard(void)
    {
        lw_level L = lw_cube_row(4);
        int w = lw_add_door(L, 1, 4);
        objlayer_mine_level(L);
        // The door takes two walls, w and w + 1, and both have their key cleared so that neither
        // side asks for one.
        Walls[w].keys = Walls[w + 1].keys = KEY_NONE;
        objlayer_tables("$MONSTER name=Guard max_hit_points=8\n");
        monster_ext_build();
        // Two tests rest on this range. Starting a walk sets morale to the midpoint, (6 + 14) / 2
        // = 10, and bravery begins just above the low end, at 7.
        for (int d = 0; d < 5; d++) {
            Monster_info[0].morale_lo[d] = 6;
            Monster_info[0].morale_hi[d] = 14;
        }
        object *o = objlayer_object(OBJ_ROBOT, 0, objlayer_v(0, 0, 10), CT_AI, MT_PHYSICS, RT_NONE);
        o->shields = 8 * F1_0;
        o->zol_flags = 7; // a script number
        return o;
    }
};

TEST_F(AiScript, WalkThroughAClosedDoorArrivesAndReportsOnce)
{
    object *o = guard();
    creature_ai &ai = Ail[zol_objnum(o)];
    zol_script_walk_segment(o, 3);
    EXPECT_EQ(o->ctype.ai_info.shelter_segment, 3);
    EXPECT_EQ(ai.path_count, 0) << "the door is shut to the guard";
    // Since planning left no path, the start searches again with Script_walk_doors raised, and
    // this search crosses the door between 1 and 2. If the flag stayed raised, later searches
    // would pass closed doors as well.
    zol_script_walk_start(o, 1);
    EXPECT_EQ(objlog_count("obj 1 Guard: walks a path of 4 segments to seg 3 for its script (walk): 0 1 2 3"), 1);
    EXPECT_EQ(ai.script_walk, 1);
    EXPECT_EQ(ai.act, 2);
    EXPECT_EQ(ai.mode, AIM_FOL_PATH);
    EXPECT_EQ(ai.target, -1);
    EXPECT_EQ(ai.morale, 10);
    EXPECT_EQ(o->anim_state, ANIM_WALK);
    EXPECT_EQ(Script_walk_doors, 0) << "restored after the search";
    EXPECT_EQ(zol_script_walk_state(o), 1);
    // The path step ends the walk at the goal.
    ai.script_walk = 2;
    // Reading the arrival also consumes it, so a caller that polls must act on the 2 when it sees
    // it.
    EXPECT_EQ(zol_script_walk_state(o), 2);
    EXPECT_EQ(zol_script_walk_state(o), 0) << "arrival is reported once";
}

TEST_F(AiScript, WalkToItsOwnSegmentAndAWalkCutShort)
{
    object *o = guard();
    creature_ai &ai = Ail[zol_objnum(o)];
    // The goal is the segment the guard already stands in, so the first poll after the start
    // reports arrival without any movement.
    zol_script_walk_segment(o, 0);
    zol_script_walk_start(o, 1);
    EXPECT_EQ(zol_script_walk_state(o), 2);
    EXPECT_EQ(zol_script_walk_state(o), 0);

    zol_script_walk_segment(o, 3);
    zol_script_walk_start(o, 1);
    ASSERT_EQ(zol_script_walk_state(o), 1);
    // The poll itself detects the interruption: once the mode is no longer AIM_FOL_PATH it returns
    // 0 and clears script_walk.
    ai.mode = AIM_RUN_FROM; // it flees
    EXPECT_EQ(zol_script_walk_state(o), 0);
    EXPECT_EQ(ai.script_walk, 0) << "the walk is over";
    EXPECT_EQ(zol_script_walk_state(&Objects[0]), 0) << "the player is no creature";
}

TEST_F(AiScript, ReleaseRuleKeepsThePlannedPath)
{
    object *o = guard();
    creature_ai &ai = Ail[zol_objnum(o)];
    zol_script_walk_segment(o, 3);
    // With 0 as second argument there is no second search through closed doors. The empty path
    // stays as planned and script_walk is never set.
    zol_script_walk_start(o, 0);
    EXPECT_EQ(objlog_count("obj 1 Guard: walks a path of 0 segments to seg 3 for its script (1.3 rule): "), 1);
    EXPECT_EQ(ai.script_walk, 0);
    EXPECT_EQ(zol_script_walk_state(o), 0);
}

TEST_F(AiScript, HostilityGuardsAndBravery)
{
    object *o = guard();
    creature_ai &ai = Ail[zol_objnum(o)];
    o->zol_flags |= ZF_PEACEFUL;
    // This is the largest fixed-point value below 1.0, so it tests the exact edge of the hit point
    // limit.
    o->shields = F1_0 - 1;
    zol_script_make_hostile(o);
    EXPECT_FALSE(o->zol_flags & ZF_HOSTILE) << "below 1.0 hit points nothing happens";
    o->shields = 8 * F1_0;
    zol_script_make_hostile(o);
    EXPECT_EQ(o->zol_flags & (ZF_HOSTILE | ZF_PEACEFUL), ZF_HOSTILE);
    EXPECT_EQ(ai.mode, AIM_CHASE_OB);
    EXPECT_EQ(ai.target, 0);
    EXPECT_GE(ai.awareness, 4);
    EXPECT_EQ(objlog_count("morale: obj 1 Guard"), 1) << "a morale check follows";

    creature_ai *rec = zol_script_anger(o);
    ASSERT_EQ(rec, &ai);
    EXPECT_EQ(zol_script_anger(nullptr), nullptr);

    // Clearing the target first shows that the guard call itself sets it back to 0, the player.
    ai.target = -1;
    zol_script_prison_guard(o, 1);
    EXPECT_EQ(o->ctype.ai_info.behavior, AIB_STILL);
    EXPECT_EQ(ai.mode, AIM_STILL);
    EXPECT_EQ(ai.target, 0);

    // The cases sit on both sides of the limit: morale equal to morale_lo, 6, is not brave, and
    // one more is.
    struct {
        int morale, brave;
    } cases[] = {{6, 0}, {7, 1}};
    for (auto &c : cases) {
        ai.morale = c.morale;
        EXPECT_EQ(zol_script_creature_brave(o), c.brave) << c.morale;
    }
}
