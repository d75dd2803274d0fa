#pragma once
// The engine's weapon objects as the world asks about them: whether two
// objects are related (a shot and its firer) so that they do not collide,
// and the line of sight between two objects; the player's fire times.
#include "engine/base/fix.h"

struct object;

extern fix Next_laser_fire_time;
extern fix Last_laser_fired_time;
// The player's shot fired this frame, -1 none (the creatures in front of
// the eye may dodge it).
extern int Player_fired_laser_this_frame;

// 1 when the two objects must not collide: a shot and its parent (number
// and signature; a proximity bomb only in its first 2.0 s), or two shots
// of one parent unless one is a proximity bomb. Never for an item of the
// role-playing layer, or for a negative number.
int laser_are_related(int o1, int o2);
// 1 when a cast from a's position to b's (radius 16, a ignored, flags
// trans_mode; 2 sees through transparent walls) hits nothing, 0 when it
// hits a wall (or anything else, with a debug break).
int object_to_object_visibility(object *a, object *b, int trans_mode);
