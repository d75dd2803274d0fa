#pragma once
// Solid scenery for the walking player: with improved physics the
// role-playing layer's scenery objects are upright boxes (from their
// model's points) or vertical cylinders (their body cylinder), built on
// demand in double precision. The walking body sweeps against them, stands
// on them, is pushed out of them and asks whether a point lies over one.
#include "engine/base/vecmat.h"

struct object;

struct solid_body {
    double cx, cz;                 // horizontal centre: the object's position
    double ux, uz;                 // first horizontal axis (unit)
    double vx, vz;                 // second horizontal axis (unit)
    double umin, vmin, umax, vmax; // the box in its axes, from the centre; 0 for a cylinder
    double radius;                 // rounding: 0 for a box, the cylinder's radius
    double bottom, top;
};

// 1 while scenery is solid: improved physics, the walking body and the
// role-playing objects all on.
int zol_solid_on(void);

// Kinds of a sweep contact.
constexpr int SOLID_SIDE = 1;
constexpr int SOLID_TOP = 2;    // landing on it
constexpr int SOLID_BOTTOM = 3; // the head against its underside

// 1 when the object is solid and its body valid (body filled).
int zol_solid_get(const object *obj, solid_body *body);
int zol_solid_is(const object *obj);
// 1 when the disc of radius r at (x, z) overlaps the footprint.
int zol_solid_inside(const solid_body *body, double x, double z, double r);
// The first solid that a vertical cylinder (radius, from start.y - down to
// start.y + up) moving by move meets: its object number with the fraction
// of the move, the contact normal and kind; -1 none.
int zol_solid_sweep(const fix_vector *start, const fix_vector *move, fix radius, fix down, fix up, fix *fraction,
                    fix_vector *normal, int *kind);
// The highest solid top in lo..hi under a body at pos: its object number,
// the height, the horizontal normal and the axis' distance outside the
// footprint; -1 none.
int zol_solid_support(const fix_vector *pos, fix radius, fix lo, fix hi, fix *height, fix_vector *normal,
                      fix *distance);
// The deepest solid (beyond 1/16) that the body stands in: its object
// number, the horizontal normal out of it and the depth; -1 none.
int zol_solid_overlap(const fix_vector *pos, fix radius, fix down, fix up, fix_vector *normal, fix *depth);
