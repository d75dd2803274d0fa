// Drawn positions between two fixed steps: the blend of positions,
// orientations and the view's pitch and bob, the guards against jumps,
// new objects and reused slots, and the true state put back after drawing.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>

#include "engine/world/object.h"
#include "engine/game/walkctrl.h"
#include "engine/world/stepinterp.h"
#include "engine/world/walkphys.h"

namespace {

// Checks the drawing blend by hand: a test stores a step, changes the live objects, sets
// Zol_step_alpha, opens the view and reads what the objects then hold. Between zol_step_view_begin
// and zol_step_view_end the live objects themselves carry the blended values, so the true state
// can be read again after the end call. All of it works on globals (Objects, the pitch, the bob
// phase, Move_log), which the fixture sets up before each test. Values are 16.16 fixed point, so
// an alpha of 0x8000 is one half.
constexpr fix U = F1_0;
const fix_matrix Identity = {{U, 0, 0}, {0, U, 0}, {0, 0, U}};

class StepInterp : public testing::Test {
protected:
    void SetUp() override
    {
        // Empties the whole table so that no object of an earlier test is taken for a live one;
        // put then raises Highest_object_index for the slots it fills.
        for (object &o : Objects)
            o.type = OBJ_NONE;
        Highest_object_index = 0;
        zol_step_reset();
        Zol_look_pitch = 0;
        Zol_bob_phase = 0;
        ConsoleObject = &Objects[0];
        put(0, OBJ_PLAYER, 100, {0, 0, 0});
    }
    void TearDown() override
    {
        // Some tests finish with the view still open. Ending it here puts the true state back
        // before the reset drops the stored step.
        zol_step_view_end();
        zol_step_reset();
    }
    static object *put(int i, uint8_t type, int32_t sig, fix_vector pos)
    {
        object *o = &Objects[i];
        o->type = type;
        o->signature = sig;
        o->pos = pos;
        o->orientation = Identity;
        if (i > Highest_object_index)
            Highest_object_index = i;
        return o;
    }
};

TEST_F(StepInterp, HalfAStepDrawsHalfWayAndPutsTheTrueStateBack)
{
    object *o = put(1, OBJ_ROBOT, 7, {0, 0, 0});
    // The store must come before the change: it keeps x = 0 as the previous step, while the 10
    // written next is the current one. Half way between them is 5.
    zol_step_store();
    o->pos = {10 * U, 0, 0};
    Zol_step_alpha = 0x8000;
    zol_step_view_begin();
    EXPECT_EQ(o->pos.x, 5 * U);
    EXPECT_EQ(Save_active, 1);
    zol_step_view_end();
    EXPECT_EQ(o->pos.x, 10 * U);
    EXPECT_EQ(Save_active, 0);
}

TEST_F(StepInterp, JumpsNewObjectsAndReusedSlotsAreDrawnWhereTheyAre)
{
    object *warped = put(1, OBJ_ROBOT, 7, {0, 0, 0});
    object *reused = put(2, OBJ_ROBOT, 8, {0, 0, 0});
    object *moved = put(3, OBJ_ROBOT, 9, {0, 0, 0});
    zol_step_store();
    warped->pos = {0, 30 * U, 0}; // a warp, not a motion
    // The move of 4 is well under the jump limit, so the changed signature alone keeps this slot
    // from blending; a blend would draw it at 2.
    reused->signature = 80;       // another object in the slot
    reused->pos = {4 * U, 0, 0};
    moved->pos = {0, 0, 25 * U}; // the limit itself still blends
    // Made after the store, so the stored step knows no object in this slot and there is nothing
    // to blend from.
    object *created = put(4, OBJ_ROBOT, 10, {6 * U, 0, 0});
    Zol_step_alpha = 0x8000;
    zol_step_view_begin();
    EXPECT_EQ(warped->pos.y, 30 * U);
    EXPECT_EQ(reused->pos.x, 4 * U);
    EXPECT_EQ(created->pos.x, 6 * U);
    EXPECT_EQ(moved->pos.z, 25 * U / 2);
    zol_step_view_end();
    EXPECT_EQ(moved->pos.z, 25 * U);
}

TEST_F(StepInterp, AlphaOfOneOrBeyondChangesNothingAndWritesNoViewLine)
{
    object *o = put(1, OBJ_ROBOT, 7, {0, 0, 0});
    zol_step_store();
    o->pos = {10 * U, 0, 0};
    Move_log = std::tmpfile();
    ASSERT_NE(Move_log, nullptr);
    // One exactly, just above one and a negative value must each leave the objects alone, keep
    // Save_active at 0 and write nothing to the log.
    for (fix a : {F1_0, (fix)0x10001, (fix)-1}) {
        Zol_step_alpha = a;
        zol_step_view_begin();
        EXPECT_EQ(o->pos.x, 10 * U) << a;
        EXPECT_EQ(Save_active, 0) << a;
        EXPECT_EQ(std::ftell(Move_log), 0) << a;
        zol_step_view_end();
    }
    // A blended frame writes its line: the part and the player's drawn place.
    Zol_step_alpha = 0x4000;
    // The store above holds the player at 0, so a quarter of the way to 2 is drawn as 0.5, which
    // is the position expected in the line.
    ConsoleObject->pos = {2 * U, 0, 0};
    zol_step_view_begin();
    char line[128] = {};
    // The stream was last written to, and C requires a repositioning before the same stream may be
    // read.
    std::rewind(Move_log);
    ASSERT_NE(std::fgets(line, sizeof line, Move_log), nullptr);
    // The blend, the drawn place and the forward vector, in the line's own
    // words and four decimals.
    const char *const words[] = {"VIEW", "part", "pos", "fvec"};
    char expected[128];
    std::snprintf(expected, sizeof expected, "%s %s %.4f %s %.4f %.4f %.4f %s %.4f %.4f\n", words[0], words[1], 0.25,
                  words[2], 0.5, 0.0, 0.0, words[3], 0.0, 1.0);
    EXPECT_STREQ(line, expected);
    EXPECT_EQ(std::fgets(line, sizeof line, Move_log), nullptr) << "one line";
    std::fclose(Move_log);
    // TearDown still calls zol_step_view_end, so the global must not keep pointing at the closed
    // file.
    Move_log = nullptr;
}

TEST_F(StepInterp, ASecondBeginInsideADrawnFrameDoesNothing)
{
    object *o = put(1, OBJ_ROBOT, 7, {0, 0, 0});
    zol_step_store();
    o->pos = {8 * U, 0, 0};
    Zol_step_alpha = 0x8000;
    zol_step_view_begin();
    // Blending again would start from the drawn 4 and give 2, and saving again would take 4 for
    // the true state; the checks for 4 and then 8 rule out both.
    zol_step_view_begin();
    EXPECT_EQ(o->pos.x, 4 * U);
    zol_step_view_end();
    EXPECT_EQ(o->pos.x, 8 * U);
}

TEST_F(StepInterp, PitchTakesTheShortWayAcrossTheWrapAndBobBlends)
{
    Zol_look_pitch = 0x7F00;
    Zol_bob_phase = 100;
    zol_step_store();
    Zol_look_pitch = (fixang)-0x7F00;
    Zol_bob_phase = 300;
    Zol_step_alpha = 0x8000;
    zol_step_view_begin();
    // As 16 bits the two pitches are 0x7F00 and 0x8100, only 0x200 apart across the wrap, so half
    // way is 0x8000. A plain signed average would give 0, a view swung right round to level.
    EXPECT_EQ((uint16_t)Zol_look_pitch, 0x8000);
    EXPECT_EQ(Zol_bob_phase, 200);
    zol_step_view_end();
    EXPECT_EQ(Zol_look_pitch, (fixang)-0x7F00);
    EXPECT_EQ(Zol_bob_phase, 300);
}

TEST_F(StepInterp, TurnsBlendAndAHalfTurnDrawsTheCurrentOrientation)
{
    object *o = put(1, OBJ_ROBOT, 7, {0, 0, 0});
    zol_step_store();
    // A quarter turn about y: forward from +z to +x.
    o->orientation = {{0, 0, -U}, {0, U, 0}, {U, 0, 0}};
    Zol_step_alpha = 0x8000;
    zol_step_view_begin();
    // 46341 is 65536 times the cosine of 45 degrees. A bare average of the two vectors would give
    // 32768 in each part, so this also shows that the blended vector is brought back to unit
    // length.
    EXPECT_NEAR(o->orientation.fvec.x, 46341, 200);
    EXPECT_NEAR(o->orientation.fvec.z, 46341, 200);
    zol_step_view_end();
    EXPECT_EQ(o->orientation.fvec.x, U);

    // A half turn within one step: the blended forward vector vanishes.
    o->orientation = Identity;
    zol_step_store();
    const fix_matrix half_turn = {{-U, 0, 0}, {0, U, 0}, {0, 0, -U}};
    o->orientation = half_turn;
    zol_step_view_begin();
    // Half of +z and half of -z add up to zero, which cannot be scaled to a direction. The current
    // matrix must then be drawn bit for bit.
    EXPECT_EQ(std::memcmp(&o->orientation, &half_turn, sizeof half_turn), 0);
    zol_step_view_end();
}

TEST_F(StepInterp, ResetForgetsThePreviousStep)
{
    object *o = put(1, OBJ_ROBOT, 7, {0, 0, 0});
    zol_step_store();
    o->pos = {10 * U, 0, 0};
    zol_step_reset();
    // The reset also returns alpha to one, so the test sets one half again to show that it is the
    // lack of a stored step which prevents the blend.
    EXPECT_EQ(Zol_step_alpha, F1_0);
    Zol_step_alpha = 0x8000;
    zol_step_view_begin();
    EXPECT_EQ(o->pos.x, 10 * U);
}

} // namespace
