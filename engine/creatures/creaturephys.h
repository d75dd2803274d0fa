#pragma once
// The movement of the role-playing layer's creatures, one frame each: the
// velocity blended toward what the AI asks, thrust and the pull to the
// floor, keeping off the player and out of each other, the cast through
// the segments with slides, ledge steps, doors and pushes; falls with their
// damage and the burn of lava (also for the walking player); the reach of a
// creature's weapon and where a melee creature stops before the player.
#include <cstdint>

#include "engine/base/vecmat.h"

struct object;

// floor(65536 x 2^(-i/16)), i = 0..15.
extern const int32_t Exp2_frac[16];
// 2^(-t / (3/64 s)) in 16.16 for a frame time t.
fix creature_move_factor(fix frame_time);

void zol_creature_physics_sim(object *obj);
void zol_lava_frame(object *obj, int seg, int side, int on_floor);
void zol_fall_check(object *obj);
// Push-out direction from the nearest edge of a side; 0 on an edge.
int zol_side_edge_normal(int seg, int side, fix x, fix y, fix z, int walking, fix_vector *out);
fix model_weapon_reach(object *obj);
fix creature_stop_dist(object *obj);
void model_reach_reset(void);
