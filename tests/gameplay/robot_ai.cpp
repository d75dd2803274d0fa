// The engine's robot AI driven directly on a row of cubes: the transition
// table, far robots' staggering, states, joint turns, awareness spreading
// and its full queue, bursts, lunacy, the texture cheat, paths, the pool's
// reset, bosses' gates and teleports, and the legal-spot rescue.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>

#include "engine/base/zrand.h"
#include "engine/data/polyobj.h"
#include "engine/data/robot.h"
#include "engine/data/tblrpg.h"
#include "engine/game/game.h"
#include "engine/game/gamecntl.h"
#include "engine/game/player.h"
#include "engine/gameplay/ai.h"
#include "engine/gameplay/aiinit.h"
#include "engine/gameplay/aimove.h"
#include "engine/gameplay/aipath.h"
#include "engine/gameplay/boss.h"
#include "engine/gameplay/weapon.h"
#include "engine/world/object.h"
#include "engine/world/segment.h"
#include "tests/support/writers/level_writer.h"
#include "tests/support/setups/play_setup.h"

// Calls the robot AI's functions one at a time on a straight row of cubes and checks the state
// they leave behind. The fixture loads ten cubes with the player in segment 0; tests place robots
// of type 0 by segment, write the AI fields and global tables directly, then run a single function
// or frame. Distances follow from the layout, since cube centres lie 20 units apart. The robot,
// weapon and polygon tables are shared by all tests, and some tests undo their changes at the end.
static constexpr fix F = F1_0;

namespace {
class RobotAi : public testing::Test {
protected:
    void SetUp() override { load(10); }
    // Replaces the level and the player, so a test that needs another row length calls it before
    // making robots. A failed ASSERT here leaves only this function, not the test that called it.
    void load(int cubes)
    {
        ASSERT_EQ(play_load(lw_cube_row(cubes)), 0);
        player = play_player(0, play_v(0, 0, 10));
    }
    // A robot of type 0 at the centre of segment seg.
    object *robot(int seg, uint8_t behavior = AIB_NORMAL)
    {
        object *r = play_object(OBJ_ROBOT, 0, seg, play_v(0, 0, 10 + 20 * seg), 2 * F, CT_AI, MT_PHYSICS, RT_POLYOBJ);
        r->ctype.ai_info.behavior = behavior;
        // The AI record is addressed by the object's index, so the object must exist in Objects
        // before its AI is set up. ail() finds the record by the same index.
        init_ai_object((int)(r - Objects), behavior, seg);
        return r;
    }
    ai_local &ail(object *r) { return Ai_local_info[r - Objects]; }
    object *player = nullptr;
};
} // namespace

// The expected table is folded: current states 0 to 3 read row 0, and 4, 5 and 6 read rows 1, 2
// and 3. For example, kind 2 with current state 4 and goal 6 reads rows[1][1][6], which is 4.
TEST(RobotAiTable, EveryTransitionAsTheRowsGiveThem)
{
    // Rows by awareness kind: NONE..LOCK share one row; then FLIN, FIRE, RECO.
    const uint8_t rows[4][4][7] = {
        {{7, 3, 3, 3, 4, 5, 6}, {7, 1, 3, 3, 3, 5, 6}, {7, 5, 5, 5, 4, 5, 6}, {7, 3, 3, 3, 4, 5, 5}},
        {{7, 3, 3, 3, 4, 5, 6}, {7, 3, 3, 3, 3, 4, 4}, {7, 1, 3, 3, 3, 5, 6}, {7, 3, 3, 3, 4, 5, 5}},
        {{7, 3, 3, 3, 4, 5, 6}, {7, 4, 4, 4, 3, 4, 4}, {7, 1, 3, 3, 3, 5, 6}, {7, 3, 3, 3, 4, 5, 5}},
        {{7, 4, 4, 4, 4, 4, 4}, {7, 4, 4, 4, 4, 4, 4}, {7, 4, 4, 4, 4, 4, 4}, {7, 4, 4, 4, 4, 4, 4}},
    };
    for (int k = 0; k < 4; k++)
        for (int cur = 0; cur < 7; cur++)
            for (int goal = 0; goal < 7; goal++)
                EXPECT_EQ(Ai_transition_table[k][cur][goal], rows[k][cur < 4 ? 0 : cur - 3][goal])
                    << "kind " << k + 1 << " current " << cur << " goal " << goal;
}

TEST_F(RobotAi, AFarRobotIsHandledOnlyOnceItsTimeSinceUpdateExceedsTwoSeconds)
{
    load(16);
    object *r = robot(13); // 260.0 away
    ail(r).mode = AIM_STILL;
    ail(r).since_update = 0;
    int frames = 0;
    // The count turning negative marks the handled frame. This relies on a robot slot that is not
    // a multiple of four, since such a slot resets to 0. The limit of 400 frames stops the loop if
    // the reset never comes.
    while (ail(r).since_update >= 0 && frames < 400) {
        do_ai_frame(r);
        frames++;
    }
    // 2.0 s of 1092-unit frames: the frame that passes 2.0 resets the count.
    EXPECT_EQ(frames, (int)(2 * F / 1092) + 1);
    // The slot number modulo four staggers the robots by half frames: remainder 1 restarts at
    // -546, remainder 3 at -1638.
    EXPECT_EQ(ail(r).since_update, -(((int)(r - Objects) & 3) * 1092) / 2);
}

TEST_F(RobotAi, TransitionToErrorFromStateNoneLeavesBothRest)
{
    object *r = robot(8); // 160.0 away: its mode does nothing
    r->ctype.ai_info.flags[AI_CURRENT_STATE] = r->ctype.ai_info.flags[AI_GOAL_STATE] = AIS_NONE;
    ail(r).mode = AIM_STILL;
    ail(r).player_awareness_type = AIE_FIRE;
    ail(r).awareness_left = 10 * F;
    // Well past two seconds, so this distant robot is handled in the very next frame instead of
    // being skipped.
    ail(r).since_update = 10 * F;
    ail(r).fire_ready_at = 5 * F; // not ready: the rest state keeps its goal
    do_ai_frame(r);
    EXPECT_EQ(r->ctype.ai_info.flags[AI_CURRENT_STATE], AIS_REST);
    EXPECT_EQ(r->ctype.ai_info.flags[AI_GOAL_STATE], AIS_REST);
}

TEST_F(RobotAi, AJointGoalFarAheadIsReachedTurningBackward)
{
    object *r = robot(3);
    Robot_info[0].n_guns = 1;
    // The rest pose of gun 0 uses one joint, starting at entry 0 of Robot_joints. That entry turns
    // submodel 1 to 0x9000; submodel 0 is the body.
    Robot_info[0].anim_states[0][0] = {1, 0};
    Robot_joints[0] = {1, {(fixang)0x9000, 0, 0}};
    Polygon_models[0].n_models = 2;
    r->rtype.pobj_info.model_num = 0;
    r->ctype.ai_info.flags[AI_GOAL_STATE] = AIS_REST;
    EXPECT_EQ(do_silly_animation(r), 1);
    // Going forward to 0x9000 takes 36864 angle units, going backward 65536 - 36864 = 28672, so
    // the rate must be negative.
    EXPECT_EQ(ail(r).angle_rates[1].p, -256) << "the shorter way is backward";
    EXPECT_NE(r->ctype.ai_info.flags[AI_CURRENT_STATE], AIS_REST + 10) << "gun 0 not at its goal yet";
    FrameTime = F;
    ai_frame_animation(r);
    EXPECT_EQ(r->rtype.pobj_info.anim_angles[1].p, (fixang)-4096) << "1/16 turn a second";
    // The way back is 28672 units at 4096 a second, which takes seven calls. With the one above
    // this makes nine, so the last two show that the joint stops at its goal instead of running
    // past it.
    for (int i = 0; i < 8; i++)
        ai_frame_animation(r);
    EXPECT_EQ(r->rtype.pobj_info.anim_angles[1].p, (fixang)0x9000);
    EXPECT_EQ(r->rtype.pobj_info.anim_angles[0].p, 0) << "the body never turns";
    // These tables outlive the test, so the counts are zeroed again.
    Polygon_models[0].n_models = 0;
    Robot_info[0].n_guns = 0;
}

TEST_F(RobotAi, AwarenessOfAHitSpreadsAsCollisionOverFourSteps)
{
    object *a = robot(2), *b = robot(5);
    object src{};
    src.segnum = 0;
    src.id = 0;
    create_awareness_event(&src, AIE_HURT);
    do_ai_frame_all();
    // The event's own segment keeps 4, and segments one to four steps away get 3. Robot a in
    // segment 2 is therefore alerted, while robot b, five steps away, is not.
    const int want[7] = {4, 3, 3, 3, 3, 0, 0};
    for (int s = 0; s < 7; s++)
        EXPECT_EQ(New_awareness[s], want[s]) << "segment " << s;
    EXPECT_EQ(ail(a).player_awareness_type, AIE_COLL);
    EXPECT_EQ(ail(a).awareness_left, 3 * F);
    EXPECT_EQ(ail(b).player_awareness_type, 0);

    // A full queue drops the event but keeps the cloak memory and agitation.
    for (int i = 0; i < AWARENESS_EVENTS_MAX; i++)
        create_awareness_event(&src, AIE_FIRE);
    // The clock is set only after the queue is full, so a cloak memory stamped 77 can only have
    // come from an event that was dropped.
    GameTime = 77 * F;
    int before = Overall_agitation;
    // Agitation rises by chance, so one event proves little; at three in eight, 200 events should
    // raise it about 75 times.
    for (int i = 0; i < 200; i++)
        create_awareness_event(&src, AIE_HURT);
    EXPECT_EQ(Num_awareness_events, AWARENESS_EVENTS_MAX);
    EXPECT_EQ(Ai_cloak_info[3].last_time, 77 * F);
    EXPECT_GT(Overall_agitation, before) << "three in eight raise it";
}

TEST_F(RobotAi, BurstsComeAnEighthApartThenTheFullInterval)
{
    robot_info &ri = Robot_info[0];
    ri.firing_wait[0] = 4 * F;
    // A burst of three: the first two calls set the short wait, the third sets the full one and
    // returns the shot count to 0 for the next burst.
    ri.rapidfire_count[0] = 3;
    ai_local a{};
    set_next_fire_time(&a, &ri);
    EXPECT_EQ(a.fire_ready_at, F / 8);
    set_next_fire_time(&a, &ri);
    EXPECT_EQ(a.fire_ready_at, F / 8);
    set_next_fire_time(&a, &ri);
    EXPECT_EQ(a.fire_ready_at, 4 * F);
    EXPECT_EQ(a.burst_shots, 0);
}

TEST_F(RobotAi, TheAimScattersByAboutFourAtDifficultyZeroAndNotAtFour)
{
    // Equal speeds at both difficulties leave the aim as the only thing that differs between the
    // passes.
    Weapon_info[0].speed[0] = Weapon_info[0].speed[4] = 100 * F;
    Robot_firing_enabled = 1;
    object *r = robot(5);
    fix_vector gun = r->pos;
    Believed_player_pos = play_v(0, 0, 10); // 100.0 away along -z
    zol_srand(1);                           // the draws of a fresh generator
    for (int difficulty : {0, 4}) {
        Difficulty_level = difficulty;
        double widest = 0;
        for (int shot = 0; shot < 200; shot++) {
            ai_fire_laser_at_player(r, &gun);
            for (int i = 0; i <= Highest_object_index; i++)
                if (Objects[i].type == OBJ_WEAPON) {
                    const fix_vector &f = Objects[i].mtype.phys_info.velocity;
                    // Also guards the division below, because a shot that did not fly towards the
                    // player could have a z of zero.
                    ASSERT_LT(f.z, 0);
                    for (fix c : {f.x, f.y})
                        widest = std::max(widest, std::abs(100.0 * c / f.z));
                    // Each shot is deleted once measured, so the next search finds only the newest
                    // one and the object table does not fill up over 400 shots.
                    obj_delete(i);
                }
        }
        if (difficulty == 0) {
            EXPECT_GT(widest, 3.0);
            EXPECT_LT(widest, 4.1);
        } else {
            EXPECT_EQ(widest, 0.0);
        }
    }
}

TEST_F(RobotAi, LunacyTwiceKeepsTheFirstCopiesAndOffRestores)
{
    Robot_info[2].firing_wait[4] = 3 * F;
    Robot_info[2].firing_wait[1] = 7 * F;
    Difficulty_level = 2;
    do_lunacy_on();
    EXPECT_EQ(Difficulty_level, 4);
    EXPECT_EQ(Robot_info[2].firing_wait[4], 7 * F);
    // The second call finds the table already changed. If it saved again, it would store 7 as the
    // original, and switching off could no longer bring back 3.
    do_lunacy_on();
    do_lunacy_off();
    EXPECT_EQ(Robot_info[2].firing_wait[4], 3 * F);
    EXPECT_EQ(Difficulty_level, 2);
    do_lunacy_off();
    EXPECT_EQ(Difficulty_level, 2) << "off without lunacy changes nothing";
}

TEST_F(RobotAi, TheRobotTextureSequenceSetsAndClearsTheOverride)
{
    Cheats_enabled = 1;
    const int letters[6] = {0x14, 0x18, 0x2F, 0x32, 0x16, 0x13};
    auto type = [&](int a, int b, int c) {
        for (int k : letters)
            kesh_cheat_func_4(k);
        // Digits are sent as PC keyboard scan codes, where 1 to 9 are 2 to 10 and 0 is 11.
        for (int d : {a, b, c})
            kesh_cheat_func_4(d == 0 ? 11 : d + 1);
    };
    // The three digits form one decimal number, so 0, 4, 2 selects texture 42. The later 999
    // switches the override off.
    type(0, 4, 2);
    EXPECT_EQ(Ugly_robot_texture, 42);
    EXPECT_EQ(Ugly_robot_cheat, CHEAT_ON_VALUE);
    type(9, 9, 9);
    EXPECT_EQ(Ugly_robot_cheat, 0);
    Cheats_enabled = 0;
}

TEST_F(RobotAi, PathsToThePlayerAndOfNSegments)
{
    object *r = robot(0);
    create_path_to_player(r, -1, 0);
    EXPECT_EQ(r->ctype.ai_info.path_length, 0) << "already in the player's segment";
    // Following an empty path must not read any point; it sets the robot to stand still.
    ai_follow_path(r, 0);
    EXPECT_EQ(ail(r).mode, AIM_STILL);

    object *far = robot(2);
    int16_t n = 0;
    // With no target segment to reach, the depth limit of 5 ends the search: the start and five
    // steps give six points, segments 2 to 7.
    ASSERT_EQ(create_path_points(far, 2, -2, Point_segs_free_ptr, &n, 5, 0, 0, -1), 0);
    ASSERT_EQ(n, 6);
    EXPECT_EQ(Point_segs_free_ptr[0].segnum, 2);
    EXPECT_EQ(Point_segs_free_ptr[5].segnum, 7) << "the segment appended last at depth 5";
    ASSERT_EQ(create_path_points(far, 2, 4, Point_segs_free_ptr, &n, -1, 0, 1, -1), 0);
    EXPECT_EQ(n, 5) << "three centres and two side points";
    EXPECT_EQ(Point_segs_free_ptr[1].segnum, 3);
    // The centre of segment 2 is at z 50 and the side at z 60. A sixteenth of those 10 units
    // beyond it is z 60.625, which is why the point counts as segment 3.
    EXPECT_EQ(Point_segs_free_ptr[1].point.z, 60 * F + 10 * F / 16)
        << "past the side by 1/16 of the way from the centre";
}

TEST_F(RobotAi, APoolNearlyFullCompactedLastFrameIsClearedForAllRobots)
{
    object *r = robot(3);
    r->ctype.ai_info.path_first = 100;
    r->ctype.ai_info.path_length = 4;
    // Puts the free pointer near the pool's end without filling it. The robot's path of four
    // points at index 100 is the only one in use.
    Point_segs_free_ptr = Point_segs + 2471;
    FrameCount = 50;
    // The last compaction was in the frame just before, so another would gain little; all paths
    // are dropped and the pool starts empty.
    Last_frame_garbage_collected = 49;
    maybe_ai_path_garbage_collect();
    EXPECT_EQ(r->ctype.ai_info.path_length, 0);
    EXPECT_EQ(Point_segs_free_ptr, Point_segs);

    r->ctype.ai_info.path_first = 100;
    r->ctype.ai_info.path_length = 4;
    Point_segs_free_ptr = Point_segs + 2471;
    // Now the last compaction is 40 frames old, so the path is moved to the front and the free
    // pointer ends just after its four points.
    Last_frame_garbage_collected = 10;
    maybe_ai_path_garbage_collect();
    EXPECT_EQ(r->ctype.ai_info.path_first, 0) << "compacted, not cleared";
    EXPECT_EQ(Point_segs_free_ptr, Point_segs + 4);
}

TEST_F(RobotAi, GatedRobotsStopAboveTheLimitAndAnOccupiedSpotIsRefused)
{
    Robot_info[1].model_num = -1;
    Gate_interval = 4 * F;
    for (int difficulty : {0, 4}) {
        // A fresh level for each difficulty removes the robots gated in the pass before, which
        // would otherwise count towards the limit.
        play_load(lw_cube_row(10));
        player = play_player(0, play_v(0, 0, 10));
        Difficulty_level = difficulty;
        int made = 0;
        for (int i = 0; i < 20; i++)
            made += create_gated_robot(1 + i % 9, 1);
        EXPECT_EQ(made, 2 * difficulty + 4) << "difficulty " << difficulty;
    }
    play_load(lw_cube_row(3));
    // A player of radius 15 in the middle of a 20-unit cube leaves no free spot there.
    player = play_player(1, play_v(0, 0, 30), 15 * F);
    GameTime = 100 * F;
    EXPECT_EQ(create_gated_robot(1, 1), 0);
    // With an interval of 4, a last gate time of 97 allows the next try at 101, one second from
    // now.
    EXPECT_EQ(Last_gate_time, 100 * F - 3 * F) << "retried a quarter interval later";
}

TEST_F(RobotAi, TheBossTeleportsOnlyInTheMiddleOfItsCloak)
{
    object *b = robot(4);
    Num_boss_teleport_segs = 1;
    // A single entry in the list makes the destination certain.
    Boss_teleport_segs[0] = 7;
    Boss_cloak_start_time = 10 * F;
    Boss_cloak_end_time = 17 * F;
    Last_teleport_time = 0;
    b->ctype.ai_info.flags[AI_CLOAK_STATE] = 1;
    // The cloak lasts from 10 to 17. Times 12 and 15 are inside it but too near its ends, while 13
    // below is in the stretch where the boss may jump.
    for (fix t : {10 * F + 2 * F, 17 * F - 2 * F}) {
        GameTime = t;
        do_boss_stuff(b);
        EXPECT_EQ(b->segnum, 4) << "at " << t / (double)F;
    }
    GameTime = 13 * F;
    do_boss_stuff(b);
    EXPECT_EQ(b->segnum, 7);
    EXPECT_EQ(Last_teleport_time, 13 * F);
}

TEST_F(RobotAi, ARobotWithNoWayOutIsDamagedByTwiceItsShields)
{
    // A single cube has no neighbour to move the robot into.
    load(1);
    object *r = robot(0);
    r->shields = 10 * F;
    // The robot's radius is 2, so at x 9.5 it reaches 11.5, past the wall at 10.
    r->pos = play_v(9.5, 0, 10);
    move_object_to_legal_spot(r);
    // Twice the shields is 20, taken from 10, so they end below zero whatever their starting value
    // above zero.
    EXPECT_LT(r->shields, 0);
}
