#pragma once
// Row-compressed (RLE) bitmaps: a block of an i32 size, one length byte
// per row, then the rows. In a row a byte below 0xE0 is one pixel, 0xE1..0xFF
// a run of (byte & 0x1F) pixels of the next byte, and 0xE0 ends the row.
// Every expander stays within the row's length and the window it is given,
// whether or not the row has its end code.
#include <cstddef>
#include <cstdint>

#include "engine/2d/gr.h"

constexpr uint8_t RLE_CODE = 0xE0;
constexpr int RLE_CACHE_SIZE = 32;

struct rle_cache_entry {
    bitmap *source;
    bitmap *expanded_bitmap;
    int last_used;
};

extern rle_cache_entry rle_cache[RLE_CACHE_SIZE];
extern int rle_next;
extern int rle_hits;
extern int rle_misses;

// Row y of a compressed bitmap and its length in bytes.
const uint8_t *gr_rle_row(const bitmap *bm, int y, int *len);

// Expands a whole row of len code bytes into dst, writing at most dst_w
// pixels; returns the number of pixels the row codes (also those not written).
int gr_rle_decode(const uint8_t *src, int len, uint8_t *dst, int dst_w);
// Pixels x1..x2 of the row to dst[0..x2-x1]; nothing when x2 < x1.
void gr_rle_expand_scanline(uint8_t *dst, const uint8_t *src, int len, int x1, int x2);
// The same; runs of 255 leave the destination as it was.
void gr_rle_expand_scanline_masked(uint8_t *dst, const uint8_t *src, int len, int x1, int x2);
// The same window written through gr_bm_pixel to row dy of bm from column dx.
void gr_rle_expand_scanline_generic(bitmap *bm, int dx, int dy, const uint8_t *src, int len, int x1, int x2);

// 1 when a compressed block of avail bytes is sound for a w x h bitmap: the
// size field covers 4 + h + the row lengths and fits avail, no row is
// empty, and every row codes exactly w pixels.
int gr_rle_block_valid(const uint8_t *data, size_t avail, int w, int h);

// A linear 64x64 copy of a compressed texture, from the cache.
bitmap *rle_expand_texture(bitmap *bm);
void rle_cache_flush(void);
