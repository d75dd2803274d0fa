#pragma once
// The GPU side of the 3D library. While a GPU view covers the current
// canvas, the canvas holds the key colour 255 and every polygon, sprite and
// disc the library draws into it goes through the hooks record G3_gpu to the
// renderer (plat_gpu.h) instead of the software rasteriser; the composer
// shows the view wherever the frame still holds 255.
//
// The textures of the view come from two caches: a texture cache keyed by a
// bitmap's pixel pointer and shape, whose contents are checked by a hash
// once per view, and a merge cache of merged base-and-overlay textures keyed
// by their two sources and rotation. With high detail on, each new RGBA
// texture is named through the bitmap-source callback, looked up in the
// high-detail set on disk ("<dir>/textures/<set>/index.txt" and one PNG a
// texture) and handed to the texture workers.
#include <cstddef>
#include <cstdint>

#include "engine/2d/gr.h"
#include "engine/g3/g3.h"

// What the bitmap-source callback names a bitmap by.
struct bitmap_source {
    int32_t kind; // 1 a bitmap of an EGG archive, 2 a merged pair
    char set[16]; // the archive's base name
    char name[20];
    bitmap *base, *overlay;
    int32_t rotation;
};
static_assert(sizeof(bitmap_source) == 64, "the callback's record");
enum { BITMAP_SOURCE_EGG = 1, BITMAP_SOURCE_MERGED = 2 };
typedef int (*g3_gpu_source_func)(bitmap *bm, bitmap_source *out);

// The frame's GPU options, in the order the renderer fills them.
struct g3_gpu_options {
    int32_t rgb; // 1 RGBA textures, 0 8-bit index textures
    int32_t anisotropic;
    int32_t ambient_occlusion;
    int32_t upscaled;       // use high-detail texture sets
    const char *hd_dir;     // high-detail directory, or null
    const uint8_t *palette; // 768 bytes of 6-bit RGB, or null
    g3_gpu_source_func source;
};

constexpr int G3_HD_DIR_MAX = 600;

// The options in force (upscaled only with a directory), with copies of the
// directory and the palette.
extern g3_gpu_options Opt;
extern char Opt_hd_dir[G3_HD_DIR_MAX];
extern uint8_t Opt_palette[768];
// TARVEN_GPU_HDLOG began with "1" (read at the first options).
extern int Hd_log;
// GPU views opened (ages the caches); the RGB texture generation.
extern int Frame_num, Rgb_gen;
// A view was opened since the last g3_gpu_begin_view.
extern int G3_gpu_view_active;

// ---- Views ----

void g3_gpu_set_options(g3_gpu_options *o);
// Opens the GPU view under the current canvas, the view size from the
// canvas by scale (0 half, 1 the same, s > 1 s times, the height also times
// scale2); fills the canvas with 255 once the view is open. 1 when open;
// 0 (the canvas untouched) when it cannot be, and then the caller draws the
// frame in software.
int g3_gpu_begin_view(int enable, int scale, int scale2, int improved_occlusion, int clear_colour);
// Clears the view's depth (before the first-person weapon view).
void g3_gpu_clear_depth(void);
// Closes the view; drawing goes back to software.
void g3_gpu_end_view(void);
// Where the 3D window lies in the frame; an empty rectangle when no view was
// opened this frame. Returns G3_gpu_view_active.
int g3_gpu_view_dest(int x, int y, int w, int h);
// A darkened rectangle and fade row over the view; the count stored, 0 when
// no view was opened.
int g3_gpu_view_darken(int x0, int y0, int x1, int y1, int level);
int g3_gpu_texture_generation(void);
// 1 when the bitmap gets an upscaled-capable RGB texture now (the per-level
// preload).
int g3_gpu_preload(bitmap *bm);

// ---- Texture caches ----

constexpr int G3_TC_SLOTS = 4096;
constexpr int G3_TC_MAX_USED = 3072;
constexpr int G3_TC_SWEEP_AT = 2816;
constexpr int G3_TC_DROP_ALL_AT = 3056;
constexpr int G3_MT_SLOTS = 1024;
constexpr int G3_MT_MAX_USED = 768;
constexpr int G3_MT_SWEEP_AT = 736;
constexpr int64_t G3_TEXTURE_MEMORY = 0x30000000;
constexpr int G3_HD_SETS = 32;
constexpr int G3_HD_PATH = 700;
constexpr int G3_HD_SCALE = 4;
constexpr int G3_HD_SIZE_CAP = 1024;

enum { MERGE_UNKNOWN = 0, MERGE_PAIR = 1, MERGE_NONE = 2 };

struct gpu_tex_entry {
    uint8_t *data; // the bitmap's pixel pointer; null: a free slot
    int16_t w, h, rowsize;
    uint8_t rle;
    uint64_t hash;
    int32_t hash_frame, last_use;
    uint32_t tex8;
    uint32_t rgb_tex;
    int32_t rgb_gen;
    uint8_t merge_state;
    uint8_t soft;
};

struct gpu_merge_entry {
    bitmap *base, *overlay;
    int32_t rotation;
    uint32_t tex;
    int32_t gen;
    int32_t last_use;
};

// One texture of a high-detail set's index.
struct hd_index_record {
    char name[20]; // lower case, "#" as "_"
    int16_t w, h;
    uint8_t soft; // the set's image keeps its alpha; sprites blend with it
    uint8_t spare;
};
static_assert(sizeof(hd_index_record) == 26, "an index record");

struct hd_index {
    char name[16];
    int32_t state; // 1 the index was read, -1 the set has none
    hd_index_record *records;
    int32_t count;
};

extern int Tc_used;
extern int Mt_used;
extern int N_hd_index;

// The 64-bit content hash: FNV-1a over whole 8-byte words, each step
// followed by h ^= h >> 29, then over the remaining bytes one at a time.
uint64_t g3_gpu_hash_bytes(uint64_t hash, const uint8_t *p, size_t n);
constexpr uint64_t G3_HASH_START = 0xcbf29ce484222325ull;
// A bitmap's content hash (linear: row by row; RLE: the block).
uint64_t g3_gpu_bitmap_hash(const bitmap *bm);

// The GPU texture of a bitmap, 0 when none can be made.
int g3_gpu_texture(bitmap *bm);
gpu_tex_entry *g3_gpu_tex_cache_find(bitmap *bm);
// Linear w x h copy of a bitmap (RLE expanded) in a reused buffer.
uint8_t *g3_gpu_bitmap_pixels(bitmap *bm);
// The bleed of g3_gpu_bitmap_rgba on its own (the buffer is changed).
void g3_gpu_bleed4(uint8_t *rgba, int w, int h);
// Cache upkeep at the start of a view.
void g3_gpu_tex_sweep(void);
void g3_gpu_merge_sweep(int max_age);
void g3_gpu_drop_old_rgb(int max_age);
// Frees the set indexes and empties both caches (deleting their textures).
void g3_gpu_drop_hd_indexes(void);
void g3_gpu_cache_reset(void);

// ---- High-detail sets ----

// 1 when a name may enter a path: not empty, without "/", "\" or "..".
int g3_gpu_hd_name_ok(const char *name);
// Parses an index file's text: the records (malloc'd, sorted by name) and
// their count. Lines of fewer than three fields are skipped.
int g3_gpu_hd_parse_index(const char *text, size_t len, hd_index_record **records, int *count);
hd_index *g3_gpu_hd_index(const char *set);
// The PNG path of a texture of a set (path: G3_HD_PATH bytes) and its soft
// flag; 1 when the set has an image of that texture for a w x h bitmap.
int g3_gpu_hd_lookup(const char *set, const char *name, int w, int h, char *path, int *soft);
