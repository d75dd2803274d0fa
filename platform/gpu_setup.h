#pragma once
// The renderer's life cycle and the state that lives as long as it: the
// programs with their uniform locations, the vertex arrays, the samplers,
// the lookup textures, the statistics, the bound settings, and the texture
// and target routines every part of the renderer shares. Main thread only.

#include "platform/gpu_shaders.h"

#include <GL/glcorearb.h>

#include <cstdint>

struct SDL_Window;

extern int Gpu_ready;
// 1 when the driver rasterises on the CPU (llvmpipe and the like): there a
// read back of the view costs less than composing it again.
extern int Gpu_soft_raster;
// 1 when the window holds 8 bits of each colour, as the renderer's targets.
extern int Gpu_window_rgb8;
extern SDL_Window *Gpu_window;

// ---- Programs and their uniform locations ----

extern GLuint Scene_prog, Comp_prog, Down_prog, Blur_prog, Final_prog, Ui_prog;
extern GLuint Ssao_z_prog, Ssao_prog, Ssao_blur_prog, Ssao_apply_prog;
extern GLint Scene_loc[SCENE_U_COUNT], Comp_loc[COMP_U_COUNT], Down_loc[DOWN_U_COUNT], Blur_loc[BLUR_U_COUNT];
extern GLint Final_loc[FINAL_U_COUNT], Ui_loc[UI_U_COUNT], Ssao_z_loc[SSAO_Z_U_COUNT], Ssao_loc[SSAO_U_COUNT];
extern GLint Ssao_blur_loc[SSAO_BLUR_U_COUNT], Ssao_apply_loc[SSAO_APPLY_U_COUNT];

// ---- Vertex arrays and samplers ----

// One vertex of the 3D polygons: 12 floats.
constexpr int GPU_VERTEX_BYTES = 48;

extern GLuint Scene_vao, Scene_vbo, Comp_vao;
extern GLuint Sampler_repeat, Sampler_clamp;
// Indexed by gpu_rgb_sampler.
extern GLuint Sampler_rgb[8];
// 0 (no anisotropic filtering) or the device's maximum, capped at 8.
extern float Max_aniso;

// Index into Sampler_rgb: wrap 0 repeat, 1 clamp; magnification 0 nearest,
// 1 linear; aniso 1 with Max_aniso.
static inline int gpu_rgb_sampler(int clamp, int linear, int aniso)
{
    return (clamp ? 4 : 0) | (linear ? 2 : 0) | (aniso ? 1 : 0);
}

// The anisotropy a context gives: available from version 4.6 on or with one
// of the two extensions; the device maximum capped at 8, none below 2.
float gpu_decide_aniso(int major, int minor, int has_extension, float device_max);

// ---- Lookup textures (kept by the palette lookups) ----

constexpr int GPU_FADE_MAX_ROWS = 64;
constexpr int GPU_FADE_START_ROWS = 34;

extern GLuint Fade_tex, Pal_tex, Vpal_tex, Near_tex, Plut_tex;
extern uint8_t Fade_copy[GPU_FADE_MAX_ROWS * 256];
extern int Fade_levels;
extern float Row_k[GPU_FADE_MAX_ROWS];
// The view's lookups must be rebuilt (a new fade table or view palette).
extern int Lookups_stale;
extern int Plut_valid;

// ---- Settings bound by the options ----

extern int *Set_enable, *Set_shader;

// ---- Statistics ----

constexpr int GPU_QUERY_RING = 4;

// A pass's GPU time: a timestamp before and after it (Mesa's llvmpipe
// reports garbage for a time-elapsed query around a draw into the window).
struct gpu_query_ring {
    GLuint query[GPU_QUERY_RING];
    GLuint query_end[GPU_QUERY_RING];
    int used[GPU_QUERY_RING];
    int index;
};

extern int Stats_on;
extern int64_t Stats_frames, Stats_views, Stats_polys, Stats_tris;
extern int64_t Stats_frame_us_sum, Stats_frame_us_max, Stats_frame_samples;
extern int64_t Stats_slow, Stats_very_slow, Stats_slow_last;
extern int64_t Stats_view_us_sum, Stats_view_us_max, Stats_view_polys_max;
extern int64_t Stats_view_gpu_ns, Stats_view_gpu_samples;
extern int64_t Stats_out_gpu_ns, Stats_out_gpu_samples;
extern int Stats_out_w, Stats_out_h;
extern int64_t Stats_hd_uploads, Stats_hd_us;
extern uint64_t Stats_last_present_ns;
extern gpu_query_ring Stats_query, Stats_out_query;

// Reads the result of the ring's current slot when it was used before
// (adding its nanoseconds and a sample) and begins a time query there.
void gpu_query_begin(gpu_query_ring *ring, int64_t *ns, int64_t *samples);
// Ends the query and moves the ring on.
void gpu_query_end(gpu_query_ring *ring);

// ---- Shared routines ----

// A 2D texture without contents, nearest (linear when linear is 1), clamped
// to the edge, one level; unpack alignment 1. Bound on the active unit.
GLuint gpu_make_texture(GLint internal_format, int w, int h, GLenum format, GLenum type, int linear);
// An R8 texture of palette indices (rows w bytes apart), or without contents.
GLuint gpu_make_r8_texture(int w, int h, const uint8_t *indices);
// A texture with a framebuffer that draws into it; 0 (and *tex 0) when the
// framebuffer is not complete.
GLuint gpu_make_target(GLuint *tex, GLint internal_format, GLenum format, GLenum type, int w, int h, int linear);
// Deletes a framebuffer and a texture and sets both names to 0.
void gpu_delete_target(GLuint *fbo, GLuint *tex);
void gpu_delete_texture(GLuint *tex);

void gpu_free_view_targets(void);
void gpu_free_ssao_targets(void);
void gpu_free_post_targets(void);
