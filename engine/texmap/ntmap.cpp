// The texture mapper: polygon walkers, span set-up and the perspective and
// linear span routines.
#include "engine/texmap/ntmap.h"

#include <cstdlib>
#include <cstring>

#include "engine/2d/palette.h"
#include "engine/2d/rle.h"
#include "engine/base/error.h"
#include "engine/texmap/tmapflat.h"
#include "engine/texmap/tmapfx.h"

// Draws a polygon by turning its points into screen vertices, walking the left and right edges
// down the rows and filling one horizontal span per row. draw_tmap settles lighting, transparency,
// dimming and tint, fills Tmap1 and picks a perspective or linear walk; the walk hands the edge
// values of a row to a set-up function. That function leaves positions and per-pixel steps in the
// fx_ globals, which the span routines read back, so a span must be set up and drawn before the
// next begins. init_interface_vars_to_assembler has to run for the current canvas first, because
// the spans take row addresses and bounds from its results.
static const char *const NTMAP_SRC = "engine/texmap/ntmap.cpp";

g3ds_tmap Tmap1;

uint8_t *write_buffer;
// No real row size matches this start value, so the first set-up call fills y_pointers.
int bytes_per_row = -1;
int y_pointers[TMAP_MAX_ROWS];
int window_left, window_right, window_bottom, window_width;
static int window_top, window_height;
// Entry d holds 0x10000 / d, and entry 0 holds 0x10000. The entries are zero until the first
// set-up call, which would make the table's slopes zero.
fix fix_recip[TMAP_RECIP_TABLE + 1];
static int Fix_recip_table_computed;

int Lighting_on = 1;
int Interpolation_method;
int Current_seg_depth;
int Max_linear_depth = 17; // the highest detail level until the detail settings set them
int Max_perspective_depth = 8;
int Max_linear_depth_objects = 20;
int Window_clip_left, Window_clip_right, Window_clip_top, Window_clip_bot;

int Lighting_enabled, Transparency_on, per2_flag, Tmap_fx;
uint8_t *pixptr;
int fx_y, fx_xleft, fx_xright;
fix fx_u, fx_v, fx_z, fx_l, fx_du_dx, fx_dv_dx, fx_dz_dx, fx_dl_dx;

tmap_stats Tmap_stats;

// Wrapping 32-bit arithmetic on fix values.
static inline fix wadd(fix a, fix b)
{
    // Signed overflow is undefined in C++, so the sum is formed unsigned and wraps. Edge and span
    // values may run past the 32-bit range when extrapolated.
    return (fix)((uint32_t)a + (uint32_t)b);
}
static inline fix wmul(fix a, int k)
{
    return (fix)((uint32_t)a * (uint32_t)k);
}

static const uint8_t *Span_fade; // lighting table of the span being drawn

fix tmap_recip(int d)
{
    // A distance of 0 takes entry 0, which is 1.0, so a one-pixel span or one-row edge gets the
    // whole difference as its slope instead of a division by zero. A distance of 4 gives 0x4000;
    // 400 is beyond the table and is divided here, giving 163.
    if (d >= 0 && d <= TMAP_RECIP_TABLE)
        return fix_recip[d];
    return 0x10000 / d;
}

void init_interface_vars_to_assembler(void)
{
    bitmap *bp = grd_curcanv ? &grd_curcanv->cv_bitmap : nullptr;
    ASSERT(bp != nullptr, "bp!=NULL", NTMAP_SRC);
    ASSERT(bp->bm_data != nullptr, "bp->bm_data!=NULL", NTMAP_SRC);

    write_buffer = bp->bm_data;
    window_left = 0;
    window_top = 0;
    window_right = bp->bm_w - 1;
    window_bottom = bp->bm_h - 1;
    window_width = bp->bm_w;
    window_height = bp->bm_h;

    // The row table depends on the row size alone, so canvases that share one skip the rebuild.
    // Rows past the table are multiplied out in tmap_row.
    if (bytes_per_row != bp->bm_rowsize) {
        bytes_per_row = bp->bm_rowsize;
        for (int i = 0; i < TMAP_MAX_ROWS; i++)
            y_pointers[i] = i * bytes_per_row;
    }
    if (!Fix_recip_table_computed) {
        fix_recip[0] = 0x10000;
        for (int i = 1; i <= TMAP_RECIP_TABLE; i++)
            fix_recip[i] = 0x10000 / i;
        Fix_recip_table_computed = 1;
    }
    // Each call opens the clip window to the full canvas, so a narrower window has to be set after
    // this call.
    Window_clip_left = 0;
    Window_clip_top = 0;
    Window_clip_right = window_right;
    Window_clip_bot = window_bottom;
}

// ---- Perspective spans ----

static inline int exact_texel(fix u, fix v, fix z)
{
    int32_t tu, tv;
    // Dividing the most negative fix by -1 overflows, which can trap, so this case negates in
    // unsigned arithmetic. Callers keep z away from 0.
    if (z == -1) {
        tu = (int32_t)(0u - (uint32_t)u);
        tv = (int32_t)(0u - (uint32_t)v);
    } else {
        tu = u / z;
        tv = v / z;
    }
    // The row goes to bits 6 to 11 and the column to bits 0 to 5, both wrapped at 64. Column 70 of
    // row 3 becomes 3 * 64 + 6 = 198.
    return (int)((((uint32_t)tv << 6) & 0xFC0) | ((uint32_t)tu & 63));
}

static inline int packed_texel(uint32_t p)
{
    // v lies in the upper half and u in the lower, each with 6 whole and 10 fraction bits. The top
    // six bits of each half form the index, so a plain 32-bit add moves both and wrapping tiles
    // the texture.
    return (int)(((p >> 26) << 6) | ((p >> 10) & 63));
}

// Texel coordinate of a block start, 16.16.
static inline uint32_t block_coord(fix uz, fix z)
{
    // uz is texels times z, so the quotient is the texel in sixteenths, and the shift makes it
    // 16.16. With uz = 2.5 z the quotient is 40 and the result 0x28000, or 2.5. The product needs
    // 64 bits.
    return (uint32_t)(((int64_t)uz * 16) / z) << 12;
}

static inline uint32_t pack_start(uint32_t U, uint32_t V)
{
    // block_coord leaves the low 12 bits of V clear, so V << 10 does not reach the half that holds
    // u.
    return (V << 10) | ((U >> 6) & 0xFFFF);
}

static inline uint32_t pack_step(uint32_t U, uint32_t V, uint32_t U1, uint32_t V1)
{
    // These are the shifts of pack_start with four more places to the right, which divides by the
    // 16 pixels of a block. Eight texels across a block give 0x200 in the u half, half a texel per
    // pixel. The mask keeps the sign bits of a negative u step out of v.
    return ((V1 - V) << 6) | ((uint32_t)((int32_t)(U1 - U) >> 10) & 0xFFFF);
}

// n + 1 pixels, one division per pixel.
static void scanline_per_exact(uint8_t *dest, int n, fix u, fix v, fix z, int l, int dl, bool lit)
{
    Tmap_stats.spans_exact++;
    const uint8_t *tex = pixptr;
    const uint8_t *fade = Span_fade;
    for (int i = 0; i <= n; i++) {
        int c = tex[exact_texel(u, v, z)];
        if (lit)
            c = fade[(l & 0xFF00) | c];
        // 255 is tested after fading here, while the block routines test the texel itself, and it
        // is skipped whatever Transparency_on says.
        if (c != 255)
            dest[i] = (uint8_t)c;
        z = wadd(z, fx_dz_dx);
        // The next pixel would divide by this z, so the rest of the span is left undrawn.
        if (z == 0)
            return;
        u = wadd(u, fx_du_dx);
        v = wadd(v, fx_dv_dx);
        l += dl;
    }
}

template <bool TRANSP> static inline void block16_unlit(uint8_t *dest, const uint8_t *tex, uint32_t p, uint32_t d)
{
    // TRANSP is fixed at compile time, so the opaque loop carries no test per pixel. The caller
    // must have 16 pixels left.
    for (int i = 0; i < 16; i++, p += d) {
        int c = tex[packed_texel(p)];
        if (!TRANSP || c != 255)
            dest[i] = (uint8_t)c;
    }
}

template <bool TRANSP>
static inline int block16_lit(uint8_t *dest, const uint8_t *tex, const uint8_t *fade, uint32_t p, uint32_t d, int l,
                              int dl)
{
    // With transparency the light moves on for drawn pixels alone, while the opaque loop moves it
    // for all 16. The returned l is where the next block continues.
    if (TRANSP) {
        for (int i = 0; i < 16; i++, p += d) {
            int c = tex[packed_texel(p)];
            if (c != 255) {
                dest[i] = fade[(l & 0xFF00) | c];
                l += dl;
            }
        }
    } else {
        for (int i = 0; i < 16; i++, p += d) {
            dest[i] = fade[(l & 0xFF00) | tex[packed_texel(p)]];
            l += dl;
        }
    }
    return l;
}

// The 16-pixel block routines, unlit and lit: an exact prologue up to a
// 4-byte boundary, blocks of 16 with one division each, then the tail.
template <bool LIT> static void scanline_per16_t(uint8_t *dest, int n, fix u, fix v, fix z, int l, int dl)
{
    const uint8_t *tex = pixptr;
    const uint8_t *fade = Span_fade;
    const fix du = fx_du_dx, dv = fx_dv_dx, dz = fx_dz_dx;
    int count = n + 1;
    // At most three pixels are drawn here. Their number depends on the address of dest, so two
    // buffers get the same block boundaries only if their addresses agree in the low two bits.
    while (((uintptr_t)dest & 3) && count > 0) {
        int c = tex[exact_texel(u, v, z)];
        if (c != 255)
            *dest = LIT ? fade[(l & 0xFF00) | c] : (uint8_t)c;
        dest++;
        count--;
        if (LIT)
            l += dl;
        z = wadd(z, dz);
        if (z == 0)
            return;
        u = wadd(u, du);
        v = wadd(v, dv);
    }
    if (count <= 0)
        return;
    // Short remainders are divided per pixel, so the tail code at the end runs only after at least
    // one block.
    if (count < 16) {
        scanline_per_exact(dest, count - 1, u, v, z, l, dl, LIT);
        return;
    }
    uint32_t U = block_coord(u, z), V = block_coord(v, z);
    const fix du16 = wmul(du, 16), dv16 = wmul(dv, 16), dz16 = wmul(dz, 16);
    while (count >= 16) {
        // The depth is advanced before drawing, because a block is interpolated between the exact
        // texels at its two ends. If the far end has z = 0 the block is not drawn.
        z = wadd(z, dz16);
        if (z == 0)
            return;
        u = wadd(u, du16);
        v = wadd(v, dv16);
        uint32_t U1 = block_coord(u, z), V1 = block_coord(v, z);
        uint32_t s = pack_start(U, V), d = pack_step(U, V, U1, V1);
        if (LIT) {
            if (Transparency_on)
                l = block16_lit<true>(dest, tex, fade, s, d, l, dl);
            else
                l = block16_lit<false>(dest, tex, fade, s, d, l, dl);
        } else {
            if (Transparency_on)
                block16_unlit<true>(dest, tex, s, d);
            else
                block16_unlit<false>(dest, tex, s, d);
        }
        Tmap_stats.blocks16++;
        dest += 16;
        count -= 16;
        // The far end becomes the next near end, so each block divides for one new position and
        // the blocks join without a jump.
        U = U1;
        V = V1;
    }
    if (count == 0)
        return;
    // The tail has fewer than 16 pixels but is aimed at the point a full 16 further on, so
    // pack_step's division by 16 still holds.
    fix z2 = wadd(z, dz16);
    fix zd = z2;
    if (LIT) {
        // A tail that would step too far in depth is divided per pixel.
        if (z2 < 0 || 4 * (int64_t)z2 <= 3 * (int64_t)z) {
            // With z = 1000 the tail comes here when z2 is 750 or less; at 751 it is stepped like
            // a block.
            scanline_per_exact(dest, count - 1, u, v, z, l, dl, true);
            return;
        }
        // A lower limit on the divisor, which also covers z2 = 0 when z is negative.
        if (zd < 32)
            zd = 32;
    } else if (z2 == 0) {
        return;
    }
    Tmap_stats.tails++;
    uint32_t U1 = block_coord(wadd(u, du16), zd), V1 = block_coord(wadd(v, dv16), zd);
    uint32_t p = pack_start(U, V), d = pack_step(U, V, U1, V1);
    for (int i = 0; i < count; i++, p += d) {
        int c = tex[packed_texel(p)];
        // The light is worked out from the pixel index, so it moves on across transparent texels
        // too.
        if (c != 255)
            dest[i] = LIT ? fade[((l + i * dl) & 0xFF00) | c] : (uint8_t)c;
    }
}

static void scanline_per16(uint8_t *dest, int n, fix u, fix v, fix z)
{
    scanline_per16_t<false>(dest, n, u, v, z, 0, 0);
}

static void scanline_per16_lit(uint8_t *dest, int n, fix u, fix v, fix z, int l, int dl)
{
    scanline_per16_t<true>(dest, n, u, v, z, l, dl);
}

// The light of a span as 8.8 with its step, kept inside the fade table over
// n steps.
static void span_light(fix fl, fix fdl, int n, int *l_out, int *dl_out)
{
    // After the shift the high byte is the fade row, which is why the span loops mask l with
    // 0xFF00 and put the colour in the low byte.
    int l = fl >> 8;
    // The shift rounds negative steps down, and adding one brings them back toward zero: -0x180
    // becomes -2, then -1. A falling light then does not overshoot its end.
    int dl = (fdl >> 8) + (fdl < 0 ? 1 : 0);
    int64_t end = (int64_t)l + (int64_t)n * dl;
    // 0x21FF is the last 8.8 value of row 33. The light is linear, so checking both ends covers
    // the pixels between. With l = 0x2000, a step of 0x40 and n = 16, the end 0x2400 is cut to
    // 0x21FF and the step becomes 511 / 16 = 31.
    if (l < 0 || l > 0x21FF || end < 0 || end > 0x21FF) {
        int cl = l < 0 ? 0 : l > 0x21FF ? 0x21FF : l;
        int ce = end < 0 ? 0 : end > 0x21FF ? 0x21FF : (int)end;
        l = cl;
        dl = n ? (ce - cl) / n : 0;
    }
    *l_out = l;
    *dl_out = dl;
}

// Scratch for effect spans, holding the saved background and then the unlit texels. It grows to
// the longest span met and is reused.
static uint8_t *Fx_buffer;
static size_t Fx_buffer_size;

void asm_tmap_scanline_per(void)
{
    // The unsigned comparison rejects negative rows together with those below the canvas.
    if ((unsigned)fx_y > (unsigned)window_bottom || fx_z == 0)
        return;
    int xl = fx_xleft < 0 ? 0 : fx_xleft;
    int xr = fx_xright > window_right ? window_right : fx_xright;
    if (xr < xl)
        return;
    int n = xr - xl;
    fix u = fx_u, v = fx_v, z = fx_z, fl = fx_l;
    // All values move on by the hidden pixels; otherwise the texture would slide along the canvas
    // edge.
    if (xl > fx_xleft) { // the span starts left of the canvas
        int skip = xl - fx_xleft;
        u = wadd(u, wmul(fx_du_dx, skip));
        v = wadd(v, wmul(fx_dv_dx, skip));
        z = wadd(z, wmul(fx_dz_dx, skip));
        fl = wadd(fl, wmul(fx_dl_dx, skip));
        if (z == 0)
            return;
    }
    uint8_t *dest = tmap_row(fx_y) + xl;

    if (!Lighting_enabled) {
        if (per2_flag)
            scanline_per16(dest, n, u, v, z);
        else
            scanline_per_exact(dest, n, u, v, z, 0, 0, false);
        return;
    }
    int l, dl;
    span_light(fl, fx_dl_dx, n, &l, &dl);
    // The lit routines read their table from Span_fade, so it has to be set before either of them
    // runs.
    Span_fade = tmap_lit_fade(0);
    if (!Tmap_fx) {
        if (per2_flag)
            scanline_per16_lit(dest, n, u, v, z, l, dl);
        else
            scanline_per_exact(dest, n, u, v, z, l, dl, true);
        return;
    }

    // Room for n + 2 saved pixels, up to 3 bytes of alignment and n + 1 texels. For n = 100 that
    // is at most 206 of the 218 bytes asked for.
    size_t need = (size_t)2 * n + 18;
    if (need > Fx_buffer_size) {
        uint8_t *p = (uint8_t *)realloc(Fx_buffer, need);
        // On failure the old buffer is still owned and its size unchanged, and this span is left
        // undrawn.
        if (!p)
            return;
        Fx_buffer = p;
        Fx_buffer_size = need;
    }
    uint8_t *saved = Fx_buffer;
    // The background must be copied before the lit pass overwrites it. One pixel to the right of
    // the span is included if the row has it, because effect texels look up to one column ahead.
    int saved_len = (xl + n + 1 <= window_right) ? n + 2 : n + 1;
    memcpy(saved, dest, (size_t)saved_len);
    uint8_t *unlit = Fx_buffer + n + 2;
    // Matching the alignment of dest makes both passes split the span at the same block
    // boundaries.
    while (((uintptr_t)unlit & 3) != ((uintptr_t)dest & 3))
        unlit++;
    // Pixels that the unlit pass skips must read as 255, not as leftovers of an earlier span.
    memset(unlit, 255, (size_t)n + 1);
    if (per2_flag)
        scanline_per16(unlit, n, u, v, z);
    else
        scanline_per_exact(unlit, n, u, v, z, 0, 0, false);
    if (per2_flag)
        scanline_per16_lit(dest, n, u, v, z, l, dl);
    else
        scanline_per_exact(dest, n, u, v, z, l, dl, true);
    // The lit pass has sent effect texels through the fade table like any colour. This call finds
    // them in the unlit copy and writes their real colour.
    tmap_fx_fix_span(dest, unlit, n + 1, saved, saved_len, fx_y);
}

// The span values common to both set-ups; false when the span is empty.
static bool span_setup(bitmap *bm, int y, fix xleft, fix xright, fix uleft, fix uright, fix vleft, fix vright, int *dx,
                       fix *r)
{
    fx_xleft = xleft >> 16;
    fx_xright = xright >> 16;
    *dx = fx_xright - fx_xleft;
    // The left end counts as 0 when negative, so a span that ends left of the canvas is empty. A
    // span from -3.0 to -1.0 is dropped since 0 > -1.0.
    if ((xleft < 0 ? 0 : xleft) > xright || *dx < 0)
        return false;
    *r = tmap_recip(*dx);
    fx_u = uleft;
    fx_v = vleft;
    fx_du_dx = compute_dx_dy(uright, uleft, *r);
    fx_dv_dx = compute_dx_dy(vright, vleft, *r);
    fx_y = y;
    pixptr = bm->bm_data;
    return true;
}

// Both light ends clamped to lo..hi, then the span light and its step.
static void span_light_setup(fix lleft, fix lright, fix lo, fix hi, fix r)
{
    // The clamp comes before the slope, so the step is computed between two values inside the
    // range.
    lleft = lleft < lo ? lo : lleft > hi ? hi : lleft;
    lright = lright < lo ? lo : lright > hi ? hi : lright;
    fx_l = lleft;
    fx_dl_dx = compute_dx_dy(lright, lleft, r);
}

void ntmap_scanline_lighted(bitmap *bm, int y, fix xleft, fix xright, fix uleft, fix uright, fix vleft, fix vright,
                            fix zleft, fix zright, fix lleft, fix lright)
{
    int dx;
    fix r;
    if (!span_setup(bm, y, xleft, xright, uleft, uright, vleft, vright, &dx, &r))
        return;
    fx_z = zleft;
    fx_dz_dx = compute_dx_dy(zright, zleft, r);
    if (Lighting_enabled) {
        const fix top = 0x1F8000;
        span_light_setup(lleft, lright, 0, top, r);
        // Slopes round down, so a long span can step outside 0 to 31.5. A light of 100 falling to
        // 0 over 300 pixels has a slope of -1 and would end at -200, so its step is raised to 11.
        fix end = wadd(fx_l, wmul(fx_dl_dx, dx));
        if (end < 0)
            fx_dl_dx += 12;
        else if (end > top)
            fx_dl_dx -= 12;
    }
    if (fx_xleft > Window_clip_right || fx_xright < Window_clip_left)
        return;
    // The right end is cut after the slopes are known, so clipping does not stretch the texture.
    if (fx_xright > Window_clip_right)
        fx_xright = Window_clip_right;
    asm_tmap_scanline_per();
}

// ---- Linear spans ----

static void asm_tmap_scanline_lin(void)
{
    if ((unsigned)fx_y > (unsigned)window_bottom)
        return;
    // A negative right end would turn into window_right here, but span_setup has already rejected
    // such spans.
    int xr = (unsigned)fx_xright < (unsigned)window_right ? fx_xright : window_right;
    if (xr < window_left)
        xr = window_left;
    int n = xr - fx_xleft;
    if (n < 0)
        return;
    int xl = fx_xleft < 0 ? 0 : fx_xleft;
    int count = xr - xl + 1;
    int lim = (n < window_width ? n : window_width) + 1;
    if (lim < count)
        count = lim;
    // A transparent span stops one column short of its right end, so a span of one pixel draws
    // nothing.
    if (Transparency_on)
        count--;
    if (count <= 0)
        return;
    int skip = xl - fx_xleft;
    // Shifting 16.16 texels left by 10 drops all but six whole bits, so wrapping tiles the
    // texture: 65.5 continues as 1.5. u and v keep a word each here and lose no fraction bits.
    uint32_t u = ((uint32_t)fx_u << 10) + ((uint32_t)fx_du_dx << 10) * (uint32_t)skip;
    uint32_t v = ((uint32_t)fx_v << 10) + ((uint32_t)fx_dv_dx << 10) * (uint32_t)skip;
    uint32_t du = (uint32_t)fx_du_dx << 10, dv = (uint32_t)fx_dv_dx << 10;
    const uint8_t *tex = pixptr;
    uint8_t *dest = tmap_row(fx_y) + xl;
    if (Transparency_on) {
        for (int i = 0; i < count; i++, u += du, v += dv) {
            int c = tex[((v >> 26) << 6) | (u >> 26)];
            if (c != 255)
                dest[i] = (uint8_t)c;
        }
    } else {
        for (int i = 0; i < count; i++, u += du, v += dv)
            dest[i] = tex[((v >> 26) << 6) | (u >> 26)];
    }
}

void asm_tmap_scanline_lin_lighted(void)
{
    // Fetched before the row test on purpose of state: with Tmap_tint_fix off, tmap_lit_fade
    // remembers its previous call, so spans outside the canvas count as well.
    const uint8_t *fade = tmap_lit_fade(1);
    if ((unsigned)fx_y > (unsigned)window_bottom)
        return;
    int xl = fx_xleft < 0 ? 0 : fx_xleft;
    int xr = fx_xright > window_right ? window_right : fx_xright;
    if (xr < window_left)
        xr = window_left;
    int n = xr - xl;
    if (n < 0)
        return;
    int count = n > window_width ? window_width + 1 : n + 1;
    int skip = xl - fx_xleft;
    fix fu = wadd(fx_u, wmul(fx_du_dx, skip));
    fix fv = wadd(fx_v, wmul(fx_dv_dx, skip));
    fix fl = wadd(fx_l, wmul(fx_dl_dx, skip));
    uint32_t p = (((uint32_t)fv << 10) & 0xFFFF0000u) | (((uint32_t)fu >> 6) & 0xFFFF);
    // The mask stops a negative u step from spreading its sign into the v half.
    uint32_t d = (((uint32_t)fx_dv_dx << 10) & 0xFFFF0000u) | ((uint32_t)(fx_du_dx >> 6) & 0xFFFF);
    int l, dl;
    span_light(fl, fx_dl_dx, count - 1, &l, &dl);
    const uint8_t *tex = pixptr;
    uint8_t *row = tmap_row(fx_y);
    uint8_t *dest = row + xl;

    if (!Tmap_fx) {
        if (Transparency_on) {
            for (int i = 0; i < count; i++, p += d) {
                int c = tex[packed_texel(p)];
                if (c != 255) {
                    dest[i] = fade[(l & 0xFF00) | c];
                    l += dl;
                }
            }
        } else {
            for (int i = 0; i < count; i++, p += d) {
                dest[i] = fade[(l & 0xFF00) | tex[packed_texel(p)]];
                l += dl;
            }
        }
        return;
    }
    tmap_fx_span_state s;
    tmap_fx_span_begin(&s, dest, fx_y);
    int k = 0;
    const int last = window_right - xl; // the row's last column, from dest
    for (int i = 0; i < count; i++, p += d) {
        int c = tex[packed_texel(p)];
        if (c == 255 && Transparency_on)
            continue;
        if (tmap_fx_effect(c)) {
            // The background column follows the number of effect texels so far, not i. The third
            // one, with k = 2, reads column 3 of the span even if it lies at i = 10, where column
            // 3 has already been drawn.
            int at = 1 + k < last ? 1 + k : last;
            int behind = s.cur[at];
            k++;
            dest[i] = (uint8_t)tmap_fx_color(c, behind, tmap_fx_next_below(&s), 1);
        } else {
            dest[i] = fade[(l & 0xFF00) | c];
        }
        // Skipped transparent texels bypass this step, while effect texels do advance the light.
        l += dl;
    }
}

void ntmap_scanline_lighted_linear(bitmap *bm, int y, fix xleft, fix xright, fix uleft, fix uright, fix vleft,
                                   fix vright, fix lleft, fix lright)
{
    int dx;
    fix r;
    if (!span_setup(bm, y, xleft, xright, uleft, uright, vleft, vright, &dx, &r))
        return;
    if (Lighting_enabled) {
        // The linear spans use light from 0.5 to 31.0, a narrower range than the 0 to 31.5 of the
        // perspective ones.
        span_light_setup(lleft, lright, 0x8000, 0x1F0000, r);
        asm_tmap_scanline_lin_lighted();
    } else {
        asm_tmap_scanline_lin();
    }
}

// ---- Polygon walkers ----

void compute_y_bounds(const g3ds_tmap *t, int *vlt, int *vlb, int *vrt, int *vrb, int *bottom_y_ind)
{
    // Both chains start at the topmost vertex, the leftmost one on a tie. The left chain follows
    // predecessors and the right one successors, so points must run clockwise on screen. Rows are
    // compared as whole numbers, so vertices a fraction apart can share a row.
    const int nv = t->nv;
    int min_y = f2i(t->verts[0].y2d), min_x = f2i(t->verts[0].x2d), top = 0;
    int max_y = min_y, bot = 0;
    for (int i = 1; i < nv; i++) {
        int y = f2i(t->verts[i].y2d), x = f2i(t->verts[i].x2d);
        if (y < min_y || (y == min_y && x < min_x)) {
            min_y = y;
            min_x = x;
            top = i;
        }
        if (y > max_y) {
            max_y = y;
            bot = i;
        }
    }
    *vlt = top;
    *vlb = prevmod(top, nv);
    *vrt = top;
    *vrb = succmod(top, nv);
    // Skip horizontal edges on the right, not coming round to the start.
    while (f2i(t->verts[*vrt].y2d) == f2i(t->verts[*vrb].y2d)) {
        // Ends the search when all vertices lie on one row.
        if (*vrb == top)
            break;
        *vrt = *vrb;
        *vrb = succmod(*vrb, nv);
    }
    *bottom_y_ind = bot;
}

namespace {

// One side of the polygon at the current row. z is set for perspective walks and l for lit ones;
// otherwise they stay at the zero they were created with.
struct tmap_edge {
    int top, bot;
    fix x, dx, u, du, v, dv, z, dz, l, dl;
};

// Values and slopes of an edge from its top vertex; persp: u and v are
// premultiplied by z.
void edge_start(tmap_edge *e, const g3ds_tmap *t, bool persp, bool lit)
{
    const g3ds_vertex &a = t->verts[e->top], &b = t->verts[e->bot];
    fix r = tmap_recip(f2i(b.y2d) - f2i(a.y2d));
    e->x = a.x2d;
    e->dx = compute_dx_dy(b.x2d, a.x2d, r);
    if (persp) {
        // u and v are not linear across the screen under perspective, but their products with the
        // reciprocal depth z are. Those are stepped, and the spans divide by z to get texels back.
        fix ua = fix_mul(a.u, a.z), va = fix_mul(a.v, a.z);
        e->u = ua;
        e->du = compute_dx_dy(fix_mul(b.u, b.z), ua, r);
        e->v = va;
        e->dv = compute_dx_dy(fix_mul(b.v, b.z), va, r);
        e->z = a.z;
        e->dz = compute_dx_dy(b.z, a.z, r);
    } else {
        e->u = a.u;
        e->du = compute_dx_dy(b.u, a.u, r);
        e->v = a.v;
        e->dv = compute_dx_dy(b.v, a.v, r);
    }
    if (lit) {
        e->l = a.l;
        e->dl = compute_dx_dy(b.l, a.l, r);
    }
}

// Moves an edge down past the vertices on row y.
void edge_advance(tmap_edge *e, const g3ds_tmap *t, int y, bool left, bool persp, bool lit)
{
    // Passes over horizontal edges, so the new edge starts at the last vertex on row y. The guard
    // ends the loop if no vertex leaves that row.
    for (int guard = 0; guard < t->nv; guard++) {
        e->top = e->bot;
        e->bot = left ? prevmod(e->bot, t->nv) : succmod(e->bot, t->nv);
        if (f2i(t->verts[e->bot].y2d) != y)
            break;
    }
    edge_start(e, t, persp, lit);
}

void edge_step(tmap_edge *e, bool persp, bool lit)
{
    e->x = wadd(e->x, e->dx);
    e->u = wadd(e->u, e->du);
    e->v = wadd(e->v, e->dv);
    if (persp)
        e->z = wadd(e->z, e->dz);
    if (lit)
        e->l = wadd(e->l, e->dl);
}

void walk(bitmap *bm, g3ds_tmap *t, bool persp)
{
    const bool lit = Lighting_enabled != 0;
    int vlt, vlb, vrt, vrb, bot;
    compute_y_bounds(t, &vlt, &vlb, &vrt, &vrb, &bot);
    int topy = f2i(t->verts[vlt].y2d);
    if (topy > Window_clip_bot)
        return;
    int boty = f2i(t->verts[bot].y2d);
    if (boty > Window_clip_bot)
        boty = Window_clip_bot;

    tmap_edge L{}, R{};
    L.top = vlt;
    L.bot = vlb;
    R.top = vrt;
    R.bot = vrb;
    edge_start(&L, t, persp, lit);
    edge_start(&R, t, persp, lit);

    // An edge that ends on row y is replaced before the row is drawn, so the row uses the start
    // values of the new edge. The bottom row is kept out of the loop because no edge continues
    // below it.
    for (int y = topy; y < boty; y++) {
        if (y == f2i(t->verts[L.bot].y2d))
            edge_advance(&L, t, y, true, persp, lit);
        if (y == f2i(t->verts[R.bot].y2d))
            edge_advance(&R, t, y, false, persp, lit);
        if (persp) {
            // Rows above the clip window are not drawn, but their edges are still stepped so that
            // later rows start correctly.
            if (y >= Window_clip_top)
                ntmap_scanline_lighted(bm, y, L.x, R.x, L.u, R.u, L.v, R.v, L.z, R.z, L.l, R.l);
        } else {
            ntmap_scanline_lighted_linear(bm, y, L.x, R.x, L.u, R.u, L.v, R.v, L.l, R.l);
        }
        edge_step(&L, persp, lit);
        edge_step(&R, persp, lit);
    }
    // Draws the bottom row with the values stepped down to it. A polygon one row high is drawn by
    // this call alone.
    if (persp)
        ntmap_scanline_lighted(bm, boty, L.x, R.x, L.u, R.u, L.v, R.v, L.z, R.z, L.l, R.l);
    else
        ntmap_scanline_lighted_linear(bm, boty, L.x, R.x, L.u, R.u, L.v, R.v, L.l, R.l);
}

} // namespace

static void ntexture_map_lighted(bitmap *bm, g3ds_tmap *t)
{
    Tmap_stats.polys_persp++;
    walk(bm, t, true);
}

static void ntexture_map_lighted_linear(bitmap *bm, g3ds_tmap *t)
{
    Tmap_stats.polys_linear++;
    walk(bm, t, false);
}

// ---- The texture drawer ----

void draw_tmap(bitmap *bm, int nv, g3_point **points)
{
    ASSERT(nv <= MAX_TMAP_VERTS, "nverts <= MAX_TMAP_VERTS", NTMAP_SRC);
    if (nv < 1)
        return;
    // Distant opaque textures become a flat fill. Textures with transparency stay textured, since
    // a fill would cover their holes.
    if (Current_seg_depth > Max_linear_depth && !(bm->bm_flags & (BM_FLAG_TRANSPARENT | BM_FLAG_SUPER_TRANSPARENT))) {
        draw_tmap_flat(bm, nv, points);
        return;
    }
    if (bm->bm_flags & BM_FLAG_RLE) {
        bitmap *x = rle_expand_texture(bm);
        // If the expansion fails, bm keeps its RLE flag and the test further down sends it to the
        // flat fill.
        if (x)
            bm = x;
    }
    Transparency_on = (bm->bm_flags & BM_FLAG_TRANSPARENT) ? 1 : 0;
    // The no-lighting flag overrides the global for this polygon only, so both later exits put the
    // saved value back.
    const int saved_lighting = Lighting_on;
    if (bm->bm_flags & BM_FLAG_NO_LIGHTING)
        Lighting_on = 0;
    Tmap_fx = (bm->bm_flags & BM_FLAG_FX_COLORS) ? 1 : (Tmap_tint != 0 ? 1 : 0);
    // The dim level must be set first, because the tint tables are built on the dimmed table when
    // it is in force.
    tmap_dim_polygon(Lighting_on);
    tmap_tint_polygon(Lighting_on);

    // The spans index up to texel 4095, so a texture needs at least 4096 bytes. One of 64 by 63
    // has 4032 and is filled flat.
    if (!bm->bm_data || (bm->bm_flags & BM_FLAG_RLE) || bm->bm_rowsize * bm->bm_h <= 4095) {
        Lighting_on = saved_lighting;
        draw_tmap_flat(bm, nv, points);
        return;
    }

    Tmap1.nv = nv;
    for (int i = 0; i < nv; i++) {
        g3ds_vertex &tv = Tmap1.verts[i];
        g3_point *p = points[i];
        tv.x2d = p->sx;
        tv.y2d = p->sy;
        // Tiny and negative depths are raised to 256, which avoids a zero divisor and bounds z at
        // 0xC000000. The new depth is also written to the caller's point. A depth of 1.0 gives z =
        // 0xC0000, or 12.0.
        if (p->vec.z <= 255) {
            p->vec.z = 256;
            tv.z = 0xC000000;
        } else {
            tv.z = (fix)(0xC00000000LL / p->vec.z);
        }
        // Turns texture fractions into texels: 0.5 is 0x8000 and becomes 0x200000, or 32.0. Light
        // is scaled by 32 in the same way, and full light is cut back by the span set-up.
        tv.u = (fix)((uint32_t)p->u << 6);
        tv.v = (fix)((uint32_t)p->v << 6);
        tv.l = Lighting_on ? (fix)((uint32_t)p->l << 5) : 0;
    }

    Lighting_enabled = Lighting_on;
    switch (Interpolation_method) {
    case 0:
        per2_flag = 1;
        if (Current_seg_depth > Max_perspective_depth)
            ntexture_map_lighted_linear(bm, &Tmap1);
        else
            ntexture_map_lighted(bm, &Tmap1);
        break;
    case 1:
        per2_flag = 1;
        ntexture_map_lighted_linear(bm, &Tmap1);
        break;
    case 2:
        per2_flag = 1;
        ntexture_map_lighted(bm, &Tmap1);
        break;
    case 3:
        per2_flag = 0;
        ntexture_map_lighted(bm, &Tmap1);
        break;
    default: ASSERT(0, "0", NTMAP_SRC); break;
    }
    Lighting_on = saved_lighting;
}
