#pragma once
// The files of a user folder as names and bytes, for the tests of saves
// that fail or stop: a folder's files taken and put back whole, and the
// files of one save slot among them.
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <string>
#include <vector>

#include "engine/base/sha256.h"

using folder_bytes = std::map<std::string, std::vector<uint8_t>>;

// Every regular file below dir, by its name relative to dir ("SAVE/SG4.LS").
inline folder_bytes folder_files(const std::filesystem::path &dir)
{
    folder_bytes out;
    std::error_code ec;
    for (auto it = std::filesystem::recursive_directory_iterator(dir, ec);
         !ec && it != std::filesystem::recursive_directory_iterator(); it.increment(ec)) {
        if (!it->is_regular_file())
            continue;
        std::ifstream f(it->path(), std::ios::binary);
        out[std::filesystem::relative(it->path(), dir).generic_string()] = std::vector<uint8_t>(
            (std::istreambuf_iterator<char>(f)), std::istreambuf_iterator<char>());
    }
    return out;
}

// Empties dir and writes the files into it.
inline void put_folder_files(const std::filesystem::path &dir, const folder_bytes &files)
{
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    for (const auto &[name, bytes] : files) {
        std::filesystem::path p = dir / name;
        std::filesystem::create_directories(p.parent_path());
        std::ofstream f(p, std::ios::binary);
        f.write((const char *)bytes.data(), (std::streamsize)bytes.size());
    }
}

// The files of screen slot n: its record SG<n>.SG, its stock copy
// THESTORE.<n+1>, and SAVE's table SG<n+1>.LS and level states SG<n+1>_*.
inline folder_bytes slot_files_of(const folder_bytes &all, int n)
{
    const std::string s = std::to_string(n + 1);
    folder_bytes out;
    for (const auto &[name, bytes] : all)
        if (name == "SG" + std::to_string(n) + ".SG" || name == "THESTORE." + s || name == "SAVE/SG" + s + ".LS" ||
            name.rfind("SAVE/SG" + s + "_", 0) == 0)
            out[name] = bytes;
    return out;
}

// The names that a save left unfinished: ".tmp" files and commit records.
inline std::vector<std::string> unfinished_files(const folder_bytes &all)
{
    std::vector<std::string> out;
    for (const auto &f : all) {
        const std::string &n = f.first;
        if ((n.size() > 4 && n.compare(n.size() - 4, 4, ".tmp") == 0) ||
            (n.size() > 4 && n.compare(n.size() - 4, 4, ".SET") == 0))
            out.push_back(n);
    }
    return out;
}

// The line of a commit record that puts these bytes under the name.
inline std::string record_put_line(const std::string &name, const std::vector<uint8_t> &bytes)
{
    char sum[65];
    sha256_hex(bytes.data(), bytes.size(), sum);
    return "put " + std::to_string(bytes.size()) + " " + sum + " " + name + "\n";
}
