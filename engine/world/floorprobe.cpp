// The floor probe of the walking body and its floor distance.
#include "engine/world/floorprobe.h"

#include <cmath>
#include <cstdlib>

#include "engine/base/settings.h"
#include "engine/world/fvi.h"
#include "engine/world/object.h"
#include "engine/world/playerbody.h"
#include "engine/world/segment.h"
#include "engine/world/solid.h"
#include "engine/world/walkphys.h"
#include "engine/world/walls.h"

// Measures how far a walking body's feet are from the floor. With the improved walking physics,
// zol_get_floor_dist runs zol_floor_probe, which gathers the segments around the body, tests floor
// faces under its axis and then edges under its rounded bottom; a solid object may then take over
// as the higher support. Otherwise a single downward cast gives the distance. The probe's support
// is left in Zol_cap_sup and the object stood on in Zol_stand_obj.
zol_cap_support Zol_cap_sup;
int Zol_stand_obj = -1;

static fix Last_floor_dist; // the last result

constexpr int PROBE_MAX_SEGS = 48;
constexpr int PROBE_MAX_TRIS = 128;
constexpr int PROBE_ROUNDS = 40;
// A face counts as floor when its normal's y is above this, which admits slopes up to about 84
// degrees.
constexpr double FLOOR_MIN_NY = 0.1;
constexpr double PROBE_SEARCH = 8.0; // below the feet
constexpr double STORE_MARGIN = 0.05;
constexpr double FACE_LOOK = 0.05; // past an edge toward the axis
// The largest height difference at which a face beside an edge still counts as continuing it.
constexpr double FACE_SAME = 0.16;
constexpr double MAX_STEEPNESS = 1000.0;
constexpr double RIM_STEEPNESS = 1000000.0;
constexpr fix TOUCH = 6552;          // 0.1
constexpr fix STEP_REACH = 0x58000;  // 5.5
constexpr fix SOLID_ABOVE = 0x18000; // 1.5

namespace {

struct dv {
    double x, y, z;
};

dv operator-(dv a, dv b)
{
    return {a.x - b.x, a.y - b.y, a.z - b.z};
}
dv cross(dv a, dv b)
{
    return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}
double dot(dv a, dv b)
{
    return a.x * b.x + a.y * b.y + a.z * b.z;
}
dv units(const fix_vector &v)
{
    return {v.x / 65536.0, v.y / 65536.0, v.z / 65536.0};
}

fix to_fix(double v)
{
    return fix_from_units(v);
}

struct tri {
    dv a, b, c, n;
};

struct probe {
    // r is the horizontal radius of the rounded bottom and B the height from its lowest point up
    // to its rim.
    double x, z, r, B;
    // Supports must lie at lo or higher. hi_face is the upper limit for those on the axis, hi_edge
    // for those off it.
    double lo, hi_face, hi_edge;
    int found = 0;
    double best = 0;
    int on_edge = 0;
    double steep = 0, dir_x = 0, dir_z = 0, grad_x = 0, grad_z = 0;
    // Kept apart from found and best because an edge may win while the height of the floor under
    // the axis is still needed for the drop.
    int face_found = 0;
    double face_top = 0;
    tri tris[PROBE_MAX_TRIS];
    int n_tris = 0;
    int segs[PROBE_MAX_SEGS];
    int n_segs = 0;
};

// ---- The triangles of the solid sides ----

int side_is_solid(int segnum, int side)
{
    return !(WALL_IS_DOORWAY(&Segments[segnum], side) & WID_FLY_FLAG);
}

// The two triangles of a side (corners by Side_to_verts).
void side_triangles(int segnum, int side, dv t[2][3])
{
    const segment *sp = &Segments[segnum];
    dv c[4];
    for (int k = 0; k < 4; k++)
        c[k] = units(Vertices[sp->vertex_nums[Side_to_verts[side][k]]]);
    // The two ways to cut the quad, along the diagonal 0-2 or 1-3. Every type other than
    // SIDE_IS_TRI_13 takes the first, flat sides included.
    static const int split02[2][3] = {{0, 1, 2}, {0, 2, 3}};
    static const int split13[2][3] = {{0, 1, 3}, {1, 2, 3}};
    const int(*ix)[3] = sp->sides[side].type == SIDE_IS_TRI_13 ? split13 : split02;
    for (int i = 0; i < 2; i++)
        for (int k = 0; k < 3; k++)
            t[i][k] = c[ix[i][k]];
}

dv segment_centre(int segnum)
{
    dv s{0, 0, 0};
    for (int v = 0; v < 8; v++) {
        dv p = units(Vertices[Segments[segnum].vertex_nums[v]]);
        s.x += p.x, s.y += p.y, s.z += p.z;
    }
    return {s.x / 8, s.y / 8, s.z / 8};
}

// The unit normal of a triangle turned toward the centre; 0 when degenerate.
int triangle_normal(const dv t[3], dv centre, dv *n)
{
    dv m = cross(t[1] - t[0], t[2] - t[0]);
    double len = std::sqrt(dot(m, m));
    // The length is twice the triangle's area, so a collapsed one is refused before the division.
    if (len < 1e-9)
        return 0;
    m = {m.x / len, m.y / len, m.z / len};
    // Turning the normal into the segment makes floors point up and ceilings down, whatever the
    // order of the corners.
    if (dot(m, centre - t[0]) < 0)
        m = {-m.x, -m.y, -m.z};
    *n = m;
    return 1;
}

// Whether (x, z) lies in the triangle's projection on the x-z plane.
int inside_xz(const dv &a, const dv &b, const dv &c, double x, double z)
{
    // Each value tells on which side of one edge the point lies. Equal signs mean inside for
    // either winding, and 0 counts as inside, so a point on a shared edge leaves no gap between
    // two triangles.
    double e0 = (b.x - a.x) * (z - a.z) - (b.z - a.z) * (x - a.x);
    double e1 = (c.x - b.x) * (z - b.z) - (c.z - b.z) * (x - b.x);
    double e2 = (a.x - c.x) * (z - c.z) - (a.z - c.z) * (x - c.x);
    return (e0 >= 0 && e1 >= 0 && e2 >= 0) || (e0 <= 0 && e1 <= 0 && e2 <= 0);
}

// Solves the plane equation for y, so n.y must not be 0; callers pass only floors above
// FLOOR_MIN_NY. With the normal (0.6, 0.8, 0), one unit along x lowers y by 0.75.
double plane_y(const dv &a, const dv &n, double x, double z)
{
    return a.y - (n.x * (x - a.x) + n.z * (z - a.z)) / n.y;
}

int listed(const probe &p, int seg)
{
    for (int i = 0; i < p.n_segs; i++)
        if (p.segs[i] == seg)
            return 1;
    return 0;
}

// Calls f(triangle, normal) for both triangles of every solid side of the
// segment that are not degenerate, the normals toward its centre.
template <class F> void solid_triangles(int segnum, F f)
{
    dv centre = segment_centre(segnum);
    for (int side = 0; side < MAX_SIDES_PER_SEGMENT; side++) {
        if (!side_is_solid(segnum, side))
            continue;
        dv t[2][3];
        side_triangles(segnum, side, t);
        for (auto &tr : t) {
            dv n;
            if (triangle_normal(tr, centre, &n))
                f(tr, n);
        }
    }
}

// ---- The face pass ----

void face_pass(probe &p, int segnum)
{
    const segment *sp = &Segments[segnum];
    solid_triangles(segnum, [&](const dv(&tr)[3], const dv &n) {
        // Leaves only this triangle out; walls and ceilings are thus never stored in tris either.
        if (n.y <= FLOOR_MIN_NY)
            return;
        if (inside_xz(tr[0], tr[1], tr[2], p.x, p.z)) {
            double y = plane_y(tr[0], n, p.x, p.z);
            if (y >= p.lo && y <= p.hi_face) {
                if (!p.face_found || y > p.face_top) {
                    p.face_found = 1;
                    p.face_top = y;
                }
                if (!p.found || y > p.best) {
                    p.found = 1;
                    p.best = y;
                    p.on_edge = 0;
                    p.steep = p.dir_x = p.dir_z = 0;
                    p.grad_x = p.grad_z = 0;
                }
                // Also true for a later face of exactly the same height, so the last of equal
                // faces sets the slope. The normal (-0.6, 0.8, 0) gives grad_x 0.75, a rise toward
                // +x.
                if (y == p.best && !p.on_edge) {
                    p.grad_x = -n.x / n.y;
                    p.grad_z = -n.z / n.y;
                }
            }
        }
        // Stored even when the axis misses the face or its height is out of range, since edge_test
        // needs the floor around the axis. Once the list is full, faces are still tested above but
        // no longer stored.
        if (p.n_tris < PROBE_MAX_TRIS) {
            double m = p.r + STORE_MARGIN;
            double x0 = std::fmin(tr[0].x, std::fmin(tr[1].x, tr[2].x));
            double x1 = std::fmax(tr[0].x, std::fmax(tr[1].x, tr[2].x));
            double z0 = std::fmin(tr[0].z, std::fmin(tr[1].z, tr[2].z));
            double z1 = std::fmax(tr[0].z, std::fmax(tr[1].z, tr[2].z));
            if (p.x >= x0 - m && p.x <= x1 + m && p.z >= z0 - m && p.z <= z1 + m)
                p.tris[p.n_tris++] = tri{tr[0], tr[1], tr[2], n};
        }
    });
    // The neighbours the body reaches into.
    for (int side = 0; side < MAX_SIDES_PER_SEGMENT; side++) {
        int child = sp->children[side];
        // listed keeps a segment from being visited twice, which also ends the spread where
        // segments form a loop.
        if (child < 0 || side_is_solid(segnum, side) || p.n_segs > PROBE_MAX_SEGS - 1 || listed(p, child))
            continue;
        double x0 = 1e30, x1 = -1e30, y0 = 1e30, y1 = -1e30, z0 = 1e30, z1 = -1e30;
        for (int k = 0; k < 4; k++) {
            dv c = units(Vertices[sp->vertex_nums[Side_to_verts[side][k]]]);
            x0 = std::fmin(x0, c.x), x1 = std::fmax(x1, c.x);
            y0 = std::fmin(y0, c.y), y1 = std::fmax(y1, c.y);
            z0 = std::fmin(z0, c.z), z1 = std::fmax(z1, c.z);
        }
        // Tests the box around the shared side, widened by the radius in x and z and by 1 in
        // height, so a neighbour may be added that the body does not quite reach.
        if (p.x >= x0 - p.r && p.x <= x1 + p.r && p.z >= z0 - p.r && p.z <= z1 + p.r && y1 >= p.lo - 1 &&
            y0 <= p.hi_face + 1)
            p.segs[p.n_segs++] = child;
    }
}

// ---- The edge pass ----

// The rest height of the rounded bottom on a point of height y at the
// horizontal distance d from the axis.
double rest_height(const probe &p, double y, double d2)
{
    // d2 is the squared distance. The bottom is half an ellipsoid: at the axis the result is y, at
    // the rim y - B. With r = 2, B = 1 and d2 = 1.44, q is 0.64 and the result y - 0.2.
    double q = 1 - d2 / (p.r * p.r);
    return y - p.B + p.B * std::sqrt(q > 0 ? q : 0);
}

// Finds the point of the edge P-Q that holds the rounded bottom highest, and makes it the support
// when it beats the best so far.
void edge_test(probe &p, const dv &P, const dv &Q)
{
    double dx = Q.x - P.x, dz = Q.z - P.z;
    double fx = P.x - p.x, fz = P.z - p.z;
    double a = dx * dx + dz * dz;
    double t0, t1;
    // Seen from above the edge is a single point, so its upper end is taken and the division by a
    // avoided.
    if (a < 1e-9) {
        if (fx * fx + fz * fz > p.r * p.r)
            return;
        t0 = t1 = Q.y > P.y ? 1 : 0;
    } else {
        // Cuts the edge to the part within the radius by solving for distance r. An edge running
        // straight through the axis from -3 to 5 with r = 2 gives t0 = 0.125 and t1 = 0.625, the
        // points -2 and 2.
        double b = 2 * (fx * dx + fz * dz);
        double c = fx * fx + fz * fz - p.r * p.r;
        double disc = b * b - 4 * a * c;
        if (disc < 0)
            return;
        double s = std::sqrt(disc);
        t0 = std::fmax(0.0, (-b - s) / (2 * a));
        t1 = std::fmin(1.0, (-b + s) / (2 * a));
        if (t0 > t1)
            return;
    }
    auto h = [&](double t) {
        double ex = fx + dx * t, ez = fz + dz * t;
        return rest_height(p, P.y + (Q.y - P.y) * t, ex * ex + ez * ez);
    };
    // A straight line plus the ellipse's curve has one peak, so dropping the lower outer third
    // each round closes in on it. Forty rounds shrink a whole edge to about 9e-8 of its length.
    for (int round = 0; round < PROBE_ROUNDS && t1 - t0 > 1e-7; round++) {
        double ta = t0 + (t1 - t0) / 3, tb = t1 - (t1 - t0) / 3;
        if (h(tb) > h(ta))
            t0 = ta;
        else
            t1 = tb;
    }
    double t = (t0 + t1) / 2;
    double D = h(t);
    double px = P.x + dx * t, pz = P.z + dz * t, py = P.y + (Q.y - P.y) * t;
    double vx = p.x - px, vz = p.z - pz;
    double len = std::sqrt(vx * vx + vz * vz);
    double ux = 0, uz = 0;
    // Too close to the axis there is no usable direction, and it stays 0 instead of dividing by
    // almost nothing.
    if (len > 1e-6)
        ux = vx / len, uz = vz / len;
    // Looks just past the edge toward the axis. If floor goes on there at about the same height,
    // the edge is only a seam and the face pass has the say; otherwise seams within one floor
    // would act as ledges.
    if (len > 0.001) {
        double lx = px + ux * FACE_LOOK, lz = pz + uz * FACE_LOOK;
        for (int i = 0; i < p.n_tris; i++) {
            const tri &tr = p.tris[i];
            if (inside_xz(tr.a, tr.b, tr.c, lx, lz) && std::fabs(plane_y(tr.a, tr.n, lx, lz) - py) <= FACE_SAME)
                return;
        }
    }
    if (D < p.lo)
        return;
    double q = 1 - (len * len) / (p.r * p.r);
    double v = std::sqrt(q > 0 ? q : 0);
    // A point practically under the axis is treated like a face: no steepness, the lower limit
    // hi_face, and it can raise face_top.
    int on_axis = v <= 1e-6 ? len <= 1e-6 : len <= 0.001;
    double steep = 0;
    if (!on_axis) {
        if (D > p.hi_edge)
            return;
        // The slope of the ellipse at that distance: r = 2, B = 1 and len = 1.2 give 1.2 / (0.8 *
        // 4) = 0.375. At the rim v nears 0, so a fixed large value replaces the division.
        steep = v <= 1e-6 ? RIM_STEEPNESS : p.B * len / (v * p.r * p.r);
    } else {
        if (D > p.hi_face)
            return;
        if (!p.face_found || D > p.face_top) {
            p.face_found = 1;
            p.face_top = D;
        }
    }
    // Strictly higher, so a face keeps its place against an edge of equal height, such as its own
    // border.
    if (!p.found || D > p.best) {
        p.found = 1;
        p.best = D;
        p.on_edge = !on_axis;
        p.steep = steep;
        // The direction points from the edge to the body's axis.
        p.dir_x = ux, p.dir_z = uz;
        p.grad_x = p.grad_z = 0;
    }
}

void edge_pass(probe &p, int segnum)
{
    // The normal is ignored, so the edges of steep sides count as well. An edge shared by two
    // triangles is tested twice, which changes nothing because only a higher result replaces the
    // best.
    solid_triangles(segnum, [&](const dv(&tr)[3], const dv &) {
        for (int e = 0; e < 3; e++)
            edge_test(p, tr[e], tr[(e + 1) % 3]);
    });
}

} // namespace

// ---- The probe and the floor distance ----

int zol_floor_probe(fix x, fix z, int seg, fix r, fix stand, fix cap, fix feet, fix hi_edge, zol_cap_support *out)
{
    // On this return and on finding nothing, *out stays untouched.
    if (seg < 0 || seg > Highest_segment_index)
        return 0;
    probe p;
    p.x = x / 65536.0, p.z = z / 65536.0, p.r = r / 65536.0, p.B = cap / 65536.0;
    double f = feet / 65536.0;
    p.lo = f - PROBE_SEARCH;
    p.hi_face = f + stand / 65536.0;
    p.hi_edge = hi_edge / 65536.0;
    // The radius is a divisor in the edge pass, so it is kept at one fix unit or more.
    if (p.r <= 0)
        p.r = 1.0 / 65536.0;
    p.segs[p.n_segs++] = seg;
    // face_pass appends neighbours to segs, so n_segs grows during the loop and the search spreads
    // outward until no new segment is reached.
    for (int i = 0; i < p.n_segs; i++)
        face_pass(p, p.segs[i]);
    // Must follow the complete face pass: edge_test compares with the triangles of all gathered
    // segments and with the best face so far.
    for (int i = 0; i < p.n_segs; i++)
        edge_pass(p, p.segs[i]);
    if (!p.found)
        return 0;
    out->height = to_fix(p.best);
    out->on_edge = p.on_edge;
    out->steepness = to_fix(std::fmin(p.steep, MAX_STEEPNESS));
    // How far the support stands above the floor under the axis: 0 for a face, at most 8.0, and
    // WALK_NO_FLOOR when nothing was found there.
    out->drop = p.face_found ? to_fix(std::fmin(p.best - p.face_top, PROBE_SEARCH)) : WALK_NO_FLOOR;
    out->dir = fix_vector{to_fix(p.dir_x), 0, to_fix(p.dir_z)};
    out->grad_x = to_fix(p.grad_x);
    out->grad_z = to_fix(p.grad_z);
    return 1;
}

static fix within_touch(fix d)
{
    // Evens out small differences of either sign: 6000 becomes 0 while 6553 stays.
    return std::abs(d) <= TOUCH ? 0 : d;
}

// Positive with the feet above the floor, negative with them below it, 0 when touching and
// WALK_NO_FLOOR without support.
fix zol_get_floor_dist(object *obj)
{
    player_body pb;
    zol_player_body(&pb);
    fix stand = pb.floor_h + pb.floor_rad / 2;
    fix result;
    if (Zol_improved_physics && Zol_player_walk) {
        fix feet = obj->pos.y - stand;
        fix reach = pb.move_rad + F1_0;
        // The rounded bottom gets the height left above the reach less 0.25, held between 0 and
        // the reach. Stand 3.0 and reach 1.5 give 1.25; stand 5.0 gives 3.25, cut to 1.5.
        fix cap = stand - reach - 0x4000;
        if (cap > reach)
            cap = reach;
        if (cap < 0)
            cap = 0;
        int found = zol_floor_probe(obj->pos.x, obj->pos.z, obj->segnum, reach, stand, cap, feet, feet + STEP_REACH,
                                    &Zol_cap_sup);
        Zol_stand_obj = -1;
        int supported = found;
        if (zol_solid_on()) {
            fix top, dist;
            fix_vector normal;
            int s = zol_solid_support(&obj->pos, pb.move_rad, feet - WALK_NO_FLOOR, feet + SOLID_ABOVE, &top, &normal,
                                      &dist);
            // The object wins only when its top is higher than the probe's floor, or when the
            // probe found none.
            if (s >= 0 && !(found && Zol_cap_sup.height >= top)) {
                // Read before the next line overwrites the height, as the drop is measured down to
                // it.
                fix below = found ? Zol_cap_sup.height : 0;
                Zol_cap_sup.height = top;
                Zol_cap_sup.on_edge = dist > F1_0;
                Zol_cap_sup.steepness = F1_0;
                // The subtraction is widened to 64 bits so that heights far apart cannot overflow
                // before the comparison.
                Zol_cap_sup.drop = found && (int64_t)top - below < WALK_NO_FLOOR ? top - below : WALK_NO_FLOOR;
                Zol_cap_sup.dir = normal;
                Zol_cap_sup.grad_x = Zol_cap_sup.grad_z = 0;
                Zol_stand_obj = s;
                supported = 1;
            }
        }
        if (!supported) {
            Zol_cap_sup.on_edge = 0;
            Zol_cap_sup.grad_x = Zol_cap_sup.grad_z = 0;
            result = WALK_NO_FLOOR;
        } else {
            result = within_touch(feet - Zol_cap_sup.height);
        }
    } else {
        fix_vector down = obj->pos;
        down.y -= pb.floor_h + WALK_NO_FLOOR;
        // The subtraction yields the object's index, so obj must be an element of Objects.
        fvi_query q{&obj->pos, &down, obj->segnum, pb.floor_rad, (int16_t)(obj - Objects), nullptr, 0};
        fvi_info hit;
        fvi_zol_mode mode;
        mode.body = FVI_BODY_FLOOR_RAY;
        int type = find_vector_intersection_mode(&q, &hit, mode);
        if (type == HIT_WALL)
            result = within_touch(obj->pos.y - pb.floor_h - hit.hit_pnt.y);
        else if (type == HIT_BAD_P0)
            result = within_touch(std::abs(Last_floor_dist));
        else
            result = WALK_NO_FLOOR;
    }
    Last_floor_dist = result;
    return result;
}
