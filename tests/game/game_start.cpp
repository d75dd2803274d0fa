// The game program started as a user would: on the fixture data set and
// without data.
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <cstdio>
#include <cstdlib>
#include <algorithm>
#include <filesystem>
#include <regex>
#include <string>
#include <vector>

#include "tests/support/writers/bytes.h"
#include "tests/support/setups/game_run.h"
#include "tests/support/writers/level_writer.h"
#include "tests/support/writers/mission_writer.h"

namespace fs = std::filesystem;

using RunResult = GameResult;

// Runs the game in an empty working folder (so no file of the current
// directory is found by accident) with its output captured.
static RunResult run_game(const std::vector<std::string> &args)
{
    static int n;
    fs::path dir = fs::temp_directory_path() /
                   ("tarven-start-" + std::to_string(::getpid()) + "-" + std::to_string(n++));
    fs::remove_all(dir);
    fs::create_directories(dir / "cwd");
    RunResult r = run_game_in(dir, args);
    fs::remove_all(dir);
    return r;
}

static const std::string Fixture_data = TARVEN_FIXTURE_DIR "/data";

TEST(GameStart, StartsOnTheFixtureDataAndExitsCleanly)
{
    RunResult r = run_game({"-datadir", Fixture_data, "-frames", "1"});
    EXPECT_EQ(r.status, 0) << r.out << r.err;
    EXPECT_EQ(r.out.find("Error"), std::string::npos) << r.out;
}

TEST(GameStart, AbsoluteDataPathAndUpperCaseOptionWork)
{
    RunResult r = run_game({"-DataDir", fs::absolute(Fixture_data).string() + "//", "-frames", "1"});
    EXPECT_EQ(r.status, 0) << r.out << r.err;
}

// Argument lines the game refuses or reads right: a data folder written
// as an absolute path is named as given; a number option given a word,
// an empty value or nothing ends the run with status 1 before it starts.
TEST(GameStart, ArgumentLinesAreCheckedBeforeTheRunStarts)
{
    const struct {
        std::vector<std::string> args;
        const char *err;
    } lines[] = {
        {{"-datadir", "/nonexistent", "-frames", "1"}, "The data folder /nonexistent does not exist."},
        {{"-datadir", Fixture_data, "-frames", "abc"}, "The option -frames needs a number, not \"abc\".\n"},
        {{"-datadir", Fixture_data, "-fixedfps", "", "-frames", "1"},
         "The option -fixedfps needs a number, not \"\".\n"},
        {{"-datadir", Fixture_data, "-Frames"}, "The option -frames needs a number.\n"},
    };
    for (const auto &l : lines) {
        RunResult r = run_game(l.args);
        EXPECT_EQ(r.status, 1) << l.err;
        EXPECT_NE(r.err.find(l.err), std::string::npos) << r.err;
    }
}

TEST(GameStart, TextOptionNamesTheEngineTextFile)
{
    RunResult r = run_game({"-datadir", Fixture_data, "-text", "missing.tex"});
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.out, "\nError: Cannot open file ZOLE.TEX\n");
}

TEST(GameStart, DataFolderWithoutEngineTextsEnds)
{
    fs::path empty = fs::temp_directory_path() / ("tarven-empty-" + std::to_string(::getpid()));
    fs::create_directories(empty);
    RunResult r = run_game({"-datadir", empty.string()});
    fs::remove_all(empty);
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.out, "\nError: Cannot open file ZOLE.TEX\n");
}

TEST(GameStart, ReadsTheEngineTextsOfTheDataFolder)
{
    // The fixture's folder with its engine texts one line short.
    fs::path dir = fs::temp_directory_path() / ("tarven-short-" + std::to_string(::getpid()));
    fs::remove_all(dir);
    fs::copy(Fixture_data, dir, fs::copy_options::recursive);
    std::vector<uint8_t> b = read_file((dir / "ZOLE.TEX").string());
    b.pop_back(); // the final newline
    while (!b.empty() && b.back() != '\n')
        b.pop_back();
    b.pop_back(); // 978 lines, the last without its newline
    write_file((dir / "ZOLE.TEX").string(), b);
    RunResult r = run_game({"-datadir", dir.string()});
    fs::remove_all(dir);
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.out, "\nError: Not enough strings in text file - expecting 979, found 978\n");
}

TEST(GameStart, WithoutDataShowsTheMissingDataMessage)
{
    // Without -datadir the data folder is the program's own "data", which
    // the build folder lacks. These options send the message to stderr.
    std::string install = fs::path(TARVEN_GAME_EXE).parent_path().string();
    std::string msg = "The game data is not in " + install +
                      "/data.\n\nRun tarven-import again (tarven-import --source " + "<disc folder or image> --dest " +
                      install + "/data), or start the game with -datadir.\n";
    for (const char *opt : {"-hidden", "-frames", "-fescript", "-playmovie"}) {
        RunResult r = run_game(std::string(opt) == "-frames" ? std::vector<std::string>{opt, "1"}
                                                             : std::vector<std::string>{opt});
        EXPECT_EQ(r.status, 1) << opt;
        EXPECT_EQ(r.err, msg) << opt;
    }
    // Otherwise the message goes to a message box (none opens headless).
    EXPECT_EQ(run_game({}).status, 1);
}

TEST(GameStart, MissingFontAfterTheWindowEndsThroughTheOrderedClose)
{
    // The fixture's data without one of the game fonts, which the start path
    // loads after the window, the input and the 2D library are up.
    fs::path dir = fresh_temp_dir("tarven-nofont");
    fs::copy(Fixture_data, dir / "data", fs::copy_options::recursive);
    fs::remove(dir / "data" / "FNTECHMU.fnt");
    fs::create_directories(dir / "cwd");
    fs::create_directories(dir / "user");
    RunResult r = run_game_in(
        dir, {"-datadir", (dir / "data").string(), "-userdir", (dir / "user").string(), "-frames", "5"});
    std::string log = read_text(find_log((dir / "user" / "logs").string()));
    fs::remove_all(dir);
    EXPECT_EQ(r.status, 1) << r.err;
    EXPECT_EQ(r.out, "\nError: Can't open font file FNTECHMU.fnt\n");
    EXPECT_EQ(r.err.find("CRASH"), std::string::npos) << r.err;
    EXPECT_NE(log.find("] Error: Can't open font file FNTECHMU.fnt\n"), std::string::npos) << log;
    EXPECT_NE(log.find("] Session end: exit after an error\n"), std::string::npos) << log;
    EXPECT_EQ(log.find("CRASH"), std::string::npos) << log;
}

// ---- The start path's level runs ----

// Runs the game in a fresh folder; its run log (written in the working
// folder, the user folder of a run with -datadir) is returned too.
static RunResult run_in_folder(const std::vector<std::string> &args, std::string *log,
                               const std::vector<std::pair<std::string, std::string>> &env = {})
{
    fs::path dir = fresh_temp_dir("tarven-flow");
    fs::create_directories(dir / "cwd");
    GameLaunch g;
    g.cwd = (dir / "cwd").string();
    g.args = args;
    g.env = env;
    g.out_path = (dir / "out").string();
    g.err_path = (dir / "err").string();
    int st = wait_program(start_game(g));
    RunResult r;
    r.status = WIFEXITED(st) ? WEXITSTATUS(st) : -1;
    r.out = read_text(g.out_path);
    r.err = read_text(g.err_path);
    *log = read_text(find_log((dir / "cwd" / "logs").string()));
    fs::remove_all(dir);
    return r;
}

static bool has_line(const std::string &log, const std::string &pattern)
{
    std::regex re(pattern);
    for (const std::string &l : split_lines(log))
        if (std::regex_search(l, re))
            return true;
    return false;
}

TEST(GameStart, ALevelOfTheMissionRunsItsFramesAndLogsItsStart)
{
    std::string log;
    // The SDL renderer presents: the run tests the frame loop, not the GPU's.
    RunResult r = run_in_folder({"-datadir", Fixture_data, "-level", "GSINN", "-frames", "300"}, &log,
                                {{"TARVEN_NO_GL", "1"}});
    EXPECT_EQ(r.status, 0) << r.out << r.err;
    EXPECT_EQ(r.out.find("Error"), std::string::npos) << r.out;
    EXPECT_TRUE(has_line(log, "^\\[ *[0-9.]+\\] Game start at level 1$")) << log;
    EXPECT_TRUE(has_line(log, "^\\[ *[0-9.]+\\] Level load: GSINN\\.LVL \\(level 1\\)$")) << log;
    EXPECT_TRUE(has_line(log, "^\\[ *[0-9.]+\\] Level loaded: GSINN\\.LVL in [0-9]+\\.[0-9]{2} s, 5 segments, " +
                                  std::to_string(lw_fixture_level().objects.size()) + " objects$"))
        << log;
    // The fixture's own item tables are not the release's: no new gear.
    EXPECT_TRUE(has_line(log, "^\\[ *[0-9.]+\\] New gear: not this table \\(the generic wands\\)$")) << log;
    EXPECT_TRUE(has_line(log, "Session end: normal exit")) << log;

    // A listed level is found without case and extension.
    r = run_in_folder({"-datadir", Fixture_data, "-level", "cellar", "-frames", "2"}, &log);
    EXPECT_EQ(r.status, 0) << r.out << r.err;
    EXPECT_TRUE(has_line(log, "Level load: CELLAR\\.LVL \\(level 2\\)$")) << log;
}

TEST(GameStart, ALevelNameOutsideTheMissionThatCannotBeAppendedEnds)
{
    std::string log;
    for (const char *name : {"NEW.LVL", "NINECHARS"}) {
        RunResult r = run_in_folder({"-datadir", Fixture_data, "-level", name}, &log);
        EXPECT_EQ(r.status, 1) << name;
        EXPECT_EQ(r.out, std::string("\nError: The level ") + name + " is not in the mission\n");
    }
    // A name of 8 characters without a dot is appended as a further level.
    RunResult r = run_in_folder({"-datadir", Fixture_data, "-level", "NEWLEVEL"}, &log);
    EXPECT_EQ(r.status, 1);
    const std::string after_last = std::to_string(FIXTURE_MISSION_LEVELS + 1);
    EXPECT_TRUE(has_line(log, "Level load: NEWLEVEL\\.LVL \\(level " + after_last + "\\)$")) << log;
}

// A level file of a data folder of its own takes the place of the
// mission's CELLAR, whose tables the fixture's folder holds: damaged ones
// end the game with their reason, one with what only the running game sets
// plays.
TEST(GameStart, DamagedLevelsEndWithTheirReasonAndFileStateOfTheRunningGameIsDropped)
{
    // Its creatures and scenery in the first view.
    lw_level view = lw_fixture_level();
    for (lw_object &o : view.objects)
        if (o.type == 18 || o.type == 2) {
            o.segnum = 0;
            o.pos = o.last_pos = fix_vector{o.pos.x / 2, -7 << 16, 16 << 16};
        }
    lw_level running = view;
    running.objects[1].flags = 0x11; // attached and exploding
    for (lw_object &o : running.objects)
        if (o.type == 18)
            o.render_data[17] = 1; // sub-model 8 of a one-part model
    lw_level no_start = lw_fixture_level();
    no_start.objects.erase(no_start.objects.begin());
    lw_level apart = lw_fixture_level();
    apart.segments[0].children[0] = 3;
    std::vector<uint8_t> cut = lw_build(view);
    cut.resize(10);
    const struct {
        const char *what;
        std::vector<uint8_t> bytes;
        const char *error; // null: the level plays
    } cases[] = {
        {"cut in its header", cut, "the file ends after 10 bytes, inside its header of 20"},
        {"no player start", lw_build(no_start), "the level has no player start"},
        {"segments that do not meet", lw_build(apart),
         "segment 0, side 0 joins segment 3, which does not join it back on the same corners"},
        {"state of the running game", lw_build(running), nullptr},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        GameDir d("tarven-badlevel");
        write_file(d.path("data/CELLAR.LVL"), c.bytes);
        RunResult r = run_game_in(
            d.dir, {"-datadir", d.path("data"), "-datadir", Fixture_data, "-level", "CELLAR", "-frames", "30"},
            {{"TARVEN_NO_GL", "1"}});
        EXPECT_EQ(r.err.find("runtime error"), std::string::npos) << r.err;
        EXPECT_EQ(r.out.find("Assertion"), std::string::npos) << r.out;
        if (c.error) {
            EXPECT_EQ(r.status, 1) << r.out << r.err;
            EXPECT_NE(r.out.find(std::string("\nError: The level file is damaged: ") + c.error + "\n"),
                      std::string::npos)
                << r.out;
        } else {
            EXPECT_EQ(r.status, 0) << r.out << r.err;
            EXPECT_EQ(r.out.find("Error"), std::string::npos) << r.out;
        }
    }
}

TEST(GameStart, WithoutADisplayTheWindowErrorGivesSdlsReasonAlone)
{
    std::string log;
    RunResult r = run_in_folder(
        {"-datadir", Fixture_data}, &log,
        {{"SDL_VIDEO_DRIVER", ""}, {"DISPLAY", ""}, {"WAYLAND_DISPLAY", ""}, {"XDG_RUNTIME_DIR", ""}});
    EXPECT_EQ(r.status, 1);
    const std::string head = "\nError: Cannot open the window (";
    EXPECT_EQ(r.out.compare(0, head.size(), head), 0) << r.out;
    EXPECT_EQ(r.out.back(), '\n');
    EXPECT_EQ(std::count(r.out.begin(), r.out.end(), '\n'), 2) << r.out;
    EXPECT_GT(r.out.size(), head.size() + 3) << "SDL's reason follows";
    EXPECT_EQ(r.err, "") << "nothing more";
    EXPECT_TRUE(has_line(log, "\\] Error: Cannot open the window \\(.+\\)$")) << log;
}
