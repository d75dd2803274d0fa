// The polygon-model interpreter: rotates a model's points into the
// caller's buffer and draws its flat and textured polygons, rods and
// sub-models, with face light, smooth normals, glow and morphing fans.
#include <cstring>

#include "engine/base/lebytes.h"
#include "engine/g3/g3.h"

// Walks a model's byte code and draws as it goes. Point opcodes rotate coordinates into the
// caller's buffer, and later polygon opcodes pick corners from it by number, so the buffer must be
// set before drawing and points must come before the faces that use them. Sort and sub-model
// opcodes recurse into other parts of the code, sub-models inside their own view instance. The two
// entry points pass bitmaps, angles and light through file-level variables, so one drawing has to
// finish before another starts.
enum {
    OP_EOF = 0,
    OP_DEFPOINTS = 1,
    OP_FLATPOLY = 2,
    OP_TMAPPOLY = 3,
    OP_SORTNORM = 4,
    OP_RODBM = 5,
    OP_SUBCALL = 6,
    OP_DEFP_START = 7,
    OP_GLOW = 8,
};

constexpr int INTERP_MAX_DEPTH = 64;        // nesting of sort and sub-model opcodes
// The depth limit alone is not enough: a sort opcode with both offsets 0 would run itself twice
// per level, doubling the work at each of some 64 levels. This count is shared by the whole
// recursion and ends that.
constexpr int INTERP_MAX_OPCODES = 1 << 20; // per drawing: subtrees that loop back end
static int Interp_budget;

static g3_point *Interp_point_list;
static int Interp_point_count;
static const uint8_t *Interp_smooth_data;
static const uint8_t *Interp_smooth;
static bitmap **bitmap_ptr;
static const fix_angles *anim_angles;
static const fix_angles zero_angles = {0, 0, 0};
static fix model_light;
static const fix *glow_values;
int glow_num = -1;
static int morph_mode;
static const fix_vector *morph_points;

static g3_point *point_list[G3_MAX_POINTS_IN_POLY];
static uvl uvl_copy[G3_MAX_POINTS_IN_POLY];
static g3_point *morph_pointlist[3];
static uvl morph_uvls[3];
static g3_point rod_bot_p, rod_top_p;

void g3_set_interp_points(g3_point *points, int count)
{
    Interp_point_list = points;
    Interp_point_count = count < 0 ? 0 : count;
}

void g3_set_interp_smooth(const void *model_data, const void *smooth_normals)
{
    Interp_smooth_data = (const uint8_t *)model_data;
    Interp_smooth = (const uint8_t *)smooth_normals;
}

// Light of a face from its normal: a quarter of the model light plus three
// quarters scaled by how squarely the face looks at the viewer.
static fix face_light(const fix_vector *normal)
{
    fix d = vm_vec_dot(&View_matrix.fvec, normal);
    // A normal pointing straight at the viewer gives d = -1.0, so k = 0xC000 + 0x4000 = 1.0, full
    // light. Edge on, d = 0 leaves a quarter; facing away, d = 1.0 gives -0.5.
    fix k = (fix)(((int64_t)-3 * d) >> 2) + 0x4000;
    return fix_mul(model_light, k);
}

// The corners of a polygon as points; false when a vertex number lies
// outside the point buffer.
static bool gather_points(const uint8_t *verts, int n)
{
    for (int i = 0; i < n; i++) {
        int v = read_u16le(verts + 2 * i);
        if (v >= Interp_point_count)
            return false;
        // Entries are written before later corners are checked, so point_list is valid only after
        // a true result. The caller has already limited n to the array's size.
        point_list[i] = &Interp_point_list[v];
    }
    return true;
}

static void morph_fan(const uint8_t *p, int n, bool textured)
{
    if (n < 3)
        return;
    const uint8_t *verts = p + 30;
    // Vertex numbers take two bytes each and are padded so that the coordinates start on a
    // multiple of four: at p + 36 for n = 3, at p + 40 for n = 4.
    const uint8_t *uvls = p + 30 + ((n & ~1) * 2 + 2);
    fix_vector pnt = read_vecle(p + 4), norm = read_vecle(p + 16);
    (void)pnt;
    fix light = 0;
    bitmap *bm = nullptr;
    if (textured) {
        light = face_light(&norm);
        // Morphing skips the test of the stored normal, so a normal turned away gets here and
        // makes the light negative.
        if (light < 0)
            light = 0;
        bm = bitmap_ptr[read_u16le(p + 28)];
        if (!bm)
            return;
    } else {
        gr_setcolor(read_u16le(p + 28));
    }
    int v0 = read_u16le(verts);
    if (v0 >= Interp_point_count)
        return;
    // Moved corners need not lie in one plane, so the face is drawn as triangles around corner 0:
    // for n = 5 these are 0-1-2, 0-2-3 and 0-3-4. A bad corner number drops just its triangles.
    for (int i = 1; i + 1 < n; i++) {
        int v1 = read_u16le(verts + 2 * i), v2 = read_u16le(verts + 2 * (i + 1));
        if (v1 >= Interp_point_count || v2 >= Interp_point_count)
            continue;
        morph_pointlist[0] = &Interp_point_list[v0];
        morph_pointlist[1] = &Interp_point_list[v1];
        morph_pointlist[2] = &Interp_point_list[v2];
        if (textured) {
            const int idx[3] = {0, i, i + 1};
            for (int k = 0; k < 3; k++) {
                morph_uvls[k].u = read_i32le(uvls + 12 * idx[k]);
                morph_uvls[k].v = read_i32le(uvls + 12 * idx[k] + 4);
                morph_uvls[k].l = light;
            }
            g3_check_and_draw_tmap(3, morph_pointlist, morph_uvls, bm, nullptr, nullptr);
        } else {
            g3_check_and_draw_poly(3, morph_pointlist, nullptr, nullptr);
        }
    }
}

// A textured face of the normal mode whose corners are in point_list.
static void draw_face(const uint8_t *p, int n, const fix_vector &norm, const uint8_t *uv)
{
    bitmap *bm = bitmap_ptr[read_u16le(p + 28)];
    if (!bm) // no texture in that slot
        return;
    fix light;
    bool glowing = glow_num >= 0;
    // A glow value replaces the computed light for one face and is then used up. It also keeps the
    // smooth normals below from overwriting it.
    if (glowing) {
        light = glow_values[glow_num];
        glow_num = -1;
    } else {
        light = face_light(&norm);
    }
    for (int i = 0; i < n; i++) {
        uvl_copy[i].u = read_i32le(uv + 12 * i);
        uvl_copy[i].v = read_i32le(uv + 12 * i + 4);
        uvl_copy[i].l = light;
    }
    if (Interp_smooth && !glowing) {
        // The smooth table mirrors the model's layout: a corner's normal sits at the same offset
        // as its texture coordinates in the model. Interp_smooth_data must therefore be the start
        // of the model being drawn.
        size_t off = (size_t)(uv - Interp_smooth_data);
        for (int i = 0; i < n; i++) {
            fix_vector ni = read_vecle(Interp_smooth + off + 12 * i);
            fix d = vm_vec_dot(&View_matrix.fvec, &ni);
            // Corners whose normal points away count as 0, so light stays at a quarter or more
            // even where a smooth normal turns past the edge.
            fix nd = d < 0 ? (fix)(0u - (uint32_t)d) : 0;
            fix k = (fix)(((int64_t)3 * nd) >> 2) + 0x4000;
            uvl_copy[i].l = fix_mul(model_light, k);
        }
    }
    g3_draw_tmap(n, point_list, uvl_copy, bm);
}

static void interp(const uint8_t *p, int depth)
{
    if (depth > INTERP_MAX_DEPTH)
        return;
    for (;;) {
        if (--Interp_budget < 0)
            return;
        int op = read_u16le(p);
        switch (op) {
        case OP_DEFPOINTS: {
            int n = read_u16le(p + 2);
            for (int i = 0; i < n; i++) {
                if (i >= Interp_point_count)
                    break;
                fix_vector src = morph_mode ? morph_points[i] : read_vecle(p + 4 + 12 * i);
                g3_rotate_point(&Interp_point_list[i], &src);
            }
            // Steps over the full list even when the buffer was too short for it, so the next
            // opcode is still found: 10 points take 124 bytes.
            p += 4 + 12 * n;
            break;
        }
        case OP_DEFP_START: {
            int n = read_u16le(p + 2), s = read_u16le(p + 4);
            for (int i = 0; i < n; i++) {
                if (s + i >= Interp_point_count)
                    break;
                fix_vector src = morph_mode ? morph_points[i] : read_vecle(p + 8 + 12 * i);
                g3_rotate_point(&Interp_point_list[s + i], &src);
            }
            p += 8 + 12 * n;
            break;
        }
        case OP_FLATPOLY: {
            int n = read_u16le(p + 2);
            if (morph_mode) {
                morph_fan(p, n, false);
            } else if (n > 0 && n <= G3_MAX_POINTS_IN_POLY) {
                fix_vector pnt = read_vecle(p + 4), norm = read_vecle(p + 16);
                if (g3_check_normal_facing(&pnt, &norm) && gather_points(p + 30, n)) {
                    gr_setcolor(read_u16le(p + 28));
                    g3_draw_poly(n, point_list);
                }
            }
            p += (n & ~1) * 2 + 32;
            break;
        }
        case OP_TMAPPOLY: {
            int n = read_u16le(p + 2);
            const int uvl_at = (n & ~1) * 2 + 32;
            if (morph_mode) {
                morph_fan(p, n, true);
            } else if (n > 0 && n <= G3_MAX_POINTS_IN_POLY) {
                fix_vector pnt = read_vecle(p + 4), norm = read_vecle(p + 16);
                if (g3_check_normal_facing(&pnt, &norm) && gather_points(p + 30, n))
                    draw_face(p, n, norm, p + uvl_at);
            }
            p += uvl_at + 12 * n;
            break;
        }
        case OP_SORTNORM: {
            fix_vector norm = read_vecle(p + 4), pnt = read_vecle(p + 16);
            const uint8_t *front = p + read_u16le(p + 28), *back = p + read_u16le(p + 30);
            // Painter's order: the side farther from the viewer is drawn first, so the nearer one
            // covers it. Both offsets count from this opcode's own start.
            if (g3_check_normal_facing(&pnt, &norm)) {
                interp(back, depth + 1);
                interp(front, depth + 1);
            } else {
                interp(front, depth + 1);
                interp(back, depth + 1);
            }
            p += 32;
            break;
        }
        case OP_RODBM: {
            fix_vector top = read_vecle(p + 4), bot = read_vecle(p + 20);
            g3_rotate_point(&rod_top_p, &top);
            g3_rotate_point(&rod_bot_p, &bot);
            if (bitmap *bm = bitmap_ptr[read_u16le(p + 2)])
                g3_draw_rod_tmap(bm, &rod_bot_p, read_i32le(p + 16), &rod_top_p, read_i32le(p + 32), F1_0);
            p += 36;
            break;
        }
        case OP_SUBCALL: {
            int sub = read_u16le(p + 2);
            const fix_angles *a = (anim_angles && sub < MAX_SUBMODELS) ? &anim_angles[sub] : &zero_angles;
            fix_vector off = read_vecle(p + 4);
            // The offset and angles are relative to the parent, whose view is current here. interp
            // comes back even when a limit stops it, so the matching done call is always reached.
            g3_start_instance_angles(&off, a);
            interp(p + read_u16le(p + 16), depth + 1);
            g3_done_instance();
            p += 20;
            break;
        }
        case OP_GLOW:
            // The number is used unchecked as an index, so the caller's glow array must cover the
            // glow numbers in the model.
            if (glow_values)
                glow_num = read_u16le(p + 2);
            p += 4;
            break;
        default: // the end, or a damaged opcode
            return;
        }
    }
}

int g3_draw_polygon_model(const void *model_data, bitmap **bitmaps, const fix_angles *angles, fix light,
                          const fix *glows)
{
    // Drops a glow that the previous drawing set but did not use.
    glow_num = -1;
    bitmap_ptr = bitmaps;
    anim_angles = angles;
    model_light = light;
    glow_values = glows;
    Interp_budget = INTERP_MAX_OPCODES;
    interp((const uint8_t *)model_data, 0);
    return 1;
}

int g3_draw_morphing_model(const void *model_data, bitmap **bitmaps, const fix_angles *angles, fix light,
                           const fix_vector *new_points)
{
    // new_points stands in for the coordinates stored in the model, counted from 0 in each point
    // opcode. The old mode is put back so that later ordinary drawings read the model's own points
    // again.
    int saved = morph_mode;
    morph_mode = 1;
    morph_points = new_points;
    bitmap_ptr = bitmaps;
    anim_angles = angles;
    model_light = light;
    Interp_budget = INTERP_MAX_OPCODES;
    interp((const uint8_t *)model_data, 0);
    morph_mode = saved;
    return 1;
}
