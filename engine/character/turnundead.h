#pragma once
// Turning undead: every undead creature in sight of the player is tried,
// weakest kind first, against the turning table of its kind (by its
// model's name) and the turning level; each is turned to flee, destroyed,
// not affected or resists, and at most a random number are affected. With
// Zol_fix_npc_list every creature of the level is looked at through a
// cache by object slot; without it the level's creature list serves.
#include <cstdint>

struct object;

// Every creature of the level (1 by default; -origcombat clears it), and
// a refused creature loses its chance when the count runs out (1).
extern int Zol_fix_npc_list, Zol_fix_turn_undead;

constexpr int TURN_KINDS = 9, TURN_LEVELS = 14, NPC_LIST_MAX = 100;
extern const int8_t Turn_table[TURN_KINDS][TURN_LEVELS];

// One attempt (level 0: the character's own); the number turned or
// destroyed.
int zol_combat_turn_undead(int level);
void zol_combat_npc_list_clear(void);
// 0 when the list is full.
int zol_combat_npc_list_add(object *o);
// The turn bits of a creature (0x10 may be tried, low four bits its kind);
// -1 for no creature or one not in the list.
int zol_combat_priest_turn_bits(object *o);
int zol_combat_undead_kind(object *o);
// The kind of a model name (0..8), -1 none.
int zol_combat_turn_name_kind(const char *model_name);
// Forgets the list and the cache.
void zol_combat_turn_reset(void);
