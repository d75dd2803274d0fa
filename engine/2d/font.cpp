// Font loading, measuring and drawing.
#include "engine/2d/font.h"

#include <cstdarg>
#include <cstdio>
#include <cstring>

#include "engine/2d/palette.h"
#include "engine/base/cfile.h"
#include "engine/base/error.h"
#include "engine/base/lebytes.h"
#include "engine/base/mono.h"
#include "engine/base/translate.h"
#include "engine/mem/mem.h"

// Loads font files, measures text and draws it on the current canvas. gr_init_font reads one
// block, checks its offsets and sizes, and builds the glyph pointers that measuring and drawing
// then use unchecked. char_width gives both the glyph width and the step to the next character;
// line_width, mono_string and color_string all step by it, so kerning affects measuring and
// drawing alike. gr_string measures first and rejects text off the canvas, while gr_ustring draws
// directly. Both need a font set on the current canvas and return quietly without one.
static const char *const FONT_SRC = "engine/2d/font.cpp";

// ---- Glyphs and font files ----

int gr_font_row_bytes(const font *ft, int w)
{
    // Monochrome rows are padded to whole bytes: width 8 takes 1 byte, width 9 takes 2.
    return (ft->ft_flags & FT_COLOR) ? w : (w + 7) / 8;
}

uint8_t *gr_font_glyph(const font *ft, int c)
{
    if (c < ft->ft_minchar || c > ft->ft_maxchar)
        return nullptr;
    int i = c - ft->ft_minchar;
    // Without a pointer table the glyphs are equally large and found by multiplication. For a
    // monochrome font 9 wide and 8 high, the third character starts at 2 * 8 * 2 = 32 bytes.
    if (ft->ft_chars)
        return ft->ft_chars[i];
    return ft->ft_data + (ptrdiff_t)i * ft->ft_h * gr_font_row_bytes(ft, ft->ft_w);
}

font *gr_init_font(const char *fontfile)
{
    CFILE *fp = cfopen(fontfile, "rb");
    // The code after each Error call relies on Error not returning; this is also why the file is
    // closed before the call, not after it.
    if (!fp)
        Error(zol_tr_fmt("Can't open font file %s"), fontfile);
    uint8_t head[8];
    if (cfread(head, 1, 8, fp) != 8 || std::memcmp(head, "QFNT", 4) != 0) {
        cfclose(fp);
        Error(zol_tr_fmt("File %s is not a font file"), fontfile);
    }
    uint32_t n = read_u32le(head + 4);
    // Bounds the size before it is used for the allocation and the signed comparison of the read
    // count.
    if (n < (uint32_t)FONT_HEADER_SIZE || n > FONT_MAX_BLOCK) {
        cfclose(fp);
        Error(zol_tr_fmt("File %s is not a font file"), fontfile);
    }
    // Record and block share one allocation, with the block right behind the record, so freeing
    // the font frees its block too.
    font *ft = (font *)mem_malloc((uint32_t)(sizeof(font) + n), "Unknown", FONT_SRC, __LINE__, 1);
    uint8_t *b = (uint8_t *)(ft + 1);
    if (cfread(b, 1, n, fp) != (int32_t)n) {
        cfclose(fp);
        Error(zol_tr_fmt("Font file %s is too short"), fontfile);
    }
    ft->ft_block = b;
    ft->ft_block_size = n;
    ft->ft_kernend = b + n;
    ft->ft_w = read_i16le(b + 0);
    ft->ft_h = read_i16le(b + 2);
    ft->ft_flags = read_i16le(b + 4);
    ft->ft_baseline = read_i16le(b + 6);
    ft->ft_minchar = b[8];
    ft->ft_maxchar = b[9];
    ft->ft_bytewidth = read_i16le(b + 10);
    // Offsets count from the start of the block, after the 8 byte file head.
    uint32_t data_off = read_u32le(b + 12);
    uint32_t width_off = read_u32le(b + 20);
    uint32_t kern_off = read_u32le(b + 24);

    // Characters 32 to 126 give 95; a first character above the last gives 0 or less and is
    // refused.
    int count = ft->ft_maxchar - ft->ft_minchar + 1;
    if (count <= 0) {
        cfclose(fp);
        Error(zol_tr_fmt("Font file %s has no characters"), fontfile);
    }
    // Sizes that cannot describe glyphs.
    if (ft->ft_h < 0 || ft->ft_w < 0) {
        cfclose(fp);
        Error(zol_tr_fmt("Font file %s has a bad header"), fontfile);
    }

    uint64_t data_end;
    if (ft->ft_flags & FT_PROPORTIONAL) {
        uint32_t hi = data_off > width_off ? data_off : width_off;
        // hi covers both offsets and is tested first, so n - width_off cannot wrap below zero. The
        // width table takes two bytes per character.
        if (hi > n || n - width_off < 2u * (uint32_t)count) {
            cfclose(fp);
            Error(zol_tr_fmt("Font file %s has a bad header"), fontfile);
        }
        for (int i = 0; i < count; i++) {
            ft->ft_width_table[i] = read_i16le(b + width_off + 2 * i);
            // A negative width would give a negative row size and upset the running offset below.
            if (ft->ft_width_table[i] < 0) {
                cfclose(fp);
                Error(zol_tr_fmt("Font file %s has a bad header"), fontfile);
            }
        }
        ft->ft_widths = ft->ft_width_table;
        ft->ft_data = b + data_off;
        ft->ft_chars = (uint8_t **)mem_malloc((uint32_t)(count * sizeof(uint8_t *)), "Unknown", FONT_SRC, __LINE__, 0);
        uint64_t off = data_off;
        for (int i = 0; i < count; i++) {
            // The running offset is 64 bits wide, and pointers past the block are pinned to its
            // end, so none leaves the block before the data_end check refuses the font. Monochrome
            // widths 5 and 9 at height 8 put the first three glyphs at +0, +8 and +24.
            ft->ft_chars[i] = b + (off <= n ? off : n);
            off += (uint64_t)ft->ft_h * gr_font_row_bytes(ft, ft->ft_widths[i]);
        }
        data_end = off;
    } else {
        ft->ft_chars = nullptr;
        ft->ft_widths = nullptr;
        // Fixed-width glyphs directly follow the header; data_off is not used for them. 95
        // characters of 8 by 8 monochrome pixels end at 28 + 95 * 8 = 788.
        ft->ft_data = b + FONT_HEADER_SIZE;
        data_end = FONT_HEADER_SIZE + (uint64_t)count * ft->ft_h * gr_font_row_bytes(ft, ft->ft_w);
    }
    // Glyphs that end past the block would be drawn from outside it.
    if (data_end > n) {
        cfclose(fp);
        Error(zol_tr_fmt("Font file %s is too short"), fontfile);
    }

    if (ft->ft_flags & FT_KERNED) {
        if (kern_off >= n) {
            cfclose(fp);
            Error(zol_tr_fmt("Font file %s has a bad header"), fontfile);
        }
        // Only the start is checked here; the search in char_width stops at a 255 byte or at
        // ft_kernend.
        ft->ft_kerndata = b + kern_off;
    } else {
        ft->ft_kerndata = nullptr;
    }

    if (ft->ft_flags & FT_COLOR) {
        // Colour fonts carry their own palette of 256 RGB triples behind the block. The glyph
        // bytes are remapped in place, once.
        uint8_t pal[768];
        if (cfread(pal, 1, sizeof pal, fp) != (int32_t)sizeof pal) {
            cfclose(fp);
            Error(zol_tr_fmt("Font file %s is too short"), fontfile);
        }
        uint8_t colormap[256];
        int freq[256];
        build_colormap_good(pal, colormap, freq);
        // Overrides the closest match, so transparent pixels keep index 255 and are still skipped
        // when drawn.
        colormap[TRANSPARENCY_COLOR] = TRANSPARENCY_COLOR;
        uint8_t *start = ft->ft_data;
        decode_data_asm(start, (int)((b + data_end) - start), colormap, freq);
    }
    cfclose(fp);

    // Comes after the remap, so letters built from existing glyphs take the converted colours.
    gr_font_add_latin1(ft);

    // Loading also selects: the font becomes the current canvas's font, with both text colours
    // reset to 0.
    if (grd_curcanv) {
        grd_curcanv->cv_font = ft;
        grd_curcanv->cv_font_fg_color = 0;
        grd_curcanv->cv_font_bg_color = 0;
    }
    return ft;
}

void gr_close_font(font *f)
{
    // Any other canvas still holding the font must be given another one by the caller.
    if (!f)
        return;
    // The current canvas and the screen's never keep a closed font.
    if (grd_curcanv && grd_curcanv->cv_font == f)
        grd_curcanv->cv_font = nullptr;
    if (grd_curscreen && grd_curscreen->sc_canvas.cv_font == f)
        grd_curscreen->sc_canvas.cv_font = nullptr;
    // Must run before the record is freed, since it is looked up by the font pointer.
    gr_font_release_latin1(f);
    if (f->ft_chars)
        mem_free(f->ft_chars);
    mem_free(f);
}

// ---- Current font and text size ----

void gr_set_curfont(font *f)
{
    grd_curcanv->cv_font = f;
}

void gr_set_fontcolor(int fg, int bg)
{
    // A background of -1 leaves the pixels behind monochrome text unpainted.
    grd_curcanv->cv_font_fg_color = (int16_t)fg;
    grd_curcanv->cv_font_bg_color = (int16_t)bg;
}

static void char_width(const font *ft, uint8_t c, uint8_t c2, int *width, int *spacing)
{
    // A missing character draws nothing but still advances: by half the average width in a
    // proportional font, by the full width otherwise.
    if (c < ft->ft_minchar || c > ft->ft_maxchar) {
        *width = 0;
        *spacing = (ft->ft_flags & FT_PROPORTIONAL) ? ft->ft_w / 2 : ft->ft_w;
        return;
    }
    *width = (ft->ft_flags & FT_PROPORTIONAL) ? ft->ft_widths[c - ft->ft_minchar] : ft->ft_w;
    *spacing = *width;
    if ((ft->ft_flags & FT_KERNED) && ft->ft_kerndata && c2 != 0 && c2 != '\n' && c2 >= ft->ft_minchar &&
        c2 <= ft->ft_maxchar) {
        uint8_t a = (uint8_t)(c - ft->ft_minchar), b = (uint8_t)(c2 - ft->ft_minchar);
        // Entries are triples: first character, second character, step. Both characters count from
        // ft_minchar, and the step replaces the normal one instead of adding to it. With
        // ft_minchar 32, the pair 'A' 'V' is searched as 33, 54, and an entry 33, 54, 5 makes the
        // step 5.
        for (const uint8_t *p = ft->ft_kerndata; p < ft->ft_kernend && *p != 255; p += 3) {
            if (p + 3 > ft->ft_kernend)
                break;
            if (p[0] == a && p[1] == b) {
                *spacing = p[2];
                break;
            }
        }
    }
}

void get_char_width(uint8_t c, uint8_t c2, int *width, int *spacing)
{
    char_width(grd_curcanv->cv_font, c, c2, width, spacing);
}

// The start of the line after the one at s; NULL after the last line.
static const char *next_line(const char *s)
{
    while (*s && *s != '\n')
        s++;
    return *s ? s + 1 : nullptr;
}

// Width of the line starting at s (up to '\n' or the end).
static int line_width(const font *ft, const char *s)
{
    int w = 0;
    for (; *s && *s != '\n'; s++) {
        int cw, sp;
        // Reading s[1] stays inside the string, as it is at worst the closing zero, which
        // char_width takes as no pair.
        char_width(ft, (uint8_t)s[0], (uint8_t)s[1], &cw, &sp);
        w += sp;
    }
    return w;
}

void gr_get_string_size(const char *s, int *string_width, int *string_height, int *average_width)
{
    const font *ft = grd_curcanv->cv_font;
    *string_width = 0;
    *string_height = ft ? ft->ft_h : 0;
    *average_width = ft ? ft->ft_w : 0;
    // An empty or NULL text still reports the height of one line.
    if (!ft || !s || !*s)
        return;
    int lines = 0, longest = 0;
    // A line break at the end opens one more, empty line: "ab\n" counts as two lines.
    for (const char *p = s; p; p = next_line(p)) {
        int w = line_width(ft, p);
        if (w > longest)
            longest = w;
        lines++;
    }
    *string_width = longest;
    *string_height = ft->ft_h * lines;
}

// ---- Drawing text ----

// Monochrome text into the canvas pixels, each pixel kept inside the canvas.
// Returns the last font colour used, also by pixels off the canvas (-1 none).
static int mono_string(const font *ft, int x, int y, const char *s)
{
    bitmap *bm = &grd_curcanv->cv_bitmap;
    if (bm->bm_type > 2)
        return -1;
    // The background is also kept unreduced, because -1 cut to a byte would look like colour 255.
    const int fg = (uint8_t)grd_curcanv->cv_font_fg_color;
    const int bg_raw = grd_curcanv->cv_font_bg_color;
    const int bg = (uint8_t)bg_raw;
    const int cw = bm->bm_w, ch = bm->bm_h;
    int last = -1;
    for (const char *line = s; line; line = next_line(line), y += ft->ft_h) {
        // Each line is centred by itself: a 100 pixel line on a 320 pixel canvas starts at 110.
        int x0 = x == GR_STRING_CENTER ? (cw - line_width(ft, line)) / 2 : x;
        // Pixel rows are the outer loop, so the whole line of text is walked again for each row,
        // and xx and underline start afresh each time.
        for (int r = 0; r < ft->ft_h; r++) {
            int yy = y + r;
            bool row_in = yy >= 0 && yy < ch;
            // Rows off the canvas point at row 0 only to keep the pointer valid; nothing is
            // written while row_in is false.
            uint8_t *drow = bm->bm_data + (ptrdiff_t)bm->bm_rowsize * (row_in ? yy : 0);
            int xx = x0;
            bool underline = false;
            for (const char *p = line; *p && *p != '\n'; p++) {
                uint8_t c = (uint8_t)*p;
                // '&' is neither drawn nor advanced over; it underlines the character that
                // follows.
                if (c == '&') {
                    underline = true;
                    continue;
                }
                int w, sp;
                char_width(ft, c, (uint8_t)p[1], &w, &sp);
                const uint8_t *g = gr_font_glyph(ft, c);
                // Pixels off the canvas are not written, but their colour
                // still counts as the last one used (as gr_setcolor before
                // a clipped gr_pixel would).
                if (g) {
                    // The underline fills the glyph's full width and replaces its own pixels on
                    // these two rows. With baseline 6 they are rows 8 and 9, so a font only 8 high
                    // shows none.
                    if (underline && (r == ft->ft_baseline + 2 || r == ft->ft_baseline + 3)) {
                        if (w > 0)
                            last = fg;
                        for (int i = 0; row_in && i < w; i++)
                            if (xx + i >= 0 && xx + i < cw)
                                drow[xx + i] = (uint8_t)fg;
                    } else {
                        const uint8_t *grow = g + (ptrdiff_t)r * ((w + 7) / 8);
                        for (int i = 0; i < w; i++) {
                            // The leftmost pixel is the highest bit: pixel 10 is bit 5 of byte 1.
                            bool ink = (grow[i >> 3] >> (7 - (i & 7))) & 1;
                            if (!ink && bg_raw == -1)
                                continue;
                            last = ink ? fg : bg;
                            if (!row_in || xx + i < 0 || xx + i >= cw)
                                continue;
                            drow[xx + i] = (uint8_t)last;
                        }
                    }
                }
                underline = false;
                xx += sp;
            }
        }
    }
    return last;
}

static void color_string(const font *ft, int x, int y, const char *s)
{
    const int cw = grd_curcanv->cv_bitmap.bm_w;
    for (const char *line = s; line; line = next_line(line), y += ft->ft_h) {
        int xx = x == GR_STRING_CENTER ? (cw - line_width(ft, line)) / 2 : x;
        for (const char *p = line; *p && *p != '\n'; p++) {
            uint8_t c = (uint8_t)*p;
            int w, sp;
            char_width(ft, c, (uint8_t)p[1], &w, &sp);
            uint8_t *g = gr_font_glyph(ft, c);
            if (g && w > 0 && ft->ft_h > 0) {
                bitmap glyph;
                // The temporary bitmap points straight at the glyph's bytes, one per pixel with
                // rowsize w; gr_bitmapm then does the clipping and skips index 255.
                gr_init_bitmap(&glyph, BM_LINEAR, 0, 0, w, ft->ft_h, w, g);
                gr_bitmapm(xx, y, &glyph);
            }
            xx += sp;
        }
    }
}

void (*Gr_text_seen)(const char *s);

void gr_ustring(int x, int y, const char *s)
{
    const font *ft = grd_curcanv->cv_font;
    if (!ft || !s)
        return;
    if (Gr_text_seen)
        Gr_text_seen(s);
    if (ft->ft_flags & FT_COLOR)
        color_string(ft, x, y, s);
    else
        mono_string(ft, x, y, s);
}

void gr_string(int x, int y, const char *s)
{
    const font *ft = grd_curcanv->cv_font;
    if (!ft || !s)
        return;
    if (Gr_text_seen)
        Gr_text_seen(s);
    int w, h, aw;
    gr_get_string_size(s, &w, &h, &aw);
    const int cw = grd_curcanv->cv_bitmap.bm_w, ch = grd_curcanv->cv_bitmap.bm_h;
    bool off, fast;
    if (x == GR_STRING_CENTER) {
        // Centred text is tested only vertically, since its x is a marker and not a position.
        off = y > ch || y + h < 0;
        fast = y + h <= ch && y >= 0 && w <= cw;
    } else {
        off = x + w < 0 || y > ch || x > cw || y + h < 0;
        fast = x >= 0 && y >= 0 && x + w <= cw && y + h <= ch;
    }
    if (off) {
        _mprintf(1, "Text '%s' at (%d,%d) is off screen!\n", s, x, y);
        return;
    }
    if (ft->ft_flags & FT_COLOR) {
        color_string(ft, x, y, s);
        return;
    }
    int last = mono_string(ft, x, y, s);
    // Monochrome text not wholly inside the canvas leaves its last used colour as the current
    // drawing colour; text that fits leaves the colour alone. gr_ustring does not do this.
    if (!fast && last >= 0)
        gr_setcolor(last);
}

void gr_printf(int x, int y, const char *format, ...)
{
    char buffer[1000];
    va_list args;
    va_start(args, format);
    // Longer results are cut to 999 characters plus the closing zero.
    std::vsnprintf(buffer, sizeof buffer, format, args);
    va_end(args);
    gr_string(x, y, buffer);
}
