#pragma once
// The 3D library: the view and its projection, points with clip codes,
// the instance stack, clipped drawing of lines, polygons, spheres, rods and
// bitmaps through replaceable drawers (or the GPU hooks while a GPU view
// targets the current canvas), and the polygon-model interpreter.
// Everything is 16.16 fixed point.
#include <cstdint>

#include "engine/2d/gr.h"
#include "engine/base/vecmat.h"
#include "engine/g3/uvl.h"

// Clip codes.
constexpr uint8_t CC_OFF_LEFT = 1;
constexpr uint8_t CC_OFF_RIGHT = 2;
constexpr uint8_t CC_OFF_BOT = 4;
constexpr uint8_t CC_OFF_TOP = 8;
constexpr uint8_t CC_BEHIND = 0x80;

// Point flags.
constexpr uint8_t PF_PROJECTED = 1;
constexpr uint8_t PF_OVERFLOW = 2;
constexpr uint8_t PF_TEMP_POINT = 4;
constexpr uint8_t PF_UVS = 8;
constexpr uint8_t PF_LS = 16;

struct g3_point {
    fix_vector vec; // view space, scaled
    fix u, v, l;
    fix sx, sy; // screen, valid once projected
    uint8_t codes;
    uint8_t flags;
};

// A saved view position and orientation (the layout of a stack entry).
struct g3_instance_context {
    fix_vector p;
    fix_matrix m;
};

constexpr int G3_INSTANCE_DEPTH = 72;
constexpr int G3_MAX_POINTS_IN_POLY = 100;
constexpr int G3_MAX_POLY_VERTS = 94; // longest polygon the clipper takes
constexpr int G3_TEMP_POINTS = 100;

// ---- View and points (g3view.cpp) ----

extern fix_vector View_position;
extern fix_matrix View_matrix;
extern fix_matrix Unscaled_matrix;
extern fix_vector Window_scale;
extern fix_vector Matrix_scale;
extern int Canvas_width, Canvas_height;
extern fix Canv_w2, Canv_h2;
extern int instance_depth;

int g3_init(void);
void g3_start_frame(void);
void g3_end_frame(void);
void g3_set_view_matrix(const fix_vector *pos, const fix_matrix *orient, fix zoom);

uint8_t g3_rotate_point(g3_point *dest, const fix_vector *src);
uint8_t g3_code_point(g3_point *p);
void g3_project_point(g3_point *p);
fix_vector *g3_rotate_delta_vec(fix_vector *dest, const fix_vector *src);
uint8_t g3_add_delta_vec(g3_point *dest, const g3_point *src, const fix_vector *delta);
fix g3_calc_point_depth(const fix_vector *pnt);

void g3_start_instance_matrix(const fix_vector *pos, const fix_matrix *orient);
void g3_start_instance_angles(const fix_vector *pos, const fix_angles *angles);
void g3_done_instance(void);
void g3_get_instance_state(g3_instance_context *s);
void g3_set_instance_state(const g3_instance_context *s);

// ---- Drawing and clipping (g3draw.cpp) ----

typedef void (*g3_tmap_drawer)(bitmap *bm, int nv, g3_point **points);
typedef void (*g3_flat_drawer)(int nv, fix *verts);
typedef int (*g3_line_drawer)(fix x0, fix y0, fix x1, fix y1);

extern g3_tmap_drawer tmap_drawer_ptr;
extern g3_flat_drawer flat_drawer_ptr;
extern g3_line_drawer line_drawer_ptr;

// The GPU renderer's record; used only while G3_gpu is set and its target
// is the pixel data of the current canvas.
struct g3_gpu_hooks {
    uint8_t *target;
    void (*tmap)(int nv, g3_point **points, bitmap *bm, int special);
    void (*poly)(int nv, g3_point **points);
    void (*bitmap)(g3_point *p, fix w, fix h, bitmap *bm);
    void (*sphere)(g3_point *p, fix r);
};
extern g3_gpu_hooks *G3_gpu;
extern int G3_gpu_tint; // the drawing tint as the GPU renderer applies it
// Attributes of the next polygon for the GPU hooks, set by the callers
// around one draw: heat class of infravision (0 cold .. 3 hot), a solid
// wall that ignores its bitmap's transparency, effect texels drawn solid;
// and per frame: the dialogue dim level with its switch for effect texels,
// and the effect-texel pulse in rows and in 1/256 rows.
extern int G3_gpu_heat, G3_gpu_opaque, G3_gpu_fx_solid;
extern int G3_gpu_dim, G3_gpu_dim_fx, G3_gpu_fx_row, G3_gpu_fx_fine;

// Clipper state, visible for the tests.
extern int free_point_num;

// A size at a depth in screen units (size x scale2 / z) with the
// projection's overflow test; false on overflow.
bool g3_project_size(fix size, fix scale2, fix z, fix *out);

void g3_set_special_render(g3_tmap_drawer tmap_drawer, g3_flat_drawer flat_drawer, g3_line_drawer line_drawer);
int g3_draw_line(g3_point *p0, g3_point *p1);
bool g3_check_normal_facing(const fix_vector *v, const fix_vector *norm);
int g3_draw_poly(int nv, g3_point **points);
int g3_check_and_draw_poly(int nv, g3_point **points, const fix_vector *norm, const fix_vector *pnt);
int g3_draw_tmap(int nv, g3_point **points, const uvl *uvls, bitmap *bm);
int g3_check_and_draw_tmap(int nv, g3_point **points, const uvl *uvls, bitmap *bm, const fix_vector *norm,
                           const fix_vector *pnt);
void g3_draw_sphere(g3_point *pnt, fix rad);
int g3_draw_rod_tmap(bitmap *bm, g3_point *bot_point, fix bot_width, g3_point *top_point, fix top_width, fix light);
void g3_draw_bitmap(const fix_vector *pos, fix width, fix height, bitmap *bm);

// ---- Polygon-model interpreter (interp.cpp) ----

// The point buffer of a model drawing holds this many points unless the
// caller names a smaller count.
constexpr int MAX_POLYGON_VECS = 1000;
// anim_angles arrays hold one entry per sub-model, at most this many.
constexpr int MAX_SUBMODELS = 64;

void g3_set_interp_points(g3_point *points, int count = MAX_POLYGON_VECS);
void g3_set_interp_smooth(const void *model_data, const void *smooth_normals);
int g3_draw_polygon_model(const void *model_data, bitmap **bitmaps, const fix_angles *anim_angles, fix light,
                          const fix *glow_values);
int g3_draw_morphing_model(const void *model_data, bitmap **bitmaps, const fix_angles *anim_angles, fix light,
                           const fix_vector *new_points);

extern int glow_num;
