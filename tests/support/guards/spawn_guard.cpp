// Linked into every test program: each way a test starts another program
// passes here first (the C library's system, popen, posix_spawn and
// posix_spawnp, and the exec functions, which a forked child calls). Under
// ctest a test without the label "slow" runs with TARVEN_TEST_SLOW=0
// (tests/CMakeLists.txt); when such a test starts a program, the program
// is not started and the test fails, so that `ctest -LE slow` starts none.
// A death test that runs the test program itself again starts no other
// program.
#include "tests/support/guards/spawn_guard.h"

#include <dlfcn.h>
#include <errno.h>
#include <spawn.h>
#include <stdarg.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace {

// What a forked child started, for its parent to report at the test's end
// (a failure recorded in the child is lost with it): a page that parent
// and child share.
constexpr size_t NOTE_SIZE = 4096;
char *Child_note;
pid_t Test_pid;

bool quick_test()
{
    const char *slow = std::getenv("TARVEN_TEST_SLOW");
    return slow && std::strcmp(slow, "0") == 0;
}

// The file is the running test program (a death test runs it again).
bool is_this_program(const char *path)
{
    struct stat self, other;
    return path && std::strchr(path, '/') && stat("/proc/self/exe", &self) == 0 && stat(path, &other) == 0 &&
           self.st_dev == other.st_dev && self.st_ino == other.st_ino;
}

std::string describe(const char *how, const char *what)
{
    return std::string("this test starts a program (") + how + " " + (what ? what : "?") +
           ") but has no slow label (TARVEN_SLOW_TESTS in tests/CMakeLists.txt)";
}

// 1 when the start goes on; 0 (errno EPERM) when it is refused.
int allow(const char *how, const char *what)
{
    if (!quick_test() || is_this_program(what))
        return 1;
    std::string text = describe(how, what);
    if (getpid() == Test_pid) {
        ADD_FAILURE() << text;
    } else {
        if (Child_note && !Child_note[0])
            std::snprintf(Child_note, NOTE_SIZE, "%s", text.c_str());
        std::fprintf(stderr, "%s\n", text.c_str());
    }
    errno = EPERM;
    return 0;
}

template <class F> F real(const char *name)
{
    return reinterpret_cast<F>(dlsym(RTLD_NEXT, name));
}

// The arguments of execl, execlp and execle up to their terminating null.
std::vector<char *> list_args(const char *first, va_list ap)
{
    std::vector<char *> argv = {const_cast<char *>(first)};
    while (argv.back())
        argv.push_back(va_arg(ap, char *));
    return argv;
}

struct ChildNoteListener : testing::EmptyTestEventListener {
    void OnTestStart(const testing::TestInfo &) override { spawn_guard_take_child_note(); }
    // Test end events reach the listeners in reverse order: this one comes
    // before the printer, which then shows the failure.
    void OnTestEnd(const testing::TestInfo &) override
    {
        std::string note = spawn_guard_take_child_note();
        if (!note.empty())
            ADD_FAILURE() << note << " in a child process";
    }
};

const int Set_up = [] {
    Test_pid = getpid();
    void *page = mmap(nullptr, NOTE_SIZE, PROT_READ | PROT_WRITE, MAP_SHARED | MAP_ANONYMOUS, -1, 0);
    Child_note = page == MAP_FAILED ? nullptr : static_cast<char *>(page);
    testing::UnitTest::GetInstance()->listeners().Append(new ChildNoteListener);
    return 0;
}();

} // namespace

std::string spawn_guard_take_child_note()
{
    if (!Child_note)
        return "";
    std::string note(Child_note, strnlen(Child_note, NOTE_SIZE));
    Child_note[0] = 0;
    return note;
}

extern "C" {

int system(const char *command)
{
    // A null command only asks whether a shell exists.
    if (command && !allow("system:", command))
        return -1;
    return real<int (*)(const char *)>("system")(command);
}

FILE *popen(const char *command, const char *mode)
{
    if (!allow("popen:", command))
        return nullptr;
    return real<FILE *(*)(const char *, const char *)>("popen")(command, mode);
}

typedef int spawn_fn(pid_t *, const char *, const posix_spawn_file_actions_t *, const posix_spawnattr_t *,
                     char *const[], char *const[]);

int posix_spawn(pid_t *pid, const char *path, const posix_spawn_file_actions_t *actions, const posix_spawnattr_t *attr,
                char *const argv[], char *const envp[])
{
    if (!allow("posix_spawn:", path))
        return EPERM;
    return real<spawn_fn *>("posix_spawn")(pid, path, actions, attr, argv, envp);
}

int posix_spawnp(pid_t *pid, const char *file, const posix_spawn_file_actions_t *actions, const posix_spawnattr_t *attr,
                 char *const argv[], char *const envp[])
{
    if (!allow("posix_spawnp:", file))
        return EPERM;
    return real<spawn_fn *>("posix_spawnp")(pid, file, actions, attr, argv, envp);
}

int execve(const char *path, char *const argv[], char *const envp[]) noexcept
{
    if (!allow("execve:", path))
        return -1;
    return real<int (*)(const char *, char *const[], char *const[])>("execve")(path, argv, envp);
}

int execveat(int fd, const char *path, char *const argv[], char *const envp[], int flags) noexcept
{
    if (!allow("execveat:", path))
        return -1;
    return real<int (*)(int, const char *, char *const[], char *const[], int)>("execveat")(fd, path, argv, envp, flags);
}

int fexecve(int fd, char *const argv[], char *const envp[]) noexcept
{
    if (!allow("fexecve:", argv[0]))
        return -1;
    return real<int (*)(int, char *const[], char *const[])>("fexecve")(fd, argv, envp);
}

int execv(const char *path, char *const argv[]) noexcept
{
    if (!allow("execv:", path))
        return -1;
    return real<int (*)(const char *, char *const[])>("execv")(path, argv);
}

int execvp(const char *file, char *const argv[]) noexcept
{
    if (!allow("execvp:", file))
        return -1;
    return real<int (*)(const char *, char *const[])>("execvp")(file, argv);
}

int execvpe(const char *file, char *const argv[], char *const envp[]) noexcept
{
    if (!allow("execvpe:", file))
        return -1;
    return real<int (*)(const char *, char *const[], char *const[])>("execvpe")(file, argv, envp);
}

int execl(const char *path, const char *arg, ...) noexcept
{
    va_list ap;
    va_start(ap, arg);
    std::vector<char *> argv = list_args(arg, ap);
    va_end(ap);
    return execv(path, argv.data());
}

int execlp(const char *file, const char *arg, ...) noexcept
{
    va_list ap;
    va_start(ap, arg);
    std::vector<char *> argv = list_args(arg, ap);
    va_end(ap);
    return execvp(file, argv.data());
}

int execle(const char *path, const char *arg, ...) noexcept
{
    va_list ap;
    va_start(ap, arg);
    std::vector<char *> argv = list_args(arg, ap);
    char *const *envp = va_arg(ap, char *const *);
    va_end(ap);
    return execve(path, argv.data(), envp);
}

} // extern "C"
