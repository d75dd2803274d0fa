#pragma once
// Helpers for tests that run the code in a child process (death tests).
#include <cstdio>
#include <string>
#include <unistd.h>

// A regular expression matching exactly the text s.
inline std::string lit_re(const std::string &s)
{
    std::string r;
    for (char c : s) {
        if (std::string(".[]{}()\\*+?^$|").find(c) != std::string::npos)
            r += '\\';
        r += c;
    }
    return r;
}

// The whole output of the child is exactly s.
inline std::string only_re(const std::string &s)
{
    return "^" + lit_re(s) + "$";
}

// In the child: standard output joins standard error, both unbuffered, so
// a death test sees both streams in the order they were written.
inline void join_stdout_to_stderr()
{
    fflush(stdout);
    dup2(2, 1);
    setvbuf(stdout, nullptr, _IONBF, 0);
    setvbuf(stderr, nullptr, _IONBF, 0);
}
