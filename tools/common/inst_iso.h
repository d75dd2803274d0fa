#pragma once
// ISO 9660 disc images (plain, raw Mode 1 and Mode 2 Form 1 sectors, inside a
// ZIP archive too) and cue sheets.
#include <cstddef>
#include <cstdint>

#include "tools/common/inst_zip.h"

struct iso_file {
    char path[260]; // from the image root, '/' between folders
    int32_t start;  // start sector
    uint32_t size;
    int32_t bad_name; // the recorded name cannot be a file name here
};

struct iso_image {
    int fd; // -1 when the image lies in a ZIP archive
    zip_reader *zr;
    uint8_t *run; // raw sectors read in one go
    int64_t image_size;
    int32_t sector_size;
    int32_t data_offset;
    iso_file *files;
    int32_t count;
    int32_t capacity;
};

int inst_cue_parse(const char *text, char *name, size_t name_size, int32_t *sector_size, int32_t *data_offset);
int inst_iso_open(iso_image *img, const char *path, char *msg, size_t msg_size);
int inst_iso_open_zip(iso_image *img, zip_archive *zip, int index, int32_t sector_size, int32_t data_offset,
                      const char *name, char *msg, size_t msg_size);
int inst_iso_read(iso_image *img, const iso_file *f, uint64_t offset, void *buf, size_t len);
// 1 when every byte of the file lies inside the image (nothing is read).
int inst_iso_in_image(const iso_image *img, const iso_file *f);
// Writes the file to a new file at dst (inst_create).
int inst_iso_extract(iso_image *img, const iso_file *f, const char *dst, inst_progress_fn progress, void *user);
void inst_iso_close(iso_image *img);
