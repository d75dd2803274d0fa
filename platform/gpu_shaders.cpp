// The renderer's GLSL programs. Each program that needs the palette helpers
// carries its own copy of them (vpal, fade, nearest, light, lum).
#include "platform/gpu_shaders.h"
#include "platform/gpu_gl.h"
#include "platform/plat.h"

#include <SDL3/SDL.h>

#include <cstdint>
#include <cstring>
#include <string>

// ---- Shared pieces of source ----

#define GLSL_VERSION "#version 330 core\n"

// One triangle over the whole viewport, made from the vertex index.
static const char Fullscreen_vs[] = GLSL_VERSION R"(
void main()
{
    int i = gl_VertexID;
    gl_Position = vec4(float(i & 1) * 4.0 - 1.0, float(i & 2) * 2.0 - 1.0, 0.0, 1.0);
}
)";

// The composer's rectangles: two triangles each, in the viewport's
// coordinates, so that the parts of the frame drawn with one build are one
// draw.
static const char Comp_vs[] = GLSL_VERSION R"(
layout(location = 0) in vec2 a_pos;
void main()
{
    gl_Position = vec4(a_pos, 0.0, 1.0);
}
)";

// The palette helpers over the view palette, the fade table, the
// nearest-colour table and the row weights.
static const char Palette_helpers[] = R"(
uniform sampler2D u_vpal;
uniform sampler2D u_fade;
uniform usampler3D u_near;
uniform int u_levels;
uniform float u_rowk[64];

vec3 vpal(int c)
{
    return texelFetch(u_vpal, ivec2(c & 255, 0), 0).rgb;
}

int fade(int c, int row)
{
    row = clamp(row, 0, max(u_levels - 1, 0));
    return int(texelFetch(u_fade, ivec2(c & 255, row), 0).r * 255.0 + 0.5);
}

int nearest(vec3 c)
{
    ivec3 q = clamp(ivec3(floor(c * 255.0 + 0.5)), ivec3(0), ivec3(255)) >> 2;
    return int(texelFetch(u_near, q, 0).r);
}

float lum(vec3 c)
{
    return dot(c, vec3(0.299, 0.587, 0.114));
}

// The palette colour nearest c faded through the table, with c's own
// deviation from it scaled by the row's brightness.
vec3 light(vec3 c, float row)
{
    int i = nearest(c);
    int last = max(u_levels - 1, 0);
    int r0 = clamp(int(floor(row)), 0, last);
    int r1 = min(r0 + 1, last);
    float t = clamp(row - float(r0), 0.0, 1.0);
    vec3 f = mix(vpal(fade(i, r0)), vpal(fade(i, r1)), t);
    return max(f + (c - vpal(i)) * mix(u_rowk[r0], u_rowk[r1], t), vec3(0.0));
}
)";

// ---- 3D polygons ----

static const char Scene_vs[] = GLSL_VERSION R"(
layout(location = 0) in vec3 a_pos;
layout(location = 1) in vec3 a_uvl;
layout(location = 2) in vec2 a_st;
layout(location = 3) in vec4 a_lq;
uniform vec2 u_canvas;
uniform float u_znear;
out vec3 v_uvl;
out vec2 v_st;
flat out vec4 v_lq;
void main()
{
    float z = a_pos.z;
    gl_Position = vec4(2.0 * a_pos.x / u_canvas.x - z, z - 2.0 * a_pos.y / u_canvas.y, z - 2.0 * u_znear, z);
    v_uvl = a_uvl;
    v_st = a_st;
    v_lq = a_lq;
}
)";

static const char Scene_fs[] = R"(
in vec3 v_uvl;
in vec2 v_st;
flat in vec4 v_lq;
// A build of the fixed set, made at the renderer's start, defines
// SCENE_BUILD with the view kind (SCENE_RGB), the mode (SCENE_MODE), the heat
// view (SCENE_INFRA) and whether it draws effect texels (SCENE_FX) and dims or
// tints (SCENE_RECOLOUR) as constants: a software rasteriser pays for every
// path a program holds. The general build follows the uniforms alone.
#ifdef SCENE_BUILD
const int u_rgb = SCENE_RGB;
const int u_mode = SCENE_MODE;
const int u_infra = SCENE_INFRA;
#if SCENE_FX
uniform int u_fx;
uniform int u_dimfx;
#else
const int u_fx = 0;
const int u_dimfx = 0;
#endif
#if SCENE_RECOLOUR
uniform int u_tint;
#define DIM_ON true
#else
const int u_tint = 0;
#define DIM_ON false
#endif
#else
uniform int u_mode;
uniform int u_rgb;
uniform int u_infra;
uniform int u_fx;
uniform int u_dimfx;
uniform int u_tint;
#define DIM_ON true
#endif
uniform int u_lit;
uniform int u_transparent;
uniform int u_heat;
uniform int u_noao;
uniform int u_blend;
uniform int u_color;
uniform sampler2D u_tex;
uniform sampler2D u_dest;
uniform int u_fxrow;
uniform float u_fxrowf;
uniform int u_fxdy;
uniform int u_dim;
out vec4 o_color;

// The effect code of a palette index (0 for an ordinary colour) and back.
int fx_code(int c)
{
    if (c == 0xCF) return 1;
    if (c == 0xBF) return 2;
    if (c == 0xBE) return 3;
    if (c == 0x6F) return 4;
    if (c == 0x6E) return 5;
    if (c == 0x6D) return 6;
    if (c == 0x4F) return 7;
    if (c == 0x4E) return 8;
    return 0;
}

int fx_colour(int k)
{
    const int colours[9] = int[9](0, 0xCF, 0xBF, 0xBE, 0x6F, 0x6E, 0x6D, 0x4F, 0x4E);
    return colours[clamp(k, 0, 8)];
}

int fx_ramp(int k)
{
    if (k == 2 || k == 5) return 0x50;
    if (k == 3 || k == 6) return 0xA0;
    return 0x20;
}

// The palette colour of index o with c's deviation from its nearest colour
// scaled by their brightness ratio.
vec3 recolour(vec3 c, int i, int o)
{
    vec3 oc = vpal(o), pc = vpal(i);
    float k = clamp(lum(oc) / max(lum(pc), 1.0 / 64.0), 0.0, 1.0);
    return clamp(oc + (c - pc) * k, 0.0, 1.0);
}

int dimindex(int c, int row)
{
    return (fade(c, max(row - 5, 0)) & 15) | 8;
}

vec3 dim(vec3 t, float row)
{
    vec3 lc = light(t, max(row - 5.0, 0.0));
    int i = nearest(lc);
    return recolour(lc, i, (i & 15) | 8);
}

vec3 tint(vec3 t)
{
    int i = nearest(t);
    return recolour(t, i, (i & 15) | 32);
}

vec3 dimfx(vec3 e)
{
    int i = nearest(e);
    return recolour(e, i, (i & 15) | 8);
}

float maxc(vec3 c)
{
    return max(c.r, max(c.g, c.b));
}

float minc(vec3 c)
{
    return min(c.r, min(c.g, c.b));
}

vec3 heat(vec3 c, vec3 b)
{
    vec3 cold = vec3(0.28, 0.42, 0.75) * lum(c) * 0.55;
    if (u_heat == 1) {
        float s = maxc(b) - minc(b);
        vec3 warm = mix(vec3(0.30, 0.02, 0.0), vec3(1.0, 0.42, 0.12), clamp(0.25 + 1.2 * lum(b), 0.0, 1.0));
        return mix(cold, warm, clamp(0.15 + 3.0 * s, 0.0, 1.0));
    }
    if (u_heat == 2) {
        vec3 hot = mix(vec3(0.95, 0.30, 0.02), vec3(1.0, 0.95, 0.70), clamp(1.3 * lum(b) - 0.3, 0.0, 1.0));
        return mix(cold, hot, smoothstep(0.35, 0.65, lum(b)));
    }
    if (u_heat == 3) {
        float v = maxc(b);
        vec3 hot = mix(vec3(0.45, 0.06, 0.0), vec3(1.0, 0.50, 0.08), clamp(1.6 * v, 0.0, 1.0));
        return mix(hot, vec3(1.0, 0.95, 0.70), clamp(2.0 * v - 1.0, 0.0, 1.0));
    }
    return cold;
}

vec4 dest_here()
{
    return texelFetch(u_dest, ivec2(gl_FragCoord.xy), 0);
}

vec4 dest_below()
{
    ivec2 p = ivec2(gl_FragCoord.xy);
    return texelFetch(u_dest, ivec2(p.x, max(p.y - u_fxdy, 0)), 0);
}

int fxrow()
{
    return (u_fxrow - 1) & 31;
}

vec3 fxrgb(int k)
{
    vec3 b = dest_here().rgb, d = dest_below().rgb;
    float r = u_fxrowf >= 0.0 ? u_fxrowf : float(fxrow());
    if (k == 1)
        return light(light(b, r), r);
    if (k == 8)
        return d;
    return vpal(fx_ramp(k) | (nearest(k <= 4 ? b : d) & 15));
}

int dest_index(vec4 t)
{
    return int(t.r * 255.0 + 0.5);
}

int fxindex(int k)
{
    int b = dest_index(dest_here()), d = dest_index(dest_below());
    if (k == 1) {
        int f = fade(b, fxrow());
        if (fx_code(f) < 2)
            return fade(f, fxrow());
        k = fx_code(f);
    }
    if (k == 8)
        return d;
    return fx_ramp(k) | ((k <= 4 ? b : d) & 15);
}

float vertex_light()
{
    if (v_lq.x >= 0.0)
        return mix(mix(v_lq.x, v_lq.y, v_st.x), mix(v_lq.w, v_lq.z, v_st.x), v_st.y);
    return v_uvl.z;
}

vec4 rgb_view(float l)
{
    float a = u_noao != 0 ? 0.0 : 1.0;
    float lrow = clamp(l * 32.0 - 0.5, 0.0, 31.0);
    vec3 c, base;
    if (u_mode == 0) {
        if (u_fx != 0) {
            ivec2 ts = textureSize(u_tex, 0);
            ivec2 ip = ivec2(floor(v_uvl.xy * vec2(ts)));
            ip = ((ip % ts) + ts) % ts;
            int alpha = int(texelFetch(u_tex, ip, 0).a * 255.0 + 0.5);
            int gap = 255 - alpha;
            if (alpha >= 1 && alpha <= 254 && gap % 8 == 0 && gap <= 64) {
                int k = gap / 8;
                int code_colour = fx_colour(k);
                int row = int(clamp(l * 32.0, 0.0, 31.5));
                vec3 e = fxrgb(k);
                if ((DIM_ON && u_dim != 0) && (code_colour & 15) <= u_dim)
                    e = u_dimfx != 0 ? dimfx(e) : vpal(dimindex(code_colour, row));
                return vec4(e, 0.0);
            }
        }
        vec4 t = texture(u_tex, v_uvl.xy);
        if (u_blend != 0) {
            if (t.a < 1.0 / 255.0)
                discard;
            a = t.a;
        } else if (u_transparent != 0 && t.a < 0.5) {
            discard;
        }
        if ((DIM_ON && u_dim != 0) && (nearest(t.rgb) & 15) <= u_dim)
            return vec4(dim(t.rgb, lrow), a);
        base = t.rgb;
        c = u_tint != 0 ? tint(t.rgb) : t.rgb;
        if (u_lit != 0)
            c = light(c, lrow);
    } else if (u_mode == 1) {
        c = vpal(u_color);
        base = c;
    } else {
        vec4 d = dest_here();
        return vec4(light(d.rgb, float(u_color)), d.a);
    }
    if (u_infra != 0)
        c = heat(c, base);
    return vec4(c, a);
}

int index_view(float l)
{
    int row = int(clamp(l * 32.0, 0.0, 31.5));
    if (u_mode == 1)
        return u_color & 255;
    if (u_mode == 2)
        return fade(dest_index(dest_here()), u_color);
    int c = int(texture(u_tex, v_uvl.xy).r * 255.0 + 0.5);
    if (u_transparent != 0 && c == 255)
        discard;
    int code = fx_code(c);
    if ((DIM_ON && u_dim != 0) && c != 255 && (c & 15) <= u_dim) {
        if (u_fx != 0 && u_dimfx != 0 && code != 0)
            return (fxindex(code) & 15) | 8;
        return dimindex(c, row);
    }
    if (u_fx != 0 && code != 0)
        return fxindex(code);
    if (u_lit != 0) {
        if (u_tint != 0 && c != 255 && code == 0)
            c = (c & 15) | 32;
        c = fade(c, row);
    }
    return c;
}

void main()
{
    float l = vertex_light();
    if (u_rgb != 0)
        o_color = rgb_view(l);
    else
        o_color = vec4(float(index_view(l)) / 255.0, 0.0, 0.0, 1.0);
}
)";

// ---- Ambient occlusion ----

static const char Ssao_z_fs[] = R"(
uniform sampler2D u_depth;
uniform sampler2D u_color;
uniform int u_step;
uniform float u_znear;
out vec4 o_color;
void main()
{
    ivec2 vs = textureSize(u_depth, 0);
    ivec2 p = ivec2(gl_FragCoord.xy);
    ivec2 v = min(p * u_step + u_step / 2, vs - 1);
    float depth = texelFetch(u_depth, v, 0).r;
    float a = texelFetch(u_color, v, 0).a;
    float z = 1000000.0;
    if (depth < 1.0 && a >= 0.5)
        z = min(u_znear / (1.0 - depth), 1000000.0);
    o_color = vec4(z, 0.0, 0.0, 1.0);
}
)";

// Writes the occlusion in red (1 is unshaded) and the depth, capped at 60000, in green, which the
// blur and the apply pass compare. Depths from 100000 up, such as the 1000000 that Ssao_z_fs
// writes for empty pixels, leave early as unshaded. The cross product takes the y slope first, so
// that a surface square to the view gets the normal (0, 0, -1), like the fallback. The sampling
// radius is held to 0.12 of the picture. Under one texel it gives no shade, and smoothstep brings
// the effect in up to 4 texels: at 2.5 texels half of it counts.
static const char Ssao_fs[] = R"(
uniform sampler2D u_z;
uniform vec3 u_k;
uniform float u_radius;
uniform float u_power;
out vec4 o_color;

ivec2 S;

vec3 position(ivec2 p)
{
    float z = texelFetch(u_z, p, 0).r;
    vec2 uv = (vec2(p) + 0.5) / vec2(S);
    return vec3((uv * 2.0 - 1.0) * z * u_k.xy, z * u_k.z);
}

// The slope toward the neighbour with the smaller depth step.
vec3 slope(ivec2 p, vec3 here, ivec2 d)
{
    bool has_plus = all(lessThan(p + d, S));
    bool has_minus = all(greaterThanEqual(p - d, ivec2(0)));
    vec3 plus = has_plus ? position(p + d) - here : vec3(0.0);
    vec3 minus = has_minus ? here - position(p - d) : vec3(0.0);
    if (has_plus && has_minus)
        return abs(plus.z) <= abs(minus.z) ? plus : minus;
    return has_plus ? plus : minus;
}

void main()
{
    S = textureSize(u_z, 0);
    ivec2 p = ivec2(gl_FragCoord.xy);
    float z = texelFetch(u_z, p, 0).r;
    float zc = min(z, 60000.0);
    o_color = vec4(1.0, zc, 0.0, 1.0);
    if (z >= 100000.0)
        return;
    vec3 here = position(p);
    vec3 n = cross(slope(p, here, ivec2(0, 1)), slope(p, here, ivec2(1, 0)));
    float len = length(n);
    n = len > 1e-20 ? n / len : vec3(0.0, 0.0, -1.0);
    vec2 rt = u_radius / (2.0 * u_k.xy * z);
    float big = max(rt.x, rt.y);
    if (big > 0.12)
        rt *= 0.12 / big;
    vec2 rp = rt * vec2(S);
    float small = min(rp.x, rp.y);
    if (small < 1.0)
        return;
    vec2 fp = floor(gl_FragCoord.xy);
    float phi = 6.28318531 * fract(52.9829189 * fract(0.06711056 * fp.x + 0.00583715 * fp.y));
    float r2 = u_radius * u_radius;
    float bias = 0.01 * u_radius + 0.002 * z;
    float sum = 0.0;
    for (int i = 0; i < 16; i++) {
        float t = (float(i) + 0.5) / 16.0;
        float ang = t * 43.982297 + phi;
        ivec2 q = p + ivec2(round(vec2(cos(ang), sin(ang)) * t * rp));
        if (q == p || any(lessThan(q, ivec2(0))) || any(greaterThanEqual(q, S)))
            continue;
        vec3 v = position(q) - here;
        float vv = dot(v, v);
        float f = max(1.0 - vv / r2, 0.0);
        sum += f * f * max((dot(v, n) - bias) / sqrt(vv + 0.0001 * r2), 0.0);
    }
    float ao = max(0.0, 1.0 - u_power * sum / 8.0);
    ao = mix(1.0, ao, smoothstep(1.0, 4.0, small));
    o_color = vec4(ao, zc, 0.0, 1.0);
}
)";

// One direction of the blur. Depth goes through unchanged in green, so the result can be the
// source of a further pass. A neighbour counts less the more its depth differs and not at all from
// 0.05 * z + 0.05 on: at z 10 the limit is 0.55, so a neighbour at 10.275 keeps half its gaussian
// weight. That keeps shade from leaking across edges. The centre enters with weight 1, so wsum
// can't be 0. Texels at 50000 or more are copied; the limit must stay below the 60000 cap of
// Ssao_fs for empty texels to be caught.
static const char Ssao_blur_fs[] = R"(
uniform sampler2D u_src;
uniform vec2 u_dir;
out vec4 o_color;
void main()
{
    ivec2 S = textureSize(u_src, 0);
    ivec2 p = ivec2(gl_FragCoord.xy);
    vec4 c = texelFetch(u_src, p, 0);
    float z = c.g;
    if (z >= 50000.0) {
        o_color = c;
        return;
    }
    float sum = c.r, wsum = 1.0;
    for (int i = -4; i <= 4; i++) {
        if (i == 0)
            continue;
        ivec2 q = clamp(p + ivec2(u_dir) * i, ivec2(0), S - 1);
        vec4 s = texelFetch(u_src, q, 0);
        float w = exp(-float(i * i) / 12.5) * clamp(1.0 - abs(s.g - z) / (0.05 * z + 0.05), 0.0, 1.0);
        sum += s.r * w;
        wsum += w;
    }
    o_color = vec4(sum / wsum, z, 0.0, 1.0);
}
)";

// With u_step above 1 the occlusion map is smaller than the view, and four of its texels are mixed
// by distance and by likeness of depth. For u_step 2, pixel 3 lies at 3.5 / 2 - 0.5 = 1.25: texel
// 1 weighs 0.75 and texel 2 weighs 0.25. The 0.001 keeps a usable mix where no depth matches.
// Occlusion then lowers the light row: 0.75 with u_rows 8 gives row 29. Only the difference from
// row 31 is added, so a colour without occlusion stays exact. A u_rows above 31 shows the
// occlusion itself as grey.
static const char Ssao_apply_fs[] = R"(
uniform sampler2D u_color;
uniform sampler2D u_ao;
uniform sampler2D u_depth;
uniform int u_step;
uniform float u_znear;
uniform float u_rows;
out vec4 o_color;

float similar(float zi, float z)
{
    return clamp(1.0 - abs(zi - z) / (0.05 * z + 0.05), 0.0, 1.0);
}

void main()
{
    ivec2 p = ivec2(gl_FragCoord.xy);
    vec4 c = texelFetch(u_color, p, 0);
    float depth = texelFetch(u_depth, p, 0).r;
    if (c.a < 0.5 || depth >= 1.0) {
        o_color = c;
        return;
    }
    ivec2 S = textureSize(u_ao, 0);
    float ao;
    if (u_step <= 1) {
        ao = texelFetch(u_ao, min(p, S - 1), 0).r;
    } else {
        float z = min(u_znear / (1.0 - depth), 60000.0);
        vec2 b = (vec2(p) + 0.5) / float(u_step) - 0.5;
        ivec2 b0 = ivec2(floor(b));
        vec2 f = b - floor(b);
        float sum = 0.0, wsum = 0.0;
        for (int j = 0; j < 2; j++)
            for (int i = 0; i < 2; i++) {
                vec4 s = texelFetch(u_ao, clamp(b0 + ivec2(i, j), ivec2(0), S - 1), 0);
                float w = (i == 1 ? f.x : 1.0 - f.x) * (j == 1 ? f.y : 1.0 - f.y);
                w *= 0.001 + similar(s.g, z);
                sum += s.r * w;
                wsum += w;
            }
        ao = sum / max(wsum, 1e-6);
    }
    if (u_rows > 31.0) {
        o_color = vec4(vec3(ao), c.a);
        return;
    }
    if (ao >= 0.999) {
        o_color = c;
        return;
    }
    vec3 shaded = c.rgb + light(c.rgb, 31.0 - (1.0 - ao) * u_rows) - light(c.rgb, 31.0);
    o_color = vec4(max(shaded, vec3(0.0)), c.a);
}
)";

// ---- Frame composer ----

static const char Comp_fs[] = R"(
uniform sampler2D u_frame;
uniform sampler2D u_pal;
uniform sampler2D u_view;
uniform sampler2D u_fade;
uniform sampler2D u_plut;
uniform usampler3D u_near;
uniform float u_rowk[64];
uniform sampler2D u_vpal;
uniform int u_levels;
uniform vec4 u_dst;
uniform vec2 u_fsize;
uniform vec4 u_vrect;
uniform vec2 u_vsize;
uniform int u_key;
uniform int u_vrgb;
uniform int u_ndark;
uniform vec4 u_drect[16];
uniform int u_dlevel[16];
uniform int u_filter;
uniform int u_vrad;
uniform int u_ui;
uniform sampler2D u_ref;
uniform sampler2D u_hd;
uniform sampler2D u_uplut;
uniform sampler2D u_upal;
uniform float u_desat;
uniform sampler2D u_wtab;
uniform vec4 u_vcurve[256];
out vec4 o_color;

// A build of the fixed set, made at the renderer's start, defines
// COMP_FILTER, COMP_KEY (0 no view, 1 8-bit view, 2 RGB view, whose curve
// then comes from uniforms), COMP_UI, COMP_ALLKEY (drawn only where every
// texel read is keyed), COMP_BLOCK (an RGB view of radius 1 whose taps for
// the nine frame texels lie in the 5 x 5 view texels around the centre's)
// and COMP_VRAD (the view's gaussian radius, 0 for the uniform's) and holds
// only the paths those choose; the general
// build follows the uniforms alone. A software rasteriser runs both sides of
// every branch, so the presentation draws each part of the frame with the
// build that holds only what that part needs.
#ifdef COMP_FILTER
#define FILTER COMP_FILTER
#define KEY (COMP_KEY != 0 && u_key != 0)
#define VRGB (COMP_KEY == 2)
#define UI (COMP_UI != 0 && u_ui != 0)
#define UCURVE (COMP_KEY == 2)
#if COMP_VRAD > 0
#define VRAD COMP_VRAD
#else
#define VRAD clamp(u_vrad, 0, 3)
#endif
#if defined(COMP_BLOCK) && COMP_BLOCK != 0
#define BLOCK true
#endif
#else
#define FILTER u_filter
#define KEY (u_key != 0)
#define VRGB (u_vrgb != 0)
#define UI (u_ui != 0)
#define UCURVE false
#define VRAD clamp(u_vrad, 0, 3)
#endif

#ifndef BLOCK
#define BLOCK false
#endif

ivec2 FS;

float lum(vec3 c)
{
    return dot(c, vec3(0.299, 0.587, 0.114));
}

// The gaussian's taps, the same for a whole column or row of the composed
// rectangle, looked up rather than worked out per pixel: texel 0 of an axis
// holds the frame texel under the pixel and the weights of the texels -1, 0
// and 1 from it; texels 1-2, 3-4 and 5-6 the view texel with the weights
// of the view texels -1..1 from it, then those of -3, -2, 2 and 3, for the
// frame texel -1, 0 and 1 (the position clamped into that texel). Columns in rows 0-6, rows in rows 7-13.
ivec2 WP;

vec4 wtab(int axis, int n)
{
    return texelFetch(u_wtab, ivec2(axis == 0 ? WP.x : WP.y, axis * 7 + n), 0);
}

// The view taps of one axis for the frame texel offset v: the pair of table
// texels, whose first holds the first view texel's index.
void view_taps(int axis, int v, out vec4 a, out vec4 b)
{
    a = wtab(axis, 1 + 2 * (v + 1));
    b = wtab(axis, 2 + 2 * (v + 1));
}

// The weight of the view texel i (-3..3) from the first of a pair of table
// texels a, b.
float tap_weight(vec4 a, vec4 b, int i)
{
    float w = i < 3 ? b.z : b.w;
    w = i < 2 ? a.w : w;
    w = i < 1 ? a.z : w;
    w = i < 0 ? a.y : w;
    w = i < -1 ? b.y : w;
    return i < -2 ? b.x : w;
}

int frame_index(ivec2 p)
{
    return int(texelFetch(u_frame, clamp(p, ivec2(0), FS - 1), 0).r * 255.0 + 0.5);
}

vec3 screen_pal(int c)
{
    return texelFetch(u_pal, ivec2(c & 255, 0), 0).rgb;
}

int fade(int c, int row)
{
    row = clamp(row, 0, max(u_levels - 1, 0));
    return int(texelFetch(u_fade, ivec2(c & 255, row), 0).r * 255.0 + 0.5);
}

vec3 curve(sampler2D t, vec3 c)
{
    vec3 u = (clamp(c, 0.0, 1.0) * 255.0 + 0.5) / 256.0;
    return vec3(texture(t, vec2(u.r, 0.5)).r, texture(t, vec2(u.g, 0.5)).g, texture(t, vec2(u.b, 0.5)).b);
}

// Whether the frame texel ip (inside the frame) of index c shows the view.
bool keyed_at(ivec2 ip, int c)
{
    if (!KEY || c != 255)
        return false;
    vec2 m = vec2(ip) + 0.5;
    return m.x >= u_vrect.x && m.y >= u_vrect.y && m.x < u_vrect.x + u_vrect.z && m.y < u_vrect.y + u_vrect.w;
}

bool keyed(ivec2 ip)
{
    if (!KEY)
        return false;
    ip = clamp(ip, ivec2(0), FS - 1);
    return keyed_at(ip, frame_index(ip));
}

// ---- The 3D view ----

int dark_row(vec2 fp)
{
    for (int i = 0; i < u_ndark; i++) {
        vec4 r = u_drect[i];
        if (fp.x >= r.x && fp.y >= r.y && fp.x < r.z && fp.y < r.w)
            return u_dlevel[i];
    }
    return -1;
}

// The view's size, read once a pixel.
ivec2 VS;

vec4 view_texel(ivec2 v)
{
    return texelFetch(u_view, clamp(ivec2(v.x, VS.y - 1 - v.y), ivec2(0), VS - 1), 0);
}

// The block build's 5 x 5 view texels from BLK0, read once a pixel: the
// first texel of each tap's 3 x 3 lies 0..2 texels into it.
vec4 BLK[25];
ivec2 BLK0;

void read_block(ivec2 b0)
{
    BLK0 = b0;
    for (int j = 0; j < 5; j++)
        for (int i = 0; i < 5; i++)
            BLK[j * 5 + i] = view_texel(b0 + ivec2(i, j));
}

// The weight of block column c for a 3 x 3 starting at s, its weights
// those of the view texels -1..1 in the table texel a.
float block_weight(int c, int s, vec4 a)
{
    int d = c - s;
    return d == 0 ? a.y : (d == 1 ? a.z : (d == 2 ? a.w : 0.0));
}

// The view's curve: with UCURVE the texture's linear read worked out from
// its values in u_vcurve, step for step as the sampler does it.
vec3 view_curve(vec3 c)
{
    if (!UCURVE)
        return curve(u_plut, c);
    vec3 u = (clamp(c, 0.0, 1.0) * 255.0 + 0.5) / 256.0;
    vec3 x = clamp(u * 256.0 - 0.5, 0.0, 255.0);
    vec3 f0 = floor(x);
    vec3 w = x - f0;
    ivec3 i0 = ivec3(f0), i1 = min(i0 + 1, 255);
    float r0 = u_vcurve[i0.r].r, r1 = u_vcurve[i1.r].r;
    float g0 = u_vcurve[i0.g].g, g1 = u_vcurve[i1.g].g;
    float b0 = u_vcurve[i0.b].b, b1 = u_vcurve[i1.b].b;
    return vec3(r0 + w.r * (r1 - r0), g0 + w.g * (g1 - g0), b0 + w.b * (b1 - b0));
}

vec3 view_rgb(vec3 c, int row)
{
    if (row >= 0)
        c *= u_rowk[row];
    return view_curve(c);
}

vec3 view_colour(vec4 t, int row)
{
    if (VRGB)
        return view_rgb(t.rgb, row);
    int i = int(t.r * 255.0 + 0.5);
    if (row >= 0)
        i = fade(i, row);
    return screen_pal(i);
}

// The view at frame position fp, which lies in the frame texel v (-1..1)
// from the pixel's own for the gaussian's taps.
vec3 view_at(vec2 fp, ivec2 v)
{
    vec2 vp = (fp - u_vrect.xy) / max(u_vrect.zw, vec2(1e-6)) * u_vsize;
    int row = dark_row(fp);
    vec3 c;
    if (FILTER == 1) {
        c = view_colour(view_texel(ivec2(floor(vp))), row);
    } else if (FILTER == 2) {
        vec2 p = vp - 0.5;
        ivec2 i0 = ivec2(floor(p));
        vec2 f = p - floor(p);
        vec3 a = view_colour(view_texel(i0), row), b = view_colour(view_texel(i0 + ivec2(1, 0)), row);
        vec3 d = view_colour(view_texel(i0 + ivec2(0, 1)), row), e = view_colour(view_texel(i0 + ivec2(1, 1)), row);
        c = mix(mix(a, b, f.x), mix(d, e, f.x), f.y);
    } else {
        int r = VRAD;
        vec4 ax, bx, ay, by;
        view_taps(0, v.x, ax, bx);
        view_taps(1, v.y, ay, by);
        ivec2 b = ivec2(int(ax.x), int(ay.x));
        vec3 sum = vec3(0.0);
        float wsum = 0.0;
        if (BLOCK) {
            // The same taps in the same order from the block, the texels
            // outside this tap's 3 x 3 weighted 0 (and so left out).
            ivec2 s = b - 1 - BLK0;
            float bw[5], bh[5];
            for (int k = 0; k < 5; k++) {
                bw[k] = block_weight(k, s.x, ax);
                bh[k] = block_weight(k, s.y, ay);
            }
            for (int j = 0; j < 5; j++)
                for (int i = 0; i < 5; i++) {
                    float w = bw[i] * bh[j];
                    if (w < 0.001)
                        continue;
                    sum += BLK[j * 5 + i].rgb * w;
                    wsum += w;
                }
        } else {
            for (int j = -r; j <= r; j++)
                for (int i = -r; i <= r; i++) {
                    float w = tap_weight(ax, bx, i) * tap_weight(ay, by, j);
                    if (w < 0.001)
                        continue;
                    vec4 t = view_texel(b + ivec2(i, j));
                    sum += (VRGB ? t.rgb : view_colour(t, row)) * w;
                    wsum += w;
                }
        }
        c = sum / max(wsum, 1e-6);
        if (VRGB)
            c = view_rgb(c, row);
    }
    if (u_desat > 0.0)
        c = mix(c, vec3(lum(c)), u_desat) * (1.0 - 0.15 * u_desat);
    return c;
}

// ---- Interface pictures ----

bool owned(vec4 r)
{
    return r.g >= 0.5;
}

int byte_of(float v)
{
    return int(v * 255.0 + 0.5);
}

bool ui_accepts(ivec2 ip, int c)
{
    vec4 r = texelFetch(u_ref, ip, 0);
    if (!owned(r) || byte_of(r.r) != c)
        return false;
    int differ = 0;
    for (int dy = -1; dy <= 1; dy++)
        for (int dx = -1; dx <= 1; dx++) {
            ivec2 q = ip + ivec2(dx, dy);
            if ((dx == 0 && dy == 0) || any(lessThan(q, ivec2(0))) || any(greaterThanEqual(q, FS)))
                continue;
            vec4 rq = texelFetch(u_ref, q, 0);
            if (owned(rq) && frame_index(q) != byte_of(rq.r))
                differ++;
        }
    return differ < 5;
}

vec3 ui_colour(ivec2 ip, int c)
{
    int drawn = byte_of(texelFetch(u_ref, ip, 0).b);
    vec3 col = texelFetch(u_hd, ivec2(gl_FragCoord.xy - u_dst.xy), 0).rgb;
    if (drawn != c) {
        float num = lum(texelFetch(u_upal, ivec2(c, 0), 0).rgb);
        float den = max(lum(texelFetch(u_upal, ivec2(drawn, 0), 0).rgb), 1.0 / 255.0);
        col *= num / den;
    }
    return curve(u_uplut, col);
}

// ---- Frame texels ----

// The frame texel under the pixel (the gaussian's centre tap).
ivec2 FB;

vec3 texel_colour(ivec2 ip, vec2 fp)
{
    ip = clamp(ip, ivec2(0), FS - 1);
    if (keyed(ip))
        return view_at(clamp(fp, vec2(ip), vec2(ip) + 0.999), clamp(ip - FB, ivec2(-1), ivec2(1)));
    int c = frame_index(ip);
    if (UI && ui_accepts(ip, c))
        return ui_colour(ip, c);
    return screen_pal(c);
}

void main()
{
    FS = textureSize(u_frame, 0);
    VS = textureSize(u_view, 0);
    vec2 rel = (gl_FragCoord.xy - u_dst.xy) / u_dst.zw;
    vec2 fp = vec2(rel.x, 1.0 - rel.y) * u_fsize;
    WP = ivec2(gl_FragCoord.xy - u_dst.xy);
    FB = ivec2(floor(fp));
    vec3 col;
#if defined(COMP_ALLKEY) && COMP_ALLKEY != 0
    // Drawn only where every frame texel the pixel reads is keyed: the view
    // alone, as the paths below give it there.
    if (FILTER == 1) {
        ivec2 ip = clamp(ivec2(floor(fp)), ivec2(0), FS - 1);
        col = view_at(clamp(fp, vec2(ip), vec2(ip) + 0.999), ivec2(0));
    } else {
        col = view_at(fp, ivec2(0));
    }
#else
    if (FILTER == 1) {
        col = texel_colour(ivec2(floor(fp)), fp);
    } else if (FILTER == 2) {
        vec2 p = fp - 0.5;
        ivec2 i0 = ivec2(floor(p));
        vec2 f = p - floor(p);
        ivec2 i1 = i0 + ivec2(1, 0), i2 = i0 + ivec2(0, 1), i3 = i0 + ivec2(1, 1);
        if (keyed(i0) && keyed(i1) && keyed(i2) && keyed(i3))
            col = view_at(fp, ivec2(0));
        else
            col = mix(mix(texel_colour(i0, fp), texel_colour(i1, fp), f.x),
                      mix(texel_colour(i2, fp), texel_colour(i3, fp), f.x), f.y);
    } else {
        vec4 tx = wtab(0, 0), ty = wtab(1, 0);
        ivec2 b = ivec2(int(tx.x), int(ty.x));
        FB = b;
        if (BLOCK) {
            vec4 a0, b0, a1, b1;
            view_taps(0, 0, a0, b0);
            view_taps(1, 0, a1, b1);
            read_block(ivec2(int(a0.x), int(a1.x)) - 2);
        }
        float wx[3] = float[3](tx.y, tx.z, tx.w), wy[3] = float[3](ty.y, ty.z, ty.w);
        // The frame texels of the nine taps: the others' colours summed,
        // the keyed ones (weight 0.001 or more) as bits.
        int keyed_taps = 0, nkeyed = 0;
        bool all_keyed = true;
        vec3 sum = vec3(0.0);
        float wsum = 0.0;
        for (int j = -1; j <= 1; j++)
            for (int i = -1; i <= 1; i++) {
                float w = wx[i + 1] * wy[j + 1];
                ivec2 ip = clamp(b + ivec2(i, j), ivec2(0), FS - 1);
                int c = frame_index(ip);
                bool k = keyed_at(ip, c);
                if (w >= 0.001 && !k)
                    all_keyed = false;
                if (w < 0.001)
                    continue;
                if (k) {
                    keyed_taps |= 1 << ((j + 1) * 3 + i + 1);
                    nkeyed++;
                } else {
                    sum += (UI && ui_accepts(ip, c) ? ui_colour(ip, c) : screen_pal(c)) * w;
                    wsum += w;
                }
            }
        // The view at the keyed taps (or, where every tap is keyed, at the
        // pixel): a loop, so that a group of pixels runs the view's
        // gaussian only as often as one of them has keyed taps (a software
        // rasteriser runs both sides of a branch, but not the rounds of a
        // loop that no pixel needs).
        if (KEY) {
            if (all_keyed) {
                keyed_taps = nkeyed = 0;
                sum = vec3(0.0);
                wsum = 0.0;
            }
            int rounds = all_keyed ? 1 : nkeyed;
            for (int t = 0; t < rounds; t++) {
                vec2 p = fp;
                ivec2 v = ivec2(0);
                float w = 1.0;
                if (!all_keyed) {
                    int low = keyed_taps & -keyed_taps, bit = 0;
                    for (int q = 1; q < 9; q++)
                        bit = low == 1 << q ? q : bit;
                    keyed_taps &= keyed_taps - 1;
                    int i = bit % 3 - 1, j = bit / 3 - 1;
                    w = (i < 0 ? wx[0] : (i == 0 ? wx[1] : wx[2])) * (j < 0 ? wy[0] : (j == 0 ? wy[1] : wy[2]));
                    ivec2 ip = b + ivec2(i, j), ipc = clamp(ip, ivec2(0), FS - 1);
                    p = clamp(clamp(fp, vec2(ip), vec2(ip) + 0.999), vec2(ipc), vec2(ipc) + 0.999);
                    v = clamp(ipc - FB, ivec2(-1), ivec2(1));
                }
                sum += view_at(p, v) * w;
                wsum += w;
            }
        }
        col = sum / max(wsum, 1e-6);
    }
#endif
    o_color = vec4(col, 1.0);
}
)";

// ---- Bloom and output ----

static const char Down_fs[] = R"(
uniform sampler2D u_src;
uniform vec2 u_texel;
uniform float u_thresh;
uniform float u_knee;
out vec4 o_color;
void main()
{
    vec2 uv = 4.0 * gl_FragCoord.xy * u_texel;
    vec3 c = (texture(u_src, uv + vec2(-1.0, -1.0) * u_texel).rgb + texture(u_src, uv + vec2(1.0, -1.0) * u_texel).rgb +
              texture(u_src, uv + vec2(-1.0, 1.0) * u_texel).rgb + texture(u_src, uv + vec2(1.0, 1.0) * u_texel).rgb) *
             0.25;
    float l = max(c.r, max(c.g, c.b));
    float soft = clamp(l - u_thresh + u_knee, 0.0, 2.0 * u_knee);
    soft = soft * soft / (4.0 * u_knee + 0.0001);
    o_color = vec4(c * (max(soft, l - u_thresh) / max(l, 0.0001)), 1.0);
}
)";

// One direction of a 13-tap gaussian. The taps stand half a sigma apart but at least one texel, so
// from sigma 2 up they reach 3 sigma to each side: sigma 4 gives steps of 2 and a reach of 12
// texels. BLUR_UNIT_STEP fits only a u_sigma of 2 or less, where the step is 1; with a larger one
// the weights would belong to texels farther out than those read. That build also turns u_dir into
// whole texels, so u_dir has to be a unit step along one axis. Dividing by wsum keeps the
// brightness.
static const char Blur_fs[] = R"(
uniform sampler2D u_src;
uniform vec2 u_dir;
uniform float u_sigma;
out vec4 o_color;
void main()
{
    vec2 size = vec2(textureSize(u_src, 0));
    float stp = max(u_sigma / 2.0, 1.0);
    vec3 sum = vec3(0.0);
    float wsum = 0.0;
    for (int i = -6; i <= 6; i++) {
        float x = float(i) * stp;
        float w = exp(-x * x / (2.0 * u_sigma * u_sigma));
#ifdef BLUR_UNIT_STEP
        // A build for a step of one texel: every tap is a texel's centre,
        // where the filtered read is the texel itself.
        sum += texelFetch(u_src, clamp(ivec2(gl_FragCoord.xy) + ivec2(u_dir) * i, ivec2(0), ivec2(size) - 1), 0).rgb * w;
#else
        sum += texture(u_src, (gl_FragCoord.xy + u_dir * x) / size).rgb * w;
#endif
        wsum += w;
    }
    o_color = vec4(sum / wsum, 1.0);
}
)";

// Mode 1 adds the bloom, mode 2 imitates a tube screen, and other values copy the source. In mode
// 2 the brightness falls with the distance from the middle of a frame row: d runs from -0.5 to
// 0.5, so 4 * d * d reaches 1 at the row's edge, where u_scan 0.4 leaves 0.6. The row is counted
// from the top, hence the 1.0 - rel.y. The mask leaves one channel full per pixel and shifts every
// two lines: pixel (0, 0) keeps red, (0, 2) keeps blue. u_beam is a divisor and must not be 0.
static const char Final_fs[] = R"(
uniform sampler2D u_src;
uniform sampler2D u_bloom;
uniform vec4 u_dst;
uniform vec2 u_fsize;
uniform int u_mode;
uniform float u_bloom_k;
uniform float u_beam;
uniform float u_gamma;
uniform float u_scan;
uniform float u_mask;
uniform float u_gain;
out vec4 o_color;
// A build with FINAL_MODE defined holds only that mode's path.
#ifdef FINAL_MODE
#define MODE FINAL_MODE
#else
#define MODE u_mode
#endif
void main()
{
    vec2 rel = gl_FragCoord.xy - u_dst.xy;
    ivec2 p = ivec2(rel);
    ivec2 S = textureSize(u_src, 0);
    vec3 bloom = texture(u_bloom, rel / u_dst.zw).rgb;
    vec3 src = texelFetch(u_src, clamp(p, ivec2(0), S - 1), 0).rgb;
    vec3 c;
    if (MODE == 1) {
        c = src + bloom * u_bloom_k;
    } else if (MODE == 2) {
        vec3 sum = vec3(0.0);
        float wsum = 0.0;
        for (int i = -4; i <= 4; i++) {
            float w = exp(-float(i * i) / (2.0 * u_beam * u_beam));
            sum += texelFetch(u_src, clamp(p + ivec2(i, 0), ivec2(0), S - 1), 0).rgb * w;
            wsum += w;
        }
        c = pow(sum / wsum, vec3(u_gamma));
        float row = (1.0 - rel.y / u_dst.w) * u_fsize.y;
        float d = fract(row) - 0.5;
        c *= 1.0 - u_scan * 4.0 * d * d;
        int full = (p.x + 2 * ((p.y / 2) & 1)) % 3;
        vec3 mask = vec3(1.0 - u_mask);
        mask[full] = 1.0;
        c = c * mask * u_gain + bloom * u_bloom_k;
    } else {
        c = src;
    }
    o_color = vec4(c, 1.0);
}
)";

// ---- Interface pictures ----

static const char Ui_vs[] = GLSL_VERSION R"(
uniform vec4 u_rect;
uniform vec4 u_uv;
out vec2 v_uv;
void main()
{
    vec2 t = vec2(float(gl_VertexID & 1), float((gl_VertexID >> 1) & 1));
    gl_Position = vec4(mix(u_rect.xy, u_rect.zw, t), 0.0, 1.0);
    v_uv = mix(u_uv.xy, u_uv.zw, t);
}
)";

// The texture's alpha is passed on as it is, so how a picture covers what lies under it is up to
// the blend state at the draw. Ui_vs makes the corners from vertex numbers 0 to 3 in the order
// (0,0), (1,0), (0,1), (1,1), which suits a triangle strip and needs no vertex buffer.
static const char Ui_fs[] = R"(
uniform sampler2D u_tex;
in vec2 v_uv;
out vec4 o_color;
void main()
{
    o_color = texture(u_tex, v_uv);
}
)";

// Stands in for a fragment body when Broken_prog names the program being built. The words are not
// valid GLSL, so the compile step fails and the build takes the same path as a real shader error:
// log, clean up, give 0.
static const char Broken_fs[] = "void main() { this does not compile }\n";

// ---- Program table ----

#define GPU_UNIFORM_NAME(id, name) name,
// The macro drops each entry's id and keeps its name, in the order of the list. The position in
// this array is therefore the index in the location array that gpu_program_uniforms fills. Adding
// or moving an entry in the list moves both together; writing a name here by hand would shift the
// locations after it.
static const char *const Scene_names[] = {GPU_SCENE_UNIFORMS(GPU_UNIFORM_NAME)};
// The longest of the name lists: the static_assert below ties its length to GPU_MAX_UNIFORMS.
static const char *const Comp_names[] = {GPU_COMP_UNIFORMS(GPU_UNIFORM_NAME)};
static const char *const Down_names[] = {GPU_DOWN_UNIFORMS(GPU_UNIFORM_NAME)};
static const char *const Blur_names[] = {GPU_BLUR_UNIFORMS(GPU_UNIFORM_NAME)};
static const char *const Final_names[] = {GPU_FINAL_UNIFORMS(GPU_UNIFORM_NAME)};
static const char *const Ui_names[] = {GPU_UI_UNIFORMS(GPU_UNIFORM_NAME)};
static const char *const Ssao_z_names[] = {GPU_SSAO_Z_UNIFORMS(GPU_UNIFORM_NAME)};
static const char *const Ssao_names[] = {GPU_SSAO_UNIFORMS(GPU_UNIFORM_NAME)};
static const char *const Ssao_blur_names[] = {GPU_SSAO_BLUR_UNIFORMS(GPU_UNIFORM_NAME)};
// Programs with the palette helpers also need the helpers' uniforms set before a draw, since
// light() reads the lookup textures, u_levels and u_rowk.
static const char *const Ssao_apply_names[] = {GPU_SSAO_APPLY_UNIFORMS(GPU_UNIFORM_NAME)};
#undef GPU_UNIFORM_NAME

// A program: its vertex source, its fragment body (after the version line
// and, with helpers, the palette helpers) and its uniform names.
struct gpu_prog_def {
    // vs is a complete source with its own version line. fs has none, because GLSL wants #version
    // ahead of everything else and the defines and helpers have to go between it and the body.
    const char *vs, *fs;
    // True for a body that calls vpal, fade, nearest, light or lum without defining them. Comp_fs
    // defines its own fade and lum and declares the same samplers, so it must stay false there:
    // with the helpers in front, the functions would be defined twice and the compile would fail.
    bool helpers;
    // Points at one of the static name arrays above, so it stays valid for the whole run and
    // nobody frees it.
    const char *const *names;
    // Worked out with sizeof in GPU_PROG_DEF, which gives the right number only because the macro
    // is handed the array itself and not a pointer to it.
    int count;
};

// The macro of one program's row, on one line as the rows it builds.
// clang-format off
#define GPU_PROG_DEF(vs, fs, helpers, names) {vs, fs, helpers, names, (int)(sizeof names / sizeof names[0])}
// clang-format on
static const gpu_prog_def Prog_defs[GPU_PROG_COUNT] = {
    GPU_PROG_DEF(Scene_vs, Scene_fs, true, Scene_names),
    GPU_PROG_DEF(Comp_vs, Comp_fs, false, Comp_names),
    GPU_PROG_DEF(Fullscreen_vs, Down_fs, false, Down_names),
    GPU_PROG_DEF(Fullscreen_vs, Blur_fs, false, Blur_names),
    GPU_PROG_DEF(Fullscreen_vs, Final_fs, false, Final_names),
    GPU_PROG_DEF(Ui_vs, Ui_fs, false, Ui_names),
    GPU_PROG_DEF(Fullscreen_vs, Ssao_z_fs, false, Ssao_z_names),
    GPU_PROG_DEF(Fullscreen_vs, Ssao_fs, false, Ssao_names),
    GPU_PROG_DEF(Fullscreen_vs, Ssao_blur_fs, false, Ssao_blur_names),
    GPU_PROG_DEF(Fullscreen_vs, Ssao_apply_fs, true, Ssao_apply_names),
};
#undef GPU_PROG_DEF

// Room for GPU_MAX_UNIFORMS locations is enough for both programs named here. The composer's count
// has to be equal, not just smaller, so a uniform added to or taken from its list stops the
// compile until the constant is changed with it.
static_assert(SCENE_U_COUNT <= GPU_MAX_UNIFORMS && COMP_U_COUNT == GPU_MAX_UNIFORMS, "uniform room");

// GPU_PROG_COUNT is one past the last row of Prog_defs, so at the start it matches no program and
// every build uses its real body.
static int Broken_prog = GPU_PROG_COUNT;

// Makes later builds of one program fail on purpose, to exercise the path where a build gives 0.
// One id is held at a time, so a second call replaces the first. Programs already linked keep
// working, as the id is looked at only when a source is put together.
void gpu_shaders_break(gpu_prog_id id)
{
    Broken_prog = id;
}

// Counts the closing zero too, so 1023 bytes of text fit. GL cuts a longer log to the size it is
// given.
static const int LOG_MAX = 1024;

// Logs up to LOG_MAX - 1 bytes of a shader's or a program's info log, its
// closing newlines left out, with the message's format.
typedef void(APIENTRYP gpu_info_log_fn)(GLuint, GLsizei, GLsizei *, GLchar *);

// The getters for shader logs and program logs have the same signature, so one routine serves both
// through the pointer. APIENTRYP carries the calling convention GL functions use on the platform,
// and a plain function pointer could differ from it. The format needs exactly one %s. The object
// must still exist, so callers report before they delete it.
static void report_info_log(gpu_info_log_fn get_log, GLuint object, const char *format)
{
    char log[LOG_MAX];
    // Stays 0 if the call stores no length, and the message then ends in an empty text instead of
    // stray bytes from the stack.
    GLsizei len = 0;
    get_log(object, LOG_MAX, &len, log);
    // The length comes from the driver and is used as an index below, so it is brought into 0 to
    // LOG_MAX - 1 first. A reported 1500 becomes 1023, the last element of the array.
    if (len < 0)
        len = 0;
    if (len > LOG_MAX - 1)
        len = LOG_MAX - 1;
    // Ends the text at the bounded length, whatever the driver wrote behind it.
    log[len] = 0;
    // Takes off any mix of closing line ends, so "error\r\n\n" becomes "error"; the formats bring
    // their own newline. Testing len first keeps a log made only of newlines from reading before
    // the array.
    while (len > 0 && (log[len - 1] == '\n' || log[len - 1] == '\r'))
        log[--len] = 0;
    // The log goes in as an argument and not as the format, so a percent sign in the driver's text
    // is printed as it is.
    plat_log_error(format, log);
}

// Creates, sources and compiles one shader; on failure logs
// "GPU: shader error: <log>" and gives 0.
static GLuint gpu_compile_shader(GLenum stage, const char *source)
{
    // A 0 here means that GL made no object, so there is no info log to read and the function
    // returns without a message.
    GLuint s = qglCreateShader(stage);
    if (!s)
        return 0;
    // One string with no length array, so GL reads up to the closing zero. It copies the text
    // during the call, and the caller's buffer may go away afterwards.
    qglShaderSource(s, 1, &source, nullptr);
    qglCompileShader(s);
    // Starts as failure, so a status query that stores nothing is not taken for a successful
    // compile. glCompileShader itself returns nothing; the status is the only answer.
    GLint ok = 0;
    qglGetShaderiv(s, GL_COMPILE_STATUS, &ok);
    if (ok)
        return s;
    // Has to come before the delete, because the log belongs to the shader object.
    report_info_log(qglGetShaderInfoLog, s, "GPU: shader error: %s\n");
    qglDeleteShader(s);
    return 0;
}

// The programs linked so far and the time their builds took.
static int Builds;
// Nanoseconds, added up over the whole run. Both totals grow for a build that fails as well, since
// gpu_link_program updates them whatever the result.
static uint64_t Build_ns;

// Gives the number of builds and, if seconds is not null, their total time: 2500000000 ns are
// stored as 2.5. The totals are not reset by reading, so the cost of one stretch of work is the
// difference between two calls.
int gpu_program_builds(double *seconds)
{
    if (seconds)
        *seconds = (double)Build_ns / 1e9;
    return Builds;
}

// Does the work of gpu_link_program without the timing. Keeping it apart lets each early return
// below still pass through the one place that counts time and builds.
static GLuint link_program(const char *vertex_source, const char *fragment_source)
{
    GLuint vs = gpu_compile_shader(GL_VERTEX_SHADER, vertex_source);
    // The fragment stage is not tried once the vertex stage has failed: the program can't be
    // linked any more, and one error in the log is enough.
    GLuint fs = vs ? gpu_compile_shader(GL_FRAGMENT_SHADER, fragment_source) : 0;
    if (!vs || !fs) {
        // Only the vertex shader can be left over here. The fragment shader is compiled only when
        // vs exists, so if this branch is taken fs is 0.
        if (vs)
            qglDeleteShader(vs);
        return 0;
    }
    // Creating the program can fail too. The steps that need it are skipped then, but control
    // still runs on to the deletes below, so that neither shader is leaked.
    GLuint p = qglCreateProgram();
    if (p) {
        qglAttachShader(p, vs);
        qglAttachShader(p, fs);
        qglLinkProgram(p);
    }
    // A shader attached to a program is only marked here and goes when the program is deleted, so
    // the linked program is not harmed. When no program was made, the shaders are attached to
    // nothing and go at once.
    qglDeleteShader(vs);
    qglDeleteShader(fs);
    // Tested after the deletes and not right after the creation, as a return up there would leave
    // both shaders behind.
    if (!p)
        return 0;
    // As with compiling, linking reports only through a status. Stages that compile alone can
    // still fail here, for instance when an input of the fragment shader has no matching output in
    // the vertex shader.
    GLint ok = 0;
    qglGetProgramiv(p, GL_LINK_STATUS, &ok);
    if (ok)
        return p;
    // The program's log is read while the program still exists; the delete after it means that a
    // caller who gets 0 has nothing to free.
    report_info_log(qglGetProgramInfoLog, p, "GPU: link error: %s\n");
    qglDeleteProgram(p);
    return 0;
}

// Compiles both stages and links them; 0 when either stage fails or the link
// fails ("GPU: link error: <log>"). The shaders are deleted either way.
static GLuint gpu_link_program(const char *vertex_source, const char *fragment_source)
{
    // The span covers both compiles, the link and the status queries, so it also holds the time
    // spent waiting for the driver's answer.
    uint64_t t0 = SDL_GetTicksNS();
    GLuint p = link_program(vertex_source, fragment_source);
    Build_ns += SDL_GetTicksNS() - t0;
    // Counted without a look at p, so the number is of builds tried. An average taken from it and
    // Build_ns includes the failed ones.
    Builds++;
    return p;
}

// Puts the fragment source together as version line, defines, helpers, body. The parts are joined
// without a separator, so each define needs its own closing newline, as in "#define
// BLUR_UNIT_STEP\n"; otherwise the next line of source would become part of it. defines must not
// be null. It reaches the fragment stage only, the vertex source being used as it stands. The
// caller owns the returned program.
GLuint gpu_build_program_with(gpu_prog_id id, const char *defines)
{
    // The id is used as an index without a range test, so it must be below GPU_PROG_COUNT, and the
    // rows of Prog_defs must stand in the order of gpu_prog_id.
    const gpu_prog_def &d = Prog_defs[id];
    std::string fs = GLSL_VERSION;
    fs += defines;
    // Goes after the defines and before the body, as GLSL needs a function declared ahead of its
    // first call.
    if (d.helpers)
        fs += Palette_helpers;
    // Only the body is exchanged for the broken one. Version line, defines, helpers and vertex
    // shader stay real, so the failure shows up in the fragment compile.
    fs += id == Broken_prog ? Broken_fs : d.fs;
    // The pointer from c_str holds as long as fs does, which is enough because GL has copied the
    // text by the time the call returns.
    return gpu_link_program(d.vs, fs.c_str());
}

// Runs through gpu_build_program_with, so the helpers, the deliberate breaking and the build
// totals apply here in the same way.
GLuint gpu_build_program(gpu_prog_id id)
{
    return gpu_build_program_with(id, "");
}

// Fills locs in the order of the program's name list, so locs needs room for that program's whole
// count. Locations belong to one linked program: after a rebuild, or for another build of the same
// id, they have to be fetched again.
int gpu_program_uniforms(gpu_prog_id id, GLuint program, GLint *locs)
{
    const gpu_prog_def &d = Prog_defs[id];
    // A program of 0 fills the array with -1. GL gives -1 as well for a name that isn't an active
    // uniform, such as u_mode in a SCENE_BUILD program, where it is a constant. Setting a uniform
    // at -1 is ignored by GL, so callers can set the full list for any build.
    for (int i = 0; i < d.count; i++)
        locs[i] = program ? qglGetUniformLocation(program, d.names[i]) : -1;
    // The number of entries written, the ones holding -1 included; it is not the number of
    // uniforms found.
    return d.count;
}

// The reverse of the location order: the name at index is the one whose location
// gpu_program_uniforms puts in locs[index]. The text is a string constant and must not be freed.
const char *gpu_uniform_name(gpu_prog_id id, int index)
{
    const gpu_prog_def &d = Prog_defs[id];
    // Both ends are tested, so a loop can count up from 0 until it gets null. With 5 names, index
    // 4 gives the last and 5 gives null.
    return index >= 0 && index < d.count ? d.names[index] : nullptr;
}
