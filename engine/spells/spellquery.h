#pragma once
// The small spell queries: the spell table's and the caster levels (the
// time helpers are spelltime's).
#include <cstdint>

#include "engine/base/fix.h"
#include "engine/spells/spellamount.h"
#include "engine/spells/spelltable.h"
#include "engine/spells/spelltime.h"

struct fix_matrix;
struct object;

// Sways the view matrix (rows right, up, forward) while the player is
// Confused: turn -5..5 and pitch -4..3 steps, one step every 3/64 s.
void zol_spell_view_confusion(fix_matrix *view);
// The view sway back to its start (tests).
void zol_spell_view_confusion_reset(void);
// 1 for the spells that work on the mind (Confusion, Fear, Hold Person,
// Scare, Sleep).
int zol_spell_mind(int spell);
// The first spell id that the effect bits stop, -1 none.
int zol_spell_stopped_by_fx(uint32_t bits);
// 1 when the player's Dispel Magic leaves a creature that is not hostile
// calm (the caller checks that the player cast it).
int zol_spell_peace(int spell, object *creature);
