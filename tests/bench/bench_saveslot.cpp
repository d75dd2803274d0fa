// A save into a slot that holds the playthrough's saved game (run 1 of the
// fixture's playthrough, made once by the game itself): the game as loaded
// from it, with the working files of its three levels written since, saved
// again into its slot: every file written and synced, the commit record,
// the renames, the older files removed. Against it, in the same iteration,
// the same files with the same bytes replaced plainly in a folder of their
// own, written, synced and renamed as the save does it, without its commit
// record and its own work; the counter "ratio" is the median of the save's
// time over the plain writes', "ms" the save's median time.
#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "engine/base/datafiles.h"
#include "engine/base/safewrite.h"
#include "engine/frontend/slots.h"
#include "engine/saves/levelstore.h"
#include "platform/plat.h"
#include "tests/bench/bench_time.h"
#include "tests/support/guards/bench_dir.h"
#include "tests/support/setups/slot_files.h"

namespace fs = std::filesystem;

namespace {

const std::string Data = TARVEN_FIXTURE_DIR "/data";

// Run 1 of the playthrough in a folder of the benchmark's own: its user
// folder then holds the saved game of slot 3.
struct Playthrough {
    BenchDir dir{"saveslot"};
    fs::path user = dir.path / "user";
    folder_bytes files;
    Playthrough()
    {
        fs::create_directories(user);
        fs::create_directories(dir.path / "cwd");
        std::string cmd = "cd '" + (dir.path / "cwd").string() +
                          "' && TARVEN_NO_GL=1 SDL_VIDEO_DRIVER=offscreen SDL_AUDIO_DRIVER=dummy '" TARVEN_GAME_EXE
                          "' -datadir '" +
                          Data + "' -userdir '" + user.string() + "' -notitles -fescript '" + Data +
                          "/playthrough-1.txt' $(cat '" + Data + "/playthrough-1.args') >run.out 2>&1";
        if (std::system(cmd.c_str()) == 0)
            files = folder_files(user);
    }
};

Playthrough &playthrough()
{
    static Playthrough p;
    return p;
}

// The running game as the load of slot 3 leaves it, each of the saved
// levels left again since (its working files as the slot holds them).
void running_game(const Playthrough &p)
{
    zolstate_load_slot(4);
    level_table_entry t[LS_LEVELS];
    zolstate_read_table("CSUF.LS", t);
    for (const auto &[name, bytes] : p.files) {
        int n = -1, len = 0;
        char ext[4] = {};
        if (std::sscanf(name.c_str(), "SAVE/SG4_%d.%3s%n", &n, ext, &len) != 2 || n < 0 || n >= LS_LEVELS)
            continue;
        t[n].has_temp = 1;
        std::ofstream f(p.user / "SAVE" / ("TEMP" + std::to_string(n) + "." + ext), std::ios::binary);
        f.write((const char *)bytes.data(), (std::streamsize)bytes.size());
    }
    zolstate_write_table("CSUF.LS", t);
}

double median(std::vector<double> v)
{
    if (v.empty())
        return 0;
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

// The slot's files below dir replaced plainly, written and synced as the
// save writes and syncs its own: each new file under a temporary name and
// synced, the folders synced, each renamed over the old file, the folders
// synced again (the save adds its commit record and its own work).
int plain_writes(const fs::path &dir, const folder_bytes &files)
{
    int failed = 0;
    for (const auto &[name, bytes] : files) {
        std::string tmp = (dir / name).string() + ".tmp";
        failed += write_synced_file(tmp.c_str(), bytes.data(), bytes.size()) != 0;
    }
    const fs::path folders[2] = {dir / "SAVE", dir};
    for (const fs::path &f : folders)
        failed += plat_sync_dir(f.c_str()) != 0;
    for (const auto &f : files) {
        std::string path = (dir / f.first).string();
        failed += safe_rename_file((path + ".tmp").c_str(), path.c_str()) != 0;
    }
    for (const fs::path &f : folders)
        failed += plat_sync_dir(f.c_str()) != 0;
    return failed;
}

void BM_SlotSaveOfThePlaythroughsGame(benchmark::State &state)
{
    Playthrough &p = playthrough();
    if (!p.files.count("SG3.SG")) {
        state.SkipWithError("run 1 of the playthrough made no save");
        return;
    }
    std::snprintf(Zol_user_dir, sizeof Zol_user_dir, "%s", p.user.c_str());
    // The save's lines go to /dev/null, not among the figures.
    std::fflush(stdout);
    int out = dup(1), null = open("/dev/null", O_WRONLY);
    dup2(null, 1);
    folder_bytes slot = slot_files_of(p.files, 3);
    size_t bytes = 0;
    for (const auto &f : slot)
        bytes += f.second.size();
    fs::path plain = p.dir.path / "plain";
    put_folder_files(plain, slot);
    std::vector<double> saves, ratios;
    int failed = 0;
    for (auto _ : state) {
        running_game(p);
        auto t0 = bench::Clock::now();
        failed += !fe_save_slot(3, "Bench", 1);
        double s = bench::seconds_since(t0);
        auto t1 = bench::Clock::now();
        failed += plain_writes(plain, slot);
        double r = bench::seconds_since(t1);
        saves.push_back(s);
        ratios.push_back(r > 0 ? s / r : 0);
        state.SetIterationTime(s);
    }
    std::fflush(stdout);
    dup2(out, 1);
    close(out);
    close(null);
    if (failed)
        state.SkipWithError("a save or a plain write failed");
    // Medians: a sync that waits for another program's writes is no figure of the save's.
    state.counters["bytes"] = (double)bytes;
    state.counters["ms"] = 1000 * median(saves);
    state.counters["ratio"] = median(ratios);
}
BENCHMARK(BM_SlotSaveOfThePlaythroughsGame)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(31);

} // namespace
