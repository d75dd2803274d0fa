#pragma once
// Durations, amounts and missile counts of spells by caster level, the
// per-cast counters of the hold, sleep and slow spells, and the casting
// level of the player and of any object.
#include "engine/base/fix.h"

struct object;

// 1 by default (the 16383 s cap); -origcombat clears it.
extern int Zol_fix_spell_hours;

// Modes: 0 roll, 1 minimum, 2 maximum.
constexpr int SPELL_ROLL = 0, SPELL_MIN = 1, SPELL_MAX = 2;
// The longest timer in seconds.
constexpr int SPELL_LONGEST_TIMER = 16383;

// The per-cast counters that mode 0 of zol_spell_missiles starts.
extern int Hold_count[2]; // spells 22 and 52
extern int Hold_undead_hd, Hold_undead_count, Sleep_pool, Slow_count;

// Duration in 16.16 seconds: 0 none, FX_NO_END no end.
fix zol_spell_time(int spell, int level, int mode);
// The same without the log line of the cap (the rule check's).
fix zol_spell_time_quiet(int spell, int level, int mode);
// Amount (hit points, images, a pool, a level limit); 0 for none.
int zol_spell_amount(int spell, int level, int mode);
// Missiles or rays of one cast; mode 0 starts the per-cast counters.
int zol_spell_missiles(int spell, int level, int mode);
// The player's casting level (1 without a character), and the same
// without the character test.
int zol_spell_player_level(int spell);
int zol_spell_char_level(int spell);
// The casting level of any object.
int zol_spell_object_level(const object *obj, int spell);
int zol_spell_caster_level(const object *obj, int spell);
