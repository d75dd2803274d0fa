// The game program opens its window on the fixture data set, presents, and
// closes on a quit event (SDL turns SIGTERM into one) or after the frames
// that "-frames" asks for.
#include <gtest/gtest.h>

#include <csignal>
#include <cstdlib>
#include <string>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

#include "tests/support/setups/game_run.h"
#include "tests/support/setups/run_log.h"

static bool wait_for_file(const std::string &path, int seconds)
{
    for (int i = 0; i < seconds * 20; i++) {
        struct stat st;
        if (stat(path.c_str(), &st) == 0 && st.st_size > 0)
            return true;
        usleep(50000);
    }
    return false;
}

// How long a start may take to its first present before the test gives up
// on it; only a game that hangs comes near it.
static const int PRESENT_LIMIT_S = 120;

struct GameRun {
    std::string dir; // the run's folder: its working folder and user folder
    pid_t pid = -1;
    int status = 0;
    bool presented = false;
    std::string log; // the run log
    std::string err; // its standard error
};

// Starts the game on the fixture data in a fresh folder, writing its first
// present as a picture there; `no_gl` starts it on the SDL renderer.
static GameRun start_run(const std::vector<std::string> &extra, bool no_gl = false)
{
    GameRun run;
    run.dir = make_temp_dir("game");
    GameLaunch g;
    g.cwd = run.dir;
    g.args = {"-datadir", std::string(TARVEN_FIXTURE_DIR) + "/data"};
    g.args.insert(g.args.end(), extra.begin(), extra.end());
    g.env = {
        {"TARVEN_SHOT_PRESENT", "1:" + run.dir + "/first.ppm"}, {"TARVEN_SHOT_SCALE", "1"}, {"XDG_DATA_HOME", run.dir}};
    if (no_gl)
        g.env.push_back({"TARVEN_NO_GL", "1"});
    g.out_path = run.dir + "/out";
    g.err_path = run.dir + "/err";
    run.pid = start_game(g);
    return run;
}

static void wait_present(GameRun &run)
{
    run.presented = wait_for_file(run.dir + "/first.ppm", PRESENT_LIMIT_S);
}

// Waits for the run to end (with the time limit), keeps its log and removes
// its folder.
static void finish_run(GameRun &run)
{
    run.status = wait_program(run.pid);
    run.log = read_text(find_log(run.dir + "/logs"));
    run.err = read_text(run.dir + "/err");
    remove_tree(run.dir);
}

// Starts the game and waits for its first present; then asks it to quit
// (SIGTERM), or with `wait` lets it end by itself.
static GameRun run_game(const std::vector<std::string> &extra, bool wait = false)
{
    GameRun run = start_run(extra);
    wait_present(run);
    if (!wait)
        kill(run.pid, SIGTERM);
    finish_run(run);
    return run;
}

TEST(PlatGame, WindowOpensAndClosesOnQuit)
{
    for (const std::vector<std::string> &extra :
         {std::vector<std::string>{"-frames", "1000000"}, {"-window", "-lowres", "-frames", "1000000"}}) {
        GameRun run = run_game(extra);
        EXPECT_TRUE(run.presented) << "no present within " << PRESENT_LIMIT_S << " s";
        ASSERT_TRUE(WIFEXITED(run.status))
            << "ended by signal " << (WIFSIGNALED(run.status) ? WTERMSIG(run.status) : 0);
        EXPECT_EQ(WEXITSTATUS(run.status), 0);
        EXPECT_NE(run.log.find("] Video driver: "), std::string::npos) << run.log;
        EXPECT_NE(run.log.find("] Session end: normal exit\n"), std::string::npos) << run.log;
    }
}

TEST(PlatGame, RunEndsAfterItsFrames)
{
    GameRun run = run_game({"-frames", "5"}, true);
    EXPECT_TRUE(run.presented);
    ASSERT_TRUE(WIFEXITED(run.status));
    EXPECT_EQ(WEXITSTATUS(run.status), 0);
    EXPECT_NE(run.log.find(", hidden\n"), std::string::npos) << run.log;
}

TEST(PlatGame, PlainStartOpensTheFullScreenWindowAndRunsUntilQuit)
{
    GameRun run = run_game({});
    EXPECT_TRUE(run.presented);
    ASSERT_TRUE(WIFEXITED(run.status));
    EXPECT_EQ(WEXITSTATUS(run.status), 0);
    EXPECT_NE(run.log.find("] Window: "), std::string::npos) << run.log;
    EXPECT_EQ(run.log.find(", hidden\n"), std::string::npos) << run.log;
}

// Many games at once, as a parallel test run starts them: each one closes in
// order and exits cleanly, on the window's renderer path and on the SDL
// renderer, whether SIGTERM asks it to quit or its frames run out.
TEST(PlatGame, ManyGamesAtOnceEndCleanlyOnBothPresentationPaths)
{
    const int games = 16;
    struct Case {
        const char *name;
        std::vector<std::string> extra;
        bool terminate; // SIGTERM after the first present
    } cases[] = {
        {"SIGTERM", {"-frames", "1000000"}, true},
        {"-frames 5", {"-frames", "5"}, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<GameRun> runs;
        for (int i = 0; i < games; i++)
            runs.push_back(start_run(c.extra, i % 2 == 1));
        for (GameRun &run : runs) {
            wait_present(run);
            if (c.terminate)
                kill(run.pid, SIGTERM);
        }
        for (GameRun &run : runs)
            finish_run(run);
        for (int i = 0; i < games; i++) {
            const GameRun &run = runs[i];
            SCOPED_TRACE(i % 2 ? "TARVEN_NO_GL" : "OpenGL window first");
            EXPECT_TRUE(run.presented);
            ASSERT_TRUE(WIFEXITED(run.status))
                << "ended by signal " << (WIFSIGNALED(run.status) ? WTERMSIG(run.status) : 0) << "\n"
                << run.log;
            EXPECT_EQ(WEXITSTATUS(run.status), 0) << run.err << run.log;
            EXPECT_NE(run.log.find("] Session end: normal exit\n"), std::string::npos) << run.log;
            EXPECT_EQ(run.log.find("CRASH"), std::string::npos) << run.log;
        }
    }
}

struct GameCrashCase {
    const char *kind;
    int signal; // 0: exit status 3
    const char *exception;
};

TEST(PlatGame, TestCrashOfTheGameIsReportedInItsLog)
{
    const GameCrashCase cases[] = {
        {"null", SIGSEGV, "] Exception 0xC0000005 (access violation)\n"},
        {"divide", SIGFPE, "] Exception 0xC0000094 (integer divide by zero)\n"},
        {"abort", 0, "] Exception 0xE0000001 (exception)\n"},
        {"overflow", SIGSEGV, "] Exception 0xC00000FD (stack overflow)\n"},
    };
    for (const GameCrashCase &c : cases) {
        SCOPED_TRACE(c.kind);
        GameRun run = run_game({"-frames", "20", "-testcrash", "3", c.kind}, true);
        if (c.signal) {
            ASSERT_TRUE(WIFSIGNALED(run.status));
            EXPECT_EQ(WTERMSIG(run.status), c.signal);
        } else {
            ASSERT_TRUE(WIFEXITED(run.status));
            EXPECT_EQ(WEXITSTATUS(run.status), 3);
        }
        EXPECT_NE(run.log.find(std::string("] Test crash (") + c.kind + ") at frame 3\n"), std::string::npos)
            << run.log;
        EXPECT_NE(run.log.find(c.exception), std::string::npos) << run.log;
        EXPECT_NE(run.log.find("] Registers:\n"), std::string::npos);
        EXPECT_NE(run.log.find("  tarven+0x"), std::string::npos);
        EXPECT_NE(run.log.find("] CRASH report end\n"), std::string::npos);
        EXPECT_EQ(run.log.find("Session end:"), std::string::npos);
    }
}
