// Hole blits and texture merging.
#include "engine/2d/ibitblt.h"

#include <cstddef>
#include <cstring>

#include "engine/base/error.h"
#include "engine/mem/mem.h"

// Transparent pixels of a mask picture become a list of copy runs, and gr_ibitblt replays that
// list so a source image lands only in the holes. gr_ibitblt_create_mask walks a window of the
// mask twice through for_each_run, first to count the runs and then to write them. The write
// position is file-level state, so one list is built at a time. The texture merges stand apart:
// one loop takes an index function that turns the overlay.
static const char *const IBITBLT_SRC = "engine/2d/ibitblt.cpp";

int Code_counter;
static ibitblt_run *Code_pointer;

// The bounds are inclusive and start reversed, so transparent pixels pull them into place: a hole
// in columns 10 to 20 gives minx 10 and maxx 20, a width of 11.
void gr_ibitblt_find_hole_size(bitmap *mask_bmp, int *minx, int *miny, int *maxx, int *maxy)
{
    ASSERT(!(mask_bmp->bm_flags & BM_FLAG_RLE), "(!(mask_bmp->bm_flags&BM_FLAG_RLE))", IBITBLT_SRC);
    *minx = mask_bmp->bm_w - 1;
    *maxx = 0;
    *miny = mask_bmp->bm_h - 1;
    *maxy = 0;
    int count = 0;
    for (int y = 0; y < mask_bmp->bm_h; y++) {
        const uint8_t *row = mask_bmp->bm_data + (ptrdiff_t)y * mask_bmp->bm_rowsize;
        for (int x = 0; x < mask_bmp->bm_w; x++) {
            if (row[x] != TRANSPARENCY_COLOR)
                continue;
            count++;
            if (x < *minx)
                *minx = x;
            if (y < *miny)
                *miny = y;
            if (x > *maxx)
                *maxx = x;
            if (y > *maxy)
                *maxy = y;
        }
    }
    if (count == 0)
        Error("Bitmap for ibitblt doesn't have transparency!\n");
}

// Calls f(y, x, length) for every run of 255 in the window, row by row.
template <typename F> static void for_each_run(const bitmap *m, int sx, int sy, int sw, int sh, F f)
{
    for (int y = sy; y < sy + sh; y++) {
        const uint8_t *row = m->bm_data + (ptrdiff_t)y * m->bm_rowsize;
        int x = sx;
        while (x < sx + sw) {
            if (row[x] != TRANSPARENCY_COLOR) {
                x++;
                continue;
            }
            int start = x;
            // A run also stops at the window's right edge, so a hole several rows high yields at
            // least one run per row.
            while (x < sx + sw && row[x] == TRANSPARENCY_COLOR)
                x++;
            f(y, start, x - start);
        }
    }
}

ibitblt_run *gr_ibitblt_create_mask(bitmap *mask_bmp, int sx, int sy, int sw, int sh, int srowsize)
{
    ASSERT(!(mask_bmp->bm_flags & BM_FLAG_RLE), "(!(mask_bmp->bm_flags&BM_FLAG_RLE))", IBITBLT_SRC);
    // The window is kept inside the mask.
    if (sx < 0) {
        sw += sx;
        sx = 0;
    }
    if (sy < 0) {
        sh += sy;
        sy = 0;
    }
    if (sx + sw > mask_bmp->bm_w)
        sw = mask_bmp->bm_w - sx;
    if (sy + sh > mask_bmp->bm_h)
        sh = mask_bmp->bm_h - sy;
    if (sw < 0)
        sw = 0;
    if (sh < 0)
        sh = 0;

    int runs = 0;
    for_each_run(mask_bmp, sx, sy, sw, sh, [&](int, int, int) { runs++; });
    // Each run takes 12 bytes and so does the end entry; the spare 16 keep emit's >= test from
    // firing. With 2 runs size is 52 and the last emit tests 24 + 12.
    int size = 12 * runs + 28;
    ibitblt_run *list = (ibitblt_run *)mem_malloc((uint32_t)size, "Unknown", IBITBLT_SRC, __LINE__, 0);
    if (!list)
        return nullptr;
    Code_pointer = list;
    Code_counter = 0;
    int64_t src_end = 0, dest_end = 0;
    auto emit = [&](int32_t a, int32_t b, int32_t c) {
        if (Code_counter + (int)sizeof(ibitblt_run) >= size)
            Error("ibitblt overwrote allocated code block\n");
        Code_pointer->src_step = a;
        Code_pointer->dest_step = b;
        Code_pointer->length = c;
        Code_pointer++;
        Code_counter += (int)sizeof(ibitblt_run);
    };
    // Steps count from the end of the previous run. With sx 10, sy 0, srowsize 100, a mask row
    // size of 320 and a run of 5 at column 12 in rows 0 and 1, the entries are (2, 12, 5) and (95,
    // 315, 5).
    for_each_run(mask_bmp, sx, sy, sw, sh, [&](int y, int x, int len) {
        int64_t s = (int64_t)(y - sy) * srowsize + (x - sx);
        int64_t d = (int64_t)y * mask_bmp->bm_rowsize + x;
        int64_t ss = s - src_end, ds = d - dest_end;
        emit((int32_t)(ss > 0 ? ss : 0), (int32_t)(ds > 0 ? ds : 0), len);
        src_end = s + len;
        dest_end = d + len;
    });
    emit(0, 0, 0);
    return list;
}

// The list holds plain byte steps, so the source must have the srowsize and the destination the
// mask's bm_rowsize used to build it. A null list draws nothing.
void gr_ibitblt(bitmap *source_bmp, bitmap *dest_bmp, const ibitblt_run *list)
{
    if (!list)
        return;
    const uint8_t *s = source_bmp->bm_data;
    uint8_t *d = dest_bmp->bm_data;
    for (; list->length > 0; list++) {
        s += list->src_step;
        d += list->dest_step;
        std::memcpy(d, s, (size_t)list->length);
        s += list->length;
        d += list->length;
    }
}

// dest may be the same block as lower, because each index is read before it is written; the turned
// variants need upper to be a separate block.
template <typename P> static inline void merge(const uint8_t *lower, const uint8_t *upper, uint8_t *dest, P pick)
{
    for (int y = 0; y < 64; y++)
        for (int x = 0; x < 64; x++) {
            uint8_t c = upper[pick(y, x)];
            dest[y * 64 + x] = c == TRANSPARENCY_COLOR ? lower[y * 64 + x] : c;
        }
}

void gr_merge_textures(const uint8_t *lower, const uint8_t *upper, uint8_t *dest)
{
    merge(lower, upper, dest, [](int y, int x) { return y * 64 + x; });
}

// A quarter turn counterclockwise: dest's top row reads down the overlay's right column, starting
// at upper[63].
void gr_merge_textures_1(const uint8_t *lower, const uint8_t *upper, uint8_t *dest)
{
    merge(lower, upper, dest, [](int y, int x) { return x * 64 + (63 - y); });
}

void gr_merge_textures_2(const uint8_t *lower, const uint8_t *upper, uint8_t *dest)
{
    merge(lower, upper, dest, [](int y, int x) { return (63 - y) * 64 + (63 - x); });
}

// A quarter turn clockwise: dest's top row reads up the overlay's left column, starting at
// upper[63 * 64].
void gr_merge_textures_3(const uint8_t *lower, const uint8_t *upper, uint8_t *dest)
{
    merge(lower, upper, dest, [](int y, int x) { return (63 - x) * 64 + y; });
}
