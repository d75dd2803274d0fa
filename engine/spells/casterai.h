#pragma once
// The caster AI: creature types with a caster profile fight as spell
// casters. On noticing the player a fight starts (contingency spells on
// itself, two point pools); then a spell of the profile's list is chosen
// by weighted draw about every second, its cast time waited and the spell
// released. Without a free way for a missile the caster steps aside, and
// after repeated failures walks up to the player. A fight ends 120 s after
// the caster was last in one. Also the questions the AI frame and the
// damage code ask of casters, and the small queries of the creature spell
// records.
#include "engine/base/fix.h"

struct object;

// The contingency test hook: while set and true for a creature, its fight
// starts without contingency spells. Empty by default.
extern int (*Zol_caster_contingency_off)(const object *creature);

// 1 when the creature has a caster profile (CasterAI on, type id below 40).
int zol_caster_profile(const object *creature);
// The caster path of the creature spell frame (after its entry guards).
void zol_caster_frame(object *creature, fix distance, int in_combat);
// May throw its Spiritual Hammer now; throws it (1 when a missile flies).
int zol_caster_throws(const object *creature);
int zol_caster_throw(object *creature, fix distance);
// The profile allows touch attacks.
int zol_caster_touches(const object *creature);
// Releases a chosen spell due within 1 s; 1 when it did.
int zol_caster_fire(object *creature, fix distance);
// The movement rule: 0 ordinary, 1 its fighting stance, 2 close in, 3 step
// aside, 4 stand while casting.
int zol_caster_move(const object *creature);
// 0 switches the contingency spells off for every creature, else on.
void zol_caster_test_contingency(int on);
// Ends the caster's protections: the extra effects and every effect bit
// but Regeneration.
void zol_caster_contingency_end(object *creature);

// ---- The creature spell records as the AI frame asks them ----
// The creature's type casts spells (a mage or cleric spell level).
int zol_spell_creature_caster(const object *creature);
// Its choice is melee (-2).
int zol_spell_creature_melee(const object *creature);
// The ready flag of its chosen spell, cleared by the call.
int zol_spell_creature_take_ready(object *creature);
// Its spell weapon was cast: choice -2 when melee, else -1.
void zol_spell_creature_weapon_cast(object *creature, int melee);
// Stops a profiled caster's chosen spell on a hit (its points spent);
// 1 when one stopped.
int zol_creature_cast_interrupt(object *creature, int hit);
