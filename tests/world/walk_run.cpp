// The walking player in the game program: scripted moves on the fixture's
// walking levels give their movement and body logs line for line as the
// checked-in logs (tests/world/walk_*.log; after a deliberate change:
// TARVEN_REGEN=1 ./test_world --gtest_filter='WalkRun*'), the flying branch runs, and without the
// fixed step the same timed move ends in the same place at any frame rate.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "tests/support/setups/game_run.h"
#include "tests/support/setups/run_log.h"

namespace {

std::vector<std::string> with_data(std::vector<std::string> args)
{
    args.insert(args.begin(), {"-datadir", TARVEN_FIXTURE_DIR "/data"});
    return args;
}

// A run headless without OpenGL (the software view: far cheaper on a busy
// machine, and the logs do not depend on the view).
GameResult run(const std::string &tag, const std::vector<std::string> &args)
{
    std::filesystem::path dir = fresh_temp_dir("tarven-walk-" + tag);
    std::filesystem::create_directories(dir / "cwd");
    GameResult r = run_game_in(dir, with_data(args), {{"TARVEN_NO_GL", "1"}});
    remove_tree(dir.string());
    return r;
}

struct golden_run {
    const char *name;
    std::vector<std::string> args;
};

class WalkRun : public testing::TestWithParam<golden_run> {};

TEST_P(WalkRun, LogsEqualTheCheckedInLog)
{
    const golden_run &g = GetParam();
    GameResult r = run(g.name, g.args);
    ASSERT_EQ(r.status, 0) << r.err;
    const std::string ref = std::string(TARVEN_SOURCE_DIR) + "/tests/world/walk_" + g.name + ".log";
    const char *regen = std::getenv("TARVEN_REGEN");
    if (regen && std::strcmp(regen, "1") == 0) {
        std::FILE *f = std::fopen(ref.c_str(), "wb");
        ASSERT_TRUE(f);
        std::fwrite(r.out.data(), 1, r.out.size(), f);
        std::fclose(f);
        GTEST_SKIP() << "rewrote " << ref;
    }
    std::string want = read_text(ref);
    ASSERT_FALSE(want.empty()) << "missing " << ref;
    std::istringstream a(r.out), b(want);
    std::string got_line, want_line;
    for (int n = 1; std::getline(b, want_line); n++) {
        ASSERT_TRUE(std::getline(a, got_line)) << "the log ends before line " << n << ": " << want_line;
        ASSERT_EQ(got_line, want_line) << "line " << n;
    }
    EXPECT_FALSE(std::getline(a, got_line)) << "more lines than the checked-in log: " << got_line;
}

const std::vector<std::string> LOGS = {"-fixedfps", "60", "-movelog", "-", "-bodylog", "-"};

std::vector<std::string> level_run(const char *level, const char *frames, const char *moves)
{
    std::vector<std::string> a = {"-level", level, "-frames", frames, "-testmove", moves};
    a.insert(a.end(), LOGS.begin(), LOGS.end());
    return a;
}

INSTANTIATE_TEST_SUITE_P(Fixture, WalkRun,
                         testing::Values(
                             // Up the stairs at a run, the 6.0 riser by the step rule, a jump.
                             golden_run{"stairs", level_run("STAIRS", "240", "forward+run:120,jump,wait:500ms")},
                             // Off the ledge: the edge, the fall of 22.0 and its landing.
                             golden_run{"ledge", level_run("LEDGE", "120", "forward:60,wait:60")},
                             golden_run{"water", level_run("WATER", "120", "forward:60,wait:60")},
                             golden_run{"slope", level_run("SLOPE", "120", "forward+run:100")},
                             // Into a crate and pushing it.
                             golden_run{"crates", level_run("CRATES", "150", "forward+run:150")}),
                         [](const testing::TestParamInfo<golden_run> &i) { return std::string(i.param.name); });

TEST(WalkRunLog, TheStairsRunHasItsHeadLinesAndAStepLine)
{
    GameResult r = run("heads", level_run("STAIRS", "240", "forward+run:120,jump,wait:500ms"));
    ASSERT_EQ(r.status, 0) << r.err;
    std::map<std::string, int> kinds;
    std::istringstream in(r.out);
    for (std::string line; std::getline(in, line);)
        kinds[line.substr(0, line.find(' '))]++;
    EXPECT_EQ(kinds["MOVEINFO"], 1);
    EXPECT_EQ(kinds["BODYINFO"], 1);
    EXPECT_EQ(kinds["MOVE"], 240);
    EXPECT_EQ(kinds["BODY"], 240);
    EXPECT_GE(kinds["CAPSTEP"], 1);
}

TEST(WalkRunLog, FlyingThePlayerRunsTheEnginesBranchWithoutTheWalkingLog)
{
    GameResult r = run("fly", {"-level", "STAIRS", "-frames", "60", "-fixedfps", "60", "-fly", "-testmove",
                               "forward:60", "-movelog", "-"});
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out.find("MOVE "), std::string::npos) << "no walking step ran";
}

// The position along z at game time t, interpolated between MOVE lines.
double z_at(const std::string &log, double t)
{
    std::istringstream in(log);
    double pt = 0, pz = 0;
    bool have = false;
    for (std::string line; std::getline(in, line);) {
        int n;
        double lt, x, y, z;
        if (std::sscanf(line.c_str(), "MOVE %d t %lf pos %lf %lf %lf", &n, &lt, &x, &y, &z) != 5)
            continue;
        if (lt >= t)
            return have ? pz + (z - pz) * (t - pt) / (lt - pt) : z;
        pt = lt, pz = z, have = true;
    }
    return have ? pz : -1e9;
}

TEST(WalkRunLog, WithoutTheFixedStepATimedMoveEndsAlikeAt30_60And144Pictures)
{
    std::vector<std::string> logs;
    for (int fps : {30, 60, 144}) {
        SCOPED_TRACE(fps);
        std::string f = std::to_string(fps), frames = std::to_string(fps * 2);
        // 999 ms: 30, 60 and 144 steps of 1/30, 1/60 and 1/144 s (in fix,
        // each 65520), so that the key is held equally long at every rate.
        GameResult r = run("fps" + f, {"-level", "STAIRS", "-nofixedstep", "-renderfps", f, "-frames", frames,
                                       "-testmove", "forward:999ms,wait:1000ms", "-movelog", "-"});
        ASSERT_EQ(r.status, 0) << r.err;
        logs.push_back(r.out);
    }
    for (double t : {0.5, 0.9, 1.8}) {
        SCOPED_TRACE(t);
        double z30 = z_at(logs[0], t), z60 = z_at(logs[1], t), z144 = z_at(logs[2], t);
        EXPECT_NEAR(z30, z60, 0.5);
        EXPECT_NEAR(z144, z60, 0.5);
    }
}

} // namespace
