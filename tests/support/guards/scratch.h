#pragma once
// For test programs: a scratch working folder of the running test (made,
// entered, and left and removed at the end of its scope), and the standard
// output of a shell command.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <string>

struct ScratchCwd {
    std::filesystem::path dir, old;
    explicit ScratchCwd(const std::string &tag)
    {
        old = std::filesystem::current_path();
        dir = std::filesystem::path(TARVEN_BIN_DIR) / "tests" /
              (tag + "-" + std::to_string(::getpid()) + "-" +
               testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::remove_all(dir);
        std::filesystem::create_directories(dir);
        std::filesystem::current_path(dir);
    }
    ~ScratchCwd()
    {
        std::error_code ec;
        std::filesystem::current_path(old, ec);
        std::filesystem::remove_all(dir, ec);
    }
    ScratchCwd(const ScratchCwd &) = delete;
    ScratchCwd &operator=(const ScratchCwd &) = delete;
};

inline std::string command_output(const std::string &cmd)
{
    std::string out;
    if (FILE *p = popen(cmd.c_str(), "r")) {
        char buf[256];
        while (std::fgets(buf, sizeof buf, p))
            out += buf;
        pclose(p);
    }
    return out;
}
