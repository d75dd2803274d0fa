#pragma once
// Experience and levels: awards split between the classes, several levels
// at once, the hit points of new levels, the messages, the cleric's spells
// and the THAC0; a level set directly; the next level's questions.
#include <cstdint>

extern const int32_t Xp_table[4][21];

void zol_char_award_xp(int xp);
void zol_char_level_up(int xp);
void zol_char_set_level(int level);
// The total experience; the remaining experience and the percentage of the
// class nearest its next level (either may be null).
int zol_char_next_level(int *remaining, int *percent);
// The class, level, experience and next level (-1 at 18) of class slot 0
// or 1; 0 when the slot has none.
int zol_char_class_xp(int slot, int *cls, int *level, int *xp, int *next);
