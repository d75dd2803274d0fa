// Music commands, queues, fades and the script on the test clock, with the
// mixer set up offline.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>

#include "engine/base/findfile.h"
#include "engine/base/timer.h"
#include "engine/base/datafiles.h"
#include "engine/sound/digi.h"
#include "engine/sound/musictrack.h"
#include "engine/sound/music.h"
#include "engine/world/gamestate.h"
#include "engine/world/object.h"
#include "platform/plat.h"
#include "tests/support/writers/acm_writer.h"
#include "tests/support/setups/args_setup.h"
#include "tests/support/writers/bytes.h"
#include "tests/support/writers/music_writer.h"
#include "tests/support/guards/scratch.h"

namespace {

// Runs the music module against a hand-driven clock and an offline mixer, so no device or real
// time is involved. Test_clock reads Now_us, which moves only when a test steps it or code under
// test sleeps. Each test calls start(), which writes a small track list with its ACM files, sets
// the arguments and then opens the music. After that the tests issue commands or step frames and
// read the module's global queue, fade, script and player state directly. TearDown undoes that
// shared state.
uint64_t Now_us;
uint64_t test_now(void)
{
    return Now_us;
}
void test_sleep(uint32_t ms)
{
    // Sleeping moves the clock instead of waiting, so a loop that sleeps until a deadline still
    // reaches it at once.
    Now_us += (uint64_t)ms * 1000;
}
int test_pump(void)
{
    return 0;
}
const timer_clock Test_clock = {test_now, test_sleep, test_pump};

class Music : public ::testing::Test {
protected:
    std::unique_ptr<ScratchCwd> cwd;
    void start(const std::vector<std::string> &args)
    {
        cwd = std::make_unique<ScratchCwd>("music");
        std::string data = (cwd->dir / "data").string();
        // Entry 2 is left empty on purpose: the queue test expects a request for it to be refused.
        write_file(data + "/DISCO.JRG", disco_jrg({"A.ACM", "B.ACM", "", "C.ACM"}));
        for (const char *n : {"A.ACM", "B.ACM", "C.ACM"})
            write_file(data + "/" + n, acm_encode(music_tone(3000, 2, 50), 2, 22050, 16));
        Zol_num_dirs = 1;
        std::snprintf(Zol_dirs[0], sizeof Zol_dirs[0], "%s", data.c_str());
        findfile_invalidate(nullptr);
        // The arguments must be in place before zolmusic_init(), since the script test finds its
        // entries parsed as soon as start() returns.
        set_args(args);
        Now_us = 1000000;
        timer_set_clock(&Test_clock);
        timer_init();
        plat_audio_mixer_init(44100);
        digi_driver_board = 1;
        Volume_level = 8;
        GameTime = 0;
        ConsoleObject = nullptr;
        zolmusic_init();
        ASSERT_EQ(Music_ready, 1);
    }
    void TearDown() override
    {
        zolmusic_close();
        plat_audio_close();
        digi_driver_board = 0;
        timer_set_clock(nullptr);
        findfile_invalidate(nullptr);
        cwd.reset();
    }
    // One game step 0.1 s later.
    static void step(void)
    {
        Now_us += 100000;
        // GameTime counts 65536 to the second, so a tenth is 6553.6, rounded up here.
        GameTime += 6554;
        zolmusic_frame();
    }
};

TEST_F(Music, CommandBitsRunInTheirOrder)
{
    start({});
    struct bits_case {
        int code, value;
        int queue; // entries waiting after it
        int first; // the first waiting track (-1: none)
        int loops; // its loops
        // Codes are 100 plus bits: 109 is 100 + 8 + 1, and 133 is 100 + 32 + 1. The cases share
        // one queue and no frame runs between them, so each row depends on the rows before it;
        // reordering them changes the expected counts.
        int fade;  // the fade target after it
    } cases[] = {
        {101, 3, 1, 3, 0, -1},  // queue once
        {109, 3, 1, 3, 0, -1},  // bit 8: 3 waits already
        {133, 1, 2, 3, 0, -1},  // loops forever, the waiting one plays once
        {102, 0, 0, -1, 0, -1}, // flush
        {103, 0, 1, 0, 0, -1},  // flush, then queue
        {105, 1, 2, 0, 0, 0},   // queue, then fade out
    };
    for (const bits_case &c : cases) {
        SCOPED_TRACE(c.code);
        zolmusic_command(c.code, c.value, 7);
        EXPECT_EQ(Queue_count, c.queue);
        if (c.first >= 0) {
            EXPECT_EQ(Queue_index[0], c.first);
            EXPECT_EQ(Queue_loops[0], c.loops);
        }
        EXPECT_EQ(Fade_target, c.fade);
    }
    EXPECT_EQ(Queue_loops[1], 0) << "track 1 of the last command plays once";
    EXPECT_EQ(Queue_volume[1], 32767 * 100 / 100);
}

TEST_F(Music, QueueHoldsEightAndEndsALoopingTrack)
{
    start({});
    ASSERT_EQ(zolmusic_start_track(0, -1, 32767), 1);
    EXPECT_EQ(zolmusic_current(), 0);
    zolmusic_command(117, 0, 1); // bit 16: track 0 plays
    EXPECT_EQ(Queue_count, 0);
    EXPECT_EQ(zolmusic_play(1, -1, 100), 0);
    EXPECT_EQ(Player.stop_request, 1) << "the looping track ends after its pass";
    // Seven more requests fill the queue to eight. Each new entry turns the one waiting before it
    // into a single pass, so entries 0 to 6 end with loops 0 and only the last keeps -1.
    for (int i = 1; i < 8; i++)
        EXPECT_EQ(zolmusic_play(3, -1, 100), 0);
    EXPECT_EQ(zolmusic_play(3, 0, 100), 1) << "a ninth is refused";
    for (int i = 0; i < 7; i++)
        EXPECT_EQ(Queue_loops[i], 0);
    EXPECT_EQ(Queue_loops[7], -1);
    struct refuse_case {
        int track, loops, percent;
    } refused[] = {{2, 0, 100}, {40, 0, 100}, {-1, 0, 100}, {1, -2, 100}, {1, 0, 0}};
    // The queue is emptied first, so that the refusals below come from the arguments and not from
    // a full queue.
    zolmusic_flush();
    for (const refuse_case &r : refused)
        EXPECT_EQ(zolmusic_play(r.track, r.loops, r.percent), 1) << r.track << " " << r.loops;
}

TEST_F(Music, FadesTakeSixteenStepsDownAndFiftySixUp)
{
    start({});
    ASSERT_EQ(zolmusic_start_track(0, -1, 32767), 1);
    zolmusic_fade(0);
    int steps = 0;
    // The limit of 100 steps turns a fade that never ends into a failed count instead of a hang.
    while (Playing && steps < 100) {
        step();
        steps++;
    }
    EXPECT_EQ(steps, 16);
    EXPECT_EQ(Playing, 0) << "a volume of 0 stops the track";

    ASSERT_EQ(zolmusic_start_track(0, -1, 4096), 1);
    zolmusic_fade(100);
    EXPECT_EQ(Fade_target, 32767);
    steps = 0;
    // A negative Fade_target means that no fade is running. Rising from 4096 to 32767 in 56 steps
    // is about 512 a step, against about 2048 a step for the fade down.
    while (Fade_target >= 0 && steps < 100) {
        step();
        steps++;
    }
    EXPECT_EQ(steps, 56);
    EXPECT_EQ(Cur_volume, 32767);

    // Level 0 fades the track out; raising the level again does not restart it.
    zolmusic_set_volume_level(0);
    // Twenty steps are more than the sixteen a full fade down takes.
    for (int i = 0; i < 20; i++)
        step();
    EXPECT_EQ(Playing, 0);
    zolmusic_set_volume_level(8);
    step();
    EXPECT_EQ(Playing, 0);
}

TEST_F(Music, ScriptEntriesRunAtTheirTimeInListOrder)
{
    start({"-musicscript", "5:101:3,2:101:1"});
    ASSERT_EQ(Script_count, 2);
    EXPECT_EQ(Script[0].time, 5 * 65536);
    GameTime = 4 * 65536;
    zolmusic_frame();
    EXPECT_EQ(Playing, 0) << "the 2 s entry waits for the 5 s one";
    // Both entries are due now and run in this one frame: track 3 starts, and track 1 is left
    // waiting behind it.
    GameTime = 5 * 65536;
    zolmusic_frame();
    EXPECT_EQ(Playing, 1);
    EXPECT_EQ(Cur_index, 3);
    EXPECT_EQ(Player.loops, 0);
    EXPECT_EQ(Queue_count, 1);
    EXPECT_EQ(Queue_index[0], 1);
}

} // namespace
