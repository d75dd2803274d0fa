// The visible sides of a listed segment, split into faces, lit per corner
// and handed to the texture mapper (or drawn flat); the reticle and the
// reactor's light pulse.
#include "engine/render/faces.h"

#include "engine/2d/palette.h"
#include "engine/base/error.h"
#include "engine/base/shutdown.h"
#include "engine/creatures/inventory.h"
#include "engine/data/piggy.h"
#include "engine/data/tblengine.h"
#include "engine/data/texmerge.h"
#include "engine/gameplay/objdraw.h"
#include "engine/world/gamestate.h"
#include "engine/render/infra.h"
#include "engine/render/lighting.h"
#include "engine/render/render.h"
#include "engine/render/segwalk.h"
#include "engine/texmap/ntmap.h"
#include "engine/texmap/tmapfx.h"
#include "engine/world/segment.h"
#include "engine/world/gameseg.h"
#include "engine/world/object.h"
#include "engine/world/walls.h"

// Draws the visible sides of a segment as textured, corner-lit polygons. render_segment rotates
// the eight corners and passes each side that is drawn to render_side, which sets the tint around
// render_side_faces; that one picks a quad or two triangles, and render_face lights, textures and
// draws them. render_face reads Segment_points without rotating anything, so a segment's corners
// must be rotated before its sides are drawn. The reactor pulse comes in through flash_scale,
// which flash_frame updates and render_face multiplies into the static light.
static void render_side_faces(segment *seg, int side);
static void render_face(int segnum, int sidenum, int nv, const int16_t *vertex_list, int tmap1, int tmap2,
                        const uvl *corner_uvls, const fix_vector *normal);
static void draw_outline(int n, g3_point **points);

static const char *const RENDER_SRC = "engine/main/render";

int Zol_fix_dim_glass = 1;
int Zol_fix_glass_windows = 1;
int Zol_fix_solid_effects = 1;

static fix Face_reflectivity = 0x8000;
static int Detriangulation_on = 1;
static fix Min_n0_n1_dot = 0xF000;
static fix Tulate_min_dot = 0x4000;
fix flash_scale = 0;
static fix flash_rate = 0x10000;
int Outline_mode;
static int Show_only_curside;
canvas *reticle_canvas;

constexpr uint32_t EFFECT_DETECT_MAGIC = 1u << 6;
constexpr int TINT_MAGIC = 64;
constexpr int MAX_FACE_CORNERS = 8;

// ---- Flat colours ----

static int Bright[256];
static int N_bright; // 0 until built

void zol_flat_color_reset(void)
{
    N_bright = 0;
}

// The index steps through the bright colours by sevens and wraps: with 100 of them, index 2 picks
// entry 14 and index 15 picks entry 5. A negative index counts as 0.
int zol_flat_color(int index, fix light)
{
    // The list is built on first use and then kept, so it goes on describing that palette until
    // zol_flat_color_reset empties it.
    if (N_bright == 0) {
        for (int c = 1; c <= 254; c++) {
            const uint8_t *p = &gr_palette[c * 3];
            int m = p[0] > p[1] ? p[0] : p[1];
            m = p[2] > m ? p[2] : m;
            if (m > 39)
                Bright[N_bright++] = c;
        }
        // A palette with no component above 39 still gets one entry, because the modulo below
        // would otherwise divide by zero.
        if (N_bright == 0)
            Bright[N_bright++] = 254;
    }
    // Full light (0x10000) gives row 33 and half light gives 16; darkness gives 0, which is raised
    // to 6. The 64-bit product keeps very large light values from overflowing before the clamp.
    int row = (int)(((int64_t)(light > 0 ? light : 0) * 33) >> 16);
    row = row < 6 ? 6 : row > 33 ? 33 : row;
    int colour = Bright[((index > 0 ? index : 0) * 7) % N_bright];
    return gr_fade_table[row * 256 + colour];
}

// 1 when n is a texture whose bitmap has pixel data.
static int zol_texture_ready(int n)
{
    // render_face asks this before it uses the number as an index into Textures, so the range test
    // has to come first.
    if (n < 0 || n >= NumTextures || n >= MAX_TEXTURES)
        return 0;
    int b = Textures[n];
    return b < MAX_BITMAP_FILES && GameBitmaps[b].bm_data != nullptr;
}

// ---- Sides ----

static bool side_is_drawn(segment *seg, int side)
{
    int child = seg->children[side];
    if (child == SEG_NONE)
        return true;
    // A side with a neighbour is drawn only when it has a wall and that wall's doorway flags
    // include rendering; an open passage has no wall and draws nothing.
    return child != SEG_OUTSIDE && seg->sides[side].wall_num != -1 && (wall_is_doorway(seg, side) & WID_RENDER_FLAG);
}

void render_segment(int segnum)
{
    ASSERT(segnum != -1 && segnum <= Highest_segment_index, "segnum!=-1 && segnum<=Highest_segment_index", RENDER_SRC);
    segment *seg = &Segments[segnum];
    // Any bit in the high byte of the combined corner codes drops the whole segment, before it is
    // marked on the automap.
    if (rotate_list(8, seg->vertex_nums) & 0xff00)
        return;
    if (Render_orig_visible)
        Automap_visited[segnum] = 1;
    for (int sn = 0; sn < MAX_SIDES_PER_SEGMENT; sn++)
        if (side_is_drawn(seg, sn))
            render_side(seg, sn);
}

// Detect Magic shows marked sides, stations and passable illusions.
static bool side_looks_magic(segment *seg, int side)
{
    const struct side *sd = &seg->sides[side];
    if (sd->surface_kind & 0x20)
        return true;
    if (seg->special == 2 || seg->special == 3 || seg->special == 6)
        return true;
    if (sd->wall_num < 0 || sd->wall_num >= MAX_WALLS)
        return false;
    const wall *w = &Walls[sd->wall_num];
    int child = seg->children[side];
    // The child index is range-checked before Segments is indexed with it, and the doorway test
    // runs only once the two segments are known to connect. The flags must equal fly plus render
    // exactly; one more flag fails the test.
    return w->type == WALL_ILLUSION && !(w->flags & WALL_ILLUSION_OFF) && child >= 0 &&
           child <= Highest_segment_index && find_connect_side(seg, &Segments[child]) != -1 &&
           wall_is_doorway(seg, side) == (WID_FLY_FLAG | WID_RENDER_FLAG);
}

void render_side(segment *seg, int side)
{
    // The previous tint is put back after the side, so the magic tint can't leak into whatever is
    // drawn next.
    int saved = zol_get_tint();
    if (ConsoleObject && ConsoleObject->type != OBJ_NONE && (ConsoleObject->effects & EFFECT_DETECT_MAGIC) &&
        side_looks_magic(seg, side))
        zol_set_tint(TINT_MAGIC);
    render_side_faces(seg, side);
    zol_set_tint(saved);
}

// One triangle of a split side: corners a, b, c of its four.
static void render_triangle(int segnum, int side, const int16_t *v, int a, int b, int c, const fix_vector *normal)
{
    const struct side *sp = &Segments[segnum].sides[side];
    int16_t t[3] = {v[a], v[b], v[c]};
    uvl u[3] = {sp->corner_uvls[a], sp->corner_uvls[b], sp->corner_uvls[c]};
    // normal must stay a pointer into the side's own normals array: render_face compares its
    // address to tell the second triangle from the first.
    render_face(segnum, side, 3, t, sp->tmap_num, sp->tmap_num2, u, normal);
}

static void render_side_faces(segment *seg, int side)
{
    if (!side_is_drawn(seg, side))
        return;
    // The subtraction gives an index only if seg points into Segments; a copy of a segment can't
    // be passed here.
    const int segnum = (int)(seg - Segments);
    struct side *sp = &seg->sides[side];
    // The reference corner lies on both triangles: corner 0 for the 0-2 split, corner 1 for the
    // 1-3 split. One direction to the eye therefore serves both facing tests.
    int ref = seg->vertex_nums[Side_to_verts[side][sp->type == SIDE_IS_TRI_13 ? 1 : 0]];
    fix_vector tempv;
    vm_vec_normalized_dir(&tempv, &Viewer_eye, &Vertices[ref]);
    int16_t v[4];
    get_side_verts(v, segnum, side);
    const uvl *uv = sp->corner_uvls;
    const fix f0 = vm_vec_dot(&tempv, &sp->normals[0]);

    if (sp->type == SIDE_IS_QUAD) {
        if (f0 >= 0)
            render_face(segnum, side, 4, v, sp->tmap_num, sp->tmap_num2, uv, &sp->normals[0]);
        return;
    }
    if (sp->type != SIDE_IS_TRI_02 && sp->type != SIDE_IS_TRI_13)
        Error("Illegal side type in render_side, type = %i, segment # = %i, side # = %i\n", sp->type, segnum, side);

    const fix f1 = vm_vec_dot(&tempv, &sp->normals[1]);
    const fix lo = f0 < f1 ? f0 : f1, hi = f0 < f1 ? f1 : f0;
    // Two nearly coplanar triangles are merged into one quad outside the GPU view. The facing
    // values must differ by less than 256 (1/256), or, seen from another segment, the smaller must
    // exceed 0.25 and the larger stay under twice it: 0.3 and 0.5 pass, 0.3 and 0.7 don't. In both
    // cases the normals' dot product must reach 0xF000, about 0.94.
    if (Detriangulation_on && !Render_gpu_view &&
        ((int64_t)hi < (int64_t)lo + 256 ||
         (Viewer->segnum != segnum && lo > Tulate_min_dot && (int64_t)hi < 2 * (int64_t)lo)) &&
        vm_vec_dot(&sp->normals[0], &sp->normals[1]) >= Min_n0_n1_dot) {
        render_face(segnum, side, 4, v, sp->tmap_num, sp->tmap_num2, uv, &sp->normals[0]);
        return;
    }
    // Each triangle has its own facing test, so one may be drawn without the other. In the 1-3
    // split, normal 0 belongs to corners 0, 1, 3 and normal 1 to corners 1, 2, 3.
    if (sp->type == SIDE_IS_TRI_02) {
        if (f0 >= 0)
            render_triangle(segnum, side, v, 0, 1, 2, &sp->normals[0]);
        if (f1 >= 0)
            render_triangle(segnum, side, v, 0, 2, 3, &sp->normals[1]);
    } else {
        if (f1 >= 0)
            render_triangle(segnum, side, v, 1, 2, 3, &sp->normals[1]);
        if (f0 >= 0)
            render_triangle(segnum, side, v, 0, 1, 3, &sp->normals[0]);
    }
}

// ---- Faces ----

// The face's term of the headlight at a corner.
static fix face_term(const fix_vector *vertex, const fix_vector *normal)
{
    // The stable form depends on the eye's position and the corner, not on where the viewer is
    // looking. A corner seen head-on gives 1.0 * 0.5 / 2 = 0.25.
    if (Zol_fix_light_stable) {
        fix_vector t;
        vm_vec_normalized_dir(&t, &Viewer_eye, vertex);
        return fix_mul(vm_vec_dot(&t, normal), Face_reflectivity) / 2;
    }
    // This form uses only the view direction, so all corners of a face get the same term, and it
    // changes as the viewer turns; looking straight at the face gives 0.5.
    return fix_mul(Face_reflectivity, -vm_vec_dot(&Viewer->orientation.fvec, normal));
}

// Lights and draws one face of at most 8 corners.
static void render_face(int segnum, int sidenum, int nv, const int16_t *vertex_list, int tmap1, int tmap2,
                        const uvl *corner_uvls, const fix_vector *normal)
{
    ASSERT(nv <= MAX_FACE_CORNERS, "nv <= 8", RENDER_SRC);
    segment *seg = &Segments[segnum];
    g3_point *points[MAX_FACE_CORNERS];
    uvl uvls[MAX_FACE_CORNERS];
    // The corner values are copied because the lighting below overwrites l; the segment's stored
    // static light must survive for the next frame.
    for (int i = 0; i < nv; i++) {
        points[i] = &Segment_points[vertex_list[i]];
        uvls[i] = corner_uvls[i];
    }

    // Flat faces use the average static light alone; the flash, dynamic light and headlight are
    // not applied to them.
    if ((seg->flat_sides & (1 << sidenum)) || !zol_texture_ready(tmap1)) {
        int64_t sum = 0;
        for (int i = 0; i < nv; i++)
            sum += uvls[i].l;
        gr_setcolor(zol_flat_color(seg->file_tmap_num[sidenum], nv ? (fix)(sum / nv) : 0));
        g3_draw_poly(nv, points);
        return;
    }

    bitmap *bm;
    if (tmap2 != 0) {
        bm = texmerge_get_cached_bitmap(tmap1, tmap2);
    } else {
        bm = &GameBitmaps[Textures[tmap1]];
        // Pixel data may have been paged out, so it is brought back before the flags and texels
        // are used.
        if (bm->bm_flags & BM_FLAG_PAGED_OUT)
            piggy_bitmap_page_in(Textures[tmap1]);
    }
    ASSERT(!(bm->bm_flags & BM_FLAG_PAGED_OUT), "!(bm->bm_flags & BM_FLAG_PAGED_OUT)", RENDER_SRC);

    int16_t side_verts[4] = {-1, -1, -1, -1};
    if (Light_log_on)
        get_side_verts(side_verts, segnum, sidenum);
    // Compares addresses, not vector values; the result only labels the entries of the light log.
    const int tri = normal == &seg->sides[sidenum].normals[1] ? 1 : 0;
    for (int i = 0; i < nv; i++) {
        int v = vertex_list[i];
        fix l = uvls[i].l;
        // The pulse scales static light only, so it must come before the other terms are added.
        // Static 0.75 at a flash of 0.5 becomes 0.375; dynamic 0.5 and headlight 0.25 then make
        // 1.125, capped to 1.0.
        if (Fuelcen_control_center_destroyed)
            l = fix_mul(l, flash_scale);
        fix dyn = Dynamic_light[v];
        l += dyn;
        fix head = compute_headlight_light(&Segment_points[v].vec, face_term(&Vertices[v], normal));
        l += head;
        if (l > F1_0)
            l = F1_0;
        uvls[i].l = l;
        if (Light_log_on)
            for (int c = 0; c < 4; c++)
                if (side_verts[c] == v)
                    render_light_log_corner(segnum, sidenum, c, tri, l, head, dyn);
    }

    if (Zol_infra_heat)
        G3_gpu_heat = zol_infra_face_heat(tmap1, tmap2);
    // These globals are extra arguments to the g3_draw_tmap call below. A side with no
    // neighbouring segment behind it counts as opaque.
    G3_gpu_opaque = seg->children[sidenum] < 0 ? 1 : 0;
    // When the side can't be seen past, its effect texels are drawn solid: by a flag in the RGB
    // GPU view, elsewhere by swapping in another bitmap.
    if (Zol_fix_solid_effects && (bm->bm_flags & BM_FLAG_FX_COLORS) &&
        !(render_side_flags(seg, sidenum) & RENDER_PAST_FLAG)) {
        if (Render_gpu_view && Render_gpu_rgb)
            G3_gpu_fx_solid = 1;
        else
            bm = tmap_fx_solid_bitmap(bm);
    }
    g3_draw_tmap(nv, points, uvls, bm);
    // Cleared at once, so that later polygons drawn from other places don't inherit this face's
    // settings.
    G3_gpu_heat = G3_gpu_opaque = G3_gpu_fx_solid = 0;
    if (Outline_mode)
        draw_outline(nv, points);
}

// ---- Outlines and editor aids ----

static void draw_outline(int n, g3_point **points)
{
    gr_setcolor(gr_find_closest_color(126, 126, 126));
    // The modulo joins the last corner back to the first.
    for (int i = 0; i < n; i++)
        g3_draw_line(points[i], points[(i + 1) % n]);
}

void toggle_outline_mode(void)
{
    Outline_mode = !Outline_mode;
}

int toggle_show_only_curside(void)
{
    Show_only_curside = !Show_only_curside;
    return Show_only_curside;
}

void outline_seg_side(segment *seg, int side, int edge, int vert)
{
    if (rotate_list(8, seg->vertex_nums) & 0xff00)
        return;
    const int16_t *vn = seg->vertex_nums;
    // The masks wrap the corner numbers, so edge 3 runs from corner 3 back to corner 0.
    g3_point *a = &Segment_points[vn[Side_to_verts[side][edge & 3]]];
    g3_point *b = &Segment_points[vn[Side_to_verts[side][(edge + 1) & 3]]];
    gr_setcolor(gr_find_closest_color(0, 126, 0));
    g3_draw_line(a, b);
    g3_point *c = &Segment_points[vn[Side_to_verts[side][vert & 3]]];
    // The mark needs screen coordinates, so the corner is projected first; if that fails, only the
    // edge is drawn.
    g3_project_point(c);
    if (!(c->flags & PF_PROJECTED))
        return;
    const fix d = 8 * F1_0;
    gr_line(c->sx - d, c->sy, c->sx, c->sy - d);
    gr_line(c->sx, c->sy - d, c->sx + d, c->sy);
    gr_line(c->sx + d, c->sy, c->sx, c->sy + d);
    gr_line(c->sx, c->sy + d, c->sx - d, c->sy);
}

// ---- Reticle and flash ----

static void (*Reticle_picture)(int big);

void render_set_reticle_picture(void (*draw)(int big))
{
    Reticle_picture = draw;
}

void free_reticle_canvas(void)
{
    // Clearing the pointer makes a second call harmless and lets draw_3d_reticle create the canvas
    // again.
    if (!reticle_canvas)
        return;
    gr_free_canvas(reticle_canvas);
    reticle_canvas = nullptr;
}

void draw_3d_reticle(fix eye_offset)
{
    const fix_matrix &o = Viewer->orientation;
    fix_vector c = Viewer->pos;
    // The reticle is a square two units wide, four units ahead of the viewer and shifted sideways
    // by eye_offset. Its corners run from top left through top right, matching the order of the
    // texture coordinates.
    vm_vec_scale_add2(&c, &o.fvec, 4 * F1_0);
    vm_vec_scale_add2(&c, &o.rvec, eye_offset);
    fix_vector corner[4];
    const int rs[4] = {-1, 1, 1, -1}, us[4] = {1, 1, -1, -1};
    g3_point pts[4];
    g3_point *list[4];
    static const uvl uvls[4] = {{0, 0, F1_0}, {F1_0, 0, F1_0}, {F1_0, F1_0, F1_0}, {0, F1_0, F1_0}};
    for (int i = 0; i < 4; i++) {
        corner[i] = c;
        vm_vec_scale_add2(&corner[i], &o.rvec, rs[i] * F1_0);
        vm_vec_scale_add2(&corner[i], &o.uvec, us[i] * F1_0);
        g3_rotate_point(&pts[i], &corner[i]);
        list[i] = &pts[i];
    }
    if (!reticle_canvas) {
        reticle_canvas = gr_create_canvas(64, 64);
        if (!reticle_canvas)
            Error("Couldn't malloc reticle_canvas");
        shutdown_register(free_reticle_canvas);
        reticle_canvas->cv_bitmap.bm_selector = 0;
        reticle_canvas->cv_bitmap.bm_flags = BM_FLAG_TRANSPARENT;
    }
    // The picture is redrawn into the canvas on each call, over a transparent background, and the
    // caller's canvas is restored before the square is drawn to it.
    canvas *saved = grd_curcanv;
    gr_set_current_canvas(reticle_canvas);
    gr_clear_canvas(TRANSPARENCY_COLOR);
    if (Reticle_picture)
        Reticle_picture(1);
    gr_set_current_canvas(saved);

    // The interpolation method is a global shared with other drawing, so it is changed for this
    // one call only.
    int interp = Interpolation_method;
    Interpolation_method = 3;
    g3_draw_tmap(4, list, uvls, &reticle_canvas->cv_bitmap);
    Interpolation_method = interp;
}

// The angle of the reactor's light pulse.
static fixang Flash_ang;

void flash_reset(void)
{
    Flash_ang = 0;
}

// While the function returns early, the angle and flash_scale keep their last values, so the pulse
// freezes and later resumes from there.
void flash_frame(void)
{
    if (!Fuelcen_control_center_destroyed || Endlevel_sequence || PaletteBlueAdd > 10)
        return;
    // The cast wraps the angle at a full turn. At this rate a FrameTime total of 1.0 makes one
    // complete pulse.
    Flash_ang = (fixang)(Flash_ang + fix_mul(flash_rate, FrameTime));
    fix s, c;
    fix_fastsincos(Flash_ang, &s, &c);
    // Maps the sine from -1..1 to 0..1: angle 0 gives 0.5, a quarter turn 1.0 and three quarters
    // 0.
    flash_scale = (s + F1_0) / 2;
}
