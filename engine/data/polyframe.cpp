// Animation tracks of posed models, the box of a frame's points and the
// body centres of the frames.
#include "engine/data/polyframe.h"

#include "engine/base/lebytes.h"
#include "engine/data/polycode.h"
#include "engine/data/polydraw.h"
#include "engine/data/polyobj.h"

// Estimates how far a model is between two animation frames from the times at which its frame
// number changed, and measures the box around a posed model's points. The track update keeps its
// state in the caller's polyobj_anim_track; its next frame and fraction have the form that
// draw_polygon_model_frame_lerp takes. For the box, box_tree follows the children table and
// box_code walks the bytecode, both growing one box_state. Scale and body centre are applied as in
// the frame drawing, so the box is relative to the position where the model is drawn.
fix polyobj_anim_track_update(polyobj_anim_track *t, int key, int model, int frame, int first, int last,
                              fix default_frame_time, int direction_hint, fix now, int *next_frame)
{
    *next_frame = -1;
    int def_dir = direction_hint < 0 ? -1 : 1;
    int dir;
    // Another key or model, or a clock that went back, makes the stored times meaningless, so the
    // track starts afresh.
    if (t->key != key || t->model != (int16_t)model || t->last_change > now) {
        t->key = key;
        t->model = (int16_t)model;
        t->frame = (int16_t)frame;
        t->direction = 0;
        t->steps = 0;
        t->last_change = now;
        t->frame_time = default_frame_time;
        dir = def_dir;
    } else if (frame == t->frame) {
        dir = t->direction ? t->direction : def_dir;
    } else {
        int d = frame - t->frame;
        // A jump of more than two frames or a turn against the known direction counts as a new
        // animation: moving forward, 4 to 6 continues but 4 to 3 restarts.
        if (d < -2 || d > 2 || (t->direction > 0 && d <= 0) || (t->direction < 0 && d > 0)) {
            t->direction = 0;
            t->steps = 0;
            t->frame = (int16_t)frame;
            t->frame_time = default_frame_time;
            t->last_change = now;
            dir = def_dir;
        } else {
            t->direction = (int16_t)(d > 0 ? 1 : -1);
            t->frame = (int16_t)frame;
            // The first change only starts the clock, since it is unknown how long the frame
            // before it had already been shown.
            if (t->steps == 0) {
                t->steps = 1;
                t->first_step_time = t->last_change = now;
            } else {
                t->steps = (uint16_t)(t->steps + (d < 0 ? -d : d));
                // Average time per frame since the first change: changes at 100, 110 and 120 make
                // steps 3 and give 20 / 2 = 10. A change by two frames counts as two steps.
                t->frame_time = (fix)((now - t->first_step_time) / (int32_t)(t->steps - 1));
                t->last_change = now;
            }
            dir = t->direction;
        }
    }
    int nf = frame + dir;
    // last is exclusive, so frames run from first to last - 1. At either end there is nothing to
    // blend to, and next_frame stays -1.
    if (frame < first || frame > last - 1 || nf < first || nf > last - 1 || t->frame_time <= 0)
        return 0;
    // Elapsed share of the frame time in 16.16: 5 of 20 gives 0x4000.
    int64_t r = ((int64_t)(now - t->last_change) << 16) / t->frame_time;
    if (r > INT32_MAX) {
        *next_frame = nf;
        return 0x10000;
    }
    if (r <= 0)
        return 0;
    *next_frame = nf;
    // A frame that lasts longer than the estimate holds at the full next pose until the number
    // changes.
    return r > 0x10000 ? 0x10000 : (fix)r;
}

void polyobj_get_body_center(int model_num, int frame, fix_vector *center)
{
    *center = fix_vector{0, 0, 0};
    if (model_num < 0 || model_num >= N_polygon_models)
        return;
    const polymodel *pm = &Polygon_models[model_num];
    if (!pm->body_center)
        return;
    *center = (frame >= -1 && frame < pm->n_frames) ? pm->body_center[frame + 1] : pm->body_center[0];
}

namespace {
// mn and mx mean nothing until any is set; the first point fills both, so the origin is not drawn
// into the box.
struct box_state {
    const polymodel *pm;
    bool any;
    fix_vector mn, mx;
};
} // namespace

// v·R: component j = sum over i of v_i x R[i][j].
static fix_vector row_times(const fix_vector &v, const fix_matrix &m)
{
    return fix_vector{(fix)(((int64_t)v.x * m.rvec.x + (int64_t)v.y * m.uvec.x + (int64_t)v.z * m.fvec.x) >> 16),
                      (fix)(((int64_t)v.x * m.rvec.y + (int64_t)v.y * m.uvec.y + (int64_t)v.z * m.fvec.y) >> 16),
                      (fix)(((int64_t)v.x * m.rvec.z + (int64_t)v.y * m.uvec.z + (int64_t)v.z * m.fvec.z) >> 16)};
}

// Rows are vectors here, so the product applies a first and then b.
static fix_matrix mat_times(const fix_matrix &a, const fix_matrix &b)
{
    return fix_matrix{row_times(a.rvec, b), row_times(a.uvec, b), row_times(a.fvec, b)};
}

static void add_point(box_state *st, const fix_vector &p)
{
    if (!st->any) {
        st->mn = st->mx = p;
        st->any = true;
        return;
    }
    if (p.x < st->mn.x)
        st->mn.x = p.x;
    if (p.y < st->mn.y)
        st->mn.y = p.y;
    if (p.z < st->mn.z)
        st->mn.z = p.z;
    if (p.x > st->mx.x)
        st->mx.x = p.x;
    if (p.y > st->mx.y)
        st->mx.y = p.y;
    if (p.z > st->mx.z)
        st->mx.z = p.z;
}

// Adds the points of one sub-model under one rotation and offset. Sub-model calls (6) are not
// followed, because box_tree reaches the children through the table with their own pose.
static bool box_code(box_state *st, int32_t off, const fix_matrix &r, const fix_vector &t, int depth)
{
    if (depth >= 33)
        return false;
    const polymodel *pm = st->pm;
    auto visit = [&](int32_t at, const uint8_t *op, int opcode, int n) {
        if (opcode == 1 || opcode == 7) {
            // Points follow the 4-byte head in opcode 1; opcode 7 has its first point number in
            // between, so they start at 8.
            int first = opcode == 1 ? 4 : 8;
            for (int i = 0; i < n; i++) {
                fix_vector p = row_times(read_vecle(op + first + 12 * i), r);
                vm_vec_add(&p, &p, &t); // wraps like every coordinate sum
                add_point(st, p);
            }
        } else if (opcode == 4) {
            return box_code(st, at + read_u16le(op + 28), r, t, depth + 1) &&
                   box_code(st, at + read_u16le(op + 30), r, t, depth + 1);
        }
        return true;
    };
    return polyobj_walk_ops(pm->model_data, pm->data_size, off, nullptr, visit);
}

static fix_matrix angles_matrix(const fix_angles *a)
{
    fix_matrix m;
    if (a) {
        vm_angles_2_matrix(&m, a);
    } else {
        m = fix_matrix{{0x10000, 0, 0}, {0, 0x10000, 0}, {0, 0, 0x10000}};
    }
    return m;
}

static bool box_tree(box_state *st, int s, const fix_angles *angles, const fix_matrix &r_parent,
                     const fix_vector &t_parent, int depth)
{
    // Ends the descent if the child table loops; the whole box then fails.
    if (depth >= 65)
        return false;
    const polymodel *pm = st->pm;
    const uint8_t *row = pm->sm_children + s * pm->n_models;
    for (int k = 0; k < pm->n_models && row[k] != 255; k++) {
        int c = row[k];
        if (c >= pm->n_models)
            continue;
        // The child's own rotation comes before its parent's, while its offset is turned by the
        // parent alone. Swapping these would swing the child about the wrong point.
        fix_matrix rc = mat_times(angles_matrix(angles ? &angles[c] : nullptr), r_parent);
        fix_vector o = row_times(pm->sm_offset[c], r_parent);
        fix_vector tc;
        vm_vec_add(&tc, &o, &t_parent);
        if (!box_code(st, pm->sm_data[c], rc, tc, 0) || !box_tree(st, c, angles, rc, tc, depth + 1))
            return false;
    }
    return true;
}

int polyobj_frame_points_box(int model_num, int frame, fix_vector *box_min, fix_vector *box_max)
{
    if (model_num < 0 || model_num >= N_polygon_models)
        return 0;
    const polymodel *pm = &Polygon_models[model_num];
    if (!pm->model_data || pm->n_models < 1)
        return 0;
    if (frame < 0 || frame >= pm->n_frames || !pm->frame_angles)
        frame = -1;
    box_state st{pm, false, {}, {}};
    // As in the frame drawing, a lone sub-model is read from the start of the code without its
    // sm_offset.
    if (pm->n_models == 1) {
        fix_matrix id = angles_matrix(nullptr);
        if (!box_code(&st, 0, id, fix_vector{0, 0, 0}, 0))
            return 0;
    } else {
        const fix_angles *angles = frame >= 0 ? pm->frame_angles + (int64_t)frame * pm->n_models : nullptr;
        fix_matrix r0 = angles_matrix(angles ? &angles[0] : nullptr);
        fix_vector t0 = pm->sm_offset[0];
        // box_tree adds children only, so the root's points are added here first.
        if (!box_code(&st, pm->sm_data[0], r0, t0, 0) || !box_tree(&st, 0, angles, r0, t0, 1))
            return 0;
    }
    // Without a point there is no box, and the outputs are left untouched.
    if (!st.any)
        return 0;
    // Scaling comes before the centre is taken off, because the drawing moves the model by the
    // unscaled centre: a point ends at scale times p minus c.
    if (model_num == Polyobj_scale_model && Polyobj_scale > 0 && Polyobj_scale != 0x10000) {
        vm_vec_scale(&st.mn, Polyobj_scale);
        vm_vec_scale(&st.mx, Polyobj_scale);
    }
    if (pm->body_center) {
        const fix_vector &c = pm->body_center[frame + 1];
        vm_vec_sub2(&st.mn, &c);
        vm_vec_sub2(&st.mx, &c);
    }
    *box_min = st.mn;
    *box_max = st.mx;
    return 1;
}
