#pragma once
// Side and face drawing: which sides of a listed segment are drawn, each
// side as one quad or two triangles, corner light (static, the reactor's
// flash, dynamic, headlight, capped at 1.0), the base or merged texture,
// flat colours for missing textures, solid effect texels, the detect-magic
// tint and the outline mode; the 3D reticle and the reactor's light pulse;
// the repair switches of the wall effects.
#include <cstdint>

#include "engine/2d/gr.h"
#include "engine/data/texmerge.h" // Zol_fix_wall_effects
#include "engine/g3/g3.h"
#include "engine/world/segment.h"

// Repairs of the release (1 by default; -origfx clears them): see-through
// glass windows, solid wall-effect textures, dimmed glass, and the marks of
// the textures that carry wall effects.
extern int Zol_fix_dim_glass, Zol_fix_glass_windows, Zol_fix_solid_effects;

extern fix flash_scale;
extern int Outline_mode;
extern canvas *reticle_canvas;

void render_segment(int segnum);
void render_side(segment *seg, int side);

// Palette index of a flat face: one of the palette's bright colours by the
// index, shaded by the light (never darker than row 6).
int zol_flat_color(int index, fix light);
// Forgets the bright colours, so the next flat face builds them from the
// palette again (tests).
void zol_flat_color_reset(void);

void draw_3d_reticle(fix eye_offset);
void free_reticle_canvas(void);
// Once per step: the reactor's light pulse while its destruction runs.
void flash_frame(void);
// Puts the pulse back at its start, angle 0 (tests).
void flash_reset(void);
void toggle_outline_mode(void);

// Editor aids: one edge of a side with a mark at a corner, a closed grey
// outline, and the switch of drawing only the current side.
void outline_seg_side(segment *seg, int side, int edge, int vert);
int toggle_show_only_curside(void);
