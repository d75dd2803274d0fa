// Latin-1 letters for the game's fonts: copied from a code-page-437 glyph
// where a 256-character font has one, otherwise composed from the base
// letter with an accent in the letter's own colour and stroke weight.
#include <cstdlib>
#include <cstring>

#include "engine/2d/font.h"
#include "engine/mem/mem.h"

// Fonts gain accented letters by editing glyph pixels in one shared scratch buffer, so only one
// glyph can be in work at a time. gr_font_add_latin1 either replaces glyphs inside a fixed-width
// font that already reaches 255, or widens a shorter font to 256 characters with a new pointer
// array and a separate block of glyphs. Each composed letter goes through unpack, compose and
// pack, and keeps the width and height of its base letter. The registry remembers which block
// belongs to which font until gr_font_release_latin1 frees it.
static const char *const LATIN1_SRC = "engine/2d/latin1.cpp";

// ---- The letter table ----

enum accent_kind { ACUTE = 1, GRAVE = 2, CIRCUMFLEX = 3, DIAERESIS = 4, TILDE = 5, CEDILLA = 6, TURNED = 7 };

// cp437 is the code of a ready-made glyph, or 0 when there is none and the letter has to be
// composed.
struct latin1_row {
    uint8_t target, base, kind, cp437;
};

// Order matters for extend_full_font, which overwrites glyphs in place: target 0xA1 is 161, the
// same code the 0xED row copies from, so the 0xED row must come first.
static const latin1_row Latin1_table[LATIN1_COUNT] = {
    {0xE1, 'a', ACUTE, 160},      {0xE9, 'e', ACUTE, 130},      {0xED, 'i', ACUTE, 161},
    {0xF3, 'o', ACUTE, 162},      {0xFA, 'u', ACUTE, 163},      {0xFC, 'u', DIAERESIS, 129},
    {0xF1, 'n', TILDE, 164},      {0xC1, 'A', ACUTE, 0},        {0xC9, 'E', ACUTE, 144},
    {0xCD, 'I', ACUTE, 0},        {0xD3, 'O', ACUTE, 0},        {0xDA, 'U', ACUTE, 0},
    {0xDC, 'U', DIAERESIS, 154},  {0xD1, 'N', TILDE, 165},      {0xBF, '?', TURNED, 168},
    {0xA1, '!', TURNED, 173},     {0xE0, 'a', GRAVE, 133},      {0xE8, 'e', GRAVE, 138},
    {0xEC, 'i', GRAVE, 141},      {0xF2, 'o', GRAVE, 149},      {0xF9, 'u', GRAVE, 151},
    {0xE2, 'a', CIRCUMFLEX, 131}, {0xEA, 'e', CIRCUMFLEX, 136}, {0xEE, 'i', CIRCUMFLEX, 140},
    {0xF4, 'o', CIRCUMFLEX, 147}, {0xFB, 'u', CIRCUMFLEX, 150}, {0xE4, 'a', DIAERESIS, 132},
    {0xEB, 'e', DIAERESIS, 137},  {0xEF, 'i', DIAERESIS, 139},  {0xF6, 'o', DIAERESIS, 148},
    {0xE7, 'c', CEDILLA, 135},    {0xC7, 'C', CEDILLA, 128},
};

// A null ft marks a free slot.
struct latin1_slot {
    font *ft;
    uint8_t *block;
};

static latin1_slot Latin1_registry[LATIN1_REGISTRY_SIZE];

// ---- The scratch glyph ----

constexpr int GLYPH_MAX = 64;
// Colour glyphs are copied to the scratch byte for byte, so this must equal the value their data
// uses for see-through pixels.
constexpr uint8_t EMPTY = 255;

// The glyph being worked on: w x h bytes, row length w, 255 empty.
static uint8_t Scratch[GLYPH_MAX * GLYPH_MAX];
static int Sw, Sh;

// Rows are Sw bytes apart with no padding, which lets squash move whole rows with a single memcpy.
static inline uint8_t &px(int x, int y)
{
    return Scratch[y * Sw + x];
}

// Looks only at the table, so a 1 does not tell whether a particular font received the letter.
int gr_latin1_drawn(int c)
{
    for (const latin1_row &r : Latin1_table)
        if (r.target == c)
            return 1;
    return 0;
}

// c must lie within ft_minchar..ft_maxchar, as it indexes ft_widths directly; usable checks that
// range first.
static int glyph_width(const font *ft, int c)
{
    return (ft->ft_flags & FT_PROPORTIONAL) ? ft->ft_widths[c - ft->ft_minchar] : ft->ft_w;
}

static bool usable(const font *ft, int c)
{
    if (c < ft->ft_minchar || c > ft->ft_maxchar)
        return false;
    int w = glyph_width(ft, c);
    return w >= 1 && w <= GLYPH_MAX && gr_font_glyph(ft, c) != nullptr;
}

static void unpack(const font *ft, const uint8_t *g, int w, int h)
{
    Sw = w;
    Sh = h;
    if (ft->ft_flags & FT_COLOR) {
        std::memcpy(Scratch, g, (size_t)(w * h));
        return;
    }
    int rb = (w + 7) / 8;
    // The leftmost pixel is the highest bit: with w 10 a row takes 2 bytes, and x 9 is bit 6 of
    // the second one. Set bits become colour 1.
    for (int y = 0; y < h; y++)
        for (int x = 0; x < w; x++)
            px(x, y) = ((g[y * rb + (x >> 3)] >> (7 - (x & 7))) & 1) ? 1 : EMPTY;
}

static void pack(const font *ft, uint8_t *g)
{
    if (ft->ft_flags & FT_COLOR) {
        std::memcpy(g, Scratch, (size_t)(Sw * Sh));
        return;
    }
    int rb = (Sw + 7) / 8;
    // Bits are only ORed in below, so the old glyph has to be cleared first.
    std::memset(g, 0, (size_t)(rb * Sh));
    for (int y = 0; y < Sh; y++)
        for (int x = 0; x < Sw; x++)
            if (px(x, y) != EMPTY)
                g[y * rb + (x >> 3)] |= (uint8_t)(0x80 >> (x & 7));
}

static bool row_empty(int y)
{
    for (int x = 0; x < Sw; x++)
        if (px(x, y) != EMPTY)
            return false;
    return true;
}

static bool rows_equal(int a, int b, const uint8_t *rows)
{
    return std::memcmp(rows + a * Sw, rows + b * Sw, (size_t)Sw) == 0;
}

// ---- Composing accents ----

// Squashes rows top..bottom by a rows; the restricted form only drops
// repeated neighbouring rows and fails when that is not enough.
static bool squash(int top, int bottom, int a, bool restricted)
{
    // The n rows shrink to k and end up at the bottom of their old span, leaving a empty rows at
    // the top for the accent. The work is done on a list of row numbers, so a failed restricted
    // call returns with the scratch unchanged.
    int n = bottom - top + 1;
    int k = n - a;
    if (k <= 0 || a <= 0 || n > GLYPH_MAX)
        return false;
    uint8_t rows[GLYPH_MAX * GLYPH_MAX];
    std::memcpy(rows, &px(0, top), (size_t)(n * Sw));
    int list[GLYPH_MAX];
    int len = n;
    for (int i = 0; i < n; i++)
        list[i] = i;
    auto drop = [&](int at) {
        for (int i = at; i < len - 1; i++)
            list[i] = list[i + 1];
        len--;
    };
    while (len > k) {
        int best = -1, best_d = 0;
        for (int j = 0; j + 1 < len; j++) {
            if (!rows_equal(list[j], list[j + 1], rows))
                continue;
            // Twice the distance of the seam between the two rows from the middle of the list. The
            // repeated pair nearest the middle loses a row first, which spares the top and bottom
            // of the letter.
            int d = std::abs(2 * j + 2 - len);
            if (best < 0 || d < best_d) {
                best = j;
                best_d = d;
            }
        }
        if (best >= 0) {
            drop(best + 1);
            continue;
        }
        if (restricted)
            return false;
        if (len <= 2)
            break;
        // With no equal neighbours left, an inner row may go if the same row still occurs anywhere
        // else in the list. The first and last rows are never candidates.
        best = -1;
        for (int l = 1; l + 1 < len; l++) {
            bool dup = false;
            for (int m = 0; m < len && !dup; m++)
                dup = m != l && rows_equal(list[l], list[m], rows);
            if (!dup)
                continue;
            int d = std::abs(2 * l + 1 - len);
            if (best < 0 || d < best_d) {
                best = l;
                best_d = d;
            }
        }
        if (best < 0)
            break;
        drop(best);
    }
    std::memset(&px(0, top), EMPTY, (size_t)(n * Sw));
    for (int i = 0; i < k; i++) {
        // When len has reached k this picks every row in turn. Otherwise it samples evenly: len 7
        // and k 5 take entries 0, 2, 3, 4 and 6.
        int src = list[(len / 2 + i * len) / k];
        std::memcpy(&px(0, top + a + i), rows + src * Sw, (size_t)Sw);
    }
    return true;
}

// Composes the accent of kind onto the glyph in the scratch.
static void compose(int kind)
{
    const int w = Sw, h = Sh;
    int minx = w, maxx = -1, top = h, bottom = -1;
    int count[256] = {0};
    for (int y = 0; y < h; y++)
        for (int x = 0; x < w; x++) {
            uint8_t c = px(x, y);
            if (c == EMPTY)
                continue;
            count[c]++;
            if (x < minx)
                minx = x;
            if (x > maxx)
                maxx = x;
            if (y < top)
                top = y;
            if (y > bottom)
                bottom = y;
        }
    if (bottom < 0)
        return;
    // The accent takes the most frequent colour in the letter; colour 1 wins ties, which is also
    // the only ink value unpack makes for one-bit fonts.
    int e = 1, ecount = count[1];
    for (int v = 0; v < 255; v++)
        if (count[v] > ecount) {
            e = v;
            ecount = count[v];
        }

    if (kind == TURNED) {
        // The half turn stays inside the letter's own box. It needs a copy because source and
        // target pixels overlap.
        uint8_t box[GLYPH_MAX * GLYPH_MAX];
        int bw = maxx - minx + 1, bh = bottom - top + 1;
        for (int y = 0; y < bh; y++)
            for (int x = 0; x < bw; x++)
                box[y * bw + x] = px(minx + x, top + y);
        for (int y = 0; y < bh; y++)
            for (int x = 0; x < bw; x++)
                px(minx + x, top + y) = box[(bh - 1 - y) * bw + (bw - 1 - x)];
        return;
    }

    // Stroke weight is the shortest horizontal run of ink in the letter, held to 1..3.
    int t = GLYPH_MAX;
    for (int y = top; y <= bottom; y++) {
        int x = 0;
        while (x < w) {
            if (px(x, y) == EMPTY) {
                x++;
                continue;
            }
            int s = x;
            while (x < w && px(x, y) != EMPTY)
                x++;
            if (x - s < t)
                t = x - s;
        }
    }
    if (t < 1)
        t = 1;
    if (t > 3)
        t = 3;
    const int cx = (minx + maxx) / 2;

    // Clips to the glyph cell, so the accent shapes below may run past its edges without writing
    // outside it.
    auto put = [&](int x, int y) {
        if (x >= 0 && x < w && y >= 0 && y < h)
            px(x, y) = (uint8_t)e;
    };

    if (kind == CEDILLA) {
        // Needs two free rows under the letter, otherwise the letter stays plain. With cx 5 and t
        // 2 it fills columns 5 and 6, then 4 to 6 below.
        if (bottom + 2 <= h - 1) {
            int end = cx + t < w ? cx + t : w;
            for (int x = cx; x < end; x++)
                put(x, bottom + 1);
            for (int x = cx - 1; x < end; x++)
                put(x, bottom + 2);
        }
        return;
    }

    // A detached top part (the dot of i and j) goes before an accent is drawn.
    for (int y = top + 1; y <= (top + bottom) / 2; y++) {
        if (!row_empty(y))
            continue;
        for (int yy = top; yy < y; yy++)
            std::memset(&px(0, yy), EMPTY, (size_t)w);
        top = y;
        while (top <= bottom && row_empty(top))
            top++;
        break;
    }

    // N is the accent height wanted for this font height. Below, r is the height actually used and
    // E the row just under the accent, so the accent fills rows E - r to E - 1.
    const int N = h <= 8 ? 1 : h <= 12 ? 2 : h <= 18 ? 3 : 4;
    const int LH = bottom - top + 1;
    int r, E;
    bool touching = false; // the accent row touches the letter (cases 3 to 5)
    // Enough room already: row top - 1 stays blank between accent and letter. With N 2 and top 4
    // the accent takes rows 1 and 2.
    if (top > N) {
        r = N;
        E = top - 1;
    } else {
        const int c = h <= 12 ? N : N - 1;
        // Squashing by o moves the letter's top to c + 1, leaving c accent rows and a blank one.
        // With h 10, top 1 and bottom 8, c and o are 2: the letter shrinks to rows 3 to 8 and the
        // accent gets rows 0 and 1.
        const int o = c + 1 - top;
        // bottom - c is the number of rows the letter would keep. With five or more any squash is
        // accepted; with three or four only repeated rows may go, and failing that the accent
        // touches the letter.
        if (bottom - c > 4) {
            if (c >= top)
                squash(top, bottom, o, false);
            r = c;
            E = c;
        } else if (bottom - c >= 3 && squash(top, bottom, o, true)) {
            r = c;
            E = c;
        } else if (top == 0) {
            if (LH <= 2)
                return;
            squash(top, bottom, 1, false);
            r = 1;
            E = 1;
            touching = true;
        } else if (top < N) {
            if (LH <= 1)
                return;
            r = top;
            E = top;
            touching = true;
        } else {
            if (LH <= 1)
                return;
            r = N;
            E = top;
            touching = true;
        }
    }
    if (r < 1)
        return;

    const int LW = maxx - minx + 1;
    switch (kind) {
    case ACUTE:
    case GRAVE: {
        // A one-row accent resting on the letter would merge with its top, so it starts at the
        // first nearby column where the letter's top row is empty, or at the first try if none is.
        if (touching && r == 1) {
            static const int acute_try[4] = {1, 2, 0, 3};
            static const int grave_try[4] = {-1, -2, 0, -3};
            const int *tries = kind == ACUTE ? acute_try : grave_try;
            int start = cx + tries[0];
            for (int i = 0; i < 4; i++) {
                int x = cx + tries[i];
                if (x >= minx && x <= maxx && (E >= h || px(x, E) == EMPTY)) {
                    start = x;
                    break;
                }
            }
            for (int i = 0; i < t; i++)
                put(kind == ACUTE ? start + i : start - i, E - 1);
            break;
        }
        // The slant moves one column per row: with r 3, cx 5 and t 1 an acute runs through columns
        // 6, 5, 4 from top to bottom and a grave through 4, 5, 6. A single row gets one extra
        // pixel, as it cannot slant.
        int te = t + (r == 1 ? 1 : 0);
        int s = cx - r / 2;
        for (int k = 0; k < r; k++) {
            int x0 = kind == ACUTE ? s + (r - 1 - k) : s + k;
            for (int i = 0; i < te; i++)
                put(x0 + i, E - r + k);
        }
        break;
    }
    case CIRCUMFLEX:
        if (r == 1) {
            put(cx - 1, E - 1);
            put(cx, E - 1);
            put(cx + 1, E - 1);
        } else {
            // The arms spread one column per row and thicken outwards: cx 5 and t 1 give column 5,
            // then 4 and 6, then 3 and 7.
            for (int k = 0; k < r; k++) {
                int y = E - r + k;
                put(cx - k, y);
                put(cx + k, y);
                for (int d = 1; d < t; d++) {
                    put(cx - k - d, y);
                    put(cx + k + d, y);
                }
            }
        }
        break;
    case DIAERESIS: {
        int q, gap;
        if (LW > 2) {
            // The left dot ends at q - 1 and the right one starts at q + gap. A letter in columns
            // 0 to 6 with t 1 gets q 2 and gap 2, so the dots sit in columns 1 and 4.
            q = cx - LW / 6;
            gap = LW / 3;
        } else {
            q = cx;
            gap = 1;
        }
        int rows = t < r ? t : r;
        for (int k = 1; k <= rows; k++)
            for (int i = 0; i < t; i++) {
                put(q - t + i, E - k);
                put(q + gap + i, E - k);
            }
        break;
    }
    case TILDE: {
        // The wave uses two rows even when r is larger. With r 2, LW 10 and cx 5, tw is 8 and x0
        // is 2: the upper row has columns 3 to 6 and 9, the lower one 2 and 6 to 8.
        int tw = 2 * r + 4 < LW ? 2 * r + 4 : LW;
        if (tw < 3)
            tw = 3;
        int x0 = cx - (tw - 1) / 2;
        if (r == 1) {
            for (int x = x0; x <= x0 + tw - 1; x++)
                put(x, E - 1);
        } else {
            for (int x = x0 + 1; x <= x0 + tw / 2; x++)
                put(x, E - 2);
            put(x0 + tw - 1, E - 2);
            put(x0, E - 1);
            for (int x = x0 + tw / 2; x <= x0 + tw - 2; x++)
                put(x, E - 1);
        }
        break;
    }
    default: break;
    }
}

// ---- Extending the fonts ----

// Composes row's letter from its base glyph into out (same size as the base).
static void compose_into(const font *ft, const latin1_row &row, uint8_t *out)
{
    int w = glyph_width(ft, row.base);
    unpack(ft, gr_font_glyph(ft, row.base), w, ft->ft_h);
    compose(row.kind);
    pack(ft, out);
}

// Replacing glyphs in place relies on one cell size for the whole font, so proportional fonts are
// left as they are.
static void extend_full_font(font *ft)
{
    if (ft->ft_flags & FT_PROPORTIONAL)
        return;
    const int gsize = ft->ft_h * gr_font_row_bytes(ft, ft->ft_w);
    for (const latin1_row &row : Latin1_table) {
        uint8_t *dst = gr_font_glyph(ft, row.target);
        if (!dst)
            continue;
        if (row.cp437 && usable(ft, row.cp437)) {
            std::memmove(dst, gr_font_glyph(ft, row.cp437), (size_t)gsize);
        } else if (usable(ft, row.base)) {
            compose_into(ft, row, dst);
        }
    }
}

// Expects ft_maxchar of at most 160: the lowest target is 161, so each composed letter lands on a
// newly added code and no existing character is replaced.
static void extend_to_256(font *ft)
{
    const int minc = ft->ft_minchar, oldmax = ft->ft_maxchar;
    const int newcount = 256 - minc;
    uint8_t **chars = (uint8_t **)mem_malloc((uint32_t)(newcount * sizeof(uint8_t *)), "Unknown", LATIN1_SRC, __LINE__,
                                             0);
    if (!chars)
        return;
    const int oldcount = oldmax - minc + 1;
    if (ft->ft_flags & FT_PROPORTIONAL) {
        for (int i = 0; i < oldcount; i++)
            chars[i] = ft->ft_chars[i];
    } else {
        // A fixed-width font has its glyphs back to back in ft_data; giving each a pointer and a
        // width lets it carry on as a proportional one.
        const int gsize = ft->ft_h * gr_font_row_bytes(ft, ft->ft_w);
        for (int i = 0; i < oldcount; i++) {
            ft->ft_width_table[i] = ft->ft_w;
            chars[i] = ft->ft_data + (ptrdiff_t)i * gsize;
        }
    }
    const bool has_space = minc <= 32 && 32 <= oldmax;
    // New codes first borrow the space glyph, or the first glyph at width 0 when the font has no
    // space, so codes without a composed letter still have a valid pointer.
    for (int c = oldmax + 1; c <= 255; c++) {
        if (has_space) {
            chars[c - minc] = chars[32 - minc];
            ft->ft_width_table[c - minc] = ft->ft_width_table[32 - minc];
        } else {
            chars[c - minc] = chars[0];
            ft->ft_width_table[c - minc] = 0;
        }
    }
    if ((ft->ft_flags & FT_PROPORTIONAL) && ft->ft_chars)
        mem_free(ft->ft_chars);
    // The font is complete before the glyph block is allocated; if that allocation fails, the new
    // codes keep their placeholders.
    ft->ft_maxchar = 255;
    ft->ft_flags |= FT_PROPORTIONAL;
    ft->ft_chars = chars;
    ft->ft_widths = ft->ft_width_table;

    // This sizing pass and the filling pass below must skip the same rows, or at would run past
    // the block. They agree because no target is also a base letter.
    uint32_t total = 0;
    for (const latin1_row &row : Latin1_table)
        if (usable(ft, row.base))
            total += (uint32_t)(ft->ft_h * gr_font_row_bytes(ft, glyph_width(ft, row.base)));
    uint8_t *block = (uint8_t *)mem_malloc(total ? total : 1, "Unknown", LATIN1_SRC, __LINE__, 0);
    if (!block)
        return;
    for (latin1_slot &slot : Latin1_registry)
        if (!slot.ft) {
            slot.ft = ft;
            slot.block = block;
            break;
        }
    uint8_t *at = block;
    for (const latin1_row &row : Latin1_table) {
        if (!usable(ft, row.base))
            continue;
        int w = glyph_width(ft, row.base);
        compose_into(ft, row, at);
        chars[row.target - minc] = at;
        ft->ft_width_table[row.target - minc] = (int16_t)w;
        at += ft->ft_h * gr_font_row_bytes(ft, w);
    }
}

// Fonts ending between 161 and 254 are left alone, as are those taller than the scratch or
// starting after 'a'.
void gr_font_add_latin1(font *ft)
{
    if (ft->ft_h < 1 || ft->ft_h > GLYPH_MAX || ft->ft_minchar > 'a')
        return;
    if (ft->ft_maxchar == 255)
        extend_full_font(ft);
    else if (ft->ft_maxchar <= 160)
        extend_to_256(ft);
}

// Glyph pointers in ft_chars still lead into the freed block afterwards, so the font must not be
// drawn again. A font without a slot is ignored.
void gr_font_release_latin1(font *ft)
{
    for (latin1_slot &slot : Latin1_registry)
        if (slot.ft == ft) {
            mem_free(slot.block);
            slot.ft = nullptr;
            slot.block = nullptr;
        }
}
