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

// The last dice count given to each spell part, plus 1 (0 none).
extern int32_t Spell_dice_written[MAX_SPELL_TYPES][4];

int zol_spell_damage_roll(int spell, object *target, int level);
int zol_spell_damage_roll_count(int spell, object *target, int level, int part, int count);
int zol_spell_damage_dice(int spell, object *target, int level, int part, int count);
int zol_spell_dice_part(int spell, int part, const char *sides_key, const char *count_key, const char *level_key,
                        int level, int count);
void zol_spell_dice_clear(void);
