// Screenshot files: PPM and BMP.
#include "engine/ui/screenshot.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <system_error>

#include "engine/2d/gr.h"
#include "engine/2d/palette.h"
#include "engine/base/lebytes.h"
#include "platform/plat_gpu.h"

// A file being written: every write and the close are checked, and a file
// that could not be completed is removed again, but only a regular file
// (a device such as /dev/full stays).
struct shot_file {
    // f is only valid after shot_open returned 1, so a failed open must return without calling
    // shot_close.
    FILE *f;
    const char *path;
    // Cleared by the first failure and not set again before the next open, so callers may go on
    // writing and look only at the result of shot_close.
    int ok;
};

static int shot_open(shot_file *s, const char *path)
{
    s->path = path;
    s->f = std::fopen(path, "wb");
    s->ok = s->f != nullptr;
    return s->ok;
}

static void shot_write(shot_file *s, const void *data, size_t n)
{
    if (s->ok && std::fwrite(data, 1, n, s->f) != n)
        s->ok = 0;
}

static int shot_close(shot_file *s)
{
    // fclose writes out what is still buffered, so a full disk may show up only here, after every
    // fwrite succeeded.
    if (std::fclose(s->f) != 0)
        s->ok = 0;
    if (!s->ok) {
        std::error_code ec;
        // symlink_status does not follow links, so a path that is a symbolic link is left in place
        // too. The error_code forms keep both calls from throwing.
        if (std::filesystem::is_regular_file(std::filesystem::symlink_status(s->path, ec)))
            std::filesystem::remove(s->path, ec);
    }
    return s->ok;
}

static void shot_ppm_header(shot_file *s, int w, int h)
{
    // The longest header, with two 11-character numbers, takes 31 characters and the final null,
    // so 48 bytes hold it.
    char header[48];
    int n = std::snprintf(header, sizeof header, "P6\n%d %d\n255\n", w, h);
    shot_write(s, header, (size_t)n);
}

static int shot_usable(const bitmap *bm)
{
    return bm && bm->bm_data && bm->bm_type == BM_LINEAR && bm->bm_w > 0 && bm->bm_h > 0;
}

int zol_write_ppm_rgb(const char *path, const uint8_t *rgb, int w, int h)
{
    shot_file s;
    if (!shot_open(&s, path))
        return 0;
    shot_ppm_header(&s, w, h);
    // The cast on w comes first so that the whole product is computed as size_t and not as int.
    shot_write(&s, rgb, (size_t)w * h * 3);
    return shot_close(&s);
}

// Rows are converted into this block and written when the next row no
// longer fits; a pixel is stored as 4 bytes of which the next pixel
// overwrites the fourth.
static uint8_t Shot_block[1 << 17];

int zol_write_ppm_8bit(const char *path, const bitmap *bm, const uint8_t *palette)
{
    if (!shot_usable(bm))
        return 0;
    uint32_t rgb[256];
    for (int i = 0; i < 256; i++) {
        uint32_t c[3];
        for (int k = 0; k < 3; k++) {
            uint32_t v = palette[i * 3 + k] & 63;
            // Spreads 0 to 63 over the full 0 to 255: 63 gives 252 + 3 = 255 and 32 gives 128 + 2
            // = 130.
            c[k] = v * 4 + v / 16;
        }
        // Red goes in the low byte, so on a little-endian host the bytes lie in memory as red,
        // green, blue, the order PPM wants.
        rgb[i] = c[0] | (c[1] << 8) | (c[2] << 16);
    }
    shot_file s;
    if (!shot_open(&s, path))
        return 0;
    shot_ppm_header(&s, bm->bm_w, bm->bm_h);
    size_t row_bytes = (size_t)bm->bm_w * 3;
    size_t used = 0;
    for (int y = 0; y < bm->bm_h && s.ok; y++) {
        // The extra byte is the spill of the row's last 4-byte store. At 640 pixels a row takes
        // 1920 bytes, so 68 rows gather before a write.
        if (used + row_bytes + 1 > sizeof Shot_block) {
            shot_write(&s, Shot_block, used);
            used = 0;
        }
        const uint8_t *src = bm->bm_data + (ptrdiff_t)y * bm->bm_rowsize;
        uint8_t *out = Shot_block + used;
        for (int x = 0; x < bm->bm_w; x++, out += 3)
            std::memcpy(out, &rgb[src[x]], 4);
        used += row_bytes;
    }
    shot_write(&s, Shot_block, used);
    return shot_close(&s);
}

int zol_write_bmp_rgb(const char *path, const uint8_t *rgb, int w, int h)
{
    // Rounds the row up to a multiple of 4: 5 pixels are 15 bytes and become 16. calloc zeroes the
    // padding, and the loop below never touches it.
    size_t row_size = ((size_t)w * 3 + 3) & ~(size_t)3;
    uint8_t *row = (uint8_t *)std::calloc(row_size, 1);
    if (!row)
        return 0;
    shot_file s;
    if (!shot_open(&s, path)) {
        std::free(row);
        return 0;
    }
    uint8_t header[54] = {'B', 'M'};
    write_u32le(header + 2, (uint32_t)(row_size * h + 54));
    write_u32le(header + 10, 54);
    write_u32le(header + 14, 40);
    write_u32le(header + 18, (uint32_t)w);
    // A positive height tells readers that the bottom row comes first, which the downward loop
    // over y matches.
    write_u32le(header + 22, (uint32_t)h);
    write_u16le(header + 26, 1);
    write_u16le(header + 28, 24);
    shot_write(&s, header, sizeof header);
    for (int y = h - 1; y >= 0 && s.ok; y--) {
        const uint8_t *src = rgb + (size_t)y * w * 3;
        for (int x = 0; x < w; x++) {
            row[x * 3] = src[x * 3 + 2];
            row[x * 3 + 1] = src[x * 3 + 1];
            row[x * 3 + 2] = src[x * 3];
        }
        shot_write(&s, row, row_size);
    }
    std::free(row);
    return shot_close(&s);
}

// The GPU renderer's composed picture of the bitmap, or null.
static uint8_t *shot_gpu_picture(const bitmap *bm, int *w, int *h)
{
    *w = *h = 0;
    // The returned buffer belongs to the caller, who releases it with std::free. The size was
    // zeroed before, so a picture without a size counts as none.
    uint8_t *rgb = plat_gpu_screenshot(bm->bm_data, bm->bm_w, bm->bm_h, bm->bm_rowsize, gr_palette, w, h);
    if (rgb && (*w <= 0 || *h <= 0)) {
        std::free(rgb);
        rgb = nullptr;
    }
    return rgb;
}

int zol_write_screenshot(const char *path)
{
    const bitmap *bm = grd_curscreen ? &grd_curscreen->sc_canvas.cv_bitmap : nullptr;
    if (!shot_usable(bm))
        return 0;
    int w, h;
    // w and h are the picture's own size, which may differ from the bitmap's.
    if (uint8_t *rgb = shot_gpu_picture(bm, &w, &h)) {
        int ok = zol_write_ppm_rgb(path, rgb, w, h);
        std::free(rgb);
        return ok;
    }
    return zol_write_ppm_8bit(path, bm, gr_palette);
}

int zol_write_screenshot_bmp(const char *path, const bitmap *bm)
{
    if (!shot_usable(bm))
        return 0;
    int w, h;
    uint8_t *rgb = shot_gpu_picture(bm, &w, &h);
    if (!rgb)
        return 0;
    int ok = zol_write_bmp_rgb(path, rgb, w, h);
    std::free(rgb);
    return ok;
}
