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
