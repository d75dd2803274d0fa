// A save into a slot that holds the playthrough's saved game (run 1 of the
// fixture's playthrough, made once by the game itself): the game as loaded
// from it, with the working files of its three levels written since, saved
// again into its slot: every file written and synced, the commit record,
// the renames, the older files removed. Against it, in the same iteration,
// the same bytes written plainly in a folder of their own, synced and
// renamed as the save does it: the slot's files, the commit record of the
// same text (synced, removed at the end) and the running game's level table.
// The counter "ratio" is the median of the save's time over the plain
// writes', "ratio_files" over those of the slot's files alone, "ms" the
// save's median time.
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
#include "engine/base/sha256.h"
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

// The commit record the save writes for these files.
std::string record_of(const folder_bytes &files)
{
    std::string t = "TARVEN-ZOL file set 2\n";
    for (const auto &[name, bytes] : files) {
        char sum[65];
        sha256_hex(bytes.data(), bytes.size(), sum);
        t += "put " + std::to_string(bytes.size()) + " " + sum + " " + name + "\n";
    }
    return t + "end\n";
}

// The slot's files below dir replaced plainly, written and synced as the
// save writes and syncs its own: each new file under a temporary name and
// synced, the folders synced, the record written and synced, each file
// renamed over the old one, the folders synced again, the record removed
// and the level table replaced. *files_only: the seconds of the same
// without the record and the table.
int plain_writes(const fs::path &dir, const folder_bytes &files, const std::string &record, double *files_only)
{
    int failed = 0;
    double extra = 0;
    auto t0 = bench::Clock::now();
    for (const auto &[name, bytes] : files) {
        std::string tmp = (dir / name).string() + ".tmp";
        failed += write_synced_file(tmp.c_str(), bytes.data(), bytes.size()) != 0;
    }
    const fs::path folders[2] = {dir / "SAVE", dir};
    for (const fs::path &f : folders)
        failed += plat_sync_dir(f.c_str()) != 0;
    const std::string rec = (dir / "SAVE" / "SG4.SET").string();
    auto t1 = bench::Clock::now();
    failed += safe_write_file_synced(rec.c_str(), (const uint8_t *)record.data(), record.size()) != 0;
    extra += bench::seconds_since(t1);
    for (const auto &f : files) {
        std::string path = (dir / f.first).string();
        failed += safe_rename_file((path + ".tmp").c_str(), path.c_str()) != 0;
    }
    for (const fs::path &f : folders)
        failed += plat_sync_dir(f.c_str()) != 0;
    auto t2 = bench::Clock::now();
    failed += std::remove(rec.c_str()) != 0;
    const std::vector<uint8_t> table(LS_TABLE_BYTES, 1);
    const std::string table_path = (dir / "SAVE" / "CSUF.LS").string();
    failed += safe_write_file(table_path.c_str(), table.data(), table.size()) != 0;
    extra += bench::seconds_since(t2);
    *files_only = bench::seconds_since(t0) - extra;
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
    const std::string record = record_of(slot);
    std::vector<double> saves, ratios, ratios_files;
    int failed = 0;
    for (auto _ : state) {
        running_game(p);
        auto t0 = bench::Clock::now();
        failed += !fe_save_slot(3, "Bench", 1);
        double s = bench::seconds_since(t0);
        double files_only = 0;
        auto t1 = bench::Clock::now();
        failed += plain_writes(plain, slot, record, &files_only);
        double r = bench::seconds_since(t1);
        saves.push_back(s);
        ratios.push_back(r > 0 ? s / r : 0);
        ratios_files.push_back(files_only > 0 ? s / files_only : 0);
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
    state.counters["ratio_files"] = median(ratios_files);
}
BENCHMARK(BM_SlotSaveOfThePlaythroughsGame)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(31);

} // namespace
