#pragma once
// Game-time comparisons that survive a wrap of the 32-bit clock (plain ones
// while Zol_fix_time_wrap is 0), and the effect timers of objects: an
// effect bit started with its end time, its ordinary end with its side
// effects and messages, the ends that are due, the re-basing after a load,
// the timer log, and the Armor pool.
#include <cstdint>

#include "engine/base/fix.h"

struct object;

// 1 by default; -origcombat clears it.
extern int Zol_fix_time_wrap;

// An end time of no end; an empty slot is 0.
constexpr int32_t FX_NO_END = 0x3fffffff;

// The timer slot of each effect bit (-1: a pool or counter instead), the
// names of the bits and their names in "%s expired." (null: no message).
extern const int8_t Fx_timer[32];
extern const char *const Fx_expired[32];

// t has passed.
int zol_time_past(fix t);
// t - GameTime.
fix zol_time_left(fix t);
// Below 0, 0 or above 0 as a is before, at or after b.
int zol_time_cmp(fix a, fix b);
// t lies 1 to span ahead.
int zol_time_waits(fix t, fix span);
// t has passed, or lies more than span ahead (a stale time).
int zol_time_due(fix t, fix span);
// The game time lies within span after start.
int zol_time_within(fix start, fix span);

// The end-time slot of an effect bit on an object, null for a bit without
// one.
int32_t *zol_spell_end_slot(object *obj, int bit);
// The Armor pool of an object (16.16 hit points).
fix &obj_armor_pool(object *obj);

// Starts the effect bits for a duration (16.16 s; FX_NO_END or more: no
// end): 1 when started, 0 when the object had any of them.
int zol_spell_start_effect(object *obj, uint32_t bits, fix duration);
// The ordinary end of one effect bit with its side effects.
void zol_spell_end_effect(object *obj, int bit);
// all 0: the effects that are due end; 1: every effect but Regeneration.
void zol_spell_expire(object *obj, int all);
// After a level state is restored: end times far ahead end at the next
// expiry.
void zol_spell_restore_timers(object *obj);
// The object's running timers into the spell log.
void zol_spell_log_timers(object *obj);
// The Armor pool takes its share of a hit (the caller deals the damage).
void zol_spell_armor_hit(object *obj, fix damage);
// Sets the Armor pool.
void zol_spell_armor_pool_set(object *obj, fix pool);
