// The walking player's physics: the velocity rules of a step.
#include "engine/world/walkphys.h"

#include <cmath>
#include <cstdlib>

#include "engine/base/settings.h"
#include "engine/base/vecmat.h"
#include "engine/world/floorprobe.h"
#include "engine/world/gameseg.h"
#include "engine/world/gamestate.h"
#include "engine/world/object.h"
#include "engine/world/physics.h"
#include "engine/world/segment.h"
#include "engine/world/solid.h"
#include "engine/world/walkinput.h"
#include "engine/world/walkstep.h"

// Turns the player's thrust, effects and floor distance into the velocity of a walking step.
// zol_player_physics_sim runs the rules in a fixed order: crouch, turn, ladder and acceleration,
// then the floor, then either a jump or thrust with drag, then ground control, and at last
// walk_move, which carries the velocity out. The rules pass their work along in one rules struct,
// while what must outlive the step, such as the state flags, jump values and time remainders, sits
// in the globals here. The Zol_fix switches choose between the repaired rules, mostly paced by
// elapsed time, and the release's. zol_walk_reset must bring all that carried-over state back to
// its start together.
int Zol_player_walk = 1;

int Zol_fix_physics_steps = 1, Zol_fix_frame_drag = 1, Zol_fix_stop_decay = 1, Zol_fix_floor_push = 1;
int Zol_fix_fly_bob = 1, Zol_fix_jump_path = 1, Zol_fix_jump_spell = 1, Zol_fix_jump_exit = 1;
int Zol_thief_bits;
int Zol_jump_skill;
walk_climb_hooks Walk_climb;

static int ladder_side_of(object *obj, int seg)
{
    // Without a ladder hook there are no ladders, which -1 tells the callers.
    return Walk_climb.ladder_side ? Walk_climb.ladder_side(obj, seg) : -1;
}

int Zol_fix_ladder = 1, Zol_fix_climb_floor = 1, Zol_fix_feather_fall = 1, Zol_fix_fall_land_player = 1;
int Zol_fix_fall_sound = 1, Zol_fix_wall_slide = 1, Zol_fix_wall_overlap = 1, Zol_fix_body_radius = 1;
int Zol_fix_turn_ramp = 1, Zol_fix_look_return = 1;

uint8_t Zol_player_state;
// Height of the feet over the floor as the rules see it: 0 standing, negative sunk in, positive
// above, WALK_NO_FLOOR when there is none.
fix Zol_floor_dist;
int Zol_crouched;
static int Zol_was_climbing;
static fix Zol_climb_start;
int Zol_ladder_seg = -1;
static int Zol_ladder_side = -1;
fix Zol_ladder_exit;
static fix_vector Zol_ladder_exit_dir;
fix Zol_air_time;
static int Zol_gravity_drag;
int Zol_cap_grounded;
static int Zol_slope_vel;
static fix Zol_stop_time;
// Time since the last wall hit. It starts at 1.0, well past the 0.1 s window, so a fresh player
// doesn't count as touching a wall.
fix Zol_wall_time = F1_0;
int Zol_bob_mode;
int Zol_bob_phase;
static int Zol_fly_bob_phase;
fix Zol_fall_start_y;
static fix Zol_stop_decay_acc;

fix Zol_jump_time, Zol_jump_base_y, Zol_jump_vy;
static fix Zol_jump_hmax;
fix_vector Zol_jump_hvel;
static fix_vector Zol_jump_vec;
int Zol_jump_from_climb, Zol_jump_set_vel;
static int Zol_jump_last_step = -1;
// Heights above the take-off point: up to 7.5 in the middle and back to 0 at the end.
const fix Zol_jump_table[JUMP_TABLE_STEPS] = {0x18000, 0x30000, 0x48000, 0x60000, 0x6C000, 0x72000, 0x78000, 0x78000,
                                              0x72000, 0x6C000, 0x60000, 0x48000, 0x30000, 0x18000, 0};

// Remainders of the time accumulators.
static fix Step_acc, Drag_acc, Push_acc, Levitate_acc;

constexpr fix TICK = 1024;           // 1/64 s
constexpr fix SUB_STEP = 3072;       // 3/64 s
constexpr fix MAX_TICK_TIME = 33792; // 32 ticks
// One below nine sub-steps of 3072, so that plain division gives at most 8 up to here.
constexpr fix MAX_SUB_STEP_TIME = 27647;
constexpr fix ON_FLOOR = F1_0;
constexpr fix FAR_BELOW = -0x58000; // -5.5
constexpr fix SNAP_LIMIT = 0x40000; // 4.0
constexpr fix NO_FLOOR_PULL = 24 * F1_0;
constexpr fix AIR_HEIGHT = 0x30000;   // 3.0
constexpr fix MAX_PUSH = 0x80000;     // 8.0
constexpr fix RELEASE_PUSH = 0x20000; // 2.0
constexpr fix LADDER_NEAR = 10 * F1_0;
constexpr fix LADDER_OFF = 4 * F1_0;
constexpr fix LADDER_EXIT_TIME = 0x8000;
constexpr fix LADDER_EXIT_SPEED = 24 * F1_0;
constexpr fix LADDER_CATCH_FALL = 10 * F1_0;
constexpr fix CLIMB_SETTLE = 0x7FFF; // 0.5 s
constexpr fix FLY_BOB_STEP = 0x886;
constexpr fix JUMP_UP = 0x380000;       // 56.0
constexpr fix JUMP_UP_SPELL = 10380373; // 158.39
// With JUMP_UP the top of the jump is 56.0 * 56.0 / (2 * 209.07) = 7.5, the same as the table's.
// With JUMP_UP_SPELL it is about 60.
constexpr fix JUMP_GRAVITY = 0xD11111;  // 209.0667
constexpr fix JUMP_BASE_SPEED = 14 * F1_0;
constexpr fix JUMP_SKILL_SPEED = 0x38000; // 3.5
constexpr fix RELEASE_JUMP_BASE = F0_5;
constexpr fix RELEASE_JUMP_SKILL = 0x2000; // 0.125
constexpr fix RELEASE_LAST_STEP_DIFF = 0x30000;
constexpr fix RELEASE_LAST_STEP_DROP = 0x18000;
constexpr fix MAX_FALL_SPEED = -350 * F1_0;
constexpr fix FEATHER_FALL_SPEED = -15 * F1_0;
constexpr fix STOP_TIME = 6552;    // 0.1 s
constexpr fix EDGE_STEEP = 0x4000; // 0.25
constexpr fix EDGE_SLIDE_SPEED = 8 * F1_0;
// One short of a sub-step, so the next frame of any length already makes a whole one and the decay
// starts without delay.
constexpr fix STOP_DECAY_START = 3071;

void zol_walk_reset(void)
{
    // The option switches, Zol_thief_bits and Zol_jump_skill aren't touched, as they don't belong
    // to the state of a step.
    Zol_player_state = 0;
    Zol_floor_dist = 0;
    Zol_crouched = Zol_was_climbing = 0;
    Zol_climb_start = 0;
    Zol_ladder_seg = Zol_ladder_side = -1;
    Zol_ladder_exit = 0;
    Zol_ladder_exit_dir = {0, 0, 0};
    Zol_air_time = 0;
    Zol_gravity_drag = Zol_cap_grounded = Zol_slope_vel = 0;
    Zol_stop_time = 0;
    Zol_wall_time = F1_0;
    Zol_bob_mode = Zol_bob_phase = Zol_fly_bob_phase = 0;
    Zol_fall_start_y = 0;
    Zol_stop_decay_acc = 0;
    Zol_jump_time = Zol_jump_base_y = Zol_jump_vy = Zol_jump_hmax = 0;
    Zol_jump_hvel = Zol_jump_vec = {0, 0, 0};
    Zol_jump_last_step = -1;
    Zol_jump_from_climb = Zol_jump_set_vel = 0;
    Step_acc = Drag_acc = Push_acc = Levitate_acc = 0;
    Zol_block_obj = -1;
    Zol_block_hits = 0;
    Zol_push_obj = -1;
    Zol_push_time = Zol_push_idle = 0;
    Zol_lava_hit_side = -1;
    Zol_stand_obj = -1;
    Zol_cap_sup = zol_cap_support{};
    zol_player_turn_reset();
    zol_walk_move_reset();
}

void phys_seglist_add(object *obj, int seg)
{
    // Read first, because the relink at the end replaces the object's segment.
    int old = obj->segnum;
    if (seg == old)
        return;
    if (n_phys_segs == 0) {
        phys_seglist[0] = old;
        phys_seglist[1] = seg;
        n_phys_segs = 2;
    } else {
        // The old segment is added only if the list doesn't already end with it, so the path has
        // no repeated neighbour. When the list is full nothing more is noted, but the object is
        // still relinked.
        if (phys_seglist[n_phys_segs - 1] != old && n_phys_segs <= MAX_PHYS_SEGS - 2)
            phys_seglist[n_phys_segs++] = old;
        if (n_phys_segs <= MAX_PHYS_SEGS - 2)
            phys_seglist[n_phys_segs++] = seg;
    }
    obj_relink((int)(obj - Objects), seg);
}

// The number of 3/64 s sub-steps of this step (at most 8), the remainder
// kept in *acc; 1 when the repair is off.
static int sub_steps(fix *acc, int repaired)
{
    if (!repaired)
        return 1;
    // A frame of 4000 with 500 left over makes 4500: one sub-step, and 1428 are kept. Time beyond
    // the limit of 8 is dropped, so a long pause isn't made up for later.
    fix a = FrameTime + *acc;
    *acc = a % SUB_STEP;
    return a > MAX_SUB_STEP_TIME ? 8 : a / SUB_STEP;
}

void zol_stop_decay_reset(void)
{
    Zol_stop_decay_acc = STOP_DECAY_START;
}

void zol_stop_decay(object *obj)
{
    // The level speed falls to a third every 3/64 s, or once a frame with the repair off. The
    // vertical part isn't touched, so gravity goes on working.
    int n = sub_steps(&Zol_stop_decay_acc, Zol_fix_stop_decay);
    physics_info *pi = &obj->mtype.phys_info;
    for (int i = 0; i < n; i++) {
        pi->velocity.x /= 3;
        pi->velocity.z /= 3;
        pi->thrust.x /= 3;
        pi->thrust.z /= 3;
    }
}

void walk_vec_scale_sat(fix_vector *v, fix k)
{
    // Multiplied in 64 bits and clamped, because a scale of 1 / FrameTime is large for short
    // frames and would overflow a fix.
    v->x = fix_saturate64(((int64_t)v->x * k) >> 16);
    v->y = fix_saturate64(((int64_t)v->y * k) >> 16);
    v->z = fix_saturate64(((int64_t)v->z * k) >> 16);
}

// The body values of a step.
static void walk_step_body(walk_step *w)
{
    zol_player_body(&w->body);
    // The height of the body's centre above its feet; other rules subtract it from pos.y to find
    // the feet.
    w->stand = w->body.floor_h + w->body.floor_rad / 2;
    w->reach = w->body.move_rad + F1_0;
    // Kept between 0 and reach: stand 5.0 and reach 3.0 give 1.75, and a low body gets 0 rather
    // than a negative size.
    fix cap = w->stand - w->reach - 0x4000;
    if (cap > w->reach)
        cap = w->reach;
    w->cap = cap < 0 ? 0 : cap;
}

// ---- the rules ----

namespace {

// Working data of one zol_player_physics_sim call. acc is what a tick adds to the velocity, and
// the ladder, floor and bob rules may all add to it or clear it before thrust_and_drag uses it.
struct rules {
    object *obj;
    physics_info *pi;
    walk_step w;
    fix_vector acc;
    fix f;        // the floor distance
    int floating; // no gravity
    int surface;
};

fix_vector horizontal_unit(const fix_vector &v)
{
    fix_vector h{v.x, 0, v.z};
    vm_vec_normalize(&h);
    return h;
}

int surface_below(const object *obj)
{
    // Child 3 is the neighbour through the floor side. Without one, the surface of the body's own
    // segment counts.
    int below = Segments[obj->segnum].children[3];
    return zol_floor_surface(below >= 0 ? below : obj->segnum);
}

void start_fall(const object *obj)
{
    // The height is noted just when the fall begins. Later calls during the same fall leave it, so
    // the whole drop can be measured.
    if (!(Zol_player_state & WALK_FALLING)) {
        Zol_player_state |= WALK_FALLING;
        Zol_fall_start_y = obj->pos.y;
    }
}

void crouch_rule(object *obj)
{
    int levfly = (obj->effects & (EFFECT_LEVITATE | EFFECT_FLYING)) != 0;
    if (Zol_crouch && Zol_crouch_key && Zol_player_walk && !levfly) {
        if (Zol_player_state & WALK_CLIMBING) {
            // Zol_floor_dist is still the value from the previous step here, since the floor is
            // measured after this rule.
            if (Zol_crouched)
                zol_player_refit_height(obj);
        } else if (!Zol_crouched && Zol_floor_dist <= ON_FLOOR && !(Zol_player_state & (WALK_JUMPING | WALK_FALLING))) {
            player_body pb;
            zol_player_body_model(&pb);
            fix_vector low = obj->pos;
            // Lowers the centre by the height lost, so the feet stay on the floor. If the lower
            // point lies in no segment, the body doesn't crouch.
            low.y -= zol_crouch_drop(&pb);
            int seg = find_point_seg(&low, obj->segnum);
            if (seg >= 0) {
                obj->pos = low;
                phys_seglist_add(obj, seg);
                Zol_crouched = 1;
            }
        }
    } else if (Zol_crouched) {
        // Asked again in each step for as long as Zol_crouched stays set.
        zol_player_refit_height(obj);
    }
    // Notes the moment climbing begins, on the change only, because floor_push measures the half
    // second from it.
    if ((Zol_player_state & WALK_CLIMBING) && !Zol_was_climbing)
        Zol_climb_start = GameTime;
    Zol_was_climbing = Zol_player_state & WALK_CLIMBING;
}

// Climbing and ladders; the climb vector of this step.
void ladder_rule(rules &r, fix_vector *climb)
{
    object *obj = r.obj;
    *climb = fix_vector{0, 0, 0};
    if (!(Zol_player_state & WALK_CLIMBING)) {
        // Forgotten as soon as climbing ends, so a later climb can't hold on to an old ladder.
        Zol_ladder_seg = -1;
        return;
    }
    if (Zol_fix_ladder && Zol_player_walk && !(Zol_thief_bits & 0x20) && !(Zol_player_state & WALK_JUMPING)) {
        int side = ladder_side_of(obj, obj->segnum);
        if (side >= 0) {
            Zol_ladder_seg = obj->segnum;
            // The body may climb out of the ladder's own segment. The remembered side then still
            // holds it while it stays within 10.0 of the side's plane.
            Zol_ladder_side = side;
        } else if (Zol_ladder_seg >= 0 && Zol_ladder_seg <= Highest_segment_index && Zol_ladder_side >= 0 &&
                   Zol_ladder_side < MAX_SIDES_PER_SEGMENT) {
            const segment *sp = &Segments[Zol_ladder_seg];
            const fix_vector &n = sp->sides[Zol_ladder_side].normals[0];
            fix_vector centre, rel;
            compute_center_point_on_side(&centre, sp, Zol_ladder_side);
            vm_vec_sub(&rel, &obj->pos, &centre);
            fix d = vm_vec_dot(&rel, &n);
            if (std::abs(d) <= LADDER_NEAR) {
                Zol_player_state &= (uint8_t)~WALK_FALLING;
                // Keeps the centre at least 4.0 in front of the side: at a distance of 1.0 it is
                // moved out by 3.0, if that point lies in a segment.
                if (d >= 0 && d < LADDER_OFF) {
                    fix_vector out = obj->pos;
                    vm_vec_scale_add2(&out, &n, LADDER_OFF - d);
                    int seg = find_point_seg(&out, obj->segnum);
                    if (seg >= 0) {
                        obj->pos = out;
                        phys_seglist_add(obj, seg);
                    }
                }
                fix top = FIX_MIN;
                for (int k = 0; k < 4; k++) {
                    fix y = Vertices[sp->vertex_nums[Side_to_verts[Zol_ladder_side][k]]].y;
                    if (y > top)
                        top = y;
                }
                walk_step fresh;
                walk_step_body(&fresh);
                // With the feet at or above the ladder's highest corner and thrust still upward,
                // the climb ends and the exit begins: for up to 0.5 s ground_control moves the
                // body against the side's normal, over the edge.
                if (obj->pos.y - fresh.stand >= top && r.pi->thrust.y > 0) {
                    Zol_player_state &= (uint8_t)~WALK_CLIMBING;
                    Zol_ladder_seg = -1;
                    Zol_ladder_exit = LADDER_EXIT_TIME;
                    Zol_ladder_exit_dir = horizontal_unit(fix_vector{-n.x, 0, -n.z});
                }
                // Returns with climb at zero, so the hook below has no say while the remembered
                // ladder is in charge.
                return;
            }
        }
    }
    if (Walk_climb.climb_frame)
        Walk_climb.climb_frame(obj, climb);
}

void accel_rule(rules &r, const fix_vector &climb)
{
    // Only the level parts are scaled below. Water and slowness together halve once, the thief
    // bits divide by 3, and haste doubles last: slowed, robbed and hasted gives 1/2 * 1/3 * 2 =
    // 1/3. Free action lifts the first two and leaves haste.
    vm_vec_copy_scale(&r.acc, &r.pi->thrust, fix_div(F1_0, r.pi->mass));
    vm_vec_add2(&r.acc, &climb);
    if (r.w.levfly)
        return;
    uint32_t e = r.obj->effects;
    if (!(e & EFFECT_FREE_ACTION)) {
        if (r.surface == SURFACE_WATER || (e & EFFECT_SLOW)) {
            r.acc.x /= 2;
            r.acc.z /= 2;
        }
        if (Zol_thief_bits & 0x1C) {
            r.acc.x /= 3;
            r.acc.z /= 3;
        }
    }
    if (e & EFFECT_HASTE) {
        r.acc.x *= 2;
        r.acc.z *= 2;
    }
}

void on_floor(rules &r)
{
    Zol_floor_dist = 0;
    Zol_gravity_drag = 0;
    // On the floor the unused lift is discarded, or it would add up and later throw the body up in
    // one go.
    Push_acc = 0;
    if (Zol_player_state <= 63 && !r.w.levfly)
        Zol_cap_grounded = 1;
    if (!r.floating) {
        // The landing check runs while WALK_FALLING is still set; once the flag is cleared this
        // test would no longer pass.
        if (Zol_fix_fall_land_player && (Zol_player_state & WALK_FALLING))
            zol_player_fall_check(r.obj);
        Zol_player_state &= (uint8_t)~WALK_FALLING;
    }
}

void floor_push(rules &r)
{
    object *obj = r.obj;
    fix g = -r.f;
    fix lift;
    if (Zol_fix_floor_push) {
        // Allows 2.0 of lift per 3/64 s, and what isn't used is kept up to 8.0. At 1/64 s that is
        // 0.667, so a body 0.5 deep is lifted by 0.5 and 0.167 stays in Push_acc.
        int64_t allowance = Push_acc + (int64_t)FrameTime * 0x20000 / SUB_STEP;
        if (allowance > MAX_PUSH)
            allowance = MAX_PUSH;
        lift = allowance < g ? (fix)allowance : g;
        Push_acc = (fix)allowance - lift;
    } else {
        lift = g < RELEASE_PUSH ? g : RELEASE_PUSH;
    }
    fix_vector up = obj->pos;
    up.y += lift;
    fix_vector head = up;
    head.y += r.w.body.half;
    // Lifted only if the head still lies in a segment, which keeps a low ceiling from being pushed
    // through.
    if (find_point_seg(&head, obj->segnum) >= 0)
        obj->pos = up;
    // Touching the floor ends a climb, but not while the body is rising or within half a second of
    // the start. Otherwise a ladder couldn't be climbed from its foot.
    if (!Zol_fix_climb_floor || (r.pi->velocity.y <= 0 && std::abs(Zol_climb_start - GameTime) > CLIMB_SETTLE))
        Zol_player_state &= (uint8_t)~WALK_CLIMBING;
    if (!r.floating)
        zol_player_fall_check(obj);
}

// Gravity pulling 3.0 per unit of height (24.0 at 8.0).
void gravity(rules &r)
{
    // Asks thrust_and_drag for the extra drag that goes with gravity.
    Zol_gravity_drag = 1;
    r.acc.y -= 3 * std::abs(r.f);
    // Within 1.0 of the floor the body is pulled down but doesn't count as falling, so small bumps
    // start no fall.
    if (std::abs(r.f) < F1_0) {
        if (Zol_fix_fall_land_player && (Zol_player_state & WALK_FALLING))
            zol_player_fall_check(r.obj);
        Zol_player_state &= (uint8_t)~WALK_FALLING;
    } else {
        start_fall(r.obj);
    }
}

void capsule_floor(rules &r)
{
    object *obj = r.obj;
    fix f = r.f;
    // Grounded must be earned again in each step: the flag is cleared here and on_floor sets it.
    int was = Zol_cap_grounded;
    Zol_cap_grounded = 0;
    int handled = 0, snapped = 0;
    if (was && f != 0) {
        if (f == WALK_NO_FLOOR || f < FAR_BELOW) {
            Zol_floor_dist = f;
            handled = 1;
            if (f < 0) {
                floor_push(r);
            } else if (!r.floating) {
                // With no floor there is no height to scale by, so the pull is the one that a
                // height of 8.0 would give.
                r.acc.y -= NO_FLOOR_PULL;
                Zol_gravity_drag = 1;
                start_fall(obj);
            }
        } else if (f > SNAP_LIMIT) {
            Zol_floor_dist = f;
            handled = 1;
            if (!r.floating) {
                // More than 4.0 below the feet is a ledge, not a slope, so the body falls rather
                // than being drawn to the floor.
                Zol_gravity_drag = 1;
                r.acc.y -= 3 * f;
                start_fall(obj);
            }
        } else if (!(Zol_player_state & (WALK_CLIMBING | WALK_JUMPING | WALK_FALLING)) && !r.w.levfly &&
                   Zol_ladder_exit <= 0 && !(f > 0 && r.pi->velocity.y > 0)) {
            // Between 5.5 above and 4.0 below the feet the body is set straight onto the floor,
            // which keeps it down on stairs and slopes. A body moving up over the floor is left
            // out, so a lift isn't undone.
            fix_vector to = obj->pos;
            to.y -= f;
            int seg = find_point_seg(&to, obj->segnum);
            int ok = seg >= 0;
            // Going up, the head must fit as well. Going down it needs no test.
            if (ok && f < 0) {
                fix_vector head = to;
                head.y += r.w.body.half;
                ok = find_point_seg(&head, seg) >= 0;
            }
            if (ok) {
                obj->pos = to;
                phys_seglist_add(obj, seg);
                if (r.pi->velocity.y < 0)
                    r.pi->velocity.y = 0;
                snapped = 1;
            }
        }
    }
    // Reached when the body wasn't grounded or couldn't be set onto the floor; it is then pushed
    // or pulled gradually as in classic_floor.
    if (!handled && !snapped && f != 0) {
        Zol_floor_dist = f;
        if (f < 0)
            floor_push(r);
        else if (!r.floating)
            gravity(r);
    }
    if (f == 0 || snapped)
        on_floor(r);
}

void classic_floor(rules &r)
{
    Zol_floor_dist = r.f;
    Zol_gravity_drag = 0;
    if (r.f < 0) {
        floor_push(r);
        return;
    }
    // Cleared whenever the feet aren't in the floor, so no lift builds up in the air.
    Push_acc = 0;
    if (r.floating)
        return;
    if (r.f == 0)
        on_floor(r);
    else
        gravity(r);
}

void ladder_catch_and_air(rules &r)
{
    object *obj = r.obj;
    // A fall is caught only within 10.0 below the point where it began. A longer drop goes past
    // the ladder.
    if (Zol_fix_ladder && Zol_player_walk && !(Zol_player_state & (WALK_JUMPING | WALK_CLIMBING)) && !r.floating &&
        r.f >= F1_0 && (Zol_player_state & WALK_FALLING) && Zol_fall_start_y - obj->pos.y <= LADDER_CATCH_FALL) {
        int seg = obj->segnum;
        int side = ladder_side_of(obj, seg);
        // The ladder may end in the segment just below, so that one is tried too.
        if (side < 0 && Segments[seg].children[3] >= 0) {
            seg = Segments[seg].children[3];
            side = ladder_side_of(obj, seg);
        }
        if (side >= 0) {
            Zol_ladder_seg = seg;
            Zol_ladder_side = side;
            r.pi->velocity = {0, 0, 0};
            // The mask drops bits 0x20 and 0x80, and WALK_CLIMBING is then set; the other flags
            // stay.
            Zol_player_state = (uint8_t)((Zol_player_state & 0x5F) | WALK_CLIMBING);
            r.acc.y = 0;
            Zol_thief_bits &= ~0x20;
        }
    }
    if (r.f > AIR_HEIGHT && !(Zol_player_state & WALK_CLIMBING)) {
        // Stops growing soon after one second, so a long fall can't overflow it.
        if (Zol_air_time <= F1_0)
            Zol_air_time += FrameTime;
    } else {
        Zol_air_time = 0;
    }
    if (r.w.levfly) {
        fix s;
        fix_sincos(Zol_fly_bob_phase, &s, nullptr);
        // A gentle up and down of at most 0.2. At 0x886 per 3/64 s a full turn of the phase takes
        // about 1.4 s, and with the repair off the phase moves by that amount each frame.
        r.acc.y += s / 5;
        Zol_fly_bob_phase += Zol_fix_fly_bob ? (fix)((int64_t)FrameTime * FLY_BOB_STEP / SUB_STEP) : FLY_BOB_STEP;
    }
}

// The repaired jump: a rise at 56.0 falling back at 209.07, with the
// horizontal speed of the take-off and some air control.
void repaired_jump(rules &r)
{
    object *obj = r.obj;
    physics_info *pi = r.pi;
    // Time 0 marks the take-off, where the jump's speeds are fixed once.
    if (Zol_jump_time == 0) {
        // Skill 2 gives 14.0 + 7.0 = 21.0, running makes it 31.5, and the jump effect doubles that
        // to 63.0.
        fix u = Zol_jump_skill * JUMP_SKILL_SPEED + JUMP_BASE_SPEED;
        if (Zol_move_mode == 2)
            u = fix_mul(u, 0x18000);
        if (obj->effects & EFFECT_JUMP)
            u *= 2;
        Zol_jump_hvel = {0, 0, 0};
        if (Zol_jump_from_climb) {
            // From a climb there may be no walking direction, so the jump goes where the body
            // faces.
            fix_vector f = horizontal_unit(obj->orientation.fvec);
            vm_vec_copy_scale(&Zol_jump_hvel, &f, u);
        } else if (r.w.moving) {
            vm_vec_copy_scale(&Zol_jump_hvel, &r.w.dir, u);
        }
        Zol_jump_vy = (Zol_fix_jump_spell && (obj->effects & EFFECT_JUMP)) ? JUMP_UP_SPELL : JUMP_UP;
        // The ceiling for steering in the air is at least 14.0, so a jump on the spot can still be
        // steered.
        Zol_jump_hmax = u > JUMP_BASE_SPEED ? u : JUMP_BASE_SPEED;
        Zol_jump_last_step = -1;
    }
    Zol_jump_time += FrameTime;
    if (Zol_improved_jump && r.w.moving) {
        // Air control adds 60.0 a second along the walking direction: 0.94 in a step of 1/64 s.
        // The result is cut back to Zol_jump_hmax, so steering turns the jump without making it
        // faster than that.
        Zol_jump_hvel.x += fix_mul(r.w.dir.x, FrameTime) * 60;
        Zol_jump_hvel.z += fix_mul(r.w.dir.z, FrameTime) * 60;
        fix len = vm_vec_mag(&Zol_jump_hvel);
        if (len > Zol_jump_hmax)
            vm_vec_scale2(&Zol_jump_hvel, Zol_jump_hmax, len);
    }
    fix vy0 = Zol_jump_vy;
    fix vy1 = vy0 - fix_mul(FrameTime, JUMP_GRAVITY);
    // The mean of the speeds at both ends of the step gives the exact rise under steady gravity,
    // so the height doesn't depend on the frame length.
    fix v = (fix)(((int64_t)vy0 + vy1) / 2);
    fix rise = fix_mul(v, FrameTime);
    // The step would reach a known floor on the way down, so the speed is chosen to end right on
    // it: 0.5 above the floor at 1/64 s gives -32.0.
    if ((int64_t)vy0 + vy1 < -1 && Zol_floor_dist < WALK_NO_FLOOR && (int64_t)Zol_floor_dist + rise < 1) {
        if (Zol_floor_dist < 1)
            v = 0;
        else
            v = FrameTime ? -fix_div(Zol_floor_dist, FrameTime) : FIX_MIN;
        Zol_player_state &= (uint8_t)~WALK_JUMPING;
        Zol_jump_time = 0;
        zol_player_fall_check(obj);
        vy1 = 0;
    } else if (vy1 < 0 && (int64_t)obj->pos.y + rise < Zol_jump_base_y) {
        Zol_jump_time = 0;
        Zol_player_state &= (uint8_t)~WALK_JUMPING;
        start_fall(obj);
    }
    Zol_jump_vy = vy1;
    pi->velocity = {Zol_jump_hvel.x, v, Zol_jump_hvel.z};
}

// The release's jump: the 15 heights of the table, one per 1/28 s.
void release_jump(rules &r)
{
    object *obj = r.obj;
    physics_info *pi = r.pi;
    if (Zol_jump_time == 0) {
        fix_vector d{pi->thrust.x, 0, pi->thrust.z};
        vm_vec_normalize(&d);
        // The distance covered per table step: 0.5, plus 0.125 for each point of skill.
        fix scale = RELEASE_JUMP_BASE + Zol_jump_skill * RELEASE_JUMP_SKILL;
        if (Zol_move_mode == 2)
            scale = fix_mul(scale, 0x18000);
        if (obj->effects & EFFECT_JUMP)
            scale *= 2;
        vm_vec_copy_scale(&Zol_jump_vec, &d, scale);
        Zol_jump_last_step = -1;
    }
    Zol_jump_time += FrameTime;
    int k = (int)(((int64_t)Zol_jump_time * 28) >> 16);
    // Frames shorter than a table step often stay in the same one. The body then stands still
    // until the next step is due.
    if (k == Zol_jump_last_step) {
        pi->velocity = {0, 0, 0};
        return;
    }
    int t = Zol_jump_last_step;
    Zol_jump_last_step = k;
    if (k < JUMP_TABLE_STEPS) {
        // These are distances, not speeds. A long frame may pass several table steps, so the
        // sideways part is multiplied by their number: from step 2 to 4 it counts twice.
        pi->velocity = {Zol_jump_vec.x * (k - t), 0, Zol_jump_vec.z * (k - t)};
        pi->velocity.y = Zol_jump_base_y + Zol_jump_table[k] - obj->pos.y;
    } else {
        // Past the table the jump ends, and the body goes back to the take-off height with the
        // sideways steps still owed.
        Zol_player_state &= (uint8_t) ~(WALK_JUMPING | WALK_FALLING);
        Zol_jump_time = 0;
        pi->velocity = {Zol_jump_vec.x * (JUMP_TABLE_STEPS - t), 0, Zol_jump_vec.z * (JUMP_TABLE_STEPS - t)};
        pi->velocity.y = Zol_jump_base_y - obj->pos.y;
        Zol_jump_last_step = -1;
        // If the floor lies more than 3.0 away from the take-off height, another 1.5 is taken off,
        // so the body goes on down instead of stopping in the air.
        if (std::abs((int64_t)-zol_get_floor_dist(obj) - pi->velocity.y) > RELEASE_LAST_STEP_DIFF)
            pi->velocity.y -= RELEASE_LAST_STEP_DROP;
    }
    // Dividing by FrameTime turns the distance into the speed that walk_move needs to cover it in
    // this step.
    walk_vec_scale_sat(&pi->velocity, fix_div(F1_0, FrameTime));
    // Tells walk_move that this velocity was made for one frame and must be scaled once the jump
    // is over.
    Zol_jump_set_vel = 1;
}

// One engine tick: velocity += acc, then the drag.
void tick(physics_info *pi, const fix_vector &acc)
{
    vm_vec_add2(&pi->velocity, &acc);
    // Because drag follows each addition, the speed settles where both balance: with a drag of
    // 0.25 it levels off at three times acc.
    vm_vec_scale(&pi->velocity, F1_0 - pi->drag);
}

void thrust_and_drag(rules &r)
{
    physics_info *pi = r.pi;
    int release_fraction_drag = 1;
    if (Zol_fix_physics_steps) {
        // A frame of 1500 makes one tick and leaves 476 for the next. At most 32 ticks run, and
        // the time beyond them is lost.
        fix a = FrameTime + Step_acc;
        Step_acc = a % TICK;
        int n = a >= MAX_TICK_TIME ? 32 : a / TICK;
        for (int i = 0; i < n; i++)
            tick(pi, r.acc);
    } else if (FrameTime > SUB_STEP - 1) {
        // The release gives any frame of 3/64 s or more exactly two ticks.
        tick(pi, r.acc);
        tick(pi, r.acc);
    } else {
        int n = FrameTime / TICK;
        for (int i = 0; i < n; i++)
            tick(pi, r.acc);
        // The rest of a tick as a fraction: 512 * 64 = 0.5, which adds half of acc and half of the
        // drag.
        fix k = (FrameTime % TICK) * 64;
        vm_vec_scale_add2(&pi->velocity, &r.acc, k);
        release_fraction_drag = !(Zol_gravity_drag && !Zol_fix_frame_drag);
        if (release_fraction_drag)
            vm_vec_scale(&pi->velocity, F1_0 - fix_mul(pi->drag, k));
    }
    if (Zol_gravity_drag) {
        // The added drag works once per 3/64 s, or once a frame with the repair off.
        int n = sub_steps(&Drag_acc, Zol_fix_frame_drag);
        for (int i = 0; i < n; i++)
            vm_vec_scale(&pi->velocity, F1_0 - pi->drag);
    }
    if (pi->velocity.y < MAX_FALL_SPEED)
        pi->velocity.y = MAX_FALL_SPEED;
}

void ground_control(rules &r)
{
    object *obj = r.obj;
    physics_info *pi = r.pi;
    if (!Zol_player_walk || r.w.levfly)
        return;
    if (Zol_fix_ladder) {
        if (Zol_ladder_exit > 0) {
            Zol_ladder_exit -= FrameTime;
            // Reaching the floor ends the ladder exit early. Until then its speed replaces
            // whatever the earlier rules made.
            if (Zol_floor_dist <= ON_FLOOR) {
                Zol_ladder_exit = 0;
            } else {
                vm_vec_copy_scale(&pi->velocity, &Zol_ladder_exit_dir, LADDER_EXIT_SPEED);
                Zol_player_state &= (uint8_t)~WALK_FALLING;
            }
            return;
        }
        if (Zol_player_state & WALK_CLIMBING) {
            fix_vector f = horizontal_unit(obj->orientation.fvec);
            // Takes out the speed along the facing direction, so a climbing body doesn't press
            // into the ladder or drift off it.
            vm_vec_scale_add2(&pi->velocity, &f, -vm_vec_dot(&pi->velocity, &f));
        }
    } else {
        Zol_ladder_exit = 0;
    }
    if (Zol_improved_physics && !(Zol_player_state & (WALK_FALLING | WALK_JUMPING | WALK_CLIMBING)) &&
        Zol_floor_dist <= ON_FLOOR) {
        // The share of speed kept in this step, from a steady decay: at 1/64 s it is 0.37, and two
        // such steps keep as much as one of 1/32 s.
        fix w = (fix)(std::exp(-64.0 * (FrameTime / 65536.0)) * 65536.0);
        if (r.w.moving) {
            Zol_stop_time = 0;
            // For 0.1 s after a wall hit nothing is braked, so the slide along the wall lasts.
            fix a = Zol_wall_time <= STOP_TIME ? F1_0 : w;
            fix_vector h{pi->velocity.x, 0, pi->velocity.z};
            fix u = vm_vec_dot(&h, &r.w.dir);
            fix_vector along, side;
            vm_vec_copy_scale(&along, &r.w.dir, u);
            vm_vec_sub(&side, &h, &along);
            vm_vec_scale(&side, a);
            // Speed along the walking direction is kept. If the body still moves against it, that
            // part decays like the sideways one, so turning round is quick.
            if (u >= 0) {
                vm_vec_add(&h, &along, &side);
            } else {
                vm_vec_copy_scale(&h, &r.w.dir, fix_mul(u, a));
                vm_vec_add2(&h, &side);
            }
            pi->velocity.x = h.x;
            pi->velocity.z = h.z;
        } else {
            Zol_stop_time += FrameTime;
            // After letting go the speed fades for 0.1 s and is then set to exactly 0, so no
            // creeping is left over.
            if (Zol_stop_time <= STOP_TIME) {
                pi->velocity.x = fix_mul(pi->velocity.x, w);
                pi->velocity.z = fix_mul(pi->velocity.z, w);
            } else {
                pi->velocity.x = pi->velocity.z = 0;
            }
        }
    }
    if (!r.w.capsule || !Zol_cap_grounded)
        return;
    if (Zol_cap_sup.on_edge) {
        const fix_vector &s = Zol_cap_sup.dir;
        // Slides the body off a steep edge with more than 1.0 of drop, unless the player walks
        // against the slide.
        if (Zol_cap_sup.steepness > EDGE_STEEP && Zol_cap_sup.drop > F1_0 && Zol_player_state <= 31 &&
            !(r.w.moving && vm_vec_dot(&r.w.dir, &s) < 0)) {
            fix_vector h{pi->velocity.x, 0, pi->velocity.z};
            fix vs = vm_vec_dot(&h, &s);
            if (vs <= EDGE_SLIDE_SPEED - 1) {
                // Only the missing part is added: already moving at 3.0 towards the drop, the body
                // gets 5.0 more to reach 8.0.
                pi->velocity.x += fix_mul(s.x, EDGE_SLIDE_SPEED - vs);
                pi->velocity.z += fix_mul(s.z, EDGE_SLIDE_SPEED - vs);
            }
        }
    } else if (Zol_floor_dist == 0 && Zol_stand_obj < 0) {
        // The vertical speed needed to follow the floor: a slope of -0.5 along x at a speed of
        // 10.0 gives -5.0. Without it the body would leave the floor going downhill. Uphill,
        // capsule_floor lifts it.
        fix l = fix_mul(Zol_cap_sup.grad_x, pi->velocity.x) + fix_mul(Zol_cap_sup.grad_z, pi->velocity.z);
        if (l < 0) {
            pi->velocity.y = l;
            Zol_slope_vel = 1;
        } else if (Zol_slope_vel) {
            // Leaving the slope, the downward speed it gave is removed once, so it doesn't press
            // the body into level ground.
            if (pi->velocity.y < 0)
                pi->velocity.y = 0;
            Zol_slope_vel = 0;
        }
    }
}

} // namespace

int zol_player_physics_sim(object *obj)
{
    // A held or sleeping player skips the whole step, walk_move and its logs included, so
    // velocity, thrust and timers stay as they were.
    if (obj->effects & (EFFECT_HOLD_PERSON | EFFECT_SLEEP))
        return 1;
    // Comes before the body values are read, since it may change both the position and
    // Zol_crouched.
    crouch_rule(obj);

    rules r;
    r.obj = obj;
    r.pi = &obj->mtype.phys_info;
    walk_step_body(&r.w);
    r.w.capsule = Zol_improved_physics && Zol_player_walk;
    r.w.solids = r.w.capsule && zol_solid_on();
    r.w.levfly = (obj->effects & (EFFECT_LEVITATE | EFFECT_FLYING)) != 0;
    r.w.moving = 0;
    r.w.dir = {0, 0, 0};
    // The walking direction comes from the thrust, which is cleared further down. Amounts up to
    // 15/65536 count as no input.
    if (std::abs(r.pi->thrust.x) > 15 || std::abs(r.pi->thrust.z) > 15) {
        r.w.dir = horizontal_unit(r.pi->thrust);
        r.w.moving = 1;
    }

    n_phys_segs = 0;
    r.surface = surface_below(obj);
    zol_player_turn_step(obj);

    fix_vector climb;
    ladder_rule(r, &climb);
    accel_rule(r, climb);

    // Measured after the ladder rule, which may have moved the body.
    r.f = zol_get_floor_dist(obj);
    // With its repair on, feather fall no longer suspends gravity and just limits the falling
    // speed at the end of the step.
    uint32_t floats = EFFECT_LEVITATE | EFFECT_FLYING | (Zol_fix_feather_fall ? 0 : EFFECT_FEATHER_FALL);
    r.floating = (obj->effects & floats) || (Zol_player_state & WALK_CLIMBING) || Zol_ladder_exit > 0;
    if (r.w.capsule)
        capsule_floor(r);
    else
        classic_floor(r);
    ladder_catch_and_air(r);

    // Cleared in each step, so walk_move reacts only to a velocity that release_jump set in this
    // one.
    Zol_jump_set_vel = 0;
    Zol_bob_mode = Zol_move_mode;
    int jumped = 0;
    if (Zol_player_state & WALK_JUMPING) {
        if (Zol_fix_jump_path) {
            if (!r.w.levfly) {
                repaired_jump(r);
                jumped = 1;
            }
        } else if (!r.w.levfly && !(Zol_player_state & WALK_CLIMBING)) {
            release_jump(r);
            jumped = 1;
        }
    }
    // A jump sets the whole velocity itself, so thrust and drag would spoil its path.
    if (!jumped)
        thrust_and_drag(r);
    ground_control(r);

    // Thrust counts for one step; the controls have to supply it again for the next.
    r.pi->thrust = {0, 0, 0};
    if (obj->effects & EFFECT_LEVITATE) {
        if (!(Zol_player_state & WALK_CLIMBING))
            r.pi->velocity.x = r.pi->velocity.z = 0;
        int n = sub_steps(&Levitate_acc, Zol_fix_stop_decay);
        for (int i = 0; i < n; i++)
            r.pi->velocity.y >>= 2;
    }
    if ((obj->effects & EFFECT_FEATHER_FALL) && r.pi->velocity.y < FEATHER_FALL_SPEED)
        r.pi->velocity.y = FEATHER_FALL_SPEED;
    // Running, mode 2, moves the phase twice as fast as walking, and standing leaves it still.
    Zol_bob_phase += FrameTime * Zol_bob_mode;
    if (Zol_wall_time <= F1_0)
        Zol_wall_time += FrameTime;

    // Last, because the body is moved with the finished velocity, and the hits found there change
    // velocity and flags for the next step.
    walk_move(obj, &r.w);
    return 1;
}
