// scripts/run-game as a new user runs it, on this build: the run writes its
// log, settings and working files into the user folder beside the build,
// and the fixture data set stays as it was written.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <set>
#include <string>

#include "tests/support/setups/game_run.h"
#include "tests/support/guards/scratch.h"
#include "tests/support/setups/run_log.h"

namespace fs = std::filesystem;

namespace {

std::set<std::string> names_in(const fs::path &dir)
{
    std::set<std::string> names;
    for (const auto &e : fs::directory_iterator(dir))
        names.insert(e.path().filename().string());
    return names;
}

TEST(RunGameScript, WritesIntoTheUserFolderBesideTheBuild)
{
    const fs::path build = TARVEN_BIN_DIR, data = build / "fixture" / "data", user = build / "user";
    fs::remove_all(user);
    const std::set<std::string> before = names_in(data);
    GameDir t("tarven-run-game");
    GameLaunch g;
    g.cwd = (t.dir / "cwd").string();
    g.args = {"-level", "GSINN", "-frames", "30", "-hidden"};
    g.env = {{"TARVEN_BUILD_DIR", build.string()}, {"TARVEN_NO_GL", "1"}};
    g.out_path = t.path("out");
    g.err_path = t.path("err");
    int st = wait_program(start_program(std::string(TARVEN_SOURCE_DIR) + "/scripts/run-game", g));
    ASSERT_TRUE(WIFEXITED(st) && WEXITSTATUS(st) == 0) << read_text(g.out_path) << read_text(g.err_path);
    EXPECT_EQ(names_in(data), before) << "the run wrote into the fixture data set";
    EXPECT_FALSE(find_log((user / "logs").string()).empty()) << "no run log in " << user;
    EXPECT_TRUE(fs::exists(user / "quendar.cfg")) << "the working folder is the user folder";
    fs::remove_all(user);
}

// Both scripts build with as many jobs as the machine has cores unless
// CMAKE_BUILD_PARALLEL_LEVEL says otherwise: a cmake on the PATH that
// records its arguments (and fails, so that the script stops there).
TEST(RunGameScript, BuildsWithTheCoresOrTheParallelLevelGiven)
{
    GameDir t("tarven-run-game-jobs");
    const fs::path bin = t.dir / "bin", build = t.dir / "build";
    fs::create_directories(bin);
    fs::create_directories(build);
    std::ofstream(build / "build.ninja") << "";
    std::ofstream(bin / "cmake") << "#!/bin/sh\necho \"$*\" >> \"" << t.path("calls") << "\"\nexit 1\n";
    fs::permissions(bin / "cmake", fs::perms::owner_all);
    std::string cores = command_output("nproc");
    cores.erase(cores.find_last_not_of('\n') + 1);
    const struct {
        const char *script;
        const char *level; // CMAKE_BUILD_PARALLEL_LEVEL, empty for none
        std::string jobs;
    } cases[] = {
        {"run-game", "", cores},
        {"run-game", "3", "3"},
        {"playthrough", "", cores},
        {"playthrough", "2", "2"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(std::string(c.script) + " " + c.level);
        fs::remove(t.path("calls"));
        GameLaunch g;
        g.cwd = (t.dir / "cwd").string();
        // Set empty, a level the caller's environment holds is not seen.
        g.env = {{"TARVEN_BUILD_DIR", build.string()},
                 {"PATH", bin.string() + ":" + std::getenv("PATH")},
                 {"CMAKE_BUILD_PARALLEL_LEVEL", c.level}};
        g.out_path = t.path("out");
        g.err_path = t.path("err");
        int st = wait_program(start_program(std::string(TARVEN_SOURCE_DIR) + "/scripts/" + c.script, g));
        EXPECT_TRUE(WIFEXITED(st) && WEXITSTATUS(st) != 0) << "the failed build stops the script";
        EXPECT_EQ(read_text(t.path("calls")),
                  "--build " + build.string() + " --parallel " + c.jobs + " --target tarven fixture\n");
    }
}

} // namespace
