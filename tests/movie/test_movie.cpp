// The movie player on a test clock: the sound ring, the skip guard and the
// Alt rule, late frames, -movienative, the title sequence, -moviefast and
// the movie shot.
#include <gtest/gtest.h>

#include <atomic>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "engine/base/key.h"
#include "engine/base/datafiles.h"
#include "engine/base/findfile.h"
#include "engine/movie/movie.h"
#include "platform/plat.h"
#include "tests/support/guards/call_record.h"
#include "tests/support/guards/file_limit.h"
#include "tests/support/guards/fixture_dir.h"
#include "tests/support/guards/scratch.h"
#include "tests/support/setups/args_setup.h"
#include "tests/support/setups/ppm_read.h"
#include "tests/support/writers/bytes.h"
#include "tests/support/writers/mve_writer.h"

namespace {

// Plays small fixture movies on a clock that moves only when the player sleeps or a test pushes
// it, so timing repeats exactly and nobody waits. The player reaches the clock through Test_clock,
// and each pump runs On_pump, where a test presses keys, jumps the time or mixes sound. Results
// are read from the return value, the MOVIE line on standard output and the player's globals,
// which SetUp sets to known values before each test. The ring test stands apart and uses two real
// threads.
constexpr int KEY_SPACE = 0x39;

// The test clock: sleeps move it, every pump runs the test's hook.
uint64_t Now;
std::function<void(uint64_t)> On_pump;
uint64_t now_us(void)
{
    return Now;
}
void sleep_ms(uint32_t ms)
{
    // A sleep of 0 ms still moves the clock by 100 us; otherwise a player waiting with zero sleeps
    // would never reach its next deadline.
    Now += ms ? ms * 1000u : 100u;
}
int pump(void)
{
    if (On_pump)
        On_pump(Now);
    return 1;
}
const timer_clock Test_clock = {now_us, sleep_ms, pump};

void press(int code)
{
    key_handler(code, 1);
    key_handler(code, 0);
}

struct MoviePlayer : testing::Test {
    fixture_data_dir data;
    void SetUp() override
    {
        set_args({});
        Now = 1000000;
        On_pump = nullptr;
        movie_set_clock(&Test_clock);
        Movie_fast = 0;
        Movie_frame_limit = 0;
        Movie_shot = nullptr;
        Movie_click_us = 0;
        Skip_guard_us = 0;
        key_flush();
    }
    void TearDown() override
    {
        movie_set_clock(nullptr);
        // The hooks capture locals of the test body by reference, so none may stay installed once
        // the body has returned.
        On_pump = nullptr;
        set_args({});
    }
    // Plays a movie; its result, and the player's standard output.
    int play(const char *name, std::string *out)
    {
        // The result is 0 for a movie that reached its end or frame limit, 1 for an interrupted
        // one and -1 for one that did not play. The old text in out is replaced.
        testing::internal::CaptureStdout();
        int r = zolmovie_play(name);
        *out = testing::internal::GetCapturedStdout();
        return r;
    }
};

int late_of(const std::string &out)
{
    // In a text such as "5 pictures, 3 late, " the first search stops at the space before late and
    // the backward one at the space before 3, so atoi reads 3. Without the phrase the result is
    // -1, which no count can be.
    size_t at = out.find(" late,");
    if (at == std::string::npos)
        return -1;
    size_t start = out.rfind(' ', at - 1);
    return std::atoi(out.c_str() + start + 1);
}

} // namespace

TEST(MovieRing, TwoThreadsKeepOrderAndDropWholeBlocks)
{
    Ring_write.store(0);
    Ring_read.store(0);
    Ring_dropped = 0;
    std::atomic<int> done{0};
    std::vector<int16_t> got;
    std::thread reader([&] {
        std::vector<int16_t> buf(2 * 777);
        int sizes[] = {1, 777, 13, 512, 300};
        for (int i = 0;; i++) {
            int n = movie_ring_read(nullptr, buf.data(), sizes[i % 5]);
            got.insert(got.end(), buf.begin(), buf.begin() + n * 2);
            if (n == 0) {
                if (done.load())
                    break;
                std::this_thread::yield();
            }
            // The pause after every 64th read lets the writer get ahead and fill the ring; the
            // check on dropped below confirms that blocks were refused.
            if (i % 64 == 0)
                std::this_thread::sleep_for(std::chrono::microseconds(50));
        }
    });
    // Numbered frames in blocks of varying sizes; the ones the ring refuses
    // are left out of what the reader must see.
    std::vector<int16_t> accepted;
    uint32_t number = 0, dropped = 0;
    std::vector<int16_t> block;
    for (int b = 0; b < 3000; b++) {
        int n = 1 + (b * 7919) % 20000;
        block.resize((size_t)n * 2);
        for (int k = 0; k < n; k++) {
            // The first sample carries the low 16 bits of the frame number and the second their
            // complement, so lost frames or swapped samples show up in the comparison.
            block[(size_t)k * 2] = (int16_t)(number + (uint32_t)k);
            block[(size_t)k * 2 + 1] = (int16_t) ~(number + (uint32_t)k);
        }
        uint32_t before = Ring_dropped;
        movie_ring_write(nullptr, block.data(), n);
        if (Ring_dropped == before)
            accepted.insert(accepted.end(), block.begin(), block.end());
        else {
            EXPECT_EQ(Ring_dropped - before, (uint32_t)n) << "a whole block is dropped";
            dropped += (uint32_t)n;
        }
        // Refused frames use up their numbers too, so the accepted data has a visible gap where a
        // block was dropped.
        number += (uint32_t)n;
    }
    done.store(1);
    reader.join();
    EXPECT_GT(dropped, 0u) << "the reader was slow enough to fill the ring";
    EXPECT_EQ(got.size(), accepted.size());
    EXPECT_TRUE(got == accepted) << "the frames come out in order, none cut";
    EXPECT_EQ(Ring_write.load(), Ring_read.load());
}

// The movie lasts 12 frames of 66660 us, about 800 ms, so keys at 100 and 400 ms arrive while it
// plays. A 0 in want goes with the done line for all 12 frames, a 1 with the skipped line.
TEST_F(MoviePlayer, GuardAndAltRule)
{
    struct Case {
        const char *what;
        int64_t guard;
        int key;
        uint64_t at_us; // after the start
        int want;
    };
    const Case cases[] = {
        {"a key in the guard is thrown away", MOVIE_SKIP_GUARD_US, KEY_SPACE, 100000, 0},
        {"without a guard a key interrupts", 0, KEY_SPACE, 100000, 1},
        {"Alt alone never interrupts", 0, KEY_LALT, 100000, 0},
        {"nor the right Alt", 0, KEY_RALT, 100000, 0},
        {"a key after the guard interrupts", 300000, KEY_ESC, 400000, 1},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        uint64_t start = Now;
        bool sent = false;
        On_pump = [&](uint64_t now) {
            if (!sent && now - start >= c.at_us) {
                sent = true;
                press(c.key);
            }
        };
        Skip_guard_us = c.guard;
        std::string out;
        EXPECT_EQ(play("FLAM1.MVE", &out), c.want);
        EXPECT_NE(out.find(c.want ? "MOVIE: FLAM1.MVE skipped: " : "MOVIE: FLAM1.MVE done: 12 frames"),
                  std::string::npos)
            << out;
        EXPECT_EQ(Skip_guard_us, 0) << "the guard is for one movie";
    }
}

// The hook presses a key at each pump after 150 ms. Without the switch all 12 frames must play in
// spite of that; with -origmovieskip the same keys end the movie.
TEST_F(MoviePlayer, FlameMovieGuardAndItsSwitch)
{
    uint64_t start = Now;
    On_pump = [&](uint64_t now) {
        if (now - start > 150000)
            press(KEY_SPACE);
    };
    testing::internal::CaptureStdout();
    zolmovie_flame();
    std::string out = testing::internal::GetCapturedStdout();
    EXPECT_NE(out.find("MOVIE: FLAM1.MVE done: 12 frames"), std::string::npos) << out;
    set_args({"-origmovieskip"});
    // The hook holds start by reference, so this reset moves its 150 ms to the second run.
    start = Now;
    testing::internal::CaptureStdout();
    zolmovie_flame();
    out = testing::internal::GetCapturedStdout();
    EXPECT_NE(out.find("MOVIE: FLAM1.MVE skipped: 4 frames"), std::string::npos) << "the key at 150 ms ends it" << out;
}

TEST_F(MoviePlayer, LateFramesAreCountedAndTheClockIsNotMoved)
{
    // At 200 ms the clock jumps 300 ms ahead: the frames due in between are
    // more than a frame late; the rest keep their times.
    uint64_t start = Now;
    bool jumped = false;
    On_pump = [&](uint64_t now) {
        if (!jumped && now - start >= 200000) {
            jumped = true;
            Now += 300000;
        }
    };
    std::string out;
    EXPECT_EQ(play("FLAM1.MVE", &out), 0);
    int late = late_of(out);
    // Taking frame k as due at k * 66660 us, a clock at 500 ms leaves the frames of 266640, 333300
    // and 399960 us more than a frame behind, but not the one of 466620. The bounds allow for
    // frames at the edges.
    EXPECT_GE(late, 3) << out;
    EXPECT_LE(late, 5) << out;
    EXPECT_NE(out.find("done: 12 frames, 12 pictures"), std::string::npos) << out;
    EXPECT_GE(Now - start, 12u * 66660u) << "the movie lasts to the end of its last frame";
}

TEST_F(MoviePlayer, NativeFramePlacesTheMovieAt160And140)
{
    ScratchCwd scratch("movienative");
    set_args({"-movienative"});
    Movie_frame_limit = 1;
    Movie_shot = "native.ppm";
    std::string out;
    EXPECT_EQ(play("FLAM1.MVE", &out), 0);
    EXPECT_NE(out.find("Wrote native.ppm (movie FLAM1.MVE frame 1)\n"), std::string::npos) << out;
    std::vector<std::vector<uint8_t>> shown;
    std::vector<uint8_t> pal;
    fixture_movie("FLAM1.MVE", &shown, &pal);
    ppm_image p = ppm_read("native.ppm");
    ASSERT_EQ(p.w, 640);
    ASSERT_EQ(p.h, 480);
    // Widens a 6-bit palette value to 8 bits: 63 gives 252 + 3 = 255 and 32 gives 128 + 2 = 130.
    auto rgb = [&](int index, int j) {
        int v = pal[(size_t)index * 3 + j];
        return v * 4 + v / 16;
    };
    for (int y = 0; y < 200; y += 7)
        for (int x = 0; x < 320; x += 5)
            for (int j = 0; j < 3; j++)
                ASSERT_EQ(p.at(160 + x, 140 + y)[j], rgb(shown[0][(size_t)y * 320 + x], j)) << x << "," << y;
    // The picture covers 160 to 479 across and 140 to 339 down. These points lie just left of it,
    // just above it and just past its lower right corner, and show the movie's own colour 0.
    for (int j = 0; j < 3; j++) {
        EXPECT_EQ(p.at(159, 140)[j], rgb(0, j));
        EXPECT_EQ(p.at(160, 139)[j], rgb(0, j));
        EXPECT_EQ(p.at(480, 340)[j], rgb(0, j));
    }
}

TEST_F(MoviePlayer, TitleSequenceSkipsOnAnInterruptAndGoesOnPastAMissingMovie)
{
    std::snprintf(Zol_dirs[0], sizeof Zol_dirs[0], "%s", TARVEN_FIXTURE_DIR "/movies");
    // Called after each change of Zol_dirs[0], so that lookups made under the old directory are
    // not used.
    findfile_invalidate(nullptr);
    // A key at every pump interrupts the first movie, and that stops the whole sequence: neither
    // later title is even named in the output.
    On_pump = [](uint64_t) { press(KEY_SPACE); };
    testing::internal::CaptureStdout();
    EXPECT_EQ(zolmovie_title(), 1);
    std::string out = testing::internal::GetCapturedStdout();
    EXPECT_NE(out.find("MOVIE: LOGO22S.MVE skipped"), std::string::npos) << out;
    EXPECT_EQ(out.find("INTRO2"), std::string::npos) << out;
    EXPECT_EQ(out.find("TLOGOS"), std::string::npos) << out;

    On_pump = nullptr;
    ScratchCwd scratch("movietitle");
    // LOGO22S.MVE is left out and the last movie gets a lower case name: the sequence must pass
    // over the missing one in silence and find the other in spite of its case.
    write_file("INTRO2.MVE", fixture_movie("INTRO2.MVE"));
    write_file("tlogos.mve", fixture_movie("TLOGOS.MVE"));
    std::snprintf(Zol_dirs[0], sizeof Zol_dirs[0], "%s", scratch.dir.c_str());
    findfile_invalidate(nullptr);
    testing::internal::CaptureStdout();
    EXPECT_EQ(zolmovie_title(), 0);
    out = testing::internal::GetCapturedStdout();
    EXPECT_EQ(out.find("LOGO22S"), std::string::npos) << out;
    EXPECT_NE(out.find("MOVIE: INTRO2.MVE done: 2 frames"), std::string::npos) << out;
    EXPECT_NE(out.find("MOVIE: TLOGOS.MVE done: 2 frames"), std::string::npos) << out;

    set_args({"-notitles"});
    testing::internal::CaptureStdout();
    zolmovie_title();
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
    set_args({"-nomovies"});
    std::string none;
    EXPECT_EQ(play("INTRO2.MVE", &none), -1);
    EXPECT_EQ(none, "");
}

TEST_F(MoviePlayer, SoundPlaysFromTheRingUnlessFast)
{
    plat_audio_mixer_init(44100);
    // The pump stands in for the audio thread.
    On_pump = [](uint64_t) {
        int16_t buf[512 * 2];
        plat_audio_mix(buf, 512);
    };
    std::string out;
    EXPECT_EQ(play("FLAM1.MVE", &out), 0);
    EXPECT_EQ(out.find(" 0 played"), std::string::npos) << out;
    EXPECT_GT(Ring_read.load(), 0u);
    Movie_fast = 1;
    EXPECT_EQ(play("FLAM1.MVE", &out), 0);
    EXPECT_NE(out.find("19410 sound frames decoded, 0 played, 0 upscaled"), std::string::npos) << out;
    // Ring_read was above 0 after the first run and is 0 here, so the ring's counters start again
    // with each movie. In fast mode sound goes into the ring but is not taken out.
    EXPECT_EQ(Ring_read.load(), 0u);
    EXPECT_EQ(Ring_write.load(), 19410u) << "the decoded sound still went to the ring";
}

TEST_F(MoviePlayer, ShotThatTheDiskCutsShortLeavesNoFileAndNoLine)
{
    ScratchCwd scratch("movieshot");
    Movie_fast = 1;
    Movie_frame_limit = 10;
    Movie_shot = "shot.ppm";
    std::string out;
    {
        // The limit of 65536 bytes is below the 192000 that even a 320 by 200 picture needs at
        // three bytes a pixel. It ends with the braces, before the test writes its own files.
        FileSizeLimit limit(64 * 1024);
        EXPECT_EQ(play("FLAM1.MVE", &out), 0);
    }
    EXPECT_EQ(out.find("Wrote"), std::string::npos) << out;
    EXPECT_FALSE(std::filesystem::exists("shot.ppm"));
    EXPECT_EQ(Movie_shot, nullptr);
    // A file that was there before is not removed, only reported failed.
    write_file("old.ppm", std::string("old"));
    uint8_t pal[768] = {63, 32, 0};
    std::vector<uint8_t> pixels(320 * 200, 0);
    {
        FileSizeLimit limit(1024);
        EXPECT_EQ(movie_write_ppm("old.ppm", pixels.data(), 320, 200, pal, nullptr), 0);
    }
    EXPECT_TRUE(std::filesystem::exists("old.ppm"));
    // 6-bit values widen as v * 4 + v / 16, read back by python.
    ASSERT_EQ(movie_write_ppm("small.ppm", pixels.data(), 2, 1, pal, nullptr), 1);
    // With a bgra buffer the pixels and the palette may be null. 0xFF102030 gives red 16, green 32
    // and blue 48; the top byte is not written.
    uint32_t bgra[2] = {0xFF102030u, 0x00FFFFFFu};
    ASSERT_EQ(movie_write_ppm("wide.ppm", nullptr, 2, 1, nullptr, bgra), 1);
    std::string py = command_output("python3 -c \"import sys; "
                                    "[print(list(open(f,'rb').read()[-6:])) for f in ('small.ppm','wide.ppm')]\"");
    EXPECT_EQ(py, "[255, 130, 0, 255, 130, 0]\n[16, 32, 48, 255, 255, 255]\n");
}

TEST_F(MoviePlayer, EndCreditsAndFilesThatAreNoMovies)
{
    std::string out;
    {
        CallRecord rec;
        testing::internal::CaptureStdout();
        EXPECT_EQ(zolmovie_end_credits(), 0) << "the front end's death-screen answer";
        out = testing::internal::GetCapturedStdout();
        EXPECT_EQ(rec.count("zolmovie_end_credits"), 1);
    }
    EXPECT_EQ(out.substr(0, 30), "end of the game: CREDITV1.MVE\n");
    EXPECT_NE(out.find("MOVIE: CREDITV1.MVE done: 4 frames, 4 pictures"), std::string::npos) << out;

    ScratchCwd scratch("movienone");
    std::vector<uint8_t> bad = fixture_movie("FLAM1.MVE");
    bad[3] ^= 1;
    write_file("BAD.MVE", bad);
    write_file("EMPTY.MVE", std::vector<uint8_t>{});
    std::snprintf(Zol_dirs[0], sizeof Zol_dirs[0], "%s", scratch.dir.c_str());
    findfile_invalidate(nullptr);
    // A damaged, an empty and a missing file look the same to the caller: -1 and no output.
    for (const char *name : {"BAD.MVE", "EMPTY.MVE", "MISSING.MVE"}) {
        EXPECT_EQ(play(name, &out), -1) << name;
        EXPECT_EQ(out, "") << name;
    }
}
