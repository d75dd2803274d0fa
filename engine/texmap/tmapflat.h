#pragma once
// One-colour polygons: filled, or darkened through the fade table, and the
// texture mapper's flat fallback in the texture's average colour.
#include <cstdint>

#include "engine/2d/gr.h"
#include "engine/g3/g3.h"
#include "engine/texmap/ntmap.h"

void draw_tmap_flat(bitmap *bm, int nv, g3_point **points);
void gr_upoly_tmap(int nv, fix *verts);
