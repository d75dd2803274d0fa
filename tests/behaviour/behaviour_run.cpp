// Runs of the game program on the fixture's town: a noise of level 5 at
// the player stops at the closed door of segment 0 unless -origobj lets it
// through every side; the test commands that place, list and route the
// kobold; the kobold that sees the player chases him.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <sstream>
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
        std::vector<std::string> args = {"-datadir",  TARVEN_FIXTURE_DIR "/data",
                                         "-userdir",  s.path("user"),
                                         "-level",    "GSINN",
                                         "-fixedfps", "60",
                                         "-frames",   "60",
                                         "-objlog",   s.path("o.txt"),
                                         "-chartest", "2:noise=5"};
        args.insert(args.end(), c.extra.begin(), c.extra.end());
        GameResult r = run_game_in(s.dir, args, {{"TARVEN_NO_GL", "1"}});
        ASSERT_EQ(r.status, 0) << r.err;
        std::string log = read_text(s.path("o.txt"));
        EXPECT_NE(log.find(c.line), std::string::npos) << c.line;
    }
}

// The test commands that place and list creatures: the kobold put 10 units
// before the player is listed there with the hit points its set-up line in
// the object log gave it, and a test path to segment 3 is logged.
TEST(BehaviourRun, ObjfrontNearAndAipathCommands)
{
    GameDir s("behaviour-near");
    std::vector<std::string> args = {"-datadir",  TARVEN_FIXTURE_DIR "/data",
                                     "-userdir",  s.path("user"),
                                     "-level",    "GSINN",
                                     "-fixedfps", "60",
                                     "-frames",   "30",
                                     "-objlog",   s.path("o.txt"),
                                     "-charlog",  s.path("c.txt"),
                                     "-chartest", "2:objfront=1.10,3:near=40,4:aipath=1.3"};
    GameResult r = run_game_in(s.dir, args, {{"TARVEN_NO_GL", "1"}});
    ASSERT_EQ(r.status, 0) << r.err;
    std::string chars = read_text(s.path("c.txt")), objs = read_text(s.path("o.txt"));
    EXPECT_NE(chars.find("objfront: obj 1 at 10 in front of the player, seg 0"), std::string::npos) << chars;
    size_t at = objs.find("obj 1 Kobold: hp ");
    ASSERT_NE(at, std::string::npos) << objs;
    int hp = std::atoi(objs.c_str() + at + std::strlen("obj 1 Kobold: hp "));
    std::string near = "near 1: Kobold type 2 id 0 seg 0 dist 10.00 dot 1.00 hp " + std::to_string(hp) + " ";
    EXPECT_NE(chars.find(near), std::string::npos) << near << "\n" << chars;
    EXPECT_NE(chars.find("near: target hint "), std::string::npos);
    EXPECT_NE(objs.find("test: obj 1 Kobold: mode 2, goal seg 3"), std::string::npos) << objs;
}

// The player stands in the kobold's room, 15 units from it: the kobold sees
// him in the first frame, chases him and walks up to him.
TEST(BehaviourRun, TheKoboldSeesThePlayerAndChasesHim)
{
    GameDir s("behaviour-chase");
    std::vector<std::string> args = {"-datadir",   TARVEN_FIXTURE_DIR "/data",
                                     "-userdir",   s.path("user"),
                                     "-level",     "GSINN",
                                     "-fixedfps",  "60",
                                     "-frames",    "300",
                                     "-objlog",    s.path("o.txt"),
                                     "-objlogpos", "60",
                                     "-testpos",   "0,-4,60,180"};
    GameResult r = run_game_in(s.dir, args, {{"TARVEN_NO_GL", "1"}});
    ASSERT_EQ(r.status, 0) << r.err;
    std::istringstream log(read_text(s.path("o.txt")));
    int sees = 0, chase = 0;
    std::vector<double> dist;
    for (std::string l; std::getline(log, l);) {
        std::string m = l.size() > 17 ? l.substr(17) : "";
        sees += m == "obj 1 Kobold: sees the player";
        chase += m.rfind("obj 1 Kobold: anim ", 0) == 0 && m.find(" mode CHASE_OB act 2 ") != std::string::npos;
        size_t at = m.find(" dist ");
        double d;
        if (m.rfind("pos: obj 1 Kobold:", 0) == 0 && at != std::string::npos &&
            std::sscanf(m.c_str() + at, " dist %lf", &d) == 1)
            dist.push_back(d);
    }
    EXPECT_EQ(sees, 1);
    EXPECT_GE(chase, 1);
    ASSERT_GE(dist.size(), 2u);
    EXPECT_LT(dist.back(), dist.front() - 2.0) << "it walks toward the player";
    // At its walk speed of 8 units a second it closes the 15.5 units to its
    // stopping distance well within the run (at 1.3 it would still be 10
    // away).
    EXPECT_LT(dist.back(), 8.0) << "it walks at its walk speed";
}

// The player goes 8 units from the kobold and makes a noise: the kobold
// fights (act 2) and its blows, struck from its model's weapon points,
// reach him.
TEST(BehaviourRun, TheKoboldsBlowsReachThePlayer)
{
    GameDir s("behaviour-blows");
    std::vector<std::string> args = {"-datadir",  TARVEN_FIXTURE_DIR "/data",
                                     "-userdir",  s.path("user"),
                                     "-level",    "GSINN",
                                     "-fixedfps", "60",
                                     "-frames",   "1800",
                                     "-objlog",   s.path("o.txt"),
                                     "-chartest", "1:goobj=1.8,2:noise=5"};
    GameResult r = run_game_in(s.dir, args, {{"TARVEN_NO_GL", "1"}});
    ASSERT_EQ(r.status, 0) << r.err;
    std::string log = read_text(s.path("o.txt"));
    size_t fights = std::string::npos;
    std::istringstream in(log);
    size_t at = 0;
    for (std::string l; std::getline(in, l); at += l.size() + 1)
        if (fights == std::string::npos && l.find("obj 1 Kobold: ") != std::string::npos &&
            l.find(" act 2 ") != std::string::npos)
            fights = at;
    ASSERT_NE(fights, std::string::npos) << "the kobold fights";
    size_t hit = log.find("damage: the player takes ", fights);
    ASSERT_NE(hit, std::string::npos) << "a blow lands after it starts fighting";
    std::string line = log.substr(hit, log.find('\n', hit) - hit);
    EXPECT_NE(line.find("from Kobold"), std::string::npos) << line;
}
