// The one PNG loader, on the one compiled copy of the stb_image decoder.
// A picture's declared size is read from its header first, so that a file
// declaring a huge size is refused before any pixel buffer is allocated.
#include "platform/gputex.h"

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <cstring>

static std::atomic<size_t> Largest_block;

static void note_block(size_t n)
{
    size_t seen = Largest_block.load(std::memory_order_relaxed);
    while (n > seen && !Largest_block.compare_exchange_weak(seen, n, std::memory_order_relaxed)) {
    }
}

static void *decoder_malloc(size_t n)
{
    note_block(n);
    return malloc(n);
}

static void *decoder_realloc(void *p, size_t n)
{
    note_block(n);
    return realloc(p, n);
}

// The decoder copies 0 bytes to a null buffer when a file's first data
// chunk is empty, which is undefined; a copy of nothing is skipped.
static void *decoder_copy(void *to, const void *from, size_t n)
{
    return n ? std::memcpy(to, from, n) : to;
}

#define STBI_MALLOC(n) decoder_malloc(n)
#define STBI_REALLOC(p, n) decoder_realloc(p, n)
#define STBI_FREE(p) free(p)
#define STB_IMAGE_IMPLEMENTATION
#define memcpy decoder_copy
#include <stb/stb_image.h>
#undef memcpy

size_t gputex_largest_block(int reset)
{
    size_t n = Largest_block.load();
    if (reset)
        Largest_block.store(0);
    return n;
}

// The declared size of an open picture file; the position is kept.
static int declared_size(FILE *f, int *w, int *h)
{
    int comp = 0;
    *w = *h = 0;
    if (!stbi_info_from_file(f, w, h, &comp) || *w < 1 || *h < 1) {
        *w = *h = 0;
        return 0;
    }
    return 1;
}

int gputex_png_info(const char *path, int *width, int *height)
{
    *width = *height = 0;
    FILE *f = path ? fopen(path, "rb") : nullptr;
    if (!f)
        return 0;
    int ok = declared_size(f, width, height);
    fclose(f);
    return ok;
}

uint8_t *gputex_load_png(const char *path, int *width, int *height)
{
    *width = *height = 0;
    FILE *f = path ? fopen(path, "rb") : nullptr;
    if (!f)
        return nullptr;
    int w, h, comp = 0;
    uint8_t *px = nullptr;
    if (declared_size(f, &w, &h) && w <= GPUTEX_MAX_SIDE && h <= GPUTEX_MAX_SIDE)
        px = stbi_load_from_file(f, &w, &h, &comp, 4);
    fclose(f);
    if (px) {
        *width = w;
        *height = h;
    }
    return px;
}
