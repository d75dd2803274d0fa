// Error, Assert, Warning and Int3: their hooks, the exit handler and its
// message, the lengths messages are cut to.
#include <gtest/gtest.h>

#include <csetjmp>
#include <cstdlib>
#include <string>

#include "engine/base/error.h"
#include "tests/support/guards/death.h"

// Hooks that make what they see visible on standard error.
static void show_log(const char *kind, const char *msg)
{
    fprintf(stderr, "<log %s|%s>", kind, msg);
}
static void show_box(const char *line)
{
    fprintf(stderr, "<box %s>", line);
}
static void nested_box(const char *line)
{
    // The box line goes out before the nested call because that Error does not come back; written
    // after it, the first report would be missing from the expected output.
    fprintf(stderr, "<box %s>", line);
    Error("second %d", 2);
}
static void box_reports_its_line(const char *line)
{
    Error("box failed for <%s>", line);
}
static void late_handler(void)
{
    fprintf(stderr, "<late handler>");
}

class ErrorExit : public ::testing::Test {
protected:
    // In the threadsafe style the child process runs the test program afresh up to the EXPECT_EXIT
    // statement. Each statement therefore starts without hooks or an initialised module, whatever
    // earlier tests set, and code ahead of the macro in the same test runs again in the child.
    void SetUp() override { GTEST_FLAG_SET(death_test_style, "threadsafe"); }
};

// The two hooks see different text: the log hook gets the kind "Error" and the bare message, the
// error hook one line with the prefix joined on. The plain report after them comes from the
// handler that error_init registered, a single time.
TEST_F(ErrorExit, ReportGoesToHooksThenOnceToStdoutByTheExitHandler)
{
    EXPECT_EXIT(
        {
            join_stdout_to_stderr();
            error_init(nullptr);
            set_log_func(show_log);
            set_error_func(show_box);
            Error("bad %s", "x");
        },
        ::testing::ExitedWithCode(1), only_re("<log Error|bad x><box Error: bad x>\nError: bad x\n"));
}

// Without error_init there is no exit handler to print the report and no hook to show it, so Error
// has to write it before it exits with 1.
TEST_F(ErrorExit, BeforeInitTheReportIsPrintedByErrorItself)
{
    EXPECT_EXIT(
        {
            join_stdout_to_stderr();
            Error("early");
        },
        ::testing::ExitedWithCode(1), only_re("\nError: early\n"));
}

TEST_F(ErrorExit, ErrorInsideTheErrorHookEndsAtOnceOnStderr)
{
    // Exit handlers run in reverse order of registration, so an ordinary exit would print "<late
    // handler>" ahead of the report. Its absence from the expected text shows that the nested
    // Error ends the process without running handlers. The box hook is not entered a second time
    // either, while the log hook still is, with the kind "Error (in Error)".
    EXPECT_EXIT(
        {
            join_stdout_to_stderr();
            error_init(nullptr);
            atexit(late_handler);
            set_log_func(show_log);
            set_error_func(nested_box);
            Error("first");
        },
        ::testing::ExitedWithCode(1),
        only_re("<log Error|first><box Error: first><log Error (in Error)|second 2>\nError: second 2\n"));
}

// The hook passes the line it was given back to Error as an argument. The first report must
// therefore stay readable until the second is formatted; overwriting it too early would garble the
// quoted part.
TEST_F(ErrorExit, NestedErrorMayQuoteTheFirstReport)
{
    EXPECT_EXIT(
        {
            join_stdout_to_stderr();
            error_init(nullptr);
            set_error_func(box_reports_its_line);
            Error("first %s", "one");
        },
        ::testing::ExitedWithCode(1), only_re("\nError: box failed for <Error: first one>\n"));
}

// A harness's hook leaves Error by a long jump; after error_reset the next
// Error is a first one again and reaches the hook instead of ending at once.
static std::jmp_buf Back;
static int Round; // static: a local changed between setjmp and longjmp is lost
static void jump_back(const char *line)
{
    fprintf(stderr, "<back %s>", line);
    // The jump skips the rest of Error, including its exit, so Error still counts as running until
    // error_reset is called.
    std::longjmp(Back, 1);
}

TEST_F(ErrorExit, ResetLetsAHookThatLeavesComeBackAgain)
{
    // In each round setjmp first returns 0 and Error runs; the hook's jump makes it return 1, and
    // the else branch resets. "third" takes the same way without a reset, so "fourth" is logged as
    // "(in Error)", misses the hook and ends the process.
    EXPECT_EXIT(
        {
            join_stdout_to_stderr();
            error_init(nullptr);
            set_log_func(show_log);
            set_error_func(jump_back);
            for (Round = 1; Round <= 2; Round++)
                if (setjmp(Back) == 0)
                    Error("round %d", Round);
                else
                    error_reset();
            // Without a reset the next one is an error inside Error.
            if (setjmp(Back) == 0)
                Error("third");
            Error("fourth");
        },
        ::testing::ExitedWithCode(1),
        only_re("<log Error|round 1><back Error: round 1><log Error|round 2><back Error: round 2>"
                "<log Error|third><back Error: third><log Error (in Error)|fourth>\nError: fourth\n"));
}

// The 247 characters count the message alone. With the 7 of "Error: " the line is 254 long, and
// the hook and the final report show the same cut text.
TEST_F(ErrorExit, MessageIsCutTo247Characters)
{
    std::string msg(300, 'a');
    EXPECT_EXIT(
        {
            join_stdout_to_stderr();
            error_init(nullptr);
            set_error_func(show_box);
            Error("%s", msg.c_str());
        },
        ::testing::ExitedWithCode(1),
        only_re("<box Error: " + std::string(247, 'a') + ">\nError: " + std::string(247, 'a') + "\n"));
}

TEST_F(ErrorExit, FailedAssertionEndsWithExpressionFileAndLine)
{
    // The failing Assert stands six lines below this one. Adding or removing a line between them
    // changes the number in the report, and this offset has to follow.
    int line = __LINE__ + 6;
    EXPECT_EXIT(
        {
            join_stdout_to_stderr();
            int two = 2;
            Assert(two == 2);
            Assert(two == 3);
        },
        ::testing::ExitedWithCode(1),
        only_re(std::string("\nError: Assertion failed: two == 3, file ") + __FILE__ + ", line " +
                std::to_string(line) + "\n"));
}

TEST_F(ErrorExit, OverlongExitMessageIsAnError)
{
    // Both calls expand "%s" to 300 characters against a maximum of 256, so the length is judged
    // after formatting. The report names the function that was called.
    std::string msg(300, 'm');
    struct Case {
        bool init;
        const char *expect;
    } cases[] = {
        {false, "\nError: Message too long in set_exit_message (len=300, max=256)\n"},
        // The exit handler is already registered but the module not yet
        // initialised: the report shows twice.
        {true, "\nError: Message too long in error_init (len=300, max=256)\n"
               "\nError: Message too long in error_init (len=300, max=256)\n"},
    };
    for (const Case &c : cases) {
        EXPECT_EXIT(
            {
                join_stdout_to_stderr();
                if (c.init)
                    error_init("%s", msg.c_str());
                else
                    set_exit_message("%s", msg.c_str());
            },
            ::testing::ExitedWithCode(1), only_re(c.expect));
    }
}

TEST_F(ErrorExit, NormalExitPrintsTheExitMessageOnlyWhenSet)
{
    EXPECT_EXIT(
        {
            join_stdout_to_stderr();
            error_init(nullptr);
            exit(0);
        },
        ::testing::ExitedWithCode(0), only_re(""));
    // set_exit_message replaces the "first" given to error_init and returns the length of the new
    // text: "Thanks for playing 7" has 20 characters. A failed EXPECT_EQ here would print into the
    // joined output, which the pattern then checks.
    EXPECT_EXIT(
        {
            join_stdout_to_stderr();
            error_init("first");
            EXPECT_EQ(set_exit_message("Thanks for playing %d", 7), 20);
            exit(0);
        },
        ::testing::ExitedWithCode(0), only_re("Thanks for playing 7\n"));
}

static std::string Log_seen;
static std::string Warn_seen;
static void keep_log(const char *kind, const char *msg)
{
    // Calls are appended, so a hook called twice shows up as two bracketed entries. Tests have to
    // clear the string before they use it.
    Log_seen += std::string("[") + kind + "|" + msg + "]";
}
static void keep_warn(const char *line)
{
    Warn_seen += std::string("[") + line + "]";
}

TEST(Warning, DefaultHookWritesOneLineToStdout)
{
    testing::internal::CaptureStdout();
    Warning("low on %s", "torches");
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "Warning: low on torches\n");
    // The stored line has no newline; the default hook adds it on output.
    EXPECT_STREQ(warn_message, "Warning: low on torches");
}

// The message is cut before either hook sees it. With the 9 characters of "Warning: " the line
// comes to 255, while the log hook gets the 246 without the prefix.
TEST(Warning, GoesToLogAndWarningHooksAndIsCutTo246)
{
    Log_seen.clear();
    Warn_seen.clear();
    set_log_func(keep_log);
    set_warn_func(keep_warn);
    Warning("%s", std::string(300, 'w').c_str());
    EXPECT_EQ(Log_seen, "[Warning|" + std::string(246, 'w') + "]");
    EXPECT_EQ(Warn_seen, "[Warning: " + std::string(246, 'w') + "]");

    // Taking the hook out brings back the default one, not silence, as the "back" warning on
    // stdout proves. Later tests rely on that.
    clear_warn_func(keep_warn);
    set_log_func(nullptr);
    testing::internal::CaptureStdout();
    Warning("back");
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "Warning: back\n");
}

static std::string Rewarned;
static void rewarn(const char *line)
{
    if (Rewarned.empty()) {
        // The marker is set before the nested Warning, so the second entry stores its line instead
        // of warning again without end.
        Rewarned = "-";
        Warning("shown: %s", line); // quotes warn_message itself
    } else {
        Rewarned = line;
    }
}

TEST(Warning, HookMayQuoteTheLineItWasGiven)
{
    Rewarned.clear();
    set_log_func(nullptr);
    set_warn_func(rewarn);
    Warning("cold %d", 3);
    clear_warn_func(rewarn);
    // The first line is "Warning: cold 3"; the hook wraps it as "shown: Warning: cold 3", and the
    // nested call puts its own prefix in front.
    EXPECT_EQ(Rewarned, "Warning: shown: Warning: cold 3");
}

TEST(Warning, WithoutHooksNothingHappens)
{
    // A null hook means no output at all, unlike the default hook. With no log hook set either,
    // Warning leaves even warn_message alone, which the "old" text makes visible.
    set_warn_func(nullptr);
    snprintf(warn_message, sizeof(warn_message), "old");
    testing::internal::CaptureStdout();
    Warning("unseen");
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
    EXPECT_STREQ(warn_message, "old");
    clear_warn_func(nullptr);
}

// Unlike Error, _Int3 returns to its caller. The place goes to stderr with the prefix "Int3: " and
// to the log hook with the kind kept apart.
TEST(Int3, ReportsThePlaceAndGoesOn)
{
    Log_seen.clear();
    set_log_func(keep_log);
    testing::internal::CaptureStderr();
    _Int3("engine/main/game.cpp", 77);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "Int3: file engine/main/game.cpp, line 77\n");
    EXPECT_EQ(Log_seen, "[Int3|file engine/main/game.cpp, line 77]");
    set_log_func(nullptr);
}
