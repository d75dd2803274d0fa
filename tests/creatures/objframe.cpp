// The per-frame step: the layer clock, reference ticks and AI periods,
// fallen trolls rising, the test kill and the test placements.
#include <gtest/gtest.h>

#include <string>

#include "engine/creatures/ailrec.h"
#include "engine/creatures/objframe.h"
#include "engine/creatures/objinit.h"
#include "engine/creatures/objrec.h"
#include "engine/game/game.h"
#include "engine/game/gameseq.h"
#include "engine/ui/msgwin.h"
#include "engine/world/object.h"
#include "engine/game/walkctrl.h"
#include "tests/support/setups/args_setup.h"
#include "tests/support/setups/objlayer.h"

// Drives the object layer's frame step with chosen frame lengths and checks what depends on time:
// reference ticks, the wrapping clock, AI periods, trolls that get up again and the test options
// that kill or move objects. The helper run advances GameTime and FrameCount itself before each
// step, as zol_objects_frame does not do it here. Tests of the clock and of the AI periods set the
// globals by hand and call the single function instead.
class Frame : public testing::Test {
protected:
    static void SetUpTestSuite() { objlayer_root("tarven-objframe"); }
    void SetUp() override
    {
        objlayer_begin();
        objlayer_mine(3);
        // A pending mark would make the first frame of a test carry out placement options.
        Test_pos_pending = 0;
    }
    void TearDown() override
    {
        set_args({});
        // The tour keeps its progress between calls, so it has to start anew for the next test.
        zol_test_tour_reset();
        objlayer_end();
    }
    // Frames of dt seconds until `seconds` of game time have passed.
    static void run(double seconds, double dt)
    {
        // The conversion cuts off: 1/16 s is exactly 4096, but 0.1 s becomes 6553, so ten seconds
        // in such steps take 101 frames, not 100.
        FrameTime = (fix)(dt * 65536);
        // The end is fixed before the first frame; the last frame may go past it by less than one
        // frame length.
        for (fix end = GameTime + (fix)(seconds * 65536); GameTime < end;) {
            GameTime += FrameTime;
            FrameCount++;
            zol_objects_frame();
        }
    }
};

TEST_F(Frame, ClockAndReferenceTicks)
{
    FrameTime = F1_0 / 2;
    objects_frame_clock();
    EXPECT_EQ(Ref_ticks_now, 8) << "ticks beyond 8 are dropped";
    // Half a second is 32768, or ten ticks of 3072 with 2048 left over. Eight ticks are reported,
    // two are lost, and only the remainder is carried on.
    EXPECT_EQ(Ref_tick_acc, 32768 % 3072);
    EXPECT_EQ(Ref_tick_count, 8);
    FrameTime = 1000;
    objects_frame_clock();
    EXPECT_EQ(Ref_ticks_now, 0);
    // 2048 + 1000 = 3048 is 24 short of a tick, so the frame has none and the whole sum is
    // carried.
    EXPECT_EQ(Ref_tick_acc, 2048 + 1000);
    FrameTime = 3000;
    objects_frame_clock();
    EXPECT_EQ(Ref_ticks_now, 1);
    EXPECT_EQ(Ref_tick_acc, 6048 - 3072);
    // Chosen so that the sum is 27647, one less than nine ticks (9 * 3072 = 27648). The count then
    // is 8 + 0 + 1 + 8 = 17.
    FrameTime = 27647 - Ref_tick_acc;
    objects_frame_clock();
    EXPECT_EQ(Ref_ticks_now, 8) << "a = 27647: nine ticks would need more";
    EXPECT_EQ(Ref_tick_count, 17);

    // The clock wraps at 3600 s, which is 0x0E100000: 3599.99 + 0.02 becomes 0.01, not 0.
    Zol_clock = (fix)(3599.99 * 65536);
    FrameTime = (fix)(0.02 * 65536);
    objects_frame_clock();
    EXPECT_NEAR(Zol_clock / 65536.0, 0.01, 0.0001);
    Zol_clock = 0x0E0FFFFF - 10;
    FrameTime = 10;
    objects_frame_clock();
    EXPECT_EQ(Zol_clock, 0x0E0FFFFF) << "the last value before the wrap";
}

TEST_F(Frame, AiPeriodsInTicksAndInTheReleaseForm)
{
    struct {
        // A call is due when one of this frame's ticks plus the object number is a multiple of the
        // period. For {3, 41, 0, 4} the ticks are 39 to 41 and 40 fits; for {2, 43, 0, 4} they are
        // 42 and 43 and none does. A frame without ticks is not due even at period 1, and period 0
        // is due instead of dividing by zero.
        int ticks_now, tick_count, objnum, period, due;
    } cases[] = {
        {0, 40, 0, 1, 0}, {1, 40, 0, 1, 1},  {3, 40, 7, 1, 1}, {1, 40, 0, 4, 1}, {1, 41, 0, 4, 0},
        {1, 41, 3, 4, 1}, {3, 41, 0, 4, 1},  {2, 43, 0, 4, 0}, {2, 42, 2, 6, 0}, {2, 42, 6, 6, 1},
        {8, 40, 2, 9, 1}, {8, 40, 2, 11, 0}, {1, 40, 0, 0, 1},
    };
    Zol_fix_ai_ticks = 1;
    for (auto &c : cases) {
        Ref_ticks_now = c.ticks_now;
        Ref_tick_count = c.tick_count;
        EXPECT_EQ(ai_tick(c.objnum, c.period), c.due)
            << c.ticks_now << " ticks, count " << c.tick_count << ", obj " << c.objnum << ", period " << c.period;
    }
    Zol_fix_ai_ticks = 0;
    // No ticks at all: the release form must answer from the clock alone.
    Ref_ticks_now = 0;
    struct {
        // Here clock plus object number must be a multiple of the period: 7 + 2 = 9 is due at
        // period 3, 6 + 1 = 7 is not. 0x10000 leaves 2 at period 7, so the whole value counts and
        // not just its low 16 bits.
        fix clock;
        int objnum, period, due;
    } release[] = {{0, 0, 1, 1}, {6, 0, 3, 1}, {6, 1, 3, 0}, {7, 2, 3, 1}, {0x10000, 0, 7, 0}};
    for (auto &c : release) {
        Zol_clock = c.clock;
        EXPECT_EQ(ai_tick(c.objnum, c.period), c.due) << c.clock << " " << c.objnum << " " << c.period;
    }
    Zol_fix_ai_ticks = 1;
}

TEST_F(Frame, FallenTrollRisesWhenWholeAndFree)
{
    objlayer_model("troll.pof", 2 * F1_0, 4, F1_0, F1_0);
    // The two lines differ only in their names, so the name alone decides that the troll rises and
    // the ghoul does not.
    objlayer_tables("$MONSTER name=\"Cave Troll\" model=troll.pof regeneration=2 max_hit_points=30\n"
                    "$MONSTER name=Ghoul model=troll.pof regeneration=2 max_hit_points=30\n");
    monster_ext_build();
    object *t = objlayer_object(OBJ_ROBOT, 0, objlayer_v(0, -8, 30), CT_NONE, MT_NONE, RT_POLYOBJ);
    object *g = objlayer_object(OBJ_ROBOT, 1, objlayer_v(0, -8, 50), CT_NONE, MT_NONE, RT_POLYOBJ);
    for (object *o : {t, g}) {
        o->flags = OF_DESTROYED;
        // Sleep must be gone after the rise while Regeneration stays; likewise the fleeing flag
        // set below must give way to hostile.
        o->effects = FX_REGENERATION | FX_SLEEP;
        o->ctype.ai_info.flags[AI_CUR_STATE] = AIS_DEAD;
        o->anim_state = ANIM_DIE;
        o->shields = 0;
        o->zol_flags = ZF_FLEEING;
        Ail[o - Objects].corpse_time = 0;
    }
    // The player stands on the troll.
    ConsoleObject->pos = t->pos;
    // Moving the player by hand changes only the position; the relink puts it into segment 1,
    // where the troll lies.
    obj_relink(0, 1);
    run(61, 1.0 / 16);
    // Three steps take the corpse from 0 to the full 30 hit points. Being whole is not enough
    // while the player stands on it.
    EXPECT_EQ(objlog_count("obj 1 Cave Troll: the corpse regenerates, hp "), 3);
    EXPECT_EQ(objlog_count("obj 1 Cave Troll: the corpse regenerates, hp 10 of 30"), 1);
    EXPECT_EQ(objlog_count("obj 1 Cave Troll: the corpse regenerates, hp 30 of 30"), 1);
    EXPECT_EQ(objlog_count("obj 1 Cave Troll: gets up"), 0) << "not under the player";
    EXPECT_TRUE(t->flags & OF_DESTROYED);
    EXPECT_EQ(objlog_count("obj 2 "), 0) << "only troll kinds";
    ConsoleObject->pos = objlayer_v(0, 0, 10);
    obj_relink(0, 0);
    run(0.5, 1.0 / 16);
    EXPECT_EQ(objlog_count("obj 1 Cave Troll: gets up"), 0) << "the next try waits another 2 s";
    // Together with the 0.5 s before, this reaches the next try, so the rise follows from the
    // waiting time and not from the player's leaving alone.
    run(0.6, 1.0 / 16);
    ASSERT_EQ(objlog_count("obj 1 Cave Troll: gets up again with 30 hit points (Zol_fix_revive)"), 1);
    EXPECT_FALSE(t->flags & OF_DESTROYED);
    EXPECT_EQ(t->shields, 30 * F1_0);
    EXPECT_EQ(t->control_type, CT_AI);
    EXPECT_EQ(t->movement_type, MT_PHYSICS);
    EXPECT_EQ(t->ctype.ai_info.flags[AI_CUR_STATE], AIS_REST);
    EXPECT_EQ(t->ctype.ai_info.flags[AI_GOAL_STATE], AIS_SRCH);
    EXPECT_EQ(t->anim_state, ANIM_REST);
    EXPECT_EQ(t->zol_flags, ZF_HOSTILE);
    EXPECT_EQ(t->effects, FX_REGENERATION);
    EXPECT_EQ(Ail[1].awareness, 4);
    // The regrown points are now in the shields, so the separate count is back at 0.
    EXPECT_EQ(Ail[1].regrown_hp, 0);
    EXPECT_STREQ(Msg_last, "Cave Troll gets up again.");
    // Its morale check passes: it chases.
    EXPECT_EQ(objlog_count("morale: obj 1 Cave Troll: number 44 roll "), 1);
    EXPECT_EQ(objlog_count("obj 1 Cave Troll: anim REST frame 0 cur REST goal SRCH mode CHASE_OB act 0 awr 4 "
                           "morale 0 hp 30 (revive)"),
              1);
    // It turned to the player, horizontally.
    EXPECT_LT(t->orientation.fvec.z, -60000);
    EXPECT_EQ(t->orientation.fvec.y, 0);
    // Ten more seconds with the troll alive must not produce a second rise.
    run(10, 0.1);
    EXPECT_EQ(objlog_count("obj 1 Cave Troll: gets up"), 1);
}

TEST_F(Frame, TestKillTakesTheNearestFighter)
{
    objlayer_tables("$MONSTER name=Orc\n");
    object *near = objlayer_object(OBJ_ROBOT, 0, objlayer_v(0, 0, 25), CT_AI, MT_PHYSICS, RT_NONE);
    object *far = objlayer_object(OBJ_ROBOT, 0, objlayer_v(0, 0, 50), CT_AI, MT_PHYSICS, RT_NONE);
    object *idle = objlayer_object(OBJ_ROBOT, 0, objlayer_v(0, 0, 12), CT_AI, MT_PHYSICS, RT_NONE);
    Ail[near - Objects].act = Ail[far - Objects].act = 2;
    // Act 1 takes this creature out of the choice; the two with act 2 are the candidates.
    Ail[idle - Objects].act = 1;
    Test_kill = 5;
    fix hp = near->shields;
    // Test_kill counts frames: after four frames nothing has happened, and the single frame below
    // is the fifth.
    run(0.25, 1.0 / 16);
    EXPECT_EQ(near->shields, hp);
    run(1.0 / 16, 1.0 / 16);
    EXPECT_EQ(objlog_count("testkill: obj 1 Orc at 0.00 0.00 25.00 seg 1"), 1);
    EXPECT_EQ(objlog_count("damage: obj 1 Orc takes 10000 from "), 1);
    EXPECT_EQ(objlog_count("obj 1 Orc: dies"), 1);
    EXPECT_EQ(far->shields, hp);
    Test_kill_wall = 1;
    // The next kill falls on the fifth frame from here. A wall hit stamped four frames ahead is
    // then one frame old and still counts as recent.
    Ail[far - Objects].last_wall_time = GameTime + 4 * FrameTime;
    run(5.0 / 16, 1.0 / 16);
    EXPECT_EQ(objlog_count("testkill: obj 2 Orc"), 1) << "only a creature that hit a wall lately";
}

TEST_F(Frame, TestPlacementsMoveObjectsAndThePlayerOrNameAPointOutside)
{
    objlayer_tables("$MONSTER name=Orc\n");
    object *o = objlayer_object(OBJ_ROBOT, 0, objlayer_v(0, 0, 10), CT_AI, MT_PHYSICS, RT_NONE);
    // Each entry is object, x, y, z and an optional heading. The first is carried out. Object 7
    // does not exist and "1,1" is too short, and both are passed over without a word; only the
    // point at x 99 gives a message.
    set_args({"-testobjpos", "1,2,-3,30,90;7,0,0,30;1,99,0,30,0;1,1", "-testpos", "0,5,50,180,-80"});
    testing::internal::CaptureStdout();
    Test_pos_pending = 1;
    FrameTime = 1000;
    zol_objects_frame();
    std::string out = testing::internal::GetCapturedStdout();
    EXPECT_EQ(Test_pos_pending, 0);
    EXPECT_EQ(out, "-testobjpos: the point of object 1 is in no segment\n");
    EXPECT_EQ(objlog_count("testobjpos: obj 1 Orc at 2.00 -3.00 30.00 seg 1 heading 90"), 1);
    // The third entry names the same object with a point outside the level. It must not undo the
    // first placement.
    EXPECT_EQ(o->segnum, 1);
    EXPECT_EQ(o->pos.x, 2 * F1_0);
    EXPECT_GT(o->orientation.fvec.x, 65000) << "heading 90 looks along x";
    object *p = ConsoleObject;
    EXPECT_EQ(p->segnum, 2);
    EXPECT_EQ(p->pos.z, 50 * F1_0);
    EXPECT_LT(p->orientation.fvec.z, -65000);
    // The pitch of -80 is held at a limit: -0x3000 is -67.5 degrees at 65536 to a full turn.
    EXPECT_EQ(Zol_look_pitch, -0x3000);

    // Two values are too few and do nothing, three set the position and heading 0, and a point
    // outside the level leaves the player in place and prints a message.
    struct {
        const char *values;
        int moved;
        std::string out;
    } cases[] = {{"1,2", 0, ""}, {"1,2,15", 1, ""}, {"0,0,99", 0, "-testpos: the point is in no segment\n"}};
    for (auto &c : cases) {
        p->pos = objlayer_v(0, 0, 10);
        obj_relink(0, 0);
        // The player is first turned away from heading 0, so that facing along z again must come
        // from the call.
        p->orientation = fix_matrix{{0, 0, F1_0}, {0, F1_0, 0}, {-F1_0, 0, 0}};
        set_args({"-testpos", c.values});
        testing::internal::CaptureStdout();
        test_place_player();
        EXPECT_EQ(testing::internal::GetCapturedStdout(), c.out) << c.values;
        EXPECT_EQ(p->pos.z, c.moved ? 15 * F1_0 : 10 * F1_0) << c.values;
        if (c.moved) {
            EXPECT_GT(p->orientation.fvec.z, 65000) << "three values face heading 0";
        }
    }
}

TEST_F(Frame, SegmentTourMovesThePlayerThroughEverySegmentInTurn)
{
    set_args({"-testtour", "2"});
    testing::internal::CaptureStdout();
    zol_test_place_player();
    zol_test_place_player();
    EXPECT_EQ(ConsoleObject->segnum, 0);
    std::vector<int> segs;
    for (int i = 0; i < 14; i++) {
        zol_test_place_player();
        segs.push_back(ConsoleObject->segnum);
    }
    // The message appears once, although the calls go on after the last segment.
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "-testtour: 3 segments visited\n");
    // After the first two calls, segments 0 and 1 last four calls each. The tour then stays in
    // segment 2 and does not go round again.
    EXPECT_EQ(segs, (std::vector<int>{0, 0, 0, 0, 1, 1, 1, 1, 2, 2, 2, 2, 2, 2}));
}
