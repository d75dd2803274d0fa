#pragma once
// The robot module's services for the engine's robot AI: where a gun of a
// robot sits in the world, and the joint lists of the animation states.
#include <cstdint>

#include "engine/base/vecmat.h"

constexpr int MAX_ROBOT_JOINTS = 600;

struct jointpos {
    int16_t jointnum;
    fix_angles angles;
};
static_assert(sizeof(jointpos) == 8, "joint record");

extern jointpos Robot_joints[MAX_ROBOT_JOINTS];
extern int N_robot_joints;

// The world position of gun gun_num of an object (engine/world/object.h)
// from the parts of the object it reads: its robot type, position,
// orientation and the animation angles of its first sub-models.
fix_vector *calc_gun_point_parts(fix_vector *gun_point, int robot_type, const fix_vector *pos, const fix_matrix *orient,
                                 const fix_angles *anim_angles, int n_anim_angles, int gun_num);
int robot_get_anim_state(jointpos **joint_list, int robot_type, int gun_num, int state);
