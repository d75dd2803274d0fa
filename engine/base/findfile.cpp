// Case-insensitive file lookup with a per-directory cache of listings.
#include "engine/base/findfile.h"

#include <algorithm>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <mutex>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "engine/base/strutil.h"

namespace fs = std::filesystem;

// Turns a path written in any case into the name on disk. ff_resolve tries the path as given, then
// resolves its parent folder by recursion and hands the last component to ff_lookup, which
// searches a sorted listing of that folder held in Ff_cache. Ff_lock guards the cache: ff_resolve
// and ff_lookup expect it held, and since the mutex is not recursive, nothing running under it may
// call a function that takes it. Opening a file for writing drops its folder's listing, while
// findfile_list reads the disk directly and uses neither cache nor lock.
struct ff_listing {
    fs::file_time_type mtime;
    // Read soon after the directory changed: the coarse time stamps may not
    // show a later change, so a miss reads the listing again.
    bool hot;
    // (folded name, name on disk), sorted; equal folds keep byte order.
    std::vector<std::pair<std::string, std::string>> names;
};

// Cached directories; the whole cache is dropped when it grows past this.
constexpr size_t FF_MAX_DIRS = 512;

static std::mutex Ff_lock;
static std::unordered_map<std::string, ff_listing> Ff_cache;

static std::string ff_fold_str(const std::string &s)
{
    std::string r(s);
    for (char &c : r)
        c = (char)str_fold((unsigned char)c);
    return r;
}

// Absolute and normalised, so "data" and "./data" share one entry, and a relative name does not
// hit the wrong entry after the working directory changes.
static std::string ff_cache_key(const std::string &dir)
{
    std::error_code ec;
    fs::path p = fs::absolute(dir.empty() ? fs::path(".") : fs::path(dir), ec);
    if (ec)
        return dir;
    return p.lexically_normal().string();
}

static bool ff_exists(const std::string &path)
{
    std::error_code ec;
    return fs::exists(fs::status(path, ec));
}

// A time that cannot be read comes back as min(), which ff_read_listing marks hot, so a miss in
// such a folder is never trusted.
static fs::file_time_type ff_dir_mtime(const std::string &dir)
{
    std::error_code ec;
    fs::file_time_type t = fs::last_write_time(dir.empty() ? fs::path(".") : fs::path(dir), ec);
    return ec ? fs::file_time_type::min() : t;
}

static void ff_read_listing(const std::string &dir, ff_listing &l)
{
    l.names.clear();
    // Taken before the names are read: a change during the reading then leaves an older stamp
    // here, and the next miss sees the difference and reads again.
    l.mtime = ff_dir_mtime(dir);
    l.hot = l.mtime == fs::file_time_type::min() ||
            fs::file_time_type::clock::now() - l.mtime < std::chrono::seconds(2);
    std::error_code ec;
    fs::directory_iterator it(dir.empty() ? fs::path(".") : fs::path(dir), ec);
    if (ec)
        return;
    for (; it != fs::directory_iterator(); it.increment(ec)) {
        if (ec)
            break;
        std::string name = it->path().filename().string();
        l.names.emplace_back(ff_fold_str(name), name);
    }
    // The binary search in ff_lookup depends on this order.
    std::sort(l.names.begin(), l.names.end());
}

// Finds `base` in the directory `dir` (already resolved) ignoring case.
// Caller holds the lock.
static bool ff_lookup(const std::string &dir, const std::string &base, std::string &found)
{
    std::string key = ff_cache_key(dir);
    std::string folded = ff_fold_str(base);
    auto it = Ff_cache.find(key);
    bool fresh = false;
    if (it == Ff_cache.end()) {
        // Emptying comes before the insertion, since clearing afterwards would destroy the entry
        // that `it` points at.
        if (Ff_cache.size() >= FF_MAX_DIRS)
            Ff_cache.clear();
        it = Ff_cache.emplace(key, ff_listing()).first;
        ff_read_listing(dir, it->second);
        fresh = true;
    }
    // The first pass may use a cached listing. If that listing names a file that is gone, or has a
    // miss that cannot be trusted, it is read again for the second pass. A listing read in this
    // call gets one pass only.
    for (int pass = 0; pass < 2; pass++) {
        auto &names = it->second.names;
        // The empty second string sorts before every real name, so this lands on the first of
        // several equal folds: with "Map.dat" and "map.dat" on disk, "MAP.DAT" finds "Map.dat".
        auto hit = std::lower_bound(names.begin(), names.end(), std::make_pair(folded, std::string()));
        if (hit != names.end() && hit->first == folded) {
            std::string path = dir.empty() ? hit->second : (dir == "/" ? "/" + hit->second : dir + "/" + hit->second);
            if (ff_exists(path)) {
                found = path;
                return true;
            }
        } else if (!fresh && !it->second.hot && it->second.mtime == ff_dir_mtime(dir)) {
            return false; // a miss in an unchanged directory
        }
        if (fresh)
            return false;
        ff_read_listing(dir, it->second);
        fresh = true;
    }
    return false;
}

// `out` is written only on success. The recursion works on ever shorter prefixes, so it ends at an
// existing prefix, at the root or at a single relative component.
static bool ff_resolve(const std::string &path, std::string &out)
{
    if (path.empty())
        return false;
    if (ff_exists(path)) {
        out = path;
        return true;
    }
    size_t end = path.size();
    // Stopping at one character keeps "/" from shrinking to an empty path.
    while (end > 1 && path[end - 1] == '/')
        end--;
    if (end < path.size()) {
        // Trailing separators: resolve the name, keep them.
        std::string r;
        if (!ff_resolve(path.substr(0, end), r))
            return false;
        out = r + path.substr(end);
        return true;
    }
    size_t slash = path.rfind('/');
    std::string dir, base;
    if (slash == std::string::npos) {
        base = path;
    } else {
        base = path.substr(slash + 1);
        // Runs of separators collapse: "a//b" gives the base "b" and the folder "a".
        size_t dend = slash;
        while (dend > 0 && path[dend - 1] == '/')
            dend--;
        if (dend == 0) {
            dir.assign(1, '/'); // not = "/": g++ 12 -O3 warns of a memcpy overlap there
        } else if (!ff_resolve(path.substr(0, dend), dir)) {
            return false;
        }
    }
    // Directory iteration skips "." and "..", so a listing could never match them; they are
    // checked on the disk instead.
    if (base == "." || base == "..") {
        std::string p = dir.empty() ? base : (dir == "/" ? "/" + base : dir + "/" + base);
        if (!ff_exists(p))
            return false;
        out = p;
        return true;
    }
    return ff_lookup(dir, base, out);
}

// A null path gives 0 and an empty text. The result tells only whether something matched, not
// whether `out` was large enough for it.
int findfile_resolve(const char *path, char *out, size_t size)
{
    std::string r;
    int ok = 0;
    if (path) {
        std::lock_guard<std::mutex> g(Ff_lock);
        ok = ff_resolve(path, r) ? 1 : 0;
    }
    if (!ok && path)
        r = path;
    if (out)
        str_copy_n(out, size, r.c_str(), r.size());
    return ok;
}

// The lock covers the lookup alone; the type is read after its release. fs::status follows
// symbolic links, so a link counts as what it points to.
static int ff_kind(const char *path, fs::file_type want)
{
    std::string r;
    if (!path)
        return 0;
    {
        std::lock_guard<std::mutex> g(Ff_lock);
        if (!ff_resolve(path, r))
            return 0;
    }
    std::error_code ec;
    return fs::status(r, ec).type() == want ? 1 : 0;
}

int findfile_exists(const char *path)
{
    return ff_kind(path, fs::file_type::regular);
}

int findfile_is_dir(const char *path)
{
    return ff_kind(path, fs::file_type::directory);
}

// An empty string means the working directory here; only null clears the whole cache.
void findfile_invalidate(const char *dir)
{
    std::lock_guard<std::mutex> g(Ff_lock);
    if (!dir) {
        Ff_cache.clear();
        return;
    }
    Ff_cache.erase(ff_cache_key(dir));
}

FILE *findfile_fopen(const char *path, const char *mode)
{
    if (!path || !mode || !*path)
        return nullptr;
    // "r+" counts as writing too, so it skips the directory check below and drops the folder's
    // listing.
    bool writes = std::strpbrk(mode, "wa+") != nullptr;
    std::string r;
    std::string dir;
    {
        std::lock_guard<std::mutex> g(Ff_lock);
        if (!ff_resolve(path, r)) {
            if (!writes)
                return nullptr;
            // A new file: its folder may still be named in another case.
            std::string p(path);
            size_t slash = p.rfind('/');
            if (slash != std::string::npos && slash > 0) {
                // Only the folder part is corrected: "Saves/New.SG" with "SAVES" on disk becomes
                // "SAVES/New.SG", and the new file keeps the caller's spelling.
                std::string d;
                if (ff_resolve(p.substr(0, slash), d))
                    r = d + p.substr(slash);
                else
                    r = p;
            } else {
                r = p;
            }
        }
    }
    // On POSIX systems fopen can open a directory for reading and fail only at the first read, so
    // directories are turned away here.
    if (!writes) {
        std::error_code ec;
        if (fs::is_directory(fs::status(r, ec)))
            return nullptr;
    }
    FILE *f = std::fopen(r.c_str(), mode);
    // Dropped after the open, not before: otherwise another thread could cache a listing without
    // the new file in between.
    if (writes) {
        size_t slash = r.rfind('/');
        std::string d = slash == std::string::npos ? std::string() : (slash == 0 ? "/" : r.substr(0, slash));
        std::lock_guard<std::mutex> g(Ff_lock);
        Ff_cache.erase(ff_cache_key(d));
    }
    return f;
}

// `dir` must be spelled as on disk. The names are collected and sorted before the first callback,
// which runs without the lock, so `fn` may change the folder or call back into this module.
int findfile_list(const char *dir, void (*fn)(const char *name, void *ctx), void *ctx)
{
    std::error_code ec;
    fs::path where = (!dir || !*dir) ? fs::path(".") : fs::path(dir);
    fs::directory_iterator it(where, ec);
    if (ec)
        return -1;
    std::vector<std::string> names;
    for (; it != fs::directory_iterator(); it.increment(ec)) {
        if (ec)
            break;
        std::error_code fec;
        if (it->is_regular_file(fec))
            names.push_back(it->path().filename().string());
    }
    std::sort(names.begin(), names.end());
    for (const std::string &n : names)
        fn(n.c_str(), ctx);
    return (int)names.size();
}
