// The engine physics of objects that fly: weapons, debris, powerups, the
// engine's robots and the flying player.
#include "engine/world/contact.h"
#include "engine/world/gamestate.h"
#include "engine/world/physics.h"

#include "engine/base/calltrace.h"

#include <cstdlib>

#include "engine/base/error.h"
#include "engine/base/lebytes.h"
#include "engine/base/mono.h"
#include "engine/world/fvi.h"
#include "engine/world/gameseg.h"
#include "engine/world/object.h"
#include "engine/world/segment.h"
#include "engine/world/walls.h"

// Steps one physics object through a frame, turning it first and then moving it along its velocity
// with collisions. do_physics_sim casts the path ahead, puts the object where the cast ends, lets
// the Contacts handlers react and spends the time left on another pass until time, passes or the
// object run out. The new velocity is then taken from the distance really covered, unless the
// object stuck to a wall. The force and turn functions change only velocity, rotvel or thrust, so
// their effect shows when the object is next stepped. Values are 16.16 fixed point, and angles are
// 16-bit with 0x10000 to a full turn.
static const char *const PHYS_SRC = "engine/main/physics";

// Segments crossed by the latest player move. Any object with velocity or thrust empties the list
// when its move starts, but only players fill it, so it must be read before another object is
// stepped.
int phys_seglist[MAX_PHYS_SEGS];
int n_phys_segs;
int Total_retries, Total_sims;

// Drag and thrust are applied per whole tick of 1/64 s, the rest linearly.
constexpr fix PHYS_TICK = 1024;
// Bank per unit of yaw speed, about 0.154: a rotvel.y of F1_0 asks for a bank of -0x2762.
constexpr fixang TURNROLL_SCALE = 0x2762;
// 0x400 of 0x10000 is about 5.6 degrees; levelling leaves smaller tilts alone.
constexpr fixang LEVEL_DEAD_ANGLE = 0x400;
constexpr int MAX_PHYS_PASSES_OBJECT = 3;
constexpr int MAX_PHYS_PASSES_PLAYER = 8;
// The array built from this has one more entry, for the -1 that ends the list.
constexpr int MAX_IGNORE_OBJS = MAX_PHYS_PASSES_PLAYER + 1;

// ---- Helpers and drag ----

static int vec_is_zero(const fix_vector &v)
{
    return v.x == 0 && v.y == 0 && v.z == 0;
}

static int vec_equal(const fix_vector &a, const fix_vector &b)
{
    return a.x == b.x && a.y == b.y && a.z == b.z;
}

static int outside_own_segment(const object *obj)
{
    return !point_in_segment(&obj->pos, obj->segnum);
}

// Drag d (and, with uses_thrust, the acceleration of thrust over mass) on
// the vector over sim_time.
static void apply_drag(fix_vector *v, const fix_vector *thrust, fix mass, fix drag, int uses_thrust, fix sim_time)
{
    // A sim_time of 2500 gives 2 whole ticks and a rest of 452. With a drag of 4096 the rest then
    // takes 452 * 4096 >> 10 = 1808 off the factor, leaving total at 63728.
    int ticks = sim_time / PHYS_TICK;
    fix rest = sim_time % PHYS_TICK;
    fix total = F1_0 - (fix)(((int64_t)rest * drag) >> 10);
    if (uses_thrust) {
        fix_vector accel;
        // Mass is a divisor on this path, so an object that uses thrust needs a nonzero mass.
        vm_vec_copy_scale(&accel, thrust, fix_div(F1_0, mass));
        // Thrust is added before drag is taken in each tick; set_thrust_from_velocity relies on
        // this order for its balance.
        while (ticks-- > 0) {
            vm_vec_add2(v, &accel);
            vm_vec_scale(v, F1_0 - drag);
        }
        // rest * 64 turns the part of a tick into a fraction of one, since 1024 * 64 is F1_0.
        vm_vec_scale_add2(v, &accel, rest * 64);
        vm_vec_scale(v, total);
    } else {
        // Without thrust the ticks only multiply, so they are gathered into one factor and the
        // vector is scaled, and rounded, once.
        fix k = F1_0;
        while (ticks-- > 0)
            k = fix_mul(k, F1_0 - drag);
        vm_vec_scale(v, fix_mul(total, k));
    }
}

// ---- Rotation and levelling ----

// orientation = orientation x the matrix of the angles.
static void turn_by(object *obj, const fix_angles &a)
{
    fix_matrix rotmat, turned;
    vm_angles_2_matrix(&rotmat, &a);
    vm_matrix_x_matrix(&turned, &obj->orientation, &rotmat);
    obj->orientation = turned;
}

// Takes an int, so that the angle -0x8000 becomes 0x8000, which a 16-bit angle could not hold.
static int angle_abs(int a)
{
    return a < 0 ? -a : a;
}

// The bank of an object that turns with the turn-roll flag.
static void set_object_turnroll(object *obj)
{
    physics_info *pi = &obj->mtype.phys_info;
    fixang desired = (fixang)-fix_mul(pi->rotvel.y, TURNROLL_SCALE);
    if (pi->turnroll == desired)
        return;
    // The bank changes by at most an eighth of a turn per second: a frame of 2048 (1/32 s) allows
    // 256 angle units.
    int max_roll = (fixang)(FrameTime >> 3);
    // The cast wraps the difference to 16 bits, so the bank takes the shorter way round.
    fixang delta = (fixang)(desired - pi->turnroll);
    if (angle_abs(delta) < max_roll)
        pi->turnroll = desired;
    else
        pi->turnroll = (fixang)(pi->turnroll + (delta < 0 ? -max_roll : max_roll));
}

// The rotation part of the step.
static void do_physics_sim_rot(object *obj)
{
    physics_info *pi = &obj->mtype.phys_info;
    if (vec_is_zero(pi->rotvel) && vec_is_zero(pi->rotthrust))
        return;
    // Rotation is damped two and a half times as strongly as linear motion. With zero drag the
    // whole call is skipped, so rotthrust has no effect either.
    if (pi->drag)
        apply_drag(&pi->rotvel, &pi->rotthrust, pi->mass, pi->drag * 5 / 2, pi->flags & PF_USES_THRUST, FrameTime);
    // The bank is taken out before the turn and the updated one put back afterwards. Otherwise
    // pitch and heading would act about banked axes and the banks would add up from frame to
    // frame.
    if (pi->turnroll)
        turn_by(obj, fix_angles{0, (fixang)-pi->turnroll, 0});
    // The angles are in the order pitch, bank, heading, hence x, z, y. A rotvel.x of 0x4000 over
    // half a second (0x8000) pitches by 0x2000, an eighth of a turn.
    turn_by(obj, fix_angles{(fixang)fix_mul(pi->rotvel.x, FrameTime), (fixang)fix_mul(pi->rotvel.z, FrameTime),
                            (fixang)fix_mul(pi->rotvel.y, FrameTime)});
    if (pi->flags & PF_TURNROLL)
        set_object_turnroll(obj);
    if (pi->turnroll)
        turn_by(obj, fix_angles{0, pi->turnroll, 0});
    // Repeated fixed-point products slowly pull the rows away from unit length and right angles,
    // so the matrix is rebuilt after the turns.
    check_and_fix_matrix(&obj->orientation);
}

// Rolls the object toward the floor of its segment (the levelling flag).
static void do_physics_align_object(object *obj)
{
    segment *seg = &Segments[obj->segnum];
    int best = 0;
    // The side whose normal points most nearly along the object's own up vector is taken as the
    // floor, so an object flying upside down levels to the opposite side.
    fix largest = vm_vec_dot(&seg->sides[0].normals[0], &obj->orientation.uvec);
    for (int s = 1; s < MAX_SIDES_PER_SEGMENT; s++) {
        fix d = vm_vec_dot(&seg->sides[s].normals[0], &obj->orientation.uvec);
        if (d > largest) {
            largest = d;
            best = s;
        }
    }
    const side *sd = &seg->sides[best];
    fix_vector desired_up = sd->normals[0];
    // A side split into two triangles has two normals; their mean, brought back to unit length,
    // stands for the whole side.
    if (get_num_faces(sd) == 2) {
        desired_up.x = (sd->normals[0].x + sd->normals[1].x) / 2;
        desired_up.y = (sd->normals[0].y + sd->normals[1].y) / 2;
        desired_up.z = (sd->normals[0].z + sd->normals[1].z) / 2;
        vm_vec_normalize(&desired_up);
    }
    // A dot product above one half means the nose is within 60 degrees of the up direction or its
    // opposite. Roll is poorly defined there, so a steeply climbing or diving object is not
    // levelled.
    if (std::abs(vm_vec_dot(&desired_up, &obj->orientation.fvec)) > F0_5 - 1)
        return;
    fix_matrix m;
    vm_vector_2_matrix(&m, &obj->orientation.fvec, &desired_up, nullptr);
    fix_vector up = obj->orientation.uvec, wanted_up = m.uvec;
    // Adding turnroll makes the target the level attitude plus the current turning bank, so
    // levelling does not fight set_object_turnroll.
    fixang delta = (fixang)(vm_vec_delta_ang(&up, &wanted_up, &obj->orientation.fvec) + obj->mtype.phys_info.turnroll);
    if (angle_abs(delta) <= LEVEL_DEAD_ANGLE)
        return;
    int roll = (fixang)(FrameTime >> 3);
    // As delta is already above 0x400, this can only hold in frames longer than 1/8 s; there it
    // stops the roll from overshooting.
    if (angle_abs(delta) < roll)
        roll = delta;
    else if (delta < 0)
        roll = -roll;
    turn_by(obj, fix_angles{0, (fixang)roll, 0});
}

// ---- Forces and turns ----

void phys_apply_force(object *obj, const fix_vector *force_vec)
{
    // mtype is a union: for an object of another movement type these bytes may hold spin_vel, so
    // they must not be touched.
    if (obj->movement_type != MT_PHYSICS)
        return;
    // The force acts as an impulse: velocity changes by force / mass at once, whatever the frame
    // time. The mass must not be zero.
    vm_vec_scale_add2(&obj->mtype.phys_info.velocity, force_vec, fix_div(F1_0, obj->mtype.phys_info.mass));
}

void physics_set_rotvel_and_saturate(fix *dest, fix val)
{
    // The XOR is negative when the signs differ. A small reversal is cut to a quarter, which damps
    // swinging about the goal: with dest 0x800 and val -0x1000, dest becomes -0x400. A dest of
    // zero counts as positive.
    if ((*dest ^ val) < 0 && std::abs(val) < F1_0 / 8)
        *dest = val / 4;
    else
        *dest = val;
}

// The turn rate of one axis: a 16-bit angle difference taken the short way
// over rate seconds, small ones sped up four times.
static fix turn_rate(fixang dest, fixang cur, fix rate)
{
    // From 0xF000 to 0x1000 the plain difference is -0xE000, which wraps to 0x2000. Over 4 seconds
    // that gives 0x800, below the 0x1000 limit, so it is raised to 0x2000.
    int delta = (uint16_t)dest - (uint16_t)cur;
    if (delta > 0x8000)
        delta -= 0x10000;
    else if (delta < -0x8000)
        delta += 0x10000;
    fix r = fix_div(delta, rate);
    if (std::abs(r) < 0x1000)
        r *= 4;
    return r;
}

void physics_turn_towards_vector(const fix_vector *goal_vector, object *obj, fix rate)
{
    if (vec_is_zero(*goal_vector))
        return;
    // The rate is the time for the turn in seconds, so doubling it makes a morphing object turn
    // half as fast.
    if (obj->control_type == CT_MORPH)
        rate *= 2;
    fix_angles dest{}, cur{}; // a zero heading leaves its angles untouched: 0
    vm_extract_angles_vector(&dest, goal_vector);
    vm_extract_angles_vector(&cur, &obj->orientation.fvec);
    physics_info *pi = &obj->mtype.phys_info;
    physics_set_rotvel_and_saturate(&pi->rotvel.x, turn_rate(dest.p, cur.p, rate));
    physics_set_rotvel_and_saturate(&pi->rotvel.y, turn_rate(dest.h, cur.h, rate));
    pi->rotvel.z = 0;
}

void phys_apply_rot(object *obj, const fix_vector *force_vec)
{
    if (obj->movement_type != MT_PHYSICS)
        return;
    fix mag = vm_vec_mag(force_vec);
    fix rate = 4 * F1_0;
    fix mass = obj->mtype.phys_info.mass;
    // The first test keeps the divisor mag >> 3 from being zero, the second keeps the quotient
    // within 32 bits. A push that fails either one leaves the slow rate of 4 seconds.
    if (mag >= F1_0 / 32 && (mass >> 14) <= (mag >> 3)) {
        // A mass of 4 and a push of 64 give 4 / 8, half a second. A push of 256 gives 1/8, which
        // is raised to 1/4 for a robot and 1/2 for anything else.
        rate = fix_div(mass, mag >> 3);
        if (obj->type == OBJ_ROBOT) {
            if (rate < F1_0 / 4)
                rate = F1_0 / 4;
            // ai_info shares its union with the laser and explosion data, so this write must stay
            // inside the robot branch.
            obj->ctype.ai_info.flags[AI_SKIP_FRAMES] = 2;
        } else if (rate < F1_0 / 2) {
            rate = F1_0 / 2;
        }
    }
    physics_turn_towards_vector(force_vec, obj, rate);
}

void set_thrust_from_velocity(object *obj)
{
    ASSERT(obj->movement_type == MT_PHYSICS, "obj->movement_type == MT_PHYSICS", PHYS_SRC);
    physics_info *pi = &obj->mtype.phys_info;
    // Finds the thrust that holds the present speed against drag: a tick gives (v + a)(1 - d),
    // which equals v when a = v * d / (1 - d), and thrust is a times the mass. With mass 2, drag
    // 0.5 and speed 10 the thrust is 20. A drag of F1_0 would divide by zero.
    fix k = fix_mul_div(pi->mass, pi->drag, F1_0 - pi->drag);
    vm_vec_copy_scale(&pi->thrust, &pi->velocity, k);
}

// ---- Segments and rescues of the move ----

static const char *type_name(const object *obj)
{
    return obj->type < N_OBJECT_TYPES ? Object_type_names[obj->type] : "";
}

// The segments of one cast appended to the player's list, the joint entry
// once, at most 99.
static void add_phys_segs(const fvi_info &hit)
{
    int i = 0;
    // A cast starts in the segment where the last one ended: 4, 7 followed by 7, 9 is stored as 4,
    // 7, 9.
    if (n_phys_segs > 0 && hit.n_segs > 0 && phys_seglist[n_phys_segs - 1] == hit.segs_passed[0])
        i = 1;
    for (; i < hit.n_segs && n_phys_segs < MAX_PHYS_SEGS - 1; i++)
        phys_seglist[n_phys_segs++] = hit.segs_passed[i];
}

// A player that passed into another segment through a side it may not fly
// through is put back on its side of it.
static void push_back_through_solid_side(object *obj, int orig_segnum, const fix_vector &start_pos)
{
    int sidenum = find_connect_side(&Segments[obj->segnum], &Segments[orig_segnum]);
    if (sidenum == -1 || (WALL_IS_DOORWAY(&Segments[orig_segnum], sidenum) & WID_FLY_FLAG))
        return;
    const segment *seg = &Segments[orig_segnum];
    // The lowest-numbered of the four corners serves as the point on the plane, so the choice does
    // not depend on the order of the corners.
    int vertnum = seg->vertex_nums[Side_to_verts[sidenum][0]];
    for (int c = 1; c < 4; c++)
        if (seg->vertex_nums[Side_to_verts[sidenum][c]] < vertnum)
            vertnum = seg->vertex_nums[Side_to_verts[sidenum][c]];
    const fix_vector *normal = &seg->sides[sidenum].normals[0];
    fix dist = vm_dist_to_plane(&start_pos, normal, &Vertices[vertnum]);
    // Puts the centre exactly one radius from the plane on the normal's side, measured from the
    // frame's start. At a distance of 3 with size 5 it moves 2 along the normal, so sideways
    // motion of this frame is dropped.
    vm_vec_scale_add(&obj->pos, &start_pos, normal, obj->size - dist);
    update_object_seg(obj);
}

// An object outside every segment: the player back to its last position,
// anything else to the centre of its segment (a weapon is removed).
static void rescue_outside(object *obj)
{
    // Acts only when no segment at all holds the position; an object found in another segment is
    // left as it is.
    if (!outside_own_segment(obj) || find_object_seg(obj) != -1)
        return;
    int objnum = (int)(obj - Objects);
    int n = obj->type == OBJ_PLAYER ? find_point_seg(&obj->prev_pos, obj->segnum) : -1;
    if (n != -1) {
        obj->pos = obj->prev_pos;
        obj_relink(objnum, n);
        return;
    }
    compute_segment_center(&obj->pos, &Segments[obj->segnum]);
    // Adds the slot number in the smallest fix units, at most about 0.012, so that objects sent to
    // the same centre do not share one exact position.
    obj->pos.x += objnum;
    if (obj->type == OBJ_WEAPON)
        obj->flags |= OF_SHOULD_BE_DEAD;
}

// ---- The physics step ----

void do_physics_sim(object *obj)
{
    call_tracef("do_physics_sim", "%d", (int)(obj - Objects));
    ASSERT(obj->type != OBJ_NONE, "obj->type != OBJ_NONE", PHYS_SRC);
    ASSERT(obj->movement_type == MT_PHYSICS, "obj->movement_type == MT_PHYSICS", PHYS_SRC);
    ASSERT(FrameTime > 0, "FrameTime > 0", PHYS_SRC);
    physics_info *pi = &obj->mtype.phys_info;
    const int objnum = (int)(obj - Objects);

    // Comes before the test for rest below, so an object that stands still can go on turning.
    do_physics_sim_rot(obj);
    if (vec_is_zero(pi->velocity) && vec_is_zero(pi->thrust))
        return;

    n_phys_segs = 0;
    disable_new_fvi_stuff = obj->type != OBJ_PLAYER;
    fix sim_time = FrameTime;

    if (outside_own_segment(obj)) {
        _mprintf(0, "Warning: object %d not in given seg!\n", objnum);
        if (!update_object_seg(obj)) {
            _mprintf(0, "Warning: can't find seg for object %d - moving\n", objnum);
            if (!(Game_mode & GM_MULTI))
                _Int3(PHYS_SRC, __LINE__);
            compute_segment_center(&obj->pos, &Segments[obj->segnum]);
            obj->pos.x += objnum;
        }
    }

    // Taken after any rescue above, so that the jump to a segment centre is not counted as
    // movement when the velocity is worked out at the end.
    const fix_vector start_pos = obj->pos;
    const int orig_segnum = obj->segnum;
    ASSERT(pi->brakes == 0, "obj->mtype.phys_info.brakes==0", PHYS_SRC);
    // Thrust is applied only inside apply_drag, which zero drag skips; a thrusting object without
    // drag would never accelerate.
    ASSERT(!(pi->flags & PF_USES_THRUST) || pi->drag != 0,
           "!(obj->mtype.phys_info.flags&PF_USES_THRUST) || obj->mtype.phys_info.drag!=0", PHYS_SRC);
    if (pi->drag)
        apply_drag(&pi->velocity, &pi->thrust, pi->mass, pi->drag, pi->flags & PF_USES_THRUST, sim_time);

    int ignore_obj_list[MAX_IGNORE_OBJS + 1];
    int n_ignore = 0;
    ignore_obj_list[0] = -1;
    int count = 0;
    int stuck = 0;
    const int max_passes = obj->type == OBJ_PLAYER ? MAX_PHYS_PASSES_PLAYER : MAX_PHYS_PASSES_OBJECT;
    // Each pass casts over the time still left in sim_time. A wall or object hit that does not end
    // the move continues with the remainder.
    for (;;) {
        fix_vector frame_vec;
        vm_vec_copy_scale(&frame_vec, &pi->velocity, sim_time);
        if (vec_is_zero(frame_vec))
            break;
        // At the limit the time left is dropped and the object stays where the last pass put it.
        if (++count > max_passes)
            break;

        fix_vector new_pos;
        vm_vec_add(&new_pos, &obj->pos, &frame_vec);
        int flags = FQ_CHECK_OBJS;
        if (obj->type == OBJ_WEAPON)
            flags |= FQ_TRANSPOINT;
        if (obj->type == OBJ_PLAYER)
            flags |= FQ_GET_SEGLIST;
        // A copy is needed because obj->pos is overwritten below, while the old position still
        // serves to measure the move and to undo it.
        const fix_vector p0 = obj->pos;
        fvi_query fq{&p0, &new_pos, obj->segnum, obj->size, (int16_t)objnum, ignore_obj_list, flags};
        fvi_info hit;
        int fate = find_vector_intersection(&fq, &hit);

        // Meeting a proximity bomb does not use up one of the passes.
        if (fate == HIT_OBJECT && hit.hit_object >= 0 && Objects[hit.hit_object].type == OBJ_WEAPON &&
            Objects[hit.hit_object].id == WEAPON_ID_PROXIMITY)
            count--;
        if (fate == HIT_BAD_P0) {
            _mprintf(0, "Warning: Bad p0 in physics!  Object = %i, type = %i [%s]\n", objnum, obj->type,
                     type_name(obj));
            _Int3(PHYS_SRC, __LINE__);
        }
        if (obj->type == OBJ_PLAYER)
            add_phys_segs(hit);

        if (hit.hit_segnum == -1) {
            _mprintf(0, "iseg==-1 in physics!  Object = %i, type = %i (%s)\n", objnum, obj->type, type_name(obj));
            if (obj->type == OBJ_WEAPON)
                obj->flags |= OF_SHOULD_BE_DEAD;
            break;
        }
        ASSERT(!(fate == HIT_WALL && (hit.hit_side_segnum == -1 || hit.hit_side_segnum > Highest_segment_index)),
               "!((fate==HIT_WALL) && ((WallHitSeg == -1) || (WallHitSeg > Highest_segment_index)))", PHYS_SRC);

        const int save_seg = obj->segnum;
        obj->pos = hit.hit_pnt;
        if (hit.hit_segnum != obj->segnum)
            obj_relink(objnum, hit.hit_segnum);
        // Returning here skips the velocity calculation, which would otherwise turn the rescue's
        // jump into speed.
        if (outside_own_segment(obj)) {
            rescue_outside(obj);
            return;
        }

        fix_vector moved_dir;
        fix actual_dist = vm_vec_normalized_dir(&moved_dir, &obj->pos, &p0);
        fix moved_time;
        // The cast can end behind the start when the object already touches the wall. The move is
        // then undone, segment included, and sim_time stays whole for the next pass.
        if (fate == HIT_WALL && vm_vec_dot(&moved_dir, &frame_vec) < 0) {
            obj->pos = p0;
            if (obj->segnum != save_seg)
                obj_relink(objnum, save_seg);
            moved_time = 0;
        } else {
            fix attempted_dist = vm_vec_mag(&frame_vec);
            // Time left is in proportion to distance left: with 2048 to spend and 3 of 4 units
            // covered, 512 remain and moved_time is 1536. Rounding can make the distance covered
            // exceed the one attempted, which gives a negative result that is rejected below.
            fix new_sim_time = fix_mul_div(sim_time, attempted_dist - actual_dist, attempted_dist);
            if (new_sim_time < 0 || new_sim_time > sim_time) {
                _mprintf(0, "Bogus sim_time = %x, old = %x\n", new_sim_time, sim_time);
                moved_time = 0;
            } else {
                moved_time = sim_time - new_sim_time;
                sim_time = new_sim_time;
            }
        }

        if (fate == HIT_NONE)
            break;
        if (fate == HIT_WALL) {
            fix_vector moved_vec;
            vm_vec_sub(&moved_vec, &obj->pos, &p0);
            // Negative when the move went into the wall. Dividing by time and negating gives a
            // positive impact speed: -0.5 units in a quarter second is 2.0. A zero moved_time
            // leaves the speed at 0, which counts as a scrape.
            fix wall_part = vm_vec_dot(&moved_vec, &hit.hit_normal);
            fix hit_speed = 0;
            if (wall_part != 0 && moved_time >= 1) {
                int64_t q = ((int64_t)wall_part * 65536) / moved_time;
                // FIX_MIN itself is excluded because its negation does not fit in a fix.
                if (q > FIX_MIN && q <= FIX_MAX)
                    hit_speed = -(fix)q;
            }
            if (hit_speed > 0)
                Contacts.object_with_wall(obj, hit_speed, (int16_t)hit.hit_side_segnum, (int16_t)hit.hit_sidenum,
                                          &hit.hit_pnt);
            else
                Contacts.scrape_wall(obj, (int16_t)hit.hit_side_segnum, (int16_t)hit.hit_sidenum, &hit.hit_pnt);
            ASSERT(hit.hit_side_segnum > -1, "WallHitSeg > -1", PHYS_SRC);
            ASSERT(hit.hit_sidenum > -1, "WallHitSide > -1", PHYS_SRC);
            if (obj->flags & OF_SHOULD_BE_DEAD)
                break;
            ASSERT(!((pi->flags & PF_STICK) && (pi->flags & PF_BOUNCE)),
                   "! (obj->mtype.phys_info.flags & PF_STICK && obj->mtype.phys_info.flags & PF_BOUNCE)", PHYS_SRC);
            if (pi->flags & PF_STICK) {
                Contacts.stick_in_wall(obj, hit.hit_side_segnum, hit.hit_sidenum);
                pi->velocity = fix_vector{0, 0, 0};
                // Keeps the velocity at zero; the calculation after the loop would otherwise give
                // the object this frame's movement back as speed.
                stuck = 1;
                break;
            }
            // Removing the part along the normal makes the object slide, removing it twice
            // reflects it. With velocity (3, -4, 0) and normal (0, 1, 0), sliding leaves (3, 0, 0)
            // and bouncing (3, 4, 0).
            fix into_wall = vm_vec_dot(&pi->velocity, &hit.hit_normal);
            if (pi->flags & PF_BOUNCE) // twice, within the fix range and its negation
                into_wall = into_wall > FIX_MAX / 2 ? FIX_MAX : into_wall < -FIX_MAX / 2 ? -FIX_MAX : into_wall * 2;
            vm_vec_scale_add2(&pi->velocity, &hit.hit_normal, -into_wall);
            continue;
        }
        if (fate == HIT_OBJECT) {
            ASSERT(hit.hit_object != -1, "hit_info.hit_object != -1", PHYS_SRC);
            object *other = &Objects[hit.hit_object];
            fix size0 = obj->size, size1 = other->size;
            ASSERT(size0 + size1 != 0, "size0+size1 != 0", PHYS_SRC);
            fix_vector hit_point;
            vm_vec_sub(&hit_point, &obj->pos, &other->pos);
            // Divides the line between the centres in the ratio of the sizes: for sizes 1 and 3 at
            // distance 4, the point lies 3 from the other object's centre.
            vm_vec_scale_add(&hit_point, &other->pos, &hit_point, fix_div(size1, size0 + size1));
            const fix_vector old_vel = pi->velocity;
            Contacts.two_objects(obj, other, &hit_point);
            if (obj->flags & OF_SHOULD_BE_DEAD)
                break;
            // An unchanged velocity means the contact did not deflect the object, so it flies on
            // through; a persistent one flies on in either case.
            if (!(pi->flags & PF_PERSISTENT) && !vec_equal(old_vel, pi->velocity))
                break;
            // Without this entry the next cast would stop at the same object again. The query
            // holds a pointer to the list, so the new entry counts from the next pass, and the -1
            // must follow it.
            if (n_ignore < MAX_IGNORE_OBJS) {
                ignore_obj_list[n_ignore++] = hit.hit_object;
                ignore_obj_list[n_ignore] = -1;
            }
            continue;
        }
        _Int3(PHYS_SRC, __LINE__);
        if (fate == HIT_BAD_P0)
            _mprintf(0, "Warning: Bad p0 in physics!!!\n");
        break;
    }

    if (!stuck) {
        fix_vector moved;
        vm_vec_sub(&moved, &obj->pos, &start_pos);
        // Velocity becomes the net displacement over the whole frame, so speed lost against
        // obstacles stays lost: half a unit in 1/32 s gives 16 units per second.
        vm_vec_copy_scale(&pi->velocity, &moved, fix_div(F1_0, FrameTime));
        // A player who thrusts but ended the frame where it began is wedged; it is nudged a fifth
        // of its size toward the segment's centre.
        if (obj == ConsoleObject && vec_is_zero(pi->velocity) && !vec_is_zero(pi->thrust)) {
            fix_vector centre, dir;
            compute_segment_center(&centre, &Segments[obj->segnum]);
            vm_vec_normalized_dir_quick(&dir, &centre, &obj->pos);
            vm_vec_scale_add2(&obj->pos, &dir, obj->size / 5);
        }
    }

    // The first pass is no retry, hence count - 1. The count is zero when the object had no
    // distance to cover.
    if (obj->control_type == CT_AI && count > 0) {
        Contacts.ai_retries(objnum, count - 1);
        Total_retries += count - 1;
        Total_sims++;
    }

    if (pi->flags & PF_LEVELLING)
        do_physics_align_object(obj);
    if (obj->type == OBJ_PLAYER && obj->segnum != orig_segnum && Physics_cheat_flag != CHEAT_ON_VALUE)
        push_back_through_solid_side(obj, orig_segnum, start_pos);

    // The push-back above can itself leave the player outside every segment, so this check comes
    // last.
    rescue_outside(obj);
}

// ---- The saved physics record ----

void physics_record_write(uint8_t out[PHYSICS_RECORD_SIZE], const physics_info &p)
{
    // The fields are packed without gaps: 12 bytes for a vector, 4 for a fix and 2 for each of the
    // last two, 64 in all. Changing a width or the order breaks the reading of records already
    // saved.
    write_vecle(out, p.velocity);
    write_vecle(out + 12, p.thrust);
    write_i32le(out + 24, p.mass);
    write_i32le(out + 28, p.drag);
    write_i32le(out + 32, p.brakes);
    write_vecle(out + 36, p.rotvel);
    write_vecle(out + 48, p.rotthrust);
    write_u16le(out + 60, (uint16_t)p.turnroll);
    write_u16le(out + 62, p.flags);
}
