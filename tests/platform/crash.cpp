// The crash report: child processes fault on purpose; their run log and
// standard error must hold the report, and their exit status must match.
#include "platform/plat.h"

#include <gtest/gtest.h>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <dirent.h>
#include <fcntl.h>
#include <fstream>
#include <pthread.h>
#include <regex>
#include <sstream>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

#include "tests/support/setups/run_log.h"

// A log line without its time prefix (continuation lines unchanged).
static std::string body(const std::string &line)
{
    // The prefix is taken as eleven characters, brackets at positions 0 and 10, and the character
    // after it goes too. The size test comes first, so that line[10] exists and substr(12) cannot
    // throw; a line of exactly 12 characters gives an empty body.
    if (line.size() >= 12 && line[0] == '[' && line[10] == ']')
        return line.substr(12);
    return line;
}

// What the parent keeps of one child. The status is the raw word from waitpid, to be read through
// the WIFEXITED and WIFSIGNALED macros.
struct CrashRun {
    int status;
    std::vector<std::string> log; // bodies of the log's lines
    std::vector<std::string> err; // standard error's lines
};

// Thread entry for run_crash. The argument points to the kind on the caller's stack, which stays
// valid because the caller joins the thread.
static void *thread_fault(void *arg)
{
    // Has to run on this thread and before the fault, because the next call is not expected to
    // return.
    plat_crash_thread_init();
    plat_crash_test(*(int *)arg);
    return nullptr;
}

// Runs the fault in a child with an open log and the crash report installed.
static CrashRun run_crash(int kind, bool on_thread = false)
{
    std::string dir = make_temp_dir("crash");
    std::string err_path = dir + "/stderr.txt";
    // fork copies unwritten stdio buffers into the child; emptying them first keeps the parent's
    // pending output from appearing twice.
    fflush(nullptr);
    // The child never goes back into the test framework: it ends by the fault or by _exit. Status
    // 90 means that the log did not open and 91 that the fault call returned. Neither is a status
    // that a test accepts.
    pid_t pid = fork();
    if (pid == 0) {
        // Standard error is redirected before the log and the crash report are set up, so that the
        // file also catches what those calls print.
        int fd = open(err_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        dup2(fd, 2);
        close(fd);
        if (!plat_log_open(dir.c_str(), 20))
            _exit(90);
        plat_crash_install(1);
        if (on_thread) {
            pthread_t t;
            pthread_create(&t, nullptr, thread_fault, &kind);
            pthread_join(t, nullptr);
        } else {
            plat_crash_test(kind);
        }
        _exit(91);
    }
    CrashRun run;
    // Waiting comes before reading, since the log and the error file are complete only once the
    // child has ended.
    waitpid(pid, &run.status, 0);
    std::string log_path = find_log(dir);
    for (const std::string &l : split_lines(read_text(log_path)))
        run.log.push_back(body(l));
    run.err = split_lines(read_text(err_path));
    // rmdir removes only an empty folder, so both files have to go first.
    remove(log_path.c_str());
    remove(err_path.c_str());
    rmdir(dir.c_str());
    return run;
}

// Gives the index of the first line that the pattern matches as a whole, or -1. Callers assert on
// the index before they use it as a base for neighbouring lines.
static int find_line(const std::vector<std::string> &lines, const std::string &pattern)
{
    std::regex re(pattern);
    for (size_t i = 0; i < lines.size(); i++)
        if (std::regex_match(lines[i], re))
            return (int)i;
    return -1;
}

// One fault and the report it must give. The message and exception texts are regular expressions,
// hence the escaped brackets; the access text is compared literally.
struct CrashCase {
    int kind;
    int signal; // 0: exits with status 3
    const char *message;
    const char *exception;
    const char *access; // "The code ..." line, "" for none
};

// The abort row has signal 0 because that child exits with status 3, where the others die from the
// signal named.
static const CrashCase Crash_cases[] = {
    {PLAT_CRASH_NULL_WRITE, SIGSEGV, "unhandled exception", "Exception 0xC0000005 \\(access violation\\)",
     "The code wrote the address 0x0000000000000000"},
    {PLAT_CRASH_NULL_READ, SIGSEGV, "unhandled exception", "Exception 0xC0000005 \\(access violation\\)",
     "The code read the address 0x0000000000000000"},
    {PLAT_CRASH_ABORT, 0, "abort\\(\\) \\(signal SIGABRT\\)", "Exception 0xE0000001 \\(exception\\)", ""},
    {PLAT_CRASH_DIVIDE_BY_ZERO, SIGFPE, "unhandled exception", "Exception 0xC0000094 \\(integer divide by zero\\)", ""},
    {PLAT_CRASH_ILLEGAL_INSTRUCTION, SIGILL, "unhandled exception", "Exception 0xC000001D \\(illegal instruction\\)",
     ""},
    {PLAT_CRASH_BREAKPOINT, SIGTRAP, "unhandled exception", "Exception 0x80000003 \\(breakpoint\\)", ""},
};

TEST(PlatCrash, EachFaultIsReportedInTheLogAndOnStandardError)
{
    for (const CrashCase &c : Crash_cases) {
        SCOPED_TRACE(c.exception);
        CrashRun run = run_crash(c.kind);
        if (c.signal) {
            ASSERT_TRUE(WIFSIGNALED(run.status));
            EXPECT_EQ(WTERMSIG(run.status), c.signal);
        } else {
            ASSERT_TRUE(WIFEXITED(run.status));
            EXPECT_EQ(WEXITSTATUS(run.status), 3);
        }
        // The log's bodies and the plain error lines pass through the same checks, so both copies
        // of the report must have the same layout.
        for (const std::vector<std::string> *lines : {&run.log, &run.err}) {
            int first = find_line(*lines, std::string("CRASH: ") + c.message + " in thread [0-9]+");
            // These two assertions end the test before the lines at first + 1 and first + 2 are
            // read.
            ASSERT_GE(first, 0);
            ASSERT_LT(first + 2, (int)lines->size());
            EXPECT_TRUE(std::regex_match((*lines)[first + 1], std::regex(c.exception))) << (*lines)[first + 1];
            // The faulting address lies in this program, with its addr2line
            // address; abort() stops inside the C library.
            const char *where = c.signal ? "Address 0x[0-9A-F]{16}  test_platform\\+0x[0-9A-F]+  "
                                           "\\(addr2line 0x[0-9A-F]+\\)"
                                         : "Address 0x[0-9A-F]{16}  libc\\.so\\.6\\+0x[0-9A-F]+";
            EXPECT_TRUE(std::regex_match((*lines)[first + 2], std::regex(where))) << (*lines)[first + 2];
            // An empty access text starts with its terminator, so faults without an address skip
            // this check.
            if (c.access[0]) {
                EXPECT_EQ((*lines)[first + 3], c.access);
            }
            // The register block has fixed offsets from its heading: RAX at 1, R8 at 3, RIP at 5,
            // and the stack heading directly after it at 6.
            int regs = find_line(*lines, "Registers:");
            ASSERT_GT(regs, first);
            EXPECT_TRUE(std::regex_match((*lines)[regs + 1], std::regex("  RAX [0-9A-F]{16}  RBX [0-9A-F]{16}  RCX "
                                                                        "[0-9A-F]{16}  RDX [0-9A-F]{16}")));
            EXPECT_TRUE(std::regex_match((*lines)[regs + 3], std::regex("  R8  [0-9A-F]{16}  R9  .*")));
            EXPECT_TRUE(std::regex_match((*lines)[regs + 5], std::regex("  RIP [0-9A-F]{16}  EFLAGS [0-9A-F]{8}")));
            int stack = find_line(*lines, "Stack \\([0-9]+ frames\\):");
            ASSERT_EQ(stack, regs + 6);
            // Frame 0 is the faulting instruction, then the function that
            // provoked the fault, and this test further up.
            std::string rip = (*lines)[regs + 5].substr(6, 16);
            // The 16 digits start at 10, after "Address 0x", and at 6 in the RIP line. In the
            // stack line "  #0   0x" takes 9 characters, so 25 cover the prefix and the address.
            EXPECT_EQ((*lines)[first + 2].substr(10, 16), rip);
            EXPECT_EQ((*lines)[stack + 1].substr(0, 25), "  #0   0x" + rip);
            int end = find_line(*lines, "CRASH report end");
            // Leaves room for frame 0 and the minidump line between the stack heading and the end.
            ASSERT_GT(end, stack + 2);
            EXPECT_EQ((*lines)[end - 1], "Minidump: not written (no dbghelp.dll or no log)");
            // For abort() the report's address is in the C library, so this shows that the stack
            // walk got back into the test program.
            EXPECT_GE(find_line(*lines, "  #[0-9]+ +0x[0-9A-F]{16}  test_platform\\+0x[0-9A-F]+  \\(addr2line.*"), 0);
        }
        // Only one report.
        EXPECT_EQ(std::count_if(run.log.begin(), run.log.end(),
                                [](const std::string &l) { return l.rfind("CRASH: ", 0) == 0; }),
                  1);
    }
}

TEST(PlatCrash, StackOverflowOnAThreadIsReportedWithFramesLeftOut)
{
    CrashRun run = run_crash(PLAT_CRASH_STACK_OVERFLOW, true);
    ASSERT_TRUE(WIFSIGNALED(run.status));
    EXPECT_EQ(WTERMSIG(run.status), SIGSEGV);
    EXPECT_GE(find_line(run.log, "Exception 0xC00000FD \\(stack overflow\\)"), 0);
    int stack = find_line(run.log, "Stack \\(([0-9]+) frames\\):");
    ASSERT_GE(stack, 0);
    // "Stack (" is 7 characters long; atoi starts at the digits and stops at the space.
    int count = atoi(run.log[stack].c_str() + 7);
    // 40 first and 16 last frames make 56, so only a deeper stack has a line for the left-out
    // ones.
    ASSERT_GT(count, 56);
    // Frames 0 to 39, the count of the left-out ones, the last 16.
    EXPECT_EQ(run.log[stack + 40].substr(0, 9), "  #39  0x");
    // With 1000 frames this line says 944, and the lines from stack + 42 to stack + 57 hold frames
    // 984 to 999.
    EXPECT_EQ(run.log[stack + 41], "  ... " + std::to_string(count - 56) + " frames");
    std::string last = "  #" + std::to_string(count - 16) + " ";
    EXPECT_EQ(run.log[stack + 42].substr(0, last.size()), last);
    last = "  #" + std::to_string(count - 1) + " ";
    EXPECT_EQ(run.log[stack + 57].substr(0, last.size()), last);
    EXPECT_EQ(run.log[stack + 58], "Minidump: not written (no dbghelp.dll or no log)");
}

TEST(PlatCrash, WithoutLogTheReportStillGoesToStandardError)
{
    fflush(nullptr);
    // The statement runs in a child process, whose standard error is searched for the pattern; no
    // log is opened in it.
    EXPECT_EXIT(
        {
            plat_crash_install(1);
            plat_crash_test(PLAT_CRASH_ABORT);
        },
        testing::ExitedWithCode(3), "CRASH: abort\\(\\) \\(signal SIGABRT\\) in thread [0-9]+");
}

TEST(PlatCrash, KindsAreNamedForTheTestOption)
{
    EXPECT_EQ(plat_crash_kind_from_name("null"), PLAT_CRASH_NULL_WRITE);
    EXPECT_EQ(plat_crash_kind_from_name("abort"), PLAT_CRASH_ABORT);
    EXPECT_EQ(plat_crash_kind_from_name("divide"), PLAT_CRASH_DIVIDE_BY_ZERO);
    EXPECT_EQ(plat_crash_kind_from_name("overflow"), PLAT_CRASH_STACK_OVERFLOW);
    EXPECT_EQ(plat_crash_kind_from_name("nothing"), 0);
    EXPECT_EQ(plat_crash_kind_from_name(nullptr), 0);
    // This runs in the test process itself, so a fault here would end the whole test program.
    plat_crash_test(0); // an unknown kind does nothing
}
