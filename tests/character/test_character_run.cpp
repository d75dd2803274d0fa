// Runs of the game program on the fixture with -chartest and -charlog: the
// default character, its dumps around an award of 5000 points, an unknown
// command; and the list's numbers counting simulation steps at three steps
// a picture.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "tests/support/setups/game_run.h"
#include "tests/support/setups/run_log.h"

namespace {

GameResult run(const GameDir &s, std::vector<std::string> args)
{
    args.insert(args.begin(), {"-datadir", TARVEN_FIXTURE_DIR "/data", "-userdir", s.path("user"), "-level", "GSINN",
                               "-charlog", s.path("c.log")});
    return run_game_in(s.dir, args, {{"TARVEN_NO_GL", "1"}});
}

// The log's messages without their time and frame.
std::vector<std::string> messages(const std::string &text)
{
    std::vector<std::string> out;
    std::istringstream in(text);
    std::string l;
    while (std::getline(in, l))
        out.push_back(l.size() > 16 ? l.substr(16) : l);
    return out;
}

int index_of(const std::vector<std::string> &m, const std::string &prefix, int from = 0)
{
    for (int i = from; i < (int)m.size(); i++)
        if (m[i].compare(0, prefix.size(), prefix) == 0)
            return i;
    return -1;
}

TEST(CharacterRun, DumpsAroundAnAwardOf5000)
{
    GameDir s("char-award");
    GameResult r = run(s, {"-fixedfps", "60", "-frames", "60", "-chartest", "1:dump,2:xp=5000,3:dump,4:nosuch"});
    ASSERT_EQ(r.status, 0) << r.err;
    std::vector<std::string> m = messages(read_text(s.path("c.log")));
    int made = index_of(m, "new character '");
    ASSERT_GE(made, 0);
    EXPECT_NE(m[made].find("': fighter, 12 hit points, "), std::string::npos) << m[made];
    EXPECT_NE(m[made].find(", 5 items"), std::string::npos) << m[made];
    int d1 = index_of(m, "character '"), xp = index_of(m, "experience: +5000 for each class, now 5000");
    int lv = index_of(m, "level: class1 level 1 -> 3, ");
    ASSERT_GE(d1, 0);
    ASSERT_GT(xp, d1);
    ASSERT_GT(lv, xp);
    int d2 = index_of(m, "character '", lv);
    ASSERT_GT(d2, lv);
    EXPECT_NE(m[d1].find(" level 1/1 "), std::string::npos) << m[d1];
    EXPECT_NE(m[d2].find(" level 3/1 "), std::string::npos) << m[d2];
    auto value = [](const std::string &line, const std::string &key) {
        size_t at = line.find(key);
        return at == std::string::npos ? -999 : std::atoi(line.c_str() + at + key.size());
    };
    EXPECT_EQ(value(m[d2], "THAC0 "), value(m[d1], "THAC0 ") - 2);
    // The maximum rises by the hit points of levels 2 and 3, 7 to 12 each.
    int gained = 0, lines = 0;
    for (int i = xp; i < lv; i++)
        if (m[i].find(" gives ") != std::string::npos) {
            int g = value(m[i], " gives ");
            EXPECT_GE(g, 7) << m[i];
            EXPECT_LE(g, 12) << m[i];
            gained += g;
            lines++;
        }
    EXPECT_EQ(lines, 2);
    EXPECT_EQ(value(m[d2], " of "), value(m[d1], " of ") + gained);
    EXPECT_GE(index_of(m, "script: unknown command", d2), 0);
}

TEST(CharacterRun, ListNumbersCountSimulationSteps)
{
    GameDir s("char-steps");
    GameResult r = run(s, {"-renderfps", "20", "-frames", "50", "-chartest", "120:dump"});
    ASSERT_EQ(r.status, 0) << r.err;
    std::vector<std::string> m = messages(read_text(s.path("c.log")));
    EXPECT_GE(index_of(m, "script: dump"), 0);
    EXPECT_GE(index_of(m, "character '"), 0);
}

// The cellar's kobold fought with the fixture's broad-sword arms: the arm
// model of the weapon's letter is chosen, its swings start and test their
// contact frames, each hit lowers the kobold's 24 hit points until it dies
// and the run log records its death.
TEST(CharacterRun, AutofightKillsTheCellarsKoboldWithTheArmModelsSwings)
{
    GameDir s("char-autofight");
    std::filesystem::create_directories(s.path("user"));
    GameResult r = run_game_in(s.dir,
                               {"-datadir", TARVEN_FIXTURE_DIR "/data", "-userdir", s.path("user"), "-level", "CELLAR",
                                "-fixedfps", "60", "-frames", "900", "-objlog", s.path("o.txt"), "-charlog",
                                s.path("c.log"), "-chartest", "1:setlevel=8,2:heal=200,3:goobj=1.10,4:autofight=1.0"},
                               {{"TARVEN_NO_GL", "1"}});
    ASSERT_EQ(r.status, 0) << r.err;
    std::vector<std::string> c = messages(read_text(s.path("c.log")));
    EXPECT_GE(index_of(c, "autofight: starts against obj 1, mode 0, hit points 96 of 96"), 0);
    std::string o = read_text(s.path("o.txt"));
    EXPECT_NE(o.find("combat: player model hmch_p.pof ("), std::string::npos) << "the broad sword's letter h";
    size_t swings = 0, tests = 0;
    for (size_t at = 0; (at = o.find("combat: swing starts at ", at)) != std::string::npos; at++)
        swings++;
    for (size_t at = 0; (at = o.find("combat: test frame ", at)) != std::string::npos; at++)
        tests++;
    EXPECT_GE(swings, 2u);
    EXPECT_GE(tests, swings);
    // Each hit line's hit points follow the one before, from 24 to 0 or below.
    std::istringstream in(o);
    std::string line;
    int hp = 24, hits = 0;
    while (std::getline(in, line)) {
        size_t at = line.find("combat: player hits obj 1 Kobold: ");
        if (at == std::string::npos)
            continue;
        int from = 0, to = 0;
        ASSERT_EQ(std::sscanf(line.c_str() + line.find("hp ", at), "hp %d -> %d", &from, &to), 2) << line;
        EXPECT_EQ(from, hp) << line;
        EXPECT_LT(to, from) << line;
        hp = to;
        hits++;
    }
    EXPECT_GE(hits, 2);
    EXPECT_LE(hp, 0);
    int end = index_of(c, "autofight: ends at ");
    ASSERT_GE(end, 0);
    EXPECT_NE(c[(size_t)end].find(": obj 1 is dead, "), std::string::npos) << c[(size_t)end];
    EXPECT_NE(read_text(find_log(s.path("user") + "/logs")).find("Creature death: obj 1 Kobold, "), std::string::npos);
}

} // namespace

namespace {

// The thief's fixture level: its classes at the level start, and the
// secret door that the classification keeps.
TEST(CharacterRun, TheThiefLevelsClassesAndSecretDoor)
{
    GameDir s("char-thief");
    GameResult r = run_game_in(s.dir,
                               {"-datadir", TARVEN_FIXTURE_DIR "/data", "-userdir", s.path("user"), "-level", "THIEF",
                                "-charlog", s.path("c.log"), "-fixedfps", "60", "-frames", "20", "-chartest",
                                "1:gosecret=0,2:gosecret=2"},
                               {{"TARVEN_NO_GL", "1"}});
    ASSERT_EQ(r.status, 0) << r.err;
    std::vector<std::string> m = messages(read_text(s.path("c.log")));
    EXPECT_GE(index_of(m, "script: secret wall 2 (type 2 flags 0x40) at seg 1 side 4"), 0);
    EXPECT_GE(index_of(m, "script: no such secret wall"), 0);
    std::string log = read_text(find_log(s.path("cwd/logs")));
    EXPECT_NE(log.find("] Level textures (0xA6F89): 58 of 61 names not found, sides: 0 water, 0 lava, 0 wood; "
                       "0 secret doors\n"),
              std::string::npos);
    EXPECT_NE(log.find("] Level textures: not found (lava): lava02 lavaflo\n"), std::string::npos);
}

} // namespace
