// The OpenGL renderer's set-up and shutdown: the entry points, the programs,
// the vertex arrays, the samplers, the lookup textures, the texture workers
// and the statistics. Both run on the main thread, which owns the context.
#include "platform/gpu_setup.h"
#include "platform/gpu.h"
#include "platform/gpu_gl.h"
#include "platform/gpu_passtime.h"
#include "platform/gpu_lookup.h"
#include "platform/gpu_present.h"
#include "platform/gpu_texobj.h"
#include "platform/gpu_ui.h"
#include "platform/gpuview.h"
#include "platform/gputex.h"
#include "platform/plat.h"

#include <SDL3/SDL.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

// Set near the end of gpu_init and cleared in gpu_shutdown, which both test it first: a second
// start returns 0 without doing any work, and a shutdown without a completed start does nothing.
int Gpu_ready;
// Both are worked out afresh by each gpu_init and are not cleared at shutdown, so a reader has to
// look at Gpu_ready as well.
int Gpu_soft_raster, Gpu_window_rgb8;
// The program builds before this renderer's start (a renderer started again
// counts its own).
static int Builds_before;
static double Build_s_before;
SDL_Window *Gpu_window;

// A program name of 0 means not built. Only Scene_prog and Comp_prog are needed for gpu_init to
// succeed; the others can still be 0 on a running renderer, so test them before use.
GLuint Scene_prog, Comp_prog, Down_prog, Blur_prog, Final_prog, Ui_prog;
GLuint Ssao_z_prog, Ssao_prog, Ssao_blur_prog, Ssao_apply_prog;
GLint Scene_loc[SCENE_U_COUNT], Comp_loc[COMP_U_COUNT], Down_loc[DOWN_U_COUNT], Blur_loc[BLUR_U_COUNT];
GLint Final_loc[FINAL_U_COUNT], Ui_loc[UI_U_COUNT], Ssao_z_loc[SSAO_Z_U_COUNT], Ssao_loc[SSAO_U_COUNT];
GLint Ssao_blur_loc[SSAO_BLUR_U_COUNT], Ssao_apply_loc[SSAO_APPLY_U_COUNT];

GLuint Scene_vao, Scene_vbo, Comp_vao;
GLuint Sampler_repeat, Sampler_clamp;
// One sampler for each combination of clamp, linear magnification and anisotropy, at the index
// gpu_rgb_sampler gives.
GLuint Sampler_rgb[8];
// 0 when anisotropic filtering is off, otherwise from 2 to 8.
float Max_aniso;

GLuint Fade_tex, Pal_tex, Vpal_tex, Near_tex, Plut_tex;
// Main-memory fade table of 256 bytes a row: the entry for row r and colour c is at r * 256 + c.
uint8_t Fade_copy[GPU_FADE_MAX_ROWS * 256];
int Fade_levels;
float Row_k[GPU_FADE_MAX_ROWS];
int Lookups_stale;
int Plut_valid;

// These point at the caller's own ints, which are not copied: the ints must outlive their use
// here, and later changes to them are seen through the pointers.
int *Set_enable, *Set_shader;

int Stats_on;
int64_t Stats_frames, Stats_views, Stats_polys, Stats_tris;
int64_t Stats_frame_us_sum, Stats_frame_us_max, Stats_frame_samples;
int64_t Stats_slow, Stats_very_slow, Stats_slow_last;
int64_t Stats_view_us_sum, Stats_view_us_max, Stats_view_polys_max;
// GPU times keep their own sample counts because a query result is added only when its ring slot
// comes round again, so the samples lag behind the views and frames drawn.
int64_t Stats_view_gpu_ns, Stats_view_gpu_samples;
int64_t Stats_out_gpu_ns, Stats_out_gpu_samples;
int Stats_out_w, Stats_out_h;
int64_t Stats_hd_uploads, Stats_hd_us;
uint64_t Stats_last_present_ns;
gpu_query_ring Stats_query, Stats_out_query;

// Every program with its location array, in the build order.
struct gpu_prog_slot {
    GLuint *prog;
    GLint *locs;
};
// Indexed by gpu_prog_id, so the order here has to match that enum. gpu_init and
// build_ssao_programs also loop over runs of ids, which makes the neighbours matter: Scene to
// Final, Down to Final, and the four Ssao entries.
static const gpu_prog_slot Prog_slots[GPU_PROG_COUNT] = {
    {&Scene_prog, Scene_loc},         {&Comp_prog, Comp_loc},
    {&Down_prog, Down_loc},           {&Blur_prog, Blur_loc},
    {&Final_prog, Final_loc},         {&Ui_prog, Ui_loc},
    {&Ssao_z_prog, Ssao_z_loc},       {&Ssao_prog, Ssao_loc},
    {&Ssao_blur_prog, Ssao_blur_loc}, {&Ssao_apply_prog, Ssao_apply_loc},
};

int plat_gpu_draws_on_cpu(void)
{
    return Gpu_ready && Gpu_soft_raster;
}

int plat_gpu_available(void)
{
    return Gpu_ready;
}

void plat_gpu_bind_settings(int *renderer, int *shader)
{
    Set_enable = renderer;
    Set_shader = shader;
}

// ---- Shared routines ----

// The bound texture: one level, the filter both ways, clamped to the edge.
static void one_level_params(GLenum target, GLint filter)
{
    // The filter is a parameter because an integer texture such as Near_tex cannot be sampled with
    // linear filtering; it would count as incomplete.
    qglTexParameteri(target, GL_TEXTURE_MIN_FILTER, filter);
    qglTexParameteri(target, GL_TEXTURE_MAG_FILTER, filter);
    qglTexParameteri(target, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    qglTexParameteri(target, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    if (target == GL_TEXTURE_3D)
        qglTexParameteri(target, GL_TEXTURE_WRAP_R, GL_CLAMP_TO_EDGE);
    // Limiting the levels to 0 makes the texture complete with its single image; the default
    // maximum level would have a mipmapped filter expect the smaller levels too.
    qglTexParameteri(target, GL_TEXTURE_BASE_LEVEL, 0);
    qglTexParameteri(target, GL_TEXTURE_MAX_LEVEL, 0);
}

// Allocates storage with undefined contents and leaves the new texture bound on the active unit,
// which gpu_make_r8_texture and gpu_make_target rely on. A caller that cares about the binding
// must restore it.
GLuint gpu_make_texture(GLint internal_format, int w, int h, GLenum format, GLenum type, int linear)
{
    GLuint tex = 0;
    qglGenTextures(1, &tex);
    qglBindTexture(GL_TEXTURE_2D, tex);
    // The null upload below reads no rows; this matters for later uploads of tightly packed bytes.
    // With the default alignment of 4, a one-byte texture 5 wide would be read with rows 8 bytes
    // apart.
    qglPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    qglTexImage2D(GL_TEXTURE_2D, 0, internal_format, w, h, 0, format, type, nullptr);
    one_level_params(GL_TEXTURE_2D, linear ? GL_LINEAR : GL_NEAREST);
    return tex;
}

// With null indices the storage stays undefined until something is uploaded. The texture is left
// bound either way.
GLuint gpu_make_r8_texture(int w, int h, const uint8_t *indices)
{
    GLuint tex = gpu_make_texture(GL_R8, w, h, GL_RED, GL_UNSIGNED_BYTE, 0);
    if (indices)
        qglTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, w, h, GL_RED, GL_UNSIGNED_BYTE, indices);
    return tex;
}

// Returns the framebuffer, or 0 with *tex also 0 when the driver rejects the combination. *tex is
// overwritten without being freed, so release an old target first. Both the framebuffer and the 2D
// texture binding are 0 afterwards.
GLuint gpu_make_target(GLuint *tex, GLint internal_format, GLenum format, GLenum type, int w, int h, int linear)
{
    *tex = gpu_make_texture(internal_format, w, h, format, type, linear);
    GLuint fbo = 0;
    qglGenFramebuffers(1, &fbo);
    qglBindFramebuffer(GL_FRAMEBUFFER, fbo);
    qglFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, *tex, 0);
    // The check applies to the framebuffer bound at that moment, so it has to come before the
    // unbinding; the result is kept until after it.
    bool complete = qglCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
    qglBindFramebuffer(GL_FRAMEBUFFER, 0);
    qglBindTexture(GL_TEXTURE_2D, 0);
    if (!complete) {
        gpu_delete_target(&fbo, tex);
        return 0;
    }
    return fbo;
}

// Zeroing the name makes a repeated call harmless, so the free routines can run on targets that
// were never made.
void gpu_delete_texture(GLuint *tex)
{
    if (*tex)
        qglDeleteTextures(1, tex);
    *tex = 0;
}

void gpu_delete_target(GLuint *fbo, GLuint *tex)
{
    if (*fbo)
        qglDeleteFramebuffers(1, fbo);
    *fbo = 0;
    gpu_delete_texture(tex);
}

void gpu_free_ssao_targets(void)
{
    gpu_delete_target(&Ssao_z_fbo, &Ssao_z_tex);
    for (int i = 0; i < 2; i++)
        gpu_delete_target(&Ssao_fbo[i], &Ssao_tex[i]);
    // The sizes go to 0 with the textures, so they never describe storage that is gone.
    Ssao_w = Ssao_h = 0;
}

void gpu_free_view_targets(void)
{
    gpu_delete_target(&View_fbo, &View_tex);
    // Freed by hand because gpu_delete_target takes a framebuffer together with a texture, and
    // this one has no texture paired with it here.
    if (Apply_fbo)
        qglDeleteFramebuffers(1, &Apply_fbo);
    Apply_fbo = 0;
    gpu_delete_texture(&View_depth);
    gpu_delete_texture(&Dest_tex);
    View_w = View_h = 0;
    View_rgb = 0;
    gpu_free_ssao_targets();
    // The picture went with View_tex, so there is no longer a view to show.
    View_exists = 0;
}

void gpu_free_post_targets(void)
{
    gpu_delete_target(&Post_fbo, &Post_tex);
    for (int i = 0; i < 2; i++)
        gpu_delete_target(&Bloom_fbo[i], &Bloom_tex[i]);
    Post_w = Post_h = Bloom_w = Bloom_h = 0;
}

// ---- Statistics ----

void gpu_query_begin(gpu_query_ring *ring, int64_t *ns, int64_t *samples)
{
    int i = ring->index;
    // Clear during the first lap, when the slot has no earlier result to read.
    if (ring->used[i]) {
        GLuint64 t0 = 0, t1 = 0;
        qglGetQueryObjectui64v(ring->query[i], GL_QUERY_RESULT, &t0);
        qglGetQueryObjectui64v(ring->query_end[i], GL_QUERY_RESULT, &t1);
        // The times are unsigned, so an end before its begin would wrap to a huge difference; such
        // a pair is dropped and not counted.
        if (t1 >= t0) {
            *ns += (int64_t)(t1 - t0);
            (*samples)++;
        }
    }
    // A timestamp marks a point and not a span, so intervals of the two rings may overlap, which
    // elapsed-time queries do not allow.
    qglQueryCounter(ring->query[i], GL_TIMESTAMP);
    ring->used[i] = 1;
}

void gpu_query_end(gpu_query_ring *ring)
{
    qglQueryCounter(ring->query_end[ring->index], GL_TIMESTAMP);
    // The index moves only here, so begin and end write to the same slot.
    ring->index = (ring->index + 1) % GPU_QUERY_RING;
}

// Also wipes the query names in both rings. It must therefore run before the queries are generated
// at start and after they are deleted at shutdown.
static void stats_reset(void)
{
    Stats_frames = Stats_views = Stats_polys = Stats_tris = 0;
    Stats_frame_us_sum = Stats_frame_us_max = Stats_frame_samples = 0;
    Stats_slow = Stats_very_slow = Stats_slow_last = 0;
    Stats_view_us_sum = Stats_view_us_max = Stats_view_polys_max = 0;
    Stats_view_gpu_ns = Stats_view_gpu_samples = 0;
    Stats_out_gpu_ns = Stats_out_gpu_samples = 0;
    Stats_out_w = Stats_out_h = 0;
    Stats_hd_uploads = Stats_hd_us = 0;
    Stats_last_present_ns = 0;
    Stats_query = gpu_query_ring{};
    Stats_out_query = gpu_query_ring{};
}

static void stats_print(void)
{
    printf("GPU stats: %d frames, %d views of %dx%d (%s)\n", (int)Stats_frames, (int)Stats_views, View_w, View_h,
           View_rgb ? "RGB" : "8-bit");
    // Each average is printed only when its divisor is above zero. Sums are in microseconds:
    // 160000 over 10 samples prints as 16.000 ms.
    if (Stats_frame_samples > 0) {
        printf("GPU stats: frame time avg %.3f ms, max %.3f ms (present to present)\n",
               (double)Stats_frame_us_sum / (double)Stats_frame_samples / 1000.0, (double)Stats_frame_us_max / 1000.0);
        printf("GPU stats: %d frames over 25 ms, %d over 50 ms, the last at present %d\n", (int)Stats_slow,
               (int)Stats_very_slow, (int)Stats_slow_last);
    }
    if (Stats_views > 0) {
        double views = (double)Stats_views;
        printf("GPU stats: 3D view CPU time avg %.3f ms, max %.3f ms (begin to end of the view)\n",
               (double)Stats_view_us_sum / views / 1000.0, (double)Stats_view_us_max / 1000.0);
        printf("GPU stats: polygons per view avg %.0f, max %d; triangles per view avg %.0f\n",
               (double)Stats_polys / views, (int)Stats_view_polys_max, (double)Stats_tris / views);
    }
    // GPU sums are in nanoseconds, hence the division by 1e6 here and by 1000 for the CPU times.
    if (Stats_view_gpu_samples > 0)
        printf("GPU stats: 3D view GPU time avg %.3f ms\n",
               (double)Stats_view_gpu_ns / (double)Stats_view_gpu_samples / 1e6);
    if (Stats_out_gpu_samples > 0)
        printf("GPU stats: output GPU time avg %.3f ms (the scale to the window of %dx%d and the shader)\n",
               (double)Stats_out_gpu_ns / (double)Stats_out_gpu_samples / 1e6, Stats_out_w, Stats_out_h);
    printf("GPU stats: RGBA textures %.1f MB, %d upscaled uploads (%.1f ms in all)\n", (double)Tex_bytes / 1048576.0,
           (int)Stats_hd_uploads, (double)Stats_hd_us / 1000.0);
    fflush(stdout);
}

// ---- Set-up ----

float gpu_decide_aniso(int major, int minor, int has_extension, float device_max)
{
    bool available = major > 4 || (major == 4 && minor >= 6) || has_extension;
    if (!available || device_max < 2.0f)
        return 0.0f;
    return device_max > 8.0f ? 8.0f : device_max;
}

static int has_aniso_extension(void)
{
    GLint n = 0;
    // Names are fetched one at a time because a core profile no longer offers the single extension
    // string.
    qglGetIntegerv(GL_NUM_EXTENSIONS, &n);
    for (GLint i = 0; i < n; i++) {
        const char *e = (const char *)qglGetStringi(GL_EXTENSIONS, (GLuint)i);
        if (e && (strcmp(e, "GL_EXT_texture_filter_anisotropic") == 0 ||
                  strcmp(e, "GL_ARB_texture_filter_anisotropic") == 0))
            return 1;
    }
    return 0;
}

static void decide_aniso(void)
{
    GLint major = 0, minor = 0;
    qglGetIntegerv(GL_MAJOR_VERSION, &major);
    qglGetIntegerv(GL_MINOR_VERSION, &minor);
    bool by_version = major > 4 || (major == 4 && minor >= 6);
    // The extension list is searched only when the version alone does not settle the matter.
    int ext = by_version ? 0 : has_aniso_extension();
    float device_max = 0;
    // Without the feature the enum is unknown to the driver, so it is not queried; device_max then
    // stays 0.
    if (by_version || ext) {
        qglGetFloatv(GL_MAX_TEXTURE_MAX_ANISOTROPY, &device_max);
        // Takes any error the query raised off the queue, so that a later check does not pick it
        // up.
        qglGetError();
    }
    Max_aniso = gpu_decide_aniso(major, minor, ext, device_max);
}

static GLuint make_sampler(GLint min_filter, GLint mag_filter, GLint wrap)
{
    GLuint s = 0;
    qglGenSamplers(1, &s);
    qglSamplerParameteri(s, GL_TEXTURE_MIN_FILTER, min_filter);
    qglSamplerParameteri(s, GL_TEXTURE_MAG_FILTER, mag_filter);
    qglSamplerParameteri(s, GL_TEXTURE_WRAP_S, wrap);
    qglSamplerParameteri(s, GL_TEXTURE_WRAP_T, wrap);
    return s;
}

// Has to run after decide_aniso, since Max_aniso is read here. A bound sampler overrides the
// filter and wrap settings of the texture itself.
static void make_samplers(void)
{
    Sampler_repeat = make_sampler(GL_NEAREST, GL_NEAREST, GL_REPEAT);
    Sampler_clamp = make_sampler(GL_NEAREST, GL_NEAREST, GL_CLAMP_TO_EDGE);
    for (int clamp = 0; clamp < 2; clamp++)
        for (int linear = 0; linear < 2; linear++)
            for (int aniso = 0; aniso < 2; aniso++) {
                // Minification always blends between mipmap levels; linear changes magnification
                // only, where nearest keeps the texels' hard edges.
                GLuint s = make_sampler(GL_LINEAR_MIPMAP_LINEAR, linear ? GL_LINEAR : GL_NEAREST,
                                        clamp ? GL_CLAMP_TO_EDGE : GL_REPEAT);
                // With Max_aniso at 0 the four anisotropic samplers are still made and equal their
                // plain twins, so every index stays valid.
                if (aniso && Max_aniso > 0)
                    qglSamplerParameterf(s, GL_TEXTURE_MAX_ANISOTROPY, Max_aniso);
                Sampler_rgb[gpu_rgb_sampler(clamp, linear, aniso)] = s;
            }
}

static void make_vertex_arrays(void)
{
    qglGenVertexArrays(1, &Scene_vao);
    qglBindVertexArray(Scene_vao);
    qglGenBuffers(1, &Scene_vbo);
    qglBindBuffer(GL_ARRAY_BUFFER, Scene_vbo);
    // Twelve floats in a vertex: the last attribute starts at byte 32 and ends at 48. The sizes
    // and offsets must agree with GPU_VERTEX_BYTES and with the code that fills the buffer.
    static const struct {
        int size, offset;
    } attrs[4] = {{3, 0}, {3, 12}, {2, 24}, {4, 32}};
    for (int i = 0; i < 4; i++) {
        // The vertex array records the buffer bound at this call, so Scene_vbo is bound first and
        // can be unbound afterwards without losing the link.
        qglVertexAttribPointer((GLuint)i, attrs[i].size, GL_FLOAT, GL_FALSE, GPU_VERTEX_BYTES,
                               (const void *)(uintptr_t)attrs[i].offset);
        qglEnableVertexAttribArray((GLuint)i);
    }
    qglBindVertexArray(0);
    qglBindBuffer(GL_ARRAY_BUFFER, 0);
    // Left without attributes: a core profile refuses to draw with no vertex array bound, even
    // when the shader reads no vertex data.
    qglGenVertexArrays(1, &Comp_vao);
}

static void make_lookup_textures(void)
{
    // The table starts as the identity, each row mapping a colour to itself. All rows of Fade_copy
    // are filled, but only the first Fade_levels are uploaded.
    Fade_levels = GPU_FADE_START_ROWS;
    for (int r = 0; r < GPU_FADE_MAX_ROWS; r++)
        for (int c = 0; c < 256; c++)
            Fade_copy[r * 256 + c] = (uint8_t)c;
    // Fixes the unit that the binds below change, since the texture helpers bind on whichever unit
    // is active.
    qglActiveTexture(GL_TEXTURE0);
    Fade_tex = gpu_make_r8_texture(256, Fade_levels, Fade_copy);
    Pal_tex = gpu_make_texture(GL_RGBA8, 256, 1, GL_RGBA, GL_UNSIGNED_BYTE, 0);
    Vpal_tex = gpu_make_texture(GL_RGBA8, 256, 1, GL_RGBA, GL_UNSIGNED_BYTE, 0);
    qglGenTextures(1, &Near_tex);
    qglBindTexture(GL_TEXTURE_3D, Near_tex);
    qglTexImage3D(GL_TEXTURE_3D, 0, GL_R8UI, 64, 64, 64, 0, GL_RED_INTEGER, GL_UNSIGNED_BYTE, nullptr);
    one_level_params(GL_TEXTURE_3D, GL_NEAREST);
    qglBindTexture(GL_TEXTURE_3D, 0);
    for (int r = 0; r < GPU_FADE_MAX_ROWS; r++)
        Row_k[r] = 1.0f;
    // Unlike the other lookups this one filters linearly, so a coordinate between two entries
    // blends them.
    Plut_tex = gpu_make_texture(GL_RGBA16F, 256, 1, GL_RGBA, GL_FLOAT, 1);
    qglBindTexture(GL_TEXTURE_2D, 0);
    // The palette and nearest-colour textures have storage but no data yet, so the lookups start
    // out stale and Plut_tex starts out invalid.
    Lookups_stale = 1;
    Plut_valid = 0;
    Plut_held_set = 0;
}

// Binds the program and points its samplers at their fixed units.
static void set_units(GLuint prog, const GLint *locs, const int (*units)[2], int n)
{
    // glUniform1i acts on the program in use. Each pair holds an index into locs and a texture
    // unit; a location of -1 is ignored by GL. The program stays in use on return.
    qglUseProgram(prog);
    for (int i = 0; i < n; i++)
        qglUniform1i(locs[units[i][0]], units[i][1]);
}

// Ambient occlusion is optional: if any of the four programs fails, the error is logged and
// gpu_init carries on. Those that did build keep their names until delete_programs.
static void build_ssao_programs(void)
{
    for (int id = GPU_PROG_SSAO_Z; id <= GPU_PROG_SSAO_APPLY; id++)
        *Prog_slots[id].prog = gpu_build_program((gpu_prog_id)id);
    if (!Ssao_z_prog || !Ssao_prog || !Ssao_blur_prog || !Ssao_apply_prog) {
        plat_log_error("GPU: no ambient occlusion\n");
        return;
    }
    for (int id = GPU_PROG_SSAO_Z; id <= GPU_PROG_SSAO_APPLY; id++)
        gpu_program_uniforms((gpu_prog_id)id, *Prog_slots[id].prog, Prog_slots[id].locs);
    // Programs keep their uniform values, so the units are set once here and the passes must bind
    // to match. Unit 5 serves a different input in three of the programs.
    static const int z_units[][2] = {{SSAO_Z_U_DEPTH, 6}, {SSAO_Z_U_COLOR, 2}};
    static const int ao_units[][2] = {{SSAO_U_Z, 5}};
    static const int blur_units[][2] = {{SSAO_BLUR_U_SRC, 5}};
    static const int apply_units[][2] = {{SSAO_APPLY_U_COLOR, 2}, {SSAO_APPLY_U_AO, 5},   {SSAO_APPLY_U_DEPTH, 6},
                                         {SSAO_APPLY_U_FADE, 1},  {SSAO_APPLY_U_VPAL, 3}, {SSAO_APPLY_U_NEAR, 4}};
    set_units(Ssao_z_prog, Ssao_z_loc, z_units, 2);
    set_units(Ssao_prog, Ssao_loc, ao_units, 1);
    set_units(Ssao_blur_prog, Ssao_blur_loc, blur_units, 1);
    set_units(Ssao_apply_prog, Ssao_apply_loc, apply_units, 6);
    qglUseProgram(0);
}

static void delete_programs(void)
{
    for (const gpu_prog_slot &s : Prog_slots) {
        if (*s.prog)
            qglDeleteProgram(*s.prog);
        *s.prog = 0;
    }
}

// Returns 0 on success or when already started, and -1 when the entry points or one of the two
// required programs cannot be had. Needs a current OpenGL context.
int gpu_init(SDL_Window *window)
{
    if (Gpu_ready)
        return 0;
    if (gpu_gl_load() != 0)
        return -1;
    // The build counters run on across restarts, so the totals at this point are subtracted later
    // to report this start alone.
    Builds_before = gpu_program_builds(&Build_s_before);
    for (int id = GPU_PROG_SCENE; id <= GPU_PROG_FINAL; id++)
        *Prog_slots[id].prog = gpu_build_program((gpu_prog_id)id);
    if (!Scene_prog || !Comp_prog) {
        // Same order as in gpu_shutdown: the programs are deleted while the entry points are still
        // loaded.
        delete_programs();
        gpu_gl_clear();
        return -1;
    }
    gpu_program_uniforms(GPU_PROG_SCENE, Scene_prog, Scene_loc);
    gpu_program_uniforms(GPU_PROG_COMP, Comp_prog, Comp_loc);
    Ui_prog = gpu_build_program(GPU_PROG_UI);
    if (Ui_prog)
        gpu_program_uniforms(GPU_PROG_UI, Ui_prog, Ui_loc);
    // The output programs are used as a set, so their uniform locations are looked up only when
    // all three were built.
    if (Down_prog && Blur_prog && Final_prog)
        for (int id = GPU_PROG_DOWN; id <= GPU_PROG_FINAL; id++)
            gpu_program_uniforms((gpu_prog_id)id, *Prog_slots[id].prog, Prog_slots[id].locs);
    build_ssao_programs();
    // The fixed set: no program is built after this.
    gpu_view_build_programs();
    gpu_present_build();
    double build_s = 0;
    int builds = gpu_program_builds(&build_s);
    plat_log("GPU: %d programs built in %.2f s", builds - Builds_before, build_s - Build_s_before);
    make_vertex_arrays();
    decide_aniso();
    make_samplers();
    make_lookup_textures();
    gputex_start();

    const char *name = (const char *)qglGetString(GL_RENDERER);
    // Looks for the names as substrings because the renderer string usually carries more, such as
    // a version. A null string counts as hardware.
    Gpu_soft_raster = name && (strstr(name, "llvmpipe") || strstr(name, "softpipe") || strstr(name, "SwiftShader") ||
                               strstr(name, "Software"));
    // Starting from zero, a failed attribute query leaves its entry at 0 and the result is then
    // "not 8-bit".
    int bits[3] = {0, 0, 0};
    SDL_GL_GetAttribute(SDL_GL_RED_SIZE, &bits[0]);
    SDL_GL_GetAttribute(SDL_GL_GREEN_SIZE, &bits[1]);
    SDL_GL_GetAttribute(SDL_GL_BLUE_SIZE, &bits[2]);
    Gpu_window_rgb8 = bits[0] == 8 && bits[1] == 8 && bits[2] == 8;
    stats_reset();
    gpu_pass_times_start();
    const char *stats = getenv("TARVEN_GPU_STATS");
    // Only the first character counts: "1" and "10" turn the statistics on, while "0", "yes" or an
    // unset variable leave them off.
    Stats_on = stats && stats[0] == '1';
    if (Stats_on) {
        qglGenQueries(GPU_QUERY_RING, Stats_query.query);
        qglGenQueries(GPU_QUERY_RING, Stats_query.query_end);
        qglGenQueries(GPU_QUERY_RING, Stats_out_query.query);
        qglGenQueries(GPU_QUERY_RING, Stats_out_query.query_end);
        const char *renderer = (const char *)qglGetString(GL_RENDERER);
        printf("GPU: %s, anisotropic filtering %s (%.0fx)\n", renderer ? renderer : "?", Max_aniso > 0 ? "yes" : "no",
               (double)Max_aniso);
        fflush(stdout);
    }
    Gpu_ready = 1;
    Gpu_window = window;
    return 0;
}

void gpu_shutdown(void)
{
    if (!Gpu_ready)
        return;
    // Printed before anything is freed, because the report reads View_w, View_h and View_rgb,
    // which gpu_free_view_targets clears.
    if (Stats_on && Stats_frames > 0)
        stats_print();
    plat_log("GPU: %d programs built in the run", gpu_program_builds(nullptr) - Builds_before);
    gpu_pass_times_stop();
    gputex_stop();

    gpu_free_view_targets();
    gpu_free_post_targets();
    gpu_present_release();
    GLuint *textures[] = {&Pal_tex, &Vpal_tex, &Near_tex, &Plut_tex, &Fade_tex};
    for (GLuint *t : textures)
        gpu_delete_texture(t);
    gpu_texobj_release();
    // Tests the same flag as the start did, so queries are deleted only if they were generated;
    // Stats_on must keep its value until here.
    if (Stats_on) {
        qglDeleteQueries(GPU_QUERY_RING, Stats_query.query);
        qglDeleteQueries(GPU_QUERY_RING, Stats_query.query_end);
        qglDeleteQueries(GPU_QUERY_RING, Stats_out_query.query);
        qglDeleteQueries(GPU_QUERY_RING, Stats_out_query.query_end);
    }
    // No test for 0 is needed, as GL ignores that name when deleting.
    qglDeleteSamplers(1, &Sampler_repeat);
    qglDeleteSamplers(1, &Sampler_clamp);
    qglDeleteSamplers(8, Sampler_rgb);
    Sampler_repeat = Sampler_clamp = 0;
    memset(Sampler_rgb, 0, sizeof Sampler_rgb);
    qglDeleteBuffers(1, &Scene_vbo);
    qglDeleteVertexArrays(1, &Scene_vao);
    qglDeleteVertexArrays(1, &Comp_vao);
    Scene_vbo = Scene_vao = Comp_vao = 0;
    delete_programs();

    gpu_ui_release();
    gpu_view_release();
    gpu_lookup_reset();
    // Comes after the queries are deleted, since it erases their names.
    stats_reset();
    Stats_on = 0;
    Max_aniso = 0;
    Gpu_ready = 0;
    View_exists = 0;
    In_view = 0;
    Gpu_window = nullptr;
    // Last, because every deletion above goes through the loaded entry points.
    gpu_gl_clear();
}
