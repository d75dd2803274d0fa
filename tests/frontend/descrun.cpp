// Game runs on the fixture with the description window: the self-check of
// every description, and the window's input (a key closes it, a click on
// its release, a button held since the opening does not).
#include <gtest/gtest.h>

#include <fstream>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "tests/support/setups/game_run.h"
#include "tests/support/setups/run_log.h"

namespace {

// Builds the command line for every run in these tests: the common options are put in front of the
// caller's, and a script, when there is one, is written to q.txt and passed last. An empty script
// adds no -fescript at all, so the self-check runs on its frame count alone.
GameResult run(const GameDir &s, std::vector<std::string> args, const std::string &script = "")
{
    args.insert(args.begin(), {"-datadir", TARVEN_FIXTURE_DIR "/data", "-userdir", s.path("user"), "-level", "GSINN",
                               "-charlog", s.path("c.log")});
    if (!script.empty()) {
        std::ofstream(s.path("q.txt")) << script;
        args.insert(args.end(), {"-fescript", s.path("q.txt")});
    }
    return run_game_in(s.dir, args, {{"TARVEN_NO_GL", "1"}});
}

// Counts the lines that contain the text anywhere, not just at their start. A line with two
// matches still counts once.
int count_of(const std::string &text, const std::string &line_start)
{
    std::istringstream in(text);
    std::string l;
    int n = 0;
    while (std::getline(in, l))
        n += l.find(line_start) != std::string::npos;
    return n;
}

TEST(DescRun, SelfCheckPassesOnTheFixture)
{
    GameDir s("desc-check");
    GameResult r = run(s, {"-frames", "30", "-chartest", "10:desc=0"});
    ASSERT_EQ(r.status, 0) << r.err;
    std::smatch m;
    ASSERT_TRUE(std::regex_search(r.out, m, std::regex("desc: ([0-9]+) texts, ([0-9]+) failed")));
    // A lower bound on the number of texts, so that a run which found almost nothing to check
    // cannot pass with 0 failures.
    EXPECT_GT(std::stoi(m[1]), 100);
    EXPECT_EQ(m[2], "0") << r.out;
    EXPECT_NE(r.out.find("desc: item 5.0 ok"), std::string::npos);
    // The market's texts in the front end's font and box, with a sale price.
    EXPECT_NE(r.out.find("desc: market 5.0 ok"), std::string::npos);
    EXPECT_NE(r.out.find("Sale price: 99999 gold"), std::string::npos);
    EXPECT_EQ(r.out.find("were not checked"), std::string::npos);
    EXPECT_NE(r.out.find("desc: rule check: 0 problems"), std::string::npos);
}

TEST(DescRun, KeyClosesClickClosesOnReleaseHeldButtonDoesNot)
{
    struct {
        const char *what, *script;
        int closed;
    } cases[] = {
        {"a key", "wait 40\nkey x\nwait 20\nquit\n", 1},
        {"a click", "wait 40\npress 5 5\nwait 5\nrelease\nwait 20\nquit\n", 1},
        {"a press only", "wait 40\npress 5 5\nwait 20\nquit\n", 0},
        {"a button held since before", "press 5 5\nwait 40\nrelease\nwait 20\nquit\n", 0},
        {"the screenshot key", "wait 40\nkey `\nwait 20\nquit\n", 0},
    };
    for (const auto &c : cases) {
        GameDir s("desc-input");
        // The options ask for two items, at 20 and 21, yet the log must show a single opening. The
        // scripts that wait 40 first act after both requests, while the held button goes down
        // before them.
        GameResult r = run(s, {"-frames", "400", "-chartest", "20:descitem=5.0,21:descitem=15.1"}, c.script);
        ASSERT_EQ(r.status, 0) << c.what << r.err;
        std::string log = read_text(s.path("c.log"));
        EXPECT_EQ(count_of(log, "desc: open"), 1) << c.what << "\n" << log;
        EXPECT_EQ(count_of(log, "desc: closed"), c.closed) << c.what << "\n" << log;
    }
}

} // namespace
