// Program and preference directories, file checks, raw reads and synced
// writes, and the error message box.
#include "platform/plat.h"

#include <SDL3/SDL.h>
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstring>

// Wraps POSIX and SDL calls for folders and files behind plain C-style results, so callers see
// neither errno nor system types. Folder listing runs open, next until null, then close, which
// frees the handle. Raw opening, synced writing and folder syncing hand back errno values, while
// the path checks and folder makers answer 1 or 0. The program and preference folder lookups share
// one copying helper.
struct plat_dir {
    DIR *d;
};

plat_dir *plat_dir_open(const char *path)
{
    DIR *d = opendir(path && path[0] ? path : ".");
    if (!d)
        return nullptr;
    plat_dir *dir = new plat_dir;
    dir->d = d;
    return dir;
}

// The name lies in storage owned by the open folder: copy it before the next call or the close.
// Null means the end or a read error alike, and "." and ".." are listed too.
const char *plat_dir_next(plat_dir *dir)
{
    if (!dir)
        return nullptr;
    struct dirent *e = readdir(dir->d);
    return e ? e->d_name : nullptr;
}

void plat_dir_close(plat_dir *dir)
{
    if (!dir)
        return;
    closedir(dir->d);
    delete dir;
}

int plat_is_regular_file(const char *path)
{
    struct stat st;
    return path && stat(path, &st) == 0 && S_ISREG(st.st_mode);
}

int plat_path_exists(const char *path)
{
    struct stat st;
    return path && stat(path, &st) == 0;
}

int plat_raw_open_read(const char *path, size_t *size, int *err)
{
    *size = 0;
    *err = 0;
    int fd = path ? open(path, O_RDONLY | O_CLOEXEC) : -1;
    if (fd < 0) {
        *err = path && errno ? errno : ENOENT;
        return -1;
    }
    struct stat st;
    // The size stays 0 for an empty file, a pipe or device, or a failed fstat, yet the descriptor
    // is still returned; 0 therefore does not prove that there is nothing to read.
    if (fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && st.st_size > 0)
        *size = (size_t)st.st_size;
    return fd;
}

long plat_raw_read(int fd, void *buf, size_t len)
{
    for (;;) {
        ssize_t got = read(fd, buf, len);
        // Only an interrupted read is repeated. A short count goes to the caller as it is, and 0
        // means end of file.
        if (got >= 0 || errno != EINTR)
            return (long)got;
    }
}

int plat_write_file_synced(const char *path, const void *data, size_t len, int *opened)
{
    if (opened)
        *opened = 0;
    // O_TRUNC empties an existing file here, so once *opened is 1 the old contents are gone even
    // if a later step fails.
    int fd = path ? open(path, O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644) : -1;
    if (fd < 0)
        return path && errno ? errno : ENOENT;
    if (opened)
        *opened = 1;
    int err = 0;
    const char *p = (const char *)data;
    while (len > 0 && !err) {
        ssize_t w = write(fd, p, len);
        if (w < 0 && errno == EINTR)
            continue;
        if (w <= 0)
            err = w < 0 && errno ? errno : EIO;
        else {
            // A write may take only part: of 10 bytes with 4 taken, the loop goes on at byte 4
            // with 6 left.
            p += w;
            len -= (size_t)w;
        }
    }
    if (!err && fsync(fd) != 0)
        err = errno ? errno : EIO;
    // The descriptor is closed even after an error, but the first error is the one reported.
    if (close(fd) != 0 && !err)
        err = errno ? errno : EIO;
    return err;
}

int plat_sync_dir(const char *path)
{
    int fd = open(path && path[0] ? path : ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return errno ? errno : EIO;
    int err = fsync(fd) == 0 ? 0 : (errno ? errno : EIO);
    close(fd);
    // A folder that cannot be synced (some file systems refuse it) keeps
    // its entries as the system writes them.
    return err == EINVAL ? 0 : err;
}

void plat_file_size_errors(void)
{
    // With the signal ignored, a write beyond the file size limit fails with EFBIG instead of
    // ending the process.
    signal(SIGXFSZ, SIG_IGN);
}

int plat_make_dir(const char *path)
{
    if (!path || !*path)
        return 0;
    struct stat st;
    if (stat(path, &st) == 0)
        return S_ISDIR(st.st_mode) ? 1 : 0;
    return SDL_CreateDirectory(path) ? 1 : 0;
}

// Copies an SDL path into dst without its trailing separators (the first
// character always stays). 0 with an empty dst when it does not fit.
static int dirs_copy_path(const char *path, char *dst, int dst_len)
{
    if (!path)
        return 0;
    size_t n = strlen(path);
    while (n > 1 && (path[n - 1] == '/' || path[n - 1] == '\\'))
        n--;
    // The terminator needs a byte too: 7 characters fit a dst_len of 8, 8 do not.
    if (n >= (size_t)dst_len)
        return 0;
    memcpy(dst, path, n);
    dst[n] = 0;
    return 1;
}

int plat_base_dir(char *dst, int dst_len)
{
    if (!dst || dst_len <= 0)
        return 0;
    dst[0] = 0;
    return dirs_copy_path(SDL_GetBasePath(), dst, dst_len);
}

int plat_pref_dir(const char *app, char *dst, int dst_len)
{
    if (!dst || dst_len <= 0)
        return 0;
    dst[0] = 0;
    char *path = SDL_GetPrefPath(nullptr, app);
    int ok = dirs_copy_path(path, dst, dst_len);
    // The caller owns the string from SDL_GetPrefPath, so it is freed even when it did not fit;
    // the one from SDL_GetBasePath stays SDL's.
    SDL_free(path);
    return ok;
}

bool plat_message_box(const char *title, const char *text)
{
    return SDL_ShowSimpleMessageBox(SDL_MESSAGEBOX_ERROR, title ? title : "", text ? text : "", nullptr);
}
