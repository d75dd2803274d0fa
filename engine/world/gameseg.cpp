// Segment geometry and the side types and normals of a loaded level.
#include "engine/world/gameseg.h"

#include "engine/base/error.h"

static const char *const SEG_SRC = "engine/main/gameseg";

int Trace_depth;
int Trace_abort;

void compute_segment_center(fix_vector *vp, const segment *sp)
{
    fix_vector sum{0, 0, 0};
    for (int i = 0; i < MAX_VERTICES_PER_SEGMENT; i++)
        vm_vec_add2(&sum, &Vertices[sp->vertex_nums[i]]);
    vm_vec_copy_scale(vp, &sum, 0x2000);
}

void compute_center_point_on_side(fix_vector *vp, const segment *sp, int side)
{
    fix_vector sum{0, 0, 0};
    for (int i = 0; i < 4; i++)
        vm_vec_add2(&sum, &Vertices[sp->vertex_nums[Side_to_verts[side][i]]]);
    vm_vec_copy_scale(vp, &sum, 0x4000);
}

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
    case SIDE_IS_QUAD:
        return 1;
    case SIDE_IS_TRI_02:
    case SIDE_IS_TRI_13:
        return 2;
    default:
        Error("Illegal type = %i\n", sidep->type);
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
    static const int quad[4] = {0, 1, 2, 3};
    static const int tri02[6] = {0, 1, 2, 2, 3, 0};
    static const int tri13[6] = {3, 0, 1, 1, 2, 3};
    const int *src;
    int n, faces;
    switch (type) {
    case SIDE_IS_QUAD: src = quad; n = 4; faces = 1; break;
    case SIDE_IS_TRI_02: src = tri02; n = 6; faces = 2; break;
    case SIDE_IS_TRI_13: src = tri13; n = 6; faces = 2; break;
    default: return -1;
    }
    for (int i = 0; i < n; i++)
        out[i] = src[i];
    return faces;
}

void create_all_vertnum_lists(int *num_faces, int *vertnums, int segnum, int sidenum)
{
    const side *sidep = &Segments[segnum].sides[sidenum];
    int faces = side_corner_lists(sidep->type, vertnums);
    if (faces < 0)
        Error("Illegal side type, type = %i, segment # = %i, side # = %i\n", sidep->type, segnum, sidenum);
    *num_faces = faces;
}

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

// The plane point of a split side and whether the side pokes out.
static int split_side_pokes_out(const side *sidep, const int *vl, int *plane_vert)
{
    int vertnum = vl[0] < vl[2] ? vl[0] : vl[2];
    fix dist;
    if (vl[4] < vl[1])
        dist = vm_dist_to_plane(&Vertices[vl[4]], &sidep->normals[0], &Vertices[vertnum]);
    else
        dist = vm_dist_to_plane(&Vertices[vl[1]], &sidep->normals[1], &Vertices[vertnum]);
    *plane_vert = vertnum;
    return dist > PLANE_DIST_TOLERANCE;
}

static int lowest_of_four(const int *vl)
{
    int v = vl[0];
    for (int i = 1; i < 4; i++)
        if (vl[i] < v)
            v = vl[i];
    return v;
}

uint32_t get_seg_masks(const fix_vector *checkp, int segnum, fix rad)
{
    ASSERT(segnum <= Highest_segment_index && segnum >= 0,
           "(segnum <= Highest_segment_index) && (segnum >= 0)", SEG_SRC);
    const segment *seg = &Segments[segnum];
    uint32_t facemask = 0, sidemask = 0, centermask = 0;
    uint32_t facebit = 1, sidebit = 1;
    for (int sn = 0; sn < MAX_SIDES_PER_SEGMENT; sn++, sidebit <<= 1) {
        const side *s = &seg->sides[sn];
        int num_faces, vl[6];
        if (s->type != SIDE_IS_QUAD && s->type != SIDE_IS_TRI_02 && s->type != SIDE_IS_TRI_13)
            Error("Illegal side type, type = %i, segment # = %i, side # = %i\n", s->type, segnum, sn);
        create_abs_vertex_lists(&num_faces, vl, segnum, sn);
        if (num_faces == 1) {
            int vertnum = lowest_of_four(vl);
            fix dist = vm_dist_to_plane(checkp, &s->normals[0], &Vertices[vertnum]);
            if (dist < -PLANE_DIST_TOLERANCE)
                centermask |= sidebit;
            if ((int64_t)dist - rad < -PLANE_DIST_TOLERANCE) {
                facemask |= facebit;
                sidemask |= sidebit;
            }
            facebit <<= 2;
        } else {
            int vertnum;
            int pokes_out = split_side_pokes_out(s, vl, &vertnum);
            int side_count = 0, center_count = 0;
            for (int fn = 0; fn < 2; fn++, facebit <<= 1) {
                fix dist = vm_dist_to_plane(checkp, &s->normals[fn], &Vertices[vertnum]);
                if (dist < -PLANE_DIST_TOLERANCE)
                    center_count++;
                if ((int64_t)dist - rad < -PLANE_DIST_TOLERANCE) {
                    facemask |= facebit;
                    side_count++;
                }
            }
            if (pokes_out) {
                if (side_count)
                    sidemask |= sidebit;
                if (center_count)
                    centermask |= sidebit;
            } else {
                if (side_count == 2)
                    sidemask |= sidebit;
                if (center_count == 2)
                    centermask |= sidebit;
            }
        }
    }
    return (facemask & 0xFFFF) | (sidemask << 16) | (centermask << 24);
}

uint8_t get_side_dists(const fix_vector *checkp, int segnum, fix *side_dists)
{
    ASSERT(segnum <= Highest_segment_index && segnum >= 0,
           "(segnum <= Highest_segment_index) && (segnum >= 0)", SEG_SRC);
    const segment *seg = &Segments[segnum];
    uint8_t mask = 0;
    for (int sn = 0, sidebit = 1; sn < MAX_SIDES_PER_SEGMENT; sn++, sidebit <<= 1) {
        const side *s = &seg->sides[sn];
        side_dists[sn] = 0;
        if (s->type != SIDE_IS_QUAD && s->type != SIDE_IS_TRI_02 && s->type != SIDE_IS_TRI_13)
            Error("Illegal side type, type = %i, segment # = %i, side # = %i\n", s->type, segnum, sn);
        int num_faces, vl[6];
        create_abs_vertex_lists(&num_faces, vl, segnum, sn);
        if (num_faces == 1) {
            int vertnum = lowest_of_four(vl);
            fix dist = vm_dist_to_plane(checkp, &s->normals[0], &Vertices[vertnum]);
            if (dist < -PLANE_DIST_TOLERANCE) {
                mask |= (uint8_t)sidebit;
                side_dists[sn] = dist;
            }
        } else {
            int vertnum;
            int pokes_out = split_side_pokes_out(s, vl, &vertnum);
            int center_count = 0;
            int64_t sum = 0; // two far distances do not fit a fix; their mean does
            for (int fn = 0; fn < 2; fn++) {
                fix dist = vm_dist_to_plane(checkp, &s->normals[fn], &Vertices[vertnum]);
                if (dist < -PLANE_DIST_TOLERANCE) {
                    center_count++;
                    sum += dist;
                }
            }
            if (center_count == 2)
                sum /= 2;
            side_dists[sn] = (fix)sum;
            if (center_count == 2 || (center_count && pokes_out))
                mask |= (uint8_t)sidebit;
        }
    }
    return mask;
}

static int trace_segs(const fix_vector *p, int oldsegnum)
{
    ASSERT(oldsegnum <= Highest_segment_index && oldsegnum >= 0,
           "(oldsegnum <= Highest_segment_index) && (oldsegnum >= 0)", SEG_SRC);
    if (Trace_depth == 0)
        Trace_abort = 0;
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
        if (Trace_abort)
            return -1;
        if (check != -1)
            return check;
    }
}

int find_point_seg(const fix_vector *p, int segnum)
{
    ASSERT(segnum <= Highest_segment_index && segnum >= -1,
           "(segnum <= Highest_segment_index) && (segnum >= -1)", SEG_SRC);
    if (segnum != -1) {
        int newseg = trace_segs(p, segnum);
        if (newseg != -1)
            return newseg;
    }
    for (int s = 0; s <= Highest_segment_index; s++)
        if ((get_seg_masks(p, s, 0) >> 24) == 0)
            return s;
    return -1;
}

// Side types and normals.

static int normal_sign(fix d)
{
    if (d > PLANE_DIST_TOLERANCE)
        return 1;
    if (d < -(PLANE_DIST_TOLERANCE + 1))
        return -1;
    return 0;
}

void get_verts_for_normal(int va, int vb, int vc, int vd, int *v0, int *v1, int *v2, int *v3,
                          int *negate_flag)
{
    int v[4] = {va, vb, vc, vd};
    int w[4] = {0, 1, 2, 3};
    for (int i = 1; i < 4; i++)
        for (int j = 0; j < i; j++)
            if (v[j] > v[i]) {
                int t = v[j]; v[j] = v[i]; v[i] = t;
                t = w[j]; w[j] = w[i]; w[i] = t;
            }
    ASSERT(v[0] < v[1] && v[1] < v[2] && v[2] < v[3], "(v[0] < v[1]) && (v[1] < v[2]) && (v[2] < v[3])", SEG_SRC);
    *v0 = v[0];
    *v1 = v[1];
    *v2 = v[2];
    *v3 = v[3];
    *negate_flag = ((w[0] + 3) % 4 == w[1]) || ((w[1] + 3) % 4 == w[2]);
}

void add_side_as_quad(segment *sp, int sidenum, const fix_vector *normal)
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
    get_verts_for_normal(a, b, c, 0x7FFF, &v0, &v1, &v2, &v3, &negate);
    vm_vec_normal(n, &Vertices[v0], &Vertices[v1], &Vertices[v2]);
    if (negate) {
        n->x = -n->x;
        n->y = -n->y;
        n->z = -n->z;
    }
}

void add_side_as_2_triangles(segment *sp, int sidenum)
{
    side *sidep = &sp->sides[sidenum];
    int q[4];
    for (int i = 0; i < 4; i++)
        q[i] = sp->vertex_nums[Side_to_verts[sidenum][i]];
    if (sp->children[sidenum] < 0) {
        fix_vector n, d;
        vm_vec_normal(&n, &Vertices[q[0]], &Vertices[q[1]], &Vertices[q[2]]);
        vm_vec_sub(&d, &Vertices[q[3]], &Vertices[q[1]]);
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

void create_walls_on_side(segment *sp, int sidenum)
{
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
    create_abs_vertex_lists(&num_faces, vl, (int)(sp - Segments), sidenum);
    ASSERT(num_faces == 2, "num_faces == 2", SEG_SRC);
    const side *sidep = &sp->sides[sidenum];
    const fix_vector *p = &Vertices[vl[0] < vl[2] ? vl[0] : vl[2]];
    fix da = vm_dist_to_plane(&Vertices[vl[1]], &sidep->normals[1], p);
    fix db = vm_dist_to_plane(&Vertices[vl[4]], &sidep->normals[0], p);
    int sa = normal_sign(da), sb = normal_sign(db);
    if (!(sa == sb && sa != 0))
        add_side_as_quad(sp, sidenum, &n);
}

void validate_segment_side(segment *sp, int sidenum)
{
    create_walls_on_side(sp, sidenum);
}

void validate_segment(segment *sp)
{
    for (int s = 0; s < MAX_SIDES_PER_SEGMENT; s++)
        validate_segment_side(sp, s);
}
