// A run of the game program on the fixture's crypts (level 20): the altar
// line goes into the level's tables, the altar and the scroll are placed,
// the test command reports, moves the player to the altar and breaks it.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/support/setups/game_run.h"

TEST(LichRun, TheAltarIsPlacedAndBrokenInTheCrypts)
{
    struct {
        std::vector<std::string> extra;
        std::vector<std::string> lines;
        std::vector<std::string> absent;
    } cases[] = {
        {{},
         {"lich: the phylactery is obj 2 in segment 2 at 289.50 6.00 305.00",
          "lich: the scroll of Dispel Magic (spell 55) is obj 3 in segment 2",
          "lich: test: phylactery in the level, placed 1, broken 0, on 1, lich alive",
          "lich: obj 0 breaks the phylactery obj 2; the lich has no protections now",
          "lich: message \"The altar of Kordaminth cracks apart. A thin scream rises from the crypts far below.\"",
          "lich: test: phylactery not in the level, placed 1, broken 1, on 1, lich alive"},
         {}},
        {{"-nophylactery"},
         {"lich: test: phylactery not in the level, placed 0, broken 0, on 0, lich alive"},
         {"lich: the phylactery is obj", "lich: message"}},
        // The option clears the setting LichPhylactery for the run.
        {{"-noimprovements"},
         {"lich: test: phylactery not in the level, placed 0, broken 0, on 0, lich alive"},
         {"lich: the phylactery is obj", "lich: message"}},
    };
    for (auto &c : cases) {
        GameDir s("lich-crypts");
        std::vector<std::string> args = {"-datadir",  TARVEN_FIXTURE_DIR "/data",
                                         "-userdir",  s.path("user"),
                                         "-level",    "CLAN3",
                                         "-fixedfps", "60",
                                         "-frames",   "40",
                                         "-objlog",   s.path("o.txt"),
                                         "-chartest", "2:phylactery=1,4:phylactery=2,6:phylactery=0,8:phylactery=1"};
        args.insert(args.end(), c.extra.begin(), c.extra.end());
        GameResult r = run_game_in(s.dir, args, {{"TARVEN_NO_GL", "1"}});
        ASSERT_EQ(r.status, 0) << r.err;
        std::string log = read_text(s.path("o.txt"));
        for (const std::string &l : c.lines)
            EXPECT_NE(log.find(l), std::string::npos) << l << "\n" << log.substr(0, 4000);
        for (const std::string &l : c.absent)
            EXPECT_EQ(log.find(l), std::string::npos) << l;
    }
}
