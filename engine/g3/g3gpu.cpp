// The GPU side of the 3D library: the frame's GPU options, the view under
// the 3D canvas, and the hooks that turn the library's polygons, sprites and
// discs into the renderer's vertices and draw records.
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "engine/2d/palette.h"
#include "engine/base/strutil.h"
#include "engine/g3/g3gpu.h"
#include "engine/texmap/tmapfx.h"
#include "platform/plat_gpu.h"

// Keeps the options in force and the state of one view, and feeds the renderer through a record of
// function pointers. A change of palette or high-detail directory raises Rgb_gen, which makes the
// caches rebuild their RGBA textures. Opening a view ages and sweeps those caches, fills the
// canvas with 255 and points G3_gpu at Hooks; from then until the view ends, the hooks turn points
// into vertices and hand them to plat_gpu_draw. G3_gpu_view_active outlasts the end of drawing, so
// the finished view can still be placed and darkened.
static void g3_gpu_hook_tmap(int n, g3_point **points, bitmap *bm, int flat);
static void g3_gpu_hook_poly(int n, g3_point **points);
static void g3_gpu_hook_bitmap(g3_point *centre, fix half_width, fix half_height, bitmap *bm);
static void g3_gpu_hook_sphere(g3_point *centre, fix radius);

g3_gpu_options Opt;
char Opt_hd_dir[G3_HD_DIR_MAX];
uint8_t Opt_palette[768];
int Hd_log;
int Frame_num = 1;
// Starts at 1, so the 0 in a cleared cache entry's generation does not match it.
int Rgb_gen = 1;
int G3_gpu_view_active;

static int Hd_log_read;

// The hooks (slots of the record G3_gpu).
static g3_gpu_hooks Hooks = {nullptr, g3_gpu_hook_tmap, g3_gpu_hook_poly, g3_gpu_hook_bitmap, g3_gpu_hook_sphere};

// ---- Options ----

void g3_gpu_set_options(g3_gpu_options *o)
{
    if (!o)
        return;
    if (!Hd_log_read) {
        Hd_log_read = 1;
        const char *s = getenv("TARVEN_GPU_HDLOG");
        Hd_log = s && s[0] == '1';
    }
    // Built apart from Opt_hd_dir, because the old directory is still needed for the comparison.
    // Without upscaling it is empty, and an empty directory in turn switches upscaling off.
    char wanted[G3_HD_DIR_MAX];
    str_copy(wanted, sizeof wanted, o->upscaled && o->hd_dir ? o->hd_dir : "");
    int upscaled = wanted[0] != 0;
    bool dir_changed = strcmp(wanted, Opt_hd_dir) != 0;
    bool switched_on = upscaled && (!Opt.upscaled || !Opt_hd_dir[0]);
    // RGBA textures hold colours already taken from the palette, so a new palette outdates them; a
    // null palette keeps the one in force.
    bool new_palette = o->palette && memcmp(o->palette, Opt_palette, sizeof Opt_palette) != 0;
    if (dir_changed || switched_on || new_palette)
        Rgb_gen++;
    if (dir_changed)
        g3_gpu_drop_hd_indexes();
    // This copies the caller's pointers too; hd_dir and palette are then turned to the copies held
    // here, so the caller's buffers need not outlive the call.
    Opt = *o;
    Opt.upscaled = upscaled;
    str_copy(Opt_hd_dir, sizeof Opt_hd_dir, wanted);
    Opt.hd_dir = Opt_hd_dir;
    if (o->palette)
        memcpy(Opt_palette, o->palette, sizeof Opt_palette);
    Opt.palette = Opt_palette;
}

int g3_gpu_texture_generation(void)
{
    return Rgb_gen;
}

// ---- The view ----

int g3_gpu_begin_view(int enable, int scale, int scale2, int improved_occlusion, int clear_colour)
{
    // Cleared before the checks, so every early return leaves drawing to the software path.
    G3_gpu_view_active = 0;
    G3_gpu = nullptr;
    canvas *cv = grd_curcanv;
    if (!enable || !plat_gpu_available() || !cv)
        return 0;
    bitmap *bm = &cv->cv_bitmap;
    int w = bm->bm_w, h = bm->bm_h;
    if (!bm->bm_data || bm->bm_type != BM_LINEAR || w <= 0 || h <= 0)
        return 0;

    // A new number makes each cached content hash due for a check at its next use, and it must
    // rise before the sweeps that measure age by it.
    Frame_num++;
    // Sweeping at 2816 of the 3072 usable entries leaves room for bitmaps first met in this view.
    // It happens before drawing because a sweep moves entries.
    if (Tc_used >= G3_TC_SWEEP_AT)
        g3_gpu_tex_sweep();
    if (Mt_used >= G3_MT_SWEEP_AT)
        g3_gpu_merge_sweep(60);
    // Past 768 MiB of textures, RGBA and merged ones unused for more than 300 views go as well.
    if (plat_gpu_texture_bytes() > G3_TEXTURE_MEMORY) {
        g3_gpu_drop_old_rgb(300);
        g3_gpu_merge_sweep(300);
    }
    plat_gpu_set_fade_table(gr_fade_table, GR_FADE_LEVELS);
    plat_gpu_set_view_palette(Opt_palette);

    int flags;
    if (Opt.rgb)
        flags = (improved_occlusion ? GPU_VIEW_DEPTH_TEST : 0) | GPU_VIEW_RGB | (Opt.anisotropic ? GPU_VIEW_ANISO : 0) |
                (Opt.ambient_occlusion ? GPU_VIEW_AO : 0);
    else
        flags = improved_occlusion ? GPU_VIEW_DEPTH_TEST : 0;
    plat_gpu_set_view_scale((float)Matrix_scale.x / 65536.0f, (float)Matrix_scale.y / 65536.0f,
                            (float)Matrix_scale.z / 65536.0f);

    if (scale2 < 1)
        scale2 = 1;
    if (scale < 0)
        scale = 1;
    int vw, vh;
    // Halves round up: a 321 x 200 canvas with scale2 of 1 gives 161 x 100. Scale 1 takes the
    // canvas size and does not use scale2.
    if (scale == 0) {
        vw = (w + 1) / 2;
        vh = (scale2 * h + 1) / 2;
        vw = vw < 1 ? 1 : vw;
        vh = vh < 1 ? 1 : vh;
    } else if (scale == 1) {
        vw = w;
        vh = h;
    } else {
        vw = scale * w;
        vh = scale * h * scale2;
    }
    // The view first: on failure the canvas keeps what the software path
    // will draw over it.
    if (!plat_gpu_begin_view(w, h, vw, vh, flags, clear_colour))
        return 0;
    // Row by row, as bm_rowsize may exceed the width and the bytes beyond it are not part of this
    // canvas.
    for (int y = 0; y < h; y++)
        memset(bm->bm_data + (size_t)y * bm->bm_rowsize, 255, (size_t)w);
    G3_gpu_view_active = 1;
    Hooks.target = bm->bm_data;
    G3_gpu = &Hooks;
    return 1;
}

void g3_gpu_clear_depth(void)
{
    if (G3_gpu)
        plat_gpu_clear_depth();
}

void g3_gpu_end_view(void)
{
    if (!G3_gpu)
        return;
    plat_gpu_end_view();
    // G3_gpu_view_active stays 1 here; only the next g3_gpu_begin_view resets it.
    G3_gpu = nullptr;
}

int g3_gpu_view_dest(int x, int y, int w, int h)
{
    if (G3_gpu_view_active)
        plat_gpu_set_view_dest(x, y, w, h);
    else
        plat_gpu_set_view_dest(0, 0, 0, 0);
    return G3_gpu_view_active;
}

int g3_gpu_view_darken(int x0, int y0, int x1, int y1, int level)
{
    if (!G3_gpu_view_active)
        return 0;
    return plat_gpu_view_darken(x0, y0, x1, y1, level);
}

int g3_gpu_preload(bitmap *bm)
{
    // The tests come first, so no texture is made unless RGBA and upscaling are both on;
    // g3_gpu_texture then also queues the high-detail load.
    return bm && plat_gpu_available() && Opt.rgb && Opt.upscaled && g3_gpu_texture(bm) != 0;
}

// ---- Hooks ----

static inline float fl(fix v)
{
    return (float)v / 65536.0f;
}

static void vertex_clear(plat_gpu_vertex *o)
{
    o->s = o->t = 0;
    // The value -1 cannot be mistaken for a corner light, since g3_gpu_hook_tmap raises negative
    // lights to 0 before storing them.
    o->lq[0] = -1;
    o->lq[1] = o->lq[2] = o->lq[3] = 0;
}

// A view-space point, its screen position derived from the half canvas.
static void vertex_from_view(plat_gpu_vertex *o, const g3_point *p)
{
    float x = fl(p->vec.x), y = fl(p->vec.y), z = fl(p->vec.z);
    // Vertices carry the screen position multiplied by z, as in vertex_at. With x 0, z 2 and a
    // half width of 160 this gives 320, which is 160 after division by z: the middle of the
    // canvas.
    o->x = (x + z) * fl(Canv_w2);
    o->y = (z - y) * fl(Canv_h2);
    o->z = z;
    o->u = fl(p->u);
    o->v = fl(p->v);
    o->l = fl(p->l);
    vertex_clear(o);
}

// A screen position (fix pixels) at the depth z.
static void vertex_at(plat_gpu_vertex *o, float sx, float sy, float z, float u, float v, float l)
{
    o->x = sx * z;
    o->y = sy * z;
    o->z = z;
    o->u = u;
    o->v = v;
    o->l = l;
    vertex_clear(o);
}

// Mode 1 in the current colour, or mode 2 darkening by the scanline level.
static void flat_or_darken(plat_gpu_poly *r, int colour)
{
    // Level 34 and up draws the colour; level 20 darkens by row 20 and ignores the colour, and a
    // negative level counts as row 0.
    if (Gr_scanline_darkening_level > 33) {
        r->mode = GPU_MODE_FLAT;
        r->colour = colour;
    } else {
        r->mode = GPU_MODE_DARKEN;
        r->colour = Gr_scanline_darkening_level > 0 ? Gr_scanline_darkening_level : 0;
    }
}

static void g3_gpu_hook_tmap(int n, g3_point **points, bitmap *bm, int flat)
{
    // The upper limit guards the fixed vertex array below.
    if (n < 3 || n > G3_MAX_POINTS_IN_POLY)
        return;
    plat_gpu_vertex v[G3_MAX_POINTS_IN_POLY];
    for (int i = 0; i < n; i++)
        vertex_from_view(&v[i], points[i]);
    plat_gpu_poly r{};
    r.heat = G3_gpu_heat;
    // A result of 0, whether from flat, a null bitmap or a texture that could not be made, leads
    // to the untextured branch, so the polygon is still drawn.
    int tex = !flat && bm ? g3_gpu_texture(bm) : 0;
    if (tex) {
        uint8_t f = bm->bm_flags;
        r.mode = GPU_MODE_TEXTURED;
        r.texture = tex;
        r.lit = !(f & BM_FLAG_NO_LIGHTING);
        r.transparent = (f & BM_FLAG_TRANSPARENT) && !G3_gpu_opaque;
        r.fx = (f & BM_FLAG_FX_COLORS) && !(f & BM_FLAG_NO_LIGHTING) && !G3_gpu_fx_solid;
        r.fx_row = G3_gpu_fx_row;
        r.fx_fine = G3_gpu_fx_fine;
        r.dim = r.lit ? G3_gpu_dim : 0;
        // A texture is fetched only when flat is 0, so an unlit bitmap gets tint 0 here.
        r.tint = r.lit ? G3_gpu_tint : flat;
        r.dim_fx = G3_gpu_dim_fx;
        r.no_occlusion = (f & BM_FLAG_NO_LIGHTING) != 0;
        if (n == 4) {
            // Light interpolated over the quad as a whole.
            static const float st[4][2] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
            // Every vertex gets all four corner lights plus its own corner in s and t, so the
            // light does not depend on how the quad is split into triangles.
            for (int i = 0; i < 4; i++) {
                v[i].s = st[i][0];
                v[i].t = st[i][1];
                for (int k = 0; k < 4; k++)
                    v[i].lq[k] = points[k]->l > 0 ? fl(points[k]->l) : 0.0f;
            }
        }
    } else {
        int64_t sum = 0;
        for (int i = 0; i < n; i++)
            sum += points[i]->l;
        // The mean light picks a fade row: four points at 0x8000 sum to 0x20000, times 32 over 4
        // is 0x100000, and the shift gives row 16. Full light gives 32, which is held to 31.
        int64_t row = (sum * 32 / n) >> 16;
        row = row < 0 ? 0 : (row > 31 ? 31 : row);
        int colour = gr_fade_table[row * 256 + (bm ? bm->avg_color : 0)];
        flat_or_darken(&r, colour);
    }
    plat_gpu_draw(v, n, &r);
}

static void g3_gpu_hook_poly(int n, g3_point **points)
{
    if (n < 3 || n > G3_MAX_POINTS_IN_POLY)
        return;
    plat_gpu_vertex v[G3_MAX_POINTS_IN_POLY];
    for (int i = 0; i < n; i++) {
        const g3_point *p = points[i];
        // Uses sx and sy, so the points must be projected already, whereas g3_gpu_hook_tmap works
        // from the view-space vector.
        vertex_at(&v[i], fl(p->sx), fl(p->sy), fl(p->vec.z), fl(p->u), fl(p->v), fl(p->l));
    }
    plat_gpu_poly r{};
    r.heat = G3_gpu_heat;
    flat_or_darken(&r, grd_curcanv ? grd_curcanv->cv_color : 0);
    plat_gpu_draw(v, n, &r);
}

static void g3_gpu_hook_bitmap(g3_point *centre, fix half_width, fix half_height, bitmap *bm)
{
    int tex = bm ? g3_gpu_texture(bm) : 0;
    if (!tex)
        return;
    float x = fl(centre->sx), y = fl(centre->sy), z = fl(centre->vec.z);
    float hw = fl(half_width), hh = fl(half_height);
    plat_gpu_vertex v[4];
    // The half sizes are added to sx and sy, so they are in screen pixels; all four corners share
    // the centre's depth.
    vertex_at(&v[0], x - hw, y - hh, z, 0, 0, 1);
    vertex_at(&v[1], x + hw, y - hh, z, 1, 0, 1);
    vertex_at(&v[2], x + hw, y + hh, z, 1, 1, 1);
    vertex_at(&v[3], x - hw, y + hh, z, 0, 1, 1);
    plat_gpu_poly r{};
    r.mode = GPU_MODE_TEXTURED;
    r.texture = tex;
    r.transparent = 1;
    r.clamp = 1;
    r.no_occlusion = 1;
    r.heat = G3_gpu_heat;
    if (Opt.rgb) {
        gpu_tex_entry *e = g3_gpu_tex_cache_find(bm);
        // The texture may belong to a merged pair, which the entry's soft flag does not describe,
        // so blending needs the entry's own texture. This second lookup does not hash again in the
        // same view.
        r.blend = e && e->soft && e->rgb_tex == (uint32_t)tex;
    }
    plat_gpu_draw(v, 4, &r);
}

static void g3_gpu_hook_sphere(g3_point *centre, fix radius)
{
    if (radius <= 0)
        return;
    constexpr int SIDES = 24;
    float x = fl(centre->sx), y = fl(centre->sy), z = fl(centre->vec.z), r = fl(radius);
    plat_gpu_vertex v[SIDES];
    // The disc is a 24-sided polygon at the centre's depth, one corner every 15 degrees, with the
    // radius in screen pixels.
    for (int i = 0; i < SIDES; i++) {
        double a = i * (2.0 * M_PI / SIDES);
        vertex_at(&v[i], x + r * (float)cos(a), y + r * (float)sin(a), z, 0, 0, 1);
    }
    plat_gpu_poly p{};
    p.mode = GPU_MODE_FLAT;
    p.colour = grd_curcanv ? grd_curcanv->cv_color : 0;
    p.no_occlusion = 1;
    p.heat = G3_gpu_heat;
    plat_gpu_draw(v, SIDES, &p);
}
