#pragma once
// The world renderer's part of the GPU textures: the bitmap-source callback
// that names a bitmap for the high-detail sets (its EGG archive and name, or
// the two sources of a merged texture), and the per-level preload that makes
// every texture the level can show (door frames, textures set by triggers
// and traps, animated wall effects, every drawn side) once, so that their
// high-detail loads run before they are seen.
#include <cstdint>

#include "engine/2d/gr.h"
#include "engine/g3/g3gpu.h"

// One loaded archive bitmap, by its pixel pointer.
struct gpu_ref {
    uint64_t pixels;
    int32_t bitmap;
    int32_t egg;
};

constexpr int GPU_PRELOAD_SLOTS = 8192;
constexpr int GPU_PRELOAD_MAX_PAIRS = 4096;

extern int Gpu_refs_generation;
extern uint32_t Gpu_preload_set[GPU_PRELOAD_SLOTS];
extern int Gpu_preload_pairs;
extern int Gpu_preload_count;

// Names a bitmap (the callback of the GPU options); 1 when it could.
int render_bitmap_source(bitmap *bm, bitmap_source *out);
// The set name of an archive file name: after the last "/", "\" or ":", up
// to the first ".", lower case, at most 15 characters.
void gpu_set_name(const char *archive, char *out, int size);
// Preloads one texture pair (base texture, overlay with its rotation bits)
// and the frames of their wall effects, once a level.
void gpu_preload_pair(int tmap1, int tmap2);
// The per-level preload, run after each GPU view; on later frames it reports
// when the high-detail loads it started are done.
void render_level_preload(void);
// Forgets the last preload (a new level or game on the same numbers).
void render_level_preload_reset(void);
