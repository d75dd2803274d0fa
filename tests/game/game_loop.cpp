// The frame loop on a test clock: measured frame times, the fixed steps
// with their accumulator and interpolation fraction, the variable mode of
// -fixedfps and demo playback, the batch broken by a level change, the
// stopped clock; the order of one step and of the upkeep; and, on the real
// clock, the 60-a-second limit.
#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <string>
#include <vector>

#include "engine/base/calltrace.h"
#include "engine/base/timer.h"
#include "engine/creatures/objframe.h"
#include "engine/creatures/objinit.h"
#include "engine/world/gamemine.h"
#include "engine/game/game.h"
#include "engine/game/game_main.h"
#include "engine/game/newdemo.h"
#include "engine/game/gameseq.h"
#include "engine/game/player.h"
#include "engine/gameplay/fireball.h"
#include "engine/gameplay/objstep.h"
#include "engine/world/object.h"
#include "engine/world/stepinterp.h"
#include "engine/world/walls.h"
#include "tests/support/setups/args_setup.h"
#include "tests/support/guards/call_record.h"
#include "tests/support/guards/death.h"
#include "tests/support/writers/level_writer.h"

namespace {

uint64_t Fake_us = 5000000;
uint64_t fake_now(void)
{
    return Fake_us;
}
void fake_sleep(uint32_t ms)
{
    Fake_us += (uint64_t)ms * 1000;
}
int fake_pump(void)
{
    return 1;
}
const timer_clock Fake_clock = {fake_now, fake_sleep, fake_pump};

// Moves the test clock on by exactly `units` of game time.
void advance(fix units)
{
    fix target = timer_get_fixed_seconds() + units;
    uint64_t lo = Fake_us, hi = Fake_us + (uint64_t)units * 16 + 64;
    while (lo < hi) {
        uint64_t mid = lo + (hi - lo) / 2;
        uint64_t keep = Fake_us;
        Fake_us = mid;
        fix t = timer_get_fixed_seconds();
        Fake_us = keep;
        if (t < target)
            lo = mid + 1;
        else
            hi = mid;
    }
    Fake_us = lo;
    ASSERT_EQ(timer_get_fixed_seconds(), target);
}

// A hook run at each call a stand-in reports (besides recording it).
std::function<void(const std::string &)> On_call;
std::vector<std::string> Calls;
void hook(const char *name, const char *)
{
    Calls.push_back(name);
    if (On_call)
        On_call(name);
}

class GameLoopTest : public testing::Test {
protected:
    void SetUp() override
    {
        set_args({});
        timer_set_clock(&Fake_clock);
        timer_close();
        timer_init();
        std::vector<uint8_t> b = lw_build(lw_cube_row(2));
        ASSERT_EQ(load_mine_data_zol(b.data(), (int32_t)b.size(), 20), 0);
        Num_open_doors = 0;                   // a fresh level moves no doors
        init_exploding_walls();               // nor walls of a level before
        Player_is_dead = Player_exploded = 0; // nor a death sequence a test before left
        Dead_player_camera = nullptr;
        game_default_ship(); // the player's drag and mass, as the program starts
        init_objects();
        Player_num = 0;
        Players[0] = player{};
        Players[0].objnum = 0;
        Players[0].shields = 100 * F1_0; // alive: the layer's death check passes
        ConsoleObject->pos = {0, 0, 10 * F1_0};
        Zol_objects_enabled = 1;
        Zol_direct_start = 1;
        Function_mode = FMODE_GAME;
        Newdemo_state = ND_STATE_NORMAL;
        Game_max_fps = 0;
        game_clock_reset();
        zol_step_reset();
        GameTime = 0;
        FrameCount = 0;
        reset_time();
        Calls.clear();
        On_call = nullptr;
        Call_trace = hook;
    }
    void TearDown() override
    {
        Call_trace = nullptr;
        On_call = nullptr;
        Game_max_fps = 60;
        Newdemo_state = ND_STATE_NORMAL;
        game_clock_reset();
        timer_set_clock(nullptr);
        set_args({});
    }
    // One frame of the given measured length, without a picture.
    static void frame(fix units)
    {
        advance(units);
        GameLoop(0, 0);
    }
    static int steps_in(fix units)
    {
        fix before = GameTime;
        frame(units);
        return (GameTime - before) / FIXED_STEP_TIME;
    }
};

TEST_F(GameLoopTest, FixedStepsBankTheRemainderAsTheFraction)
{
    EXPECT_EQ(steps_in(1091), 0);
    EXPECT_EQ(Zol_step_running, 1);
    EXPECT_EQ(Zol_step_alpha, 65475);
    EXPECT_EQ(steps_in(436), 1);
    EXPECT_EQ(step_acc, 435);
    EXPECT_EQ(Zol_step_alpha, 26106);
    EXPECT_EQ(FrameCount, 1);
    EXPECT_EQ(FrameTime, 436) << "the picture's time after the steps";
}

TEST_F(GameLoopTest, ABacklogBeyondEightStepsIsDropped)
{
    EXPECT_EQ(steps_in(20000), 8) << "the measured time is clamped to 13107";
    EXPECT_EQ(picture_time, 13107);
    EXPECT_EQ(step_acc, 0);
    EXPECT_EQ(Zol_step_alpha, 0);
}

TEST_F(GameLoopTest, FixedFpsRunsTheVariableModeOneStepAFrame)
{
    set_args({"-fixedfps", "30"});
    game_clock_reset();
    for (int i = 0; i < 3; i++) {
        fix before = GameTime;
        frame(500);
        EXPECT_EQ(GameTime - before, 2184);
        EXPECT_EQ(Zol_step_running, 0);
        EXPECT_EQ(Zol_step_alpha, F1_0);
    }
}

TEST_F(GameLoopTest, RenderFpsReplacesTheMeasuredTimeForTheFixedSteps)
{
    set_args({"-renderfps", "30"});
    game_clock_reset();
    for (int i = 0; i < 3; i++) {
        EXPECT_EQ(steps_in(700), 2);
        EXPECT_EQ(Zol_step_running, 1);
        EXPECT_EQ(Zol_step_alpha, 0);
    }
}

TEST_F(GameLoopTest, DemoPlaybackSwitchesToTheVariableMode)
{
    frame(1500);
    EXPECT_NE(Zol_step_alpha, F1_0);
    EXPECT_NE(step_acc, 0);
    // A paused playback: the step reads nothing and moves no object.
    Newdemo_state = ND_STATE_PLAYBACK;
    Newdemo_vcr_state = ND_STATE_VCR_PAUSED;
    Calls.clear();
    frame(1500);
    EXPECT_EQ(Zol_step_alpha, F1_0);
    EXPECT_EQ(step_acc, 0);
    EXPECT_EQ(Zol_step_running, 0);
    EXPECT_EQ(std::count(Calls.begin(), Calls.end(), "zolfoot_frame"), 0);
    Newdemo_state = ND_STATE_NORMAL;
}

TEST_F(GameLoopTest, ALevelChangeInsideABatchEndsIt)
{
    // The first step of a batch of four changes the level.
    int steps = 0;
    On_call = [&](const std::string &name) {
        if (name == "zolmusic_frame" && ++steps == 1)
            Current_level_num++;
    };
    EXPECT_EQ(steps_in(4 * 1092 + 100), 1);
    EXPECT_EQ(step_acc, 0);
    EXPECT_EQ(Zol_step_alpha, 0);
    // The next frame starts from an empty accumulator.
    EXPECT_EQ(steps_in(1000), 0);
    EXPECT_EQ(step_acc, 1000);
    // The end of the game mode does the same.
    steps = 0;
    On_call = [&](const std::string &name) {
        if (name == "zolmusic_frame" && ++steps == 1)
            Function_mode = FMODE_MENU;
    };
    EXPECT_EQ(steps_in(3 * 1092), 1);
    EXPECT_EQ(step_acc, 0);
}

TEST_F(GameLoopTest, NestedClockStopsCountTheStoppedSpanOnce)
{
    advance(100);
    stop_time();
    advance(5000);
    stop_time();
    advance(7000);
    start_time();
    advance(9000);
    start_time();
    advance(50);
    calc_frame_time();
    EXPECT_EQ(RealFrameTime, 150);
    EXPECT_EQ(FrameTime, MIN_FRAME_TIME);
    EXPECT_EXIT(
        {
            join_stdout_to_stderr();
            start_time();
            std::exit(0);
        },
        testing::ExitedWithCode(1), lit_re("Assertion failed: timer_paused >= 0, file engine/main/game"));
}

TEST_F(GameLoopTest, MeasuredTimesAreClampedAndATurboFrameCountsTwice)
{
    struct row {
        fix measured;
        int turbo;
        fix frame, real;
    } rows[] = {
        {0, 0, 436, 0}, {100, 0, 436, 100}, {5000, 0, 5000, 5000}, {20000, 0, 13107, 20000}, {3000, 1, 6000, 6000}};
    for (const row &r : rows) {
        Game_turbo_mode = r.turbo;
        advance(r.measured);
        calc_frame_time();
        EXPECT_EQ(FrameTime, r.frame) << r.measured;
        EXPECT_EQ(RealFrameTime, r.real) << r.measured;
    }
    Game_turbo_mode = 0;
}

TEST_F(GameLoopTest, OneStepRunsInItsOrder)
{
    Zol_direct_start = 0; // the engine's menu path: its robot AI too
    FrameTime = FIXED_STEP_TIME;
    game_step(1);
    // The controls (ReadControls) and the nearby-powerup grab run between
    // these; they record no call of their own.
    std::vector<std::string> order = {"digi_sync_sounds",        "zolmusic_frame",         "zol_script_frame",
                                      "do_exploding_wall_frame", "wall_frame_process",     "triggers_frame_process",
                                      "zol_objects_frame",       "zol_spell_volley_flush", "zolfoot_frame",
                                      "fuelcen_update_all",      "do_ai_frame_all"};
    std::vector<std::string> seen;
    for (const std::string &c : Calls)
        if (std::find(order.begin(), order.end(), c) != order.end())
            seen.push_back(c);
    EXPECT_EQ(seen, order);
    EXPECT_EQ(GameTime, FIXED_STEP_TIME);

    // On the game's own path the engine's robot AI does not run.
    Calls.clear();
    Zol_direct_start = 1;
    game_step(1);
    EXPECT_EQ(std::count(Calls.begin(), Calls.end(), "do_ai_frame_all"), 0);
}

TEST_F(GameLoopTest, TheUpkeepEndsCloakAndInvulnerabilityAfterThirtySeconds)
{
    player &p = Players[0];
    GameTime = 40 * F1_0;
    p.flags = PLAYER_FLAGS_CLOAKED | PLAYER_FLAGS_INVULNERABLE;
    p.cloak_start = p.invuln_start = 5 * F1_0;
    FrameTime = FIXED_STEP_TIME;
    CallRecord rec;
    game_step_upkeep();
    EXPECT_EQ(p.flags, 0u);
    EXPECT_EQ(p.level_time, FIXED_STEP_TIME);
    EXPECT_EQ(rec.only({"digi_play_sample", "remove_obsolete_stuck_objects"}),
              (std::vector<std::string>{"digi_play_sample", "digi_play_sample", "remove_obsolete_stuck_objects"}));
    EXPECT_EQ(rec.of("digi_play_sample"), (std::vector<std::string>{"161 65536", "163 65536"}));
    // Thirty seconds exactly are not yet over.
    p.flags = PLAYER_FLAGS_CLOAKED;
    p.cloak_start = GameTime - 0x1E0000;
    game_step_upkeep();
    EXPECT_EQ(p.flags, PLAYER_FLAGS_CLOAKED);
}

TEST(GameLoopRealClock, PicturesAreLimitedToSixtyASecond)
{
    // The clock counts from a start on the real clock.
    timer_set_clock(nullptr);
    timer_close();
    timer_init();
    Game_max_fps = 60;
    game_clock_reset();
    reset_time();
    auto start = std::chrono::steady_clock::now();
    for (int i = 0; i < 120; i++)
        calc_frame_time();
    double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    EXPECT_GE(seconds, 1.95);
    game_clock_reset();
}

} // namespace
