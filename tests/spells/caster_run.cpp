// A run of the game program on the fixture's cellar: the Bone Walker, a
// caster without a profile, chooses from the choice table once it sees the
// player and casts what it chose, spending its points.
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "tests/support/setups/game_run.h"
#include "tests/support/setups/run_log.h"

TEST(CasterRun, TheBoneWalkerChoosesAndCastsWhenItSeesThePlayer)
{
    GameDir s("caster-bonewalker");
    std::vector<std::string> args = {"-datadir", TARVEN_FIXTURE_DIR "/data", "-userdir", s.path("user"), "-level",
                                     "CELLAR", "-fixedfps", "60", "-frames", "1700", "-objlog", s.path("o.txt"),
                                     "-chartest", "1:fx=18.3600,1500:goobjsee=10.20"};
    GameResult r = run_game_in(s.dir, args, {{"TARVEN_NO_GL", "1"}});
    ASSERT_EQ(r.status, 0) << r.err;
    std::istringstream in(read_text(s.path("o.txt")));
    std::vector<std::string> lines;
    for (std::string l; std::getline(in, l);)
        if (l.find("cspell: obj 10 Bone Walker ") != std::string::npos)
            lines.push_back(l.substr(l.find("cspell: ")));
    ASSERT_FALSE(lines.empty()) << "no choice before the player is in sight";
    size_t chose = lines.size(), cast = lines.size();
    for (size_t i = 0; i < lines.size(); i++) {
        if (chose == lines.size() && lines[i].find(" chooses '") != std::string::npos)
            chose = i;
        if (cast == lines.size() && lines[i].find(" casts '") != std::string::npos)
            cast = i;
    }
    ASSERT_LT(chose, lines.size());
    ASSERT_LT(cast, lines.size());
    EXPECT_LT(chose, cast);
    // Its level from 12 hit points, its six points before the first cast.
    EXPECT_NE(lines[cast].find(") at level 1, points 6 0"), std::string::npos) << lines[cast];
    // The cast spell is the one chosen.
    const std::string &c = lines[chose];
    const std::string chosen = c.substr(c.find('\''), c.find(')') - c.find('\'') + 1);
    EXPECT_NE(lines[cast].find(chosen), std::string::npos) << chosen << " / " << lines[cast];
}
