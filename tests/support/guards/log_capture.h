#pragma once
// The game log's lines as a test sees them (Zol_log_sink = test_log_sink),
// each without its line end.
#include <string>
#include <vector>

inline std::vector<std::string> Test_log;

inline void test_log_sink(const char *line)
{
    std::string s = line;
    if (!s.empty() && s.back() == '\n')
        s.pop_back();
    Test_log.push_back(s);
}

// 1 when a captured line equals `line`.
inline bool test_logged(const std::string &line)
{
    for (const std::string &l : Test_log)
        if (l == line)
            return true;
    return false;
}

// 1 when a captured line begins with `prefix`.
inline bool test_logged_prefix(const std::string &prefix)
{
    for (const std::string &l : Test_log)
        if (l.compare(0, prefix.size(), prefix) == 0)
            return true;
    return false;
}
