// Palette lookup tables of the RGB view. Changes only mark the lookups
// stale; they are rebuilt when an RGB view begins or a frame is uploaded.
#include "platform/gpu_lookup.h"
#include "platform/gpu_gl.h"
#include "platform/gpu_setup.h"
#include "platform/gpuview.h"
#include "platform/plat.h"
#include "platform/plat_gpu.h"

#include <cstring>
#include <vector>

// Turns the view's palette and fade table into what an RGB view needs: a nearest-colour volume, a
// brightness factor per fade row and a curve from the view palette to the screen palette. The two
// setters copy their input, upload it and raise Lookups_stale, while input equal to the copy is
// dropped without GL work. gpu_update_view_curve then brings the curve up to date and, if the flag
// is up, calls gpu_refresh_view_lookups for the rest. The kept copies stand for what the textures
// hold, so gpu_lookup_reset has to run when those textures lose their contents.
uint8_t View_pal[768];
int View_pal_set;

// The palette that Near_tex was built from; it lags behind View_pal until the next refresh.
static uint8_t Near_pal[768];
static int Near_valid_pal;
static uint8_t Plut_src[768], Plut_dst[768];
static int Near_builds;
// The curve as read back from Plut_tex, four floats per entry; meaningful once Plut_held_set is 1.
float Plut_held[256 * 4];
int Plut_held_set;

int gpu_lookup_near_builds(void)
{
    return Near_builds;
}

void gpu_lookup_reset(void)
{
    // Dropping the flags is enough: the old bytes stay, but without its flag a copy is not
    // compared, so the next palette is uploaded even if it is the same.
    View_pal_set = 0;
    Near_valid_pal = 0;
    Plut_valid = 0;
}

void gpu_upload_palette(GLuint tex, const uint8_t *palette)
{
    uint8_t rgba[256 * 4];
    for (int i = 0; i < 256; i++) {
        for (int c = 0; c < 3; c++)
            rgba[i * 4 + c] = plat_expand6(palette[i * 3 + c]);
        rgba[i * 4 + 3] = 255;
    }
    qglBindTexture(GL_TEXTURE_2D, tex);
    qglPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    // Only replaces texels, so the texture must already have 256 x 1 storage.
    qglTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, 256, 1, GL_RGBA, GL_UNSIGNED_BYTE, rgba);
}

int plat_gpu_set_fade_table(const uint8_t *table, int rows)
{
    if (!Gpu_ready || !table || rows < 1 || rows > GPU_FADE_MAX_ROWS)
        return 0;
    // The row count is compared first: a shorter table that equals the start of the kept one is
    // still a change.
    if (rows == Fade_levels && memcmp(table, Fade_copy, (size_t)rows * 256) == 0)
        return 0;
    memcpy(Fade_copy, table, (size_t)rows * 256);
    Fade_levels = rows;
    qglBindTexture(GL_TEXTURE_2D, Fade_tex);
    qglPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    // Respecifies the whole image rather than updating it, because the height follows the row
    // count.
    qglTexImage2D(GL_TEXTURE_2D, 0, GL_R8, 256, rows, 0, GL_RED, GL_UNSIGNED_BYTE, Fade_copy);
    Lookups_stale = 1;
    return 1;
}

void plat_gpu_set_view_palette(const uint8_t *palette)
{
    // Without View_pal_set an all-black first palette would match the zero-filled View_pal and
    // never be uploaded.
    if (!Gpu_ready || !palette || (View_pal_set && memcmp(palette, View_pal, 768) == 0))
        return;
    View_pal_set = 1;
    memcpy(View_pal, palette, 768);
    gpu_upload_palette(Vpal_tex, View_pal);
    Lookups_stale = 1;
    Plut_valid = 0;
}

// ---- Nearest colour ----

void gpu_nearest_table(const uint8_t *palette, uint8_t *table)
{
    // With d = 3 dr^2 + 4 dg^2 + 2 (b - B)^2, at fixed red and green the
    // distance is 2 b^2 - 4 b B + (2 B^2 + the red-green part): for each blue
    // value B only the entry with the smallest rest competes, and the search
    // over blue runs over those (at most 64) instead of all 255. Distance and
    // index are packed as distance * 256 + index, so that the smallest key is
    // the nearest entry with the lowest index.
    int pr[255], pg[255], pb[255];
    // Entry 255 is left out, so the table never answers 255. The mask keeps blue below 64, as it
    // indexes best[].
    for (int i = 0; i < 255; i++) {
        pr[i] = palette[i * 3] & 63;
        pg[i] = palette[i * 3 + 1] & 63;
        pb[i] = palette[i * 3 + 2] & 63;
    }
    int red_part[255];
    for (int r = 0; r < 64; r++) {
        for (int i = 0; i < 255; i++)
            red_part[i] = 3 * (r - pr[i]) * (r - pr[i]);
        for (int g = 0; g < 64; g++) {
            int best[64];
            for (int B = 0; B < 64; B++)
                best[B] = -1;
            for (int i = 0; i < 255; i++) {
                int B = pb[i];
                // The largest distance part is 9 * 63 * 63 = 35721, so the shifted key stays far
                // within an int. Keys are never negative here, which lets -1 mean that no entry
                // has this blue.
                int key = ((red_part[i] + 4 * (g - pg[i]) * (g - pg[i]) + 2 * B * B) << 8) | i;
                if (best[B] < 0 || key < best[B])
                    best[B] = key;
            }
            int keys[64], slopes[64], n = 0;
            for (int B = 0; B < 64; B++)
                if (best[B] >= 0) {
                    keys[n] = best[B];
                    // The slope is a multiple of 256, so subtracting it b times changes the
                    // distance and leaves the index in the low byte alone.
                    slopes[n++] = (4 * B) << 8;
                }
            // Red varies fastest, then green, then blue (64 * 64 = 4096 apart), which makes them
            // x, y and z of the 3D texture.
            uint8_t *row = table + g * 64 + r;
            for (int b = 0; b < 64; b++) {
                int m = keys[0] - b * slopes[0];
                for (int k = 1; k < n; k++) {
                    int v = keys[k] - b * slopes[k];
                    m = v < m ? v : m;
                }
                // The 2 b^2 common to all entries is left out, so m can be negative: an exact
                // match at blue 63 has distance part 7938 - 15876 = -7938. The low byte still
                // holds the index.
                row[b * 4096] = (uint8_t)(m & 255);
            }
        }
    }
}

static double lum6(const uint8_t *c)
{
    return 0.299 * (c[0] & 63) + 0.587 * (c[1] & 63) + 0.114 * (c[2] & 63);
}

void gpu_refresh_view_lookups(void)
{
    Lookups_stale = 0;
    // A new fade table alone also makes the lookups stale, but it does not affect the nearest
    // colours, so the costly search is skipped then.
    if (!Near_valid_pal || memcmp(Near_pal, View_pal, 768) != 0) {
        std::vector<uint8_t> table(64 * 64 * 64);
        gpu_nearest_table(View_pal, table.data());
        qglBindTexture(GL_TEXTURE_3D, Near_tex);
        qglPixelStorei(GL_UNPACK_ALIGNMENT, 1);
        // An integer format, because the texels are palette indices and blending two of them would
        // name an unrelated colour.
        qglTexImage3D(GL_TEXTURE_3D, 0, GL_R8UI, 64, 64, 64, 0, GL_RED_INTEGER, GL_UNSIGNED_BYTE, table.data());
        qglBindTexture(GL_TEXTURE_3D, 0);
        memcpy(Near_pal, View_pal, 768);
        Near_valid_pal = 1;
        Near_builds++;
    }
    double plain = 0;
    for (int c = 0; c < 255; c++)
        plain += lum6(View_pal + c * 3);
    for (int r = 0; r < Fade_levels; r++) {
        double faded = 0;
        for (int c = 0; c < 255; c++)
            faded += lum6(View_pal + Fade_copy[r * 256 + c] * 3);
        // The row's total brightness over that of the unfaded palette: a row whose colours sum to
        // half the light gives 0.5. An all-black palette has no ratio and gets 1.
        Row_k[r] = plain != 0 ? (float)(faded / plain) : 1.0f;
    }
}

// ---- Transfer curves ----

void gpu_build_curve(const double *sums, const int *counts, float *out)
{
    int first = -1, last = -1;
    double value[256];
    for (int k = 0; k < 256; k++)
        if (counts[k] > 0) {
            value[k] = sums[k] / counts[k];
            if (first < 0)
                first = k;
            last = k;
        }
    for (int k = 0; k < 256; k++) {
        double v;
        if (first < 0) {
            v = k;
        } else if (counts[k] > 0) {
            v = value[k];
        } else if (k < first) {
            // A straight line from zero to the first sample: with value 16 at step 8, step 4 gets
            // 8.
            v = value[first] * k / first;
        } else if (k > last) {
            // Continues the line from zero through the last sample, so value 100 at step 200 gives
            // 120 at step 240. A lone sample at step 0 has no slope and is held instead of
            // dividing by zero.
            v = last == 0 ? value[last] : k * value[last] / last;
        } else {
            int lo = k - 1, hi = k + 1;
            // Both searches stop inside the array, since k lies between first and last, which have
            // samples. With 10 at step 4 and 30 at step 8, step 5 gets 15.
            while (counts[lo] <= 0)
                lo--;
            while (counts[hi] <= 0)
                hi++;
            v = value[lo] + (value[hi] - value[lo]) * (k - lo) / (hi - lo);
        }
        if (v < 0)
            v = 0;
        // The extended line can pass 255: value 200 at step 100 would give 400 at step 200, hence
        // the clamp.
        out[k * 4] = v >= 255 ? 1.0f : (float)(v / 255.0);
    }
}

void gpu_palette_curve(const uint8_t *src, const uint8_t *dst, float *rgba)
{
    for (int ch = 0; ch < 3; ch++) {
        double sums[256] = {};
        int counts[256] = {};
        for (int i = 0; i < 256; i++) {
            int x = plat_expand6(src[i * 3 + ch]);
            // Entries that share a source level are averaged, as the curve can give a level only
            // one result.
            counts[x]++;
            sums[x] += plat_expand6(dst[i * 3 + ch]);
        }
        gpu_build_curve(sums, counts, rgba + ch);
    }
    for (int k = 0; k < 256; k++)
        rgba[k * 4 + 3] = 1.0f;
}

// The caller owns the kept copies and the flag, one set per texture, so the same code can serve
// several curves. Returns 1 when the texture was rewritten.
int gpu_sync_curve(GLuint tex, uint8_t *kept_src, uint8_t *kept_dst, int *valid, const uint8_t *src, const uint8_t *dst)
{
    if (*valid && memcmp(kept_src, src, 768) == 0 && memcmp(kept_dst, dst, 768) == 0)
        return 0;
    memcpy(kept_src, src, 768);
    memcpy(kept_dst, dst, 768);
    *valid = 1;
    float rgba[256 * 4];
    gpu_palette_curve(kept_src, kept_dst, rgba);
    qglBindTexture(GL_TEXTURE_2D, tex);
    qglPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    qglTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, 256, 1, GL_RGBA, GL_FLOAT, rgba);
    qglBindTexture(GL_TEXTURE_2D, 0);
    return 1;
}

void gpu_update_view_curve(const uint8_t *screen_palette)
{
    // Leaves Lookups_stale standing, so changes made outside an RGB view are caught up at the
    // first call within one.
    if (!View_rgb || !View_pal_set)
        return;
    if (gpu_sync_curve(Plut_tex, Plut_src, Plut_dst, &Plut_valid, View_pal, screen_palette)) {
        qglBindTexture(GL_TEXTURE_2D, Plut_tex);
        // Reads back what GL stored, which can differ from the computed floats by the texture
        // format's rounding. It is done only after a change, since a read-back waits for the GPU.
        qglGetTexImage(GL_TEXTURE_2D, 0, GL_RGBA, GL_FLOAT, Plut_held);
        qglBindTexture(GL_TEXTURE_2D, 0);
        Plut_held_set = 1;
    }
    if (Lookups_stale)
        gpu_refresh_view_lookups();
}
