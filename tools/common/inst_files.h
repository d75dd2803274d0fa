#pragma once
// File routines of the tools: paths, folders, copies, links and listings.
// Paths are UTF-8 byte strings; both '/' and '\' are accepted as separators,
// '/' is written when names are joined. Results: 1 success, 0 failure.
#include <cstddef>
#include <cstdint>

struct file_list {
    int32_t count;
    int32_t capacity;
    char **names;
    uint64_t *sizes;
};

int inst_stricmp(const char *a, const char *b);
// Text after the last '.' of the last path part, "" when there is none.
const char *inst_ext(const char *path);
int inst_is_dir(const char *path);
int inst_is_file(const char *path);
// Size in bytes, -1 when missing or a folder.
int64_t inst_file_size(const char *path);
void inst_join(char *out, size_t size, const char *folder, const char *name);
int inst_mkdirs(const char *path);
int inst_copy_file(const char *src, const char *dst);
int inst_link_or_copy(const char *existing, const char *newpath);
int inst_list_dir(const char *folder, file_list *out);
void inst_list_free(file_list *list);
int inst_find_name(const char *folder, const char *name, char *out, size_t size);
// As inst_find_name for a subfolder.
int inst_find_dir(const char *folder, const char *name, char *out, size_t size);
int inst_remove_tree(const char *path);
// Removes a file (or a link); 1 when nothing is left at the path.
int inst_unlink(const char *path);
// 1 when both paths name one existing file (the same file, not a copy).
int inst_same_file(const char *a, const char *b);
// Free bytes on the volume of the path, -1 when it cannot be read.
int64_t inst_free_space(const char *path);
// Folder of the running program (no trailing separator); 0 when unknown.
int inst_program_dir(char *out, size_t size);

// 1 when a name taken from outside input (archive member, image file) may be
// joined below a destination folder: not empty, relative, no "..", no '\',
// no ':' (a NUL cannot be in a C string: callers check stored names for it).
int inst_safe_relpath(const char *rel);
// Joins folder and rel when rel is safe (above); 0 and an empty out otherwise,
// or when the result would not fit.
int inst_safe_join(char *out, size_t size, const char *folder, const char *rel);
// Copies src into out and always terminates; 1 when it fit whole.
int inst_strlcpy(char *out, const char *src, size_t size);
