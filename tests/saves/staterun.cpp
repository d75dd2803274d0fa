// Runs of the game on the fixture: the level-state test lists its doors and
// creatures, a save into slot 3 and its load bring the hit creature back
// lowered with the flag, and the Graphics menu of the ESC menu writes the
// renderer it switched.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "tests/support/setups/game_run.h"

namespace fs = std::filesystem;

namespace {

const std::string Data = std::string(TARVEN_FIXTURE_DIR) + "/data";

std::string file_text(const fs::path &p)
{
    std::ifstream f(p, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(f)), std::istreambuf_iterator<char>());
}

TEST(StateRun, TheLevelStartListsDoorWallsAndCreatures)
{
    GameDir run("staterun");
    GameResult r = run_game_in(run.dir, {"-datadir", Data, "-level", "GSINN", "-statetest", "-1", "-frames", "5"},
                               {{"TARVEN_NO_GL", "1"}});
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_NE(r.out.find("STATETEST door wall 0 seg 0 side 4"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("STATETEST creature 1 id 0 seg"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("STATETEST level start: level 1 frame 0"), std::string::npos) << r.out;
    EXPECT_FALSE(fs::exists(run.dir / "cwd" / "SAVE" / "CSUF.LS")) << "the exit removes the working table";
}

TEST(StateRun, ASaveAndALoadBringBackTheLoweredCreatureAndTheFlag)
{
    GameDir run("staterun");
    GameResult r = run_game_in(run.dir,
                               {"-datadir", Data, "-level", "GSINN", "-fixedfps", "60", "-statetest", "0,4,1,-1,-1,5",
                                "-chartest", "20:gflag=240,90:save=3,100:gflag=240.0,150:load=3,260:quest", "-charlog",
                                "c.txt", "-frames", "500"},
                               {{"TARVEN_NO_GL", "1"}});
    EXPECT_EQ(r.status, 0) << r.err;
    fs::path cwd = run.dir / "cwd";
    size_t hit = r.out.find("STATETEST door opened, creature hit: level 1 frame 30; object 1 type 2 id 0 shields ");
    ASSERT_NE(hit, std::string::npos) << r.out;
    double before = 0, after = 0;
    ASSERT_EQ(sscanf(r.out.c_str() + r.out.find("level start"), "level start: level 1 frame 0; object 1 type 2 id 0 shields %lf",
                     &before), 1);
    ASSERT_EQ(sscanf(r.out.c_str() + hit, "STATETEST door opened, creature hit: level 1 frame 30; object 1 type 2 id 0 shields %lf",
                     &after), 1);
    EXPECT_DOUBLE_EQ(before - after, 5.0);
    size_t second = r.out.find("STATETEST level start", hit);
    ASSERT_NE(second, std::string::npos) << r.out;
    char want[64];
    snprintf(want, sizeof want, "shields %.1f", after);
    EXPECT_EQ(r.out.compare(r.out.find("shields", second), strlen(want), want), 0) << r.out.substr(second, 200);
    EXPECT_NE(r.out.find("Front end: loaded"), std::string::npos);
    EXPECT_NE(r.out.find("Restoring SG4_0.LVL."), std::string::npos);
    EXPECT_NE(r.out.find("State: the lists of the save game: "), std::string::npos);
    uintmax_t sg = fs::file_size(cwd / "SG3.SG");
    EXPECT_GT(sg, 7374u);
    EXPECT_TRUE(fs::exists(cwd / "SAVE" / "SG4.LS"));
    EXPECT_TRUE(fs::exists(cwd / "SAVE" / "SG4_0.LVL"));
    EXPECT_FALSE(fs::exists(cwd / "SAVE" / "CSUF.LS"));
    EXPECT_FALSE(fs::exists(cwd / "SAVE" / "TEMP0.LVL"));
    std::string log = file_text(cwd / "c.txt");
    EXPECT_NE(log.find("quest: level 1"), std::string::npos) << log;
    EXPECT_NE(log.find("gflags [ 240 ]"), std::string::npos) << log;
}

TEST(StateRun, TheGraphicsMenuOfTheEscMenuWritesTheRendererItSwitched)
{
    GameDir run("staterun");
    fs::path script = run.dir / "gfx.txt";
    std::ofstream(script) << "wait 10\nkey esc\nwait 5\nkey down\nwait 2\nkey down\nwait 2\nkey down\nwait 2\n"
                             "key down\nwait 2\nkey enter\nwait 5\nkey enter\nwait 5\nkey f5\nwait 5\nkey esc\n"
                             "wait 5\nquit\n";
    GameResult r = run_game_in(run.dir, {"-datadir", Data, "-level", "GSINN", "-fescript", script.string()},
                               {{"TARVEN_NO_GL", "1"}});
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_NE(file_text(run.dir / "cwd" / "tarven.cfg").find("GpuRenderer=0"), std::string::npos);
}

} // namespace
