// Damage rolls of blows, missiles and spells.
#include "engine/creatures/dice.h"

#include <cstring>

#include "engine/base/vecmat.h"
#include "engine/base/zrand.h"
#include "engine/character/character.h"
#include "engine/character/charcombat.h"
#include "engine/character/xpmsg.h"
#include "engine/creatures/drawhelp.h"
#include "engine/creatures/hurtplayer.h"
#include "engine/creatures/objlog.h"
#include "engine/creatures/objrec.h"
#include "engine/data/tblrpg.h"
#include "engine/spells/casterval.h"
#include "engine/spells/extrafx.h"
#include "engine/spells/spellquery.h"
#include "engine/world/gamestate.h"
#include "engine/world/object.h"

// At 0, damage_dice passes a missile's roll through zol_char_creature_missile_damage before the
// bonus is added; otherwise the roll stands as it is.
int Zol_fix_creature_missile = 1;
// Game time before which the player's hurt sound does not play again.
static fix Player_hurt_sound_time;

constexpr fix HURT_SOUND_SPAN = F1_0;
constexpr fix HURT_SOUND_GAP = F1_0 / 4;
constexpr fix HURT_SOUND_VOLUME = 0x5555;
constexpr int MACE_HIT_DICE_MAX = 18;

static int zol_player_weapon_damage(int weapon, object *target)
{
    return zol_char_weapon_damage(weapon, target);
}

static int undead(const object *obj)
{
    return zol_valid_creature(obj) && (Monster_info[obj->id].flags & MONSTER_UNDEAD);
}

// Fire after the target's immunity and resistance (creature types), Resist
// Fire and the Protection From Fire pool.
static int fire_left(object *target, int fire)
{
    // Immunity ends it at once; the two halvings stack and round down, and the pool comes last. 20
    // points against a resistant creature with Resist Fire become 5, and a pool of 3 is then
    // emptied and lets 2 through.
    if (zol_valid_creature(target)) {
        uint32_t flags = Monster_info[target->id].flags;
        if (flags & MONSTER_FIRE_IMMUNE)
            return 0;
        if (flags & MONSTER_FIRE_RESISTANT)
            fire /= 2;
    }
    if (target->effects & FX_RESIST_FIRE)
        fire /= 2;
    if (target->effects & FX_PROT_FIRE) {
        int16_t &pool = obj_fire_absorb(target);
        int left = pool - fire;
        if (left >= 0) {
            pool = (int16_t)left;
            return 0;
        }
        pool = 0;
        return -left;
    }
    return fire;
}

// Spends the target's protection pool as fire_left does, so it should be called once for each lot
// of fire damage.
int zol_fire_part(object *target, int fire)
{
    return fire_left(target, fire);
}

// The Mace of Disruption on an undead: destroyed outright when 5 x its hit
// dice - 20 lies below a d100, else double damage.
static void mace_of_disruption(object *attacker, object *target, int *damage)
{
    // With 48 maximum hit points hd is 6 and the limit 10, so a roll of 1 to 10 doubles the damage
    // and 11 to 100 destroys. Up to 4 dice the limit is 0 or less and no roll spares the target;
    // the cap of 18 holds it at 70.
    int hd = Monster_info[target->id].max_hit_points / 8;
    hd = hd < 1 ? 1 : hd > MACE_HIT_DICE_MAX ? MACE_HIT_DICE_MAX : hd;
    int r = zol_rand() % 100 + 1;
    if (5 * hd - 20 >= r) {
        *damage *= 2;
        return;
    }
    fix_vector push;
    vm_vec_add(&push, &attacker->orientation.uvec, &attacker->orientation.fvec);
    vm_vec_copy_scale(&target->mtype.phys_info.velocity, &push, i2f(4 * Zol_char.str));
    *damage = f2i(target->shields);
    // Cleared after being copied into the damage, so the blow still reports the points the target
    // had left.
    target->shields = 0;
    target->effects = 0;
    zol_obj_log("attack: the Mace of Disruption destroys obj %d %s", (int)(target - Objects), zol_object_name(target));
}

// Returns the fire part for the caller to add, and may also rewrite the plain part through damage
// when the mace meets an undead. The Flame Tongue's bonus adds up: an undead that regenerates
// gives 2 + 4 = 6.
int zol_weapon_extra_damage(object *attacker, object *target, int weapon, int *damage)
{
    if (!target || !item_table_entry(OBJ_WEAPON, weapon))
        return 0;
    int creature = target->type == OBJ_ROBOT;
    int b = 0;
    if (weapon == WEAPON_FLAME_TONGUE) {
        if (target->effects & FX_REGENERATION)
            b = 2;
        if (undead(target))
            b += 4;
        if (creature)
            zol_spell_creature_event(target, 1);
    }
    if (weapon == WEAPON_MACE_OF_DISRUPTION && attacker && undead(target))
        mace_of_disruption(attacker, target, damage);
    int sides = weapon_int(weapon, "fire_damage_dice", 0), count = weapon_int(weapon, "#fire_damage_dice", 0);
    // Both the count and the sides are needed for a fire roll. Without them just the Flame
    // Tongue's bonus is returned, and it does not go through fire_left.
    if (sides <= 0 || count <= 0) {
        if (weapon != WEAPON_FLAME_TONGUE)
            return 0;
        if (b > 0)
            target->effects &= ~FX_REGENERATION;
        return b;
    }
    int fire = b + zol_roll_dice(count, sides);
    if (creature)
        zol_spell_creature_event(target, 1);
    int result = fire_left(target, fire);
    // Fire that gets past the protections ends regeneration; fire that is wholly absorbed leaves
    // it running.
    if (result > 0)
        target->effects &= ~FX_REGENERATION;
    return result;
}

// The player's grunt at a hit: at most one in a quarter second, the hard
// one for a blow above a sixteenth of the maximum hit points.
static void hurt_sound(object *player, int damage)
{
    // The stored time is set at most a quarter second ahead, so one more than a second ahead means
    // GameTime has gone back. It is dropped so that the sound does not stay silent until the clock
    // catches up.
    if (zol_time_cmp(Player_hurt_sound_time, GameTime) > HURT_SOUND_SPAN)
        Player_hurt_sound_time = 0;
    if (!zol_time_due(Player_hurt_sound_time, HURT_SOUND_SPAN))
        return;
    Player_hurt_sound_time = GameTime + HURT_SOUND_GAP;
    // With a maximum of 64 hit points the limit is 4, so 5 is the first hard blow.
    int hard = damage > f2i(zol_player_max_hit_points()) / 16;
    sound_at(player_type_sound(hard ? "hard_sound" : "hit_sound"), player->segnum, &player->pos, HURT_SOUND_VOLUME);
}

// A player's blow is left wholly to the character code. Otherwise the dice come from the weapon's
// table row or, without one, from the creature itself. Each change to the roll is passed to the
// zol_xp_dmg calls, whose entries add up to the result.
int damage_dice(object *attacker, object *target, int weapon)
{
    if (attacker && attacker->type == OBJ_PLAYER)
        return zol_player_weapon_damage(weapon, target);
    int count = 0, sides = 0, bonus = 0;
    const item_row *w = item_table_entry(OBJ_WEAPON, weapon);
    if (w && w->text_row >= 0) {
        count = tbl_int(w->text_row, "#damage_dice", 1);
        sides = tbl_int(w->text_row, "damage_dice", 6);
        bonus = tbl_int(w->text_row, "damage_bonus", 0) + zol_spell_hammer_bonus(attacker, weapon);
    } else if (zol_valid_creature(attacker)) {
        const monster_ext *e = &Monster_ext[attacker->id];
        sides = e->damage_dice;
        count = e->n_damage_dice;
        bonus = e->damage_bonus + ((attacker->effects & FX_STRENGTH) ? 1 : 0);
    }
    // With neither a weapon row nor a valid creature, this makes one die with one side, so the
    // roll is 1.
    if (sides <= 0)
        sides = 1;
    if (count <= 0)
        count = 1;
    int sum = zol_roll_dice(count, sides);
    zol_xp_dmg_start(count, sides, sum);
    int damage, result;
    if (weapon < 0) {
        damage = result = sum + bonus;
        zol_xp_dmg_mod(bonus, "");
    } else {
        int t = sum;
        if (!Zol_fix_creature_missile) {
            t = zol_char_creature_missile_damage(weapon, count, sides, sum);
            zol_xp_dmg_mod(t - sum, "launcher");
        }
        damage = t + bonus;
        zol_xp_dmg_mod(bonus, "");
        // zol_weapon_extra_damage may change damage, so the old value is kept to log the
        // difference.
        int before = damage;
        int e = zol_weapon_extra_damage(attacker, target, weapon, &damage);
        zol_xp_dmg_mod(damage - before, "");
        zol_xp_dmg_mod(e, "fire");
        result = damage + e;
    }
    if (target && target->type == OBJ_PLAYER)
        hurt_sound(target, damage);
    int rat = 0;
    if (damage > 0 && zol_valid_creature(attacker) && (Monster_info[attacker->id].flags & MONSTER_RAT)) {
        // The entry that brings the logged total down to the final 1: a result of 11 gives -10.
        rat = 1 - result;
        result = 1;
    }
    zol_xp_dmg_mod(rat, "rat");
    zol_xp_dmg_end(result);
    return result;
}
