// The translated pictures laid over the original bitmaps.
#include "engine/2d/langart.h"

#include <cstdio>
#include <cstdlib>

#include "engine/2d/gr.h"
#include "engine/base/findfile.h"
#include "engine/base/language.h"
#include "engine/base/subtitles.h"
#include "platform/plat_gpu.h"

// RGBA pixels of a PNG file (4 bytes a pixel, rows top to bottom), freed
// with free(); null when the file cannot be read or decoded. The path goes
// through the case-insensitive lookup first.
static uint8_t *art_load_png(const char *path, int *w, int *h)
{
    *w = *h = 0;
    char found[ZOL_LANG_PATH_MAX + 1];
    if (!findfile_resolve(path, found, sizeof found))
        return nullptr;
    return gputex_load_png(found, w, h);
}

// Sets the bitmap's pixels from the picture's pixels whose alpha is at
// least 128 (red channel = palette index); the sizes must agree. 1 when done.
static int zol_lang_art_overlay(bitmap *bm, const char *path)
{
    if (!bm || !bm->bm_data || !path)
        return 0;
    // Compressed pixels cannot be overwritten in place.
    if ((bm->bm_flags & BM_FLAG_RLE) || bm->bm_w <= 0 || bm->bm_h <= 0 || bm->bm_rowsize < bm->bm_w)
        return 0;
    int w, h;
    uint8_t *px = art_load_png(path, &w, &h);
    if (!px)
        return 0;
    if (w != bm->bm_w || h != bm->bm_h) {
        std::fprintf(stderr, "%s is %dx%d, not %dx%d: not used\n", path, w, h, bm->bm_w, bm->bm_h);
        std::free(px);
        return 0;
    }
    for (int y = 0; y < h; y++) {
        const uint8_t *src = px + (size_t)y * (size_t)w * 4;
        uint8_t *dst = bm->bm_data + (size_t)y * (size_t)bm->bm_rowsize;
        for (int x = 0; x < w; x++)
            if (src[x * 4 + 3] >= 128)
                dst[x] = src[x * 4];
    }
    std::free(px);
    return 1;
}

int zol_lang_art_febgnd(bitmap *bm, int number)
{
    char path[ZOL_LANG_PATH_MAX + 1];
    if (!bm || !bm->bm_data || !zol_lang_art_febgnd_path(path, sizeof path, number))
        return 0;
    return zol_lang_art_overlay(bm, path);
}

int zol_lang_art_egg(bitmap *bm, const char *name)
{
    char path[ZOL_LANG_PATH_MAX + 1];
    if (!bm || !bm->bm_data || !name || !zol_lang_art_egg_path(path, sizeof path, name))
        return 0;
    return zol_lang_art_overlay(bm, path);
}
