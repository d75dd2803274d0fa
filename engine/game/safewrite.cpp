// Whole-file reads, and checked whole-file writes through a temporary file.
#include "engine/game/safewrite.h"

#include <cerrno>
#include <cstdio>
#include <string>

#include "platform/plat.h"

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

// Into room for one byte past the size found: a file that keeps its size
// ends with a short read and a read that finds its end. Room runs out only
// for a file that grew (or has no size, a pipe); it doubles then.
template <class Bytes> static int read_all(const char *path, Bytes &out)
{
    out.clear();
    size_t guess;
    int err;
    int fd = plat_raw_open_read(path, &guess, &err);
    if (fd < 0)
        return err;
    out.resize(guess > 0 ? guess + 1 : 4096);
    size_t have = 0;
    long got;
    for (;;) {
        if (have == out.size())
            out.resize(2 * have);
        got = plat_raw_read(fd, out.data() + have, out.size() - have);
        if (got <= 0)
            break;
        have += (size_t)got;
    }
    plat_raw_close(fd);
    out.resize(have);
    return got < 0 ? EIO : 0;
}

int read_whole_file(const char *path, std::vector<uint8_t> &out) { return read_all(path, out); }
int read_whole_file(const char *path, file_bytes &out) { return read_all(path, out); }
