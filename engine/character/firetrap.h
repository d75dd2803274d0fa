#pragma once
// The fire trap of the first level's trapped scenery and the Spider Piece's
// two powers that run over several steps (0x14 the sweep, 0x17 the tour of
// the creatures' eyes).
#include <cstdint>

#include "engine/base/fix.h"

struct object;

// The running power (0, 0x14 or 0x17), the object handled next, the end of
// the current view and the player's saved render type.
extern int Tour_piece;

// Scenery broke: the trapped piece (object 41 of level 1) sets off the trap.
void zol_fire_trap(object *o);
// Starts power 0x14 or 0x17 (nothing while one runs or without a player).
void zol_spider_tour_start(int power);
// One step of the running power (the combat frame's).
void zol_spider_frame(void);
