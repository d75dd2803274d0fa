// Fuzz target: a save's commit record and the small save folder it lies
// in, both from the input, finished as a start finishes it. Nothing outside
// the folder is ever touched; a refused record changes no file; a finished
// one is gone. Then the slots' recovery runs over the same folder.
//
// The input is the record, a zero byte, then the folder's files, each a
// name line, one byte of length and that many bytes. A name keeps only the
// characters of save names and at most one "SAVE/" in front.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <string>
#include <vector>

#include "engine/base/datafiles.h"
#include "engine/base/fileset.h"
#include "engine/saves/levelstore.h"
#include "tests/fuzz/fuzz_support.h"

namespace fs = std::filesystem;

typedef std::map<std::string, std::vector<uint8_t>> tree;

// Every file below dir with its bytes (folders as an empty name entry).
static tree snapshot(const fs::path &dir)
{
    tree out;
    std::error_code ec;
    for (auto it = fs::recursive_directory_iterator(dir, ec); !ec && it != fs::recursive_directory_iterator();
         it.increment(ec)) {
        std::string name = fs::relative(it->path(), dir).generic_string();
        if (!it->is_regular_file()) {
            out[name + "/"];
            continue;
        }
        std::ifstream f(it->path(), std::ios::binary);
        out[name] = std::vector<uint8_t>((std::istreambuf_iterator<char>(f)), std::istreambuf_iterator<char>());
    }
    return out;
}

// The entries of a snapshot of the root outside its user folder.
static tree outside_of(tree t)
{
    for (auto it = t.begin(); it != t.end();)
        it = it->first.compare(0, 5, "user/") == 0 ? t.erase(it) : std::next(it);
    return t;
}

// A name of the input as a save file's name, "" when nothing is left.
static std::string save_name(const std::string &raw)
{
    std::string rest = raw, out;
    if (rest.compare(0, 5, "SAVE/") == 0) {
        out = "SAVE/";
        rest = rest.substr(5);
    }
    std::string kept;
    for (char c : rest)
        if ((c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' || (c == '.' && !kept.empty()))
            kept += c;
    if (kept.empty() || kept.find("..") != std::string::npos)
        return "";
    return out + kept;
}

static void body(const uint8_t *data, size_t size)
{
    const fs::path root = fuzz_data_dir() + "/commit";
    fs::remove_all(root);
    const fs::path base = root / "user";
    fs::create_directories(base / "SAVE");
    // Files beside the folder and above it that no record may reach.
    std::ofstream(root / "SG4.LS", std::ios::binary) << "outside";
    std::ofstream(root / "user.SG3.SG", std::ios::binary) << "outside";

    const uint8_t *end = data + size, *zero = (const uint8_t *)std::memchr(data, 0, size);
    std::string record((const char *)data, zero ? (size_t)(zero - data) : size);
    for (const uint8_t *p = zero ? zero + 1 : end; p < end;) {
        const uint8_t *nl = (const uint8_t *)std::memchr(p, '\n', (size_t)(end - p));
        if (!nl || nl + 1 >= end)
            break;
        std::string name = save_name(std::string((const char *)p, (size_t)(nl - p)));
        size_t n = nl[1];
        p = nl + 2;
        if ((size_t)(end - p) < n)
            n = (size_t)(end - p);
        if (!name.empty() && name != "SAVE/SG4.SET")
            std::ofstream(base / name, std::ios::binary).write((const char *)p, (std::streamsize)n);
        p += n;
    }
    std::ofstream(base / "SAVE" / "SG4.SET", std::ios::binary) << record;

    const tree outside = outside_of(snapshot(root)), before = snapshot(base);
    int had = 0;
    std::string why;
    int r = fileset_finish(base.string().c_str(), "SAVE/SG4.SET", &had, &why);
    tree after = snapshot(base);
    // Only the folder's own files may change; a refused record changes
    // none, a finished one is gone.
    if (outside_of(snapshot(root)) != outside)
        std::abort();
    if (!had || (r == -1 && after != before) || (r == 1 && after.count("SAVE/SG4.SET")))
        std::abort();

    // The recovery of the slots over the folder, as a start runs it.
    std::snprintf(Zol_user_dir, sizeof Zol_user_dir, "%s", base.string().c_str());
    zolstate_settle_slots("at the start");
    if (outside_of(snapshot(root)) != outside)
        std::abort();
}

static void reset(void)
{
    Zol_user_dir[0] = 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    fuzz_setup("commitrecord");
    fuzz_run(data, size, body, reset);
    return 0;
}
