#pragma once
// Creature doors and paths: which creatures open doors and which doors let
// them, the person models, and the breadth-first search of a path of
// segments (at most 32 kept) with the path makers built on it.
#include <cstdint>

#include "engine/base/vecmat.h"

struct object;

constexpr int AI_PATH_MAX = 32;
constexpr int AI_PATH_DEPTH = 30;
// A walking creature climbs out through no segment top higher than this.
constexpr int32_t AI_CLIMB_LIMIT = 0x58000; // 5.5 units

int zol_model_is_person(const char *model_name);
int opens_doors(const object *creature);
int zol_creature_door_unlocked(const object *creature, int segnum, int side);
// The search: the number of segments written to out (at most 32), 0 when
// none. end -2 is no goal, max_depth -1 is 30, avoid -1 none.
int zol_ai_find_path(const object *obj, int start, int end, int16_t *out, int max_depth, int random_sides, int avoid);
// The path to walk_goal (depth 30, fixed side order), or without a goal a
// short random one (mode FOL_PATH); the path's length.
int zol_ai_path_to_goal(object *creature);
// A random path of at most depth n, avoiding a segment on the first try
// (-1 none); mode FOL_PATH.
int zol_ai_path_random(object *creature, int n, int avoid);
// Flight paths (no goal, random sides, mode FOL_PATH): from depth 7 down
// avoiding a segment on the first try, or from depth 5 down.
int zol_ai_path_flee(object *creature, int avoid);
int zol_ai_path_away(object *creature);
// A path to the player's segment (depth 10), or home to hide_segment
// (depth 15, when valid); mode FOL_PATH and alert level 0.
int zol_ai_path_to_player(object *creature);
int zol_ai_path_home(object *creature);

// The next point to walk to: 1 with it, 0 when the path is used up or
// given up (with the improved look-ahead and the progress watch).
int zol_ai_path_next_point(object *creature, fix_vector *out);
// 1 when the creature moved along a path toward the player this frame.
int zol_ai_chase_by_path(object *creature);
// The path step of modes FOL_PATH, RUN_FROM, HOME (and WANDER).
void zol_ai_follow_path(object *creature, int visible, fix dist);
void zol_obj_test_ai_path(int objnum, int segnum);
