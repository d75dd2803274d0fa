#pragma once
// Read-only ZIP archives (ZIP64 too), stored or deflated members.
#include <cstddef>
#include <cstdint>

#include "tools/common/inst_files.h"

struct zip_entry {
    char name[512]; // as stored, zero-terminated ('/' ends a folder)
    int32_t method;
    int32_t flags;
    uint32_t crc32;
    uint64_t comp_size;
    uint64_t size;
    uint64_t local_offset;
    int32_t bad_name; // the stored name held a NUL byte
};

struct zip_archive {
    int fd; // -1 when closed
    int32_t count;
    zip_entry *entries;
    int64_t base; // bytes in front of the archive proper
    int64_t file_size;
};

struct inflate_state;

struct zip_reader {
    zip_archive *zip;
    const zip_entry *entry;
    int64_t data_offset; // file position of the member's data
    uint64_t delivered;  // uncompressed bytes handed out so far
    uint32_t crc;        // CRC-32 of those bytes
    inflate_state *inf;  // none for stored members
    int32_t failed;
};

int inst_zip_open(zip_archive *zip, const char *path);
void inst_zip_close(zip_archive *zip);
int inst_zip_find(const zip_archive *zip, const char *name);
zip_reader *inst_zip_reader_open(zip_archive *zip, int index);
int inst_zip_reader_read_at(zip_reader *r, uint64_t offset, void *buf, size_t len);
int inst_zip_reader_finish(zip_reader *r);
void inst_zip_reader_close(zip_reader *r);
// Writes the member to a new file at dst (inst_create), with its SHA-256 in
// sha_out when that is given.
int inst_zip_extract(zip_archive *zip, int index, const char *dst, char sha_out[65], inst_progress_fn progress,
                     void *user);
int inst_zip_sha256(zip_archive *zip, int index, char sha_out[65]);
// 1 when the member reads whole and its CRC-32 matches.
int inst_zip_test(zip_archive *zip, int index);
// The whole member with a zero byte after it (caller frees with free()).
uint8_t *inst_zip_read(zip_archive *zip, int index, int32_t *len_out);
