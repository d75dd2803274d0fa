#pragma once
// Temporary folders and the run logs a test reads back from them.
#include <gtest/gtest.h>

#include <cstdlib>
#include <dirent.h>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <unistd.h>
#include <vector>

// A new empty folder "/tmp/tarven-<tag>-XXXXXX"; "" (and a test failure)
// when it cannot be made.
inline std::string make_temp_dir(const std::string &tag)
{
    std::string templ = "/tmp/tarven-" + tag + "-XXXXXX";
    std::vector<char> buf(templ.begin(), templ.end());
    buf.push_back(0);
    if (!mkdtemp(buf.data())) {
        ADD_FAILURE() << "cannot make " << templ;
        return "";
    }
    return buf.data();
}

// The whole file as text ("" when it cannot be read).
inline std::string read_text(const std::string &path)
{
    std::ifstream f(path, std::ios::binary);
    std::stringstream ss;
    ss << f.rdbuf();
    return ss.str();
}

// The text's lines without their line ends.
inline std::vector<std::string> split_lines(const std::string &text)
{
    std::vector<std::string> lines;
    std::stringstream ss(text);
    std::string line;
    while (std::getline(ss, line))
        lines.push_back(line);
    return lines;
}

// The path of the run log (a "*.log" file) in the folder; "" when none.
inline std::string find_log(const std::string &folder)
{
    std::string found;
    if (DIR *d = opendir(folder.c_str())) {
        while (dirent *e = readdir(d)) {
            std::string n = e->d_name;
            if (n.size() > 4 && n.substr(n.size() - 4) == ".log")
                found = folder + "/" + n;
        }
        closedir(d);
    }
    return found;
}

#ifdef TARVEN_BIN_DIR
// The path of `name` in the build's folder `folder` that keeps one test
// program's files; the folder is made on use (tests run in any order).
inline std::string bin_tmp_path(const std::string &folder, const std::string &name)
{
    std::string dir = std::string(TARVEN_BIN_DIR) + "/" + folder;
    std::filesystem::create_directories(dir);
    return dir + "/" + name;
}
#endif

// Makes a new temporary folder (as make_temp_dir) the current directory,
// keeping the one before in `*old_cwd`; "" (and a test failure) on failure.
inline std::string enter_temp_dir(const std::string &tag, std::string *old_cwd)
{
    char buf[1024];
    if (!getcwd(buf, sizeof buf)) {
        ADD_FAILURE() << "cannot read the current directory";
        return "";
    }
    *old_cwd = buf;
    std::string dir = make_temp_dir(tag);
    if (dir.empty())
        return "";
    if (chdir(dir.c_str()) != 0) {
        ADD_FAILURE() << "cannot enter " << dir;
        return "";
    }
    return dir;
}

// The folder "<temp>/<tag>-<pid><suffix>", emptied and made anew.
inline std::filesystem::path fresh_temp_dir(const std::string &tag, const std::string &suffix = "")
{
    namespace fs = std::filesystem;
    fs::path dir = fs::temp_directory_path() / (tag + "-" + std::to_string(::getpid()) + suffix);
    fs::remove_all(dir);
    fs::create_directories(dir);
    return dir;
}

// Removes the folder and all below it; a test failure when that fails.
inline void remove_tree(const std::string &path)
{
    std::error_code ec;
    std::filesystem::remove_all(path, ec);
    if (ec)
        ADD_FAILURE() << "cannot remove " << path << ": " << ec.message();
}
