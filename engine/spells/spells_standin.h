#pragma once
// Stand-in for the spell module (replaced by the spell tables, the effect
// bits and the hold and sleep effects): the table hook, and what the
// renderer asks of the sleep view, the confusion turn, the held view's
// desaturation and the Spiritual Hammer.
#include <cstdint>

#include "engine/base/vecmat.h"
#include "engine/spells/casterrelease.h"
#include "engine/spells/casterval.h"
#include "engine/spells/cspell.h"
#include "engine/spells/casting.h"
#include "engine/spells/extrafx.h"
#include "engine/spells/spellamount.h"
#include "engine/spells/spellarea.h"
#include "engine/spells/spellbook.h"
#include "engine/spells/spelldamage.h"
#include "engine/spells/spelleffects.h"
#include "engine/spells/spellframe.h"
#include "engine/spells/spellmissile.h"
#include "engine/spells/spelllog.h"
#include "engine/spells/spellsave.h"
#include "engine/spells/spelltable.h"
#include "engine/spells/spelltest.h"

struct object;


// 1 while the player is magically asleep (0 until the sleep effect exists).
int zol_sleep_view_on(void);
// Draws the sleep screen instead of the world (nothing yet).
void zol_sleep_view_draw(void);
// Turns the view matrix while the player is confused (never yet).
void zol_spell_view_confusion(fix_matrix *view);
// Strength 0..1 of the held view's desaturation (0 yet).
float zol_hold_view_amount(void);

// ---- What the object layer asks of spells (the character's spell list,
// the creature casters and the NPC table replace these) ----
#include "engine/base/fix.h"
struct object;


// ---- What combat asks of the spells (the effect bits and timers, the spell
// hits, areas and saves, the extra effects and the creature casters replace
// these) ----
// The caster AI's step of a profiled creature in a fight (nothing yet).
void zol_caster_frame(object *creature, fix distance, int in_combat);
// A creature caster: none yet (the caster AI replaces it).
int zol_caster_profile(const object *creature);
// Damage wakes a sleeping player.
void zol_sleep_player_hurt(object *player);
// The player's spell keeps a creature peaceful: never yet.
int zol_spell_peace(int spell, object *creature);
// 1 while the player is held or asleep (the effect rules replace it; never
// yet).
int zol_hold_blocks_player(void);

// ---- What the creature physics and drawing ask of spells (the spell
// effects replace these) ----


// ---- What the soak test and the cheat keys ask of the spells (the casting
// and the character's spell list replace these; each is reported only) ----

// ---- What the character and the effect timers ask of the spells (the
// spell log, setting and ending effects, the armour class under effects,
// the spell lists and slots, hold and sleep, the saves, the extra effects,
// the creature casters and the self-tests replace these) ----
// 1 when the held or sleeping player refuses an action (never yet).
int zol_hold_refuse(void);
// The end of the Fear view.
void zol_fear_view_end(void);

// ---- What the combat frame asks of the spells (the spell frame, the
// spell missiles, the extra effects and hold and sleep replace these) ----
// 1 when the held or sleeping player may not use the item (kind -1: a
// spell or nothing); never yet.
int zol_hold_refuse_item(int kind, int id);
// The Potion of Freedom ends a hold on the player (nothing yet).
void zol_hold_free_player(void);
// The self-tests and test switches of the spell rules.
void zol_spell_priest_check(void);
void zol_spell_test_switch(int which, int value);
void zol_caster_contingency_end(object *obj);

// ---- What the item and spell descriptions ask of the item and spell
// rules (the items issue and the spell effects replace these) ----
// 1 when the effects stop the spell (Spell_stopped_answer, 0 yet).
int zol_spell_stopped_by_fx(int spell, uint32_t effects);
extern int Spell_stopped_answer;
// 1 while the hold repair is on (1 yet).
int zol_hold_fix_on(void);

// ---- What the creature attacks ask of the creature casters (the creature
// spell choice and the caster AI replace these; the answers are
// Caster_answer's, all 0 yet; tests set them) ----
struct caster_answers {
    int profile, melee, caster, ready, throws, touches, fire, throw_made, move;
};
extern caster_answers Caster_answer;
// The creature's spell choice is melee (-2).
int zol_spell_creature_melee(const object *creature);
// The creature type casts spells.
int zol_spell_creature_caster(const object *creature);
// The ready flag of the creature's chosen spell, cleared by the call.
int zol_spell_creature_take_ready(object *creature);
// A profiled caster can throw its Spiritual Hammer, touches, releases its
// due cast (1 when it did), throws (1 when it did).
int zol_caster_throws(const object *creature);
int zol_caster_touches(const object *creature);
int zol_caster_fire(object *creature, fix dist);
int zol_caster_throw(object *creature, fix dist);
// The caster is credited with a cast of its spell weapon (reported).
void zol_spell_creature_weapon_cast(object *creature, int count);
// The caster's movement rule in a fight: 0 ordinary, 1 keep away, 2 close
// in, 3 step aside, 4 stand while the cast runs.
int zol_caster_move(const object *creature);
// ---- What the casting asks of the creature casters, the dragon and the
// fire-blast rules (those issues replace these) ----
// Stops a creature's cast (hit 1 a hit); 1 when one stopped (never yet).
int zol_creature_cast_interrupt(object *creature, int hit);
// 1 when the dragon resists the spell (never yet).
int zol_dragon_spell_resisted(object *creature, int spell);
// The player's Fear view starts (nothing yet).
void zol_fear_view_start(void);
// The blindness and deafness of a fire blast at a distance (nothing yet).
void zol_fireball_blind_deaf(object *obj, fix distance);
