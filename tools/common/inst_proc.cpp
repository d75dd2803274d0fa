// Processes over POSIX spawn and signals.
#include "tools/common/inst_proc.h"

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>

#include <fcntl.h>
#include <spawn.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

#include "tools/common/inst_files.h"

// Wraps signals, process start and waiting, the temporary folder and argument splitting. The stop
// handler and inst_stop_signal share one flag, which stays 0 until inst_stop_on_signals has been
// called and a signal comes. Arguments from inst_split_args are heap blocks that go back through
// inst_free_args.
extern char **environ;

void inst_file_size_errors(void)
{
    signal(SIGXFSZ, SIG_IGN);
}

static volatile sig_atomic_t Stop_signal = 0;

// Just stores the number, as little else is allowed in a signal handler; the work is stopped by
// code that polls the flag.
static void on_stop_signal(int sig)
{
    Stop_signal = sig;
}

void inst_stop_on_signals(void)
{
    struct sigaction sa;
    // Clears sa_flags as well: without SA_RESTART a blocking call can return early with EINTR when
    // a signal comes.
    memset(&sa, 0, sizeof sa);
    sa.sa_handler = on_stop_signal;
    sigemptyset(&sa.sa_mask);
    sigaction(SIGINT, &sa, nullptr);
    sigaction(SIGTERM, &sa, nullptr);
}

int inst_stop_signal(void)
{
    return (int)Stop_signal;
}

int inst_temp_dir(char *out, size_t size)
{
    const char *t = getenv("TMPDIR");
    if (!t || !t[0] || !inst_is_dir(t))
        t = "/tmp";
    if (!inst_is_dir(t))
        return 0;
    return inst_strlcpy(out, t, size);
}

int inst_spawn_detached(const char *path, const char *const *argv, const char *cwd)
{
    posix_spawn_file_actions_t fa;
    posix_spawnattr_t attr;
    if (posix_spawn_file_actions_init(&fa) != 0)
        return 0;
    if (posix_spawnattr_init(&attr) != 0) {
        posix_spawn_file_actions_destroy(&fa);
        return 0;
    }
    // A reader of our output (the launcher's pipe) must not wait for it.
    posix_spawn_file_actions_addopen(&fa, 0, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&fa, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&fa, 2, "/dev/null", O_WRONLY, 0);
    if (cwd)
        posix_spawn_file_actions_addchdir_np(&fa, cwd);
    // What this tool ignores the program gets at its default.
    sigset_t defaults;
    // An ignored signal stays ignored across exec, so SIGXFSZ has to be named here to get its
    // default back.
    sigemptyset(&defaults);
    sigaddset(&defaults, SIGXFSZ);
    posix_spawnattr_setsigdefault(&attr, &defaults);
    posix_spawnattr_setflags(&attr, POSIX_SPAWN_SETSID | POSIX_SPAWN_SETSIGDEF);
    pid_t pid;
    int rc = posix_spawn(&pid, path, &fa, &attr, (char *const *)argv, environ);
    posix_spawnattr_destroy(&attr);
    posix_spawn_file_actions_destroy(&fa);
    return rc == 0;
}

int64_t inst_pid(void)
{
    return (int64_t)getpid();
}

int inst_wait_gone(int64_t pid, int32_t ms)
{
    for (int32_t waited = 0;; waited += 50) {
        // Signal 0 just tests for the process; an error other than ESRCH, such as EPERM, means it
        // exists. A pid of 0 or below would address a process group. With ms 100 the tests come at
        // about 0, 50 and 100.
        if (pid <= 0 || (kill((pid_t)pid, 0) != 0 && errno == ESRCH))
            return 1;
        if (waited >= ms)
            return 0;
        struct timespec ts = {0, 50 * 1000 * 1000};
        nanosleep(&ts, nullptr);
    }
}

int inst_split_args(const char *line, char **out, int max)
{
    int n = 0;
    const char *p = line;
    while (n < max) {
        while (*p == ' ' || *p == '\t')
            p++;
        if (!*p)
            break;
        // The rest of the line bounds the argument's length, so arg needs no growing.
        size_t cap = strlen(p) + 1, len = 0;
        char *arg = (char *)malloc(cap);
        if (!arg)
            break;
        int quoted = 0;
        // Quotes may open and close inside an argument: a "b c"d gives a and b cd, and "" gives an
        // empty argument. An open quote runs to the end of the line.
        while (*p && (quoted || (*p != ' ' && *p != '\t'))) {
            if (*p == '"')
                quoted = !quoted;
            else
                arg[len++] = *p;
            p++;
        }
        arg[len] = 0;
        out[n++] = arg;
    }
    return n;
}

void inst_free_args(char **args, int n)
{
    for (int i = 0; i < n; i++)
        free(args[i]);
}
