#pragma once
// Runs the game program as a user would, from a test's scratch folder.
#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "tests/support/run_log.h"

// s as one shell word.
inline std::string shell_quote(const std::string &s)
{
    std::string r = "'";
    for (char c : s)
        r += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return r + "'";
}

struct GameResult {
    int status; // exit status, -1 when the program did not exit normally
    std::string out, err;
};

#ifdef TARVEN_GAME_EXE
// Runs the game with the arguments in dir/cwd (so no file of the test's own
// directory is found by accident), headless, no input; its standard output
// and error are kept in dir/out and dir/err and returned.
inline GameResult run_game_in(const std::filesystem::path &dir, const std::vector<std::string> &args)
{
    std::string cmd = "cd " + shell_quote((dir / "cwd").string()) +
                      " && SDL_VIDEO_DRIVER=offscreen SDL_AUDIO_DRIVER=dummy " + shell_quote(TARVEN_GAME_EXE);
    for (const std::string &a : args)
        cmd += " " + shell_quote(a);
    cmd += " >" + shell_quote((dir / "out").string()) + " 2>" + shell_quote((dir / "err").string()) + " </dev/null";
    int st = std::system(cmd.c_str());
    GameResult r;
    r.status = (st != -1 && WIFEXITED(st)) ? WEXITSTATUS(st) : -1;
    r.out = read_text((dir / "out").string());
    r.err = read_text((dir / "err").string());
    return r;
}
#endif
