// The game palette, its fade table, the displayed palette (gamma, flashes,
// timed fades) and the nearest-colour search with its cache.
#include "engine/2d/palette.h"

#include <cstring>

#include "engine/2d/gr.h"
#include "engine/base/cfile.h"
#include "engine/base/error.h"
#include "engine/base/zrand.h"
#include "engine/base/translate.h"

// Holds the game palette as loaded from its file, the palette last chosen for display, and the
// values really displayed, which have gamma added and are limited to 0..63. Loading, gamma
// changes, flashes and fades all write gr_dac_palette. gr_palette_faded_out decides what may run:
// fading in needs it set, while fading out, flashes and an immediate gamma update need it clear.
// Colour lookups search gr_palette and remember results in a small cache, which gr_palette_load
// and a displayed gamma change empty.
palette gr_palette;
uint8_t gr_fade_table[GR_FADE_LEVELS * 256];
palette gr_current_pal;
palette gr_dac_palette;
palette gr_pal_default;
int gr_palette_gamma_param;
uint8_t gr_palette_gamma;
// Starts set, so the first fade in is accepted and a gamma chosen before anything is shown is just
// stored.
uint8_t gr_palette_faded_out = 1;
color_record Computed_colors[GR_COLOR_CACHE_SIZE];
int Num_computed_colors;
int last_r, last_g, last_b;

static inline uint8_t clamp63(int v)
{
    return (uint8_t)(v < 0 ? 0 : v > 63 ? 63 : v);
}

void init_computed_colors(void)
{
    // A red of 255 cannot equal a 6-bit component, so an emptied entry never matches such a
    // request.
    for (int i = 0; i < GR_COLOR_CACHE_SIZE; i++)
        Computed_colors[i].r = 255;
}

void gr_use_palette_table(const char *filename)
{
    CFILE *fp = cfopen(filename, "rb");
    if (!fp)
        Error(zol_tr_fmt("Can't open palette file <%s>"), filename);
    int32_t fsize = cfilelength(fp);
    // The exact size is 768 palette bytes plus 34 * 256 = 8704 table bytes, so the two reads fill
    // both arrays.
    if (fsize != GR_PALETTE_FILE_SIZE) {
        cfclose(fp);
        const char *name = filename;
        // Both slash styles count as separators, leaving just the file name for the message.
        for (const char *c = filename; *c; c++)
            if (*c == '/' || *c == '\\')
                name = c + 1;
        Error(zol_tr_fmt("The palette file %s is damaged: it has %d bytes, not %d"), name, fsize, GR_PALETTE_FILE_SIZE);
    }
    cfread(gr_palette, 1, sizeof gr_palette, fp);
    cfread(gr_fade_table, 1, sizeof gr_fade_table, fp);
    cfclose(fp);
    // Index 255 maps to itself in every light row, so shading never turns it into another colour.
    for (int i = 0; i < GR_FADE_LEVELS; i++)
        gr_fade_table[i * 256 + 255] = 255;
}

void gr_palette_set_gamma(int gamma)
{
    if (gamma < 0)
        gamma = 0;
    if (gamma > 8)
        gamma = 8;
    if (gr_palette_gamma_param == gamma)
        return;
    gr_palette_gamma_param = gamma;
    gr_palette_gamma = (uint8_t)gamma;
    // While the screen is dark the new value is only stored; the next load or fade in adds it.
    if (gr_palette_faded_out)
        return;
    // The display goes back to the table palette here, replacing any other palette that was loaded
    // and any flash.
    std::memcpy(gr_current_pal, gr_palette, sizeof(palette));
    for (int i = 0; i < 768; i++)
        gr_dac_palette[i] = clamp63(gr_palette[i] + gr_palette_gamma);
    init_computed_colors();
    gr_present();
}

int gr_palette_get_gamma(void)
{
    return gr_palette_gamma_param;
}

// Replaces the displayed palette at once. pal may be gr_current_pal itself, in which case the copy
// is skipped because memcpy must not be given overlapping blocks.
void gr_palette_load(const uint8_t *pal)
{
    for (int i = 0; i < 768; i++)
        gr_dac_palette[i] = clamp63(pal[i] + gr_palette_gamma);
    if (pal != gr_current_pal)
        std::memcpy(gr_current_pal, pal, sizeof(palette));
    gr_palette_faded_out = 0;
    init_computed_colors();
    gr_present();
}

void gr_palette_clear(void)
{
    // gr_current_pal is left alone, so it can still be passed to gr_palette_fade_in to bring the
    // same picture back.
    std::memset(gr_dac_palette, 0, sizeof gr_dac_palette);
    gr_palette_faded_out = 1;
    gr_present();
}

// Tints the table palette by r, g and b, which may be negative to darken. It does not present, so
// the change appears with the next gr_present. A repeat of the last tint returns early.
void gr_palette_step_up(int r, int g, int b)
{
    if (gr_palette_faded_out)
        return;
    if (r == last_r && g == last_g && b == last_b)
        return;
    last_r = r;
    last_g = g;
    last_b = b;
    for (int i = 0; i < 256; i++) {
        gr_dac_palette[i * 3] = clamp63(gr_palette[i * 3] + r + gr_palette_gamma);
        gr_dac_palette[i * 3 + 1] = clamp63(gr_palette[i * 3 + 1] + g + gr_palette_gamma);
        gr_dac_palette[i * 3 + 2] = clamp63(gr_palette[i * 3 + 2] + b + gr_palette_gamma);
    }
}

static uint64_t fade_step_us(void)
{
    // Without a known refresh rate a step lasts 14285 microseconds, about 70 steps a second.
    return gr_refresh_hz > 0 ? (uint64_t)(1000000 / gr_refresh_hz) : 14285;
}

// Shows step k of a fade when it is on time (or the last), then waits for its deadline.
static void fade_wait(uint64_t t0, uint64_t step, int k, int nsteps)
{
    // Deadlines count from the start of the fade, so delays do not add up. At 60 Hz a step is
    // 16666 microseconds and step 3 is due at t0 + 49998; a late step is neither shown nor waited
    // for, letting the fade catch up.
    uint64_t deadline = t0 + (uint64_t)k * step;
    if (Gr_platform.time_us() < deadline || k == nsteps)
        gr_present();
    Gr_platform.pump();
    while (Gr_platform.time_us() < deadline)
        Gr_platform.sleep_ms(1);
}

int gr_palette_fade_out(const uint8_t *pal, int nsteps, int)
{
    if (gr_palette_faded_out)
        return 0;
    if (nsteps < 1)
        nsteps = 1;
    // Values are 16.16 so that small changes per step are not lost: 40 over 16 steps falls by 2.5,
    // showing 37 after the first. The arrays are static, so calls must not overlap.
    static int32_t value[768], delta[768];
    for (int i = 0; i < 768; i++) {
        value[i] = (pal[i] + gr_palette_gamma) << 16;
        delta[i] = value[i] / nsteps;
    }
    uint64_t t0 = Gr_platform.time_us();
    uint64_t step = fade_step_us();
    for (int k = 1; k <= nsteps; k++) {
        for (int i = 0; i < 768; i++) {
            value[i] -= delta[i];
            if (value[i] < 0)
                value[i] = 0;
            int v = value[i] >> 16;
            // With gamma 8 a full component starts at 71 and shows as 63 until it drops below 64.
            gr_dac_palette[i] = (uint8_t)(v > 63 ? 63 : v);
        }
        fade_wait(t0, step, k, nsteps);
    }
    gr_palette_faded_out = 1;
    return 0;
}

int gr_palette_fade_in(const uint8_t *pal, int nsteps, int)
{
    if (!gr_palette_faded_out)
        return 0;
    if (nsteps < 1)
        nsteps = 1;
    static int32_t value[768], delta[768];
    // The copy comes first because the loop below takes its targets from gr_current_pal.
    if (pal != gr_current_pal)
        std::memcpy(gr_current_pal, pal, sizeof(palette));
    for (int i = 0; i < 768; i++) {
        // Components climb from zero: 40 over 16 steps gains 2.5 a step and shows 7 after the
        // third.
        delta[i] = ((pal[i] + gr_palette_gamma) << 16) / nsteps;
        value[i] = 0;
    }
    uint64_t t0 = Gr_platform.time_us();
    uint64_t step = fade_step_us();
    for (int k = 1; k <= nsteps; k++) {
        for (int i = 0; i < 768; i++) {
            int32_t target = (gr_current_pal[i] + gr_palette_gamma) << 16;
            value[i] += delta[i];
            if (value[i] > target)
                value[i] = target;
            int v = value[i] >> 16;
            gr_dac_palette[i] = (uint8_t)(v > 63 ? 63 : v);
        }
        fade_wait(t0, step, k, nsteps);
    }
    gr_palette_faded_out = 0;
    return 0;
}

void gr_palette_read(uint8_t *out)
{
    std::memcpy(out, gr_dac_palette, sizeof(palette));
}

// Nearest of entries 0..253 of pal; ties keep the lower index.
static int closest_in(const uint8_t *pal, int r, int g, int b)
{
    int best = (r - pal[0]) * (r - pal[0]) + (g - pal[1]) * (g - pal[1]) + (b - pal[2]) * (b - pal[2]);
    int best_index = 0;
    if (best == 0)
        return 0;
    // Entries 254 and 255 are never candidates, so no lookup returns them.
    for (int k = 1; k < 254; k++) {
        const uint8_t *p = pal + k * 3;
        int d = (r - p[0]) * (r - p[0]) + (g - p[1]) * (g - p[1]) + (b - p[2]) * (b - p[2]);
        if (d < best) {
            if (d == 0)
                return k;
            best = d;
            best_index = k;
        }
    }
    return best_index;
}

int gr_find_closest_color(int r, int g, int b)
{
    int n = Num_computed_colors;
    if (n == 0)
        init_computed_colors();
    for (int i = 0; i < n; i++) {
        color_record *c = &Computed_colors[i];
        if (r == c->r && g == c->g && b == c->b) {
            int index = c->color_num;
            // A hit beyond the first five places swaps with its neighbour, so a colour often asked
            // for drifts towards the front: a hit at place 9 moves to 8. The index is read first
            // because the swap changes what c points to.
            if (i > 4) {
                color_record t = Computed_colors[i - 1];
                Computed_colors[i - 1] = *c;
                *c = t;
            }
            return index;
        }
    }
    int index = closest_in(gr_palette, r, g, b);
    int at;
    if (n < GR_COLOR_CACHE_SIZE) {
        at = n;
        Num_computed_colors = n + 1;
    } else {
        // Fifteen random bits shifted right by 10 give 0..31, matching a cache of 32 places;
        // another cache size needs another shift.
        at = (zol_rand() & 0x7FFF) >> 10;
    }
    Computed_colors[at].r = (uint8_t)r;
    Computed_colors[at].g = (uint8_t)g;
    Computed_colors[at].b = (uint8_t)b;
    Computed_colors[at].color_num = (uint8_t)index;
    return index;
}

int gr_find_closest_color_current(int r, int g, int b)
{
    return closest_in(gr_current_pal, r, g, b);
}

int gr_find_closest_color_15bpp(int rgb)
{
    // Doubling turns each 5-bit component into the 6-bit scale, so 31 becomes 62.
    return gr_find_closest_color(((rgb >> 10) & 31) * 2, ((rgb >> 5) & 31) * 2, (rgb & 31) * 2);
}
