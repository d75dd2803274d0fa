// Morphing polygon objects.
#include "engine/gameplay/morph.h"

#include <cstdlib>
#include <cstring>

#include "engine/base/error.h"
#include "engine/base/lebytes.h"
#include "engine/data/polydraw.h"
#include "engine/data/polyobj.h"
#include "engine/g3/g3.h"
#include "engine/gameplay/objdraw.h"
#include "engine/world/gamehooks.h"
#include "engine/world/gamestate.h"

// Grows a polygon object into shape by flying its model's points from a small box to their final
// places. morph_start claims a slot of this table, saves the object's control, movement and
// physics and places the root sub-model's points. do_morph_frame then moves the points each frame,
// starts the children of a finished sub-model, and hands the saved state back when none is moving.
// draw_morph_object draws from the slot's moving points instead of the model's own, so it needs
// the slot that morph_start or demo playback supplies.
static morph_data morph_objects[MAX_MORPH_OBJECTS];

constexpr const char *MORPH_SRC = "engine/main/morph";
static const fix_vector Morph_rotvel = {0x4000, 0x2000, 0x1000};
static g3_point Morph_points[MAX_POLYGON_VECS];

// The point list at the head of a sub-model's data: its first index, count
// and the offset of its points.
struct point_list {
    // Indexes into the slot's point arrays, so count 20 with first 30 covers entries 30 to 49.
    int first, count;
    int64_t offset;
};

static point_list read_point_list(const polymodel *pm, int sub)
{
    le_cursor c = le_cursor_at(pm->model_data, pm->data_size, pm->sm_data[sub]);
    int type = le_i16(c);
    ASSERT(type == 7 || type == 1, "type == 7 || type == 1", MORPH_SRC);
    point_list pl;
    pl.count = le_i16(c);
    pl.first = 0;
    // Only type 7 carries a first index, followed by two skipped bytes, which makes its header 8
    // bytes. A type 1 header is 4 bytes and its points begin at index 0.
    if (type == 7) {
        pl.first = le_i16(c);
        le_take(c, 2);
    }
    pl.offset = pm->sm_data[sub] + (type == 7 ? 8 : 4);
    ASSERT(pl.first >= 0 && pl.count >= 0 && pl.first + pl.count < MORPH_MAX_VECS, "i+nverts < MAX_VECS", MORPH_SRC);
    return pl;
}

// Point i of the list, or zero beyond the model's data.
static fix_vector list_point(const polymodel *pm, const point_list &pl, int i)
{
    le_cursor c = le_cursor_at(pm->model_data, pm->data_size, pl.offset + (int64_t)i * 12);
    return le_vec(c);
}

// The signature test frees a slot by itself when its object died in mid-morph and the object entry
// was reused.
static int slot_in_use(const morph_data *md)
{
    return md->obj && md->obj->type != OBJ_NONE && md->obj->signature == md->object_signature;
}

void init_morphs(void)
{
    // Clearing obj is enough, since slot_in_use tests it first and morph_start refills the rest.
    for (morph_data &md : morph_objects)
        md.obj = nullptr;
}

morph_data *find_morph_data(object *obj)
{
    // Playback uses slot 0 for whichever object asks, without a signature check.
    if (Newdemo_state == ND_STATE_PLAYBACK) {
        morph_objects[0].obj = obj;
        return &morph_objects[0];
    }
    for (morph_data &md : morph_objects)
        if (md.obj == obj && slot_in_use(&md))
            return &md;
    return nullptr;
}

// Capped because the slot's per-sub-model arrays are indexed with these numbers.
static int submodel_count(const polymodel *pm)
{
    return pm->n_models < MORPH_MAX_SUBMODELS ? pm->n_models : MORPH_MAX_SUBMODELS;
}

// Where a point starts: shrunk into the box, or the sub-model's origin.
static fix start_scale(const fix_vector &v, const fix_vector *box)
{
    if (!box)
        return 0;
    // The smallest box-to-component ratio puts the point on the box's surface. With a box of 5 on
    // each axis, (8, 2, 0) gives 5/8 and 5/2, so k is 0.625 and the start is (5, 1.25, 0). A point
    // inside the box has a ratio above 1 and starts farther out than it ends.
    fix k = 0x7FFFFFFF;
    const fix comp[3] = {v.x, v.y, v.z}, lim[3] = {box->x, box->y, box->z};
    for (int a = 0; a < 3; a++) {
        fix m = comp[a] < 0 ? -comp[a] : comp[a];
        if (comp[a] != 0 && (lim[a] >> 16) < m / 2) {
            fix t = fix_div(lim[a], m);
            if (t < k)
                k = t;
        }
    }
    // No ratio was taken, as for a point at the origin, so it starts at the origin.
    return k == 0x7FFFFFFF ? 0 : k;
}

static void init_points(const polymodel *pm, morph_data *md, int sub, const fix_vector *box)
{
    point_list pl = read_point_list(pm, sub);
    md->points_left[sub] = 0;
    md->first_point[sub] = pl.first;
    for (int i = 0; i < pl.count; i++) {
        int n = pl.first + i;
        fix_vector v = list_point(pm, pl, i);
        fix k = start_scale(v, box);
        vm_vec_copy_scale(&md->point_pos[n], &v, k);
        fix dist = vm_vec_normalized_dir_quick(&md->point_step[n], &v, &md->point_pos[n]);
        // Travel time is distance over speed. A point already in place gets time 0, which marks it
        // as arrived and keeps it out of points_left.
        md->point_time[n] = fix_div(dist, MORPH_RATE);
        if (md->point_time[n] != 0)
            md->points_left[sub]++;
        // Turns the unit direction into a velocity, which update_points multiplies by FrameTime.
        vm_vec_scale(&md->point_step[n], MORPH_RATE);
    }
}

static void update_points(const polymodel *pm, morph_data *md, int sub)
{
    point_list pl = read_point_list(pm, sub);
    for (int i = 0; i < pl.count; i++) {
        int n = pl.first + i;
        if (md->point_time[n] == 0)
            continue;
        md->point_time[n] -= FrameTime;
        // The last step snaps to the model's exact point, dropping overshoot and rounding drift:
        // with 0.05 s left and a 0.1 s frame, the time falls to -0.05. Setting it to 0 makes later
        // frames skip the point, so points_left drops only once for it.
        if (md->point_time[n] <= 0) {
            md->point_pos[n] = list_point(pm, pl, i);
            md->point_time[n] = 0;
            md->points_left[sub]--;
        } else {
            vm_vec_scale_add2(&md->point_pos[n], &md->point_step[n], FrameTime);
        }
    }
}

static const polymodel *model_of(const object *obj)
{
    int m = obj->rtype.pobj_info.model_num;
    if (m < 0 || m >= N_polygon_models || !Polygon_models[m].model_data)
        return nullptr;
    return &Polygon_models[m];
}

void morph_start(object *obj)
{
    ASSERT(obj->render_type == RT_POLYOBJ, "obj->render_type == RT_POLYOBJ", MORPH_SRC);
    ASSERT(obj->control_type == CT_AI, "obj->control_type == CT_AI", MORPH_SRC);
    // Both early returns come before any change to the object, so without a model or a free slot
    // it simply carries on unmorphed.
    const polymodel *pm = model_of(obj);
    if (!pm)
        return;
    morph_data *md = nullptr;
    for (morph_data &m : morph_objects)
        if (!slot_in_use(&m)) {
            md = &m;
            break;
        }
    if (!md)
        return;
    md->obj = obj;
    md->object_signature = obj->signature;
    md->old_control_type = obj->control_type;
    md->old_movement_type = obj->movement_type;
    // Must be saved before the spin is written below, as do_morph_frame restores the whole record.
    md->old_phys_info = obj->mtype.phys_info;
    obj->render_type = RT_MORPH;
    obj->control_type = CT_MORPH;
    obj->movement_type = MT_PHYSICS;
    obj->mtype.phys_info.rotvel = Morph_rotvel;

    point_list pl = read_point_list(pm, 0);
    fix_vector pmin = {0x7FFFFFFF, 0x7FFFFFFF, 0x7FFFFFFF}, pmax = {-0x7FFFFFFF, -0x7FFFFFFF, -0x7FFFFFFF};
    for (int i = 0; i < pl.count; i++) {
        fix_vector v = list_point(pm, pl, i);
        pmin = fix_vector{v.x < pmin.x ? v.x : pmin.x, v.y < pmin.y ? v.y : pmin.y, v.z < pmin.z ? v.z : pmin.z};
        pmax = fix_vector{v.x > pmax.x ? v.x : pmax.x, v.y > pmax.y ? v.y : pmax.y, v.z > pmax.z ? v.z : pmax.z};
    }
    // Half the larger reach from the origin on an axis: points from -6 to 10 give 5.
    auto half = [](fix lo, fix hi) { return (-lo > hi ? -lo : hi) / 2; };
    fix_vector box = {half(pmin.x, pmax.x), half(pmin.y, pmax.y), half(pmin.z, pmax.z)};
    // With no points the limits keep their starting extremes, which would give a negative box.
    if (pl.count == 0)
        box = fix_vector{0, 0, 0};

    std::memset(md->point_time, 0, sizeof md->point_time);
    for (int i = 0; i < MORPH_MAX_SUBMODELS; i++)
        md->submodel_state[i] = 0;
    // States are 0 not started, 1 moving and 2 finished. active_submodels counts those in state 1.
    md->submodel_state[0] = 1;
    md->active_submodels = 1;
    init_points(pm, md, 0, &box);
}

void do_morph_frame(object *obj)
{
    morph_data *md = find_morph_data(obj);
    const polymodel *pm = model_of(obj);
    if (!md || !pm) {
        // Without a slot there is no saved state to return to, so the object is removed.
        obj->flags |= OF_SHOULD_BE_DEAD;
        return;
    }
    int n = submodel_count(pm);
    for (int i = 0; i < n; i++) {
        if (md->submodel_state[i] != 1)
            continue;
        update_points(pm, md, i);
        if (md->points_left[i] != 0)
            continue;
        md->submodel_state[i] = 2;
        md->active_submodels--;
        // Children start only once their parent is complete, from their own origin because no box
        // is passed. A child numbered above i is reached later in this same pass and moves this
        // frame; a lower one waits for the next.
        for (int t = 0; t < n; t++)
            if (t != i && pm->sm_parent[t] == i) {
                init_points(pm, md, t, nullptr);
                md->submodel_state[t] = 1;
                md->active_submodels++;
            }
    }
    // Children were counted in before this test, so zero means no sub-model is left to start.
    if (md->active_submodels == 0) {
        obj->control_type = md->old_control_type;
        obj->movement_type = md->old_movement_type;
        obj->render_type = RT_POLYOBJ;
        obj->mtype.phys_info = md->old_phys_info;
        md->obj = nullptr;
    }
}

static void draw_model(const polymodel *pm, int sub, const fix_angles *anim_angles, fix light, morph_data *md,
                       bitmap **textures, int depth)
{
    // The list grows at both ends around sub: children facing the viewer
    // first, the others after it.
    int order[2 * MORPH_MAX_SUBMODELS + 1], lo = MORPH_MAX_SUBMODELS, hi = MORPH_MAX_SUBMODELS + 1;
    order[lo] = sub;
    int n = submodel_count(pm);
    for (int t = 0; t < n; t++) {
        // A child in state 0 stays hidden, as its points have not been placed yet.
        if (t == sub || pm->sm_parent[t] != sub || !md->submodel_state[t])
            continue;
        if (g3_check_normal_facing(&pm->sm_pnt[t], &pm->sm_norm[t]))
            order[--lo] = t;
        else
            order[hi++] = t;
    }
    for (int i = lo; i < hi; i++) {
        int s = order[i];
        if (s == sub) {
            // The depth limit on the other branch ends the recursion even if the model's parent
            // links form a loop.
            g3_draw_morphing_model(pm->model_data + pm->sm_data[s], textures, anim_angles, light, md->point_pos);
        } else if (depth < MORPH_MAX_SUBMODELS) {
            fix_matrix m;
            vm_angles_2_matrix(&m, &anim_angles[s]);
            g3_start_instance_matrix(&pm->sm_offset[s], &m);
            draw_model(pm, s, anim_angles, light, md, textures, depth + 1);
            g3_done_instance();
        }
    }
}

void draw_morph_object(object *obj)
{
    morph_data *md = find_morph_data(obj);
    ASSERT(md != nullptr, "md != NULL", MORPH_SRC);
    ASSERT(obj->rtype.pobj_info.model_num < N_polygon_models, "obj->rtype.pobj_info.model_num < N_polygon_models",
           MORPH_SRC);
    const polymodel *pm = model_of(obj);
    if (!pm)
        return;
    fix light = Objdraw_view.light(obj, nullptr);
    bitmap **textures = polyobj_texture_list(obj->rtype.pobj_info.model_num);
    g3_start_instance_matrix(&obj->pos, &obj->orientation);
    g3_set_interp_points(Morph_points);
    // The interpreter may read an angle for any of the model's sub-models.
    fix_angles angles[MAX_SUBMODELS] = {};
    std::memcpy(angles, obj->rtype.pobj_info.anim_angles, sizeof obj->rtype.pobj_info.anim_angles);
    draw_model(pm, 0, angles, light, md, textures, 0);
    g3_done_instance();
    // Recorded after drawing, so the demo gets the same point positions that were shown.
    if (Newdemo_state == ND_STATE_RECORDING)
        Demo_rec.morph_frame(md);
}
