// The facts of a spell at a caster level.
#include "engine/spells/spellfacts.h"

#include <climits>
#include <cstring>

#include "engine/character/character.h"
#include "engine/spells/spellamount.h"
#include "engine/spells/spelltable.h"
#include "engine/spells/spelltime.h"

// Works out what a spell does at a caster level and writes it to one flat record. The two entry
// points differ in the rule table they use, in whether they clear the record first and in whether
// the durations are logged; both end in build. The steps of build must keep their order, because
// later ones overwrite the save, area and range set earlier, and armour and acid kinds return
// before the damage dice. Where no range row applies, the range comes from the missile's speed and
// life.
const spell_range_row Spell_range[SPELL_RANGE_ROWS] = {
    {0, 30, 0},   {6, 20, 0},    {7, 360, 0},  {8, 360, 0},  {9, 180, 0},   {13, 360, 0},  {16, 30, 30},  {17, 120, 0},
    {22, 360, 0}, {23, 60, 0},   {28, 180, 0}, {30, 180, 0}, {31, 360, 0},  {32, 120, 30}, {33, 180, 30}, {34, 90, 0},
    {36, 540, 0}, {37, 210, 30}, {44, 90, 30}, {46, 90, 0},  {47, 270, 30}, {52, 360, 0},  {55, 180, 0},
};

enum {
    BURNING_HANDS = 4,
    COLOR_SPRAY = 6,
    CONFUSION = 7,
    FIREBALL = 16,
    HASTE = 21,
    HOLD_UNDEAD = 23,
    LIGHTNING_BOLT = 32,
    MAGIC_MISSILE = 33,
    MAGICAL_STONE = 34,
    PESK_ACID = 36,
    PESK_METEORS = 37,
    SLOW = 47,
    SPIRITUAL_HAMMER = 58
};

const spell_range_row *zol_spell_range_row(int spell)
{
    for (const spell_range_row &r : Spell_range)
        if (r.spell == spell)
            return &r;
    return nullptr;
}

static int imin(int a, int b)
{
    return a < b ? a : b;
}

// Values of the lines and levels go through 64 bits and are held to 32.
static int32_t clamp32(int64_t v)
{
    return v > INT_MAX ? INT_MAX : v < INT_MIN ? INT_MIN : (int32_t)v;
}

// A real of a line as 16.16, held to the range of fix.
static fix real_fix(double v)
{
    v *= 65536.0;
    // The limits are tested before the cast, since converting a double that does not fit an
    // integer is undefined.
    return v >= 2147483647.0 ? INT_MAX : v <= -2147483648.0 ? INT_MIN : (fix)v;
}

fix zol_spell_missile_life(int spell, int level)
{
    const spell_range_row *r = Zol_fix_spell_range ? zol_spell_range_row(spell) : nullptr;
    if (spell < 0)
        return 30 * F1_0;
    if (r) {
        // The distance in units, with a level below 1 taken as 1. Spell 33 at level 5 gives 2 x
        // (180 + 5 x 30) = 660.
        const int64_t c = 2 * ((int64_t)r->base + (int64_t)(level > 1 ? level : 1) * r->per_level);
        if (c > 0) {
            const double speed = zol_spell_key_real(spell, "speed", -1.0);
            const fix s = speed >= 0 ? real_fix(speed) : -1;
            if (s > 0) {
                // A larger distance would overflow the shift by 32 below.
                if (c > (INT64_MAX >> 32))
                    return INT_MAX;
                // Shifting by 32 and dividing by a 16.16 speed leaves 16.16 seconds: 660 units at
                // speed 100 last 6.6 seconds.
                int64_t life = (c << 32) / s;
                return life > INT_MAX ? INT_MAX : (fix)life;
            }
            // A missing, zero or negative speed counts as 100 units a second.
            return clamp32(c * F1_0 / 100);
        }
    }
    // Reached when the range repair is off, the spell has no row or its distance is not above 0.
    if (spell == LIGHTNING_BOLT)
        return 2 * F1_0;
    if (spell == PESK_ACID)
        return (level / 3 + 1) * 60 * F1_0;
    return 30 * F1_0;
}

void zol_spell_dice_kind(int spell, int level, int *kind, int *count, int *bonus_level)
{
    int k = -1, n = 0, l = level;
    switch (spell) {
    case FIREBALL: k = SPELL_DICE_FIRE, n = imin(level, 10); break;
    case LIGHTNING_BOLT: k = SPELL_DICE_ELEC, n = imin(level, 10); break;
    // A bonus level of 1 keeps the bonus of one missile flat; a higher caster gets more missiles
    // instead.
    case MAGIC_MISSILE: l = 1; break;
    // Two dice, and two more for each three full levels: level 7 gives 6.
    case PESK_ACID: k = SPELL_DICE_ACID, n = 2 * (level / 3) + 2; break;
    default: break;
    }
    if (kind)
        *kind = k;
    if (count)
        *count = n;
    if (bonus_level)
        *bonus_level = l;
}

static int32_t whole_seconds(fix t)
{
    // Parts of a second are dropped, so 90.5 seconds read as 90.
    return t >= FX_NO_END ? -1 : t >> 16;
}

// The base armour class and the two classes of the armour kinds.
static void armour_classes(uint32_t effect, int level, spell_facts *f)
{
    int base = effect & 1u ? 6 : 10;
    if (effect & (1u << 31)) {
        // The same rule as vestment in spelleffects.cpp with its bounds: level 11 gives 3.
        base = 5 - (level - 5) / 3;
        base = base < 1 ? 1 : base > 5 ? 5 : base;
    }
    const int slow = (effect & (1u << 27)) != 0;
    if (effect & (1u << 25)) {
        // With the shield repair a base of 6 gives 4 in melee and 2 against missiles. The 4 of bit
        // 27 comes after the cap, making them 8 and 6.
        f->ac_melee = imin(base, Zol_fix_shield_ac ? 4 : 3);
        f->ac_missile = imin(base, Zol_fix_shield_ac ? 2 : 3);
        if (slow)
            f->ac_melee += 4, f->ac_missile += 4;
    } else {
        f->ac_melee = f->ac_missile = slow ? base + 4 : base;
    }
}

static const char *const Dice_sides_key[SPELL_DICE_KINDS] = {"damage_dice", "fire_damage_dice", "acid_damage_dice",
                                                             "elec_damage_dice"};
static const char *const Dice_count_key[SPELL_DICE_KINDS] = {"#damage_dice", "#fire_damage_dice", "#acid_damage_dice",
                                                             "#elec_damage_dice"};
static const char *const Dice_level_key[SPELL_DICE_KINDS] = {"damage_level", "fire_damage_level", "acid_damage_level",
                                                             "elec_damage_level"};

static int build(const spell_rule *table, int spell, int level, spell_facts *f, int quiet)
{
    // 1, 2: the caster level and the list.
    if (level <= 0) {
        // A level of 0 or less asks for the player's own level in the spell, or 1 without a valid
        // character.
        level = 1;
        if (Zol_char.valid) {
            const int own = zol_spell_char_level(spell);
            if (own > 0)
                level = own;
        }
    }
    // Cleric is tested first, so a spell on both lists is shown as a cleric spell.
    f->list = zol_spell_has_flag(spell, "cleric_use") ? 1 : zol_spell_has_flag(spell, "mage_use") ? 0 : -1;
    f->level = zol_spell_level(spell);
    f->caster_level = level;
    // 3: casting, self-cast and the area.
    f->cast_time = zol_spell_cast_time(spell);
    f->self_cast = zol_spell_self_cast(spell);
    // For a spell under the prayer rule area and radius are not written and keep what the record
    // held.
    if (!zol_spell_prayer_rule(spell)) {
        f->area = zol_spell_is_area(spell);
        if (f->area)
            f->radius = clamp32((int64_t)zol_spell_key_int(spell, "radius", 0) +
                                (int64_t)zol_spell_key_int(spell, "level_radius", 0) * level);
    }
    // 4: range and missiles of a spell that flies.
    if (!f->self_cast) {
        const spell_range_row *r = Zol_fix_spell_range ? zol_spell_range_row(spell) : nullptr;
        const int table_range = r ? clamp32(2 * ((int64_t)r->base + (int64_t)level * r->per_level)) : 0;
        if (table_range > 0) {
            f->range = table_range;
        } else {
            const fix speed = real_fix(zol_spell_key_real(spell, "speed", 100.0));
            // The product of two 16.16 values has 32 fraction bits, so the shift leaves whole
            // units: speed 100 for 30 seconds gives 3000.
            const int64_t units = ((int64_t)speed * zol_spell_missile_life(spell, level)) >> 32;
            f->range = (int16_t)(uint16_t)(units & 0xffff);
        }
        int lo = 1, hi = 1;
        switch (spell) {
        case BURNING_HANDS:
            lo = hi = 6;
            // The repaired spell replaces the area and range found above with one missile of short
            // reach.
            if (Zol_fix_burning_hands) {
                f->area = f->radius = 0;
                f->range = 10;
                lo = hi = 1;
                f->reach = 1;
            }
            break;
        case COLOR_SPRAY: lo = 1, hi = 6; break;
        case CONFUSION: lo = clamp32((int64_t)level + 1), hi = clamp32((int64_t)level + 4); break;
        // One more missile for each two levels: level 7 gives 4, and from level 8 on it stays at
        // 5.
        case MAGIC_MISSILE: lo = hi = imin(level / 2 + 1, 5); break;
        case MAGICAL_STONE: lo = 1, hi = 3; break;
        case PESK_METEORS: lo = hi = imin(level, 5); break;
        default: break;
        }
        f->missiles_min = lo, f->missiles_max = hi;
    }
    // 5: the rule row.
    const spell_rule &row = table[spell];
    f->save = row.save;
    f->kind = row.kind;
    f->effect = (int32_t)row.effect;
    // With the damage save repair off the attack roll flag is hidden.
    f->flags = row.flags & (Zol_fix_damage_save ? 0xffff : ~ZOL_SR_ATTACK_ROLL);
    f->stopped_by = row.flags & ZOL_SR_STOPPED ? (int32_t)row.stopped_by : 0;
    // Without the repair every damage spell gets the save for half; with it the save of the row
    // stands.
    if (row.kind == ZOL_SK_DAMAGE && (!Zol_fix_damage_save || row.save == ZOL_SS_HALF))
        f->save = ZOL_SS_HALF;
    // 6: to-hit bonus and the level limit.
    if (spell == SPIRITUAL_HAMMER)
        f->hit_bonus = level >= 24 ? 3 : level / 6;
    else if (spell == PESK_METEORS)
        f->hit_bonus = 2;
    f->level_cap = row.flags & ZOL_SR_LEVEL_CAP ? zol_spell_amount(spell, level, SPELL_MAX) : -1;
    // 7: the save conditions, with the targets.
    f->save_level = -1;
    // Hold Undead and Color Spray set their own save limit, but only if the row allows a save; the
    // other spells depend on the row's condition flag.
    if (spell == HOLD_UNDEAD) {
        if (f->save != ZOL_SS_NONE)
            f->save_level = 2, f->save = ZOL_SS_SOME;
        f->targets_min = 1, f->targets_max = 3;
        f->levels_rule = Zol_fix_hold_undead_hd ? 1 : 0;
    } else if (spell == COLOR_SPRAY && f->save != ZOL_SS_NONE) {
        f->save = ZOL_SS_SOME;
        f->save_level = imin(level, 5);
    } else {
        if (f->save != ZOL_SS_NONE && (row.flags & ZOL_SR_SAVE_CONDITION))
            f->save = ZOL_SS_SOME;
        if (spell == SLOW || spell == HASTE)
            f->targets_min = f->targets_max = level;
        if (spell == HASTE)
            f->friends_only = Zol_fix_haste_friends;
    }
    // 8: bounces, durations, amounts.
    f->bounces = spell == LIGHTNING_BOLT;
    f->time_min = whole_seconds(quiet ? zol_spell_time_quiet(spell, level, SPELL_MIN)
                                      : zol_spell_time(spell, level, SPELL_MIN));
    f->time_max = whole_seconds(quiet ? zol_spell_time_quiet(spell, level, SPELL_MAX)
                                      : zol_spell_time(spell, level, SPELL_MAX));
    f->amount_min = zol_spell_amount(spell, level, SPELL_MIN);
    f->amount_max = zol_spell_amount(spell, level, SPELL_MAX);
    f->ac_melee = f->ac_missile = 99;
    // 9: the armour kinds.
    if (row.kind == ZOL_SK_AC || row.kind == ZOL_SK_ARMOR) {
        armour_classes(row.effect, level, f);
        return 1;
    }
    // 10: the acid arrows under their repair.
    if (spell == PESK_ACID && Zol_fix_pesk_acid) {
        // The same two dice of 4 that acid_rounds in spellframe.cpp rolls for each round.
        // Returning here skips the growing count of zol_spell_dice_kind.
        f->dice_count[SPELL_DICE_ACID] = 2;
        f->dice_sides[SPELL_DICE_ACID] = 4;
        f->save = ZOL_SS_NONE;
        f->kind = ZOL_SK_ACID;
        return 1;
    }
    // 11, 12: the damage dice.
    if (row.kind != ZOL_SK_DAMAGE)
        return 1;
    int over_kind, over_count, bonus_level;
    zol_spell_dice_kind(spell, level, &over_kind, &over_count, &bonus_level);
    for (int i = 0; i < SPELL_DICE_KINDS; i++) {
        f->dice_sides[i] = zol_spell_key_int(spell, Dice_sides_key[i], 0);
        // An override kind of -1 matches no index, so the counts come from the table. For a level
        // 12 Fireball the fire count is 10 instead.
        f->dice_count[i] = i == over_kind ? over_count : zol_spell_key_int(spell, Dice_count_key[i], 0);
        f->dice_bonus[i] = clamp32((int64_t)zol_spell_key_int(spell, Dice_level_key[i], 0) * bonus_level);
    }
    // 13: the undead die and the blindness near the point.
    if (spell == MAGICAL_STONE)
        f->undead_die = 4;
    // The area must be read after step 4, which may have cleared it.
    if ((row.flags & ZOL_SR_BLIND_POINT) && f->area)
        f->blind_near = 6, f->blind_time = 1800;
    return 1;
}

// Fills a cleared record for a spell with a table line; 1.
static int zol_spell_facts(int spell, int level, spell_facts *facts)
{
    if (!facts || spell < 0 || spell >= ZOL_SPELLS)
        return 0;
    return build(Spell_rule, spell, level, facts, 0);
}

// The table needs a row for each id below ZOL_SPELLS. The record is not cleared here, and build
// writes many fields only for some spells, so the caller must pass it zeroed.
int zol_spell_facts_from(const spell_rule *table, int spell, int level, spell_facts *facts)
{
    if (!table || !facts || spell < 0 || spell >= ZOL_SPELLS)
        return 0;
    return build(table, spell, level, facts, 1);
}

int zol_spell_get_facts(int spell, int level, spell_facts *facts)
{
    if (!facts)
        return 0;
    // Cleared before the line is looked up, so a failed call leaves zeros and not the facts of the
    // spell read before.
    std::memset(facts, 0, sizeof *facts);
    if (!zol_spell_has_line(spell))
        return 0;
    return zol_spell_facts(spell, level, facts);
}
