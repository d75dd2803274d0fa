// Solid scenery bodies: building them and the four searches.
#include "engine/world/solid.h"

#include <cmath>
#include <utility>

#include "engine/base/settings.h"
#include "engine/data/tblrpg.h"
#include "engine/world/gamestate.h"
#include "engine/world/object.h"
#include "engine/world/rphooks.h"
#include "engine/world/walkphys.h"

// Treats scenery as upright boxes or cylinders and answers every question about them as a
// horizontal footprint test plus a separate height test. The searches walk the object list, drop
// unsuitable or distant objects, build a fresh body on the stack and keep the best candidate, so
// no body is cached between calls. A cylinder is a box shrunk to a point plus a radius, which lets
// one distance function serve both shapes. Fixed-point input becomes double on the way in and
// fixed-point again on the way out. The searches do not consult zol_solid_on themselves.
constexpr fix UPRIGHT_Y = 0xE665; // upright within about 26 degrees
constexpr double SEARCH_MARGIN = 4.0;
constexpr double INSIDE_SLACK = 0.001;
// Feet no more than this far below a top count as being at the top, not against the side; the
// sweep and the overlap search must use the same band, or one would push where the other lets
// pass.
constexpr double TOP_BAND = 1.5;
constexpr double MIN_OVERLAP = 0.0625;
// Later than any real contact, since those lie in 0..1 of the move.
constexpr double NO_TIME = 2.0;

namespace {

double units(fix v)
{
    return v / 65536.0;
}

fix to_fix(double v)
{
    return fix_from_units(v);
}

// ---- Box axes and the footprint ----

// A point of the footprint's plane in the box's axes.
struct local {
    double u, v;
};

local to_box(const solid_body &b, double x, double z)
{
    double sx = x - b.cx, sz = z - b.cz;
    return {sx * b.ux + sz * b.uz, sx * b.vx + sz * b.vz};
}

// A direction has no origin, so the centre is not subtracted as it is in to_box.
local dir_to_box(const solid_body &b, double x, double z)
{
    return {x * b.ux + z * b.uz, x * b.vx + z * b.vz};
}

// The footprint distance of a point in box axes (negative inside) and the
// outward normal in box axes.
double footprint(const solid_body &b, local p, local *n)
{
    // Signed excess past the nearer edge on each axis, 0 between the edges. With u in -2..2 and v
    // in -1..1, the point (5, 5) gives du 3, dv 4, distance 5 and normal (0.6, 0.8).
    double du = p.u < b.umin ? p.u - b.umin : p.u > b.umax ? p.u - b.umax : 0;
    double dv = p.v < b.vmin ? p.v - b.vmin : p.v > b.vmax ? p.v - b.vmax : 0;
    if (du != 0 || dv != 0) {
        double d = std::sqrt(du * du + dv * dv);
        *n = {du / d, dv / d};
        return d;
    }
    // On a cylinder's axis no direction is nearest, so the first axis is chosen and the normal
    // keeps unit length.
    if (b.umin == 0 && b.umax == 0 && b.vmin == 0 && b.vmax == 0 && p.u == 0 && p.v == 0) {
        *n = {1, 0};
        return 0;
    }
    // The nearest edge: u edges before v edges, the low edge before the high.
    double best = p.u - b.umin;
    *n = {-1, 0};
    // The strict comparisons keep the earlier edge on a tie. In the box -2..2 by -1..1 the point
    // (1.5, 0) is 0.5 from the high u edge, so the result is -0.5 with normal (1, 0).
    if (b.umax - p.u < best)
        best = b.umax - p.u, *n = {1, 0};
    if (p.v - b.vmin < best)
        best = p.v - b.vmin, *n = {0, -1};
    if (b.vmax - p.v < best)
        best = b.vmax - p.v, *n = {0, 1};
    return -best;
}

void normal_to_world(const solid_body &b, local n, double *x, double *z)
{
    *x = n.u * b.ux + n.v * b.vx;
    *z = n.u * b.uz + n.v * b.vz;
}

// ---- Building bodies ----

int is_solid_object(const object *obj)
{
    return obj->type == OBJ_DRESSING && obj->render_type == RT_POLYOBJ &&
           !(obj->flags & (OF_SHOULD_BE_DEAD | OF_DESTROYED)) && !zol_dressing_pass_through(obj->id);
}

int build(const object *obj, solid_body *b)
{
    // Begins as a point footprint on the world axes at the object's position; the branches below
    // overwrite what their shape needs, and a cylinder keeps the zero box.
    b->cx = units(obj->pos.x);
    b->cz = units(obj->pos.z);
    b->ux = 1, b->uz = 0, b->vx = 0, b->vz = 1;
    b->umin = b->vmin = b->umax = b->vmax = 0;
    b->radius = 0;
    fix_vector lo, hi;
    // A box needs a model, a nearly upright pose and a model box; failing any of these the object
    // becomes a cylinder.
    if (obj_model(obj) && obj->orientation.uvec.y > UPRIGHT_Y && Rpobj.model_box(obj, -1, &lo, &hi)) {
        const fix_matrix &m = obj->orientation;
        double rl = std::hypot(units(m.rvec.x), units(m.rvec.z));
        double fl = std::hypot(units(m.fvec.x), units(m.fvec.z));
        // Flattening a tilted axis shortens it, so each is divided by its horizontal length to
        // keep footprint distances in world units. If either is nearly zero, the world axes stay.
        if (rl > 1e-6 && fl > 1e-6) {
            b->ux = units(m.rvec.x) / rl, b->uz = units(m.rvec.z) / rl;
            b->vx = units(m.fvec.x) / fl, b->vz = units(m.fvec.z) / fl;
        }
        b->umin = units(lo.x), b->vmin = units(lo.z);
        b->umax = units(hi.x), b->vmax = units(hi.z);
        b->bottom = units(obj->pos.y) + units(lo.y);
        b->top = units(obj->pos.y) + units(hi.y);
    } else {
        fix_vector c;
        fix r, h;
        Rpobj.body_cylinder(obj, &c, &r, &h);
        b->cx = units(c.x), b->cz = units(c.z);
        b->radius = units(r);
        // h is half the height: it is measured both ways from the centre.
        b->bottom = units(c.y) - units(h);
        b->top = units(c.y) + units(h);
    }
    // A body without positive height is refused, though its fields have been written by then.
    return b->bottom < b->top;
}

// Within reach horizontally: the quick test before a body is built.
int near_object(const object *obj, double x, double z, double reach)
{
    double dx = units(obj->pos.x) - x, dz = units(obj->pos.z) - z;
    // Twice the object's size leaves room around its position; comparing squares avoids a root for
    // each object.
    double r = 2 * units(obj->size) + reach;
    return dx * dx + dz * dz < r * r;
}

// ---- Contacts of a moving disc ----

// The entry of a moving point into a rectangle: time and normal (box
// axes); 0 when it does not enter within the move.
int rect_entry(local s, local m, double u0, double u1, double v0, double v1, double *t, local *n)
{
    // Each axis gives the span of time spent between its two edges; the point is inside from the
    // latest entry to the earliest exit. For u 0..4, v 0..2, start (-2, 1) and move (4, 0), u
    // gives 0.5 to 1.5, so entry is at 0.5 with normal (-1, 0).
    double enter = -INFINITY, leave = INFINITY;
    int axis = -1;
    const double lo[2] = {u0, v0}, hi[2] = {u1, v1}, sp[2] = {s.u, s.v}, mv[2] = {m.u, m.v};
    for (int k = 0; k < 2; k++) {
        // Without motion on this axis a division would blow up; the point must already lie
        // strictly between the edges, so sliding exactly along an edge is no hit.
        if (std::fabs(mv[k]) < 1e-12) {
            if (!(sp[k] > lo[k] && sp[k] < hi[k]))
                return 0;
            continue;
        }
        double ta = (lo[k] - sp[k]) / mv[k], tb = (hi[k] - sp[k]) / mv[k];
        if (ta > tb)
            std::swap(ta, tb);
        if (ta > enter)
            enter = ta, axis = k;
        if (tb < leave)
            leave = tb;
    }
    // A negative entry time means the point began inside or has already passed; an axis of -1
    // means that it does not move at all.
    if (axis < 0 || enter < 0 || enter > 1 || enter > leave)
        return 0;
    double sign = mv[axis] > 0 ? 1 : -1;
    *n = axis == 0 ? local{-sign, 0} : local{0, -sign};
    *t = enter;
    return 1;
}

// The horizontal contact of a moving disc of radius R with the footprint:
// time and normal (box axes); 0 none.
int footprint_contact(const solid_body &b, local s, local m, double R, double *t, local *n)
{
    local fn;
    double d = footprint(b, s, &fn);
    // Already overlapping: contact at once, with the way out as the normal. The slack keeps a disc
    // that merely touches from counting as inside.
    if (d < R - INSIDE_SLACK) {
        *t = 0;
        *n = fn;
        return 1;
    }
    int found = 0;
    double best = INFINITY;
    double tt;
    local nn;
    // A disc against a box equals its centre against the box grown by R: two rectangles, each
    // widened along one axis, and a circle at each corner. A cylinder has no extent, so both
    // rectangles are skipped and its four equal corners act as one circle.
    if (b.vmax > b.vmin && rect_entry(s, m, b.umin - R, b.umax + R, b.vmin, b.vmax, &tt, &nn) && tt < best)
        best = tt, *n = nn, found = 1;
    if (b.umax > b.umin && rect_entry(s, m, b.umin, b.umax, b.vmin - R, b.vmax + R, &tt, &nn) && tt < best)
        best = tt, *n = nn, found = 1;
    double mm = m.u * m.u + m.v * m.v;
    if (mm >= 1e-18) {
        const local corners[4] = {{b.umin, b.vmin}, {b.umax, b.vmin}, {b.umin, b.vmax}, {b.umax, b.vmax}};
        for (const local &c : corners) {
            local w{s.u - c.u, s.v - c.v};
            double ww = w.u * w.u + w.v * w.v;
            double bb = m.u * w.u + m.v * w.v;
            // Starting within the circle or not approaching the corner cannot give a new entry.
            if (ww <= R * R || bb >= 0)
                continue;
            double disc = bb * bb - mm * (ww - R * R);
            if (disc < 0)
                continue;
            // The smaller root of |w + m*t| = R is the entry. With R 1, w (-3, 0) and m (4, 0),
            // disc is 16 and tc is (12 - 4) / 16 = 0.5. The offset then has length R, so dividing
            // by R gives a unit normal.
            double tc = (-bb - std::sqrt(disc)) / mm;
            if (tc < 0 || tc > 1 || tc >= best)
                continue;
            best = tc;
            *n = {(w.u + m.u * tc) / R, (w.v + m.v * tc) / R};
            found = 1;
        }
    }
    if (found)
        *t = best;
    return found;
}

} // namespace

// ---- The searches ----

int zol_solid_on(void)
{
    return Zol_improved_physics && Zol_player_walk && Zol_objects_enabled ? 1 : 0;
}

int zol_solid_is(const object *obj)
{
    solid_body b;
    return is_solid_object(obj) && build(obj, &b);
}

int zol_solid_get(const object *obj, solid_body *body)
{
    // The body may be filled even when the result is 0, so the result must be tested before the
    // body is used.
    return is_solid_object(obj) && build(obj, body);
}

int zol_solid_inside(const solid_body *body, double x, double z, double r)
{
    local n;
    return footprint(*body, to_box(*body, x, z), &n) < r + body->radius;
}

int zol_solid_sweep(const fix_vector *start, const fix_vector *move, fix radius, fix down, fix up, fix *fraction,
                    fix_vector *normal, int *kind)
{
    double sx = units(start->x), sy = units(start->y), sz = units(start->z);
    double mx = units(move->x), my = units(move->y), mz = units(move->z);
    double rad = units(radius);
    double reach = std::hypot(mx, mz) + rad + SEARCH_MARGIN;
    double bottom0 = sy - units(down), top0 = sy + units(up);
    double best = NO_TIME, bnx = 0, bny = 0, bnz = 0;
    int best_obj = -1, best_kind = 0;
    for (int i = 0; i <= Highest_object_index; i++) {
        const object *obj = &Objects[i];
        if (obj->type == OBJ_NONE || !is_solid_object(obj) || !near_object(obj, sx, sz, reach))
            continue;
        solid_body b;
        if (!build(obj, &b))
            continue;
        double R = rad + b.radius;
        local s = to_box(b, sx, sz), m = dir_to_box(b, mx, mz), n;
        double t;
        if (!footprint_contact(b, s, m, R, &t, &n))
            continue;
        // Heights at the moment the footprints meet decide whether this is a top, an underside or
        // a side.
        double bottom = bottom0 + my * t, top = top0 + my * t;
        double time, nx = 0, ny = 0, nz = 0;
        int k;
        if (bottom >= b.top - TOP_BAND) {
            // Feet at or above the band hit only when the move takes them down past the top;
            // otherwise the body passes over.
            if (!(my < 0 && bottom0 + my < b.top))
                continue;
            // The landing waits for both footprint and height. With the top at 0, feet at 3, my -4
            // and t 0.25, the time is max(0.25, 0.75) = 0.75. The footprint is tested again there
            // because the disc may have crossed it and left.
            time = bottom <= b.top ? t : std::fmax(t, (b.top - bottom0) / my);
            if (time > 1 || !zol_solid_inside(&b, sx + mx * time, sz + mz * time, rad))
                continue;
            k = SOLID_TOP, ny = 1;
        } else if (top <= b.bottom + INSIDE_SLACK) {
            if (!(my > 0 && top0 + my > b.bottom))
                continue;
            time = top >= b.bottom ? t : std::fmax(t, (b.bottom - top0) / my);
            if (time > 1 || !zol_solid_inside(&b, sx + mx * time, sz + mz * time, rad))
                continue;
            k = SOLID_BOTTOM, ny = -1;
        } else {
            normal_to_world(b, n, &nx, &nz);
            if (t == 0) {
                local fn;
                // A body already inside may move outward or along the side; stopping it at time 0
                // would hold it there.
                if (footprint(b, s, &fn) < R - INSIDE_SLACK && mx * nx + mz * nz >= 0)
                    continue;
            }
            time = t;
            k = SOLID_SIDE;
        }
        // Equal times keep the lower object number.
        if (time < best) {
            best = time, best_obj = i, best_kind = k;
            bnx = nx, bny = ny, bnz = nz;
        }
    }
    if (best_obj < 0)
        return -1;
    *fraction = to_fix(best);
    *normal = fix_vector{to_fix(bnx), to_fix(bny), to_fix(bnz)};
    *kind = best_kind;
    return best_obj;
}

int zol_solid_support(const fix_vector *pos, fix radius, fix lo, fix hi, fix *height, fix_vector *normal, fix *distance)
{
    double x = units(pos->x), z = units(pos->z), rad = units(radius);
    double l = units(lo), h = units(hi);
    int best_obj = -1;
    double best_top = 0, best_d = 0, bnx = 0, bnz = 0;
    for (int i = 0; i <= Highest_object_index; i++) {
        const object *obj = &Objects[i];
        if (obj->type == OBJ_NONE || !is_solid_object(obj) || !near_object(obj, x, z, rad + SEARCH_MARGIN))
            continue;
        solid_body b;
        // lo and hi are absolute heights, not offsets from pos.
        if (!build(obj, &b) || b.top < l || b.top > h)
            continue;
        local n;
        double d = footprint(b, to_box(b, x, z), &n) - b.radius;
        if (d >= rad || (best_obj >= 0 && b.top <= best_top))
            continue;
        // A negative d means the axis is over the footprint, which is reported as distance 0.
        best_obj = i, best_top = b.top, best_d = d > 0 ? d : 0;
        normal_to_world(b, n, &bnx, &bnz);
    }
    if (best_obj < 0)
        return -1;
    *height = to_fix(best_top);
    *distance = to_fix(best_d);
    *normal = fix_vector{to_fix(bnx), 0, to_fix(bnz)};
    return best_obj;
}

int zol_solid_overlap(const fix_vector *pos, fix radius, fix down, fix up, fix_vector *normal, fix *depth)
{
    double x = units(pos->x), y = units(pos->y), z = units(pos->z), rad = units(radius);
    double lo = y - units(down), hi = y + units(up);
    int best_obj = -1;
    // Starting at the minimum makes shallower overlaps lose the comparison below.
    double best = MIN_OVERLAP, bnx = 0, bnz = 0;
    for (int i = 0; i <= Highest_object_index; i++) {
        const object *obj = &Objects[i];
        if (obj->type == OBJ_NONE || !is_solid_object(obj) || !near_object(obj, x, z, rad + SEARCH_MARGIN))
            continue;
        solid_body b;
        // Feet within the top band are left to the support search, and a head just touching the
        // underside is not pushed sideways.
        if (!build(obj, &b) || !(lo < b.top - TOP_BAND && b.bottom + INSIDE_SLACK < hi))
            continue;
        local n;
        // Depth is the summed radii less the axis distance: radius 3 and rad 2 at distance 4
        // overlap by 1.
        double d = b.radius + rad - footprint(b, to_box(b, x, z), &n);
        if (d <= best)
            continue;
        best = d, best_obj = i;
        normal_to_world(b, n, &bnx, &bnz);
    }
    if (best_obj < 0)
        return -1;
    *normal = fix_vector{to_fix(bnx), 0, to_fix(bnz)};
    *depth = to_fix(best);
    return best_obj;
}
