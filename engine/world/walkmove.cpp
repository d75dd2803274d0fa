// The walking player's physics: the move of a step and its collisions,
// the body log.
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "engine/base/args.h"
#include "engine/base/mono.h"
#include "engine/data/polyobj.h"
#include "engine/world/contact.h"
#include "engine/world/gamestate.h"
#include "engine/world/rphooks.h"
#include "engine/world/walkinput.h"
#include "engine/base/settings.h"
#include "engine/world/floorprobe.h"
#include "engine/world/fvi.h"
#include "engine/world/gameseg.h"
#include "engine/world/object.h"
#include "engine/world/physics.h"
#include "engine/world/segment.h"
#include "engine/world/solid.h"
#include "engine/world/walkphys.h"
#include "engine/world/walkstep.h"

// Moves the walking player's body through one step and settles what it runs into. walk_move takes
// the velocity already in phys_info, eases the body out of solids, lets it push scenery, and then
// hands over to casts, which sweeps the body forward and lets a handler for the kind of hit change
// velocity or position before it sweeps again. The helpers share one mover, which holds the
// accepted start point, the time left and the objects to ignore. The block and push globals carry
// over from step to step, so that long contact can be told from a brief touch. After the casts
// come the segment repair, the logs and the lava hook.
int Zol_block_obj = -1, Zol_block_hits;
int Zol_push_obj = -1;
fix Zol_push_time, Zol_push_idle;
int Zol_lava_hit_side = -1;

static int Body_frame; // steps simulated
static FILE *Body_log;
static int Move_options_read;

constexpr int HIT_FLOOR = 5; // a wall hit on the floor side
constexpr int SIDE_CEILING = 1;
constexpr int SIDE_FLOOR = 3;
constexpr int MAX_CASTS = 9; // eight casts, the ninth try gives up
constexpr int IGNORE_LIST = 99;
constexpr fix MIN_SPEED = 115;
constexpr fix LOOK_AHEAD = 0x13333; // 1.2
constexpr fix OVERLAP_SPEED = 16 * F1_0;
constexpr fix PUSH_PROBE = 0x2000; // 0.125
constexpr fix PUSH_START = 0x4CCC; // 0.3 s
constexpr fix PUSH_RAMP = 0x4000;  // 0.25 s
constexpr fix PUSH_SPEED = 24 * F1_0;
// The cosine limit for pushing: the walking direction must lie within 60 degrees of straight into
// the object's side.
constexpr fix PUSH_FACING = -F0_5;
constexpr fix PUSH_NEED_SCALE = 39321; // 0.6
constexpr fix PUSH_IDLE = 6553;        // 0.1 s
constexpr fix SOLID_GAP = 2048;        // 1/32
constexpr fix STEP_DOWN_REACH = 8 * F1_0;
constexpr fix STEP_RAY = 4096;    // 1/16
constexpr fix STEP_MAX = 0x57FFF; // below 5.5
constexpr fix STEP_LIFT = 3 * F1_0;
constexpr fix WALL_OVERLAP_MARGIN = 1024; // 1/64
constexpr fix WALL_OVERLAP_GAP = 2048;    // 1/32
constexpr fix CAPSTEP_REACH = 0x58000;    // 5.5
constexpr fix CAPSTEP_MIN = 6553;         // 0.1
constexpr fix CAPSTEP_GAP = 1024;         // 1/64
constexpr fix INTO_WALL = -F1_0;
constexpr fix WALL_PUSH_OFF = 8 * F1_0;
// Taking away 7/4 of the speed into a wall stops it and turns 3/4 of it back: -4.0 becomes +3.0.
constexpr fix RELEASE_SLIDE = 0x1C000; // 7/4
constexpr fix BLOCK_LET_GO = 30;

static double units(fix v)
{
    return (double)((float)v / 65536.0f);
}

// ---- options and logs ----

static void read_move_options(object *obj)
{
    // Set before anything is parsed, so the options are read once, whatever they hold, until
    // zol_walk_move_reset clears the flag.
    Move_options_read = 1;
    int a = FindArg("-bodylog");
    if (a && a + 1 < Num_args && Args[a + 1]) {
        const char *path = Args[a + 1];
        // A dash logs to standard output. If the file can't be opened, Body_log stays null and
        // body_log writes nothing.
        Body_log = std::strcmp(path, "-") == 0 ? stdout : std::fopen(path, "wt");
    }
    a = FindArg("-startseg");
    if (!a || a + 1 >= Num_args || !Args[a + 1])
        return;
    const char *text = Args[a + 1];
    int seg = std::atoi(text);
    const char *dot = std::strchr(text, '.');
    // The text is segment, dot, side: "12.3" starts in segment 12 facing side 3, and "12" alone
    // faces side 0.
    int side = dot ? std::atoi(dot + 1) : 0;
    if (seg < 0 || seg > Highest_segment_index || side < 0 || side >= MAX_SIDES_PER_SEGMENT)
        return;
    fix_vector centre, target, dir;
    compute_segment_center(&centre, &Segments[seg]);
    obj->pos = centre;
    compute_center_point_on_side(&target, &Segments[seg], side);
    vm_vec_sub(&dir, &target, &centre);
    // A zero vector has no direction to build a matrix from, so the old orientation stays in that
    // case.
    if (dir.x || dir.y || dir.z)
        vm_vector_2_matrix(&obj->orientation, &dir, nullptr, nullptr);
    obj->mtype.phys_info.velocity = {0, 0, 0};
    // The position was written directly, so the object must be linked to the new segment to keep
    // pos and segnum in agreement.
    obj_relink((int)(obj - Objects), seg);
}

static const char *model_name(int model)
{
    if (model < 0 || model >= N_polygon_models || model >= MAX_POLYGON_MODELS || !Pof_names[model][0])
        return "-";
    return Pof_names[model];
}

static void body_log(object *obj)
{
    if (!Body_log)
        return;
    // walk_move opens the log and raises Body_frame to 1 before the first call, so the header
    // comes out once, ahead of the first BODY line.
    if (Body_frame == 1) {
        fix eye = zol_player_type_eye_offset();
        int usable = N_polygon_models > PLAYER_BODY_MODEL_SLOT && zol_body_model_usable(PLAYER_BODY_MODEL_SLOT);
        std::fprintf(Body_log, "BODYINFO model16 %s eye_offset %.4f\n",
                     usable ? model_name(PLAYER_BODY_MODEL_SLOT) : "-", units(eye ? eye : 0x30000));
    }
    player_body b;
    zol_player_body(&b);
    // The same formula as walk_step_body, worked out from a body fetched anew, so the log doesn't
    // depend on the step's own walk_step.
    fix stand = b.floor_h + b.floor_rad / 2;
    std::fprintf(Body_log,
                 "BODY %d t %.4f hand %d %s frame %d move_rad %.4f rad2 %.4f floor_rad %.4f floor_h %.4f stand %.4f "
                 "half %.4f eye_y %.4f floor %.4f pos %.4f %.4f %.4f seg %d\n",
                 Body_frame, units(GameTime), b.hand, b.hand >= 0 ? model_name(b.hand) : "-", b.frame,
                 units(b.move_rad), units(b.rad2), units(b.floor_rad), units(b.floor_h), units(stand), units(b.half),
                 units(b.eye_y), units(Zol_floor_dist), units(obj->pos.x), units(obj->pos.y), units(obj->pos.z),
                 obj->segnum);
    std::fflush(Body_log);
}

// ---- the move ----

namespace {

// Working state of one walk_move call. start and start_seg are the last accepted place, from which
// the next cast measures its move and to which a hit returns the body. remaining is the part of
// FrameTime still to be spent. ignore is a list ended by -1. obj, pi and w are borrowed and live
// longer than the mover.
struct mover {
    object *obj;
    physics_info *pi;
    const walk_step *w;
    fix_vector start;
    int start_seg;
    fix remaining;
    int ignore[IGNORE_LIST + 1];
    int n_ignore;
    int hit_object;
    int lava_seg;
};

int objnum(const object *obj)
{
    return (int)(obj - Objects);
}

void ignore_add(mover &m, int o)
{
    // Holds at most 99 objects: the last goes into slot 98 and its -1 into slot 99. Further ones
    // are dropped silently, and the list is kept terminated after each addition because the query
    // reads it up to the -1.
    if (m.n_ignore <= IGNORE_LIST - 1) {
        m.ignore[m.n_ignore++] = o;
        m.ignore[m.n_ignore] = -1;
    }
}

// Moves the object to p in seg and makes it the start of the next cast.
void move_to(mover &m, const fix_vector &p, int seg)
{
    // phys_seglist_add notes the segments passed and relinks the object, so pos, segnum, start and
    // start_seg agree again when this returns.
    m.obj->pos = p;
    phys_seglist_add(m.obj, seg);
    m.start = p;
    m.start_seg = seg;
}

void back_to_start(mover &m)
{
    // Unlike move_to, this leaves phys_seglist alone, since going back to the start passes through
    // nothing new.
    m.obj->pos = m.start;
    if (m.obj->segnum != m.start_seg)
        obj_relink(objnum(m.obj), m.start_seg);
}

// A plain cast: 1 when nothing is in the way.
int clear_line(const object *obj, const fix_vector &from, const fix_vector &to)
{
    // A ray of radius 0 without FQ_CHECK_OBJS, so only the level's geometry can block it.
    fvi_query q{&from, &to, obj->segnum, 0, (int16_t)objnum(obj), nullptr, 0};
    fvi_info hit;
    return find_vector_intersection(&q, &hit) == HIT_NONE;
}

void solid_overlap(mover &m)
{
    object *obj = m.obj;
    fix_vector n;
    fix depth;
    // A negative result means that no solid overlaps the body.
    if (zol_solid_overlap(&obj->pos, m.w->body.move_rad, m.w->stand, m.w->body.half, &n, &depth) < 0)
        return;
    // Being pushed out is limited to 16.0 units a second, so a deep overlap is worked off over
    // several steps: at 1/64 s the body moves at most 0.25.
    fix limit = fix_mul(FrameTime, OVERLAP_SPEED);
    fix_vector target = obj->pos;
    vm_vec_scale_add2(&target, &n, depth < limit ? depth : limit);
    // The way out must be clear and must end inside a segment, or the repair could carry the body
    // through a wall.
    if (!clear_line(obj, obj->pos, target))
        return;
    int seg = find_point_seg(&target, obj->segnum);
    if (seg >= 0)
        move_to(m, target, seg);
}

// The push of scenery the body presses against; 1 when pressing.
int push_scenery(mover &m)
{
    object *obj = m.obj;
    const walk_step *w = m.w;
    // Only a walking body with its feet on the ground pushes. A state above 31 means that a flag
    // worth 32 or more is set.
    if (!w->moving || !Zol_cap_grounded || Zol_player_state > 31 || w->levfly)
        return 0;
    fix_vector probe, n;
    vm_vec_copy_scale(&probe, &w->dir, PUSH_PROBE);
    fix fraction;
    int kind;
    int o = zol_solid_sweep(&obj->pos, &probe, w->body.move_rad, w->stand, w->body.half, &fraction, &n, &kind);
    // The object underfoot is left out, so the body can't shove what it stands on.
    if (o < 0 || kind != SOLID_SIDE || o == Zol_stand_obj)
        return 0;
    int needed = Rpobj.pushable(&Objects[o]);
    int strength = Rpobj.push_strength();
    fix facing = vm_vec_dot(&w->dir, &n);
    if (needed >= strength || facing > PUSH_FACING)
        return 0;
    // A new object starts its own count. The time itself is added in walk_move, which is why 1 is
    // returned even while nothing moves yet.
    if (o != Zol_push_obj) {
        Zol_push_obj = o;
        Zol_push_time = 0;
    } else if (Zol_push_time > PUSH_START && FrameTime > 0) {
        // A heavier need slows the push: needed 50 against strength 100 gives a ratio of 0.3, so
        // the speed is 24.0 * 0.7 = 16.8.
        fix ratio = strength ? (fix)((int64_t)needed * PUSH_NEED_SCALE / strength) : F1_0;
        fix speed = fix_mul(PUSH_SPEED, F1_0 - ratio);
        fix ramp = Zol_push_time - PUSH_START;
        // Past the 0.3 s delay the speed grows in a straight line for 0.25 s, so at 0.425 s it is
        // half the full value.
        if (ramp < PUSH_RAMP)
            speed = fix_mul(speed, fix_div(ramp, PUSH_RAMP));
        // A slanting push counts less: with facing at -0.8 the object gets 0.8 of the speed.
        fix s = fix_mul(speed, -facing);
        fix_vector push;
        vm_vec_copy_scale(&push, &n, -fix_mul(FrameTime, s));
        fix k = Rpobj.push(&Objects[o], &push, strength);
        // Makes the body's speed along n exactly -k * s, so it keeps pace with the object. With
        // -20.0 along n, k = 1.0 and s = 16.8, into is -3.2, and adding 3.2 leaves -16.8.
        fix into = vm_vec_dot(&m.pi->velocity, &n) + fix_mul(k, s);
        vm_vec_scale_add2(&m.pi->velocity, &n, -into);
    }
    return 1;
}

void append_segments(const fvi_info &hit)
{
    int i = 0;
    // A cast starts in the segment where the last one ended, so the shared entry is dropped first:
    // {4, 7} followed by {7, 9} becomes {4, 7, 9}.
    if (hit.n_segs > 0 && n_phys_segs > 0 && hit.segs_passed[0] == phys_seglist[n_phys_segs - 1])
        n_phys_segs--;
    for (; i < hit.n_segs && n_phys_segs < MAX_PHYS_SEGS - 1; i++)
        phys_seglist[n_phys_segs++] = hit.segs_passed[i];
}

fix side_top(int seg, int side)
{
    fix top = FIX_MIN;
    for (int k = 0; k < 4; k++) {
        fix y = Vertices[Segments[seg].vertex_nums[Side_to_verts[side][k]]].y;
        if (y > top)
            top = y;
    }
    return top;
}

// The head cast of the capsule: a wall nearer than the body's hit.
void head_cast(mover &m, const fix_vector &cast_end, const fix_vector &move, int *type, fvi_info *hit)
{
    const walk_step *w = m.w;
    // The head sphere sits this far above the centre. Below 0.25 it would nearly coincide with the
    // body's own sphere, so the second cast is skipped.
    fix lift = w->body.half - w->reach;
    if (lift < 0x4000)
        return;
    fix_vector hs = m.start, he = cast_end;
    hs.y += lift;
    he.y += lift;
    int hseg = find_point_seg(&hs, m.obj->segnum);
    if (hseg < 0)
        return;
    fvi_query q{&hs, &he, hseg, w->body.move_rad, (int16_t)objnum(m.obj), nullptr, 0};
    fvi_info head;
    fvi_zol_mode mode;
    mode.body = FVI_BODY_HEAD;
    if (find_vector_intersection_mode(&q, &head, mode) != HIT_WALL || head.hit_sidenum < 0)
        return;
    // Walls that the move runs along or away from don't count.
    if (vm_vec_dot(&move, &head.hit_normal) >= 0)
        return;
    // Each distance is measured from its own sphere's start, so the two can be compared. On a tie
    // the body's hit stands.
    if (*type != HIT_NONE && vm_vec_dist(&hs, &head.hit_pnt) >= vm_vec_dist(&m.start, &hit->hit_pnt))
        return;
    // Lowered by the same lift, so the later code gets a point at the height of the body's centre,
    // as from the main cast.
    fix_vector p = head.hit_pnt;
    p.y -= lift;
    int seg = find_point_seg(&p, hseg);
    *type = HIT_WALL;
    hit->hit_pnt = p;
    hit->hit_segnum = seg >= 0 ? seg : hseg;
    hit->hit_sidenum = head.hit_sidenum;
    hit->hit_side_segnum = head.hit_side_segnum;
    hit->hit_normal = head.hit_normal;
    // The body's cast may have hit an object. That result is replaced, so its object number must
    // go too.
    hit->hit_object = -1;
}

// 0 when the cast's hit comes first; else the solid was handled: 1 go on,
// 2 end the loop.
int solid_in_way(mover &m, const fix_vector &move, int type, const fvi_info &hit)
{
    const walk_step *w = m.w;
    fix fraction;
    fix_vector n;
    int kind;
    int o = zol_solid_sweep(&m.start, &move, w->body.move_rad, w->stand, w->body.half, &fraction, &n, &kind);
    if (o < 0)
        return 0;
    // Both hits are compared as distances: with a move of 2.0 and a fraction of 0.5 the solid is
    // 1.0 away, so a cast hit at 0.8 is dealt with instead.
    if (type != HIT_NONE && vm_vec_dist(&m.start, &hit.hit_pnt) < fix_mul(vm_vec_mag(&move), fraction))
        return 0;
    static const char *const kinds[4] = {"", "side", "top", "bottom"};
    zol_move_log_line("SOLID obj %d %s at %.4f of the move, away %.3f %.3f %.3f\n", o, kinds[kind], units(fraction),
                      units(n.x), units(n.y), units(n.z));
    fix_vector to = m.start;
    vm_vec_scale_add2(&to, &move, fraction);
    // Beside a solid a gap of 1/32 is left. On a top or under a bottom the body stops right at the
    // contact.
    if (kind == SOLID_SIDE)
        vm_vec_scale_add2(&to, &n, SOLID_GAP);
    int seg = find_point_seg(&to, m.obj->segnum);
    if (seg >= 0)
        move_to(m, to, seg);
    physics_info *pi = m.pi;
    // Landing on a solid ends the jump as a floor would. Just the downward speed is cancelled, so
    // walking goes on.
    if (kind == SOLID_TOP) {
        Zol_jump_time = 0;
        Zol_jump_vy = 0;
        Zol_player_state &= (uint8_t) ~(WALK_JUMPING | WALK_FALLING);
        if (pi->velocity.y < 0)
            pi->velocity.y = 0;
        zol_player_fall_check(m.obj);
    } else if (kind == SOLID_BOTTOM) {
        if (pi->velocity.y > 0)
            pi->velocity.y = 0;
        if (Zol_jump_vy > 0)
            Zol_jump_vy = 0;
    } else {
        fix c = vm_vec_dot(&pi->velocity, &n);
        // Speed into the side is removed. A body that isn't moving into it gets 1.0 away from it
        // instead.
        if (c < 0)
            vm_vec_scale_add2(&pi->velocity, &n, -c);
        else
            vm_vec_scale_add2(&pi->velocity, &n, F1_0);
        // repaired_jump builds the velocity from Zol_jump_hvel in each step, so the part into the
        // solid must go there as well, or the next step would bring it back.
        if ((Zol_player_state & WALK_JUMPING) && Zol_fix_jump_path) {
            fix j = vm_vec_dot(&Zol_jump_hvel, &n);
            if (j < 0)
                vm_vec_scale_add2(&Zol_jump_hvel, &n, -j);
        }
    }
    if (m.obj->flags & OF_SHOULD_BE_DEAD)
        return 2;
    // The part of the time used to reach the solid is spent: a hit at 0.25 of the move leaves
    // three quarters for the next cast.
    m.remaining = fix_mul(m.remaining, F1_0 - fraction);
    return 1;
}

// A floor side hit: a step up onto a higher segment's floor, or the
// velocity along the floor.
void floor_hit(mover &m, const fvi_info &hit)
{
    physics_info *pi = m.pi;
    // While the improved jump still rises, a floor side stops the sideways movement but doesn't
    // end the jump.
    if (Zol_jump_vy > 0 && Zol_improved_jump) {
        back_to_start(m);
        pi->velocity.x = pi->velocity.z = 0;
        return;
    }
    Zol_player_state &= (uint8_t) ~(WALK_JUMPING | WALK_FALLING);
    back_to_start(m);
    int stepped = 0;
    if (hit.hit_side_segnum >= 0 && hit.hit_sidenum >= 0) {
        fix_vector c1, c2, down = m.obj->pos;
        compute_center_point_on_side(&c1, &Segments[hit.hit_side_segnum], hit.hit_sidenum);
        // Looks for the floor underfoot, so that the height of the step can be measured between
        // the centres of the two floor sides.
        down.y -= STEP_DOWN_REACH + m.w->body.half;
        fvi_query q{&m.obj->pos, &down, m.obj->segnum, STEP_RAY, (int16_t)objnum(m.obj), nullptr, 0};
        fvi_info below;
        if (find_vector_intersection(&q, &below) == HIT_WALL && below.hit_side_segnum >= 0 && below.hit_sidenum >= 0) {
            compute_center_point_on_side(&c2, &Segments[below.hit_side_segnum], below.hit_sidenum);
            fix rise = c1.y - c2.y;
            if (rise > 0 && rise <= STEP_MAX) {
                // The height still missing plus 3.0 is used directly as an upward speed: new floor
                // at 4.0 and body at 6.0 give 4.0 + 3.0 - 6.0 = 1.0 a second.
                pi->velocity.y = c1.y + STEP_LIFT - m.obj->pos.y;
                stepped = 1;
            }
        }
    }
    if (!stepped) {
        // Without a step, the whole part along the normal goes and the body slides along the
        // floor.
        fix c = vm_vec_dot(&pi->velocity, &hit.hit_normal);
        vm_vec_scale_add2(&pi->velocity, &hit.hit_normal, -c);
    }
    zol_player_fall_check(m.obj);
}

// The wall overlap repair: 1 when the body was pushed out.
int wall_overlap(mover &m, const fix_vector &move, const fvi_info &hit)
{
    int seg = hit.hit_side_segnum, side = hit.hit_sidenum;
    if (!Zol_fix_wall_overlap || seg < 0 || side < 0 || side == SIDE_FLOOR)
        return 0;
    fix_vector to_hit;
    vm_vec_sub(&to_hit, &hit.hit_pnt, &m.start);
    // A hit point ahead of the start is an ordinary collision. One level with it or behind means
    // that the body already overlaps the wall.
    if (vm_vec_dot(&to_hit, &move) > 0)
        return 0;
    fix reach = side == SIDE_CEILING ? fix_mul(m.w->body.rad2, 0x18000) : m.w->reach;
    fix d = FIX_MAX;
    // The corners of a side need not lie in one plane, so the smallest of the four distances
    // counts.
    for (int k = 0; k < 4; k++) {
        fix_vector rel;
        vm_vec_sub(&rel, &m.start, &Vertices[Segments[seg].vertex_nums[Side_to_verts[side][k]]]);
        fix e = vm_vec_dot(&rel, &hit.hit_normal);
        if (e < d)
            d = e;
    }
    // A negative distance puts the centre behind the wall, which this repair doesn't handle.
    // Distances less than 1/64 short of the reach, or beyond it, count as no overlap.
    if (d < 0 || d > reach - WALL_OVERLAP_MARGIN)
        return 0;
    fix_vector target = m.start;
    // Ends 1/32 beyond the reach: with a reach of 3.0 and a distance of 2.5 the body moves
    // 0.53125, and the next cast starts free of the wall.
    vm_vec_scale_add2(&target, &hit.hit_normal, reach - d + WALL_OVERLAP_GAP);
    if (!clear_line(m.obj, m.start, target))
        return 0;
    int to_seg = find_point_seg(&target, m.obj->segnum);
    if (to_seg < 0)
        return 0;
    zol_move_log_line("WALLOVERLAP seg %d side %d dist %.4f reach %.4f pos %.4f %.4f %.4f to %.4f %.4f %.4f\n", seg,
                      side, units(d), units(reach), units(m.start.x), units(m.start.y), units(m.start.z),
                      units(target.x), units(target.y), units(target.z));
    m.obj->pos = target;
    if (to_seg != m.obj->segnum)
        obj_relink(objnum(m.obj), to_seg);
    m.start = target;
    m.start_seg = to_seg;
    return 1;
}

// The step up of the capsule onto a floor at most 5.5 above the feet: 1
// when the body was lifted.
int cap_step(mover &m, const fix_vector &cast_end, const fvi_info &hit)
{
    const walk_step *w = m.w;
    object *obj = m.obj;
    int seg = hit.hit_side_segnum, side = hit.hit_sidenum;
    // Stepping up needs a capsule body resting exactly on the floor and moving into a wall side.
    // In the air the same wall is a plain obstacle.
    if (!w->capsule || Zol_player_state > 31 || w->levfly || !Zol_cap_grounded || Zol_floor_dist != 0 || seg < 0 ||
        side < 0 || side == SIDE_CEILING || vm_vec_dot(&m.pi->velocity, &hit.hit_normal) >= 0)
        return 0;
    fix feet = obj->pos.y - w->stand;
    // An early way out: a side whose top is more than 5.5 above the feet can't be stepped onto.
    // The sum is done in 64 bits, so it can't overflow.
    if ((int64_t)feet + CAPSTEP_REACH < side_top(seg, side))
        return 0;
    zol_cap_support sup;
    // Probes at the far end of the cast, where the body is going. A floor no more than 0.1 above
    // the feet isn't worth a lift.
    if (!zol_floor_probe(cast_end.x, cast_end.z, obj->segnum, w->reach, w->stand, w->cap, feet, feet + CAPSTEP_REACH,
                         &sup) ||
        sup.height <= feet + CAPSTEP_MIN)
        return 0;
    // Straight up only, as the next cast supplies the way forward. Floor at 2.0 and stand 5.0 put
    // the centre at 7.0 plus 1/64.
    fix_vector up{obj->pos.x, sup.height + w->stand + CAPSTEP_GAP, obj->pos.z};
    int to_seg = find_point_seg(&up, obj->segnum);
    if (to_seg < 0)
        return 0;
    fix_vector head = up;
    head.y += w->body.half;
    // The head needs room as well, or the lift would put it through a ceiling.
    if (find_point_seg(&head, to_seg) < 0)
        return 0;
    zol_move_log_line("CAPSTEP side %d.%d lift %.4f pos %.4f %.4f %.4f\n", seg, side, units(up.y - obj->pos.y),
                      units(obj->pos.x), units(obj->pos.y), units(obj->pos.z));
    move_to(m, up, to_seg);
    return 1;
}

// The jump's rules at a wall.
void wall_jump_rules(mover &m, const fvi_info &hit)
{
    physics_info *pi = m.pi;
    int ceiling = hit.hit_sidenum == SIDE_CEILING;
    const fix_vector &n = hit.hit_normal;
    if (Zol_fix_jump_path) {
        if (Zol_improved_jump && vm_vec_dot(&pi->velocity, &n) < INTO_WALL) {
            if (ceiling && Zol_jump_vy > 0)
                Zol_jump_vy = 0;
            // Only the level part of the normal is used, so the jump's own rise and fall stay as
            // they are while the sideways speed into the wall is taken out.
            fix_vector nh{n.x, 0, n.z};
            fix j = vm_vec_dot(&Zol_jump_hvel, &nh);
            if (j < 0)
                vm_vec_scale_add2(&Zol_jump_hvel, &nh, -j);
            if (ceiling && pi->velocity.y > 0)
                pi->velocity.y = 0;
        } else if (ceiling) {
            Zol_player_state &= (uint8_t)~WALK_JUMPING;
            Zol_jump_time = 0;
            Zol_jump_vy = 0;
            pi->velocity.y = 0;
        } else if (pi->velocity.y < 0) {
            // A wall met on the way down counts as a landing: the jump ends and the body stops
            // dead. On the way up only the sideways speed is lost.
            zol_player_fall_check(m.obj);
            Zol_player_state &= (uint8_t) ~(WALK_JUMPING | WALK_FALLING);
            pi->velocity = {0, 0, 0};
            Zol_jump_time = 0;
        } else {
            pi->velocity.x = pi->velocity.z = 0;
        }
    } else {
        if (pi->velocity.y < 0) {
            zol_player_fall_check(m.obj);
            Zol_player_state &= (uint8_t) ~(WALK_JUMPING | WALK_FALLING);
        }
        pi->velocity = {0, 0, 0};
        if (ceiling)
            Zol_player_state &= (uint8_t)~WALK_JUMPING;
    }
}

// A wall hit; 1 go on with the next cast, 0 end the loop.
int wall_hit(mover &m, const fix_vector &move, const fix_vector &cast_end, const fvi_info &hit)
{
    physics_info *pi = m.pi;
    // A repaired overlap isn't a collision, so it returns before the jump rules and the contact
    // report. The next cast keeps the same velocity and time.
    if (wall_overlap(m, move, hit))
        return 1;
    int ceiling = hit.hit_sidenum == SIDE_CEILING;
    if (m.w->capsule && Zol_player_state <= 31 && ceiling) {
        Zol_player_state &= (uint8_t)~WALK_JUMPING;
        pi->velocity.y = 0;
    } else {
        if (cap_step(m, cast_end, hit))
            return 1;
        if (Zol_player_state & WALK_JUMPING) {
            wall_jump_rules(m, hit);
        } else if (ceiling) {
            Zol_player_state &= (uint8_t)~WALK_JUMPING;
            pi->velocity.y = 0;
        }
    }
    const fix_vector &n = hit.hit_normal;
    if (hit.hit_side_segnum >= 0 && hit.hit_sidenum >= 0) {
        fix_vector p = hit.hit_pnt;
        // The strength of the impact is the part of this cast's move along the normal, so a
        // glancing touch counts for little.
        Contacts.object_with_wall(m.obj, std::abs(vm_vec_dot(&move, &n)), (int16_t)hit.hit_side_segnum,
                                  (int16_t)hit.hit_sidenum, &p);
    }
    if (m.obj->flags & OF_SHOULD_BE_DEAD)
        return 0;
    // Taken only now, because the jump rules above may have changed the velocity.
    fix c = vm_vec_dot(&pi->velocity, &n);
    if (Zol_fix_wall_slide && Zol_player_walk) {
        if (c < INTO_WALL) {
            vm_vec_scale_add2(&pi->velocity, &n, -c);
        } else {
            // A slow touch is turned into 8.0 away from the wall: c = -0.5 adds 8.5. During a
            // repaired jump the same push goes into Zol_jump_hvel, from which the next step's
            // velocity is made.
            vm_vec_scale_add2(&pi->velocity, &n, WALL_PUSH_OFF - c);
            if ((Zol_player_state & WALK_JUMPING) && Zol_fix_jump_path)
                vm_vec_scale_add2(&Zol_jump_hvel, &n, WALL_PUSH_OFF);
        }
    } else {
        vm_vec_scale_add2(&pi->velocity, &n, -fix_mul(c, RELEASE_SLIDE));
    }
    Zol_bob_mode = 0;
    // Starts the 0.1 s in which ground_control leaves the speed across the walking direction
    // alone, so a slide along the wall isn't braked.
    Zol_wall_time = 0;
    back_to_start(m);
    return 1;
}

// An object hit; 1 go on with the next cast, 0 end the loop.
int object_hit(mover &m, fvi_info &hit)
{
    back_to_start(m);
    int o = hit.hit_object;
    // Counts hits by one object in a row. Another object starts again at 1, and a step without an
    // object hit clears the count in walk_move.
    if (o == Zol_block_obj) {
        Zol_block_hits++;
    } else {
        Zol_block_obj = o;
        Zol_block_hits = 1;
    }
    m.hit_object = 1;
    if (o < 0 || o > Highest_object_index)
        return 0;
    object *other = &Objects[o];
    Contacts.two_objects(m.obj, other, &hit.hit_pnt);
    if (m.obj->flags & OF_SHOULD_BE_DEAD)
        return 0;
    // These kinds stop the body for the rest of the step.
    if (other->type == OBJ_ROBOT || other->type == OBJ_PLAYER || other->type == OBJ_CNTRLCEN)
        return 0;
    // Other objects are passed through for the rest of the step once their contact is reported.
    // Dressing stays solid while Zol_objects_enabled is set, so the next cast can hit it again.
    if (!(other->type == OBJ_DRESSING && Zol_objects_enabled))
        ignore_add(m, o);
    return 1;
}

void casts(mover &m)
{
    object *obj = m.obj;
    physics_info *pi = m.pi;
    const walk_step *w = m.w;
    int tries = MAX_CASTS;
    // Wall, floor and object hits don't shorten remaining: the cast is repeated from the start
    // with the changed velocity. Only solid_in_way uses time up, so the limit on tries is what
    // ends a body wedged between walls.
    while (vm_vec_mag(&pi->velocity) >= MIN_SPEED && m.remaining >= 1) {
        if (tries-- == 1) {
            _mprintf(0, "Stupid human. ");
            back_to_start(m);
            break;
        }
        fix_vector move, end, cast_end;
        vm_vec_copy_scale(&move, &pi->velocity, m.remaining);
        vm_vec_add(&end, &m.start, &move);
        // Looks 1.2 times as far ahead sideways, but not up or down, so a wall is met slightly
        // early. A free move still ends at end, not at cast_end.
        cast_end = fix_vector{m.start.x + fix_mul(move.x, LOOK_AHEAD), m.start.y + move.y,
                              m.start.z + fix_mul(move.z, LOOK_AHEAD)};
        // After more than 30 hits by one object, a move that leads away from its centre ignores
        // it, so a body caught in it can get out.
        if (Zol_block_obj >= 0 && Zol_block_hits > BLOCK_LET_GO && Zol_block_obj <= Highest_object_index &&
            vm_vec_dist(&m.start, &Objects[Zol_block_obj].pos) < vm_vec_dist(&end, &Objects[Zol_block_obj].pos))
            ignore_add(m, Zol_block_obj);

        fvi_query q{&obj->pos,
                    &cast_end,
                    obj->segnum,
                    w->body.move_rad,
                    (int16_t)objnum(obj),
                    m.ignore,
                    FQ_CHECK_OBJS | FQ_GET_SEGLIST};
        fvi_info hit;
        fvi_zol_mode mode;
        mode.body = FVI_BODY_WALKING;
        mode.rad2 = w->body.rad2;
        if (w->capsule) {
            mode.capsule = 1;
            mode.cap_down = w->stand;
            mode.cap_up = w->body.half;
        }
        int type = find_vector_intersection_mode(&q, &hit, mode);
        if (w->capsule && type != HIT_BAD_P0)
            head_cast(m, cast_end, move, &type, &hit);

        Zol_lava_hit_side = type == HIT_NONE ? -1 : hit.hit_sidenum;
        // The floor side gets its own type, so wall_hit never sees it and floor_hit can try the
        // step up.
        if (type == HIT_WALL && hit.hit_sidenum == SIDE_FLOOR)
            type = HIT_FLOOR;
        m.lava_seg = (type == HIT_WALL || type == HIT_FLOOR) ? hit.hit_side_segnum : -1;
        append_segments(hit);

        if (w->solids && type != HIT_BAD_P0) {
            int s = solid_in_way(m, move, type, hit);
            if (s == 2)
                break;
            if (s == 1)
                continue;
        }
        if (type == HIT_NONE) {
            // If the end lies in no segment the body stays where it is.
            int seg = find_point_seg(&end, obj->segnum);
            if (seg >= 0) {
                obj->pos = end;
                if (seg != obj->segnum)
                    obj_relink(objnum(obj), seg);
            }
            break;
        }
        // The start point isn't inside its segment, so no cast can be trusted. walk_move tries to
        // repair the segment afterwards.
        if (type == HIT_BAD_P0)
            break;
        if (type == HIT_FLOOR) {
            floor_hit(m, hit);
            continue;
        }
        if (type == HIT_WALL) {
            if (!wall_hit(m, move, cast_end, hit))
                break;
            continue;
        }
        if (!object_hit(m, hit))
            break;
    }
}

} // namespace

void walk_move(object *obj, const walk_step *w)
{
    mover m;
    m.obj = obj;
    m.pi = &obj->mtype.phys_info;
    m.w = w;
    m.start = obj->pos;
    m.start_seg = obj->segnum;
    m.remaining = FrameTime;
    m.ignore[0] = -1;
    m.n_ignore = 0;
    m.hit_object = 0;
    m.lava_seg = -1;

    if (w->solids)
        solid_overlap(m);
    // Pushing comes before the casts, because it changes the velocity they use.
    int pressing = w->solids && push_scenery(m);
    casts(m);

    if (!m.hit_object) {
        Zol_block_obj = -1;
        Zol_block_hits = 0;
    }
    if (pressing) {
        Zol_push_time += FrameTime;
        Zol_push_idle = 0;
    } else {
        // Contact may break for up to 0.1 s without losing the push built up so far. After that
        // the object is forgotten and the delay starts anew.
        Zol_push_idle += FrameTime;
        if (Zol_push_idle > PUSH_IDLE) {
            Zol_push_obj = -1;
            Zol_push_idle = 0;
            Zol_push_time = 0;
        }
    }
    // In the last step of the table jump the velocity was a distance divided by FrameTime. It is
    // scaled by FrameTime over 3/64 s before it carries on: at 1/64 s a third is left.
    if (Zol_jump_set_vel && !(Zol_player_state & WALK_JUMPING) && Zol_fix_jump_exit)
        walk_vec_scale_sat(&m.pi->velocity, fix_saturate64((int64_t)FrameTime * 0x10000 / 3072));
    // If the body left its segment and no other can be found for it, it goes back to the last
    // accepted start, provided that this lies in a segment.
    if (!point_in_segment(&obj->pos, obj->segnum) && !update_object_seg(obj)) {
        int seg = find_point_seg(&m.start, obj->segnum);
        if (seg >= 0) {
            obj->pos = m.start;
            if (seg != obj->segnum)
                obj_relink(objnum(obj), seg);
        }
    }
    // Read after the move, so a start given by -startseg isn't moved away from in the same step,
    // and the first log lines already show it.
    if (!Move_options_read)
        read_move_options(obj);
    Body_frame++;
    body_log(obj);
    zol_move_log(obj);
    Rpobj.lava_frame(obj, m.lava_seg, Zol_lava_hit_side, Zol_floor_dist < F1_0);
}

void zol_walk_move_reset(void)
{
    if (Body_log && Body_log != stdout)
        std::fclose(Body_log);
    Body_log = nullptr;
    Body_frame = 0;
    // The next step reads the options again, so a named body log is opened anew and emptied, and
    // -startseg is applied once more.
    Move_options_read = 0;
}
