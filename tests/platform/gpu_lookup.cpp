// Palette lookups of the RGB view: the transfer curves, the nearest-colour
// table with its tie rule and its upload, the row weights, which tables are
// taken, and which changes rebuild what.
#include "platform/gpu_gl.h"
#include "platform/gpu_lookup.h"
#include "platform/gpu_setup.h"
#include "platform/gpuview.h"

#include <gtest/gtest.h>

#include <array>
#include <vector>

#include "tests/support/setups/gpu_window.h"

// The channel curve of sums and counts given as {level, sum, count}.
static std::vector<float> curve_of(std::vector<std::array<int, 3>> samples)
{
    double sums[256] = {};
    int counts[256] = {};
    for (const auto &s : samples) {
        sums[s[0]] = s[1];
        counts[s[0]] = s[2];
    }
    std::vector<float> rgba(256 * 4, -1);
    gpu_build_curve(sums, counts, rgba.data());
    std::vector<float> out(256);
    for (int k = 0; k < 256; k++)
        out[k] = rgba[k * 4];
    return out;
}

TEST(GpuLookupCurve, SamplesAreJoinedByLinesAndScaledOutsideThem)
{
    struct {
        std::vector<std::array<int, 3>> samples;
        int level;
        double value; // 0..255
    } cases[] = {
        {{}, 77, 77},                         // no samples: identity
        {{{10, 40, 2}, {20, 30, 1}}, 10, 20}, // a sample: the mean
        {{{10, 40, 2}, {20, 30, 1}}, 15, 25}, // between: the line
        {{{10, 40, 2}, {20, 30, 1}}, 5, 10},  // below: toward zero
        {{{10, 40, 2}, {20, 30, 1}}, 30, 45}, // above: the last ratio
        {{{0, 7, 1}}, 100, 7},                // the only sample at 0
        {{{200, 255, 1}}, 250, 255},          // above 255 gives 1
        {{{100, 0, 3}}, 255, 0},
    };
    for (const auto &c : cases)
        EXPECT_NEAR(curve_of(c.samples)[c.level], c.value / 255.0, 1e-6) << c.level;
}

TEST(GpuLookupCurve, PaletteCurvesOfEqualAndBlackScreens)
{
    std::vector<uint8_t> pal = gr_palette_random(21), black(768, 0);
    std::vector<float> same(256 * 4), dark(256 * 4);
    gpu_palette_curve(pal.data(), pal.data(), same.data());
    gpu_palette_curve(pal.data(), black.data(), dark.data());
    for (int k = 0; k < 256; k++)
        for (int ch = 0; ch < 3; ch++) {
            EXPECT_NEAR(same[k * 4 + ch], k / 255.0f, 1e-6) << k;
            EXPECT_EQ(dark[k * 4 + ch], 0.0f);
        }
    EXPECT_EQ(same[3], 1.0f);
}

static int brute_nearest(const uint8_t *pal, int r, int g, int b)
{
    int best = -1, best_d = 0;
    for (int i = 0; i < 255; i++) {
        int dr = r - pal[i * 3], dg = g - pal[i * 3 + 1], db = b - pal[i * 3 + 2];
        int d = 3 * dr * dr + 4 * dg * dg + 2 * db * db;
        if (best < 0 || d < best_d) {
            best = i;
            best_d = d;
        }
    }
    return best;
}

TEST(GpuLookupNearest, TableAgreesWithTheSearchAndItsTieRule)
{
    std::vector<uint8_t> pal = gr_palette_random(8);
    // Ties: entry 9 repeats entry 3; (9,10,10) at 4 and (11,10,10) at 8 lie
    // equally far from (10,10,10); entry 255 matches (1,2,3) exactly.
    for (int c = 0; c < 3; c++)
        pal[9 * 3 + c] = pal[3 * 3 + c];
    const uint8_t fixed[][4] = {{4, 9, 10, 10}, {8, 11, 10, 10}, {255, 1, 2, 3}};
    for (const auto &f : fixed)
        for (int c = 0; c < 3; c++)
            pal[f[0] * 3 + c] = f[c + 1];
    std::vector<uint8_t> table(64 * 64 * 64);
    gpu_nearest_table(pal.data(), table.data());
    auto at = [&](int r, int g, int b) { return table[b * 4096 + g * 64 + r]; };
    EXPECT_EQ(at(10, 10, 10), 4);
    EXPECT_EQ(at(pal[9], pal[10], pal[11]), 3);
    EXPECT_NE(at(1, 2, 3), 255);
    for (int i = 0; i < 64 * 64 * 64; i += 7) {
        int r = i & 63, g = (i >> 6) & 63, b = i >> 12;
        ASSERT_EQ(at(r, g, b), brute_nearest(pal.data(), r, g, b)) << r << " " << g << " " << b;
    }
}

class GpuLookup : public GpuWindow {};

typedef void (*get_tex_image_fn)(GLenum, GLint, GLenum, GLenum, void *);

TEST_F(GpuLookup, NearestTableIsUploadedForTheViewPaletteOnce)
{
    std::vector<uint8_t> a = gr_palette_random(1), b = gr_palette_random(2);
    int builds = gpu_lookup_near_builds();
    plat_gpu_set_view_palette(a.data());
    EXPECT_EQ(Lookups_stale, 1);
    gpu_refresh_view_lookups();
    EXPECT_EQ(gpu_lookup_near_builds(), builds + 1);
    EXPECT_EQ(Lookups_stale, 0);

    std::vector<uint8_t> want(64 * 64 * 64), got(64 * 64 * 64, 0xEE);
    gpu_nearest_table(a.data(), want.data());
    qglBindTexture(GL_TEXTURE_3D, Near_tex);
    qglPixelStorei(GL_PACK_ALIGNMENT, 1);
    gl_test_fn<get_tex_image_fn>("glGetTexImage")(GL_TEXTURE_3D, 0, GL_RED_INTEGER, GL_UNSIGNED_BYTE, got.data());
    qglBindTexture(GL_TEXTURE_3D, 0);
    EXPECT_EQ(got, want);

    // The same palette again, a new fade table, and flashes of the screen
    // palette under an RGB view rebuild no nearest colours.
    plat_gpu_set_view_palette(a.data());
    EXPECT_EQ(Lookups_stale, 0);
    std::vector<uint8_t> fade(34 * 256, 0);
    plat_gpu_set_fade_table(fade.data(), 34);
    gpu_refresh_view_lookups();
    std::vector<uint8_t> texel(4, 255);
    ASSERT_EQ(gpu_view_install(texel.data(), 1, 1, 1, 0, 0, 1, 1), 1);
    for (int flash = 0; flash < 3; flash++) {
        std::vector<uint8_t> screen = a;
        screen[0] = (uint8_t)(flash * 20);
        gpu_update_view_curve(screen.data());
        EXPECT_EQ(Plut_valid, 1);
    }
    EXPECT_EQ(gpu_lookup_near_builds(), builds + 1);

    // Setting the same view palette keeps the curve; another one does not
    // and rebuilds the table.
    plat_gpu_set_view_palette(a.data());
    EXPECT_EQ(Plut_valid, 1);
    plat_gpu_set_view_palette(b.data());
    EXPECT_EQ(Plut_valid, 0);
    gpu_update_view_curve(a.data());
    EXPECT_EQ(Plut_valid, 1);
    EXPECT_EQ(gpu_lookup_near_builds(), builds + 2);
}

TEST_F(GpuLookup, FadeTablesOfOneToSixtyFourRowsAreTakenWithTheirWeights)
{
    std::vector<uint8_t> pal(768, 0);
    for (int i = 0; i < 256; i++)
        pal[i * 3] = pal[i * 3 + 1] = pal[i * 3 + 2] = (uint8_t)(i & 63);
    plat_gpu_set_view_palette(pal.data());
    // Row r maps every colour to the grey r (index r), so its weight is r
    // over the mean grey.
    std::vector<uint8_t> fade(65 * 256);
    for (int r = 0; r < 65; r++)
        for (int c = 0; c < 256; c++)
            fade[r * 256 + c] = (uint8_t)r;
    int levels = Fade_levels;
    plat_gpu_set_fade_table(fade.data(), 65);
    EXPECT_EQ(Fade_levels, levels);
    plat_gpu_set_fade_table(fade.data(), 0);
    EXPECT_EQ(Fade_levels, levels);
    EXPECT_EQ(plat_gpu_set_fade_table(fade.data(), 64), 1);
    EXPECT_EQ(Fade_levels, 64);
    gpu_refresh_view_lookups();
    double mean = 0;
    for (int c = 0; c < 255; c++)
        mean += (c & 63) / 255.0;
    for (int r : {0, 1, 31, 63})
        EXPECT_NEAR(Row_k[r], r / mean, 1e-5) << r;
    EXPECT_EQ(plat_gpu_set_fade_table(fade.data(), 64), 0);
    EXPECT_EQ(Lookups_stale, 0);

    // A black palette has no brightness to compare: every weight is 1.
    std::vector<uint8_t> black(768, 0);
    plat_gpu_set_view_palette(black.data());
    gpu_refresh_view_lookups();
    EXPECT_EQ(Row_k[17], 1.0f);
}
