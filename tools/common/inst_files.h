#pragma once
// File routines of the tools: paths, folders, copies, links and listings.
// Paths are UTF-8 byte strings; both '/' and '\' are accepted as separators,
// '/' is written when names are joined. Results: 1 success, 0 failure.
#include <cstddef>
#include <cstdint>

typedef void (*inst_progress_fn)(int64_t bytes, void *user);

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
// 1 when something (a file, a folder, a link, dangling or not) has the name.
int inst_exists(const char *path);
// 1 when the name itself is a folder (a link to one is not).
int inst_is_dir_here(const char *path);
// Size in bytes, -1 when missing or a folder.
int64_t inst_file_size(const char *path);
void inst_join(char *out, size_t size, const char *folder, const char *name);
int inst_mkdirs(const char *path);
// Copies src to a new file at dst (inst_create).
int inst_copy_file(const char *src, const char *dst);
int inst_link_or_copy(const char *existing, const char *newpath);
int inst_list_dir(const char *folder, file_list *out);
// As inst_list_dir without the sizes (0), and without a stat of each file
// where the listing tells its kind: for a folder the tool wrote itself.
int inst_list_names(const char *folder, file_list *out);
void inst_list_free(file_list *list);
int inst_find_name(const char *folder, const char *name, char *out, size_t size);
// As inst_find_name for a subfolder.
int inst_find_dir(const char *folder, const char *name, char *out, size_t size);
int inst_remove_tree(const char *path);
// Removes a file (or a link); 1 when nothing is left at the path.
int inst_unlink(const char *path);
// Renames from over to (a file already at to is replaced in one step).
int inst_rename(const char *from, const char *to);
// As inst_rename: 1 done, -1 nothing at from, 0 failed. With the variable
// TARVEN_FAIL_RENAME=N the Nth rename of the process fails as a disk error
// would (the tests of moves that fail at every step).
int inst_rename_if_there(const char *from, const char *to);
// The identity of a file (device and inode), the same for every hard-linked
// name of it, and a stamp of its state (size and change times) that differs
// once it is written or replaced by a new file under a reused inode; 0 when
// it cannot be read.
int inst_file_id(const char *path, uint64_t *dev, uint64_t *ino, uint64_t *stamp);
// Removes an empty folder; 1 when it was removed.
int inst_rmdir(const char *path);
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

// Reads and writes of whole files go in blocks of this size.
enum { INST_IO_BLOCK = 1 << 20 };
// File descriptors, -1 for none. Reads are positioned or sequential; writes
// go whole (short writes and interruptions are taken up again).
int inst_open_read(const char *path);
// A new file at path: whatever is left at that name (a link too) is removed
// first, never written through.
int inst_create(const char *path);
// Size of a file or a device from its descriptor, -1 when unknown.
int64_t inst_fd_size(int fd);
// 1 when all n bytes at pos were read.
int inst_pread(int fd, int64_t pos, void *buf, size_t n);
// Reads up to n bytes, fewer only at the end of the file; -1 on an error.
int64_t inst_read(int fd, void *buf, size_t n);
int inst_write_all(int fd, const void *buf, size_t n);
// Closes a descriptor (none too); 0 when the close reported an error.
int inst_close(int fd);
// Copies n bytes at pos of in (all to its end when n < 0) to out at its
// position, a block at a time with progress after each. The bytes copied, -1
// on a read or write failure or once a stop was asked for (inst_proc.h).
int64_t inst_copy_fd(int in, int64_t pos, int out, int64_t n, inst_progress_fn progress, void *user);
