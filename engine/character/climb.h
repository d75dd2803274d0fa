#pragma once
// Climbing walls and ladders. Anyone may hold a ladder; a bare wall needs
// the thief class, the Climb Walls skill, Levitate or Spider Climb, a roll
// at the start and one every 20 units climbed more than 3.0 above the
// floor. While the player climbs, the walking physics asks each step
// whether he still clings (zol_thief_climb_frame) and the controls turn
// into drive along the wall (zol_thief_climb_thrust).
#include "engine/base/vecmat.h"

struct object;

// The climbing repairs (1): a weapon in the hand is put away first
// (-noclimbputaway clears it), and the refusal of an armed climber.
extern int Zol_fix_climb_weapon, Zol_fix_climb_messages;
// Where the climb began or was last tested; the last Climb Wall press.
extern fix_vector Climb_check;
extern fix Climb_key_time;

// Hands the ladder and climbing rules to the walking body (at start).
void zol_thief_bind_world(void);
// The ladder textures are looked up again (the texture table changed).
void zol_thief_ladder_reset(void);

// The Climb Wall key.
void zol_thief_climb_key(object *player);
// Takes hold of a ladder or starts climbing the wall of a side (by_key 0:
// the use-wall hook, which may only take hold of a ladder).
void zol_thief_climb_start(object *player, int segnum, int sidenum, int by_key);
// One physics step while climbing: pushes added to climb (an acceleration).
void zol_thief_climb_frame(object *player, fix_vector *climb);
// The controls while climbing: up and sideways inputs into drive force.
void zol_thief_climb_thrust(object *player, fix up, fix sideways);
// The first of sides 0, 2, 4, 5 of the segment that is a climbable ladder
// side facing the player within 10 units; -1 none.
int zol_thief_ladder_side(object *player, int segnum);
