#pragma once
// The thief skills: the d100 roll against the five skills, the thief's
// state bits, Move Silently and Hide In Shadows with the thief's frame,
// and what the creatures ask of them: whether one watches the player,
// whether the player is hidden from one, whether one sees invisible, and
// whether a hit is a backstab.
#include <cstdint>

#include "engine/base/fix.h"
#include "engine/world/walkphys.h"

struct object;

// Zol_thief_bits.
enum : int {
    THIEF_HIDDEN = 0x1,
    THIEF_HIDE_FAILED = 0x2, // the last hiding attempt failed or was seen
    THIEF_SILENT = 0x4,
    THIEF_SILENT_FAILED = 0x8, // the player is told he moves silently all the same
    THIEF_SEARCHING = 0x10,
    THIEF_CLIMBING = 0x20, // a wall by skill, not a ladder
};
// Zol_thief_bits lives with the walking body, which reads it.

// Roll numbers of zol_thief_roll.
enum { THIEF_ROLL_HIDE, THIEF_ROLL_SILENT, THIEF_ROLL_LOCKS, THIEF_ROLL_TRAPS, THIEF_ROLL_CLIMB, THIEF_ROLLS };

// Effect bits the thief rules read.
constexpr uint32_t EFFECT_BLINDNESS = 0x4;
constexpr uint32_t EFFECT_FIND_TRAPS = 0x100000;
constexpr uint32_t EFFECT_SPIDER_CLIMB = 0x10000000;

// The skill a roll number is rolled against: 100 under the effects that
// make it succeed (Find Traps; Levitate or Spider Climb), 0 outside 0..4.
int zol_thief_skill(int roll);
// One d100 against the skill; 1 on success. The die goes to *d100 when given.
int zol_thief_roll(int roll, int *d100);
// The serial of failed attempts: the thief's level plus 2, in 8 bits.
int zol_thief_serial(void);
// 1 when either class is the thief.
int zol_thief_is_thief(void);
// The inventory entry of metal armour worn (armour ids 3, 4, 7-11), -1 none.
int zol_thief_metal_armor(void);
// 1 when the hand holds a weapon.
int zol_thief_armed(void);
// The player's object when it is of kind player, else null.
object *zol_thief_player(void);

struct fvi_info;
// The ray of the thief keys: length units along the player's forward
// vector, radius 0, walls only; the hit type.
int zol_thief_ray(const object *player, fix length, fvi_info *hit);
// 1 when a refusal that a held key repeats may show again (once per
// second of real time); it then counts as shown.
int zol_thief_refusal_ready(void);

// The Move Silently key.
void zol_thief_move_silently(void);
// The thief's step of each frame: the level check, the climbing bit,
// hiding, and the search pass while searching.
void zol_thief_frame(void);
// An attack ends hiding and searching.
void zol_thief_attack(void);
// 1 when the creature cannot see the player.
int zol_thief_hidden_from(const object *creature);
// 1 when the creature's type sees invisible: blind, or at least 80 hit
// points and 130 intelligence.
int zol_thief_sees_invisible(const object *creature);
// 1 when the player moves silently behind or beside the creature.
int zol_thief_unnoticed_by(const object *creature);
// 1 when the player's hit on the creature is a backstab (value below 0: 0).
int zol_thief_backstab_check(object *creature, int value);
// Every state of these rules to its start (a new game, tests).
void zol_thief_reset(void);
