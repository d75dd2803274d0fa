#pragma once
// Areas and cones: every object within the radius of a point and in sight
// of it takes the spell, with the exceptions of the caster's own Dispel
// Magic and of Color Spray (once per cast and object, within its reach);
// the light objects of the light spells; Burning Hands as a cone in front
// of its caster with five flames.
#include <cstdint>

#include "engine/base/vecmat.h"

struct object;

// Above 0 while a sweep applies a spell object after object.
extern int Area_depth;
// The Color Spray casts: a counter, each caster's last cast and the cast
// that last reached each object.
struct color_spray_record {
    int32_t signature, cast;
};

// The number of objects reached.
int zol_spell_area(int spell, const fix_vector *point, int seg, object *caster, int level);
// A direction of null: the caster's facing. The number reached.
int zol_spell_burning_hands(object *caster, int level, const fix_vector *direction);
// A new Color Spray cast of the caster.
void zol_spell_color_cast(const object *caster);
