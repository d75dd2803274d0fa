#pragma once
// What the walking body stands on. With improved physics its bottom is a
// rounded cap, and the support is searched in double precision among the
// floor triangles and the edges of the solid sides of the nearby segments
// (at most 48 segments, 128 stored triangles, 40 search rounds per edge,
// nothing allocated) and among the solid scenery; without it one sphere
// is cast straight down.
#include "engine/base/vecmat.h"

struct object;

// A support found by the probe.
struct zol_cap_support {
    fix height;         // y at which the feet rest on it
    fix on_edge;        // 1 on an edge or a solid's rim, 0 on a face
    fix steepness;      // slope of the rounded bottom at the contact: 0 on a face, up to 1000.0
    fix drop;           // height above the highest face under the axis, at most 8.0
    fix_vector dir;     // horizontal unit direction from the contact toward the axis
    fix grad_x, grad_z; // height gradient of a supporting face
};

// The support of the last probe of the floor distance.
extern zol_cap_support Zol_cap_sup;
// The solid the body stands on, -1 none.
extern int Zol_stand_obj;

// The support under a body at (x, z) starting in segment seg: horizontal
// radius r, the position's height stand above the feet, the cap's height,
// the feet's height and the highest edge support. 1 with out filled, 0
// (out untouched) when nothing supports it.
int zol_floor_probe(fix x, fix z, int seg, fix r, fix stand, fix cap, fix feet, fix hi_edge, zol_cap_support *out);
// The feet's height above the support: 0 within 0.1, negative when sunk
// into it, 8.0 with nothing below within 8.0.
fix zol_get_floor_dist(object *obj);
