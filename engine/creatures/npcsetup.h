#pragma once
// The non-player characters of a level start: the per-type repairs of the
// creature rows (casters' weapons, spectators, hatchlings, gargoyles, mind
// flayers, liches), the inn's people on the first level, the guild's
// people kept peaceful once quest flag 67 is set, and the list of the
// level's non-player characters with each creature's hostility.
#include <cstdint>

constexpr int MAX_LEVEL_NPCS = 100;

// The level's non-player characters by object number, rebuilt by each
// level start.
extern int16_t Level_npcs[MAX_LEVEL_NPCS];
extern int N_level_npcs;

// The whole pass; type_setup 1 repairs the creature rows (a fresh start, or
// a restore whose rows differ from the ones kept for the level).
void level_start_npcs(int type_setup);

// "weapon %d attack %d dice %dd%d score %d hp %d touch %d regen %d str %d
// door %d levels %d/%d" of a creature type (buf of 160 characters).
void zol_creature_stats_text(int type, char *buf);
