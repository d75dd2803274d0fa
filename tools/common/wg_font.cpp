// TrueType text through stb_truetype.
#include "tools/common/wg_font.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "tools/common/inst_files.h"

#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wunused-function"
#pragma GCC diagnostic ignored "-Wsign-compare"
#pragma GCC diagnostic ignored "-Wimplicit-fallthrough"
#define STB_TRUETYPE_IMPLEMENTATION
#define STBTT_STATIC
#include <stb/stb_truetype.h>
#pragma GCC diagnostic pop

// Finds and opens a TrueType face, scales it to a pixel height, and measures or draws UTF-8 text
// with it. Fonts derived from one another share one reference-counted copy of the file's bytes,
// while scale, line metrics and cached glyphs belong to each font. Measuring and drawing run
// through the same text_walk, with a null canvas for measuring, so a measured width equals the
// distance the drawn text advances. Measuring also fills the cache, and neither cache nor count is
// locked, so fonts that share a file belong to one thread at a time.
const char Wg_font_file[] = "DejaVuSans.ttf";
static const char System_font[] = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";

enum { CACHE = 512 }; // code points below this keep their glyph

struct glyph {
    // Kept apart from bits, since a blank such as a space has no bitmap and would otherwise be
    // made again on each use.
    int ready;
    int advance, x0, y0, w, h; // box relative to the pen on the base line
    unsigned char *bits;
};

struct font_file {
    // stbtt_fontinfo points into these bytes rather than copying them, so they stay until the last
    // font on them closes.
    unsigned char *data;
    int refs;
};

struct wg_font {
    font_file *file;
    stbtt_fontinfo info;
    float scale;
    int ascent, line_height;
    glyph cache[CACHE];
};

int wg_font_find(const char *dir, char *out, size_t size)
{
    if (dir && dir[0]) {
        inst_join(out, size, dir, Wg_font_file);
        if (inst_is_file(out))
            return 1;
    }
    if (inst_is_file(System_font))
        return inst_strlcpy(out, System_font, size);
    if (size)
        out[0] = 0;
    return 0;
}

static wg_font *font_make(font_file *file, int px_height)
{
    wg_font *f = (wg_font *)std::calloc(1, sizeof *f);
    if (!f)
        return nullptr;
    int offset = stbtt_GetFontOffsetForIndex(file->data, 0);
    if (offset < 0 || !stbtt_InitFont(&f->info, file->data, offset)) {
        std::free(f);
        return nullptr;
    }
    // The count rises only once the font is usable, so on failure wg_font_open can free the file
    // itself and wg_font_derive leaves the base's count alone.
    f->file = file;
    file->refs++;
    f->scale = stbtt_ScaleForPixelHeight(&f->info, (float)px_height);
    int asc, desc, gap;
    stbtt_GetFontVMetrics(&f->info, &asc, &desc, &gap);
    // Both parts round up to whole pixels, 14.2 giving 15; desc is negative below the base line,
    // hence the sign change.
    f->ascent = (int)(asc * f->scale + 0.999f);
    f->line_height = f->ascent + (int)(-desc * f->scale + 0.999f);
    return f;
}

wg_font *wg_font_open(const char *path, int px_height)
{
    int64_t size = path ? inst_file_size(path) : -1;
    if (size <= 0 || size > (64 << 20))
        return nullptr;
    font_file *file = (font_file *)std::calloc(1, sizeof *file);
    unsigned char *data = (unsigned char *)std::malloc((size_t)size);
    int fd = inst_open_read(path);
    int ok = file && data && fd >= 0 && inst_pread(fd, 0, data, (size_t)size);
    inst_close(fd);
    if (!ok) {
        std::free(file);
        std::free(data);
        return nullptr;
    }
    file->data = data;
    wg_font *f = font_make(file, px_height);
    if (!f) {
        std::free(data);
        std::free(file);
    }
    return f;
}

wg_font *wg_font_derive(const wg_font *base, int px_height)
{
    return base ? font_make(base->file, px_height) : nullptr;
}

void wg_font_close(wg_font *f)
{
    if (!f)
        return;
    for (glyph &g : f->cache)
        if (g.bits)
            stbtt_FreeBitmap(g.bits, nullptr);
    if (--f->file->refs == 0) {
        std::free(f->file->data);
        std::free(f->file);
    }
    std::free(f);
}

int wg_font_line_height(const wg_font *f)
{
    return f ? f->line_height : 0;
}

int wg_font_ascent(const wg_font *f)
{
    return f ? f->ascent : 0;
}

uint32_t wg_utf8_next(const char *text, int n, int *used)
{
    const unsigned char *s = (const unsigned char *)text;
    *used = 1;
    if (n <= 0)
        return 0xFFFD;
    uint32_t c = s[0];
    int len = c < 0x80 ? 1 : (c & 0xE0) == 0xC0 ? 2 : (c & 0xF0) == 0xE0 ? 3 : (c & 0xF8) == 0xF0 ? 4 : 0;
    if (len == 1)
        return c;
    if (len == 0 || len > n)
        return 0xFFFD;
    // The shift leaves the payload bits of the lead byte: 0x1F, 0x0F or 0x07 for 2, 3 or 4 bytes.
    // The bytes E2 82 AC build up 0x2, 0x82, 0x20AC.
    uint32_t cp = c & (0x7F >> len);
    for (int i = 1; i < len; i++) {
        if ((s[i] & 0xC0) != 0x80)
            return 0xFFFD;
        cp = cp << 6 | (s[i] & 0x3F);
    }
    // Smallest code point for each length, so an overlong form such as C0 80 is refused. A refusal
    // leaves *used at 1, and decoding resumes at the next byte.
    static const uint32_t Min[] = {0, 0, 0x80, 0x800, 0x10000};
    if (cp < Min[len] || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF))
        return 0xFFFD;
    *used = len;
    return cp;
}

static void glyph_make(wg_font *f, uint32_t cp, glyph *g)
{
    int adv, lsb;
    stbtt_GetCodepointHMetrics(&f->info, (int)cp, &adv, &lsb);
    g->advance = (int)(adv * f->scale + 0.5f);
    g->bits = stbtt_GetCodepointBitmap(&f->info, f->scale, f->scale, (int)cp, &g->w, &g->h, &g->x0, &g->y0);
    if (!g->bits)
        g->w = g->h = 0;
    g->ready = 1;
}

// The glyph of a code point: cached below CACHE, else made into tmp (the
// caller frees tmp->bits).
static const glyph *glyph_get(wg_font *f, uint32_t cp, glyph *tmp)
{
    if (cp < CACHE) {
        glyph *g = &f->cache[cp];
        if (!g->ready)
            glyph_make(f, cp, g);
        return g;
    }
    std::memset(tmp, 0, sizeof *tmp);
    glyph_make(f, cp, tmp);
    return tmp;
}

static int text_walk(wg_canvas *c, wg_font *f, int x, int y, const char *text, int n, uint32_t rgb, int bold)
{
    if (!f || !text)
        return x;
    if (n < 0)
        n = (int)std::strlen(text);
    int base = y + f->ascent;
    uint32_t prev = 0;
    for (int i = 0; i < n;) {
        int used;
        uint32_t cp = wg_utf8_next(text + i, n - i, &used);
        i += used;
        // Kerning depends on the pair and is rounded to whole pixels on its own, so the width of a
        // text is not always the sum of its parts' widths measured apart.
        if (prev)
            x += (int)(stbtt_GetCodepointKernAdvance(&f->info, (int)prev, (int)cp) * f->scale + 0.5f);
        glyph tmp;
        const glyph *g = glyph_get(f, cp, &tmp);
        if (c && g->bits) {
            // The second pass lies one pixel to the right of the first, and the advance grows by
            // one to match.
            for (int pass = 0; pass <= (bold ? 1 : 0); pass++)
                for (int gy = 0; gy < g->h; gy++)
                    for (int gx = 0; gx < g->w; gx++)
                        wg_blend(c, x + g->x0 + gx + pass, base + g->y0 + gy, rgb, g->bits[gy * g->w + gx]);
        }
        x += g->advance + (bold ? 1 : 0);
        // Only a glyph outside the cache is owned by this loop; the cached bitmaps are freed by
        // wg_font_close.
        if (g == &tmp && tmp.bits)
            stbtt_FreeBitmap(tmp.bits, nullptr);
        prev = cp;
    }
    return x;
}

int wg_text_width(wg_font *f, const char *text, int n, int bold)
{
    return text_walk(nullptr, f, 0, 0, text, n, 0, bold);
}

int wg_draw_text(wg_canvas *c, wg_font *f, int x, int y, const char *text, int n, uint32_t rgb, int bold)
{
    return text_walk(c, f, x, y, text, n, rgb, bold);
}
