// Whole-file reads, and checked whole-file writes through a temporary file.
#include "engine/game/safewrite.h"

#include <cerrno>
#include <cstdio>
#include <string>

long Safe_write_fail_at = -1;

int safe_write_file(const char *path, const uint8_t *data, size_t size)
{
    std::string temp = std::string(path) + ".tmp";
    FILE *f = std::fopen(temp.c_str(), "wb");
    if (!f)
        return errno ? errno : EIO;
    int err = 0;
    size_t want = size;
    if (Safe_write_fail_at >= 0 && (size_t)Safe_write_fail_at < size)
        want = (size_t)Safe_write_fail_at;
    if (want && std::fwrite(data, 1, want, f) != want)
        err = errno ? errno : EIO;
    else if (want != size)
        err = ENOSPC;
    if (std::fclose(f) != 0 && !err)
        err = errno ? errno : EIO;
    if (!err && std::rename(temp.c_str(), path) != 0)
        err = errno ? errno : EIO;
    if (err)
        std::remove(temp.c_str());
    return err;
}

int read_whole_file(const char *path, std::vector<uint8_t> &out)
{
    out.clear();
    FILE *f = std::fopen(path, "rb");
    if (!f)
        return errno ? errno : ENOENT;
    uint8_t buf[16384];
    size_t got;
    while ((got = std::fread(buf, 1, sizeof buf, f)) > 0)
        out.insert(out.end(), buf, buf + got);
    int bad = std::ferror(f);
    std::fclose(f);
    return bad ? EIO : 0;
}
