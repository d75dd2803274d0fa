// The game program opens its window on the fixture data set, presents, and
// closes on a quit event (SDL turns SIGTERM into one) or after the frames
// that "-frames" asks for.
#include <gtest/gtest.h>

#include <csignal>
#include <cstdlib>
#include <dirent.h>
#include <fstream>
#include <sstream>
#include <string>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

#include "tests/support/run_log.h"

// Runs the real game program as a child process and judges it by its exit status, the picture of
// its first present and its run log. The picture doubles as the sign that the window is up: the
// parent polls for it 20 times a second, and wants it non-empty because a file can exist before
// its bytes are written. Only then does it send the quit signal, or it waits for the child to end
// by itself, and the log is read after the child is gone.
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

struct GameRun {
    // The raw waitpid status, to be read with WIFEXITED and its kin.
    int status = 0;
    bool presented = false;
    std::string log; // the run log
};

// Starts the game in a fresh folder and waits for its first present; then
// asks it to quit, or with `wait` lets it end by itself.
static GameRun run_game(const std::vector<std::string> &extra, bool wait = false)
{
    std::string dir = make_temp_dir("game");
    std::string shot = dir + "/first.ppm";
    fflush(nullptr);
    pid_t pid = fork();
    if (pid == 0) {
        // A child that cannot start leaves with _exit, so it runs none of the test program's exit
        // handlers; 126 and 127 match no status the tests expect.
        if (chdir(dir.c_str()) != 0)
            _exit(126);
        // Set after the fork, so the test program's own environment stays unchanged.
        setenv("TARVEN_SHOT_PRESENT", ("1:" + shot).c_str(), 1);
        setenv("TARVEN_SHOT_SCALE", "1", 1);
        setenv("XDG_DATA_HOME", dir.c_str(), 1);
        std::vector<std::string> args = {TARVEN_GAME_EXE, "-datadir", std::string(TARVEN_FIXTURE_DIR) + "/data"};
        args.insert(args.end(), extra.begin(), extra.end());
        // These pointers lead into the strings of args, which must not change until execv has run.
        std::vector<char *> argv;
        for (std::string &a : args)
            argv.push_back(a.data());
        argv.push_back(nullptr);
        execv(TARVEN_GAME_EXE, argv.data());
        _exit(127);
    }
    GameRun run;
    // A timeout does not return early: the child is still signalled and reaped below. With wait
    // set, nothing ends a child that hangs.
    run.presented = wait_for_file(shot, 60);
    // Sent this late because a SIGTERM before SDL has its handler in place would kill the process
    // instead of becoming a quit event.
    if (!wait)
        kill(pid, SIGTERM);
    waitpid(pid, &run.status, 0);
    std::string logs = dir + "/logs";
    std::string log = find_log(logs);
    run.log = read_text(log);
    // rmdir removes only empty folders, so the files go first.
    remove(log.c_str());
    rmdir(logs.c_str());
    remove(shot.c_str());
    rmdir(dir.c_str());
    return run;
}

TEST(PlatGame, WindowOpensAndClosesOnQuit)
{
    // The frame count is high enough for the quit to come first, yet it bounds a run that misses
    // the quit.
    for (const std::vector<std::string> &extra :
         {std::vector<std::string>{"-frames", "1000000"}, {"-window", "-lowres", "-frames", "1000000"}}) {
        GameRun run = run_game(extra);
        EXPECT_TRUE(run.presented) << "no present within 60 s";
        ASSERT_TRUE(WIFEXITED(run.status)) << "ended by signal " << (WIFSIGNALED(run.status) ? WTERMSIG(run.status) : 0);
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
    // A run with a frame count has its window hidden; the plain start below must lack this mark.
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
        // The 20 frames reach past the crash at frame 3, so a run that fails to crash still ends
        // and is caught by the status checks.
        GameRun run = run_game({"-frames", "20", "-testcrash", "3", c.kind}, true);
        if (c.signal) {
            ASSERT_TRUE(WIFSIGNALED(run.status));
            EXPECT_EQ(WTERMSIG(run.status), c.signal);
        } else {
            ASSERT_TRUE(WIFEXITED(run.status));
            EXPECT_EQ(WEXITSTATUS(run.status), 3);
        }
        EXPECT_NE(run.log.find(std::string("] Test crash (") + c.kind + ") at frame 3\n"), std::string::npos) << run.log;
        EXPECT_NE(run.log.find(c.exception), std::string::npos) << run.log;
        EXPECT_NE(run.log.find("] Registers:\n"), std::string::npos);
        EXPECT_NE(run.log.find("  tarven+0x"), std::string::npos);
        EXPECT_NE(run.log.find("] CRASH report end\n"), std::string::npos);
        // The session's end line belongs to a normal exit, so a crashed run must not have it.
        EXPECT_EQ(run.log.find("Session end:"), std::string::npos);
    }
}
