#pragma once
// The merged-texture cache: the 64 x 64 bitmap of a side's base texture
// with its rotated overlay, built once and kept for the sides in view; the
// marking of textures that hold effect colours.
#include <cstdint>

#include "engine/2d/gr.h"

constexpr int MAX_NUM_CACHE_BITMAPS = 50;

struct texmerge_cache_entry {
    ::bitmap *bm;
    ::bitmap *bottom;
    ::bitmap *top;
    int32_t orient;
    int32_t last_used;
};

extern texmerge_cache_entry Cache[MAX_NUM_CACHE_BITMAPS];
extern int num_cache_entries;
extern int cache_hits, cache_misses;
extern uint8_t Texture_glass[2500];

int texmerge_init(int n);
// Repair switch: the merged textures keep the effects of their overlays.
extern int Zol_fix_wall_effects;
// The frame count that ages the cache's entries (the game's, handed in at
// start; none keeps every entry at 0).
void texmerge_bind_frame_count(const int32_t *count);
void texmerge_close(void);
void texmerge_flush(void);
// base: a texture number; overlay: texture number in bits 0-13, rotation in
// bits 14-15. A pair that is not two 64 x 64 textures is not merged: the
// base texture's own bitmap is returned.
bitmap *texmerge_get_cached_bitmap(int base, int overlay);
int texmerge_get_sources(const bitmap *bm, bitmap **bottom, bitmap **top, int *orient);
int texmerge_texture_is_glass(int n);
void texmerge_mark_wall_effects(void);
