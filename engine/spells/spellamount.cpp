// Durations, amounts, missile counts and caster levels of spells.
#include "engine/spells/spellamount.h"

#include <cstdint>
#include <cstdlib>

#include "engine/character/character.h"
#include "engine/spells/casterval.h"
#include "engine/spells/spelllog.h"
#include "engine/spells/spelltable.h"
#include "engine/spells/spelltime.h"
#include "engine/world/object.h"

// Turns a spell id and a caster level into a duration, an amount, a missile count or a casting
// level. The tables are switches on the id, and the mode makes one formula give a roll, its
// minimum or its maximum. Rolling the missile count also starts the counters that the hold, sleep
// and slow effects use up target by target, so it has to run before those effects. Casting levels
// come from the class levels for the player and from zol_caster_level_for for creatures.
int Zol_fix_spell_hours = 1;
int Hold_count[2], Hold_undead_hd, Hold_undead_count, Sleep_pool, Slow_count;

// A die of n sides in the mode.
static int die(int n, int mode)
{
    if (mode == SPELL_MIN)
        return 1;
    if (mode == SPELL_MAX)
        return n;
    return std::rand() % n + 1;
}

// Whole seconds as 16.16, the product taken modulo 2^32.
static fix seconds(int s)
{
    // Unsigned, because 32768 seconds or more would overflow a signed 32-bit product; 60 seconds
    // give 3932160.
    return (fix)((uint32_t)s * 65536u);
}

static int Quiet;

static fix capped(int s)
{
    // Spell 25 at level 3 asks for 18000 seconds and gets 16383; at level 2 its 14400 seconds pass
    // unchanged.
    if (Zol_fix_spell_hours && s > SPELL_LONGEST_TIMER) {
        if (!Quiet)
            zol_spell_log("spell: %d seconds is above the longest timer: %d seconds (Zol_fix_spell_hours)", s,
                          SPELL_LONGEST_TIMER);
        return seconds(SPELL_LONGEST_TIMER);
    }
    return seconds(s);
}

fix zol_spell_time(int spell, int L, int mode)
{
    switch (spell) {
    case 1:
    case 18: return seconds((L + 1) * 60);
    case 3: return seconds(360);
    case 5:
    case 21:
    case 47:
    case 48: return seconds(L * 60 + 180);
    case 6: return seconds(mode == SPELL_MAX ? 480 : 60);
    case 7: return seconds(L * 60 + 120);
    case 8:
    case 9:
    case 26: return FX_NO_END;
    case 12:
    case 22:
    case 39:
    case 52: return seconds(L * 120);
    case 14:
    case 15:
    case 38:
    case 43:
    case 57:
    case 58: return seconds(L * 60);
    case 19: return seconds((L + die(6, mode)) * 600);
    case 20:
    case 29:
    case 30: return seconds(L * 600);
    case 23:
    case 44: return seconds((L + die(4, mode)) * 60);
    case 24: return seconds(L * 60 + 240);
    case 25: return capped(L * 3600 + 7200);
    case 27: return seconds((L + die(3, mode)) * 60);
    case 31: return seconds(L * 600 + 3600);
    case 35:
    case 45:
    case 46: return seconds(L * 300);
    case 50: return capped(L * 3600);
    case 51: return seconds(1800);
    case 53:
    case 56:
    case 61: return seconds(L * 180);
    case 54: return seconds(600);
    case 60: {
        int a = die(4, mode), b = die(4, mode), c = die(4, mode);
        return seconds(a + b + c);
    }
    default: return 0;
    }
}

fix zol_spell_time_quiet(int spell, int level, int mode)
{
    // The flag is shared by the whole file, so it must be 0 again before the next ordinary call,
    // or that call's cap would go unlogged.
    Quiet = 1;
    fix t = zol_spell_time(spell, level, mode);
    Quiet = 0;
    return t;
}

static int strength_die(void)
{
    if (!Zol_char.valid)
        return 4;
    // The first match wins: a character with classes 2 and 0 rolls the d8, not the d6.
    if (zol_char_has_class(2))
        return 8;
    if (zol_char_has_class(3) || zol_char_has_class(0))
        return 6;
    return 4;
}

int zol_spell_amount(int spell, int L, int mode)
{
    switch (spell) {
    case 1:
    case 10: return die(8, mode);
    case 2: return L + 8;
    case 11: return mode == SPELL_MIN ? 3 : mode == SPELL_MAX ? 17 : std::rand() % 15 + 3;
    case 22:
    case 52: return die(4, mode);
    case 23: return L;
    case 36: return L / 3;
    case 40: return L * 12;
    case 44: return 6;
    case 46: return 3;
    case 49: return die(4, mode) + L / 2;
    case 50: return die(strength_die(), mode);
    case 56: {
        // Level 15 with a roll of 4 makes 5 + 4 = 9, cut to 8 images.
        int n = L / 3 + die(4, mode);
        return n > 8 ? 8 : n;
    }
    default: return 0;
    }
}

int zol_spell_missiles(int spell, int L, int mode)
{
    // The minimum and maximum modes leave the counters alone, so asking for a range does not
    // disturb a cast in progress.
    if (mode == SPELL_ROLL) {
        if (spell == 22 || spell == 52) {
            int &c = Hold_count[spell == 52];
            c = die(4, mode);
            zol_spell_log("spell: Hold Person counter %d", c);
        } else if (spell == 23) {
            Hold_undead_hd = L;
            Hold_undead_count = die(3, mode);
            zol_spell_log("spell: Hold Undead counter %d, levels %d", Hold_undead_count, Hold_undead_hd);
        } else if (spell == 46) {
            // An even number from 4 to 16.
            Sleep_pool = 4 + 2 * (std::rand() % 7);
            zol_spell_log("spell: Sleep pool %d", Sleep_pool);
        } else if (spell == 47) {
            Slow_count = L;
            zol_spell_log("spell: Slow counter %d", Slow_count);
        }
    }
    switch (spell) {
    case 4: return 6;
    case 6: return die(6, mode);
    case 7: return L + die(4, mode);
    // Level 1 gives 1, level 8 gives 5, and higher levels stay at 5.
    case 33: return L / 2 + 1 > 5 ? 5 : L / 2 + 1;
    case 34: return die(3, mode);
    case 37: return L > 5 ? 5 : L;
    default: return 1;
    }
}

int zol_spell_char_level(int spell)
{
    const zol_char &c = Zol_char;
    int lm = 0, lc = 0;
    // lm is the level in a class other than 0 and lc the level in class 0. The second class is
    // looked at first, and a class the character lacks leaves its level at 0.
    if (c.class2 >= 0 && c.class2 != 0)
        lm = c.level2;
    else if (c.class1 != 0)
        lm = c.level1;
    if (c.class2 == 0)
        lc = c.level2;
    else if (c.class1 == 0)
        lc = c.level1;
    int cleric = zol_spell_has_flag(spell, "cleric_use"), mage = zol_spell_has_flag(spell, "mage_use");
    // With class 0 at 5 and another class at 3, a spell with both flags gives 5 + 1 = 6, and a
    // mage spell gives 3 + 1 = 4.
    if (cleric && mage)
        return (lm > lc ? lm : lc) + 1;
    if (cleric)
        return lc + 1;
    return lm + 1;
}

int zol_spell_player_level(int spell)
{
    return Zol_char.valid ? zol_spell_char_level(spell) : 1;
}

int zol_spell_object_level(const object *obj, int spell)
{
    if (!obj)
        return 1;
    if (obj->type == OBJ_ROBOT)
        return zol_caster_level_for(obj, spell);
    if (obj->type == OBJ_PLAYER && Zol_char.valid)
        return zol_spell_char_level(spell);
    return 1;
}

int zol_spell_caster_level(const object *obj, int spell)
{
    return zol_spell_object_level(obj, spell);
}
