#pragma once
// Special segments: fuel and repair stations, the reactor's segment and the
// robot makers. Each step the stations refill, rest places get their fire
// and warp segments their markers, robot makers (only with the role-playing
// objects off) make robots, and after the reactor's destruction the
// countdown shakes the player and finally kills him. The station table is
// the level's (engine/world/walls.h).
#include <cstdint>

#include "engine/base/vecmat.h"
#include "engine/world/walls.h"

struct segment;
struct object;

extern int Fuelcen_seconds_left;
extern segment *PlayerSegment; // where the player took fuel in this step

// At level start: every robot maker may run three times; each maker and
// its station must name each other.
void init_all_matcens(void);
void disable_matcens(void);
void reset_all_robot_centers(void);
// A trigger starts the robot maker of the segment.
void trigger_matcen(int segnum);
// Once a step: markers, rest fires, refills, robot makers, the countdown.
void fuelcen_update_all(void);
// The fuel the player gets in the segment this step (at most wanted).
fix fuelcen_give_fuel(segment *segp, fix MaxAmountCanTake);
// The rest place's fire in the segment, -1 none.
int fuelcen_rest_fire(int segnum);
