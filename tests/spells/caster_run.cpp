// A run of the game program on the fixture's cellar: its kobold caster
// (object 19, a caster profile) notices the player, chooses from its list
// and casts; later the Bone Walker, a caster without a profile, chooses
// from the choice table once it sees the player and casts what it chose,
// spending its points.
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "tests/support/setups/game_run.h"
#include "tests/support/setups/run_log.h"
#include "tests/support/writers/level_writer.h"

namespace {

// The log's lines that hold `what`, from `what` on.
std::vector<std::string> lines_of(const std::string &log, const std::string &what)
{
    std::istringstream in(log);
    std::vector<std::string> out;
    for (std::string l; std::getline(in, l);)
        if (l.find(what) != std::string::npos)
            out.push_back(l.substr(l.find(what)));
    return out;
}

// The first line holding `what`, or the list's size.
size_t first_with(const std::vector<std::string> &lines, const char *what)
{
    for (size_t i = 0; i < lines.size(); i++)
        if (lines[i].find(what) != std::string::npos)
            return i;
    return lines.size();
}

// The quoted spell and its number of a choice line: "'Name' (n)".
std::string spell_of(const std::string &l)
{
    size_t q = l.find('\'');
    return l.substr(q, l.find(')', q) - q + 1);
}

} // namespace

TEST(CasterRun, TheCellarsCastersChooseAndCastWhenTheySeeThePlayer)
{
    GameDir s("caster-cellar");
    const std::string kob = std::to_string(LW_CELLAR_CASTER);
    std::vector<std::string> args = {"-datadir",  TARVEN_FIXTURE_DIR "/data",
                                     "-userdir",  s.path("user"),
                                     "-level",    "CELLAR",
                                     "-fixedfps", "60",
                                     "-frames",   "3000",
                                     "-objlog",   s.path("o.txt"),
                                     "-chartest", "1:fx=18.3600,2:goobjsee=" + kob + ".20,1500:goobjsee=10.20"};
    GameResult r = run_game_in(s.dir, args, {{"TARVEN_NO_GL", "1"}});
    ASSERT_EQ(r.status, 0) << r.err;
    const std::string log = read_text(s.path("o.txt"));

    // The kobold caster: its profile's level 2, a choice, then that cast.
    std::vector<std::string> k = lines_of(log, "caster: obj " + kob + " kob_spel ");
    ASSERT_FALSE(k.empty()) << "the kobold caster never fought";
    EXPECT_NE(k[0].find(" notices the player at "), std::string::npos) << k[0];
    size_t kchose = first_with(k, " chooses '"), kcast = first_with(k, " casts '");
    ASSERT_LT(kchose, k.size());
    ASSERT_LT(kcast, k.size());
    EXPECT_LT(kchose, kcast);
    EXPECT_EQ(k[kcast].find("caster: obj " + kob + " kob_spel casts " + spell_of(k[kchose]) + " at level 2 at "), 0u)
        << k[kchose] << " / " << k[kcast];

    // The Bone Walker, after the player went to it.
    std::vector<std::string> lines = lines_of(log, "cspell: obj 10 Bone Walker ");
    ASSERT_FALSE(lines.empty()) << "no choice before the player is in sight";
    size_t chose = first_with(lines, " chooses '"), cast = first_with(lines, " casts '");
    ASSERT_LT(chose, lines.size());
    ASSERT_LT(cast, lines.size());
    EXPECT_LT(chose, cast);
    // Its level from 12 hit points, its six points before the first cast.
    EXPECT_NE(lines[cast].find(") at level 1, points 6 0"), std::string::npos) << lines[cast];
    // The cast spell is the one chosen.
    EXPECT_NE(lines[cast].find(spell_of(lines[chose])), std::string::npos) << lines[chose] << " / " << lines[cast];
}
