#pragma once
// The player's attack roll and weapon damage, until the character's combat
// rules exist: a d20 against THAC0 20 through the creatures' hit test, and
// the weapon row's dice.
struct object;

// The player's attack roll: 2 natural 20, 1 hit, 0 miss, -1 natural 1.
int zol_char_attack_roll(object *target, int weapon);
// The damage in whole points of the player's weapon.
int zol_char_weapon_damage(int weapon, object *target);
