// The merged-texture cache and the effect-colour marks of the textures.
#include "engine/data/texmerge.h"

#include <cstdlib>
#include <cstring>

#include "engine/2d/ibitblt.h"
#include "engine/2d/rle.h"
#include "engine/base/lebytes.h"
#include "engine/base/shutdown.h"
#include "engine/data/tblengine.h"
#include "engine/data/piggy.h"
#include "engine/texmap/tmapfx.h"

texmerge_cache_entry Cache[MAX_NUM_CACHE_BITMAPS];
int num_cache_entries;
int cache_hits, cache_misses;
uint8_t Texture_glass[2500];

static void empty_entry(texmerge_cache_entry *e)
{
    e->bottom = nullptr;
    e->top = nullptr;
    e->orient = -1;
    e->last_used = -1;
}

int Zol_fix_wall_effects = 1;
static const int32_t *Frame_count;

void texmerge_bind_frame_count(const int32_t *count)
{
    Frame_count = count;
}

int texmerge_init(int n)
{
    texmerge_close();
    num_cache_entries = n < MAX_NUM_CACHE_BITMAPS ? (n < 0 ? 0 : n) : MAX_NUM_CACHE_BITMAPS;
    for (int i = 0; i < num_cache_entries; i++) {
        Cache[i].bm = gr_create_bitmap(64, 64);
        empty_entry(&Cache[i]);
    }
    shutdown_register(texmerge_close);
    return 1;
}

void texmerge_close(void)
{
    for (int i = 0; i < num_cache_entries; i++) {
        if (Cache[i].bm)
            gr_free_bitmap(Cache[i].bm);
        Cache[i].bm = nullptr;
        empty_entry(&Cache[i]);
    }
    num_cache_entries = 0;
}

void texmerge_flush(void)
{
    for (int i = 0; i < num_cache_entries; i++)
        empty_entry(&Cache[i]);
}

static bitmap *texture_bitmap(int tmap)
{
    if (tmap < 0 || tmap >= MAX_TEXTURES)
        return &GameBitmaps[0];
    int b = Textures[tmap];
    return (b < Num_bitmap_files) ? &GameBitmaps[b] : &GameBitmaps[0];
}

static bool is_texture_size(const bitmap *bm)
{
    return bm->bm_data && bm->bm_w == 64 && bm->bm_h == 64 && ((bm->bm_flags & BM_FLAG_RLE) || bm->bm_rowsize == 64);
}

// Overlay pixel for destination (y, x) under rotation r.
static inline uint8_t rotated(const uint8_t *t, int r, int y, int x)
{
    switch (r) {
    case 1: return t[x * 64 + (63 - y)];
    case 2: return t[(63 - y) * 64 + (63 - x)];
    case 3: return t[(63 - x) * 64 + y];
    default: return t[y * 64 + x];
    }
}

static void merge(texmerge_cache_entry *e, bitmap *b, bitmap *t, int r)
{
    const bitmap *bl = (b->bm_flags & BM_FLAG_RLE) ? rle_expand_texture(b) : b;
    const uint8_t *lower = bl->bm_data;
    // The overlay's expansion is taken after the base's, so both stay valid.
    const bitmap *tl = (t->bm_flags & BM_FLAG_RLE) ? rle_expand_texture(t) : t;
    const uint8_t *upper = tl->bm_data;
    uint8_t *dest = e->bm->bm_data;
    if (t->bm_flags & BM_FLAG_SUPER_TRANSPARENT) {
        for (int y = 0; y < 64; y++)
            for (int x = 0; x < 64; x++) {
                uint8_t c = rotated(upper, r, y, x);
                if (c == TRANSPARENCY_COLOR)
                    c = lower[y * 64 + x];
                else if (c == SUPER_TRANSPARENCY_COLOR)
                    c = TRANSPARENCY_COLOR;
                dest[y * 64 + x] = c;
            }
        e->bm->bm_flags = BM_FLAG_TRANSPARENT;
        e->bm->avg_color = t->avg_color;
    } else {
        switch (r) {
        case 0: gr_merge_textures(lower, upper, dest); break;
        case 1: gr_merge_textures_1(lower, upper, dest); break;
        case 2: gr_merge_textures_2(lower, upper, dest); break;
        default: gr_merge_textures_3(lower, upper, dest); break;
        }
        e->bm->bm_flags = b->bm_flags & (uint8_t) ~(BM_FLAG_RLE | BM_FLAG_FX_COLORS);
        e->bm->avg_color = b->avg_color;
    }
    for (int i = 0; i < 64 * 64; i++) {
        if (tmap_fx_is_effect(dest[i])) {
            e->bm->bm_flags |= BM_FLAG_FX_COLORS;
            break;
        }
    }
}

bitmap *texmerge_get_cached_bitmap(int base, int overlay)
{
    bitmap *b = texture_bitmap(base);
    bitmap *t = texture_bitmap(overlay & 0x3FFF);
    int r = (overlay >> 14) & 3;
    if (!is_texture_size(b) || !is_texture_size(t) || num_cache_entries == 0)
        return b;
    int victim = 0;
    int lowest = Cache[0].last_used;
    for (int i = 0; i < num_cache_entries; i++) {
        texmerge_cache_entry *e = &Cache[i];
        if (e->last_used >= 0 && e->top == t && e->bottom == b && e->orient == r) {
            cache_hits++;
            e->last_used = Frame_count ? *Frame_count : 0;
            return e->bm;
        }
        if (e->last_used < lowest) {
            lowest = e->last_used;
            victim = i;
        }
    }
    cache_misses++;
    texmerge_cache_entry *e = &Cache[victim];
    merge(e, b, t, r);
    e->top = t;
    e->bottom = b;
    e->orient = r;
    e->last_used = Frame_count ? *Frame_count : 0;
    return e->bm;
}

int texmerge_get_sources(const bitmap *bm, bitmap **bottom, bitmap **top, int *orient)
{
    for (int i = 0; i < num_cache_entries; i++) {
        const texmerge_cache_entry *e = &Cache[i];
        if (e->bm == bm && e->last_used >= 0 && e->bottom && e->top) {
            *bottom = e->bottom;
            *top = e->top;
            *orient = e->orient;
            return 1;
        }
    }
    return 0;
}

int texmerge_texture_is_glass(int n)
{
    return (n >= 0 && n < 2500 && Texture_glass[n]) ? 1 : 0;
}

static bool fx_colour(int c)
{
    return c != 207 && tmap_fx_is_effect(c);
}

// 1 when the bitmap holds an effect colour other than 207.
static int texmerge_bitmap_has_fx(const bitmap *bm)
{
    if (!bm || !bm->bm_data || bm->bm_w <= 0 || bm->bm_h <= 0)
        return 0;
    const uint8_t *d = bm->bm_data;
    if (!(bm->bm_flags & BM_FLAG_RLE)) {
        int64_t n = (int64_t)bm->bm_h * bm->bm_rowsize;
        for (int64_t i = 0; i < n; i++)
            if (fx_colour(d[i]))
                return 1;
        return 0;
    }
    uint32_t size = read_u32le(d);
    uint32_t h = (uint32_t)bm->bm_h, w = (uint32_t)bm->bm_w;
    if (size < h + 4 || size > 2 * h * (w + 1) + h + 4)
        return 0;
    for (uint32_t i = 4 + h; i < size; i++) {
        uint8_t c = d[i];
        if (c >= 0xE0) {
            if ((c & 0x1F) == 0 || i + 1 >= size)
                continue;
            if (fx_colour(d[++i]))
                return 1;
        } else if (fx_colour(c)) {
            return 1;
        }
    }
    return 0;
}

static void set_fx_flag(bitmap *bm, int on)
{
    if (on)
        bm->bm_flags |= BM_FLAG_FX_COLORS;
    else
        bm->bm_flags &= (uint8_t)~BM_FLAG_FX_COLORS;
}

void texmerge_mark_wall_effects(void)
{
    for (int i = 0; i < NumTextures && i < MAX_TEXTURES; i++) {
        bitmap *bm = texture_bitmap(i);
        int fx = texmerge_bitmap_has_fx(bm);
        if (i < 2500)
            Texture_glass[i] = (uint8_t)fx;
        set_fx_flag(bm, Zol_fix_wall_effects && fx);
    }
    for (int i = 0; i < MAX_EFFECTS; i++) {
        const eclip *e = &Effects[i];
        if (e->changing_wall_texture == -1 || e->vc.num_frames <= 0)
            continue;
        int n = e->vc.num_frames < VCLIP_MAX_FRAMES ? e->vc.num_frames : VCLIP_MAX_FRAMES;
        for (int f = 0; f < n; f++) {
            int b = e->vc.frames[f];
            if (b >= Num_bitmap_files)
                continue;
            bitmap *bm = &GameBitmaps[b];
            set_fx_flag(bm, Zol_fix_wall_effects && texmerge_bitmap_has_fx(bm));
        }
    }
}
