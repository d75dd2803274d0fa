#pragma once
// The player's attack and damage rolls: a d20 against THAC0 and armour
// class with the modifiers of the character, the weapon, the launcher, the
// gloves and the special weapons, critical hits and fumbles; the damage of
// the weapon's dice with its bonuses, the backstab multiplier and the
// extra fire, acid and electric damage. Every modifier goes into the roll
// record of the combat texts; both rolls write the character log. Beside
// them the small rolls that share their rules: the strength to-hit bonus,
// the launcher magic test, the attack of what the hand holds, a creature
// missile's damage under the release rule and the defense roll.
#include "engine/character/derived.h"

struct object;

// Repairs of the missile rules (1 by default; -origcombat clears them):
// thrown weapons add the strength to-hit bonus, missiles the dexterity
// adjustment, and the launcher magic test answers.
extern int Zol_fix_thrown_str_hit, Zol_fix_dex_missile, Zol_fix_launcher_magic;
// The natural d20 of the player's last attack roll (20 when luck gave it).
extern int Zol_last_attack_roll;
// Set while the attack being resolved is a backstab.
extern int Zol_backstab;

// 2 critical hit, 1 hit, 0 miss, -1 fumble; target may be null (armour
// class 10).
int zol_char_attack_roll(object *target, int weapon);
// The damage in whole points, never below 0; target may be null.
int zol_char_weapon_damage(int weapon, object *target);
// The damage roll of a weapon as a backstab, no target (a test command).
int zol_char_backstab_roll(int weapon);
// The strength to-hit bonus; the exceptional row for 18 when the player
// character is a fighter (percentage 0 is 18/00).
int zol_char_str_hit_bonus(int strength, int percentage);
// 1 when a missile of the weapon would leave a magic launcher.
int zol_char_launcher_magic(int weapon);
// The attack of what the hand holds (the Spiritual Hammer, the weapon in
// the hand or bare hands).
void zol_char_get_attack(char_attack *out);
// The THAC0 with a weapon less its to-hit sum: 0 without a character.
int zol_char_weapon_thac0(int weapon, int *thac0);
// A creation die shows its number of sides: 1 when the Potion of Luck
// gives it (and is used up).
int zol_char_creation_luck(void);

// A creature's missile hitting the player under the release rule: the
// launcher's to-hit bonus added, the luck's highest roll.
int zol_char_creature_missile_damage(int weapon, int count, int sides, int damage);
// The damage of one hit with what the hand holds, no target.
int zol_char_damage_roll(void);
// 2 natural 20, -1 natural 1, else 1 when bonus + d20 reaches THAC0 less
// the character's armour class.
int zol_char_defense_roll(int thac0, int bonus);
