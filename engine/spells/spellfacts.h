#pragma once
// The facts of a spell at a caster level, as the description window, the
// rule check and the per-spell effects read them: its list, casting time,
// area and range, missiles, save, durations and amounts, damage dice by
// kind and the special values; the life of its missile (which sets its
// range), the range table of the range repair, and the damage-kind choice
// of the per-spell damage roll.
#include <cstdint>

#include "engine/base/fix.h"

struct spell_rule;

// Damage kinds of the dice entries.
enum { SPELL_DICE_PLAIN, SPELL_DICE_FIRE, SPELL_DICE_ACID, SPELL_DICE_ELEC, SPELL_DICE_KINDS };

struct spell_facts {
    int32_t list; // 1 cleric, 0 mage, -1 neither
    int32_t level;
    int32_t caster_level;
    int32_t cast_time; // seconds
    int32_t self_cast;
    int32_t area;
    int32_t radius;
    int32_t range;
    int32_t missiles_min, missiles_max;
    int32_t save; // ZOL_SS_ class
    int32_t kind;
    int32_t effect;
    int32_t time_min, time_max; // whole seconds, -1 no end
    int32_t amount_min, amount_max;
    int32_t ac_melee, ac_missile; // 99 unless an armour kind
    int32_t dice_count[SPELL_DICE_KINDS];
    int32_t dice_sides[SPELL_DICE_KINDS];
    int32_t dice_bonus[SPELL_DICE_KINDS];
    int32_t undead_die;
    int32_t hit_bonus;
    int32_t blind_near, blind_time;
    int32_t reach;
    int32_t flags;
    int32_t level_cap;  // -1 none
    int32_t save_level; // -1 none
    int32_t stopped_by;
    int32_t targets_min, targets_max;
    int32_t levels_rule;
    int32_t friends_only;
    int32_t bounces;
};
static_assert(sizeof(spell_facts) == 45 * 4, "45 int32 entries");

// The range table of the range repair: spell id, base, per level (range in
// units 2 x (base + per level x level)).
struct spell_range_row {
    int16_t spell, base, per_level;
};
constexpr int SPELL_RANGE_ROWS = 23;
extern const spell_range_row Spell_range[SPELL_RANGE_ROWS];
// The row of the spell, null without one.
const spell_range_row *zol_spell_range_row(int spell);

// The same from another rule table and with durations that log nothing
// (the rule check's).
int zol_spell_facts_from(const spell_rule *table, int spell, int level, spell_facts *facts);
// Clears the record; 0 for an id out of range or without a line, else the
// facts and 1.
int zol_spell_get_facts(int spell, int level, spell_facts *facts);
// The life of the spell's missile in 16.16 seconds.
fix zol_spell_missile_life(int spell, int level);
// The damage-kind override of the per-spell damage roll: kind index (-1
// none), dice count (0 none) and the level of the bonus.
void zol_spell_dice_kind(int spell, int level, int *kind, int *count, int *bonus_level);
