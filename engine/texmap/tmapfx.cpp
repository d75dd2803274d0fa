// Effect texels, the view's dim level, the recolouring tint and the cache
// of solid copies of effect textures.
#include "engine/texmap/tmapfx.h"

#include <cstdlib>
#include <cstring>

#include "engine/2d/palette.h"
#include "engine/2d/rle.h"
#include "engine/texmap/ntmap.h"

// Gives effect texels a colour taken from pixels already on the canvas, and keeps dimmed and
// tinted variants of the fade table. For each polygon tmap_dim_polygon runs before
// tmap_tint_polygon, which builds its tables from the dim level, and tmap_lit_fade then picks the
// table for the spans. Changing the view's level marks the tint tables stale. Apart from that, a
// small cache holds copies of textures whose effect texels are replaced by ordinary colours.
int Tmap_fx_row = 25;
int Tmap_dim_fx_fix = 1;
// Tmap_dim_view is the level of the view; Tmap_dim is the level of the current polygon, which is 0
// when it is unlit.
int Tmap_dim_view, Tmap_dim;
uint8_t Tmap_dim_fade[34 * 256];
int Tmap_tint, Tmap_tint_on, Tmap_tint_fix = 1;
uint8_t Tint_fade[34 * 256], Tint_lin_first[34 * 256], Tint_lin_rest[34 * 256];
// Tint_dim is the level the tint tables were built for, and -1 matches none. Tint_lin_cache is the
// tint seen by the previous linear lookup.
int Tint_stale = 1, Tint_dim = -1, Tint_lin_cache;

int tmap_fx_color_code(int c)
{
    return tmap_fx_is_effect(c) ? 1 : 0;
}

int tmap_fx_effect(int t)
{
    if (!tmap_fx_is_effect(t))
        return 0;
    // With Tmap_dim_fx_fix off, an effect texel whose low four bits do not exceed the dim level
    // counts as ordinary. Texel 109 has low bits 13, so it stops being an effect at level 13.
    return (Tmap_dim_fx_fix || Tmap_dim == 0 || Tmap_dim < (t & 15)) ? 1 : 0;
}

static inline int ramp(int r, int x)
{
    // Keeps the shade in the low four bits and moves it to another ramp: ramp(0x20, 0x9B) is 0x2B.
    return r | (x & 15);
}
static inline int short_ramp(int x)
{
    // Shade 15 is cut to 14, because 0xCF is 207, itself an effect texel.
    return 0xC0 | ((x & 15) < 14 ? (x & 15) : 14);
}

static int fx_base_color(int t, int behind, int below, int lin, int depth)
{
    switch (t) {
    case 78: return below;
    case 79: return ramp(0x20, below);
    case 109: return lin ? short_ramp(below) : ramp(0xA0, below);
    case 110: return ramp(0x50, below);
    case 111: return ramp(0x20, behind);
    case 190: return lin ? short_ramp(behind) : ramp(0xA0, behind);
    case 191: return ramp(0x50, behind);
    case 207: {
        int d = gr_fade_table[((Tmap_fx_row - 1) & 31) * 256 + (behind & 255)];
        // If the faded background is another effect texel, it is resolved in turn. 207 is
        // excluded, so the inner call cannot come back to this case.
        if (d != 207 && tmap_fx_is_effect(d) && depth == 0)
            return fx_base_color(d, behind, below, lin, 1);
        // The background is faded a second time. With Tmap_fx_row at 25 this is row 24, or row 8
        // on linear spans.
        int row = lin ? ((Tmap_fx_row - 1) & 15) : ((Tmap_fx_row - 1) & 31);
        return gr_fade_table[row * 256 + d];
    }
    default: return t;
    }
}

int tmap_fx_color(int t, int behind, int below, int lin)
{
    int r = fx_base_color(t, behind, below, lin, 0);
    if (Tmap_dim_fx_fix && Tmap_dim != 0 && (t & 15) <= Tmap_dim)
        r = (r & 7) | 8;
    return r;
}

void tmap_fx_span_begin(tmap_fx_span_state *s, uint8_t *cur, int y)
{
    s->cur = cur;
    // The bottom row has no row below, so it reads itself.
    int row = y < window_bottom ? y + 1 : y;
    s->below_start = tmap_row(row);
    s->below = s->below_start;
    s->below_end = s->below_start + window_width;
}

int tmap_fx_next_below(tmap_fx_span_state *s)
{
    // Each effect texel takes the next odd column counted from the start of the row, wherever the
    // span lies. At a width of 320 the columns are 1, 3 and so on to 319, then 1 again.
    uint8_t *p = s->below + 1;
    if (p >= s->below_end) // an odd width: stay inside the row
        p = s->below_end - 1;
    int c = *p;
    s->below += 2;
    if (s->below >= s->below_end)
        s->below = s->below_start;
    return c;
}

void tmap_fx_fix_span(uint8_t *dest, const uint8_t *unlit, int n, const uint8_t *saved, int saved_len, int y)
{
    tmap_fx_span_state s;
    tmap_fx_span_begin(&s, dest, y);
    int i = 0;
    for (int j = 0; j < n; j++) {
        int t = unlit[j];
        if (!tmap_fx_effect(t))
            continue;
        i++;
        // The background column is the running count of effect texels. Columns before j are read
        // from dest, where they are finished; the rest come from the saved copy, as dest already
        // holds lit texels there. If the first effect texel is at j = 5 it reads dest[1]; at j = 0
        // it reads saved[1].
        int behind = i < j ? dest[i] : saved[i < saved_len - 1 ? i : saved_len - 1];
        int below = tmap_fx_next_below(&s);
        dest[j] = (uint8_t)tmap_fx_color(t, behind, below, 0);
    }
}

void tmap_dim_set_view(int level)
{
    Tmap_dim = 0;
    Tint_stale = 1;
    Tmap_dim_view = level < 0 ? 0 : level > 15 ? 15 : level;
    // At level 0 the table keeps its old contents, which are not read because Tmap_dim stays 0.
    if (level <= 0)
        return;
    for (int r = 0; r < 34; r++) {
        // Dimmed colours are taken five rows lower, stopping at row 0.
        int r5 = r - 5 < 0 ? 0 : r - 5;
        for (int k = 0; k < 255; k++) {
            // At level 6, colour 0x25 has shade 5 and is dimmed: row 20 takes the entry of row 15
            // and squeezes it into 8 to 15. Colour 0x27 has shade 7 and keeps its normal entry.
            if ((k & 15) > Tmap_dim_view)
                Tmap_dim_fade[r * 256 + k] = gr_fade_table[r * 256 + k];
            else
                Tmap_dim_fade[r * 256 + k] = (uint8_t)((gr_fade_table[r5 * 256 + k] & 7) | 8);
        }
        Tmap_dim_fade[r * 256 + 255] = gr_fade_table[r * 256 + 255];
    }
}

void tmap_dim_polygon(int lit)
{
    Tmap_dim = lit ? Tmap_dim_view : 0;
}

void tmap_tint_polygon(int lit)
{
    if (!lit) {
        Tmap_tint_on = 0;
        return;
    }
    // Other tints leave this off but still need the tables, since the linear lookup can return
    // them.
    Tmap_tint_on = Tmap_tint == TMAP_TINT_RECOLOUR ? 1 : 0;
    if (Tmap_tint == 0)
        return;
    // The tables are rebuilt when the dim level differs or Tint_stale is set; a changed
    // gr_fade_table alone is not noticed.
    if (!Tint_stale && Tint_dim == Tmap_dim)
        return;
    const uint8_t *base = Tmap_dim ? Tmap_dim_fade : gr_fade_table;
    for (int r = 0; r < 34; r++) {
        for (int k = 0; k < 255; k++) {
            int at = r * 256 + k;
            // Effect texels and dimmed colours keep the base entry, so the tint does not touch
            // them.
            if (tmap_fx_is_effect(k) || (Tmap_dim && (k & 15) <= Tmap_dim)) {
                Tint_fade[at] = Tint_lin_first[at] = Tint_lin_rest[at] = base[at];
            } else {
                // Recolouring keeps the shade and moves it to the 0x20 ramp, so 0x57 is faded as
                // 0x27. The linear tables use only the low four bits of the row, so row 20 reads
                // row 4.
                Tint_fade[at] = gr_fade_table[r * 256 + (0x20 | (k & 15))];
                Tint_lin_rest[at] = gr_fade_table[(r & 15) * 256 + k];
                Tint_lin_first[at] = (k & 0x10) ? gr_fade_table[(r & 15) * 256 + k] : gr_fade_table[0x20 | (k & 15)];
            }
        }
        Tint_fade[r * 256 + 255] = Tint_lin_first[r * 256 + 255] = Tint_lin_rest[r * 256 + 255] = base[r * 256 + 255];
    }
    Tint_stale = 0;
    Tint_dim = Tmap_dim;
}

const uint8_t *tmap_lit_fade(int lin)
{
    const uint8_t *base = Tmap_dim ? Tmap_dim_fade : gr_fade_table;
    // Past this test the answer depends on the previous call: the first linear lookup after a
    // switch to the recolouring tint gets Tint_lin_first, and later ones get Tint_lin_rest.
    if (!lin || Tmap_tint_fix)
        return Tmap_tint_on ? Tint_fade : base;
    int t = Tmap_tint, previous = Tint_lin_cache;
    Tint_lin_cache = t;
    if (t == 0)
        return base;
    if (t == TMAP_TINT_RECOLOUR && t != previous)
        return Tint_lin_first;
    return Tint_lin_rest;
}

// ---- Solid copies ----

namespace {

// source serves as a key, while hash notices texels that changed behind the same pointer. The
// entry owns data, and bm points into it, so a returned bitmap holds its picture until the slot is
// reused.
struct solid_entry {
    bitmap *source;
    uint32_t hash;
    int last_used;
    bitmap bm;
    uint8_t *data;
    int capacity;
};

solid_entry Solid[TMAP_SOLID_ENTRIES];
int Solid_clock;

uint32_t fnv1a(const uint8_t *p, size_t n)
{
    uint32_t h = 0x811C9DC5u;
    for (size_t i = 0; i < n; i++) {
        h ^= p[i];
        h *= 16777619u;
    }
    return h;
}

inline int widen(int c)
{
    // Repeats the top bits of a 6-bit palette value in the low ones, so 63 becomes 255 and not
    // 252.
    return (c << 2) | (c >> 4);
}

// Effect pixels take the colour of their neighbourhood.
void solid_pass(uint8_t *px, int w, int h)
{
    const size_t n = (size_t)w * h;
    int *rgb = (int *)malloc(n * 3 * sizeof(int));
    uint8_t *state = (uint8_t *)malloc(n); // 0 unresolved, 1 known, 2 filled in this pass
    // Without working memory the pixels stay as they are, effect texels included.
    if (!rgb || !state) {
        free(rgb);
        free(state);
        return;
    }
    int64_t sum[3] = {0, 0, 0};
    int64_t known = 0;
    for (size_t i = 0; i < n; i++) {
        int c = px[i];
        for (int k = 0; k < 3; k++)
            rgb[i * 3 + k] = widen(gr_palette[c * 3 + k]);
        // Effect texels and 255 give no colour to their neighbours or to the overall average.
        if (!tmap_fx_is_effect(c) && c != 255) {
            state[i] = 1;
            known++;
            for (int k = 0; k < 3; k++)
                sum[k] += rgb[i * 3 + k];
        } else {
            state[i] = 0;
        }
    }
    // Each pass fills effect pixels one ring further in from the known ones. State 2 keeps a pixel
    // filled in this pass from feeding its neighbours until the next, so the result does not
    // depend on scan order.
    for (int pass = 0; pass < 16; pass++) {
        for (int y = 0; y < h; y++)
            for (int x = 0; x < w; x++) {
                size_t i = (size_t)y * w + x;
                if (state[i] != 0 || !tmap_fx_is_effect(px[i]))
                    continue;
                int cnt = 0, acc[3] = {0, 0, 0};
                for (int dy = -1; dy <= 1; dy++)
                    for (int dx = -1; dx <= 1; dx++) {
                        int nx = x + dx, ny = y + dy;
                        if ((dx == 0 && dy == 0) || nx < 0 || ny < 0 || nx >= w || ny >= h)
                            continue;
                        size_t j = (size_t)ny * w + nx;
                        if (state[j] != 1)
                            continue;
                        cnt++;
                        for (int k = 0; k < 3; k++)
                            acc[k] += rgb[j * 3 + k];
                    }
                if (cnt) {
                    for (int k = 0; k < 3; k++)
                        rgb[i * 3 + k] = acc[k] / cnt;
                    state[i] = 2;
                }
            }
        bool left = false;
        for (size_t i = 0; i < n; i++) {
            if (state[i] == 2)
                state[i] = 1;
            else if (state[i] == 0 && tmap_fx_is_effect(px[i]))
                left = true;
        }
        if (!left)
            break;
    }
    for (size_t i = 0; i < n; i++) {
        if (!tmap_fx_is_effect(px[i]))
            continue;
        // Pixels out of reach after 16 passes take the average of the known ones. If there are
        // none, they keep the palette colour of their own index.
        if (state[i] == 0 && known > 0)
            for (int k = 0; k < 3; k++)
                rgb[i * 3 + k] = (int)(sum[k] / known);
        // Looks for the nearest palette entry, with weights 3, 4 and 2 for red, green and blue.
        // Effect colours and 255 are left out, so the pass cannot write back what it removes.
        int best = 0, best_d = -1;
        for (int c = 0; c < 255; c++) {
            if (tmap_fx_is_effect(c))
                continue;
            int dr = (rgb[i * 3] >> 2) - gr_palette[c * 3];
            int dg = (rgb[i * 3 + 1] >> 2) - gr_palette[c * 3 + 1];
            int db = (rgb[i * 3 + 2] >> 2) - gr_palette[c * 3 + 2];
            int d = 3 * dr * dr + 4 * dg * dg + 2 * db * db;
            if (best_d < 0 || d < best_d) {
                best_d = d;
                best = c;
                if (d == 0)
                    break;
            }
        }
        px[i] = (uint8_t)best;
    }
    free(rgb);
    free(state);
}

} // namespace

bitmap *tmap_fx_solid_bitmap(bitmap *bm)
{
    if (!bm || !bm->bm_data || bm->bm_w < 1 || bm->bm_h < 1)
        return bm;
    bitmap *src = bm;
    if (bm->bm_flags & BM_FLAG_RLE) {
        src = rle_expand_texture(bm);
        if (!src || !src->bm_data)
            return bm;
    }
    // The hash and the copy treat the texels as one run of w * h bytes, so padded rows cannot be
    // used and the caller gets its own bitmap back.
    if (src->bm_rowsize != src->bm_w)
        return bm;
    const int w = src->bm_w, h = src->bm_h;
    const size_t size = (size_t)w * h;
    uint32_t hash = fnv1a(src->bm_data, size);
    Solid_clock++;

    for (solid_entry &e : Solid)
        if (e.data && e.source == bm && e.hash == hash && e.bm.bm_w == w && e.bm.bm_h == h) {
            e.last_used = Solid_clock;
            return &e.bm;
        }

    // Unused slots have last_used 0, below any clock value given out, so they are taken before a
    // filled one is replaced.
    solid_entry *victim = &Solid[0];
    for (solid_entry &e : Solid)
        if (e.last_used < victim->last_used)
            victim = &e;
    if ((size_t)victim->capacity < size) {
        uint8_t *p = (uint8_t *)realloc(victim->data, size);
        // When memory runs out the old entry remains whole, because its key and data are changed
        // only after this point.
        if (!p)
            return bm;
        victim->data = p;
        victim->capacity = (int)size;
    }
    victim->source = bm;
    victim->hash = hash;
    victim->last_used = Solid_clock;
    // The header is copied first and then pointed at the entry's own data; in the other order the
    // copy would bring back the source's pointer.
    victim->bm = *src;
    victim->bm.bm_data = victim->data;
    victim->bm.bm_rowsize = (int16_t)w;
    // The mask clears the flag bits 0x08 and 0x20 and keeps the others.
    victim->bm.bm_flags = (uint8_t)(src->bm_flags & 0xD7);
    memcpy(victim->data, src->bm_data, size);
    solid_pass(victim->data, w, h);
    return &victim->bm;
}
