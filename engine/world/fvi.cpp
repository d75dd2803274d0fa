// The vector cast through the segment graph and its geometric tests.
#include "engine/world/fvi.h"

#include <cmath>
#include <cstdint>
#include <cstdlib>

#include "engine/2d/rle.h"
#include "engine/base/error.h"
#include "engine/data/tblengine.h"
#include "engine/data/tblrpg.h"
#include "engine/data/piggy.h"
#include "engine/data/texmerge.h"
#include "engine/world/contact.h"
#include "engine/world/gamestate.h"
#include "engine/world/fvi_body.h"
#include "engine/world/gameseg.h"
#include "engine/world/object.h"
#include "engine/world/walls.h"

// Casts a point or a sphere from p0 to p1 through the graph of segments and reports the nearest
// obstacle: a solid side, an object or nothing. fvi_cast checks the start and calls fvi_sub, which
// tests one segment's objects and faces, recurses through the passable sides that the move crosses
// and marks segments as visited so that none is searched twice; fvi_cast then settles which
// segment holds the final point. Part of the result travels in file globals (hit object, side,
// normal, visited list), so a losing sub-search must have them restored. The body mode globals
// alter the face radii and must be set before the cast.
static int check_trans_wall(const fix_vector *pnt, int segnum, int sidenum, int facenum);

static const char *const FVI_SRC = "engine/main/fvi";

// With Fvi_zol_body 0, face_mask uses one radius for every side; this is the state that the
// destructor of fvi_zol_scope goes back to.
int Fvi_zol_body;
fix Fvi_zol_rad2;
int Fvi_zol_capsule;
fix Fvi_zol_cap_up, Fvi_zol_cap_down;
int Fvi_zol_open_walls;
int Fvi_zol_player_attack;
int Fvi_zol_missile;
int Fvi_zol_inside_hits;
int disable_new_fvi_stuff;
// When set, walking and head bodies that miss the inside of a face are tried against its edge by
// swept_edge_hit; when 0 they take check_sphere_to_face like the other bodies.
int Zol_fix_face_edge = 1;

// Written by fvi_sub at any depth and copied into fvi_info by fvi_cast at the end. fvi_hit_seg2
// keeps the segment of a wall hit whose contact point lies outside that segment.
static int fvi_hit_object, fvi_hit_side, fvi_hit_seg, fvi_hit_side_seg, fvi_hit_seg2;
static fix_vector wall_norm;
static int fvi_nest_count;
// Segment numbers are stored in 16 bits, so they must fit an int16_t.
static int16_t segs_visited[MAX_FVI_SEGS];
// Has to be reset before each search: fvi_cast sets it to 1 with the start segment in place,
// object_intersects_wall sets it to 0. sphere_intersects_wall only adds to the list, so whoever
// calls it directly starts from what is left there.
int n_segs_visited;

// Each side owns two mask bits, 2 * side + face, so the ceiling has bits 2 and 3 (0x0C) and the
// floor bits 6 and 7 (0xC0).
constexpr int SIDE_CEILING = 1;
constexpr int SIDE_FLOOR = 3;
// Face-mask bits of the ceiling's and the floor's two faces.
constexpr uint32_t CEILING_FACE_BITS = 3u << (2 * SIDE_CEILING);
constexpr uint32_t FLOOR_FACE_BITS = 3u << (2 * SIDE_FLOOR);

// ---- The body modes ----

fvi_zol_scope::fvi_zol_scope(const fvi_zol_mode &m)
{
    Fvi_zol_body = m.body;
    Fvi_zol_rad2 = m.rad2;
    Fvi_zol_capsule = m.capsule;
    Fvi_zol_cap_up = m.cap_up;
    Fvi_zol_cap_down = m.cap_down;
    Fvi_zol_open_walls = m.open_walls;
    Fvi_zol_player_attack = m.player_attack;
    Fvi_zol_missile = m.missile;
    Fvi_zol_inside_hits = m.inside_hits;
}

// Clears the modes and does not bring back earlier values, so a scope opened inside another one
// leaves the outer code in the plain mode.
fvi_zol_scope::~fvi_zol_scope()
{
    Fvi_zol_body = 0;
    Fvi_zol_rad2 = 0;
    Fvi_zol_capsule = 0;
    Fvi_zol_cap_up = Fvi_zol_cap_down = 0;
    Fvi_zol_open_walls = 0;
    Fvi_zol_player_attack = 0;
    Fvi_zol_missile = 0;
    Fvi_zol_inside_hits = 0;
}

int find_vector_intersection_mode(const fvi_query *fq, fvi_info *hit_data, const fvi_zol_mode &mode)
{
    // The scope has to be a named local: an unnamed temporary would be destroyed, and the modes
    // cleared, before the cast runs.
    fvi_zol_scope scope(mode);
    return find_vector_intersection(fq, hit_data);
}

// ---- Faces ----

static fix comp(const fix_vector &v, int k)
{
    return k == 0 ? v.x : k == 1 ? v.y : v.z;
}

// The axis along which the normal is largest: the face is projected on
// the plane of the other two.
static int major_axis(const fix_vector *n)
{
    // Widened to 64 bits because the magnitude of the lowest fix does not fit a fix. Ties go to x
    // first, then to y.
    int64_t ax = std::llabs(n->x), ay = std::llabs(n->y), az = std::llabs(n->z);
    if (ax >= ay && ax >= az)
        return 0;
    return ay >= az ? 1 : 2;
}

// The mask must not be 0, or the loop would shift past the width of the mask; the callers here
// return before that on an empty mask.
static int lowest_bit(unsigned mask)
{
    int e = 0;
    while (!(mask & (1u << e)))
        e++;
    return e;
}

// Sum with a check that it fits a coordinate.
static int fits(int64_t v)
{
    return v >= FIX_MIN && v <= FIX_MAX;
}

// Finds where the centre of a sphere of radius rad touches the plane. num is the start's distance
// in front of the plane less rad, den the distance the move covers toward it. Starting 5.0 in
// front with rad 1.0 and ending 3.0 behind gives num 4.0, den 8.0 and k 0.5: the contact is half
// way, 1.0 in front. The normal must have unit length for these to be distances.
int find_plane_line_intersection(fix_vector *new_pnt, const fix_vector *plane_pnt, const fix_vector *plane_norm,
                                 const fix_vector *p0, const fix_vector *p1, fix rad)
{
    fix_vector d, w;
    vm_vec_sub(&d, p1, p0);
    vm_vec_sub(&w, p0, plane_pnt);
    int64_t num = (int64_t)vm_vec_dot(plane_norm, &w) - rad;
    int64_t den = -(int64_t)vm_vec_dot(plane_norm, &d);
    if (den == 0)
        return 0;
    // The move reaches the plane moved out by rad no later than its end;
    // moving away from it, it never does.
    if (den > 0 && num > den)
        return 0;
    // A negative den means moving away. The test then lets through only a start that is within rad
    // and clears the plane during the move, such as num -1.0 with den -4.0, which gives k 0.25.
    if (den < 0 && (num > 0 || num < den))
        return 0;
    // Only a start already within rad of the plane, moving on toward it,
    // gets here with a quotient too large for a fix (a body come to rest
    // against a face, moving a few raw units a frame): the face is met
    // where the move starts, so that it still stops the body or leads on
    // to the segment behind it.
    if (std::llabs(num) / F0_5 >= std::llabs(den)) {
        *new_pnt = *p0;
        return 1;
    }
    // k is negative when the sphere starts within rad of the plane and moves toward it: num -1.0
    // with den 2.0 gives k -0.5, so the contact lies behind p0, where the sphere would first have
    // touched.
    fix k = fix_saturate64((num * 0x10000) / den);
    ASSERT(k <= F1_0, "k<=f1_0", FVI_SRC);
    int64_t x = (int64_t)p0->x + (((int64_t)d.x * k) >> 16);
    int64_t y = (int64_t)p0->y + (((int64_t)d.y * k) >> 16);
    int64_t z = (int64_t)p0->z + (((int64_t)d.z * k) >> 16);
    // A contact outside the coordinate range is dropped, since the cast to fix would give a wrong
    // position.
    if (!fits(x) || !fits(y) || !fits(z))
        return 0;
    *new_pnt = fix_vector{(fix)x, (fix)y, (fix)z};
    return 1;
}

// Returns a mask with bit e set when the point, projected along the normal's largest axis, lies
// outside edge e; 0 means inside the face or exactly on its border. The second face of a split
// side starts at entry 3 of the vertex list.
static unsigned check_point_to_face(const fix_vector *checkp, int segnum, int sidenum, int facenum, int nv,
                                    const int *vertex_list)
{
    const fix_vector *n = &Segments[segnum].sides[sidenum].normals[facenum];
    int k = major_axis(n);
    int i = (k + 1) % 3, j = (k + 2) % 3;
    // Seen along a negative axis the corners run the other way round, so the sign that means
    // outside is reversed as well.
    int flip = comp(*n, k) < 0;
    const int *corners = vertex_list + 3 * facenum;
    unsigned mask = 0;
    for (int e = 0; e < nv; e++) {
        const fix_vector &a = Vertices[corners[e]];
        const fix_vector &b = Vertices[corners[(e + 1) % nv]];
        // A difference of two coordinates needs 33 bits, so the product of two can pass 64 bits;
        // hence the 128-bit cross product below.
        int64_t ei = (int64_t)comp(b, i) - comp(a, i), ej = (int64_t)comp(b, j) - comp(a, j);
        int64_t ci = (int64_t)comp(*checkp, i) - comp(a, i), cj = (int64_t)comp(*checkp, j) - comp(a, j);
        // The projected cross product (edge x point) against the normal.
        __int128 cross = (__int128)ei * cj - (__int128)ej * ci;
        if (flip ? cross > 0 : cross < 0)
            mask |= 1u << e;
    }
    return mask;
}

// Returns 1 when the point is over the face, 2 when it is nearer than rad to the edge, 0
// otherwise. With rad 0 only the face itself counts, as no distance is below 0.
static int check_sphere_to_face(const fix_vector *pnt, int segnum, int sidenum, int facenum, int nv, fix rad,
                                const int *vertex_list)
{
    unsigned edgemask = check_point_to_face(pnt, segnum, sidenum, facenum, nv, vertex_list);
    if (edgemask == 0)
        return 1;
    const int *corners = vertex_list + 3 * facenum;
    // A point beyond a corner is outside two edges, but only the lowest-numbered one is tested.
    int e = lowest_bit(edgemask);
    const fix_vector *v0 = &Vertices[corners[e]];
    const fix_vector *v1 = &Vertices[corners[(e + 1) % nv]];
    fix_vector edge, c;
    fix edge_len = vm_vec_normalized_dir(&edge, v1, v0);
    vm_vec_sub(&c, pnt, v0);
    // The distance along the edge from v0 to the foot of the perpendicular. With an edge of 10.0
    // and t 4.0 the nearest point is 4.0 from v0; a t outside 0..10.0 is a miss.
    fix t = vm_vec_dot(&c, &edge);
    if ((int64_t)t + rad < 0 || (int64_t)t - rad > edge_len)
        return 0;
    if (t < 0 || t > edge_len)
        return 0; // nearest a corner
    fix_vector closest;
    vm_vec_scale_add(&closest, v0, &edge, t);
    return vm_vec_dist(&closest, pnt) < rad ? 2 : 0;
}

// The move p0..p1 of a sphere of radius rad against the infinite cylinder
// around the first edge outside the face, in double precision: 2 with
// the contact in new_pnt, else 0.
static int swept_edge_hit(fix_vector *new_pnt, const fix_vector *p0, const fix_vector *p1, const int *corners, int nv,
                          unsigned edgemask, fix rad)
{
    // Turns raw 16.16 values into plain units.
    const double s = 1.0 / 65536.0;
    int e = lowest_bit(edgemask);
    const fix_vector &a = Vertices[corners[e]], &b = Vertices[corners[(e + 1) % nv]];
    double ax = a.x * s, ay = a.y * s, az = a.z * s;
    double ux = b.x * s - ax, uy = b.y * s - ay, uz = b.z * s - az;
    double len = std::sqrt(ux * ux + uy * uy + uz * uz);
    if (len == 0)
        return 0;
    ux /= len, uy /= len, uz /= len;
    double mx = ((double)p1->x - p0->x) * s, my = ((double)p1->y - p0->y) * s, mz = ((double)p1->z - p0->z) * s;
    double wx = p0->x * s - ax, wy = p0->y * s - ay, wz = p0->z * s - az;
    // The start's and the move's parts across the edge.
    double wu = wx * ux + wy * uy + wz * uz, mu = mx * ux + my * uy + mz * uz;
    // Taking away the parts along the edge leaves a flat problem: a point moving toward a circle
    // of radius r around the edge.
    double m0x = wx - ux * wu, m0y = wy - uy * wu, m0z = wz - uz * wu;
    double dmx = mx - ux * mu, dmy = my - uy * mu, dmz = mz - uz * mu;
    // A, B and C are the terms of A*J*J + 2*B*J + C = 0, with J the fraction of the move. Starting
    // 3.0 from the edge and moving 4.0 straight at it with r 1.0 gives A 16, B -12, C 8, a
    // discriminant of 16 and J = (12 - 4) / 16 = 0.5, which leaves the centre 1.0 from the edge.
    double A = dmx * dmx + dmy * dmy + dmz * dmz;
    // A move practically parallel to the edge cannot come nearer to it, and A is a divisor below.
    if (A < 1e-9)
        return 0;
    double B = m0x * dmx + m0y * dmy + m0z * dmz;
    double r = rad * s;
    double C = m0x * m0x + m0y * m0y + m0z * m0z - r * r;
    double J;
    // The start is already inside the cylinder. Only a move further inward (B < 0) is stopped, and
    // at once; a body moving out or along is let go, so it does not stick to the edge.
    if (C <= 0) {
        if (B >= 0)
            return 0;
        J = 0;
    } else {
        double disc = B * B - A * C;
        if (B >= 0 || disc < 0)
            return 0;
        J = (-B - std::sqrt(disc)) / A;
        if (J < 0 || J > 1)
            return 0;
    }
    // The cylinder has no ends, so the contact must also fall between the edge's two corners.
    double along = wu + mu * J;
    if (along < 0 || along > len)
        return 0;
    new_pnt->x = p0->x + (fix)(((double)p1->x - p0->x) * J);
    new_pnt->y = p0->y + (fix)(((double)p1->y - p0->y) * J);
    new_pnt->z = p0->z + (fix)(((double)p1->z - p0->z) * J);
    return 2;
}

// First meets the face's plane, then asks whether the touching point is on the face or near its
// edge. Returns 0 for a miss, 1 for the face, 2 for an edge; newp is the position of the sphere's
// centre, not the point touched.
static int check_line_to_face(fix_vector *newp, const fix_vector *p0, const fix_vector *p1, int segnum, int sidenum,
                              int facenum, int nv, fix rad)
{
    const side *s = &Segments[segnum].sides[sidenum];
    int num_faces, vl[6];
    create_abs_vertex_lists(&num_faces, vl, segnum, sidenum);
    const int *corners = vl + 3 * facenum;
    // The lowest vertex number is taken as the plane's point, so the choice does not depend on the
    // corner from which the list starts.
    int vertnum = corners[0];
    for (int i = 1; i < nv; i++)
        if (corners[i] < vertnum)
            vertnum = corners[i];
    const fix_vector *norm = &s->normals[facenum];
    if (!find_plane_line_intersection(newp, &Vertices[vertnum], norm, p0, p1, rad))
        return 0;
    // The centre stands rad in front of the plane at the contact; moving it back along the normal
    // gives the point on the plane that the edge tests need.
    fix_vector checkp = *newp;
    if (rad != 0)
        vm_vec_scale_add2(&checkp, norm, -rad);
    if (Zol_fix_face_edge && (Fvi_zol_body == FVI_BODY_WALKING || Fvi_zol_body == FVI_BODY_HEAD)) {
        unsigned edgemask = check_point_to_face(&checkp, segnum, sidenum, facenum, nv, vl);
        // Recomputes newp for the moment the edge is touched, whereas check_sphere_to_face leaves
        // it where the plane was touched.
        if (edgemask)
            return swept_edge_hit(newp, p0, p1, corners, nv, edgemask, rad);
        return 1;
    }
    return check_sphere_to_face(&checkp, segnum, sidenum, facenum, nv, rad, vl);
}

// Used for faces that the sphere already touches at the start. A start over the face takes the
// usual test; one beside it is measured against the edge, as the closest approach of two lines.
static int special_check_line_to_face(fix_vector *newp, const fix_vector *p0, const fix_vector *p1, int segnum,
                                      int sidenum, int facenum, int nv, fix rad)
{
    if (disable_new_fvi_stuff)
        return check_line_to_face(newp, p0, p1, segnum, sidenum, facenum, nv, rad);
    int num_faces, vl[6];
    create_abs_vertex_lists(&num_faces, vl, segnum, sidenum);
    unsigned edgemask = check_point_to_face(p0, segnum, sidenum, facenum, nv, vl);
    if (edgemask == 0)
        return check_line_to_face(newp, p0, p1, segnum, sidenum, facenum, nv, rad);

    const int *corners = vl + 3 * facenum;
    int e = lowest_bit(edgemask);
    const fix_vector *edge_v0 = &Vertices[corners[e]];
    const fix_vector *edge_v1 = &Vertices[corners[(e + 1) % nv]];
    fix_vector edge_vec, move_vec;
    fix edge_len = vm_vec_normalized_dir(&edge_vec, edge_v1, edge_v0);
    // Both directions have unit length, so edge_t and move_t are distances that can be compared
    // with edge_len and move_len.
    fix move_len = vm_vec_normalized_dir(&move_vec, p1, p0);
    fix edge_t, move_t;
    if (!check_line_to_line(&edge_t, &move_t, edge_v0, &edge_vec, p0, &move_vec))
        return 0;
    if (move_t < 0 || (int64_t)move_t > (int64_t)move_len + rad)
        return 0;
    // The closest points of two endless lines may lie beyond their ends, so both are pulled back
    // before the distance is measured.
    fix edge_t2 = edge_t < 0 ? 0 : edge_t > edge_len ? edge_len : edge_t;
    fix move_t2 = move_t > move_len ? move_len : move_t;
    fix_vector closest_edge, closest_move;
    vm_vec_scale_add(&closest_edge, edge_v0, &edge_vec, edge_t2);
    vm_vec_scale_add(&closest_move, p0, &move_vec, move_t2);
    // The edge counts only within three quarters of the radius: with rad 2.0 the lines must pass
    // closer than 1.5. The contact is then set rad back along the move from the closest approach.
    if ((int64_t)vm_vec_dist(&closest_edge, &closest_move) < (int64_t)rad * 15 / 20) {
        vm_vec_scale_add(newp, p0, &move_vec, move_t - rad);
        return 2;
    }
    return 0;
}

// ---- Lines and spheres ----

static fix calc_det_value(const fix_matrix *det)
{
    fix_vector c;
    vm_vec_cross(&c, &det->uvec, &det->fvec);
    return vm_vec_dot(&det->rvec, &c);
}

// num / den as a fix; 0 when it does not fit.
static int checked_quotient(fix *q, fix num, fix den)
{
    // den must not be 0; check_line_to_line returns on parallel lines before it comes here.
    int64_t v = ((int64_t)num * 0x10000) / den;
    if (!fits(v))
        return 0;
    *q = (fix)v;
    return 1;
}

// Gives the parameters of the closest approach of two lines: t1 along v1 from p1, t2 along v2 from
// p2. They are triple products divided by the squared length of v1 x v2, and are distances when v1
// and v2 have unit length. Returns 0 for parallel lines, including those so nearly parallel that
// the square rounds to 0, and when a parameter does not fit; t1 may have been written by then.
int check_line_to_line(fix *t1, fix *t2, const fix_vector *p1, const fix_vector *v1, const fix_vector *p2,
                       const fix_vector *v2)
{
    fix_matrix det;
    vm_vec_sub(&det.rvec, p2, p1);
    vm_vec_cross(&det.fvec, v1, v2);
    fix cross_mag2 = vm_vec_dot(&det.fvec, &det.fvec);
    if (cross_mag2 == 0)
        return 0;
    det.uvec = *v2;
    if (!checked_quotient(t1, calc_det_value(&det), cross_mag2))
        return 0;
    // The two determinants share the other two rows; only this one is exchanged.
    det.uvec = *v1;
    if (!checked_quotient(t2, calc_det_value(&det), cross_mag2))
        return 0;
    return 1;
}

// Returns the distance from p0 to the sphere's surface along the move, or 0 for a miss; intp is
// set only with a hit or when the move has no length.
fix check_vector_to_sphere_1(fix_vector *intp, const fix_vector *p0, const fix_vector *p1, const fix_vector *sphere_pos,
                             fix sphere_rad)
{
    fix_vector d, dn, w, closest;
    vm_vec_sub(&d, p1, p0);
    vm_vec_sub(&w, sphere_pos, p0);
    fix mag_d = vm_vec_copy_normalize(&dn, &d);
    if (mag_d == 0) {
        fix int_dist = vm_vec_mag(&w);
        *intp = *p0;
        return int_dist < sphere_rad ? int_dist : 0;
    }
    // How far along the move its line passes closest to the centre. A negative value means the
    // centre is behind, which is a miss even for a start that overlaps the sphere, so overlapping
    // bodies can part.
    fix w_dist = vm_vec_dot(&dn, &w);
    if (w_dist < 0)
        return 0;
    if ((int64_t)w_dist > (int64_t)mag_d + sphere_rad)
        return 0;
    vm_vec_scale_add(&closest, p0, &dn, w_dist);
    fix dist = vm_vec_dist(&closest, sphere_pos);
    if (dist >= sphere_rad)
        return 0;
    // Half the chord by Pythagoras, in 64 bits because the squares of raw values do not fit 32.
    // With radius 5.0, a line passing 3.0 from the centre and w_dist 10.0, shorten is 4.0 and the
    // surface is met at 6.0.
    uint64_t rest = (uint64_t)((int64_t)sphere_rad * sphere_rad - (int64_t)dist * dist);
    fix shorten = (fix)quad_sqrt((uint32_t)rest, (int32_t)(rest >> 32));
    int64_t int_dist = (int64_t)w_dist - shorten;
    // A negative distance means that the move starts inside the sphere. Since 0 is read as a miss,
    // the hit is given at p0 with 1, the smallest distance.
    if (int_dist > mag_d || int_dist < 0) {
        *intp = *p0;
        return 1;
    }
    vm_vec_scale_add(intp, p0, &dn, (fix)int_dist);
    return (fix)int_dist;
}

// ---- Objects ----

static int robot_melee(int id)
{
    // The id is checked first because it indexes Robot_info.
    return id >= 0 && id < MAX_ROBOT_TYPES && Robot_info[id].attack_type != 0;
}

// The player against a player, or in co-op games against a player's shot.
static int player_halves(const object *player, const object *other)
{
    return player->type == OBJ_PLAYER &&
           (other->type == OBJ_PLAYER || ((Game_mode & GM_MULTI_COOP) && other->type == OBJ_WEAPON &&
                                          other->ctype.laser_info.parent_type == OBJ_PLAYER));
}

static fix check_vector_to_object(fix_vector *intp, const fix_vector *p0, const fix_vector *p1, fix rad, object *obj,
                                  object *otherobj)
{
    // With this set, the other test takes over completely and the size reductions below do not
    // apply.
    if (Zol_objects_enabled)
        return zol_body_cast_test(intp, p0, p1, rad, obj, otherobj);
    fix size = obj->size;
    if (obj->type == OBJ_ROBOT && robot_melee(obj->id))
        size = (fix)((int64_t)size * 3 / 4);
    // object_test_radius has halved the moving player's radius in the same way. Two players of
    // size 4.0, one cast with radius 4.0, thus meet at 2.0 + 2.0 = 4.0 and not at 8.0.
    if (otherobj && player_halves(obj, otherobj))
        size /= 2;
    return check_vector_to_sphere_1(intp, p0, p1, &obj->pos, size + rad);
}

// The list ends with -1 and may be null, which excludes nothing; the number -1 itself counts as
// listed.
static int obj_in_list(int objnum, const int *obj_list)
{
    if (objnum == -1)
        return 1;
    if (!obj_list)
        return 0;
    for (int i = 0; obj_list[i] != -1 && i < MAX_OBJECTS; i++)
        if (obj_list[i] == objnum)
            return 1;
    return 0;
}

// ---- The search through the segments ----

// The face radii of the floor, the ceiling and the walls in the body mode.
static void body_face_radii(fix rad, fix *floor_r, fix *ceil_r, fix *wall_r)
{
    // One and a half times the second radius, used for the ceiling in place of rad.
    fix ceil_body = fix_mul(Fvi_zol_rad2, 0x18000);
    *floor_r = *ceil_r = *wall_r = rad;
    // For a walking body with rad 2.0 and Fvi_zol_rad2 2.0 the radii become 1.0 for the floor, 3.0
    // for the ceiling and 3.0 for the walls.
    switch (Fvi_zol_body) {
    case FVI_BODY_WALKING: *floor_r = rad / 2, *ceil_r = ceil_body, *wall_r = rad + F1_0; break;
    case FVI_BODY_FLOOR_RAY: *floor_r = rad / 2, *ceil_r = 0, *wall_r = 0; break;
    case FVI_BODY_HEAD: *floor_r = 0, *ceil_r = 0, *wall_r = rad + F1_0; break;
    case FVI_BODY_THIN: *floor_r = 0, *ceil_r = ceil_body, *wall_r = F1_0; return;
    default: break;
    }
    // A cast of radius 0 has to stay a point: without this a walking body would keep a wall radius
    // of 1.0 in the retry of fvi_cast. The thin body returned earlier and keeps its radii.
    if (rad == 0)
        *floor_r = *ceil_r = *wall_r = 0;
}

// The face mask of a point, the floor and ceiling faces with their own
// radii, and the point's centre mask when centre is not null.
static uint32_t face_mask(const fix_vector *p, int segnum, fix floor_r, fix ceil_r, fix wall_r, uint32_t *centre)
{
    uint32_t m[3];
    if (!Fvi_zol_body) {
        get_seg_masks_radii(p, segnum, 1, &wall_r, m);
        if (centre)
            *centre = m[0] >> 24;
        return m[0] & 0xFFFF;
    }
    // Same order as the results: m[0] for the walls, m[1] for the ceiling, m[2] for the floor. The
    // return below takes each side's bits from the pass made with that side's radius.
    const fix rad[3] = {wall_r, ceil_r, floor_r};
    get_seg_masks_radii(p, segnum, 3, rad, m);
    if (centre)
        *centre = m[0] >> 24;
    return (m[0] & 0xFFFF & ~(CEILING_FACE_BITS | FLOOR_FACE_BITS)) | (m[1] & CEILING_FACE_BITS) |
           (m[2] & FLOOR_FACE_BITS);
}

// The hit globals a sub-search may change.
struct fvi_globals {
    // fvi_hit_seg is not kept here because fvi_cast writes it only after any nested cast has
    // ended.
    fix_vector wall_norm;
    int hit_object, hit_side, hit_side_seg, hit_seg2;
};

static fvi_globals save_globals(void)
{
    return fvi_globals{wall_norm, fvi_hit_object, fvi_hit_side, fvi_hit_side_seg, fvi_hit_seg2};
}

static void restore_globals(const fvi_globals &g)
{
    wall_norm = g.wall_norm;
    fvi_hit_object = g.hit_object;
    fvi_hit_side = g.hit_side;
    fvi_hit_side_seg = g.hit_side_seg;
    fvi_hit_seg2 = g.hit_seg2;
}

// Stops one short of the array's size and drops the rest, which keeps the count below MAX_FVI_SEGS
// as the assertion in fvi_sub demands.
static void append_list(int *list, int *n, const int *more, int n_more)
{
    for (int i = 0; i < n_more && *n < MAX_FVI_SEGS - 1; i++)
        list[(*n)++] = more[i];
}

// 1 when the cast passes the side: a neighbour through an open side.
static int side_passable(segment *seg, int segnum, int side, int face, const fix_vector *hit_point, int thisobjnum,
                         int flags)
{
    if (seg->children[side] < 0)
        return 0;
    // With the cheat on, the local player passes any side that has a neighbour; sides without one
    // were refused above.
    if (Physics_cheat_flag == CHEAT_ON_VALUE && Player_num >= 0 && Player_num < MAX_PLAYERS &&
        thisobjnum == Players[Player_num].objnum)
        return 1;
    if (seg->sides[side].wall_num == -1 || Fvi_zol_open_walls)
        return 1;
    int wid = WALL_IS_DOORWAY(seg, side);
    if (wid & WID_FLY_FLAG)
        return 1;
    // Needs exactly this value, which check_trans_wall asserts too. FQ_TRANSWALL passes the whole
    // wall, FQ_TRANSPOINT only where the texture is transparent at the hit point.
    if (wid == WID_TRANSPARENT_WALL)
        return (flags & FQ_TRANSWALL) || ((flags & FQ_TRANSPOINT) && check_trans_wall(hit_point, segnum, side, face));
    return 0;
}

// The moving object's sphere radius against another object.
static int object_test_radius(fix rad, const object *thisobj, const object *obj, fix *fudged)
{
    *fudged = rad;
    if (!thisobj)
        return 1;
    if (thisobj->type == OBJ_ROBOT) {
        int melee = robot_melee(thisobj->id);
        if (obj->type == OBJ_ROBOT) {
            if (!(melee && robot_melee(obj->id)))
                return 0;
            *fudged = (fix)((int64_t)rad * 3 / 4);
        } else if (melee) {
            *fudged = (fix)((int64_t)rad * 3 / 4);
        }
    } else if (player_halves(thisobj, obj)) {
        *fudged = rad / 2;
    }
    return 1;
}

// Searches one segment and, through its open sides, those behind it. p0 and p1 stay the ends of
// the whole move at every depth, so distances from different segments can be compared directly.
// entry_seg is the segment the search came from, which is not entered again, and -2 marks the
// outermost call.
static int fvi_sub(fix_vector *intp, int *ints, const fix_vector *p0, int startseg, const fix_vector *p1, fix rad,
                   int thisobjnum, const int *ignore_obj_list, int flags, int *seglist, int *n_segs, int entry_seg)
{
    segment *seg = &Segments[startseg];
    int hit_type = HIT_NONE;
    fix_vector closest_hit_point{0, 0, 0};
    int hit_seg = -1, hit_none_seg = -1;
    int hit_none_seglist[MAX_FVI_SEGS];
    int hit_none_n_segs = 0;
    int64_t closest_d = FIX_MAX;
    *n_segs = 0;
    if (flags & FQ_GET_SEGLIST)
        seglist[(*n_segs)++] = startseg;
    fvi_nest_count++;

    object *thisobj = thisobjnum >= 0 && thisobjnum < MAX_OBJECTS ? &Objects[thisobjnum] : nullptr;
    if (flags & FQ_CHECK_OBJS) {
        // Bounds the walk, so that an object list that loops back on itself cannot hang the
        // search.
        int steps = 0;
        for (int objnum = seg->objects; objnum != -1; objnum = Objects[objnum].next) {
            if (objnum < 0 || objnum >= MAX_OBJECTS || ++steps > MAX_OBJECTS)
                break;
            object *obj = &Objects[objnum];
            if (obj->flags & OF_SHOULD_BE_DEAD)
                continue;
            if ((obj->flags & OF_ZOL_MARK) &&
                !(obj->type == OBJ_ROBOT && (obj->id >= N_robot_types || zol_monster_pass_through(obj->id))))
                continue;
            if (objnum == thisobjnum || obj_in_list(objnum, ignore_obj_list) || Contacts.related(objnum, thisobjnum))
                continue;
            // A pair is skipped only when neither order of the two types has a collision result.
            if (thisobj && !collision_result(thisobj->type, obj->type) && !collision_result(obj->type, thisobj->type))
                continue;
            fix fudged_rad;
            if (!object_test_radius(rad, thisobj, obj, &fudged_rad))
                continue;
            fix_vector hit_point;
            fix d = check_vector_to_object(&hit_point, p0, p1, fudged_rad, obj, thisobj);
            // 0 is a miss, not a hit at the start. The strict comparison keeps the first of two
            // objects at equal distance.
            if (d && d < closest_d) {
                fvi_hit_object = objnum;
                ASSERT(fvi_hit_object != -1, "fvi_hit_object!=-1", FVI_SRC);
                closest_d = d;
                closest_hit_point = hit_point;
                hit_type = HIT_OBJECT;
            }
        }
    }

    // A mover that does not collide with walls meets the faces as a point. This comes after the
    // loop above, so this segment's objects were tested with the given radius.
    if (thisobj && !collision_result(thisobj->type, OBJ_WALL))
        rad = 0;

    fix floor_r, ceil_r, wall_r;
    body_face_radii(rad, &floor_r, &ceil_r, &wall_r);
    uint32_t end_centre;
    uint32_t startmask = face_mask(p0, startseg, floor_r, ceil_r, wall_r, nullptr);
    uint32_t endmask = face_mask(p1, startseg, floor_r, ceil_r, wall_r, &end_centre);

    // The sphere touches no face at the end of the move, so the move ends within this segment and
    // no neighbour needs a search; an object found above is then the result.
    if (endmask == 0) {
        if (hit_type == HIT_OBJECT) {
            *intp = closest_hit_point;
            *ints = startseg;
            return HIT_OBJECT;
        }
        *intp = *p1;
        *ints = end_centre == 0 ? startseg : -1;
        // The end lies outside this segment, so the segment does not belong on the path that the
        // caller would append.
        if (*ints == -1 && entry_seg != -2)
            *n_segs = 0;
        return HIT_NONE;
    }

    for (int side = 0; side < MAX_SIDES_PER_SEGMENT; side++) {
        // No face of the side is crossed (the masks ended the program on
        // an illegal side already).
        if (!((endmask >> (2 * side)) & 3))
            continue;
        int num_faces, vl[6];
        create_abs_vertex_lists(&num_faces, vl, startseg, side);
        int nv = num_faces == 1 ? 4 : 3;
        for (int face = 0; face < num_faces; face++) {
            uint32_t bit = 1u << (2 * side + face);
            if (!(endmask & bit) || seg->children[side] == entry_seg)
                continue;
            // Must be the radius that face_mask used for this side, or the mask and the exact test
            // would disagree.
            fix face_rad = side == SIDE_FLOOR ? floor_r : side == SIDE_CEILING ? ceil_r : wall_r;
            fix_vector hit_point;
            // If the sphere touches this face at the start already, its contact with the plane can
            // lie behind p0, so the variant that looks at the start's position is used.
            int face_hit = (startmask & bit)
                               ? special_check_line_to_face(&hit_point, p0, p1, startseg, side, face, nv, face_rad)
                               : check_line_to_face(&hit_point, p0, p1, startseg, side, face, nv, face_rad);
            if (!face_hit)
                continue;

            if (side_passable(seg, startseg, side, face, &hit_point, thisobjnum, flags)) {
                int newsegnum = seg->children[side];
                int i = 0;
                while (i < n_segs_visited && segs_visited[i] != newsegnum)
                    i++;
                if (i < n_segs_visited)
                    continue;
                // The visited list is full: the search of this segment ends with the best hit so
                // far.
                if (n_segs_visited >= MAX_FVI_SEGS)
                    goto quit_looking;
                segs_visited[n_segs_visited++] = (int16_t)newsegnum;

                // The sub-search overwrites the hit globals even if its hit proves farther than
                // the one held here, so they are put back in that case. One that returns HIT_NONE
                // has left them as they were.
                fvi_globals saved = save_globals();
                fix_vector sub_hit_point;
                int sub_hit_seg, temp_seglist[MAX_FVI_SEGS], temp_n_segs;
                int sub_hit_type = fvi_sub(&sub_hit_point, &sub_hit_seg, p0, newsegnum, p1, rad, thisobjnum,
                                           ignore_obj_list, flags, temp_seglist, &temp_n_segs, startseg);
                if (sub_hit_type != HIT_NONE) {
                    int64_t d = vm_vec_dist(&sub_hit_point, p0);
                    if (d < closest_d) {
                        closest_d = d;
                        closest_hit_point = sub_hit_point;
                        hit_type = sub_hit_type;
                        if (sub_hit_seg != -1)
                            hit_seg = sub_hit_seg;
                        if (flags & FQ_GET_SEGLIST)
                            append_list(seglist, n_segs, temp_seglist, temp_n_segs);
                    } else {
                        restore_globals(saved);
                    }
                } else {
                    // Kept aside, since it matters only if nothing at all is hit; a later miss
                    // replaces an earlier one.
                    hit_none_seg = sub_hit_seg;
                    hit_none_n_segs = 0;
                    if (flags & FQ_GET_SEGLIST)
                        append_list(hit_none_seglist, &hit_none_n_segs, temp_seglist, temp_n_segs);
                }
            } else {
                int64_t d = vm_vec_dist(&hit_point, p0);
                if (d < closest_d) {
                    closest_d = d;
                    closest_hit_point = hit_point;
                    hit_type = HIT_WALL;
                    wall_norm = seg->sides[side].normals[face];
                    // The centre can be outside this segment at the contact, for instance when the
                    // sphere reaches over into a neighbour. The segment is then remembered only as
                    // the fallback in fvi_hit_seg2.
                    if (point_in_segment(&hit_point, startseg))
                        hit_seg = startseg;
                    else
                        fvi_hit_seg2 = startseg;
                    fvi_hit_side = side;
                    fvi_hit_side_seg = startseg;
                }
            }
        }
    }

quit_looking:
    if (hit_type == HIT_NONE) {
        *intp = *p1;
        *ints = hit_none_seg;
        if (flags & FQ_GET_SEGLIST)
            append_list(seglist, n_segs, hit_none_seglist, hit_none_n_segs);
    } else {
        *intp = closest_hit_point;
        *ints = hit_seg != -1 ? hit_seg : fvi_hit_seg2 != -1 ? fvi_hit_seg2 : hit_none_seg;
    }
    ASSERT(*n_segs < MAX_FVI_SEGS, "*n_segs < MAX_FVI_SEGS", FVI_SRC);
    ASSERT(!(hit_type == HIT_OBJECT && fvi_hit_object == -1), "!(hit_type==HIT_OBJECT && fvi_hit_object==-1)", FVI_SRC);
    return hit_type;
}

// Runs one cast and fills hit_data. retry_point allows a second cast with radius 0 when no segment
// is found for the end point; that inner call passes 0, so the recursion is at most one deep.
static int fvi_cast(const fvi_query *fq, fvi_info *hit_data, int retry_point)
{
    ASSERT(fq->ignore_obj_list != (int *)(intptr_t)-1, "fq->ignore_obj_list != (int *)(intptr_t)-1", FVI_SRC);
    ASSERT(fq->startseg <= Highest_segment_index && fq->startseg >= 0,
           "(fq->startseg <= Highest_segment_index) && (fq->startseg >= 0)", FVI_SRC);
    fvi_hit_seg = fvi_hit_side = fvi_hit_object = -1;
    // The search relies on starting inside its first segment. All fields are still filled in, but
    // hit_object is 0 here and not -1, so hit_type has to be read first.
    if (!point_in_segment(fq->p0, fq->startseg)) {
        hit_data->hit_type = HIT_BAD_P0;
        hit_data->hit_pnt = *fq->p0;
        hit_data->hit_segnum = fq->startseg;
        hit_data->hit_sidenum = 0;
        hit_data->hit_side_segnum = -1;
        hit_data->hit_object = 0;
        hit_data->hit_normal = fix_vector{0, 0, 0};
        hit_data->n_segs = 0;
        return HIT_BAD_P0;
    }

    segs_visited[0] = (int16_t)fq->startseg;
    n_segs_visited = 1;
    fvi_nest_count = 0;
    fvi_hit_seg2 = -1;
    fix_vector hit_pnt;
    int hit_seg2;
    int hit_type = fvi_sub(&hit_pnt, &hit_seg2, fq->p0, fq->startseg, fq->p1, fq->radius, fq->self_objnum,
                           fq->ignore_obj_list, fq->flags, hit_data->segs_passed, &hit_data->n_segs, -2);

    int hit_seg = hit_seg2;
    // The segment that came back may not contain the final point, so the point is looked up from
    // the start segment, then tried against the segment of the wall hit.
    if (hit_seg == -1 || !point_in_segment(&hit_pnt, hit_seg)) {
        hit_seg = find_point_seg(&hit_pnt, fq->startseg);
        if (hit_seg == -1 && hit_type == HIT_WALL && fvi_hit_seg2 != -1 && point_in_segment(&hit_pnt, fvi_hit_seg2))
            hit_seg = fvi_hit_seg2;
        if (hit_seg == -1 && retry_point) {
            // The point of the cast with radius 0; what was hit stays.
            fvi_globals saved = save_globals();
            fvi_query q = *fq;
            q.radius = 0;
            fvi_info point_cast;
            fvi_cast(&q, &point_cast, 0);
            hit_pnt = point_cast.hit_pnt;
            hit_seg = point_cast.hit_segnum;
            // The point cast has replaced the object, side and normal; only its position and
            // segment are wanted.
            restore_globals(saved);
        }
    }

    if (hit_seg != -1 && (fq->flags & FQ_GET_SEGLIST)) {
        int &n = hit_data->n_segs;
        // Makes the list end at the segment of the hit and cuts it at that segment's first
        // appearance, which removes detours: 4, 7, 9 with the hit in 7 becomes 4, 7, 9, 7 and then
        // 4, 7.
        if ((n == 0 || hit_data->segs_passed[n - 1] != hit_seg) && n < MAX_FVI_SEGS - 1)
            hit_data->segs_passed[n++] = hit_seg;
        for (int i = 0; i < n; i++)
            if (hit_data->segs_passed[i] == hit_seg) {
                n = i + 1;
                break;
            }
    }

    ASSERT(!(hit_type == HIT_OBJECT && fvi_hit_object == -1), "!(hit_type==HIT_OBJECT && fvi_hit_object==-1)", FVI_SRC);
    fvi_hit_seg = hit_seg;
    hit_data->hit_type = hit_type;
    hit_data->hit_pnt = hit_pnt;
    hit_data->hit_segnum = hit_seg;
    hit_data->hit_sidenum = fvi_hit_side;
    hit_data->hit_side_segnum = fvi_hit_side_seg;
    hit_data->hit_object = fvi_hit_object;
    hit_data->hit_normal = wall_norm;
    return hit_type;
}

int find_vector_intersection(const fvi_query *fq, fvi_info *hit_data)
{
    return fvi_cast(fq, hit_data, 1);
}

// ---- Spheres in walls ----

int sphere_intersects_wall(const fix_vector *pnt, int segnum, fix rad)
{
    // Spreads from segment to segment as far as the resting sphere reaches and returns 1 on
    // touching a side that has no neighbour. The wall number of a side is not looked at. A full
    // visited list ends the spread with 0.
    if (n_segs_visited >= MAX_FVI_SEGS)
        return 0;
    segs_visited[n_segs_visited++] = (int16_t)segnum;
    // No bits set means that the sphere lies wholly within this segment.
    uint32_t facemask = get_seg_masks(pnt, segnum, rad) & 0xFFFF;
    if (!facemask)
        return 0;
    segment *seg = &Segments[segnum];
    for (int side = 0; side < MAX_SIDES_PER_SEGMENT; side++) {
        int num_faces, vl[6];
        create_abs_vertex_lists(&num_faces, vl, segnum, side);
        int nv = num_faces == 1 ? 4 : 3;
        for (int face = 0; face < num_faces; face++) {
            if (!(facemask & (1u << (2 * side + face))))
                continue;
            if (!check_sphere_to_face(pnt, segnum, side, face, nv, rad, vl))
                continue;
            int child = seg->children[side];
            if (child < 0)
                return 1;
            int i = 0;
            while (i < n_segs_visited && segs_visited[i] != child)
                i++;
            // The child marks itself as visited on entry; without this check two neighbours would
            // call each other without end.
            if (i == n_segs_visited && sphere_intersects_wall(pnt, child, rad))
                return 1;
        }
    }
    return 0;
}

int object_intersects_wall(object *objp)
{
    // Empties the list, since leftovers of an earlier search would make segments look visited.
    n_segs_visited = 0;
    return sphere_intersects_wall(&objp->pos, objp->segnum, objp->size);
}

// ---- The hit point's texture ----

void find_hitpoint_uv(fix *u, fix *v, const fix_vector *pnt, int segnum, int sidenum, int facenum)
{
    const segment *seg = &Segments[segnum];
    const side *s = &seg->sides[sidenum];
    int num_faces, vn[6];
    // These are corner numbers within the side, not vertex numbers: they index corner_uvls
    // directly and reach Vertices through Side_to_verts.
    create_all_vertnum_lists(&num_faces, vn, segnum, sidenum);
    const int *corner = vn + 3 * facenum;
    fix_vector p[3];
    for (int i = 0; i < 3; i++)
        p[i] = Vertices[seg->vertex_nums[Side_to_verts[sidenum][corner[i]]]];
    // Dropping the normal's largest axis keeps the projected triangle from collapsing into a line.
    int k = major_axis(&s->normals[facenum]);
    int ii = (k + 1) % 3, jj = (k + 2) % 3;
    // pnt = p1 + k0 (p0 - p1) + k1 (p2 - p1) in the projection.
    fix ai = comp(p[0], ii) - comp(p[1], ii), aj = comp(p[0], jj) - comp(p[1], jj);
    fix bi = comp(p[2], ii) - comp(p[1], ii), bj = comp(p[2], jj) - comp(p[1], jj);
    fix di = comp(*pnt, ii) - comp(p[1], ii), dj = comp(*pnt, jj) - comp(p[1], jj);
    // Cramer's rule for k0 and k1. With a = (4, 0), b = (0, 4) and d = (1, 3), det is 16, k0 is 4
    // / 16 = 0.25 and k1 is 12 / 16 = 0.75; the same weights then mix the corners' u and v.
    fix det = fix_mul(ai, bj) - fix_mul(aj, bi);
    fix k0 = fix_div(fix_mul(di, bj) - fix_mul(dj, bi), det);
    fix k1 = fix_div(fix_mul(ai, dj) - fix_mul(aj, di), det);
    const uvl &c0 = s->corner_uvls[corner[0]], &c1 = s->corner_uvls[corner[1]], &c2 = s->corner_uvls[corner[2]];
    *u = c1.u + fix_mul(k0, c0.u - c1.u) + fix_mul(k1, c2.u - c1.u);
    *v = c1.v + fix_mul(k0, c0.v - c1.v) + fix_mul(k1, c2.v - c1.v);
}

// The bitmap of game texture t, or null outside the tables.
static bitmap *texture_bitmap(int t)
{
    if (t < 0 || t >= MAX_TEXTURES)
        return nullptr;
    int bm = Textures[t];
    if (bm < 0 || bm >= MAX_BITMAP_FILES)
        return nullptr;
    // Paged in before the pointer is handed out, as check_trans_wall reads the pixels next.
    piggy_bitmap_page_in(bm);
    return &GameBitmaps[bm];
}

static int positive_mod(int64_t a, int m)
{
    // The remainder takes the sign of a in C++, so -3 with m 64 gives -3 and is moved up to 61.
    int64_t r = a % m;
    return (int)(r < 0 ? r + m : r);
}

// 1 when the side's texture is transparent (255) at the point; the side
// must be a transparent wall.
static int check_trans_wall(const fix_vector *pnt, int segnum, int sidenum, int facenum)
{
    segment *seg = &Segments[segnum];
    ASSERT(WALL_IS_DOORWAY(seg, sidenum) == WID_TRANSPARENT_WALL,
           "WALL_IS_DOORWAY(seg,sidenum) == WID_TRANSPARENT_WALL", FVI_SRC);
    fix u, v;
    find_hitpoint_uv(&u, &v, pnt, segnum, sidenum, facenum);
    const side *s = &seg->sides[sidenum];
    // A side with a second texture is judged by the merged bitmap, so an opaque overlay closes a
    // hole in the base.
    bitmap *bm = s->tmap_num2 != 0 ? texmerge_get_cached_bitmap(s->tmap_num, s->tmap_num2)
                                   : texture_bitmap(s->tmap_num);
    // The pixel is found by row and column, which run-length data does not allow.
    if (bm && (bm->bm_flags & BM_FLAG_RLE))
        bm = rle_expand_texture(bm);
    // Without usable pixels the point counts as opaque and the cast is stopped there.
    if (!bm || !bm->bm_data || bm->bm_w <= 0 || bm->bm_h <= 0)
        return 0;
    // The texture repeats, so coordinates beyond one tile wrap round: a height of 64 with v 1.25
    // gives 80, which is row 16. The product is taken in 64 bits to avoid overflow.
    int row = positive_mod(((int64_t)bm->bm_h * v) >> 16, bm->bm_h);
    int col = positive_mod(((int64_t)bm->bm_w * u) >> 16, bm->bm_w);
    return bm->bm_data[row * bm->bm_rowsize + col] == 255;
}
