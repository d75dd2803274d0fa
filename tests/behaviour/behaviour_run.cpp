// Runs of the game program on the fixture's town: a noise of level 5 at
// the player stops at the closed door of segment 0 unless -origobj lets it
// through every side.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/support/setups/game_run.h"
#include "tests/support/setups/run_log.h"

TEST(BehaviourRun, NoiseStopsAtTheTownsClosedDoor)
{
    struct {
        std::vector<std::string> extra;
        const char *line;
    } cases[] = {{{}, "noise: type 5 at seg 0 reaches 1 segments"},
                 {{"-origobj"}, "noise: type 5 at seg 0 reaches 5 segments"}};
    for (auto &c : cases) {
        GameDir s("behaviour-noise");
        std::vector<std::string> args = {"-datadir", TARVEN_FIXTURE_DIR "/data", "-userdir", s.path("user"), "-level",
                                         "GSINN", "-fixedfps", "60", "-frames", "60", "-objlog", s.path("o.txt"),
                                         "-chartest", "2:noise=5"};
        args.insert(args.end(), c.extra.begin(), c.extra.end());
        GameResult r = run_game_in(s.dir, args, {{"TARVEN_NO_GL", "1"}});
        ASSERT_EQ(r.status, 0) << r.err;
        std::string log = read_text(s.path("o.txt"));
        EXPECT_NE(log.find(c.line), std::string::npos) << c.line;
    }
}
