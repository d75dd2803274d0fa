// The attack roll and the hit test.
#include "engine/creatures/attack.h"

#include "engine/base/msgsink.h"
#include "engine/base/vecmat.h"
#include "engine/base/zrand.h"
#include "engine/behaviour/invis.h"
#include "engine/character/charcombat.h"
#include "engine/character/charstats.h"
#include "engine/character/thief.h"
#include "engine/character/xpmsg.h"
#include "engine/creatures/ailrec.h"
#include "engine/creatures/objlog.h"
#include "engine/creatures/objrec.h"
#include "engine/data/tblrpg.h"
#include "engine/spells/extrafx.h"
#include "engine/spells/spelleffects.h"
#include "engine/spells/spellquery.h"
#include "engine/world/gamestate.h"
#include "engine/world/object.h"

// Settles an attack in two stages. zol_attack_roll first deals with the cases that need no
// modifiers (sleeping or held target, player attacker, natural 20 or 1), then adds the attacker's
// own bonuses and hands the total to zol_hit_test_vs. That stage applies effects on both sides,
// compares the roll with THAC0 minus armour class, and lets mirror images and then stone skin take
// a blow that would land. Bonuses are reported to the roll record as they are added, so record and
// total must change together.
int Zol_fix_hold_hit = 1;
int Zol_fix_creature_strength = 1;

// Indexed directly by strength, so callers clamp first: strength 3 gives -3, strength 19 gives +3.
const int8_t Str_to_hit[20] = {0, -5, -3, -3, -2, -2, -1, -1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1, 1, 3};

int Hit_by_missile;

constexpr int TEXT_STRENGTH = 655;
constexpr int LEVITATE_MAX_PENALTY = 5;
static int zol_player_attack_roll(object *target, int weapon)
{
    return zol_char_attack_roll(target, weapon);
}

static int zol_player_armor_class(void)
{
    return zol_char_armor_class();
}

// A null object counts as not held, and with the switch at 0 a held target goes through the normal
// roll.
int zol_target_held(const object *obj)
{
    return Zol_fix_hold_hit && obj && (obj->effects & FX_HOLD) ? 1 : 0;
}

int zol_hit_by_missile(void)
{
    return Hit_by_missile;
}

static void end_slot_zero(object *obj, int bit)
{
    // The lookup may return no slot, hence the test; only the slot's value is zeroed here, not the
    // effects flag.
    if (int32_t *slot = zol_spell_end_slot(obj, bit))
        *slot = 0;
}

// The to-hit bonus of a creature attacker: the weapon's key, or the type's
// own bonus for a natural attack or a weapon without a line.
static int creature_weapon_bonus(const object *attacker, int weapon)
{
    const item_row *w = item_table_entry(OBJ_WEAPON, weapon);
    if (w && w->text_row >= 0)
        return tbl_int(w->text_row, "to_hit_bonus", 0);
    // Indexes the creature table by id, so the attacker must already be known to be a valid
    // creature.
    return Monster_ext[attacker->id].to_hit_bonus;
}

int zol_attack_roll(object *target, object *attacker, int weapon, int *roll)
{
    int n = zol_objnum(target);
    // Tested before the attacker is looked at, so it covers the player's attacks too. Returning
    // here skips the hit test, so neither mirror images nor stone skin can take the blow. The blow
    // also ends the sleep slot.
    if (target->effects & FX_SLEEP) {
        end_slot_zero(target, FXB_SLEEP);
        *roll = 0;
        zol_xp_roll_clear();
        return ATTACK_HIT;
    }
    if (zol_target_held(target)) {
        *roll = 0;
        zol_xp_roll_clear();
        zol_obj_log("attack: obj %d %s is held: hit with no roll", n, zol_object_name(target));
        return ATTACK_HIT;
    }
    if (attacker && attacker->type == OBJ_PLAYER) {
        *roll = 0;
        return zol_player_attack_roll(target, weapon);
    }
    int d20 = zol_rand() % 20 + 1;
    *roll = d20;
    zol_xp_hit_start(d20);
    // Returns before any modifier, so armour class, mirror images and stone skin play no part.
    if (d20 == 20) {
        zol_xp_hit_end(20, 0, ATTACK_NATURAL_20);
        return ATTACK_NATURAL_20;
    }
    int creature = zol_valid_creature(attacker);
    if (d20 == 1) {
        zol_xp_hit_end(1, 0, ATTACK_NATURAL_1);
        if (creature) {
            int r = zol_rand() % 20 + 1;
            // A fumble needs a second d20 above the creature's strength: with 15, a 16 to 20 makes
            // it flinch. A dead creature is left alone so that its state is not overwritten.
            if (r > Monster_info[attacker->id].str && obj_cur_state(attacker) != AIS_DEAD) {
                obj_cur_state(attacker) = AIS_FLIN;
                Ail[zol_objnum(attacker)].next_time = GameTime + FrameTime;
                zol_obj_log("attack: obj %d %s fumbles and flinches", zol_objnum(attacker), zol_object_name(attacker));
            }
        }
        return ATTACK_NATURAL_1;
    }
    int total, thac0;
    if (creature) {
        const monster_info *mi = &Monster_info[attacker->id];
        thac0 = mi->thac0;
        int b = creature_weapon_bonus(attacker, weapon) + zol_spell_hammer_bonus(attacker, weapon);
        total = d20 + b;
        zol_xp_hit_mod(b, "weapon");
        int s;
        if (Zol_fix_creature_strength) {
            // Keeps the index inside the table: strength 0 reads entry 1 (-5), strength 25 reads
            // entry 19 (+3).
            int str = mi->str < 1 ? 1 : mi->str > 19 ? 19 : mi->str;
            s = Str_to_hit[str];
        } else {
            s = zol_char_str_hit_bonus(mi->str, 100);
        }
        total += s;
        zol_xp_hit_mod(s, zol_xp_ability_tag(TEXT_STRENGTH));
        if (attacker->effects & FX_STRENGTH) {
            total += 1;
            zol_xp_hit_mod(1, "Strength spell");
        }
    } else {
        // Reached with no attacker or one that is not a valid creature, so no creature table may
        // be read here.
        thac0 = 20;
        int b = weapon_int(weapon, "to_hit_bonus", 0);
        total = d20 + b;
        zol_xp_hit_mod(b, "weapon");
    }
    *roll = total;
    int ac;
    // The roll goes by value: the caller's *roll keeps the total before the target's modifiers.
    // The armour class is not needed here and is dropped.
    return zol_hit_test_vs(target, attacker, total, thac0, &ac, Hit_by_missile);
}

// Protection From Evil of the target against a creature attacker: an
// extraplanar type's roll becomes 0, any other loses 2.
static void prot_evil_rule(int *roll, const object *attacker)
{
    // Cancels what has been added so far, Bless included: 13 + 1 becomes 0. Later modifiers still
    // count, and 0 can hit when the needed roll is 0 or less.
    int m = (Monster_info[attacker->id].flags & MONSTER_EXTRAPLANAR) ? -*roll : -2;
    *roll += m;
    zol_xp_hit_mod(m, "Protection From Evil");
}

static void mod(int *roll, int value, const char *reason)
{
    *roll += value;
    zol_xp_hit_mod(value, reason);
}

int zol_hit_test_vs(object *target, object *attacker, int roll, int thac0, int *ac_out, int missile)
{
    int blessed = attacker && (attacker->effects & FX_BLESS);
    int creature = zol_valid_creature(attacker);
    if (attacker && (attacker->effects & FX_LEVITATE)) {
        // The shift counts speed in quarter units: at rest the penalty is 1, at half a unit 3, and
        // from one unit up it stays at 5.
        int p = 1 + (vm_vec_mag_quick(&attacker->mtype.phys_info.velocity) >> 14);
        if (p > LEVITATE_MAX_PENALTY)
            p = LEVITATE_MAX_PENALTY;
        mod(&roll, -p, "levitating");
    }
    int ac;
    if (target->type == OBJ_PLAYER) {
        ac = missile ? zol_char_armor_class_vs(1) : zol_player_armor_class();
        if (creature) {
            // Hiding and weak invisibility do not add up: at most one -4 is taken.
            if (zol_thief_hidden_from(attacker))
                mod(&roll, -4, "hidden");
            else if (zol_invis_weak_vs(attacker))
                mod(&roll, -4, "weak invisibility");
            if (blessed)
                mod(&roll, 1, "Bless");
            if (target->effects & FX_PROT_EVIL)
                prot_evil_rule(&roll, attacker);
        } else if (attacker && blessed) {
            mod(&roll, 1, "Bless");
        }
    } else {
        if (zol_spell_unseen(target))
            mod(&roll, -4, "unseen");
        if (zol_valid_creature(target)) {
            ac = Monster_info[target->id].armor_class;
            if (blessed)
                mod(&roll, 1, "Bless");
            if ((target->effects & FX_PROT_EVIL) && creature)
                prot_evil_rule(&roll, attacker);
            if (zol_spell_prot_good_vs(target, attacker))
                mod(&roll, -2, "Protection From Good");
            // Attacking an extraplanar creature ends the attacker's own protection, even if the
            // blow then misses, because this runs before the comparison.
            if (attacker && (attacker->effects & FX_PROT_EVIL) &&
                (Monster_info[target->id].flags & MONSTER_EXTRAPLANAR))
                end_slot_zero(attacker, FXB_PROT_EVIL);
            ac = zol_spell_creature_ac_vs(target, ac, missile);
        } else {
            ac = 10;
            if (blessed)
                mod(&roll, 1, "Bless");
            if ((target->effects & FX_PROT_EVIL) && creature)
                prot_evil_rule(&roll, attacker);
        }
    }
    int n = zol_objnum(target);
    zol_obj_log("attack: armor class %d of obj %d %s against %s", ac, n, zol_object_name(target),
                missile ? "a missile" : "melee");
    if (attacker && (attacker->effects & FX_SLOW))
        mod(&roll, -4, "Slow");
    *ac_out = ac;
    // A lower armour class is harder to hit: THAC0 20 against class 5 needs 15, and a roll of
    // exactly 15 hits.
    int need = thac0 - ac;
    // Mirror images are asked only once the roll is good enough, so a plain miss never reaches
    // them.
    if (roll < need || zol_spell_mirror_takes(target, attacker)) {
        zol_xp_hit_end(roll, need, ATTACK_MISS);
        return 0;
    }
    if (target->effects & FX_STONESKIN) {
        // Uses up one charge per blow that would have landed; misses and blows taken by an image
        // cost none.
        obj_stoneskin_hits(target)--;
        if (target->type == OBJ_PLAYER) {
            zol_msg("You are protected by StoneSkin Spell.");
            palette_flash_add(0, 0, 16);
        } else {
            zol_msg("%s protected by StoneSkin Spell.", zol_object_display_name(target));
        }
        zol_obj_log("attack: the stone skin of obj %d %s takes the hit, %d left", n, zol_object_name(target),
                    obj_stoneskin_hits(target));
        // The caller gets 0 as for a miss; only the record tells an absorbed blow apart.
        zol_xp_hit_end(roll, need, ROLL_ABSORBED);
        return 0;
    }
    zol_xp_hit_end(roll, need, ATTACK_HIT);
    return 1;
}
