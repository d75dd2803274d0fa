#pragma once
// The creature AI frame: once a frame for every moved creature it keeps the
// creature's awareness of the player, its animation cycle and its mode,
// and chooses what it does this frame (stand, fidget, turn, walk a path,
// chase, keep its distance, flee, open a door, attack). The movement rules
// it names are engine/behaviour/aimove.h's.
//
// Besides the names of engine/behaviour/alert.h, the record's fields by
// meaning here:
//   tick_acc      the idle time not yet counted in idle steps
//   idle_steps    the idle steps counted
//   path_time     the last failed search of a chase by path
//   sight_flag    the attack sound is on (facing the player)
//   evade_count, evade_pos, evade_dir  the flight's stuck count, stuck
//                 position and direction
//   follow_point  the path point walked to
//   watch_point, watch_time, watch_dist  the progress watch's point, time
//                 and distance
//   path_blocked  blocks of the progress watch
//   path_aux      the opening the watch stepped back from (-1 none)
//   path_check    a free way to the player
//   idle_a        the player above and out of reach: 1 backs away, 2 waits
//   idle_b        holds its place
//   path_made_time  the last step of a chase by path
#include "engine/base/vecmat.h"

struct object;

// While it points to a position, attacks aim there (the believed position
// of a hidden player).
extern const fix_vector *Ai_believed;

void zol_do_ai_frame(object *obj);
int zol_creature_in_fight(const object *creature);
int zol_creature_sees_player(const object *creature);
fix zol_caster_touch_reach(const object *creature);
int zol_ai_notices_player(object *creature);
// The animation that starts with an AI state.
int zol_ai_state_anim(const object *creature, int state, fix dist);
