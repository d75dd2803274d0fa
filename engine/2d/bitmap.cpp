// Bitmap records: creation, sub-bitmaps, release, pixel access, remapping.
#include "engine/2d/gr.h"

#include <cstring>

#include "engine/2d/palette.h"
#include "engine/mem/mem.h"

// Manages bitmap records and the pixels they point to. A bitmap from gr_create_bitmap owns its
// pixels, while a sub-bitmap is a window into its parent's, which is why each kind has its own
// release function. gr_gpixel and gr_bm_pixel are the bounds-checked access used by the slower
// blits. Remapping builds a 256-entry colour map and rewrites the pixels in place, counting the
// old indices on the way.
static const char *const BITMAP_SRC = "engine/2d/bitmap.cpp";

// Stores the data pointer without copying pixels. Position, size and rowsize are narrowed to 16
// bits, so values above 32767 do not survive.
void gr_init_bitmap(bitmap *bm, int type, int x, int y, int w, int h, int rowsize, uint8_t *data)
{
    bm->bm_x = (int16_t)x;
    bm->bm_y = (int16_t)y;
    bm->bm_w = (int16_t)w;
    bm->bm_h = (int16_t)h;
    bm->bm_type = (uint8_t)type;
    bm->bm_flags = 0;
    bm->bm_rowsize = (int16_t)rowsize;
    bm->bm_data = data;
    bm->bm_selector = 0;
    bm->avg_color = 0;
}

bitmap *gr_create_bitmap(int w, int h)
{
    bitmap *bm = (bitmap *)mem_malloc(sizeof(bitmap), "Unknown", BITMAP_SRC, __LINE__, 1);
    // An empty size still gets one byte, so bm_data is a real allocation that gr_free_bitmap can
    // release.
    int n = (w > 0 && h > 0) ? w * h : 0;
    uint8_t *data = (uint8_t *)mem_malloc((uint32_t)(n > 0 ? n : 1), "Unknown", BITMAP_SRC, __LINE__, 0);
    gr_init_bitmap(bm, BM_LINEAR, 0, 0, w, h, w, data);
    return bm;
}

bitmap *gr_create_sub_bitmap(bitmap *parent, int x, int y, int w, int h)
{
    bitmap *bm = (bitmap *)mem_malloc(sizeof(bitmap), "Unknown", BITMAP_SRC, __LINE__, 1);
    // Positions add up through nested windows: a parent at (10, 20) with x = 5, y = 2 gives (15,
    // 22). The parent's rowsize is kept because its rows lie that far apart in memory. The parent
    // must outlive the window.
    gr_init_bitmap(bm, parent->bm_type, parent->bm_x + x, parent->bm_y + y, w, h, parent->bm_rowsize,
                   parent->bm_data + x + y * parent->bm_rowsize);
    bm->bm_flags = parent->bm_flags;
    return bm;
}

void (*Gr_free_bitmap_hook)(const bitmap *bm);

void gr_free_bitmap(bitmap *bm)
{
    if (!bm)
        return;
    // The hook runs while the record and its pixels are still intact.
    if (Gr_free_bitmap_hook && bm->bm_data)
        Gr_free_bitmap_hook(bm);
    if (bm->bm_data)
        mem_free(bm->bm_data);
    bm->bm_data = nullptr;
    mem_free(bm);
}

void gr_free_sub_bitmap(bitmap *bm)
{
    // Only the record goes; the pixels belong to the parent.
    if (bm)
        mem_free(bm);
}

int gr_gpixel(const bitmap *bm, int x, int y)
{
    if (x < 0 || y < 0 || x >= bm->bm_w || y >= bm->bm_h || bm->bm_type > 2)
        return 0;
    return bm->bm_data[bm->bm_rowsize * y + x];
}

void gr_bm_pixel(bitmap *bm, int x, int y, uint8_t color)
{
    if (x < 0 || y < 0 || x >= bm->bm_w || y >= bm->bm_h || bm->bm_type > 2)
        return;
    bm->bm_data[bm->bm_rowsize * y + x] = color;
}

void build_colormap_good(const uint8_t *pal, uint8_t *colormap, int *freq)
{
    for (int i = 0; i < 256; i++) {
        colormap[i] = (uint8_t)gr_find_closest_color(pal[i * 3], pal[i * 3 + 1], pal[i * 3 + 2]);
        freq[i] = 0;
    }
}

void decode_data_asm(uint8_t *data, int num_pixels, const uint8_t *colormap, int *count)
{
    for (int i = 0; i < num_pixels; i++) {
        // Counts before overwriting, so count is indexed by the old colour: a pixel 7 mapped to 42
        // raises count[7].
        count[data[i]]++;
        data[i] = colormap[data[i]];
    }
}

static void gr_remap_bitmap(bitmap *bm, const uint8_t *pal, int transparent, int super_transparent)
{
    uint8_t colormap[256];
    int freq[256];
    build_colormap_good(pal, colormap, freq);
    // Runs after the map is built, to override the closest match. The transparent index is set
    // second, so it wins if both indices are equal; an index outside 0 to 255, such as -1, turns
    // its override off.
    if (super_transparent >= 0 && super_transparent <= 255)
        colormap[super_transparent] = SUPER_TRANSPARENCY_COLOR;
    if (transparent >= 0 && transparent <= 255)
        colormap[transparent] = TRANSPARENCY_COLOR;
    // Walks w * h consecutive bytes, so the rows must be packed, with bm_rowsize equal to bm_w.
    if (bm->bm_w > 0 && bm->bm_h > 0)
        decode_data_asm(bm->bm_data, bm->bm_w * bm->bm_h, colormap, freq);
    // freq counts original indices, so the flag is set only when the bitmap really used that
    // colour.
    if (transparent >= 0 && transparent <= 255 && freq[transparent] > 0)
        bm->bm_flags |= BM_FLAG_TRANSPARENT;
    if (super_transparent >= 0 && super_transparent <= 255 && freq[super_transparent] > 0)
        bm->bm_flags |= BM_FLAG_SUPER_TRANSPARENT;
}

void gr_remap_bitmap_good(bitmap *bm, const uint8_t *pal, int transparent, int super_transparent)
{
    gr_remap_bitmap(bm, pal, transparent, super_transparent);
}
