// File routines of the tools over a small POSIX layer (stat, link, directory
// listing, unlink, statvfs). This file is the tools' only user of POSIX calls.
#include "tools/common/inst_files.h"

#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include <dirent.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

static uint8_t Copy_buf[65536];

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
    FILE *in = fopen(src, "rb");
    if (!in)
        return 0;
    FILE *out = fopen(dst, "wb");
    if (!out) {
        fclose(in);
        return 0;
    }
    int ok = 1;
    for (;;) {
        size_t got = fread(Copy_buf, 1, sizeof Copy_buf, in);
        if (got > 0 && fwrite(Copy_buf, 1, got, out) != got) {
            ok = 0;
            break;
        }
        if (got < sizeof Copy_buf) {
            if (ferror(in))
                ok = 0;
            break;
        }
    }
    fclose(in);
    if (fclose(out) != 0)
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

int inst_link_or_copy(const char *existing, const char *newpath)
{
    inst_unlink(newpath);
    if (link(existing, newpath) == 0)
        return 1;
    return inst_copy_file(existing, newpath);
}

int inst_list_dir(const char *folder, file_list *out)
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
        inst_join(path, sizeof path, folder, de->d_name);
        struct stat st;
        if (stat(path, &st) != 0 || !S_ISREG(st.st_mode))
            continue;
        if (out->count == out->capacity) {
            int32_t cap = out->capacity ? out->capacity * 2 : 256;
            char **names = (char **)realloc(out->names, sizeof(char *) * (size_t)cap);
            if (!names)
                break;
            out->names = names;
            uint64_t *sizes = (uint64_t *)realloc(out->sizes, sizeof(uint64_t) * (size_t)cap);
            if (!sizes)
                break;
            out->sizes = sizes;
            out->capacity = cap;
        }
        char *name = strdup(de->d_name);
        if (!name)
            continue;
        out->names[out->count] = name;
        out->sizes[out->count] = (uint64_t)st.st_size;
        out->count++;
    }
    closedir(d);
    return 1;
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

int inst_remove_tree(const char *path)
{
    struct stat st;
    if (lstat(path, &st) != 0)
        return 1;
    if (!S_ISDIR(st.st_mode)) {
        unlink(path);
        return lstat(path, &st) != 0;
    }
    chmod(path, st.st_mode | 0700);  // a read-only folder would keep its files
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
