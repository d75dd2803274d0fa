// RLE row expanders and the cache of expanded 64x64 textures.
#include "engine/2d/rle.h"

#include <cstdlib>
#include <cstring>

#include "engine/base/error.h"
#include "engine/base/lebytes.h"
#include "engine/base/shutdown.h"

// Unpacks run-length coded bitmap rows, whole or through a column window, and keeps expanded
// copies of 64x64 textures. The window expanders share one walker and differ in how they store a
// run. rle_expand_texture creates the cache on first use, searches it by bitmap address, and on a
// miss decodes into the least recently used place. A use counter stamps the entries to order them
// by age.
static const char *const RLE_SRC = "engine/2d/rle.cpp";

rle_cache_entry rle_cache[RLE_CACHE_SIZE];
int rle_next;
static int rle_counter;
static int rle_cache_initialized;
int rle_hits;
int rle_misses;

const uint8_t *gr_rle_row(const bitmap *bm, int y, int *len)
{
    const uint8_t *sizes = bm->bm_data + 4;
    const uint8_t *row = sizes + bm->bm_h;
    // Rows have no stored offsets, so reaching row y means adding up all lengths before it. y must
    // be below bm_h.
    for (int i = 0; i < y; i++)
        row += sizes[i];
    *len = sizes[y];
    return row;
}

// Walks the codes of a row of len bytes and hands every run that falls in
// columns x1..x2, cut to them, to put(offset from x1, pixels, value).
template <typename Put> static inline void rle_walk_window(const uint8_t *src, int len, int x1, int x2, Put put)
{
    if (x2 < x1)
        return;
    const uint8_t *p = src;
    const uint8_t *end = src + len;
    int i = 0;
    // Column i counts from the row's start. With codes 05 E4 07 and window 2..3, the run of 7
    // covers columns 1..4, is cut to 2..3, and is passed on as put(0, 2, 7).
    while (p < end && i <= x2) {
        uint8_t b = *p++;
        int n = 1;
        if (b >= RLE_CODE) {
            // A run code whose value byte lies beyond the row's length ends the walk, just as the
            // end code does.
            if (b == RLE_CODE || p >= end)
                return;
            n = b & 0x1F;
            b = *p++;
        }
        int a = i;
        int e = i + n - 1;
        i += n;
        if (e < x1)
            continue;
        if (a < x1)
            a = x1;
        if (e > x2)
            e = x2;
        put(a - x1, e - a + 1, b);
    }
}

static inline void rle_put_run(uint8_t *dst, int n, uint8_t b)
{
    if (n == 1)
        *dst = b;
    else
        std::memset(dst, b, (size_t)n);
}

int gr_rle_decode(const uint8_t *src, int len, uint8_t *dst, int dst_w)
{
    const uint8_t *p = src;
    const uint8_t *end = src + len;
    int i = 0;
    while (p < end) {
        uint8_t b = *p;
        if (b < RLE_CODE) {
            // A stretch of single pixels is copied at once.
            const uint8_t *q = p + 1;
            while (q < end && *q < RLE_CODE)
                q++;
            int n = (int)(q - p);
            // The count goes on past dst_w though writing stops, so callers can detect a wrong row
            // length: at i = 60 of 64, a run of 10 writes 4 pixels and leaves i at 70. The test
            // also keeps the size from going negative.
            if (i < dst_w)
                std::memcpy(dst + i, p, (size_t)(i + n <= dst_w ? n : dst_w - i));
            i += n;
            p = q;
            continue;
        }
        if (b == RLE_CODE || p + 1 >= end)
            break;
        int n = b & 0x1F;
        b = p[1];
        p += 2;
        if (i < dst_w)
            std::memset(dst + i, b, (size_t)((i + n <= dst_w) ? n : dst_w - i));
        i += n;
    }
    return i;
}

void gr_rle_expand_scanline(uint8_t *dst, const uint8_t *src, int len, int x1, int x2)
{
    rle_walk_window(src, len, x1, x2, [dst](int at, int n, uint8_t b) { rle_put_run(dst + at, n, b); });
}

void gr_rle_expand_scanline_masked(uint8_t *dst, const uint8_t *src, int len, int x1, int x2)
{
    rle_walk_window(src, len, x1, x2, [dst](int at, int n, uint8_t b) {
        // The walker has already counted the skipped run's columns, so later runs still land in
        // the right place.
        if (b != TRANSPARENCY_COLOR)
            rle_put_run(dst + at, n, b);
    });
}

void gr_rle_expand_scanline_generic(bitmap *bm, int dx, int dy, const uint8_t *src, int len, int x1, int x2)
{
    rle_walk_window(src, len, x1, x2, [bm, dx, dy](int at, int n, uint8_t b) {
        for (int k = 0; k < n; k++)
            gr_bm_pixel(bm, dx + at + k, dy, b);
    });
}

int gr_rle_block_valid(const uint8_t *data, size_t avail, int w, int h)
{
    // The length bytes can be read only once avail is known to cover them and the size field.
    if (!data || w <= 0 || h <= 0 || avail < (size_t)h + 4)
        return 0;
    uint32_t size = read_u32le(data);
    if (size < (uint32_t)h + 4 || size > avail)
        return 0;
    // The size field must equal the sum exactly: 64 rows of 10 bytes need 4 + 64 + 640 = 708.
    uint64_t sum = (uint64_t)h + 4;
    for (int y = 0; y < h; y++) {
        if (data[4 + y] == 0)
            return 0;
        sum += data[4 + y];
    }
    if (sum != size)
        return 0;
    const uint8_t *row = data + 4 + h;
    for (int y = 0; y < h; y++) {
        int len = data[4 + y];
        const uint8_t *p = row;
        const uint8_t *end = row + len;
        int n = 0;
        while (p < end) {
            uint8_t b = *p++;
            if (b >= RLE_CODE) {
                // Bytes after an end code are ignored, because the next row starts from the stored
                // length.
                if (b == RLE_CODE)
                    break;
                if (p >= end)
                    return 0;
                n += b & 0x1F;
                p++;
            } else {
                n++;
            }
        }
        if (n != w)
            return 0;
        row = end;
    }
    return 1;
}

static void rle_cache_close(void)
{
    if (!rle_cache_initialized)
        return;
    for (int i = 0; i < RLE_CACHE_SIZE; i++) {
        gr_free_bitmap(rle_cache[i].expanded_bitmap);
        rle_cache[i].expanded_bitmap = nullptr;
        rle_cache[i].source = nullptr;
        rle_cache[i].last_used = 0;
    }
    // Clearing the flag lets a later rle_expand_texture build the cache again.
    rle_cache_initialized = 0;
}

static void rle_cache_init(void)
{
    for (int i = 0; i < RLE_CACHE_SIZE; i++) {
        rle_cache[i].source = nullptr;
        // The bitmaps are allocated once and then overwritten for each new texture.
        rle_cache[i].expanded_bitmap = gr_create_bitmap(64, 64);
        rle_cache[i].last_used = 0;
        ASSERT(rle_cache[i].expanded_bitmap != nullptr, "rle_cache[i].expanded_bitmap != NULL", RLE_SRC);
    }
    rle_cache_initialized = 1;
    shutdown_register(rle_cache_close);
}

// Entries are matched by address alone, so call this when a texture's pixels change or its record
// is reused; otherwise the old picture is returned. The expanded bitmaps stay allocated.
void rle_cache_flush(void)
{
    for (int i = 0; i < RLE_CACHE_SIZE; i++) {
        rle_cache[i].source = nullptr;
        rle_cache[i].last_used = 0;
    }
}

// The result belongs to the cache and is overwritten when its place is reused, so callers must not
// free it or hold it across later calls.
bitmap *rle_expand_texture(bitmap *bm)
{
    if (!rle_cache_initialized)
        rle_cache_init();

    ASSERT(!(bm->bm_flags & BM_FLAG_PAGED_OUT), "!(bmp->bm_flags & BM_FLAG_PAGED_OUT)", RLE_SRC);

    int old = rle_counter;
    // The addition is unsigned because signed overflow is undefined; a smaller result means the
    // counter wrapped, and the cache is emptied.
    rle_counter = (int)((unsigned)rle_counter + 1u);
    if (rle_counter < old)
        rle_cache_flush();

    // The starting candidate moves on with each call and wins ties, as the comparison below is
    // strict. In an empty cache the first texture takes place 0 and the next place 1.
    int least_recently_used = rle_next;
    int lowest_count = rle_cache[rle_next].last_used;
    rle_next = (rle_next + 1) % RLE_CACHE_SIZE;

    for (int i = 0; i < RLE_CACHE_SIZE; i++) {
        if (rle_cache[i].source == bm) {
            rle_hits++;
            rle_cache[i].last_used = rle_counter;
            return rle_cache[i].expanded_bitmap;
        }
        if (rle_cache[i].last_used < lowest_count) {
            lowest_count = rle_cache[i].last_used;
            least_recently_used = i;
        }
    }

    rle_misses++;
    rle_cache_entry *e = &rle_cache[least_recently_used];
    bitmap *dbm = e->expanded_bitmap;
    // The copy holds plain pixels, so it takes over the source's flags without the RLE one.
    dbm->bm_flags = (uint8_t)(bm->bm_flags & ~BM_FLAG_RLE);
    // Rows must exist (64 of them) and each must code exactly 64 pixels.
    int dbits1 = 64;
    ASSERT(bm->bm_h >= 64, "bm->bm_h >= 64", RLE_SRC);
    const uint8_t *sizes = bm->bm_data + 4;
    const uint8_t *row = sizes + bm->bm_h;
    for (int y = 0; y < 64; y++) {
        // Each row starts 64 bytes after the last, matching the cached bitmap's width, and the
        // returned count shows whether the source row is 64 pixels wide.
        int dbits = gr_rle_decode(row, sizes[y], dbm->bm_data + y * 64, 64);
        ASSERT(dbits == dbits1, "dbits == dbits1", RLE_SRC);
        row += sizes[y];
    }
    e->source = bm;
    e->last_used = rle_counter;
    return dbm;
}
