// The level scripts: descrambling and decoding every script of a RIZU.DAT
// of about 1 MB against a plain copy of its bytes in the same run (the
// counter "ratio"), and one script step while a run waits for a reply.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstring>
#include <vector>

#include "engine/base/datafiles.h"
#include "engine/base/findfile.h"
#include "engine/frontend/dialogue.h"
#include "engine/mem/mem.h"
#include "engine/script/scriptexec.h"
#include "engine/script/scriptfile.h"
#include "engine/script/scriptframe.h"
#include "engine/world/gamestate.h"
#include "engine/world/object.h"
#include "tests/bench/bench_time.h"
#include "tests/support/guards/bench_dir.h"
#include "tests/support/writers/bytes.h"
#include "tests/support/writers/script_writer.h"

// Writes a set of scrambled script files into a scratch folder, makes that the engine's one data
// folder, and times two things on them: fetching every script in turn, and a script frame with a
// conversation open. Each benchmark writes the files again through the same helper, so neither
// needs the other to have run first. Both work on the engine's globals, and the second resets its
// runs and dialogue when done.
constexpr int N_SCRIPTS = 64;
constexpr int BODY = 16384;

static BenchDir &folder()
{
    // Built on the first call and shared by both benchmarks until the program exits.
    static BenchDir dir("scripts");
    return dir;
}

// 64 bodies of 16 KB (1 MB): texts and statements, scrambled.
static std::vector<uint8_t> write_files(void)
{
    ScriptTestKey k = script_test_key();
    std::vector<std::pair<int, std::vector<uint8_t>>> bodies;
    for (int s = 0; s < N_SCRIPTS; s++) {
        ScriptAsm a;
        a.label(1);
        while (a.size() < BODY - 64)
            a.say("A line of speech that runs on for a while.", {{2, "A reply."}});
        std::vector<uint8_t> b = a.b;
        // The loop stops at the first size of 16320 or more, so bodies end at uneven lengths; this
        // brings each to exactly 16384 bytes.
        b.resize(BODY, 0);
        b[BODY - 1] = 204;
        // Ids run from 10 to 73; the readers below must use the same offset of 10.
        bodies.push_back({s + 10, b});
    }
    ScriptFiles f = script_files(k, bodies);
    std::string dir = folder().path.string();
    write_file(dir + "/RIZU.QMV", f.qmv);
    write_file(dir + "/RIZU.DAT", f.dat);
    write_file(dir + "/" SCRIPT_KEY_FILE, script_key_file(k));
    Zol_num_dirs = 1;
    std::snprintf(Zol_dirs[0], sizeof Zol_dirs[0], "%s", dir.c_str());
    findfile_invalidate(nullptr);
    zol_script_files_close();
    return f.dat;
}

static void BM_ScriptDecodeEvery(benchmark::State &state)
{
    std::vector<uint8_t> dat = write_files();
    zol_script_load_files();
    std::vector<uint8_t> copy(dat.size());
    double ours = 0, ref = 0;
    for (auto _ : state) {
        auto t0 = bench::Clock::now();
        for (int s = 0; s < N_SCRIPTS; s++) {
            int len = 0;
            uint8_t *b = zol_conversation_text(s + 10, &len);
            benchmark::DoNotOptimize(b);
            // The caller owns the returned buffer, so its release counts in the decode time.
            mem_free(b);
        }
        ours += bench::seconds_since(t0);
        auto t1 = bench::Clock::now();
        std::memcpy(copy.data(), dat.data(), dat.size());
        benchmark::DoNotOptimize(copy.data());
        ref += bench::seconds_since(t1);
    }
    state.counters["bytes"] = (double)dat.size();
    // Total over total, not a mean of per-pass ratios. The benchmark's own reported time covers
    // decode and copy together.
    state.counters["ratio"] = ref > 0 ? ours / ref : 0;
}
BENCHMARK(BM_ScriptDecodeEvery)->Unit(benchmark::kMillisecond);

static void BM_ScriptFrameWaitingForAReply(benchmark::State &state)
{
    write_files();
    for (int i = 0; i < 2; i++) {
        Objects[i] = object{};
        Objects[i].type = OBJ_ROBOT;
        Objects[i].signature = 10 + i;
        Objects[i].shields = 10 * F1_0;
    }
    Objects[0].type = OBJ_PLAYER;
    ConsoleObject = &Objects[0];
    Highest_object_index = 1;
    Current_level_num = 2;
    zol_script_frame();
    Objects[1].zol_flags = 10;
    zol_script_start(&Objects[1], 10, SM_TALK, 0);
    zol_script_continue();
    for (auto _ : state)
        benchmark::DoNotOptimize(zol_script_frame());
    // Read after the loop: 0 here means the timed frames did not end in the waiting state.
    state.counters["waiting"] = zol_dlg_is_waiting();
    zol_script_reset_runs();
    zol_dlg_close();
}
BENCHMARK(BM_ScriptFrameWaitingForAReply)->Unit(benchmark::kMicrosecond);
