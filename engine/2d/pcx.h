#pragma once
// 256-colour PCX pictures (version 5, run-length coded, 8 bits, one plane,
// palette after the image data): read into a bitmap, written from one.
#include <cstdint>

#include "engine/2d/gr.h"

constexpr int PCX_ERROR_NONE = 0;
constexpr int PCX_ERROR_OPENING = 1;
constexpr int PCX_ERROR_NO_HEADER = 2;
constexpr int PCX_ERROR_WRONG_VERSION = 3;
constexpr int PCX_ERROR_READING = 4;
constexpr int PCX_ERROR_NO_PALETTE = 5;
constexpr int PCX_ERROR_WRITING = 6;
constexpr int PCX_ERROR_MEMORY = 7;

// Largest width and height accepted from a file.
constexpr int PCX_MAX_SIZE = 4096;

// Reads a picture. With bitmap_type 0 and no pixels in bmp, the record is
// cleared and given a new block of the picture's size (the caller owns it);
// otherwise the pixels go into bmp as far as it reaches. pal (6-bit) may be null.
int pcx_read_bitmap(const char *filename, bitmap *bmp, int bitmap_type, uint8_t *pal);
int pcx_write_bitmap(const char *filename, const bitmap *bmp, const uint8_t *pal);
const char *pcx_errormsg(int error_number);
