#pragma once
// The small spell queries, answered from the object records and the tables
// until the spell tables exist (the time helpers are spelltime's).
#include <cstdint>

#include "engine/base/fix.h"
#include "engine/spells/spelltime.h"

struct object;

// 1 when the spell's line has the type AREA.
int zol_spell_is_area(int spell);
// The casting level of an object for a spell: a creature's spell level, 1
// otherwise.
int zol_spell_object_level(object *obj, int spell);
