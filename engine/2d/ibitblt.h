#pragma once
// Hole blits (a rendered view copied into the transparent window of a
// cockpit picture through a precomputed list of runs) and the merging of
// a turned 64x64 overlay texture over a base texture.
#include <cstdint>

#include "engine/2d/gr.h"

struct ibitblt_run {
    int32_t src_step;  // bytes to advance the source before the run
    int32_t dest_step; // bytes to advance the destination before the run
    int32_t length;    // 0 ends the list
};

extern int Code_counter; // bytes of the list being built

void gr_ibitblt_find_hole_size(bitmap *mask_bmp, int *minx, int *miny, int *maxx, int *maxy);
// The list's block belongs to the caller (mem_free).
ibitblt_run *gr_ibitblt_create_mask(bitmap *mask_bmp, int sx, int sy, int sw, int sh, int srowsize);
void gr_ibitblt(bitmap *source_bmp, bitmap *dest_bmp, const ibitblt_run *list);

// 64x64 linear blocks; the overlay's 255 shows the base.
void gr_merge_textures(const uint8_t *lower, const uint8_t *upper, uint8_t *dest);
void gr_merge_textures_1(const uint8_t *lower, const uint8_t *upper, uint8_t *dest);
void gr_merge_textures_2(const uint8_t *lower, const uint8_t *upper, uint8_t *dest);
void gr_merge_textures_3(const uint8_t *lower, const uint8_t *upper, uint8_t *dest);
