#pragma once
// Robot paths: the breadth-first search through the segments with its
// side points, the path makers, the frame of path following, the jumps of
// far robots, and the shared pool of 2500 points with its compaction.
#include <cstdint>

#include "engine/base/vecmat.h"

struct object;

struct point_seg {
    int16_t segnum;
    int16_t pad; // 0
    fix_vector point;
};
static_assert(sizeof(point_seg) == 16, "a path point as the saved AI image holds it");

constexpr int MAX_POINT_SEGS = 2500;
constexpr int MAX_PATH_LENGTH = 30;

extern point_seg Point_segs[MAX_POINT_SEGS];
extern point_seg *Point_segs_free_ptr;
extern int Last_frame_garbage_collected;

int create_path_points(object *objp, int start_seg, int end_seg, point_seg *psegs, int16_t *num_points, int max_depth,
                       int random_flag, int safety_flag, int avoid_seg);
void create_path_to_player(object *objp, int max_length, int safety_flag);
void create_path_to_station(object *objp, int max_length);
void create_n_segment_path(object *objp, int path_length, int avoid_seg);
void create_n_segment_path_to_door(object *objp, int path_length, int avoid_seg);
void ai_follow_path(object *objp, int player_visibility);
void attempt_to_resume_path(object *objp);
void maybe_ai_path_garbage_collect(void);
void ai_reset_all_paths(void);
int validate_path(int debug_flag, point_seg *psegs, int num_points);
void validate_all_paths(void);
