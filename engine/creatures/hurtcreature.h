#pragma once
// Damage to creatures, their death and what they leave. Every hit on a
// creature ends in damage_creature_w: the attack roll or a given amount,
// the flinch, the turn against the player who struck, and at the end of its
// hit points the death (sound, animation, kill counts, experience, the
// contents it carried). With Zol_fix_revive a troll that still regenerates
// falls instead: a fallen body that regrows and gets up again unless fire or
// acid burns it or it is cut apart. The corpse step drops gold and gems
// once. Small queries about a creature's state live here too.
#include "engine/base/fix.h"

struct object;

// The damage done (16.16): 0 for a miss, no damage or a target that takes
// none. Weapon modes as for the player (DAMAGE_DIRECT, DAMAGE_NATURAL, or a
// weapon item id).
fix damage_creature_w(object *target, object *attacker, fix amount, int weapon);
fix zol_damage_creature_direct(object *target, object *attacker, fix amount);

// A dead creature becomes a corpse (the AI frame, once its dying ended).
void creature_is_corpse(object *creature);
void zol_creature_drop_contents(object *creature);
// The creature leaves the level (Abjure).
void zol_creature_vanish(object *creature);

// Fallen bodies of regenerating trolls.
int zol_creature_down(const object *obj);
void zol_creature_down_hit(object *creature, object *attacker, int damage, int fire_or_acid);
void zol_creature_down_spell(object *creature, object *attacker, int spell, int level);
void zol_creature_down_swing(object *creature, int weapon);
// The hit points stored in a level state: below 0 for a fallen body
// (regrown hit points - (maximum + 1)), which the creature set-up decodes.
fix zol_creature_saved_shields(object *obj);

int zol_creature_is_active(const object *obj);
int zol_creature_troll(int type);
int zol_creature_frozen(const object *obj);
int zol_rat_type(int type);
