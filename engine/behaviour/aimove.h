#pragma once
// Creature movement and the chase: turning, stepping toward a direction,
// walking to a path point, keeping a distance or circling, fleeing, the
// free-way probe of a body, the weapon reach of a melee chaser, what a
// blocked step does, and the chase of mode CHASE_OB. None of these moves
// the body: they set orientation and animation and leave the wanted
// velocity in move_velocity with moving = 1 (creature movement applies it).
#include "engine/base/vecmat.h"

struct object;

// Degenerate directions (shorter than this) never turn a creature.
constexpr fix AI_DIR_MIN = 256;

// The type's turn time and its turn_time value read as a distance, at
// the difficulty level.
fix ai_turn_time(const object *creature);
// The vector made horizontal unless the creature flies, then normalised.
void ai_flat(const object *creature, fix_vector *v);
// Wants to move along the unit direction at the animation's speed.
void ai_want_move(object *creature, const fix_vector *dir);
// Sets an animation only when it differs; the start time with it.
void ai_set_anim(object *creature, int state);

void zol_ai_turn_toward(const fix_vector *goal, object *creature, fix turn_time);
void zol_ai_walk_to_point(object *creature, const fix_vector *point);
void zol_ai_keep_distance(object *creature, fix dist, const fix_vector *dir, fix near);
void zol_ai_run_from(object *creature, const fix_vector *dir);
int zol_ai_body_way_free(const object *creature, const fix_vector *point);
int zol_ai_in_weapon_reach(object *creature);
int zol_ai_melee_chaser(const object *creature);
// A blocked step (the frame hands it over with what it knows this frame).
void zol_ai_blocked_step(object *creature, fix dist, const fix_vector *dir, int visible);
// The chase of mode CHASE_OB (and of any mode outside 0..6); believed is
// the believed player position or null.
void zol_ai_chase(object *creature, fix dist, const fix_vector *dir, int visible, const fix_vector *believed);
// The melee goal: ATAK within the creature's size + 2 units + the player's
// size (and, under the improved AI, in weapon reach), else LOCK.
void zol_ai_reach_goal(object *creature, fix dist);
// Forgets the shared flight state (level start, tests).
void zol_ai_flee_reset(void);
