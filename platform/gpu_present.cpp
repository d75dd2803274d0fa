// Frame composition and presentation. The frame itself tells where the 3D
// view shows through: every pixel that still holds the key colour 255 inside
// the view's destination rectangle is replaced by the view.
#include "platform/gpu_present.h"
#include "platform/gpu.h"
#include "platform/gpu_gl.h"
#include "platform/gpu_lookup.h"
#include "platform/gpu_passtime.h"
#include "platform/gpu_setup.h"
#include "platform/gpu_ui.h"
#include "platform/gpuview.h"
#include "platform/plat.h"

#include <SDL3/SDL.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

GLuint Frame_tex;
static int Frame_tex_w, Frame_tex_h;
GLuint Post_tex, Post_fbo, Bloom_tex[2], Bloom_fbo[2];
static GLuint Shot_tex, Shot_fbo;
int Post_w, Post_h, Bloom_w, Bloom_h;
static int Shot_w, Shot_h;

// The present rectangle (window points) and the frame size it showed.
static float Rect_x, Rect_y, Rect_w, Rect_h;
static int Rect_fw, Rect_fh;
// TARVEN_SCALE_FILTER, read at the renderer's start for its builds (-1 before).
static int Scale_filter = -1;
// TARVEN_GPU_NO_KEEP=1: the view counts as changed every frame, so the
// kept view parts, bloom and output are drawn anew (a diagnostic, to
// measure a moving view on a scene that stands still); -1 before read.
static int No_keep = -1;

// The composer's builds of the fixed set, made at the renderer's start for
// the scaling filter: one for each kind of part (no view; an 8-bit or an RGB
// view beside frame texels; the same where every texel read is keyed; an
// RGB view of radius 1 beside frame texels where the nine view gaussians of
// a pixel read the 5 x 5 view texels around the centre's), the view's
// gaussian radius where every texel read is keyed (1 to 3; elsewhere the
// uniform's) and interface-layer choice. A software rasteriser runs every path of a program
// for every pixel, so the general build costs the sum of them all. 0 where a
// build failed (the general build serves then).
enum {
    COMP_KIND_FRAME,
    COMP_KIND_INDEX,
    COMP_KIND_RGB,
    COMP_KIND_INDEX_ALL,
    COMP_KIND_RGB_ALL,
    COMP_KIND_RGB_BLOCK,
    COMP_KINDS
};
constexpr int COMP_RADII = 3;

// The radii a kind has builds for (the radius 0 of a build: the uniform's).
static int comp_radii(int kind)
{
    return kind == COMP_KIND_INDEX_ALL || kind == COMP_KIND_RGB_ALL ? COMP_RADII : 1;
}
static GLuint Comp_build[COMP_KINDS][COMP_RADII][2];
static GLint Comp_build_loc[COMP_KINDS][COMP_RADII][2][COMP_U_COUNT];
static int Comp_build_filter = -1;

// The output program's builds for the two shaders (the general build runs
// the other's path too on a software rasteriser), and the blur's build for a
// step of one texel (its taps read texels, not filtered positions).
static GLuint Final_build[2];
static GLint Final_build_loc[2][FINAL_U_COUNT];
static GLuint Blur_unit;
static GLint Blur_unit_loc[BLUR_U_COUNT];

static const int SHOT_MIN = 64, SHOT_MAX = 8192, SHOT_SCALE_MAX = 8;

// The keyed texels of the frame counted in tiles of KEY_TILE x KEY_TILE
// (gpu_view_keyed), so that the composer draws the parts of the frame that
// show no view, only the view, or both, each with the build for it.
constexpr int KEY_TILE = 1;
constexpr int KEY_TILES_MAX = 1600 * 1200;
static uint16_t Key_count[KEY_TILES_MAX];
static uint8_t Key_class[KEY_TILES_MAX];
static uint8_t Key_any[KEY_TILES_MAX], Key_full[KEY_TILES_MAX], Key_spread[KEY_TILES_MAX];
static int Key_tw, Key_th, Key_fw, Key_fh; // Key_tw 0: the frame has no tiles
static int Key_counted;                    // the counts hold the shown view's keyed texels
enum { PART_FRAME, PART_VIEW, PART_BOTH, PART_KEPT };

// What the composer left in the post target, so that a part that shows no
// view is not drawn again while its frame texels, the palette and the
// mapping stay as they were: the frame and palette of the last
// preparation, the tiles changed since the last composition into the post
// target, what each tile of the target holds, and the choices it was
// composed with.
static uint8_t *Prev_frame;
static size_t Prev_size;
static int Prev_w, Prev_h;
static uint8_t Prev_palette[768];
static uint8_t Tile_changed[KEY_TILES_MAX];
static uint8_t Post_kind[KEY_TILES_MAX];
static int Post_kept_valid;
static float Post_choices[11];
constexpr int PART_MAX = 16384;
struct comp_part {
    int x, y, w, h, kind;
};
static comp_part Parts[PART_MAX];
// The composer's rectangles (two triangles of x, y each), with their array.
static float Rect_verts[PART_MAX * 12];
static GLuint Rect_vao, Rect_vbo;

static int16_t Col_tile[SHOT_MAX], Row_tile[SHOT_MAX];

// What the view and band parts of the post target were composed from: the
// view's texels (read back), its rectangle, darkened rectangles,
// desaturation, fade rows and palettes, kept only where the driver
// rasterises on the CPU. While the next composition's record is the same,
// those parts are kept like the ones without view. [0] is the post
// target's, [1] the one being made.
static uint8_t *View_rec[2];
static size_t View_rec_room[2], View_rec_len[2];
static int View_rec_valid;
// The bloom targets hold the bloom of the post target as it is, for these
// choices (shader, output size, frame height).
static int Bloom_kept;
static float Bloom_for[4];
// The output drawn from the post target and bloom as they are, kept to be
// copied while they stay so, and what it was drawn for (the target, its
// rectangle, the frame size, the shader).
static GLuint Out_tex, Out_fbo;
static int Out_w, Out_h, Out_kept;
static float Out_for[8];

// The gaussian's taps for each column and row of the composed rectangle
// (the composer's u_wtab, laid out as the composer reads it), with what
// they were worked out for: they change only with the mapping and the view.
constexpr int WTAB_ROWS = 14;
static GLuint Wtab_tex;
static int Wtab_w;
static float Wtab_for[14];
static float Wtab[WTAB_ROWS * SHOT_MAX * 4];
// 1 when, at a radius of 1, the view's first texel for the frame texels -1
// and 1 from the pixel's lies within one texel of that for its own on every
// position of both axes: then the nine view gaussians of a pixel read only
// the 5 x 5 view texels around the centre's.
static int Wtab_block;

// Whether the view's first texels for v -1 and 1 of one axis's len
// positions lie within one texel of that for v 0.
static int axis_in_block(int axis, int len)
{
    for (int k = 0; k < len; k++) {
        const float *t = Wtab + (size_t)axis * 7 * 4 * Wtab_w + (size_t)k * 4;
        float b = t[3 * 4 * Wtab_w];
        for (int v = -1; v <= 1; v += 2) {
            float d = t[(1 + 2 * (v + 1)) * 4 * Wtab_w] - b;
            if (d < -1 || d > 1)
                return 0;
        }
    }
    return 1;
}
static double tap_cdf(double x)
{
    double t = 0.7978846 * (x + 0.044715 * x * x * x);
    return 0.5 + 0.5 * tanh(t < -10 ? -10 : (t > 10 ? 10 : t));
}

// The share of a unit texel at offset i of a gaussian at fraction f.
static float tap_weight(int i, double f, double s)
{
    return (float)(tap_cdf((i + 1 - f) / s) - tap_cdf((i - f) / s));
}

// Position k of one axis at frame position fp: the frame taps of sigma,
// and the view taps (view from v0, vlen frame texels over vsize view
// texels, sigma vsig, radius rad) for the frame texels -1, 0 and 1.
static void axis_taps(int axis, int k, float fp, float sigma, float v0, float vlen, float vsize, float vsig, int rad)
{
    const int width = Wtab_w;
    float *t[7];
    for (int n = 0; n < 7; n++)
        t[n] = Wtab + ((size_t)(axis * 7 + n) * width + k) * 4;
    float b = floorf(fp);
    t[0][0] = b;
    for (int i = -1; i <= 1; i++)
        t[0][i + 2] = tap_weight(i, fp - b, sigma);
    int r = rad < 0 ? 0 : (rad > 3 ? 3 : rad);
    for (int v = -1; v <= 1; v++) {
        float fc = fp;
        if (v != 0)
            fc = fp < b + v ? b + v : (fp > b + v + 0.999f ? b + v + 0.999f : fp);
        float vp = (fc - v0) / (vlen > 1e-6f ? vlen : 1e-6f) * vsize;
        float vb = floorf(vp);
        float w[7] = {};
        for (int i = -r; i <= r; i++)
            w[i + 3] = tap_weight(i, vp - vb, vsig);
        // The middle three beside the texel, the outer four apart: a
        // radius of 1 reads one texel.
        const float near[4] = {vb, w[2], w[3], w[4]}, far[4] = {w[0], w[1], w[5], w[6]};
        memcpy(t[1 + 2 * (v + 1)], near, sizeof near);
        memcpy(t[2 + 2 * (v + 1)], far, sizeof far);
    }
}

// Brings the table up to date for a composition of frame fw x fh into w x h.
static void update_taps(int fw, int fh, int w, int h, float sigma, float vsx, float vsy, int rad)
{
    int width = w > h ? w : h;
    if (width < 1 || width > SHOT_MAX) {
        Wtab_block = 0;
        return;
    }
    float vw = View_w > 0 ? (float)View_w : 1.0f, vh = View_h > 0 ? (float)View_h : 1.0f;
    const float key[14] = {(float)fw,  (float)fh,     (float)w,      (float)h,      sigma,         vsx, vsy,
                           (float)rad, (float)Dest_x, (float)Dest_y, (float)Dest_w, (float)Dest_h, vw,  vh};
    if (Wtab_tex && Wtab_w == width && memcmp(key, Wtab_for, sizeof key) == 0)
        return;
    if (!Wtab_tex || Wtab_w != width) {
        gpu_delete_texture(&Wtab_tex);
        Wtab_tex = gpu_make_texture(GL_RGBA32F, width, WTAB_ROWS, GL_RGBA, GL_FLOAT, 0);
        Wtab_w = width;
    }
    memset(Wtab, 0, sizeof(float) * 4 * WTAB_ROWS * (size_t)width);
    for (int k = 0; k < w; k++) {
        float rel = ((float)k + 0.5f) / (float)w;
        axis_taps(0, k, rel * (float)fw, sigma, (float)Dest_x, (float)Dest_w, vw, vsx, rad);
    }
    for (int k = 0; k < h; k++) {
        float rel = ((float)k + 0.5f) / (float)h;
        axis_taps(1, k, (1.0f - rel) * (float)fh, sigma, (float)Dest_y, (float)Dest_h, vh, vsy, rad);
    }
    qglActiveTexture(GL_TEXTURE0);
    qglBindTexture(GL_TEXTURE_2D, Wtab_tex);
    qglPixelStorei(GL_UNPACK_ALIGNMENT, 4);
    qglTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, width, WTAB_ROWS, GL_RGBA, GL_FLOAT, Wtab);
    qglBindTexture(GL_TEXTURE_2D, 0);
    memcpy(Wtab_for, key, sizeof key);
    Wtab_block = rad == 1 && axis_in_block(0, w) && axis_in_block(1, h);
}

// The frame's gaussian sigma of the last composition.
static float Last_sigma;

float gpu_compose_sigma(void)
{
    return Last_sigma;
}

static int scale_filter(void)
{
    if (Scale_filter < 0) {
        const char *s = getenv("TARVEN_SCALE_FILTER");
        Scale_filter = GPU_FILTER_GAUSSIAN;
        if (s && strcmp(s, "nearest") == 0)
            Scale_filter = GPU_FILTER_NEAREST;
        else if (s && strcmp(s, "bilinear") == 0)
            Scale_filter = GPU_FILTER_BILINEAR;
    }
    return Scale_filter;
}

void gpu_present_build(void)
{
    int filter = scale_filter();
    for (int kind = 0; kind < COMP_KINDS; kind++)
        for (int r = 0; r < comp_radii(kind); r++)
            for (int ui = 0; ui < 2; ui++) {
                static const int view_of[COMP_KINDS] = {0, 1, 2, 1, 2, 2};
                int allkey = kind == COMP_KIND_INDEX_ALL || kind == COMP_KIND_RGB_ALL;
                int block = kind == COMP_KIND_RGB_BLOCK;
                char defines[224];
                snprintf(defines, sizeof defines,
                         "#define COMP_FILTER %d\n#define COMP_KEY %d\n#define COMP_UI %d\n#define COMP_ALLKEY %d\n"
                         "#define COMP_VRAD %d\n#define COMP_BLOCK %d\n",
                         filter, view_of[kind], ui, allkey, allkey || block ? r + 1 : 0, block);
                GLuint prog = gpu_build_program_with(GPU_PROG_COMP, defines);
                Comp_build[kind][r][ui] = prog;
                if (prog)
                    gpu_program_uniforms(GPU_PROG_COMP, prog, Comp_build_loc[kind][r][ui]);
            }
    Comp_build_filter = filter;
    for (int i = 0; i < 2; i++) {
        char defines[32];
        snprintf(defines, sizeof defines, "#define FINAL_MODE %d\n", i + 1);
        Final_build[i] = gpu_build_program_with(GPU_PROG_FINAL, defines);
        if (Final_build[i])
            gpu_program_uniforms(GPU_PROG_FINAL, Final_build[i], Final_build_loc[i]);
    }
    Blur_unit = gpu_build_program_with(GPU_PROG_BLUR, "#define BLUR_UNIT_STEP 1\n");
    if (Blur_unit)
        gpu_program_uniforms(GPU_PROG_BLUR, Blur_unit, Blur_unit_loc);
    qglGenVertexArrays(1, &Rect_vao);
    qglBindVertexArray(Rect_vao);
    qglGenBuffers(1, &Rect_vbo);
    qglBindBuffer(GL_ARRAY_BUFFER, Rect_vbo);
    qglVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, 2 * sizeof(float), nullptr);
    qglEnableVertexAttribArray(0);
    qglBindVertexArray(0);
    qglBindBuffer(GL_ARRAY_BUFFER, 0);
}

static void delete_program(GLuint *prog)
{
    if (*prog)
        qglDeleteProgram(*prog);
    *prog = 0;
}

void gpu_present_release(void)
{
    for (auto &by_rad : Comp_build)
        for (auto &by_ui : by_rad)
            for (GLuint &prog : by_ui)
                delete_program(&prog);
    Comp_build_filter = -1;
    for (GLuint &prog : Final_build)
        delete_program(&prog);
    delete_program(&Blur_unit);
    if (Rect_vbo)
        qglDeleteBuffers(1, &Rect_vbo);
    if (Rect_vao)
        qglDeleteVertexArrays(1, &Rect_vao);
    Rect_vbo = Rect_vao = 0;
    gpu_delete_target(&Shot_fbo, &Shot_tex);
    Shot_w = Shot_h = 0;
    gpu_delete_target(&Out_fbo, &Out_tex);
    Out_w = Out_h = Out_kept = 0;
    gpu_delete_texture(&Wtab_tex);
    Wtab_w = 0;
    Wtab_block = 0;
    free(Prev_frame);
    Prev_frame = nullptr;
    for (int i = 0; i < 2; i++) {
        free(View_rec[i]);
        View_rec[i] = nullptr;
        View_rec_room[i] = View_rec_len[i] = 0;
    }
    View_rec_valid = 0;
    Bloom_kept = 0;
    Prev_size = 0;
    Prev_w = Prev_h = 0;
    Post_kept_valid = 0;
    Key_tw = Key_counted = 0;
    gpu_delete_texture(&Frame_tex);
    Frame_tex_w = Frame_tex_h = 0;
    Rect_x = Rect_y = Rect_w = Rect_h = 0;
    Rect_fw = Rect_fh = 0;
    Scale_filter = -1;
    No_keep = -1;
}

// ---- Frame and view ----

// Uploads the frame and its palette, then the view-to-screen curve.
static void gpu_upload_frame(const uint8_t *pixels, int w, int h, int pitch, const uint8_t *palette)
{
    qglActiveTexture(GL_TEXTURE0);
    if (!Frame_tex || Frame_tex_w != w || Frame_tex_h != h) {
        gpu_delete_texture(&Frame_tex);
        Frame_tex = gpu_make_r8_texture(w, h, nullptr);
        Frame_tex_w = w;
        Frame_tex_h = h;
    }
    qglBindTexture(GL_TEXTURE_2D, Frame_tex);
    qglPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    qglPixelStorei(GL_UNPACK_ROW_LENGTH, pitch);
    qglTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, w, h, GL_RED, GL_UNSIGNED_BYTE, pixels);
    qglPixelStorei(GL_UNPACK_ROW_LENGTH, 0);
    gpu_upload_palette(Pal_tex, palette);
    gpu_update_view_curve(palette);
    qglBindTexture(GL_TEXTURE_2D, 0);
}

// The tiles of the frame, and those whose texels changed since the last
// preparation (all of them after a change of size or palette).
static void frame_tiles(const uint8_t *pixels, int w, int h, int pitch, const uint8_t *palette)
{
    int tw = (w + KEY_TILE - 1) / KEY_TILE, th = (h + KEY_TILE - 1) / KEY_TILE;
    Key_counted = 0;
    if ((int64_t)tw * th > KEY_TILES_MAX) {
        Key_tw = 0;
        Post_kept_valid = 0;
        return;
    }
    size_t size = (size_t)w * (size_t)h;
    if (Key_tw != tw || Key_th != th || Key_fw != w || Key_fh != h)
        Post_kept_valid = 0;
    Key_tw = tw;
    Key_th = th;
    Key_fw = w;
    Key_fh = h;
    bool all = !Prev_frame || Prev_w != w || Prev_h != h || memcmp(Prev_palette, palette, 768) != 0;
    if (size > Prev_size) {
        free(Prev_frame);
        Prev_frame = (uint8_t *)malloc(size);
        Prev_size = Prev_frame ? size : 0;
        all = true;
        if (!Prev_frame) {
            Post_kept_valid = 0;
            return;
        }
    }
    if (all)
        memset(Tile_changed, 1, (size_t)tw * (size_t)th);
    for (int y = 0; y < h; y++) {
        const uint8_t *row = pixels + (size_t)y * pitch;
        uint8_t *prev = Prev_frame + (size_t)y * w;
        uint8_t *changed = Tile_changed + (size_t)(y / KEY_TILE) * tw;
        if (!all && memcmp(row, prev, (size_t)w) != 0)
            for (int x0 = 0; x0 < w; x0 += KEY_TILE) {
                int n = w - x0 < KEY_TILE ? w - x0 : KEY_TILE;
                if (!changed[x0 / KEY_TILE] && memcmp(row + x0, prev + x0, (size_t)n) != 0)
                    changed[x0 / KEY_TILE] = 1;
            }
        memcpy(prev, row, (size_t)w);
    }
    Prev_w = w;
    Prev_h = h;
    memcpy(Prev_palette, palette, 768);
}

int gpu_view_keyed(const uint8_t *pixels, int w, int h, int pitch)
{
    bool inside = View_exists && View_fbo && Dest_w > 0 && Dest_h > 0 && Dest_x >= 0 && Dest_y >= 0 &&
                  (int64_t)Dest_x + Dest_w <= w && (int64_t)Dest_y + Dest_h <= h;
    Key_counted = 0;
    if (inside) {
        bool tiles = Key_tw > 0 && Key_fw == w && Key_fh == h;
        if (tiles)
            memset(Key_count, 0, sizeof Key_count[0] * (size_t)Key_tw * (size_t)Key_th);
        int64_t keyed = 0;
        for (int y = Dest_y; y < Dest_y + Dest_h; y++) {
            const uint8_t *row = pixels + (size_t)y * pitch;
            int n = 0;
            if (tiles) {
                uint16_t *counts = Key_count + (size_t)(y / KEY_TILE) * (size_t)Key_tw;
                for (int x = Dest_x; x < Dest_x + Dest_w; x++) {
                    int k = row[x] == 255;
                    counts[x / KEY_TILE] = (uint16_t)(counts[x / KEY_TILE] + k);
                    n += k;
                }
            } else {
                for (int x = Dest_x; x < Dest_x + Dest_w; x++)
                    n += row[x] == 255;
            }
            keyed += n;
        }
        if (keyed * 8 >= (int64_t)Dest_w * Dest_h) {
            Key_counted = tiles;
            return 1;
        }
    }
    Dest_w = Dest_h = 0;
    return 0;
}

// ---- Passes ----

static void bind_unit(int unit, GLenum target, GLuint tex)
{
    qglActiveTexture(GL_TEXTURE0 + unit);
    qglBindTexture(target, tex);
}

// Sigma of a gaussian over pixels that cover d output pixels each: 0.4 / d,
// at least m, at most cap.
static float sigma_for(float d, float m, float cap)
{
    float s = d > 0 && 0.4f / d > m ? 0.4f / d : m;
    return s > cap ? cap : s;
}

// The composer build for the view (0 none, 1 8-bit, 2 RGB), its radius and
// the layer choice, and its uniform locations; all_keyed for the build of
// the parts where every texel read is keyed. The general build where that
// build is missing.
static GLuint comp_program(int filter, int view, int ui, int all_keyed, int rad, const GLint **locs)
{
    int kind = view == 0 ? COMP_KIND_FRAME : view + (all_keyed ? COMP_KIND_INDEX_ALL - 1 : COMP_KIND_INDEX - 1);
    if (kind == COMP_KIND_RGB && filter == GPU_FILTER_GAUSSIAN && rad == 1 && Wtab_block)
        kind = COMP_KIND_RGB_BLOCK;
    int r = comp_radii(kind) == 1 || rad < 1 ? 0 : (rad > COMP_RADII ? COMP_RADII : rad) - 1;
    GLuint prog = filter == Comp_build_filter ? Comp_build[kind][r][ui ? 1 : 0] : 0;
    *locs = prog ? Comp_build_loc[kind][r][ui ? 1 : 0] : Comp_loc;
    return prog ? prog : Comp_prog;
}

// The tiles x0..x1 - 1 of rows y0..y1 - 1 that compose_parts works out.
struct tile_box {
    int x0, y0, x1, y1;
};

// The box of tiles within reach of the tiles x0..x1, y0..y1 (inclusive),
// cut to the frame.
static tile_box box_around(int x0, int y0, int x1, int y1, int reach)
{
    tile_box b = {x0 - reach, y0 - reach, x1 + reach + 1, y1 + reach + 1};
    b.x0 = b.x0 < 0 ? 0 : b.x0;
    b.y0 = b.y0 < 0 ? 0 : b.y0;
    b.x1 = b.x1 > Key_tw ? Key_tw : b.x1;
    b.y1 = b.y1 > Key_th ? Key_th : b.y1;
    return b;
}

// One step of spread_flags: each tile's flag joined with its neighbours'.
static void spread_once(const uint8_t *in, uint8_t *out, int all_of, const tile_box &b)
{
    const int tw = Key_tw;
    for (int ty = b.y0; ty < b.y1; ty++) {
        const uint8_t *r = in + (size_t)ty * tw;
        uint8_t *o = Key_spread + (size_t)ty * tw;
        for (int tx = b.x0; tx < b.x1; tx++) {
            int v = r[tx];
            if (tx > b.x0)
                v = all_of ? v & r[tx - 1] : v | r[tx - 1];
            if (tx + 1 < b.x1)
                v = all_of ? v & r[tx + 1] : v | r[tx + 1];
            o[tx] = (uint8_t)v;
        }
    }
    for (int ty = b.y0; ty < b.y1; ty++) {
        const uint8_t *r = Key_spread + (size_t)ty * tw;
        const uint8_t *up = ty > b.y0 ? r - tw : r, *down = ty + 1 < b.y1 ? r + tw : r;
        uint8_t *o = out + (size_t)ty * tw;
        for (int tx = b.x0; tx < b.x1; tx++)
            o[tx] = (uint8_t)(all_of ? r[tx] & up[tx] & down[tx] : r[tx] | up[tx] | down[tx]);
    }
}

// Each tile's flag of the box joined with those of the tiles up to reach
// tiles away on each axis (or, or with all_of and), the tiles outside the
// box left out: what the pixels of a tile read lies within reach of it.
// The box holds every set flag within reach of its tiles, and with all_of
// the tiles of its edge inside the frame are clear.
static void spread_flags(const uint8_t *in, uint8_t *out, int all_of, int reach, const tile_box &b)
{
    spread_once(in, out, all_of, b);
    for (int i = 1; i < reach; i++)
        spread_once(out, out, all_of, b);
}

// Parts[0..n - 1] with each part that lies right on top of one of the same
// kind and columns joined to it (the rows where the cursor cuts the view
// into several parts, each a draw of its own and a thin row of the
// rasteriser's blocks, otherwise); the new count.
static int merge_stacked(int n)
{
    constexpr int SLOTS = 2 * PART_MAX;
    static int slot[SLOTS];
    memset(slot, 0xff, sizeof slot);
    int m = 0;
    for (int i = 0; i < n; i++) {
        const comp_part p = Parts[i];
        uint32_t hash = ((uint32_t)p.x * 2654435761u ^ (uint32_t)p.w * 40503u ^ (uint32_t)p.kind) % SLOTS;
        while (slot[hash] >= 0) {
            comp_part &q = Parts[slot[hash]];
            if (q.x == p.x && q.w == p.w && q.kind == p.kind)
                break;
            hash = (hash + 1) % SLOTS;
        }
        if (slot[hash] >= 0 && Parts[slot[hash]].y + Parts[slot[hash]].h == p.y) {
            Parts[slot[hash]].h += p.h;
            continue;
        }
        Parts[m] = p;
        slot[hash] = m++;
    }
    return m;
}

// The rectangles (relative to the composed rectangle of w x h pixels) of
// the parts of the frame fw x fh, those that show the view when it is
// shown; with keep, the parts that the post target holds as they would be
// drawn are left out. With taps, the gaussian's table gives each column's
// and row's frame texel as the composer reads it, and a pixel reads the
// texels one from it; else the tile is worked out here and may be the one
// beside the composer's. With view_same the view is the one the post target
// was composed with, and a part that shows it is kept like one that does
// not. Their count, 0 when the frame has no tiles or the parts do not fit.
static int compose_parts(int view, int keep, int view_same, int taps, int fw, int fh, int w, int h)
{
    if (Key_tw <= 0 || (view && !Key_counted) || fw != Key_fw || fh != Key_fh || w <= 0 || h <= 0 || w > SHOT_MAX ||
        h > SHOT_MAX)
        return 0;
    const size_t ntiles = (size_t)Key_tw * Key_th;
    const int reach = taps ? 1 : 2;
    memset(Key_class, PART_FRAME, ntiles);
    if (view && Dest_w > 0 && Dest_h > 0) {
        // Only the tiles within reach of the view's rectangle hold or read
        // keyed texels.
        tile_box b = box_around(Dest_x / KEY_TILE, Dest_y / KEY_TILE, (Dest_x + Dest_w - 1) / KEY_TILE,
                                (Dest_y + Dest_h - 1) / KEY_TILE, reach);
        for (int ty = b.y0; ty < b.y1; ty++)
            for (int tx = b.x0; tx < b.x1; tx++) {
                int area = ((tx + 1) * KEY_TILE > Key_fw ? Key_fw - tx * KEY_TILE : KEY_TILE) *
                           ((ty + 1) * KEY_TILE > Key_fh ? Key_fh - ty * KEY_TILE : KEY_TILE);
                int n = Key_count[(size_t)ty * Key_tw + tx];
                Key_any[(size_t)ty * Key_tw + tx] = n != 0;
                Key_full[(size_t)ty * Key_tw + tx] = n == area;
            }
        spread_flags(Key_any, Key_any, 0, reach, b);
        spread_flags(Key_full, Key_full, 1, reach, b);
        for (int ty = b.y0; ty < b.y1; ty++)
            for (int tx = b.x0; tx < b.x1; tx++) {
                size_t i = (size_t)ty * Key_tw + tx;
                Key_class[i] = (uint8_t)(!Key_any[i] ? PART_FRAME : Key_full[i] ? PART_VIEW : PART_BOTH);
            }
    }
    // A part that shows no view (or the same view) is kept where the post
    // target holds it and nothing it reads changed: no changed tile within
    // reach, looked for around the changed tiles only.
    if (keep) {
        int cx0 = Key_tw, cy0 = Key_th, cx1 = -1, cy1 = -1;
        for (int ty = 0; ty < Key_th; ty++) {
            const uint8_t *r = Tile_changed + (size_t)ty * Key_tw;
            const uint8_t *f = (const uint8_t *)memchr(r, 1, (size_t)Key_tw);
            if (!f)
                continue;
            int l = Key_tw - 1;
            while (!r[l])
                l--;
            cx0 = (int)(f - r) < cx0 ? (int)(f - r) : cx0;
            cx1 = l > cx1 ? l : cx1;
            cy0 = ty < cy0 ? ty : cy0;
            cy1 = ty;
        }
        tile_box b = {0, 0, 0, 0};
        if (cx1 >= 0) {
            b = box_around(cx0, cy0, cx1, cy1, reach);
            spread_flags(Tile_changed, Key_any, 0, reach, b);
        }
        for (int ty = 0; ty < Key_th; ty++)
            for (int tx = 0; tx < Key_tw; tx++) {
                size_t i = (size_t)ty * Key_tw + tx;
                bool near_change = tx >= b.x0 && tx < b.x1 && ty >= b.y0 && ty < b.y1 && Key_any[i];
                if ((Key_class[i] == PART_FRAME || view_same) && Post_kind[i] == Key_class[i] && !near_change)
                    Key_class[i] = PART_KEPT;
            }
    }
    // The tile of each column and row as the composer maps the pixel's
    // centre into the frame (rows from the bottom).
    const float *tap_col = Wtab, *tap_row = Wtab + (size_t)7 * 4 * Wtab_w;
    for (int px = 0; px < w; px++) {
        int t = (taps ? (int)tap_col[(size_t)px * 4] : (int)floor(((double)px + 0.5) * fw / w)) / KEY_TILE;
        Col_tile[px] = (int16_t)(t < 0 ? 0 : t >= Key_tw ? Key_tw - 1 : t);
    }
    for (int py = 0; py < h; py++) {
        int t = (taps ? (int)tap_row[(size_t)py * 4] : (int)floor((1.0 - ((double)py + 0.5) / h) * fh)) / KEY_TILE;
        Row_tile[py] = (int16_t)(t < 0 ? 0 : t >= Key_th ? Key_th - 1 : t);
    }
    int n = 0, prev_first = 0, prev_n = 0;
    const uint8_t *prev_kinds = nullptr;
    for (int py0 = 0; py0 < h;) {
        int ty = Row_tile[py0], py1 = py0;
        while (py1 < h && Row_tile[py1] == ty)
            py1++;
        const uint8_t *kinds = Key_class + (size_t)ty * Key_tw;
        // A band of tiles like the one below it lengthens that one's
        // rectangles.
        if (prev_n > 0 && memcmp(kinds, prev_kinds, (size_t)Key_tw) == 0) {
            for (int i = 0; i < prev_n; i++)
                Parts[prev_first + i].h += py1 - py0;
            py0 = py1;
            continue;
        }
        prev_kinds = kinds;
        int first = n;
        for (int px0 = 0; px0 < w;) {
            int kind = kinds[Col_tile[px0]], px1 = px0;
            while (px1 < w && kinds[Col_tile[px1]] == kind)
                px1++;
            if (n == PART_MAX)
                return 0;
            Parts[n++] = comp_part{px0, py0, px1 - px0, py1 - py0, kind};
            px0 = px1;
        }
        // A band like the one below it lengthens that one's rectangles.
        bool same = prev_n == n - first && prev_n > 0;
        for (int i = 0; same && i < prev_n; i++) {
            const comp_part &a = Parts[prev_first + i], &b = Parts[first + i];
            same = a.x == b.x && a.w == b.w && a.kind == b.kind && a.y + a.h == b.y;
        }
        if (same) {
            for (int i = 0; i < prev_n; i++)
                Parts[prev_first + i].h += py1 - py0;
            n = first;
        } else {
            prev_first = first;
            prev_n = n - first;
        }
        py0 = py1;
    }
    return merge_stacked(n);
}

static void set_comp_uniforms(const GLint *L, int view_shown, int ui, int filter, int fw, int fh, int x, int y, int w,
                              int h, int rad)
{
    static const int units[][2] = {{COMP_U_FRAME, 0}, {COMP_U_PAL, 1},   {COMP_U_VIEW, 2},  {COMP_U_FADE, 3},
                                   {COMP_U_PLUT, 4},  {COMP_U_NEAR, 5},  {COMP_U_VPAL, 6},  {COMP_U_REF, 7},
                                   {COMP_U_HD, 8},    {COMP_U_UPLUT, 9}, {COMP_U_UPAL, 10}, {COMP_U_WTAB, 11}};
    for (const auto &u : units)
        qglUniform1i(L[u[0]], u[1]);
    qglUniform1i(L[COMP_U_LEVELS], Fade_levels);
    qglUniform1fv(L[COMP_U_ROWK], GPU_FADE_MAX_ROWS, Row_k);
    qglUniform4f(L[COMP_U_DST], (float)x, (float)y, (float)w, (float)h);
    qglUniform2f(L[COMP_U_FSIZE], (float)fw, (float)fh);
    qglUniform4f(L[COMP_U_VRECT], (float)Dest_x, (float)Dest_y, (float)Dest_w, (float)Dest_h);
    qglUniform2f(L[COMP_U_VSIZE], View_w > 0 ? (float)View_w : 1.0f, View_h > 0 ? (float)View_h : 1.0f);
    qglUniform1i(L[COMP_U_KEY], view_shown ? 1 : 0);
    qglUniform1i(L[COMP_U_VRGB], view_shown && View_rgb ? 1 : 0);
    int ndark = view_shown ? Dark_n : 0;
    qglUniform1i(L[COMP_U_NDARK], ndark);
    if (ndark > 0) {
        qglUniform4fv(L[COMP_U_DRECT], ndark, &Dark_rect[0][0]);
        qglUniform1iv(L[COMP_U_DLEVEL], ndark, Dark_level);
    }
    qglUniform1i(L[COMP_U_FILTER], filter);
    qglUniform1i(L[COMP_U_VRAD], rad);
    qglUniform1i(L[COMP_U_UI], ui);
    qglUniform1f(L[COMP_U_DESAT], view_shown ? View_desat : 0.0f);
    // The RGB view builds read the curve from uniforms.
    if (L[COMP_U_VCURVE] >= 0)
        qglUniform4fv(L[COMP_U_VCURVE], 256, Plut_held);
}

// After a composition into the post target: what it holds.
static void post_composed(int valid, const float *choices, int n)
{
    for (size_t i = 0; i < (size_t)Key_tw * Key_th; i++)
        if (Key_class[i] != PART_KEPT)
            Post_kind[i] = Key_class[i];
    memset(Tile_changed, 0, (size_t)Key_tw * Key_th);
    memcpy(Post_choices, choices, sizeof(float) * (size_t)n);
    Post_kept_valid = valid;
}

// The record of what the view parts read into View_rec[1]; 0 when there is
// no room for it.
static int make_view_record(int view_shown)
{
    struct {
        int shown, rgb, vw, vh, dest[4], ndark, dlevel[GPU_MAX_DARK], levels, pal_set, curve_set;
        float drect[GPU_MAX_DARK][4], desat, rowk[GPU_FADE_MAX_ROWS];
    } head;
    memset(&head, 0, sizeof head);
    head.shown = view_shown;
    int levels = Fade_levels < 0 ? 0 : (Fade_levels > GPU_FADE_MAX_ROWS ? GPU_FADE_MAX_ROWS : Fade_levels);
    size_t texels = 0;
    if (view_shown) {
        head.rgb = View_rgb;
        head.vw = View_w;
        head.vh = View_h;
        head.dest[0] = Dest_x;
        head.dest[1] = Dest_y;
        head.dest[2] = Dest_w;
        head.dest[3] = Dest_h;
        head.ndark = Dark_n < 0 ? 0 : (Dark_n > GPU_MAX_DARK ? GPU_MAX_DARK : Dark_n);
        memcpy(head.drect, Dark_rect, sizeof(float) * 4 * (size_t)head.ndark);
        memcpy(head.dlevel, Dark_level, sizeof(int) * (size_t)head.ndark);
        head.desat = View_desat;
        head.levels = levels;
        memcpy(head.rowk, Row_k, sizeof(float) * (size_t)levels);
        head.pal_set = View_pal_set;
        head.curve_set = Plut_held_set;
        texels = View_w > 0 && View_h > 0 ? (size_t)View_w * (size_t)View_h * (View_rgb ? 4 : 1) : 0;
    }
    size_t tables = view_shown ? sizeof View_pal + (size_t)levels * 256 + sizeof Plut_held : 0;
    size_t len = sizeof head + tables + texels;
    if (len > View_rec_room[1]) {
        free(View_rec[1]);
        View_rec[1] = (uint8_t *)malloc(len);
        View_rec_room[1] = View_rec[1] ? len : 0;
        if (!View_rec[1])
            return 0;
    }
    uint8_t *o = View_rec[1];
    memcpy(o, &head, sizeof head);
    o += sizeof head;
    if (view_shown) {
        memcpy(o, View_pal, sizeof View_pal);
        o += sizeof View_pal;
        memcpy(o, Fade_copy, (size_t)levels * 256);
        o += (size_t)levels * 256;
        memcpy(o, Plut_held, sizeof Plut_held);
        o += sizeof Plut_held;
    }
    if (texels > 0) {
        // A read that fails makes no record (its bytes would be stale).
        for (int i = 0; i < 8 && qglGetError() != GL_NO_ERROR; i++) {
        }
        qglBindFramebuffer(GL_READ_FRAMEBUFFER, View_fbo);
        qglPixelStorei(GL_PACK_ALIGNMENT, 1);
        qglReadPixels(0, 0, View_w, View_h, View_rgb ? GL_RGBA : GL_RED, GL_UNSIGNED_BYTE, o);
        qglBindFramebuffer(GL_READ_FRAMEBUFFER, 0);
        if (qglGetError() != GL_NO_ERROR)
            return 0;
    }
    View_rec_len[1] = len;
    return 1;
}

// Rectangle i of the composer: x, y, w, h in the pixels of a viewport of
// vw x vh, as two triangles.
static void add_rect(int x, int y, int w, int h, int vw, int vh, int i)
{
    float x0 = 2.0f * (float)x / (float)vw - 1.0f, x1 = 2.0f * (float)(x + w) / (float)vw - 1.0f;
    float y0 = 2.0f * (float)y / (float)vh - 1.0f, y1 = 2.0f * (float)(y + h) / (float)vh - 1.0f;
    const float v[12] = {x0, y0, x1, y0, x0, y1, x0, y1, x1, y0, x1, y1};
    memcpy(Rect_verts + (size_t)i * 12, v, sizeof v);
}

// Composes the frame into the bound target; 1 when it drew a pixel (with
// post, a composition that keeps every part leaves the target as it was).
static int gpu_compose_pass(int view_shown, int ui_on, int fw, int fh, int x, int y, int w, int h, int soft, int post,
                            int view_same)
{
    float m = soft ? 0.35f : 0.15f;
    float sx = fw >= 1 ? (float)w / (float)fw : (float)w;
    float sy = fh >= 1 ? (float)h / (float)fh : (float)h;
    float sigma = sigma_for(sx < sy ? sx : sy, m, 0.45f);
    float vsx = m, vsy = m;
    if (view_shown && View_w > 0 && View_h > 0) {
        vsx = sigma_for((float)Dest_w * sx / (float)View_w, m, 1.0f);
        vsy = sigma_for((float)Dest_h * sy / (float)View_h, m, 1.0f);
    }
    Last_sigma = sigma;
    int rad = (int)ceilf(2.5f * (vsx > vsy ? vsx : vsy));
    if (rad == 0)
        rad = 1;
    if (rad > 3)
        rad = 3;

    qglDisable(GL_DEPTH_TEST);
    qglDisable(GL_BLEND);
    int ui = ui_on && Ui_layer_w == w && Ui_layer_h == h;
    int filter = scale_filter();
    int view = view_shown ? (View_rgb ? 2 : 1) : 0;
    if (filter == GPU_FILTER_GAUSSIAN)
        update_taps(fw, fh, w, h, sigma, vsx, vsy, rad);
    bind_unit(0, GL_TEXTURE_2D, Frame_tex);
    bind_unit(1, GL_TEXTURE_2D, Pal_tex);
    bind_unit(2, GL_TEXTURE_2D, view_shown ? View_tex : Frame_tex);
    bind_unit(3, GL_TEXTURE_2D, Fade_tex);
    bind_unit(4, GL_TEXTURE_2D, Plut_tex);
    bind_unit(5, GL_TEXTURE_3D, Near_tex);
    bind_unit(6, GL_TEXTURE_2D, Vpal_tex);
    bind_unit(7, GL_TEXTURE_2D, ui ? Ui_ref_tex : Frame_tex);
    bind_unit(8, GL_TEXTURE_2D, ui ? Ui_layer_tex : Frame_tex);
    bind_unit(9, GL_TEXTURE_2D, ui ? Uplut_tex : Plut_tex);
    bind_unit(10, GL_TEXTURE_2D, ui ? Upal_tex : Pal_tex);
    bind_unit(11, GL_TEXTURE_2D, Wtab_tex);
    qglActiveTexture(GL_TEXTURE0);
    // With the view, each part of the frame is drawn with the build that
    // holds only what it shows: the parts of one kind are rectangles of one
    // draw; the mapping stays that of the whole rectangle.
    // Into the post target, the parts that show no view are left as they
    // are while nothing they read changed (the interface layer is drawn
    // anew each time).
    const float choices[11] = {(float)x, (float)y,      (float)w,      (float)h,      (float)fw,  (float)fh,
                               sigma,    (float)filter, (float)Post_w, (float)Post_h, (float)soft};
    int keep = post && !ui && Post_kept_valid && memcmp(choices, Post_choices, sizeof choices) == 0;
    int taps = filter == GPU_FILTER_GAUSSIAN && Wtab_w >= w && Wtab_w >= h;
    int nparts = compose_parts(view, keep, keep && view_same, taps, fw, fh, w, h);
    // The rectangles by kind: the whole one without parts.
    int first[PART_KEPT], count[PART_KEPT] = {}, n = 0;
    if (nparts <= 0) {
        first[PART_BOTH] = 0;
        count[PART_BOTH] = 1;
        add_rect(0, 0, w, h, w, h, n++);
    }
    for (int kind = PART_FRAME; nparts > 0 && kind <= PART_BOTH; kind++) {
        first[kind] = n;
        for (int i = 0; i < nparts; i++)
            if (Parts[i].kind == kind)
                add_rect(Parts[i].x, Parts[i].y, Parts[i].w, Parts[i].h, w, h, n++);
        count[kind] = n - first[kind];
    }
    qglViewport(x, y, w, h);
    qglBindVertexArray(Rect_vao);
    qglBindBuffer(GL_ARRAY_BUFFER, Rect_vbo);
    qglBufferData(GL_ARRAY_BUFFER, (GLsizeiptr)n * 12 * (GLsizeiptr)sizeof(float), Rect_verts, GL_STREAM_DRAW);
    qglBindBuffer(GL_ARRAY_BUFFER, 0);
    const GLint *L;
    int drawn = 0;
    for (int kind = PART_FRAME; kind <= PART_BOTH; kind++) {
        if (count[kind] == 0)
            continue;
        int kind_view = nparts <= 0 ? view : (kind == PART_FRAME ? 0 : view);
        qglUseProgram(comp_program(filter, kind_view, ui, nparts > 0 && kind == PART_VIEW, rad, &L));
        set_comp_uniforms(L, view_shown, ui, filter, fw, fh, x, y, w, h, rad);
        qglDrawArrays(GL_TRIANGLES, first[kind] * 6, count[kind] * 6);
        drawn = 1;
    }
    qglBindVertexArray(0);
    if (post) {
        if (nparts > 0)
            post_composed(!ui, choices, 11);
        else
            Post_kept_valid = 0;
    }
    return drawn;
}

int gpu_output_shader(void)
{
    if (!Set_shader || (Set_enable && !*Set_enable) || !Down_prog || !Blur_prog || !Final_prog)
        return 0;
    return *Set_shader == 1 || *Set_shader == 2 ? *Set_shader : 0;
}

static int make_post_targets(int w, int h)
{
    int bw = (w + 3) / 4, bh = (h + 3) / 4;
    if (Post_fbo && Post_w == w && Post_h == h && Bloom_fbo[0] && Bloom_fbo[1])
        return 1;
    gpu_free_post_targets();
    Post_kept_valid = 0;
    Bloom_kept = 0;
    Post_fbo = gpu_make_target(&Post_tex, GL_RGBA8, GL_RGBA, GL_UNSIGNED_BYTE, w, h, 1);
    for (int i = 0; i < 2; i++)
        Bloom_fbo[i] = gpu_make_target(&Bloom_tex[i], GL_RGBA8, GL_RGBA, GL_UNSIGNED_BYTE, bw, bh, 1);
    if (!Post_fbo || !Bloom_fbo[0] || !Bloom_fbo[1]) {
        gpu_free_post_targets();
        return 0;
    }
    Post_w = w;
    Post_h = h;
    Bloom_w = bw;
    Bloom_h = bh;
    return 1;
}

// The output build for the shader (1 or 2), or the general one where that
// build is missing; its uniform locations.
static GLuint final_program(int shader, const GLint **locs)
{
    GLuint prog = Final_build[shader - 1];
    *locs = prog ? Final_build_loc[shader - 1] : Final_loc;
    return prog ? prog : Final_prog;
}

GLuint gpu_output_program(int shader)
{
    const GLint *locs;
    return shader == 1 || shader == 2 ? final_program(shader, &locs) : 0;
}

// Puts the blur program for sigma in use: the build for a step of one
// texel where the shader's step max(sigma / 2, 1) is 1, else the general
// one. Its uniform locations.
static const GLint *blur_program(float sigma)
{
    bool unit = sigma / 2 <= 1.0f && Blur_unit;
    qglUseProgram(unit ? Blur_unit : Blur_prog);
    return unit ? Blur_unit_loc : Blur_loc;
}

static void draw_fullscreen(void)
{
    qglBindVertexArray(Comp_vao);
    qglDrawArrays(GL_TRIANGLES, 0, 3);
    qglBindVertexArray(0);
}

// The bloom of the post target into Bloom_tex[0]: the bright part taken
// down to a quarter, then blurred across and down.
static void make_bloom(float thresh, float knee, float blur_sigma)
{
    qglBindFramebuffer(GL_FRAMEBUFFER, Bloom_fbo[0]);
    qglViewport(0, 0, Bloom_w, Bloom_h);
    qglUseProgram(Down_prog);
    bind_unit(0, GL_TEXTURE_2D, Post_tex);
    qglUniform1i(Down_loc[DOWN_U_SRC], 0);
    qglUniform2f(Down_loc[DOWN_U_TEXEL], 1.0f / (float)Post_w, 1.0f / (float)Post_h);
    qglUniform1f(Down_loc[DOWN_U_THRESH], thresh);
    qglUniform1f(Down_loc[DOWN_U_KNEE], knee);
    draw_fullscreen();
    gpu_pass_mark(GPU_PASS_DOWN);

    const GLint *BL = blur_program(blur_sigma);
    qglUniform1i(BL[BLUR_U_SRC], 0);
    qglUniform1f(BL[BLUR_U_SIGMA], blur_sigma);
    qglBindFramebuffer(GL_FRAMEBUFFER, Bloom_fbo[1]);
    qglBindTexture(GL_TEXTURE_2D, Bloom_tex[0]);
    qglUniform2f(BL[BLUR_U_DIR], 1, 0);
    draw_fullscreen();
    qglBindFramebuffer(GL_FRAMEBUFFER, Bloom_fbo[0]);
    qglBindTexture(GL_TEXTURE_2D, Bloom_tex[1]);
    qglUniform2f(BL[BLUR_U_DIR], 0, 1);
    draw_fullscreen();
    gpu_pass_mark(GPU_PASS_BLUR);
}

// The w x h picture of a target into the rectangle of another, which stays
// bound.
static void copy_target(GLuint from, GLuint target, int x, int y, int w, int h)
{
    qglBindFramebuffer(GL_READ_FRAMEBUFFER, from);
    qglBindFramebuffer(GL_DRAW_FRAMEBUFFER, target);
    qglBlitFramebuffer(0, 0, w, h, x, y, x + w, y + h, GL_COLOR_BUFFER_BIT, GL_NEAREST);
    qglBindFramebuffer(GL_FRAMEBUFFER, target);
    qglViewport(x, y, w, h);
}

// Composes the frame into the post target; where the driver rasterises on
// the CPU, the view parts are kept while the view's record stays that of
// the post target's. 1 when it drew a pixel.
static int compose_into_post(int view_shown, int ui_on, int fw, int fh, int w, int h, int soft)
{
    int recorded = Gpu_soft_raster && make_view_record(view_shown);
    if (No_keep < 0) {
        const char *s = getenv("TARVEN_GPU_NO_KEEP");
        No_keep = s && s[0] == '1';
    }
    int view_same = !No_keep && recorded && View_rec_valid && View_rec_len[0] == View_rec_len[1] &&
                    memcmp(View_rec[0], View_rec[1], View_rec_len[1]) == 0;
    qglBindFramebuffer(GL_FRAMEBUFFER, Post_fbo);
    int drawn = gpu_compose_pass(view_shown, ui_on, fw, fh, 0, 0, w, h, soft, 1, view_same);
    gpu_pass_mark(GPU_PASS_COMPOSE);
    if (recorded && !view_same) {
        uint8_t *t = View_rec[0];
        View_rec[0] = View_rec[1];
        View_rec[1] = t;
        size_t room = View_rec_room[0];
        View_rec_room[0] = View_rec_room[1];
        View_rec_room[1] = room;
        View_rec_len[0] = View_rec_len[1];
    }
    View_rec_valid = recorded;
    return drawn;
}

// Composes the frame into (x, y, w, h) of the target framebuffer, through
// the output shader when one is chosen.
static void gpu_output_pass(GLuint target, int view_shown, int fw, int fh, int x, int y, int w, int h)
{
    int shader = gpu_output_shader();
    int ui_on = Ui_active;
    if (ui_on && !gpu_ui_render_layer(w, h, fw, fh))
        ui_on = 0;
    if (ui_on)
        gpu_pass_mark(GPU_PASS_UI);
    // Where the driver rasterises on the CPU the plain output is composed
    // into the post target too, whose parts are kept, and copied from there.
    int plain_kept = shader == 0 && Gpu_soft_raster && (target != 0 || Gpu_window_rgb8);
    if ((shader != 0 || plain_kept) && !make_post_targets(w, h))
        shader = plain_kept = 0;
    if (shader == 0 && !plain_kept) {
        qglBindFramebuffer(GL_FRAMEBUFFER, target);
        gpu_compose_pass(view_shown, ui_on, fw, fh, x, y, w, h, 0, 0, 0);
        gpu_pass_mark(GPU_PASS_COMPOSE);
        return;
    }
    int drawn = compose_into_post(view_shown, ui_on, fw, fh, w, h, shader == 1);
    if (shader == 0) {
        // The bloom and the output kept are no longer those of the post
        // target.
        if (drawn)
            Bloom_kept = Out_kept = 0;
        copy_target(Post_fbo, target, x, y, w, h);
        gpu_pass_mark(GPU_PASS_FINAL);
        return;
    }

    float D = fh > 0 ? (float)h / (float)fh : (float)h;
    float F = D - 1.5f;
    F = F < 0 ? 0 : (F > 1 ? 1 : F);
    float thresh, knee, blur_sigma, bloom_k;
    if (shader == 1) {
        thresh = 0.55f;
        knee = 0.2f;
        blur_sigma = D > 1 ? D : 1;
        bloom_k = 0.45f;
    } else {
        thresh = 0;
        knee = 0;
        blur_sigma = 1.5f * D > 1 ? 1.5f * D : 1;
        bloom_k = 0.07f;
    }

    // The bloom of a post target left as it was is the one the bloom
    // targets hold.
    const float bloom_for[4] = {(float)shader, (float)w, (float)h, (float)fh};
    int bloom_kept = !drawn && Bloom_kept && memcmp(bloom_for, Bloom_for, sizeof bloom_for) == 0;
    memcpy(Bloom_for, bloom_for, sizeof bloom_for);
    Bloom_kept = 1;
    if (!bloom_kept)
        make_bloom(thresh, knee, blur_sigma);

    // An output drawn again from the same post target and bloom is the one
    // kept, copied: drawn into the kept target the first time.
    const float out_for[8] = {(float)target, (float)x,  (float)y,  (float)w,
                              (float)h,      (float)fw, (float)fh, (float)shader};
    int copy = bloom_kept && Gpu_soft_raster && (target != 0 || Gpu_window_rgb8);
    if (copy && Out_kept && memcmp(out_for, Out_for, sizeof out_for) == 0) {
        copy_target(Out_fbo, target, x, y, w, h);
        gpu_pass_mark(GPU_PASS_FINAL);
        return;
    }
    Out_kept = 0;
    if (copy && (!Out_fbo || Out_w != w || Out_h != h)) {
        gpu_delete_target(&Out_fbo, &Out_tex);
        Out_fbo = gpu_make_target(&Out_tex, GL_RGBA, GL_BGRA, GL_UNSIGNED_BYTE, w, h, 0);
        Out_w = Out_fbo ? w : 0;
        Out_h = Out_fbo ? h : 0;
    }
    copy = copy && Out_fbo;
    int fx = copy ? 0 : x, fy = copy ? 0 : y;

    float scan = 0.07f * F, mask = 0.09f * F;
    qglBindFramebuffer(GL_FRAMEBUFFER, copy ? Out_fbo : target);
    qglViewport(fx, fy, w, h);
    const GLint *L;
    qglUseProgram(final_program(shader, &L));
    bind_unit(0, GL_TEXTURE_2D, Post_tex);
    bind_unit(1, GL_TEXTURE_2D, Bloom_tex[0]);
    qglActiveTexture(GL_TEXTURE0);
    qglUniform1i(L[FINAL_U_SRC], 0);
    qglUniform1i(L[FINAL_U_BLOOM], 1);
    qglUniform4f(L[FINAL_U_DST], (float)fx, (float)fy, (float)w, (float)h);
    qglUniform2f(L[FINAL_U_FSIZE], (float)fw, (float)fh);
    qglUniform1i(L[FINAL_U_MODE], shader);
    qglUniform1f(L[FINAL_U_BLOOM_K], bloom_k);
    qglUniform1f(L[FINAL_U_BEAM], D / 4 > 0.35f ? D / 4 : 0.35f);
    qglUniform1f(L[FINAL_U_GAMMA], 1.12f);
    qglUniform1f(L[FINAL_U_SCAN], scan);
    qglUniform1f(L[FINAL_U_MASK], mask);
    qglUniform1f(L[FINAL_U_GAIN], 1.0f / ((1.0f - 2.0f * mask / 3.0f) * (1.0f - scan / 3.0f)));
    draw_fullscreen();
    if (copy) {
        memcpy(Out_for, out_for, sizeof out_for);
        Out_kept = 1;
        copy_target(Out_fbo, target, x, y, w, h);
    }
    gpu_pass_mark(GPU_PASS_FINAL);
}

// ---- Present ----

// The fitted rectangle in whole pixels.
static void fit_pixels(int fw, int fh, int out_w, int out_h, int *x, int *y, int *w, int *h)
{
    float fx, fy, rw, rh;
    plat_fit_frame(fw, fh, out_w, out_h, &fx, &fy, &rw, &rh);
    *x = (int)floorf(fx + 0.5f);
    *y = (int)floorf(fy + 0.5f);
    *w = (int)floorf(rw + 0.5f);
    *h = (int)floorf(rh + 0.5f);
}

// Steps shared by the present and the screenshot: the frame, whether it
// shows the view, the interface list. 1 when the view is shown.
static int prepare_frame(const uint8_t *pixels, int w, int h, int pitch, const uint8_t *palette)
{
    gpu_upload_frame(pixels, w, h, pitch, palette);
    frame_tiles(pixels, w, h, pitch, palette);
    int shown = gpu_view_keyed(pixels, w, h, pitch);
    Ui_active = 0;
    if (Ui_prog && gpu_ui_validate(pixels, w, h, pitch))
        gpu_ui_update_palette(palette);
    return shown;
}

void gpu_present(const uint8_t *pixels, int w, int h, int pitch, const uint8_t *palette)
{
    if (!Gpu_ready || w <= 0 || h <= 0 || !pixels || !palette)
        return;
    if (In_view)
        plat_gpu_end_view();
    gpu_pass_mark(GPU_PASS_OTHER);
    int shown = prepare_frame(pixels, w, h, pitch, palette);
    gpu_pass_mark(GPU_PASS_UPLOAD);
    int pw = 0, ph = 0, ww = 0, wh = 0;
    SDL_GetWindowSizeInPixels(Gpu_window, &pw, &ph);
    SDL_GetWindowSize(Gpu_window, &ww, &wh);
    if (pw < 1 || ph < 1)
        return;
    int x, y, rw, rh;
    fit_pixels(w, h, pw, ph, &x, &y, &rw, &rh);
    if (Stats_on) {
        gpu_query_begin(&Stats_out_query, &Stats_out_gpu_ns, &Stats_out_gpu_samples);
        Stats_out_w = pw;
        Stats_out_h = ph;
    }
    qglBindFramebuffer(GL_FRAMEBUFFER, 0);
    qglViewport(0, 0, pw, ph);
    // The bars only: the output pass writes every pixel of its rectangle.
    if (x > 0 || y > 0 || x + rw < pw || y + rh < ph) {
        qglClearColor(0, 0, 0, 1);
        qglClear(GL_COLOR_BUFFER_BIT);
    }
    gpu_output_pass(0, shown, w, h, x, y, rw, rh);
    if (Stats_on)
        gpu_query_end(&Stats_out_query);
    Rect_x = (float)x * (float)ww / (float)pw;
    Rect_w = (float)rw * (float)ww / (float)pw;
    Rect_y = (float)y * (float)wh / (float)ph;
    Rect_h = (float)rh * (float)wh / (float)ph;
    Rect_fw = w;
    Rect_fh = h;
    SDL_GL_SwapWindow(Gpu_window);
    gpu_pass_mark(GPU_PASS_SWAP);
    gpu_pass_present();
    if (Stats_on) {
        uint64_t now = SDL_GetTicksNS();
        if (Stats_frames > 0) {
            int64_t us = (int64_t)((now - Stats_last_present_ns) / 1000);
            Stats_frame_us_sum += us;
            if (us > Stats_frame_us_max)
                Stats_frame_us_max = us;
            Stats_frame_samples++;
            if (us > 25000) {
                Stats_slow++;
                Stats_slow_last = Stats_frames + 1;
            }
            if (us > 50000)
                Stats_very_slow++;
        }
        Stats_last_present_ns = now;
        Stats_frames++;
    }
}

void gpu_frame_rect(float *x, float *y, float *w, float *h, int *frame_w, int *frame_h)
{
    *x = Rect_x;
    *y = Rect_y;
    *w = Rect_w;
    *h = Rect_h;
    *frame_w = Rect_fw;
    *frame_h = Rect_fh;
}

// ---- Screenshot ----

static int shot_scale(int scale)
{
    const char *s = getenv("TARVEN_SHOT_SCALE");
    if (s) {
        char *end;
        long v = strtol(s, &end, 10);
        if (end != s && v >= 1 && v <= SHOT_SCALE_MAX)
            return (int)v;
    }
    return scale < 1 ? 1 : (scale > SHOT_SCALE_MAX ? SHOT_SCALE_MAX : scale);
}

static int shot_size(const char *s, int *w, int *h)
{
    int a, b;
    if (!s || sscanf(s, "%dx%d", &a, &b) != 2 || a < SHOT_MIN || a > SHOT_MAX || b < SHOT_MIN || b > SHOT_MAX)
        return 0;
    *w = a;
    *h = b;
    return 1;
}

uint8_t *plat_gpu_screenshot(const uint8_t *pixels, int w, int h, int pitch, const uint8_t *palette, int *out_w,
                             int *out_h)
{
    *out_w = *out_h = 0;
    if (!Gpu_ready || In_view || w < 1 || h < 1 || !pixels || !palette)
        return nullptr;
    int shown = prepare_frame(pixels, w, h, pitch, palette);
    const char *size_text = getenv("TARVEN_SHOT_SIZE");
    int scale;
    if (shown)
        scale = (Dest_w / 2 + View_w) / Dest_w;
    else if (Ui_active || size_text)
        scale = Ui_active ? Ui_scale : 1;
    else
        return nullptr;
    scale = shot_scale(scale);
    int sw, sh, x, y, rw, rh;
    if (shot_size(size_text, &sw, &sh)) {
        fit_pixels(w, h, sw, sh, &x, &y, &rw, &rh);
    } else {
        sw = scale * w;
        sh = (int)floorf((float)sw / plat_frame_aspect(w, h) + 0.5f);
        x = y = 0;
        rw = sw;
        rh = sh;
    }
    if (!Shot_fbo || Shot_w != sw || Shot_h != sh) {
        gpu_delete_target(&Shot_fbo, &Shot_tex);
        Shot_w = Shot_h = 0;
        Shot_fbo = gpu_make_target(&Shot_tex, GL_RGBA8, GL_RGBA, GL_UNSIGNED_BYTE, sw, sh, 1);
        if (!Shot_fbo)
            return nullptr;
        Shot_w = sw;
        Shot_h = sh;
    }
    qglBindFramebuffer(GL_FRAMEBUFFER, Shot_fbo);
    qglViewport(0, 0, sw, sh);
    qglClearColor(0, 0, 0, 1);
    qglClear(GL_COLOR_BUFFER_BIT);
    gpu_output_pass(Shot_fbo, shown, w, h, x, y, rw, rh);

    size_t n = (size_t)sw * (size_t)sh;
    uint8_t *rgba = (uint8_t *)malloc(n * 4);
    uint8_t *rgb = rgba ? (uint8_t *)malloc(n * 3) : nullptr;
    if (rgb) {
        qglBindFramebuffer(GL_FRAMEBUFFER, Shot_fbo);
        qglPixelStorei(GL_PACK_ALIGNMENT, 1);
        qglReadPixels(0, 0, sw, sh, GL_RGBA, GL_UNSIGNED_BYTE, rgba);
        for (int row = 0; row < sh; row++) {
            const uint8_t *src = rgba + (size_t)(sh - 1 - row) * sw * 4;
            uint8_t *dst = rgb + (size_t)row * sw * 3;
            for (int i = 0; i < sw; i++) {
                dst[i * 3] = src[i * 4];
                dst[i * 3 + 1] = src[i * 4 + 1];
                dst[i * 3 + 2] = src[i * 4 + 2];
            }
        }
        *out_w = sw;
        *out_h = sh;
    }
    free(rgba);
    qglBindFramebuffer(GL_FRAMEBUFFER, 0);
    return rgb;
}
