// The test programs' guard against programs started by a test without the
// label "slow": each way of starting one is refused and fails the test,
// in the test's own process or in a forked child.
#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "tests/support/guards/env_var.h"
#include "tests/support/guards/spawn_guard.h"

extern char **environ;

namespace {

char Prog[] = "/bin/true";
char *Argv[] = {Prog, nullptr};

bool by_system()
{
    return std::system(Prog) == -1;
}
bool by_popen()
{
    return popen(Prog, "r") == nullptr;
}
bool by_spawn()
{
    pid_t pid;
    return posix_spawn(&pid, Prog, nullptr, nullptr, Argv, environ) == EPERM;
}
bool by_spawnp()
{
    pid_t pid;
    return posix_spawnp(&pid, "true", nullptr, nullptr, Argv, environ) == EPERM;
}

// A forked child that executes the program: its exit status (127 when the
// exec failed).
int child_status(void (*exec)())
{
    std::fflush(nullptr);
    pid_t pid = fork();
    if (pid == 0) {
        exec();
        _exit(127);
    }
    int st = 0;
    waitpid(pid, &st, 0);
    return WIFEXITED(st) ? WEXITSTATUS(st) : -1;
}

void exec_v()
{
    execv(Prog, Argv);
}
void exec_ve()
{
    execve(Prog, Argv, environ);
}
void exec_vp()
{
    execvp("true", Argv);
}
void exec_lp()
{
    execlp("true", "true", (char *)nullptr);
}
void exec_l()
{
    execl(Prog, "true", (char *)nullptr);
}

} // namespace

TEST(SpawnGuard, EveryWayOfStartingAProgramFailsAQuickTest)
{
    EnvVar quick("TARVEN_TEST_SLOW", "0");
    const struct {
        const char *way;
        bool (*start)();
    } in_test[] = {
        {"system: /bin/true", by_system},
        {"popen: /bin/true", by_popen},
        {"posix_spawn: /bin/true", by_spawn},
        {"posix_spawnp: true", by_spawnp},
    };
    for (const auto &c : in_test) {
        SCOPED_TRACE(c.way);
        bool refused = false;
        EXPECT_NONFATAL_FAILURE(refused = c.start(), c.way);
        EXPECT_TRUE(refused);
    }
    const struct {
        const char *way;
        void (*exec)();
    } in_child[] = {
        {"execv: /bin/true", exec_v}, {"execve: /bin/true", exec_ve}, {"execvp: true", exec_vp},
        {"execvp: true", exec_lp},    {"execv: /bin/true", exec_l},
    };
    for (const auto &c : in_child) {
        SCOPED_TRACE(c.way);
        EXPECT_EQ(child_status(c.exec), 127) << "the exec was refused";
        // Taken here, the note does not fail this test at its end.
        std::string note = spawn_guard_take_child_note();
        EXPECT_NE(note.find(std::string("(") + c.way + ") but has no slow label"), std::string::npos) << note;
    }
}
