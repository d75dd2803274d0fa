#pragma once
// The morale check: a creature rolls its morale number against 2 to 20 and
// flees or fights (or stays peaceful); confused creatures roll their
// confusion first and undead ones never fail unless already fleeing.
#include <cstdint>

struct object;

// Effect bits the behaviour reads.
constexpr uint32_t FX_BLINDNESS = 1u << 2;
constexpr uint32_t FX_DEAFNESS = 1u << 4;
constexpr uint32_t FX_CONFUSION = 1u << 5;
constexpr uint32_t FX_FEAR = 1u << 8;

// The type's flee and attack thresholds at the difficulty level.
int morale_flee_of(int id);
int morale_attack_of(int id);
// The morale number of the creature now (without its roll).
int morale_number(const object *creature);
void morale_check(object *creature);
void zol_creature_morale(object *creature);
