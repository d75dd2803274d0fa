// The program's ordered close: its steps run newest first, an Error inside
// one leaves the rest to that Error's close, and once the quit has begun a
// signal ends the process.
#include <gtest/gtest.h>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <unistd.h>

#include "engine/base/error.h"
#include "engine/base/shutdown.h"
#include "platform/plat.h"
#include "tests/support/guards/death.h"

static std::string Ran;

static void step_a(void)
{
    Ran += "a";
    fprintf(stderr, "<a>");
}
static void step_b(void)
{
    Ran += "b";
    fprintf(stderr, "<b>");
}
static void step_c(void)
{
    Ran += "c";
    fprintf(stderr, "<c>");
}
static void step_error(void)
{
    Error("step failed");
}

class Shutdown : public ::testing::Test {
protected:
    void SetUp() override { GTEST_FLAG_SET(death_test_style, "threadsafe"); }
};

TEST_F(Shutdown, StepsRunNewestFirstAndOnceEach)
{
    game_shutdown(); // steps left by earlier tests of this program
    Ran.clear();
    shutdown_register(step_a);
    shutdown_register(step_b);
    shutdown_register(step_a); // already waiting: keeps its place
    shutdown_register(step_c);
    EXPECT_EQ(shutdown_pending(), 3);
    game_shutdown();
    EXPECT_EQ(Ran, "cba");
    EXPECT_EQ(shutdown_pending(), 0);
    game_shutdown();
    EXPECT_EQ(Ran, "cba");
}

TEST_F(Shutdown, ErrorInAStepLeavesTheRestToItsClose)
{
    EXPECT_EXIT(
        {
            join_stdout_to_stderr();
            error_init(nullptr);
            shutdown_register(step_a);
            shutdown_register(step_error);
            shutdown_register(step_b);
            game_shutdown();
        },
        ::testing::ExitedWithCode(1), only_re("<b><a>\nError: step failed\n"));
}

TEST_F(Shutdown, ErrorRunsTheCloseAndAnErrorInsideItEndsAtOnce)
{
    EXPECT_EXIT(
        {
            join_stdout_to_stderr();
            error_init(nullptr);
            shutdown_register(step_a);
            shutdown_register(step_b);
            Error("first");
        },
        ::testing::ExitedWithCode(1), only_re("<b><a>\nError: first\n"));
    EXPECT_EXIT(
        {
            join_stdout_to_stderr();
            error_init(nullptr);
            shutdown_register(step_a);
            shutdown_register(step_error);
            Error("first");
        },
        ::testing::ExitedWithCode(1), only_re("\nError: step failed\n"));
}

// With the window open SDL turns SIGTERM into a quit event; once the quit
// has begun (that event, or the close) the next SIGTERM ends the process.
TEST_F(Shutdown, SignalEndsTheProcessOnceTheQuitHasBegun)
{
    setenv("TARVEN_WINDOW_SIZE", "320x200", 1);
    plat_set_start_hidden(1);
    EXPECT_EXIT(
        {
            if (plat_init("TARVEN-ZOL", 320, 200, 1) != 0)
                _exit(2);
            raise(SIGTERM);
            if (plat_pump() != 0)
                _exit(3);
            fprintf(stderr, "<quit event>");
            raise(SIGTERM);
            _exit(4);
        },
        ::testing::KilledBySignal(SIGTERM), "<quit event>");
    EXPECT_EXIT(
        {
            if (plat_init("TARVEN-ZOL", 320, 200, 1) != 0)
                _exit(2);
            game_shutdown();
            fprintf(stderr, "<closed>");
            raise(SIGTERM);
            _exit(4);
        },
        ::testing::KilledBySignal(SIGTERM), "<closed>");
    plat_set_start_hidden(0);
    unsetenv("TARVEN_WINDOW_SIZE");
}
