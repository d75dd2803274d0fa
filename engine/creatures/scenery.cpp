// Scenery objects: motion state, level-start floor fix, pushes and breaks.
#include "engine/creatures/scenery.h"

#include <cmath>
#include <cstdlib>

#include "engine/base/fix.h"
#include "engine/base/settings.h"
#include "engine/base/vecmat.h"
#include "engine/base/zrand.h"
#include "engine/behaviour/lich.h"
#include "engine/character/character.h"
#include "engine/character/firetrap.h"
#include "engine/creatures/drawhelp.h"
#include "engine/creatures/endseq.h"
#include "engine/creatures/hurtcreature.h"
#include "engine/creatures/objbody.h"
#include "engine/creatures/objinit.h"
#include "engine/creatures/objlog.h"
#include "engine/creatures/scenerymove.h"
#include "engine/data/tblrpg.h"
#include "engine/world/fvi.h"
#include "engine/world/gameseg.h"
#include "engine/world/gamestate.h"
#include "engine/world/playerbody.h"
#include "engine/world/solid.h"
#include "engine/world/walkphys.h"

// Keeps the motion state of scenery pieces in arrays indexed by object slot, and moves, pushes,
// raises and breaks the pieces. A direct push goes through dressing_move, which sweeps against
// other objects, then tests the walls, then places the piece and carries its riders along;
// push_dressing only records a velocity and marks the piece as falling. The slot sets list the
// slots whose flags may be set, so a flag written directly has to be followed by an add, a fill or
// dressing_lists_sync. Heights and positions are fix values with 65536 to the unit, while the box
// and circle tests work in doubles.
uint8_t Dressing_fall[MAX_OBJECTS];
int32_t Dressing_sig[MAX_OBJECTS];
int32_t Dressing_str[MAX_OBJECTS];
// The pusher's own horizontal velocity, without the factor 8 that the piece's physics velocity
// gets in push_dressing.
fix_vector Dressing_vpush[MAX_OBJECTS];
fix_vector Dressing_slide[MAX_OBJECTS];
uint8_t Dressing_slid[MAX_OBJECTS];
uint8_t Dressing_awake[MAX_OBJECTS];
fix Dressing_vy[MAX_OBJECTS];
uint8_t Dressing_moved[MAX_OBJECTS];
fix Dressing_move_time[MAX_OBJECTS];
fix Dressing_snd_hold[MAX_OBJECTS];
uint8_t Dressing_snd_on[MAX_OBJECTS];
// The sweep's vertical slack (0.75 while a piece is moved directly).
static fix Dressing_y_slack;
slot_set Dressing_fall_set;
slot_set Dressing_awake_set;
slot_set Dressing_sound_set;

// ---- The motion state ----

void dressing_set_fall(int i)
{
    Dressing_fall[i] = 1;
    slotset_add(&Dressing_fall_set, i);
}

void dressing_set_awake(int i, uint8_t how)
{
    // Clearing with 0 leaves the slot in the set, so being in the set does not prove that a piece
    // is awake; the flag decides.
    Dressing_awake[i] = how;
    if (how)
        slotset_add(&Dressing_awake_set, i);
}

void dressing_set_moved(int i)
{
    Dressing_moved[i] = 1;
    slotset_add(&Dressing_sound_set, i);
}

// Brings the sets up to date after the flags were written directly. It only adds: a slot whose
// flags are all 0 stays in a set that already holds it.
void dressing_lists_sync(void)
{
    for (int i = 0; i < MAX_OBJECTS; i++) {
        if (Dressing_fall[i])
            slotset_add(&Dressing_fall_set, i);
        if (Dressing_awake[i])
            slotset_add(&Dressing_awake_set, i);
        if (Dressing_moved[i] || Dressing_snd_hold[i] > 0)
            slotset_add(&Dressing_sound_set, i);
    }
}

// ---- Placing and the rules of a piece ----

static constexpr int END_SEQUENCE_LEVEL = 33;
// A slot number in Objects, not a scenery type.
static constexpr int SWORD_OBJECT = 3;
static constexpr int DEFAULT_BREAK_VCLIP = 137;
static constexpr int DESTROYED_VCLIP = 2;
static constexpr fix UPRIGHT_Y = 58981;
static constexpr fix RIDER_REACH = 0xC000; // 0.75

static int objnum(const object *obj)
{
    return (int)(obj - Objects);
}
static double units(fix f)
{
    return f / 65536.0;
}

static const scenery_row *row_of(const object *obj)
{
    if (obj->type != OBJ_DRESSING || obj->id >= N_dressing_types || obj->id >= MAX_DRESSING_TYPES)
        return nullptr;
    return &Dressing_info[obj->id];
}

int zol_obj_place(object *obj, const fix_vector *point)
{
    // The current segment is where the search starts. A point in no segment leaves the object
    // untouched and returns 0, so a caller can try a position without undoing it.
    int seg = find_point_seg(point, obj->segnum);
    if (seg < 0)
        return 0;
    obj->pos = *point;
    if (seg != obj->segnum)
        obj_relink(objnum(obj), seg);
    return 1;
}

// The strength a push must exceed, not just reach: with 15 in the row a strength of 15 fails and
// 16 moves the piece. A row value of 0 or less gives PUSH_NEVER. The type is not tested here, so
// callers make sure first that the object is scenery.
int dressing_pushable(const object *obj)
{
    if (obj->id >= N_dressing_types || obj->id >= MAX_DRESSING_TYPES)
        return PUSH_NEVER;
    int need = Dressing_info[obj->id].pushable;
    return need > 0 ? need : PUSH_NEVER;
}

int zol_player_push_strength(void)
{
    return Zol_char.valid ? Zol_char.str : NO_CHARACTER_STRENGTH;
}

int zol_dressing_unbreakable(const object *piece)
{
    const scenery_row *row = row_of(piece);
    // Flag 4 holds under every setting, flag 2 only while Zol_fix_cant_break is on. An object
    // without a scenery row counts as unbreakable.
    if (!row || (row->flags & 4))
        return 1;
    return (row->flags & 2) && Zol_fix_cant_break ? 1 : 0;
}

void dressing_level_reset(void)
{
    for (int i = 0; i < MAX_OBJECTS; i++) {
        Dressing_fall[i] = 0;
        // Every slot starts awake, with 2 rather than the 1 that a move or a break sets; the set
        // is filled below to agree with it.
        Dressing_awake[i] = 2;
        Dressing_vy[i] = 0;
        Dressing_moved[i] = 0;
        Dressing_move_time[i] = 0;
        Dressing_snd_hold[i] = 0;
        Dressing_snd_on[i] = 0;
    }
    slotset_clear(&Dressing_fall_set);
    slotset_fill(&Dressing_awake_set);
    slotset_clear(&Dressing_sound_set);
    dressing_settle_forget();
}

// ---- The floor under a piece ----

// Upright: the up vector's y above 0.9.
static int dressing_upright(const object *obj)
{
    return obj->orientation.uvec.y > UPRIGHT_Y;
}

void dressing_body(const object *obj, fix *radius, fix *half_height)
{
    zol_get_body_size(obj, radius, half_height);
}

// A model point turned into world axes.
static void to_world(const object *obj, const fix_vector *model, fix_vector *world)
{
    fix_matrix t;
    // The orientation matrix turns world axes into model axes, so its transpose is needed for the
    // way back.
    vm_copy_transpose_matrix(&t, &obj->orientation);
    vm_vec_rotate(world, model, &t);
}

// Gives the lowest point of the turned model box as an offset from the object's position, normally
// negative; add pos.y for a world height.
int model_box_bottom(object *obj, fix *bottom)
{
    fix_vector lo, hi;
    if (!model_points_box(obj, -1, &lo, &hi))
        return 0;
    fix best = 0;
    for (int c = 0; c < 8; c++) {
        // The bits of c choose the corner: c = 5 takes hi.x, lo.y and hi.z.
        fix_vector p = {(c & 1) ? hi.x : lo.x, (c & 2) ? hi.y : lo.y, (c & 4) ? hi.z : lo.z}, w;
        to_world(obj, &p, &w);
        // The first corner sets the start value; starting from 0 would hide a box that lies wholly
        // above the object's origin.
        if (c == 0 || w.y < best)
            best = w.y;
    }
    *bottom = best;
    return 1;
}

int dressing_floor_below(object *obj, fix *floor)
{
    fix_vector down = obj->pos;
    // The ray has no thickness and ends 200 units down. A deeper floor, or any result other than a
    // wall, counts as no floor.
    down.y -= 200 * F1_0;
    fvi_query q = {&obj->pos, &down, obj->segnum, 0, (int16_t)objnum(obj), nullptr, 0};
    fvi_info hit;
    if (find_vector_intersection(&q, &hit) != HIT_WALL)
        return 0;
    *floor = hit.hit_pnt.y;
    return 1;
}

void dressing_floor_fix(void)
{
    if (!Zol_fix_scenery_floor)
        return;
    for (int i = 0; i <= Highest_object_index; i++) {
        object *obj = &Objects[i];
        if (obj->type != OBJ_DRESSING || obj->render_type != RT_POLYOBJ ||
            (obj->flags & (OF_SHOULD_BE_DEAD | OF_DESTROYED)) || !dressing_upright(obj))
            continue;
        fix b, floor;
        if (!model_box_bottom(obj, &b) || !dressing_floor_below(obj, &floor))
            continue;
        // Positive when the drawn bottom is below the floor. With pos.y 11.5, b -2 and the floor
        // at 10 the bottom is at 9.5 and the depth 0.5; the piece then goes up to y 12.
        fix depth = floor - (obj->pos.y + b);
        // Only depths from 0.0625 to 4 units are corrected; smaller ones, pieces above the floor
        // and deeper ones stay as they are.
        if (depth < 4096 || depth > 0x40000)
            continue;
        fix_vector to = obj->pos;
        to.y = floor - b;
        // Tested before the log line, so that the log does not report a lift that zol_obj_place
        // would refuse.
        if (find_point_seg(&to, obj->segnum) < 0)
            continue;
        zol_obj_log("floor: obj %d %s is %.2f in the floor, up onto it (Zol_fix_scenery_floor)", i,
                    zol_object_name(obj), units(depth));
        zol_obj_place(obj, &to);
    }
}

// Marks a height that could not be found. The differences in the floor line are still computed
// from it, so a bracketed value in the thousands means a missing height, not a distance.
static constexpr double NO_VALUE = -9999;

void dressing_floor_line(object *obj, const char *reason)
{
    fix f, b;
    double floor = dressing_floor_below(obj, &f) ? units(f) : NO_VALUE;
    double drawn = model_box_bottom(obj, &b) ? units(obj->pos.y + b) : NO_VALUE;
    double solid = NO_VALUE;
    solid_body body;
    if (zol_solid_get(obj, &body))
        solid = body.bottom;
    zol_obj_log("floor (%s): obj %d %s seg %d pos y %.2f floor %.2f drawn bottom %.2f (%+.2f) solid bottom %.2f "
                "(%+.2f) up %.2f",
                reason, objnum(obj), zol_object_name(obj), obj->segnum, units(obj->pos.y), floor, drawn, drawn - floor,
                solid, solid - floor, units(obj->orientation.uvec.y));
}

void dressing_floor_log(object *obj, const char *reason)
{
    // The log is tested first, which saves the ray and the model box when nothing would be
    // written.
    if (Obj_log && obj->type == OBJ_DRESSING && obj->render_type == RT_POLYOBJ)
        dressing_floor_line(obj, reason);
}

// ---- Boxes, walls and sweeps ----

// The eight probe points of the box in model coordinates (corners, then
// edge middles), at the box's middle height.
static void box_probes(object *obj, const fix_vector *lo, const fix_vector *hi, const fix_vector *at, fix_vector out[8])
{
    // The sums are made in 64 bits because two large fix values of the same sign can overflow 32.
    fix mx = (fix)(((int64_t)lo->x + hi->x) / 2), my = (fix)(((int64_t)lo->y + hi->y) / 2),
        mz = (fix)(((int64_t)lo->z + hi->z) / 2);
    const fix xs[8] = {lo->x, hi->x, hi->x, lo->x, mx, hi->x, mx, lo->x};
    const fix zs[8] = {lo->z, lo->z, hi->z, hi->z, lo->z, mz, hi->z, mz};
    for (int k = 0; k < 8; k++) {
        fix_vector p = {xs[k], my, zs[k]}, w;
        to_world(obj, &p, &w);
        vm_vec_add(&out[k], at, &w);
    }
}

static void dressing_box_points(object *obj, const fix_vector *at, fix_vector out[8])
{
    fix_vector lo, hi;
    if (dressing_upright(obj) && model_points_box(obj, -1, &lo, &hi)) {
        box_probes(obj, &lo, &hi, at, out);
        return;
    }
    // A tilted piece or one without a model box shrinks to its position: all eight points are the
    // same, so callers need no special case.
    for (int k = 0; k < 8; k++)
        out[k] = *at;
}

struct dvec {
    double x, y, z;
};
static dvec dv(const fix_vector &v)
{
    return {units(v.x), units(v.y), units(v.z)};
}
static double ddot(const dvec &a, const dvec &b)
{
    return a.x * b.x + a.y * b.y + a.z * b.z;
}

// Finds the part of the move at which a point, widened by radius, meets an upright box, seen from
// above; heights play no role. t is -1 for no hit. For a box from -2 to 2, a point at -5 moving by
// 6 along that axis enters at (-2 + 5) / 6 = 0.5.
void dressing_box_ray(object *box_obj, const fix_vector *box_pos, const fix_vector *point, const fix_vector *move,
                      double radius, double *t)
{
    *t = -1;
    fix_vector lo, hi;
    if (!dressing_upright(box_obj) || !model_points_box(box_obj, -1, &lo, &hi))
        return;
    // The point is taken relative to the box and projected on its right and forward axes, so the
    // turned box becomes an axis-aligned rectangle.
    dvec p = {units(point->x) - units(box_pos->x), units(point->y) - units(box_pos->y),
              units(point->z) - units(box_pos->z)};
    dvec right = dv(box_obj->orientation.rvec), fwd = dv(box_obj->orientation.fvec), m = dv(*move);
    double pos[2] = {ddot(p, right), ddot(p, fwd)}, mv[2] = {ddot(m, right), ddot(m, fwd)};
    double lo2[2] = {units(lo.x) - radius, units(lo.z) - radius}, hi2[2] = {units(hi.x) + radius, units(hi.z) + radius};
    bool inside = true;
    for (int a = 0; a < 2; a++)
        inside = inside && pos[a] > lo2[a] && pos[a] < hi2[a];
    if (inside) {
        // From inside, only a move towards the middle is blocked, at 0. A move outwards is no hit,
        // so overlapping pieces can be drawn apart.
        double toward = 0;
        for (int a = 0; a < 2; a++)
            toward += ((lo2[a] + hi2[a]) / 2 - pos[a]) * mv[a];
        if (toward > 0)
            *t = 0;
        return;
    }
    double t0 = 0, t1 = 1;
    for (int a = 0; a < 2; a++) {
        // No movement along this axis: dividing would fail, and a point outside the strip can
        // never enter the box.
        if (std::fabs(mv[a]) < 1e-9) {
            if (!(pos[a] > lo2[a] && pos[a] < hi2[a]))
                return;
            continue;
        }
        double e = (lo2[a] - pos[a]) / mv[a], x = (hi2[a] - pos[a]) / mv[a];
        if (e > x)
            std::swap(e, x);
        // t0 is the latest entry and t1 the earliest exit over both axes. Starting from 0 and 1
        // keeps the hit within this move; once t0 passes t1 the path misses.
        t0 = std::max(t0, e);
        t1 = std::min(t1, x);
        if (t0 > t1)
            return;
    }
    *t = t0;
}

// Returns how much of the move the walls allow, from 0 to F1_0. The shortest way among the eight
// probe points counts.
fix dressing_wall_free(object *obj, const fix_vector *move)
{
    fix len = vm_vec_mag(move);
    if (len <= 0)
        return F1_0;
    fix_vector lo, hi;
    int self = objnum(obj);
    // Without a model box a ball of the object's size is swept instead, and the answer is all or
    // nothing.
    if (!model_points_box(obj, -1, &lo, &hi)) {
        fix_vector to;
        vm_vec_add(&to, &obj->pos, move);
        fvi_query q = {&obj->pos, &to, obj->segnum, obj->size, (int16_t)self, nullptr, 0};
        fvi_info hit;
        return find_vector_intersection(&q, &hit) == HIT_NONE ? F1_0 : 0;
    }
    fix_vector probes[8];
    box_probes(obj, &lo, &hi, &obj->pos, probes);
    fix best = F1_0;
    for (const fix_vector &p : probes) {
        int seg = find_point_seg(&p, obj->segnum);
        // A probe already outside the level is left out, so a corner stuck in a wall does not hold
        // the whole piece.
        if (seg < 0)
            continue;
        fix_vector to;
        vm_vec_add(&to, &p, move);
        fvi_query q = {&p, &to, seg, 0, (int16_t)self, nullptr, 0};
        fvi_info hit;
        int r = find_vector_intersection(&q, &hit);
        fix part = F1_0;
        if (r == HIT_WALL) {
            // Stops a quarter unit short of the wall: a probe 3 units from it on a move of 4 gives
            // (3 - 0.25) / 4 = 0.6875. A probe nearer than the quarter gives 0.
            part = fix_div(vm_vec_dist(&p, &hit.hit_pnt) - F1_0 / 4, len);
            if (part < 0)
                part = 0;
        } else if (r != HIT_NONE)
            part = 0;
        best = std::min(best, part);
    }
    return best;
}

// Radius and half height with which an object stands in a sweep; 0 when
// it does not count.
static int sweep_body(const object *obj, fix *radius, fix *half_height)
{
    if (obj->type == OBJ_PLAYER) {
        if (obj != ConsoleObject)
            return 0;
        // Zol_fix_push_body makes the player count with its plain move radius; without it the
        // radius is doubled. Other players' objects do not count at all.
        player_body pb;
        zol_player_body(&pb);
        *radius = Zol_fix_push_body ? pb.move_rad : 2 * pb.move_rad;
        *half_height = pb.half;
        return 1;
    }
    if (obj->type == OBJ_ROBOT) {
        if (obj->id < N_robot_types && (Monster_info[obj->id].flags & MONSTER_PASS_THRU))
            return 0;
    } else if (obj->type == OBJ_DRESSING) {
        const scenery_row *row = row_of(obj);
        if (obj->render_type != RT_POLYOBJ || (row && row->pass_thru))
            return 0;
    } else
        return 0;
    dressing_body(obj, radius, half_height);
    return 1;
}

// Returns the slot of the first object the mover meets on the way, or -1. frac gets the part of
// the move done by then, and 65537 when nothing is met.
int dressing_sweep(object *mover, const fix_vector *from, const fix_vector *to, fix radius, fix half_height, fix *frac)
{
    int best = -1;
    // One more than a full move, so that a hit at the very end, 65536, is still taken.
    fix best_frac = 65537;
    fix_vector d;
    vm_vec_sub(&d, to, from);
    fix_vector lo, hi;
    bool mover_box = dressing_upright(mover) && model_points_box(mover, -1, &lo, &hi);
    for (int i = 0; i <= Highest_object_index; i++) {
        object *o = &Objects[i];
        if (o == mover || o->type == OBJ_NONE || (o->flags & (OF_SHOULD_BE_DEAD | OF_DESTROYED)))
            continue;
        fix orad, ohh;
        if (!sweep_body(o, &orad, &ohh))
            continue;
        // Objects block only where their heights overlap by at least the slack. With half heights
        // 2 and 1 and a slack of 0.75, centres 2.5 apart exceed 2.25 and pass, so a piece resting
        // slightly sunk on another does not catch on it.
        if (std::llabs((int64_t)o->pos.y - from->y) > (int64_t)half_height + ohh - Dressing_y_slack)
            continue;
        double t = -1;
        bool boxed = false;
        fix_vector olo, ohi;
        if (Zol_fix_push_body && o->type == OBJ_DRESSING && dressing_upright(o) &&
            model_points_box(o, -1, &olo, &ohi)) {
            boxed = true;
            if (mover_box) {
                fix_vector mine[8], theirs[8], back = {-d.x, -d.y, -d.z};
                dressing_box_points(mover, from, mine);
                dressing_box_points(o, &o->pos, theirs);
                // Box against box tests both ways: the mover's points against the other box, then
                // the other's points against the mover's box with the move reversed. The second
                // half finds a narrow piece that slips between the mover's probes. The smallest
                // hit counts.
                for (int k = 0; k < 16; k++) {
                    double tk;
                    if (k < 8)
                        dressing_box_ray(o, &o->pos, &mine[k], &d, 0, &tk);
                    else
                        dressing_box_ray(mover, from, &theirs[k - 8], &back, 0, &tk);
                    if (tk >= 0 && (t < 0 || tk < t))
                        t = tk;
                }
            } else
                dressing_box_ray(o, &o->pos, from, &d, units(radius), &t);
        }
        if (!boxed) {
            double Dx = units(o->pos.x) - units(from->x), Dz = units(o->pos.z) - units(from->z);
            double mx = units(d.x), mz = units(d.z), R = units(radius) + units(orad);
            // Circle against circle: t solves mm*t*t - 2*b*t + c = 0, and the smaller root is the
            // first touch. With Dx 5, mx 4 and R 3, c is 16, b 20 and mm 16, so t = (20 - 12) / 16
            // = 0.5.
            double c = Dx * Dx + Dz * Dz - R * R, b = Dx * mx + Dz * mz, mm = mx * mx + mz * mz;
            if (c < 0) {
                // The circles overlap already. With the setting on, a move that does not go
                // towards the other object stays free; without it any move is blocked at 0.
                if (Zol_fix_push_body && b <= 0)
                    continue;
                t = 0;
            } else {
                if (mm < 1e-9 || b <= 0)
                    continue;
                double disc = b * b - c * mm;
                if (disc < 0)
                    continue;
                t = (b - std::sqrt(disc)) / mm;
                if (t < 0 || t > 1)
                    continue;
            }
        }
        if (t < 0)
            continue;
        fix f = (fix)(t * 65536);
        // On equal parts the lower slot stays the one reported.
        if (f < best_frac) {
            best_frac = f;
            best = i;
        }
    }
    *frac = best_frac;
    return best;
}

// ---- Pushes ----

// Scenery carried on top of the piece: up to 8, in object order.
static int find_riders(object *piece, int riders[8])
{
    solid_body me;
    if (!zol_solid_get(piece, &me))
        return 0;
    int n = 0;
    for (int i = 0; i <= Highest_object_index && n < 8; i++) {
        object *o = &Objects[i];
        solid_body b;
        if (o == piece || o->type != OBJ_DRESSING || !zol_solid_get(o, &b))
            continue;
        // A rider's bottom lies above this piece's bottom and at most 0.75 above its top, so a
        // piece sunk into the top is still carried.
        if (b.bottom <= me.bottom || b.bottom > me.top + units(RIDER_REACH))
            continue;
        // Either centre inside the other's outline is enough, which covers a small piece on a
        // large one and a large one on a small one.
        if (zol_solid_inside(&me, b.cx, b.cz, 0) || zol_solid_inside(&b, me.cx, me.cz, 0))
            riders[n++] = i;
    }
    return n;
}

// Moves the piece as far as objects and walls allow and returns the part done, 0 when it stayed.
// depth counts the chain: pieces at depth 0 and 1 may shove one ahead and carry riders, a piece at
// depth 2 does neither, which bounds the recursion.
fix dressing_move(object *piece, const fix_vector *move, int strength, int depth)
{
    fix len = vm_vec_mag(move);
    if (len <= 0 || piece->type != OBJ_DRESSING)
        return 0;
    fix r, hh;
    dressing_body(piece, &r, &hh);
    // Collected before the move, while the riders are still above the piece.
    int riders[8], n_riders = depth < 2 ? find_riders(piece, riders) : 0;
    bool chained = false;
    fix g;
    for (;;) {
        fix_vector to;
        vm_vec_add(&to, &piece->pos, move);
        fix frac;
        // Set again on each pass, because a nested dressing_move leaves it at 0; it is put back
        // right after so that other sweeps run without slack.
        Dressing_y_slack = RIDER_REACH;
        int o = dressing_sweep(piece, &piece->pos, &to, r, hh, &frac);
        Dressing_y_slack = 0;
        if (o < 0) {
            g = F1_0;
            break;
        }
        g = frac;
        // One shove per call: if the piece ahead gave way, the sweep is repeated once to see how
        // far the way is now open. A second obstacle only shortens the move.
        if (!chained && depth < 2 && Objects[o].type == OBJ_DRESSING && dressing_pushable(&Objects[o]) < strength) {
            chained = true;
            fix_vector rest;
            vm_vec_copy_scale(&rest, move, F1_0 - frac);
            if (dressing_move(&Objects[o], &rest, strength, depth + 1) != 0)
                continue;
        }
        // Takes off a quarter unit, expressed as a part of the move: for 2 units len is 131072 and
        // the quotient 8192, which is 0.125.
        g -= (fix)((1 << 30) / len);
        if (g <= 0)
            return 0;
        break;
    }
    fix_vector tried;
    vm_vec_copy_scale(&tried, move, g);
    // The walls are tested on the shortened move, so the two parts multiply: half the way past the
    // objects and half of that past the walls give 0.25 of the full move.
    fix part = fix_mul(g, dressing_wall_free(piece, &tried));
    if (part <= 0)
        return 0;
    fix_vector step, to;
    vm_vec_copy_scale(&step, move, part);
    vm_vec_add(&to, &piece->pos, &step);
    if (!zol_obj_place(piece, &to))
        return 0;
    int self = objnum(piece);
    dressing_set_moved(self);
    dressing_set_awake(self, 1);
    for (int k = 0; k < n_riders; k++) {
        // Riders get the step really made, not the one asked for. Strength 0 and depth 2 keep them
        // from shoving or carrying others; one that cannot follow stays behind but is still woken.
        dressing_move(&Objects[riders[k]], &step, 0, 2);
        dressing_set_awake(riders[k], 1);
    }
    return part;
}

// The piece's own pushable value is not tested here; strength only decides whether pieces in its
// way are shoved, so the caller has to compare it first.
fix zol_dressing_push(object *piece, const fix_vector *move, int strength)
{
    fix part = dressing_move(piece, move, strength, 0);
    if (part != 0)
        zol_obj_log("push: the player moves obj %d %s by %.3f, part %.2f", objnum(piece), zol_object_name(piece),
                    units(vm_vec_mag(move)), units(part));
    return part;
}

// Does not move the piece: it hands over eight times the pusher's horizontal velocity and thrust,
// leaves y alone and marks the slot as falling.
void push_dressing(object *pusher, object *piece, int strength)
{
    if (piece->type != OBJ_DRESSING || strength <= dressing_pushable(piece))
        return;
    physics_info &pi = piece->mtype.phys_info;
    const physics_info &by = pusher->mtype.phys_info;
    pi.velocity.x = by.velocity.x * 8;
    pi.velocity.z = by.velocity.z * 8;
    pi.thrust.x = by.thrust.x * 8;
    pi.thrust.z = by.thrust.z * 8;
    int i = objnum(piece);
    dressing_set_fall(i);
    Dressing_sig[i] = piece->signature;
    Dressing_str[i] = strength;
    fix_vector v = {by.velocity.x, 0, by.velocity.z};
    // Until the piece has slid, the strongest push is kept: a push of 3 after one of 5 leaves 5.
    // After a slide any new push replaces the old one.
    if (Dressing_slid[i] || vm_vec_mag_quick(&v) > vm_vec_mag_quick(&Dressing_vpush[i]))
        Dressing_vpush[i] = v;
    Dressing_slide[i] = {0, 0, 0};
    Dressing_slid[i] = 0;
    zol_obj_log("push: obj %d %s (strength %d) pushes obj %d %s (pushable %d), velocity %.1f %.1f", objnum(pusher),
                zol_object_name(pusher), strength, i, zol_object_name(piece), dressing_pushable(piece),
                units(pi.velocity.x), units(pi.velocity.z));
}

// ---- Breaks ----

static void break_log(const object *breaker, object *piece, const char *tag)
{
    zol_obj_log("obj %d %s breaks obj %d %s (%s)", breaker ? objnum(breaker) : -1,
                breaker ? zol_object_name(breaker) : "nothing", objnum(piece), zol_object_name(piece), tag);
}

// One random offset of a break clip.
static fix break_offset(bool vertical)
{
    // r runs from 0 to 32767. With the setting on, horizontal offsets spread from -5 to about 6
    // units and vertical ones from -0.3125 to about 0.375; without it they stay within half a
    // unit, from -5 to -4.5 horizontally. The product with 0xB000 still fits in 32 bits.
    fix r = zol_rand() & 0x7FFF;
    if (!Zol_fix_break_spread)
        return r - (vertical ? 0x5000 : 0x50000);
    return vertical ? ((r * 0xB000) >> 15) - 0x5000 : r * 22 - 0x50000;
}

void zol_break_dressing(object *piece, object *breaker, int destroyed)
{
    const scenery_row *row = row_of(piece);
    // A piece already marked for removal is left alone, so its contents, sounds and trap come only
    // once.
    if (!row || (piece->flags & (OF_SHOULD_BE_DEAD | OF_DESTROYED)))
        return;
    // Destruction skips the unbreakable rules and the end-sequence case below.
    if (destroyed) {
        break_log(breaker, piece, "0x3CA7E");
        zol_creature_drop_contents(piece);
        vclip_at(piece->segnum, &piece->pos, piece->size * 5 / 2, DESTROYED_VCLIP);
        sound_at(row->explode_sound, piece->segnum, &piece->pos, F1_0);
        piece->flags |= OF_SHOULD_BE_DEAD;
        zol_lich_dressing_broken(piece, breaker);
        return;
    }
    // This one piece never breaks here: hitting it starts the end sequence, and further hits do
    // nothing once that has begun. It is tested before the unbreakable rule, which could otherwise
    // swallow the hit.
    if (Current_level_num == END_SEQUENCE_LEVEL && objnum(piece) == SWORD_OBJECT) {
        if (End_seq_step == 0)
            end_sequence_start();
        return;
    }
    if (zol_dressing_unbreakable(piece))
        return;
    break_log(breaker, piece, "0xA6ACB");
    if (row->explode_sound >= 0)
        sound_at(row->explode_sound, piece->segnum, &piece->pos, F1_0);
    int clip = row->break_vclip < 0 ? DEFAULT_BREAK_VCLIP : row->break_vclip;
    for (int k = 0; k < 9; k++) {
        // The random numbers are drawn in the order x, z, y; another order would give other
        // positions from the same random sequence.
        fix ox = break_offset(false), oz = break_offset(false), oy = break_offset(true);
        fix_vector at = {piece->pos.x + ox, piece->pos.y + oy, piece->pos.z + oz};
        vclip_at(piece->segnum, &at, piece->size, clip);
        zol_obj_log("break explosion: offset %.2f %.2f %.2f", units(ox), units(oy), units(oz));
    }
    // Other scenery in the segment may have rested on this piece, so it is set to fall.
    for (int i = 0; i <= Highest_object_index; i++)
        if (&Objects[i] != piece && Objects[i].type == OBJ_DRESSING && Objects[i].segnum == piece->segnum)
            dressing_set_fall(i);
    for (int i = 0; i < MAX_OBJECTS; i++)
        Dressing_awake[i] = 1;
    // The loop above wrote the flags directly, so the set is filled to match.
    slotset_fill(&Dressing_awake_set);
    // Marked before the calls below, so that a break of the same piece started from one of them
    // ends at the test on top.
    piece->flags |= OF_SHOULD_BE_DEAD;
    zol_lich_dressing_broken(piece, breaker);
    zol_creature_drop_contents(piece);
    zol_fire_trap(piece);
}
