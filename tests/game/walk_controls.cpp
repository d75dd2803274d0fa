// The walking controls: the -testmove grammar, the turn ramp and its
// release form, the look pitch and the glance return, toggles, the
// movement mode, the option reading, the walking thrust and its overflow
// guard, the engine's flying branch and slew.
#include <cstring>

#include "engine/base/args.h"
#include "engine/base/key.h"
#include "engine/game/slew.h"
#include "engine/ui/actions.h"
#include "tests/support/guards/call_record.h"
#include "tests/support/setups/charlog_reader.h"
#include "tests/support/setups/walk_setup.h"

namespace {

// ---- -testmove ----

TEST(TestMoves, TheGrammarOfStepsWordsCountsAndTimes)
{
    // A step holds either a count of reads or a time, and a step without a number is one read.
    // Times are fixed point and cut down: 1 ms is 65536 / 1000 = 65. Only the suffix ms makes a
    // time, so 7m is seven reads. A word has to match whole, and an unknown one adds no flag but
    // keeps its step, as does an empty one between commas; a comma at the end adds none.
    struct {
        const char *spec;
        std::vector<test_step> want;
    } cases[] = {
        {"forward+left:30,wait:500ms,jump", {{0x1 | 0x4, 30, 0}, {0, 0, 32768}, {0x80, 1, 0}}},
        {"FORWARD+Run", {{0x41, 1, 0}}},
        {"forward+nonsense+back:2", {{0x3, 2, 0}}},
        {"forwards,lef,wait", {{0, 1, 0}, {0, 1, 0}, {0, 1, 0}}},
        {"run:7m", {{0x40, 7, 0}}},
        {"crouch:1ms", {{0x80000, 0, 65}}},
        {"a,,b,", {{0, 1, 0}, {0, 1, 0}, {0, 1, 0}}},
        {"use:3junk,climb", {{0x1000, 3, 0}, {0x40000, 1, 0}}},
        {"wait:99999999ms", {{0, 0, FIX_MAX}}},
        {"", {}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.spec);
        test_step steps[MAX_TEST_STEPS] = {};
        int n = zol_parse_test_moves(c.spec, steps, MAX_TEST_STEPS);
        ASSERT_EQ(n, (int)c.want.size());
        for (int i = 0; i < n; i++) {
            EXPECT_EQ(steps[i].flags, c.want[(size_t)i].flags) << i;
            EXPECT_EQ(steps[i].frames, c.want[(size_t)i].frames) << i;
            EXPECT_EQ(steps[i].time, c.want[(size_t)i].time) << i;
        }
    }
    // Every word of the table is known, in any case.
    for (const test_action &a : Test_action_names) {
        // Room for a single step is enough, as one word makes one step.
        test_step s[1];
        std::string upper = a.name;
        for (char &ch : upper)
            ch = (char)std::toupper((unsigned char)ch);
        ASSERT_EQ(zol_parse_test_moves(upper.c_str(), s, 1), 1);
        EXPECT_EQ(s[0].flags, a.bit) << a.name;
    }
    // At most 64 steps are stored.
    std::string many;
    // Six more than the array holds, so the parser has to stop at the limit it is given.
    for (int i = 0; i < 70; i++)
        many += "forward,";
    test_step steps[MAX_TEST_STEPS];
    EXPECT_EQ(zol_parse_test_moves(many.c_str(), steps, MAX_TEST_STEPS), 64);
}

// ---- the reader ----

class Controls_ : public WalkWorld {
protected:
    // The base class sets up first, because the level and the physics are put on top of its world.
    void SetUp() override
    {
        WalkWorld::SetUp();
        load(walk_corridor({0, 0, 0, 0}, 40 * WU), 0, 0, 10);
        physics();
    }
    void moves(const char *spec) { zol_test_moves_start(spec); }
    // Holds or releases the first key of an action.
    static void action_key(int action, int down)
    {
        // A failed assertion here leaves this helper only, and the test that called it goes on.
        int k = zol_action_key(action, 0);
        ASSERT_NE(k, ZOL_KEY_NONE) << action;
        key_handler(k, down);
    }
    control_state read(void)
    {
        // A copy, so that the caller's values do not change when a later read writes to the same
        // place.
        control_state c = *zol_read_controls();
        // One read stands for one frame. Moving the clock after it lets a test go through time by
        // calling read() alone.
        GameTime += FrameTime;
        return c;
    }
};

TEST_F(Controls_, ATestMoveOfThreeStepsHoldsItsActionsForItsReadsAndTime)
{
    moves("forward+left:30,wait:500ms,jump");
    for (int i = 0; i < 30; i++) {
        // A full forward movement equals the length of the step, 1092, which is a sixtieth of a
        // second in fixed point. Left gives a negative heading.
        control_state c = read();
        EXPECT_EQ(c.thrust, 1092) << i;
        EXPECT_LT(c.heading, 0) << i;
    }
    // 500 ms: 30 reads of 1092 fall short by 8, the 31st ends it.
    for (int i = 0; i < 31; i++) {
        control_state c = read();
        EXPECT_EQ(c.thrust, 0) << i;
        EXPECT_FALSE(Zol_player_state & WALK_JUMPING);
    }
    read();
    EXPECT_TRUE(Zol_player_state & WALK_JUMPING) << "jump held for one read";
    control_state c = read();
    EXPECT_EQ(c.thrust, 0) << "nothing after the last step";
}

TEST_F(Controls_, TheKeyTurnRampsUpInEighthsToFullSpeedAfter0375Seconds)
{
    // In steps of 3072 the ramp's integral is S(3072 k) = 192 k (k + 1):
    // increments of 384 k, then 3072 a step from the eighth on, S(24576) =
    // 13824. The heading is 0.75 of it, rounded.
    FrameTime = 3072;
    // The second step turns the other way without a pause, to show that the ramp does not carry
    // over.
    moves("right:12,left:2");
    int64_t total = 0;
    for (int k = 1; k <= 12; k++) {
        control_state c = read();
        // The increment for read k is 384 * k, and 0.75 of that is 288 * k. At k = 8 this is 2304,
        // which is also 0.75 of a whole step of 3072, so the two halves of the rule meet.
        int want = k <= 8 ? 288 * k : 2304;
        EXPECT_EQ(c.heading, want) << k;
        total += k <= 8 ? 384 * k : 0;
        EXPECT_EQ(Zol_turn_dir, 1);
    }
    // This sum checks the arithmetic of the expected values, not the controls: 384 * (1 + 2 + ...
    // + 8) = 384 * 36 = 13824.
    EXPECT_EQ(total, 13824);
    // Reversed: the ramp starts again at an eighth.
    control_state c = read();
    EXPECT_EQ(c.heading, -288);
    EXPECT_EQ(Zol_turn_hold, 0);
}

TEST_F(Controls_, TheRampFollowsTimeAtAnyFrameRate)
{
    // An eighth of the speed for the first 3/64 s, full after 0.375 s, at
    // 60 and at 144 reads a second.
    for (fix ft : {(fix)1092, (fix)455}) {
        SCOPED_TRACE(ft);
        // Clears the ramp left by the rate before, so that both start from rest.
        zol_controls_reset();
        FrameTime = ft;
        moves("right:400");
        // The time the key has been held before the read, kept here to know which part of the ramp
        // applies.
        fix t = 0;
        for (int i = 0; i < 400; i++) {
            control_state c = read();
            // Past the ramp a read gives 0.75 of the step, rounded: 819 for 1092 and 341 for 455.
            // One such read is enough, so the loop ends there.
            if (t >= 24576) {
                EXPECT_EQ(c.heading, (fix)(((int64_t)49152 * ft + 0x8000) >> 16)) << t;
                break;
            }
            // Only reads that lie wholly in the first stretch are compared: two of 1092, or six of
            // 455. The tolerance of 1 takes up the rounding.
            if (t + ft <= 3072) {
                EXPECT_NEAR(c.heading, 0.75 * ft / 8, 1.0) << t;
            }
            t += ft;
        }
    }
}

TEST_F(Controls_, BothTurnKeysTurnNothingAndTheReleaseRampDependsOnTheRate)
{
    // Opposite keys cancel and do not count as holding either, so the key pressed next starts its
    // ramp afresh.
    moves("left+right:3,right");
    for (int i = 0; i < 3; i++)
        EXPECT_EQ(read().heading, 0);
    EXPECT_EQ(Zol_turn_dir, 0);
    EXPECT_EQ(read().heading, 102) << "the ramp starts from 0";

    // The release form adds an eighth of the step each read.
    zol_controls_reset();
    Zol_fix_turn_ramp = 0;
    moves("right:10");
    fix turn = 0;
    for (int i = 0; i < 10; i++) {
        // The division drops the remainder, so a read adds 136. Eight reads reach 1088 and the
        // ninth is held at 1092, whatever time has passed, which is why this form depends on the
        // frame rate.
        turn += 1092 / 8;
        if (turn > 1092)
            turn = 1092;
        EXPECT_EQ(read().heading, (fix)((int64_t)49152 * turn >> 16)) << i;
    }
}

TEST_F(Controls_, TheLookPitchStaysInItsLimitsAndAGlanceReturnsToLevel)
{
    // More reads than either limit needs, so the pitch has to stop there and not go on. Up is the
    // negative direction.
    moves("lookup:200,lookdown:400,wait:10");
    for (int i = 0; i < 200; i++)
        read();
    EXPECT_EQ(Zol_look_pitch, LOOK_PITCH_MIN);
    for (int i = 0; i < 400; i++)
        read();
    EXPECT_EQ(Zol_look_pitch, LOOK_PITCH_MAX);
    // The ordinary look keys leave the pitch where it is.
    for (int i = 0; i < 10; i++)
        read();
    EXPECT_EQ(Zol_look_pitch, LOOK_PITCH_MAX);

    // A glance (action 17, down) held for 10 reads, then released: the
    // pitch returns by 1092 x 1893 / 3072 = 672 a read, or with the
    // release rule by (1092 + 4500) / 4 = 1398.
    for (int repaired : {1, 0}) {
        SCOPED_TRACE(repaired);
        Zol_fix_look_return = repaired;
        // The pitch is still at its limit from the look keys or at the end of the last round, and
        // the glance is measured from level.
        Zol_look_pitch = 0;
        action_key(ZOL_ACT_QUICK_DOWN, 1);
        for (int i = 0; i < 10; i++)
            read();
        EXPECT_EQ(Zol_look_pitch, 10 * 1092);
        action_key(ZOL_ACT_QUICK_DOWN, 0);
        int rate = repaired ? 672 : 1398;
        int pitch = 10 * 1092;
        // Follows the expected pitch read by read. From 10920 the rate of 672 leaves 168 after 16
        // reads, and the next read has to stop at 0 instead of passing it.
        while (pitch > 0) {
            read();
            pitch = pitch > rate ? pitch - rate : 0;
            ASSERT_EQ(Zol_look_pitch, pitch);
        }
        // One more read shows that the pitch rests at level.
        read();
        EXPECT_EQ(Zol_look_pitch, 0);
    }
}

TEST_F(Controls_, CrouchedMovementHalvesAndNeverRunsRunningIsOneAndAHalf)
{
    // Run is held for both reads, so the second one shows that crouching overrides it: 1092 * 1.5
    // = 1638 becomes 1092 / 2 = 546.
    moves("forward+slideright+run:2");
    control_state c = read();
    EXPECT_EQ(c.thrust, 1638);
    EXPECT_EQ(c.slide, 1638);
    EXPECT_EQ(Zol_move_mode, 2);
    Zol_crouched = 1;
    c = read();
    EXPECT_EQ(c.thrust, 546);
    EXPECT_EQ(Zol_move_mode, 1);
    Zol_crouched = 0;
    // A body in the air walks in no mode.
    moves("forward");
    // Set after the moves are started and before the read, which works out the mode from this
    // state.
    Zol_player_state = WALK_FALLING;
    read();
    EXPECT_EQ(Zol_move_mode, 0);
}

TEST_F(Controls_, TheCrouchKeyCancelsALowLevitationAndJumpRisesInstead)
{
    // While levitating, the jump key gives lift and the jumping flag has to stay clear.
    player->effects = EFFECT_LEVITATE;
    Zol_floor_dist = 5 * WU;
    moves("jump:2,crouch");
    control_state c = read();
    EXPECT_EQ(c.lift, 1092) << "the jump key rises";
    EXPECT_FALSE(Zol_player_state & WALK_JUMPING);
    read();
    CallRecord rec;
    c = read();
    EXPECT_EQ(c.lift, -1092);
    EXPECT_TRUE(player->effects & EFFECT_LEVITATE) << "5.0 up: not cancelled";
    // Levitation ends only near the floor: crouching 5.0 up just sinks, and 3.0 up it also cancels
    // the effect.
    Zol_floor_dist = 3 * WU;
    moves("crouch");
    read();
    EXPECT_FALSE(player->effects & EFFECT_LEVITATE);
}

TEST_F(Controls_, TheJumpKeyAbortsACastInsteadOfJumpingOnlyWhenOneRuns)
{
    CallRecord rec;
    moves("jump,wait,jump");
    read();
    EXPECT_EQ(rec.of("zol_spell_interrupt"), std::vector<std::string>{"0"});
    EXPECT_TRUE(Zol_player_state & WALK_JUMPING) << "no cast ran";
}

TEST_F(Controls_, TheOneShotKeysActOnTheirPressEdges)
{
    CallRecord rec;
    // Five reads: three with the keys held, one released and one with picklock again. The release
    // makes the second press count, while the other two keys that act on a press count once for
    // their three reads.
    moves("picklock+search+sneak+use+climb:3,wait,picklock");
    for (int i = 0; i < 5; i++)
        read();
    EXPECT_EQ(rec.count("zol_thief_open_locks"), 2);
    EXPECT_EQ(rec.count("zol_thief_search_toggle"), 1);
    EXPECT_EQ(rec.count("zol_thief_move_silently"), 1);
    EXPECT_EQ(rec.count("zol_player_use"), 3) << "use and climb every read";
    EXPECT_EQ(rec.count("zol_thief_climb_key"), 3);
    // Disarm with something in hand.
    rec.clear();
    // Something has to be in hand for the disarm key to have an effect. Afterwards -1 marks the
    // empty hand.
    Zol_char.hand.index = 2;
    CharLogReader log;
    moves("disarm");
    read();
    EXPECT_EQ(log.lines(), std::vector<std::string>{"KCFG: Disarming"});
    EXPECT_EQ(Zol_char.hand.index, -1) << "the hand emptied";
}

// ---- options ----

TEST_F(Controls_, TheOriginalPhysicsOptionClearsTheRepairsAndTheImprovements)
{
    static char prog[] = "tarven", orig[] = "-origphys", imp[] = "-improved", one[] = "1", two[] = "10";
    char *argv[] = {prog, orig, imp, one};
    InitArgs(4, argv);
    zol_controls_read_options();
    // One sum stands for all the repairs. It is 0 only if each switch is, as long as none is
    // negative.
    EXPECT_EQ(Zol_fix_physics_steps + Zol_fix_frame_drag + Zol_fix_stop_decay + Zol_fix_floor_push + Zol_fix_fly_bob +
                  Zol_fix_jump_path + Zol_fix_jump_spell + Zol_fix_jump_exit + Zol_fix_ladder + Zol_fix_climb_floor +
                  Zol_fix_feather_fall + Zol_fix_fall_land_player + Zol_fix_fall_sound + Zol_fix_wall_slide +
                  Zol_fix_wall_overlap + Zol_fix_body_radius + Zol_fix_turn_ramp + Zol_fix_look_return +
                  Zol_fix_face_edge + Zol_fix_climb_messages + Zol_fix_climb_weapon,
              0);
    EXPECT_EQ(Zol_turn_scale, WU);
    EXPECT_EQ(Zol_fixed_step, 0);
    EXPECT_EQ(Zol_improved_physics, 0);
    EXPECT_EQ(Zol_improved_jump, 0) << "-improved with one character changes nothing";
    // Puts the switches back, or the values cleared by the first options would still be there and
    // say nothing about the second ones.
    walk_defaults();
    char *argv2[] = {prog, imp, two};
    InitArgs(3, argv2);
    zol_controls_read_options();
    // The characters of the option's value are read in order: in 10 the first turns the physics on
    // and the second leaves the jump off. The turn ramp repair keeps its default.
    EXPECT_EQ(Zol_improved_physics, 1);
    EXPECT_EQ(Zol_improved_jump, 0);
    EXPECT_EQ(Zol_fix_turn_ramp, 1);
    // Leaves the program name alone as the arguments, so that the options do not reach later
    // tests.
    InitArgs(1, argv);
}

// ---- thrust ----

TEST_F(Controls_, TheWalkingThrustIsTheMovementTimesOverTheStep)
{
    moves("forward+right");
    read_flying_controls(player);
    const physics_info &pi = player->mtype.phys_info;
    EXPECT_NEAR(wunits(pi.thrust.z), wunits(Player_ship.max_thrust), 0.01);
    EXPECT_EQ(pi.thrust.y, 0);
    // 102 is the heading of the first read of the ramp, 0.75 * 1092 / 8 rounded. Walking turns
    // with three times the ship's rotational thrust.
    EXPECT_NEAR(wunits(pi.rotthrust.y), 3 * wunits(102) * wunits(fix_div(Player_ship.max_rotthrust, 1092)), 0.001);
    EXPECT_EQ(Zol_turn_full_thrust, fix_mul(Player_ship.max_rotthrust * 3, 49152));
    // A step of 1/65536 s would overflow the quotient: the divisor rises.
    EXPECT_EQ(thrust_scale(0x7CCCC, 1, "thrust"), fix_div(0x7CCCC, (0x7CCCC >> 15) + 1));
    // 0x7CCCC is 511180, and shifted right by 15 it gives 15, so the divisor is at least 16.
    // 511180 * 65536 / 16 is 2093793280, which still fits in 32 bits, while dividing by 15 would
    // not. A step of 1092 is above that and is used unchanged.
    EXPECT_EQ(thrust_scale(0x7CCCC, 1092, "thrust"), fix_div(0x7CCCC, 1092));
}

TEST_F(Controls_, FlyingWithoutKeysGivesNoThrustAndTheControlsFlyTheShip)
{
    Zol_player_walk = 0;
    Controls = control_state{};
    read_flying_controls(player);
    // A reference, so the checks after the second call see the new thrust.
    const physics_info &pi = player->mtype.phys_info;
    EXPECT_EQ(pi.thrust.x | pi.thrust.y | pi.thrust.z, 0);
    EXPECT_EQ(pi.rotthrust.x | pi.rotthrust.y | pi.rotthrust.z, 0);
    Controls.thrust = 1092;
    Controls.pitch = 500;
    read_flying_controls(player);
    EXPECT_EQ(pi.thrust.z, fix_mul(1092, fix_div(Player_ship.max_thrust, 1092)));
    EXPECT_EQ(pi.rotthrust.x, fix_mul(500, fix_div(Player_ship.max_rotthrust, 1092)));
    // The controls are global and would otherwise go on pushing in the next test.
    Controls = control_state{};
}

TEST_F(Controls_, SlewMovesItsObjectByTheControlsWithoutPhysics)
{
    player->mtype.phys_info.velocity = {0, 0, 0};
    // Called before slew_init, so the player is not yet the object being moved.
    EXPECT_EQ(do_slew_movement(player, 1, 1), 0) << "not the slew object";
    slew_init(player);
    EXPECT_EQ(player->control_type, CT_SLEW);
    int seg = player->segnum;
    Controls = control_state{};
    EXPECT_EQ(slew_frame(0), 0) << "nothing moves or turns";
    EXPECT_EQ(player->segnum, seg);
    Controls.thrust = 6 * WU;
    fix z0 = player->pos.z;
    EXPECT_EQ(slew_frame(0), 1);
    // The speed factor is 110: 6 * 110 = 660 units a second, times 1092 / 65536, is about 11 units
    // in one frame.
    EXPECT_EQ(player->pos.z - z0, fix_mul(6 * WU * 110, 1092));
    Controls = control_state{};
    EXPECT_EQ(slew_stop(), 1);
    EXPECT_EQ(player->mtype.phys_info.velocity.z, 0);
    player->control_type = CT_FLYING;
    // Turned along x on purpose, so that a reset of the orientation would show. The control type
    // set above no longer says slew, and that alone has to make both calls do nothing.
    player->orientation.fvec = {WU, 0, 0};
    EXPECT_EQ(slew_stop(), 0);
    slew_reset_orient();
    EXPECT_EQ(player->orientation.fvec.x, WU) << "not slewing any more";
    // The pointer is global and would otherwise still name this player after the test.
    slew_obj = nullptr;
}

} // namespace
