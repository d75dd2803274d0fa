#pragma once
// Colour passes of the texture mapper: effect texels (glass and energy
// surfaces that show the frame behind and below them), the view's dim
// level, the recolouring tint, and the cache of solid copies of effect
// textures.
#include <cstdint>

#include "engine/2d/gr.h"

// Bitmap flag of textures that hold effect colours.
constexpr uint8_t BM_FLAG_FX_COLORS = 0x20;
constexpr int TMAP_TINT_RECOLOUR = 64;
constexpr int TMAP_SOLID_ENTRIES = 16;

extern int Tmap_fx_row;     // fade row of colour 207; the renderer moves it
extern int Tmap_dim_fx_fix; // effect texels stay effects in a dimmed view
extern int Tmap_dim_view, Tmap_dim;
extern uint8_t Tmap_dim_fade[34 * 256];
extern int Tmap_tint, Tmap_tint_on, Tmap_tint_fix;
extern uint8_t Tint_fade[34 * 256], Tint_lin_first[34 * 256], Tint_lin_rest[34 * 256];
extern int Tint_stale, Tint_dim, Tint_lin_cache;

struct tmap_fx_span_state {
    uint8_t *cur;
    uint8_t *below;
    uint8_t *below_start;
    uint8_t *below_end;
};

inline bool tmap_fx_is_effect(int c)
{
    return c == 78 || c == 79 || c == 109 || c == 110 || c == 111 || c == 190 || c == 191 || c == 207;
}
int tmap_fx_color_code(int c);
int tmap_fx_effect(int t);
int tmap_fx_color(int t, int behind, int below, int lin);
void tmap_fx_span_begin(tmap_fx_span_state *s, uint8_t *cur, int y);
int tmap_fx_next_below(tmap_fx_span_state *s);
void tmap_fx_fix_span(uint8_t *dest, const uint8_t *unlit, int n, const uint8_t *saved, int saved_len, int y);

void tmap_dim_set_view(int level);
void tmap_dim_polygon(int lit);
void tmap_tint_polygon(int lit);
const uint8_t *tmap_lit_fade(int lin);

bitmap *tmap_fx_solid_bitmap(bitmap *bm);
