// Runs of the game program on the fixture's GSINN with -chartest: the
// priest check with a cast on the player and one by the kobold, and the
// player's casts from memory, from a scroll and from a wand.
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "tests/support/setups/game_run.h"
#include "tests/support/setups/run_log.h"

namespace {

// Drives the game program as a child run and judges it by the two logs it leaves behind. A run
// takes a -chartest list of numbered commands, writes o.txt (object log) and c.log (character log)
// into the test's own GameDir, and must have ended with status 0 before either log is read. The
// logs are then split into lines and searched by substring, so the wording of the log lines is
// part of what these tests rely on.
GameResult run(const GameDir &s, const std::string &list, const std::string &frames = "60")
{
    return run_game_in(s.dir,
                       {"-datadir", TARVEN_FIXTURE_DIR "/data", "-userdir", s.path("user"), "-level", "GSINN",
                        "-fixedfps", "60", "-frames", frames, "-objlog", s.path("o.txt"), "-charlog", s.path("c.log"),
                        "-chartest", list},
                       {{"TARVEN_NO_GL", "1"}});
}

// Without the newlines; a newline at the end of the text adds no empty last line, and empty text
// gives an empty list.
std::vector<std::string> lines_of(const std::string &text)
{
    std::vector<std::string> out;
    std::istringstream in(text);
    for (std::string l; std::getline(in, l);)
        out.push_back(l);
    return out;
}

// Counts lines, not occurrences: a line that holds the part twice adds one.
int count(const std::vector<std::string> &lines, const std::string &part)
{
    int n = 0;
    for (const std::string &l : lines)
        n += l.find(part) != std::string::npos;
    return n;
}

// The inventory count of the status line after the command's "script:"
// line, -1 when there is none.
int entries_after(const std::vector<std::string> &lines, const std::string &command)
{
    // Written as i + 1 < size() because size() - 1 would wrap to a huge number for an empty log.
    for (size_t i = 0; i + 1 < lines.size(); i++)
        if (lines[i].find("script: " + command) != std::string::npos)
            for (size_t j = i + 1; j < lines.size(); j++) {
                const size_t at = lines[j].find(" entries");
                if (lines[j].find("  hit points ") != std::string::npos && at != std::string::npos) {
                    // For a line with ", 12 entries" this finds the comma before the number; the +
                    // 2 skips the comma and blank, and atoi stops at the next blank, giving 12.
                    size_t from = lines[j].rfind(", ", at);
                    return std::atoi(lines[j].c_str() + from + 2);
                }
            }
    return -1;
}

TEST(SpellRun, ThePriestCheckPassesAndTheCastsReachThePlayer)
{
    GameDir s("spell-priest");
    GameResult r = run(s, "1:fillslots,2:priestcheck,3:cast=3,4:castby=33.1");
    // Fatal, because the logs of a failed run would tell nothing about the checks below.
    ASSERT_EQ(r.status, 0) << r.err;
    const std::vector<std::string> c = lines_of(read_text(s.path("c.log")));
    const std::string all = read_text(s.path("c.log"));
    EXPECT_EQ(count(c, "priestcheck: FAIL"), 0) << all;
    // No FAIL line would also be the result if a check never ran, so each one must show its PASS
    // line. The ": " after the name keeps "hold_person" from being satisfied by
    // "hold_person_counter".
    for (const char *check :
         {"pff_no_stack", "bless_stack", "pfe_no_stack", "cure_keeps_aid", "cure_cuts_aid_orig", "cure_blind_timer",
          "free_action", "find_traps", "caster_level", "slots", "light_save", "light_fail", "bless_end_creature",
          "cure_undead", "cure_living", "hold_person", "hold_person_counter", "hold_person_cast", "turn_class"})
        EXPECT_GE(count(c, std::string("priestcheck: PASS ") + check + ": "), 1) << check << "\n" << all;
    EXPECT_EQ(count(c, "priestcheck: 0 failed"), 1);
    const std::vector<std::string> o = lines_of(read_text(s.path("o.txt")));
    int bless = 0, missile = 0;
    for (const std::string &l : o) {
        // The spell number and the player as target must stand in the same line.
        bless += l.find("' (3) level ") != std::string::npos && l.find(" on obj 0 you (level ") != std::string::npos;
        missile += l.find("' (33) level ") != std::string::npos && l.find(" on obj 0 you (level ") != std::string::npos;
    }
    EXPECT_GE(bless, 1);
    EXPECT_EQ(missile, 1);
}

TEST(SpellRun, CastsFromAScrollAWandAndMemory)
{
    struct r {
        const char *what, *list, *frames, *cast;
        int used_up; // the entry given goes
    } rows[] = {
        {"scroll", "1:give=17.3,2:current=17.3,3:fire", "10", "' (3) at level ", 1},
        {"wand", "1:give=5.55,2:current=5.55,3:fire", "10", "' (33) at level ", 0},
        // A cleric of level 2 with the cleric spells of level 1: the
        // cast of Protection From Evil takes 4 s.
        {"memory", "1:class=0,2:xp=2000,3:armspell=53,4:fire,300:fire", "310", "' (53) at level 2", 0},
    };
    for (const r &x : rows) {
        // A directory for each row, so that no row reads another's logs.
        GameDir s(std::string("spell-cast-") + x.what);
        GameResult g = run(s, x.list, x.frames);
        ASSERT_EQ(g.status, 0) << x.what << "\n" << g.err;
        const std::vector<std::string> o = lines_of(read_text(s.path("o.txt")));
        // The expected source comes from the first letter of the row's name: s gives 1, w gives 2,
        // others 0. Renaming a row can therefore change what it expects.
        const std::string source = std::string(", source ") + (x.what[0] == 's' ? "1" : x.what[0] == 'w' ? "2" : "0");
        int found = 0;
        for (const std::string &l : o)
            found += l.find("spell: the player casts '") != std::string::npos && l.find(x.cast) != std::string::npos &&
                     l.find(source + ", at ") != std::string::npos;
        // Exactly one, also for the memory row, whose list fires twice.
        EXPECT_EQ(found, 1) << x.what << "\n" << read_text(s.path("o.txt")).substr(0, 20000);
        if (x.used_up) {
            const std::vector<std::string> c = lines_of(read_text(s.path("c.log")));
            const int given = entries_after(c, "current"), after = entries_after(c, "fire");
            // Needed beside the next check: a count of 0 followed by a missing status line (-1)
            // would also look like one entry less.
            EXPECT_GT(given, 0);
            EXPECT_EQ(after, given - 1) << read_text(s.path("c.log"));
        }
    }
}

} // namespace
