#pragma once
// The dice of every hit: a blow's or missile's damage from the player's
// weapon, a weapon item's dice or a creature's own dice, the extra fire
// damage of a weapon (with the rules of the Flame Tongue and the Mace of
// Disruption), the fire a target's immunities, resistances and Protection
// From Fire pool let through, the rat rule and the player's hurt sound.
// Damage is counted in whole hit points here. The spells' dice:
// spells/spelldice.h.
#include "engine/base/fix.h"

struct object;

// Weapon items with rules of their own.
constexpr int WEAPON_MACE_OF_DISRUPTION = 70;
constexpr int WEAPON_FLAME_TONGUE = 71;

// Repair switch (1 by default): a creature's missile does its own dice
// instead of the release's launcher rule.
extern int Zol_fix_creature_missile;

// The damage of a blow or missile (attacker and target may be null; weapon
// -1 a natural attack).
int damage_dice(object *attacker, object *target, int weapon);
// The extra fire damage of a weapon hit; *damage may change (Mace of
// Disruption).
int zol_weapon_extra_damage(object *attacker, object *target, int weapon, int *damage);
// The fire damage left after the target's immunity, resistances and pool.
int zol_fire_part(object *target, int fire);
