// The walking body's velocity rules: jumps in both forms, gravity, the
// tick counts with their carried remainders, the stop, Feather Fall, the
// held body, ladders; and the move: slides, the wall overlap repair, the
// step rule, objects in the way, pushed scenery, the segment list.
#include <cmath>

#include "engine/base/strutil.h"
#include "engine/data/tblengine.h"
#include "tests/support/guards/call_record.h"
#include "tests/support/setups/walk_setup.h"

namespace {

// Runs the walking physics one step at a time on small levels and compares speeds, positions and
// state flags with values worked out by hand. A test loads a level, usually takes one step without
// thrust so that the body stands, sets a velocity, thrust or effect, then steps again. Each step
// lasts FrameTime, by default 1092 in 16.16 fixed point, or about 1/60 s. Rules behind a Zol_fix_
// or Zol_improved_ switch are tested by turning it off after walk_defaults, and where the rule
// shows itself in the movement log, Move_log is pointed at a temporary file for that one step.
class WalkPhys : public WalkWorld {
protected:
    // A flat corridor: floor 0, ceiling 40, 160 long.
    void flat(double x = 0, double z = 10) { load(walk_corridor({0, 0, 0, 0, 0, 0, 0, 0}, 40 * WU), x, 0, z); }
    // Forward thrust of a full walking key (the controls' scaling).
    static fix_vector forward_thrust(double keys = 1.0)
    {
        return fix_vector{0, 0, fix_mul(wfix(keys), Player_ship.max_thrust)};
    }
};

// ---- jumps ----

TEST_F(WalkPhys, TheRepairedJumpRisesAt56AndTakesTheSpeedOfItsTakeOff)
{
    struct {
        int run;
        uint32_t effects;
        // The take-off speed is 14 walking, 21 running and 28 with the jump effect, which also
        // raises the upward speed from 56 to about 158.4.
        double speed, up;
    } cases[] = {{0, 0, 14.0, 56.0}, {1, 0, 21.0, 56.0}, {0, EFFECT_JUMP, 28.0, 10380373 / 65536.0}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.speed);
        walk_defaults();
        flat();
        // The body has to be found standing before the key is pressed, since the jump depends on
        // the floor distance and air time that a step works out.
        physics(); // stands
        player->effects = c.effects;
        Zol_move_mode = c.run ? 2 : 1;
        zol_player_jump(player);
        ASSERT_TRUE(Zol_player_state & WALK_JUMPING);
        physics(forward_thrust());
        const fix_vector &v = player->mtype.phys_info.velocity;
        EXPECT_NEAR(wunits(v.z), c.speed, 0.01) << "air control is held at the take-off speed";
        EXPECT_EQ(v.x, 0);
        // Gravity takes 209.0667 x 1092 / 65536 = 3.48 in one step, so 56 becomes 52.52. The step
        // moves with the mean of the two, 54.26, which makes the path independent of the step
        // length, while Zol_jump_vy keeps the end value.
        double vy1 = c.up - wunits(1092) * 209.0667;
        EXPECT_NEAR(wunits(v.y), (c.up + vy1) / 2, 0.01);
        EXPECT_NEAR(wunits(Zol_jump_vy), vy1, 0.001);
    }
}

TEST_F(WalkPhys, TheRepairedJumpFallsBackAt209AndLandsOnTheFloor)
{
    flat();
    physics();
    zol_player_jump(player);
    physics();
    double peak = 0;
    // Starts at one because the take-off step above has already been taken.
    int steps = 1;
    fix last_vy = Zol_jump_vy;
    EXPECT_NEAR(wunits(last_vy), 56.0 - wunits(1092) * 209.0667, 0.001);
    while ((Zol_player_state & WALK_JUMPING) && steps < 200) {
        physics();
        // The landing step ends the jump, so its speed no longer follows the constant loss and is
        // left out of the comparison.
        if (Zol_player_state & WALK_JUMPING) {
            EXPECT_NEAR(wunits(last_vy - Zol_jump_vy), wunits(1092) * 209.0667, 0.0002);
            last_vy = Zol_jump_vy;
        }
        peak = std::fmax(peak, feet());
        steps++;
    }
    // Rise 56^2 / (2 x 209.07) = 7.5, and down in about 2 x 56 / 209 s.
    EXPECT_NEAR(peak, 7.5, 0.3);
    EXPECT_NEAR(steps, 2 * 56.0 / 209.0667 * 60, 2);
    EXPECT_NEAR(feet(), 0, 0.11);
    EXPECT_FALSE(Zol_player_state & (WALK_JUMPING | WALK_FALLING));
}

TEST_F(WalkPhys, TheReleaseJumpFollowsItsTableAt28StepsASecond)
{
    Zol_fix_jump_path = 0;
    Zol_improved_physics = Zol_improved_jump = 0;
    flat();
    physics();
    zol_player_jump(player);
    double base = feet();
    fix t = 0;
    for (int i = 0; i < 40 && (Zol_player_state & WALK_JUMPING); i++) {
        physics();
        t += 1092;
        // The table is read by time, not by step: three steps give 3276 x 28 / 65536 = 1.4, hence
        // entry 1, while the first two steps both read entry 0.
        int k = (int)(((int64_t)t * 28) >> 16);
        if (k < JUMP_TABLE_STEPS) {
            EXPECT_NEAR(feet() - base, wunits(Zol_jump_table[k]), 0.02) << "step " << i;
        }
    }
    EXPECT_FALSE(Zol_player_state & WALK_JUMPING);
    EXPECT_NEAR(feet(), base, 0.02);

    // Ending high above the floor, the last step aims 1.5 lower.
    walk_defaults();
    // walk_defaults has just switched these on again, so they must be turned off after it, not
    // before.
    Zol_fix_jump_path = 0;
    Zol_improved_physics = Zol_improved_jump = 0;
    Zol_fix_jump_exit = 0;
    load(walk_corridor({0, 0}, 80 * WU), 0, 30, 10);
    // The state is written directly because the floor is 30 below, too far for the jump key to be
    // accepted.
    Zol_player_state = WALK_JUMPING;
    Zol_jump_time = 0;
    Zol_jump_base_y = player->pos.y;
    for (int i = 0; i < 40 && (Zol_player_state & WALK_JUMPING); i++) {
        fix before = player->pos.y;
        physics();
        if (!(Zol_player_state & WALK_JUMPING)) {
            EXPECT_NEAR(wunits(player->pos.y - Zol_jump_base_y), -1.5, 0.02) << wunits(before - Zol_jump_base_y);
        }
    }
}

TEST_F(WalkPhys, AJumpJustAfterWalkingOffAnEdgeStillTakesOff)
{
    // Six steps are 0.1 s in the air and twelve are 0.2 s. The jump is still granted after the
    // first and refused after the second, so the time allowed lies between them.
    for (int steps : {6, 12}) {
        SCOPED_TRACE(steps);
        walk_defaults();
        load(walk_corridor({0, 0}, 400 * WU), 0, 300, 10);
        for (int i = 0; i < steps; i++)
            physics();
        // The floor must be out of the key's reach of 3, or the height would allow the jump and
        // the air time would not be tested.
        ASSERT_GT(Zol_floor_dist, 3 * WU);
        zol_player_jump(player);
        EXPECT_EQ((Zol_player_state & WALK_JUMPING) != 0, steps == 6) << wunits(Zol_air_time);
    }
}

// ---- gravity and ticks ----

TEST_F(WalkPhys, WithoutImprovedPhysicsGravityPullsThreeTimesTheHeight)
{
    Zol_improved_physics = 0;
    struct {
        // The pull is three times the height above the floor but at most 24: 2.0 gives 6, 8.0 just
        // reaches 24, and 20.0 stays there.
        double above, pull;
    } cases[] = {{2.0, 6.0}, {8.0, 24.0}, {20.0, 24.0}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.above);
        walk_defaults();
        Zol_improved_physics = 0;
        load(walk_corridor({0, 0}, 60 * WU), 0, c.above, 10);
        physics();
        // One tick of the step: velocity += acc, then the drag.
        EXPECT_NEAR(wunits(player->mtype.phys_info.velocity.y), -c.pull * (1 - wunits(WALK_DRAG)), 0.01);
        EXPECT_TRUE(Zol_player_state & WALK_FALLING);
    }
}

TEST_F(WalkPhys, AFrameOfOneTenthSecondHasSixTicksWithTheRepairAndTwoWithout)
{
    for (int repaired : {1, 0}) {
        SCOPED_TRACE(repaired);
        walk_defaults();
        Zol_fix_physics_steps = repaired;
        Zol_improved_physics = 0; // no ground control
        flat();
        FrameTime = 6553;
        physics(forward_thrust());
        double a = wunits(fix_mul(forward_thrust().z, fix_div(WU, WALK_MASS))), d = wunits(WALK_DRAG);
        // At 64 ticks a second 0.1 s holds 6.4 ticks, of which 6 are run and the rest is kept for
        // the next frame.
        int n = repaired ? 6 : 2;
        // Each tick does v = (v + a)(1 - d). Summed over n ticks from rest, that is the geometric
        // series written here.
        double want = a * (1 - d) * (1 - std::pow(1 - d, n)) / d;
        EXPECT_NEAR(wunits(player->mtype.phys_info.velocity.z), want, 0.01);
    }
    // The remainder is carried: ten such frames make 63 ticks, as 1.0 s of
    // time does at any rate.
    walk_defaults();
    Zol_improved_physics = 0;
    flat();
    FrameTime = 6553;
    // Without drag the speed is simply the tick count times a, so the final value counts the
    // ticks. Dropping the remainder would give 10 x 6 = 60 instead of 63.
    player->mtype.phys_info.drag = 0;
    for (int i = 0; i < 10; i++)
        physics(forward_thrust());
    double a = wunits(fix_mul(forward_thrust().z, fix_div(WU, WALK_MASS)));
    EXPECT_NEAR(wunits(player->mtype.phys_info.velocity.z), 63 * a, 0.01);
}

TEST_F(WalkPhys, StandingStillStopsCompletelyAFifthOfASecondAfterTheLastThrust)
{
    flat();
    for (int i = 0; i < 30; i++)
        physics(forward_thrust());
    ASSERT_GT(player->mtype.phys_info.velocity.z, 10 * WU);
    // Six steps add up to 6552, just under 0.1 s (6553.6), so the body must still be gliding. The
    // seventh step passes that mark and has to set the speed to exactly zero, not merely to
    // something small.
    for (int i = 0; i < 6; i++) {
        physics();
        EXPECT_GT(player->mtype.phys_info.velocity.z, 0) << "decaying at step " << i;
    }
    physics();
    EXPECT_EQ(player->mtype.phys_info.velocity.z, 0) << "0.1 s without thrust";
}

TEST_F(WalkPhys, TheGroundDragIsExpOfMinus64TimesTheStepInDoublePrecision)
{
    flat();
    for (int i = 0; i < 30; i++)
        physics(forward_thrust());
    fix before = player->mtype.phys_info.velocity.z;
    player->mtype.phys_info.drag = 0; // the ground drag alone
    physics();
    // For this step the factor is exp(-1.066), about 0.344: roughly a third of the speed is left
    // after one step without thrust.
    double w = std::exp(-64.0 * 1092 / 65536.0);
    EXPECT_NEAR(wunits(player->mtype.phys_info.velocity.z), wunits(before) * w, 0.0005);
}

TEST_F(WalkPhys, FeatherFallHoldsTheFallAt15)
{
    load(walk_corridor({0, 0}, 400 * WU), 0, 300, 10);
    player->effects = EFFECT_FEATHER_FALL;
    for (int i = 0; i < 120; i++) {
        physics();
        // Checked after each step, because a limit applied late would let the speed overshoot for
        // a moment and still end at 15.
        ASSERT_GE(player->mtype.phys_info.velocity.y, -15 * WU);
    }
    EXPECT_EQ(player->mtype.phys_info.velocity.y, -15 * WU);
    // Without it the fall reaches far beyond.
    player->effects = 0;
    for (int i = 0; i < 30; i++)
        physics();
    EXPECT_LT(player->mtype.phys_info.velocity.y, -100 * WU);
}

TEST_F(WalkPhys, AHeldOrSleepingBodyDoesNotMoveAtAll)
{
    for (uint32_t e : {EFFECT_HOLD_PERSON, EFFECT_SLEEP}) {
        walk_defaults();
        load(walk_corridor({0, 0}, 60 * WU), 0, 20, 10);
        player->effects = e;
        // The body hangs 20 above the floor with a forward speed, and is given thrust as well.
        // Gravity, velocity and thrust must all be without effect.
        player->mtype.phys_info.velocity = {0, 0, 30 * WU};
        fix_vector before = player->pos;
        for (int i = 0; i < 10; i++)
            physics(forward_thrust());
        EXPECT_EQ(player->pos.y, before.y);
        EXPECT_EQ(player->pos.z, before.z);
    }
}

TEST_F(WalkPhys, AFallingBodyIsCaughtByALadderWithinTenOfItsStart)
{
    // The game's texture table names the ladder, so the level's side 4
    // texture of the shaft is one.
    str_copy(TmapInfo[WALK_LADDER_TEXTURE].filename, sizeof TmapInfo[0].filename, "ladder");
    int textures = NumTextures;
    // The ladder's texture number has to lie below the count to be valid. The count is global, so
    // the old one is kept and put back further down.
    NumTextures = WALK_LADDER_TEXTURE + 1;
    lw_level L = walk_level_ladder();
    auto load_falling = [&]() {
        load(L, 0, 30, 10);
        // Copies the texture number from the level file straight into the side, so that it matches
        // the table entry named above. Each load needs this again.
        for (int s = 0; s <= Highest_segment_index; s++)
            Segments[s].sides[4].tmap_num = (int16_t)Segments[s].file_tmap_num[4];
    };
    load_falling();
    int shaft = player->segnum;
    // Makes sure that side 4 really counts as a ladder; otherwise the run with Zol_fix_ladder off
    // would pass for the wrong reason.
    ASSERT_EQ(zol_thief_ladder_side(player, shaft), 4);
    Zol_fix_ladder = 0;
    for (int i = 0; i < 20; i++)
        physics();
    EXPECT_FALSE(Zol_player_state & WALK_CLIMBING) << "without the repair no ladder catches";

    walk_defaults();
    load_falling();
    int caught = 0;
    for (int i = 0; i < 40 && !caught; i++) {
        physics();
        caught = (Zol_player_state & WALK_CLIMBING) != 0;
    }
    // Restored before the assertion, which leaves the test at once when it fails.
    NumTextures = textures;
    ASSERT_TRUE(caught);
    EXPECT_EQ(Zol_ladder_seg, shaft);
    EXPECT_FALSE(Zol_player_state & WALK_FALLING);
    // The catch has to come within 10 of the start height; the extra half unit leaves room for the
    // length of the step that makes it.
    EXPECT_LE(wunits(Zol_fall_start_y - player->pos.y), 10.5);
}

// ---- the move ----

TEST_F(WalkPhys, WalkingIntoAWallSlidesAlongItInTheSameStep)
{
    flat(6, 10);
    physics();
    // At 45 degrees into the side wall at x = 10, 4.0 away.
    player->mtype.phys_info.velocity = {60 * WU, 0, 60 * WU};
    fix z0 = player->pos.z;
    physics(fix_vector{WU, 0, WU});
    EXPECT_LE(wunits(player->pos.x), 10 - 3.5) << "kept the wall's reach";
    EXPECT_GT(wunits(player->pos.z - z0), 0.7) << "went on along the wall";
}

// The wall's reach is 3.5; a body 3.3 from a side wall moving into it.
TEST_F(WalkPhys, ABodyOverlappingAWallIsPushedOutToItsReachInOneCast)
{
    flat(6.7, 10);
    physics();
    FILE *log = std::tmpfile();
    Move_log = log;
    player->mtype.phys_info.velocity = {40 * WU, 0, 0};
    physics(fix_vector{WU, 0, 0});
    // Only the one step is to be logged, and the file is closed below, so the global must not keep
    // it.
    Move_log = nullptr;
    std::rewind(log);
    char line[256] = {};
    ASSERT_NE(std::fgets(line, sizeof line, log), nullptr);
    double dist, reach;
    int seg, side;
    ASSERT_EQ(std::sscanf(line, "WALLOVERLAP seg %d side %d dist %lf reach %lf", &seg, &side, &dist, &reach), 4)
        << line;
    std::fclose(log);
    EXPECT_EQ(side, 2);
    EXPECT_NEAR(dist, 3.3, 0.01);
    EXPECT_NEAR(reach, 3.5, 0.0001);
    // The body ends 1/32 beyond the reach, at 6.469, so it no longer touches the wall it was
    // pushed out of.
    EXPECT_NEAR(wunits(player->pos.x), 10 - 3.5 - 1.0 / 32, 0.01);
}

TEST_F(WalkPhys, TheWallOverlapRepairOffLeavesTheBodyInTheWall)
{
    Zol_fix_wall_overlap = 0;
    flat(6.7, 10);
    physics();
    player->mtype.phys_info.velocity = {40 * WU, 0, 0};
    physics(fix_vector{WU, 0, 0});
    // With the switch off the body is neither pushed out nor let further in: the speed of 40
    // towards the wall leaves x where it was.
    EXPECT_NEAR(wunits(player->pos.x), 6.7, 0.01);
}

TEST_F(WalkPhys, AFastBodyMeetingARiserBelow55IsLiftedByTheStepRule)
{
    // The STAIRS level's last step (5.4) from 3.6 before its riser.
    load(walk_level_stairs(), 0, 10, 80 - 3.6);
    physics();
    ASSERT_EQ(Zol_floor_dist, 0);
    FILE *log = std::tmpfile();
    Move_log = log;
    // From 3.6 away there is only 0.1 to go before the reach of 3.5, and a speed of 52 covers
    // about 0.87 in a step, so the riser is met within this one.
    player->mtype.phys_info.velocity = {0, 0, 52 * WU};
    physics(forward_thrust(1.5));
    Move_log = nullptr;
    std::rewind(log);
    char line[256] = {};
    ASSERT_NE(std::fgets(line, sizeof line, log), nullptr);
    int seg, side;
    double lift;
    ASSERT_EQ(std::sscanf(line, "CAPSTEP side %d.%d lift %lf", &seg, &side, &lift), 3) << line;
    std::fclose(log);
    EXPECT_EQ(side, 4);
    // The lift may be just a part of the 5.4 riser in the first step; it has to be real and stay
    // below the limit of 5.5.
    EXPECT_GT(lift, 0.1);
    EXPECT_LT(lift, 5.5);
    EXPECT_GT(feet(), 10.1);
}

TEST_F(WalkPhys, ACreatureInTheWayStopsTheMoveAnItemIsPassed)
{
    flat(0, 10);
    physics();
    int creature = obj_create(OBJ_ROBOT, 0, player->segnum, &player->pos, nullptr, WU, CT_AI, MT_PHYSICS, RT_NONE);
    // Slot 0 belongs to the player, so a created object has a number above zero.
    ASSERT_GT(creature, 0);
    Objects[creature].pos.z += 5 * WU;
    player->mtype.phys_info.velocity = {0, 0, 120 * WU};
    fix z0 = player->pos.z;
    physics(fix_vector{0, 0, WU});
    // The whole step is given up, rather than the body being moved as far as the contact.
    EXPECT_EQ(player->pos.z, z0) << "no move this step";
    EXPECT_EQ(Zol_block_obj, creature);
    // Removed so that the item is the only thing ahead in the second half.
    obj_delete(creature);

    int item = obj_create(OBJ_POWERUP, 0, player->segnum, &player->pos, nullptr, WU, CT_POWERUP, MT_NONE, RT_NONE);
    ASSERT_GT(item, 0);
    Objects[item].pos.z += 5 * WU;
    player->mtype.phys_info.velocity = {0, 0, 120 * WU};
    physics(fix_vector{0, 0, WU});
    // Contact with the item comes after about 5 - 2.5 - 1 = 1.5, and 120 covers 2.0 in a step, so
    // passing 1.5 means the body went on through it.
    EXPECT_GT(wunits(player->pos.z - z0), 1.5) << "met, then ignored for the step";
    obj_delete(item);
}

TEST_F(WalkPhys, TheSegmentListRecordsEachChangeAndHoldsAtMost99)
{
    flat();
    n_phys_segs = 0;
    int start = player->segnum;
    phys_seglist_add(player, start);
    EXPECT_EQ(n_phys_segs, 0) << "no change, nothing recorded";
    int next = Segments[start].children[4];
    phys_seglist_add(player, next);
    // The first change records the segment left as well as the one entered, since the list was
    // empty.
    ASSERT_EQ(n_phys_segs, 2);
    EXPECT_EQ(phys_seglist[0], start);
    EXPECT_EQ(phys_seglist[1], next);
    EXPECT_EQ(player->segnum, next);
    // A change from a segment the list does not end with adds both.
    obj_relink(0, start);
    phys_seglist_add(player, next);
    EXPECT_EQ(n_phys_segs, 4);
    // Each call changes the segment, so 200 entries would be due; the list has to stop at 99
    // instead of writing past that.
    for (int i = 0; i < 200; i++)
        phys_seglist_add(player, i % 2 ? next : start);
    EXPECT_EQ(n_phys_segs, 99);
}

// ---- scenery ----

class WalkCrates : public WalkPhys {
protected:
    void SetUp() override
    {
        WalkPhys::SetUp();
        // Sets the strength needed to push the test crates to 10, after the base fixture has
        // prepared the world.
        walk_crate_types(10);
    }
    void TearDown() override
    {
        walk_crate_clear();
        WalkPhys::TearDown();
    }
    static int crate(double x, double z) { return walk_test_crate(x, z); }
};

TEST_F(WalkCrates, ACrateOfNeededStrength10MovesAfterAThirdOfASecondAndReaches16)
{
    flat(0, 10);
    physics();
    // The crate's centre lies one body radius (2.5), half a crate (2) and a gap of 0.05 ahead, so
    // contact begins almost at once and the pushing time can be counted from the first step.
    int c = crate(0, 10 + 2.5 + 2 + 0.05);
    double z0 = wunits(Objects[c].pos.z);
    double at_03 = 0, at_055 = 0, speed_late = 0;
    for (int i = 1; i <= 60; i++) {
        double before = wunits(Objects[c].pos.z);
        physics(forward_thrust());
        double moved = wunits(Objects[c].pos.z) - before;
        // Step 17 is at 0.28 s, still inside the first 0.3 s of contact, when the crate has to
        // stay put.
        if (i == 17)
            at_03 = wunits(Objects[c].pos.z) - z0;
        if (i == 36)
            at_055 = moved * 60;
        if (i == 50)
            speed_late = moved * 60;
    }
    EXPECT_LT(at_03, 0.05) << "nothing moves in the first 0.3 s of contact";
    EXPECT_NEAR(speed_late, 16.0, 0.1) << "24.0 x (1 - 10 x 0.6 / 18)";
    EXPECT_NEAR(at_055, 16.0, 1.0);
}

TEST_F(WalkCrates, ACrateTooHeavyStopsTheBodyAsAWallDoes)
{
    // The speed rule of the test above would still give 24 x (1 - 18 x 0.6 / 18) = 9.6, so the
    // crate staying put must come from a separate limit on strength.
    Dressing_info[0].pushable = 18;
    flat(0, 10);
    physics();
    int c = crate(0, 20);
    for (int i = 0; i < 60; i++)
        physics(forward_thrust());
    // Compared exactly, since even a slight creep of the crate would mean that it can be pushed.
    EXPECT_EQ(wunits(Objects[c].pos.z), 20.0);
    EXPECT_LT(wunits(player->pos.z), 20 - 2 - 2.5 + 0.1);
}

TEST_F(WalkCrates, TheBodyStandsOnACrateAndIsPushedOutOfOne)
{
    flat(0, 10);
    int c = crate(0, 10);
    place(0, 4.0, 10); // on its top
    physics();
    // The crate counts as floor: the distance is zero although the corridor's floor is 4.0 lower,
    // and Zol_stand_obj names what carries the body.
    EXPECT_EQ(Zol_stand_obj, c);
    EXPECT_EQ(Zol_floor_dist, 0);
    // Standing in one: pushed out at 16.0 a second.
    place(0, 0, 10 + 3.0);
    fix z0 = player->pos.z;
    physics();
    EXPECT_NEAR(wunits(player->pos.z - z0), wunits(fix_mul(1092, 16 * WU)), 0.001);
}

} // namespace
