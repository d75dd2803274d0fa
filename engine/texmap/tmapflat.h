#pragma once
// One-colour polygons: filled, or darkened through the fade table, and the
// texture mapper's flat fallback in the texture's average colour.
#include <cstdint>

#include "engine/2d/gr.h"
#include "engine/g3/g3.h"
#include "engine/texmap/ntmap.h"

extern uint8_t tmap_flat_color;
extern uint8_t tmap_flat_shade_value;
extern void (*scanline_func)(int y, fix xleft, fix xright);

void draw_tmap_flat(bitmap *bm, int nv, g3_point **points);
void gr_upoly_tmap(int nv, fix *verts);
void texture_map_flat(g3ds_tmap *t, int color);
void tmap_scanline_flat(int y, fix xleft, fix xright);
void asm_tmap_scanline_flat(void);
void asm_tmap_scanline_shaded(void);
