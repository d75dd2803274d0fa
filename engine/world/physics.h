#pragma once
// The engine physics: each step an object with movement type physics turns
// by its rotational velocity, is slowed by drag and pushed by thrust in
// whole 1/64 s ticks plus the remainder, then travels along its velocity
// through the segments. The vector cast stops it at walls and objects; it
// slides along a wall (or bounces, or sticks), collides with an object and
// goes on with the time left, at most 3 casts (8 for the player). Its
// velocity becomes what it travelled; an object outside every segment is
// put back. Also the pushes and turns other rules give objects.
#include <cstdint>

#include "engine/base/vecmat.h"

struct object;
struct physics_info;

constexpr int MAX_PHYS_SEGS = 100;

// The physics record of the level and saved-game files: velocity, thrust,
// mass, drag, brakes, rotational velocity and thrust, turn roll and flags,
// little-endian.
constexpr int PHYSICS_RECORD_SIZE = 64;
void physics_record_write(uint8_t out[PHYSICS_RECORD_SIZE], const physics_info &p);

// The segments the player's object passed in its last move, in order (at
// most 99), read by the object step to fire the triggers of the sides it
// crossed.
extern int phys_seglist[MAX_PHYS_SEGS];
extern int n_phys_segs;
// Casts beyond the first of AI objects, and their moves.
extern int Total_retries, Total_sims;

// One step of an object with movement type physics (FrameTime > 0).
void do_physics_sim(object *obj);

// velocity += force / mass (movement physics only).
void phys_apply_force(object *obj, const fix_vector *force_vec);
// Turns the object toward the force at a rate from its size and the mass.
void phys_apply_rot(object *obj, const fix_vector *force_vec);
// rotvel to turn toward goal, rate seconds for a full turn.
void physics_turn_towards_vector(const fix_vector *goal_vector, object *obj, fix rate);
// *dest = val, except that a value against the sign of *dest of magnitude
// at most 8191 is quartered.
void physics_set_rotvel_and_saturate(fix *dest, fix val);
// The thrust that holds the velocity against the drag.
void set_thrust_from_velocity(object *obj);
