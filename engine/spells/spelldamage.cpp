// Spell damage, spell attack rolls and the saves against effects.
#include "engine/spells/spelldamage.h"

#include <cstdio>
#include <cstring>

#include "engine/base/msgsink.h"
#include "engine/base/settings.h"
#include "engine/base/strutil.h"
#include "engine/base/translate.h"
#include "engine/base/zrand.h"
#include "engine/character/character.h"
#include "engine/character/charstats.h"
#include "engine/character/xpmsg.h"
#include "engine/creatures/attack.h"
#include "engine/creatures/hurtcreature.h"
#include "engine/creatures/hurtplayer.h"
#include "engine/creatures/levelstart.h"
#include "engine/creatures/objlog.h"
#include "engine/creatures/objrec.h"
#include "engine/data/tblengine.h"
#include "engine/data/tblrpg.h"
#include "engine/gameplay/fireball.h"
#include "engine/spells/casterval.h"
#include "engine/spells/casting.h"
#include "engine/spells/spelldice.h"
#include "engine/spells/spellmissile.h"
#include "engine/spells/spellsave.h"
#include "engine/spells/spelllog.h"
#include "engine/spells/spelltable.h"
#include "engine/spells/spelltime.h"
#include "engine/world/gamestate.h"
#include "engine/world/object.h"
#include "engine/world/segment.h"
#include "engine/sound/digi.h"

// Turns a spell that reaches a target into a hit or miss, rolled damage, a save, lost hit points
// and a message. zol_spell_dice_damage makes the attack roll where the rules ask for one, rolls
// the dice and hands the sum to zol_spell_damage, which saves, hurts and reports. A bolt's second
// pass makes its own save first and then enters zol_spell_damage with the save switched off. The
// roll details build up in shared state between zol_xp_roll_clear and zol_xp_roll_say_spell, so
// the clear must come before the first roll. While a volley collects, results go to
// zol_spell_volley_add instead of being said at once.
fix Zol_spell_deal_full;
// Set to 1 when a save succeeds in zol_spell_damage, which never sets it back to 0. A caller that
// reads it must clear it before the hit, as zol_spell_bolt_again does.
int Zol_spell_deal_saved;
int Zol_spell_volley;
// Indexed by dexterity minus 1: 6 to 15 give 0, 16 gives 1, 17 and 18 give 2, 19 gives 3.
const int8_t Dex_missile[19] = {-6, -4, -3, -2, -1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1, 2, 2, 3};

// Spell numbers whose special rules are written into the code below, so they must stay in step
// with the spell table.
enum {
    SPELL_CAUSE_WOUNDS = 0,
    SPELL_MINUTE_METEORS = 37,
    SPELL_HAMMER = 58,
    SPELL_COLOR_SPRAY_ID = 6,
    SPELL_HOLD_UNDEAD = 23
};
constexpr int SPELL_HURT_EVENT = 0x100;

// The row is the damage kind passed to zol_spell_dice_damage. Column 0 is the key for the sides of
// a die, column 1 the key for the number of dice.
static const char *const Dice_keys[4][2] = {{"damage_dice", "#damage_dice"},
                                            {"fire_damage_dice", "#fire_damage_dice"},
                                            {"acid_damage_dice", "#acid_damage_dice"},
                                            {"elec_damage_dice", "#elec_damage_dice"}};

// ---- Spell damage ----

int zol_dex_missile_adjust(void)
{
    int d = Zol_char.dex;
    d = d < 1 ? 1 : d > 19 ? 19 : d;
    return Dex_missile[d - 1];
}

// Tests against both the highest segment in use and the array size, so a bad segment number leaves
// out the sound or clip instead of indexing past the end.
static int seg_ok(int seg)
{
    return seg >= 0 && seg <= Highest_segment_index && seg < MAX_SEGMENTS;
}

// The damage message of a hit (at most 159 characters, translated).
static void damage_message(int spell, const object *target, const object *caster, int damage, char *msg,
                           int *cause_wounds)
{
    // The text stays empty when a creature is hit by anything but the player, and callers test
    // msg[0] before printing.
    msg[0] = 0;
    *cause_wounds = 0;
    const char *name = zol_spell_name(spell);
    if (target->type == OBJ_ROBOT) {
        if (caster && caster->type == OBJ_PLAYER)
            std::snprintf(msg, 160, zol_tr("You cast %s on %s for %d damage."), name, zol_object_display_name(target),
                          damage);
        return;
    }
    // No caster, or a caster hurting itself, falls through to the plain "You took" line.
    if (caster && caster != target) {
        if (spell == SPELL_CAUSE_WOUNDS) {
            std::snprintf(msg, 160, zol_tr("%s cast Cause Serious Wounds on you for %d damage."),
                          zol_object_display_name(caster), damage);
            *cause_wounds = 1;
        } else if (caster->type == OBJ_LIGHT)
            std::snprintf(msg, 160, zol_tr("A trap hit you with %s for %d damage."), name, damage);
        else
            std::snprintf(msg, 160, zol_tr("%s cast %s on you for %d damage."), zol_object_display_name(caster), name,
                          damage);
    } else
        std::snprintf(msg, 160, zol_tr("You took %d damage."), damage);
}

// The hit sound and clip of the spell at a creature.
static void creature_hit_show(int spell, object *target)
{
    // A missing key yields -1, which fails the range tests below, so a spell without a sound or
    // clip simply shows none.
    if (!zol_spell_has_line(spell))
        return;
    const int sound = zol_spell_key_int(spell, "monster_hit_sound", -1);
    if (sound >= 0 && sound <= 5499 && seg_ok(target->segnum))
        digi_link_sound_to_pos2(sound, target->segnum, 0, &target->pos, 0, 0x8000, 0x1000000);
    const int clip = zol_spell_key_int(spell, "monster_hit_vclip", -1);
    if (clip >= 0 && clip <= 249 && clip < MAX_VCLIPS && Vclip[clip].num_frames > 0 && Vclip[clip].play_time > 0 &&
        seg_ok(target->segnum))
        object_create_explosion(target->segnum, &target->pos, 3 * F1_0, clip);
}

// Bit 0 of flags allows a save for half. Damage comes in whole points and is scaled by F1_0 only
// when dealt; the return value is what the damage routine reports, 0 if nothing was dealt.
fix zol_spell_damage(int spell, object *target, object *caster, int level, int damage, int flags)
{
    if (!target)
        return 0;
    const int player = target->type == OBJ_PLAYER;
    if (player && (target->effects & FX_INVULNERABILITY)) {
        damage = 0;
        Zol_spell_deal_full = 0;
    } else {
        // Keeps the amount before the save. With 15 damage and a made save this stays 15 while
        // damage becomes 7.
        Zol_spell_deal_full = damage;
        if (damage > 0) {
            if (flags & 1) {
                if (zol_spell_save_from(target, 4, caster)) {
                    Zol_spell_deal_saved = 1;
                    zol_xp_dmg_mult(2, "save for half");
                    // Integer division rounds down, so 1 point saved against becomes 0 and nothing
                    // is dealt. A made save also skips the interrupt that both other paths cause.
                    damage /= 2;
                } else
                    zol_spell_interrupt(target, 1);
            } else
                zol_spell_interrupt(target, 1);
        }
    }
    zol_xp_dmg_end(damage);
    if (target->type == OBJ_ROBOT) {
        // Sent even when the damage is 0, so a fully resisted hit still counts as an event for the
        // creature.
        zol_spell_creature_event(target, SPELL_HURT_EVENT);
        if ((target->effects & 1u) && damage > 0) {
            // A reference, so the changes below write straight to the creature's pool. The pool is
            // only worn down here; the damage itself goes on unreduced.
            fix &pool = obj_armor_pool(target);
            pool -= damage * F1_0;
            // A remainder below one whole point is dropped: a pool of 5.5 hit for 5 leaves 0.5 and
            // becomes 0.
            if (pool < F1_0)
                pool = 0;
            zol_spell_log("spell: the Armor pool of obj %d %s takes %.1f, left %.1f", zol_objnum(target),
                          zol_object_name(target), (double)damage, pool / 65536.0);
        }
    }
    char msg[160];
    int cause_wounds;
    damage_message(spell, target, caster, damage, msg, &cause_wounds);
    // Saved and put back after each call, not reset to 0, so a caller that already asked for quiet
    // keeps it.
    const int quiet = Zol_damage_quiet;
    fix done = 0;
    if (zol_spell_volley_collects(spell, caster, target)) {
        zol_spell_volley_add(spell, caster, target, 1, damage, msg);
        // Damage equal to the remaining points counts as a kill. The collected volley is then
        // flushed before the damage is dealt, so its report comes ahead of the death.
        const int kills = player ? damage * F1_0 >= zol_player_hit_points() : (fix)damage * F1_0 >= target->shields;
        if (damage > 0 && kills)
            zol_spell_volley_flush();
        Zol_damage_quiet = 1;
        if (damage > 0)
            done = player ? zol_damage_player_direct(target, caster, damage * F1_0)
                          : zol_damage_creature_direct(target, caster, damage * F1_0);
        Zol_damage_quiet = quiet;
    } else if (player || cause_wounds) {
        // The player is hurt first and told afterwards; the creature branch below shows the hit
        // and prints its message before dealing the damage.
        Zol_damage_quiet = 1;
        if (damage > 0)
            done = zol_damage_player_direct(target, caster, damage * F1_0);
        Zol_damage_quiet = quiet;
        if (msg[0])
            zol_msg("%s", msg);
    } else {
        creature_hit_show(spell, target);
        if (msg[0])
            zol_msg("%s", msg);
        Zol_damage_quiet = 1;
        if (damage > 0)
            done = zol_damage_creature_direct(target, caster, damage * F1_0);
        Zol_damage_quiet = quiet;
    }
    const int now = player ? f2i(zol_player_hit_points()) : f2i(target->shields);
    zol_spell_log("spell: '%s' level %d on obj %d %s: damage %d, done %d, hp now %d", zol_spell_name(spell), level,
                  zol_objnum(target), player ? "you" : zol_object_name(target), damage, f2i(done), now);
    // The roll details are said here only outside a volley.
    if (!zol_spell_volley_collects(spell, caster, target))
        zol_xp_roll_say_spell(caster, target, zol_spell_name(spell));
    return done;
}

// ---- Dice damage and attack rolls ----

static int caster_thac0(const object *caster)
{
    if (caster && caster->type == OBJ_PLAYER)
        return zol_char_thac0();
    if (zol_valid_creature(caster))
        return Monster_info[caster->id].thac0;
    // Anything that is neither the player nor a valid creature, such as no caster at all, attacks
    // with 20.
    return 20;
}

// A kind of 0 to 3 replaces that row's number of dice with count; a negative kind uses the spell's
// own numbers. The result is 0 for a missing target, or one that is neither creature nor player.
fix zol_spell_dice_damage(int spell, object *target, object *caster, int level, int kind, int count, int extra)
{
    if (!target || (target->type != OBJ_ROBOT && target->type != OBJ_PLAYER))
        return 0;
    // This loop only logs spell data that has dice but no sides; it changes nothing in the roll.
    for (int k = 0; k < 4; k++) {
        const int dice = kind == k ? count : zol_spell_key_int(spell, Dice_keys[k][1], 0);
        const int sides = zol_spell_key_int(spell, Dice_keys[k][0], 0);
        if (dice > 0 && sides <= 0)
            zol_spell_log("spell: '%s': %d dice with 0 sides (%s) add 0, the part for each level counts",
                          zol_spell_name(spell), dice, Dice_keys[k][0]);
    }
    const spell_rule *rule = zol_spell_rule(spell);
    zol_xp_roll_clear();
    if (Zol_fix_damage_save && rule && (rule->flags & ZOL_SR_ATTACK_ROLL)) {
        int bonus = 0;
        if (spell == SPELL_MINUTE_METEORS)
            bonus = 2;
        else if (spell == SPELL_HAMMER)
            bonus = level > 23 ? 3 : level / 6;
        // The miss has already been reported by the attack roll, so nothing is said here and no
        // damage dice are rolled.
        if (!zol_spell_attack_roll(spell, target, caster, caster_thac0(caster), bonus, 1, ""))
            return 0;
    }
    const int roll = kind < 0 ? zol_spell_damage_roll(spell, target, level)
                              : zol_spell_damage_roll_count(spell, target, level, kind, count);
    // Only records extra for the roll details; it joins the damage in the sum passed on below.
    if (extra)
        zol_xp_dmg_mod(extra, "undead");
    // A save for half is allowed by default. With the setting on, a damage spell keeps it only if
    // its rule says half.
    int save = 1;
    if (Zol_fix_damage_save && rule && rule->kind == ZOL_SK_DAMAGE)
        save = rule->save == ZOL_SS_HALF;
    return zol_spell_damage(spell, target, caster, level, extra + roll, save ? 1 : 0);
}

// Returns nonzero on a hit and leaves the roll details open for the damage that follows. On a miss
// it reports and returns 0.
int zol_spell_attack_roll(int spell, object *target, object *caster, int thac0, int bonus, int mode, const char *suffix)
{
    const int d20 = zol_rand() % 20 + 1;
    zol_xp_hit_start(d20);
    const int dex = Zol_fix_damage_save && caster && caster->type == OBJ_PLAYER ? zol_dex_missile_adjust() : 0;
    const char *name = zol_spell_name(spell);
    if (!suffix)
        suffix = "";
    int hit = 0;
    // A natural 1 misses without consulting the hit test, whatever the bonuses.
    if (d20 == 1) {
        zol_xp_hit_end(1, thac0, 0);
        zol_spell_log("spell: '%s'%s: attack roll d20 1: a natural 1 misses", name, suffix);
    } else {
        zol_xp_hit_mod(bonus, "spell");
        zol_xp_hit_mod(dex, "DEX");
        int ac = 10;
        // A natural 20 passes 100 in place of the sum, though the hit test still decides.
        // Otherwise a roll of 12 with bonus 2 and dexterity 1 passes 15.
        if (d20 == 20)
            hit = zol_hit_test_vs(target, caster, 100, thac0, &ac, mode);
        else
            hit = zol_hit_test_vs(target, caster, bonus + d20 + dex, thac0, &ac, mode);
        zol_spell_log("spell: '%s'%s: attack roll d20 %d%+d, dexterity %+d, against THAC0 %d and armor class %d: %s",
                      name, suffix, d20, bonus, dex, thac0, ac, hit ? "hit" : "miss");
        if (hit)
            return hit;
    }
    // Stays empty when neither side is the player, so creatures missing each other print no line.
    char msg[160];
    msg[0] = 0;
    if (caster && caster->type == OBJ_PLAYER)
        std::snprintf(msg, sizeof msg, zol_tr("You miss %s with %s."), zol_object_display_name(target), name);
    else if (target && target->type == OBJ_PLAYER)
        std::snprintf(msg, sizeof msg, zol_tr("%s misses you with %s."), zol_object_display_name(caster), name);
    if (zol_spell_volley_collects(spell, caster, target))
        zol_spell_volley_add(spell, caster, target, 0, 0, msg);
    else {
        if (msg[0])
            zol_msg("%s", msg);
        zol_xp_roll_say_spell(caster, target, name);
    }
    return 0;
}

// ---- Saves against effects and the bolt's second pass ----

int zol_spell_resisting_type(const object *creature)
{
    // Matches the start of the creature's name regardless of case, so renaming or adding a
    // creature can change who may save.
    if (!zol_valid_creature(creature))
        return 0;
    const char *n = Monster_info[creature->id].name;
    return str_caseprefix(n, "rf") || str_caseprefix(n, "rm") || str_caseprefix(n, "av") || str_caseprefix(n, "dro");
}

// Returns 1 when the target resists. A 0 means the effect takes hold, either after a failed save
// or because none was allowed.
int zol_spell_effect_save(int spell, object *target, object *caster, int target_level, int caster_level)
{
    const spell_rule *rule = zol_spell_rule(spell);
    if (!rule || rule->save == ZOL_SS_NONE || !target)
        return 0;
    // The limit is the caster's level, at most 5: a level 3 caster denies the save up to target
    // level 3, a level 9 caster up to 5.
    if (spell == SPELL_COLOR_SPRAY_ID && target_level <= (caster_level < 5 ? caster_level : 5))
        return 0;
    if (spell == SPELL_HOLD_UNDEAD && target_level <= 2)
        return 0;
    // Such spells grant a save only to certain targets; the rest return before any die is rolled.
    if (rule->flags & ZOL_SR_SAVE_CONDITION) {
        int may = 0;
        if (target->type == OBJ_PLAYER)
            may = Zol_char.valid &&
                  (Zol_char.race == 2 || (Zol_char.flags & 1) || Zol_char.class1 == 0 || Zol_char.class2 == 0);
        else
            may = zol_creature_cleric_level(target) > 0 || zol_spell_resisting_type(target);
        if (!may)
            return 0;
    }
    zol_xp_roll_clear();
    const int saved = zol_spell_save_from(target, 4, caster);
    // Passes no hit, no damage and no text, so the volley gets the save's roll without a message
    // of its own.
    if (zol_spell_volley_collects(spell, caster, target))
        zol_spell_volley_add(spell, caster, target, 0, 0, "");
    else
        zol_xp_roll_say_spell(caster, target, zol_spell_name(spell));
    return saved;
}

// Gives the target a new save when the bolt crosses it again, and deals the remaining part of the
// first roll if that fails.
int zol_spell_bolt_again(int spell, object *target, object *caster, int level, int roll)
{
    Zol_spell_deal_saved = 0;
    // Rounds up where the save's halving rounds down, so both parts add up to the roll: 15 splits
    // into 7 and 8.
    const int half = roll - roll / 2;
    if (!zol_spell_has_line(spell) || !target || (target->flags & (OF_EXPLODING | OF_SHOULD_BE_DEAD)) || half <= 0)
        return 0;
    if (target->type == OBJ_ROBOT) {
        // Less than one whole point left, or a running death animation, counts as dead already.
        if (target->shields < F1_0 || target->anim_state == ANIM_DIE)
            return 0;
    } else if (target->type == OBJ_PLAYER) {
        if (Player_is_dead || Zol_player_dead)
            return 0;
    } else
        return 0;
    const char *tn = target->type == OBJ_PLAYER ? "you" : zol_object_name(target);
    zol_xp_roll_clear();
    if (!zol_spell_save_from(target, 4, caster)) {
        zol_spell_log("spell: '%s' crosses obj %d %s again: the save fails, the other %d of the roll %d "
                      "(Zol_fix_bolt_pass)",
                      zol_spell_name(spell), zol_objnum(target), tn, half, roll);
        zol_xp_dmg_start(0, 0, half);
        // Flags are 0 because the save was just made; bit 0 would grant another and halve the part
        // again.
        return zol_spell_damage(spell, target, caster, level, half, 0);
    }
    Zol_spell_deal_saved = 1;
    zol_spell_log("spell: '%s' crosses obj %d %s again: the save is made again, no more damage (Zol_fix_bolt_pass)",
                  zol_spell_name(spell), zol_objnum(target), tn);
    // zol_spell_damage is not reached on this path, so the save's roll has to be said here.
    zol_xp_roll_say_spell(caster, target, zol_spell_name(spell));
    return 0;
}
