#pragma once
// The game palette and its lighting (fade) table, the displayed palette
// with gamma, flashes and timed fades, and the nearest-colour search.
#include <cstdint>

constexpr int GR_FADE_LEVELS = 34;
constexpr int GR_PALETTE_FILE_SIZE = 9472;
constexpr int GR_COLOR_CACHE_SIZE = 32;

// 256 entries of red, green, blue, 6 bits each (0..63).
typedef uint8_t palette[768];

struct color_record {
    uint8_t r, g, b, color_num; // r = 255: empty
};

extern palette gr_palette;                          // the table palette from the palette file
extern uint8_t gr_fade_table[GR_FADE_LEVELS * 256]; // row n: index at light row n
extern palette gr_current_pal;                      // last palette shown, without gamma
extern palette gr_dac_palette;                      // what is displayed (gamma, flashes, fades)
extern palette gr_pal_default;
extern int gr_palette_gamma_param;
extern uint8_t gr_palette_gamma;
extern uint8_t gr_palette_faded_out;
extern color_record Computed_colors[GR_COLOR_CACHE_SIZE];
extern int Num_computed_colors;
extern int last_r, last_g, last_b;

void gr_use_palette_table(const char *filename);
void gr_palette_set_gamma(int gamma);
int gr_palette_get_gamma(void);
void gr_palette_load(const uint8_t *pal);
void gr_palette_clear(void);
void gr_palette_step_up(int r, int g, int b);
int gr_palette_fade_out(const uint8_t *pal, int nsteps, int allow_keys);
int gr_palette_fade_in(const uint8_t *pal, int nsteps, int allow_keys);
void gr_palette_read(uint8_t *out);
int gr_find_closest_color(int r, int g, int b);
int gr_find_closest_color_current(int r, int g, int b);
int gr_find_closest_color_15bpp(int rgb);
// Empties the closest-colour cache (the count of used places stays).
void init_computed_colors(void);
