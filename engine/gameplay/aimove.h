#pragma once
// The robot AI's motor and geometry routines: turning toward a direction
// or at random, moving toward, around or away from the player, evading a
// shot, the choice among them, the way back to a legal position, and the
// segment queries of the AI and its paths.
#include "engine/base/vecmat.h"

struct object;
struct ai_local;

void ai_turn_towards_vector(fix_vector *goal_vector, object *obj, fix rate);
void ai_turn_randomly(fix_vector *vec_to_player, object *obj, fix rate, int previous_visibility);
void set_rotvel_and_saturate(fix *dest, fix delta);
void move_towards_vector(object *obj, fix_vector *vec_goal);
void move_towards_player(object *obj, fix_vector *vec_to_player);
void ai_move_relative_to_player(object *obj, ai_local *ailp, fix dist_to_player, fix_vector *vec_to_player,
                                fix circle_distance, int evade_only);
// A random unit vector; the length before normalising.
fix make_random_vector(fix_vector *vec);
void move_towards_segment_center(object *obj);
void move_object_to_legal_spot(object *obj);
int ai_door_is_openable(object *obj, int segnum, int sidenum);
int openable_doors_in_segment(object *obj);
int special_object_in_seg(int segnum);
int get_random_child(int segnum);
int check_object_object_intersection(fix_vector *pos, fix size, int segnum);
