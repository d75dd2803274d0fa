// Bursts and missile path targeting.
#include "engine/creatures/burst.h"

#include <cmath>
#include <cstring>

#include "engine/base/zrand.h"
#include "engine/creatures/missile.h"
#include "engine/creatures/objinit.h"
#include "engine/creatures/objlog.h"
#include "engine/creatures/objrec.h"
#include "engine/data/tblrpg.h"
#include "engine/world/gamestate.h"
#include "engine/gameplay/aimove.h"
#include "engine/world/fvi.h"
#include "engine/world/gameseg.h"
#include "engine/world/object.h"
#include "engine/world/segment.h"

// The missile that the path search moves; never linked into a segment.
static object Stand_in;

static int weapon_row(int weapon)
{
    return weapon >= 0 && weapon < N_weapon_types && weapon < MAX_WEAPON_TYPES;
}

void zol_create_burst(int weapon, int seg, const fix_vector *pos)
{
    int magnitude = weapon_int(weapon, "magnitude", 0);
    int min_speed = weapon_int(weapon, "min_speed", 0);
    int speed_range = weapon_int(weapon, "speed_range", 0);
    int vclip_range = weapon_int(weapon, "vclip_range", 0);
    if (!weapon_row(weapon))
        return;
    int n = magnitude < MAX_BURST_FRAGMENTS ? magnitude : MAX_BURST_FRAGMENTS;
    int16_t &clip = Weapon_info[weapon].weapon_vclip;
    int16_t saved = clip;
    int made = 0;
    while (made < n) {
        if (vclip_range > 0)
            clip = (int16_t)(saved + zol_rand() % vclip_range);
        fix_vector dir;
        make_random_vector(&dir);
        int k = zol_create_missile(&dir, pos, seg, -1, weapon, -1, 0);
        if (k < 0)
            break;
        object *obj = &Objects[k];
        int speed = min_speed + (speed_range > 0 ? zol_rand() % speed_range : 0);
        vm_vec_copy_scale(&obj->mtype.phys_info.velocity, &dir, i2f(speed) / 4);
        obj->size = i2f(zol_rand() % 10 + 8);
        Missile[k].kind = MISSILE_BOUNCE;
        Missile_life[k] -= zol_rand() * 2;
        made++;
    }
    if (made == n || n <= 0) {
        clip = saved;
        zol_obj_log("burst: weapon %d, %d fragments", weapon, n);
        return;
    }
    if (Zol_fix_burst_vclip)
        clip = saved;
    else
        zol_obj_log("burst: weapon %d keeps the vclip %d (Zol_fix_burst_vclip 0)", weapon, clip);
    zol_obj_log("burst: weapon %d, %d of %d fragments", weapon, made, n);
}

fix zol_missile_weapon_range(int weapon)
{
    if (!weapon_row(weapon))
        return 0;
    const weapon_info *w = &Weapon_info[weapon];
    fix speed = w->speed[Difficulty_level];
    if (w->thrust)
        speed /= 2;
    return fix_mul(w->lifetime, speed);
}

static void fill_stand_in(const fix_vector *start, int seg, int weapon, int spell)
{
    std::memset(&Stand_in, 0, sizeof Stand_in);
    Stand_in.type = OBJ_WEAPON;
    Stand_in.id = (uint8_t)weapon;
    Stand_in.signature = 0;
    Stand_in.pos = *start;
    Stand_in.segnum = (int16_t)seg;
    Stand_in.attached_obj = -1;
    Stand_in.next = Stand_in.prev = -1;
    int render, model, clip;
    Stand_in.size = zol_missile_look(weapon, spell, &render, &model, &clip);
    Stand_in.render_type = (uint8_t)render;
    Stand_in.rtype.pobj_info.model_num = model;
}

static int pass_sig(int pass)
{
    return pass >= 0 && pass <= Highest_object_index ? Objects[pass].signature : 0;
}

// ---- The search in pieces ----
//
// Every piece is hit-tested from its start point in the segment holding
// that point. All pieces but the last are the step long, so their start
// points lie exactly on p0 + k d (d the direction scaled by the step in
// fixed point), and two things are known ahead: at which pieces a
// candidate is near enough for the hit test's distance filter, and for how
// many pieces the points stay in a segment (the plane distances are linear
// in k). The point look-up and the hit test run only there; the results
// are those of looking up and testing every piece.

namespace {

constexpr int64_t NEVER = INT64_MAX;
// Within these coordinates no difference, sum or quick distance of the
// search leaves the fixed-point range; beyond them nothing is skipped.
constexpr fix SAFE_PATH = 10000 * F1_0;
constexpr fix SAFE_VERTEX = 16000 * F1_0;

struct span {
    int64_t lo, hi; // empty when lo > hi
};

int within(const fix_vector &p, fix lim)
{
    return p.x >= -lim && p.x <= lim && p.y >= -lim && p.y <= lim && p.z >= -lim && p.z <= lim;
}

int64_t earliest(span s, int64_t from)
{
    const int64_t lo = s.lo > from ? s.lo : from;
    return lo <= s.hi ? lo : NEVER;
}

// The raw dot product of piece k's start point's offset from a face's
// plane point with its normal, as the side distances make it: a + k b.
struct face_line {
    int64_t a, b;
};

face_line line_of(const fix_vector &p0, const fix_vector &d, const fix_vector &n, const fix_vector &v)
{
    return face_line{((int64_t)p0.x - v.x) * n.x + ((int64_t)p0.y - v.y) * n.y + ((int64_t)p0.z - v.z) * n.z,
                     (int64_t)d.x * n.x + (int64_t)d.y * n.y + (int64_t)d.z * n.z};
}

// The pieces k whose start point is beyond the face's plane by more than
// the tolerance, as the side distances count it.
span beyond_face(face_line f)
{
    const int64_t a = f.a, b = f.b;
    const int64_t lim = -(int64_t)PLANE_DIST_TOLERANCE * 65536; // beyond when the raw value is below
    if (b == 0)
        return a < lim ? span{0, NEVER} : span{1, 0};
    if (b < 0)
        return a < lim ? span{0, NEVER} : span{(a - lim) / -b + 1, NEVER};
    return a < lim ? span{0, (lim - a - 1) / b} : span{1, 0};
}

// A segment's side planes along the walk's line (seg -1 when a corner is
// too far out for them).
struct seg_lines {
    int seg;
    uint8_t split[MAX_SIDES_PER_SEGMENT], pokes[MAX_SIDES_PER_SEGMENT];
    face_line face[MAX_SIDES_PER_SEGMENT][2];
};

// The first piece k >= from whose start point is outside the segment (a
// quad side by its plane, a split side by both planes or, when it pokes
// out, by either); from itself when a corner is too far out to tell.
int64_t leaves_at(int seg, const fix_vector &p0, const fix_vector &d, int64_t from, seg_lines *out)
{
    int64_t first = NEVER;
    out->seg = -1;
    for (int sn = 0; sn < MAX_SIDES_PER_SEGMENT; sn++) {
        const side *s = &Segments[seg].sides[sn];
        int faces, vl[6];
        create_abs_vertex_lists(&faces, vl, seg, sn);
        int64_t at;
        if (faces == 1) {
            int vert = vl[0];
            for (int i = 1; i < 4; i++)
                if (vl[i] < vert)
                    vert = vl[i];
            if (!within(Vertices[vert], SAFE_VERTEX))
                return from;
            out->split[sn] = out->pokes[sn] = 0;
            out->face[sn][0] = line_of(p0, d, s->normals[0], Vertices[vert]);
            at = earliest(beyond_face(out->face[sn][0]), from);
        } else {
            const int vert = vl[0] < vl[2] ? vl[0] : vl[2];
            if (!within(Vertices[vert], SAFE_VERTEX))
                return from;
            const fix fold = vl[4] < vl[1] ? vm_dist_to_plane(&Vertices[vl[4]], &s->normals[0], &Vertices[vert])
                                           : vm_dist_to_plane(&Vertices[vl[1]], &s->normals[1], &Vertices[vert]);
            out->split[sn] = 1;
            out->pokes[sn] = fold > PLANE_DIST_TOLERANCE;
            out->face[sn][0] = line_of(p0, d, s->normals[0], Vertices[vert]);
            out->face[sn][1] = line_of(p0, d, s->normals[1], Vertices[vert]);
            const span o0 = beyond_face(out->face[sn][0]), o1 = beyond_face(out->face[sn][1]);
            if (out->pokes[sn]) {
                const int64_t a0 = earliest(o0, from), a1 = earliest(o1, from);
                at = a0 < a1 ? a0 : a1;
            } else {
                at = earliest(span{o0.lo > o1.lo ? o0.lo : o1.lo, o0.hi < o1.hi ? o0.hi : o1.hi}, from);
            }
        }
        if (at < first)
            first = at;
    }
    out->seg = seg;
    return first;
}

// The side distances of piece k's start point and the sides it is beyond,
// as the segment look-up makes them.
uint8_t side_dists_at(const seg_lines &L, int64_t k, fix *dists)
{
    auto dist = [k](face_line f) {
        const int64_t s = f.a + k * f.b, q = s >> 16;
        return q >= FIX_MIN && q <= FIX_MAX ? (fix)q : s > 0 ? FIX_MAX : -FIX_MAX;
    };
    uint8_t mask = 0;
    for (int sn = 0; sn < MAX_SIDES_PER_SEGMENT; sn++) {
        dists[sn] = 0;
        if (!L.split[sn]) {
            const fix v = dist(L.face[sn][0]);
            if (v < -PLANE_DIST_TOLERANCE) {
                mask |= (uint8_t)(1 << sn);
                dists[sn] = v;
            }
            continue;
        }
        int count = 0;
        int64_t sum = 0;
        for (int fn = 0; fn < 2; fn++) {
            const fix v = dist(L.face[sn][fn]);
            if (v < -PLANE_DIST_TOLERANCE) {
                count++;
                sum += v;
            }
        }
        if (count == 2)
            sum /= 2;
        dists[sn] = (fix)sum;
        if (count == 2 || (count && L.pokes[sn]))
            mask |= (uint8_t)(1 << sn);
    }
    return mask;
}

// The pieces k (reals) whose start point p0 + k d lies within r of the
// centre, measured along the axes given (x, y, z).
struct range {
    double lo, hi; // empty when lo > hi
};

range near_centre(const fix_vector &p0, const fix_vector &d, const fix_vector &c, double r, int ax, int ay, int az)
{
    const double sx = ax ? (double)p0.x - c.x : 0, sy = ay ? (double)p0.y - c.y : 0, sz = az ? (double)p0.z - c.z : 0;
    const double dx = ax ? d.x : 0, dy = ay ? d.y : 0, dz = az ? d.z : 0;
    const double A = dx * dx + dy * dy + dz * dz, B = 2 * (dx * sx + dy * sy + dz * sz),
                 C = sx * sx + sy * sy + sz * sz - r * r;
    if (A <= 0)
        return C <= 0 ? range{-INFINITY, INFINITY} : range{1, 0};
    const double disc = B * B - 4 * A * C;
    if (disc < 0)
        return range{1, 0};
    const double q = std::sqrt(disc);
    return range{(-B - q) / (2 * A), (-B + q) / (2 * A)};
}

range meet(range a, range b)
{
    return range{a.lo > b.lo ? a.lo : b.lo, a.hi < b.hi ? a.hi : b.hi};
}

range hull(range a, range b)
{
    if (a.lo > a.hi)
        return b;
    if (b.lo > b.hi)
        return a;
    return range{a.lo < b.lo ? a.lo : b.lo, a.hi > b.hi ? a.hi : b.hi};
}

// The pieces k whose flat line passes within r + a unit of the centre and
// whose start has the centre from r + a unit behind to the piece's flat
// length + r + a unit ahead (a unit is far more than the fixed-point
// test's rounding). Every piece but the last has the flat step f.
range along_line(const fix_vector &p0, const fix_vector &d, const fix_vector &c, double r)
{
    const double f = std::sqrt((double)d.x * d.x + (double)d.z * d.z);
    if (f < F1_0 / 64.0)
        return range{-INFINITY, INFINITY};
    const double sx = (double)c.x - p0.x, sz = (double)c.z - p0.z;
    const double ahead = (sx * d.x + sz * d.z) / f, across = std::fabs(sx * d.z - sz * d.x) / f;
    const double more = r + F1_0;
    if (across > more)
        return range{1, 0};
    return range{(ahead - f - more) / f, (ahead + more) / f};
}

span to_span(range k, int64_t last)
{
    if (k.lo > k.hi || k.hi < -1 || k.lo > (double)last + 1)
        return span{1, 0};
    span out{k.lo < -1 ? 0 : (int64_t)std::floor(k.lo) - 1,
             k.hi > (double)last + 1 ? last : (int64_t)std::ceil(k.hi) + 1};
    if (out.lo < 0)
        out.lo = 0;
    if (out.hi > last)
        out.hi = last;
    return out;
}

// The pieces 0..last at which the hit test may find obj. Its distance
// filter lets it through only within the filter's reach / 0.9 (the quick
// distance is at least 0.9 of the true one, less a few raw units), and the
// body tests find it only from a piece that starts within their reach and,
// for a flat circle, a piece along whose line the centre lies near enough.
// The last piece, shorter or along another flat line, is only held to the
// reach: *at_last.
span near_pieces(const object *obj, const fix_vector &p0, const fix_vector &d, int64_t last, fix step, int safe,
                 int *at_last)
{
    *at_last = 1;
    const double reach = (double)step + obj->size + ZOL_MISSILE_HIT_MARGIN;
    if (!safe || !within(obj->pos, SAFE_PATH) || reach <= 0)
        return span{0, last};
    range k = near_centre(p0, d, obj->pos, reach / 0.9 + 4.0 * F1_0, 1, 1, 1), wide = k;
    zol_hit_reach body;
    zol_missile_hit_reach(&Stand_in, obj, &body);
    if (body.n > 0) {
        range any{1, 0}, any_line{1, 0};
        const double more = (double)step + 2.0 * F1_0;
        for (int i = 0; i < body.n; i++) {
            if (!within(body.centre[i], SAFE_PATH))
                return span{0, last};
            const range r = meet(near_centre(p0, d, body.centre[i], body.flat[i] + more, 1, 0, 1),
                                 near_centre(p0, d, body.centre[i], body.up[i] + more, 0, 1, 0));
            if (r.lo > r.hi)
                continue;
            any = hull(any, r);
            any_line = hull(any_line, body.line[i] > 0 ? meet(r, along_line(p0, d, body.centre[i], body.line[i])) : r);
        }
        wide = meet(k, any);
        k = meet(k, any_line);
    }
    const span w = to_span(wide, last);
    *at_last = w.lo <= last && last <= w.hi;
    return to_span(k, last);
}

// The segment look-up of piece k's start point when it is in the
// neighbour that the look-up tries first (across the side the point is
// furthest beyond, from the distances the side planes give): that
// neighbour, and the piece that leaves it. 0 when the look-up has to be
// made.
int next_segment(int64_t k, const fix_vector &p0, const fix_vector &d, seg_lines *cur, int64_t *leave)
{
    if (cur->seg != Stand_in.segnum)
        return 0;
    fix dists[MAX_SIDES_PER_SEGMENT];
    const segment *seg = &Segments[cur->seg];
    const uint8_t mask = side_dists_at(*cur, k, dists);
    int side = -1;
    fix most = 0;
    for (int sn = 0; sn < MAX_SIDES_PER_SEGMENT; sn++)
        if ((mask & (1 << sn)) && seg->children[sn] >= 0 && dists[sn] < most) {
            most = dists[sn];
            side = sn;
        }
    if (side < 0 || seg->children[side] > Highest_segment_index)
        return 0;
    const int next = seg->children[side];
    seg_lines lines;
    const int64_t at = leaves_at(next, p0, d, k, &lines);
    if (at <= k)
        return 0;
    *cur = lines;
    Stand_in.segnum = (int16_t)next;
    *leave = at;
    return 1;
}

// The start point of piece k: p0 + k d in the wrapping sums of the step by
// step walk.
fix_vector piece_start(const fix_vector &p0, const fix_vector &d, int64_t k)
{
    const uint64_t n = (uint64_t)k;
    return fix_vector{(fix)(uint32_t)((uint32_t)p0.x + (uint32_t)(n * (uint32_t)d.x)),
                      (fix)(uint32_t)((uint32_t)p0.y + (uint32_t)(n * (uint32_t)d.y)),
                      (fix)(uint32_t)((uint32_t)p0.z + (uint32_t)(n * (uint32_t)d.z))};
}

// The pieces are walked from one that does something (a hit test, a
// segment look-up after it, the last piece) to the next: the pieces
// between only move the start point along.
int piece_walk(const fix_vector &unit, fix len, fix step, int parent, int psig, int pass, int qsig, int spell,
               const int16_t *among, int n_among)
{
    static span near[MAX_OBJECTS];
    static int at_last[MAX_OBJECTS];
    static int16_t list[MAX_OBJECTS];
    const int64_t pieces = ((int64_t)len + step - 1) / step;
    const fix_vector p0 = Stand_in.pos;
    const fix_vector d{fix_mul(unit.x, step), fix_mul(unit.y, step), fix_mul(unit.z, step)};
    const int64_t m = pieces - 1;
    const int64_t lx = p0.x + m * d.x, ly = p0.y + m * d.y, lz = p0.z + m * d.z;
    const int safe = within(p0, SAFE_PATH) && lx >= -SAFE_PATH && lx <= SAFE_PATH && ly >= -SAFE_PATH &&
                     ly <= SAFE_PATH && lz >= -SAFE_PATH && lz <= SAFE_PATH;
    for (int j = 0; j < n_among; j++)
        near[j] = near_pieces(&Objects[among[j]], p0, d, m, step, safe, &at_last[j]);
    seg_lines cur;
    cur.seg = -1;
    int64_t leave = safe ? leaves_at(Stand_in.segnum, p0, d, 1, &cur) : 1;
    fix_vector hp;
    for (int64_t k = 0;; k++) {
        int64_t next = leave - 1 < m ? leave - 1 : m;
        for (int j = 0; j < n_among; j++) {
            const int64_t e = earliest(near[j], k);
            if (e < next)
                next = e;
        }
        k = next;
        Stand_in.pos = piece_start(p0, d, k);
        const fix piece = k < m ? step : (fix)(len - m * step);
        fix_vector to;
        vm_vec_scale_add(&to, &Stand_in.pos, &unit, piece);
        int n = 0;
        for (int j = 0; j < n_among; j++)
            if ((near[j].lo <= k && k <= near[j].hi) || (k == m && at_last[j]))
                list[n++] = among[j];
        if (n) {
            const int t = zol_missile_hit_test_among(&Stand_in, &to, piece, parent, psig, pass, qsig, spell, &hp, list,
                                                     n);
            if (t >= 0)
                return t;
        }
        Stand_in.pos = to;
        if (k == m)
            return -1;
        if (k + 1 >= leave) {
            if (safe && next_segment(k + 1, p0, d, &cur, &leave))
                continue;
            const int s = find_point_seg(&to, Stand_in.segnum);
            if (s >= 0)
                Stand_in.segnum = (int16_t)s;
            leave = safe ? leaves_at(Stand_in.segnum, p0, d, k + 2, &cur) : k + 2;
        }
    }
}

} // namespace

int zol_missile_path_target_step(const fix_vector *start, int seg, const fix_vector *dir, int weapon, int spell,
                                 int parent, fix range, int pass, fix step)
{
    if (seg < 0 || seg > Highest_segment_index || parent < 0 || parent >= MAX_OBJECTS || !weapon_row(weapon) ||
        range <= 0)
        return -1;
    fill_stand_in(start, seg, weapon, spell);
    fix_vector far;
    vm_vec_scale_add(&far, start, dir, range);
    fvi_query q{};
    q.p0 = start;
    q.p1 = &far;
    q.startseg = seg;
    q.radius = Stand_in.size < F1_0 ? Stand_in.size : F1_0;
    q.self_objnum = (int16_t)parent;
    q.flags = 0;
    fvi_info hit{};
    int kind = find_vector_intersection(&q, &hit);
    if (kind == HIT_BAD_P0)
        return -1;
    fix_vector end = kind == HIT_WALL ? hit.hit_pnt : far;
    int psig = Objects[parent].signature, qsig = pass_sig(pass);
    fix_vector hp;
    if (step <= 0)
        return zol_missile_hit_test(&Stand_in, &end, range, parent, psig, pass, qsig, spell, &hp);
    fix len = vm_vec_dist(&end, start);
    if (len <= 0)
        return -1;
    fix_vector unit;
    vm_vec_normalized_dir(&unit, &end, start);
    // Which objects may be hit at all does not change along the path.
    static int16_t among[MAX_OBJECTS];
    // The stand-in is no object of the array, so the list is always made.
    const int n_among = zol_missile_candidates(&Stand_in, parent, psig, pass, qsig, spell, among);
    return piece_walk(unit, len, step, parent, psig, pass, qsig, spell, among, n_among < 0 ? 0 : n_among);
}

int zol_missile_path_target(const fix_vector *start, int seg, const fix_vector *dir, int weapon, int spell, int parent,
                            fix range)
{
    return zol_missile_path_target_step(start, seg, dir, weapon, spell, parent, range, -1, 0);
}
