#pragma once
// The release of a creature's chosen spell: the caster AI's release with
// its sight and way tests, the event-driven creature's cast of its row,
// the common cast (on itself, as an area, as the Burning Hands cone, or as
// missiles at the player) and the cast on itself.
#include "engine/base/fix.h"

struct object;

// The caster AI's chosen spell released (distance 16.16, for the log;
// sees nonzero when the creature sees the player).
void zol_caster_release(object *creature, fix distance, int sees);
// The event-driven creature casts its chosen row.
void zol_spell_cspell_cast(object *creature);
// The spell applied to the creature itself (Prayer also to its allies in
// sight); the result of the apply.
int zol_spell_creature_self(object *creature, int spell, int level);
