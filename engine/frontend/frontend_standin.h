#pragma once
#include <cstdint>
// Stand-in for the front end's later screens (replaced by character
// creation, the town, the tower and the market): each
// reports to the call record and the run log; new game leads through the
// town straight into the dungeon.


// ---- What the character asks of the front end (the tower replaces it) ----
// The blurb the archmage showed last.
extern int Fe_olbrisk_blurb;
