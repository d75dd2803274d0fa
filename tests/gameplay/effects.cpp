// Animated wall effects: frames by the step's time, several in a long step,
// one-shots leaving their destroyed texture, critical clips after the
// reactor, stop and restart, level reset and the closing restore, and rows
// whose frame time would loop forever.
#include <gtest/gtest.h>

#include <cstring>

#include "engine/base/datafiles.h"
#include "engine/data/tblengine.h"
#include "engine/game/game.h"
#include "engine/gameplay/effects.h"
#include "engine/gameplay/fuelcen.h"
#include "engine/world/segment.h"
#include "tests/support/guards/log_capture.h"

namespace {

// One second or one unit in 16.16 fixed point. Divisions truncate, so U / 10 is 6553 and not
// 6553.6, which is why several steps below add a unit or two to be sure of crossing a frame
// boundary.
const fix U = F1_0;

// Three effects with three frames each. Effect i plays frames 100 * (i + 1) + f into Textures[10 +
// i], so a value read back names both the effect and its frame: 201 is frame 1 of effect 1. Tests
// change a row, call step() and read the slots.
class Effects_ : public testing::Test {
protected:
    void SetUp() override
    {
        std::memset(Effects, 0, sizeof Effects);
        Num_effects = 3;
        for (int i = 0; i < 3; i++) {
            eclip &e = Effects[i];
            e.vc.num_frames = 3;
            e.vc.frame_time = U / 10;
            for (int f = 0; f < 3; f++)
                e.vc.frames[f] = (uint16_t)(100 * (i + 1) + f);
            e.changing_wall_texture = (int16_t)(10 + i);
            e.changing_object_texture = -1;
            e.crit_clip = -1;
            e.segnum = -1;
        }
        // Only effect 1 also drives an object bitmap, so one step can be checked in both tables.
        Effects[1].changing_object_texture = 5;
        init_special_effects();
        Fuelcen_control_center_destroyed = 0;
        effects_reset_log();
        Test_log.clear();
        Zol_log_sink = test_log_sink;
    }
    void TearDown() override
    {
        // The sink and the row count are globals; left set, they would carry these rows and this
        // log into the tests that follow.
        Zol_log_sink = nullptr;
        Num_effects = 0;
        Fuelcen_control_center_destroyed = 0;
    }
    void step(fix t)
    {
        FrameTime = t;
        do_special_effects();
    }
};

TEST_F(Effects_, FramesAdvanceByTheStepsTimeAndALongStepSkipsSeveral)
{
    step(U / 20);
    EXPECT_EQ(Effects[0].frame_count, 0);
    // 3276 + 3278 = 6554, one unit past the frame time of 6553.
    step(U / 20 + 2);
    EXPECT_EQ(Effects[0].frame_count, 1);
    EXPECT_EQ(Textures[10], 101);
    EXPECT_EQ(Textures[11], 201);
    EXPECT_EQ(ObjBitmaps[5], 201);
    step(3 * U / 10); // three frames: round the clip to frame 1 again
    EXPECT_EQ(Effects[0].frame_count, 1);
    step(U / 10);
    EXPECT_EQ(Textures[10], 102);
}

TEST_F(Effects_, OneShotEndingMidStepLeavesItsDestroyedTextureTheSameStep)
{
    // The low bits hold overlay texture 40 and the top bits its orientation, which must survive
    // the change to 41.
    Segments[0].sides[2].tmap_num2 = 0x8000 | 40;
    eclip &e = Effects[0];
    e.flags = EF_ONE_SHOT;
    e.segnum = 0;
    e.sidenum = 2;
    e.dest_bm_num = 41;
    step(U / 10 + 1);
    EXPECT_EQ(Segments[0].sides[2].tmap_num2, 0x8000 | 40);
    // The clip lasts 3 * 6553 = 19659. The steps add up to 6554 + 16383 = 22937, so it runs out
    // inside this step.
    step(2 * U / 10 + U / 20); // ends with half a frame left over
    EXPECT_EQ(Segments[0].sides[2].tmap_num2, 0x8000 | 41) << "the orientation bits stay";
    EXPECT_EQ(e.flags & EF_ONE_SHOT, 0);
    EXPECT_EQ(e.segnum, -1);
    EXPECT_EQ(e.frame_count, 0);
}

TEST_F(Effects_, CriticalClipShowsOnceTheReactorIsDestroyed)
{
    Effects[2].flags = EF_CRITICAL;
    // Effect 0 names effect 2 as its replacement; effect 1 keeps -1 and serves as the control.
    Effects[0].crit_clip = 2;
    Textures[12] = 7;
    step(U / 10 + 1);
    EXPECT_EQ(Textures[10], 101);
    EXPECT_EQ(Textures[12], 7) << "a critical effect writes no slot";
    Fuelcen_control_center_destroyed = 1;
    step(U / 10);
    EXPECT_EQ(Textures[10], 301) << "the critical clip's current frame";
    EXPECT_EQ(Textures[11], 202) << "effects without one go on";
}

TEST_F(Effects_, StopRestartResetAndRestore)
{
    step(U / 10 + 1);
    stop_effect(0);
    EXPECT_EQ(Textures[10], 100);
    step(U);
    EXPECT_EQ(Textures[10], 100);
    restart_effect(0);
    step(U / 10);
    EXPECT_EQ(Textures[10], 101);

    Effects[1].flags = EF_ONE_SHOT | EF_STOPPED;
    Effects[1].segnum = 4;
    reset_special_effects();
    EXPECT_EQ(Effects[1].flags, 0);
    EXPECT_EQ(Effects[1].segnum, -1);
    // Compared with the current frame_count, so the check holds whichever frame the reset leaves
    // the effect on.
    EXPECT_EQ(Textures[11], 200 + Effects[1].frame_count);

    Effects[2].flags = EF_CRITICAL;
    Textures[12] = 7;
    restore_effect_bitmap_icons();
    EXPECT_EQ(Textures[10], 100);
    EXPECT_EQ(ObjBitmaps[5], 200);
    EXPECT_EQ(Textures[12], 7);
}

TEST_F(Effects_, FrameTimeOfZeroIsNotAnimatedAndLoggedOnce)
{
    Effects[1].vc.frame_time = 0;
    Effects[1].time_left = 0;
    step(U / 10 + 1);
    step(U / 10);
    EXPECT_EQ(Effects[1].frame_count, 0);
    EXPECT_EQ(Effects[0].frame_count, 2) << "the others run";
    ASSERT_EQ(Test_log.size(), 1u);
    EXPECT_EQ(Test_log[0], "Effects: eclip 1 has a frame time of 0.0000 s; it is not animated");
    // A negative time is refused like zero, and the row is not reported a second time.
    Effects[1].vc.frame_time = -U;
    step(U);
    EXPECT_EQ(Test_log.size(), 1u);
}

TEST_F(Effects_, EffectsDrivingNoSlotAreSkipped)
{
    Effects[0].changing_wall_texture = -1;
    step(U / 10 + 1);
    EXPECT_EQ(Effects[0].frame_count, 0);
}

} // namespace
