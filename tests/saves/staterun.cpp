// Runs of the game on the fixture: the level-state test lists its doors and
// creatures, a save into slot 3 and its load bring the hit creature back
// lowered with the flag, the same creature survives the well's warps, and
// the Graphics menu of the ESC menu writes the renderer it switched.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "tests/support/setups/game_run.h"
#include "tests/support/writers/trig_writer.h"

namespace fs = std::filesystem;

namespace {

// Each run reads the fixture from here through -datadir and does its writing below its own
// GameDir, so one test's saves can't show up in another's checks.
const std::string Data = std::string(TARVEN_FIXTURE_DIR) + "/data";

// Opens in binary so the bytes arrive unchanged. A file that can't be opened gives an empty
// string, so a find() on it returns npos and the check fails with a plain message.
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
    // The steps depend on their frames: the creature is hit at frame 30, slot 3 is saved at 90,
    // flag 240 is written again at 100 and the load comes at 150. The quest line at 260 therefore
    // shows what the load brought back, not what the running game still held.
    GameResult r = run_game_in(run.dir,
                               {"-datadir", Data, "-level", "GSINN", "-fixedfps", "60", "-statetest", "0,4,1,-1,-1,5",
                                "-chartest", "20:gflag=240,90:save=3,100:gflag=240.0,150:load=3,260:quest", "-charlog",
                                "c.txt", "-frames", "500"},
                               {{"TARVEN_NO_GL", "1"}});
    EXPECT_EQ(r.status, 0) << r.err;
    fs::path cwd = run.dir / "cwd";
    // The position is kept because the searches below start from it. It has to be asserted first:
    // npos added to c_str() would point outside the text.
    size_t hit = r.out.find("STATETEST door opened, creature hit: level 1 frame 30; object 1 type 2 id 0 shields ");
    ASSERT_NE(hit, std::string::npos) << r.out;
    double before = 0, after = 0;
    ASSERT_EQ(sscanf(r.out.c_str() + r.out.find("level start"),
                     "level start: level 1 frame 0; object 1 type 2 id 0 shields %lf", &before),
              1);
    // sscanf has to match the whole literal text before it reaches %lf, so a result of 1 also
    // confirms the frame, object, type and id.
    ASSERT_EQ(sscanf(r.out.c_str() + hit,
                     "STATETEST door opened, creature hit: level 1 frame 30; object 1 type 2 id 0 shields %lf", &after),
              1);
    EXPECT_DOUBLE_EQ(before - after, 5.0);
    // Starting at the hit passes over the start report of frame 0, so this one belongs to the
    // level start that the load caused.
    size_t second = r.out.find("STATETEST level start", hit);
    ASSERT_NE(second, std::string::npos) << r.out;
    char want[64];
    snprintf(want, sizeof want, "shields %.1f", after);
    // Compares just as many characters as want holds, at the first "shields" of the second report.
    // With after at 15 the text there has to begin with "shields 15.0".
    EXPECT_EQ(r.out.compare(r.out.find("shields", second), strlen(want), want), 0) << r.out.substr(second, 200);
    EXPECT_NE(r.out.find("Front end: loaded"), std::string::npos);
    // Slot 3 writes SG3.SG, but its state files carry the number 4: SG4.LS for the table and
    // SG4_0.LVL for level 1, as the levels count from 0 in file names.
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
    // The step at frame 100 comes after the save, so flag 240 can stand in this list only if the
    // load restored it.
    EXPECT_NE(log.find("gflags [ 240 ]"), std::string::npos) << log;
}

// The creature's shields in the dump that starts at `from`.
double dumped_shields(const std::string &out, size_t from)
{
    size_t at = out.find("shields ", from);
    // Stays -1 if no "shields " follows or no number can be read. A from of npos ends here too,
    // since find() then returns npos.
    double v = -1;
    if (at != std::string::npos)
        sscanf(out.c_str() + at, "shields %lf", &v);
    return v;
}

// Down the well and back: the hit creature keeps its shields and the opened
// door comes back closed; a save after the return carries both levels'
// states into the slot, and its load brings the creature back again.
TEST(StateRun, TheWellAndItsWayBackKeepTheHitCreatureAndTheSlotTakesBothLevels)
{
    GameDir run("staterun");
    // The fields match the run above except for the fourth and fifth, -1 there. Here they name the
    // well's segment and the segment that leads back, which makes the run take both warps.
    std::string test = "0,4,1," + std::to_string(FIXTURE_WELL_SEG) + "," + std::to_string(FIXTURE_DUNGEON_BACK) + ",5";
    GameResult r = run_game_in(
        run.dir,
        {"-datadir", Data, "-level", "GSINN", "-fixedfps", "60", "-autochoice", "0", "-statetest", test, "-chartest",
         "100:wall=0.4,260:wall=0.4,300:save=3,350:load=3,450:quest", "-charlog", "c.txt", "-frames", "500"},
        {{"TARVEN_NO_GL", "1"}});
    EXPECT_EQ(r.status, 0) << r.err;
    size_t hit = r.out.find("STATETEST door opened, creature hit: level 1 frame 30; object 1 type 2 id 0 ");
    ASSERT_NE(hit, std::string::npos) << r.out;
    double before = dumped_shields(r.out, r.out.find("STATETEST level start: level 1 frame 0"));
    double after = dumped_shields(r.out, hit);
    EXPECT_DOUBLE_EQ(before - after, 5.0);
    std::string down = std::string("Warping to ") + FIXTURE_DUNGEON_FILE + ", Segment " +
                       std::to_string(FIXTURE_DUNGEON_SEG) + ".\n";
    // From here each search begins at the match before it, so the chain proves the order as well
    // as the lines: hit, warp down, start below, warp back, restore, start at home, then the
    // load's restore and start.
    size_t warp = r.out.find(down, hit);
    ASSERT_NE(warp, std::string::npos) << r.out;
    // The fixture's level constant counts from 0 and the report from 1, hence the + 1.
    size_t below = r.out.find("STATETEST level start: level " + std::to_string(FIXTURE_DUNGEON_LEVEL + 1) + " frame 0",
                              warp);
    ASSERT_NE(below, std::string::npos) << r.out.substr(warp);
    size_t back = r.out.find("Warping to GSINN.LVL, Segment " + std::to_string(FIXTURE_WELL_ARRIVAL) + ".\n", below);
    ASSERT_NE(back, std::string::npos) << r.out.substr(below);
    size_t restored = r.out.find("Restoring TEMP0.LVL.", back);
    ASSERT_NE(restored, std::string::npos) << r.out.substr(back);
    size_t home = r.out.find("STATETEST level start: level 1 frame 0", restored);
    ASSERT_NE(home, std::string::npos) << r.out.substr(back);
    EXPECT_DOUBLE_EQ(dumped_shields(r.out, home), after) << r.out.substr(home, 200);
    // The return took level 1 from the working file TEMP0.LVL. After the load the same level has
    // to come from the slot's own SG4_0.LVL.
    size_t loaded = r.out.find("Restoring SG4_0.LVL.", home);
    ASSERT_NE(loaded, std::string::npos) << r.out.substr(home);
    size_t again = r.out.find("STATETEST level start: level 1 frame 0", loaded);
    ASSERT_NE(again, std::string::npos) << r.out.substr(loaded);
    EXPECT_DOUBLE_EQ(dumped_shields(r.out, again), after) << r.out.substr(again, 200);

    fs::path cwd = run.dir / "cwd";
    for (const char *f : {"SG4.LS", "SG4_0.LVL", "SG4_3.LVL"})
        EXPECT_TRUE(fs::exists(cwd / "SAVE" / f)) << f;
    for (const char *f : {"CSUF.LS", "TEMP0.LVL", "TEMP3.LVL"})
        EXPECT_FALSE(fs::exists(cwd / "SAVE" / f)) << f << ": the exit removes the working files";
    std::string log = file_text(cwd / "c.txt");
    // The door's state at frames 100 (open) and 260 (after the return).
    int state[2] = {-1, -1}, n = 0;
    // Collects the first two reports of the door. The n < 2 test keeps state[n++] inside the
    // array, and at + 1 moves the search off the line just read.
    for (size_t at = log.find("wall 0.4: type 2 flags "); at != std::string::npos && n < 2;
         at = log.find("wall 0.4: type 2 flags ", at + 1)) {
        unsigned flags = 0;
        sscanf(log.c_str() + at, "wall 0.4: type 2 flags 0x%x state %d", &flags, &state[n++]);
    }
    // A report that is missing leaves its -1, which would pass here but not in the next check,
    // where the second state has to be exactly 0.
    EXPECT_NE(state[0], 0) << log;
    EXPECT_EQ(state[1], 0) << "closed before the warp: " << log;
    EXPECT_NE(log.find("quest: level 1 seg " + std::to_string(FIXTURE_WELL_ARRIVAL) + " mission 0 gold 98 "),
              std::string::npos)
        << "one gold each way, kept through the save: " << log;
}

TEST(StateRun, TheGraphicsMenuOfTheEscMenuWritesTheRendererItSwitched)
{
    GameDir run("staterun");
    fs::path script = run.dir / "gfx.txt";
    // The stream is a temporary that closes at the end of this statement, so the script is
    // complete on disk before the game starts. The waits put frames between the keys, so that each
    // menu can take one key before the next arrives.
    std::ofstream(script) << "wait 10\nkey esc\nwait 5\nkey down\nwait 2\nkey down\nwait 2\nkey down\nwait 2\n"
                             "key down\nwait 2\nkey enter\nwait 5\nkey enter\nwait 5\nkey f5\nwait 5\nkey esc\n"
                             "wait 5\nquit\n";
    GameResult r = run_game_in(run.dir, {"-datadir", Data, "-level", "GSINN", "-fescript", script.string()},
                               {{"TARVEN_NO_GL", "1"}});
    EXPECT_EQ(r.status, 0) << r.err;
    // Read after the run has ended, so the setting must have reached the file and not just the
    // running game.
    EXPECT_NE(file_text(run.dir / "cwd" / "tarven.cfg").find("GpuRenderer=0"), std::string::npos);
}

} // namespace
