// scripts/bench runs every benchmark program whatever another did and names
// each failure at the end. Its build folder here holds three stand-in
// programs (one passes, one exits with 3, one reports a benchmark error) and
// a cmake first on the PATH builds nothing.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "tests/support/setups/game_run.h"

namespace fs = std::filesystem;

namespace {

void write_program(const fs::path &path, const std::string &body)
{
    std::ofstream(path) << "#!/bin/sh\n" << body << "\n";
    chmod(path.c_str(), 0755);
}

TEST(BenchScript, RunsEveryProgramAndNamesEachFailure)
{
    GameDir t("tarven-bench-script");
    fs::create_directories(t.dir / "build" / "tests");
    fs::create_directories(t.dir / "bin");
    write_program(t.dir / "bin" / "cmake", "exit 0");
    const fs::path tests = t.dir / "build" / "tests";
    write_program(tests / "bench_pass", "echo ran pass \"$@\"");
    write_program(tests / "bench_exit", "echo ran exit; exit 3");
    write_program(tests / "bench_error", "echo ran error; echo \"BM_x ERROR OCCURRED: 'no level'\"");
    const std::string path = (t.dir / "bin").string() + ":" + std::getenv("PATH");
    struct Case {
        std::vector<std::string> args;
        int status;
        std::vector<std::string> lines; // in the output
    } cases[] = {
        {{"--benchmark_repetitions=1"},
         1,
         {"ran pass\n", "ran exit\n", "ran error\n", "scripts/bench: 3 programs run, 2 failed\n",
          "  FAILED: bench_exit (status 3)\n", "  FAILED: bench_error (1 benchmark errors)\n"}},
        // Repetitions go through the filter of the aggregates; the order is
        // shuffled with the seed given.
        {{"--benchmark_repetitions=3", "--shuffle=7"},
         1,
         {"programs in random order, seed 7\n", "ran pass --benchmark_repetitions=3", "ran exit\n", "ran error\n",
          "  FAILED: bench_exit (status 3)\n", "  FAILED: bench_error (1 benchmark errors)\n"}},
        {{"bench_pass"}, 0, {"ran pass", "scripts/bench: 1 programs run, 0 failed\n"}},
    };
    for (const Case &c : cases) {
        GameLaunch g;
        g.cwd = (t.dir / "cwd").string();
        g.args = c.args;
        g.env = {{"TARVEN_BUILD_DIR", (t.dir / "build").string()}, {"PATH", path}};
        g.out_path = t.path("out");
        g.err_path = t.path("err");
        int st = wait_program(start_program(std::string(TARVEN_SOURCE_DIR) + "/scripts/bench", g));
        const std::string out = read_text(g.out_path);
        ASSERT_TRUE(WIFEXITED(st)) << out << read_text(g.err_path);
        EXPECT_EQ(WEXITSTATUS(st), c.status) << out << read_text(g.err_path);
        for (const std::string &line : c.lines)
            EXPECT_NE(out.find(line), std::string::npos) << "no \"" << line << "\" in:\n" << out;
    }
}

} // namespace
