#pragma once
#include <cstdint>
// Stand-in for the front end's later screens (replaced by character
// creation, the town, the tower and the market): each
// reports to the call record and the run log; new game leads through the
// town straight into the dungeon.

// Character creation: 1 when a character was built (here always: the
// game's default character plays).
int fe_new_character(void);
// The town's archmage state reset; the town screen (the next mode: here
// 8, down through the inn into the dungeon), the tower, the market and the
// -testmarket options beside the mode.
void fe_town_reset(void);
int fe_harbrimor(void);
void fe_thornspire(void);
void fe_market(void);
void fe_market_test_options(void);

// ---- What the character asks of the front end (its character creation,
// the archmage's missions and the slot screens replace these) ----
// The archmage's mission step (0..32) and the blurb it showed last.
extern int Fe_olbrisk_mission;
extern int Fe_olbrisk_blurb;
// The class choice of the character creation (bit 1 fighter, 2 thief,
// 4 mage, 8 cleric): 0, none made yet.
int zol_fe_class_mask(void);
// A test character named "Test" of a race, class mask, six abilities and a
// value: 1 when made. None is made yet: 0.
int fe_make_test_character(int race, int mask, const int *abilities, int value);
