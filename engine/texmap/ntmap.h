#pragma once
// The software texture mapper: projected polygons filled with a 64x64
// texture, perspective-correct (a division per 16 pixels, or per pixel) or
// linear, lit per vertex through the fade table, 255 transparent; flat
// fills for distant or tiny textures.
#include <cstdint>

#include "engine/2d/gr.h"
#include "engine/g3/g3.h"

constexpr int MAX_TMAP_VERTS = 25;
constexpr int TMAP_MAX_ROWS = 768; // the tallest canvas of the mode table
constexpr int TMAP_RECIP_TABLE = 320;

struct g3ds_vertex {
    fix z;    // 12 x 2^32 / depth
    fix u, v; // 16.16 texels
    fix x2d, y2d;
    fix l; // 0 .. 32.0
};

struct g3ds_tmap {
    int nv;
    g3ds_vertex verts[MAX_TMAP_VERTS];
};

extern g3ds_tmap Tmap1;

// Frame state, from the current canvas.
extern uint8_t *write_buffer;
extern int bytes_per_row;
extern int y_pointers[TMAP_MAX_ROWS];
extern int window_left, window_right, window_bottom, window_width;
extern fix fix_recip[TMAP_RECIP_TABLE + 1];

// Switches set by other parts of the program.
extern int Lighting_on;
extern int Interpolation_method; // 0 by depth, 1 linear, 2 perspective, 3 exact
extern int Current_seg_depth;    // the renderer's segment depth
extern int Max_linear_depth, Max_perspective_depth;
extern int Max_linear_depth_objects; // Max_linear_depth while objects are drawn
extern int Window_clip_left, Window_clip_right, Window_clip_top, Window_clip_bot;

// Per-polygon and per-span state.
extern int Lighting_enabled, Transparency_on, per2_flag, Tmap_fx;
extern uint8_t *pixptr;
extern int fx_y, fx_xleft, fx_xright;
extern fix fx_u, fx_v, fx_z, fx_l, fx_du_dx, fx_dv_dx, fx_dz_dx, fx_dl_dx;

// What the mapper did, for the tests and the benchmark.
struct tmap_stats {
    int polys_flat, polys_linear, polys_persp;
    int spans_exact; // spans (or rests of spans) done by per-pixel division
    int blocks16;    // 16-pixel blocks of the perspective routines
    int tails;       // block-stepped tails
};
extern tmap_stats Tmap_stats;

void draw_tmap(bitmap *bm, int nv, g3_point **points);
void init_interface_vars_to_assembler(void);

void ntmap_scanline_lighted(bitmap *bm, int y, fix xleft, fix xright, fix uleft, fix uright, fix vleft, fix vright,
                            fix zleft, fix zright, fix lleft, fix lright);
void ntmap_scanline_lighted_linear(bitmap *bm, int y, fix xleft, fix xright, fix uleft, fix uright, fix vleft,
                                   fix vright, fix lleft, fix lright);
void asm_tmap_scanline_per(void);
void asm_tmap_scanline_lin_lighted(void);

// The vertex walk shared with the flat filler.
inline int prevmod(int i, int nv)
{
    return i == 0 ? nv - 1 : i - 1;
}
inline int succmod(int i, int nv)
{
    return i == nv - 1 ? 0 : i + 1;
}
void compute_y_bounds(const g3ds_tmap *t, int *vlt, int *vlb, int *vrt, int *vrb, int *bottom_y_ind);
fix tmap_recip(int d);
inline fix compute_dx_dy(fix end, fix start, fix recip)
{
    return (fix)(uint32_t)(((int64_t)(fix)((uint32_t)end - (uint32_t)start) * recip) >> 16);
}
// Address of a canvas row.
inline uint8_t *tmap_row(int y)
{
    return write_buffer + (y < TMAP_MAX_ROWS ? (intptr_t)y_pointers[y] : (intptr_t)y * bytes_per_row);
}
