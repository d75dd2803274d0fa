// The game log: the start-up summary, the capped warning, loader and box
// lines with their totals at exit, the UTF-8 conversion, the character
// line, -nolog, errors and the -testcrash faults, and a run of the game.
#include <gtest/gtest.h>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <functional>
#include <regex>
#include <string>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

#include "engine/base/error.h"
#include "engine/base/shutdown.h"
#include "engine/base/datafiles.h"
#include "engine/base/eventlog.h"
#include "engine/character/character.h"
#include "engine/character/charlog.h"
#include "engine/creatures/inventory.h"
#include "platform/plat.h"
#include "tests/support/setups/args_setup.h"
#include "tests/support/writers/bytes.h"
#include "tests/support/setups/game_run.h"
#include "tests/support/setups/run_log.h"

namespace {

// The tests change the working directory, so this path has to be absolute to be found from there.
const std::string Fixture_data = std::string(TARVEN_FIXTURE_DIR) + "/data";

// The log lines without their time prefix (12 characters, also the indent
// of continuation lines).
std::vector<std::string> log_bodies(const std::string &text)
{
    std::vector<std::string> out;
    size_t start = 0;
    while (start < text.size()) {
        size_t nl = text.find('\n', start);
        // A last line without a newline is still taken: its end becomes the text's end, and start
        // then moves past it and stops the loop. A text that ends in a newline gives no extra
        // empty line.
        if (nl == std::string::npos)
            nl = text.size();
        std::string line = text.substr(start, nl - start);
        // Lines shorter than the prefix are kept whole, since substr throws when its start lies
        // beyond the end.
        out.push_back(line.size() >= 12 ? line.substr(12) : line);
        start = nl + 1;
    }
    return out;
}

int count_prefix(const std::vector<std::string> &lines, const std::string &prefix)
{
    int n = 0;
    for (const auto &l : lines)
        n += l.compare(0, prefix.size(), prefix) == 0;
    return n;
}

bool has_line(const std::vector<std::string> &lines, const std::string &line)
{
    for (const auto &l : lines)
        if (l == line)
            return true;
    return false;
}

bool has_match(const std::vector<std::string> &lines, const std::string &pattern)
{
    // The search finds the pattern anywhere in a line, so patterns that mean a whole line need
    // their own ^ and $.
    std::regex re(pattern);
    for (const auto &l : lines)
        if (std::regex_search(l, re))
            return true;
    return false;
}

// Takes the place of the default hook, which would print each warning to stdout. It is a named
// function because TearDown must hand the same one to clear_warn_func.
void no_warn_output(const char *) {}

// Gives each test a temporary folder that is both the current directory and the user folder. The
// log, the character, the gold, the directories and the arguments are global state, so SetUp gives
// them known values and TearDown takes the folders, arguments and hooks back. Tests that survive
// their body use run; those that end the process use run_child.
class ZolLog : public testing::Test {
protected:
    std::string dir, old_cwd;

    void SetUp() override
    {
        // Comes first because dirs below copies this path into Zol_user_dir.
        dir = enter_temp_dir("zollog", &old_cwd);
        ASSERT_FALSE(dir.empty());
        zollog_reset();
        std::memset(&Zol_char, 0, sizeof Zol_char);
        Zol_gold = 0;
        set_warn_func(no_warn_output);
        dirs(true, {Fixture_data});
        args({});
    }

    void TearDown() override
    {
        // Often a repeated call, since run has closed the log already, and in the -nolog test no
        // log was ever opened. zollog_at_exit has to accept both.
        zollog_at_exit();
        clear_warn_func(no_warn_output);
        set_log_func(nullptr);
        // No folders or arguments of this test for later ones (the user
        // folder is removed below).
        dirs(false, {});
        args({});
        // The old directory is restored before the tree goes; otherwise the process would stand in
        // a removed folder and the next test would save that as its old directory.
        ASSERT_EQ(chdir(old_cwd.c_str()), 0);
        remove_tree(dir);
    }

    void args(std::vector<std::string> list) { set_args(std::move(list)); }

    // The directories as the start-up sets them.
    void dirs(bool user, std::vector<std::string> data, const std::string &install = "")
    {
        // The count restarts at 0, so the new list replaces the old one. An empty user or install
        // string stands for "none", and longer paths are cut to ZOL_DIR_LEN. Callers must not pass
        // more folders than Zol_dirs has room for.
        Zol_num_dirs = 0;
        for (const auto &d : data)
            std::snprintf(Zol_dirs[Zol_num_dirs++], ZOL_DIR_LEN, "%s", d.c_str());
        std::snprintf(Zol_user_dir, ZOL_DIR_LEN, "%s", user ? dir.c_str() : "");
        std::snprintf(Zol_install_dir, ZOL_DIR_LEN, "%s", install.c_str());
        zol_hd_dir_reset();
    }

    // Starts the log, runs body, ends the log; the lines written.
    std::vector<std::string> run(const std::function<void()> &body = [] {})
    {
        zollog_start();
        // The path is asked for while the log is open. It can be relative when no user folder is
        // set; it then counts from the temporary folder.
        std::string path = plat_log_path();
        if (path[0] != '/')
            path = dir + "/" + path;
        EXPECT_TRUE(zollog_is_open());
        body();
        // The totals and the "Session end" line are written by this call, so the file is read
        // after it.
        zollog_at_exit();
        EXPECT_FALSE(zollog_is_open());
        return log_bodies(read_text(path));
    }

    // Runs body in a child process with the log open; the child's log
    // lines and its wait status.
    std::vector<std::string> run_child(const std::function<void()> &body, int *status)
    {
        // Output still buffered at the fork would exist in both processes and could be written
        // twice.
        fflush(nullptr);
        pid_t pid = fork();
        if (pid == 0) {
            // Both output streams of the child go to a file, which keeps crash reports and error
            // texts out of the test's own output.
            int fd = open((dir + "/stderr.txt").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
            dup2(fd, 1);
            dup2(fd, 2);
            close(fd);
            zollog_start();
            body();
            // _exit skips the exit handlers, so a body that returns leaves the log without its end
            // line, and the child does not go on into the remaining tests.
            _exit(0);
        }
        *status = wait_program(pid);
        // The child's log name is unknown to the parent, so the log is looked up in the folder.
        // Logs of an earlier child have to be removed before the next one starts.
        return log_bodies(read_text(find_log(dir + "/logs")));
    }
};

} // namespace

TEST_F(ZolLog, StartupSummaryNamesTheProgramCommandLineAndDirectories)
{
    std::string second = dir + "/more";
    dirs(true, {Fixture_data, second});
    args({"-datadir", Fixture_data, "arg with space", "-x"});
    auto lines = run();
    ASSERT_GE(lines.size(), 6u);
    EXPECT_EQ(lines[0].compare(0, 15, "Session start: "), 0);
    // The build date pads a one-digit day with a space, as in "Jan  5", which is why the day's
    // first place may be blank.
    EXPECT_TRUE(has_match(lines, "^TARVEN-ZOL [^ ,]+ \\([^)]+\\), Release build \\(release\\), compiler [^,]+, "
                                 "built [A-Z][a-z][a-z] [ 123][0-9] [0-9]{4}$"));
    // Only the argument that holds spaces is put in quotes.
    EXPECT_TRUE(has_line(lines, "Command line: tarven -datadir " + Fixture_data + " \"arg with space\" -x"));
    EXPECT_TRUE(has_match(lines, "^System: "));
    EXPECT_TRUE(has_line(lines, "Install directory: none (development run)"));
    EXPECT_TRUE(has_line(lines, "User directory: " + dir));
    EXPECT_TRUE(has_line(lines, "Data directory 1: " + Fixture_data + " (ZOL.MSN)"));
    // This folder is not created, yet it is listed in its place. It lacks the "(ZOL.MSN)" that
    // marks the fixture folder.
    EXPECT_TRUE(has_line(lines, "Data directory 2: " + second));
    EXPECT_EQ(count_prefix(lines, "HD directory: "), 1);
    EXPECT_EQ(lines.back(), "Session end: normal exit");
    // With nothing counted, the lines with the totals are left out.
    EXPECT_FALSE(has_match(lines, "^Messages: |^Message box: "));
}

TEST_F(ZolLog, DevelopmentRunLogsIntoTheCurrentDirectory)
{
    // With neither a user nor an install directory the log goes to "logs" under the current
    // directory. The -nolog test has the counterpart: an install directory without a user
    // directory gives no log.
    dirs(false, {});
    auto lines = run();
    EXPECT_TRUE(has_line(lines, "Install directory: none (development run)"));
    EXPECT_TRUE(has_line(lines, "User directory: the current directory"));
    EXPECT_TRUE(has_line(lines, "Data directory: none"));
    EXPECT_NE(find_log(dir + "/logs"), "");
}

TEST_F(ZolLog, LongCommandLineStopsAtItsLimit)
{
    std::vector<std::string> many(60, std::string(99, 'a'));
    args(many);
    auto lines = run();
    // Checked ahead of the loop, which would pass without testing anything if the line were
    // missing.
    ASSERT_EQ(count_prefix(lines, "Command line: "), 1);
    for (const auto &l : lines)
        if (l.compare(0, 14, "Command line: ") == 0) {
            // 21 arguments fit below 2046 characters; the one that passes the line's end is cut.
            EXPECT_EQ(l.size(), 2047u);
            EXPECT_EQ(l.substr(0, 20), "Command line: tarven");
        }
}

TEST_F(ZolLog, NoLogWithTheOptionOrWithoutAUserDirectoryOfAnInstallation)
{
    args({"-nolog"});
    zollog_start();
    EXPECT_FALSE(zollog_is_open());
    zollog_event("nothing %d", 1);
    zollog_message("nothing");
    // With the log closed the call does nothing, not even count.
    EXPECT_EQ(N_messages, 0);

    args({});
    dirs(false, {Fixture_data}, dir);
    zollog_start();
    EXPECT_FALSE(zollog_is_open());
    EXPECT_EQ(find_log(dir + "/logs"), "");
}

TEST_F(ZolLog, WarningsBeyondTheCapAreCountedAndTotalledAtExit)
{
    // Warnings 1 to 500 are written. The 501st brings the single "More warnings" line, the 502nd
    // nothing, but both are in the total of 502.
    auto lines = run([] {
        for (int i = 1; i <= 502; i++)
            Warning("w%d", i);
    });
    EXPECT_EQ(count_prefix(lines, "Warning: w"), 500);
    EXPECT_TRUE(has_line(lines, "Warning: w500"));
    EXPECT_FALSE(has_line(lines, "Warning: w501"));
    EXPECT_EQ(count_prefix(lines, "More warnings: not written (the count is at the end)"), 1);
    EXPECT_TRUE(has_line(lines, "Messages: 0 of the data loaders, 502 warnings (the log has the first 3000 and 500)"));
    EXPECT_EQ(lines.back(), "Session end: normal exit");
}

TEST_F(ZolLog, LoaderMessagesAndBoxTextsBeyondTheirCapsAreCounted)
{
    auto lines = run([] {
        for (int i = 1; i <= 3002; i++)
            zol_log("Loader %d", i);
        for (int i = 1; i <= 10001; i++)
            zollog_box_message("box");
        zollog_box_message(""); // not counted
    });
    // The counters keep their values after the log is closed; zollog_reset in SetUp clears them
    // for the next test.
    EXPECT_EQ(N_messages, 3002);
    EXPECT_EQ(N_box, 10001);
    EXPECT_EQ(count_prefix(lines, "Loader "), 3000);
    EXPECT_TRUE(has_line(lines, "Loader 3000"));
    EXPECT_EQ(count_prefix(lines, "More messages of the data loaders: not written (the count is at the end)"), 1);
    EXPECT_EQ(count_prefix(lines, "Message: box"), 10000);
    EXPECT_TRUE(has_line(lines, "Messages: 3002 of the data loaders, 0 warnings (the log has the first 3000 and 500)"));
    EXPECT_TRUE(has_line(lines, "Message box: 10001 lines (the log has the first 10000)"));
}

TEST_F(ZolLog, Latin1LinesAreWrittenAsUtf8)
{
    auto lines = run([] {
        // A lone E9 followed by a space is not valid UTF-8, so the line is taken as Latin-1 and E9
        // becomes C3 A9. The event below is valid already and must pass unchanged, not be
        // converted twice. In new strings, keep letters a to f from directly following a \x
        // escape, as they would be read as part of it.
        zol_log("caf\xE9 au lait");
        zollog_event("%s", "it\xE2\x80\x99s \xE6\x97\xA5");
        zollog_box_message("se\xF1or");
    });
    EXPECT_TRUE(has_line(lines, "caf\xC3\xA9 au lait"));
    EXPECT_TRUE(has_line(lines, "it\xE2\x80\x99s \xE6\x97\xA5"));
    EXPECT_TRUE(has_line(lines, "Message: se\xC3\xB1or"));
}

// A lead byte needs its full number of continuation bytes: C3 one, E2 two, F0 three. F8 is no lead
// byte even with enough bytes after it, and the empty text is valid.
TEST(ZolLogText, Utf8IsRecognisedByItsSequences)
{
    struct Case {
        const char *text;
        int valid;
    } cases[] = {
        {"plain ASCII", 1},
        {"\xC3\xA9", 1},
        {"\xE2\x80\x99", 1},
        {"\xE6\x97\xA5\xE6\x9C\xAC", 1},
        {"\xF0\x9F\x98\x80", 1},
        {"caf\xE9", 0}, // Latin-1
        {"\xC3", 0},    // cut at the end
        {"\xE2\x80", 0},
        {"\xC3\x41", 0}, // continuation byte missing
        {"\x80", 0},     // continuation byte alone
        {"\xF8\x80\x80\x80", 0},
        {"", 1},
    };
    for (const Case &c : cases)
        EXPECT_EQ(zollog_is_utf8(c.text), c.valid) << c.text;
}

TEST(ZolLogText, Latin1ConversionStopsAtItsLimit)
{
    char out[2100];
    // The three Latin-1 letters take two bytes each and t, the space and 7F one each, which makes
    // 9. 7F stays as it is here; turning it into an arrow belongs to the box texts.
    EXPECT_EQ(zollog_latin1_to_utf8("\xE9t\xE9 \x7F\xFF", out, sizeof out), 9);
    EXPECT_STREQ(out, "\xC3\xA9t\xC3\xA9 \x7F\xC3\xBF");

    std::string accents(3000, '\xE9');
    // Characters are added while the length is below 2045, so the result depends on where the last
    // one starts. Accents go 2044 to 2046, plain letters stop at 2045, and one letter with 1022
    // accents also ends at 2045. No two-byte character is split.
    EXPECT_EQ(zollog_latin1_to_utf8(accents.c_str(), out, sizeof out), 2046);
    std::string ascii(3000, 'a');
    EXPECT_EQ(zollog_latin1_to_utf8(ascii.c_str(), out, sizeof out), 2045);
    std::string mixed = "a" + accents;
    EXPECT_EQ(zollog_latin1_to_utf8(mixed.c_str(), out, sizeof out), 2045);
    // A small buffer is never overrun.
    char small[8];
    EXPECT_LE(zollog_latin1_to_utf8(accents.c_str(), small, sizeof small), 6);
}

TEST_F(ZolLog, BoxTextsShowArrowsAndAreCut)
{
    std::string long_text(2000, 'x');
    // The arrow character is the 1088th and last one taken. It becomes two characters, so this
    // line ends at 1089, and the "zz" is dropped.
    std::string edge = std::string(1087, 'y') + "\x7Fzz";
    auto lines = run([&] {
        zollog_box_message("Go \x7F north");
        zollog_box_message(long_text.c_str());
        zollog_box_message(edge.c_str());
    });
    EXPECT_TRUE(has_line(lines, "Message: Go -> north"));
    EXPECT_TRUE(has_line(lines, "Message: " + std::string(1088, 'x')));
    EXPECT_TRUE(has_line(lines, "Message: " + std::string(1087, 'y') + "->"));
}

TEST_F(ZolLog, EventLinesAreCutAt1023Characters)
{
    std::string text(1500, 'e');
    // Starts at 1 so that the 0 expected below must come from zollog_event, which returns it
    // although the line was cut.
    int r = 1;
    auto lines = run([&] { r = zollog_event("%s", text.c_str()); });
    EXPECT_EQ(r, 0);
    EXPECT_TRUE(has_line(lines, std::string(1023, 'e')));
}

TEST_F(ZolLog, CharacterLineDescribesTheCurrentCharacter)
{
    // Levels are stored one lower than shown: level1 = 2 gives "cleric 3" and level2 = 1 "mage 2".
    // In these rows the second class appears where flags is 1, so class2 = 5 with flags 0 stays
    // out. A class without a name is written as its number, "class 7", and an unknown race as "?".
    struct Case {
        int valid, class1, class2, race, sex, flags;
        const char *line;
    } cases[] = {
        {0, 0, -1, 0, 0, 0, "Character (start): none (a start without the front end)"},
        {1, 0, 1, 0, 1, 1,
         "Character (start): 'Aranel', female half-elf, cleric 3 / mage 2, hit points 12 of 20, experience 3000/2500, "
         "gold 150"},
        {1, 2, -1, 1, 0, 0,
         "Character (start): 'Aranel', male dwarf, fighter 3, hit points 12 of 20, experience 3000/2500, gold 150"},
        {1, 3, 3, 3, 0, 0,
         "Character (start): 'Aranel', male dark elf, thief 3, hit points 12 of 20, experience 3000/2500, gold 150"},
        {1, 7, 1, 2, 0, 1,
         "Character (start): 'Aranel', male elf, class 7 / mage 2, hit points 12 of 20, experience 3000/2500, gold 150"},
        {1, 1, 5, 9, 0, 0,
         "Character (start): 'Aranel', male ?, mage 3, hit points 12 of 20, experience 3000/2500, gold 150"},
        {1, 1, -1, 4, 1, 0,
         "Character (start): 'Aranel', female halfling, mage 3, hit points 12 of 20, experience 3000/2500, gold 150"},
    };
    Zol_gold = 150;
    std::vector<std::string> lines = run([&] {
        // Each row writes the fields that vary before the call, so no value is carried over from
        // the row before. All rows share one log.
        for (const Case &c : cases) {
            Zol_char.valid = c.valid;
            std::snprintf(Zol_char.name, sizeof Zol_char.name, "Aranel");
            Zol_char.class1 = (int8_t)c.class1;
            Zol_char.class2 = (int8_t)c.class2;
            Zol_char.race = (int8_t)c.race;
            Zol_char.sex = (uint8_t)c.sex;
            Zol_char.flags = c.flags;
            Zol_char.level1 = 2;
            Zol_char.level2 = 1;
            Zol_char.hp = 12;
            Zol_char.max_hp = 20;
            Zol_char.xp1 = 3000;
            Zol_char.xp2 = 2500;
            zollog_character("start");
        }
    });
    for (const Case &c : cases)
        EXPECT_TRUE(has_line(lines, c.line)) << c.line;
}

TEST_F(ZolLog, ErrorEndsTheLogWithItsReason)
{
    int status = 0;
    // Needs a child because Error ends the process. The reason is logged first, and the end line
    // then tells this exit from a normal one.
    auto lines = run_child([] { Error("Broken table %d", 5); }, &status);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 1);
    EXPECT_TRUE(has_line(lines, "Error: Broken table 5"));
    ASSERT_FALSE(lines.empty());
    EXPECT_EQ(lines.back(), "Session end: exit after an error");
}

static void crash_step(void)
{
    plat_crash_test(PLAT_CRASH_NULL_WRITE);
}

TEST_F(ZolLog, CrashDuringTheCloseIsReportedInTheLog)
{
    int status = 0;
    auto lines = run_child(
        [] {
            // The fault happens inside a step that game_shutdown runs, so the log must still be
            // open at that point for the report to reach it.
            shutdown_register(crash_step);
            game_shutdown();
        },
        &status);
    ASSERT_TRUE(WIFSIGNALED(status));
    // Writing the report does not swallow the fault: the process still dies of the signal, and no
    // "Session end" line follows.
    EXPECT_EQ(WTERMSIG(status), SIGSEGV);
    EXPECT_TRUE(has_match(lines, "^CRASH: unhandled exception in thread "));
    EXPECT_TRUE(has_line(lines, "CRASH report end"));
    EXPECT_EQ(count_prefix(lines, "Session end:"), 0);
}

TEST_F(ZolLog, ExitWithoutTheCloseStillEndsTheLog)
{
    int status = 0;
    // std::exit runs the exit handlers without a call of game_shutdown, so the end line must come
    // from a handler.
    auto lines = run_child([] { std::exit(0); }, &status);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);
    ASSERT_FALSE(lines.empty());
    EXPECT_EQ(lines.back(), "Session end: normal exit");
}

TEST_F(ZolLog, TestCrashProvokesItsFaultAtItsFrame)
{
    // An option after the frame number is not taken as a kind, so the "4" row falls back to
    // "null". Frame 0 matches no frame, because the loop counts from 1.
    struct Case {
        std::vector<std::string> args;
        const char *line;  // the test-crash line, "" for none
        const char *after; // a pattern the crash report or error writes
        int exit_code;     // -1: ends through a signal or the crash report
    } cases[] = {
        {{"-testcrash", "3", "error"}, "Test crash (error) at frame 3", "^Error: Test error at frame 3$", 1},
        {{"-testcrash", "200", "divide"}, "Test crash (divide) at frame 200", "integer divide by zero", -1},
        {{"-testcrash", "4", "-hidden"}, "Test crash (null) at frame 4", "access violation", -1},
        {{"-testcrash", "2", "abort"}, "Test crash (abort) at frame 2", "SIGABRT", -1},
        {{"-testcrash", "5", "overflow"}, "Test crash (overflow) at frame 5", "stack overflow", -1},
        {{"-testcrash", "0", "divide"}, "", "", 0},
        {{"-testcrash"}, "", "", 0},
        {{}, "", "", 0},
    };
    for (const Case &c : cases) {
        std::string name;
        for (const auto &a : c.args)
            name += a + " ";
        SCOPED_TRACE(name);
        std::vector<std::string> a = c.args;
        // With this the bare "-testcrash" row has "-hidden" where the frame number belongs, and
        // still nothing may crash.
        a.push_back("-hidden");
        args(a);
        // The child inherits the parent's log state through the fork, so each row has to start
        // from a cleared one.
        zollog_reset();
        int status = 0;
        auto lines = run_child(
            [] {
                // 300 frames reach past the highest frame in the table, 200. In rows without a
                // fault the loop runs out and the child ends with 0.
                for (int f = 1; f <= 300; f++)
                    zollog_frame(f);
            },
            &status);
        if (c.exit_code >= 0) {
            ASSERT_TRUE(WIFEXITED(status));
            EXPECT_EQ(WEXITSTATUS(status), c.exit_code);
        } else {
            // How the process ends depends on the kind of fault, so a signal or a non-zero status
            // will do; just a clean exit is refused.
            EXPECT_FALSE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
        }
        if (c.line[0]) {
            EXPECT_EQ(count_prefix(lines, "Test crash"), 1);
            EXPECT_TRUE(has_line(lines, c.line));
            EXPECT_TRUE(has_match(lines, c.after));
        } else {
            EXPECT_EQ(count_prefix(lines, "Test crash"), 0);
        }
        // Otherwise find_log could return this row's log for the next one.
        remove_tree(dir + "/logs");
    }
}

TEST(ZolLogGame, RunOfTheGameWritesTheStartupSummary)
{
    std::string user = make_temp_dir("zollog");
    ASSERT_FALSE(user.empty());
    // The game in the user folder; its exit status.
    auto run_game = [&](const std::vector<std::string> &options) {
        GameLaunch g;
        g.cwd = user;
        g.args = options;
        // The given options come ahead of the fixed ones. "-frames 1" makes the game end by
        // itself, so the wait below returns.
        for (const std::string &a : {std::string("-datadir"), Fixture_data, std::string("-userdir"), user,
                                     std::string("-frames"), std::string("1")})
            g.args.push_back(a);
        g.out_path = user + "/out.txt";
        g.err_path = user + "/err.txt";
        int st = wait_program(start_game(g));
        // An end by a signal gives -1, which no exit status equals.
        return WIFEXITED(st) ? WEXITSTATUS(st) : -1;
    };
    ASSERT_EQ(run_game({}), 0) << read_text(user + "/out.txt") << read_text(user + "/err.txt");
    std::string log = find_log(user + "/logs");
    ASSERT_NE(log, "");
    auto lines = log_bodies(read_text(log));
    EXPECT_TRUE(has_match(lines, "^TARVEN-ZOL .*, Release build \\(release\\), compiler "));
    EXPECT_TRUE(has_match(lines, "^Command line: .*tarven -datadir " + Fixture_data + " -userdir "));
    EXPECT_TRUE(has_line(lines, "Install directory: none (development run)"));
    EXPECT_TRUE(has_match(lines, "^User directory: /"));
    EXPECT_TRUE(has_match(lines, "^Data directory 1: .* \\(ZOL\\.MSN\\)$"));
    EXPECT_TRUE(has_match(lines, "^HD directory: "));
    ASSERT_FALSE(lines.empty());
    EXPECT_EQ(lines.back(), "Session end: normal exit");
    // The first run's log has to go, or the search after the -nolog run would find it.
    remove_tree(user + "/logs");

    // -nolog: the run writes no log at all.
    ASSERT_EQ(run_game({"-nolog"}), 0);
    EXPECT_EQ(find_log(user + "/logs"), "");
    remove_tree(user);
}
