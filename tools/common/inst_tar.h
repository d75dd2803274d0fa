#pragma once
// Release archives: a tar archive (ustar, with pax and GNU long names)
// compressed with gzip, unpacked over a folder. Only regular files and
// folders are taken; a member that is a link or a device, has an absolute
// path or a ".." part refuses the whole archive before anything is written.
#include <cstddef>
#include <cstdint>

typedef void (*inst_tar_file_fn)(const char *path, int64_t size, void *user);

// Checks the whole archive (gzip CRC and length, tar checksums, member
// kinds and paths). 1 when it can be unpacked; the number of files in
// *files when given; a message otherwise.
int inst_targz_check(const char *archive, int32_t *files, char *msg, size_t msg_size);
// Checks, then unpacks below root: folders are made, each file is written
// to a temporary name beside its place and renamed over it (an old file
// stays whole until then). 1 on success; a message otherwise.
int inst_targz_extract(const char *archive, const char *root, inst_tar_file_fn each, void *user, char *msg,
                       size_t msg_size);
