// Whole-file reads, and checked whole-file writes through a temporary file.
#include "engine/game/safewrite.h"

#include <cerrno>
#include <cstdio>
#include <string>

long Safe_write_fail_at = -1;
int Safe_write_fail_rename;
int Safe_write_failed_step;

int safe_rename_file(const char *from, const char *to)
{
    if (Safe_write_fail_rename)
        return EXDEV;
    return std::rename(from, to) == 0 ? 0 : (errno ? errno : EIO);
}

int safe_write_file(const char *path, const uint8_t *data, size_t size)
{
    std::string temp = std::string(path) + ".tmp";
    Safe_write_failed_step = SAFE_WRITE_OK;
    FILE *f = std::fopen(temp.c_str(), "wb");
    if (!f) {
        Safe_write_failed_step = SAFE_WRITE_OPEN;
        return errno ? errno : EIO;
    }
    int err = 0;
    size_t want = size;
    if (Safe_write_fail_at >= 0 && (size_t)Safe_write_fail_at < size)
        want = (size_t)Safe_write_fail_at;
    if (want > 0 && std::fwrite(data, 1, want, f) != want)
        err = errno ? errno : EIO;
    else if (want != size)
        err = ENOSPC;
    if (err)
        Safe_write_failed_step = SAFE_WRITE_WRITE;
    if (std::fclose(f) != 0 && !err) {
        err = errno ? errno : EIO;
        Safe_write_failed_step = SAFE_WRITE_CLOSE;
    }
    if (!err) {
        err = safe_rename_file(temp.c_str(), path);
        if (err)
            Safe_write_failed_step = SAFE_WRITE_RENAME;
    }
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
    // One read for a file whose size is known; the loop takes what is left.
    if (std::fseek(f, 0, SEEK_END) == 0) {
        long size = std::ftell(f);
        std::rewind(f);
        if (size > 0) {
            out.resize((size_t)size);
            out.resize(std::fread(out.data(), 1, out.size(), f));
        }
    }
    uint8_t buf[16384];
    size_t got;
    while ((got = std::fread(buf, 1, sizeof buf, f)) > 0)
        out.insert(out.end(), buf, buf + got);
    int bad = std::ferror(f);
    std::fclose(f);
    return bad ? EIO : 0;
}
