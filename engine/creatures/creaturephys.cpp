// Creature movement, falls and lava.
#include "engine/creatures/creaturephys.h"

#include <climits>
#include <cstdlib>
#include <cmath>

#include "engine/base/fix.h"
#include "engine/base/vecmat.h"
#include "engine/base/zrand.h"
#include "engine/behaviour/paths.h"
#include "engine/character/charstats.h"
#include "engine/creatures/ailrec.h"
#include "engine/creatures/drawhelp.h"
#include "engine/creatures/hurtcreature.h"
#include "engine/creatures/levelstart.h"
#include "engine/creatures/melee.h"
#include "engine/creatures/objbody.h"
#include "engine/creatures/objframe.h"
#include "engine/creatures/objinit.h"
#include "engine/creatures/objlog.h"
#include "engine/creatures/objrec.h"
#include "engine/creatures/scenery.h"
#include "engine/data/polyobj.h"
#include "engine/data/tblrpg.h"
#include "engine/gameplay/collide.h"
#include "engine/gameplay/wall.h"
#include "engine/spells/spellframe.h"
#include "engine/world/fvi.h"
#include "engine/world/gameseg.h"
#include "engine/world/gamestate.h"
#include "engine/world/object.h"
#include "engine/world/playerbody.h"
#include "engine/world/segment.h"
#include "engine/sound/footsteps.h"
#include "engine/world/walkphys.h"

// Indexed by the top four fraction bits of a tick count. Entry 0 is a full 1.0 and entry 8 is
// 46340, which is 65536 divided by the square root of two.
const int32_t Exp2_frac[16] = {65536, 62757, 60096, 57548, 55108, 52772, 50535, 48392,
                               46340, 44376, 42494, 40693, 38967, 37315, 35733, 34218};

static constexpr fix SUB_STEP = 0x400; // 1/64 s
static constexpr int MAX_SUB_STEPS = 32;
static constexpr fix CLIMB_MAX = 8 * F1_0;
static constexpr fix CLIMB_RATE = 2 * F1_0; // per 3/64 s
// Just under one unit. zol_lava_frame uses the same number as the burn interval, just under one
// second, so changing it for floors changes lava too.
static constexpr fix ON_FLOOR = 0xFFFF;
static constexpr fix MAX_FALL_SPEED = -350 * F1_0;
static constexpr fix FALL_HURTS = 0x15FFFF; // 22 units
static constexpr fix STEP_UP = 0x57FFF;     // 5.5 units
static constexpr fix JAM_TIME = 3 * F1_0 / 2;
static constexpr int MAX_IGNORE = 99;
static constexpr int MAX_CASTS = 5;
static constexpr int LONG_BUMP = 30;
static constexpr int FLOOR_SIDE = 3, TOP_SIDE = 1;
static constexpr int LAVA = 3, WATER = 1;
static constexpr uint8_t GONE = OF_EXPLODING | OF_SHOULD_BE_DEAD | OF_DESTROYED;

// Weapon reach by model number: 0 is not yet worked out, -1 is worked out with no reach, and a
// positive value is the reach in 16.16.
static fix Model_reach[256];
static fix Player_burn, Last_burn;

static int objn(const object *obj)
{
    return (int)(obj - Objects);
}
static bool dying(const object *obj)
{
    return obj->anim_state == ANIM_DIE;
}

// Floor kind of a side: 0 plain, 1 water, 2 wood, 3 lava.
static int side_floor_kind(int seg, int side)
{
    if (seg < 0 || seg > Highest_segment_index || side < 0 || side >= MAX_SIDES_PER_SEGMENT)
        return 0;
    return Segments[seg].sides[side].surface_kind & 3;
}

// The segment below one, or the segment itself.
static int below(int seg)
{
    int c = Segments[seg].children[FLOOR_SIDE];
    return c >= 0 ? c : seg;
}

// t counts reference ticks in 16.16. Its whole part halves 1.0 by shifting, and the next four bits
// pick the table entry for the rest. One and a half ticks give whole 1 and index 8: 32768 * 46340
// >> 16 = 23170, about 0.354. As the decay is exponential, two short frames slow a velocity about
// as much as one long frame.
fix creature_move_factor(fix frame_time)
{
    int64_t t = (int64_t)frame_time * 65536 / REF_TICK;
    int64_t whole = t >> 16;
    // Past 16 ticks the shift would leave 0 anyway, and returning here keeps the shift count below
    // the width of fix.
    if (whole > 16)
        return 0;
    fix k = F1_0 >> whole;
    return (fix)(((int64_t)k * Exp2_frac[(t >> 12) & 15]) >> 16);
}

// ---- falls and lava ----

static bool fall_immune_fx(const object *obj)
{
    return (obj->effects & (FX_FEATHER_FALL | FX_FLYING | FX_LEVITATE)) != 0;
}

// Settles a fall. Whether or not it hurt, the present height becomes the new fall_height and
// falling is cleared, so a drop is not charged twice. The damage may kill, so creature_move and
// resting_rule look at the flags afterwards.
void zol_fall_check(object *obj)
{
    creature_ai &ai = Ail[objn(obj)];
    if (ai.falling && !fall_immune_fx(obj) && obj->shields >= F1_0 && !dying(obj)) {
        fix drop = ai.fall_height - obj->pos.y;
        // Two units count as one foot. A drop of exactly 22 units is the first that hurts: 11
        // feet, base 1, damage 1 to 6. A drop of 50 units is 25 feet, base 2, damage 2 to 12.
        if (drop > FALL_HURTS) {
            int feet = drop / (2 * F1_0);
            int base = feet / 10;
            int damage = base + zol_rand() % (5 * base + 1);
            if (side_floor_kind(obj->segnum, FLOOR_SIDE) == WATER)
                damage >>= 1;
            zol_obj_log("fall: obj %d %s fell %d quendar feet, %d damage (0x6C8C8)", objn(obj), zol_object_name(obj),
                        feet, damage);
            damage_creature_w(obj, nullptr, i2f(damage), -1);
        }
    }
    ai.fall_height = obj->pos.y;
    ai.falling = 0;
}

static bool lava_side(int seg, int side)
{
    return side_floor_kind(seg, side) == LAVA;
}

// seg and side name the surface touched in this frame's move, or are -1 when there was none;
// on_floor tells whether the body stands on the floor. The burn itself is left to zol_spell_lava.
void zol_lava_frame(object *obj, int seg, int side, int on_floor)
{
    if (obj->segnum < 0 || obj->segnum > Highest_segment_index)
        return;
    bool player = obj->type == OBJ_PLAYER;
    if (player) {
        if (Zol_player_state & 0xE0 || Zol_player_dead)
            return;
    } else {
        // Falling creatures do not burn, so a caller that has just landed a body must clear
        // falling before calling.
        if (!zol_valid_creature(obj) || (Monster_info[obj->id].flags & MONSTER_FIRE_IMMUNE) || Ail[objn(obj)].falling ||
            obj->shields < F1_0 || dying(obj))
            return;
    }
    int s = below(obj->segnum);
    fix *timer;
    // With the option on, the touched side or the floor underneath decides, and each creature has
    // its own timer. With it off, Zol_lava_hit_side (the floor when negative) is looked up in the
    // segment below, and one timer serves all bodies.
    if (Zol_fix_lava) {
        bool burns = (seg >= 0 && side >= 0 && lava_side(seg, side)) || (on_floor && lava_side(s, FLOOR_SIDE));
        if (!burns)
            return;
        timer = player ? &Player_burn : &Ail[objn(obj)].lava_time;
    } else {
        int hit = Zol_lava_hit_side < 0 ? FLOOR_SIDE : Zol_lava_hit_side;
        if (hit > 5 || !lava_side(s, hit))
            return;
        timer = &Last_burn;
    }
    fix now = Players[Player_num].level_time;
    // The absolute difference lets a burn happen when level_time is far below the stored time,
    // instead of waiting for the clock to catch up.
    if (std::llabs((int64_t)now - *timer) <= ON_FLOOR)
        return;
    *timer = now;
    zol_obj_log("lava: obj %d %s burns in seg %d (0x3D2BD)", objn(obj), player ? "player" : zol_object_name(obj),
                obj->segnum);
    if (player)
        zol_char_save_cause(-1, "lava", "");
    zol_spell_lava(obj);
}

static void resting_rule(object *obj)
{
    // Stands in for the movement step while a creature is held, asleep or frozen: the body does
    // not move, but a finished fall is still settled and lava still burns.
    if ((!Zol_fix_lava && !Zol_fix_fall_land) || obj_cur_state(obj) == AIS_DEAD || dying(obj))
        return;
    creature_ai &ai = Ail[objn(obj)];
    int s = below(obj->segnum);
    fix r, h;
    zol_get_body_size(obj, &r, &h);
    if (Zol_fix_lava && lava_side(s, FLOOR_SIDE)) {
        if (creature_floor_dist(obj, h) > ON_FLOOR)
            return;
        // falling has to be cleared before zol_lava_frame, which skips falling creatures. The fall
        // damage comes first and may kill, hence the flag test before the burn.
        if (Zol_fix_fall_land && ai.falling)
            zol_fall_check(obj);
        else
            ai.falling = 0;
        if (!(obj->flags & GONE))
            zol_lava_frame(obj, -1, -1, 1);
        return;
    }
    if (Zol_fix_fall_land && ai.falling && creature_floor_dist(obj, h) <= ON_FLOOR)
        zol_fall_check(obj);
}

// ---- edges, reach, stop ----

int zol_side_edge_normal(int seg, int side, fix x, fix y, fix z, int walking, fix_vector *out)
{
    int16_t v[4];
    get_side_verts(v, seg, side);
    double px = x / 65536.0, py = y / 65536.0, pz = z / 65536.0;
    double best = -1, bx = 0, by = 0, bz = 0;
    bool steep = false;
    // Finds the nearest point on the four edges by clamping the projection onto each, then forms
    // the unit direction from there to the given point. For a vertical edge from (0, 0, 0) to (0,
    // 10, 0) and the point (3, 4, 4), t is 0.4, the nearest point is (0, 4, 0) and the result is
    // (0.6, 0, 0.8).
    for (int e = 0; e < 4; e++) {
        const fix_vector &a = Vertices[v[e]], &b = Vertices[v[(e + 1) & 3]];
        double ax = a.x / 65536.0, ay = a.y / 65536.0, az = a.z / 65536.0;
        double dx = b.x / 65536.0 - ax, dy = b.y / 65536.0 - ay, dz = b.z / 65536.0 - az;
        double len2 = dx * dx + dy * dy + dz * dz;
        double t = len2 > 0 ? ((px - ax) * dx + (py - ay) * dy + (pz - az) * dz) / len2 : 0;
        t = t < 0 ? 0 : t > 1 ? 1 : t;
        double cx = ax + t * dx, cy = ay + t * dy, cz = az + t * dz;
        double d2 = (px - cx) * (px - cx) + (py - cy) * (py - cy) + (pz - cz) * (pz - cz);
        if (best < 0 || d2 < best) {
            best = d2;
            bx = cx, by = cy, bz = cz;
            steep = dy * dy > len2 / 2;
        }
    }
    // best is a squared distance, so a point within 0.001 units counts as on the edge, where there
    // is no direction to return; out is left alone.
    if (best <= 1e-6)
        return 0;
    double nx = px - bx, ny = py - by, nz = pz - bz;
    // Against an edge steeper than 45 degrees a walker is pushed sideways only, so sliding along
    // it adds no climb. The length test keeps the vector from becoming zero before the division.
    if (walking && steep && nx * nx + nz * nz > 1e-6)
        ny = 0;
    double len = std::sqrt(nx * nx + ny * ny + nz * nz);
    out->x = (fix)(nx / len * 65536);
    out->y = (fix)(ny / len * 65536);
    out->z = (fix)(nz / len * 65536);
    return 1;
}

// Reaches are kept by model number, so they must be cleared when a number comes to stand for a
// different model.
void model_reach_reset(void)
{
    for (fix &r : Model_reach)
        r = 0;
}

static double dunits(fix f)
{
    return f / 65536.0;
}

fix model_weapon_reach(object *obj)
{
    if (obj->render_type != RT_POLYOBJ)
        return 0;
    int m = obj->rtype.pobj_info.model_num;
    if (m < 0 || m > 255)
        return 0;
    if (Model_reach[m])
        return Model_reach[m] < 0 ? 0 : Model_reach[m];
    const polymodel *pm = model_loaded(m);
    double best = 0;
    if (pm && (pm->flags & POF_WEAPON) && pm->weapon_center && pm->weapon_radius) {
        const int states[2] = {ANIM_ATTACK, ANIM_ATTACK2};
        for (int s : states) {
            int to = Zol_anim_first[s + 1] < pm->n_frames ? Zol_anim_first[s + 1] : pm->n_frames;
            // The first eight frames of each attack are left out, and the end is clipped to the
            // model's own frame count because the weapon arrays are read by frame.
            for (int f = Zol_anim_first[s] + 8; f < to; f++) {
                double wx = dunits(pm->weapon_center[f].x), wy = dunits(pm->weapon_center[f].y),
                       wz = dunits(pm->weapon_center[f].z), len = dunits(pm->weapon_radius[f]);
                double L = len + 2.5;
                // Takes how far forward the widened weapon circle still crosses the line x = 0.
                // With wx 3, wz 4 and len 2.5, L is 5 and the reach is 4 + sqrt(25 - 9) + 1.41421,
                // about 9.41. If wx is L or more, the circle misses the line.
                if (std::fabs(wx) < L)
                    best = std::max(best, wz + std::sqrt(L * L - wx * wx) + 1.41421);
                double wl = std::sqrt(wx * wx + wy * wy + wz * wz);
                if (wl > 0) {
                    // The same sum for a point len further out, on the line from the model's
                    // origin through the weapon centre. With the numbers above and wy 0 it lies at
                    // x 4.5 and z 6, giving about 9.59.
                    double x2 = wx + len * wx / wl;
                    if (std::fabs(x2) < L)
                        best = std::max(best, wz + len * wz / wl + std::sqrt(L * L - x2 * x2) + 1.41421);
                }
            }
        }
    }
    if (best > 0) {
        Model_reach[m] = (fix)(best * 65536);
        return Model_reach[m];
    }
    // Stored as -1, not 0, so that a model without reach is not scanned again at each call.
    Model_reach[m] = -1;
    return 0;
}

// 0 means there is no stopping distance. Otherwise it is one unit inside the weapon's reach,
// capped at both sizes plus one, and at least the cylinder radius plus 2.5. Reach 12, sizes 4 and
// 3 and radius 4 give min(11, 8) = 8, above the lower limit of 6.5.
fix creature_stop_dist(object *obj)
{
    if (obj->type != OBJ_ROBOT || obj->id >= N_robot_types || Robot_info[obj->id].attack_type != 1)
        return 0;
    fix reach = model_weapon_reach(obj);
    if (reach == 0)
        return 0;
    fix_vector c;
    fix rc, hh;
    zol_get_body_cylinder(obj, &c, &rc, &hh);
    fix player_size = ConsoleObject ? ConsoleObject->size : 0;
    fix d = std::min(reach - F1_0, obj->size + player_size + F1_0);
    return std::max(d, rc + 5 * F1_0 / 2);
}

// ---- the frame step ----

// Horizontal length of a vector.
static fix hlen(const fix_vector &v)
{
    fix_vector h = {v.x, 0, v.z};
    return vm_vec_mag(&h);
}

// Trims just the part of the velocity aimed at the player, so a creature stops at the keep
// distance but can still move sideways. Those not hostile keep their radius plus 2.5 units;
// hostile ones use creature_stop_dist.
static void keep_off_player(object *obj, fix r, fix h)
{
    object *pl = ConsoleObject;
    if (dying(obj) || !pl || Zol_player_dead)
        return;
    creature_ai &ai = Ail[objn(obj)];
    fix keep;
    if (!is_hostile(obj) && Zol_fix_npc_body)
        keep = r + 5 * F1_0 / 2;
    else if (is_hostile(obj) && improved_ai() && ai.player_visible && creature_stop_dist(obj) > 0)
        keep = creature_stop_dist(obj);
    else
        return;
    if (std::llabs((int64_t)obj->pos.y - pl->pos.y) > (int64_t)h + 0x64000)
        return;
    fix_vector d = {obj->pos.x - pl->pos.x, 0, obj->pos.z - pl->pos.z};
    fix dist = vm_vec_mag(&d);
    if (dist <= 0xFF)
        return;
    vm_vec_scale2(&d, F1_0, dist);
    fix_vector &v = obj->mtype.phys_info.velocity;
    fix approach = -vm_vec_dot(&v, &d);
    if (approach <= 0 || dist - keep > fix_mul(approach, FrameTime))
        return;
    // The speed that ends the frame exactly at the keep distance. At distance 10, keep 8, approach
    // 40 and a frame of 0.1 s, 4 units would be covered where 2 are left, so allowed is 20 and the
    // other 20 are taken off.
    fix allowed = dist <= keep || FrameTime == 0 ? 0 : fix_div(dist - keep, FrameTime);
    if (approach > allowed)
        vm_vec_scale_add2(&v, &d, approach - allowed);
}

// A creature that takes part in crowding.
static bool crowd_active(const object *o)
{
    // The type and id tests come first because id indexes Monster_info further down.
    if (o->type != OBJ_ROBOT || o->id >= N_robot_types || o->render_type != RT_POLYOBJ)
        return false;
    if ((o->flags & (GONE | OF_ZOL_MARK)) || (Monster_info[o->id].flags & MONSTER_PASS_THRU))
        return false;
    return !dying(o) && obj_cur_state(o) != AIS_DEAD && !Ail[objn(o)].script_walk;
}

// Takes away the part of the velocity that leads into a nearby creature and leaves the sideways
// part. crowd_obj and crowd_pass hold an object index plus one, so that 0 can mean none. Being
// held by the same nearest creature frame after frame adds up crowd_time, which in the end
// resolves a jam.
static void crowding(object *obj, fix rc, const fix_vector &centre, fix hc)
{
    creature_ai &ai = Ail[objn(obj)];
    if (!Zol_fix_creature_crowd || !is_hostile(obj) || !crowd_active(obj)) {
        ai.crowd_obj = ai.crowd_pass = 0;
        ai.crowd_time = 0;
        return;
    }
    fix_vector &v = obj->mtype.phys_info.velocity;
    fix step = fix_mul(hlen(v), FrameTime);
    int me = objn(obj), nearest = -1;
    fix nearest_dist = 0;
    bool passed = false, removed = false;
    // Removing motion into one neighbour can turn the velocity into another, so the list is gone
    // over up to three times, ending early when a pass changes nothing.
    for (int pass = 0; pass < 3; pass++) {
        removed = false;
        for (int i = 0; i <= Highest_object_index; i++) {
            object *o = &Objects[i];
            if (i == me || !crowd_active(o))
                continue;
            fix_vector oc;
            fix orc, ohc;
            zol_get_body_cylinder(o, &oc, &orc, &ohc);
            if (std::llabs((int64_t)centre.y - oc.y) >= (int64_t)hc + ohc)
                continue;
            // Bodies may overlap down to three quarters of their joint radii. This frame's step is
            // added so that contact is seen before it happens: radii of 4 and 4 with a step of 1
            // give 7.
            fix lim = 3 * ((rc + orc) / 4) + step;
            fix dx = obj->pos.x - o->pos.x, dz = obj->pos.z - o->pos.z;
            if (std::abs(dx) >= lim || std::abs(dz) >= lim)
                continue;
            fix_vector d = {dx, 0, dz};
            fix dist = vm_vec_mag(&d);
            if (dist <= 0xFF || dist >= lim)
                continue;
            vm_vec_scale2(&d, F1_0, dist);
            // A pass once granted lasts while the two stay within lim, whatever the timers say, so
            // the creature is not stopped halfway through.
            if (ai.crowd_pass == i + 1) {
                passed = true;
                continue;
            }
            fix into = vm_vec_dot(&v, &d);
            // d points away from the neighbour, so a negative value is motion into it.
            if (into >= -0x7F)
                continue;
            creature_ai &other = Ail[i];
            // Both must have been held by each other for more than 1.5 seconds. me < i grants the
            // pass to the lower index alone, so one walks through while the other still gives way.
            if (me < i && ai.crowd_obj == i + 1 && ai.crowd_time > JAM_TIME && other.crowd_obj == me + 1 &&
                other.crowd_time > JAM_TIME) {
                zol_obj_log("obj %d %s: walks through obj %d (a jam, Zol_fix_creature_crowd)", me, zol_object_name(obj),
                            i);
                ai.crowd_pass = (int16_t)(i + 1);
                passed = true;
                continue;
            }
            vm_vec_scale_add2(&v, &d, -into);
            removed = true;
            if (pass == 0 && (nearest < 0 || dist < nearest_dist)) {
                nearest = i;
                nearest_dist = dist;
            }
        }
        if (!removed)
            break;
    }
    // Still running into someone after the third pass, so the creature stands still horizontally
    // for this frame.
    if (removed)
        v.x = v.z = 0;
    if (!passed)
        ai.crowd_pass = 0;
    if (nearest >= 0) {
        if (ai.crowd_obj == nearest + 1)
            ai.crowd_time += FrameTime;
        else {
            ai.crowd_obj = (int16_t)(nearest + 1);
            ai.crowd_time = 0;
        }
    } else {
        ai.crowd_obj = 0;
        ai.crowd_time = 0;
    }
}

// Raises the creature by dy when the raised point lies in a segment
// (relinked when told).
static bool raise(object *obj, fix dy, bool relink)
{
    fix_vector to = obj->pos;
    to.y += dy;
    int seg = find_point_seg(&to, obj->segnum);
    if (seg < 0)
        return false;
    obj->pos = to;
    // Later casts start from obj->segnum, so a lift in the middle of a move must relink. The frame
    // step passes false, as it calls update_object_seg after the move.
    if (relink && seg != obj->segnum)
        obj_relink(objn(obj), seg);
    return true;
}

// What one creature_move call carries from cast to cast. ignore is ended by -1 and has one slot
// more than MAX_IGNORE for that mark; ignore_add does not check the room, so its callers do.
struct move_state {
    fix_vector start;
    fix time_left, traveled, speed0;
    int slides;
    int ignore[MAX_IGNORE + 1];
    int n_ignore;
};

static void ignore_add(move_state &m, int o)
{
    m.ignore[m.n_ignore++] = o;
    m.ignore[m.n_ignore] = -1;
}

static void back_to_start(object *obj, const move_state &m)
{
    zol_obj_place(obj, &m.start);
}

static void ledge_step(object *obj, fix h, int seg, int side)
{
    // Lifts a walker up a low wall that is solid, has open space above its segment and ends less
    // than 5.5 units above the feet. One call gives at most 2 units, so a ledge of 5 takes three
    // contacts: 2, 2, then 1 + 0.25.
    if (side == TOP_SIDE || side == FLOOR_SIDE || Segments[seg].children[side] >= 0 ||
        Segments[seg].children[TOP_SIDE] < 0)
        return;
    int16_t v[4];
    get_side_verts(v, seg, side);
    fix top = Vertices[v[0]].y;
    for (int k = 1; k < 4; k++)
        top = std::max(top, Vertices[v[k]].y);
    fix feet = obj->pos.y - h;
    if (top <= feet || top - feet > STEP_UP)
        return;
    if (raise(obj, std::min(top - feet + F1_0 / 4, 2 * F1_0), true) && obj->mtype.phys_info.velocity.y < 0)
        obj->mtype.phys_info.velocity.y = 0;
}

// The second radius of the body cast.
static fix cast_rad2(object *obj, fix h)
{
    // A low ceiling shrinks the radius so that a tall walker fits beneath it. With improved_ai and
    // h 6 the result is 4; with the ceiling 5 units above the object's position, room is 4.5 and
    // the result 3.
    fix rad2 = improved_ai() ? 2 * h / 3 : h;
    if (Zol_fix_tall_body && !is_flying(obj)) {
        fix_vector c;
        compute_center_point_on_side(&c, &Segments[obj->segnum], TOP_SIDE);
        const fix_vector &n = Segments[obj->segnum].sides[TOP_SIDE].normals[0];
        fix room = std::llabs((int64_t)vm_dist_to_plane(&obj->pos, &n, &c)) - F1_0 / 2;
        if (room < 0)
            room = 0;
        if (room < h)
            rad2 = 2 * room / 3;
    }
    return rad2;
}

// Moves to the hit point and charges time in proportion: with 0.1 s left and a hit 3 units into a
// 4-unit move, 0.025 s remain. The distance must be taken before the object is placed, and
// move_len must not be 0.
static void advance(object *obj, move_state &m, const fvi_info &hit, fix move_len)
{
    fix d = std::min(vm_vec_dist(&hit.hit_pnt, &obj->pos), move_len);
    m.traveled += d;
    m.time_left -= fix_mul_div(m.time_left, d, move_len);
    zol_obj_place(obj, &hit.hit_pnt);
}

// Casts the body along its velocity, at most five times. A free cast ends the move, a wall turns
// the velocity along itself and leads to another cast, and a creature in the way is ignored from
// then on. Without improved_ai, contact with a side or an object puts the body back where the
// frame began. ai.blocked holds the outcome.
static void creature_move(object *obj, fix rc, fix h)
{
    int me = objn(obj);
    creature_ai &ai = Ail[me];
    fix_vector &v = obj->mtype.phys_info.velocity;
    bool improved = improved_ai() != 0;
    bool walking = !is_flying(obj);
    move_state m;
    m.start = obj->pos;
    m.time_left = FrameTime;
    m.traveled = 0;
    m.slides = 0;
    m.n_ignore = 0;
    m.ignore[0] = -1;
    m.speed0 = vm_vec_mag(&v);
    fix rad2 = cast_rad2(obj, h);
    for (int tries = 0;; tries++) {
        if (vm_vec_mag(&v) <= 10) {
            ai.blocked = 0;
            return;
        }
        fix_vector move, end;
        vm_vec_copy_scale(&move, &v, m.time_left);
        if (tries == MAX_CASTS) {
            ai.blocked = 1;
            return;
        }
        vm_vec_add(&end, &obj->pos, &move);
        // After more than 30 bumps against one object, a move that leads horizontally away from it
        // may pass through it, so that overlapping bodies can part. Any other move is marked
        // blocked.
        if (ai.bump_count > LONG_BUMP && ai.bump_obj >= 0 && ai.bump_obj <= Highest_object_index &&
            m.n_ignore < MAX_IGNORE) {
            const object *b = &Objects[ai.bump_obj];
            fix_vector e = {end.x, obj->pos.y, end.z};
            if (vm_vec_dist(&e, &b->pos) > vm_vec_dist(&obj->pos, &b->pos))
                ignore_add(m, ai.bump_obj);
            else
                ai.blocked = 1;
        }
        fvi_query q = {&obj->pos, &end, obj->segnum, rc / 4, (int16_t)me, m.ignore, dying(obj) ? 0 : FQ_CHECK_OBJS};
        fvi_info hit;
        fvi_zol_mode mode;
        mode.body = FVI_BODY_WALKING;
        mode.rad2 = rad2;
        int fate = find_vector_intersection_mode(&q, &hit, mode);
        Zol_lava_hit_side = hit.hit_sidenum;
        fix move_len = vm_vec_mag(&move);
        bool free_move = fate == HIT_NONE;
        // A cast can report a side the body already touches while it is moving off. If the hit is
        // not ahead and the move leads away from both the face and its nearest edge, the full move
        // is allowed. The floor is left out, so landings are still handled below.
        if (fate == HIT_WALL && improved && hit.hit_side_segnum >= 0 && hit.hit_sidenum >= 0) {
            fix_vector hp;
            vm_vec_sub(&hp, &hit.hit_pnt, &obj->pos);
            fix_vector en;
            if (vm_vec_dot(&hp, &move) <= 0 && vm_vec_dot(&move, &hit.hit_normal) > 0 &&
                hit.hit_sidenum != FLOOR_SIDE &&
                (!zol_side_edge_normal(hit.hit_side_segnum, hit.hit_sidenum, obj->pos.x, obj->pos.y, obj->pos.z, 0,
                                       &en) ||
                 vm_vec_dot(&move, &en) > 0))
                free_move = true;
        }
        if (free_move) {
            if (find_point_seg(&end, obj->segnum) >= 0) {
                m.traveled += move_len;
                zol_obj_place(obj, &end);
            }
            ai.blocked = 0;
            ai.bump_obj = -1;
            ai.bump_count = 0;
            // Slid along walls and covered less than a quarter of the intended way, so it counts
            // as blocked: under 0.5 units when the frame asked for 2.
            if (improved && m.slides > 0 && 4 * (int64_t)m.traveled < fix_mul(m.speed0, FrameTime))
                ai.blocked = 1;
            return;
        }
        if (fate == HIT_BAD_P0) {
            ai.wall_hits++;
            ai.last_wall_time = GameTime;
            ai.last_hit_seg = (int16_t)obj->segnum;
            ai.last_hit_side = -1;
            v = {-v.x, -v.y, -v.z};
            ai.blocked = 1;
            return;
        }
        if (fate == HIT_WALL) {
            int hseg = hit.hit_side_segnum, hside = hit.hit_sidenum;
            ai.last_hit_seg = (int16_t)hseg;
            ai.last_hit_side = (int16_t)hside;
            if (hside == FLOOR_SIDE) {
                ai.floor_hits++;
                if (!improved)
                    back_to_start(obj, m);
                fix_vector c;
                compute_center_point_on_side(&c, &Segments[hseg], FLOOR_SIDE);
                // How far the body has sunk below its standing height over the floor's centre. Up
                // to 5.5 units, v.y becomes an upward speed of under + 3, so 2 units deep gives 5
                // units a second. Otherwise just the motion into the floor is removed.
                fix under = h + c.y - obj->pos.y;
                if (under >= 1 && under <= 0x57FFF)
                    v.y = c.y + h + 3 * F1_0 - obj->pos.y;
                else
                    vm_vec_scale_add2(&v, &hit.hit_normal, -vm_vec_dot(&v, &hit.hit_normal));
                zol_fall_check(obj);
                if (obj->flags & OF_SHOULD_BE_DEAD)
                    return;
                continue;
            }
            if (hside == TOP_SIDE) {
                ai.ceiling_hits++;
                if (!improved) {
                    back_to_start(obj, m);
                    ai.blocked = 0;
                    return;
                }
            } else {
                ai.wall_hits++;
                ai.last_wall_time = GameTime;
            }
            fix into = vm_vec_dot(&v, &hit.hit_normal);
            if (hseg >= 0 && hside >= 0) {
                int w = Segments[hseg].sides[hside].wall_num;
                if (opens_doors(obj) && w >= 0 && Walls[w].type == WALL_DOOR && Walls[w].state == WALL_DOOR_CLOSED &&
                    zol_creature_door_unlocked(obj, hseg, hside)) {
                    zol_obj_log("obj %d %s: opens the door seg %d side %d (wall %d)", me, zol_object_name(obj), hseg,
                                hside, w);
                    wall_open_door(&Segments[hseg], hside);
                }
            }
            if (!Zol_fix_wall_circle && !walking && obj->id < N_robot_types)
                Robot_info[obj->id].turn_time[Difficulty_level] = 0;
            if (!improved) {
                // The factor is 1.75, which throws the body back with three quarters of its inward
                // speed: 4 units a second into the wall become 3 away from it.
                vm_vec_scale_add2(&v, &hit.hit_normal, -fix_mul(0x1C000, into));
                back_to_start(obj, m);
                ai.blocked = 1;
                return;
            }
            bool ok = move_len > 0 && find_point_seg(&hit.hit_pnt, obj->segnum) >= 0;
            fix_vector hp;
            vm_vec_sub(&hp, &hit.hit_pnt, &obj->pos);
            bool ahead = ok && vm_vec_dot(&hp, &move) > 0;
            fix_vector dir = hit.hit_normal;
            bool slide = false;
            if (into < 0) {
                // The velocity does not lead into the face, so the contact is treated as one with
                // the side's edge, and the body slides only if it is moving toward that edge.
                slide = true;
            } else if (hseg >= 0 && hside >= 0) {
                const fix_vector &at = ahead || !ok ? hit.hit_pnt : obj->pos;
                fix_vector en;
                if (zol_side_edge_normal(hseg, hside, at.x, at.y, at.z, walking, &en)) {
                    dir = en;
                    into = vm_vec_dot(&v, &dir);
                    slide = into < 0;
                }
            }
            // Must come before ledge_step, which measures the feet at the place the body has
            // reached.
            if (ahead)
                advance(obj, m, hit, move_len);
            if (slide) {
                vm_vec_scale_add2(&v, &dir, -into);
                if (walking && hseg >= 0 && hside >= 0)
                    ledge_step(obj, h, hseg, hside);
            }
            if (m.time_left <= 0)
                return;
            m.slides++;
            continue;
        }
        // An object in the way.
        int o = hit.hit_object;
        object *other = &Objects[o];
        ai.object_hits++;
        ai.last_hit_obj = (int16_t)o;
        if (!improved)
            back_to_start(obj, m);
        ai.blocked = (uint8_t)ai_tick(me, 2);
        if (ai.bump_obj == o) {
            if (!Zol_fix_creature_move || ai_tick(me, 1))
                ai.bump_count++;
        } else {
            ai.bump_obj = (int16_t)o;
            ai.bump_count = 1;
        }
        if (other->type == OBJ_DRESSING && obj->id < N_robot_types)
            push_dressing(obj, other, Monster_info[obj->id].str);
        collide_two_objects(obj, other, &hit.hit_pnt);
        // The collision may have killed the creature, so its flags are read again before any
        // further cast.
        if (obj->flags & OF_SHOULD_BE_DEAD)
            return;
        if (other->type == OBJ_ROBOT) {
            if (m.n_ignore >= MAX_IGNORE) {
                v.x = v.z = 0;
                return;
            }
            ignore_add(m, o);
            continue;
        }
        if (other->type == OBJ_DRESSING && improved && !(other->flags & OF_SHOULD_BE_DEAD)) {
            fix_vector d = {obj->pos.x - other->pos.x, 0, obj->pos.z - other->pos.z};
            fix dl = vm_vec_mag(&d);
            if (dl > 0x100) {
                vm_vec_scale2(&d, F1_0, dl);
                fix vin = vm_vec_dot(&v, &d);
                if (vin < 0) {
                    int64_t old = (int64_t)hlen(v);
                    vm_vec_scale_add2(&v, &d, -vin);
                    int64_t now = hlen(v);
                    // Goes on sliding round the object while at least a quarter of the horizontal
                    // speed is left: from 8 units a second, 2 must remain. Comparing squares in 64
                    // bits avoids overflow.
                    if (16 * now * now >= old * old) {
                        m.slides++;
                        continue;
                    }
                }
            }
        }
        v.x = v.z = 0;
        return;
    }
}

static fix_vector thrust_accel(const object *obj)
{
    const physics_info &pi = obj->mtype.phys_info;
    // The reciprocal of the mass in 16.16: mass 4.0 gives 2^32 / 2^18 = 16384, or 0.25, so a
    // thrust of 8 yields 2. A zero or tiny mass is held at INT_MAX, and the products saturate
    // instead of wrapping.
    int64_t inv = pi.mass == 0 ? INT_MAX : ((int64_t)1 << 32) / pi.mass;
    if (inv > INT_MAX)
        inv = INT_MAX;
    auto one = [inv](fix t) { return fix_saturate64(((int64_t)t * inv) >> 16); };
    return {one(pi.thrust.x), one(pi.thrust.y), one(pi.thrust.z)};
}

// The player touching a rat underfoot; 1 when the frame ends.
static bool rat_under_foot(object *obj, fix r, fix h)
{
    object *pl = ConsoleObject;
    if (!pl || !zol_rat_type(obj->id) || dying(obj))
        return false;
    player_body pb;
    zol_player_body(&pb);
    fix pr = pb.move_rad, up = pb.half, down = pb.floor_h + pb.floor_rad;
    fix_vector d = {obj->pos.x - pl->pos.x, 0, obj->pos.z - pl->pos.z};
    fix dy = obj->pos.y - pl->pos.y;
    if (vm_vec_mag(&d) >= r + pr || dy >= h + up || dy <= -(h + down))
        return false;
    collide_two_objects(obj, pl, &obj->pos);
    return (obj->flags & OF_SHOULD_BE_DEAD) || dying(obj);
}

// The order matters. The velocity is blended, the floor and any fall are settled, and thrust and
// drag are applied; then keep_off_player and crowding trim the velocity before creature_move
// spends it. Lava comes last because it needs the contacts of that move.
void zol_creature_physics_sim(object *obj)
{
    if (obj->type != OBJ_ROBOT || obj->control_type != CT_AI || (obj->flags & GONE))
        return;
    int me = objn(obj);
    creature_ai &ai = Ail[me];
    if ((obj->effects & (FX_HOLD | FX_SLEEP)) || ai.act == 0 || zol_creature_frozen(obj)) {
        resting_rule(obj);
        return;
    }
    fix r, h;
    zol_get_body_size(obj, &r, &h);
    if (rat_under_foot(obj, r, h))
        return;
    physics_info &pi = obj->mtype.phys_info;
    fix_vector &v = pi.velocity;
    // The result is old * k + wanted * (1 - k). One reference tick gives k 0.5, so a speed of 0
    // with 10 wanted becomes 5, and 7.5 after the next. The other branch halves once a frame,
    // whatever its length.
    if (Zol_fix_creature_move) {
        fix k = creature_move_factor(FrameTime);
        vm_vec_scale(&v, k);
        if (ai.moving)
            vm_vec_scale_add2(&v, &ai.move_velocity, F1_0 - k);
    } else {
        if (ai.moving)
            vm_vec_add2(&v, &ai.move_velocity);
        v.x /= 2, v.y /= 2, v.z /= 2;
    }
    // The request counts for one frame; moving has to be set again for the next.
    ai.moving = 0;
    weapon_test(obj);
    if (obj->control_type != CT_AI)
        return;
    fix_vector centre;
    fix rc, hc;
    zol_get_body_cylinder(obj, &centre, &rc, &hc);
    const polymodel *pm = obj_model(obj);
    // A dying body takes the height of the coming animation frame, hence the bound on anim_frame +
    // 1.
    if (dying(obj) && pm && pm->body_height && obj->anim_frame + 1 < pm->n_frames) {
        h = pm->body_height[obj->anim_frame + 1];
        fix_vector lo, hi;
        fix depth = Zol_fix_corpse_floor ? corpse_depth(obj, obj->anim_frame, &lo, &hi) : -1;
        if (depth >= 0)
            h = depth;
    }
    fix_vector a = thrust_accel(obj);
    fix fd = creature_floor_dist(obj, h);
    bool flying = is_flying(obj) != 0;
    bool immune = (flying && !dying(obj)) || fall_immune_fx(obj);
    bool corpse = obj_cur_state(obj) == AIS_DEAD || dying(obj);
    if (fd < 0) {
        fix lift = std::min(-fd, 2 * F1_0);
        if (Zol_fix_creature_move) {
            // The budget grows by 2 units per reference tick up to 8, which ties the lift to time
            // and not to the number of frames. 3 units deep with half a tick gained, the body
            // rises 1 now and has 2 left for later frames.
            ai.climb_budget = std::min(ai.climb_budget + fix_mul_div(CLIMB_RATE, FrameTime, REF_TICK), CLIMB_MAX);
            lift = std::min(-fd, ai.climb_budget);
            ai.climb_budget -= lift;
        }
        raise(obj, lift, false);
        if (v.y < 0)
            v.y = 0;
        if (!immune)
            zol_fall_check(obj);
    } else {
        ai.climb_budget = 0;
        // The pull grows with the height above the floor: 2 units up adds 6 downward to the
        // acceleration used in each sub-step.
        if (fd != 0 && (!flying || (corpse && Zol_fix_corpse_floor)))
            a.y -= 3 * fd;
        if (!immune && fd <= ON_FLOOR) {
            // zol_fall_check does damage only while falling is set, so the flag is cleared after
            // it.
            if (Zol_fix_fall_land && ai.falling)
                zol_fall_check(obj);
            ai.falling = 0;
        }
    }
    if (obj_cur_state(obj) == AIS_DEAD && (!flying || Zol_fix_corpse_floor))
        ai.falling = 1;
    if (ai.falling) {
        v.x /= 8;
        v.z /= 8;
    }
    int steps;
    if (Zol_fix_creature_move) {
        // Left-over time is carried in step_rest, so short frames lose nothing: two frames of
        // 0x600 give 1 step with 0x200 left, then 2 steps. Steps beyond 32, half a second, are
        // dropped.
        fix total = ai.step_rest + FrameTime;
        steps = total / SUB_STEP;
        ai.step_rest = total % SUB_STEP;
        steps = std::min(steps, MAX_SUB_STEPS);
    } else
        steps = FrameTime < REF_TICK ? FrameTime / 1024 : 2;
    for (int s = 0; s < steps; s++) {
        vm_vec_add2(&v, &a);
        vm_vec_scale(&v, F1_0 - pi.drag);
    }
    if (v.y < MAX_FALL_SPEED)
        v.y = MAX_FALL_SPEED;
    // A walker's thrust lasts a single frame, while a flyer keeps its own.
    if (!flying)
        pi.thrust = {0, 0, 0};
    keep_off_player(obj, r, h);
    crowding(obj, rc, centre, hc);
    fix_vector start = obj->pos;
    // last_hit_seg and last_hit_side can still hold an earlier frame's contact, so the counters
    // are compared to learn whether this move touched a side.
    int hits = ai.wall_hits + ai.floor_hits + ai.ceiling_hits;
    creature_move(obj, rc, h);
    bool wall_hit = ai.wall_hits + ai.floor_hits + ai.ceiling_hits != hits;
    if (!update_object_seg(obj))
        zol_obj_place(obj, &start);
    if (ai.act == 2)
        zolfoot_creature(obj);
    if (!(obj->flags & GONE))
        zol_lava_frame(obj, wall_hit ? ai.last_hit_seg : -1, wall_hit ? ai.last_hit_side : -1, fd <= ON_FLOOR);
}
