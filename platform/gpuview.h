#pragma once
// The 3D view drawn on the GPU: its targets, its size and mode, the batch of
// polygons waiting to be drawn, the ambient-occlusion passes, the frame
// rectangle that shows it, its darkened rectangles and its desaturation.
// The engine's calls are in plat_gpu.h; this is what the rest of the
// renderer reads.

#include "platform/plat_gpu.h"

#include <GL/glcorearb.h>

#include <cstdint>

constexpr int GPU_MAX_DARK = 16;
constexpr int GPU_MAX_VIEW_SIDE = 8192;
// The depth of the near plane (view units).
constexpr float GPU_ZNEAR = 0.0625f;
// Words of a drawing state.
constexpr int GPU_STATE_WORDS = 17;

// The view size a request gets: each side capped at 8192.
static inline int gpu_view_side(int requested)
{
    return requested > GPU_MAX_VIEW_SIDE ? GPU_MAX_VIEW_SIDE : requested;
}

extern GLuint View_fbo, View_tex, View_depth, Dest_tex, Apply_fbo;
extern int View_w, View_h, View_rgb, View_flags;
// The canvas size that the vertex positions refer to.
extern int In_view, View_exists;
// The frame rectangle that shows the view (frame pixels).
extern int Dest_x, Dest_y, Dest_w, Dest_h;
// Darkened rectangles (x0, y0, x1, y1) with their fade rows.
extern float Dark_rect[GPU_MAX_DARK][4];
extern int Dark_level[GPU_MAX_DARK];
extern int Dark_n;
extern float View_desat;
extern float View_scale[3];
// Microseconds of high-detail uploads per view (0 no limit; -1 until read).
extern int64_t Upload_budget_us;
// Bytes of high-detail uploads per view.
constexpr int64_t GPU_UPLOAD_BYTES = 25165824;

// Targets of the ambient-occlusion passes.
extern GLuint Ssao_z_tex, Ssao_z_fbo, Ssao_tex[2], Ssao_fbo[2];
extern int Ssao_w, Ssao_h;
extern int Ssao_pending;
// TARVEN_SSAO_TUNE (read at the first passes) or the defaults.
extern float Ssao_radius, Ssao_power, Ssao_rows;

// One batched command: a drawing state and its run of vertices.
struct gpu_cmd {
    int32_t state[GPU_STATE_WORDS];
    int32_t first, count;
};
extern plat_gpu_vertex *Verts;
extern int N_verts;
extern gpu_cmd *Cmds;
extern int N_cmds;
extern int N_flushes;

// The open view's texture unit 0 or its bound state was changed from outside
// the drawing; the next command sends its whole state again.
void gpu_view_state_lost(void);
// Draws the batch (one vertex upload, one draw call per command).
void gpu_flush_cmds(void);
// Builds the scene program's builds of the fixed set (renderer start).
void gpu_view_build_programs(void);
// Frees those builds and the view's vertex and command batches.
void gpu_view_release(void);

// Tests: installs a finished view of w x h texels (RGBA, 4 bytes each, when
// rgb is 1; else palette indices), rows bottom to top as the view draws
// them, shown in the frame rectangle (x, y, w, h). 1 when installed.
int gpu_view_install(const void *texels, int w, int h, int rgb, int dest_x, int dest_y, int dest_w, int dest_h);
// Tests: with 1 the view's next targets come out incomplete.
void gpu_view_break_targets(int on);
