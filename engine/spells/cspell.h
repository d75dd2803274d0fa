#pragma once
// The event-driven spell choice of creatures without a caster profile: the
// shared choice table whose rows answer to the events a creature meets,
// the per-frame step that picks a row by weight or falls back to melee,
// and the shuffle of the table after the player's rest.
#include <cstdint>

#include "engine/base/fix.h"

struct object;

constexpr int ZOL_CSPELL_ROWS = 44;

struct cspell_row {
    uint8_t spell;
    uint16_t events;    // the row answers to these event bits
    uint32_t own;       // skipped while the caster has one of these effects
    uint16_t condition; // skipped for a creature with one of these conditions
};
// Writable: a rest shuffles it.
extern cspell_row Cspell_table[ZOL_CSPELL_ROWS];
// The row tried last, one counter for every creature.
extern int Cspell_next;

// The creature's condition word from its type's flags (and the bare word
// light_sensitive_2 of its line).
int zol_cspell_conditions(const object *creature);
// The step of a creature in a fight: the caster AI for a profiled
// creature, else the event-driven choice and the cast when due.
void zol_spell_creature_frame(object *creature, fix distance, int in_combat);
// Shuffles the choice table (the player's rest).
void zol_spell_rest_shuffle(void);
