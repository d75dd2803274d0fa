// scripts/run-game as a new user runs it, on this build: the run writes its
// log, settings and working files into the user folder beside the build,
// and the fixture data set stays as it was written.
#include <gtest/gtest.h>

#include <filesystem>
#include <set>
#include <string>

#include "tests/support/setups/game_run.h"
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

} // namespace
