// Shared parts of the fuzz targets.
#include "tests/fuzz/fuzz_support.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "engine/base/args.h"
#include "engine/base/cfile.h"
#include "engine/base/datafiles.h"
#include "engine/base/error.h"
#include "engine/base/findfile.h"
#include "engine/mem/mem.h"

namespace {
// Carries no data: the hooks put the report in Ends before they throw, and run() is the one place
// that catches it.
struct designed_end {};
} // namespace

static std::string Root, Data;
static std::vector<std::string> Arg_store;

[[noreturn]] static void fuzz_fail(const char *what)
{
    std::fprintf(stderr, "fuzz target: %s\n", what);
    std::fflush(stderr);
    std::abort();
}

// With TARVEN_FUZZ_TRACE set, the designed ends and the loader messages
// go to standard error (to see what an input does). With
// TARVEN_FUZZ_ASSERTS set (scripts/fuzz sets it), a failed assertion is a finding: a loader
// should refuse damaged data with its own message before one fires.
static int Trace, Asserts_find;
static std::vector<std::string> Ends;

static void leave_error(const char *line)
{
    if (Trace)
        std::fprintf(stderr, "designed end: %s\n", line);
    // The 23 characters compared are exactly the length of "Error: Assertion failed", so whatever
    // follows them does not matter. This aborts before the line reaches Ends.
    if (Asserts_find && std::strncmp(line, "Error: Assertion failed", 23) == 0)
        fuzz_fail(line);
    Ends.push_back(line);
    // Unwinds out of the engine code up to run(), so statements after the failing call in the body
    // are skipped.
    throw designed_end{};
}

static void leave_exit(void)
{
    if (Trace)
        std::fprintf(stderr, "designed end: the archive layer's exit\n");
    Ends.push_back("exit");
    throw designed_end{};
}

static void trace_log(const char *line)
{
    std::fprintf(stderr, "log: %s", line);
}

static std::string End_prefix;

static void ends_log(const char *line)
{
    if (Trace)
        trace_log(line);
    // Lines without the prefix are only traced. Unlike the two hooks above, a match is recorded
    // without a throw, and the reader carries on.
    if (std::strncmp(line, End_prefix.c_str(), End_prefix.size()) != 0)
        return;
    std::string end(line + End_prefix.size());
    while (!end.empty() && end.back() == '\n')
        end.pop_back();
    Ends.push_back(end);
}

void fuzz_ends_from_log(const char *prefix)
{
    End_prefix = prefix;
    // Replaces the sink that the first fuzz_setup installs, so call this after it; in the other
    // order the setup would overwrite ends_log.
    Zol_log_sink = ends_log;
}

static void make_dir(const std::string &path)
{
    // An existing folder is fine, because fuzz_write asks for every parent folder again on each
    // write.
    if (mkdir(path.c_str(), 0700) != 0 && errno != EEXIST)
        fuzz_fail("cannot make the target's folder");
}

static void remove_root(void)
{
    if (Root.empty())
        return;
    std::string cmd = "rm -rf '" + Root + "'";
    if (std::system(cmd.c_str()) != 0)
        std::fprintf(stderr, "fuzz target: cannot remove %s\n", Root.c_str());
}

void fuzz_setup(const char *name, const std::vector<std::string> &args)
{
    // Root doubles as the "already set up" mark: targets call this for every input, and only the
    // first call does the work.
    if (!Root.empty())
        return;
    const char *tmp = std::getenv("TMPDIR");
    // The process id keeps targets running side by side out of each other's folders.
    Root = std::string(tmp && *tmp ? tmp : "/tmp") + "/tarven-fuzz-" + name + "-" + std::to_string(getpid());
    Data = Root + "/data";
    make_dir(Root);
    make_dir(Data);
    std::atexit(remove_root);
    if (chdir(Root.c_str()) != 0)
        fuzz_fail("cannot enter the target's folder");

    // The strings are static, so they outlive this call. Fill the list completely before taking
    // pointers, since growing it could move them.
    Arg_store.assign(1, "tarven");
    Arg_store.insert(Arg_store.end(), args.begin(), args.end());
    std::vector<char *> argv;
    for (std::string &a : Arg_store)
        argv.push_back(a.data());
    InitArgs((int)argv.size(), argv.data());

    Zol_num_dirs = 1;
    std::snprintf(Zol_dirs[0], sizeof Zol_dirs[0], "%s", Data.c_str());
    Trace = std::getenv("TARVEN_FUZZ_TRACE") != nullptr;
    const char *asserts = std::getenv("TARVEN_FUZZ_ASSERTS");
    Asserts_find = asserts && std::strcmp(asserts, "0") != 0;
    Zol_log_sink = Trace ? trace_log : nullptr;
    mem_report_leaks = 0;
    set_warn_func(nullptr);
    set_log_func(nullptr);
    set_error_func(leave_error);
    Cfile_exit_hook = leave_exit;
}

std::vector<std::string> fuzz_take_ends(void)
{
    std::vector<std::string> e;
    // The swap leaves Ends empty, so the next call returns only later ends.
    e.swap(Ends);
    return e;
}

const std::string &fuzz_data_dir(void)
{
    return Data;
}

std::string fuzz_data_path(const std::string &name)
{
    return Data + "/" + name;
}

void fuzz_write(const std::string &path, const uint8_t *data, size_t size)
{
    // Makes each parent in turn: "lang/intro.es.srt" makes "lang". The search starts at 1 to pass
    // over the leading slash of an absolute path.
    for (size_t at = path.find('/', 1); at != std::string::npos; at = path.find('/', at + 1))
        make_dir(path.substr(0, at));
    FILE *f = std::fopen(path.c_str(), "wb");
    // With size 0 nothing is written and data may be null, which gives an empty file. The result
    // of fclose counts because buffered bytes may fail only there.
    if (!f || (size && std::fwrite(data, 1, size, f) != size) || std::fclose(f) != 0)
        fuzz_fail("cannot write an input file");
    findfile_invalidate(nullptr);
}

void fuzz_remove(const std::string &path)
{
    std::remove(path.c_str());
    findfile_invalidate(nullptr);
}

// The lowest file descriptor not in use.
static int lowest_free_fd(void)
{
    // POSIX open returns the lowest free number, so opening and closing a file at once reveals it.
    int fd = open("/dev/null", O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        fuzz_fail("cannot open /dev/null");
    close(fd);
    return fd;
}

// Descriptors open before the first run (the process's own); a run that
// leaves one open takes the lowest free one, so comparing it finds the leak.
constexpr int FD_LIMIT = 1024;
static std::vector<bool> Fd_before;

static void note_open_fds(void)
{
    Fd_before.assign(FD_LIMIT, false);
    // F_GETFD fails on a closed descriptor, which makes it a probe that changes nothing.
    for (int fd = 0; fd < FD_LIMIT; fd++)
        Fd_before[(size_t)fd] = fcntl(fd, F_GETFD) != -1;
}

// Closes the descriptors that runs left open.
static void close_new_fds(void)
{
    for (int fd = 0; fd < FD_LIMIT; fd++)
        if (!Fd_before[(size_t)fd] && fcntl(fd, F_GETFD) != -1)
            close(fd);
}

static int run(const uint8_t *data, size_t size, fuzz_fn body, void (*reset)(void), int keep)
{
    if (Fd_before.empty())
        note_open_fds();
    // Both marks are taken before the body, so only what comes later counts as the run's own.
    uint64_t mark = mem_next_serial();
    int fd_mark = lowest_free_fd();
    int normal = 1;
    try {
        body(data, size);
    } catch (const designed_end &) {
        normal = 0;
        error_reset();
    }
    // Runs after either kind of end and before the leak checks, so whatever reset releases is not
    // a leak.
    try {
        if (reset)
            reset();
    } catch (const designed_end &) {
        fuzz_fail("a fatal error in the reset after a run");
    }
    // If 3 was the lowest free number and the run left a file open on it, the answer is now 4 or
    // more.
    int leaked_fd = lowest_free_fd() != fd_mark;
    if (normal) {
        if (!keep && mem_free_from(mark) != 0)
            fuzz_fail("tracked blocks of the run were never freed");
        if (leaked_fd)
            fuzz_fail("files of the run were left open");
    } else {
        // The throw skipped the body's own cleanup, so leftovers are expected here: they are
        // released without a report, and the next run starts with its descriptors free again.
        if (!keep)
            mem_free_from(mark);
        if (leaked_fd)
            close_new_fds();
    }
    return normal;
}

int fuzz_run(const uint8_t *data, size_t size, fuzz_fn body, void (*reset)(void))
{
    return run(data, size, body, reset, 0);
}

int fuzz_run_keeping(const uint8_t *data, size_t size, fuzz_fn body, void (*reset)(void))
{
    return run(data, size, body, reset, 1);
}

void fuzz_note_refusal(const char *sentence)
{
    if (Trace)
        std::fprintf(stderr, "refused: %s\n", sentence);
    Ends.push_back(std::string("Refused: ") + sentence);
}
