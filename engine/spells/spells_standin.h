#pragma once
// Stand-in for the spell module (replaced by the spell tables, the effect
// bits and the hold and sleep effects): the table hook, and what the
// renderer asks of the sleep view, the confusion turn, the held view's
// desaturation and the Spiritual Hammer.
#include <cstdint>

#include "engine/base/vecmat.h"
#include "engine/spells/extrafx.h"
#include "engine/spells/spellamount.h"
#include "engine/spells/spellbook.h"
#include "engine/spells/spelleffects.h"
#include "engine/spells/spelllog.h"
#include "engine/spells/spellsave.h"
#include "engine/spells/spelltable.h"

struct object;

// The caster-profile cache of the creature casters (nothing yet).
void zol_caster_profile_cache_clear(void);

// The one message that sums up the spell missiles that hit during the step
// (the spell missiles replace it).
void zol_spell_volley_flush(void);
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
// ORs event bits into a creature caster's record; nothing yet.
void zol_spell_creature_event(object *creature, int bits);
// Resets a creature caster's record on a restored level; nothing yet.
void zol_spell_creature_restore(object *creature);

// A row of the NPC table: THAC0, armour class, the mage and cleric levels
// and the mage and cleric values.
struct zol_npc_stats {
    int thac0, armor_class;
    int mage_level, cleric_level;
    int mage[2], cleric[2];
};
// The NPC table's row of a creature type or model name: Npc_row_answer for
// the name in Npc_row_answer_name (compared without regard to case), none
// for any other (no table is read yet; tests set them).
int zol_npc_row(const char *name, zol_npc_stats *out);
extern zol_npc_stats Npc_row_answer;
extern char Npc_row_answer_name[40];

// ---- What combat asks of the spells (the effect bits and timers, the spell
// hits, areas and saves, the extra effects and the creature casters replace
// these) ----
// Fills the spell missiles' damage (volley, the full damage of a bolt
// crossing and whether its target saved).
extern fix Zol_spell_deal_full;
extern int Zol_spell_deal_saved;
extern int Zol_spell_volley;
// The saved answer of zol_spell_bolt_again's new save (0; tests set it).
extern int Spell_save_answer;
// A creature's cleric level (the creature caster values replace it):
// Creature_cleric_answer (0; tests set it).
int zol_creature_cleric_level(const object *creature);
extern int Creature_cleric_answer;
// The creature spell frame of the AI frame (in_fight: awareness 2):
// creatures cast nothing yet.
void zol_spell_creature_frame(object *creature, fix dist, int in_fight);
// A creature caster and its Chill Touch hands: none yet.
int zol_caster_profile(const object *creature);
int zol_caster_chill(const object *creature);
// A touch spell of a creature's hit on the player.
void zol_spell_touch(int spell, object *target, object *caster);
// Damage wakes a sleeping player.
void zol_sleep_player_hurt(object *player);
// A spell on a target at a level (reported; no effect yet: 0).
int zol_spell_hit(int spell, object *target, object *caster, int level);
int zol_spell_hit_level(int spell, object *target, object *caster, int level);
// An area spell at a point (reported; no effect yet).
void zol_spell_area(int spell, const fix_vector *point, int seg, object *caster, int level);
// A spell missile stops at its range: none yet.
int zol_spell_ends_at_range(int spell);
// A Lightning Bolt crossing a target again: half the damage left, after a
// new save (Spell_save_answer sets Zol_spell_deal_saved).
int zol_spell_bolt_again(int spell, object *target, object *caster, int level, int damage);
// The player's spell keeps a creature peaceful: never yet.
int zol_spell_peace(int spell, object *creature);
// 1 while the player is held or asleep (the effect rules replace it; never
// yet).
int zol_hold_blocks_player(void);
// Stops the player's cast in progress (by_hit 1: a hit, 0: the jump key);
// 1 when one was stopped. No casting exists yet: 0.
int zol_spell_interrupt(object *obj, int by_hit);

// ---- What the creature physics and drawing ask of spells (the spell
// effects replace these) ----
// The burn of lava on a creature or the player (reported only).
void zol_spell_lava(object *obj);


// ---- What the soak test and the cheat keys ask of the spells (the casting
// and the character's spell list replace these; each is reported only) ----
// Casts a spell on an object with the caster's level.
void zol_spell_cast_on(int spell, object *target, object *caster);

// ---- What the character and the effect timers ask of the spells (the
// spell log, setting and ending effects, the armour class under effects,
// the spell lists and slots, hold and sleep, the saves, the extra effects,
// the creature casters and the self-tests replace these) ----
// 1 when the held or sleeping player refuses an action (never yet).
int zol_hold_refuse(void);
// The end of the Fear view.
void zol_fear_view_end(void);
// A creature's spell points: kept for a kind, and its mage and cleric points.
void zol_spell_creature_keep_points(object *obj, int kind, int flags);
void zol_spell_creature_points(const object *obj, int *mage, int *cleric);
// The player's cast of the spell in the hand: nonzero when the request is
// done with (reported only; done at once yet).
int zol_spell_fire(void);

// ---- What the combat frame asks of the spells (the spell frame, the
// spell missiles, the extra effects and hold and sleep replace these) ----
// The spell frame of one step (nothing yet).
void zol_spell_frame(void);
// 1 when the held or sleeping player may not use the item (kind -1: a
// spell or nothing); never yet.
int zol_hold_refuse_item(int kind, int id);
// The dexterity adjustment of a missile's attack (0 yet).
int zol_dex_missile_adjust(void);
// The spell in the hand can be cast (always yet).
int zol_spell_in_hand(void);
// The object the cast would aim at (-1 none yet).
int zol_spell_hint_target(void);
// The self-tests and test switches of the spell rules.
void zol_spell_test(int a, int b, int x, int y);
void zol_spell_test_missile_at(int spell, int objnum);
void zol_spell_test_missile_from(int spell, int objnum);
void zol_spell_priest_check(void);
void zol_spell_test_switch(int which, int value);
void zol_caster_contingency_end(object *obj);

// ---- What the level states use of the running cast (the casting module
// replaces these) ----
// The time at which the running cast completes, 0x3FFFFFFF none (none yet).
fix zol_spell_cast_timer(void);
// The level state was saved: end_cast 1 ends the running cast.
void zol_spell_cast_saved(int end_cast);
// A loaded game restarts the running cast from its stored time.
void zol_spell_cast_load(fix timer);
// Repair: a level-state save lets the running cast go on (1 by default;
// -origobj clears it at the first save).
extern int Zol_fix_save_cast;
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
