#pragma once
// The thief's search for traps and triggers: the search key, one pass of
// the search over the sides ahead within 40 units, the harmful-trap test,
// the check of the thief's level at a new level, and the thief messages.
#include <cstdint>

#include "engine/character/thief.h"

struct object;

// Zol_thief_bits and its THIEF_SEARCHING bit: engine/character/thief.h.
extern int32_t Search_time;
extern int Search_found, Search_reach, Search_locked_trigger, Search_locked_trap, Scenery_declined;
extern int Thief_level_num;

void zol_thief_search_toggle(void);
void zol_thief_search(void);
void zol_thief_level_check(void);
int zol_thief_trap_harmful(int trap, int stone_only, int segnum, int side);
// Engine text n (or the fallback) as a HUD message.
void zol_thief_message(int n, const char *fallback);
