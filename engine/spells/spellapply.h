#pragma once
// What one spell does to one object: whether it reaches the target at all
// (kind of object, death, allies, Protection From Evil, the Minor Globe,
// Mirror Image), then the effect of the spell id, and for the player the
// character recomputed.
#include <cstdint>

#include "engine/base/fix.h"

struct object;

// The acid of Pesk's Acid Arrow that burns on after its first round.
struct acid_burn {
    int32_t used;
    int16_t target, caster;
    int32_t target_sig, caster_sig;
    int16_t spell, level, round, rounds;
    int32_t start, next;
};
constexpr int SPELL_ACID = 32;
extern acid_burn Acid[SPELL_ACID];
// The hand when the player's Spiritual Hammer appeared.
extern int Hammer_hand, Hammer_hand_type, Hammer_hand_id;

// The damage of a damage spell (16.16), else 0.
int zol_spell_apply(int spell, object *target, object *caster, int level);
// The level of a target: a creature's maximum hit points / 8 within 1..18,
// the player's caster level for the spell, else 1.
int zol_spell_target_level(const object *target, int spell);
// A duration on the player scaled by 2 / wisdom (wisdom above 1).
fix zol_spell_player_factor(fix duration);
