// The body tests of the vector cast: cylinders, the walking player's
// capsule and the oriented cylinder of a model.
#include "engine/world/fvi_body.h"

#include <cmath>
#include <cstdlib>

#include "engine/data/polyobj.h"
#include "engine/data/tblrpg.h"
#include "engine/world/fvi.h"
#include "engine/world/object.h"
#include "engine/world/rphooks.h"
#include "engine/world/solid.h"

int Zol_fix_item_reach = 1;
int Zol_fix_rat_hit = 1;
int Zol_fix_body_ray = 1;

// Below this (63/65536) a length or a cosine counts as zero.
constexpr double BODY_EPSILON = 0.000961;
// A horizontal move of at most this many raw units is a standing test.
constexpr fix SHORT_MOVE = 15;

// Both y components are zeroed first, so height never enters the distance and callers must test it
// themselves.
static int64_t flat_dist(const fix_vector *a, const fix_vector *b)
{
    fix_vector fa{a->x, 0, a->z}, fb{b->x, 0, b->z};
    return vm_vec_dist(&fa, &fb);
}

// The sphere test in the horizontal plane; the hit point in 3D along the move.
static fix sphere_2d(fix_vector *hit, const fix_vector *p0, const fix_vector *p1, const fix_vector *centre, fix r)
{
    fix_vector q0{p0->x, 0, p0->z}, q1{p1->x, 0, p1->z}, c{centre->x, 0, centre->z};
    // The length of the flattened move, because u below is also measured along the flattened move;
    // the full 3D length would give the wrong fraction.
    fix len = vm_vec_dist(&q1, &q0);
    if (len > SHORT_MOVE) {
        fix_vector flat_hit;
        fix u = check_vector_to_sphere_1(&flat_hit, &q0, &q1, &c, r);
        if (!u)
            return 0;
        // u / len is the fraction of the move done at the hit, applied to y as well. With len 20
        // units, u 5 and a rise of 10, the hit lies 2.5 above p0. The products are taken in 64
        // bits because two fix values multiplied can exceed 32.
        hit->x = (fix)(p0->x + ((int64_t)p1->x - p0->x) * u / len);
        hit->y = (fix)(p0->y + ((int64_t)p1->y - p0->y) * u / len);
        hit->z = (fix)(p0->z + ((int64_t)p1->z - p0->z) * u / len);
        return u;
    }
    // With almost no horizontal move there is no usable direction or divisor, so only an overlap
    // at p0 counts. It returns 1, since 0 means a miss.
    if (flat_dist(p0, centre) <= r) {
        *hit = *p0;
        return 1;
    }
    return 0;
}

static int is_body_type(const object *obj)
{
    return obj->type == OBJ_ROBOT || obj->type == OBJ_PLAYER;
}

// 1 when the object goes on to the body test (step by step as the rules
// read); 0 for no hit. *plain is set when the plain sphere decides.
static int body_candidate(const object *obj, const object *mover, int *plain)
{
    int mover_player = mover && mover->type == OBJ_PLAYER;
    *plain = 0;
    // The mover is not the player here: zol_body_cast_test deals with the player's items under the
    // same condition before it calls this.
    if (Fvi_zol_capsule && Zol_fix_item_reach && obj->render_type == RT_ITEM) {
        // The player's own capsule test of items is made by the caller.
        if (!is_body_type(obj)) {
            if (obj->type == OBJ_DRESSING)
                return 0;
            *plain = 1;
            return 1;
        }
        return obj->type == OBJ_PLAYER;
    }
    if (!is_body_type(obj)) {
        if (obj->type != OBJ_DRESSING) {
            *plain = 1;
            return 1;
        }
        if (obj->render_type != RT_POLYOBJ || zol_dressing_pass_through(obj->id))
            return 0;
        // Scenery drops out for the walking player while zol_solid_on() is non-zero; other movers
        // still test it.
        return !(Fvi_zol_capsule && mover_player && zol_solid_on());
    }
    if (obj->render_type != RT_POLYOBJ)
        return obj->type == OBJ_PLAYER;
    if (obj->type == OBJ_ROBOT) {
        // This comes before the OF_ZOL_MARK check on purpose of order: a marked pass-through
        // creature can still be hit by the player's attack, while other marked creatures cannot.
        int pass = zol_monster_pass_through(obj->id);
        if (pass)
            return Fvi_zol_player_attack && Zol_fix_rat_hit;
        if (obj->flags & OF_ZOL_MARK)
            return 0;
    }
    return 1;
}

fix zol_body_cast_test(fix_vector *intp, const fix_vector *p0, const fix_vector *p1, fix rad, object *obj,
                       object *mover)
{
    if (obj->flags & (OF_SHOULD_BE_DEAD | OF_DESTROYED))
        return 0;
    int mover_player = mover && mover->type == OBJ_PLAYER;

    // Items on the floor within the walking player's reach.
    if (Fvi_zol_capsule && Zol_fix_item_reach && obj->render_type == RT_ITEM && mover_player) {
        fix_vector hit;
        fix u = sphere_2d(&hit, p0, p1, &obj->pos, rad + obj->size);
        if (!u)
            return 0;
        int64_t y = obj->pos.y;
        // The item's own size widens the reach at both ends. With hit.y 10, cap_down 3, cap_up 1
        // and size 1, an item from y 6 to y 12 is accepted.
        if (y < (int64_t)hit.y - Fvi_zol_cap_down - obj->size || y > (int64_t)hit.y + Fvi_zol_cap_up + obj->size)
            return 0;
        *intp = hit;
        return u;
    }

    int plain;
    if (!body_candidate(obj, mover, &plain))
        return 0;
    if (plain)
        return check_vector_to_sphere_1(intp, p0, p1, &obj->pos, rad + obj->size);

    fix_vector c;
    fix r, h;
    Rpobj.body_cylinder(obj, &c, &r, &h);
    fix reach = rad + r;
    fix_vector hit;
    fix u;
    // Being inside the circle is not yet a hit: a start far above or below the body still fails
    // the height test that follows.
    if (Fvi_zol_inside_hits && flat_dist(p0, &c) <= reach) {
        hit = *p0;
        u = 1;
    } else {
        u = sphere_2d(&hit, p0, p1, &c, reach);
        if (!u)
            return 0;
    }

    int64_t top = (int64_t)c.y + h, bottom = (int64_t)c.y - h;
    // The capsule reaches unequally up and down from the hit point, so the two vertical spans are
    // compared end by end; spans that just touch count as a hit.
    if (Fvi_zol_capsule && mover_player) {
        if (top < (int64_t)hit.y - Fvi_zol_cap_down || (int64_t)hit.y + Fvi_zol_cap_up < bottom)
            return 0;
    } else {
        fix m = rad;
        // A creature or player as mover brings its own half height in place of the cast radius;
        // its body radius is fetched but not used, the horizontal reach staying rad + r.
        if (mover && is_body_type(mover)) {
            fix mover_r;
            Rpobj.body_size(mover, &mover_r, &m);
        }
        // Two upright bodies overlap while their centres are no further apart than the sum of
        // their half heights: with m 2 and h 3, a gap of 5 hits and anything more misses.
        if ((int64_t)m + h < std::llabs((int64_t)hit.y - c.y))
            return 0;
    }
    *intp = hit;
    return u;
}

fix zol_object_hit_test(fix_vector *intp, const fix_vector *p0, const fix_vector *p1, fix rad, object *obj,
                        object *mover)
{
    // The old value is put back rather than cleared, so a mode already set around this call stays
    // in force.
    int saved = Fvi_zol_inside_hits;
    Fvi_zol_inside_hits = 1;
    fix r = zol_body_cast_test(intp, p0, p1, rad, obj, mover);
    Fvi_zol_inside_hits = saved;
    return r;
}

namespace {
struct dvec {
    double x, y, z;
};
dvec operator+(dvec a, dvec b)
{
    return {a.x + b.x, a.y + b.y, a.z + b.z};
}
dvec operator-(dvec a, dvec b)
{
    return {a.x - b.x, a.y - b.y, a.z - b.z};
}
dvec operator*(dvec a, double k)
{
    return {a.x * k, a.y * k, a.z * k};
}
double dot(dvec a, dvec b)
{
    return a.x * b.x + a.y * b.y + a.z * b.z;
}
dvec cross(dvec a, dvec b)
{
    return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}
double length(dvec a)
{
    return std::sqrt(dot(a, a));
}
dvec world(const fix_vector &v)
{
    return {v.x / 65536.0, v.y / 65536.0, v.z / 65536.0};
}

fix to_fix(double v)
{
    return fix_from_units(v);
}

fix_vector to_fix(dvec v)
{
    return fix_vector{to_fix(v.x), to_fix(v.y), to_fix(v.z)};
}
} // namespace

// The half height of the body for the object's animation frame.
static fix model_half_height(const polymodel *pm, const object *obj)
{
    if ((pm->flags & POF_TORSO) && pm->torso_height && pm->n_frames > 0) {
        // A frame number outside the model's table falls back to frame 0, which keeps the index in
        // range.
        int f = obj->anim_frame;
        if (f < 0 || f >= pm->n_frames)
            f = 0;
        return pm->torso_height[f];
    }
    return pm->body_height ? pm->body_height[0] : 0;
}

// The cylinder is the overlap of an endless tube around the axis and the slab between its two end
// caps. Each gives an interval of distance along the move, and the body is hit where the intervals
// overlap.
fix zol_body_query_test(fix_vector *intp, const fix_vector *p0, const fix_vector *p1, fix rad, fix add, object *obj)
{
    if (obj->flags & (OF_SHOULD_BE_DEAD | OF_DESTROYED))
        return 0;
    int creature = obj->type == OBJ_ROBOT;
    int attack = Fvi_zol_player_attack && Zol_fix_rat_hit;
    if (obj->flags & OF_ZOL_MARK) {
        if (!creature || !zol_monster_pass_through(obj->id) || !attack)
            return 0;
    } else {
        if (obj->type == OBJ_DRESSING && zol_dressing_pass_through(obj->id))
            return 0;
        if (creature && zol_monster_pass_through(obj->id) && !attack)
            return 0;
    }

    const polymodel *pm = obj_model(obj);
    if (!pm || !(pm->flags & POF_BODY) || !pm->body_radius)
        return check_vector_to_sphere_1(intp, p0, p1, &obj->pos, rad + obj->size);

    double R = ((double)rad + pm->body_radius[0]) / 65536.0;
    double H = ((double)add + model_half_height(pm, obj)) / 65536.0;
    // The axis from the y components of the three rows, as the layer builds it.
    dvec a = world(fix_vector{obj->orientation.rvec.y, obj->orientation.uvec.y, obj->orientation.fvec.y});
    double alen = length(a);
    // The axis must have unit length for the projections below; a zero axis becomes the vertical
    // one instead of dividing by zero.
    a = alen > 0 ? a * (1.0 / alen) : dvec{0, 1, 0};
    dvec c = world(obj->pos), q0 = world(*p0), q1 = world(*p1);

    dvec s = q0 - c;
    // Splits the start's offset from the centre into a part along the axis, compared with H, and a
    // part across it, compared with R.
    double along = dot(s, a);
    dvec radial = s - a * along;
    double rdist = length(radial);
    if (std::fabs(along) < H && rdist < R) {
        // A start inside is moved out to distance R from the centre, level with the centre along
        // the axis. The return value is then R, not a distance travelled.
        dvec hit = rdist > 0 ? c + radial * (R / rdist) : c;
        *intp = to_fix(hit);
        fix r = to_fix(R);
        return r > 1 ? r : 1;
    }

    dvec d = q1 - q0;
    double dl = length(d);
    if (dl < BODY_EPSILON || dot(c - q0, d) < 0)
        return 0;
    dvec dn = d * (1.0 / dl);

    // Unbounded until narrowed, so a move parallel to the axis leaves the caps alone to decide.
    double tr0 = -INFINITY, tr1 = INFINITY;
    dvec ad = cross(a, dn);
    double adl = length(ad);
    if (adl < BODY_EPSILON) {
        if (rdist > R)
            return 0;
    } else {
        dvec nn = ad * (1.0 / adl);
        // The shortest distance between the move's line and the axis; at R or more the line never
        // enters the tube.
        double dist = std::fabs(dot(s, nn));
        if (dist >= R)
            return 0;
        double b = dot(dn, a);
        // The distance along the move to its closest approach to the axis. The divisor equals adl
        // squared, which the parallel case above has kept away from zero.
        double tm = (b * dot(a, s) - dot(dn, s)) / (1 - b * b);
        dvec o = cross(a, nn);
        double don = std::fabs(dot(dn, o));
        if (don < BODY_EPSILON)
            return 0;
        // Half the chord through the tube, stretched by the slant of the move. With R 5 and dist 3
        // the half chord is 4; at don 0.5 it becomes 8 along the move.
        double k = std::sqrt(R * R - dist * dist) / don;
        tr0 = tm - k;
        tr1 = tm + k;
        if (tr1 < 0)
            return 0;
        // The start is already within the tube's radius but beyond a cap, so the only way in is
        // through that cap, which is open to missiles alone.
        if (tr0 < 0 && !(Fvi_zol_missile && Zol_fix_body_ray))
            return 0;
    }

    double ta0 = -INFINITY, ta1 = INFINITY;
    double da = dot(dn, a);
    if (std::fabs(da) < BODY_EPSILON) {
        if (!(-H < along && along < H))
            return 0;
    } else {
        ta0 = (-H - along) / da;
        ta1 = (H - along) / da;
        // Moving against the axis meets the far cap first in this order. With H 2, along 6 and da
        // -1 the values are 8 and 4, swapped to 4 and 8.
        if (ta0 > ta1) {
            double t = ta0;
            ta0 = ta1;
            ta1 = t;
        }
    }
    // The body is entered once both intervals have begun and left when either ends: tube 3 to 9
    // and caps 4 to 8 give entry 4, through a cap. An entry beyond dl lies past p1.
    double entry = tr0 > ta0 ? tr0 : ta0;
    double exit = tr1 < ta1 ? tr1 : ta1;
    if (entry > exit || entry < 0 || exit < 0 || entry > dl)
        return 0;
    *intp = to_fix(q0 + dn * entry);
    fix r = to_fix(entry);
    // A hit closer than one raw unit would round to 0 and read as a miss, hence the minimum of 1.
    return r > 1 ? r : 1;
}
