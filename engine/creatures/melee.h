#pragma once
// A creature's close-combat blows. The AI puts a creature into an attack
// animation; from then on weapon_test runs once a frame (from the creature
// physics step) and the blow lands only when the weapon point of the
// current frame reaches the player, or a breakable piece of scenery,
// through open space. A swing that began with the player in reach is
// committed: unless the player got farther than twice the reach, it is
// resolved once near the end of the swing. melee_hit resolves one blow on
// the player. Also the body radii that the missile tests use and the
// step-back test hook.
#include "engine/base/fix.h"

struct object;

// Repair switches (1 by default): a wall between a creature and its weapon
// point stops the blow; a swing begun in reach is committed.
extern int Zol_fix_melee_wall, Zol_fix_attack_commit;

// One blow of a creature (attacker) on the player's object (target).
void melee_hit(object *target, object *attacker);
// The per-frame weapon test of a creature under AI control.
void weapon_test(object *creature);
// Body radius and half height of an object for the missile tests.
void zol_query_radii(const object *obj, fix *radius, fix *half_height);
void zol_obj_test_stepback(int objnum, int dist);
