// File routines of the tools over a small POSIX layer (stat, link, directory
// listing, unlink, statvfs, descriptors). With inst_proc.cpp (processes) the
// tools' only user of POSIX calls.
#include "tools/common/inst_files.h"

#include <cctype>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include "tools/common/inst_proc.h"

static uint8_t Copy_buf[INST_IO_BLOCK];

// ---- Names and paths ----

int inst_strlcpy(char *out, const char *src, size_t size)
{
    if (size == 0)
        return 0;
    size_t n = strlen(src);
    if (n >= size) {
        memcpy(out, src, size - 1);
        out[size - 1] = 0;
        return 0;
    }
    memcpy(out, src, n + 1);
    return 1;
}

int inst_stricmp(const char *a, const char *b)
{
    for (;; a++, b++) {
        int ca = tolower((unsigned char)*a), cb = tolower((unsigned char)*b);
        if (ca != cb || ca == 0)
            return ca - cb;
    }
}

static int is_sep(char c)
{
    return c == '/' || c == '\\';
}

const char *inst_ext(const char *path)
{
    const char *dot = nullptr;
    for (const char *p = path; *p; p++) {
        if (*p == '.')
            dot = p;
        else if (is_sep(*p))
            dot = nullptr;
    }
    return dot ? dot + 1 : path + strlen(path);
}

// ---- What is there ----

int inst_is_dir(const char *path)
{
    struct stat st;
    return stat(path, &st) == 0 && S_ISDIR(st.st_mode);
}

int inst_is_file(const char *path)
{
    struct stat st;
    return stat(path, &st) == 0 && S_ISREG(st.st_mode);
}

int inst_exists(const char *path)
{
    struct stat st;
    return lstat(path, &st) == 0;
}

int inst_is_dir_here(const char *path)
{
    struct stat st;
    return lstat(path, &st) == 0 && S_ISDIR(st.st_mode);
}

int64_t inst_file_size(const char *path)
{
    struct stat st;
    if (stat(path, &st) != 0 || S_ISDIR(st.st_mode))
        return -1;
    return (int64_t)st.st_size;
}

void inst_join(char *out, size_t size, const char *folder, const char *name)
{
    size_t n = strlen(folder);
    if (n == 0)
        snprintf(out, size, "%s", name);
    else if (is_sep(folder[n - 1]))
        snprintf(out, size, "%s%s", folder, name);
    else
        snprintf(out, size, "%s/%s", folder, name);
}

// ---- Folders, copies, links and renames ----

int inst_mkdirs(const char *path)
{
    char buf[4096];
    if (!inst_strlcpy(buf, path, sizeof buf))
        return 0;
    size_t n = strlen(buf);
    while (n > 1 && is_sep(buf[n - 1]))
        buf[--n] = 0;
    if (n == 0)
        return 0;
    for (size_t i = 1; i <= n; i++) {
        if (i < n && !is_sep(buf[i]))
            continue;
        char keep = buf[i];
        buf[i] = 0;
        if (!(i > 0 && buf[i - 1] == ':') && !inst_is_dir(buf))
            mkdir(buf, 0777);
        buf[i] = keep;
    }
    return inst_is_dir(buf);
}

int inst_copy_file(const char *src, const char *dst)
{
    int in = inst_open_read(src);
    if (in < 0)
        return 0;
    int64_t size = inst_fd_size(in);
    int out = size >= 0 ? inst_create(dst) : -1;
    int ok = out >= 0 && inst_copy_fd(in, 0, out, size, nullptr, nullptr) == size;
    inst_close(in);
    if (!inst_close(out))
        ok = 0;
    return ok;
}

int inst_unlink(const char *path)
{
    struct stat st;
    if (lstat(path, &st) != 0)
        return 1;
    if (S_ISDIR(st.st_mode))
        return 0;
    unlink(path);
    return lstat(path, &st) != 0;
}

// The Nth call fails when TARVEN_FAIL_RENAME is N, and the process is
// killed there when TARVEN_KILL_RENAME is N (one thread renames at a time).
static int rename_fails_now(void)
{
    static long fail_at = -2, kill_at = -1, calls = 0;
    if (fail_at == -2) {
        const char *v = getenv("TARVEN_FAIL_RENAME"), *k = getenv("TARVEN_KILL_RENAME");
        fail_at = v ? strtol(v, nullptr, 10) : -1;
        kill_at = k ? strtol(k, nullptr, 10) : -1;
    }
    if (++calls == kill_at)
        raise(SIGKILL);
    return calls == fail_at;
}

int inst_rename_if_there(const char *from, const char *to)
{
    if (rename_fails_now()) {
        errno = EIO;
        return 0;
    }
    if (rename(from, to) == 0)
        return 1;
    return errno == ENOENT && !inst_exists(from) ? -1 : 0;
}

int inst_rename(const char *from, const char *to)
{
    return inst_rename_if_there(from, to) == 1;
}

int inst_file_id(const char *path, uint64_t *dev, uint64_t *ino, uint64_t *stamp)
{
    struct stat st;
    if (stat(path, &st) != 0 || !S_ISREG(st.st_mode))
        return 0;
    *dev = (uint64_t)st.st_dev;
    *ino = (uint64_t)st.st_ino;
    uint64_t h = (uint64_t)st.st_size * 0x9E3779B97F4A7C15ull;
    h ^= ((uint64_t)st.st_mtim.tv_sec * 1000000000ull + (uint64_t)st.st_mtim.tv_nsec) * 0xC2B2AE3D27D4EB4Full;
    h ^= ((uint64_t)st.st_ctim.tv_sec * 1000000000ull + (uint64_t)st.st_ctim.tv_nsec) * 0x165667B19E3779F9ull;
    *stamp = h;
    return 1;
}

int inst_rmdir(const char *path)
{
    return rmdir(path) == 0;
}

int inst_link_or_copy(const char *existing, const char *newpath)
{
    inst_unlink(newpath);
    if (link(existing, newpath) == 0)
        return 1;
    return inst_copy_file(existing, newpath);
}

// ---- Listings and names found ignoring case ----

// The regular files of a folder; with sizes each is stat'ed, else only an
// entry whose kind the listing does not tell.
static int list_files(const char *folder, file_list *out, int sizes)
{
    memset(out, 0, sizeof *out);
    DIR *d = opendir(folder);
    if (!d)
        return 0;
    struct dirent *de;
    char path[4096];
    while ((de = readdir(d)) != nullptr) {
        if (strcmp(de->d_name, ".") == 0 || strcmp(de->d_name, "..") == 0)
            continue;
        struct stat st;
        st.st_size = 0;
        if (sizes || de->d_type == DT_UNKNOWN || de->d_type == DT_LNK) {
            inst_join(path, sizeof path, folder, de->d_name);
            if (stat(path, &st) != 0 || !S_ISREG(st.st_mode))
                continue;
        } else if (de->d_type != DT_REG) {
            continue;
        }
        if (out->count == out->capacity) {
            int32_t cap = out->capacity ? out->capacity * 2 : 256;
            char **names = (char **)realloc(out->names, sizeof(char *) * (size_t)cap);
            if (!names)
                break;
            out->names = names;
            uint64_t *sz = (uint64_t *)realloc(out->sizes, sizeof(uint64_t) * (size_t)cap);
            if (!sz)
                break;
            out->sizes = sz;
            out->capacity = cap;
        }
        char *name = strdup(de->d_name);
        if (!name)
            continue;
        out->names[out->count] = name;
        out->sizes[out->count] = sizes ? (uint64_t)st.st_size : 0;
        out->count++;
    }
    closedir(d);
    return 1;
}

int inst_list_dir(const char *folder, file_list *out)
{
    return list_files(folder, out, 1);
}

int inst_list_names(const char *folder, file_list *out)
{
    return list_files(folder, out, 0);
}

void inst_list_free(file_list *list)
{
    for (int32_t i = 0; i < list->count; i++)
        free(list->names[i]);
    free(list->names);
    free(list->sizes);
    memset(list, 0, sizeof *list);
}

// The exact path first, then the first listed entry of that name ignoring
// case that is a regular file (or a folder).
static int find_entry(const char *folder, const char *name, char *out, size_t size, int want_dir)
{
    char path[4096];
    inst_join(path, sizeof path, folder, name);
    if (want_dir ? inst_is_dir(path) : inst_is_file(path)) {
        snprintf(out, size, "%s", path);
        return 1;
    }
    DIR *d = opendir(folder);
    if (!d)
        return 0;
    int found = 0;
    struct dirent *de;
    while (!found && (de = readdir(d)) != nullptr) {
        if (strcmp(de->d_name, ".") == 0 || strcmp(de->d_name, "..") == 0 || inst_stricmp(de->d_name, name) != 0)
            continue;
        inst_join(path, sizeof path, folder, de->d_name);
        if (want_dir ? inst_is_dir(path) : inst_is_file(path)) {
            snprintf(out, size, "%s", path);
            found = 1;
        }
    }
    closedir(d);
    return found;
}

int inst_find_name(const char *folder, const char *name, char *out, size_t size)
{
    return find_entry(folder, name, out, size, 0);
}

int inst_find_dir(const char *folder, const char *name, char *out, size_t size)
{
    return find_entry(folder, name, out, size, 1);
}

// ---- Trees, space and safe paths ----

int inst_remove_tree(const char *path)
{
    struct stat st;
    if (lstat(path, &st) != 0)
        return 1;
    if (!S_ISDIR(st.st_mode)) {
        unlink(path);
        return lstat(path, &st) != 0;
    }
    chmod(path, st.st_mode | 0700); // a read-only folder would keep its files
    DIR *d = opendir(path);
    if (d) {
        struct dirent *de;
        char sub[4096];
        while ((de = readdir(d)) != nullptr) {
            if (strcmp(de->d_name, ".") == 0 || strcmp(de->d_name, "..") == 0)
                continue;
            inst_join(sub, sizeof sub, path, de->d_name);
            inst_remove_tree(sub);
        }
        closedir(d);
    }
    rmdir(path);
    return !inst_is_dir(path);
}

int inst_same_file(const char *a, const char *b)
{
    struct stat sa, sb;
    return stat(a, &sa) == 0 && stat(b, &sb) == 0 && sa.st_dev == sb.st_dev && sa.st_ino == sb.st_ino;
}

int64_t inst_free_space(const char *path)
{
    struct statvfs sv;
    if (statvfs(path, &sv) != 0)
        return -1;
    return (int64_t)sv.f_bavail * (int64_t)sv.f_frsize;
}

int inst_program_dir(char *out, size_t size)
{
    char buf[4096];
    ssize_t n = readlink("/proc/self/exe", buf, sizeof buf - 1);
    if (n <= 0)
        return 0;
    buf[n] = 0;
    char *slash = strrchr(buf, '/');
    if (!slash)
        return 0;
    *slash = 0;
    return inst_strlcpy(out, buf[0] ? buf : "/", size);
}

int inst_safe_relpath(const char *rel)
{
    // Without a leading separator, a drive and "..", no part can climb out.
    if (!rel[0] || rel[0] == '/' || rel[0] == '\\')
        return 0;
    return !strstr(rel, "..") && !strchr(rel, '\\') && !strchr(rel, ':');
}

int inst_safe_join(char *out, size_t size, const char *folder, const char *rel)
{
    if (size)
        out[0] = 0;
    if (!inst_safe_relpath(rel))
        return 0;
    size_t need = strlen(folder) + 1 + strlen(rel) + 1;
    if (need > size)
        return 0;
    inst_join(out, size, folder, rel);
    return 1;
}

// ---- Descriptors: reads, writes and copies ----

int inst_open_read(const char *path)
{
    return open(path, O_RDONLY | O_CLOEXEC);
}

int inst_create(const char *path)
{
    const int flags = O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC;
    int fd = open(path, flags, 0666);
    if (fd < 0 && errno == EEXIST && inst_unlink(path))
        fd = open(path, flags, 0666);
    return fd;
}

int64_t inst_fd_size(int fd)
{
    struct stat st;
    if (fstat(fd, &st) != 0 || S_ISDIR(st.st_mode))
        return -1;
    if (S_ISREG(st.st_mode))
        return (int64_t)st.st_size;
    off_t end = lseek(fd, 0, SEEK_END); // a device tells its size this way
    return end < 0 ? -1 : (int64_t)end;
}

// Reads up to n bytes at pos (at the file position when pos < 0), fewer only
// at the end of the file; -1 on an error.
static int64_t read_upto(int fd, int64_t pos, void *buf, size_t n)
{
    uint8_t *p = (uint8_t *)buf;
    size_t done = 0;
    while (done < n) {
        ssize_t got = pos < 0 ? read(fd, p + done, n - done)
                              : pread(fd, p + done, n - done, (off_t)(pos + (int64_t)done));
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0)
            return -1;
        if (got == 0)
            break;
        done += (size_t)got;
    }
    return (int64_t)done;
}

int inst_pread(int fd, int64_t pos, void *buf, size_t n)
{
    return pos >= 0 && read_upto(fd, pos, buf, n) == (int64_t)n;
}

int64_t inst_read(int fd, void *buf, size_t n)
{
    return read_upto(fd, -1, buf, n);
}

// A write takes page-cache folios as large as itself: pieces of 64 KiB keep
// them small, which some kernels (virtual machines handing free memory back
// to their host) allocate several times faster than large ones.
enum { WRITE_PIECE = 64 * 1024 };

int inst_write_all(int fd, const void *buf, size_t n)
{
    const uint8_t *p = (const uint8_t *)buf;
    while (n) {
        ssize_t put = write(fd, p, n < WRITE_PIECE ? n : (size_t)WRITE_PIECE);
        if (put < 0 && errno == EINTR)
            continue;
        if (put <= 0)
            return 0;
        p += put;
        n -= (size_t)put;
    }
    return 1;
}

// Files from this size on gain from having their blocks taken at once and
// their source read ahead; for smaller ones the extra calls cost more than
// they save.
enum { BIG_COPY = 4 << 20 };

// Large positioned reads into one buffer and writes in small pieces: faster
// here than copy_file_range, whose page-by-page splice costs more than the
// copy it saves. A big file's blocks are taken at once (its size grows only
// as it is written) and its source is read ahead.
int64_t inst_copy_fd(int in, int64_t pos, int out, int64_t n, inst_progress_fn progress, void *user)
{
    if (n >= BIG_COPY) {
        off_t at = lseek(out, 0, SEEK_CUR);
        if (at >= 0)
            fallocate(out, FALLOC_FL_KEEP_SIZE, at, (off_t)n); // only a hint: a write that fails tells
        posix_fadvise(in, (off_t)pos, (off_t)n, POSIX_FADV_SEQUENTIAL);
    }
    int64_t done = 0;
    while (n < 0 || done < n) {
        if (inst_stop_signal())
            return -1;
        size_t want = INST_IO_BLOCK;
        if (n >= 0 && (uint64_t)(n - done) < want)
            want = (size_t)(n - done);
        int64_t got = read_upto(in, pos + done, Copy_buf, want);
        if (got < 0 || (got > 0 && !inst_write_all(out, Copy_buf, (size_t)got)))
            return -1;
        if (got == 0)
            break;
        done += got;
        if (progress)
            progress(got, user);
    }
    return done;
}

int inst_close(int fd)
{
    if (fd < 0)
        return 1;
    return close(fd) == 0 || errno == EINTR;
}
