#pragma once
// The dice of every hit: a blow's or missile's damage from the player's
// weapon, a weapon item's dice or a creature's own dice, the extra fire
// damage of a weapon (with the rules of the Flame Tongue and the Mace of
// Disruption), the rat rule and the player's hurt sound; and the four
// damage parts of a spell (plain, fire, acid, electricity) with the
// target's immunities, resistances and its Protection From Fire pool. Fire
// or acid that gets through takes Regeneration off the target. Damage is
// counted in whole hit points here.
#include <cstdint>

#include "engine/base/fix.h"
#include "engine/data/tabletypes.h"

struct object;

// Weapon items with rules of their own.
constexpr int WEAPON_MACE_OF_DISRUPTION = 70;
constexpr int WEAPON_FLAME_TONGUE = 71;

// Repair switches (1 by default): a creature's missile does its own dice
// instead of the release's launcher rule; a spell rolled without a count
// uses its table count instead of the last count given.
extern int Zol_fix_creature_missile, Zol_fix_spell_dice;

// The damage of a blow or missile (attacker and target may be null; weapon
// -1 a natural attack).
int damage_dice(object *attacker, object *target, int weapon);
// The extra fire damage of a weapon hit; *damage may change (Mace of
// Disruption).
int zol_weapon_extra_damage(object *attacker, object *target, int weapon, int *damage);
// The fire damage left after the target's immunity, resistances and pool.
int zol_fire_part(object *target, int fire);

int zol_spell_damage_roll(int spell, object *target, int level);
int zol_spell_damage_roll_count(int spell, object *target, int level, int part, int count);
int zol_spell_damage_dice(int spell, object *target, int level, int part, int count);
void zol_spell_dice_clear(void);
