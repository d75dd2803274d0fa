#pragma once
#include <cstdint>
// Stand-in for the front end's later screens (replaced by character
// creation, the town, the tower and the market): each
// reports to the call record and the run log; new game leads through the
// town straight into the dungeon.

// The town's archmage state reset; the town screen (the next mode: here
// 8, down through the inn into the dungeon), the tower, the market and the
// -testmarket options beside the mode.
void fe_town_reset(void);
int fe_harbrimor(void);
void fe_thornspire(void);
void fe_market(void);
void fe_market_test_options(void);

// ---- What the character asks of the front end (the tower replaces it) ----
// The blurb the archmage showed last.
extern int Fe_olbrisk_blurb;
