#pragma once
// The attack roll of every blow and missile that strikes a creature or the
// player, and the one hit test of the game: sleep and hold hit without a
// roll, the player's own attacks go to the character's roll, a natural 20
// always hits and a natural 1 always misses; otherwise the attacker's
// bonuses and the target's modifiers (levitation, hiding, invisibility,
// Bless, the protections, Slow) decide against THAC0 minus armour class, and
// mirror images and stone skin may take a hit that would land. Every step
// fills the roll record of the combat log.
#include <cstdint>

struct object;

// Outcomes of zol_attack_roll (and of the player's attack roll).
constexpr int ATTACK_NATURAL_20 = 2;
constexpr int ATTACK_HIT = 1;
constexpr int ATTACK_MISS = 0;
constexpr int ATTACK_NATURAL_1 = -1;

// Result codes of the roll record's end.
constexpr int ROLL_ABSORBED = 3;

// Repair switches of the combat rules (1 by default): a held target is hit
// without a roll; a creature's strength bonus comes from its own table.
extern int Zol_fix_hold_hit, Zol_fix_creature_strength;

// The to-hit bonus of a creature's strength 0..19 (clamped to 1..19).
extern const int8_t Str_to_hit[20];
// Non-zero while a missile's hit is resolved.
extern int Hit_by_missile;

// The attack of a creature (or of no attacker) on a target with a weapon
// item id (-1 a natural attack); *roll gets the total the logs show (0
// without a roll). An outcome above.
int zol_attack_roll(object *target, object *attacker, int weapon, int *roll);
// Applies the target's modifiers to the roll and compares with THAC0 minus
// armour class (*ac gets the class used); 1 hit, 0 miss.
int zol_hit_test_vs(object *target, object *attacker, int roll, int thac0, int *ac, int missile);

// 1 while the hold repair is on and the object is held.
int zol_target_held(const object *obj);
int zol_hit_by_missile(void);
