#pragma once
// The timing rules of the player's attacks, pure functions of their
// arguments (the combat frame and the item descriptions use them): the
// length of an attack state, the wait between melee attacks and between
// shots, how long a swing needs to reach its attack frame, whether a state
// animates, and how Haste, Slow and speed items change the rate.
#include <cstdint>

#include "engine/base/fix.h"

// The effect bits the rules look at.
constexpr uint32_t ATK_HASTE = 0x2000, ATK_SLOW = 0x8000000;

// melee: max(fire_wait, 1 s), doubled with Slow, halved when haste applies
// and Haste is set; otherwise the model time, doubled with Slow.
fix zol_atk_state_time(int melee, fix fire_wait, fix model_time, uint32_t flags, int haste_applies);
// 1.5 x the swing when Haste is set but does not apply, else the swing.
fix zol_atk_melee_wait(fix swing_time, uint32_t flags, int haste_applies);
// 0 with the rate switch off; else fire_wait (1 s when <= 0), doubled with
// Slow, halved when haste applies and Haste is set.
fix zol_atk_missile_wait(fix fire_wait, uint32_t flags, int rate_switch, int haste_applies);
// The time a swing of the states' frames needs to reach the attack frame,
// less half a frame (0 when it cannot be told).
fix zol_atk_fire_lead(fix swing_time, int first, int next, int attack_frame);
// The state's frames advance: a time of at least 1 s, or any time for an
// attack state that haste speeds up.
int zol_atk_state_animates(fix state_time, int attack_state, int haste_applies);
// A speed item: spell power 21 while the switch is on.
int zol_atk_item_fast(int spell_power, int speed_switch);
// The effect flags with Haste added for a speed item.
uint32_t zol_atk_rate_effects(uint32_t flags, int fast);
// Whether haste halves the times: always when forced; with a speed item
// only without the Haste spell.
int zol_atk_rate_fix_haste(uint32_t flags, int fast, int forced);
