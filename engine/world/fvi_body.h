#pragma once
// The vector cast's body tests while the role-playing objects run:
// creatures, the player and scenery are vertical cylinders (per animation
// frame where the model has the data), the walking player a capsule that
// reaches above and below the cast point; and the oriented-cylinder test
// that the role-playing layer's missiles and attacks call directly.
#include "engine/base/vecmat.h"

struct object;

// Repair switches (1 by default): the walking player's reach to items on
// the floor, the player's attack against pass-through creatures, and a
// missile entering a body through its top.
extern int Zol_fix_item_reach;
extern int Zol_fix_rat_hit;
extern int Zol_fix_body_ray;

// Distance along the move at the hit (at least 1), 0 for none; the hit
// point in intp. mover may be null.
fix zol_body_cast_test(fix_vector *intp, const fix_vector *p0, const fix_vector *p1, fix rad, object *obj,
                       object *mover);
// The same, a start inside the body counting as a hit at p0.
fix zol_object_hit_test(fix_vector *intp, const fix_vector *p0, const fix_vector *p1, fix rad, object *obj,
                        object *mover);
// The oriented cylinder of the object's model grown by rad (and its half
// height by add), in double precision; a sphere of rad + size without a
// usable model.
fix zol_body_query_test(fix_vector *intp, const fix_vector *p0, const fix_vector *p1, fix rad, fix add, object *obj);
