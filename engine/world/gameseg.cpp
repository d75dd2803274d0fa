// Segment geometry and the side types and normals of a loaded level.
#include "engine/world/gameseg.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "engine/base/error.h"
#include "engine/base/zrand.h"
#include "engine/world/object.h"
#include "engine/world/walls.h"

// Works out where points lie in a level of six-sided segments, and sets up the side planes those
// answers rest on. Validation decides whether a side is one quad or two triangles and stores its
// normals; the masks, inside tests, side distances and traced search then read them, so types and
// normals must fit the vertices before a point is tested. Plane points, and the diagonals of
// joined sides, are picked by lowest vertex number, so two segments that share a side get matching
// planes. Other code walks the child links breadth first for path lengths and depths. The work is
// done on the global Segments and Vertices arrays, and the traced search keeps its state in
// statics.
static const char *const SEG_SRC = "engine/main/gameseg";

// Recursion depth of trace_segs, back at 0 between searches. It is shared, so two traces must not
// run at the same time.
static int Trace_depth;
// Tells a trace that went too deep from a plain dead end, as both return -1. Once set, the callers
// on the stack give up instead of trying their other sides.
static int Trace_abort;
// Second result of find_connected_distance: 0 for the same segment, 1 for a direct neighbour,
// otherwise the number of segments on the path, or CONNECTED_NOT_FOUND. The next call overwrites
// it.
int Connected_segment_distance;

// ---- Centres, sides and vertex lists ----

void compute_segment_center(fix_vector *vp, const segment *sp)
{
    fix_vector sum{0, 0, 0};
    for (int i = 0; i < MAX_VERTICES_PER_SEGMENT; i++)
        vm_vec_add2(&sum, &Vertices[sp->vertex_nums[i]]);
    // In 16.16 fixed point 0x2000 is 1/8, which turns the sum of eight corners into their mean.
    vm_vec_copy_scale(vp, &sum, 0x2000);
}

void compute_center_point_on_side(fix_vector *vp, const segment *sp, int side)
{
    fix_vector sum{0, 0, 0};
    for (int i = 0; i < 4; i++)
        vm_vec_add2(&sum, &Vertices[sp->vertex_nums[Side_to_verts[side][i]]]);
    // 0x4000 is 1/4, for the mean of four corners.
    vm_vec_copy_scale(vp, &sum, 0x4000);
}

// Returns the side of con that leads back to base, the first one if several do, or -1 if none
// does. base must point into Segments, as its number comes from the pointer difference.
int find_connect_side(const segment *base, const segment *con)
{
    int base_num = (int)(base - Segments);
    for (int s = 0; s < MAX_SIDES_PER_SEGMENT; s++)
        if (con->children[s] == base_num)
            return s;
    return -1;
}

int get_num_faces(const side *sidep)
{
    switch (sidep->type) {
    case SIDE_IS_QUAD: return 1;
    case SIDE_IS_TRI_02:
    case SIDE_IS_TRI_13: return 2;
    default: Error("Illegal type = %i\n", sidep->type);
    }
}

void get_side_verts(int16_t *vertlist, int segnum, int sidenum)
{
    const int16_t *vp = Segments[segnum].vertex_nums;
    for (int i = 0; i < 4; i++)
        vertlist[i] = vp[Side_to_verts[sidenum][i]];
}

// Corner indices of the faces of a side of that type (-1 for an illegal type).
static int side_corner_lists(int type, int *out)
{
    // Each list goes face by face, and the face order must stay that of side::normals: for the 1-3
    // split the face with corner 0 comes first, the one with corner 2 second. Entries 0 and 2 are
    // the ends of the diagonal, 1 and 4 the corners off it; create_walls_on_side relies on that.
    static const int quad[4] = {0, 1, 2, 3};
    static const int tri02[6] = {0, 1, 2, 2, 3, 0};
    static const int tri13[6] = {3, 0, 1, 1, 2, 3};
    const int *src;
    int n, faces;
    switch (type) {
    case SIDE_IS_QUAD:
        src = quad;
        n = 4;
        faces = 1;
        break;
    case SIDE_IS_TRI_02:
        src = tri02;
        n = 6;
        faces = 2;
        break;
    case SIDE_IS_TRI_13:
        src = tri13;
        n = 6;
        faces = 2;
        break;
    default: return -1;
    }
    for (int i = 0; i < n; i++)
        out[i] = src[i];
    return faces;
}

// Gives corner positions 0 to 3 within the side, where create_abs_vertex_lists gives vertex
// numbers. vertnums needs room for six entries, as a split side fills two triangles.
void create_all_vertnum_lists(int *num_faces, int *vertnums, int segnum, int sidenum)
{
    const side *sidep = &Segments[segnum].sides[sidenum];
    int faces = side_corner_lists(sidep->type, vertnums);
    if (faces < 0)
        Error("Illegal side type, type = %i, segment # = %i, side # = %i\n", sidep->type, segnum, sidenum);
    *num_faces = faces;
}

// Goes from corner of the face to corner of the side to corner of the segment to vertex number.
// vertices must hold six entries; a quad fills the first four.
void create_abs_vertex_lists(int *num_faces, int *vertices, int segnum, int sidenum)
{
    const segment *sp = &Segments[segnum];
    const side *sidep = &sp->sides[sidenum];
    int corners[6];
    int faces = side_corner_lists(sidep->type, corners);
    if (faces < 0)
        Error("Illegal side type, type = %i, segment # = %i, side # = %i\n", sidep->type, segnum, sidenum);
    int n = faces == 1 ? 4 : 6;
    for (int i = 0; i < n; i++)
        vertices[i] = sp->vertex_nums[Side_to_verts[sidenum][corners[i]]];
    *num_faces = faces;
}

// ---- The masks of a point ----

static int lowest_of_four(const int *vl)
{
    int v = vl[0];
    for (int i = 1; i < 4; i++)
        if (vl[i] < v)
            v = vl[i];
    return v;
}

// vm_dist_to_plane, inlined: the same wrapping differences, the same sum
// of products and the same saturation.
static inline fix plane_dist(const fix_vector *p, const fix_vector *normal, const fix_vector *plane_point)
{
    // The subtraction is done unsigned because it may wrap, which would be undefined for signed
    // values; the cast back to fix then gives the wrapped signed difference.
    int64_t dx = (fix)((uint32_t)p->x - (uint32_t)plane_point->x);
    int64_t dy = (fix)((uint32_t)p->y - (uint32_t)plane_point->y);
    int64_t dz = (fix)((uint32_t)p->z - (uint32_t)plane_point->z);
    int64_t s = (int64_t)((uint64_t)(dx * normal->x) + (uint64_t)(dy * normal->y) + (uint64_t)(dz * normal->z));
    // Both factors carry 16 fraction bits, so the sum carries 32 and the shift drops 16. A point
    // 2.0 in front along x with normal x 1.0 gives 0x20000 * 0x10000 >> 16 = 0x20000, again 2.0.
    int64_t q = s >> 16;
    if (q >= FIX_MIN && q <= FIX_MAX)
        return (fix)q;
    return s > 0 ? FIX_MAX : -FIX_MAX;
}

static inline int side_type_is_legal(int type)
{
    return type == SIDE_IS_QUAD || type == SIDE_IS_TRI_02 || type == SIDE_IS_TRI_13;
}

// Kept out of line so that the hot callers carry just the test. It scans again to name the first
// bad side in the message.
static void __attribute__((noinline, cold)) illegal_side(const segment *seg, int segnum)
{
    for (int sn = 0; sn < MAX_SIDES_PER_SEGMENT; sn++)
        if (!side_type_is_legal(seg->sides[sn].type))
            Error("Illegal side type, type = %i, segment # = %i, side # = %i\n", seg->sides[sn].type, segnum, sn);
}

// A side's planes as the masks see them: the point both faces' planes go
// through (the lowest corner of a quad, the lower end of a split side's
// diagonal) and, for a split side, the corners that tell whether it pokes
// out (the first face's far corner against the second face and the other
// way round, whichever has the lower number).
struct side_planes {
    // Points into Vertices, so it is valid as long as that array stays put.
    const fix_vector *point;
    int split;
    int far0, far1; // first face's corner off the diagonal, the second's
};

// The lowest of a quad side's four corners.
static inline int quad_plane_vertex(const segment *seg, int sn)
{
    // The choice goes by vertex number, not position. The neighbour across the side has the same
    // four numbers in another order and so picks the same point.
    const int8_t *c = Side_to_verts[sn];
    int v0 = seg->vertex_nums[c[0]], v1 = seg->vertex_nums[c[1]];
    int v2 = seg->vertex_nums[c[2]], v3 = seg->vertex_nums[c[3]];
    int a = v0 < v1 ? v0 : v1, b = v2 < v3 ? v2 : v3;
    return a < b ? a : b;
}

// A type that is neither quad nor 0-2 split is taken as a 1-3 split, so callers check the type
// first.
static inline void side_planes_of(side_planes *sp, const segment *seg, int sn)
{
    const int8_t *c = Side_to_verts[sn];
    int v0 = seg->vertex_nums[c[0]], v1 = seg->vertex_nums[c[1]];
    int v2 = seg->vertex_nums[c[2]], v3 = seg->vertex_nums[c[3]];
    int type = seg->sides[sn].type;
    int vertnum;
    if (__builtin_expect(type == SIDE_IS_QUAD, 1)) {
        vertnum = quad_plane_vertex(seg, sn);
        sp->split = 0;
        sp->far0 = sp->far1 = 0;
    } else if (type == SIDE_IS_TRI_02) { // faces 0 1 2 and 2 3 0
        // Both ends of the diagonal belong to both faces, so one point serves for both planes.
        // Taking the lower number makes the choice the same from either segment.
        vertnum = v0 < v2 ? v0 : v2;
        sp->split = 1;
        sp->far0 = v1;
        sp->far1 = v3;
    } else { // faces 3 0 1 and 1 2 3
        vertnum = v3 < v1 ? v3 : v1;
        sp->split = 1;
        sp->far0 = v0;
        sp->far1 = v2;
    }
    sp->point = &Vertices[vertnum];
}

// 1 when the split side's faces bend outward beyond the tolerance.
static inline int split_pokes_out(const side *s, const side_planes *sp)
{
    fix dist;
    // Normals point into the segment. A far corner in front of the other face's plane therefore
    // means that the two faces bulge outward, and one within the tolerance counts as flat.
    if (sp->far1 < sp->far0)
        dist = plane_dist(&Vertices[sp->far1], &s->normals[0], sp->point);
    else
        dist = plane_dist(&Vertices[sp->far0], &s->normals[1], sp->point);
    return dist > PLANE_DIST_TOLERANCE;
}

// The masks of n radii at once: the distances do not depend on the radius.
static inline __attribute__((always_inline)) void seg_masks(const fix_vector *checkp, int segnum, int n, const fix *rad,
                                                            uint32_t *out)
{
    ASSERT(segnum <= Highest_segment_index && segnum >= 0, "(segnum <= Highest_segment_index) && (segnum >= 0)",
           SEG_SRC);
    // Since this is inlined with a constant n, the loops over the radii have a fixed length in
    // each caller. The arrays below hold three entries, so n may not exceed 3.
    const segment *seg = &Segments[segnum];
    for (int sn = 0; sn < MAX_SIDES_PER_SEGMENT; sn++)
        if (!side_type_is_legal(seg->sides[sn].type))
            illegal_side(seg, segnum);
    uint32_t facemask[3] = {0, 0, 0}, sidemask[3] = {0, 0, 0}, centermask = 0;
    uint32_t facebit = 1, sidebit = 1;
    for (int sn = 0; sn < MAX_SIDES_PER_SEGMENT; sn++, sidebit <<= 1) {
        const side *s = &seg->sides[sn];
        side_planes sp;
        side_planes_of(&sp, seg, sn);
        if (!sp.split) {
            fix dist = plane_dist(checkp, &s->normals[0], sp.point);
            // The centre mask is the test for radius 0, so it is the same for each radius asked
            // for.
            if (dist < -PLANE_DIST_TOLERANCE)
                centermask |= sidebit;
            // The subtraction is done in 64 bits because a saturated distance less a radius can
            // fall below the range of a fix.
            for (int i = 0; i < n; i++)
                if ((int64_t)dist - rad[i] < -PLANE_DIST_TOLERANCE) {
                    facemask[i] |= facebit;
                    sidemask[i] |= sidebit;
                }
            // A side takes two face bits even when it is a quad, so face fn of side sn is at bit 2
            // * sn + fn: the second face of side 3 is bit 7.
            facebit <<= 2;
        } else {
            fix dist[2];
            int center_count = 0;
            for (int fn = 0; fn < 2; fn++) {
                dist[fn] = plane_dist(checkp, &s->normals[fn], sp.point);
                center_count += dist[fn] < -PLANE_DIST_TOLERANCE;
            }
            // The bend depends on neither the point nor the radius, so it is worked out at most
            // once a side and then shared by the radii and the centre test.
            int pokes = -1; // not looked at yet
            for (int i = 0; i < n; i++) {
                int side_count = 0;
                for (int fn = 0; fn < 2; fn++)
                    if ((int64_t)dist[fn] - rad[i] < -PLANE_DIST_TOLERANCE) {
                        facemask[i] |= facebit << fn;
                        side_count++;
                    }
                // Either face counts for a side that pokes out, both for one
                // that does not: only one of two needs the bend.
                if (side_count == 1 && pokes < 0)
                    pokes = split_pokes_out(s, &sp);
                if (side_count == 2 || (side_count == 1 && pokes))
                    sidemask[i] |= sidebit;
            }
            if (center_count == 1 && pokes < 0)
                pokes = split_pokes_out(s, &sp);
            if (center_count == 2 || (center_count == 1 && pokes))
                centermask |= sidebit;
            facebit <<= 2;
        }
    }
    // Faces are in the low 16 bits, sides from bit 16 and the centre from bit 24. A point behind
    // quad side 2 alone, at radius 0, gives 0x10 | 4 << 16 | 4 << 24 = 0x04040010.
    for (int i = 0; i < n; i++)
        out[i] = (facemask[i] & 0xFFFF) | (sidemask[i] << 16) | (centermask << 24);
}

uint32_t get_seg_masks(const fix_vector *checkp, int segnum, fix rad)
{
    uint32_t m;
    seg_masks(checkp, segnum, 1, &rad, &m);
    return m;
}

// n is 1, 2 or 3. Any other value runs as 3, reading three radii and writing three masks. The
// branches pass n as a constant so that each gets its own unrolled copy.
void get_seg_masks_radii(const fix_vector *checkp, int segnum, int n, const fix *rad, uint32_t *masks)
{
    if (n == 1)
        seg_masks(checkp, segnum, 1, rad, masks);
    else if (n == 2)
        seg_masks(checkp, segnum, 2, rad, masks);
    else
        seg_masks(checkp, segnum, 3, rad, masks);
}

// ---- The segment of a point ----

// The corner pairs the sides share, as the lowest corners are found below:
// side 0 is 7 6 2 3, 1 is 0 4 7 3, 2 is 0 1 5 4, 3 is 2 6 5 1, 4 is 4 5 6 7
// and 5 is 3 2 1 0.
static_assert(Side_to_verts[0][0] == 7 && Side_to_verts[0][1] == 6 && Side_to_verts[0][2] == 2 &&
                  Side_to_verts[0][3] == 3 && Side_to_verts[1][0] == 0 && Side_to_verts[1][1] == 4 &&
                  Side_to_verts[1][2] == 7 && Side_to_verts[1][3] == 3 && Side_to_verts[2][0] == 0 &&
                  Side_to_verts[2][1] == 1 && Side_to_verts[2][2] == 5 && Side_to_verts[2][3] == 4 &&
                  Side_to_verts[3][0] == 2 && Side_to_verts[3][1] == 6 && Side_to_verts[3][2] == 5 &&
                  Side_to_verts[3][3] == 1 && Side_to_verts[4][0] == 4 && Side_to_verts[4][1] == 5 &&
                  Side_to_verts[4][2] == 6 && Side_to_verts[4][3] == 7 && Side_to_verts[5][0] == 3 &&
                  Side_to_verts[5][1] == 2 && Side_to_verts[5][2] == 1 && Side_to_verts[5][3] == 0,
              "the corner pairs below follow the side table");

// The unsaturated distance of p from the plane, times 65536, with the
// release's wrap-around sums.
static inline int64_t plane_sum(const fix_vector &p, const fix_vector &normal, const fix_vector &plane_point)
{
    int64_t dx = (fix)((uint32_t)p.x - (uint32_t)plane_point.x);
    int64_t dy = (fix)((uint32_t)p.y - (uint32_t)plane_point.y);
    int64_t dz = (fix)((uint32_t)p.z - (uint32_t)plane_point.z);
    return (int64_t)((uint64_t)(dx * normal.x) + (uint64_t)(dy * normal.y) + (uint64_t)(dz * normal.z));
}

// 1 when p is behind the plane by more than the tolerance: plane_dist's
// saturation keeps the sign, so the unsaturated distance tells the same.
static inline int behind_plane(const fix_vector &p, const fix_vector &normal, const fix_vector &plane_point)
{
    // The shift rounds down, just as in plane_dist, so both agree at the edge. With a tolerance of
    // 250 a quotient of -250 is still inside and -251 is behind.
    return (plane_sum(p, normal, plane_point) >> 16) < -PLANE_DIST_TOLERANCE;
}

// 1 when the segment's sides are all quads and the point is proven inside
// them without the integer sums (0: the full test decides).
static inline __attribute__((always_inline)) int proven_in_quad_segment(const fix_vector &at, const segment *seg)
{
    const side *sd = seg->sides;
    // The differences are or-ed together without branches, giving 1 when no side is split. The
    // sums below are computed either way, and this flag discards them for a segment with split
    // sides.
    int quads = ((sd[0].type ^ SIDE_IS_QUAD) | (sd[1].type ^ SIDE_IS_QUAD) | (sd[2].type ^ SIDE_IS_QUAD) |
                 (sd[3].type ^ SIDE_IS_QUAD) | (sd[4].type ^ SIDE_IS_QUAD) | (sd[5].type ^ SIDE_IS_QUAD)) == 0;
#if defined(__SSE2__)
    // The six sums in doubles. The integers converted are exact; the three
    // products of a sum round by at most 2^9 each (below 2^62) and its two
    // additions by 2^10 and 2^11, 4608 in all, so a sum above the tolerance
    // by 8192 and below 2^62 (no wrap-around in the integer sums) is above
    // it exactly.
    //
    // The lowest corners: the eight in one register, each paired with the
    // one before it in its half (0-3, 1-0, 2-1, 3-2, 4-7, 5-4, 6-5, 7-6),
    // then the two pairs of each side joined: sides 1 2 3 0 in lanes 0-3
    // of one, 5 and 4 in lanes 1 and 5 of the other.
    __m128i corners = _mm_loadu_si128((const __m128i *)seg->vertex_nums);
    __m128i pairs = _mm_min_epi16(corners, _mm_shufflehi_epi16(_mm_shufflelo_epi16(corners, 0x93), 0x93));
    __m128i fours = _mm_min_epi16(pairs, _mm_shuffle_epi32(pairs, 0x4E));
    __m128i ends = _mm_min_epi16(pairs, _mm_shufflehi_epi16(_mm_shufflelo_epi16(pairs, 0x4E), 0x4E));
    const __m128i here = _mm_unpacklo_epi64(_mm_loadl_epi64((const __m128i *)&at.x), _mm_cvtsi32_si128(at.z));
    // A point counts as behind below -tolerance * 65536. The lower bound lies 8192 above that, so
    // rounding in the doubles cannot let such a point through; one within the margin falls to the
    // integer test.
    const __m128d low = _mm_set1_pd(-(double)PLANE_DIST_TOLERANCE * 65536 + 8192), high = _mm_set1_pd(0x1p62);
    auto products = [&](int sn, int corner) {
        const fix_vector &c = Vertices[(int16_t)corner];
        __m128i v = _mm_unpacklo_epi64(_mm_loadl_epi64((const __m128i *)&c.x), _mm_cvtsi32_si128(c.z));
        __m128i d = _mm_sub_epi32(here, v); // dx dy dz 0, wrapped as the integer sums wrap
        // nx ny nz and the first word of the second normal, times 0
        __m128i n = _mm_loadu_si128((const __m128i *)&sd[sn].normals[0].x);
        // One lane collects dx*nx + dz*nz and the other dy*ny + 0, so the two lanes still have to
        // be added.
        __m128d xy = _mm_mul_pd(_mm_cvtepi32_pd(d), _mm_cvtepi32_pd(n));
        __m128d z = _mm_mul_pd(_mm_cvtepi32_pd(_mm_unpackhi_epi64(d, d)), _mm_cvtepi32_pd(_mm_unpackhi_epi64(n, n)));
        return _mm_add_pd(xy, z);
    };
    auto above = [&](__m128d a, __m128d b) {
        // Adds the two lanes of a and of b crosswise, so one comparison serves two sides.
        __m128d sums = _mm_add_pd(_mm_unpacklo_pd(a, b), _mm_unpackhi_pd(a, b));
        return _mm_and_pd(_mm_cmpgt_pd(sums, low), _mm_cmplt_pd(sums, high));
    };
    __m128d in01 = above(products(0, _mm_extract_epi16(fours, 3)), products(1, _mm_extract_epi16(fours, 0)));
    __m128d in23 = above(products(2, _mm_extract_epi16(fours, 1)), products(3, _mm_extract_epi16(fours, 2)));
    __m128d in45 = above(products(4, _mm_extract_epi16(ends, 5)), products(5, _mm_extract_epi16(ends, 1)));
    // Both lanes of the three pairs must pass, which is all six sides. A 0 means not proven, not
    // outside.
    return quads & (_mm_movemask_pd(_mm_and_pd(_mm_and_pd(in01, in23), in45)) == 3);
#else
    (void)at;
    (void)quads;
    // Without SSE2 nothing is proven here, and the callers' integer tests give the same answers.
    return 0;
#endif
}

// Fills inside[i] with what point_in_segment would return for p[i] and segnum[i]. The segment
// numbers must be valid on entry, because the quick proof indexes Segments before the assertion
// there is reached.
void points_in_segments(int n, const fix_vector *const *p, const int *segnum, uint8_t *inside)
{
    // Two at a time: the two tests overlap.
    int i = 0;
    for (; i + 2 <= n; i += 2) {
        int a = proven_in_quad_segment(*p[i], &Segments[segnum[i]]);
        int b = proven_in_quad_segment(*p[i + 1], &Segments[segnum[i + 1]]);
        // The full test runs just for a point the proof did not settle. Both proofs stand before
        // either full test so that their arithmetic can overlap.
        inside[i] = (uint8_t)(a || point_in_segment(p[i], segnum[i]));
        inside[i + 1] = (uint8_t)(b || point_in_segment(p[i + 1], segnum[i + 1]));
    }
    // Takes the last point when n is odd, and does nothing for n of 0.
    for (; i < n; i++)
        inside[i] = (uint8_t)point_in_segment(p[i], segnum[i]);
}

// Gives 1 when the centre mask of get_seg_masks would be 0, but can stop earlier. The quick proof
// comes first, then a plain loop for quads, then the general case with split sides.
int point_in_segment(const fix_vector *p, int segnum)
{
    ASSERT(segnum <= Highest_segment_index && segnum >= 0, "(segnum <= Highest_segment_index) && (segnum >= 0)",
           SEG_SRC);
    const segment *seg = &Segments[segnum];
    const fix_vector at = *p;
    if (__builtin_expect(proven_in_quad_segment(at, seg), 1))
        return 1;
    int quads = 1;
    for (int sn = 0; sn < MAX_SIDES_PER_SEGMENT; sn++)
        quads &= seg->sides[sn].type == SIDE_IS_QUAD;
    if (quads) {
        // One plane a side, through its lowest corner.
        int behind = 0;
        for (int sn = 0; sn < MAX_SIDES_PER_SEGMENT; sn++)
            behind |= behind_plane(at, seg->sides[sn].normals[0], Vertices[quad_plane_vertex(seg, sn)]);
        return !behind;
    }
    // Types are checked for the whole segment before any plane is used, so a bad side is reported
    // even if an earlier side would already have ruled the point out.
    for (int sn = 0; sn < MAX_SIDES_PER_SEGMENT; sn++)
        if (!side_type_is_legal(seg->sides[sn].type))
            illegal_side(seg, segnum);
    for (int sn = 0; sn < MAX_SIDES_PER_SEGMENT; sn++) {
        const side *s = &seg->sides[sn];
        side_planes sp;
        side_planes_of(&sp, seg, sn);
        int behind = behind_plane(at, s->normals[0], *sp.point);
        if (sp.split) {
            behind += behind_plane(at, s->normals[1], *sp.point);
            // Behind one face of a side that does not bulge outward is still inside the segment;
            // behind both is outside whatever the bend.
            if (behind == 1 && !split_pokes_out(s, &sp))
                behind = 0;
        }
        if (behind)
            return 0;
    }
    return 1;
}

// Returns the mask of the sides the point is behind and fills six distances. Unlike the seg masks,
// which say just yes or no, these let trace_segs choose the side the point is farthest beyond.
uint8_t get_side_dists(const fix_vector *checkp, int segnum, fix *side_dists)
{
    ASSERT(segnum <= Highest_segment_index && segnum >= 0, "(segnum <= Highest_segment_index) && (segnum >= 0)",
           SEG_SRC);
    const segment *seg = &Segments[segnum];
    uint8_t mask = 0;
    for (int sn = 0, sidebit = 1; sn < MAX_SIDES_PER_SEGMENT; sn++, sidebit <<= 1) {
        const side *s = &seg->sides[sn];
        side_dists[sn] = 0;
        if (!side_type_is_legal(s->type))
            Error("Illegal side type, type = %i, segment # = %i, side # = %i\n", s->type, segnum, sn);
        side_planes sp;
        side_planes_of(&sp, seg, sn);
        if (!sp.split) {
            fix dist = plane_dist(checkp, &s->normals[0], sp.point);
            if (dist < -PLANE_DIST_TOLERANCE) {
                mask |= (uint8_t)sidebit;
                side_dists[sn] = dist;
            }
        } else {
            int center_count = 0;
            int64_t sum = 0; // two far distances do not fit a fix; their mean does
            for (int fn = 0; fn < 2; fn++) {
                fix dist = plane_dist(checkp, &s->normals[fn], sp.point);
                if (dist < -PLANE_DIST_TOLERANCE) {
                    center_count++;
                    sum += dist;
                }
            }
            // With both faces behind, the mean is used so that split sides compare fairly with
            // quads: -300 and -500 give -400.
            if (center_count == 2)
                sum /= 2;
            // Stored even when the mask bit stays clear, as when one face of an inward fold is
            // behind, so a distance means something just together with its mask bit.
            side_dists[sn] = (fix)sum;
            if (center_count == 2 || (center_count && split_pokes_out(s, &sp)))
                mask |= (uint8_t)sidebit;
        }
    }
    return mask;
}

// Moves towards p by recursion, leaving through the side p is farthest behind and trying the next
// farthest if that way fails. Returns the segment that holds p, or -1.
static int trace_segs(const fix_vector *p, int oldsegnum)
{
    ASSERT(oldsegnum <= Highest_segment_index && oldsegnum >= 0,
           "(oldsegnum <= Highest_segment_index) && (oldsegnum >= 0)", SEG_SRC);
    // The outermost call clears the flag, since an earlier search may have left it set.
    if (Trace_depth == 0)
        Trace_abort = 0;
    // No visited list is kept, so a trace can run in circles; this limit is what ends it.
    if (Trace_depth > 255) {
        Trace_abort = 1;
        return -1;
    }
    fix dists[MAX_SIDES_PER_SEGMENT];
    uint8_t centermask = get_side_dists(p, oldsegnum, dists);
    if (centermask == 0)
        return oldsegnum;
    const segment *seg = &Segments[oldsegnum];
    for (;;) {
        int biggest_side = -1;
        fix biggest_val = 0;
        // Sides with a negative child lead to no segment and are passed over. The distance must be
        // below 0, so a side already tried, set to 0 below, is not picked again.
        for (int sn = 0; sn < MAX_SIDES_PER_SEGMENT; sn++)
            if ((centermask & (1 << sn)) && seg->children[sn] >= 0 && dists[sn] < biggest_val) {
                biggest_val = dists[sn];
                biggest_side = sn;
            }
        if (biggest_side == -1)
            return -1;
        dists[biggest_side] = 0;
        Trace_depth++;
        int check = trace_segs(p, seg->children[biggest_side]);
        Trace_depth--;
        // Without this test each level above would go on to try its remaining sides after an
        // overrun, and the work could grow enormously.
        if (Trace_abort)
            return -1;
        if (check != -1)
            return check;
    }
}

// segnum is a guess to start from, or -1 for none. A good guess is cheap, as the trace visits a
// few neighbours.
int find_point_seg(const fix_vector *p, int segnum)
{
    ASSERT(segnum <= Highest_segment_index && segnum >= -1, "(segnum <= Highest_segment_index) && (segnum >= -1)",
           SEG_SRC);
    if (segnum != -1) {
        int newseg = trace_segs(p, segnum);
        if (newseg != -1)
            return newseg;
    }
    // Reached without a guess or after a failed trace. The lowest-numbered segment that holds the
    // point wins; -1 means it is in none.
    for (int s = 0; s <= Highest_segment_index; s++)
        if (point_in_segment(p, s))
            return s;
    return -1;
}

// ---- The connected distance ----

static void check_segnum(int segnum)
{
    ASSERT(segnum <= Highest_segment_index && segnum >= 0, "(segnum <= Highest_segment_index) && (segnum >= 0)",
           SEG_SRC);
}

// Passability of a side for the connected distance.
static int side_passability(segment *seg, int side)
{
    // An open side has no wall to ask, so the caller's doorway_flags must share a bit with
    // WID_NO_WALL for the search to go through it.
    if (seg->sides[side].wall_num == -1)
        return WID_NO_WALL;
    return wall_is_doorway(seg, side);
}

// Length of the path from p0 to p1 through passable sides, or -1 if none is found. The path is the
// one with the fewest links, not the shortest in distance. max_depth limits the links, with -1 for
// no limit.
fix find_connected_distance(const fix_vector *p0, int seg0, const fix_vector *p1, int seg1, int max_depth,
                            int doorway_flags)
{
    check_segnum(seg0);
    check_segnum(seg1);
    if (seg0 == seg1) {
        Connected_segment_distance = 0;
        return vm_vec_dist_quick(p0, p1);
    }
    // Neighbours get the straight distance, and the side between them is not tested against
    // doorway_flags.
    for (int s = 0; s < MAX_SIDES_PER_SEGMENT; s++)
        if (Segments[seg1].children[s] == seg0) {
            Connected_segment_distance = 1;
            return vm_vec_dist_quick(p0, p1);
        }

    if (max_depth != -1 && max_depth > MAX_CONNECTED_DEPTH)
        max_depth = MAX_CONNECTED_DEPTH;
    struct link {
        int16_t from, to;
    };
    // Holds the links in the order of discovery and is never overwritten, so it also serves as the
    // record from which the path is rebuilt. A segment is marked as it is queued and enters once
    // at most, so MAX_SEGMENTS entries are enough.
    link queue[MAX_SEGMENTS];
    uint8_t depth[MAX_SEGMENTS];
    uint8_t visited[MAX_SEGMENTS] = {};
    int qhead = 0, qtail = 0, found = -1;
    int cur_seg = seg0, cur_depth = 0;
    visited[seg0] = 1;
    while (cur_seg != seg1) {
        segment *seg = &Segments[cur_seg];
        for (int s = 0; s < MAX_SIDES_PER_SEGMENT && found == -1; s++) {
            int child = seg->children[s];
            if (child < 0 || child > Highest_segment_index || visited[child])
                continue;
            if (!(side_passability(seg, s) & doorway_flags))
                continue;
            // Depths do not decrease in a breadth-first search, so the first child that would be
            // max_depth links away ends it. With max_depth 3, segments one and two links away are
            // queued.
            if (max_depth != -1 && cur_depth + 1 == max_depth)
                goto fail;
            queue[qtail] = link{(int16_t)cur_seg, (int16_t)child};
            depth[qtail] = (uint8_t)(cur_depth + 1);
            visited[child] = 1;
            // Without a limit the search can stop as soon as seg1 is queued; with one, seg1 is
            // recognised when it is taken from the queue.
            if (max_depth == -1 && child == seg1)
                found = qtail;
            qtail++;
        }
        if (found != -1)
            break;
        // An empty queue means that the reachable segments are used up.
        if (qhead >= qtail)
            goto fail;
        // Set before the test so that, if this link leads to seg1, found holds its index when the
        // loop ends.
        found = qhead;
        cur_seg = queue[qhead].to;
        cur_depth = depth[qhead];
        qhead++;
        if (cur_seg != seg1)
            found = -1;
    }

    {
        // The path backwards through the queue: seg1's centre first.
        fix_vector points[MAX_LOC_POINT_SEGS];
        int n = 0;
        int qi = found;
        compute_segment_center(&points[n++], &Segments[seg1]);
        int this_seg = queue[qi].from;
        for (;;) {
            // A path with more segments than MAX_LOC_POINT_SEGS is reported as not found.
            if (n >= MAX_LOC_POINT_SEGS)
                goto fail;
            compute_segment_center(&points[n++], &Segments[this_seg]);
            if (this_seg == seg0)
                break;
            // The link that led to a segment was queued before the links leaving it, so searching
            // downward from the current entry finds it.
            while (queue[qi].to != this_seg) {
                qi--;
                ASSERT(qi >= 0, "qtail >= 0", SEG_SRC);
            }
            this_seg = queue[qi].from;
        }
        // p1, the inner centres, p0: the end segments' own centres are skipped.
        fix dist = 0;
        const fix_vector *prev = p1;
        // points[0] is the centre of seg1 and points[n - 1] that of seg0. For seg0, A, seg1 n is
        // 3, and the distance is p1 to the centre of A plus that centre to p0.
        for (int i = 1; i < n - 1; i++) {
            dist += vm_vec_dist_quick(prev, &points[i]);
            prev = &points[i];
        }
        dist += vm_vec_dist_quick(prev, p0);
        Connected_segment_distance = n;
        return dist;
    }

fail:
    Connected_segment_distance = CONNECTED_NOT_FOUND;
    return -1;
}

// ---- Orientation and short positions ----

// Sum of a side's four corners.
static void side_corner_sum(fix_vector *sum, const segment *sp, int side)
{
    *sum = fix_vector{0, 0, 0};
    for (int i = 0; i < 4; i++)
        vm_vec_add2(sum, &Vertices[sp->vertex_nums[Side_to_verts[side][i]]]);
}

void extract_vector_from_segment(const segment *sp, fix_vector *vp, int start, int end)
{
    fix_vector cs, ce;
    compute_center_point_on_side(&cs, sp, start);
    compute_center_point_on_side(&ce, sp, end);
    vm_vec_sub(vp, &ce, &cs);
}

// Forward runs from the centre of side 5 to that of side 4, up from side 3 to side 1. The sums are
// subtracted first and scaled by 1/4 after, so there is one rounding instead of two.
void extract_orient_from_segment(fix_matrix *m, const segment *seg)
{
    fix_vector a, b, fvec, uvec;
    side_corner_sum(&a, seg, 4);
    side_corner_sum(&b, seg, 5);
    vm_vec_sub(&fvec, &a, &b);
    vm_vec_scale(&fvec, F1_0 / 4);
    side_corner_sum(&a, seg, 1);
    side_corner_sum(&b, seg, 3);
    vm_vec_sub(&uvec, &a, &b);
    vm_vec_scale(&uvec, F1_0 / 4);
    // No right vector is given; the matrix is built from the other two.
    vm_vector_2_matrix(m, &fvec, &uvec, nullptr);
}

// Packs a matrix entry from -1.0 to 1.0 into a byte in steps of 1/128. 1.0 itself would shift to
// 128, which does not fit, so it becomes 127 and unpacks as 127/128.
static int8_t convert_to_byte(fix f)
{
    if (f >= F1_0)
        return 127;
    if (f <= -F1_0)
        return -127;
    return (int8_t)(f >> 9);
}

// Shifts as unsigned, because v may be negative and a signed left shift of it was undefined before
// C++20.
static fix shifted(int v, int bits)
{
    return (fix)((uint32_t)(int32_t)v << bits);
}

// Packs an object's place, orientation and velocity with loss of the low bits. The position is
// kept relative to corner 0 of its segment, so extract_shortpos needs the same level geometry to
// restore it.
void create_shortpos(shortpos *spp, const object *objp)
{
    const fix_matrix &m = objp->orientation;
    // Goes component by component across the three axes, x of right, up and forward first.
    // extract_shortpos undoes exactly this order.
    const fix entries[9] = {m.rvec.x, m.uvec.x, m.fvec.x, m.rvec.y, m.uvec.y, m.fvec.y, m.rvec.z, m.uvec.z, m.fvec.z};
    for (int i = 0; i < 9; i++)
        spp->bytemat[i] = convert_to_byte(entries[i]);
    spp->pad = 0;
    check_segnum(objp->segnum);
    const fix_vector &v0 = Vertices[Segments[objp->segnum].vertex_nums[0]];
    fix_vector rel;
    vm_vec_sub(&rel, &objp->pos, &v0);
    // Keeps 1/64 of a unit, so an offset must lie from -512 to just under 512 to fit 16 bits. 2.5
    // is 163840, stored as 160, and 160 << 10 gives 163840 again.
    spp->xo = (int16_t)(rel.x >> 10);
    spp->yo = (int16_t)(rel.y >> 10);
    spp->zo = (int16_t)(rel.z >> 10);
    spp->segment = objp->segnum;
    const fix_vector &vel = objp->mtype.phys_info.velocity;
    // Velocity keeps 1/16 of a unit, for a range of -2048 to just under 2048 on each axis.
    spp->velx = (int16_t)(vel.x >> 12);
    spp->vely = (int16_t)(vel.y >> 12);
    spp->velz = (int16_t)(vel.z >> 12);
}

void extract_shortpos(object *objp, const shortpos *spp)
{
    fix_vector *rows[3] = {&objp->orientation.rvec, &objp->orientation.uvec, &objp->orientation.fvec};
    for (int i = 0; i < 9; i++) {
        fix v = shifted(spp->bytemat[i], 9);
        // i % 3 picks the axis and i / 3 the component: entry 5 is y of the forward vector.
        fix_vector *r = rows[i % 3];
        if (i / 3 == 0)
            r->x = v;
        else if (i / 3 == 1)
            r->y = v;
        else
            r->z = v;
    }
    int segnum = spp->segment;
    ASSERT(segnum >= 0 && segnum <= Highest_segment_index, "(segnum >= 0) && (segnum <= Highest_segment_index)",
           SEG_SRC);
    const fix_vector &v0 = Vertices[Segments[segnum].vertex_nums[0]];
    fix_vector rel{shifted(spp->xo, 10), shifted(spp->yo, 10), shifted(spp->zo, 10)};
    vm_vec_add(&objp->pos, &rel, &v0);
    fix_vector &vel = objp->mtype.phys_info.velocity;
    vel.x = shifted(spp->velx, 12);
    vel.y = shifted(spp->vely, 12);
    vel.z = shifted(spp->velz, 12);
    // Relinked last, when the new position is in place. objp must be an element of Objects, since
    // its number comes from the pointer.
    obj_relink((int)(objp - Objects), segnum);
}

// ---- Random points and depths ----

void pick_random_point_in_seg(fix_vector *new_pos, int segnum)
{
    check_segnum(segnum);
    fix_vector centre, delta;
    compute_segment_center(&centre, &Segments[segnum]);
    // Scales a random number below 0x8000 to a corner from 0 to 7: 20000 * 8 >> 15 is 4.
    int vnum = (zol_rand() * MAX_VERTICES_PER_SEGMENT) >> 15;
    vm_vec_sub(&delta, &Vertices[Segments[segnum].vertex_nums[vnum]], &centre);
    // The second random number is used as a fraction. Below 0x8000 it is less than 0.5, so the
    // point lies in the nearer half of the line from the centre to the corner.
    vm_vec_scale_add(new_pos, &centre, &delta, zol_rand());
}

// segbuf is both input and output: a nonzero entry lets the search enter that segment, and a
// segment reached gets its depth, counted from 1 at the start. Nonzero entries that are not
// reached keep their old value.
int set_segment_depths(int start_seg, uint8_t *segbuf)
{
    check_segnum(start_seg);
    if (segbuf[start_seg] == 0)
        return 1;
    int16_t queue[MAX_SEGMENTS];
    uint8_t visited[MAX_SEGMENTS] = {};
    int head = 0, tail = 0;
    queue[tail++] = (int16_t)start_seg;
    visited[start_seg] = 1;
    segbuf[start_seg] = 1;
    int parent_depth = 0;
    while (head < tail) {
        int curseg = queue[head++];
        parent_depth = segbuf[curseg];
        for (int i = 0; i < MAX_SIDES_PER_SEGMENT; i++) {
            int child = Segments[curseg].children[i];
            // Depths are nonzero just like the entry flags, so segbuf cannot show what has been
            // reached, and visited is needed as well.
            if (child < 0 || child > Highest_segment_index || !segbuf[child] || visited[child])
                continue;
            visited[child] = 1;
            segbuf[child] = (uint8_t)(parent_depth + 1);
            queue[tail++] = (int16_t)child;
        }
    }
    // The last segment taken from the queue is among the deepest, so this is one more than the
    // greatest depth: a chain of three gets 1, 2, 3 and returns 4.
    return parent_depth + 1;
}

// ---- Side types and normals ----

static int sign(fix d)
{
    // The band that counts as 0 is one wider below than above: with a tolerance of 250 it runs
    // from -251 to 250.
    if (d > PLANE_DIST_TOLERANCE)
        return 1;
    if (d < -(PLANE_DIST_TOLERANCE + 1))
        return -1;
    return 0;
}

static void get_verts_for_normal(int va, int vb, int vc, int vd, int *v0, int *v1, int *v2, int *v3, int *negate_flag)
{
    // Sorts the four vertex numbers and carries their original positions along in w. A normal from
    // the sorted order is the same for both segments of a joined side, apart from the sign that
    // negate_flag settles. For 10 40 30 20, w ends as 0 3 2 1; position 3 comes just before 0 in
    // the ring, so the order is reversed and the flag is set.
    int v[4] = {va, vb, vc, vd};
    int w[4] = {0, 1, 2, 3};
    for (int i = 1; i < 4; i++)
        for (int j = 0; j < i; j++)
            if (v[j] > v[i]) {
                int t = v[j];
                v[j] = v[i];
                v[i] = t;
                t = w[j];
                w[j] = w[i];
                w[i] = t;
            }
    // A side with a repeated vertex fails here.
    ASSERT(v[0] < v[1] && v[1] < v[2] && v[2] < v[3], "(v[0] < v[1]) && (v[1] < v[2]) && (v[2] < v[3])", SEG_SRC);
    *v0 = v[0];
    *v1 = v[1];
    *v2 = v[2];
    *v3 = v[3];
    *negate_flag = ((w[0] + 3) % 4 == w[1]) || ((w[1] + 3) % 4 == w[2]);
}

// Both normals are filled, so code that reads the second one of a quad gets the same plane.
static void add_side_as_quad(segment *sp, int sidenum, const fix_vector *normal)
{
    side *sidep = &sp->sides[sidenum];
    sidep->type = SIDE_IS_QUAD;
    sidep->normals[0] = *normal;
    sidep->normals[1] = *normal;
}

// The normal of a face of a joined side, from its sorted vertex numbers.
static void sorted_face_normal(fix_vector *n, int a, int b, int c)
{
    int v0, v1, v2, v3, negate;
    // 0x7FFF stands in for the fourth corner: it sorts last and leaves the three real ones in
    // front. Vertex numbers must therefore stay below it.
    get_verts_for_normal(a, b, c, 0x7FFF, &v0, &v1, &v2, &v3, &negate);
    vm_vec_normal(n, &Vertices[v0], &Vertices[v1], &Vertices[v2]);
    if (negate) {
        n->x = -n->x;
        n->y = -n->y;
        n->z = -n->z;
    }
}

// Picks the diagonal and sets the type and both normals. The choice goes by shape for a side
// without a neighbour and by vertex number for a joined one.
static void add_side_as_2_triangles(segment *sp, int sidenum)
{
    side *sidep = &sp->sides[sidenum];
    int q[4];
    for (int i = 0; i < 4; i++)
        q[i] = sp->vertex_nums[Side_to_verts[sidenum][i]];
    if (sp->children[sidenum] < 0) {
        fix_vector n, d;
        vm_vec_normal(&n, &Vertices[q[0]], &Vertices[q[1]], &Vertices[q[2]]);
        vm_vec_sub(&d, &Vertices[q[3]], &Vertices[q[1]]);
        // The dot product tells on which side of the plane of corners 0 1 2 corner 3 lies. The
        // diagonal is picked so that the faces bulge outward, which keeps the segment convex
        // there.
        if (vm_vec_dot(&n, &d) < 0) {
            sidep->type = SIDE_IS_TRI_13;
            vm_vec_normal(&sidep->normals[0], &Vertices[q[0]], &Vertices[q[1]], &Vertices[q[3]]);
            vm_vec_normal(&sidep->normals[1], &Vertices[q[1]], &Vertices[q[2]], &Vertices[q[3]]);
        } else {
            sidep->type = SIDE_IS_TRI_02;
            vm_vec_normal(&sidep->normals[0], &Vertices[q[0]], &Vertices[q[1]], &Vertices[q[2]]);
            vm_vec_normal(&sidep->normals[1], &Vertices[q[0]], &Vertices[q[2]], &Vertices[q[3]]);
        }
    } else {
        // The diagonal passes through the lowest vertex, so both segments split the side alike.
        // For 12 5 30 8 the lowest is corner 1, hence type 1-3 and diagonal 5-8; the neighbour's 8
        // 30 5 12 has it at corner 2, hence type 0-2 and again 5-8.
        int lowest = lowest_of_four(q);
        if (lowest == q[0] || lowest == q[2]) {
            sidep->type = SIDE_IS_TRI_02;
            sorted_face_normal(&sidep->normals[0], q[0], q[1], q[2]);
            sorted_face_normal(&sidep->normals[1], q[0], q[2], q[3]);
        } else {
            sidep->type = SIDE_IS_TRI_13;
            sorted_face_normal(&sidep->normals[0], q[0], q[1], q[3]);
            sorted_face_normal(&sidep->normals[1], q[1], q[2], q[3]);
        }
    }
}

// 1 above the plane tolerance, -1 below -251, else 0.
static void create_walls_on_side(segment *sp, int sidenum)
{
    // Tests whether the fourth corner lies in the plane of the three with the lowest numbers. If
    // so, the side is a quad; otherwise it is split, and the split is kept only if both faces
    // agree on a clear bend.
    int q[4];
    for (int i = 0; i < 4; i++)
        q[i] = sp->vertex_nums[Side_to_verts[sidenum][i]];
    int s0, s1, s2, s3, negate;
    get_verts_for_normal(q[0], q[1], q[2], q[3], &s0, &s1, &s2, &s3, &negate);
    fix_vector n;
    vm_vec_normal(&n, &Vertices[s0], &Vertices[s1], &Vertices[s2]);
    fix dist = vm_dist_to_plane(&Vertices[s3], &n, &Vertices[s0]);
    if (dist < 0) // two's complement: the smallest distance stays itself
        dist = (fix)(0u - (uint32_t)dist);
    // The sign is corrected after the distance, which was made absolute and does not depend on it.
    // n must be right for both calls of add_side_as_quad.
    if (negate) {
        n.x = -n.x;
        n.y = -n.y;
        n.z = -n.z;
    }
    if (dist <= PLANE_DIST_TOLERANCE) {
        add_side_as_quad(sp, sidenum, &n);
        return;
    }
    add_side_as_2_triangles(sp, sidenum);
    int num_faces, vl[6];
    // The list is read through Segments, so sp must be an element of that array and its type must
    // already be set.
    create_abs_vertex_lists(&num_faces, vl, (int)(sp - Segments), sidenum);
    ASSERT(num_faces == 2, "num_faces == 2", SEG_SRC);
    const side *sidep = &sp->sides[sidenum];
    // The checks use the lower end of the diagonal, the same plane point as side_planes_of.
    const fix_vector *p = &Vertices[vl[0] < vl[2] ? vl[0] : vl[2]];
    fix da = vm_dist_to_plane(&Vertices[vl[1]], &sidep->normals[1], p);
    fix db = vm_dist_to_plane(&Vertices[vl[4]], &sidep->normals[0], p);
    int sa = sign(da), sb = sign(db);
    // Each face's far corner was measured against the other face. If the signs differ, or one is
    // within tolerance, the bend is not clear and the side goes back to a quad with the first
    // normal.
    if (!(sa == sb && sa != 0))
        add_side_as_quad(sp, sidenum, &n);
}

static void validate_segment_side(segment *sp, int sidenum)
{
    create_walls_on_side(sp, sidenum);
}

void validate_segment(segment *sp)
{
    for (int s = 0; s < MAX_SIDES_PER_SEGMENT; s++)
        validate_segment_side(sp, s);
}

// Works out the side's type and normals afresh and then sets its texture number, which the
// geometry step does not touch.
void validate_removable_wall(segment *sp, int sidenum, int tmap_num)
{
    create_walls_on_side(sp, sidenum);
    sp->sides[sidenum].tmap_num = (int16_t)tmap_num;
}

void validate_segment_all(void)
{
    for (int s = 0; s <= Highest_segment_index; s++)
        validate_segment(&Segments[s]);
    // The connection check compares both halves of joined sides, so it has to wait until the sides
    // of all segments are done.
    if (check_segment_connections())
        _Int3(SEG_SRC, __LINE__);
}

// ---- Checks of the connections ----

int check_norms(int segnum, int sidenum, int facenum, int csegnum, int csidenum, int cfacenum)
{
    const fix_vector &n0 = Segments[segnum].sides[sidenum].normals[facenum];
    const fix_vector &n1 = Segments[csegnum].sides[csidenum].normals[cfacenum];
    // Compares exactly, without tolerance. That can hold because both normals come from the same
    // sorted vertices and differ just in sign.
    return (n0.x != -n1.x || n0.y != -n1.y || n0.z != -n1.z) ? 1 : 0;
}

// 1 when triangle b holds the corners of triangle a in reverse order.
static int reversed_triangle(const int *a, const int *b)
{
    // Tries the three rotations, as a face may start at any corner: 2 1 3 is 1 2 3 reversed.
    for (int k = 0; k < 3; k++)
        if (b[k] == a[2] && b[(k + 1) % 3] == a[1] && b[(k + 2) % 3] == a[0])
            return 1;
    return 0;
}

// Returns 1 if any joined side does not match its counterpart, else 0. It can also change a side's
// type, so it is not a read-only check.
int check_segment_connections(void)
{
    int errors = 0;
    for (int segnum = 0; segnum <= Highest_segment_index; segnum++) {
        segment *seg = &Segments[segnum];
        for (int sidenum = 0; sidenum < MAX_SIDES_PER_SEGMENT; sidenum++) {
            int csegnum = seg->children[sidenum];
            if (csegnum < 0)
                continue;
            check_segnum(csegnum);
            segment *cseg = &Segments[csegnum];
            int csidenum = find_connect_side(seg, cseg);
            // The neighbour has no link back to this segment.
            if (csidenum == -1) {
                errors = 1;
                continue;
            }
            int num_faces, con_num_faces, vl[6], cvl[6];
            create_abs_vertex_lists(&num_faces, vl, segnum, sidenum);
            create_abs_vertex_lists(&con_num_faces, cvl, csegnum, csidenum);
            if (num_faces != con_num_faces) {
                errors = 1;
                continue;
            }
            if (num_faces == 1) {
                int matched = 0;
                // Seen from the other segment the corners run the opposite way round, from an
                // unknown start k. For 1 2 3 4 and k = 3 the match is 4 3 2 1; adding 4 keeps the
                // index from going negative.
                for (int k = 0; k < 4 && !matched; k++) {
                    matched = 1;
                    for (int i = 0; i < 4; i++)
                        if (cvl[i] != vl[(k + 4 - i) % 4])
                            matched = 0;
                }
                if (!matched || check_norms(segnum, sidenum, 0, csegnum, csidenum, 0))
                    errors = 1;
                continue;
            }
            // The other side's face that holds this side's first face reversed.
            int pair0 = reversed_triangle(&vl[0], &cvl[0]) ? 0 : reversed_triangle(&vl[0], &cvl[3]) ? 1 : -1;
            // Once the first face is paired, the second must match the neighbour's remaining face,
            // and the normals are compared by the same pairing.
            if (pair0 != -1 && reversed_triangle(&vl[3], &cvl[3 * (1 - pair0)])) {
                if (check_norms(segnum, sidenum, 0, csegnum, csidenum, pair0) ||
                    check_norms(segnum, sidenum, 1, csegnum, csidenum, 1 - pair0))
                    errors = 1;
            } else {
                // The triangles do not pair up, so the two segments split the side along different
                // diagonals. The neighbour's type is rewritten, and this case sets no error.
                cseg->sides[csidenum].type = (uint8_t)(5 - cseg->sides[csidenum].type);
            }
        }
    }
    return errors;
}
