// The player's attack and damage rolls and the small rolls beside them.
#include "engine/character/charcombat.h"

#include <cstring>

#include "engine/base/strutil.h"
#include "engine/base/translate.h"
#include "engine/base/zrand.h"
#include "engine/character/character.h"
#include "engine/character/charstats.h"
#include "engine/character/combatframe.h"
#include "engine/character/derived.h"
#include "engine/character/equip.h"
#include "engine/character/itemfacts.h"
#include "engine/character/itemuse.h"
#include "engine/character/xpmsg.h"
#include "engine/creatures/attack.h"
#include "engine/creatures/dice.h"
#include "engine/creatures/gear.h"
#include "engine/creatures/inventory.h"
#include "engine/creatures/objrec.h"
#include "engine/data/tblrpg.h"
#include "engine/data/tblstore.h"
#include "engine/spells/extrafx.h"
#include "engine/spells/spelldamage.h"
#include "engine/spells/spelltable.h"
#include "engine/world/gamestate.h"
#include "engine/world/object.h"
#include "engine/world/plotflags.h"
#include "engine/sound/digi.h"

// The attack roll and zol_char_weapon_thac0 both read the first two switches. Change the two
// functions together, or the THAC0 reported for a weapon no longer agrees with the roll.
int Zol_fix_thrown_str_hit = 1, Zol_fix_dex_missile = 1, Zol_fix_launcher_magic = 1;
// zol_char_weapon_damage reads this for the extra backstab damage, so the attack roll of a blow
// has to come before its damage roll.
int Zol_last_attack_roll;
// Both rolls read this flag and neither clears it, so it has to hold the same value through the
// attack roll and the damage roll of one blow.
int Zol_backstab;

namespace {

constexpr int TEXT_STRENGTH = 655, TEXT_DEXTERITY = 656;
constexpr int SOUND_LUCK = 2216, SOUND_CRITICAL = 3001;
constexpr int FLAG_LUCK = 77;
constexpr int POTION_LUCK = 4;
constexpr int WEAPON_BACKSTAB = 45;

// Only a missing character gets the 1d2 dice here; with one, the dice stay 0 for
// zol_char_attack_setup to fill in.
void attack_default(char_attack *a)
{
    std::memset(a, 0, sizeof *a);
    a->weapon = -1;
    a->melee = 1;
    a->wait = F1_0;
    a->thac0 = Zol_char.valid ? zol_char_thac0() : 20;
    if (!Zol_char.valid)
        a->dice = 1, a->sides = 2;
}

// The character's attack with a weapon id (the default without one).
void attack_of(int weapon, char_attack *a)
{
    // The defaults go in first because the setup is skipped without a character. The weapon then
    // stays -1, whatever id was asked for, and callers treat the attack as bare hands.
    attack_default(a);
    if (Zol_char.valid)
        zol_char_attack_setup(weapon, a);
}

int text_line(int weapon)
{
    const item_row *row = item_table_entry(ITEM_WEAPON, weapon);
    return row ? row->text_row : -1;
}

// The Potion of Luck's chance of this roll; the potion is used up when it
// comes.
int luck_comes(void)
{
    // Leaving before the coin means no random number is drawn while the potion is not active.
    if (!Potion[POTION_LUCK])
        return 0;
    // The coin is a random bit, or else the lowest bit of GameTime, which gives the same answer to
    // every roll made at the same game time.
    int coin = Zol_fix_luck_coin ? (zol_rand() & 1) : (int)(GameTime & 1);
    if (!coin)
        return 0;
    // The potion entry and the script flag are cleared together. One potion gives one lucky roll,
    // so luck spent on the attack roll is gone when the damage is rolled.
    Potion[POTION_LUCK] = 0;
    digi_play_sample(SOUND_LUCK, F1_0);
    zol_script_set_gflag(FLAG_LUCK, 0);
    return 1;
}

int str_hit(void)
{
    return Zol_char.valid ? zol_char_str_hit_bonus(Zol_char.str, Zol_char.exceptional) : 0;
}
int str_damage(void)
{
    return Zol_char.valid ? char_str_damage(Zol_char.str, Zol_char.exceptional, zol_char_has_class(2)) : 0;
}

int is_creature(const object *o)
{
    return o && o->type == OBJ_ROBOT;
}

} // namespace

// ---- The launcher ----

// The inventory entry of the launcher a missile weapon needs (the bow for
// an "arrow" weapon, else the crossbow) when it is valid, else -1.
static int zol_char_launcher_entry(int weapon)
{
    // A weapon without a text row has no "arrow" flag, so it looks at the crossbow slot.
    int line = text_line(weapon);
    int arrow = line >= 0 && bm_tbl_has_flag(line, "arrow");
    const zol_item_ref &r = Zol_char.worn[arrow ? WORN_BOW : WORN_CROSSBOW];
    // The reference has to be an inventory position below the current count before it can index
    // Zol_inventory; an empty slot (negative index) or a spell list entry gives -1.
    if (r.list != 0 || r.index < 0 || r.index >= Zol_n_inventory)
        return -1;
    item_facts f;
    return zol_item_get(Zol_inventory[r.index].kind, Zol_inventory[r.index].id, &f) ? r.index : -1;
}

static int launcher_hit(int weapon)
{
    // No launcher counts as a bonus of 0, so callers can add the result without a test of their
    // own.
    int e = zol_char_launcher_entry(weapon);
    item_facts f;
    return e >= 0 && zol_item_get(Zol_inventory[e].kind, Zol_inventory[e].id, &f) ? f.to_hit : 0;
}

int zol_char_str_hit_bonus(int strength, int percentage)
{
    // The two limits keep the lookup below within strengths 1 to 19. The percentage plays no part
    // outside that range.
    if (strength < 1)
        return -5;
    if (strength > 19)
        return 3;
    return char_str_hit(strength, percentage, zol_char_has_class(2));
}

int zol_char_launcher_magic(int weapon)
{
    if (!Zol_fix_launcher_magic || weapon < 0 || weapon >= N_weapon_types)
        return 0;
    int line = text_line(weapon);
    if (line < 0)
        return 0;
    char v[32];
    if (!bm_tbl_get(line, "attack_type", v, sizeof v) || !str_caseeq(v, "PROJECTILE"))
        return 0;
    if (tbl_int(line, "thrown", 0) != 0 && Zol_fix_thrown_launcher)
        return 0;
    // Only a to-hit bonus above 0 counts as magic; a launcher with a bonus of 0 or a penalty
    // answers 0.
    return launcher_hit(weapon) > 0;
}

// ---- The attack roll ----

int zol_char_attack_roll(object *target, int weapon)
{
    // This number is drawn before the coin of the Potion of Luck and is used up even when luck
    // replaces it. Moving the draw would change the sequence of random numbers that follows.
    int r = zol_rand();
    char_attack a;
    attack_of(weapon, &a);
    int d;
    if (luck_comes()) {
        zol_char_log("attack roll: the Potion of Luck gives a natural 20");
        d = 20;
    } else {
        d = r % 20 + 1;
    }
    Zol_last_attack_roll = d;
    zol_xp_hit_start(d);
    // A natural 20 returns before any modifier, THAC0 or armor class is looked at, so it hits
    // every target, and also when there is none.
    if (d == 20) {
        zol_xp_hit_end(20, 0, ATTACK_NATURAL_20);
        zol_xp_message("You made a critical hit!");
        digi_play_sample(SOUND_CRITICAL, F1_0);
        zol_char_log("attack roll: d20 %d: %d", 20, 2);
        return ATTACK_NATURAL_20;
    }
    if (d == 1) {
        // A second d20 is set against dexterity. With dexterity 12, a 13 to 20 drops the weapon
        // and a 1 to 12 only fumbles. Without a character dexterity counts as 0, so the drop
        // branch is always taken.
        int e = zol_rand() % 20 + 1;
        zol_xp_hit_end(1, 0, ATTACK_NATURAL_1);
        zol_xp_message("You made a critical fumble!");
        digi_play_sample(SOUND_CRITICAL, F1_0);
        int dex = Zol_char.valid ? Zol_char.dex : 0;
        if (dex < e) {
            zol_char_log("attack roll: fumble, d20 %d above dexterity %d: the weapon falls", e, dex);
            // A held hammer belongs to the spell and not to the inventory, so the spell is ended
            // in place of dropping an item.
            if (zol_spell_hammer_held())
                zol_spell_hammer_end();
            else
                zol_char_drop_weapon();
        } else {
            static const char *const Fumble_text[3] = {"You lost your balance!", "Your weapon was entangled!",
                                                       "The wind was knocked out of you!"};
            int t = zol_rand();
            zol_combat_fumble();
            const char *m = Fumble_text[t % 3];
            zol_xp_message("%s", zol_tr(m));
            zol_char_log("attack roll: fumble, d20 %d not above dexterity %d: %s", e, dex, m);
        }
        zol_char_log("attack roll: d20 %d: %d", 1, -1);
        return ATTACK_NATURAL_1;
    }
    // For melee a.to_hit already holds the strength bonus; for missiles it holds the launcher and
    // gloves bonuses but not strength or dexterity. The branches below split it for the roll
    // record and add to the total only what is not yet in it. A melee d20 of 12 with to_hit 3, of
    // which strength is 1, totals 15 and is recorded as bonus 2 and strength 1.
    int total = d + a.to_hit;
    int S = str_hit();
    const char *str_tag = zol_xp_ability_tag(TEXT_STRENGTH);
    if (a.melee) {
        zol_xp_hit_mod(a.to_hit - S, "bonus");
        zol_xp_hit_mod(S, str_tag);
        if (Zol_backstab) {
            total += 4;
            zol_xp_hit_mod(4, "backstab");
        }
    } else if (a.weapon >= 0) {
        int L = a.thrown && Zol_fix_thrown_launcher ? 0 : launcher_hit(a.weapon);
        int G = zol_char_gloves_bonus(a.weapon, a.thrown, 0);
        zol_xp_hit_mod(a.to_hit - L - G, "bonus");
        zol_xp_hit_mod(L, "launcher");
        zol_xp_hit_mod(G, "gloves");
        if (Zol_fix_thrown_str_hit && a.thrown) {
            total += S;
            zol_xp_hit_mod(S, str_tag);
        }
        if (Zol_fix_dex_missile) {
            int D = zol_dex_missile_adjust();
            total += D;
            zol_xp_hit_mod(D, zol_xp_ability_tag(TEXT_DEXTERITY));
        }
    }
    if (target && weapon == WEAPON_FLAME_TONGUE) {
        // The two bonuses add up: an undead target that regenerates gives 6. The creature test has
        // to come before target->id indexes Monster_info.
        if (target->effects & FX_REGENERATION) {
            total += 2;
            zol_xp_hit_mod(2, "Flame Tongue");
        }
        if (zol_valid_creature(target) && (Monster_info[target->id].flags & MONSTER_UNDEAD)) {
            total += 4;
            zol_xp_hit_mod(4, "Flame Tongue");
        }
    }
    if (target && zol_gear_frost_brand(weapon) && zol_valid_creature(target) && zol_gear_fire_creature(target->id)) {
        total += 3;
        zol_xp_hit_mod(3, "Frost Brand");
    }
    int result, ac = 10;
    if (target) {
        int m = zol_hit_by_missile();
        result = zol_hit_test_vs(target, ConsoleObject, total, a.thac0, &ac, m);
    } else {
        // Armor class 10 stands in for the absent target, so THAC0 20 needs a total of 10. The hit
        // record is closed here because zol_hit_test_vs is not called on this path.
        result = total >= a.thac0 - 10;
        zol_xp_hit_end(total, a.thac0 - 10, result);
    }
    zol_char_log("attack roll: d20 %d, roll %d against THAC0 %d and armor class %d: %d%s", d, total, a.thac0, ac,
                 result, Zol_backstab ? " (backstab)" : "");
    return result;
}

// ---- The damage roll ----

int zol_char_weapon_damage(int weapon, object *target)
{
    int total, F = 0, A = 0, E = 0;
    char_attack a;
    attack_of(weapon, &a);
    if (!Zol_char.valid) {
        int roll = zol_rand() % 2 + 1;
        zol_xp_dmg_start(1, 2, roll);
        zol_xp_dmg_mod(0, nullptr);
        total = roll;
        zol_char_log("damage roll: %dd%d + %d: %d, fire %d", 1, 2, 0, total, 0);
        int final_damage = total < 0 ? 0 : total;
        zol_xp_dmg_end(final_damage);
        return final_damage;
    }
    int dice = 0;
    if (a.dice > 0 && a.sides > 0)
        for (int i = 0; i < a.dice; i++)
            dice += zol_rand() % a.sides + 1;
    zol_xp_dmg_start(a.dice, a.sides, dice);
    total = dice;
    int LD = 0, GD = 0, SD = str_damage();
    // Bare hands add a.damage whole and return here, so luck, the backstab multiplier and the
    // weapon extras below never apply to them.
    if (a.weapon < 0) {
        total += a.damage;
        zol_xp_dmg_mod(a.damage, nullptr);
        zol_char_log("damage roll: %dd%d + %d: %d, fire %d", a.dice, a.sides, a.damage, total, 0);
        int final_damage = total < 0 ? 0 : total;
        zol_xp_dmg_end(final_damage);
        return final_damage;
    }
    item_facts f;
    int own_bonus = zol_item_get(ITEM_WEAPON, a.weapon, &f) ? f.damage_bonus : 0;
    // The launcher and gloves parts are added before the backstab step and so are multiplied by
    // it; the weapon's own bonus and strength come after it and are not.
    if (!a.melee) {
        LD = zol_char_launcher_bonus(a.weapon, a.thrown, own_bonus);
        GD = zol_char_gloves_bonus(a.weapon, a.thrown, 1);
        total += LD;
        zol_xp_dmg_mod(LD, "launcher");
        if (GD) {
            total += GD;
            zol_xp_dmg_mod(GD, "gloves");
            zol_char_log("damage roll: the Gloves of the Archer add %d", GD);
        }
    }
    if (luck_comes()) {
        // Only the dice are raised to their maximum: 2d6 that rolled 7 adds 5, and bonuses already
        // in the total stay. Coming before the backstab step, the raised roll is multiplied too.
        int top = a.dice * a.sides;
        total += top - dice;
        zol_xp_dmg_mod(top - dice, "luck");
        zol_char_log("damage roll: the Potion of Luck gives the highest roll");
    }
    if (Zol_backstab) {
        // Levels are stored from 0, hence the + 1. When the first class is not thief, the second
        // slot's level is used. Whole division gives factor 2 for levels 1 to 4, 3 for 5 to 8 and
        // 4 for 9 to 12; an assassin weapon adds 1.
        int level = (Zol_char.class1 == 3 ? Zol_char.level1 : Zol_char.level2) + 1;
        int factor = (level + 7) / 4 + (zol_gear_assassin(a.weapon) ? 1 : 0);
        total *= factor;
        zol_xp_dmg_mult(factor, "backstab");
        // This weapon adds 3 to 6 points after the multiplication when the attack roll was a
        // natural 19 or 20.
        if (a.weapon == WEAPON_BACKSTAB && Zol_last_attack_roll > 18) {
            int more = zol_rand() % 4 + 3;
            total += more;
            zol_xp_dmg_mod(more, "backstab");
            zol_xp_message("Your backstab was very successful!");
        } else {
            zol_xp_message("Your backstab was successful!");
        }
        zol_char_log("damage roll: backstab, times %d", factor);
    }
    // a.damage includes parts that are added and recorded on their own, so they are taken out here
    // to avoid counting them twice. Melee damage 5 with strength 2 adds 3 now and the 2 in the
    // strength step below.
    int weapon_part = a.melee ? a.damage - SD : a.damage - LD - GD;
    total += weapon_part;
    zol_xp_dmg_mod(weapon_part, "weapon");
    if (is_creature(target) && zol_valid_creature(target) && zol_gear_frost_brand(a.weapon) &&
        zol_gear_fire_creature(target->id)) {
        total += 3;
        zol_xp_dmg_mod(3, "Frost Brand");
        zol_char_log("damage roll: the Frost Brand adds %d against a fire creature", 3);
    }
    // The call below changes the total through its pointer and returns the fire damage apart from
    // it. The earlier value is kept so that the difference can go into the damage record.
    int before = total;
    F = zol_weapon_extra_damage(ConsoleObject, target, a.weapon, &total);
    if (total != before)
        zol_xp_dmg_mod(total - before, nullptr);
    if (a.melee || a.thrown) {
        total += SD;
        zol_xp_dmg_mod(SD, zol_xp_ability_tag(TEXT_STRENGTH));
    } else {
        // Thrown weapons do not come here. The launcher id is passed on only for a valid item of
        // kind ITEM_MISC, else -1.
        int e = zol_char_launcher_entry(a.weapon);
        int launcher = e >= 0 && Zol_inventory[e].kind == ITEM_MISC ? Zol_inventory[e].id : -1;
        zol_gear_missile_extra(target, a.weapon, launcher, &A, &E);
    }
    // The log line is written before fire, acid and electric damage join the total, so its total
    // leaves them out and they are listed beside it.
    int line = text_line(a.weapon);
    if (!a.thrown && zol_gear_launcher_rule() && a.weapon < N_weapon_types && line >= 0 &&
        (bm_tbl_has_flag(line, "arrow") || bm_tbl_has_flag(line, "bolt")))
        zol_char_log("damage roll: %dd%d + %d: %d, fire %d, acid %d, electric %d (launcher %d, missile %d, gloves %d)",
                     a.dice, a.sides, a.damage, total, F, A, E, LD, a.damage - LD - GD, GD);
    else
        zol_char_log("damage roll: %dd%d + %d: %d, fire %d", a.dice, a.sides, a.damage, total, F);
    total += F;
    zol_xp_dmg_mod(F, "fire");
    total += A;
    zol_xp_dmg_mod(A, "acid");
    total += E;
    zol_xp_dmg_mod(E, "electric");
    // The limit is applied once, after every part, so a penalty can cancel fire damage as well: a
    // sum of -1 gives 0.
    int final_damage = total < 0 ? 0 : total;
    zol_xp_dmg_end(final_damage);
    return final_damage;
}

int zol_char_backstab_roll(int weapon)
{
    // The earlier value is put back afterwards, so a test roll does not turn an ordinary attack
    // into a backstab or end one.
    int keep = Zol_backstab;
    Zol_backstab = 1;
    int d = zol_char_weapon_damage(weapon, nullptr);
    Zol_backstab = keep;
    return d;
}

// ---- The attack of the hand, the THAC0 of a weapon, the creation luck ----

// The weapon in the hand: the spell's hammer, else a held inventory
// weapon; -1 for none.
static int hand_weapon(void)
{
    const zol_item_ref &h = Zol_char.hand;
    if (zol_spell_hammer_held())
        return zol_spell_hammer_weapon();
    // A spell in the hand, an empty hand, a stale position or an item that is not a weapon all
    // give -1, which means bare hands.
    if (h.list == 0 && h.index >= 0 && h.index < Zol_n_inventory && Zol_inventory[h.index].kind == ITEM_WEAPON)
        return Zol_inventory[h.index].id;
    return -1;
}

void zol_char_get_attack(char_attack *out)
{
    // These starting values repeat those of attack_default; a change to one has to be made in the
    // other.
    std::memset(out, 0, sizeof *out);
    out->weapon = -1;
    out->melee = 1;
    out->wait = F1_0;
    if (!Zol_char.valid) {
        out->thac0 = 20;
        out->dice = 1, out->sides = 2;
        return;
    }
    out->thac0 = zol_char_thac0();
    zol_char_attack_setup(hand_weapon(), out);
}

int zol_char_weapon_thac0(int weapon, int *thac0)
{
    if (!Zol_char.valid)
        return 0;
    char_attack a;
    attack_of(weapon, &a);
    // The sum follows the attack roll: strength is already in to_hit for melee and is added only
    // for thrown weapons. THAC0 18 with a sum of 3 gives 15. Bonuses that depend on the target or
    // on a backstab are left out.
    int sum = a.to_hit;
    if (a.weapon >= 0 && !a.melee) {
        if (a.thrown && Zol_fix_thrown_str_hit)
            sum += str_hit();
        if (Zol_fix_dex_missile)
            sum += zol_dex_missile_adjust();
    }
    *thac0 = a.thac0 - sum;
    return 1;
}

int zol_char_creation_luck(void)
{
    // The coin here is the lowest bit of GameTime whatever Zol_fix_luck_coin says, and no random
    // number is drawn.
    if (!Potion[POTION_LUCK] || !(GameTime & 1))
        return 0;
    zol_char_log("creation: the Luck timer gives a die its number of sides (0xB0C88)");
    Potion[POTION_LUCK] = 0;
    digi_play_sample(SOUND_LUCK, F1_0);
    zol_script_set_gflag(FLAG_LUCK, 0);
    return 1;
}

// ---- Creature missiles, the hand's damage and the defense roll ----

int zol_char_creature_missile_damage(int weapon, int count, int sides, int damage)
{
    if (weapon < 0 || weapon >= N_weapon_types)
        return damage;
    int line = text_line(weapon);
    if (line < 0)
        return damage;
    char v[32];
    // launcher_hit reads the player's worn slots, so the bonus added is that of the player's own
    // bow or crossbow.
    if (bm_tbl_get(line, "attack_type", v, sizeof v) && str_caseeq(v, "PROJECTILE"))
        damage += launcher_hit(weapon);
    if (Potion[POTION_LUCK]) {
        int coin = Zol_fix_luck_coin ? (zol_rand() & 1) : (int)(GameTime & 1);
        if (coin) {
            Potion[POTION_LUCK] = 0;
            digi_play_sample(SOUND_LUCK, F1_0);
            zol_script_set_gflag(FLAG_LUCK, 0);
            zol_char_log("damage roll: a creature missile uses the Potion of Luck of the player");
            // The highest roll replaces the damage passed in, launcher bonus included: 2 dice of 6
            // sides return 12.
            return count * sides;
        }
    }
    return damage;
}

int zol_char_damage_roll(void)
{
    return zol_char_weapon_damage(hand_weapon(), nullptr);
}

int zol_char_defense_roll(int thac0, int bonus)
{
    int d = zol_rand() % 20 + 1;
    int ac = Zol_char.valid ? zol_char_armor_class() : 10;
    // The natural 20 and 1 are tested before the sum, so no bonus can change them. With THAC0 18,
    // armor class 4 and bonus 2, a d20 of 12 or more gives 1.
    int result = d == 20 ? 2 : d == 1 ? -1 : bonus + d >= thac0 - ac ? 1 : 0;
    zol_char_log("defense roll: d20 %d + %d against THAC0 %d and armor class %d: %d", d, bonus, thac0, ac, result);
    return result;
}
