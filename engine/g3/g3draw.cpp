// Clipped 3D drawing: lines, flat and textured polygons, spheres, rods and
// bitmaps at a point, through the installed drawers or the GPU hooks.
#include <cstring>

#include "engine/2d/scale.h"
#include "engine/g3/g3.h"
#include "engine/texmap/ntmap.h"
#include "engine/texmap/tmapflat.h"

// g3_set_special_render puts these defaults back when it is given null. The polygon code also
// compares against them, to pick the fan splitting and the GPU's special flag, so replacing one
// changes more than the final call.
g3_tmap_drawer tmap_drawer_ptr = draw_tmap;
g3_flat_drawer flat_drawer_ptr = gr_upoly_tmap;
g3_line_drawer line_drawer_ptr = gr_line;

g3_gpu_hooks *G3_gpu;
int G3_gpu_tint;
int G3_gpu_heat, G3_gpu_opaque, G3_gpu_fx_solid;
int G3_gpu_dim, G3_gpu_dim_fx, G3_gpu_fx_row, G3_gpu_fx_fine;

// clip_polygon writes alternately into these two lists. They are shared by all polygon calls, so a
// drawer must not start another polygon while it still reads its points.
static g3_point *Vbuf0[G3_MAX_POINTS_IN_POLY];
static g3_point *Vbuf1[G3_MAX_POINTS_IN_POLY];
// Screen x and y in turn, two entries per point.
static fix Vertex_list[G3_MAX_POINTS_IN_POLY * 2];

// The pool works as a stack of pointers: entries from free_point_num upward are free. Points may
// come back in any order, because a returned pointer simply fills the slot just below the count.
static g3_point temp_points[G3_TEMP_POINTS];
static g3_point *free_points[G3_TEMP_POINTS];
int free_point_num;
static int free_points_inited;

// Scratch corners for rods, and the first one also serves g3_draw_bitmap, so their contents and
// flags last only until the next such call.
static g3_point rod_points[4];
static g3_point *rod_point_list[4] = {&rod_points[0], &rod_points[1], &rod_points[2], &rod_points[3]};
// Texture corners in 16.16: 0x200 is 1/128 and 0xFE00 is 127/128, slightly inside the bitmap's
// edges. The light is filled in for each rod.
static uvl uvl_list[4] = {{0x200, 0x200, 0}, {0xFE00, 0x200, 0}, {0xFE00, 0xFE00, 0}, {0x200, 0xFE00, 0}};
static grs_point blob_vertices[3];

// Comparing the pixel pointers keeps drawing into other canvases on the software path even while a
// GPU renderer is registered.
static inline bool gpu_applies(void)
{
    return G3_gpu && grd_curcanv && G3_gpu->target == grd_curcanv->cv_bitmap.bm_data;
}

void g3_set_special_render(g3_tmap_drawer tmap_drawer, g3_flat_drawer flat_drawer, g3_line_drawer line_drawer)
{
    tmap_drawer_ptr = tmap_drawer ? tmap_drawer : draw_tmap;
    flat_drawer_ptr = flat_drawer ? flat_drawer : gr_upoly_tmap;
    line_drawer_ptr = line_drawer ? line_drawer : gr_line;
}

// ---- Scratch points ----

static void init_free_points(void)
{
    for (int i = 0; i < G3_TEMP_POINTS; i++)
        free_points[i] = &temp_points[i];
    free_points_inited = 1;
}

// The flag marks the point as belonging to the pool; the clippers and drawers free only points
// that carry it, never the caller's.
static g3_point *get_temp_point(void)
{
    if (!free_points_inited)
        init_free_points();
    if (free_point_num >= G3_TEMP_POINTS)
        return free_points[G3_TEMP_POINTS - 1]; // pool dry: the last one is shared
    g3_point *p = free_points[free_point_num++];
    p->flags = PF_TEMP_POINT;
    return p;
}

static void free_temp_point(g3_point *p)
{
    if (!free_points_inited)
        init_free_points();
    if (free_point_num <= 0)
        return;
    free_points[--free_point_num] = p;
}

// Makes the point where the edge from on to off crosses one side plane of the view pyramid, where
// |x| or |y| equals z. The argument order matters: on must be inside the plane and off outside.
// The caller has to release the new point.
static g3_point *clip_edge(int plane, const g3_point *on, const g3_point *off)
{
    fix a, b;
    if (plane & (CC_OFF_LEFT | CC_OFF_RIGHT)) {
        a = on->vec.x;
        b = off->vec.x;
    } else {
        a = on->vec.y;
        b = off->vec.y;
    }
    // Negating the coordinate turns the left and bottom planes into the same test as right and
    // top: coordinate against z. The unsigned arithmetic lets large values wrap instead of
    // overflowing a signed type.
    if (plane & (CC_OFF_LEFT | CC_OFF_BOT)) {
        a = (fix)(0u - (uint32_t)a);
        b = (fix)(0u - (uint32_t)b);
    }
    // kn / kd is the share of the way from on to off. For the right plane with on at x 1, z 3 and
    // off at x 5, z 3, kn is -2 and kd is -4, so the crossing lies halfway, at x 3.
    fix kn = (fix)((uint32_t)a - (uint32_t)on->vec.z);
    fix kd = (fix)((uint32_t)kn - (uint32_t)b + (uint32_t)off->vec.z);

    g3_point *p = get_temp_point();
    p->flags = PF_TEMP_POINT;
    auto lerp = [kn, kd](fix s, fix e) {
        return (fix)((uint32_t)s + (uint32_t)fix_mul_div((fix)((uint32_t)e - (uint32_t)s), kn, kd));
    };
    p->vec.x = lerp(on->vec.x, off->vec.x);
    p->vec.y = lerp(on->vec.y, off->vec.y);
    fix c = (plane & (CC_OFF_LEFT | CC_OFF_RIGHT)) ? p->vec.x : p->vec.y;
    if (plane & (CC_OFF_LEFT | CC_OFF_BOT))
        c = (fix)(0u - (uint32_t)c);
    // z is taken from the clipped coordinate, not interpolated, so the point lies exactly on the
    // plane and rounding cannot push it back outside.
    p->vec.z = c;
    if (on->flags & PF_UVS) {
        p->u = lerp(on->u, off->u);
        p->v = lerp(on->v, off->v);
        p->flags |= PF_UVS;
    }
    if (on->flags & PF_LS) {
        p->l = lerp(on->l, off->l);
        p->flags |= PF_LS;
    }
    // The new point can still be outside the other planes, so the callers need its codes for the
    // next pass.
    g3_code_point(p);
    return p;
}

// Cuts the line at each side plane named in codes_or. The two ends must not share a code on entry,
// since clip_edge needs one end inside. The ends may come back swapped.
static void clip_line(g3_point **p0, g3_point **p1, uint8_t codes_or)
{
    for (int plane = 1; plane < 16; plane <<= 1) {
        if (!(codes_or & plane))
            continue;
        if ((*p0)->codes & plane) {
            g3_point *t = *p0;
            *p0 = *p1;
            *p1 = t;
        }
        g3_point *old = *p1;
        *p1 = clip_edge(plane, *p0, old);
        // Released only after clip_edge has read it; an end made by an earlier plane is not needed
        // any more.
        if (old->flags & PF_TEMP_POINT)
            free_temp_point(old);
        if ((*p0)->codes & (*p1)->codes)
            return;
        codes_or = (*p0)->codes | (*p1)->codes;
    }
}

struct clip_codes {
    uint8_t codes_or, codes_and;
};

// Clips src (nv points, room for two more) into dest; returns the list
// written last. A result that would outgrow the buffers comes back empty.
static g3_point **clip_polygon(g3_point **src, g3_point **dest, int *nv, clip_codes *cc)
{
    // Two slots stay free for the wrap-around copies that the next plane appends. A convex polygon
    // gains at most one point per plane, so 94 points and four planes just reach 98.
    const int room = G3_MAX_POINTS_IN_POLY - 2;
    bool overflow = false;
    for (int plane = 1; plane < 16; plane <<= 1) {
        if (!(cc->codes_or & plane))
            continue;
        // Repeating the first two points lets the loop run from 1 to nv and still find both
        // neighbours of each point without a modulo.
        src[*nv] = src[0];
        src[*nv + 1] = src[1];
        // The codes are gathered afresh for each plane, as the points cut away must no longer
        // count.
        cc->codes_or = 0;
        cc->codes_and = 0xFF;
        int out = 0;
        auto append = [&](g3_point *p) {
            if (out >= room) {
                overflow = true;
                if (p->flags & PF_TEMP_POINT)
                    free_temp_point(p);
                return;
            }
            dest[out++] = p;
            cc->codes_or |= p->codes;
            cc->codes_and &= p->codes;
        };
        for (int i = 1; i <= *nv; i++) {
            g3_point *p = src[i];
            if (!(p->codes & plane)) {
                append(p);
                continue;
            }
            // A point outside is replaced by a crossing on each side whose neighbour is inside. A
            // triangle with one corner outside thus becomes four points, and with two outside it
            // stays at three.
            if (!(src[i - 1]->codes & plane))
                append(clip_edge(plane, src[i - 1], p));
            if (!(src[i + 1]->codes & plane))
                append(clip_edge(plane, src[i + 1], p));
            if (p->flags & PF_TEMP_POINT)
                free_temp_point(p);
        }
        *nv = out;
        if (overflow) {
            for (int i = 0; i < out; i++)
                if (dest[i]->flags & PF_TEMP_POINT)
                    free_temp_point(dest[i]);
            *nv = 0;
            return dest;
        }
        // The remaining points all lie outside one common plane, or none is left. The caller sees
        // this in codes_and.
        if (cc->codes_and)
            return dest;
        g3_point **t = src;
        src = dest;
        dest = t;
    }
    return src;
}

// ---- Lines ----

int g3_draw_line(g3_point *p0, g3_point *p1)
{
    // n counts the clipping passes. The line is first tried as it is, and clipped only when an end
    // is behind the viewer or its projection overflows.
    int n = 0, result = 0;
    for (;;) {
        if (p0->codes & p1->codes)
            break;
        uint8_t codes_or = p0->codes | p1->codes;
        bool clip = (codes_or & CC_BEHIND) != 0;
        if (!clip) {
            g3_project_point(p0);
            if (p0->flags & PF_OVERFLOW)
                clip = true;
        }
        if (!clip) {
            g3_project_point(p1);
            if (p1->flags & PF_OVERFLOW)
                clip = true;
        }
        if (!clip) {
            int r = line_drawer_ptr(p0->sx, p0->sy, p1->sx, p1->sy);
            // A line with both ends in view reports 1; one merely off to the side goes unclipped
            // to the drawer, whose own answer is returned.
            result = codes_or == 0 ? 1 : r;
            break;
        }
        // Ends the retries: after one pass with no side codes left, or after four passes, clipping
        // has nothing more to offer.
        if (n == 4 || (n >= 1 && !(codes_or & 0x0F)))
            break;
        clip_line(&p0, &p1, codes_or);
        n++;
        if (p0->codes & p1->codes)
            break;
    }
    // Before the first pass both points are the caller's own, so there is nothing to release.
    if (n > 0) {
        if (p0->flags & PF_TEMP_POINT)
            free_temp_point(p0);
        if (p1->flags & PF_TEMP_POINT)
            free_temp_point(p1);
    }
    return result;
}

// ---- Polygons ----

bool g3_check_normal_facing(const fix_vector *v, const fix_vector *norm)
{
    // t points from the surface to the viewer. A surface seen exactly edge-on gives 0 and counts
    // as facing away.
    fix_vector t;
    vm_vec_sub(&t, &View_position, v);
    return vm_vec_dot(&t, norm) > 0;
}

static bool faces_viewer(g3_point **points, const fix_vector *norm, const fix_vector *pnt)
{
    if (norm)
        return g3_check_normal_facing(pnt, norm);
    // Without a normal, one is built from the first three points in view space. The viewer is the
    // origin there, so the point itself serves as the line of sight.
    fix_vector n;
    vm_vec_perp(&n, &points[0]->vec, &points[1]->vec, &points[2]->vec);
    return vm_vec_dot(&n, &points[1]->vec) < 0;
}

// Projects a list; false when a point overflows.
static bool project_list(int nv, g3_point **points)
{
    for (int i = 0; i < nv; i++) {
        g3_project_point(points[i]);
        if (points[i]->flags & PF_OVERFLOW)
            return false;
    }
    return true;
}

static int draw_flat_list(int nv, g3_point **points)
{
    if (!project_list(nv, points))
        return 1;
    if (gpu_applies()) {
        G3_gpu->poly(nv, points);
        return 0;
    }
    // Only the default filler gets its polygon in pieces; a replacement drawer receives the full
    // list. With a limit of 8, ten points would be drawn as 0 to 7 and then 0, 7, 8, 9, sharing
    // the edge from 0 to 7.
    if (flat_drawer_ptr == gr_upoly_tmap && nv > MAX_TMAP_VERTS) {
        // Longer than the filler takes: fans of its size around point 0.
        for (int first = 1; first < nv - 1; first += MAX_TMAP_VERTS - 2) {
            int k = 0;
            Vertex_list[k++] = points[0]->sx;
            Vertex_list[k++] = points[0]->sy;
            for (int i = first; i < nv && i <= first + MAX_TMAP_VERTS - 2; i++) {
                Vertex_list[k++] = points[i]->sx;
                Vertex_list[k++] = points[i]->sy;
            }
            flat_drawer_ptr(k / 2, Vertex_list);
        }
        return 0;
    }
    for (int i = 0; i < nv; i++) {
        Vertex_list[2 * i] = points[i]->sx;
        Vertex_list[2 * i + 1] = points[i]->sy;
    }
    flat_drawer_ptr(nv, Vertex_list);
    return 0;
}

// Returns 0 when the polygon was handed to a drawer and 1 when it was rejected. The pointers are
// copied, so clipping leaves the caller's array alone, though its points may become projected.
int g3_draw_poly(int nv, g3_point **points)
{
    if (nv <= 0 || nv > G3_MAX_POLY_VERTS)
        return 1;
    clip_codes cc = {0, 0xFF};
    for (int i = 0; i < nv; i++) {
        Vbuf0[i] = points[i];
        cc.codes_and &= points[i]->codes;
        cc.codes_or |= points[i]->codes;
    }
    if (cc.codes_and)
        return 1;
    if (cc.codes_or == 0)
        return draw_flat_list(nv, Vbuf0);

    g3_point **list = clip_polygon(Vbuf0, Vbuf1, &nv, &cc);
    if (nv == 0)
        return 1;
    int result = 1;
    // Only the four side planes are clipped, so a list that still has a point behind the viewer is
    // dropped here.
    if (cc.codes_and == 0 && !(cc.codes_or & CC_BEHIND))
        result = draw_flat_list(nv, list);
    for (int i = 0; i < nv; i++)
        if (list[i]->flags & PF_TEMP_POINT)
            free_temp_point(list[i]);
    return result;
}

int g3_check_and_draw_poly(int nv, g3_point **points, const fix_vector *norm, const fix_vector *pnt)
{
    // Fewer than three points have no facing and skip the test. -1 tells a surface turned away
    // from the 1 of a rejected polygon.
    if (nv >= 3 && !faces_viewer(points, norm, pnt))
        return -1;
    return g3_draw_poly(nv, points);
}

static int draw_tmap_list(int nv, g3_point **points, bitmap *bm)
{
    if (!project_list(nv, points))
        return 1;
    if (nv <= MAX_TMAP_VERTS) {
        tmap_drawer_ptr(bm, nv, points);
        return 0;
    }
    // Longer than the mapper takes: fans of its size around point 0.
    g3_point *fan[MAX_TMAP_VERTS];
    for (int first = 1; first < nv - 1; first += MAX_TMAP_VERTS - 2) {
        int k = 0;
        fan[k++] = points[0];
        for (int i = first; i < nv && i <= first + MAX_TMAP_VERTS - 2; i++)
            fan[k++] = points[i];
        tmap_drawer_ptr(bm, k, fan);
    }
    return 0;
}

int g3_draw_tmap(int nv, g3_point **points, const uvl *uvls, bitmap *bm)
{
    if (nv <= 0 || nv > G3_MAX_POLY_VERTS)
        return 1;
    clip_codes cc = {0, 0xFF};
    for (int i = 0; i < nv; i++) {
        g3_point *p = points[i];
        Vbuf0[i] = p;
        // The texture values are written into the caller's own points, and the flags make
        // clip_edge interpolate them. A point shared by two polygons therefore holds the values of
        // the latest draw.
        p->u = uvls[i].u;
        p->v = uvls[i].v;
        p->l = uvls[i].l;
        p->flags |= PF_UVS | PF_LS;
        cc.codes_and &= p->codes;
        cc.codes_or |= p->codes;
    }
    if (cc.codes_and)
        return 1;
    // Unlike flat polygons, textured ones reach the GPU hook before clipping and projection.
    if (gpu_applies()) {
        G3_gpu->tmap(nv, Vbuf0, bm, tmap_drawer_ptr != draw_tmap ? 1 : 0);
        return 0;
    }
    if (cc.codes_or == 0)
        return draw_tmap_list(nv, Vbuf0, bm);

    g3_point **list = clip_polygon(Vbuf0, Vbuf1, &nv, &cc);
    if (nv == 0)
        return 1;
    int result = 1;
    if (cc.codes_and == 0 && !(cc.codes_or & CC_BEHIND))
        result = draw_tmap_list(nv, list, bm);
    for (int i = nv - 1; i >= 0; i--)
        if (list[i]->flags & PF_TEMP_POINT)
            free_temp_point(list[i]);
    return result;
}

int g3_check_and_draw_tmap(int nv, g3_point **points, const uvl *uvls, bitmap *bm, const fix_vector *norm,
                           const fix_vector *pnt)
{
    if (nv >= 3 && !faces_viewer(points, norm, pnt))
        return -1;
    return g3_draw_tmap(nv, points, uvls, bm);
}

// ---- Spheres, rods and bitmaps ----

void g3_draw_sphere(g3_point *pnt, fix rad)
{
    // Side codes do not reject the sphere: its centre may be out of view while part of its disk is
    // still visible.
    if (pnt->codes & CC_BEHIND)
        return;
    g3_project_point(pnt);
    if (pnt->flags & PF_OVERFLOW)
        return;
    fix r = fix_mul(rad, Matrix_scale.x);
    fix s;
    if (!g3_project_size(r, Canv_w2, pnt->vec.z, &s))
        return;
    if (gpu_applies())
        G3_gpu->sphere(pnt, s);
    else
        gr_disk(pnt->sx, pnt->sy, s);
}

int g3_draw_rod_tmap(bitmap *bm, g3_point *bot_point, fix bot_width, g3_point *top_point, fix top_width, fix light)
{
    for (uvl &u : uvl_list)
        u.l = light;

    fix_vector delta, top, rod_norm, t;
    vm_vec_sub(&delta, &bot_point->vec, &top_point->vec);
    // x and y carry the view's scale; it is taken out before the cross product and put back into
    // rod_norm afterwards, so the direction across the rod is worked out without it.
    delta.x = fix_div(delta.x, Matrix_scale.x);
    delta.y = fix_div(delta.y, Matrix_scale.y);
    vm_vec_normalize(&delta);
    vm_vec_copy_normalize(&top, &top_point->vec);
    vm_vec_cross(&rod_norm, &delta, &top);
    vm_vec_normalize(&rod_norm);
    rod_norm.x = fix_mul(rod_norm.x, Matrix_scale.x);
    rod_norm.y = fix_mul(rod_norm.y, Matrix_scale.y);

    vm_vec_copy_scale(&t, &rod_norm, top_width);
    // Both corners of an end keep that end's depth, so the width lies flat to the screen.
    t.z = 0;
    vm_vec_add(&rod_points[0].vec, &top_point->vec, &t);
    vm_vec_sub(&rod_points[1].vec, &top_point->vec, &t);
    vm_vec_copy_scale(&t, &rod_norm, bot_width);
    t.z = 0;
    vm_vec_sub(&rod_points[2].vec, &bot_point->vec, &t);
    vm_vec_add(&rod_points[3].vec, &bot_point->vec, &t);

    uint8_t codes_and = 0xFF;
    for (g3_point &p : rod_points)
        codes_and &= g3_code_point(&p);
    if (codes_and)
        return codes_and;
    // The static corners still hold the flags of their last use; a leftover projected flag would
    // pass off old screen positions as valid.
    for (g3_point &p : rod_points)
        p.flags = 0;
    return g3_draw_tmap(4, rod_point_list, uvl_list, bm);
}

void g3_draw_bitmap(const fix_vector *pos, fix width, fix height, bitmap *bm)
{
    g3_point *pnt = &rod_points[0];
    if (g3_rotate_point(pnt, pos) & CC_BEHIND)
        return;
    g3_project_point(pnt);
    if (pnt->flags & PF_OVERFLOW)
        return;
    fix w, h;
    // Each size has its own overflow test, and either failure drops the bitmap.
    if (!g3_project_size(width, Canv_w2, pnt->vec.z, &w) || !g3_project_size(height, Canv_h2, pnt->vec.z, &h))
        return;
    w = fix_mul(w, Matrix_scale.x);
    h = fix_mul(h, Matrix_scale.y);
    // A bitmap whose corners lie past the fix range (an object of a huge
    // size) is not drawn.
    if ((int64_t)pnt->sx + w > FIX_MAX || (int64_t)pnt->sx - w < FIX_MIN || (int64_t)pnt->sy + h > FIX_MAX ||
        (int64_t)pnt->sy - h < FIX_MIN)
        return;
    // w and h reach from the centre to the edges, so the bitmap covers twice each. Three corners
    // are enough to fix an upright rectangle.
    blob_vertices[0] = {pnt->sx - w, pnt->sy - h};
    blob_vertices[1] = {pnt->sx + w, pnt->sy - h};
    blob_vertices[2] = {pnt->sx + w, pnt->sy + h};
    if (gpu_applies())
        G3_gpu->bitmap(pnt, w, h, bm);
    else
        scale_bitmap(bm, blob_vertices);
}
