#pragma once
// Whole-file reads, and whole-file writes that never leave a file half written: the bytes go to
// a temporary file beside the target, every write and the close are
// checked, and only then is it renamed over the old file.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <new>
#include <vector>

// 0 when written, else the system error number (the old file stays).
int safe_write_file(const char *path, const uint8_t *data, size_t size);
// The same, and on the disk when it returns: the temporary file is synced
// before the rename and the folder after it, so a power cut leaves the old
// file or the new one.
int safe_write_file_synced(const char *path, const uint8_t *data, size_t size);
// Writes the file at path itself (no temporary name) and syncs it: 0, or
// the system error number (the file may then hold part of the bytes).
int write_synced_file(const char *path, const uint8_t *data, size_t size);
// The step at which the last safe_write_file failed.
enum { SAFE_WRITE_OK, SAFE_WRITE_OPEN, SAFE_WRITE_WRITE, SAFE_WRITE_CLOSE, SAFE_WRITE_RENAME };
extern int Safe_write_failed_step;
// Test seam: when >= 0, a write (of any of the writers here) fails once
// this many bytes are written.
extern long Safe_write_fail_at;
// Test seam: when above 0, counts the writes down; the one that takes it
// to 0 fails as a full disk would at its first byte.
extern int Safe_write_fail_call;
// Test seam: when nonzero, every rename (the last step of a safe write and
// safe_rename_file) fails.
extern int Safe_write_fail_rename;
// Test seam: when above 0, counts the renames down; the one that takes it
// to 0 fails as a rename over a file that may not be replaced would.
extern int Safe_write_fail_rename_call;
// Renames a file over another; 0, or the system error number.
int safe_rename_file(const char *from, const char *to);
// Reads the whole file, to its end however its size changes while it is
// read: 0, or the system error number (ENOENT when it does not exist, EIO
// for a failed read, with the bytes read before it in out).
int read_whole_file(const char *path, std::vector<uint8_t> &out);

// Leaves the bytes a vector grows by as they are: a read fills them without
// clearing them first.
template <class T> struct uncleared_alloc {
    typedef T value_type;
    uncleared_alloc() = default;
    template <class U> uncleared_alloc(const uncleared_alloc<U> &) {}
    T *allocate(size_t n) { return std::allocator<T>().allocate(n); }
    void deallocate(T *p, size_t n) { std::allocator<T>().deallocate(p, n); }
    template <class U> void construct(U *p) { ::new ((void *)p) U; }
    template <class U, class V> void construct(U *p, V &&v) { ::new ((void *)p) U(static_cast<V &&>(v)); }
    bool operator==(const uncleared_alloc &) const { return true; }
};
// A file's bytes for a reader that only reads them.
typedef std::vector<uint8_t, uncleared_alloc<uint8_t>> file_bytes;
int read_whole_file(const char *path, file_bytes &out);
