// Setting and ending effects, and armour classes under effects.
#include "engine/spells/spelleffects.h"

#include "engine/base/msgsink.h"
#include "engine/base/translate.h"
#include "engine/character/character.h"
#include "engine/character/charstats.h"
#include "engine/character/derived.h"
#include "engine/creatures/objlog.h"
#include "engine/creatures/objrec.h"
#include "engine/data/tblrpg.h"
#include "engine/spells/casterval.h"
#include "engine/spells/extrafx.h"
#include "engine/spells/spellamount.h"
#include "engine/spells/spellbook.h"
#include "engine/spells/spelllog.h"
#include "engine/spells/spelltable.h"
#include "engine/spells/spelltime.h"
#include "engine/world/gamestate.h"
#include "engine/world/object.h"

// Changes the effect bits of objects and works out armour classes from them. A bit may have an end
// slot with the game time it stops at, so the functions here change bit and slot together, while a
// few kinds are kept apart and ended through zol_spell_extra_end. Rest and Dispel Magic go through
// the 32 bits and choose which to end. In the armour functions a lower class is better: a
// protection replaces the class only where it is lower, and the penalty of bit 27 is added last.
int Zol_fix_rest_effects = 1, Zol_fix_ulno_manual = 1;

static const char *who(const object *obj)
{
    return obj->type == OBJ_PLAYER ? "you" : zol_object_name(obj);
}

int zol_spell_set_effect(object *obj, uint32_t bits, fix duration, int keep_later, int announce)
{
    if (!obj || !bits)
        return 0;
    // Undefined for 0, which is why empty bits return above. Only the timer of the lowest bit is
    // written, though the whole mask is set.
    const int i = __builtin_ctz(bits);
    const int endless = duration >= FX_NO_END;
    // The addition is unsigned because the game clock may wrap; an endless effect stores the
    // marker itself, not a time.
    const fix end = endless ? FX_NO_END : (fix)((uint32_t)GameTime + (uint32_t)duration);
    int32_t *slot = zol_spell_end_slot(obj, i);
    // An effect without an end slot is just switched on, with no message and no log line.
    if (!slot) {
        obj->effects |= bits;
        return 1;
    }
    int keep = 0;
    // The old end counts only while the effect is running; a slot left from an effect that is off
    // is overwritten.
    if (keep_later && (obj->effects & bits)) {
        if (*slot == FX_NO_END)
            keep = 1;
        else if (Zol_fix_time_wrap)
            keep = duration < (fix)((uint32_t)*slot - (uint32_t)GameTime);
        else
            keep = end < *slot;
    }
    if (!keep)
        *slot = end;
    obj->effects |= bits;
    if (announce && obj->type == OBJ_PLAYER) {
        // 0x3bffff is just under 60 seconds in 16.16. Minutes are cut to whole ones, so 90 seconds
        // read as 1 minute.
        if (endless)
            zol_msg("%s.", zol_tr(Fx_name[i]));
        else if (duration > 0x3bffff)
            zol_msg("%s for %d minutes.", zol_tr(Fx_name[i]), (duration >> 16) / 60);
        else
            zol_msg("%s for %d seconds.", zol_tr(Fx_name[i]), duration >> 16);
    }
    zol_spell_log("spell: effect %s set on obj %d %s for %.1f seconds%s", Fx_name[i], zol_objnum(obj), who(obj),
                  endless ? -1.0 : duration / 65536.0, keep_later ? " (the later end stays)" : "");
    return 1;
}

void zol_spell_clear_effect(object *obj, uint32_t bits)
{
    if (!obj || !(obj->effects & bits))
        return;
    const int i = __builtin_ctz(bits);
    if (int32_t *slot = zol_spell_end_slot(obj, i))
        *slot = 0;
    obj->effects &= ~bits;
    zol_spell_log("spell: effect %s of obj %d %s taken away", Fx_name[i], zol_objnum(obj), who(obj));
}

void zol_spell_wake(object *obj)
{
    if (!obj || !(obj->effects & (1u << 26)))
        return;
    if (int32_t *slot = zol_spell_end_slot(obj, 26))
        *slot = 0;
    // Bit 2 goes together with the sleep bit 26, but only the slot of bit 26 is reset.
    obj->effects &= ~((1u << 26) | (1u << 2));
    if (obj->type == OBJ_ROBOT)
        zol_spell_creature_event(obj, 0x800);
    else if (obj->type == OBJ_PLAYER) {
        zol_msg("%s expired.", zol_tr("Sleep"));
        zol_spell_log("spell: message: %s expired.", "Sleep");
        zol_char_update();
        zol_spell_log("spell: the player has armor class %d", zol_char_armor_class());
    }
    zol_spell_log("spell: effect %s of obj %d %s ends at %.2f", "Sleep", zol_objnum(obj), who(obj), GameTime / 65536.0);
}

void zol_spell_restore_slots(void)
{
    if (Zol_fix_ulno_manual && ConsoleObject && (ConsoleObject->effects & (1u << 22))) {
        // The first refill under bit 22 only raises the counter to 1; the second ends the effect.
        // The bonus is zeroed and the maxima recomputed before the copy below, which would
        // otherwise fill slots from the old maxima.
        if (++Ulno_rest > 1) {
            zol_spell_log("spell: the rest ends Ulno's Mnemonic Enhancer (Zol_fix_ulno_manual)");
            zol_spell_clear_effect(ConsoleObject, 1u << 22);
            zol_msg("%s expired.", zol_tr("Ulno's Mnemonic Enhancer"));
            Ulno_bonus[0] = Ulno_bonus[1] = Ulno_bonus[2] = 0;
            Ulno_rest = 0;
            zol_spell_compute_slots();
        }
    }
    for (int k = 0; k < 2; k++)
        for (int l = 0; l < 9; l++)
            Zol_spell_slots_left[k][l] = Zol_spell_slots_max[k][l];
    const int32_t(&s)[2][9] = Zol_spell_slots_left;
    zol_spell_log("spell: the slots are full again (mage %d %d %d, cleric %d %d %d)", s[0][0], s[0][1], s[0][2],
                  s[1][0], s[1][1], s[1][2]);
}

void zol_spell_rest_effects(object *obj, uint32_t keep)
{
    if (!Zol_fix_rest_effects || !obj)
        return;
    zol_spell_extra_end(obj, 15, 0);
    int ended = 0;
    for (int b = 0; b < 32; b++) {
        const uint32_t m = 1u << b;
        if (!(obj->effects & m) || (keep & m))
            continue;
        const int32_t *slot = zol_spell_end_slot(obj, b);
        // Bits 9 and 17 end with the rest whatever their timer; another bit ends only if it has a
        // slot with a real end, so endless effects stay.
        if (b != 9 && b != 17 && !(slot && *slot != FX_NO_END))
            continue;
        zol_spell_log("spell: the rest ends %s of obj %d (Zol_fix_rest_effects)", Fx_name[b], zol_objnum(obj));
        zol_spell_end_effect(obj, b);
        ended++;
    }
    zol_spell_log("spell: the rest ended %d effects, effect bits now 0x%08x", ended, obj->effects);
}

void zol_spell_dispel(object *obj)
{
    if (!obj)
        return;
    // Ending one effect may change other bits, so each is ended only if it was there at the start
    // and still is. Bit 24 is spared.
    const uint32_t had = obj->effects;
    zol_spell_extra_end(obj, 15, 1);
    for (int b = 0; b < 32; b++)
        if (b != 24 && (had & (1u << b)) && (obj->effects & (1u << b)))
            zol_spell_end_effect(obj, b);
}

void zol_spell_end_contingency(object *obj)
{
    if (!obj)
        return;
    zol_spell_clear_effect(obj, 1u << 29);
    zol_spell_clear_effect(obj, 1u << 25);
    zol_spell_extra_end(obj, 3, 0);
}

int zol_spell_touch_counter(int spell)
{
    // Spell 22 sets the first counter and spell 52 the second, but only 52 returns 1.
    if (spell == 22 || spell == 52)
        Hold_count[spell == 52] = 1;
    return spell == 52;
}

int zol_spell_shield_ac(int against_missiles)
{
    if (Zol_fix_shield_ac)
        return against_missiles ? 2 : 4;
    return 3;
}

static int vestment(int level, int bounded)
{
    // Level 11 gives 5 - 6/3 = 3. Bounded, level 20 gives 0 and is held to 1, and level 1 gives 6
    // and is held to 5.
    int v = 5 - (level - 5) / 3;
    if (bounded)
        v = v > 5 ? 5 : v < 1 ? 1 : v;
    return v;
}

// The true level in the class that casts Magical Vestment.
static int vestment_level(void)
{
    const zol_char &c = Zol_char;
    if (!c.valid)
        return 1;
    const int cleric = zol_spell_has_flag(35, "cleric_use"), mage = zol_spell_has_flag(35, "mage_use");
    // Character levels are stored one below the true level, hence the + 1; a class the character
    // lacks gives 0, which ends as level 1.
    auto level_of = [&](int cls) { return c.class1 == cls ? c.level1 + 1 : c.class2 == cls ? c.level2 + 1 : 0; };
    const int lc = level_of(0);
    int other = 0;
    if (c.class1 >= 0 && c.class1 != 0)
        other = c.level1 + 1;
    else if (c.class2 >= 0 && c.class2 != 0)
        other = c.level2 + 1;
    int l;
    if (cleric && mage)
        l = lc > other ? lc : other;
    else if (cleric)
        l = lc;
    else
        l = other;
    return l > 0 ? l : 1;
}

int zol_spell_fx_ac_vs(uint32_t effects, int against_missiles)
{
    int ac;
    if (effects & (1u << 31))
        ac = vestment(vestment_level(), 1);
    else
        ac = effects & 1u ? 6 : 10;
    if (effects & (1u << 25)) {
        int cap = zol_spell_shield_ac(against_missiles);
        if (ac > cap)
            ac = cap;
    }
    return ac;
}

int zol_spell_fx_ac(uint32_t effects)
{
    return zol_spell_fx_ac_vs(effects, 0);
}

int zol_spell_player_ac_vs(int ac, int mode, int against_missiles)
{
    const object *p = ConsoleObject;
    if (!p || p->type != OBJ_PLAYER)
        return ac;
    const uint32_t fx = p->effects;
    // Mode 1 looks at bit 18 alone and skips the protections below.
    if (mode == 1)
        return fx & (1u << 18) ? ac - 2 : ac;
    if ((fx & 1u) && ac > 6)
        ac = 6;
    if (fx & (1u << 31)) {
        int v = vestment(Zol_char.valid ? zol_spell_char_level(35) : 1, 1);
        if (ac > v)
            ac = v;
    }
    if (fx & (1u << 25)) {
        int cap = zol_spell_shield_ac(against_missiles);
        if (ac > cap)
            ac = cap;
    }
    // Added after the caps so that they cannot swallow it: class 8 with bits 0 and 27 becomes 6,
    // then 10.
    if (fx & (1u << 27))
        ac += 4;
    return ac;
}

int zol_spell_player_ac(int ac, int mode)
{
    return zol_spell_player_ac_vs(ac, mode, 0);
}

static int creature_level(const object *c)
{
    if (c->id >= N_robot_types || c->id >= MAX_ROBOT_TYPES)
        return -1;
    const int hp = Monster_info[c->id].max_hit_points;
    if (hp < 8)
        return -1;
    // Eight hit points make a level, at most 18: 40 points give 5. Fewer than 8 give -1 above,
    // which the caller turns into class 6.
    return hp > 151 ? 18 : hp / 8;
}

int zol_spell_creature_ac_vs(const object *creature, int ac, int against_missiles)
{
    if (!creature)
        return ac;
    const uint32_t fx = creature->effects;
    // Unlike the player, a creature gets only the first of these protections that it has, even if
    // a later one would be better.
    if (fx & (1u << 31)) {
        const int l = creature_level(creature);
        // Levels 1 to 18 keep the unbounded value between 6 and 1 by themselves.
        const int v = l < 0 ? 6 : vestment(l, 0);
        if (v < ac)
            ac = v;
    } else if (fx & (1u << 25)) {
        const int cap = zol_spell_shield_ac(against_missiles);
        if (ac > cap)
            ac = cap;
    } else if ((fx & 1u) && ac > 6)
        ac = 6;
    if (fx & (1u << 27)) {
        // A creature's penalty stops at 10: class 8 becomes 12 and is held to 10.
        ac += 4;
        if (ac > 10)
            ac = 10;
    }
    return ac;
}

int zol_spell_creature_ac(const object *creature, int ac)
{
    return zol_spell_creature_ac_vs(creature, ac, 0);
}

int zol_spell_unseen(const object *target)
{
    if (!target || target->type != OBJ_ROBOT || !(target->effects & ((1u << 16) | (1u << 17))))
        return 0;
    // Bit 2 on the player reveals the creature at once. Otherwise it takes an intelligence above
    // 12 and a true level of 10 or more in either class.
    if (ConsoleObject && (ConsoleObject->effects & (1u << 2)))
        return 0;
    const zol_char &c = Zol_char;
    if (c.intel <= 12)
        return 1;
    const int l1 = c.level1 + 1, l2 = c.class2 >= 0 ? c.level2 + 1 : 0;
    return l1 < 10 && l2 < 10;
}
