#pragma once
// The four damage parts of a spell (plain, fire, acid, electricity), each
// its table's dice and its amount a caster level, with the target's
// immunities, resistances and its Protection From Fire pool. Fire or acid
// that gets through takes Regeneration off the target. Damage is counted in
// whole hit points here.
#include <cstdint>

#include "engine/data/tabletypes.h"

struct object;

// Repair switch (1 by default): a spell rolled without a count uses its
// table count instead of the last count given.
extern int Zol_fix_spell_dice;

int zol_spell_damage_roll(int spell, object *target, int level);
int zol_spell_damage_roll_count(int spell, object *target, int level, int part, int count);
int zol_spell_damage_dice(int spell, object *target, int level, int part, int count);
void zol_spell_dice_clear(void);
