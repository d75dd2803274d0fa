#pragma once
// The weights of the creature casters' spell choice and the lines they ask
// for: a creature's line to the player and the rows of the choice table.
#include "engine/base/fix.h"

struct object;

// 1 when a sphere of radius r (16.16) travels from the creature (raised
// 5 units unless it flies) to the player, hitting nothing else.
int zol_caster_line_to_player(const object *creature, fix r);
// The weight of a choice-table row's spell at the distance (16.16); below
// 0 the row's condition fails.
int zol_cspell_spell_weight(const object *creature, int spell, fix distance);

struct caster_entry;
struct fix_vector;

// Set to 1 when the player's Minor Globe stops an entry's spell, or when a
// missile has no free way to the player; the caster AI clears them.
extern int Weight_globe, Weight_way;

// 1 when a spell missile of the creature would reach the player; passed
// names a scenery object in the way that the missile may pass (-1 none).
int zol_caster_missile_way(const object *creature, int spell, int *passed);
// While a caster weighs its list nothing moves, so the ways of its
// missiles that look alike (size, model, drawing) and the start of its
// missiles are the same: between these two calls the ways and the
// Lightning Bolt's return test of that creature keep them.
void zol_caster_ways_keep(const object *creature);
void zol_caster_ways_forget(void);
// 1 when a Spiritual Hammer thrown from the creature would reach the
// player; the throw start, unit direction and start segment.
int zol_caster_throw_line(const object *creature, fix_vector *start, fix_vector *dir, int *seg);
// 1 when the creature's Lightning Bolt at the level would come back from a
// wall onto it.
int zol_caster_bolt_returns(const object *creature, int level);
// The weight of a caster list entry now, 0 meaning not now; sees 1 when
// the creature sees the player.
int zol_caster_entry_weight(const object *creature, const caster_entry *entry, int level, fix distance, int sees);
