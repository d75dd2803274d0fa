#pragma once
// The character at a level start (a character made, loaded or repaired,
// its hit points and potion timers carried in) and in each simulation step
// (the hit-point cap, potion ends, Chill Touch, the Ring of Regeneration,
// the gear's frames, the -chartest list and the automatic test fight).
#include <cstdint>

#include "engine/base/fix.h"

constexpr int CHAR_REST_SEGMENTS = 900;
extern int32_t Rest_time[CHAR_REST_SEGMENTS];
// Character frames since the program started; -chartest counts them.
extern int Char_frame;
extern int Gear_lost;
extern int Spell_repair_pending;
// The automatic test fight (-chartest "autofight").
extern int Auto_obj, Auto_sig, Auto_mode, Auto_weapon_id, Auto_weapon, Auto_potions;
extern fix Auto_pick_up, Auto_potion_next, Auto_start;
// The attack key of the test fight, read by the combat frame.
extern int Zol_combat_test_key;

void zol_char_level_start(void);
// One simulation step; nothing without a character.
void zol_char_frame(void);
