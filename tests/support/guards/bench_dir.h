#pragma once
// A folder of a benchmark program's own below the temporary folder, made
// when the object is and removed with all it holds when it goes (at exit
// for a static one).
#include <filesystem>
#include <string>
#include <system_error>
#include <unistd.h>

struct BenchDir {
    std::filesystem::path path;
    explicit BenchDir(const std::string &tag)
        : path(std::filesystem::temp_directory_path() / ("tarven-bench-" + tag + "-" + std::to_string(::getpid())))
    {
        std::filesystem::create_directories(path);
    }
    ~BenchDir()
    {
        std::error_code ec;
        std::filesystem::remove_all(path, ec);
    }
    BenchDir(const BenchDir &) = delete;
    BenchDir &operator=(const BenchDir &) = delete;
};
