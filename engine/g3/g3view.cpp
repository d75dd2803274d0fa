// The view, point rotation, clip codes, projection and the instance stack.
#include <cstdlib>

#include "engine/base/shutdown.h"
#include "engine/g3/g3.h"
#include "engine/texmap/ntmap.h"

// Turns world points into eye space, codes which sides of the view they miss, and projects them to
// 16.16 screen coordinates. Starting a frame takes the window scale and half sizes from the
// current canvas; setting the view then folds that scale and the zoom into View_matrix, so it has
// to come second. Instances rewrite View_position and View_matrix into an object's own frame and
// restore them when done.
fix_vector View_position;
fix_matrix View_matrix;
fix_matrix Unscaled_matrix;
static fix View_zoom;
fix_vector Window_scale;
fix_vector Matrix_scale;
int Canvas_width, Canvas_height;
fix Canv_w2, Canv_h2;
static g3_instance_context instance_stack[G3_INSTANCE_DEPTH];
int instance_depth;

static void g3_close(void) {}

int g3_init(void)
{
    return shutdown_register(g3_close);
}

void g3_start_frame(void)
{
    if (!grd_curcanv) {
        init_interface_vars_to_assembler(); // reports the missing canvas
        return;
    }
    const bitmap &bm = grd_curcanv->cv_bitmap;
    int w = bm.bm_w, h = bm.bm_h;
    Canvas_width = w;
    Canvas_height = h;
    Canv_w2 = (fix)((uint32_t)w << 15);
    Canv_h2 = (fix)((uint32_t)h << 15);

    fix aspect = grd_curscreen ? grd_curscreen->sc_aspect : F1_0;
    // Neither factor ends up above 1.0. With aspect 1.0, a 320 by 200 canvas gives s = 0.625 as
    // the x scale; 200 by 320 gives s = 1.6 and a y scale of 0.625.
    fix s = fix_mul_div(aspect, h, w);
    if (s <= F1_0)
        Window_scale = {s, F1_0, F1_0};
    else
        Window_scale = {F1_0, fix_div(F1_0, s), F1_0};

    init_interface_vars_to_assembler();
}

void g3_end_frame(void) {}

static void scale_matrix(void)
{
    Unscaled_matrix = View_matrix;
    Matrix_scale = Window_scale;
    // Zoom changes the ratio of x and y to z. At 0.5, z is halved, so x/z doubles and things look
    // larger; at 2.0, x and y are halved instead.
    if (View_zoom <= F1_0) {
        Matrix_scale.z = fix_mul(Matrix_scale.z, View_zoom);
    } else {
        fix f = fix_div(F1_0, View_zoom);
        Matrix_scale.x = fix_mul(Matrix_scale.x, f);
        Matrix_scale.y = fix_mul(Matrix_scale.y, f);
    }
    vm_vec_scale(&View_matrix.rvec, Matrix_scale.x);
    vm_vec_scale(&View_matrix.uvec, Matrix_scale.y);
    vm_vec_scale(&View_matrix.fvec, Matrix_scale.z);
}

void g3_set_view_matrix(const fix_vector *pos, const fix_matrix *orient, fix zoom)
{
    View_zoom = zoom;
    View_position = *pos;
    View_matrix = *orient;
    scale_matrix();
}

// The scaled matrix makes the view volume |x| <= z and |y| <= z, so plain compares are enough.
// With a negative z opposite codes can meet: (0, 0, -1) gets all five.
static inline uint8_t clip_codes(const fix_vector &v)
{
    uint8_t cc = 0;
    fix negz = (fix)(0u - (uint32_t)v.z);
    if (v.x > v.z)
        cc |= CC_OFF_RIGHT;
    if (v.y > v.z)
        cc |= CC_OFF_TOP;
    if (v.z <= 0)
        cc |= CC_BEHIND;
    if (v.x < negz)
        cc |= CC_OFF_LEFT;
    if (v.y < negz)
        cc |= CC_OFF_BOT;
    return cc;
}

uint8_t g3_code_point(g3_point *p)
{
    p->codes = clip_codes(p->vec);
    return p->codes;
}

uint8_t g3_rotate_point(g3_point *dest, const fix_vector *src)
{
    fix_vector t;
    vm_vec_sub(&t, src, &View_position);
    vm_vec_rotate(&dest->vec, &t, &View_matrix);
    dest->flags = 0;
    return g3_code_point(dest);
}

// The quotient of a 64-bit product by a depth, with the overflow test:
// false when the result would not fit 32 bits.
static inline bool project_coord(int64_t p, fix z, fix *out)
{
    uint32_t hi = (uint32_t)(p >> 32);
    uint32_t lo = (uint32_t)p;
    uint32_t ahi = ((int32_t)hi < 0) ? 0u - hi : hi;
    // t is about |p| >> 31, so t >= z means a quotient of 2^31 or more. For p = 2^32, t is 2: z =
    // 2 is refused and z = 3 passes. A z of 0 is refused before the division.
    uint32_t t = (ahi << 1) | (lo >> 31);
    if (t >= (uint32_t)z)
        return false;
    *out = fix_saturate64(p / z);
    return true;
}

void g3_project_point(g3_point *p)
{
    if ((p->flags & PF_PROJECTED) || (p->codes & CC_BEHIND))
        return;
    fix q;
    // A point just in front of the eye can project beyond the 32-bit range
    // once the window centre is added: that is an overflow too.
    if (!project_coord((int64_t)p->vec.x * Canv_w2, p->vec.z, &q) || (int64_t)Canv_w2 + q > INT32_MAX ||
        (int64_t)Canv_w2 + q < INT32_MIN) {
        p->flags |= PF_OVERFLOW;
        return;
    }
    p->sx = Canv_w2 + q;
    if (!project_coord((int64_t)p->vec.y * Canv_h2, p->vec.z, &q) || (int64_t)Canv_h2 - q > INT32_MAX ||
        (int64_t)Canv_h2 - q < INT32_MIN) {
        p->flags |= PF_OVERFLOW;
        return;
    }
    // Subtracted because screen y grows downwards. When y overflows, sx is already stored, so the
    // pair counts only with PF_PROJECTED set.
    p->sy = Canv_h2 - q;
    p->flags |= PF_PROJECTED;
}

// Exposed to the drawing code: a size projected at a depth.
bool g3_project_size(fix size, fix scale2, fix z, fix *out)
{
    return project_coord((int64_t)size * scale2, z, out);
}

fix_vector *g3_rotate_delta_vec(fix_vector *dest, const fix_vector *src)
{
    return vm_vec_rotate(dest, src, &View_matrix);
}

uint8_t g3_add_delta_vec(g3_point *dest, const g3_point *src, const fix_vector *delta)
{
    vm_vec_add(&dest->vec, &src->vec, delta);
    dest->flags = 0;
    return g3_code_point(dest);
}

// fvec carries the z scale, so at zoom 0.5 a point 10 units straight ahead has depth 5.
fix g3_calc_point_depth(const fix_vector *pnt)
{
    int64_t q = (int64_t)(pnt->x - View_position.x) * View_matrix.fvec.x;
    q += (int64_t)(pnt->y - View_position.y) * View_matrix.fvec.y;
    q += (int64_t)(pnt->z - View_position.z) * View_matrix.fvec.z;
    return (fix)(q >> 16);
}

void g3_start_instance_matrix(const fix_vector *pos, const fix_matrix *orient)
{
    // Levels past the stack's end are counted but not saved, which keeps start and done calls
    // paired.
    if (instance_depth >= 0 && instance_depth < G3_INSTANCE_DEPTH) {
        instance_stack[instance_depth].p = View_position;
        instance_stack[instance_depth].m = View_matrix;
    }
    instance_depth++;
    // Moves the viewer into the object's frame, origin first and then the turn. The transposed
    // orient is the inverse rotation, so a model's own coordinates can go straight into
    // g3_rotate_point.
    vm_vec_sub2(&View_position, pos);
    if (orient) {
        fix_vector t;
        vm_vec_rotate(&t, &View_position, orient);
        View_position = t;
        fix_matrix tr, r;
        vm_copy_transpose_matrix(&tr, orient);
        vm_matrix_x_matrix(&r, &tr, &View_matrix);
        View_matrix = r;
    }
}

void g3_start_instance_angles(const fix_vector *pos, const fix_angles *angles)
{
    if (!angles) {
        g3_start_instance_matrix(pos, nullptr);
        return;
    }
    fix_matrix m;
    vm_angles_2_matrix(&m, angles);
    g3_start_instance_matrix(pos, &m);
}

void g3_done_instance(void)
{
    instance_depth--;
    if (instance_depth >= 0 && instance_depth < G3_INSTANCE_DEPTH) {
        View_position = instance_stack[instance_depth].p;
        View_matrix = instance_stack[instance_depth].m;
    }
}

void g3_get_instance_state(g3_instance_context *s)
{
    s->p = View_position;
    s->m = View_matrix;
}

void g3_set_instance_state(const g3_instance_context *s)
{
    View_position = s->p;
    View_matrix = s->m;
}
