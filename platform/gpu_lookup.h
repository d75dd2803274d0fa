#pragma once
// The palette lookups of the RGB view: the view palette, the fade table, the
// nearest palette colour of every RGB colour, the brightness weight of each
// fade row, and the transfer curve from the view palette to the screen's.

#include <GL/glcorearb.h>

#include <cstdint>

extern uint8_t View_pal[768];
extern int View_pal_set;

// Rebuilds the stale lookups: the nearest-colour table only when the view
// palette really changed, and the row weights.
void gpu_refresh_view_lookups(void);
// After a frame upload: the view-to-screen curve for the screen palette (RGB
// views with a view palette only), then the stale lookups.
void gpu_update_view_curve(const uint8_t *screen_palette);
// One channel (out[0], out[4], ...) of a 256-entry RGBA float curve from
// per-level sums and counts.
void gpu_build_curve(const double *sums, const int *counts, float *out);
// The curve of each channel from a source palette to the mean screen
// component of the entries of each source value (both 6-bit), alpha 1.
void gpu_palette_curve(const uint8_t *src, const uint8_t *dst, float *rgba);

// Palette index 0..254 nearest each 6-bit colour (index b * 4096 + g * 64 +
// r), by the weighted distance 3 dr^2 + 4 dg^2 + 2 db^2, ties to the lower
// index.
void gpu_nearest_table(const uint8_t *palette, uint8_t *table);

// Keeps the curve texture tex in step with a source and a screen palette
// (the copies it was built for and its valid flag); 1 when it was rebuilt.
int gpu_sync_curve(GLuint tex, uint8_t *kept_src, uint8_t *kept_dst, int *valid, const uint8_t *src,
                   const uint8_t *dst);
// The view curve texture's values as it holds them (read back after each
// fill: the driver's 16-bit floats), for the composer builds that read it
// from uniforms; Plut_held_set 0 until the texture was first filled.
extern float Plut_held[256 * 4];
extern int Plut_held_set;
// Widens a 6-bit palette into an RGBA8 256 x 1 texture (alpha 255).
void gpu_upload_palette(GLuint tex, const uint8_t *palette);

// Forgets the lookups (renderer shutdown).
void gpu_lookup_reset(void);
// Tests: how often the nearest-colour table was built.
int gpu_lookup_near_builds(void);
