// Scenery and the end sequence in runs of the game program on the fixture:
// the sword of level 33 broken through -chartest prints the end sequence's
// lines; walking into the barrels of the scenery room (the forward key held
// by an input script) writes the push, stop and fall lines of the object
// log in both forms of the motion; the
// town's creatures stand on the floor in a screenshot equal to a
// checked-in picture (TARVEN_REGEN=1 ./test_creatures
// --gtest_filter='SceneryRun.*' rewrites it).
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "tests/support/writers/bytes.h"
#include "tests/support/setups/game_run.h"
#include "tests/support/writers/mission_writer.h"
#include "tests/support/writers/picture.h"
#include "tests/support/setups/run_log.h"

namespace fs = std::filesystem;

namespace {

// A headless software run at a fixed 60 frames a second (the game time of
// a frame does not depend on the machine), with the object log.
GameResult run(const GameDir &s, std::vector<std::string> args)
{
    args.insert(args.begin(), {"-datadir", TARVEN_FIXTURE_DIR "/data", "-userdir", s.path("user"), "-fixedfps", "60",
                               "-objlog", s.path("obj.log")});
    return run_game_in(s.dir, args, {{"TARVEN_NO_GL", "1"}});
}

int count_of(const std::string &text, const std::string &what)
{
    int n = 0;
    for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1))
        n++;
    return n;
}

TEST(SceneryRun, BreakingTheSwordOfLevel33PrintsTheEndSequence)
{
    GameDir s("scenery-sword");
    const std::string kill = "10:kill=" + std::to_string(FIXTURE_SWORD_OBJECT);
    GameResult r = run(s, {"-level", FIXTURE_SWORD_NAME, "-frames", "900", "-chartest", kill});
    ASSERT_EQ(r.status, 0) << r.err;
    std::string log = read_text(s.path("obj.log"));
    EXPECT_EQ(count_of(log, "level SWORD.LVL (number " + std::to_string(FIXTURE_SWORD_LEVEL) + ")"), 1) << log;
    // Level 33's repair spins its object 3 at 0x147: steps of 0x41 until
    // the sword passes 0x2666.
    int steps = 0, spin = 0x147;
    for (; spin <= 0x2666; spin += 0x41)
        steps++;
    char line[160];
    std::string want = "end sequence: start (0xA6786), sword in seg 2, light obj 4, spin 0x147\n";
    std::snprintf(line, sizeof line, "end sequence: %d steps, light %.1f, spin 0x%x\n", steps, 3.0 * steps, spin);
    want += line;
    want += "end sequence: sound 12 on the sword\n";
    want += "end sequence: 50 explosions, 50 sounds\n";
    EXPECT_NE(r.out.find(want), std::string::npos) << r.out;
    EXPECT_EQ(count_of(r.out, "end sequence: start"), 1);
    EXPECT_EQ(count_of(log, "end sequence (0xA6786): light obj 4"), 1);
}

TEST(SceneryRun, WithoutTheKillTheSwordKeepsSpinning)
{
    GameDir s("scenery-still");
    GameResult r = run(s, {"-level", FIXTURE_SWORD_NAME, "-frames", "30"});
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out.find("end sequence"), std::string::npos) << r.out;
}

TEST(SceneryRun, WalkingIntoTheBarrelsWritesPushStopAndFallLines)
{
    struct row {
        const char *name;
        std::vector<std::string> args;
        int walk_frames;                // the forward key held by the input script
        std::vector<std::string> lines; // beginnings of object log messages
    } Rows[] = {
        // Solid scenery: the player moves the barrel over the edge, where it
        // falls 30 units onto the water's floor; the stacked barrel was put
        // onto its support at the first settle; the player falls after it.
        {"solid",
         {},
         300,
         {"fall: obj 3 Barrel is put onto the top at 32.00, up 1.00", "push: the player moves obj 1 Barrel by ",
          "floor (move end): obj 1 Barrel ", "fall: obj 1 Barrel lands at 0.00", "fall: the player fell "}},
        // Without the improved physics the walk pushes the barrel by
        // velocity; it slides out and stops short of the edge.
        {"free",
         {"-improved", "01"},
         85,
         // The default character pushes with its strength 17.
         {"push: obj 0 player (strength 17) pushes obj 1 Barrel (pushable 1)", "push: obj 1 Barrel stops at "}},
    };
    for (const row &w : Rows) {
        SCOPED_TRACE(w.name);
        GameDir s(std::string("scenery-room-") + w.name);
        write_file(s.path("walk.txt"), "hold up " + std::to_string(w.walk_frames) + "\nwait 400\nquit\n");
        std::vector<std::string> args = {"-level", "SCENERY", "-fescript", s.path("walk.txt")};
        args.insert(args.end(), w.args.begin(), w.args.end());
        GameResult r = run(s, args);
        ASSERT_EQ(r.status, 0) << r.err;
        std::vector<std::string> log = split_lines(read_text(s.path("obj.log")));
        size_t at = 0;
        for (const std::string &want : w.lines) {
            while (at < log.size() && log[at].find(want) == std::string::npos)
                at++;
            EXPECT_LT(at, log.size()) << "no line \"" << want << "\" in its place";
        }
    }
}

TEST(SceneryRun, TheTownsCreaturesStandOnTheFloor)
{
    GameDir s("scenery-town");
    // In the far room of the town, looking across it at three of its
    // creatures.
    GameResult r = run(s, {"-level", "GSINN", "-frames", "60", "-fullview", "-nohdui", "-testpos", "8,3,81.5,-35,25",
                           "-screenshot", "town.ppm"});
    ASSERT_EQ(r.status, 0) << r.err;
    std::vector<uint8_t> ppm = read_file((s.dir / "cwd" / "town.ppm").string());
    ASSERT_FALSE(ppm.empty()) << r.out;
    picture_check(ppm, "scenery_run_town.ppm", "scenery_run");
}

} // namespace
