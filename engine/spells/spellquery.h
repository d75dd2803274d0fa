#pragma once
// The spells' time helpers and the small spell queries, answered from the
// game clock, the object records and the tables until the spell tables and
// the effect timers exist.
#include <cstdint>

#include "engine/base/fix.h"

struct object;

// Compares two game times: below 0 when a is earlier, 0, above 0 (the
// wrap-safe form: a - b).
int zol_time_cmp(fix a, fix b);
// 1 when the timer runs out within the span (the wrap-safe form).
int zol_time_due(fix end, fix span);
// The end-time slot of an effect bit on an object, null for a bit without
// one (Armor, Deafness, Protection From Fire, Ulno's, Regeneration,
// Stoneskin): the object's role-playing values beside the effect word.
int32_t *zol_spell_end_slot(object *obj, int bit);
// 1 when the spell's line has the type AREA.
int zol_spell_is_area(int spell);
// The casting level of an object for a spell: a creature's spell level, 1
// otherwise.
int zol_spell_object_level(object *obj, int spell);
