#pragma once
// Runs the game program as a user would, from a test's scratch folder, and
// waits for it with a time limit: a game that hangs fails its test instead
// of holding the whole test run.
#include <fcntl.h>
#include <grp.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "tests/support/setups/run_log.h"

extern char **environ;

// How long a test waits for a game to end: far beyond what a run takes on
// a busy machine, so that only a hang reaches it.
constexpr int GAME_WAIT_LIMIT_S = 180;

// A game to start: its working folder ("" keeps the test's), its arguments
// after the program, environment variables to set, and the files that take
// its standard output and error ("" keeps the test's own).
struct GameLaunch {
    std::string cwd;
    std::vector<std::string> args;
    std::vector<std::pair<std::string, std::string>> env;
    std::string out_path, err_path;
    // A file size past which the game's writes fail, as on a full disk
    // (the signal such a write raises ignored); -1 none.
    long file_size_limit = -1;
    // Started as an ordinary user (nobody) when the test runs as root, so
    // that the folder permissions stop its writes as they stop a player's.
    bool ordinary_user = false;
};

// The user and group an ordinary-user game runs as.
constexpr uid_t GAME_ORDINARY_UID = 65534;
constexpr gid_t GAME_ORDINARY_GID = 65534;

// Starts `exe` headless (offscreen video, dummy audio) with standard input
// from /dev/null; the child's pid, or -1 (and a test failure).
inline pid_t start_program(const std::string &exe, const GameLaunch &g)
{
    // A test that starts a program carries the label "slow": the guard of
    // tests/support/guards/spawn_guard.cpp refuses the child's exec otherwise.
    // Everything the child needs is made before the fork: it only changes
    // folder, opens its files and executes.
    std::vector<std::string> args = {exe};
    args.insert(args.end(), g.args.begin(), g.args.end());
    std::vector<std::pair<std::string, std::string>> set = {{"SDL_VIDEO_DRIVER", "offscreen"},
                                                            {"SDL_AUDIO_DRIVER", "dummy"}};
    set.insert(set.end(), g.env.begin(), g.env.end());
    std::vector<std::string> env;
    for (char **e = environ; *e; e++) {
        bool replaced = false;
        for (const auto &kv : set)
            replaced = replaced || std::strncmp(*e, (kv.first + "=").c_str(), kv.first.size() + 1) == 0;
        if (!replaced)
            env.push_back(*e);
    }
    for (const auto &kv : set)
        env.push_back(kv.first + "=" + kv.second);
    std::vector<char *> argv, envp;
    for (std::string &a : args)
        argv.push_back(a.data());
    argv.push_back(nullptr);
    for (std::string &e : env)
        envp.push_back(e.data());
    envp.push_back(nullptr);

    fflush(nullptr);
    pid_t pid = fork();
    if (pid == 0) {
        if (!g.cwd.empty() && chdir(g.cwd.c_str()) != 0)
            _exit(126);
        // The file size signal at its default, as a user's shell gives it
        // (a test that limits the file size ignores it for itself).
        signal(SIGXFSZ, SIG_DFL);
        int in = open("/dev/null", O_RDONLY);
        if (in >= 0)
            dup2(in, 0);
        const std::string *outs[2] = {&g.out_path, &g.err_path};
        for (int i = 0; i < 2; i++) {
            if (outs[i]->empty())
                continue;
            int fd = open(outs[i]->c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
            if (fd < 0)
                _exit(126);
            dup2(fd, i + 1);
        }
        if (g.file_size_limit >= 0) {
            signal(SIGXFSZ, SIG_IGN);
            rlimit r;
            if (getrlimit(RLIMIT_FSIZE, &r) != 0)
                _exit(126);
            r.rlim_cur = (rlim_t)g.file_size_limit;
            if (setrlimit(RLIMIT_FSIZE, &r) != 0)
                _exit(126);
        }
        // The program is opened before the user changes: the ordinary user
        // may not reach the folder it is built in.
        int exe = -1;
        if (g.ordinary_user && geteuid() == 0) {
            exe = open(argv[0], O_RDONLY | O_CLOEXEC);
            if (exe < 0 || setgroups(0, nullptr) != 0 || setgid(GAME_ORDINARY_GID) != 0 ||
                setuid(GAME_ORDINARY_UID) != 0)
                _exit(126);
        }
        if (exe >= 0)
            fexecve(exe, argv.data(), envp.data());
        else
            execve(argv[0], argv.data(), envp.data());
        _exit(127);
    }
    if (pid < 0)
        ADD_FAILURE() << "cannot start " << exe;
    return pid;
}

// Waits for the child at most `limit_s` seconds and returns its wait
// status. One that has not ended by then is killed, the test fails and the
// status is that of the kill.
inline int wait_program(pid_t pid, int limit_s = GAME_WAIT_LIMIT_S)
{
    int status = -1; // not an exit
    if (pid <= 0)
        return status;
    auto end = std::chrono::steady_clock::now() + std::chrono::seconds(limit_s);
    for (;;) {
        pid_t got = waitpid(pid, &status, WNOHANG);
        if (got == pid || (got < 0 && errno != EINTR))
            return status;
        if (std::chrono::steady_clock::now() >= end)
            break;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    ADD_FAILURE() << "the program (pid " << pid << ") did not end within " << limit_s << " s";
    kill(pid, SIGKILL);
    waitpid(pid, &status, 0);
    return status;
}

struct GameResult {
    int status; // exit status, -1 when the program did not exit normally
    std::string out, err;
};

#ifdef TARVEN_GAME_EXE
inline pid_t start_game(const GameLaunch &g)
{
    return start_program(TARVEN_GAME_EXE, g);
}

// A scratch folder "<temp>/<tag>-<pid>" for a game run, with the game's
// working folder "cwd", removed however the test ends.
struct GameDir {
    std::filesystem::path dir;
    explicit GameDir(const std::string &tag) : dir(fresh_temp_dir(tag))
    {
        std::filesystem::create_directories(dir / "cwd");
    }
    ~GameDir() { remove_tree(dir.string()); }
    GameDir(const GameDir &) = delete;
    GameDir &operator=(const GameDir &) = delete;
    std::string path(const char *name) const { return (dir / name).string(); }
};

// Runs the game of the launch in dir/cwd as run_game_in below does (its
// folder and output files are set here).
inline GameResult run_game_in(const std::filesystem::path &dir, GameLaunch g)
{
    g.cwd = (dir / "cwd").string();
    g.out_path = (dir / "out").string();
    g.err_path = (dir / "err").string();
    int st = wait_program(start_game(g));
    GameResult r;
    r.status = WIFEXITED(st) ? WEXITSTATUS(st) : -1;
    r.out = read_text(g.out_path);
    r.err = read_text(g.err_path);
    return r;
}

// Runs the game with the arguments (and environment variables) in dir/cwd
// (so no file of the test's own directory is found by accident), headless,
// no input; its standard output and error are kept in dir/out and dir/err
// and returned.
inline GameResult run_game_in(const std::filesystem::path &dir, const std::vector<std::string> &args,
                              const std::vector<std::pair<std::string, std::string>> &env = {})
{
    GameLaunch g;
    g.args = args;
    g.env = env;
    return run_game_in(dir, g);
}
#endif
