// GPU views and their polygons on the real renderer: the pixels of small
// views read back against CPU ports of the scene program (light, dim, tint,
// heat, the effect codes of RGBA and 8-bit textures, flat and darkening
// polygons) and of the ambient-occlusion passes; the batching of drawing
// states, the polygons that are dropped, the destination copies, the
// high-detail upload budgets, the darkened rectangles and the view targets.
#include "platform/gpu_gl.h"
#include "platform/gpu_lookup.h"
#include "platform/gpu_setup.h"
#include "platform/gpu_texobj.h"
#include "platform/gpuview.h"
#include "platform/gputex.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <random>
#include <vector>

#include "tests/support/setups/gpu_window.h"

// Colours run from 0 to 1 per channel and stay in double until channel() rounds them to 8 bits, so
// the ports collect no rounding of their own between steps.
typedef std::array<double, 3> rgb;
typedef std::vector<uint8_t> bytes;

// ---- The scene program as a CPU port ----

struct scene_port {
    bytes pal;  // the view palette, 6-bit
    bytes fade; // levels x 256
    // Must equal fade.size() / 256, because fadei clamps rows by it and indexes the table without
    // another check. set_fade changes both together.
    int levels = 34;
    // The palette entry nearest to each 6-bit colour, indexed blue * 4096 + green * 64 + red. Red
    // 1, green 2, blue 3 is found at 12288 + 128 + 1 = 12417.
    bytes near; // 64^3
    // Points at the renderer's own factor per fade row, so the port follows a new fade table
    // without copying and doesn't derive these factors independently.
    const float *rowk = Row_k;

    rgb vpal(int c) const
    {
        c &= 255;
        return {plat_expand6(pal[c * 3]) / 255.0, plat_expand6(pal[c * 3 + 1]) / 255.0,
                plat_expand6(pal[c * 3 + 2]) / 255.0};
    }
    // Rows outside the table read its first or last row: with 34 levels, row -3 reads row 0 and
    // row 40 reads row 33.
    int fadei(int c, int row) const
    {
        row = std::clamp(row, 0, std::max(levels - 1, 0));
        return fade[(size_t)row * 256 + (c & 255)];
    }
    // Rounds to 8 bits first and then drops two bits, in the order a stored pixel would be looked
    // up. A channel of 0.5 becomes 128 and then 32.
    int nearest(const rgb &c) const
    {
        int q[3];
        for (int i = 0; i < 3; i++)
            q[i] = std::clamp((int)std::floor(c[i] * 255.0 + 0.5), 0, 255) >> 2;
        return near[(size_t)q[2] * 4096 + q[1] * 64 + q[0]];
    }
    static double lum(const rgb &c) { return 0.299 * c[0] + 0.587 * c[1] + 0.114 * c[2]; }
    // Fades the nearest palette entry between two neighbouring rows, then adds back what separates
    // the colour from that entry, scaled by the row's factor. Colours between palette entries thus
    // keep their differences. Row 16.46 mixes 54% of row 16 with 46% of row 17. Past the last row
    // r1 equals r0, so the fraction no longer matters.
    rgb light(const rgb &c, double row) const
    {
        int i = nearest(c);
        int last = std::max(levels - 1, 0);
        int r0 = std::clamp((int)std::floor(row), 0, last), r1 = std::min(r0 + 1, last);
        double t = std::clamp(row - r0, 0.0, 1.0);
        rgb a = vpal(fadei(i, r0)), b = vpal(fadei(i, r1)), p = vpal(i), out;
        double k = rowk[r0] * (1 - t) + rowk[r1] * t;
        // Bounded below alone; a sum above 1 is left for channel() to clamp, and recolour clamps
        // its own result.
        for (int ch = 0; ch < 3; ch++)
            out[ch] = std::max(a[ch] * (1 - t) + b[ch] * t + (c[ch] - p[ch]) * k, 0.0);
        return out;
    }
    // Carries the colour's offset from palette entry i over to entry o. The offset shrinks by the
    // ratio of their luminances, so a dark target doesn't inherit the contrast of a bright source.
    // The floor of 1/64 keeps a black source entry from dividing by zero.
    rgb recolour(const rgb &c, int i, int o) const
    {
        rgb oc = vpal(o), pc = vpal(i), out;
        double k = std::clamp(lum(oc) / std::max(lum(pc), 1.0 / 64.0), 0.0, 1.0);
        for (int ch = 0; ch < 3; ch++)
            out[ch] = std::clamp(oc[ch] + (c[ch] - pc[ch]) * k, 0.0, 1.0);
        return out;
    }
    // Fades five rows lower, then keeps the low four bits with bit 3 set, so the result lies in 8
    // to 15. A faded index of 0x35 gives 5 | 8 = 13.
    int dimindex(int c, int row) const { return (fadei(c, std::max(row - 5, 0)) & 15) | 8; }
    // The RGB counterpart of dimindex: the five rows come off before lighting, and the palette
    // entry to move to is chosen from the lit colour, not from the texel.
    rgb dim(const rgb &t, double row) const
    {
        rgb lc = light(t, std::max(row - 5.0, 0.0));
        int i = nearest(lc);
        return recolour(lc, i, (i & 15) | 8);
    }
    // Moves the colour into palette entries 32 to 47 and keeps its low four bits: nearest entry
    // 0x57 goes to 7 | 32 = 39. Lighting, where wanted, is applied afterwards by the caller.
    rgb tint(const rgb &t) const
    {
        int i = nearest(t);
        return recolour(t, i, (i & 15) | 32);
    }
    static rgb mix(const rgb &a, const rgb &b, double t)
    {
        return {a[0] + (b[0] - a[0]) * t, a[1] + (b[1] - a[1]) * t, a[2] + (b[2] - a[2]) * t};
    }
    static double smoothstep(double e0, double e1, double x)
    {
        double t = std::clamp((x - e0) / (e1 - e0), 0.0, 1.0);
        return t * t * (3 - 2 * t);
    }
    // c is the colour after lighting and sets the cold blue part; b is the colour before lighting
    // and decides how much heat shows, so a hot texel stays hot in the dark. For flat polygons the
    // caller passes the same colour twice. Any kind besides 1, 2 and 3 gives the cold part alone.
    static rgb heat(const rgb &c, const rgb &b, int kind)
    {
        double l = lum(c) * 0.55;
        rgb cold = {0.28 * l, 0.42 * l, 0.75 * l};
        double maxb = std::max({b[0], b[1], b[2]}), minb = std::min({b[0], b[1], b[2]});
        // Kind 1 warms by the spread of the channels: a grey texel gets a share of 0.15, and a
        // spread of about 0.28 or more gets the full warm colour.
        if (kind == 1) {
            rgb warm = mix({0.30, 0.02, 0.0}, {1.0, 0.42, 0.12}, std::clamp(0.25 + 1.2 * lum(b), 0.0, 1.0));
            return mix(cold, warm, std::clamp(0.15 + 3.0 * (maxb - minb), 0.0, 1.0));
        }
        // Kind 2 goes by luminance: up to 0.35 the texel stays cold, from 0.65 it is fully hot,
        // and in between the change is smooth.
        if (kind == 2) {
            rgb hot = mix({0.95, 0.30, 0.02}, {1.0, 0.95, 0.70}, std::clamp(1.3 * lum(b) - 0.3, 0.0, 1.0));
            return mix(cold, hot, smoothstep(0.35, 0.65, lum(b)));
        }
        // Kind 3 has no cold part, so c plays no role. The first mix is complete at a maximum
        // channel of 0.625, and from 0.5 upward the second mix already pulls toward pale yellow.
        if (kind == 3) {
            rgb hot = mix({0.45, 0.06, 0.0}, {1.0, 0.50, 0.08}, std::clamp(1.6 * maxb, 0.0, 1.0));
            return mix(hot, {1.0, 0.95, 0.70}, std::clamp(2.0 * maxb - 1.0, 0.0, 1.0));
        }
        return cold;
    }
    // The first entry of a run of sixteen palette colours; callers OR the low four bits of another
    // index into it.
    static int ramp(int k) { return k == 2 || k == 5 ? 0x50 : (k == 3 || k == 6 ? 0xA0 : 0x20); }
    // b is the view's colour at the pixel and d the colour one row below. Code 1 darkens b twice,
    // code 8 copies d, codes 2 to 4 recolour b and codes 5 to 7 recolour d.
    rgb fxrgb(int k, const rgb &b, const rgb &d, double r) const
    {
        if (k == 1)
            return light(light(b, r), r);
        if (k == 8)
            return d;
        return vpal(ramp(k) | (nearest(k <= 4 ? b : d) & 15));
    }
    int fxindex(int k, int b, int d, int row) const
    {
        // Code 1 looks at the index it gets after one fade. If that index itself carries a code of
        // 2 or more, that effect is carried out in its place; otherwise the index is faded a
        // second time. fxrgb has no such step, since it works on colours instead of indices.
        if (k == 1) {
            int f = fadei(b, row);
            if (plat_gpu_fx_code(f) < 2)
                return fadei(f, row);
            k = plat_gpu_fx_code(f);
        }
        if (k == 8)
            return d;
        return ramp(k) | ((k <= 4 ? b : d) & 15);
    }
};

// Entry 0 is a filler, as the index test reads entries 1 to 8. The low four bits are 13, 14 or 15,
// which is why a dim limit of 14 in that test splits these colours into dimmed and undimmed ones.
static const int FX_COLOURS[9] = {0, 0xCF, 0xBF, 0xBE, 0x6F, 0x6E, 0x6D, 0x4F, 0x4E};

// A fade table like the game's: each row dims toward black by its number.
static bytes fade_table_for(const bytes &pal, int rows)
{
    bytes near(64 * 64 * 64);
    gpu_nearest_table(pal.data(), near.data());
    bytes fade((size_t)rows * 256);
    for (int r = 0; r < rows; r++)
        for (int c = 0; c < 256; c++) {
            int q[3];
            // Row 31 leaves a colour as it is, row 0 is black, and rows 32 and 33 brighten it up
            // to the 6-bit limit. A channel of 40 becomes 15 in row 12 and 42 in row 33.
            for (int ch = 0; ch < 3; ch++)
                q[ch] = std::min(63, pal[c * 3 + ch] * r / 31);
            // Index 255 maps to itself in each row, so a transparent texel isn't turned into a
            // visible colour by fading.
            fade[(size_t)r * 256 + c] = c == 255 ? 255 : near[(size_t)q[2] * 4096 + q[1] * 64 + q[0]];
        }
    return fade;
}

// ---- Views on the renderer ----

class GpuView : public GpuWindow {
protected:
    scene_port port;
    // The base class has to start the window first, since the later calls hand tables to the
    // renderer. The port and the renderer get the same palette and fade table; with differing ones
    // no pixel comparison would mean anything.
    void SetUp() override
    {
        GpuWindow::SetUp();
        port.pal = gr_palette_random(11);
        set_fade(fade_table_for(port.pal, 34), 34);
        plat_gpu_set_view_palette(port.pal.data());
        port.near.resize(64 * 64 * 64);
        gpu_nearest_table(port.pal.data(), port.near.data());
    }
    // The switch and the variables outlive a test, and a failed ASSERT leaves the test body early,
    // so they are put back here and not at the end of each test.
    void TearDown() override
    {
        gpu_view_break_targets(0);
        unsetenv("TARVEN_GPU_UPLOAD_MS");
        unsetenv("TARVEN_SSAO_TUNE");
        GpuWindow::TearDown();
    }
    // Changes the port and the renderer together. Calling plat_gpu_set_fade_table alone would
    // leave the port predicting from the old rows.
    void set_fade(const bytes &fade, int rows)
    {
        port.fade = fade;
        port.levels = rows;
        plat_gpu_set_fade_table(fade.data(), rows);
    }
    // A rectangle of the canvas at depth z.
    static std::array<plat_gpu_vertex, 4> rect(float x0, float y0, float x1, float y1, float z, float l)
    {
        std::array<plat_gpu_vertex, 4> v{};
        const float c[4][2] = {{x0, y0}, {x1, y0}, {x1, y1}, {x0, y1}};
        const float uv[4][2] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
        // Vertices carry x and y already multiplied by depth, and dividing by z gives the canvas
        // position back: x = 8 at z = 2 is stored as 16. A rectangle therefore covers the same
        // pixels at whatever positive depth it is given.
        for (int i = 0; i < 4; i++) {
            v[i].x = c[i][0] * z;
            v[i].y = c[i][1] * z;
            v[i].z = z;
            v[i].u = uv[i][0];
            v[i].v = uv[i][1];
            v[i].l = l;
            v[i].lq[0] = -1;
        }
        return v;
    }
    // Six ints in a row, so swapped arguments compile without a word. Fields not listed here, such
    // as fx, heat and transparent, start at zero and are set by the test afterwards.
    static plat_gpu_poly poly(int mode, int texture, int lit, int tint, int dim, int colour)
    {
        plat_gpu_poly p{};
        p.mode = mode;
        p.texture = texture;
        p.lit = lit;
        p.tint = tint;
        p.dim = dim;
        p.colour = colour;
        return p;
    }
    static plat_gpu_poly flat(int colour)
    {
        plat_gpu_poly p{};
        p.mode = GPU_MODE_FLAT;
        p.colour = colour;
        return p;
    }
    void draw(const std::array<plat_gpu_vertex, 4> &v, const plat_gpu_poly &p) { plat_gpu_draw(v.data(), 4, &p); }
    // The view's pixels, rows from the top of the canvas (4 bytes each in an
    // RGB view, 1 in an 8-bit view).
    bytes read_view() { return gpu_read_texture(View_tex, View_w, View_h, View_rgb); }
    // Rounds to the nearest 8-bit value and clamps, which is where colours lit above 1 come down
    // to 255.
    static int channel(double v) { return std::clamp((int)std::floor(v * 255.0 + 0.5), 0, 255); }
    // i counts texels, not bytes. The alpha byte is left out; tests that need it look at it
    // themselves.
    static rgb texel_rgb(const bytes &tex, int i)
    {
        return {tex[(size_t)i * 4] / 255.0, tex[(size_t)i * 4 + 1] / 255.0, tex[(size_t)i * 4 + 2] / 255.0};
    }
};

// A 4 x 4 RGBA texture: palette colours and colours off the palette.
static bytes test_texels(const bytes &pal, unsigned seed)
{
    std::mt19937 rng(seed);
    bytes t(16 * 4);
    for (int i = 0; i < 16; i++) {
        // The remainder of 255 leaves index 255, the transparent one, out of the choice.
        int c = (int)(rng() % 255);
        for (int ch = 0; ch < 3; ch++) {
            int v = plat_expand6(pal[c * 3 + ch]);
            // Even texels are exact palette colours. Odd ones are moved by -20 to 20 in each
            // channel, so that the part of light() and recolour() that keeps an offset from the
            // palette is tested too.
            if (i & 1)
                v = std::clamp(v + (int)(rng() % 41) - 20, 0, 255);
            t[(size_t)i * 4 + ch] = (uint8_t)v;
        }
        t[(size_t)i * 4 + 3] = 255;
    }
    return t;
}

// Each case covers the whole view with one polygon and compares every pixel with the port.
TEST_F(GpuView, RgbViewMatchesTheScenePort)
{
    NoProgramBuilt none_after_the_start;
    bytes tex = test_texels(port.pal, 5);
    int name = plat_gpu_texture_create_rgba(4, 4, tex.data(), 0);
    ASSERT_GT(name, 0);
    // infra switches infravision on for the view while heat is the polygon's kind. Tint 63 expects
    // the plain lit colour, because 64 is the one value that tints.
    struct {
        const char *what;
        int mode, lit, tint, dim, infra, heat, colour;
        float l;
    } cases[] = {
        {"unlit", 0, 0, 0, 0, 0, 0, 0, 0.53f},         {"lit", 0, 1, 0, 0, 0, 0, 0, 0.53f},
        {"lit dark", 0, 1, 0, 0, 0, 0, 0, 0.17f},      {"tint 64", 0, 1, 64, 0, 0, 0, 0, 0.71f},
        {"tint 63", 0, 1, 63, 0, 0, 0, 0, 0.71f},      {"dim 9", 0, 1, 0, 9, 0, 0, 0, 0.84f},
        {"heat 0", 0, 1, 0, 0, 1, 0, 0, 0.53f},        {"heat 1", 0, 1, 0, 0, 1, 1, 0, 0.53f},
        {"heat 2", 0, 1, 0, 0, 1, 2, 0, 0.53f},        {"heat 3", 0, 1, 0, 0, 1, 3, 0, 0.91f},
        {"flat", 1, 0, 0, 0, 0, 0, 77, 0.5f},          {"flat heat 2", 1, 0, 0, 0, 1, 2, 201, 0.5f},
        {"darken row 12", 2, 0, 0, 0, 0, 0, 12, 0.5f},
    };
    for (const auto &c : cases) {
        plat_gpu_set_infravision(c.infra);
        ASSERT_EQ(plat_gpu_begin_view(8, 8, 8, 8, GPU_VIEW_RGB, 0), 1);
        // Darkening changes what is already in the view, so that case needs a known colour behind
        // it.
        const int back = 140;
        if (c.mode == 2)
            draw(rect(0, 0, 8, 8, 1, 1), flat(back));
        plat_gpu_poly p = poly(c.mode, name, c.lit, c.tint, c.dim, c.colour);
        p.heat = c.heat;
        draw(rect(0, 0, 8, 8, 1, c.l), p);
        plat_gpu_end_view();
        bytes got = read_view();
        for (int y = 0; y < 8; y++)
            for (int x = 0; x < 8; x++) {
                // The 4 x 4 texture fills 8 x 8 pixels, so a texel covers 2 x 2 of them: pixel x =
                // 5, y = 3 shows texel 1 * 4 + 2 = 6.
                rgb t = texel_rgb(tex, (y / 2) * 4 + x / 2), want;
                // Light 0.53 lands on row 16.46 and 0.17 on row 4.94. The fraction is kept, as RGB
                // views blend neighbouring rows.
                double lrow = std::clamp(c.l * 32.0 - 0.5, 0.0, 31.0);
                // The order is part of what is checked. Dimming applies to texels whose nearest
                // palette entry has low four bits of at most c.dim, and it replaces tint and
                // light. For the others the tint comes first, then the light, and last the heat,
                // which takes both the lit colour and the untouched texel. For the darkening
                // polygon the colour field is a fade row.
                if (c.mode == 1) {
                    want = port.vpal(c.colour);
                    if (c.infra)
                        want = scene_port::heat(want, want, c.heat);
                } else if (c.mode == 2) {
                    want = port.light(port.vpal(back), c.colour);
                } else if (c.dim && (port.nearest(t) & 15) <= c.dim) {
                    want = port.dim(t, lrow);
                } else {
                    want = c.tint == 64 ? port.tint(t) : t;
                    if (c.lit)
                        want = port.light(want, lrow);
                    if (c.infra)
                        want = scene_port::heat(want, t, c.heat);
                }
                const uint8_t *g = &got[((size_t)y * 8 + x) * 4];
                // One step of tolerance covers the difference between the port's double arithmetic
                // and the renderer's own rounding.
                for (int ch = 0; ch < 3; ch++)
                    ASSERT_NEAR(g[ch], channel(want[ch]), 1) << c.what << " at " << x << "," << y << " ch " << ch;
                EXPECT_EQ(g[3], 255) << c.what;
            }
    }
    plat_gpu_set_infravision(0);
}

// With rows that map each index to itself, light() gives p + (c - p) * 1 = c, so colours off the
// palette must come back unchanged as well. Light 1.0 means row 31.5, held at 31.
TEST_F(GpuView, LightAtRowThirtyOneWithIdentityRowsKeepsTheColour)
{
    bytes identity(34 * 256);
    for (int r = 0; r < 34; r++)
        for (int c = 0; c < 256; c++)
            identity[(size_t)r * 256 + c] = (uint8_t)c;
    set_fade(identity, 34);
    bytes tex = test_texels(port.pal, 9);
    int name = plat_gpu_texture_create_rgba(4, 4, tex.data(), 0);
    ASSERT_EQ(plat_gpu_begin_view(8, 8, 8, 8, GPU_VIEW_RGB, 0), 1);
    // The factors must be exactly 1 here; a smaller one would pull the odd texels toward their
    // palette entries.
    for (int r = 0; r < 34; r++)
        ASSERT_FLOAT_EQ(Row_k[r], 1.0f);
    plat_gpu_poly p{};
    p.texture = name;
    p.lit = 1;
    draw(rect(0, 0, 8, 8, 1, 1.0f), p);
    plat_gpu_end_view();
    bytes got = read_view();
    for (int i = 0; i < 64; i++) {
        // Pixel 27 is row 3, column 3, and so shows texel 1 * 4 + 1 = 5.
        int t = ((i / 8) / 2) * 4 + (i % 8) / 2;
        for (int ch = 0; ch < 3; ch++)
            ASSERT_NEAR(got[(size_t)i * 4 + ch], tex[(size_t)t * 4 + ch], 1) << i;
    }
}

TEST_F(GpuView, EffectCodesOfAnRgbaTextureReadTheViewBehindAndBelow)
{
    NoProgramBuilt none_after_the_start;
    // Texels of alpha 247 (code 1), 191 (code 8), 183 (no code) and 255, over
    // a background of two colours split at canvas row 4.
    bytes tex = test_texels(port.pal, 3);
    const int alphas[4] = {247, 191, 183, 255};
    // The alpha depends on the texel's column, so the view shows four vertical bands, two pixels
    // wide, that all cross the split of the background.
    for (int i = 0; i < 16; i++)
        tex[(size_t)i * 4 + 3] = (uint8_t)alphas[i % 4];
    int name = plat_gpu_texture_create_rgba(4, 4, tex.data(), 0);
    const int top = 60, bottom = 180;
    // fx_fine gives the row in 256ths plus one, and zero means that it is unset. 2400 gives 2399 /
    // 256 = 9.37, where fx_row 10 alone gives row 9.
    for (int fine : {0, 2400}) {
        ASSERT_EQ(plat_gpu_begin_view(8, 8, 8, 8, GPU_VIEW_RGB, 0), 1);
        draw(rect(0, 0, 8, 4, 1, 1), flat(top));
        draw(rect(0, 4, 8, 8, 1, 1), flat(bottom));
        plat_gpu_poly p{};
        p.texture = name;
        p.lit = 1;
        p.fx = 1;
        p.fx_row = 10;
        p.fx_fine = fine;
        const float l = 0.66f;
        draw(rect(0, 0, 8, 8, 1, l), p);
        plat_gpu_end_view();
        bytes got = read_view();
        double r = fine ? (fine - 1) / 256.0 : (double)((10 - 1) & 31);
        for (int y = 0; y < 8; y++)
            for (int x = 0; x < 8; x++) {
                int ti = (y / 2) * 4 + x / 2;
                // At y = 3 the pixel is still the top colour while the one below is the bottom
                // colour. This is the one row where reading the wrong pixel would show. At y = 7
                // the port takes the bottom colour for the row below the view.
                rgb here = port.vpal(y < 4 ? top : bottom), below = port.vpal(y + 1 < 4 ? top : bottom);
                int a = alphas[ti % 4];
                rgb want;
                int want_alpha = 255;
                if (a == 247 || a == 191) {
                    want = port.fxrgb(a == 247 ? 1 : 8, here, below, r);
                    // Effect pixels are written with alpha 0 and ordinary ones with 255. The
                    // occlusion's depth pass relies on that difference to leave effect pixels out.
                    want_alpha = 0;
                } else {
                    want = port.light(texel_rgb(tex, ti), std::clamp(l * 32.0 - 0.5, 0.0, 31.0));
                }
                const uint8_t *g = &got[((size_t)y * 8 + x) * 4];
                for (int ch = 0; ch < 3; ch++)
                    ASSERT_NEAR(g[ch], channel(want[ch]), 1) << "alpha " << a << " at " << x << "," << y;
                EXPECT_EQ(g[3], want_alpha) << "alpha " << a;
            }
    }
}

TEST_F(GpuView, IndexViewMatchesTheScenePort)
{
    NoProgramBuilt none_after_the_start;
    // Ordinary colours, every effect colour and the transparent index.
    bytes idx(16);
    // Texels 0 to 7 take the eight effect colours, texel 15 is 255, and the rest follow 17 * i +
    // 3. That gives 139 for texel 8, but also 190 (0xBE) and 207 (0xCF) for texels 11 and 12, so
    // two effect colours appear twice.
    for (int i = 0; i < 16; i++)
        idx[i] = (uint8_t)(i < 8 ? FX_COLOURS[i + 1] : (i == 15 ? 255 : 17 * i + 3));
    int name = plat_gpu_texture_create(4, 4, idx.data());
    ASSERT_GT(name, 0);
    const int top = 60, bottom = 181;
    struct {
        const char *what;
        int mode, lit, tint, dim, dim_fx, fx, transparent, colour;
        float l;
    } cases[] = {
        {"unlit", 0, 0, 0, 0, 0, 0, 0, 0, 0.5f},        {"lit", 0, 1, 0, 0, 0, 0, 0, 0, 0.53f},
        {"tint", 0, 1, 64, 0, 0, 0, 0, 0, 0.53f},       {"dim", 0, 1, 0, 14, 0, 0, 0, 0, 0.53f},
        {"fx", 0, 1, 0, 0, 0, 1, 0, 0, 0.53f},          {"fx dim", 0, 1, 0, 14, 1, 1, 0, 0, 0.53f},
        {"transparent", 0, 1, 0, 0, 0, 0, 1, 0, 0.53f}, {"flat", 1, 0, 0, 0, 0, 0, 0, 99, 0.5f},
        {"darken", 2, 0, 0, 0, 0, 0, 0, 7, 0.5f},
    };
    for (const auto &c : cases) {
        ASSERT_EQ(plat_gpu_begin_view(8, 8, 8, 8, 0, 0), 1);
        draw(rect(0, 0, 8, 4, 1, 1), flat(top));
        draw(rect(0, 4, 8, 8, 1, 1), flat(bottom));
        plat_gpu_poly p = poly(c.mode, name, c.lit, c.tint, c.dim, c.colour);
        p.dim_fx = c.dim_fx;
        p.fx = c.fx;
        p.fx_row = 14;
        p.transparent = c.transparent;
        draw(rect(0, 0, 8, 8, 1, c.l), p);
        plat_gpu_end_view();
        bytes got = read_view();
        // An 8-bit view can't blend rows, so the light is cut to a whole row: 0.53 * 32 = 16.96
        // gives row 16. The effect row is 13.
        int row = std::clamp((int)(c.l * 32.0), 0, 31), fxrow = (14 - 1) & 31;
        for (int y = 0; y < 8; y++)
            for (int x = 0; x < 8; x++) {
                int b = y < 4 ? top : bottom, d = y + 1 < 4 ? top : bottom;
                int t = idx[(size_t)(y / 2) * 4 + x / 2], code = plat_gpu_fx_code(t), want;
                // The first match wins: polygon mode, transparency, dimming, effect, light. With
                // dim 14, texel 0xBE (low bits 14) is dimmed and 0xBF (low bits 15) isn't. When
                // dim_fx is set, the result of the effect is dimmed instead of the texel's own
                // index. Tint leaves index 255 and the effect colours alone.
                if (c.mode == 1)
                    want = c.colour;
                else if (c.mode == 2)
                    want = port.fadei(b, c.colour);
                else if (c.transparent && t == 255)
                    want = b;
                else if (c.dim && t != 255 && (t & 15) <= c.dim)
                    want = c.fx && c.dim_fx && code ? (port.fxindex(code, b, d, fxrow) & 15) | 8
                                                    : port.dimindex(t, row);
                else if (c.fx && code)
                    want = port.fxindex(code, b, d, fxrow);
                else if (c.lit)
                    want = port.fadei(c.tint == 64 && t != 255 && !code ? (t & 15) | 32 : t, row);
                else
                    want = t;
                // Compared exactly: these are palette indices, where a neighbouring number can be
                // an entirely different colour.
                ASSERT_EQ(got[(size_t)y * 8 + x], want) << c.what << " at " << x << "," << y << " index " << t;
            }
    }
}

// ---- Ambient occlusion ----

// The four occlusion passes as a CPU port, in single precision as the
// programs compute.
struct ssao_port {
    // The test fills this struct by position, so the order of the fields matters. step is the
    // number of view pixels per buffer pixel along each axis, and k turns a canvas offset times
    // depth into view-space units.
    int w, h, step;
    float radius, power, rows;
    float k[3];
    std::vector<float> zbuf; // linear depth per buffer pixel
    int bw, bh;
    // Each ao entry pairs the occlusion term (1 is fully open) with the linear depth, which blur()
    // needs to tell surfaces apart.
    std::vector<std::array<float, 2>> ao, tmp;

    // Must run first, as it sets the buffer size and the depths that the other passes read.
    void depth_pass(const std::vector<float> &depth, const bytes &rgba)
    {
        // Rounded up so that a partial block at the edge still gets a buffer pixel: width 49 with
        // step 2 gives 25.
        bw = (w + step - 1) / step;
        bh = (h + step - 1) / step;
        zbuf.assign((size_t)bw * bh, 0);
        for (int y = 0; y < bh; y++)
            for (int x = 0; x < bw; x++) {
                // Takes the middle pixel of the block, held inside the view: with width 49 and
                // step 2, x = 24 would read column 49 and reads 48.
                int vx = std::min(x * step + step / 2, w - 1), vy = std::min(y * step + step / 2, h - 1);
                float d = depth[(size_t)vy * w + vx];
                float a = rgba[((size_t)vy * w + vx) * 4 + 3] / 255.0f;
                float z = 1000000.0f;
                // Turns the stored depth back into distance, assuming depth = 1 - GPU_ZNEAR / z,
                // so 0.75 means four times the near distance. Empty background (depth 1) and
                // pixels with an alpha below a half, such as those of effects, count as very far
                // away and neither receive nor cast occlusion.
                if (d < 1.0f && a >= 0.5f)
                    z = std::min(GPU_ZNEAR / (1.0f - d), 1000000.0f);
                zbuf[(size_t)y * bw + x] = z;
            }
    }
    // The view-space point at the centre of a buffer pixel. Row 0 is the bottom row, as
    // glReadPixels delivers it, so y grows upward.
    std::array<float, 3> position(int x, int y) const
    {
        float z = zbuf[(size_t)y * bw + x];
        float u = ((float)x + 0.5f) / (float)bw, v = ((float)y + 0.5f) / (float)bh;
        return {(u * 2 - 1) * z * k[0], (v * 2 - 1) * z * k[1], z * k[2]};
    }
    static std::array<float, 3> sub(const std::array<float, 3> &a, const std::array<float, 3> &b)
    {
        return {a[0] - b[0], a[1] - b[1], a[2] - b[2]};
    }
    // Both differences point in the direction of growing x or y. The side with the smaller change
    // in depth is used, so a surface next to a silhouette doesn't get a normal that spans the gap.
    // At the border the one existing side is used, and with neither the result is zero.
    std::array<float, 3> slope(int x, int y, const std::array<float, 3> &here, int dx, int dy) const
    {
        bool plus = x + dx < bw && y + dy < bh, minus = x - dx >= 0 && y - dy >= 0;
        std::array<float, 3> p = plus ? sub(position(x + dx, y + dy), here) : std::array<float, 3>{0, 0, 0};
        std::array<float, 3> m = minus ? sub(here, position(x - dx, y - dy)) : std::array<float, 3>{0, 0, 0};
        if (plus && minus)
            return std::fabs(p[2]) <= std::fabs(m[2]) ? p : m;
        return plus ? p : m;
    }
    static float fract(float v) { return v - std::floor(v); }
    void occlusion_pass()
    {
        ao.assign((size_t)bw * bh, {1, 0});
        for (int y = 0; y < bh; y++)
            for (int x = 0; x < bw; x++) {
                float z = zbuf[(size_t)y * bw + x];
                auto &o = ao[(size_t)y * bw + x];
                // The depth is capped at 60000, which stays above the 50000 from which blur()
                // treats a pixel as background.
                o = {1.0f, std::min(z, 60000.0f)};
                if (z >= 100000.0f)
                    continue;
                auto here = position(x, y);
                // The cross product of the upward and the rightward slope points at the viewer:
                // (0,1,0) and (1,0,0) give (0,0,-1). A slope of no usable length falls back to
                // that same direction.
                auto a = slope(x, y, here, 0, 1), b = slope(x, y, here, 1, 0);
                std::array<float, 3> n = {a[1] * b[2] - a[2] * b[1], a[2] * b[0] - a[0] * b[2],
                                          a[0] * b[1] - a[1] * b[0]};
                float len = std::sqrt(n[0] * n[0] + n[1] * n[1] + n[2] * n[2]);
                if (len > 1e-20f)
                    n = {n[0] / len, n[1] / len, n[2] / len};
                else
                    n = {0, 0, -1};
                // The radius as a share of the buffer, smaller with distance. At z = 4 with radius
                // 6 and k of 1 and 1 / 1.3 it is 0.75 by 0.975.
                float rt[2] = {radius / (2 * k[0] * z), radius / (2 * k[1] * z)};
                float big = std::max(rt[0], rt[1]);
                // Limits the larger share to 0.12 and scales both alike, so the sampled area keeps
                // its proportions. The 0.75 by 0.975 above becomes about 0.092 by 0.12, or 4.4 by
                // 4.3 pixels of a 48 x 36 buffer.
                if (big > 0.12f) {
                    rt[0] *= 0.12f / big;
                    rt[1] *= 0.12f / big;
                }
                float rp[2] = {rt[0] * (float)bw, rt[1] * (float)bh};
                float small = std::min(rp[0], rp[1]);
                // Under one pixel the samples would have no neighbour to look at, so the term
                // stays at 1.
                if (small < 1.0f)
                    continue;
                // Interleaved gradient noise: the spiral starts at a different angle for each
                // pixel, which turns banding into fine noise that the blur then evens out.
                float phi = 6.28318531f * fract(52.9829189f * fract(0.06711056f * (float)x + 0.00583715f * (float)y));
                // The bias grows with radius and depth, so small errors in depth don't make a flat
                // surface shade itself. For radius 6 at depth 4 it is 0.068.
                float r2 = radius * radius, bias = 0.01f * radius + 0.002f * z, sum = 0;
                for (int i = 0; i < 16; i++) {
                    // Sixteen samples wind outward through seven full turns (43.98 radians), from
                    // 1/32 to 31/32 of the radius.
                    float t = ((float)i + 0.5f) / 16.0f, ang = t * 43.982297f + phi;
                    int qx = x + (int)std::round(std::cos(ang) * t * rp[0]);
                    int qy = y + (int)std::round(std::sin(ang) * t * rp[1]);
                    // Samples on the pixel itself or outside the buffer add nothing, yet the
                    // divisor further down stays 8, so pixels near the border come out lighter
                    // instead of being rescaled.
                    if ((qx == x && qy == y) || qx < 0 || qy < 0 || qx >= bw || qy >= bh)
                        continue;
                    auto v = sub(position(qx, qy), here);
                    float vv = v[0] * v[0] + v[1] * v[1] + v[2] * v[2];
                    // Falls to zero at the radius, so geometry further away, such as the distant
                    // background, has no influence.
                    float f = std::max(1.0f - vv / r2, 0.0f);
                    float dot = v[0] * n[0] + v[1] * n[1] + v[2] * n[2];
                    // The small term under the root keeps the division finite when a sample lies
                    // at nearly the same point.
                    sum += f * f * std::max((dot - bias) / std::sqrt(vv + 0.0001f * r2), 0.0f);
                }
                float a0 = std::max(0.0f, 1.0f - power * sum / 8.0f);
                // The effect fades in as the sampled radius grows from one to four pixels, so
                // surfaces don't jump when they recede. At 2.5 pixels s is 0.5, and a term of 0.5
                // becomes 0.75.
                float s = std::clamp((small - 1.0f) / 3.0f, 0.0f, 1.0f);
                s = s * s * (3 - 2 * s);
                o[0] = 1.0f + (a0 - 1.0f) * s;
            }
    }
    // One direction per call; the test runs it with (1, 0) and then (0, 1). Results go to a copy,
    // so each pixel averages values that this pass hasn't changed yet.
    void blur(int dx, int dy)
    {
        std::vector<std::array<float, 2>> out = ao;
        for (int y = 0; y < bh; y++)
            for (int x = 0; x < bw; x++) {
                auto c = ao[(size_t)y * bw + x];
                if (c[1] >= 50000.0f)
                    continue;
                float sum = c[0], ws = 1;
                for (int i = -4; i <= 4; i++) {
                    if (!i)
                        continue;
                    int qx = std::clamp(x + dx * i, 0, bw - 1), qy = std::clamp(y + dy * i, 0, bh - 1);
                    auto s = ao[(size_t)qy * bw + qx];
                    // A Gaussian weight times a depth weight that reaches zero at 5% of the depth
                    // plus 0.05. At depth 4 the limit is 0.25, so a neighbour 0.125 away counts
                    // half and a background one not at all.
                    float wt = std::exp(-(float)(i * i) / 12.5f) *
                               std::clamp(1.0f - std::fabs(s[1] - c[1]) / (0.05f * c[1] + 0.05f), 0.0f, 1.0f);
                    sum += s[0] * wt;
                    ws += wt;
                }
                // The depth is passed on unblurred, because the second direction compares against
                // it again.
                out[(size_t)y * bw + x] = {sum / ws, c[1]};
            }
        ao = out;
    }
};

TEST_F(GpuView, OcclusionPassesMatchTheirPortAndRowsNinetyNineShowTheTermGrey)
{
    // A floor meeting a wall under a perspective view: occlusion gathers in
    // the corner. The RGB view with ambient occlusion, its term shown grey
    // (rows 99) and applied as a move down the fade rows (rows 16).
    const int W = 48, H = 36;
    for (int rows : {99, 16}) {
        // The variable has to be set before the release that forgets the old values; the next view
        // with occlusion then picks it up.
        setenv("TARVEN_SSAO_TUNE", rows == 99 ? "6,2,99" : "6,2,16", 1);
        gpu_view_release();
        plat_gpu_set_view_scale(1.0f, 1.3f, 1.0f);
        ASSERT_EQ(plat_gpu_begin_view(W, H, W, H, GPU_VIEW_RGB | GPU_VIEW_AO | GPU_VIEW_DEPTH_TEST, 0), 1);
        ASSERT_EQ(Ssao_pending, 1);
        // Canvas positions of view-space points (x, y, z) with the half sizes.
        auto vtx = [&](float x, float y, float z) {
            // Projects by hand: dividing by z gives (x / z + 1) * W / 2, and y is turned over
            // because the canvas grows downward. The point (3, -1, 6) is stored as 216 and 126 and
            // lands on pixel 36, 21.
            plat_gpu_vertex v{};
            v.x = (x + z) * (W / 2.0f);
            v.y = (z - y) * (H / 2.0f);
            v.z = z;
            v.l = 1;
            v.lq[0] = -1;
            return v;
        };
        // The floor runs on to depth 6, behind the wall at depth 4, which hides that part. The
        // corner where they meet is where the occlusion is expected.
        plat_gpu_vertex floor_[4] = {vtx(-3, -1, 1.2f), vtx(3, -1, 1.2f), vtx(3, -1, 6), vtx(-3, -1, 6)};
        plat_gpu_vertex wall[4] = {vtx(-3, -1, 4), vtx(3, -1, 4), vtx(3, 3, 4), vtx(-3, 3, 4)};
        plat_gpu_poly p = flat(120);
        plat_gpu_draw(floor_, 4, &p);
        p.colour = 200;
        plat_gpu_draw(wall, 4, &p);
        // What the occlusion will see, read before its passes run.
        gpu_flush_cmds();
        // This has to sit between the flush and the end of the view: before it the polygons are
        // still queued, and after it the occlusion has already altered the colours.
        std::vector<float> depth((size_t)W * H);
        bytes colour((size_t)W * H * 4);
        qglReadPixels(0, 0, W, H, GL_DEPTH_COMPONENT, GL_FLOAT, depth.data());
        qglReadPixels(0, 0, W, H, GL_RGBA, GL_UNSIGNED_BYTE, colour.data());
        plat_gpu_end_view();
        EXPECT_FLOAT_EQ(Ssao_radius, 6);
        EXPECT_FLOAT_EQ(Ssao_rows, (float)rows);
        bytes got = read_view();

        // The radius and power repeat the first two numbers of the tune string, and k holds the
        // inverses of the view scale set above (1 / 1.3 for y). A change in one place needs the
        // same change in the other.
        ssao_port s{W, H, 1, 6, 2, (float)rows, {1.0f, 1 / 1.3f, 1.0f}, {}, 0, 0, {}, {}};
        s.depth_pass(depth, colour);
        s.occlusion_pass();
        s.blur(1, 0);
        s.blur(0, 1);
        int occluded = 0, off = 0;
        for (int y = 0; y < H; y++)
            for (int x = 0; x < W; x++) {
                // read_view gives rows from the top, while the pixels read above and the port's
                // buffers start at the bottom: y = 0 pairs with row 35.
                int gy = H - 1 - y; // view rows bottom-up
                const uint8_t *g = &got[((size_t)y * W + x) * 4];
                const uint8_t *c0 = &colour[((size_t)gy * W + x) * 4];
                if (depth[(size_t)gy * W + x] >= 1.0f) {
                    EXPECT_EQ(memcmp(g, c0, 4), 0) << "the background is left";
                    continue;
                }
                double a = s.ao[(size_t)gy * s.bw + x][0];
                // Counts clearly shaded pixels, so the test can't pass on a scene without any
                // occlusion.
                occluded += a < 0.9;
                rgb want;
                // Row values above 31 show the term itself. Otherwise the colour moves down the
                // fade rows: a term of 0.5 with rows 16 goes from row 31 to row 23. Adding the
                // difference of the two lit colours, rather than using the darker one directly,
                // keeps what row 31 itself would change out of the result.
                if (rows > 31) {
                    want = {a, a, a};
                } else {
                    rgb c = {c0[0] / 255.0, c0[1] / 255.0, c0[2] / 255.0};
                    rgb lo = port.light(c, 31 - (1 - a) * rows), hi = port.light(c, 31);
                    for (int ch = 0; ch < 3; ch++)
                        want[ch] = a >= 0.999 ? c[ch] : std::max(c[ch] + lo[ch] - hi[ch], 0.0);
                }
                for (int ch = 0; ch < 3; ch++)
                    off += std::abs(g[ch] - channel(want[ch])) > 1;
            }
        EXPECT_GT(occluded, 20) << rows;
        EXPECT_EQ(off, 0) << "channels off the port by more than 1/255 with rows " << rows;
    }
}

TEST_F(GpuView, OcclusionTuneIsTakenOnlyWithinItsLimits)
{
    struct {
        const char *tune;
        // The three numbers are taken or refused together. Rows of 40 lie above 31 and aren't 99,
        // so even the valid 8 and 2 give way to the defaults 16, 1.5 and 16. A radius of 0, a
        // negative power and plain text end the same way.
        float radius, power, rows;
    } cases[] = {{"8,2,40", 16, 1.5f, 16}, {"8,2,99", 8, 2, 99},     {"8,2,31", 8, 2, 31},
                 {"0,2,9", 16, 1.5f, 16},  {"8,-1,9", 16, 1.5f, 16}, {"junk", 16, 1.5f, 16}};
    for (const auto &c : cases) {
        setenv("TARVEN_SSAO_TUNE", c.tune, 1);
        gpu_view_release(); // forgets the tune read
        ASSERT_EQ(plat_gpu_begin_view(16, 16, 16, 16, GPU_VIEW_RGB | GPU_VIEW_AO, 0), 1);
        draw(rect(0, 0, 16, 16, 2, 1), flat(9));
        plat_gpu_end_view();
        EXPECT_FLOAT_EQ(Ssao_radius, c.radius) << c.tune;
        EXPECT_FLOAT_EQ(Ssao_power, c.power) << c.tune;
        EXPECT_FLOAT_EQ(Ssao_rows, c.rows) << c.tune;
    }
    // Infravision keeps the occlusion off.
    plat_gpu_set_infravision(1);
    // Occlusion is requested by the flags as before, so the zero below comes from infravision
    // alone.
    ASSERT_EQ(plat_gpu_begin_view(16, 16, 16, 16, GPU_VIEW_RGB | GPU_VIEW_AO, 0), 1);
    EXPECT_EQ(Ssao_pending, 0);
    plat_gpu_end_view();
    plat_gpu_set_infravision(0);
}

// ---- Batching and the polygons dropped ----

TEST_F(GpuView, EqualStatesShareACommandAndTintStartsOneOnlyAtSixtyFour)
{
    bytes tex = test_texels(port.pal, 1);
    int name = plat_gpu_texture_create_rgba(4, 4, tex.data(), 0);
    struct {
        int tint_a, tint_b, lit;
        // Tint matters to the batch only as "64 or not" and only for lit polygons: 63 then 64
        // needs two commands when lit and one when unlit.
        int commands;
    } cases[] = {{0, 0, 1, 1}, {63, 64, 1, 2}, {62, 63, 1, 1}, {64, 64, 1, 1}, {63, 64, 0, 1}};
    for (const auto &c : cases) {
        ASSERT_EQ(plat_gpu_begin_view(8, 8, 8, 8, GPU_VIEW_RGB, 0), 1);
        plat_gpu_poly p{};
        p.texture = name;
        p.lit = c.lit;
        p.tint = c.tint_a;
        draw(rect(0, 0, 4, 4, 1, 1), p);
        p.tint = c.tint_b;
        draw(rect(4, 0, 8, 4, 1, 1), p);
        EXPECT_EQ(N_cmds, c.commands) << c.tint_a << " then " << c.tint_b << " lit " << c.lit;
        // Two rectangles of two triangles each, with three vertices per triangle.
        EXPECT_EQ(N_verts, 12);
        // Compared around the end of the view, which must send all queued commands in a single
        // flush even when there are two of them.
        int flushes = N_flushes;
        plat_gpu_end_view();
        EXPECT_EQ(N_flushes, flushes + 1) << "one upload a flush";
    }
}

TEST_F(GpuView, PolygonsThatDoNotFitAreDropped)
{
    bytes tex = test_texels(port.pal, 1);
    int rgba = plat_gpu_texture_create_rgba(4, 4, tex.data(), 0);
    bytes idx(16, 5);
    int eight = plat_gpu_texture_create(4, 4, idx.data());
    // Copies of one corner are enough, since the number of vertices is what is tested and not the
    // shape.
    std::vector<plat_gpu_vertex> many(129, rect(0, 0, 8, 8, 1, 1)[0]);
    for (int rgb : {1, 0}) {
        ASSERT_EQ(plat_gpu_begin_view(8, 8, 8, 8, rgb ? GPU_VIEW_RGB : 0, 0), 1);
        plat_gpu_poly f = flat(3);
        plat_gpu_draw(many.data(), 2, &f);
        plat_gpu_draw(many.data(), 129, &f);
        plat_gpu_poly d{};
        d.mode = GPU_MODE_DARKEN;
        // The first row past the end of the fade table; Fade_levels - 1, drawn further down, is
        // the last one accepted.
        d.colour = Fade_levels;
        draw(rect(0, 0, 8, 8, 1, 1), d);
        plat_gpu_poly t{};
        // An RGB view refuses 8-bit textures and an 8-bit view refuses RGBA ones. Texture 0 and
        // the unknown mode 7 are refused in both.
        t.texture = rgb ? eight : rgba; // the other mode's texture
        draw(rect(0, 0, 8, 8, 1, 1), t);
        t.texture = 0;
        draw(rect(0, 0, 8, 8, 1, 1), t);
        t.mode = 7;
        draw(rect(0, 0, 8, 8, 1, 1), t);
        EXPECT_EQ(N_cmds, 0) << "rgb " << rgb;
        plat_gpu_draw(many.data(), 128, &f);
        // 128 corners, the most that are accepted, make a fan of 126 triangles.
        EXPECT_EQ(N_verts, 126 * 3);
        t.mode = 0;
        t.texture = rgb ? rgba : eight;
        draw(rect(0, 0, 8, 8, 1, 1), t);
        d.colour = Fade_levels - 1;
        draw(rect(0, 0, 8, 8, 1, 1), d);
        // Darkening reads what has been drawn so far, so the flat and the textured polygon must
        // reach the view first. The one command left is the darkening itself.
        EXPECT_EQ(N_cmds, 1) << "the darkening flushed the batch";
        plat_gpu_end_view();
    }
    // Outside a view nothing is taken.
    plat_gpu_poly f = flat(3);
    draw(rect(0, 0, 8, 8, 1, 1), f);
    EXPECT_EQ(N_cmds, 0);
}

TEST_F(GpuView, EffectPolygonsCopyTheirBoxOrTheWholeViewAtTheNearPlane)
{
    bytes tex = test_texels(port.pal, 2);
    int name = plat_gpu_texture_create_rgba(4, 4, tex.data(), 0);
    plat_gpu_poly fx{};
    fx.texture = name;
    fx.fx = 1;
    // Reads the red byte of the copy that effect polygons sample as their background, which shows
    // which view's pixels it holds.
    auto dest_at = [&](int x, int y) {
        bytes d = gpu_read_texture(Dest_tex, View_w, View_h, true);
        return d[((size_t)y * View_w + x) * 4];
    };
    auto view_of = [&](int colour, float z) {
        ASSERT_EQ(plat_gpu_begin_view(32, 32, 32, 32, GPU_VIEW_RGB, 0), 1);
        draw(rect(0, 0, 32, 32, 1, 1), flat(colour));
        // One corner of the small box is moved to depth z along its own line of sight, so it keeps
        // its canvas position and only the depth differs.
        auto v = rect(2, 2, 6, 6, 1, 1);
        v[2].x *= z;
        v[2].y *= z;
        v[2].z = z;
        plat_gpu_draw(v.data(), 4, &fx);
        plat_gpu_end_view();
    };
    const int a = 30, b = 200;
    // The order of the three views matters. The first fills the whole copy with colour b, so the
    // second can show that pixels outside its box still hold b, and the third that a corner at the
    // near plane has everything copied again.
    view_of(b, GPU_ZNEAR);
    uint8_t red_b = dest_at(20, 20);
    EXPECT_EQ(red_b, plat_expand6(port.pal[b * 3]));
    view_of(a, 1);
    EXPECT_EQ(dest_at(3, 3), plat_expand6(port.pal[a * 3]));
    EXPECT_EQ(dest_at(3, 14), plat_expand6(port.pal[a * 3])); // ten rows below the box
    EXPECT_EQ(dest_at(20, 20), red_b) << "outside the box nothing is copied";
    view_of(a, GPU_ZNEAR);
    EXPECT_EQ(dest_at(20, 20), plat_expand6(port.pal[a * 3]));
}

// ---- Uploads, rectangles, sizes and targets ----

static gputex_result *result_for(int name, int generation, int side, uint8_t red)
{
    // The struct and its pixels are separate heap blocks that are handed over through
    // gputex_add_result; the tests don't free them.
    gputex_result *r = (gputex_result *)calloc(1, sizeof *r);
    r->name = name;
    r->generation = generation;
    r->w = r->h = side;
    r->pixels = (uint8_t *)malloc((size_t)side * side * 4);
    for (int i = 0; i < side * side; i++) {
        r->pixels[(size_t)i * 4] = red;
        r->pixels[(size_t)i * 4 + 1] = r->pixels[(size_t)i * 4 + 2] = 0;
        r->pixels[(size_t)i * 4 + 3] = 255;
    }
    return r;
}

TEST_F(GpuView, UploadBudgetsSpreadHighDetailResultsOverViews)
{
    bytes tex = test_texels(port.pal, 4);
    std::vector<int> names;
    for (int i = 0; i < 9; i++)
        names.push_back(plat_gpu_texture_create_rgba(4, 4, tex.data(), 0));
    // With 0 milliseconds the time doesn't cut the uploads short, as the six below show, so the
    // limit in bytes is tested by itself.
    setenv("TARVEN_GPU_UPLOAD_MS", "0", 1);
    // A negative budget makes the next view read the variable again; without it the value from an
    // earlier view would stay.
    Upload_budget_us = -1;
    // Eight results of 4 MiB: six fit the 24 MiB of a view. A stale one
    // (an older generation) and one of a deleted texture are freed unused.
    for (int i = 0; i < 8; i++)
        gputex_add_result(result_for(names[i], Tex_info[names[i]].generation, 1024, 50));
    // The generation differs from the texture's current one, so this result must not replace the
    // texels. The check for kind 0 further down confirms it.
    gputex_add_result(result_for(names[8], Tex_info[names[8]].generation + 1, 1024, 50));
    // The counter runs on across views, so the test compares differences.
    int64_t uploads = Stats_hd_uploads;
    ASSERT_EQ(plat_gpu_begin_view(8, 8, 8, 8, GPU_VIEW_RGB, 0), 1);
    plat_gpu_end_view();
    EXPECT_EQ(Upload_budget_us, 0);
    EXPECT_EQ(Stats_hd_uploads - uploads, 6);
    EXPECT_EQ(Tex_info[names[0]].kind, 1) << "uploaded results are filtered linearly";
    // 1024 x 1024 texels of 4 bytes, times 4/3 for the mipmaps: 5592405 bytes.
    EXPECT_EQ(Tex_info[names[0]].bytes, (int64_t)1024 * 1024 * 16 / 3);
    ASSERT_EQ(plat_gpu_begin_view(8, 8, 8, 8, GPU_VIEW_RGB, 0), 1);
    plat_gpu_end_view();
    EXPECT_EQ(Stats_hd_uploads - uploads, 8);
    EXPECT_EQ(Tex_info[names[8]].kind, 0);
    EXPECT_EQ(gputex_pending(), 0);

    struct {
        const char *value;
        int64_t us;
    } budgets[] = {{"0.5", 500}, {"-3", 0}, {"12", 12000}, {"x", 4000}};
    for (const auto &b : budgets) {
        setenv("TARVEN_GPU_UPLOAD_MS", b.value, 1);
        Upload_budget_us = -1;
        // Each round adds one small result with the current generation. It has to be uploaded even
        // with half a millisecond, so a tight budget slows the uploads down but can't stall them.
        gputex_add_result(result_for(names[0], Tex_info[names[0]].generation, 64, 9));
        ASSERT_EQ(plat_gpu_begin_view(8, 8, 8, 8, GPU_VIEW_RGB, 0), 1);
        plat_gpu_end_view();
        EXPECT_EQ(Upload_budget_us, b.us) << b.value;
        EXPECT_EQ(gputex_pending(), 0) << "the result under way is finished";
    }
    unsetenv("TARVEN_GPU_UPLOAD_MS");
    Upload_budget_us = -1;
    ASSERT_EQ(plat_gpu_begin_view(8, 8, 8, 8, GPU_VIEW_RGB, 0), 1);
    plat_gpu_end_view();
    EXPECT_EQ(Upload_budget_us, 4000);
}

TEST_F(GpuView, DarkenedRectanglesAndTheDestination)
{
    plat_gpu_set_view_dest(10, 20, 300, 200);
    EXPECT_EQ(Dest_x, 10);
    EXPECT_EQ(Dest_h, 200);
    // The call returns how many rectangles are held, and sixteen is the limit. The last one stored
    // has i = 16, so its right edge is 21.
    for (int i = 1; i <= 16; i++)
        EXPECT_EQ(plat_gpu_view_darken(i, 0, i + 5, 9, 3), i);
    EXPECT_EQ(plat_gpu_view_darken(0, 0, 9, 9, 3), 16) << "the seventeenth adds nothing";
    EXPECT_FLOAT_EQ(Dark_rect[15][2], 21.0f);
    // A width of zero clears the whole destination, including the valid x and y passed with it,
    // and drops the darkened rectangles.
    plat_gpu_set_view_dest(1, 1, 0, 5);
    EXPECT_EQ(Dest_w, 0);
    EXPECT_EQ(Dest_x, 0);
    EXPECT_EQ(Dark_n, 0);
    // An empty width, an empty height, a negative row and row 34, one past the table's last row.
    // Each leaves the count at 0; row 33 is then accepted.
    const int bad[][5] = {{5, 0, 5, 9, 3}, {0, 9, 5, 9, 3}, {0, 0, 5, 9, -1}, {0, 0, 5, 9, 34}};
    for (const auto &r : bad)
        EXPECT_EQ(plat_gpu_view_darken(r[0], r[1], r[2], r[3], r[4]), 0);
    EXPECT_EQ(plat_gpu_view_darken(0, 0, 5, 9, 33), 1);

    // The amount is held between 0 and 1.
    plat_gpu_set_view_desaturate(-2);
    EXPECT_EQ(View_desat, 0.0f);
    plat_gpu_set_view_desaturate(0.25f);
    EXPECT_EQ(View_desat, 0.25f);
    plat_gpu_set_view_desaturate(7);
    EXPECT_EQ(View_desat, 1.0f);
    // A scale of zero or less is replaced by 1 for that axis, while valid axes are kept.
    plat_gpu_set_view_scale(2, 0, -1);
    EXPECT_EQ(View_scale[0], 2.0f);
    EXPECT_EQ(View_scale[1], 1.0f);
    EXPECT_EQ(View_scale[2], 1.0f);
    // Any non-zero value is stored as 1, and the call returns the state now in force.
    EXPECT_EQ(plat_gpu_set_infravision(5), 1);
    EXPECT_EQ(plat_gpu_set_infravision(0), 0);
}

TEST_F(GpuView, SizesAreCappedAndIncompleteTargetsGiveNoView)
{
    const int sides[][2] = {{10000, 8192}, {6000, 6000}, {8192, 8192}, {8193, 8192}, {1, 1}};
    for (const auto &s : sides)
        EXPECT_EQ(gpu_view_side(s[0]), s[1]);
    EXPECT_EQ(plat_gpu_begin_view(0, 8, 8, 8, 0, 0), 0);
    EXPECT_EQ(plat_gpu_begin_view(8, 8, 8, -1, 0, 0), 0);
    // The first pair is the canvas that vertices are given in, the second the size of the target.
    // View_w and View_h hold the second.
    ASSERT_EQ(plat_gpu_begin_view(640, 480, 1280, 960, GPU_VIEW_RGB, 0), 1);
    EXPECT_EQ(View_w, 1280);
    EXPECT_EQ(View_h, 960);
    plat_gpu_end_view();
    EXPECT_EQ(View_exists, 1);
    gpu_view_break_targets(1);
    // The size differs from the view before, so new targets are needed and the forced failure is
    // reached. The failed call must leave no view open and no framebuffer behind, and drawing or
    // ending a view after it must do nothing.
    EXPECT_EQ(plat_gpu_begin_view(8, 8, 16, 16, 0, 0), 0);
    EXPECT_EQ(In_view, 0);
    EXPECT_EQ(View_fbo, 0u);
    EXPECT_EQ(View_exists, 0);
    plat_gpu_poly f = flat(3);
    draw(rect(0, 0, 8, 8, 1, 1), f);
    EXPECT_EQ(N_cmds, 0);
    plat_gpu_end_view();
    EXPECT_EQ(View_exists, 0);
    gpu_view_break_targets(0);
}

TEST_F(GpuView, StatisticsCountTheViewsAndTheirPolygons)
{
    // The platform is restarted with the variable set, and the capture begins before the start so
    // that it holds everything printed up to the shutdown.
    plat_shutdown();
    setenv("TARVEN_GPU_STATS", "1", 1);
    testing::internal::CaptureStdout();
    ASSERT_EQ(plat_init("TARVEN-ZOL", 640, 480, 2), 0);
    for (int i = 0; i < 3; i++) {
        ASSERT_EQ(plat_gpu_begin_view(8, 8, 16, 16, GPU_VIEW_RGB, 0), 1);
        // The views hold one, two and three rectangles: on average 2 polygons, at most 3, and 2, 4
        // and 6 triangles for an average of 4.
        for (int k = 0; k <= i; k++)
            draw(rect(0, 0, 8, 8, 1, 1), flat(3));
        plat_gpu_end_view();
    }
    bytes frame(640 * 480, 255), pal = gr_palette_random(2);
    // One presented frame, which the report must count beside the three views.
    plat_present(frame.data(), 640, 480, 640, pal.data());
    plat_shutdown();
    unsetenv("TARVEN_GPU_STATS");
    std::string out = testing::internal::GetCapturedStdout();
    EXPECT_NE(out.find("GPU stats: 1 frames, 3 views of 16x16 (RGB)\n"), std::string::npos) << out;
    EXPECT_NE(out.find("GPU stats: polygons per view avg 2, max 3; triangles per view avg 4\n"), std::string::npos)
        << out;
    // Started again so that TearDown finds a running platform to shut down.
    ASSERT_EQ(plat_init("TARVEN-ZOL", 640, 480, 2), 0);
}
