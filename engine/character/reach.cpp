// The reach test of a swing, its contact rules, the hit on a creature and
// the target hint.
#include "engine/character/reach.h"

#include <climits>
#include <cmath>
#include <cstdlib>
#include <cstring>

#include "engine/base/fix.h"
#include "engine/base/vecmat.h"
#include "engine/base/zrand.h"
#include "engine/behaviour/alert.h"
#include "engine/behaviour/morale.h"
#include "engine/behaviour/trigfire.h"
#include "engine/character/armview.h"
#include "engine/character/character.h"
#include "engine/character/charcombat.h"
#include "engine/character/combatframe.h"
#include "engine/character/derived.h"
#include "engine/character/thief.h"
#include "engine/character/xpmsg.h"
#include "engine/creatures/attack.h"
#include "engine/creatures/burst.h"
#include "engine/creatures/drawhelp.h"
#include "engine/creatures/gear.h"
#include "engine/creatures/hurtcreature.h"
#include "engine/creatures/missile.h"
#include "engine/creatures/objbody.h"
#include "engine/creatures/objlog.h"
#include "engine/creatures/objrec.h"
#include "engine/creatures/scenery.h"
#include "engine/creatures/sight.h"
#include "engine/data/polyobj.h"
#include "engine/data/tblrpg.h"
#include "engine/data/tblstore.h"
#include "engine/spells/casterval.h"
#include "engine/spells/casting.h"
#include "engine/spells/spellamount.h"
#include "engine/spells/spellbook.h"
#include "engine/spells/spelleffects.h"
#include "engine/spells/spellmissile.h"
#include "engine/spells/spellsave.h"
#include "engine/spells/spelltime.h"
#include "engine/world/fvi_body.h"
#include "engine/world/gameseg.h"
#include "engine/world/gamestate.h"
#include "engine/world/object.h"
#include "engine/sound/digi.h"
#include "engine/sound/footsteps.h"
#include "engine/world/walkinput.h"

// Finds what a melee swing touches and carries out the result, and answers whether the target hint
// should show. zol_combat_weapon_sphere places the weapon's sphere for one animation frame and
// looks for walls and bodies; the real swing, the hint and the reach test all go through it. In a
// real swing zol_combat_swing_contact picks the frames, then passes a creature to
// zol_combat_hit_creature for the roll, damage, sounds and push. Cmb holds the state of the swing
// between calls: smack allows one collision, swing_touch and swing_air keep the air sound to one.
// Bodies and Hint are caches that hold good just while nothing moves, so their users switch them
// on around a scan and off right after.
int Zol_fix_one_hit = 1, Zol_fix_swing_pitch = 1;

namespace {

// Measured from the start of a sweep to the object's position; bodies farther off are not tested.
constexpr fix NEAR_BODIES = 40 * F1_0;
// How far short of a wall the centre of a raised swing is held, in world units.
constexpr fix WALL_MARGIN = 0x4000; // 0.25
constexpr fix KNOCK = 20 * F1_0;
// A bit number, not a mask; it is shifted where the effect is set.
constexpr int FXB_FEAR = 8;
constexpr int SAVE_SPELL = 4;

// Gives the weapon's text row for flag look-ups, or -1 when the table has no entry; callers must
// test for that before asking for a flag.
int line_of(int weapon)
{
    const item_row *row = item_table_entry(5, weapon);
    return row ? row->text_row : -1;
}

int sound_ok(int s)
{
    // The -1 that weapon_int is given as its default fails here, so a weapon without a sound stays
    // silent.
    return s >= 0 && s <= 5499;
}

void sound_at_point(int sound, int seg, const fix_vector *pt)
{
    if (sound_ok(sound) && seg >= 0)
        digi_link_sound_to_pos2(sound, (int16_t)seg, 0, pt, 0, 0x8000, 0x1000000);
}

void sound_on(int sound, object *o)
{
    if (sound_ok(sound))
        digi_link_sound_to_object2(sound, (int16_t)zol_objnum(o), 0, 0x8000, 0xC80000);
}

// Weapons listed here get a sphere of eight times the model's radius in zol_combat_weapon_sphere.
int big_weapon(int weapon)
{
    static const int Big[] = {18, 19, 34, 35, 43, 44, 45, 69};
    for (int b : Big)
        if (weapon == b)
            return 1;
    return 0;
}

fix_vector sub(const fix_vector &a, const fix_vector &b)
{
    return fix_vector{a.x - b.x, a.y - b.y, a.z - b.z};
}
fix_vector add(const fix_vector &a, const fix_vector &b)
{
    return fix_vector{a.x + b.x, a.y + b.y, a.z + b.z};
}

// v split along the player's axes and rebuilt along m's.
fix_vector turned(const fix_vector &v, const fix_matrix &from, const fix_matrix &to)
{
    // The three dot products are the lengths along the old axes, so a vector 3 ahead in the old
    // frame is 3 ahead in the new one. Length is kept as long as both matrices are orthonormal.
    fix r = vm_vec_dot(&v, &from.rvec), u = vm_vec_dot(&v, &from.uvec), f = vm_vec_dot(&v, &from.fvec);
    fix_vector o{0, 0, 0};
    vm_vec_scale_add2(&o, &to.rvec, r);
    vm_vec_scale_add2(&o, &to.uvec, u);
    vm_vec_scale_add2(&o, &to.fvec, f);
    return o;
}

int ray(const fix_vector *a, const fix_vector *b, int seg, fvi_info *hit)
{
    // Needs ConsoleObject, which is named as the object casting the ray. Callers compare the
    // result with HIT_WALL and read the hit point from hit.
    fvi_query q{};
    q.p0 = a;
    q.p1 = b;
    q.startseg = seg;
    q.radius = 0;
    q.self_objnum = (int16_t)zol_objnum(ConsoleObject);
    q.flags = 0;
    *hit = fvi_info{};
    return find_vector_intersection(&q, hit);
}

int dead_flags(const object *o)
{
    return o->flags & (OF_EXPLODING | OF_SHOULD_BE_DEAD | OF_DESTROYED);
}

void end_state_now(void)
{
    // The state is not changed here: with its start set 64.0 earlier, the view animation looks as
    // if it had already run that much longer.
    Cmb.view_anim_start -= 64 * F1_0;
}

// ---- Misses, hits and their log line ----

void miss_effects(object *c, int weapon, const fix_vector &pt)
{
    // Weapon numbers can be negative or past the table, so the size falls back to 0. This also
    // serves hits that deal no damage.
    fix size = weapon >= 0 && weapon < N_weapon_types ? Weapon_info[weapon].impact_size : 0;
    vclip_at(c->segnum, &pt, size, weapon_int(weapon, "monster_miss_vclip", -1));
    sound_at_point(weapon_int(weapon, "monster_miss_sound", -1), c->segnum, &pt);
}

void knock_back(object *c, int weapon, const fix_vector &pt, int kill)
{
    fix_vector d = sub(c->pos, ConsoleObject->pos);
    // The push is level, whatever the difference in height.
    d.y = 0;
    // Guards the division by mass and the normalizing of a zero vector when both stand at the same
    // spot.
    if (c->mtype.phys_info.mass > 0 && (d.x || d.z)) {
        vm_vec_normalize_quick(&d);
        // The push is 20 divided by the mass, so mass 4.0 gives 5.0. The shifted 20.0 does not fit
        // 32 bits, and a tiny mass can give more than a fix holds, hence the 64-bit step and the
        // clamp. It is added to any thrust already there.
        int64_t k = ((int64_t)KNOCK << 16) / c->mtype.phys_info.mass;
        vm_vec_scale_add2(&c->mtype.phys_info.thrust, &d, k > INT_MAX ? INT_MAX : (fix)k);
    }
    fix size = weapon >= 0 && weapon < N_weapon_types ? Weapon_info[weapon].impact_size : 0;
    vclip_at(c->segnum, &pt, size, weapon_int(weapon, "monster_hit_vclip", -1));
    int hit = weapon_int(weapon, "monster_hit_sound", -1);
    if (!kill) {
        sound_at_point(hit, c->segnum, &pt);
        if (zol_valid_creature(c))
            sound_on(Monster_info[c->id].hit_sound, c);
        return;
    }
    // The weapon's hit sound joins a kill just with this setting on; the creature's own hit sound
    // is left out of a kill.
    if (Zol_fix_kill_sound)
        sound_at_point(hit, c->segnum, &pt);
    sound_at_point(weapon_int(weapon, "monster_kill_sound", -1), c->segnum, &pt);
}

void result_line(const char *verb, object *c, int result, int ac, int damage, int before)
{
    // Must run after the damage is dealt, since the new hit points are read from the creature;
    // before was taken earlier by the caller.
    int after = c->shields >> 16;
    // Less than one whole point counts as dead: 0.9 is logged as 0 and dead.
    int dead = c->shields < F1_0 || (c->flags & (OF_SHOULD_BE_DEAD | OF_DESTROYED));
    zol_obj_log("combat: player %s obj %d %s: result %d against AC %d, damage %d, hp %d -> %d%s", verb, zol_objnum(c),
                zol_object_name(c), result, ac, damage, before, after, dead ? ", dead" : "");
}

// ---- The cheap test and the kept bodies ----

// A cheap test before the body test: the body's cylinder, grown by the
// sphere, could touch the sweep at all. The sweep's box, grown the same
// way (and a little more), turns most bodies away before the exact test.
struct sweep_near {
    fix_vector p0;
    // The sweep as a vector, its squared length and the radius, in world units.
    double ax, ay, az, len2, rad;
    // Raw fix values in 64 bits, so growing a box near the edge of the fix range cannot overflow.
    int64_t grow, lo[3], hi[3];
};

void sweep_near_init(sweep_near *s, const fix_vector &p0, const fix_vector &p1, fix radius)
{
    s->p0 = p0;
    s->ax = zol_units(p1.x - p0.x);
    s->ay = zol_units(p1.y - p0.y);
    s->az = zol_units(p1.z - p0.z);
    s->len2 = s->ax * s->ax + s->ay * s->ay + s->az * s->az;
    s->rad = zol_units(radius);
    // Matches the slack near_line allows, and the further 1/16 on the box covers rounding, so the
    // box does not reject a body near_line would take. A radius of 1.5 gives 4.0.
    s->grow = 2 * (int64_t)radius + F1_0;
    const fix a[3] = {p0.x, p0.y, p0.z}, b[3] = {p1.x, p1.y, p1.z};
    for (int i = 0; i < 3; i++) {
        s->lo[i] = (int64_t)(a[i] < b[i] ? a[i] : b[i]) - s->grow - F1_0 / 16;
        s->hi[i] = (int64_t)(a[i] < b[i] ? b[i] : a[i]) + s->grow + F1_0 / 16;
    }
}

// While the target hint tries its frames nothing moves: the bodies'
// cylinders are kept for all its scans.
struct body_memo {
    int on;
    // Must be cleared each time the memo is switched on, or cylinders from an earlier moment would
    // be used.
    uint8_t have[MAX_OBJECTS];
    fix_vector c[MAX_OBJECTS];
    fix r[MAX_OBJECTS], hh[MAX_OBJECTS];
};
body_memo Bodies;

void body_cylinder(const object *o, fix_vector *c, fix *r, fix *hh)
{
    // The slot comes from the pointer, so o must point into Objects for the memo to serve it. With
    // the memo off the cylinder is worked out afresh.
    const int i = (int)(o - Objects);
    if (!Bodies.on || i < 0 || i >= MAX_OBJECTS) {
        zol_get_body_cylinder(o, c, r, hh);
        return;
    }
    if (!Bodies.have[i]) {
        zol_get_body_cylinder(o, &Bodies.c[i], &Bodies.r[i], &Bodies.hh[i]);
        Bodies.have[i] = 1;
    }
    *c = Bodies.c[i];
    *r = Bodies.r[i];
    *hh = Bodies.hh[i];
}

// The exact part of the cheap test, after the box.
int near_line(const fix_vector &c, fix r, fix hh, const sweep_near &s)
{
    double cx = zol_units(c.x - s.p0.x), cy = zol_units(c.y - s.p0.y), cz = zol_units(c.z - s.p0.z);
    // t is the place on the sweep nearest the centre, 0 at the start and 1 at the end; a sweep of
    // no length uses its start.
    double t = s.len2 > 0 ? (cx * s.ax + cy * s.ay + cz * s.az) / s.len2 : 0;
    t = t < 0 ? 0 : t > 1 ? 1 : t;
    double dx = cx - t * s.ax, dy = cy - t * s.ay, dz = cz - t * s.az;
    // r + hh is at least the distance from the centre to any point of the cylinder, so the test
    // errs towards letting bodies through. Take a sweep from 0 to 4 along x, a centre at x 6, z 3,
    // and r = hh = 1 with radius 0.5: t is clamped to 1, the squared distance is 13 and the limit
    // 16, so the body passes.
    double reach = zol_units(r) + zol_units(hh) + 2 * s.rad + 1.0;
    return dx * dx + dy * dy + dz * dz <= reach * reach;
}

int near_sweep(const object *o, const sweep_near &s)
{
    fix_vector c;
    fix r, hh;
    body_cylinder(o, &c, &r, &hh);
    int64_t body = (int64_t)r + hh;
    const fix at[3] = {c.x, c.y, c.z};
    // With a negative sum the box would be inside out and reject everything; near_line then
    // decides alone.
    if (body + s.grow >= 0)
        for (int i = 0; i < 3; i++)
            if (at[i] < s.lo[i] - body || at[i] > s.hi[i] + body)
                return 0;
    return near_line(c, r, hh, s);
}

// The objects a scan of the target hint may test, in slot order, with
// their kept cylinders and boxes: made at its first scan, since nothing
// moves, dies or falls while it tries its frames.
struct hint_body {
    int16_t i;
    fix r, hh;
    fix_vector c;
    int64_t body, lo[3], hi[3]; // the cylinder's box: its centre -/+ body
};
struct hint_bodies {
    // on makes sphere_object_from use this list; made = 0 has the next scan build it again.
    int on, made, n;
    hint_body b[MAX_OBJECTS];
};
hint_bodies Hint;

int scanned(const object *o)
{
    // Robots and scenery can be struck. A destroyed object still counts if it is a creature lying
    // down, so that a swing can reach it.
    if ((o->type != OBJ_ROBOT && o->type != OBJ_DRESSING) || (o->flags & OF_SHOULD_BE_DEAD))
        return 0;
    return !(o->flags & OF_DESTROYED) || zol_creature_down(o);
}

void make_hint_bodies(void)
{
    Hint.n = 0;
    // Slot order matters: at equal distance the earlier body wins in the scan, so the list must
    // give the same winner as the full loop.
    for (int i = 0; i <= Highest_object_index; i++) {
        const object *o = &Objects[i];
        if (!scanned(o))
            continue;
        hint_body &h = Hint.b[Hint.n++];
        h.i = (int16_t)i;
        body_cylinder(o, &h.c, &h.r, &h.hh);
        h.body = (int64_t)h.r + h.hh;
        const fix at[3] = {h.c.x, h.c.y, h.c.z};
        for (int k = 0; k < 3; k++) {
            h.lo[k] = (int64_t)at[k] - h.body;
            h.hi[k] = (int64_t)at[k] + h.body;
        }
    }
    Hint.made = 1;
}

// The hint's cheap test from the kept box: as near_sweep.
int hint_near(const hint_body &h, const sweep_near &s)
{
    // The same comparison as in near_sweep with the body's size moved to the other side: centre +
    // body < lo is centre < lo - body.
    if (h.body + s.grow >= 0)
        for (int k = 0; k < 3; k++)
            if (h.hi[k] < s.lo[k] || h.lo[k] > s.hi[k])
                return 0;
    return near_line(h.c, h.r, h.hh, s);
}

} // namespace

// ---- The sphere scan ----

// The scan from p0, whose segment (looked up from the self's) is seg0.
static int sphere_object_from(object *self, fix_vector p0, int seg0, fix_vector p1, fix radius, fix_vector *point,
                              fix *distance)
{
    int best = -1;
    // Starts at the largest value, so the first contact is accepted whatever its distance; it is
    // also what the caller gets in distance when nothing is found.
    fix best_d = INT_MAX;
    sweep_near sweep;
    sweep_near_init(&sweep, p0, p1, radius);
    auto test = [&](int i) {
        object *o = &Objects[i];
        uint8_t saved = o->flags;
        // The flag is taken off just for the query, so that a downed creature is tested like a
        // standing one, and must be put back on every path before the results are judged.
        o->flags &= (uint8_t)~OF_DESTROYED;
        fix_vector pt;
        fix d;
        {
            // The inner block ends the life of scope, so the wall test below runs outside this
            // mode.
            fvi_zol_mode m;
            m.player_attack = self == ConsoleObject;
            fvi_zol_scope scope(m);
            d = zol_body_query_test(&pt, &p0, &p1, 0, radius, o);
        }
        o->flags = saved;
        // Zero or less means no contact. Equal distance keeps the body found first.
        if (d <= 0 || d >= best_d)
            return;
        // Asked last, just for a body that would be the new nearest. One behind a wall leaves
        // best_d alone, so a farther body in the open can still win.
        if (attack_wall_between(&p0, seg0, o, self ? zol_objnum(self) : -1))
            return;
        best = i;
        best_d = d;
        *point = pt;
    };
    if (Hint.on) {
        // Both tests must pass; with the cylinders kept the box goes first.
        if (!Hint.made)
            make_hint_bodies();
        for (int k = 0; k < Hint.n; k++) {
            const hint_body &h = Hint.b[k];
            const object *o = &Objects[h.i];
            if (o == self || !hint_near(h, sweep) || vm_vec_dist_quick(&o->pos, &p0) > NEAR_BODIES)
                continue;
            test(h.i);
        }
    } else {
        for (int i = 0; i <= Highest_object_index; i++) {
            object *o = &Objects[i];
            if (o == self || !scanned(o))
                continue;
            // The distance limit and the box test need no ray, so they come before the query.
            if (vm_vec_dist_quick(&o->pos, &p0) > NEAR_BODIES || !near_sweep(o, sweep))
                continue;
            test(i);
        }
    }
    *distance = best_d;
    // When this is -1, point has not been written.
    return best;
}

static int zol_combat_sphere_object(object *self, fix_vector p0, fix_vector p1, fix radius, fix_vector *point,
                                    fix *distance)
{
    return sphere_object_from(self, p0, find_point_seg(&p0, self ? self->segnum : -1), p1, radius, point, distance);
}

static int zol_combat_weapon_sphere(int frame, int weapon, reach_result *out)
{
    const polymodel *pm = zol_combat_arm();
    object *p = ConsoleObject;
    // On this return out is left untouched, so callers must not read it after a 0. The arm model
    // needs both flags and its per-frame centres and radii, and the frame must lie within the
    // model.
    if (!pm || !p || (pm->flags & (POF_BODY | POF_WEAPON)) != (POF_BODY | POF_WEAPON) || !pm->weapon_center ||
        !pm->weapon_radius || frame < 0 || frame >= pm->n_frames)
        return 0;
    fix_angles h;
    vm_extract_angles_vector(&h, &p->orientation.fvec);
    fix s, c;
    // 0x2000 is an eighth of a turn. Taking it off the heading and adding s and c puts B about
    // 1.41 units straight ahead of the player: heading 0 gives s = -0.707 and c = 0.707, so x + 0
    // and z + 1.41.
    fix_sincos((int32_t)(uint16_t)(h.h - 0x2000), &s, &c);
    fix_vector B{p->pos.x + s + c, p->pos.y, p->pos.z + c - s};
    fix_matrix back;
    // The transpose undoes the player's rotation, which brings the weapon's centre from the
    // model's axes into the world's.
    vm_copy_transpose_matrix(&back, &p->orientation);
    fix_vector w;
    vm_vec_rotate(&w, &pm->weapon_center[frame], &back);
    fix_vector P = add(B, w);
    fix r = pm->weapon_radius[frame];
    if (big_weapon(weapon))
        r *= 8;
    fix_vector dir = sub(P, B);
    vm_vec_normalize_quick(&dir);
    // The sweep runs from the sphere's centre outward, away from B, for one radius.
    fix_vector Q = P;
    vm_vec_scale_add2(&Q, &dir, r);
    fix_vector E = p->pos;
    vm_vec_scale_add2(&E, &p->orientation.uvec, zol_combat_eye_height());
    // The distance from the eye to the far end of the swing becomes the length of the view ray
    // tried at the end.
    fix d = vm_vec_dist_quick(&Q, &E);
    fix_matrix M;
    zol_combat_pitched_orient(&M);
    int segE = find_point_seg(&E, p->segnum);
    int segP, segP_own = -2; // the look-up from the player's segment, as the scan makes it
    out->object = -1;
    out->view_ray = 0;
    out->wall = 0;
    out->hit = fvi_info{};
    out->hit.hit_segnum = out->hit.hit_sidenum = -1;
    out->radius = r;
    // A negative pitch looks up; zol_combat_reach_test gives positive pitches to targets below the
    // eye. A level or downward look leaves the swing where the arm model puts it.
    if (Zol_fix_swing_pitch && Zol_look_pitch < 0) {
        P = add(E, turned(sub(P, E), p->orientation, M));
        Q = add(E, turned(sub(Q, E), p->orientation, M));
        fvi_info hit;
        // Turning the swing upward can carry its centre through a ceiling, so the way from the eye
        // to P is checked first.
        if (ray(&E, &P, segE >= 0 ? segE : p->segnum, &hit) == HIT_WALL) {
            fix_vector off = sub(Q, P);
            fix_vector u = sub(hit.hit_pnt, E);
            fix len = vm_vec_normalize_quick(&u);
            // Stops 0.25 short of the wall: a hit at 2.0 keeps 1.75, a hit nearer than 0.25 puts P
            // at the eye. Q moves along with the same offset, so the sweep keeps its length and
            // direction.
            fix keep = (len > WALL_MARGIN ? len : WALL_MARGIN) - WALL_MARGIN;
            P = E;
            vm_vec_scale_add2(&P, &u, keep);
            Q = add(P, off);
        }
        segP = find_point_seg(&P, segE >= 0 ? segE : p->segnum);
    } else {
        segP = find_point_seg(&P, p->segnum);
        // Lets the scan below reuse this look-up. It stays -2 after an upward turn, where the
        // segment was searched from the eye and the scan makes its own search from the player's.
        segP_own = segP;
    }
    out->centre = P;
    out->far_point = Q;
    // With the setting on, a centre outside every segment is no failure, since the view ray below
    // starts at the eye.
    if (segP < 0 && !Zol_fix_swing_pitch)
        return 0;
    if (segP >= 0) {
        fvi_query q{};
        q.p0 = &P;
        q.p1 = &Q;
        q.startseg = segP;
        q.radius = 0;
        q.self_objnum = (int16_t)zol_objnum(p);
        fvi_zol_mode m;
        m.body = FVI_BODY_THIN;
        m.rad2 = r;
        out->wall = find_vector_intersection_mode(&q, &out->hit, m);
        if (out->wall != HIT_WALL)
            out->wall = out->wall == HIT_NONE ? HIT_NONE : out->wall;
        fix od;
        int o = segP_own != -2 ? sphere_object_from(p, P, segP_own, Q, r, &out->contact, &od)
                               : zol_combat_sphere_object(p, P, Q, r, &out->contact, &od);
        // A wall nearer than the body shields it, unless the wall was met on side 3, which does
        // not block a body.
        if (o >= 0 && out->wall == HIT_WALL && out->hit.hit_sidenum != 3 &&
            vm_vec_dist_quick(&out->hit.hit_pnt, &P) < od)
            o = -1;
        out->object = o;
    }
    // The second chance: a sweep of the same radius from the eye along the view, tried just when
    // the sphere found no body.
    if (Zol_fix_swing_pitch && out->object < 0 && segE >= 0) {
        fix_vector far = E;
        vm_vec_scale_add2(&far, &M.fvec, d);
        fix od;
        fix_vector pt;
        int o;
        {
            fvi_zol_mode m;
            m.missile = 1;
            fvi_zol_scope scope(m);
            o = sphere_object_from(p, E, segE, far, r, &pt, &od);
        }
        if (o >= 0) {
            fvi_info hit;
            // The body counts if the view ray meets no wall or meets one no nearer than the body.
            // out->wall keeps the sphere's result, so a body and a wall can both be reported and
            // callers must look at object first.
            if (ray(&E, &far, segE, &hit) != HIT_WALL || vm_vec_dist_quick(&hit.hit_pnt, &E) >= od) {
                out->object = o;
                out->contact = pt;
                out->view_ray = 1;
            }
        }
    }
    return 1;
}

// ---- The hit on a creature ----

void zol_combat_swing_air(void)
{
    // Called for several frames of one swing; the two fields let just the first call through, and
    // none after a contact.
    if (Cmb.swing_touch || Cmb.swing_air)
        return;
    Cmb.swing_air = 1;
    int weapon = zol_combat_weapon();
    if (!zol_combat_weapon_melee(weapon))
        return;
    // 2 records that a sound was started, which zol_combat_swing_contact uses to stop it when a
    // later frame touches something.
    if (zol_miss_sound_player("air", weapon))
        Cmb.swing_air = 2;
}

static void zol_combat_hit_sound(object *creature, int weapon)
{
    sound_on(weapon_int(weapon, "monster_hit_sound", -1), creature);
    if (zol_valid_creature(creature))
        sound_on(Monster_info[creature->id].hit_sound, creature);
}

void zol_combat_hit_creature(object *c, int weapon, fix_vector point)
{
    if (!zol_valid_creature(c))
        return;
    if (Cmb.smack) {
        zol_obj_log("combat: Register only one collision per smack");
        return;
    }
    // Set before the test for the dead, so striking a dying creature also uses up the swing.
    Cmb.smack = 8;
    Cmb.view_goal = 10;
    if (dead_flags(c) || c->shields < F1_0)
        return;
    // With miss sounds ready the hit sound waits for the roll; otherwise it plays on contact,
    // whether the roll hits or not.
    int misses_on = zol_miss_sound_ready();
    if (!misses_on)
        zol_combat_hit_sound(c, weapon);
    object *p = ConsoleObject;
    zol_creature_alert(p, 3);
    int ac = zol_spell_creature_ac(c, Monster_info[c->id].armor_class);
    // Stays set through the roll and the damage calls, then is cleared in each outcome so that it
    // cannot carry over to the next attack.
    Zol_backstab = zol_thief_backstab_check(c, weapon);
    int n = zol_objnum(c);
    int result;
    if (c->effects & FX_SLEEP) {
        // The blow that wakes a sleeper lands without a roll, so any roll kept for the message is
        // cleared.
        zol_spell_clear_effect(c, FX_SLEEP | (1u << 2));
        zol_xp_roll_clear();
        zol_obj_log("combat: obj %d %s sleeps: hit, it wakes", n, zol_object_name(c));
        result = 1;
    } else if (zol_target_held(c)) {
        zol_xp_roll_clear();
        zol_obj_log("combat: obj %d %s is held: hit with no roll", n, zol_object_name(c));
        result = 1;
    } else {
        // Zero or less is a miss, 1 a hit, and 2 a hit that adds a second damage amount.
        result = zol_char_attack_roll(c, weapon);
        if (result <= 0 && misses_on)
            zol_miss_sound_player("roll", weapon);
    }
    if (result > 0 && misses_on)
        zol_combat_hit_sound(c, weapon);
    int before = c->shields >> 16;
    if (result <= 0) {
        Zol_backstab = 0;
        result_line("misses", c, result, ac, 0, before);
        miss_effects(c, weapon, point);
    } else {
        // Happens before weapon resistance is looked at, so a hit that does no damage still
        // interrupts a spell.
        zol_spell_interrupt(c, 1);
        zol_spell_creature_event(c, 0x80);
        int line = line_of(weapon);
        // A weapon with no text row counts as not magic.
        if ((Monster_info[c->id].flags & MONSTER_WEAPON_RESISTANT) && !(line >= 0 && bm_tbl_has_flag(line, "magic"))) {
            zol_xp_message("Your weapon has no effect on %s.", zol_object_display_name(c));
            zol_obj_log("combat: obj %d %s is weapon resistant", n, zol_object_name(c));
            Zol_backstab = 0;
            result_line("hits", c, result, ac, 0, before);
            miss_effects(c, weapon, point);
        } else {
            int damage = zol_char_weapon_damage(weapon, c);
            // The damage is asked for a second time, not doubled: 5 and then 3 make 8.
            if (result == 2)
                damage += zol_char_weapon_damage(weapon, c);
            zol_xp_dmg_end(damage);
            if ((p->effects & FX_CHILL_TOUCH) && !zol_spell_save(c, SAVE_SPELL)) {
                if (Monster_info[c->id].flags & MONSTER_UNDEAD) {
                    // Undead that fail the save take fear instead of extra damage, for the
                    // player's level plus 1 to 4 minutes: level 3 and a remainder of 2 give 6
                    // minutes, 360 seconds in fixed point.
                    fix t = (fix)((zol_spell_player_level(5) + zol_rand() % 4 + 1) * 60) << 16;
                    zol_spell_set_effect(c, 1u << FXB_FEAR, t, 0, 1);
                    morale_check(c);
                } else {
                    int more = zol_rand() % 4 + 1;
                    damage += more;
                    zol_xp_dmg_mod(more, "Chill Touch");
                    // The message's total was closed before the chill was added, so it is closed
                    // again with the new sum.
                    zol_xp_dmg_end(damage);
                }
            }
            Zol_backstab = 0;
            fix dealt = 0;
            if (damage >= 1) {
                // Bit 0 of the effects passes the blow to zol_spell_armor_hit before the hit
                // points are touched.
                if (c->effects & 1u)
                    zol_spell_armor_hit(c, (fix)damage << 16);
                dealt = zol_damage_creature_direct(c, p, (fix)damage << 16);
            }
            int alive = c->shields >= F1_0 && !(c->flags & (OF_SHOULD_BE_DEAD | OF_DESTROYED));
            if (alive) {
                // Poison needs a survivor and damage that got through; a blow fully absorbed does
                // not poison.
                if (dealt > 0)
                    zol_gear_poison_hit(c, p, weapon);
                result_line("hits", c, result, ac, damage, before);
                if (dealt > 0)
                    knock_back(c, weapon, point, 0);
                else
                    miss_effects(c, weapon, point);
            } else {
                result_line("hits", c, result, ac, damage, before);
                if (dealt > 0)
                    knock_back(c, weapon, point, 1);
                else
                    miss_effects(c, weapon, point);
            }
        }
    }
    // Said last, once the roll, damage and outcome are all known.
    zol_xp_roll_say(p, c);
}

// ---- The contact of a swing ----

void zol_combat_swing_contact(void)
{
    int weapon = zol_combat_weapon();
    if (!combat_attack_state(Cmb.view_state)) {
        // Leaving the attack states frees the next swing to hit.
        Cmb.smack = 0;
        return;
    }
    int first = Zol_anim_first[Cmb.view_state], next = Zol_anim_first[Cmb.view_state + 1];
    int d = Cmb.view_frame - first;
    // Contact is tested from the sixth frame of the state up to its middle. For a state from 44 to
    // 60 that is frames 50, 51 and 52; at 53 there are 7 frames left against 9 gone, and an
    // untouched swing counts as air.
    if (d < 6)
        return;
    if (next - Cmb.view_frame < d) {
        zol_combat_swing_air();
        return;
    }
    if (!zol_combat_weapon_melee(weapon))
        return;
    reach_result r;
    // Its scans keep the cylinders: nothing moves between them.
    std::memset(Bodies.have, 0, sizeof Bodies.have);
    Bodies.on = 1;
    const int tested = zol_combat_weapon_sphere(Cmb.view_frame, weapon, &r);
    // Must be off before the hit is handled, since from there on creatures can move or die.
    Bodies.on = 0;
    if (!tested) {
        zol_combat_swing_air();
        return;
    }
    object *p = ConsoleObject;
    int side = r.wall == HIT_WALL ? r.hit.hit_sidenum : -1;
    zol_obj_log("combat: test frame %d, sphere %.2f %.2f %.2f from the body, radius %.2f, wall %d side %d, object "
                "%d%s, pitch %d",
                Cmb.view_frame, zol_units(r.centre.x - p->pos.x), zol_units(r.centre.y - p->pos.y),
                zol_units(r.centre.z - p->pos.z), zol_units(r.radius), r.wall, side, r.object,
                r.view_ray ? " (view ray)" : "", (int)Zol_look_pitch);
    if (r.object >= 0) {
        const object *o = &Objects[r.object];
        double dx = zol_units(o->pos.x - p->pos.x), dz = zol_units(o->pos.z - p->pos.z);
        zol_obj_log("combat: contact obj %d at %.2f across, %.2f up from the body", r.object,
                    std::sqrt(dx * dx + dz * dz), zol_units(o->pos.y - p->pos.y));
    }
    // Without a body, a wall met on side 1 or 3 counts as air too, so grazing it neither stops the
    // swing nor sets off a trigger.
    if ((r.object < 0 && r.wall != HIT_WALL) || (r.object < 0 && (side == 1 || side == 3))) {
        zol_combat_swing_air();
        return;
    }
    Cmb.swing_touch = 1;
    if (Cmb.swing_air == 2)
        zol_miss_sound_player_stop("contact");
    Cmb.swing_air = 1;
    // With one hit per swing switched off, the block is lifted at each contact, so every tested
    // frame can strike again.
    if (!Zol_fix_one_hit)
        Cmb.smack = 0;
    // True before the middle of the state: from 44 to 60, frames 50 and 51 are early and 52 is
    // not. An early contact cuts the swing short.
    int early = 2 * Cmb.view_frame < first + next;
    if (r.object < 0) {
        int seg = r.hit.hit_segnum;
        zol_obj_log("combat: the weapon hits the wall of segment %d side %d", seg, side);
        if (early) {
            if (seg >= 0)
                zol_trig_touch(seg, side, 4, p);
            end_state_now();
        }
        return;
    }
    object *o = &Objects[r.object];
    if (o->type == OBJ_ROBOT) {
        // A downed creature does not go through zol_combat_hit_creature, so the one-collision rule
        // is applied here.
        if (zol_creature_down(o)) {
            if (!Cmb.smack) {
                Cmb.smack = 8;
                Cmb.view_goal = 10;
                zol_creature_down_swing(o, weapon);
            }
        } else if (o->anim_state != ANIM_DIE) {
            zol_combat_hit_creature(o, weapon, r.contact);
        }
    } else if (o->type == OBJ_DRESSING) {
        zol_obj_log("combat: the weapon hits scenery obj %d %s", r.object, zol_object_name(o));
        if (!zol_dressing_unbreakable(o)) {
            // At most 20 points less 100 leaves -80 or lower, so the scenery is spent before it is
            // broken, however strong it was.
            fix hp = o->shields < 20 * F1_0 ? o->shields : 20 * F1_0;
            o->shields = hp - 100 * F1_0;
            zol_break_dressing(o, p, 0);
        }
    } else if (!early) {
        return;
    }
    if (early)
        end_state_now();
}

// ---- The target hint ----

static int zol_combat_target_ok(int objnum, int weapon)
{
    // Also takes the -1 that the searches return for no target.
    if (objnum < 0 || objnum > Highest_object_index)
        return 0;
    const object *o = &Objects[objnum];
    if (!zol_valid_creature(o) || !zol_creature_is_hostile(o) || dead_flags(o) || o->shields < F1_0 ||
        o->anim_state == ANIM_DIE)
        return 0;
    // -2 stands for a spell in the hand, which weapon resistance does not concern.
    if (weapon == -2 || !(Monster_info[o->id].flags & MONSTER_WEAPON_RESISTANT))
        return 1;
    int line = line_of(weapon);
    return (line >= 0 && bm_tbl_has_flag(line, "magic")) || zol_char_launcher_magic(weapon) != 0;
}

static int zol_combat_melee_target(int weapon)
{
    int span = Zol_anim_first[7] - Zol_anim_first[6];
    if (span < 12)
        return 0;
    // The old cylinders are dropped and the body list marked unmade, as things may have moved
    // since the last hint.
    std::memset(Bodies.have, 0, sizeof Bodies.have);
    Bodies.on = Hint.on = 1;
    Hint.made = 0;
    int found = -1;
    // The same window as a real swing: a span of 16 gives i = 6, 7 and 8, frames 50 to 52.
    for (int i = 6; i <= span - i; i++) {
        reach_result r;
        if (!zol_combat_weapon_sphere(44 + i, weapon, &r))
            continue;
        if (r.object >= 0) {
            found = r.object;
            break;
        }
        // A wall ends the search, as it would end the real swing; sides 1 and 3 are passed over as
        // in zol_combat_swing_contact.
        if (r.wall == HIT_WALL && r.hit.hit_sidenum != 1 && r.hit.hit_sidenum != 3)
            break;
    }
    // The loop is left by break and not by return, so the caches are switched off whatever was
    // found.
    Bodies.on = Hint.on = 0;
    return found >= 0 ? zol_combat_target_ok(found, weapon) : 0;
}

int zol_combat_target_test(void)
{
    object *p = ConsoleObject;
    if (!p)
        return 0;
    // A spell in the hand comes before the weapon.
    if (Zol_spell_current >= 0 && zol_spell_in_hand())
        return zol_combat_target_ok(zol_spell_hint_target(), -2);
    int weapon = zol_combat_weapon();
    if (zol_combat_weapon_melee(weapon))
        return zol_combat_melee_target(weapon);
    if (zol_combat_launcher_missing(weapon))
        return 0;
    fix_vector start = p->pos;
    // The missile's path is traced from 2 units above the player's position; if that point lies in
    // no segment, the player's own is used.
    start.y += 2 * F1_0;
    int seg = find_point_seg(&start, p->segnum);
    if (seg < 0)
        seg = p->segnum;
    fix_matrix m;
    zol_combat_pitched_orient(&m);
    int t = zol_missile_path_target(&start, seg, &m.fvec, weapon, -1, zol_objnum(p), zol_missile_weapon_range(weapon));
    return zol_combat_target_ok(t, weapon);
}

// ---- The swing and reach tests ----

void zol_combat_test_swing(int objnum)
{
    if (!ConsoleObject || objnum < 0 || objnum > Highest_object_index || Objects[objnum].type != OBJ_ROBOT)
        return;
    char_attack a;
    zol_char_get_attack(&a);
    // Cleared before so that the blow is not refused, and after so that it does not block the next
    // real swing.
    Cmb.smack = 0;
    zol_combat_hit_creature(&Objects[objnum], a.weapon, Objects[objnum].pos);
    Cmb.smack = 0;
}

// The reach test at frames 50..52; the object found, -1 none.
static int reach_search(int weapon, int *wall_between)
{
    object *p = ConsoleObject;
    fix_vector E = p->pos;
    vm_vec_scale_add2(&E, &p->orientation.uvec, zol_combat_eye_height());
    fix_matrix m;
    zol_combat_pitched_orient(&m);
    for (int f = 50; f <= 52; f++) {
        reach_result r;
        if (!zol_combat_weapon_sphere(f, weapon, &r))
            continue;
        // Given along the pitched view axes from the eye, so the log reads the same whichever way
        // the player faces.
        fix_vector c = sub(r.centre, E), e = sub(r.far_point, E);
        zol_char_log("swing %d: frame %d center %.2f %.2f %.2f end %.2f %.2f %.2f (right up forward from the eye), r "
                     "%.2f, wall %d side %d, object %d%s",
                     f - 50, f, zol_units(vm_vec_dot(&c, &m.rvec)), zol_units(vm_vec_dot(&c, &m.uvec)),
                     zol_units(vm_vec_dot(&c, &m.fvec)), zol_units(vm_vec_dot(&e, &m.rvec)),
                     zol_units(vm_vec_dot(&e, &m.uvec)), zol_units(vm_vec_dot(&e, &m.fvec)), zol_units(r.radius),
                     r.wall, r.wall == HIT_WALL ? r.hit.hit_sidenum : -1, r.object, r.view_ray ? " (view ray)" : "");
        if (r.object >= 0)
            return r.object;
        // wall_between is written just here, so the caller has to set it to 0 first.
        if (r.wall == HIT_WALL && r.hit.hit_sidenum != 1 && r.hit.hit_sidenum != 3) {
            *wall_between = 1;
            return -1;
        }
    }
    return -1;
}

void zol_combat_reach_test(int objnum, int mode)
{
    object *p = ConsoleObject;
    if (!p || objnum < 0 || objnum > Highest_object_index)
        return;
    object *o = &Objects[objnum];
    fix_vector d = sub(o->pos, p->pos);
    fix_vector flat{d.x, 0, d.z};
    fix horizontal = vm_vec_mag_quick(&flat);
    // A target straight above or below gives no direction to face, so the player's heading is
    // kept. The new heading and pitch are not put back afterwards.
    if (horizontal > F1_0 / 256) {
        fix_matrix m;
        vm_vector_2_matrix(&m, &flat, nullptr, nullptr);
        p->orientation = m;
    }
    int pitch = 0;
    fix eye = zol_combat_eye_height();
    if (mode == 0) {
        // Mode 0 aims at the target's position: an eye 2 units higher at 2 units distance gives 45
        // degrees, 0x2000 of a 65536 turn. The next step holds it within about 67 degrees up or
        // down; modes 2 and 3 use those limits, and other modes look level.
        double a = std::atan2(zol_units(p->pos.y + eye - o->pos.y), zol_units(horizontal > 0 ? horizontal : 1));
        pitch = (int)(a / (2 * M_PI) * 65536.0);
        pitch = pitch < -0x3000 ? -0x3000 : pitch > 0x2FA0 ? 0x2FA0 : pitch;
    } else if (mode == 2) {
        pitch = -0x3000;
    } else if (mode == 3) {
        pitch = 0x2FA0;
    }
    zol_combat_set_pitch(pitch);
    int weapon = zol_combat_weapon();
    int wall = 0, wall_orig = 0;
    int found = reach_search(weapon, &wall);
    int saved = Zol_fix_swing_pitch;
    // The search is made again with the setting off so that the log can show both results; the
    // saved value must be put back before the hint is asked below.
    Zol_fix_swing_pitch = 0;
    int orig = reach_search(weapon, &wall_orig);
    Zol_fix_swing_pitch = saved;
    int seg = find_point_seg(&p->pos, p->segnum);
    int between = attack_wall_between(&p->pos, seg, o, zol_objnum(p));
    fix_matrix m;
    zol_combat_pitched_orient(&m);
    fix_vector start = p->pos;
    start.y += 2 * F1_0;
    int mt = zol_missile_path_target(&start, p->segnum, &m.fvec, weapon < 0 ? 0 : weapon, -1, zol_objnum(p),
                                     100 * F1_0);
    fix r, hh;
    zol_get_body_size(o, &r, &hh);
    fix_vector E = p->pos;
    vm_vec_scale_add2(&E, &p->orientation.uvec, eye);
    zol_char_log(
        "reach %d: %s id %d dist %.2f wall %d contact %d missile %d hint %d hurt %d up %.2f seg %d pitch %d mode "
        "%d orig %d top %.2f eyedist %.2f",
        objnum, zol_object_name(o), o->id, zol_units(vm_vec_dist_quick(&o->pos, &p->pos)), between, found, mt,
        zol_combat_melee_target(weapon), zol_combat_target_ok(objnum, weapon), zol_units(o->pos.y - p->pos.y),
        p->segnum, (int)Zol_look_pitch, mode, orig, zol_units(o->pos.y + hh - E.y),
        zol_units(vm_vec_dist_quick(&o->pos, &E)));
}
