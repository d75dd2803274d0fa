#pragma once
// Case-insensitive file lookup. The game names its files in any case;
// here file names are case-sensitive. Every data lookup resolves its path
// through this module: an exact name wins, otherwise each path component
// is matched against its directory's listing ignoring the case of A..Z
// (the listing is cached per directory).
#include <cstddef>
#include <cstdio>

// Writes the path on disk that matches `path` into `out` (cut to `size`,
// always terminated). Returns 1 when a file or directory matches, else 0
// (then `out` holds `path` unchanged, when it fits).
int findfile_resolve(const char *path, char *out, size_t size);

// 1 when `path` names an existing regular file (ignoring case).
int findfile_exists(const char *path);
// 1 when `path` names an existing directory (ignoring case).
int findfile_is_dir(const char *path);

// fopen through the lookup. For reading, the matching file is opened. For
// writing, an existing file of the same name in another case is the one
// replaced, and the cached listing of its directory is dropped.
FILE *findfile_fopen(const char *path, const char *mode);

// Calls fn with the name (as on disk) of every regular file in the
// directory `dir` ("" the working directory), in byte order of the names.
// Returns the number of names given, -1 when the directory cannot be read.
int findfile_list(const char *dir, void (*fn)(const char *name, void *ctx), void *ctx);

// Drops the cached listing of one directory, or of all with a null path.
// Callers that create, rename or delete files call it (findfile_fopen does).
void findfile_invalidate(const char *dir);
