#pragma once
// Creature attacks: whether a creature goes into its attack state, what the
// attack frame of a non-melee creature does (a shot, a spell weapon, a
// touch, or the caster rules), and the movement of a spell caster in a
// fight. Melee blows come from the animation, not from here.
#include "engine/base/fix.h"
#include "engine/base/vecmat.h"

struct object;

// Goal ATAK or LOCK, or the goal left as it is.
void zol_ai_choose_attack(object *creature, fix dist, int after_recoil);
// The attack frame of a hostile non-melee creature, then its alert (1).
void zol_ai_fire(object *creature, fix dist);
void zol_ai_ranged_attack(object *creature, fix dist);
// A caster's movement in a fight toward (or away from) dir at dist.
void zol_ai_caster_move(object *creature, const fix_vector *dir, fix dist);
