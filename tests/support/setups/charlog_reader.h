#pragma once
// The character log of a test: opened into a fresh file, read back line by
// line without the "%8.3f f%-5d " prefix of game time and frame.
#include <cstdio>
#include <fstream>
#include <string>
#include <unistd.h>
#include <vector>

#include "engine/character/character.h"

struct CharLogReader {
    std::string path;
    CharLogReader()
    {
        path = "/tmp/tarven-charlog-" + std::to_string(getpid()) + "-" + std::to_string(serial()++) + ".log";
        zol_char_log_open(path.c_str());
    }
    ~CharLogReader()
    {
        zol_char_log_open(nullptr);
        std::remove(path.c_str());
    }
    CharLogReader(const CharLogReader &) = delete;
    CharLogReader &operator=(const CharLogReader &) = delete;

    // The messages so far (the log is flushed after every line).
    std::vector<std::string> lines() const
    {
        std::vector<std::string> out;
        std::ifstream in(path);
        std::string l;
        while (std::getline(in, l)) {
            // "%8.3f f%-5d ": the frame's digits, the padding to five
            // places, then one blank.
            size_t f = l.find(" f");
            if (f == std::string::npos) {
                out.push_back(l);
                continue;
            }
            size_t p = f + 2;
            while (p < l.size() && l[p] >= '0' && l[p] <= '9')
                p++;
            if (p < f + 7)
                p = f + 7;
            out.push_back(p + 1 <= l.size() ? l.substr(p + 1) : "");
        }
        return out;
    }
    // 1 when a message equals the text; the count of messages beginning with it.
    bool has(const std::string &text) const
    {
        for (const std::string &l : lines())
            if (l == text)
                return true;
        return false;
    }
    int count_prefix(const std::string &prefix) const
    {
        int n = 0;
        for (const std::string &l : lines())
            n += l.compare(0, prefix.size(), prefix) == 0;
        return n;
    }

private:
    static int &serial()
    {
        static int n;
        return n;
    }
};
