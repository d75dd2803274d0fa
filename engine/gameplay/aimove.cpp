// Robot turning, moves relative to the player, evasion, the legal-spot
// rescue and the AI's segment queries.
#include "engine/gameplay/aimove.h"

#include "engine/base/error.h"
#include "engine/base/zrand.h"
#include "engine/world/gamestate.h"
#include "engine/gameplay/ai.h"
#include "engine/gameplay/wall.h"
#include "engine/gameplay/collide.h"
#include "engine/world/fvi.h"
#include "engine/world/gameseg.h"
#include "engine/world/object.h"
#include "engine/world/physics.h"
#include "engine/world/segment.h"

// Steers robots by changing their orientation, spin, velocity or position directly, and answers
// questions about segments and doors. ai_move_relative_to_player makes the main choice: it dodges
// a shot that threatens the robot, or else approaches, circles or retreats by attack type and
// distance. The chosen move adds to the velocity, scaled by FrameTime, and ends in limit_speed.
// Robots stuck in walls go through move_towards_segment_center and move_object_to_legal_spot,
// which set the position themselves. Object numbers come from an object's place in Objects, so the
// objects passed in must live in that array.
static int objnum_of(const object *obj)
{
    return (int)(obj - Objects);
}

// ---- Turning ----

void ai_turn_towards_vector(fix_vector *goal_vector, object *obj, fix rate)
{
    // Robots with id 14 turn through the physics instead of having their orientation set here.
    if (obj->type == OBJ_ROBOT && obj->id == 14) {
        physics_turn_towards_vector(goal_vector, obj, rate);
        return;
    }
    fix_vector new_fvec = *goal_vector;
    fix dot = vm_vec_dot(goal_vector, &obj->orientation.fvec);
    // Goal is expected to have unit length. Far from it, the heading is blended with the goal in
    // the share FrameTime / rate, so a larger rate turns more slowly and zero is not allowed: 1/32
    // over 1/2 gives the goal a weight of 1/16. Close to it, the robot snaps onto the goal, which
    // ends the approach.
    if (dot < F1_0 - FrameTime / 2) {
        vm_vec_scale(&new_fvec, fix_div(FrameTime, rate));
        vm_vec_add2(&new_fvec, &obj->orientation.fvec);
        fix mag = vm_vec_normalize_quick(&new_fvec);
        // Nearly opposite vectors can cancel out in the sum and leave no usable direction, so the
        // goal is then taken at once.
        if (mag <= 255)
            new_fvec = *goal_vector;
    }
    // A copy is passed because the call writes the matrix that holds this vector.
    fix_vector rvec = obj->orientation.rvec;
    vm_vector_2_matrix(&obj->orientation, &new_fvec, nullptr, &rvec);
}

void ai_turn_randomly(fix_vector *vec_to_player, object *obj, fix rate, int previous_visibility)
{
    // With a 15-bit random number, about one call in eleven turns towards the player, and only if
    // he was visible before.
    if (previous_visibility && zol_rand() > 0x7400) {
        ai_turn_towards_vector(vec_to_player, obj, rate);
        return;
    }
    fix_vector &rv = obj->mtype.phys_info.rotvel;
    // The y spin gets a steady push, and each axis feeds the next using values already updated in
    // this call, so the order of the lines shapes the tumbling. An axis that passes 1/8 either way
    // is cut to a quarter, which keeps the spin bounded.
    rv.y += F1_0 / 64;
    rv.x += rv.y / 6;
    rv.y += rv.z / 4;
    rv.z += rv.x / 10;
    if (rv.x > F1_0 / 8 || rv.x < -F1_0 / 8)
        rv.x /= 4;
    if (rv.y > F1_0 / 8 || rv.y < -F1_0 / 8)
        rv.y /= 4;
    if (rv.z > F1_0 / 8 || rv.z < -F1_0 / 8)
        rv.z /= 4;
}

void set_rotvel_and_saturate(fix *dest, fix delta)
{
    // The XOR is negative when the signs differ. A small reversal is then cut to a quarter, which
    // damps jitter: from 0.05, a delta of -0.04 gives -0.01, while -0.2 is taken whole. A dest of
    // zero counts as positive.
    if (((*dest ^ delta) < 0) && (delta < F1_0 / 8 && delta > -F1_0 / 8))
        *dest = delta / 4;
    else
        *dest = delta;
}

// ---- Moves and evasion ----

// The speed limit of the moves: components by 3/4 while above the maximum.
static void limit_speed(object *obj, int allow_double)
{
    // One call makes at most one cut, so a fast robot slows over several calls: with a limit of
    // 30, a speed of 60 becomes 45, then 33.75, then about 25.3. Attack type 1 gets twice the
    // limit when the caller allows it.
    const robot_info *robptr = ai_robot_info(obj);
    fix max_speed = robptr->top_speed[Difficulty_level];
    if (allow_double && robptr->attack_type == 1)
        max_speed *= 2;
    fix_vector &vel = obj->mtype.phys_info.velocity;
    if (vm_vec_mag_quick(&vel) > max_speed) {
        vel.x = vel.x * 3 / 4;
        vel.y = vel.y * 3 / 4;
        vel.z = vel.z * 3 / 4;
    }
}

void move_towards_vector(object *obj, fix_vector *vec_goal)
{
    physics_info &pi = obj->mtype.phys_info;
    fix_vector vel = pi.velocity;
    vm_vec_normalize_quick(&vel);
    fix dot = vm_vec_dot(&vel, &obj->orientation.fvec);
    // The test compares the direction of travel with the robot's facing, not with the goal. Below
    // 0.75 the old velocity is halved, so sideways drift dies out before the robot gathers speed.
    if (dot < 0xC000) {
        pi.velocity.x = pi.velocity.x / 2 + fix_mul(vec_goal->x, FrameTime * 32);
        pi.velocity.y = pi.velocity.y / 2 + fix_mul(vec_goal->y, FrameTime * 32);
        pi.velocity.z = pi.velocity.z / 2 + fix_mul(vec_goal->z, FrameTime * 32);
    } else {
        // Difficulty scales the push from 5/4 at 0 to 9/4 at 4.
        pi.velocity.x += fix_mul(vec_goal->x, FrameTime * 64) * (Difficulty_level + 5) / 4;
        pi.velocity.y += fix_mul(vec_goal->y, FrameTime * 64) * (Difficulty_level + 5) / 4;
        pi.velocity.z += fix_mul(vec_goal->z, FrameTime * 64) * (Difficulty_level + 5) / 4;
    }
    limit_speed(obj, 1);
}

void move_towards_player(object *obj, fix_vector *vec_to_player)
{
    move_towards_vector(obj, vec_to_player);
}

// Zero in fast_flag means no move, a negative value a plain sideways push, and a positive value a
// dodge that may be strengthened below.
static void move_around_player(object *obj, fix_vector *vec_to_player, int fast_flag)
{
    if (fast_flag == 0)
        return;
    int objnum = objnum_of(obj);
    int dir_change, count;
    // Short frames use fixed values. This also covers a FrameTime of zero, with which the doubling
    // loop below would never end.
    if (FrameTime < F1_0 / 32) {
        dir_change = 384;
        count = 3;
    } else {
        dir_change = 48;
        count = 0;
        fix ft = FrameTime;
        // Each doubling moves the two mask bits up by one and, through count, the shift as well. A
        // direction thus lasts about two seconds at different frame rates: 16 frames of 1/8 or 64
        // frames of 1/32.
        while (ft * 2 < F1_0 / 4) {
            ft *= 2;
            dir_change *= 2;
            count++;
        }
    }
    // The object number offsets the cycle, so robots do not all change direction together. With
    // count 2, object 5 and frame 200, (195 + 200) & 192 is 128, and shifted by 6 that gives
    // direction 2.
    int dir = (((count + 1) * 13 * objnum + FrameCount) & dir_change) >> (4 + count);
    ASSERT((dir >= 0) && (dir <= 3), "(dir >= 0) && (dir <= 3)", "engine/main/ai");
    fix ft = FrameTime * 32;
    fix_vector v = *vec_to_player, e;
    switch (dir) {
    // Swapping two components and negating one turns the player's direction by a right angle
    // within that plane. Cases 0 and 1 work in x and z, cases 2 and 3 in x and y; the third
    // component is kept.
    case 0: e = {fix_mul(v.z, ft), fix_mul(v.y, ft), fix_mul(-v.x, ft)}; break;
    case 1: e = {fix_mul(-v.z, ft), fix_mul(v.y, ft), fix_mul(v.x, ft)}; break;
    case 2: e = {fix_mul(-v.y, ft), fix_mul(v.x, ft), fix_mul(v.z, ft)}; break;
    default: e = {fix_mul(v.y, ft), fix_mul(-v.x, ft), fix_mul(v.z, ft)}; break;
    }
    const robot_info *robptr = ai_robot_info(obj);
    // Only a robot that has the player in its field of view dodges harder, and a healthy one
    // hardest: a flag of 2 with half the shields left scales the push by 2.5, with full shields by
    // 3.
    if (fast_flag > 0 && vm_vec_dot(vec_to_player, &obj->orientation.fvec) > robptr->field_of_view[Difficulty_level]) {
        fix damage_scale;
        // A strength of zero cannot be divided by, so the sign of the shields decides alone.
        if (robptr->strength == 0)
            damage_scale = obj->shields >= 0 ? F1_0 : 0;
        else
            damage_scale = fix_div(obj->shields, robptr->strength);
        if (damage_scale > F1_0)
            damage_scale = F1_0;
        else if (damage_scale < 0)
            damage_scale = 0;
        vm_vec_scale(&e, i2f(fast_flag) + damage_scale);
    }
    vm_vec_add2(&obj->mtype.phys_info.velocity, &e);
    limit_speed(obj, 0);
}

static void move_away_from_player(object *obj, fix_vector *vec_to_player, int attack_type)
{
    int objnum = objnum_of(obj);
    fix_vector &vel = obj->mtype.phys_info.velocity;
    // Vec_to_player points at the player, so the negative factor pushes away from him.
    vm_vec_scale_add2(&vel, vec_to_player, -FrameTime * 16);
    if (attack_type) {
        // The choice can change every 32 frames and differs between robots. Object 2 at frame 100
        // gets (106 >> 5) ^ 2 = 1, a push against its up vector.
        int k = (((FrameCount + 3 * objnum) >> 5) ^ objnum) & 3;
        fix ft = FrameTime * 32;
        switch (k) {
        case 0: vm_vec_scale_add2(&vel, &obj->orientation.uvec, ft); break;
        case 1: vm_vec_scale_add2(&vel, &obj->orientation.uvec, -ft); break;
        case 2: vm_vec_scale_add2(&vel, &obj->orientation.rvec, ft); break;
        default: vm_vec_scale_add2(&vel, &obj->orientation.rvec, -ft); break;
        }
    }
    limit_speed(obj, 0);
}

void ai_move_relative_to_player(object *obj, ai_local *ailp, fix dist_to_player, fix_vector *vec_to_player,
                                fix circle_distance, int evade_only)
{
    (void)circle_distance;
    const robot_info *robptr = ai_robot_info(obj);
    ai_static &ai = obj->ctype.ai_info;
    if (ai.threat_objnum != -1 && ai.threat_objnum >= 0 && ai.threat_objnum < MAX_OBJECTS) {
        object *shot = &Objects[ai.threat_objnum];
        // The slot may hold another object by now, so the signature must match as well as the
        // type. A stale threat falls through to the ordinary moves.
        if (shot->type == OBJ_WEAPON && shot->signature == ai.threat_sig) {
            fix_vector to_laser;
            fix dist_to_laser = vm_vec_normalized_dir_quick(&to_laser, &shot->pos, &obj->pos);
            if (vm_vec_dot(&to_laser, &obj->orientation.fvec) <= robptr->field_of_view[Difficulty_level])
                return;
            fix_vector shot_dir;
            if (shot->render_type == RT_POLYOBJ) {
                shot_dir = shot->orientation.fvec;
            } else {
                shot_dir = shot->mtype.phys_info.velocity;
                vm_vec_normalize_quick(&shot_dir);
            }
            fix_vector shot_to_robot;
            vm_vec_normalized_dir_quick(&shot_to_robot, &obj->pos, &shot->pos);
            // The robot dodges only if the shot flies within about 29 degrees of it and is less
            // than 80 units away. While the threat lasts, no other move is made, even when this
            // test fails.
            if (vm_vec_dot(&shot_dir, &shot_to_robot) >= 0xE001 && dist_to_laser <= 0x4FFFFF) {
                ai_evaded = 1;
                move_around_player(obj, vec_to_player, robptr->dodge_rate[Difficulty_level]);
            }
            return;
        }
    }
    // Only attack type 0 stops here; other types go on to their moves even with evade_only set.
    if (robptr->attack_type == 0 && evade_only)
        return;
    ai.threat_objnum = -1;
    if (robptr->attack_type == 1) {
        // Here fire_ready_at is compared with a duration, as time left to wait. With a firing wait
        // of 2.0 the robot backs off within 30 units while more than 0.5 remains, circling in
        // about a quarter of the calls; otherwise it closes in.
        if ((robptr->firing_wait[Difficulty_level] / 4 < ailp->fire_ready_at && dist_to_player < 30 * F1_0) ||
            Player_is_dead) {
            if (zol_rand() < 8192)
                move_around_player(obj, vec_to_player, -1);
            else
                move_away_from_player(obj, vec_to_player, 1);
        } else {
            move_towards_vector(obj, vec_to_player);
        }
        return;
    }
    fix orbit = robptr->orbit_distance[Difficulty_level];
    // With an orbit distance of 20, a robot at 15 retreats, at 30 circles and at 40 approaches.
    if (dist_to_player < orbit)
        move_away_from_player(obj, vec_to_player, 0);
    else if (dist_to_player < 2 * orbit)
        move_around_player(obj, vec_to_player, -1);
    else
        move_towards_vector(obj, vec_to_player);
}

fix make_random_vector(fix_vector *vec)
{
    // Setting the lowest bit keeps x from being zero, so the vector always has a length to
    // normalise.
    vec->x = (zol_rand() - 0x4000) | 1;
    vec->y = zol_rand() - 0x4000;
    vec->z = zol_rand() - 0x4000;
    return vm_vec_normalize_quick(vec);
}

// ---- The legal-spot rescue ----

// A side the robot may fly through: a neighbour and no wall, or a wall
// that lets it pass.
static int fly_through(int segnum, int side)
{
    segment *seg = &Segments[segnum];
    if (seg->children[side] < 0)
        return 0;
    return seg->sides[side].wall_num == -1 || (wall_is_doorway(seg, side) & WID_FLY_FLAG);
}

// Within its own radius of the centre the robot is put right on it; farther out it moves one
// radius towards it. If the result touches a wall or lies in no segment, move_object_to_legal_spot
// takes over from the centre.
void move_towards_segment_center(object *obj)
{
    fix_vector center, goal_dir;
    compute_segment_center(&center, &Segments[obj->segnum]);
    fix dist = vm_vec_normalized_dir_quick(&goal_dir, &center, &obj->pos);
    if (dist < obj->size) {
        obj->pos = center;
        if (object_intersects_wall(obj))
            move_object_to_legal_spot(obj);
        return;
    }
    vm_vec_scale_add2(&obj->pos, &goal_dir, obj->size);
    if (find_point_seg(&obj->pos, obj->segnum) == -1) {
        obj->pos = center;
        move_object_to_legal_spot(obj);
    }
}

// Tries each passable neighbour in turn, stepping one radius towards its centre, and keeps the
// first spot that is clear of walls and inside a segment.
void move_object_to_legal_spot(object *obj)
{
    fix_vector original_pos = obj->pos;
    for (int i = 0; i < MAX_SIDES_PER_SEGMENT; i++) {
        if (!fly_through(obj->segnum, i))
            continue;
        fix_vector center, goal_dir;
        compute_segment_center(&center, &Segments[Segments[obj->segnum].children[i]]);
        vm_vec_normalized_dir_quick(&goal_dir, &center, &obj->pos);
        vm_vec_scale_add2(&obj->pos, &goal_dir, obj->size);
        if (object_intersects_wall(obj)) {
            obj->pos = original_pos;
            continue;
        }
        int segnum = find_point_seg(&obj->pos, obj->segnum);
        if (segnum != -1) {
            // The object lists are kept per segment, so the robot must be linked into the one it
            // now lies in.
            obj_relink(objnum_of(obj), segnum);
            return;
        }
    }
    // No neighbour had room, so the robot takes twice its shields as damage, with its own number
    // passed as the source.
    apply_damage_to_robot(obj, obj->shields * 2, objnum_of(obj));
}

// ---- Segment queries ----

int ai_door_is_openable(object *obj, int segnum, int sidenum)
{
    segment *seg = &Segments[segnum];
    int wn = seg->sides[sidenum].wall_num;
    if (wn == -1)
        return 0;
    const wall &w = Walls[wn];
    // The player's object passes for any door, locked or keyed. Among robots, only ROBOT_BRAIN and
    // those running away can open doors, and just the unlocked ones without a key.
    if (obj == ConsoleObject)
        return w.type == WALL_DOOR;
    if ((obj->id == ROBOT_BRAIN) || obj->ctype.ai_info.behavior == AIB_RUN_FROM)
        return w.type == WALL_DOOR && w.keys == KEY_NONE && !(w.flags & WALL_DOOR_LOCKED);
    return 0;
}

// Returns the first side with a closed, unlocked, keyless door, or -1. Unlike ai_door_is_openable,
// it does not ask what kind of robot obj is.
int openable_doors_in_segment(object *obj)
{
    segment *seg = &Segments[obj->segnum];
    for (int i = 0; i < MAX_SIDES_PER_SEGMENT; i++) {
        int wn = seg->sides[i].wall_num;
        if (wn == -1)
            continue;
        const wall &w = Walls[wn];
        if (w.type == WALL_DOOR && w.keys == KEY_NONE && w.state == WALL_DOOR_CLOSED && !(w.flags & WALL_DOOR_LOCKED))
            return i;
    }
    return -1;
}

int special_object_in_seg(int segnum)
{
    int n = 0;
    // The count bounds the walk, so a damaged list that loops still ends.
    for (int o = Segments[segnum].objects; o != -1 && n < MAX_OBJECTS; o = Objects[o].next, n++)
        if (Objects[o].type == OBJ_PLAYER || Objects[o].type == OBJ_CNTRLCEN)
            return 1;
    return 0;
}

// Draws sides until one is passable, so the segment must have at least one such side.
int get_random_child(int segnum)
{
    for (;;) {
        // Scales a 15-bit random number to a side from 0 to 5: 16384 gives 98304 >> 15 = 3.
        int side = (zol_rand() * 6) >> 15;
        if (fly_through(segnum, side))
            return Segments[segnum].children[side];
    }
}

// Looks only at objects linked into segnum, so a near one across a segment border is not found.
// Sizes 5 and 4 meet at distance 8 but not at 9. An object already linked there also meets itself.
int check_object_object_intersection(fix_vector *pos, fix size, int segnum)
{
    int n = 0;
    for (int o = Segments[segnum].objects; o != -1 && n < MAX_OBJECTS; o = Objects[o].next, n++) {
        const object &ob = Objects[o];
        if (ob.type == OBJ_ROBOT || ob.type == OBJ_PLAYER || ob.type == OBJ_CNTRLCEN)
            if (vm_vec_dist_quick(pos, &ob.pos) < size + ob.size)
                return 1;
    }
    return 0;
}
