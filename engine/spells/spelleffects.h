#pragma once
// Effects set and taken away outside the spells' own switch (the later end
// kept, the start message), waking a sleeper, the spell part of a rest,
// Dispel Magic's rule, the end of a caster's contingency, the Hold Person
// touch counter; and the armour classes under effects.
#include <cstdint>

#include "engine/base/fix.h"

struct object;

// 1 by default; -origcombat clears them.
extern int Zol_fix_rest_effects, Zol_fix_ulno_manual;

// Sets bits (the timer of the lowest) for duration (16.16 s; FX_NO_END or
// more: no end); keep_later keeps a running later end; announce tells the
// player. 0 without an object.
int zol_spell_set_effect(object *obj, uint32_t bits, fix duration, int keep_later, int announce);
// Takes bits away without side effects.
void zol_spell_clear_effect(object *obj, uint32_t bits);
void zol_spell_wake(object *obj);
void zol_spell_restore_slots(void);
void zol_spell_rest_effects(object *obj, uint32_t keep);
void zol_spell_dispel(object *obj);
void zol_spell_end_contingency(object *obj);
int zol_spell_touch_counter(int spell);

// Armour classes under effects.
int zol_spell_shield_ac(int against_missiles);
int zol_spell_fx_ac_vs(uint32_t effects, int against_missiles);
int zol_spell_fx_ac(uint32_t effects);
int zol_spell_player_ac_vs(int ac, int mode, int against_missiles);
int zol_spell_player_ac(int ac, int mode);
int zol_spell_creature_ac_vs(const object *creature, int ac, int against_missiles);
int zol_spell_creature_ac(const object *creature, int ac);
// 1 when an invisible creature stays unseen by the player.
int zol_spell_unseen(const object *target);
