// Drawing polygon models: whole or by sub-model, posed by a frame and
// interpolated between two, and the picture of a model.
#include "engine/data/polydraw.h"

#include <cstdlib>
#include <cstring>

#include "engine/2d/palette.h"
#include "engine/base/datafiles.h"
#include "engine/base/error.h"
#include "engine/data/piggy.h"
#include "engine/data/polyobj.h"
#include "engine/data/tblengine.h"
#include "engine/g3/g3.h"
#include "engine/texmap/ntmap.h"
#include "engine/texmap/tmapfx.h"

// ---- Drawing settings and the tint ----

fix Polyobj_scale = 0x10000;
// The one model that Polyobj_scale applies to; -1 matches no model, so nothing is scaled.
int Polyobj_scale_model = -1;
int Polyobj_hidden_tint;
int Zol_fix_magic_tint = 1;

void zol_set_tint(int tint)
{
    Tmap_tint = tint;
    G3_gpu_tint = tint;
    Tmap_tint_fix = Zol_fix_magic_tint;
}

int zol_get_tint(void)
{
    return Tmap_tint;
}
// Model radii of depth per step to a simpler model; draw_polygon_model adds it again after each
// step.
int Simple_model_threshhold_scale = 5;
int Zol_fix_model_mapper = 1;

// Scratch tables shared by every drawing here: the next build_texture_list or sort_walk overwrites
// them, so no result may be kept across drawings.
static uint16_t texture_list_index[MAX_POLYOBJ_TEXTURES];
static bitmap *texture_list[MAX_POLYOBJ_TEXTURES];
static g3_point robot_points[MAX_POLYGON_VECS];
static fix_angles lerp_angles[MAX_SUBMODELS];
static int32_t Sorted_depth[MAX_SUBMODELS];
static uint8_t Sorted_visited[MAX_SUBMODELS];
static g3_instance_context Sorted_saved[MAX_SUBMODELS];

// ---- Textures of a model ----

static void build_texture_list(int model_num, const polymodel *pm, const uint16_t *alt_textures)
{
    int n = pm->n_textures > MAX_MODEL_TEXTURES ? MAX_MODEL_TEXTURES : pm->n_textures;
    // Every slot gets bitmap 0 first, so a texture number past the model's own textures still
    // finds a valid pointer.
    for (int j = 0; j < MAX_POLYOBJ_TEXTURES; j++) {
        texture_list_index[j] = 0;
        texture_list[j] = &GameBitmaps[0];
    }
    for (int j = 0; j < n; j++) {
        int num = 0;
        // A replacement list must hold at least n entries, since it is read without a length.
        if (alt_textures) {
            num = alt_textures[j];
        } else {
            // Two lookups lead to the bitmap: first_texture + j picks an entry of ObjBitmapPtrs,
            // and that entry picks one of ObjBitmaps. An index past either table gives bitmap 0.
            int ptr = pm->first_texture + j;
            int ob = ptr < MAX_OBJ_BITMAPS ? ObjBitmapPtrs[ptr] : -1;
            num = (ob >= 0 && ob < MAX_OBJ_BITMAPS) ? ObjBitmaps[ob] : 0;
        }
        if (num < 0 || num >= Num_bitmap_files)
            num = 0;
        texture_list_index[j] = (uint16_t)num;
        texture_list[j] = &GameBitmaps[num];
    }
    // Slots from n up to textures_used were never filled and still hold bitmap 0, so the log check
    // below has to cover them as well.
    int used = pm->textures_used > n ? pm->textures_used : n;
    if (used > MAX_POLYOBJ_TEXTURES)
        used = MAX_POLYOBJ_TEXTURES;
    // The flag in the model table keeps this to one log line per model, though the list is rebuilt
    // for each drawing.
    if (model_num >= 0 && model_num < MAX_POLYGON_MODELS && !Polygon_models[model_num].placeholder_logged) {
        for (int j = 0; j < used; j++) {
            if (texture_list_index[j] == 0) {
                Polygon_models[model_num].placeholder_logged = 1;
                zol_log("Render: model %d (%d textures) draws texture %d as bitmap 0 (the red X)\n", model_num, n, j);
                break;
            }
        }
    }
    for (int j = 0; j < n; j++)
        if (texture_list[j]->bm_flags & BM_FLAG_PAGED_OUT)
            piggy_bitmap_page_in(texture_list_index[j]);
}

// model_num indexes the table unchecked, so the caller must pass a valid one. The result is the
// shared texture_list itself, not a copy.
bitmap **polyobj_texture_list(int model_num)
{
    build_texture_list(model_num, &Polygon_models[model_num], nullptr);
    return texture_list;
}

// ---- Whole models and sub-models ----

void draw_polygon_model(const fix_vector *pos, const fix_matrix *orient, const fix_angles *anim_angles, int model_num,
                        int flags, fix light, const fix *glow_values, const uint16_t *alt_textures)
{
    // A negative number is refused like one past the table.
    ASSERT(model_num >= 0 && model_num < N_polygon_models, "model_num < N_polygon_models", __FILE__);
    polymodel *pm = &Polygon_models[model_num];
    // simpler_model holds a model number plus one, with 0 for none. Drawing by flags skips this
    // choice, because the bits number the sub-models of the model that was asked for.
    if (pm->simpler_model && flags == 0) {
        fix depth = g3_calc_point_depth(pos);
        int64_t k = Simple_model_threshhold_scale;
        // Each step compares the depth with the radius of the model reached so far. With a scale
        // of 5 and radii of 2, a depth of 25 passes 10 and 20 but not 30, so the second simpler
        // model is drawn.
        while (pm->simpler_model && (int64_t)pm->rad * k < (int64_t)depth) {
            int next = pm->simpler_model - 1;
            if (next < 0 || next >= N_polygon_models)
                break;
            model_num = next;
            pm = &Polygon_models[model_num];
            k += Simple_model_threshhold_scale;
        }
    }
    if (!pm->model_data)
        return;
    build_texture_list(model_num, pm, alt_textures);
    g3_start_instance_matrix(pos, orient);
    g3_set_interp_points(robot_points);
    g3_set_interp_smooth(pm->model_data, pm->smooth_normals);
    if (flags == 0) {
        g3_draw_polygon_model(pm->model_data, texture_list, anim_angles, light, glow_values);
    } else {
        // Bit i selects sub-model i, so flags of 5 draw sub-models 0 and 2. The unsigned shift
        // brings in zeros; a negative value would otherwise never reach 0 and the loop would not
        // end.
        for (int i = 0; flags; flags = (int)((unsigned)flags >> 1), i++) {
            if (!(flags & 1))
                continue;
            ASSERT(i < pm->n_models, "i < po->n_models", __FILE__);
            fix_vector ofs;
            // The negated middle of the sub-model's box becomes its offset, so each selected
            // sub-model is drawn centred on pos and not at its place in the model.
            vm_vec_avg(&ofs, &pm->sm_min[i], &pm->sm_max[i]);
            vm_vec_scale(&ofs, -0x10000);
            g3_start_instance_matrix(&ofs, nullptr);
            g3_draw_polygon_model(pm->model_data + pm->sm_data[i], texture_list, anim_angles, light, glow_values);
            g3_done_instance();
        }
    }
    g3_done_instance();
}

// ---- Posed and interpolated frames ----

static int16_t ang_diff(int a, int b)
{
    // The cut to 16 signed bits gives the shorter way round the circle: 0x1000 - 0xF000 becomes
    // 0x2000, not -0xE000.
    return (int16_t)(uint16_t)(a - b);
}

// Three angles can name one orientation in two ways, so the target is also tried as alt and the
// triple with the smaller total turn is used. From (0x3000, 0, 0) to (0x5000, 0x8000, 0x8000) alt
// equals the start, so nothing moves, where blending the plain target would swing the part through
// a half turn.
fix_angles polyobj_lerp_angles(fix_angles cur, fix_angles target, fix fraction)
{
    fix_angles alt{(fixang)(uint16_t)(0x8000 - target.p), (fixang)(uint16_t)(target.b + 0x8000),
                   (fixang)(uint16_t)(target.h + 0x8000)};
    auto sum = [&](const fix_angles &t) {
        return std::abs((int)ang_diff(t.p, cur.p)) + std::abs((int)ang_diff(t.b, cur.b)) +
               std::abs((int)ang_diff(t.h, cur.h));
    };
    const fix_angles &t = sum(alt) < sum(target) ? alt : target;
    auto step = [&](fixang c, fixang to) {
        // The sum wraps like the angles do: halfway from 0xF000 to 0x1000 is 0xF000 + 0x1000,
        // which becomes 0.
        return (fixang)(uint16_t)(c + (int)(((int64_t)fraction * ang_diff(to, c)) >> 16));
    };
    return fix_angles{step(cur.p, t.p), step(cur.b, t.b), step(cur.h, t.h)};
}

// Poses sub-model s inside its parent's instance, then its children inside its own, and saves each
// state and depth. Drawing can then follow depth order instead of tree order.
static void sort_walk(const polymodel *pm, int s, const fix_angles *angles, int depth)
{
    if (depth > 65)
        return;
    // Marked before the descent, so a child table that loops back or names a child twice does not
    // visit it again.
    Sorted_visited[s] = 1;
    g3_start_instance_angles(&pm->sm_offset[s], angles ? &angles[s] : nullptr);
    g3_get_instance_state(&Sorted_saved[s]);
    g3_point p;
    const fix_vector zero{0, 0, 0};
    // The sub-model's own origin, turned into view space, stands for the whole sub-model in the
    // depth sort.
    g3_rotate_point(&p, &zero);
    Sorted_depth[s] = p.vec.z;
    // The table has n_models entries per row; a row ends at 255, or at its full width when all
    // entries are used.
    const uint8_t *row = pm->sm_children + s * pm->n_models;
    for (int k = 0; k < pm->n_models && row[k] != 255; k++) {
        int c = row[k];
        if (c >= pm->n_models || Sorted_visited[c])
            continue;
        sort_walk(pm, c, angles, depth + 1);
    }
    g3_done_instance();
}

// Puts the farthest first, so nearer sub-models are drawn over it. Equal depths fall back to the
// index because qsort does not keep the order of equal elements.
static int compare_depth(const void *a, const void *b)
{
    int i = *(const int *)a, j = *(const int *)b;
    if (Sorted_depth[i] != Sorted_depth[j])
        return Sorted_depth[i] > Sorted_depth[j] ? -1 : 1;
    return i - j;
}

void draw_polygon_model_frame_lerp(const fix_vector *pos, const fix_matrix *orient, int model_num, int frame,
                                   int next_frame, fix fraction, int draw_hidden, fix light, const fix *glow_values,
                                   const uint16_t *alt_textures)
{
    if (model_num < 0 || model_num >= N_polygon_models)
        return;
    polymodel *pm = &Polygon_models[model_num];
    if (!pm->data_buffer || !pm->model_data)
        return;
    int f = pm->n_frames;
    // Any frame that cannot be posed becomes -1, the unposed model, which also selects entry 0 of
    // body_center below.
    if (frame < 0 || frame >= f || !pm->frame_angles)
        frame = -1;
    bool blend = frame != -1 && next_frame >= 0 && next_frame < f && next_frame != frame && fraction > 0;
    if (fraction > 0x10000)
        fraction = 0x10000;
    build_texture_list(model_num, pm, alt_textures);

    fix_vector at = *pos;
    if (pm->body_center) {
        // Entry 0 belongs to the unposed model, so frame f has its centre at f + 1 and the table
        // needs n_frames + 1 entries.
        fix_vector c = pm->body_center[frame + 1];
        if (blend) {
            const fix_vector &t = pm->body_center[next_frame + 1];
            c.x += (fix)(((int64_t)fraction * ((int64_t)t.x - c.x)) >> 16);
            c.y += (fix)(((int64_t)fraction * ((int64_t)t.y - c.y)) >> 16);
            c.z += (fix)(((int64_t)fraction * ((int64_t)t.z - c.z)) >> 16);
        }
        // The centre is in model coordinates. The transposed orientation turns it into world
        // space, and subtracting it puts the body centre, not the model's origin, at pos.
        fix_matrix tr;
        vm_copy_transpose_matrix(&tr, orient);
        fix_vector wc;
        vm_vec_rotate(&wc, &c, &tr);
        vm_vec_sub2(&at, &wc);
    }
    g3_start_instance_matrix(&at, orient);
    // Dividing the view position and multiplying the axes by the same factor scales the model
    // about its origin without moving it: at 0x20000 a point p comes out as 2p minus the old
    // position. This has to follow the instance start, which makes the position relative to the
    // model.
    if (model_num == Polyobj_scale_model && Polyobj_scale > 0 && Polyobj_scale != 0x10000) {
        fix *c[3] = {&View_position.x, &View_position.y, &View_position.z};
        for (fix *v : c)
            *v = fix_saturate64(((int64_t)*v << 16) / Polyobj_scale);
        vm_vec_scale(&View_matrix.rvec, Polyobj_scale);
        vm_vec_scale(&View_matrix.uvec, Polyobj_scale);
        vm_vec_scale(&View_matrix.fvec, Polyobj_scale);
    }
    g3_set_interp_points(robot_points);
    g3_set_interp_smooth(pm->model_data, pm->smooth_normals);
    // A global that other drawing reads too, so it is put back at the end.
    int saved_method = Interpolation_method;
    if (Zol_fix_model_mapper)
        Interpolation_method = 2;

    int n = pm->n_models;
    const fix_angles *angles = nullptr;
    if (frame >= 0) {
        // Angles lie frame after frame, n per frame: with 10 sub-models, frame 2 starts at entry
        // 20.
        angles = pm->frame_angles + (int64_t)frame * n;
        if (blend) {
            const fix_angles *to = pm->frame_angles + (int64_t)next_frame * n;
            for (int s = 0; s < n; s++)
                lerp_angles[s] = polyobj_lerp_angles(angles[s], to[s], fraction);
            angles = lerp_angles;
        }
    }
    // A single sub-model needs no sorting; it is drawn from the start of the code, without its
    // sm_offset.
    if (n == 1) {
        g3_draw_polygon_model(pm->model_data, texture_list, angles, light, glow_values);
    } else {
        // Sub-models that the walk from 0 does not reach stay unmarked. They are sorted with
        // whatever depth they last had, but the drawing loop skips them.
        std::memset(Sorted_visited, 0, sizeof Sorted_visited);
        sort_walk(pm, 0, angles, 0);
        int order[MAX_SUBMODELS];
        for (int s = 0; s < n; s++)
            order[s] = s;
        std::qsort(order, (size_t)n, sizeof order[0], compare_depth);
        g3_instance_context model_state;
        // The loop replaces the current instance with saved ones, so the model's own state is kept
        // to return to before g3_done_instance.
        g3_get_instance_state(&model_state);
        for (int i = 0; i < n; i++) {
            int s = order[i];
            bool hidden = (pm->sm_flags[s] & SUBMODEL_HIDDEN) != 0;
            if (!Sorted_visited[s] || (hidden && !draw_hidden))
                continue;
            g3_set_instance_state(&Sorted_saved[s]);
            int saved_tint = 0;
            bool tinted = hidden && Polyobj_hidden_tint != 0;
            if (tinted) {
                // The previous tint returns after each hidden sub-model, so the visible ones drawn
                // later do not take it on.
                saved_tint = zol_get_tint();
                zol_set_tint(Polyobj_hidden_tint);
            }
            g3_draw_polygon_model(pm->model_data + pm->sm_data[s], texture_list, angles, light, glow_values);
            if (tinted)
                zol_set_tint(saved_tint);
        }
        g3_set_instance_state(&model_state);
    }
    Interpolation_method = saved_method;
    g3_done_instance();
}

void draw_polygon_model_frame(const fix_vector *pos, const fix_matrix *orient, int model_num, int frame,
                              int draw_hidden, fix light, const fix *glow_values, const uint16_t *alt_textures)
{
    // A next frame of -1 turns blending off.
    draw_polygon_model_frame_lerp(pos, orient, model_num, frame, -1, 0, draw_hidden, light, glow_values, alt_textures);
}

// ---- The picture of a model ----

void draw_model_picture(int mn, const fix_angles *angles)
{
    ASSERT(mn >= 0 && mn < N_polygon_models, "mn>=0 && mn<N_polygon_models", __FILE__);
    canvas *old = grd_curcanv;
    canvas *pic = gr_create_canvas(old->cv_bitmap.bm_w, old->cv_bitmap.bm_h);
    // Leaving here is harmless to the caller's drawing because the current canvas has not been
    // changed yet.
    if (!pic)
        return;
    gr_set_current_canvas(pic);
    gr_clear_canvas(gr_find_closest_color(0, 0, 0));
    g3_start_frame();
    const fix_vector origin{0, 0, 0};
    const fix_matrix ident{{0x10000, 0, 0}, {0, 0x10000, 0}, {0, 0, 0x10000}};
    g3_set_view_matrix(&origin, &ident, 0x9000);
    fix rad = Polygon_models[mn].rad;
    // Distance of 2.4 radii, so a radius of 5.0 is viewed from 12.0; a model with radius 0 is
    // placed at 6.0.
    fix d = rad ? fix_saturate64((int64_t)rad * 12 / 5) : 6 * 0x10000;
    fix_vector at{0, 0, d};
    fix_matrix m;
    vm_angles_2_matrix(&m, angles);
    draw_polygon_model(&at, &m, nullptr, mn, 0, 0x10000, nullptr, nullptr);
    g3_end_frame();
    // The old canvas must be current again before the copy, which draws into the current canvas,
    // and the picture is freed only after it.
    gr_set_current_canvas(old);
    gr_bitmap(0, 0, &pic->cv_bitmap);
    gr_free_canvas(pic);
}
