#pragma once
// Stand-in for the GPU side of the 3D layer and its textures (replaced by
// the GPU views and the GPU texture modules): the frame's GPU options, the
// GPU view that never opens yet, the bitmap-source callback and the
// per-level texture preload. Everything is drawn in software until then.
#include <cstdint>

#include "engine/2d/gr.h"

// What the bitmap-source callback names a bitmap by.
struct bitmap_source {
    int32_t kind; // 1 a bitmap of an EGG archive, 2 a merged pair
    char set[16]; // the archive's base name
    char name[20];
    bitmap *base, *overlay;
    int32_t rotation;
};
typedef int (*g3_gpu_source_func)(bitmap *bm, bitmap_source *out);

// The frame's GPU options, in the order the renderer fills them.
struct g3_gpu_options {
    int32_t rgb; // 1 RGBA textures, 0 8-bit index textures
    int32_t anisotropic;
    int32_t ambient_occlusion;
    int32_t upscaled;
    const char *hd_dir;      // high-detail directory, or null
    const uint8_t *palette;  // 768 bytes of 6-bit RGB, or null
    g3_gpu_source_func source;
};

// Takes the frame's options (kept by the GPU views; nothing yet).
void g3_gpu_set_options(g3_gpu_options *o);
// Opens the GPU view under the current canvas; 1 when it is open. Always 0
// for now: the frame is drawn in software.
int g3_gpu_begin_view(int enable, int scale, int scale2, int improved_occlusion, int clear_colour);
// Clears the view's depth before the weapon view (nothing yet).
void g3_gpu_clear_depth(void);
// Names a bitmap for the high-detail sets; 0 when it cannot (always, yet).
int render_bitmap_source(bitmap *bm, bitmap_source *out);
// The per-level texture preload after a GPU view (nothing yet).
void render_level_preload(void);
