// Movie subtitles: the cue choice, the outline mask from the font's
// glyphs and the two overlays.
#include "engine/movie/moviesub.h"

#include <cstring>

#include "engine/2d/font.h"
#include "engine/2d/gr.h"
#include "engine/base/datafiles.h"
#include "engine/base/shutdown.h"

// Finds the cue for a time, paints its text into one shared byte mask at the movie's own size, and
// lays that mask over an 8-bit or a 32-bit picture. The mask has to be built before either overlay
// runs, because the overlays read what the last build left in Sub_mask, Sub_w, Sub_h, Sub_y0 and
// Sub_y1. The font is loaded when a cue first needs it and stays until shutdown.
const subtitle_cue *Sub_cues;
int Sub_n;
static font *Sub_font;
static int Sub_font_tried;
// Rows are packed Sub_w bytes apart, not SUB_MASK_W, so cell (x, y) is at y * Sub_w + x.
uint8_t Sub_mask[SUB_MASK_W * SUB_MASK_H];
// The size of the picture the mask was made for.
int Sub_w;
static int Sub_h;
int Sub_y0, Sub_y1;

enum { SUB_NONE = 0, SUB_OUTLINE = 1, SUB_TEXT = 2 };

const subtitle_cue *movie_subtitle_cue(int t_ms)
{
    if (!Sub_cues)
        return nullptr;
    for (int i = 0; i < Sub_n; i++)
        if (Sub_cues[i].start <= t_ms && t_ms < Sub_cues[i].end)
            return &Sub_cues[i];
    return nullptr;
}

// The font goes with the program's close (it is not loaded again).
static void close_font(void)
{
    if (Sub_font)
        gr_close_font(Sub_font);
    Sub_font = nullptr;
}

static void load_font(void)
{
    if (Sub_font_tried)
        return;
    // Set before the search, so a missing font is looked for once and not again at every subtitled
    // frame.
    Sub_font_tried = 1;
    char path[600];
    if (!zol_find_file("FNTEMFM_.FNT", path, sizeof path))
        return;
    // The canvas's font is put back after the load, so that loading leaves the caller's font
    // selected.
    font *keep = grd_curcanv ? grd_curcanv->cv_font : nullptr;
    Sub_font = gr_init_font(path);
    if (grd_curcanv)
        grd_curcanv->cv_font = keep;
    shutdown_register(close_font);
}

int movie_subtitle_prepare(int t_ms, int w, int h)
{
    const subtitle_cue *cue = movie_subtitle_cue(t_ms);
    // The size limit has to be tested here, since movie_subtitle_mask does not check w and h
    // against the array.
    if (!cue || !cue->text[0] || w > SUB_MASK_W || h > SUB_MASK_H)
        return 0;
    load_font();
    if (!Sub_font)
        return 0;
    movie_subtitle_mask(Sub_font, cue->text, w, h);
    return 1;
}

static int in_range(const font *ft, uint8_t ch)
{
    return ch >= ft->ft_minchar && ch <= ft->ft_maxchar;
}

static int advance(const font *ft, uint8_t ch)
{
    if (!in_range(ft, ch))
        return ft->ft_w / 2;
    if ((ft->ft_flags & FT_PROPORTIONAL) && ft->ft_widths)
        return ft->ft_widths[ch - ft->ft_minchar];
    return ft->ft_w;
}

static const uint8_t *glyph(const font *ft, uint8_t ch, int width)
{
    int c = ch - ft->ft_minchar;
    // Without a pointer table the offset relies on equal-sized glyphs; the caller has already
    // checked the character's range.
    if (ft->ft_chars)
        return ft->ft_chars[c];
    return ft->ft_data + (size_t)c * ft->ft_h * gr_font_row_bytes(ft, width);
}

static void mark(int px, int py, int w)
{
    for (int dy = -1; dy <= 1; dy++)
        for (int dx = -1; dx <= 1; dx++) {
            uint8_t *cell = &Sub_mask[(py + dy) * w + px + dx];
            // Outline fills only empty cells, so it cannot eat into a neighbouring text pixel. The
            // writes reach one cell out on each side, which is why the caller keeps off the
            // picture's border.
            if (*cell == SUB_NONE)
                *cell = SUB_OUTLINE;
        }
    Sub_mask[py * w + px] = SUB_TEXT;
}

void movie_subtitle_mask(const font *ft, const char *text, int w, int h)
{
    std::memset(Sub_mask, 0, sizeof Sub_mask);
    Sub_w = w;
    Sub_h = h;
    int lines = 1;
    for (const char *p = text; *p; p++)
        lines += *p == '\n';
    int line_h = ft->ft_h + 2;
    int block = lines * line_h;
    // The block ends 8 rows above the bottom: h 480, font height 14 and two lines give 32 rows
    // from 440, with mask rows 439 to 472 in use for the outline. Text that is too tall starts at
    // row 1 and is cut off below.
    int k = h - 8 - block;
    if (k < 1)
        k = 1;
    Sub_y0 = k - 1;
    Sub_y1 = k + block + 1 < h ? k + block + 1 : h;
    const int colour = ft->ft_flags & FT_COLOR;
    const char *line = text;
    for (;;) {
        const char *end = std::strchr(line, '\n');
        size_t n = end ? (size_t)(end - line) : std::strlen(line);
        int lw = 0;
        for (size_t i = 0; i < n; i++)
            lw += advance(ft, (uint8_t)line[i]);
        int x = (w - lw) / 2;
        for (size_t i = 0; i < n; i++) {
            uint8_t ch = (uint8_t)line[i];
            int adv = advance(ft, ch);
            if (in_range(ft, ch)) {
                int cw = adv;
                const uint8_t *g = glyph(ft, ch, cw);
                int row_bytes = gr_font_row_bytes(ft, cw);
                for (int r = 0; g && r < ft->ft_h; r++) {
                    const uint8_t *row = g + (size_t)r * row_bytes;
                    int py = k + r;
                    if (py < 1 || py > h - 2)
                        continue;
                    for (int j = 0; j < cw; j++) {
                        // Colour fonts hold a byte per pixel with 255 as clear, the others a bit
                        // per pixel from the top bit down, so column 10 is bit 5 of byte 1.
                        int set = colour ? row[j] != 255 : (row[j / 8] >> (7 - j % 8)) & 1;
                        int px = x + j;
                        if (set && px >= 1 && px <= w - 2)
                            mark(px, py, w);
                    }
                }
            }
            x += adv;
        }
        if (!end || !end[1])
            break;
        line = end + 1;
        k += line_h;
    }
}

// The palette entry nearest to (r, g, b) by the sum of squared differences
// of the low 6 bits; the lower entry on ties.
static uint8_t nearest(const uint8_t *palette, int r, int g, int b)
{
    int best = 0, best_d = 1 << 30;
    for (int i = 0; i < 256; i++) {
        int dr = (palette[i * 3] & 63) - r, dg = (palette[i * 3 + 1] & 63) - g, db = (palette[i * 3 + 2] & 63) - b;
        int dist = dr * dr + dg * dg + db * db;
        if (dist < best_d) {
            best_d = dist;
            best = i;
        }
    }
    return (uint8_t)best;
}

void movie_subtitle_overlay(uint8_t *pic, int row_len, int x0, int y0, const uint8_t *palette)
{
    // Looked up on every call, so the colours follow a palette that changes during the movie.
    uint8_t white = nearest(palette, 63, 63, 63), black = nearest(palette, 0, 0, 0);
    for (int k = Sub_y0; k < Sub_y1; k++) {
        const uint8_t *m = Sub_mask + (size_t)k * Sub_w;
        uint8_t *out = pic + (size_t)(y0 + k) * row_len + x0;
        for (int c = 0; c < Sub_w; c++)
            if (m[c] == SUB_TEXT)
                out[c] = white;
            else if (m[c] == SUB_OUTLINE)
                out[c] = black;
    }
}

void movie_subtitle_overlay32(uint32_t *pic, int W, int H)
{
    if (W <= 0 || H <= 0)
        return;
    for (int r = 0; r < H; r++) {
        // Nearest-cell scaling, with the product in 64 bits: a 240-row mask on 1080 rows takes
        // picture row 1000 from mask row 222.
        int m = (int)((int64_t)r * Sub_h / H);
        if (m < Sub_y0 || m >= Sub_y1)
            continue;
        const uint8_t *row = Sub_mask + (size_t)m * Sub_w;
        uint32_t *out = pic + (size_t)r * W;
        for (int c = 0; c < W; c++) {
            uint8_t cell = row[(int64_t)c * Sub_w / W];
            if (cell == SUB_TEXT)
                out[c] = 0xFFFFFFFFu;
            else if (cell == SUB_OUTLINE)
                out[c] = 0xFF000000u;
        }
    }
}
