#pragma once
// Stand-in for the engine physics and the collision responses (replaced by
// the physics and collision modules): the move of one step, the segments
// it passed, the force of a push, the player's dropped things and damage.
#include "engine/base/vecmat.h"

struct object;

constexpr int MAX_PHYS_SEGS = 100;

// The segments the last physics move passed through, in order.
extern int phys_seglist[MAX_PHYS_SEGS];
extern int n_phys_segs;

// One step of the engine physics. Until the physics exists the object
// moves by velocity x FrameTime along a vector cast and stops where the
// cast meets a wall, with no thrust, drag or sliding.
void do_physics_sim(object *obj);
// Adds force / mass to the object's velocity.
void phys_apply_force(object *obj, const fix_vector *force);
// The player drops what he carries at his death.
void drop_player_eggs(object *player);
// Damage to the player (killer may be null).
void apply_damage_to_player(object *player, object *killer, fix damage);
