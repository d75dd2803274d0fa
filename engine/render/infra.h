#pragma once
// Infravision: while the player sees heat, the texture mapper's fade table
// is swapped for one view for a table that pushes dark shades to one
// palette ramp and bright shades to another (always restored after the
// view, so the interface keeps its colours); on the GPU renderer with
// ImprovedInfravision each polygon carries a heat class instead.
#include <cstdint>

#include "engine/world/object.h"

constexpr int INFRA_FADE_SIZE = 34 * 256;
constexpr uint8_t PLAYER_STATE_INFRAVISION = 0x08;

// Zol_infra_heat, the heat view being drawn, is a screen switch of the
// shared game state.
extern uint8_t Normal_fade[INFRA_FADE_SIZE];
extern int Swapped;

// Before the view: 0 no infravision, 1 the fade table is installed, 2 the
// GPU heat view is asked for (gpu_ok: RGB textures granted, the renderer
// setting on and the renderer there).
int zol_infra_begin_view(int gpu_ok);
// The GPU heat view was asked for but no GPU view opened: the fade table.
void zol_infra_fallback(void);
// After the view: the normal fade table back.
void zol_infra_end_view(int gpu_view_on);
// Rewrites gr_fade_table from Normal_fade into the infravision table.
void zol_infra_build_fade(void);
// Heat classes: 0 cold, 1 warm, 2 glowing, 3 hot.
int zol_infra_object_heat(const object *obj);
int zol_infra_face_heat(int tmap1, int tmap2);
// Forgets the -infravision reading (tests).
void zol_infra_reset(void);
