// Writers of EGG archives and polygon-model records for tests and the fixture.
#include "tests/support/writers/egg_writer.h"

#include <cmath>
#include <cstdio>

#include "engine/2d/gr.h"

#include "tests/support/writers/bytes.h"
#include "tests/support/writers/frontend_writers.h"
#include "tests/support/writers/gr_writers.h"
#include "tests/support/writers/packer.h"
#include "tests/support/writers/polymodel_writer.h"

static egg_model_spec egg_arm_spec(const std::string &name, fix blade, fix width, fix reach, fix hand_x = F1_0 / 2);

static void vec(ByteWriter &w, const fix_vector &v)
{
    w.i32(v.x).i32(v.y).i32(v.z);
}

static fix_vector at_or_zero(const std::vector<fix_vector> &v, size_t i)
{
    return i < v.size() ? v[i] : fix_vector{0, 0, 0};
}

std::vector<uint8_t> egg_model_spec::record(int32_t data_offset) const
{
    ByteWriter w;
    w.i32(n_models_override >= 0 ? n_models_override : n_models);
    w.i32(size_override >= 0 ? size_override : (int32_t)code.size());
    vec(w, mins);
    vec(w, maxs);
    w.i32(rad).i32(textures).i32(first_texture).i32(0).i32(0);
    w.i32(frames_override != INT32_MIN ? frames_override : frames);
    w.i32(data_offset);
    w.u8(flags);
    w.fixed_str(name, 13);
    w.u8(0).u8(0).i16(0);
    w.zeros(24); // extra points
    for (size_t i = 0; i < 4; i++)
        w.i16(i < strike_frames.size() ? strike_frames[i] : 0);
    for (size_t i = 0; i < 8; i++) // animation speeds
        w.i32(i < anim_speeds.size() ? anim_speeds[i] : 0);
    for (size_t i = 0; i < 19; i++)
        w.i32(i < state_times.size() ? state_times[i] : 0);
    return w.b;
}

static std::vector<size_t> sizes_of(const egg_model_spec &s)
{
    size_t n = (size_t)s.n_models, f = (size_t)s.frames;
    return {s.code.size(),
            4 * n,
            12 * n,
            12 * n,
            12 * n,
            4 * n,
            n,
            12 * n,
            12 * n,
            12 * (f + 1),
            12 * (f + 1),
            f ? 6 * n * f : 0,
            84 * f,
            (s.flags & 1) ? 20 * (f + 1) : 0,
            (s.flags & 8) ? 20 * f : 0,
            (s.flags & 2) ? 16 * f : 0,
            (s.flags & 4) ? 16 * f : 0,
            n * (n + 1),
            n};
}

size_t egg_model_spec::array_offset(int a) const
{
    std::vector<size_t> s = sizes_of(*this);
    size_t off = 0;
    for (int i = 0; i < a - 1; i++)
        off += s[(size_t)i];
    return off;
}

std::vector<uint8_t> egg_model_spec::data() const
{
    size_t n = (size_t)n_models, f = (size_t)frames;
    ByteWriter w;
    w.bytes(code);
    for (size_t i = 0; i < n; i++)
        w.i32(i < sm_data.size() ? sm_data[i] : 0);
    for (size_t i = 0; i < n; i++)
        vec(w, at_or_zero(sm_offset, i));
    w.zeros(24 * n); // normals and points
    for (size_t i = 0; i < n; i++)
        w.i32(F1_0);
    for (size_t i = 0; i < n; i++)
        w.u8(i < sm_parent.size() ? sm_parent[i] : 0);
    for (size_t i = 0; i < n; i++)
        vec(w, at_or_zero(sm_min, i));
    for (size_t i = 0; i < n; i++)
        vec(w, at_or_zero(sm_max, i));
    for (size_t i = 0; i <= f; i++)
        vec(w, i < frame_mins.size() ? frame_mins[i] : mins);
    for (size_t i = 0; i <= f; i++)
        vec(w, i < frame_maxs.size() ? frame_maxs[i] : maxs);
    if (f) {
        for (size_t i = 0; i < f * n; i++) {
            fix_angles a = i < angles.size() ? angles[i] : fix_angles{0, 0, 0};
            w.i16(a.p).i16(a.b).i16(a.h);
        }
    }
    w.zeros(84 * f);
    if (flags & 1) {
        for (size_t i = 0; i <= f; i++)
            vec(w, at_or_zero(body_center, i));
        for (size_t i = 0; i <= f; i++)
            w.i32(body_height);
        for (size_t i = 0; i <= f; i++)
            w.i32(body_radius);
    }
    if (flags & 8)
        w.zeros(20 * f);
    if (flags & 2) {
        for (size_t i = 0; i < f; i++)
            vec(w, at_or_zero(weapon_center, i));
        for (size_t i = 0; i < f; i++)
            w.i32(i < weapon_radius.size() ? weapon_radius[i] : 0);
    }
    if (flags & 4)
        w.zeros(16 * f);
    for (size_t s = 0; s < n; s++)
        for (size_t k = 0; k < n; k++) {
            int c = 255;
            if (s < children.size() && k < children[s].size())
                c = children[s][k];
            w.u8((uint32_t)c);
        }
    w.zeros(n);
    for (size_t i = 0; i < n; i++)
        w.u8(i < sm_flags.size() ? sm_flags[i] : 0);
    return w.b;
}

EggWriter &EggWriter::bitmap(const std::string &name, int w, int h, const std::vector<uint8_t> &pixels, bool rle,
                             uint8_t flags)
{
    egg_bitmap b;
    b.name = name;
    b.w = w;
    b.h = h;
    b.flags = (uint8_t)(flags | (rle ? 8 : 0));
    // The colour a distant or small picture is drawn flat in: its first
    // pixel that shows (never a transparent one; 0 when none shows).
    b.avg = 0;
    for (uint8_t p : pixels)
        if (p != TRANSPARENCY_COLOR && p != SUPER_TRANSPARENCY_COLOR) {
            b.avg = p;
            break;
        }
    b.data = rle ? gr_rle_block(pixels.data(), w, h) : pixels;
    bitmaps.push_back(b);
    return *this;
}

EggWriter &EggWriter::sound(const std::string &name, const std::vector<uint8_t> &data)
{
    egg_sound s;
    s.name = name;
    s.data = data;
    sounds.push_back(s);
    return *this;
}

EggWriter &EggWriter::model(const egg_model_spec &spec)
{
    egg_model m;
    m.spec = spec;
    models.push_back(m);
    return *this;
}

std::vector<uint8_t> EggWriter::build() const
{
    ByteWriter area;
    std::vector<int64_t> boff, soff, moff;
    std::vector<std::vector<uint8_t>> mdata;
    for (const egg_bitmap &b : bitmaps) {
        boff.push_back(b.offset >= 0 ? b.offset : (int64_t)area.size());
        area.bytes(b.data);
    }
    for (const egg_sound &s : sounds) {
        soff.push_back(s.offset >= 0 ? s.offset : (int64_t)area.size());
        area.bytes(s.data);
    }
    for (const egg_model &m : models) {
        moff.push_back(m.offset >= 0 ? m.offset : (int64_t)area.size());
        area.bytes(m.raw_data.empty() ? m.spec.data() : m.raw_data);
    }
    ByteWriter w;
    w.i32((int32_t)bitmaps.size()).i32((int32_t)sounds.size()).i32((int32_t)models.size());
    for (size_t i = 0; i < bitmaps.size(); i++) {
        const egg_bitmap &b = bitmaps[i];
        w.fixed_str(b.name, 8);
        w.u8((uint32_t)(b.dflags | (b.w >= 256 ? 0x80 : 0)));
        w.u8((uint32_t)(b.w & 255)).u8((uint32_t)b.h).u8(b.flags).u8(b.avg);
        w.i32((int32_t)boff[i]);
    }
    for (size_t i = 0; i < sounds.size(); i++) {
        const egg_sound &s = sounds[i];
        w.fixed_str(s.name, 8);
        w.i32(0);
        w.i32((int32_t)(s.length >= 0 ? s.length : (int64_t)s.data.size()));
        w.i32((int32_t)soff[i]);
        if (sound_header == 24)
            w.i32(0);
    }
    for (size_t i = 0; i < models.size(); i++)
        w.bytes(models[i].spec.record((int32_t)moff[i]));
    w.bytes(area.b);
    return w.b;
}

std::vector<uint8_t> egg_acm_stream(int32_t samples, int channels, int rate, int packed, size_t extra)
{
    ByteWriter w;
    w.u32(0x01032897).i32(samples).u16((uint32_t)channels).u16((uint32_t)rate).u16((uint32_t)packed);
    w.zeros(extra);
    return w.b;
}

egg_model_spec egg_cube_spec(const std::string &name, fix h, int tex)
{
    egg_model_spec s;
    s.name = name;
    s.code = pm_cube_model(h, tex);
    s.textures = tex + 1;
    s.rad = h * 2;
    s.mins = {-h, -h, -h};
    s.maxs = {h, h, h};
    return s;
}

// A box of points first.. first+7 with its six faces in texture tex.
static void box(PolyModelWriter &m, int first, fix_vector lo, fix_vector hi, int tex)
{
    std::vector<fix_vector> p;
    for (int i = 0; i < 8; i++)
        p.push_back({(i & 1) ? hi.x : lo.x, (i & 2) ? hi.y : lo.y, (i & 4) ? hi.z : lo.z});
    m.defp_start(first, p);
    struct face {
        fix_vector n;
        int v[4];
    };
    const face faces[6] = {
        {{0, 0, -F1_0}, {2, 3, 1, 0}}, {{0, 0, F1_0}, {7, 6, 4, 5}}, {{-F1_0, 0, 0}, {6, 2, 0, 4}},
        {{F1_0, 0, 0}, {3, 7, 5, 1}},  {{0, F1_0, 0}, {6, 7, 3, 2}}, {{0, -F1_0, 0}, {0, 1, 5, 4}},
    };
    const pm_uvl uv[4] = {{0, 0, F1_0}, {F1_0, 0, F1_0}, {F1_0, F1_0, F1_0}, {0, F1_0, F1_0}};
    for (const face &f : faces) {
        fix_vector c = p[(size_t)f.v[0]];
        m.tmappoly(c, f.n, tex, {first + f.v[0], first + f.v[1], first + f.v[2], first + f.v[3]},
                   {uv[0], uv[1], uv[2], uv[3]});
    }
    m.end();
}

egg_model_spec egg_jointed_spec(const std::string &name, int frames)
{
    const fix F = F1_0;
    egg_model_spec s;
    s.name = name;
    s.n_models = 3;
    PolyModelWriter m;
    // The whole model: each part through a call (the arms at their pivots).
    size_t c0 = m.subcall(0, {0, 0, 0});
    size_t c1 = m.subcall(1, {F, F / 2, 0});
    size_t c2 = m.subcall(2, {-F, F / 2, 0});
    m.end();
    size_t b0 = m.pos();
    box(m, 0, {-F / 2, -F, -F / 2}, {F / 2, F, F / 2}, 0);
    size_t b1 = m.pos();
    box(m, 8, {0, -F / 8, -F / 8}, {F, F / 8, F / 8}, 1);
    size_t b2 = m.pos();
    box(m, 16, {-F, -F / 8, -F / 8}, {0, F / 8, F / 8}, 1);
    m.sub_target(c0, b0);
    m.sub_target(c1, b1);
    m.sub_target(c2, b2);
    s.code = m.bytes();
    s.sm_data = {(int32_t)b0, (int32_t)b1, (int32_t)b2};
    s.sm_offset = {{0, 0, 0}, {F, F / 2, 0}, {-F, F / 2, 0}};
    s.sm_parent = {0, 0, 0};
    s.sm_min = {{-F / 2, -F, -F / 2}, {0, -F / 8, -F / 8}, {-F, -F / 8, -F / 8}};
    s.sm_max = {{F / 2, F, F / 2}, {F, F / 8, F / 8}, {0, F / 8, F / 8}};
    s.children = {{1, 2}, {}, {}};
    s.sm_flags = {0, 0, 0x10};
    s.frames = frames;
    s.flags = 1;
    for (int f = 0; f < frames; f++) {
        s.angles.push_back({0, 0, 0});
        s.angles.push_back({0, (fixang)(f * 0x800), 0});
        s.angles.push_back({0, (fixang)(-f * 0x800), 0});
    }
    for (int f = 0; f <= frames; f++)
        s.body_center.push_back({0, (fix)(f * F / 16), 0});
    s.textures = 2;
    s.rad = 2 * F;
    s.mins = {-2 * F, -F, -F};
    s.maxs = {2 * F, F, F};
    return s;
}

// A first-person arm model of 192 frames: a forearm with a weapon
// sub-model (flag 4) of the blade's length and width that swings from right
// to left through the attack states, strike frames 52, 68, 116 and 132, one
// second a state, and a weapon sphere `reach` units ahead of the body's
// base point and a unit lower at the strike. The hand sits hand_x to the
// right (a thin sword's nearer the middle makes the view shift it).
static egg_model_spec egg_arm_spec(const std::string &name, fix blade, fix width, fix reach, fix hand_x)
{
    const fix F = F1_0;
    const int frames = 192;
    egg_model_spec s;
    s.name = name;
    s.n_models = 2;
    // The forearm from below right of the eye forward to the hand, the
    // weapon from the hand forward. The arm view draws the model 4.28 units
    // below the eye of the fixture's player (eye offset 5.5).
    const fix_vector lo{F, 2 * F + 3 * F / 5, 3 * F / 2}, hi{F + 2 * F / 5, 3 * F, 5 * F / 2};
    const fix_vector hand{F / 2 + hand_x, 2 * F + 4 * F / 5, 5 * F / 2};
    PolyModelWriter m;
    size_t c0 = m.subcall(0, {0, 0, 0});
    size_t c1 = m.subcall(1, hand);
    m.end();
    size_t b0 = m.pos();
    box(m, 0, lo, hi, 0);
    size_t b1 = m.pos();
    box(m, 8, {-width / 2, -width / 2, 0}, {width / 2, width / 2, blade}, 0);
    m.sub_target(c0, b0);
    m.sub_target(c1, b1);
    s.code = m.bytes();
    s.sm_data = {(int32_t)b0, (int32_t)b1};
    s.sm_offset = {{0, 0, 0}, hand};
    s.sm_parent = {0, 0};
    s.sm_min = {lo, {-width / 2, -width / 2, 0}};
    s.sm_max = {hi, {width / 2, width / 2, blade}};
    s.children = {{1}, {}};
    s.sm_flags = {0, 4};
    s.frames = frames;
    s.flags = 1 | 2;
    // Attack states (frames 44-75 and 108-139): the weapon turns from the
    // right to the left and its sphere sweeps ahead, farthest at the strike.
    auto swing = [](int f) -> double {
        for (int first : {44, 60, 108, 124})
            if (f >= first && f < first + 16)
                return (f - first) / 15.0;
        return -1;
    };
    for (int f = 0; f < frames; f++) {
        double t = swing(f);
        fixang heading = t < 0 ? (fixang)0 : (fixang)(int)(0x1800 - t * 0x3000);
        s.angles.push_back({0, 0, 0});
        s.angles.push_back({(fixang)(t < 0 ? -0x800 : 0), 0, heading});
        double near = 1.0, k = t < 0 ? 0 : 1 - std::fabs(t * 15 - 8) / 8;
        double ahead = near + (reach / 65536.0 - near) * k;
        double side = t < 0 ? 0.5 : 1.5 - 3 * t;
        s.weapon_center.push_back({(fix)(side * F), (fix)(-k * F), (fix)(ahead * F)});
        s.weapon_radius.push_back(F + F / 2);
    }
    // The body the walk takes from the arm model: a radius of 2.5 and a
    // height of 6.25, the walk's own sizes without one.
    for (int f = 0; f <= frames; f++)
        s.body_center.push_back({0, 0, 0});
    s.body_height = 0x64000;
    s.body_radius = 0x50000;
    s.strike_frames = {52, 68, 116, 132};
    s.state_times.assign(19, F);
    s.textures = 1;
    s.rad = blade + 5 * F;
    s.mins = {-blade, 2 * F, 0};
    s.maxs = {blade, 4 * F, blade + 2 * F};
    return s;
}

EggWriter egg_fixture_player_archive(const std::string &archive)
{
    const fix F = F1_0;
    EggWriter egg;
    // The arms' skin: bands of tan and brown (no key colour).
    std::vector<uint8_t> skin(64 * 64);
    for (int y = 0; y < 64; y++)
        for (int x = 0; x < 64; x++)
            skin[(size_t)(y * 64 + x)] = (uint8_t)((y / 8) & 1 ? 164 : 121);
    egg.bitmap(archive + "arm", 64, 64, skin);
    egg.model(egg_arm_spec(archive + "__p.pof", F / 2, F / 2, F + F / 2));
    egg.model(egg_arm_spec(archive + "g_p.pof", 2 * F, F / 4, 2 * F));
    egg.model(egg_arm_spec(archive + "h_p.pof", 3 * F, F / 3, 2 * F + F / 2));
    egg.model(egg_arm_spec(archive + "t_p.pof", 3 * F, F / 8, 2 * F + F / 2, 0));
    return egg;
}

// The fixture level's wall textures (no texel of the palette colour
// closest to black, index 0), a sign overlay, a glass overlay, a wall of
// effect colours and the frames of a fireball clip.
std::vector<uint8_t> egg_fixture_texture(const std::string &name)
{
    std::vector<uint8_t> t(64 * 64);
    for (int y = 0; y < 64; y++)
        for (int x = 0; x < 64; x++) {
            uint8_t c = 0;
            if (name == "wall01") { // also the door's frames
                c = ((x / 8 + y / 8) & 1) ? 20 : 40;
            } else if (name == "stone01") {
                bool mortar = x % 16 == 0 || y % 16 == 0;
                c = mortar ? 172 : ((x / 16 + y / 16) & 1) ? 87 : 130;
                if (!mortar && (x * 7 + y * 3) % 11 == 0)
                    c = 129;
            } else if (name == "brick01") {
                int row = y / 8, shift = (row & 1) * 8;
                bool mortar = y % 8 == 0 || (x + shift) % 16 == 0;
                c = mortar ? 201 : (((x + shift) / 16 + row) & 1) ? 180 : 144;
            } else if (name == "floor01") {
                c = x % 16 == 0 || (y * 5 + x) % 13 == 0 ? 92 : ((x / 16) & 1) ? 134 : 98;
            } else if (name == "sign01") {
                // An arrow to the right on a clear ground: its turn shows.
                int dy = y > 32 ? y - 32 : 32 - y;
                bool shaft = x >= 10 && x < 40 && dy <= 4;
                bool head = x >= 40 && x < 56 && dy <= 56 - x;
                c = shaft || head ? 210 : 255;
                if ((shaft || head) && (dy == 4 || dy == 56 - x || x == 10))
                    c = 174;
            } else if (name == "glass01") {
                bool frame = x < 6 || x >= 58 || y < 6 || y >= 58 || x == 31 || x == 32 || y == 31 || y == 32;
                c = frame ? 172 : ((x / 4 + y / 4) & 1) ? 111 : 190;
            } else if (name == "energy01") {
                c = ((x + y) / 8) % 3 == 0 ? (y & 1 ? 78 : 79) : 24;
            }
            t[(size_t)(y * 64 + x)] = c;
        }
    return t;
}

static std::vector<uint8_t> egg_fixture_fire_frame(int frame)
{
    std::vector<uint8_t> t(32 * 32);
    int r = 6 + 3 * frame;
    for (int y = 0; y < 32; y++)
        for (int x = 0; x < 32; x++) {
            int d2 = (x - 16) * (x - 16) + (y - 16) * (y - 16);
            t[(size_t)(y * 32 + x)] = d2 > r * r ? 255 : d2 * 4 < r * r ? 210 : 204;
        }
    return t;
}

static void egg_add_fixture_render_bitmaps(EggWriter &egg)
{
    for (const char *name : {"stone01", "brick01", "floor01", "energy01"})
        egg.bitmap(name, 64, 64, egg_fixture_texture(name));
    egg.bitmap("sign01", 64, 64, egg_fixture_texture("sign01"), false, BM_FLAG_TRANSPARENT);
    egg.bitmap("glass01", 64, 64, egg_fixture_texture("glass01"));
    for (int f = 0; f < 4; f++) {
        egg.bitmap("fire01", 32, 32, egg_fixture_fire_frame(f), false, BM_FLAG_TRANSPARENT);
        egg.bitmaps.back().dflags = (uint8_t)(0x40 | f);
    }
}

// Sizes of the cockpit and HUD gauge pictures by entry (a range of entries
// shares one): shields, invulnerability frames, energy bars, numbers, keys,
// status-bar keys and energy, lives, ships, reticle parts, homing lights,
// the small reticle, the HUD keys and the rest.
static void gauge_size(int entry, int *w, int *h)
{
    static const struct {
        int last, w, h;
    } sizes[] = {{9, 28, 28},  {20, 28, 28}, {22, 64, 8},  {23, 19, 22}, {29, 8, 8},  {35, 8, 8},
                 {36, 16, 41}, {37, 8, 8},   {45, 24, 16}, {47, 9, 5},   {50, 31, 5}, {55, 25, 6},
                 {57, 8, 8},   {59, 5, 3},   {62, 17, 3},  {67, 13, 4},  {70, 8, 8},  {79, 8, 8}};
    for (const auto &s : sizes)
        if (entry <= s.last) {
            *w = s.w;
            *h = s.h;
            return;
        }
    *w = *h = 8;
}

std::vector<uint8_t> egg_fixture_gauge(int entry, int *w, int *h)
{
    gauge_size(entry, w, h);
    // A frame and a fill told apart by the entry; the corners are clear.
    static const uint8_t colours[] = {30, 60, 84, 110, 120, 172, 210};
    uint8_t frame = colours[entry % 7], fill = colours[(entry / 7 + 3) % 7];
    if (fill == frame)
        fill = colours[(entry + 1) % 7];
    std::vector<uint8_t> px((size_t)(*w * *h));
    for (int y = 0; y < *h; y++)
        for (int x = 0; x < *w; x++) {
            bool corner = (x == 0 || x == *w - 1) && (y == 0 || y == *h - 1);
            bool edge = x == 0 || y == 0 || x == *w - 1 || y == *h - 1;
            px[(size_t)(y * *w + x)] = corner ? 255 : edge ? frame : ((x + y) % 4 == 0 ? frame : fill);
        }
    return px;
}

static void egg_add_fixture_gauges(EggWriter &egg)
{
    for (int i = 0; i < 80; i++) {
        int w, h;
        std::vector<uint8_t> px = egg_fixture_gauge(i, &w, &h);
        char name[16];
        std::snprintf(name, sizeof name, "gauge%02d", i);
        egg.bitmap(name, w, h, px, false, BM_FLAG_TRANSPARENT);
    }
}

// Character creation's archive pictures: the screens' corner buttons
// (pressed pictures, drawn opaque), the figures of S3 and S4 for each sex
// and race, and the six alignment labels.
static void egg_add_fixture_creation_bitmaps(EggWriter &egg)
{
    static const struct {
        const char *name;
        int w, h;
    } corners[] = {{"btn1urc", 78, 78}, {"btn1llc", 78, 70}, {"btn1lrc", 80, 84}, {"btn2ulc", 76, 74},
                   {"btn2urc", 76, 74}, {"btn2llc", 78, 80}, {"btn2lrc", 80, 80}, {"btn3ulc", 70, 76},
                   {"btn3urc", 68, 72}, {"btn3llc", 80, 84}, {"btn3lrc", 84, 86}, {"btn4urc", 72, 72},
                   {"btn4llc", 76, 70}, {"btn4lrc", 74, 62}, {"btn4lft", 56, 56}, {"btn4rgt", 56, 56}};
    for (const auto &c : corners) {
        // The pressed button: a dark rim round a sunken face, lit from below
        // right, on the screen's dark grey.
        const uint8_t rim = 36, face = 36 * 3 + 6 * 2, lit = 36 * 4 + 6 * 3 + 1;
        std::vector<uint8_t> px((size_t)(c.w * c.h), 216 + 4);
        int r = (c.w < c.h ? c.w : c.h) / 2 - 2;
        for (int y = 0; y < c.h; y++)
            for (int x = 0; x < c.w; x++) {
                int dx = x - c.w / 2, dy = y - c.h / 2, d = dx * dx + dy * dy;
                int ex = dx - 2, ey = dy - 2;
                if (d <= r * r)
                    px[(size_t)(y * c.w + x)] = d >= (r - 3) * (r - 3)                   ? rim
                                                : ex * ex + ey * ey <= (r - 7) * (r - 7) ? face
                                                                                         : lit;
            }
        egg.bitmap(c.name, c.w, c.h, px);
    }
    static const char *const Races[] = {"hu", "he", "el", "dr", "dw", "ha"};
    for (int screen = 3; screen <= 4; screen++)
        for (int race = 0; race < 6; race++)
            for (int sex = 0; sex < 2; sex++) {
                // A standing figure on the transparent colour: head, body, legs.
                int w = screen == 3 ? 80 : 96, h = screen == 3 ? 116 : 200;
                if (race == 4 || race == 5)
                    h = h * 3 / 4;
                uint8_t skin = (uint8_t)(36 * 5 + 6 * 3 + 2 - race),
                        cloth = (uint8_t)(sex ? 36 * 4 + 1 + race : 6 * 2 + 3 + race);
                std::vector<uint8_t> px((size_t)(w * h), 255);
                auto fill = [&](int x0, int y0, int x1, int y1, uint8_t c) {
                    for (int y = y0; y < y1 && y < h; y++)
                        for (int x = x0; x < x1 && x < w; x++)
                            px[(size_t)(y * w + x)] = c;
                };
                fill(w * 3 / 8, 0, w * 5 / 8, h / 6, skin);
                fill(w / 4, h / 6, w * 3 / 4, h * 3 / 5, cloth);
                fill(w / 4 + 2, h * 3 / 5, w / 2 - 2, h, 36 + 6 + 2);
                fill(w / 2 + 2, h * 3 / 5, w * 3 / 4 - 2, h, 36 + 6 + 2);
                char name[16];
                std::snprintf(name, sizeof name, "p%d%c%s", screen, sex ? 'f' : 'm', Races[race]);
                egg.bitmap(name, w, h, px, false, BM_FLAG_TRANSPARENT);
            }
    static const char *const Labels[] = {"lb4lg_de", "lb4ng_de", "lb4ln_de", "lb4nu_de", "lb4cg_de", "lb4cn_de"};
    for (int a = 0; a < 6; a++) {
        // A bar with marks as many as the alignment's number.
        const int w = 140, h = 20;
        std::vector<uint8_t> px((size_t)(w * h), 255);
        for (int y = 2; y < h - 2; y++)
            for (int x = 0; x < w; x++)
                px[(size_t)(y * w + x)] = x < 10 + a * 12 && x % 12 < 8 ? 215 : (uint8_t)(36 * 3 + 6 * a % 36 + 1);
        egg.bitmap(Labels[a], w, h, px, false, BM_FLAG_TRANSPARENT);
    }
}

EggWriter egg_fixture_archive(void)
{
    EggWriter egg;
    egg.sound_header = 20;
    std::vector<uint8_t> wall = egg_fixture_texture("wall01"), lava(64 * 64), small(16 * 8);
    for (int y = 0; y < 64; y++)
        for (int x = 0; x < 64; x++)
            lava[(size_t)(y * 64 + x)] = (uint8_t)(x < 32 ? 110 : 60);
    for (size_t i = 0; i < small.size(); i++)
        small[i] = (uint8_t)(i % 7 == 0 ? 255 : 100 + i % 5);
    egg.bitmap("wall01", 64, 64, wall);
    egg.bitmap("wall02", 64, 64, wall, true);
    egg.bitmap("kob01", 16, 8, small, false, 1);
    // The barrel's staves and hoops, run-length coded as a model texture.
    std::vector<uint8_t> barrel(64 * 64);
    for (int y = 0; y < 64; y++)
        for (int x = 0; x < 64; x++)
            barrel[(size_t)(y * 64 + x)] = (uint8_t)(y % 21 < 3 ? 172 : (x / 8) & 1 ? 120 : 84);
    egg.bitmap("barrel01", 64, 64, barrel, true);
    egg.bitmap("hmc01", 16, 8, small);
    // A front-end button corner: its presence tells the front end that the
    // inn's tables are loaded.
    egg.bitmap("btn1ulc", 16, 8, small, false, 1);
    for (int f = 0; f < 3; f++) {
        egg.bitmap("lava", 64, 64, lava, true);
        egg.bitmaps.back().dflags = (uint8_t)(0x40 | f);
        egg.bitmap("expl01", 16, 8, small, false, 1);
        egg.bitmaps.back().dflags = (uint8_t)(0x40 | f);
        egg.bitmap("door01", 64, 64, wall);
        egg.bitmaps.back().dflags = (uint8_t)(0x40 | f);
    }
    // A grating overlay: bars, and holes of the super-transparent colour.
    std::vector<uint8_t> grate(64 * 64);
    for (int y = 0; y < 64; y++)
        for (int x = 0; x < 64; x++)
            grate[(size_t)(y * 64 + x)] = (uint8_t)((x % 16 < 4 || y % 16 < 4) ? 30 : 254);
    egg.bitmap("grate", 64, 64, grate, false, BM_FLAG_SUPER_TRANSPARENT);
    std::vector<uint8_t> crash(2000), thud(800);
    for (size_t i = 0; i < crash.size(); i++)
        crash[i] = (uint8_t)(128 + ((i * 37) % 64) - 32);
    for (size_t i = 0; i < thud.size(); i++)
        thud[i] = (uint8_t)(128 + (i % 16) * 4);
    egg_add_fixture_render_bitmaps(egg);
    egg_add_fixture_gauges(egg);
    // The walking levels' water, lava and ladder textures.
    std::vector<uint8_t> water(64 * 64, 200), ladder(64 * 64);
    for (size_t i = 0; i < ladder.size(); i++)
        ladder[i] = (uint8_t)((i / 64) % 16 < 3 || (i % 64) % 48 < 4 ? 90 : 20);
    egg.bitmap("water", 64, 64, water);
    egg.bitmap("magma", 64, 64, lava);
    egg.bitmap("ladder", 64, 64, ladder);
    egg.sound("crash", crash);
    egg.sound("thud", thud);
    // The town's creatures walk at 8 and run at 16 units a second; each
    // animation state lasts a second.
    egg_model_spec creature = egg_cube_spec("kobold.pof", F1_0, 0);
    creature.anim_speeds = {8 * F1_0, 16 * F1_0};
    creature.state_times.assign(11, F1_0);
    // Body data and weapon points for the melee blows. The body is the
    // cube's radius of 2 and a half height of 3, so that it stands 1 unit
    // higher and comes near enough the player's eye for its blows. In the
    // attack states (frames 44-75 and 108-139) the weapon point swings in
    // from the right to half a unit ahead and a unit up, a sphere of radius
    // 1; the reach (5.4) lets the creature stop 4.5 units from the player.
    creature.frames = 192;
    creature.flags = 1 | 2;
    creature.angles.assign(192, fix_angles{0, 0, 0});
    creature.body_center.assign(193, fix_vector{0, 0, 0});
    creature.body_radius = 2 * F1_0;
    creature.body_height = 3 * F1_0;
    for (int f = 0; f < 192; f++) {
        int k = -1;
        for (int first : {44, 60, 108, 124})
            if (f >= first && f < first + 16)
                k = f - first;
        fix side = k < 0 || k >= 8 ? 0 : F1_0 - k * F1_0 / 8;
        creature.weapon_center.push_back({side, F1_0, k < 0 ? 0 : F1_0 / 2});
        creature.weapon_radius.push_back(F1_0);
    }
    egg.model(creature);
    egg.model(egg_jointed_spec("barrel.pof", 4));
    egg.model(egg_cube_spec("hmc.pof", F1_0 / 2, 0));
    // The town's hover buttons and the tower's exit: lit boxes in a gold
    // frame.
    {
        const struct {
            const char *name;
            int w, h;
            uint8_t fill;
        } buttons[] = {{"btnhbinn", 48, 40, 120}, {"btnhbtwr", 40, 56, 172}, {"btnhbmkt", 80, 64, 84},
                       {"btnhbprg", 60, 30, 210}, {"btnhbcg", 140, 70, 60},  {"btntwxit", 84, 74, 110}};
        for (const auto &b : buttons) {
            std::vector<uint8_t> px((size_t)(b.w * b.h), b.fill);
            for (int y = 0; y < b.h; y++)
                for (int x = 0; x < b.w; x++)
                    if (x < 3 || y < 3 || x >= b.w - 3 || y >= b.h - 3)
                        px[(size_t)(y * b.w + x)] = 36 * 5 + 6 * 4 + 1;
                    else if (x < 5 || y < 5)
                        px[(size_t)(y * b.w + x)] = 36 * 5 + 6 * 5 + 3;
            egg.bitmap(b.name, b.w, b.h, px);
        }
    }
    egg_add_fixture_creation_bitmaps(egg);
    // The market's lit buttons and radio pictures; the exit disc keeps
    // colour 255 around it, transparent.
    for (const market_bitmap &b : market_bitmaps())
        egg.bitmap(b.name, b.w, b.h, market_plaque(b.w, b.h, b.glyph, true, b.disc), false,
                   b.disc ? BM_FLAG_TRANSPARENT : 0);
    return egg;
}

void egg_write_fixture(const std::string &data_dir)
{
    write_file(data_dir + "/TOWN.COW", pack_bytes(egg_fixture_archive().build()));
}
