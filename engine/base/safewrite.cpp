// Whole-file reads, and checked whole-file writes through a temporary file.
#include "engine/base/safewrite.h"

#include <cerrno>
#include <cstdio>
#include <string>

#include "platform/plat.h"

long Safe_write_fail_at = -1;
int Safe_write_fail_call;
int Safe_write_fail_rename;
int Safe_write_fail_rename_call;
int Safe_write_failed_step;

int safe_rename_file(const char *from, const char *to)
{
    if (Safe_write_fail_rename)
        return EXDEV;
    if (Safe_write_fail_rename_call > 0 && --Safe_write_fail_rename_call == 0)
        return EPERM;
    return std::rename(from, to) == 0 ? 0 : (errno ? errno : EIO);
}

// The bytes a write may take under the test seams: 1 when the write is to
// fail after them, as on a full disk.
static int seam(size_t size, size_t *want)
{
    *want = size;
    if (Safe_write_fail_call > 0 && --Safe_write_fail_call == 0) {
        *want = 0;
        return 1;
    }
    if (Safe_write_fail_at >= 0 && (size_t)Safe_write_fail_at < size) {
        *want = (size_t)Safe_write_fail_at;
        return 1;
    }
    return 0;
}

int write_synced_file(const char *path, const uint8_t *data, size_t size)
{
    Safe_write_failed_step = SAFE_WRITE_OK;
    size_t want;
    int cut = seam(size, &want);
    int opened = 0;
    int err = plat_write_file_synced(path, data, want, &opened);
    if (!err && cut)
        err = ENOSPC;
    if (err)
        Safe_write_failed_step = opened ? SAFE_WRITE_WRITE : SAFE_WRITE_OPEN;
    return err;
}

// Syncs the folder that holds path: 0 or the error.
static int sync_parent_dir(const char *path)
{
    std::string dir(path);
    size_t slash = dir.find_last_of('/');
    dir = slash == std::string::npos ? std::string(".") : dir.substr(0, slash > 0 ? slash : 1);
    return plat_sync_dir(dir.c_str());
}

// The temporary file's bytes through stdio: 0 or the error.
static int write_plain(const char *temp, const uint8_t *data, size_t size)
{
    FILE *f = std::fopen(temp, "wb");
    if (!f) {
        Safe_write_failed_step = SAFE_WRITE_OPEN;
        return errno ? errno : EIO;
    }
    int err = 0;
    size_t want;
    int cut = seam(size, &want);
    if (want > 0 && std::fwrite(data, 1, want, f) != want)
        err = errno ? errno : EIO;
    else if (cut)
        err = ENOSPC;
    if (err)
        Safe_write_failed_step = SAFE_WRITE_WRITE;
    if (std::fclose(f) != 0 && !err) {
        err = errno ? errno : EIO;
        Safe_write_failed_step = SAFE_WRITE_CLOSE;
    }
    return err;
}

static int write_replacing(const char *path, const uint8_t *data, size_t size, int synced)
{
    std::string temp = std::string(path) + ".tmp";
    Safe_write_failed_step = SAFE_WRITE_OK;
    int err = synced ? write_synced_file(temp.c_str(), data, size) : write_plain(temp.c_str(), data, size);
    if (!err) {
        err = safe_rename_file(temp.c_str(), path);
        if (err)
            Safe_write_failed_step = SAFE_WRITE_RENAME;
    }
    if (err) {
        // Only a file this write made goes (a folder of that name stays).
        if (Safe_write_failed_step != SAFE_WRITE_OPEN && plat_is_regular_file(temp.c_str()))
            std::remove(temp.c_str());
        return err;
    }
    return synced ? sync_parent_dir(path) : 0;
}

int safe_write_file(const char *path, const uint8_t *data, size_t size)
{
    return write_replacing(path, data, size, 0);
}

int safe_write_file_synced(const char *path, const uint8_t *data, size_t size)
{
    return write_replacing(path, data, size, 1);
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

int read_whole_file(const char *path, std::vector<uint8_t> &out)
{
    return read_all(path, out);
}
int read_whole_file(const char *path, file_bytes &out)
{
    return read_all(path, out);
}
