#pragma once
// The renderer's ten GLSL 3.30 core programs: their sources, their uniform
// names (the interface between the programs and the code that drives them)
// and the routines that compile and link them.

#include <GL/glcorearb.h>

// The programs in the order gpu_init builds them.
enum gpu_prog_id {
    GPU_PROG_SCENE,
    GPU_PROG_COMP,
    GPU_PROG_DOWN,
    GPU_PROG_BLUR,
    GPU_PROG_FINAL,
    GPU_PROG_UI,
    GPU_PROG_SSAO_Z,
    GPU_PROG_SSAO,
    GPU_PROG_SSAO_BLUR,
    GPU_PROG_SSAO_APPLY,
    GPU_PROG_COUNT
};

// The formatter does not settle on these macro lists (each run wraps them anew).
// clang-format off
#define GPU_SCENE_UNIFORMS(X)                                                                                      \
    X(SCENE_U_CANVAS, "u_canvas") X(SCENE_U_ZNEAR, "u_znear") X(SCENE_U_MODE, "u_mode") X(SCENE_U_LIT, "u_lit")     \
    X(SCENE_U_TRANSPARENT, "u_transparent") X(SCENE_U_COLOR, "u_color") X(SCENE_U_RGB, "u_rgb")                     \
    X(SCENE_U_TEX, "u_tex") X(SCENE_U_FADE, "u_fade") X(SCENE_U_DEST, "u_dest") X(SCENE_U_VPAL, "u_vpal")           \
    X(SCENE_U_NEAR, "u_near") X(SCENE_U_ROWK, "u_rowk") X(SCENE_U_LEVELS, "u_levels") X(SCENE_U_INFRA, "u_infra")   \
    X(SCENE_U_HEAT, "u_heat") X(SCENE_U_FX, "u_fx") X(SCENE_U_FXROW, "u_fxrow") X(SCENE_U_FXROWF, "u_fxrowf")       \
    X(SCENE_U_FXDY, "u_fxdy") X(SCENE_U_DIM, "u_dim") X(SCENE_U_DIMFX, "u_dimfx") X(SCENE_U_TINT, "u_tint")         \
    X(SCENE_U_NOAO, "u_noao") X(SCENE_U_BLEND, "u_blend")

#define GPU_COMP_UNIFORMS(X)                                                                                       \
    X(COMP_U_FRAME, "u_frame") X(COMP_U_PAL, "u_pal") X(COMP_U_VIEW, "u_view") X(COMP_U_FADE, "u_fade")             \
    X(COMP_U_PLUT, "u_plut") X(COMP_U_NEAR, "u_near") X(COMP_U_ROWK, "u_rowk") X(COMP_U_VPAL, "u_vpal")             \
    X(COMP_U_LEVELS, "u_levels") X(COMP_U_DST, "u_dst") X(COMP_U_FSIZE, "u_fsize") X(COMP_U_VRECT, "u_vrect")       \
    X(COMP_U_VSIZE, "u_vsize") X(COMP_U_KEY, "u_key") X(COMP_U_VRGB, "u_vrgb") X(COMP_U_NDARK, "u_ndark")           \
    X(COMP_U_DRECT, "u_drect") X(COMP_U_DLEVEL, "u_dlevel") X(COMP_U_FILTER, "u_filter")                            \
    X(COMP_U_WTAB, "u_wtab") X(COMP_U_VRAD, "u_vrad") X(COMP_U_UI, "u_ui")                                          \
    X(COMP_U_REF, "u_ref") X(COMP_U_HD, "u_hd") X(COMP_U_UPLUT, "u_uplut") X(COMP_U_UPAL, "u_upal")                 \
    X(COMP_U_DESAT, "u_desat") X(COMP_U_VCURVE, "u_vcurve")

#define GPU_DOWN_UNIFORMS(X)                                                                                       \
    X(DOWN_U_SRC, "u_src") X(DOWN_U_TEXEL, "u_texel") X(DOWN_U_THRESH, "u_thresh") X(DOWN_U_KNEE, "u_knee")

#define GPU_BLUR_UNIFORMS(X) X(BLUR_U_SRC, "u_src") X(BLUR_U_DIR, "u_dir") X(BLUR_U_SIGMA, "u_sigma")

#define GPU_FINAL_UNIFORMS(X)                                                                                      \
    X(FINAL_U_SRC, "u_src") X(FINAL_U_BLOOM, "u_bloom") X(FINAL_U_DST, "u_dst") X(FINAL_U_FSIZE, "u_fsize")         \
    X(FINAL_U_MODE, "u_mode") X(FINAL_U_BLOOM_K, "u_bloom_k") X(FINAL_U_BEAM, "u_beam")                             \
    X(FINAL_U_GAMMA, "u_gamma") X(FINAL_U_SCAN, "u_scan") X(FINAL_U_MASK, "u_mask") X(FINAL_U_GAIN, "u_gain")

#define GPU_UI_UNIFORMS(X) X(UI_U_RECT, "u_rect") X(UI_U_UV, "u_uv") X(UI_U_TEX, "u_tex")

#define GPU_SSAO_Z_UNIFORMS(X)                                                                                     \
    X(SSAO_Z_U_DEPTH, "u_depth") X(SSAO_Z_U_COLOR, "u_color") X(SSAO_Z_U_STEP, "u_step")                            \
    X(SSAO_Z_U_ZNEAR, "u_znear")

#define GPU_SSAO_UNIFORMS(X)                                                                                       \
    X(SSAO_U_Z, "u_z") X(SSAO_U_K, "u_k") X(SSAO_U_RADIUS, "u_radius") X(SSAO_U_POWER, "u_power")

#define GPU_SSAO_BLUR_UNIFORMS(X) X(SSAO_BLUR_U_SRC, "u_src") X(SSAO_BLUR_U_DIR, "u_dir")

#define GPU_SSAO_APPLY_UNIFORMS(X)                                                                                 \
    X(SSAO_APPLY_U_COLOR, "u_color") X(SSAO_APPLY_U_AO, "u_ao") X(SSAO_APPLY_U_DEPTH, "u_depth")                    \
    X(SSAO_APPLY_U_STEP, "u_step") X(SSAO_APPLY_U_ZNEAR, "u_znear") X(SSAO_APPLY_U_ROWS, "u_rows")                  \
    X(SSAO_APPLY_U_FADE, "u_fade") X(SSAO_APPLY_U_VPAL, "u_vpal") X(SSAO_APPLY_U_NEAR, "u_near")                    \
    X(SSAO_APPLY_U_LEVELS, "u_levels") X(SSAO_APPLY_U_ROWK, "u_rowk")

// clang-format on

#define GPU_UNIFORM_ENUM(id, name) id,
enum { GPU_SCENE_UNIFORMS(GPU_UNIFORM_ENUM) SCENE_U_COUNT };
enum { GPU_COMP_UNIFORMS(GPU_UNIFORM_ENUM) COMP_U_COUNT };
enum { GPU_DOWN_UNIFORMS(GPU_UNIFORM_ENUM) DOWN_U_COUNT };
enum { GPU_BLUR_UNIFORMS(GPU_UNIFORM_ENUM) BLUR_U_COUNT };
enum { GPU_FINAL_UNIFORMS(GPU_UNIFORM_ENUM) FINAL_U_COUNT };
enum { GPU_UI_UNIFORMS(GPU_UNIFORM_ENUM) UI_U_COUNT };
enum { GPU_SSAO_Z_UNIFORMS(GPU_UNIFORM_ENUM) SSAO_Z_U_COUNT };
enum { GPU_SSAO_UNIFORMS(GPU_UNIFORM_ENUM) SSAO_U_COUNT };
enum { GPU_SSAO_BLUR_UNIFORMS(GPU_UNIFORM_ENUM) SSAO_BLUR_U_COUNT };
enum { GPU_SSAO_APPLY_UNIFORMS(GPU_UNIFORM_ENUM) SSAO_APPLY_U_COUNT };
#undef GPU_UNIFORM_ENUM

// The largest uniform count of a program.
constexpr int GPU_MAX_UNIFORMS = 28;

// The programs built so far (every link counts, failed or not) and, in
// *seconds when not null, the time their compiles and links took.
int gpu_program_builds(double *seconds);

// Builds one of the ten programs from its sources (0 on failure).
GLuint gpu_build_program(gpu_prog_id id);
// The same with #define lines put before the program's own text (the builds
// of the fixed set that hold only some of the program's paths).
GLuint gpu_build_program_with(gpu_prog_id id, const char *defines);
// Looks up the locations of the program's uniforms, by name, into locs (room
// for GPU_MAX_UNIFORMS); gives the count.
int gpu_program_uniforms(gpu_prog_id id, GLuint program, GLint *locs);
// The name of one uniform of a program, null past its count.
const char *gpu_uniform_name(gpu_prog_id id, int index);

// Tests: the next builds of that program get a fragment stage that does not
// compile; GPU_PROG_COUNT mends it again.
void gpu_shaders_break(gpu_prog_id id);
