#pragma once
// What events outside the AI frame do to a creature's attitude: the fight
// time, waking, the alert of an event (noise plus waking the creatures
// that can reach the player), turning by a priest, the end of confusion,
// gating a creature in, and the consistency report of all creatures.
//
// The creature AI record (engine/creatures/ailrec.h) names some fields
// otherwise than these rules do; by meaning:
//   awareness     the alert level, 0 to 5 ("act" of the state line)
//   act           0 idle, 2 in combat ("awr")
//   player_visible  saw the player last frame
//   move_flags    the animation-cycle bits
//   bump_obj, bump_count  the blocker and how often it was met
//   alert_time    the alert timer
//   contact_time  when the player was last seen
//   time_acc      the idle time
//   next_time     the start of the running animation
//   move_velocity, moving  the wanted movement
//   path_count    the path's length
//   cast_time     the next spell of a spell weapon
//   script_walk   0 none, 1 walking a script walk, 2 arrived
//   join_time     the next join-a-fight test
//   path_check    the free way to the player
//   idle_a        the reach state (1 backs off below a ledge, 2 waits)
//   idle_b        holds its place
//   caster_time, caster_far  a caster's retreat: its start and distance
//   retreat_wait  the end of a caster's pause after a useless retreat
#include "engine/base/vecmat.h"

struct object;

// A live AI creature: type 2 under AI control, of a valid type, not dying.
int live_ai_creature(const object *obj);
void creature_combat_mark(object *obj);
int creature_in_combat(const object *obj);
void zol_creature_wake(object *creature, int hostile);
void zol_creature_alert(object *obj, int level);
void zol_creature_turn(object *creature, int flee);
void zol_creature_confusion_end(object *creature);
// A peaceful creature joins a fight it sees (its script decides once
// whether it may).
void creature_join_fight(object *creature);
// Lays the loose objects of a segment on the floor below it; creatures
// under AI control wake and fall by themselves.
void zol_drop_objects_in_segment(int seg);
int zol_gate_in_creature(int type, int seg);
// The first problem of the creatures under AI control as text in buffer;
// 1 when there is one.
int zol_objects_check(char *buffer, int size);
// The same for object i alone (a robot under AI control); text gets "" when
// it has none. size is at least 1.
int zol_object_check(int i, char *text, int size);
// The horizontal turn of a creature toward a point, when it lies farther
// than min_dist (a turn never follows a shorter direction).
void zol_face_point_flat(object *obj, const fix_vector *point, fix min_dist);
