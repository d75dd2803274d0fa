// Gun points and the joint lists of robot animation states.
#include "engine/data/robot.h"

#include "engine/base/error.h"
#include "engine/data/tblrpg.h"
#include "engine/data/polyobj.h"

// Places a robot's gun in the world and hands out the joint lists of its animation states. Both
// functions look up the robot type in Robot_info; the first then climbs the sub-model tree in
// Polygon_models, the second returns a range of this shared table. Entries after those listed
// start as zeros.
jointpos Robot_joints[MAX_ROBOT_JOINTS] = {
    {2, {-5461, 0, 0}}, {3, {-7281, 0, 0}}, {2, {0, 0, 0}},     {3, {0, 0, 0}},        {2, {0, 0, 0}},
    {3, {0, 0, 0}},     {2, {9102, 0, 0}},  {3, {-9102, 0, 0}}, {2, {1820, 0, 12743}}, {3, {0, 3640, 0}},
    {4, {-5461, 0, 0}}, {5, {-7281, 0, 0}}, {4, {0, 0, 0}},     {5, {0, 0, 0}},        {4, {0, 0, 0}},
    {5, {0, 0, 0}},     {4, {9102, 0, 0}},  {5, {-9102, 0, 0}}, {4, {3640, 0, -9102}}, {5, {0, 0, 3640}},
    {1, {12743, 0, 0}}, {1, {0, 0, 0}},     {1, {0, 0, 0}},     {1, {0, 0, 0}},        {1, {-3640, 2730, 0}},
};
int N_robot_joints;

fix_vector *calc_gun_point_parts(fix_vector *gun_point, int robot_type, const fix_vector *pos, const fix_matrix *orient,
                                 const fix_angles *anim_angles, int n_anim_angles, int gun_num)
{
    ASSERT(robot_type < N_robot_types, "obj->id < N_robot_types", __FILE__);
    const robot_info *r = &Robot_info[robot_type];
    if (gun_num >= r->n_guns) {
        Int3();
        gun_num = 0;
    }
    // A gun outside the type's eight is read as gun 0.
    if (gun_num < 0 || gun_num >= MAX_GUNS)
        gun_num = 0;
    fix_vector p = r->gun_points[gun_num];
    int s = r->gun_submodels[gun_num];
    // Without a valid model the walk is skipped, and the point is taken as relative to the object
    // itself.
    if (r->model_num < 0 || r->model_num >= N_polygon_models)
        s = 0;
    const polymodel *pm = &Polygon_models[s ? r->model_num : 0];
    // A sub-model outside the model, or a broken parent chain, ends the walk.
    for (int guard = 0; s != 0 && s < pm->n_models && guard < MAX_SUBMODELS; guard++) {
        fix_matrix m;
        const fix_angles zero{0, 0, 0};
        // Each round turns the point by the sub-model's angles, zero if none were passed, and adds
        // its offset, moving it into the parent's space. Sub-model 3 with parent 1 under 0 takes
        // two rounds.
        vm_angles_2_matrix(&m, (s < n_anim_angles && anim_angles) ? &anim_angles[s] : &zero);
        vm_transpose_matrix(&m);
        fix_vector q;
        vm_vec_rotate(&q, &p, &m);
        p = q;
        vm_vec_add2(&p, &pm->sm_offset[s]);
        s = pm->sm_parent[s];
        if (s >= MAX_SUBMODELS)
            break;
    }
    fix_matrix t;
    vm_copy_transpose_matrix(&t, orient);
    vm_vec_rotate(gun_point, &p, &t);
    vm_vec_add2(gun_point, pos);
    return gun_point;
}

int robot_get_anim_state(jointpos **joint_list, int robot_type, int gun_num, int state)
{
    Assert(gun_num <= Robot_info[robot_type].n_guns);
    const jointlist &j = Robot_info[robot_type].anim_states[gun_num][state];
    *joint_list = &Robot_joints[j.offset];
    // The caller gets a count and a pointer into Robot_joints, not a copy.
    return j.n_joints;
}
