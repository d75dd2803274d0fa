#pragma once
// Stores command-line arguments as main would, the program name first.
#include <string>
#include <vector>

#include "engine/base/args.h"

inline void set_args(std::vector<std::string> args)
{
    args.insert(args.begin(), "tarven");
    std::vector<char *> argv;
    for (std::string &a : args)
        argv.push_back(a.data());
    InitArgs((int)argv.size(), argv.data());
}
