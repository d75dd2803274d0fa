// Runs of the game program on the fixture's town: its triggers, traps and
// messages load, and the well warps into the dungeon for one gold.
#include <gtest/gtest.h>

#include <regex>
#include <string>
#include <vector>

#include "tests/support/setups/game_run.h"
#include "tests/support/setups/run_log.h"
#include "tests/support/writers/trig_writer.h"

namespace {

// Collects the gold amounts in the log's character lines, in order of appearance. A dot does not
// match a line end, so each match stays within one line, and the minus sign is optional. A log
// without such lines gives an empty vector, so a caller must check the size before it indexes.
std::vector<int> golds(const std::string &log)
{
    std::vector<int> g;
    std::regex re("character '[^']*': .*gold (-?[0-9]+)");
    for (auto it = std::sregex_iterator(log.begin(), log.end(), re); it != std::sregex_iterator(); ++it)
        g.push_back(std::stoi((*it)[1]));
    return g;
}

TEST(TrigRun, TheWellWarpsIntoTheDungeonForOneGold)
{
    GameDir s("trig-well");
    // The two dumps stand on either side of the move into the well's segment, so the character log
    // holds the gold before and after the warp. The run's 400 frames leave room for the second
    // dump at 300.
    std::string script = "1:dump,2:goseg=" + std::to_string(FIXTURE_WELL_SEG) + ",300:dump";
    GameResult r = run_game_in(s.dir,
                               {"-datadir", TARVEN_FIXTURE_DIR "/data", "-userdir", s.path("user"), "-level", "GSINN",
                                "-fixedfps", "60", "-frames", "400", "-triglog", "-autochoice", "0", "-charlog",
                                s.path("c.log"), "-chartest", script},
                               {{"TARVEN_NO_GL", "1"}});
    ASSERT_EQ(r.status, 0) << r.out << r.err;
    std::string counts = "TRIG: level GSINN.LVL (0): " + std::to_string(FIXTURE_GSINN_TRIGGERS) + " triggers, " +
                         std::to_string(FIXTURE_GSINN_TRAPS) + " traps, " + std::to_string(FIXTURE_GSINN_MESSAGES) +
                         " messages\n";
    EXPECT_NE(r.out.find(counts), std::string::npos) << r.out;
    std::string warp = std::string("Warping to ") + FIXTURE_DUNGEON_FILE + ", Segment " +
                       std::to_string(FIXTURE_DUNGEON_SEG) + ".\n";
    EXPECT_NE(r.out.find(warp), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("TRIG: say 0: The well of the inn leads down into Hollowdarkmor.\n"), std::string::npos)
        << "the well's floor message fires as the player enters";
    std::vector<int> g = golds(read_text(s.path("c.log")));
    ASSERT_EQ(g.size(), 2u) << read_text(s.path("c.log"));
    // Only the difference is checked, so the gold the character starts with may change without
    // breaking the test.
    EXPECT_EQ(g[1], g[0] - 1);
}

TEST(TrigRun, WithoutTriglogTheTriggersWriteNothing)
{
    GameDir s("trig-quiet");
    GameResult r = run_game_in(s.dir,
                               {"-datadir", TARVEN_FIXTURE_DIR "/data", "-userdir", s.path("user"), "-level", "GSINN",
                                "-fixedfps", "60", "-frames", "30"},
                               {{"TARVEN_NO_GL", "1"}});
    ASSERT_EQ(r.status, 0) << r.err;
    // Nothing with the trigger prefix may reach the output, not even the line with the level's
    // counts, which the other run shows on the same level.
    EXPECT_EQ(r.out.find("TRIG: "), std::string::npos) << r.out;
}

} // namespace
