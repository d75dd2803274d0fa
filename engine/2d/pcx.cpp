// PCX reader and writer.
#include "engine/2d/pcx.h"

#include <cstdio>
#include <cstddef>
#include <cstring>

#include "engine/base/cfile.h"
#include "engine/base/findfile.h"
#include "engine/base/lebytes.h"
#include "engine/mem/mem.h"

// Converts between PCX files and 8-bit bitmaps. Reading checks the 128-byte header, optionally
// allocates the pixels, then unpacks row by row through a buffered byte reader and ends with the
// optional palette. Writing goes the other way: header, packed rows, then palette. Both report the
// outcome as a PCX_ERROR code, and pcx_errormsg turns such a code into text.
static const char *const PCX_SRC = "engine/2d/pcx.cpp";

// The PCX_ERROR codes index this table, so its order must follow their values.
static const char *const pcx_error_messages[] = {
    "No error.",
    "Error opening file.",
    "Couldn't read PCX header.",
    "Unsupported PCX version.",
    "Error reading data.",
    "Couldn't find palette information.",
    "Error writing data.",
    "",
};

const char *pcx_errormsg(int error_number)
{
    if (error_number < 0 || error_number > 7)
        return "";
    return pcx_error_messages[error_number];
}

// Buffered bytes of an open CFILE.
struct pcx_reader {
    CFILE *fp;
    uint8_t buf[8192];
    // Bytes from pos up to len are still unread; the file position is already past them.
    int pos, len;
};

static int pcx_getc(pcx_reader *r)
{
    if (r->pos >= r->len) {
        int32_t left = r->fp->length - r->fp->position;
        if (left <= 0)
            return -1;
        // Just the bytes left in the file are requested, because a short read is treated as an
        // error.
        int n = left < (int32_t)sizeof r->buf ? (int)left : (int)sizeof r->buf;
        if (cfread(r->buf, 1, (size_t)n, r->fp) != n)
            return -1;
        r->pos = 0;
        r->len = n;
    }
    return r->buf[r->pos++];
}

int pcx_read_bitmap(const char *filename, bitmap *bmp, int bitmap_type, uint8_t *pal)
{
    CFILE *fp = cfopen(filename, "rb");
    if (!fp)
        return PCX_ERROR_OPENING;
    uint8_t h[128];
    if (cfread(h, 1, sizeof h, fp) != (int32_t)sizeof h) {
        cfclose(fp);
        return PCX_ERROR_NO_HEADER;
    }
    if (h[0] != 10 || h[1] != 5 || h[2] != 1 || h[3] != 8 || h[65] != 1) {
        cfclose(fp);
        return PCX_ERROR_WRONG_VERSION;
    }
    int xmin = read_i16le(h + 4);
    int ymin = read_i16le(h + 6);
    int xmax = read_i16le(h + 8);
    int ymax = read_i16le(h + 10);
    // The header stores inclusive corners, so 0 to 319 means a width of 320.
    int width = xmax - xmin + 1;
    int height = ymax - ymin + 1;
    // Sizes the file gives are checked before anything is allocated.
    if (width < 1 || height < 1 || width > PCX_MAX_SIZE || height > PCX_MAX_SIZE) {
        cfclose(fp);
        return PCX_ERROR_WRONG_VERSION;
    }

    // A bitmap that already has pixels keeps its own size and type. If reading fails later, a
    // block allocated here stays in bmp and is still the caller's to free.
    if (bitmap_type == BM_LINEAR && !bmp->bm_data) {
        std::memset(bmp, 0, sizeof *bmp);
        bmp->bm_data = (uint8_t *)mem_malloc((uint32_t)(width * height), "Unknown", PCX_SRC, __LINE__, 0);
        if (!bmp->bm_data) {
            cfclose(fp);
            return PCX_ERROR_MEMORY;
        }
        bmp->bm_w = (int16_t)width;
        bmp->bm_h = (int16_t)height;
        bmp->bm_rowsize = (int16_t)width;
        bmp->bm_type = BM_LINEAR;
    }

    // The reader and the row buffer are static, so two reads must not overlap. Setting pos and len
    // to zero discards bytes left from an earlier file.
    static pcx_reader reader;
    pcx_reader *r = &reader;
    r->fp = fp;
    r->pos = r->len = 0;
    static uint8_t row[PCX_MAX_SIZE];
    for (int y = 0; y < height; y++) {
        int x = 0;
        while (x < width) {
            int b = pcx_getc(r);
            if (b < 0) {
                cfclose(fp);
                return PCX_ERROR_READING;
            }
            // Two set top bits mark a run whose length is the low six bits: 0xC5 followed by 7
            // gives five pixels of 7.
            if ((b & 0xC0) == 0xC0) {
                int count = b & 0x3F;
                int v = pcx_getc(r);
                if (v < 0) {
                    cfclose(fp);
                    return PCX_ERROR_READING;
                }
                // A run that crosses the row's end is cut: at x = 8 of width 10, a run of 5 writes
                // 2 pixels and the other 3 are dropped. This keeps the write inside row.
                if (count > width - x)
                    count = width - x;
                std::memset(row + x, v, (size_t)count);
                x += count;
            } else {
                row[x++] = (uint8_t)b;
            }
        }
        // Rows that do not fit are still unpacked, because the palette can only be found after all
        // image data has been consumed.
        if (!bmp->bm_data || y >= bmp->bm_h)
            continue;
        int n = width < bmp->bm_w ? width : bmp->bm_w;
        if (bmp->bm_type == BM_LINEAR) {
            std::memcpy(bmp->bm_data + (ptrdiff_t)y * bmp->bm_rowsize, row, (size_t)(n > 0 ? n : 0));
        } else {
            for (int i = 0; i < n; i++)
                gr_bm_pixel(bmp, i, y, row[i]);
        }
    }

    if (pal) {
        int marker = pcx_getc(r);
        if (marker < 0) {
            cfclose(fp);
            return PCX_ERROR_NO_PALETTE;
        }
        if (marker == 12) {
            // The palette is collected here first, so pal is unchanged if the file ends midway.
            // Shifting by 2 brings 8-bit values to 6 bits, 252 to 63.
            uint8_t p[768];
            for (int i = 0; i < 768; i++) {
                int c = pcx_getc(r);
                if (c < 0) {
                    cfclose(fp);
                    return PCX_ERROR_READING;
                }
                p[i] = (uint8_t)c;
            }
            for (int i = 0; i < 768; i++)
                pal[i] = (uint8_t)(p[i] >> 2);
        }
    }
    cfclose(fp);
    return PCX_ERROR_NONE;
}

// Appends the codes of one row of n pixels.
static int pcx_encode_row(const uint8_t *src, int n, uint8_t *out)
{
    int o = 0;
    int i = 0;
    while (i < n) {
        uint8_t v = src[i];
        int run = 1;
        // A count has six bits, so a run stops at 63. A hundred equal pixels become 0xFF and the
        // value, then 0xE5 and the value for the remaining 37.
        while (i + run < n && src[i + run] == v && run < 63)
            run++;
        // A single pixel of 0xC0 or more would be read back as a run code, so it is written as a
        // run of one: 0xD0 becomes 0xC1 0xD0.
        if (run == 1 && v < 0xC0) {
            out[o++] = v;
        } else {
            out[o++] = (uint8_t)(0xC0 | run);
            out[o++] = v;
        }
        i += run;
    }
    return o;
}

// Reads bm_data directly by bm_rowsize, so bmp must be linear with one byte a pixel, and pal must
// hold 768 values of 6 bits. After a writing error the partial file remains.
int pcx_write_bitmap(const char *filename, const bitmap *bmp, const uint8_t *pal)
{
    int width = bmp->bm_w, height = bmp->bm_h;
    uint8_t h[128];
    std::memset(h, 0, sizeof h);
    h[0] = 10;
    h[1] = 5;
    h[2] = 1;
    h[3] = 8;
    // The upper left corner stays zero, so the lower right is size minus one, low byte first:
    // width 320 stores 0x3F, 0x01.
    h[8] = (uint8_t)((width - 1) & 0xFF);
    h[9] = (uint8_t)(((width - 1) >> 8) & 0xFF);
    h[10] = (uint8_t)((height - 1) & 0xFF);
    h[11] = (uint8_t)(((height - 1) >> 8) & 0xFF);
    h[65] = 1;
    h[66] = (uint8_t)(width & 0xFF);
    h[67] = (uint8_t)((width >> 8) & 0xFF);

    FILE *f = findfile_fopen(filename, "wb");
    if (!f)
        return PCX_ERROR_OPENING;
    if (std::fwrite(h, 1, sizeof h, f) != sizeof h) {
        std::fclose(f);
        return PCX_ERROR_WRITING;
    }
    // A row never codes to more than two bytes a pixel.
    uint8_t *out = width > 0 ? (uint8_t *)mem_malloc((uint32_t)(2 * width), "Unknown", PCX_SRC, __LINE__, 0) : nullptr;
    for (int y = 0; y < height && width > 0; y++) {
        int n = pcx_encode_row(bmp->bm_data + (ptrdiff_t)y * bmp->bm_rowsize, width, out);
        if (std::fwrite(out, 1, (size_t)n, f) != (size_t)n) {
            mem_free(out);
            std::fclose(f);
            return PCX_ERROR_WRITING;
        }
    }
    if (out)
        mem_free(out);
    uint8_t tail[769];
    tail[0] = 12;
    // Multiplying by 4 undoes the reader's shift, so 63 is stored as 252 and reads back as 63.
    for (int i = 0; i < 768; i++)
        tail[1 + i] = (uint8_t)(pal[i] * 4);
    if (std::fwrite(tail, 1, sizeof tail, f) != sizeof tail) {
        std::fclose(f);
        return PCX_ERROR_WRITING;
    }
    // Buffered bytes may reach the disk only at closing, so a failure here counts as a writing
    // error.
    if (std::fclose(f) != 0)
        return PCX_ERROR_WRITING;
    return PCX_ERROR_NONE;
}
