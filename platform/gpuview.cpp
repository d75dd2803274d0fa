// GPU views and their polygons. A view is one 3D view of the world rendered
// off screen; the polygons arrive in the walk's order, far to near, and are
// batched: runs of polygons with the same drawing state become one command,
// and the batch is drawn when the view ends, when the depth is cleared, or
// when a polygon must read what is already drawn (effect texels and
// darkening). Main thread only.
#include "platform/gpuview.h"
#include "platform/gpu_gl.h"
#include "platform/gpu_lookup.h"
#include "platform/gpu_passtime.h"
#include "platform/gpu_setup.h"
#include "platform/gpu_texobj.h"
#include "platform/gputex.h"
#include "platform/plat.h"

#include <SDL3/SDL.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

// Dest_tex is a copy of the view's colour for shaders to read, since GL leaves sampling a texture
// undefined while it is being drawn to. Apply_fbo targets View_tex without the depth attachment,
// so the occlusion passes can sample View_depth.
GLuint View_fbo, View_tex, View_depth, Dest_tex, Apply_fbo;
int View_w, View_h, View_rgb, View_flags;
// Vertex positions are in canvas units while boxes and viewports are in view texels; view_box
// converts between the two.
static int Canvas_w, Canvas_h;
// In_view holds between begin and end. View_exists is set once a view is finished and cleared when
// the next one opens.
int In_view, View_exists;
int Dest_x, Dest_y, Dest_w, Dest_h;
float Dark_rect[GPU_MAX_DARK][4];
int Dark_level[GPU_MAX_DARK];
int Dark_n;
static int Infra_on;
float View_desat;
float View_scale[3] = {1, 1, 1};
// Microseconds allowed for uploads per view: -1 until upload_budget reads the setting, 0 for no
// time limit.
int64_t Upload_budget_us = -1;
GLuint Ssao_z_tex, Ssao_z_fbo, Ssao_tex[2], Ssao_fbo[2];
int Ssao_w, Ssao_h;
int Ssao_pending;
float Ssao_radius = 16.0f, Ssao_power = 1.5f, Ssao_rows = 16.0f;

// The batch. Both arrays are grown by make_room and keep their storage from view to view; a flush
// only resets the counts.
plat_gpu_vertex *Verts;
int N_verts;
static int Max_verts;
gpu_cmd *Cmds;
int N_cmds;
static int Max_cmds;
int N_flushes;

// Whether the GL depth test belongs on in this view, so that the occlusion pass can restore it.
static int View_depth_test;
// The state last sent to GL, against which send_state finds what changed. It has to be declared
// invalid whenever other code touches the same GL state or the program changes.
static int32_t Cur_state[GPU_STATE_WORDS];
static int Cur_state_valid;
static int Ssao_tuned;
static int Break_targets;
static int64_t View_polys;
static uint64_t View_start_ns;

// The words of a drawing state.
enum {
    ST_MODE,
    ST_TEXTURE,
    ST_LIT,
    ST_TRANSPARENT,
    ST_CLAMP,
    ST_COLOUR,
    ST_DEPTH_WRITE,
    ST_LINEAR,
    ST_HEAT,
    ST_FX,
    ST_FX_ROW,
    ST_FX_FINE,
    ST_DIM,
    ST_DIM_FX,
    ST_TINT,
    ST_NO_OCCLUSION,
    ST_BLEND,
};
// States are compared and copied as whole arrays of GPU_STATE_WORDS, so a new word needs that
// constant raised with it.
static_assert(ST_BLEND + 1 == GPU_STATE_WORDS, "seventeen words");

// The scene program's builds of the fixed set, made at the renderer's start:
// by view kind (8-bit, RGB), mode, effect texels, recolouring (dim or tint)
// and heat view, the other options left to uniforms (a software rasteriser
// pays for every path a build holds). The general build serves where one
// failed. Each build gets the view's constants once a view (sent, against
// View_serial).
struct scene_build {
    GLuint prog;
    uint32_t sent;
    GLint loc[SCENE_U_COUNT];
};
static scene_build Scene_build[2][3][2][2][2]; // [rgb][mode][fx][recolour][infra]
// The serial rises before the constants are first sent, so a build whose sent is 0 counts as not
// yet served.
static uint32_t View_serial, Scene_sent;
static GLuint Cur_prog;
static const GLint *Cur_loc = Scene_loc;
// The constants are kept for the length of the view, because a build may be needed for the first
// time in the middle of it.
static int Vc_canvas_w, Vc_canvas_h, Vc_rgb, Vc_fxdy;

// Makes the next flush bind its program and send its full state. The sent serials can stay, as
// uniform values belong to the program object and survive a change of binding.
void gpu_view_state_lost(void)
{
    Cur_state_valid = 0;
    Cur_prog = 0;
}

static void send_view_constants(const GLint *L)
{
    qglUniform2f(L[SCENE_U_CANVAS], (float)Vc_canvas_w, (float)Vc_canvas_h);
    qglUniform1f(L[SCENE_U_ZNEAR], GPU_ZNEAR);
    qglUniform1i(L[SCENE_U_RGB], Vc_rgb);
    qglUniform1i(L[SCENE_U_INFRA], Vc_rgb && Infra_on ? 1 : 0);
    // The sampler numbers are texture units and have to agree with the bindings
    // plat_gpu_begin_view makes on units 0 to 4.
    qglUniform1i(L[SCENE_U_TEX], 0);
    qglUniform1i(L[SCENE_U_FADE], 1);
    qglUniform1i(L[SCENE_U_DEST], 2);
    qglUniform1i(L[SCENE_U_VPAL], 3);
    qglUniform1i(L[SCENE_U_NEAR], 4);
    qglUniform1i(L[SCENE_U_FXDY], Vc_fxdy);
    qglUniform1i(L[SCENE_U_LEVELS], Fade_levels);
    qglUniform1fv(L[SCENE_U_ROWK], GPU_FADE_MAX_ROWS, Row_k);
}

// The choices of a build that a state with these options uses: effect
// texels and recolouring in the textured mode only, the heat view in an RGB
// view outside the darkening mode.
static void scene_choice(int rgb, int mode, int *fx, int *recolour, int *infra)
{
    // Options without effect in a mode are folded to 0, so states differing only in them share one
    // build. The building loop and the lookup both use this function and so agree on which entries
    // exist.
    if (mode != GPU_MODE_TEXTURED)
        *fx = *recolour = 0;
    if (!rgb || mode == GPU_MODE_DARKEN)
        *infra = 0;
}

void gpu_view_build_programs(void)
{
    for (int rgb = 0; rgb < 2; rgb++)
        for (int mode = 0; mode < 3; mode++)
            for (int fx = 0; fx < 2; fx++)
                for (int recolour = 0; recolour < 2; recolour++)
                    for (int infra = 0; infra < 2; infra++) {
                        // Copies, because scene_choice writes through its pointers and the loop
                        // counters must stay as they are.
                        int f = fx, r = recolour, in = infra;
                        scene_choice(rgb, mode, &f, &r, &in);
                        // A combination that folds to another is skipped. In the textured mode
                        // that leaves 8 builds for an RGB view and 4 for an 8-bit one, where the
                        // heat view does not exist.
                        if (f != fx || r != recolour || in != infra)
                            continue;
                        char defines[160];
                        snprintf(defines, sizeof defines,
                                 "#define SCENE_BUILD 1\n#define SCENE_RGB %d\n#define SCENE_MODE %d\n"
                                 "#define SCENE_FX %d\n#define SCENE_RECOLOUR %d\n#define SCENE_INFRA %d\n",
                                 rgb, mode, fx, recolour, infra);
                        scene_build &b = Scene_build[rgb][mode][fx][recolour][infra];
                        b.prog = gpu_build_program_with(GPU_PROG_SCENE, defines);
                        b.sent = 0;
                        // A failed build keeps prog 0, which use_scene_program takes as the sign
                        // to use the general program.
                        if (b.prog)
                            gpu_program_uniforms(GPU_PROG_SCENE, b.prog, b.loc);
                    }
}

static void delete_scene_builds(void)
{
    for (auto &by_mode : Scene_build)
        for (auto &by_fx : by_mode)
            for (auto &by_recolour : by_fx)
                for (auto &by_infra : by_recolour)
                    for (scene_build &b : by_infra) {
                        if (b.prog)
                            qglDeleteProgram(b.prog);
                        b.prog = 0;
                    }
    // A deleted program must not pass for the current one, or the next use would skip binding its
    // successor.
    Cur_prog = 0;
}

// The build for a state, null for a mode the shader does not know.
static scene_build *scene_build_for(const int32_t *s)
{
    int mode = s[ST_MODE];
    if (mode < 0 || mode > 2)
        return nullptr;
    int fx = s[ST_FX] != 0, recolour = s[ST_DIM] != 0 || s[ST_TINT] != 0, infra = Vc_rgb && Infra_on;
    scene_choice(Vc_rgb, mode, &fx, &recolour, &infra);
    return &Scene_build[Vc_rgb ? 1 : 0][mode][fx][recolour][infra];
}

// Makes the build for the state current, with the view's constants sent.
static void use_scene_program(const int32_t *s)
{
    scene_build *b = scene_build_for(s);
    if (b && !b->prog)
        b = nullptr;
    GLuint prog = b ? b->prog : Scene_prog;
    if (prog != Cur_prog) {
        qglUseProgram(prog);
        Cur_prog = prog;
        Cur_loc = b ? b->loc : Scene_loc;
        // Uniforms are held per program, so what Cur_state says was sent does not hold for this
        // one and every word has to go out again.
        Cur_state_valid = 0;
    }
    uint32_t *sent = b ? &b->sent : &Scene_sent;
    // Constants are sent at a build's first use in a view, so builds the view does not need cost
    // nothing.
    if (*sent != View_serial) {
        send_view_constants(Cur_loc);
        *sent = View_serial;
    }
}

// Makes make_view_targets fail as if the framebuffer were incomplete. Targets that already fit are
// still reused, so it shows only when new ones are needed.
void gpu_view_break_targets(int on)
{
    Break_targets = on;
}

// ---- Targets ----

static int make_view_targets(int w, int h, int rgb)
{
    gpu_free_view_targets();
    GLint internal = rgb ? GL_RGBA8 : GL_R8;
    GLenum format = rgb ? GL_RGBA : GL_RED;
    qglActiveTexture(GL_TEXTURE0);
    View_tex = gpu_make_texture(internal, w, h, format, GL_UNSIGNED_BYTE, 0);
    Dest_tex = gpu_make_texture(internal, w, h, format, GL_UNSIGNED_BYTE, 0);
    View_depth = gpu_make_texture(GL_DEPTH_COMPONENT24, w, h, GL_DEPTH_COMPONENT, GL_UNSIGNED_INT, 0);
    qglBindTexture(GL_TEXTURE_2D, 0);
    qglGenFramebuffers(1, &View_fbo);
    qglBindFramebuffer(GL_FRAMEBUFFER, View_fbo);
    qglFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, View_tex, 0);
    qglFramebufferTexture2D(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_TEXTURE_2D, View_depth, 0);
    bool complete = qglCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE && !Break_targets;
    qglBindFramebuffer(GL_FRAMEBUFFER, 0);
    if (!complete) {
        gpu_free_view_targets();
        return 0;
    }
    // Only the occlusion pass needs this framebuffer. Its failure is not the view's failure:
    // plat_gpu_begin_view finds Apply_fbo 0 and leaves occlusion off.
    if (rgb) {
        qglGenFramebuffers(1, &Apply_fbo);
        qglBindFramebuffer(GL_FRAMEBUFFER, Apply_fbo);
        qglFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, View_tex, 0);
        if (qglCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE) {
            qglDeleteFramebuffers(1, &Apply_fbo);
            Apply_fbo = 0;
        }
        qglBindFramebuffer(GL_FRAMEBUFFER, 0);
    }
    View_w = w;
    View_h = h;
    View_rgb = rgb;
    return 1;
}

// ---- High-detail uploads ----

static int64_t upload_budget(void)
{
    // The environment is read once. "2.5" gives 2500 microseconds, "0" or a negative number lifts
    // the time limit, and text that is no number leaves 4000.
    if (Upload_budget_us < 0) {
        Upload_budget_us = 4000;
        const char *s = getenv("TARVEN_GPU_UPLOAD_MS");
        if (s) {
            char *end;
            double ms = strtod(s, &end);
            if (end != s)
                Upload_budget_us = ms <= 0 ? 0 : (int64_t)(ms * 1000.0);
        }
    }
    return Upload_budget_us;
}

// Limits are tested after a result is handled, so at least one waiting result is taken per view
// however small the budget. What remains waits for the next view.
static void upload_results(void)
{
    int64_t budget = upload_budget();
    uint64_t t0 = SDL_GetTicksNS();
    int64_t bytes = GPU_UPLOAD_BYTES;
    while (gputex_result *r = gputex_take()) {
        gpu_tex_info *e = gpu_tex_info_at(r->name);
        bool uploaded = false;
        // A result is used only while its texture is still RGBA and of the generation the job was
        // queued for; otherwise its pixels are dropped.
        if (e && e->rgba && r->generation == e->generation) {
            uint64_t u0 = SDL_GetTicksNS();
            gpu_upload_rgba(r->name, r->w, r->h, r->pixels, 1);
            Stats_hd_uploads++;
            Stats_hd_us += (int64_t)((SDL_GetTicksNS() - u0) / 1000);
            bytes -= (int64_t)r->w * r->h * 4;
            uploaded = true;
        }
        gputex_free(r);
        if (budget > 0 && (int64_t)((SDL_GetTicksNS() - t0) / 1000) >= budget)
            break;
        // Only uploaded pictures use up the byte allowance; stale ones are freed and the loop goes
        // on, subject to the time limit.
        if (uploaded && bytes <= 0)
            break;
    }
}

// ---- Opening a view ----

int plat_gpu_begin_view(int canvas_w, int canvas_h, int view_w, int view_h, int flags, int clear)
{
    if (!Gpu_ready || canvas_w <= 0 || canvas_h <= 0 || view_w <= 0 || view_h <= 0)
        return 0;
    // A view left open is finished first, so its batch is drawn into its own targets before these
    // are replaced or cleared.
    if (In_view)
        plat_gpu_end_view();
    view_w = gpu_view_side(view_w);
    view_h = gpu_view_side(view_h);
    int rgb = (flags & GPU_VIEW_RGB) ? 1 : 0;
    // Targets are reused while size and kind match. The depth test catches a view made by
    // gpu_view_install, which creates no depth texture.
    if (!View_fbo || !View_depth || View_w != view_w || View_h != view_h || View_rgb != rgb) {
        if (!make_view_targets(view_w, view_h, rgb))
            return 0;
    }
    View_exists = 0;
    // Uploads come before the first polygon, so a texture does not change its look in the middle
    // of a view.
    upload_results();
    if (rgb && Lookups_stale && View_pal_set)
        gpu_refresh_view_lookups();
    if (Stats_on) {
        gpu_query_begin(&Stats_query, &Stats_view_gpu_ns, &Stats_view_gpu_samples);
        View_polys = 0;
        View_start_ns = SDL_GetTicksNS();
    }
    View_flags = flags;
    Canvas_w = canvas_w;
    Canvas_h = canvas_h;
    qglBindFramebuffer(GL_FRAMEBUFFER, View_fbo);
    qglViewport(0, 0, View_w, View_h);
    qglDisable(GL_BLEND);
    qglDisable(GL_CULL_FACE);
    qglDisable(GL_SCISSOR_TEST);
    // With clamping, geometry in front of the near plane or past the far one is not clipped by GL;
    // its depth is limited to the range instead.
    qglEnable(GL_DEPTH_CLAMP);
    // glClear obeys the depth mask, so writing must be on for the clear below to reach the depth
    // buffer.
    qglDepthMask(GL_TRUE);

    // An 8-bit view stores the palette index itself in the red channel, as index / 255. A clear
    // value of 300 wraps to index 44.
    int c = clear & 255;
    if (rgb)
        qglClearColor(plat_expand6(View_pal[c * 3]) / 255.0f, plat_expand6(View_pal[c * 3 + 1]) / 255.0f,
                      plat_expand6(View_pal[c * 3 + 2]) / 255.0f, 1.0f);
    else
        qglClearColor((float)c / 255.0f, 0, 0, 1);
    qglClearDepth(1.0);
    qglClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);

    if (rgb && (flags & GPU_VIEW_AO) && !Infra_on && Apply_fbo && Ssao_z_prog && Ssao_prog && Ssao_blur_prog &&
        Ssao_apply_prog) {
        // Depth is written for the occlusion; without the depth-test flag
        // the drawing order alone decides visibility.
        Ssao_pending = 1;
        // GL writes no depth while the depth test is disabled, so a view without the flag enables
        // the test with GL_ALWAYS instead of switching it off.
        qglEnable(GL_DEPTH_TEST);
        qglDepthFunc((flags & GPU_VIEW_DEPTH_TEST) ? GL_LEQUAL : GL_ALWAYS);
        View_depth_test = 1;
    } else {
        Ssao_pending = 0;
        View_depth_test = (flags & GPU_VIEW_DEPTH_TEST) ? 1 : 0;
        if (View_depth_test) {
            qglEnable(GL_DEPTH_TEST);
            qglDepthFunc(GL_LEQUAL);
        } else {
            qglDisable(GL_DEPTH_TEST);
        }
    }

    Vc_canvas_w = canvas_w;
    Vc_canvas_h = canvas_h;
    Vc_rgb = rgb;
    // View rows per canvas row, rounded to nearest: 1000 view rows over 400 canvas rows is 2.5 and
    // gives 3. It is 1 when the view is not taller than the canvas.
    Vc_fxdy = canvas_h > 0 && canvas_h < View_h ? (int)floor((double)View_h / canvas_h + 0.5) : 1;
    // One step of the serial makes the constants of every build out of date without visiting the
    // builds.
    View_serial++;
    qglUseProgram(Scene_prog);
    send_view_constants(Scene_loc);
    Scene_sent = View_serial;
    Cur_prog = Scene_prog;
    Cur_loc = Scene_loc;
    qglActiveTexture(GL_TEXTURE1);
    qglBindTexture(GL_TEXTURE_2D, Fade_tex);
    qglActiveTexture(GL_TEXTURE2);
    qglBindTexture(GL_TEXTURE_2D, Dest_tex);
    qglActiveTexture(GL_TEXTURE3);
    qglBindTexture(GL_TEXTURE_2D, Vpal_tex);
    qglActiveTexture(GL_TEXTURE4);
    qglBindTexture(GL_TEXTURE_3D, Near_tex);
    // Unit 0 is left active because send_state binds the polygons' textures to whichever unit is
    // active.
    qglActiveTexture(GL_TEXTURE0);
    qglBindVertexArray(Scene_vao);

    Cur_state_valid = 0;
    N_verts = 0;
    N_cmds = 0;
    In_view = 1;
    return 1;
}

// ---- Polygons ----

// The box (left, bottom, right, top; view texels, rows bottom-up) of the
// vertices' canvas positions, widened by 1 left, 2 right, `below` below and
// 1 above, clipped to the view. 0 when it is empty.
static int view_box(const plat_gpu_vertex *v, int n, int below, int box[4])
{
    double x0 = 1e30, x1 = -1e30, y0 = 1e30, y1 = -1e30;
    for (int i = 0; i < n; i++) {
        // The perspective division. Callers first rule out vertices at or before the near plane
        // with near_plane_touched, so z is positive here.
        double cx = v[i].x / v[i].z, cy = v[i].y / v[i].z;
        x0 = cx < x0 ? cx : x0;
        x1 = cx > x1 ? cx : x1;
        y0 = cy < y0 ? cy : y0;
        y1 = cy > y1 ? cy : y1;
    }
    auto scaled = [](double c, int view, int canvas) {
        double s = c * view / canvas;
        // Far outside the view is as good as its edge (and fits an int).
        s = s < -16 ? -16 : (s > view + 16.0 ? view + 16.0 : s);
        return (int)s;
    };
    int sx0 = scaled(x0, View_w, Canvas_w), sx1 = scaled(x1, View_w, Canvas_w);
    int sy0 = scaled(y0, View_h, Canvas_h), sy1 = scaled(y1, View_h, Canvas_h);
    // Positions were cut to whole texels, so the right side gets one more than the left. Right and
    // top are exclusive bounds.
    int left = sx0 - 1, right = sx1 + 2;
    // Canvas rows run downwards and GL rows upwards. With View_h 400, Canvas_h 200, y from 50 to
    // 100 and below 2, the rows 100 to 200 become bottom 198 and top 301.
    int bottom = View_h - (sy1 + below), top = View_h - (sy0 - 1);
    left = left < 0 ? 0 : left;
    bottom = bottom < 0 ? 0 : bottom;
    right = right > View_w ? View_w : right;
    top = top > View_h ? View_h : top;
    box[0] = left;
    box[1] = bottom;
    box[2] = right;
    box[3] = top;
    return left < right && bottom < top;
}

// Copies a box of the view's colour into the destination copy, drawing the
// batch first.
static void copy_to_dest(const int box[4])
{
    // The copy must contain everything drawn so far, and queued polygons are not in the view's
    // texture until the batch is flushed.
    if (N_cmds > 0)
        gpu_flush_cmds();
    qglActiveTexture(GL_TEXTURE2);
    qglBindTexture(GL_TEXTURE_2D, Dest_tex);
    // Source and destination offsets are the same, so a texel lies at the same place in the copy
    // as in the view.
    qglCopyTexSubImage2D(GL_TEXTURE_2D, 0, box[0], box[1], box[0], box[1], box[2] - box[0], box[3] - box[1]);
    qglActiveTexture(GL_TEXTURE0);
}

static int near_plane_touched(const plat_gpu_vertex *v, int n)
{
    for (int i = 0; i < n; i++)
        if (!(v[i].z > GPU_ZNEAR))
            return 1;
    return 0;
}

// Makes room for the vertices and one command before anything is stored. When memory runs out the
// old arrays stay valid and the polygon is dropped. With 16380 vertices held, 6 more raise the
// capacity from 16384 to 32768.
static int make_room(int more_verts)
{
    if (N_verts + more_verts > Max_verts) {
        int64_t n = Max_verts > 0 ? Max_verts : 16384;
        while (n < N_verts + more_verts)
            n *= 2;
        plat_gpu_vertex *v = (plat_gpu_vertex *)realloc(Verts, (size_t)n * sizeof *Verts);
        if (!v)
            return 0;
        Verts = v;
        Max_verts = (int)n;
    }
    if (N_cmds + 1 > Max_cmds) {
        int n = Max_cmds > 0 ? Max_cmds * 2 : 1024;
        gpu_cmd *c = (gpu_cmd *)realloc(Cmds, (size_t)n * sizeof *Cmds);
        if (!c)
            return 0;
        Cmds = c;
        Max_cmds = n;
    }
    return 1;
}

void plat_gpu_draw(const plat_gpu_vertex *v, int count, const plat_gpu_poly *poly)
{
    if (!In_view || !v || !poly || count < 3 || count > 128)
        return;
    // Words a mode does not use stay 0, so that leftover polygon fields cannot split a run; runs
    // are joined by comparing all the words.
    int32_t s[GPU_STATE_WORDS] = {};
    s[ST_MODE] = poly->mode;
    s[ST_DEPTH_WRITE] = poly->mode != GPU_MODE_DARKEN;
    int mode = poly->mode;
    if (View_rgb) {
        // Heat enters the state only in the heat view; elsewhere differing values would break up
        // batches for nothing.
        if (Infra_on)
            s[ST_HEAT] = poly->heat;
        if (poly->no_occlusion && mode != GPU_MODE_DARKEN)
            s[ST_NO_OCCLUSION] = 1;
    }
    int dim = poly->dim > 15 ? 15 : (poly->dim > 0 ? poly->dim : 0);
    int box[4];
    switch (mode) {
    case GPU_MODE_FLAT: s[ST_COLOUR] = poly->colour & 255; break;
    case GPU_MODE_TEXTURED: {
        gpu_tex_info *e = poly->texture >= 1 ? gpu_tex_info_at(poly->texture) : nullptr;
        // A texture has to be of the same kind as the view, palette indices or RGBA; a polygon
        // with another kind is not drawn.
        if (!e || e->rgba != View_rgb)
            return;
        s[ST_TEXTURE] = poly->texture;
        s[ST_LIT] = poly->lit != 0;
        s[ST_TRANSPARENT] = poly->transparent != 0;
        s[ST_CLAMP] = poly->clamp != 0;
        s[ST_LINEAR] = e->kind & 1;
        // Dimming and tint count for lit polygons only, so unlit ones stay at 0 and keep to the
        // simpler build.
        if (s[ST_LIT]) {
            s[ST_DIM] = dim;
            s[ST_TINT] = poly->tint == 64;
        }
        if (poly->fx) {
            s[ST_FX] = 1;
            s[ST_FX_ROW] = poly->fx_row;
            s[ST_FX_FINE] = poly->fx_fine;
            if (s[ST_LIT])
                s[ST_DIM_FX] = poly->dim_fx && dim > 0;
            // Effect texels read the view here and some rows below.
            if (near_plane_touched(v, count)) {
                box[0] = box[1] = 0;
                box[2] = View_w;
                box[3] = View_h;
                copy_to_dest(box);
            } else if (view_box(v, count, 10, box)) {
                copy_to_dest(box);
            }
        } else if (View_rgb && poly->blend) {
            // A blended polygon is tested against depth but does not write it, so it cannot hide
            // what is drawn later behind it. Effect texels take precedence over blending.
            s[ST_BLEND] = 1;
            s[ST_DEPTH_WRITE] = 0;
        }
        break;
    }
    case GPU_MODE_DARKEN: {
        int row = poly->colour & 255;
        if (row >= Fade_levels)
            return;
        s[ST_COLOUR] = row;
        if (near_plane_touched(v, count)) {
            box[0] = box[1] = 0;
            box[2] = View_w;
            box[3] = View_h;
        } else if (!view_box(v, count, 2, box)) {
            return;
        }
        // The batch is flushed before each darkening polygon, so overlapping ones build on each
        // other's result, at the price of one flush each.
        copy_to_dest(box);
        break;
    }
    default: return;
    }
    if (Stats_on) {
        Stats_polys++;
        View_polys++;
        Stats_tris += count - 2;
    }
    // The polygon is split into a fan around its first vertex: 5 corners give the triangles 0 1 2,
    // 0 2 3 and 0 3 4, or 9 vertices.
    int n = (count - 2) * 3;
    if (!make_room(n))
        return;
    plat_gpu_vertex *out = Verts + N_verts;
    for (int i = 0; i < count - 2; i++) {
        *out++ = v[0];
        *out++ = v[i + 1];
        *out++ = v[i + 2];
    }
    // Only the last command can be extended. Joining an earlier one would change the drawing
    // order, on which visibility and blending depend.
    if (N_cmds > 0 && memcmp(Cmds[N_cmds - 1].state, s, sizeof s) == 0) {
        Cmds[N_cmds - 1].count += n;
    } else {
        gpu_cmd &c = Cmds[N_cmds++];
        memcpy(c.state, s, sizeof s);
        c.first = N_verts;
        c.count = n;
    }
    N_verts += n;
}

// ---- Flushing ----

static void send_state(const int32_t *s)
{
    const GLint *L = Cur_loc;
    // When the record is invalid every word counts as changed, whatever Cur_state still holds.
    bool all = !Cur_state_valid;
    const int32_t *c = Cur_state;
    auto changed = [&](int w) { return all || s[w] != c[w]; };
    static const struct {
        int word, uniform;
    } ints[] = {{ST_MODE, SCENE_U_MODE},    {ST_LIT, SCENE_U_LIT},           {ST_TRANSPARENT, SCENE_U_TRANSPARENT},
                {ST_COLOUR, SCENE_U_COLOR}, {ST_HEAT, SCENE_U_HEAT},         {ST_FX, SCENE_U_FX},
                {ST_FX_ROW, SCENE_U_FXROW}, {ST_DIM, SCENE_U_DIM},           {ST_DIM_FX, SCENE_U_DIMFX},
                {ST_TINT, SCENE_U_TINT},    {ST_NO_OCCLUSION, SCENE_U_NOAO}, {ST_BLEND, SCENE_U_BLEND}};
    for (const auto &u : ints)
        if (changed(u.word))
            qglUniform1i(L[u.uniform], s[u.word]);
    // 0 stands for no fine row and is sent as -1; other values are one more than a 256th part, so
    // 129 becomes 0.5.
    if (changed(ST_FX_FINE))
        qglUniform1f(L[SCENE_U_FXROWF], s[ST_FX_FINE] == 0 ? -1.0f : (float)(s[ST_FX_FINE] - 1) / 256.0f);
    if (changed(ST_BLEND)) {
        if (s[ST_BLEND]) {
            qglEnable(GL_BLEND);
            // Colour mixes by the source's alpha, while the alpha already there is multiplied by 1
            // - source alpha: 1 under a source of 0.25 becomes 0.75.
            qglBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ZERO, GL_ONE_MINUS_SRC_ALPHA);
        } else {
            qglDisable(GL_BLEND);
        }
    }
    if (s[ST_MODE] == GPU_MODE_TEXTURED && (changed(ST_TEXTURE) || changed(ST_MODE)))
        qglBindTexture(GL_TEXTURE_2D, (GLuint)s[ST_TEXTURE]);
    if (changed(ST_CLAMP) || changed(ST_LINEAR)) {
        GLuint sampler;
        if (View_rgb)
            sampler = Sampler_rgb[gpu_rgb_sampler(s[ST_CLAMP], s[ST_LINEAR], (View_flags & GPU_VIEW_ANISO) != 0)];
        else
            sampler = s[ST_CLAMP] ? Sampler_clamp : Sampler_repeat;
        // A sampler object overrides the texture's own filter and wrap settings on unit 0, so one
        // texture can be drawn both clamped and repeating.
        qglBindSampler(0, sampler);
    }
    if (changed(ST_DEPTH_WRITE))
        qglDepthMask(s[ST_DEPTH_WRITE] ? GL_TRUE : GL_FALSE);
    memcpy(Cur_state, s, sizeof Cur_state);
    Cur_state_valid = 1;
}

void gpu_flush_cmds(void)
{
    if (N_cmds == 0) {
        N_verts = 0;
        return;
    }
    gpu_pass_mark(GPU_PASS_OTHER);
    qglBindBuffer(GL_ARRAY_BUFFER, Scene_vbo);
    // The whole batch goes up in one call; each command then draws its own range, counted from
    // first.
    qglBufferData(GL_ARRAY_BUFFER, (GLsizeiptr)N_verts * (GLsizeiptr)sizeof(plat_gpu_vertex), Verts, GL_STREAM_DRAW);
    N_flushes++;
    for (int i = 0; i < N_cmds; i++) {
        const gpu_cmd &c = Cmds[i];
        // The program comes first, as it sets the uniform locations send_state uses and
        // invalidates the state when it changes.
        use_scene_program(c.state);
        if (!Cur_state_valid || memcmp(c.state, Cur_state, sizeof Cur_state) != 0)
            send_state(c.state);
        qglDrawArrays(GL_TRIANGLES, c.first, c.count);
    }
    // Blending must not leak into the passes that follow a flush. The record is invalidated as
    // well, so the next blended command switches it on again.
    if (Cur_state_valid && Cur_state[ST_BLEND]) {
        qglDisable(GL_BLEND);
        Cur_state_valid = 0;
    }
    N_verts = 0;
    N_cmds = 0;
    gpu_pass_mark(GPU_PASS_VIEW);
}

// ---- Ambient occlusion ----

static void read_ssao_tune(void)
{
    // Set before reading, so the environment is looked at once and not in every view.
    Ssao_tuned = 1;
    Ssao_radius = 16.0f;
    Ssao_power = 1.5f;
    Ssao_rows = 16.0f;
    const char *s = getenv("TARVEN_SSAO_TUNE");
    float r, p, rows;
    // All three numbers must be present and in range or the defaults stay: "8,2,12" is taken,
    // "8,2" and "8,2,40" are not.
    if (s && sscanf(s, "%f,%f,%f", &r, &p, &rows) == 3 && r > 0 && p >= 0 && rows >= 0 && (rows <= 31 || rows == 99)) {
        Ssao_radius = r;
        Ssao_power = p;
        Ssao_rows = rows;
    }
}

static void fullscreen(void)
{
    qglDrawArrays(GL_TRIANGLES, 0, 3);
}

// Runs the pending ambient occlusion over what is drawn.
static void gpu_ssao_pass(void)
{
    if (!Ssao_pending)
        return;
    // The pass is tried once per view, at the first depth clear or at the end. What is drawn after
    // that clear gets no occlusion.
    Ssao_pending = 0;
    gpu_pass_mark(GPU_PASS_OTHER);
    // Tall views are worked on at reduced size: up to 1200 rows step is 1, at 1440 it is 2. Sides
    // are rounded up, so a width of 1921 at step 2 gives 961.
    int step = (View_h + 1199) / 1200;
    int bw = (View_w + step - 1) / step, bh = (View_h + step - 1) / step;
    if (!Ssao_tuned)
        read_ssao_tune();
    if (!Ssao_z_fbo || !Ssao_fbo[0] || !Ssao_fbo[1] || Ssao_w != bw || Ssao_h != bh) {
        gpu_free_ssao_targets();
        Ssao_z_fbo = gpu_make_target(&Ssao_z_tex, GL_R32F, GL_RED, GL_FLOAT, bw, bh, 0);
        for (int i = 0; i < 2; i++)
            Ssao_fbo[i] = gpu_make_target(&Ssao_tex[i], GL_RG32F, GL_RG, GL_FLOAT, bw, bh, 0);
        qglBindFramebuffer(GL_FRAMEBUFFER, View_fbo);
        // Without its targets the pass is skipped and the view simply shows no occlusion.
        if (!Ssao_z_fbo || !Ssao_fbo[0] || !Ssao_fbo[1]) {
            gpu_free_ssao_targets();
            qglActiveTexture(GL_TEXTURE0);
            Cur_state_valid = 0;
            return;
        }
        Ssao_w = bw;
        Ssao_h = bh;
    }
    qglDisable(GL_DEPTH_TEST);
    qglBindFramebuffer(GL_FRAMEBUFFER, View_fbo);
    qglActiveTexture(GL_TEXTURE2);
    qglBindTexture(GL_TEXTURE_2D, Dest_tex);
    // The view's colours are copied aside before the last step, which draws into View_tex itself.
    qglCopyTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, 0, 0, View_w, View_h);
    qglActiveTexture(GL_TEXTURE6);
    qglBindTexture(GL_TEXTURE_2D, View_depth);
    qglViewport(0, 0, bw, bh);
    qglDepthMask(GL_FALSE);
    qglBindVertexArray(Comp_vao);

    qglBindFramebuffer(GL_FRAMEBUFFER, Ssao_z_fbo);
    qglUseProgram(Ssao_z_prog);
    qglUniform1i(Ssao_z_loc[SSAO_Z_U_STEP], step);
    qglUniform1f(Ssao_z_loc[SSAO_Z_U_ZNEAR], GPU_ZNEAR);
    fullscreen();

    qglActiveTexture(GL_TEXTURE5);
    qglBindTexture(GL_TEXTURE_2D, Ssao_z_tex);
    qglBindFramebuffer(GL_FRAMEBUFFER, Ssao_fbo[0]);
    qglUseProgram(Ssao_prog);
    // The divisions hold because plat_gpu_set_view_scale replaces a factor that is not above 0
    // with 1.
    qglUniform3f(Ssao_loc[SSAO_U_K], 1.0f / View_scale[0], 1.0f / View_scale[1], 1.0f / View_scale[2]);
    qglUniform1f(Ssao_loc[SSAO_U_RADIUS], Ssao_radius);
    qglUniform1f(Ssao_loc[SSAO_U_POWER], Ssao_power);
    fullscreen();

    // The blur runs across from texture 0 into 1, then down from 1 back into 0, so no step reads
    // the texture it draws to.
    qglUseProgram(Ssao_blur_prog);
    qglBindTexture(GL_TEXTURE_2D, Ssao_tex[0]);
    qglBindFramebuffer(GL_FRAMEBUFFER, Ssao_fbo[1]);
    qglUniform2f(Ssao_blur_loc[SSAO_BLUR_U_DIR], 1, 0);
    fullscreen();
    qglBindTexture(GL_TEXTURE_2D, Ssao_tex[1]);
    qglBindFramebuffer(GL_FRAMEBUFFER, Ssao_fbo[0]);
    qglUniform2f(Ssao_blur_loc[SSAO_BLUR_U_DIR], 0, 1);
    fullscreen();

    qglViewport(0, 0, View_w, View_h);
    qglBindTexture(GL_TEXTURE_2D, Ssao_tex[0]);
    // This framebuffer has no depth attachment, which lets View_depth stay bound for sampling on
    // unit 6.
    qglBindFramebuffer(GL_FRAMEBUFFER, Apply_fbo);
    qglUseProgram(Ssao_apply_prog);
    const GLint *A = Ssao_apply_loc;
    qglUniform1i(A[SSAO_APPLY_U_STEP], step);
    qglUniform1f(A[SSAO_APPLY_U_ZNEAR], GPU_ZNEAR);
    qglUniform1f(A[SSAO_APPLY_U_ROWS], Ssao_rows);
    qglUniform1i(A[SSAO_APPLY_U_LEVELS], Fade_levels);
    qglUniform1fv(A[SSAO_APPLY_U_ROWK], GPU_FADE_MAX_ROWS, Row_k);
    fullscreen();
    qglBindTexture(GL_TEXTURE_2D, 0);
    // The depth texture is unbound before View_fbo, which writes to it, is used for polygons
    // again.
    qglActiveTexture(GL_TEXTURE6);
    qglBindTexture(GL_TEXTURE_2D, 0);

    qglActiveTexture(GL_TEXTURE0);
    qglBindFramebuffer(GL_FRAMEBUFFER, View_fbo);
    qglViewport(0, 0, View_w, View_h);
    if (View_depth_test)
        qglEnable(GL_DEPTH_TEST);
    qglUseProgram(Scene_prog);
    Cur_prog = Scene_prog;
    Cur_loc = Scene_loc;
    qglBindVertexArray(Scene_vao);
    Cur_state_valid = 0;
    gpu_pass_mark(GPU_PASS_SSAO);
}

// ---- Depth clear and the end of the view ----

void plat_gpu_clear_depth(void)
{
    if (!Gpu_ready || !In_view)
        return;
    // The order matters: queued polygons need the old depth, and the occlusion pass reads it, so
    // both come before the clear.
    gpu_flush_cmds();
    gpu_ssao_pass();
    // The last polygon may have left depth writing off, and the clear would then do nothing. The
    // mask no longer matches Cur_state afterwards, hence the invalidation.
    qglDepthMask(GL_TRUE);
    Cur_state_valid = 0;
    qglClear(GL_DEPTH_BUFFER_BIT);
}

void plat_gpu_end_view(void)
{
    if (!Gpu_ready || !In_view)
        return;
    gpu_flush_cmds();
    gpu_ssao_pass();
    qglDepthMask(GL_TRUE);
    qglDisable(GL_DEPTH_TEST);
    qglDisable(GL_DEPTH_CLAMP);
    // A sampler left on unit 0 would override the settings of textures that later drawing binds
    // there.
    qglBindSampler(0, 0);
    qglBindVertexArray(0);
    qglBindFramebuffer(GL_FRAMEBUFFER, 0);
    Cur_state_valid = 0;
    In_view = 0;
    View_exists = 1;
    if (Stats_on) {
        gpu_query_end(&Stats_query);
        int64_t us = (int64_t)((SDL_GetTicksNS() - View_start_ns) / 1000);
        Stats_view_us_sum += us;
        if (us > Stats_view_us_max)
            Stats_view_us_max = us;
        if (View_polys > Stats_view_polys_max)
            Stats_view_polys_max = View_polys;
        Stats_views++;
    }
}

// ---- What the interface sets ----

void plat_gpu_set_view_dest(int x, int y, int w, int h)
{
    if (!Gpu_ready)
        return;
    bool empty = w <= 0 || h <= 0;
    Dest_x = empty ? 0 : x;
    Dest_y = empty ? 0 : y;
    Dest_w = empty ? 0 : w;
    Dest_h = empty ? 0 : h;
    // A new destination empties the list of darkened rectangles, so it has to be set before
    // plat_gpu_view_darken is called for it.
    Dark_n = 0;
}

int plat_gpu_view_darken(int x0, int y0, int x1, int y1, int level)
{
    if (!Gpu_ready)
        return 0;
    // An empty rectangle, a level outside the fade table or a full list adds nothing; the caller
    // sees this from the unchanged count returned.
    if (Dark_n < GPU_MAX_DARK && x0 < x1 && y0 < y1 && level >= 0 && level < Fade_levels) {
        Dark_rect[Dark_n][0] = (float)x0;
        Dark_rect[Dark_n][1] = (float)y0;
        Dark_rect[Dark_n][2] = (float)x1;
        Dark_rect[Dark_n][3] = (float)y1;
        Dark_level[Dark_n] = level;
        Dark_n++;
    }
    return Dark_n;
}

int plat_gpu_set_infravision(int on)
{
    if (!Gpu_ready)
        return 0;
    Infra_on = on ? 1 : 0;
    return Infra_on;
}

void plat_gpu_set_view_desaturate(float amount)
{
    if (!Gpu_ready)
        return;
    // Limited to 0 to 1; a value that is not a number fails the first comparison and becomes 0.
    View_desat = amount > 0 ? (amount < 1 ? amount : 1.0f) : 0.0f;
}

void plat_gpu_set_view_scale(float x, float y, float z)
{
    if (!Gpu_ready)
        return;
    View_scale[0] = x > 0 ? x : 1.0f;
    View_scale[1] = y > 0 ? y : 1.0f;
    View_scale[2] = z > 0 ? z : 1.0f;
}

void gpu_view_release(void)
{
    delete_scene_builds();
    free(Verts);
    free(Cmds);
    Verts = nullptr;
    Cmds = nullptr;
    // The capacities are reset along with the pointers, so make_room starts afresh if views are
    // opened again.
    N_verts = Max_verts = N_cmds = Max_cmds = 0;
    N_flushes = 0;
    Cur_state_valid = 0;
    Ssao_pending = 0;
    Ssao_tuned = 0;
    Infra_on = 0;
    View_desat = 0;
    View_scale[0] = View_scale[1] = View_scale[2] = 1.0f;
    // Back to unread, as with Ssao_tuned above, so the environment settings are read anew after a
    // restart.
    Upload_budget_us = -1;
    Dest_x = Dest_y = Dest_w = Dest_h = 0;
    Dark_n = 0;
}

// ---- Tests ----

int gpu_view_install(const void *texels, int w, int h, int rgb, int dest_x, int dest_y, int dest_w, int dest_h)
{
    if (!Gpu_ready || w < 1 || h < 1 || !texels)
        return 0;
    gpu_free_view_targets();
    if (rgb)
        View_fbo = gpu_make_target(&View_tex, GL_RGBA8, GL_RGBA, GL_UNSIGNED_BYTE, w, h, 0);
    else
        View_fbo = gpu_make_target(&View_tex, GL_R8, GL_RED, GL_UNSIGNED_BYTE, w, h, 0);
    if (!View_fbo)
        return 0;
    qglBindTexture(GL_TEXTURE_2D, View_tex);
    qglTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, w, h, rgb ? GL_RGBA : GL_RED, GL_UNSIGNED_BYTE, texels);
    qglBindTexture(GL_TEXTURE_2D, 0);
    View_w = w;
    View_h = h;
    View_rgb = rgb ? 1 : 0;
    // The installed picture counts as a finished view, though no polygons were drawn and no begin
    // or end took place.
    View_exists = 1;
    Dest_x = dest_x;
    Dest_y = dest_y;
    // If either side is not positive both become 0, so a half-empty destination cannot arise.
    Dest_w = dest_w > 0 && dest_h > 0 ? dest_w : 0;
    Dest_h = dest_w > 0 && dest_h > 0 ? dest_h : 0;
    Dark_n = 0;
    return 1;
}
