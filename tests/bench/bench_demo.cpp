// Demos: one interpolated playback frame of 200 objects against a copy of
// the 800-object array plus a copy of the same frame's bytes (goal: within
// 3x), and recording a frame of 200 objects against one fwrite of the same
// bytes to a file (goal: within 2x), each pair by turns.
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <vector>

#include "engine/data/polyobj.h"
#include "engine/data/tblrpg.h"
#include "engine/game/game.h"
#include "engine/game/gameseq.h"
#include "engine/game/mission.h"
#include "engine/game/newdemo.h"
#include "engine/game/player.h"
#include "engine/world/object.h"
#include "tests/support/guards/bench_dir.h"
#include "tests/support/writers/level_writer.h"

static BenchDir Dir("demo");
constexpr int N_OBJS = 200;

static int keep_name(char *name)
{
    std::snprintf(name, 9, "bench");
    return 1;
}
static void keep_level(int level)
{
    Current_level_num = level;
}

static void setup_objects(void)
{
    if (lw_load(lw_cube_row(10)) != 0)
        std::abort();
    init_objects();
    ConsoleObject = Viewer = &Objects[0];
    ConsoleObject->pos = {0, 0, 10 * F1_0};
    N_polygon_models = 1;
    Polygon_models[0].n_models = 0;
    Player_ship.model = 0;
    for (int i = 1; i <= N_OBJS; i++) {
        fix_vector pos{(i % 7 - 3) * F1_0, (i % 5 - 2) * F1_0, (i % 190) * F1_0 + F1_0 / 2};
        if (obj_create(OBJ_POWERUP, 1, pos.z / (20 * F1_0), &pos, nullptr, F1_0, CT_POWERUP, MT_PHYSICS, RT_POWERUP) <
            0)
            std::abort();
    }
    Current_level_num = 1;
    Last_level = 1;
    Last_secret_level = 0;
    Newdemo_ask_name = keep_name;
    Newdemo_load_level = keep_level;
}

static void record_frame(void)
{
    FrameCount++;
    newdemo_record_start_frame(FrameCount, FrameTime);
    newdemo_record_viewer_object(ConsoleObject);
    for (int i = 1; i <= N_OBJS; i++)
        newdemo_record_render_object(&Objects[i]);
}

// Bytes of one recorded frame of the set-up.
static int frame_bytes(void)
{
    uint8_t buf[ND_MAX_OBJECT_RECORD];
    int n = ND_FRAME_HEADER_SIZE + 1 + nd_pack_object(ConsoleObject, buf);
    for (int i = 1; i <= N_OBJS; i++)
        n += 1 + nd_pack_object(&Objects[i], buf);
    return n;
}

// A stop drops the name (no demo kept): the temporary file goes.
static int drop_name(char *)
{
    return 0;
}

// Where a recording and its baseline write: files of this folder, or
// /dev/null, where the recording goes through the temporary file's name.
enum class Sink { file, null };

static void start_recording(Sink sink)
{
    std::remove(DEMO_TEMP_NAME);
    if (sink == Sink::null && symlink("/dev/null", DEMO_TEMP_NAME) != 0)
        std::abort();
    newdemo_start_recording();
}

static std::FILE *open_baseline(Sink sink)
{
    if (sink == Sink::null)
        return std::fopen("/dev/null", "wb");
    // A buffer of the recorder's block size: the same writes of the file.
    static char buf[1 << 16];
    std::remove("baseline.raw");
    std::FILE *f = std::fopen("baseline.raw", "wb");
    if (f)
        std::setvbuf(f, buf, _IOFBF, sizeof buf);
    return f;
}

// Recording 16 frames and 16 fwrites of the same bytes by turns, each
// batch timed: the ratio counter is the recorder's time over the writes',
// frame_ns the recorder's per frame. Both start again outside the timed
// parts, files after 256 frames (3.5 MB, removed, so that nothing reaches
// the disk), /dev/null long before the demo size limit would stop the
// recorder; a recorder that stopped fails the benchmark.
static void record_against_writes(benchmark::State &state, Sink sink)
{
    using Clock = std::chrono::steady_clock;
    if (chdir(Dir.path.c_str()) != 0)
        std::abort();
    setup_objects();
    Newdemo_ask_name = drop_name;
    std::vector<uint8_t> bytes((size_t)frame_bytes(), 7);
    const int64_t restart = sink == Sink::file ? 256 : DEMO_SIZE_LIMIT / 4 / (int64_t)bytes.size();
    std::FILE *f = open_baseline(sink);
    if (!f)
        std::abort();
    start_recording(sink);
    int64_t frames = 0;
    double t_record = 0, t_write = 0;
    for (auto _ : state) {
        if (frames >= restart) {
            newdemo_stop_recording();
            start_recording(sink);
            std::fclose(f);
            if (!(f = open_baseline(sink)))
                std::abort();
            frames = 0;
        }
        Clock::time_point t0 = Clock::now();
        for (int k = 0; k < 16; k++)
            record_frame();
        double a = std::chrono::duration<double>(Clock::now() - t0).count();
        frames += 16;
        if (Newdemo_state != ND_STATE_RECORDING) {
            state.SkipWithError("the recorder stopped");
            break;
        }
        t0 = Clock::now();
        for (int k = 0; k < 16; k++)
            std::fwrite(bytes.data(), 1, bytes.size(), f);
        t_write += std::chrono::duration<double>(Clock::now() - t0).count();
        t_record += a;
        state.SetIterationTime(a);
    }
    if (Newdemo_state == ND_STATE_RECORDING)
        newdemo_stop_recording();
    std::fclose(f);
    Newdemo_ask_name = keep_name;
    std::remove(DEMO_TEMP_NAME);
    std::remove("baseline.raw");
    state.counters["ratio"] = t_record / t_write;
    state.counters["frame_ns"] = benchmark::Counter(t_record * 1e9 / 16, benchmark::Counter::kAvgIterations);
    state.counters["frame_bytes"] = (double)bytes.size();
}

// The demo and the baseline's bytes go to files, as a demo does: the
// writes copy the bytes into the file.
static void BM_DemoRecordFrame200VsFileWrite(benchmark::State &state)
{
    record_against_writes(state, Sink::file);
}
BENCHMARK(BM_DemoRecordFrame200VsFileWrite)->UseManualTime();

// Both to /dev/null, where a write moves no bytes: the recorder's own work
// against one system call, a ratio that follows the machine's call cost.
static void BM_DemoRecordFrame200VsNullWrite(benchmark::State &state)
{
    record_against_writes(state, Sink::null);
}
BENCHMARK(BM_DemoRecordFrame200VsNullWrite)->UseManualTime();

// Interpolated playback frames of 200 objects and copies of the
// 800-object array plus a frame's bytes, 8 of each by turns: the ratio
// counter is the frames' time over the copies', frame_us a frame's time.
static void BM_DemoInterpolatedFrame200VsCopies(benchmark::State &state)
{
    using Clock = std::chrono::steady_clock;
    if (chdir(Dir.path.c_str()) != 0)
        std::abort();
    std::remove(DEMO_TEMP_NAME);
    setup_objects();
    static object copy[MAX_OBJECTS];
    std::vector<uint8_t> bytes((size_t)frame_bytes(), 7), read(bytes.size());
    newdemo_start_recording();
    for (int k = 0; k < 40; k++) {
        for (int i = 1; i <= N_OBJS; i++)
            Objects[i].pos.x += F1_0 / 8;
        record_frame();
    }
    newdemo_stop_recording();
    newdemo_start_playback("bench.dem");
    if (Newdemo_state != ND_STATE_PLAYBACK)
        std::abort();
    for (int i = 0; i < 10; i++)
        newdemo_playback_one_frame();
    double t_frames = 0, t_copies = 0;
    for (auto _ : state) {
        Clock::time_point t0 = Clock::now();
        for (int k = 0; k < 8; k++)
            interpolate_frame(F1_0 / 3, F1_0);
        double a = std::chrono::duration<double>(Clock::now() - t0).count();
        if (Newdemo_state != ND_STATE_PLAYBACK) {
            state.SkipWithError("the playback stopped");
            break;
        }
        t0 = Clock::now();
        for (int k = 0; k < 8; k++) {
            std::memcpy(copy, Objects, sizeof copy);
            std::memcpy(read.data(), bytes.data(), bytes.size());
            benchmark::DoNotOptimize(copy);
            benchmark::DoNotOptimize(read.data());
        }
        t_copies += std::chrono::duration<double>(Clock::now() - t0).count();
        t_frames += a;
        state.SetIterationTime(a / 8);
    }
    if (Newdemo_state == ND_STATE_PLAYBACK)
        newdemo_stop_playback();
    state.counters["ratio"] = t_copies > 0 ? t_frames / t_copies : 0;
    state.counters["frame_us"] = benchmark::Counter(t_frames * 1e6 / 8, benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_DemoInterpolatedFrame200VsCopies)->UseManualTime();
