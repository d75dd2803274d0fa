#pragma once
// Stand-in for the spell module (replaced by the spell tables, the effect
// bits and the hold and sleep effects): the table hook, and what the
// renderer asks of the sleep view, the confusion turn, the held view's
// desaturation and the Spiritual Hammer.
#include <cstdint>

#include "engine/base/vecmat.h"
#include "engine/spells/casterval.h"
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
// The creature spell frame of the AI frame (in_fight: awareness 2):
// creatures cast nothing yet.
void zol_spell_creature_frame(object *creature, fix dist, int in_fight);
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
// A rest shuffles the creature casters' spell choice (nothing yet).
void zol_spell_rest_shuffle(void);
// The test switches of the spell rules.
void zol_spell_test_switch(int which, int value);

// ---- What the item and spell descriptions ask of the item and spell
// rules (the items issue and the spell effects replace these) ----
// 1 when the effects stop the spell (Spell_stopped_answer, 0 yet).
int zol_spell_stopped_by_fx(int spell, uint32_t effects);
extern int Spell_stopped_answer;
// 1 while the hold repair is on (1 yet).
int zol_hold_fix_on(void);

// ---- What the caster AI asks of the creature spell release (the
// release replaces these; each reports to the call record) ----
// Releases the caster's chosen spell (sees: it sees the player).
void zol_caster_release(object *creature, fix distance, int sees);
// A creature's spell on itself; the spell's answer (1 yet).
int zol_spell_creature_self(object *creature, int spell, int level);

// ---- What the casting asks of the creature casters, the dragon and the
// fire-blast rules (those issues replace these) ----
// The player's Fear view starts (nothing yet).
void zol_fear_view_start(void);
// The blindness and deafness of a fire blast at a distance (nothing yet).
void zol_fireball_blind_deaf(object *obj, fix distance);
