// Demo recording and the object records shared with playback.
#include "engine/game/newdemo.h"

#include <cctype>
#include <cstddef>
#include <cstdio>
#include <cstring>
#include <initializer_list>
#include <utility>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "engine/2d/palette.h"
#include "engine/base/datafiles.h"
#include "engine/base/lebytes.h"
#include "engine/base/strutil.h"
#include "engine/base/text.h"
#include "engine/base/translate.h"
#include "engine/data/polyobj.h"
#include "engine/data/tblrpg.h"
#include "engine/game/game.h"
#include "engine/game/gameseq.h"
#include "engine/game/mission.h"
#include "engine/game/player.h"
#include "engine/gameplay/boss.h"
#include "engine/gameplay/fuelcen.h"
#include "engine/gameplay/morph.h"
#include "engine/ui/hud.h"
#include "engine/ui/msgbox.h"
#include "engine/ui/newmenu.h"
#include "engine/world/object.h"
#include "engine/world/segment.h"

const char demoname_allowed_chars[] = "azAZ09__--";

int demoname_char_allowed(int c)
{
    for (const char *r = demoname_allowed_chars; r[0] && r[1]; r += 2)
        if (c >= r[0] && c <= r[1])
            return 1;
    return 0;
}

int Newdemo_vcr_state;
int Newdemo_game_mode;
static int Newdemo_start_frame = -1;
int32_t Newdemo_num_written;
int32_t Newdemo_size;
uint8_t Newdemo_no_space;
uint16_t frame_bytes_written;
int Auto_demo;

static std::FILE *outfile;
static char filename[DEMO_NAME_LEN + 1];
// Writes go through one buffer; a failed flush counts as a failed write.
// Flushes write whole blocks at whole-block offsets of the file: on ext4,
// which caches a file in large folios, a write that starts or ends inside
// a 64 KiB block costs about half again. Records that fill a block run on
// into the slack past it, which flushes keep for the next block.
constexpr size_t ND_WRITE_BLOCK = 1 << 16;
constexpr size_t ND_BUFFER_SLACK = 4096;
static uint8_t Out_buf[ND_WRITE_BLOCK + ND_BUFFER_SLACK];
static_assert(1 + ND_MAX_OBJECT_RECORD <= ND_BUFFER_SLACK);
static size_t Out_len;
static int Nd_stopping;

// ---- records ----

// Stores of one event at a cursor: straight into the output buffer for
// the records of every frame, into a small buffer of its own for the rest.
struct nd_put {
    uint8_t *b;
    int n;
};
static inline void put8(nd_put &r, int v)
{
    r.b[r.n++] = (uint8_t)v;
}
static inline void put16(nd_put &r, int v)
{
    write_u16le(r.b + r.n, (uint32_t)v);
    r.n += 2;
}
static inline void put32(nd_put &r, int32_t v)
{
    write_i32le(r.b + r.n, v);
    r.n += 4;
}
static inline void putvec(nd_put &r, const fix_vector &v)
{
    put32(r, v.x);
    put32(r, v.y);
    put32(r, v.z);
}

// An event of its code, built in its own buffer.
struct nd_rec : nd_put {
    uint8_t buf[ND_MAX_HUD_STRING + 16];
    explicit nd_rec(int code) : nd_put{buf, 0} { put8(*this, code); }
    nd_rec(const nd_rec &) = delete;
    nd_rec &operator=(const nd_rec &) = delete;
};

int8_t nd_pack_orient_element(fix e)
{
    if (e > 0xFFFF)
        return 127;
    if (e <= -0x10000)
        return -127;
    return (int8_t)(e >> 9);
}

// 1 when t is one of the types (or render types) of the mask, bit t each.
static inline int is_type(uint8_t t, uint32_t mask)
{
    return t < 32 && ((mask >> t) & 1);
}
static constexpr uint32_t bits(std::initializer_list<uint8_t> list)
{
    uint32_t m = 0;
    for (uint8_t t : list)
        m |= 1u << t;
    return m;
}

// The model whose submodel angles a record carries.
static int nd_record_model(const object *obj)
{
    switch (obj->type) {
    case OBJ_ROBOT: return obj->id < MAX_ROBOT_TYPES ? Robot_info[obj->id].model_num : -1;
    case OBJ_PLAYER: return Player_ship.model;
    case OBJ_CLUTTER: return obj->id;
    default: return obj->rtype.pobj_info.model_num;
    }
}

// The segment's first vertex; -1 for a segment or a vertex out of range.
static inline int nd_base_vertex(int segnum)
{
    if (segnum < 0 || segnum >= MAX_SEGMENTS)
        return -1;
    int v = Segments[segnum].vertex_nums[0];
    return v >= 0 && v < MAX_VERTICES ? v : -1;
}

fix_vector nd_segment_base(int segnum)
{
    int v = nd_base_vertex(segnum);
    return v >= 0 ? Vertices[v] : fix_vector{0, 0, 0};
}

int nd_model_submodels(int model)
{
    if (model < 0 || model >= MAX_POLYGON_MODELS)
        return 0;
    int n = Polygon_models[model].n_models;
    return n < 0 ? 0 : n > MAX_SUBMODELS_ANIM ? MAX_SUBMODELS_ANIM : n;
}

// Stores at a cursor kept in a local of the packing code: byte stores may
// alias anything in memory, so a cursor held in memory would be read again
// after every byte.
[[gnu::always_inline]] static inline void st8(uint8_t *&p, int v)
{
    *p++ = (uint8_t)v;
}
[[gnu::always_inline]] static inline void st16(uint8_t *&p, int v)
{
    write_u16le(p, (uint32_t)v);
    p += 2;
}
[[gnu::always_inline]] static inline void st32(uint8_t *&p, int32_t v)
{
    write_i32le(p, v);
    p += 4;
}
[[gnu::always_inline]] static inline void stvec(uint8_t *&p, const fix_vector &v)
{
    st32(p, v.x);
    st32(p, v.y);
    st32(p, v.z);
}

// On a little-endian machine the fields a record holds as they are go out
// as copies of 16 bytes of the object: a copy may run past the fields it
// is for, and the next store writes over the rest. A record is packed into
// a buffer with ND_PACK_SLACK bytes of room past its end for this.
#if __BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__
#define ND_PACK_COPIES 1
#else
#define ND_PACK_COPIES 0
#endif
constexpr int ND_PACK_SLACK = 32;
// code, the fields of every kind, the orientation, a size, the weapon's
// life, the cloak byte, velocity and thrust, an explosion and a model of
// ten submodels.
constexpr int ND_LONGEST_RECORD = 7 + 9 + 14 + 6 + 12 + 4 + 1 + 24 + 10 + 8 + 6 * MAX_SUBMODELS_ANIM + 4;
static_assert(ND_LONGEST_RECORD + ND_PACK_SLACK <= 1 + ND_MAX_OBJECT_RECORD);
// The copies read these fields as the file lays them out.
static_assert(offsetof(physics_info, thrust) == offsetof(physics_info, velocity) + 12);
static_assert(offsetof(explosion_info, delete_time) == 4 && offsetof(explosion_info, delete_target) == 8);
static_assert(offsetof(vclip_info_t, frame_left) == 4 && offsetof(vclip_info_t, frame_index) == 8);
static_assert(sizeof(fix_angles) == 6);
static_assert(offsetof(object, orientation) == offsetof(object, pos) + 12);
static_assert(sizeof(object::mtype) >= 32 && sizeof(object::ctype) >= 16 && sizeof(object::rtype) >= 16);

[[gnu::always_inline]] static inline void copy16(uint8_t *p, const void *src)
{
    std::memcpy(p, src, 16);
}

#if ND_PACK_COPIES
// Bytes of the movement, control and clip fields by kind.
struct nd_len_table {
    uint8_t n[256];
};
static constexpr nd_len_table nd_lengths(std::initializer_list<std::pair<uint8_t, uint8_t>> kinds)
{
    nd_len_table t{};
    for (auto k : kinds)
        t.n[k.first] = k.second;
    return t;
}
static constexpr nd_len_table Nd_movement_len = nd_lengths({{MT_PHYSICS, 24}, {MT_SPINNING, 12}});
static constexpr nd_len_table Nd_control_len = nd_lengths({{CT_EXPLOSION, 10}, {CT_LIGHT, 4}});
static constexpr nd_len_table Nd_clip_len = nd_lengths(
    {{RT_FIREBALL, 9}, {RT_HOSTAGE, 9}, {RT_POWERUP, 9}, {RT_WEAPON_VCLIP, 9}});
typedef int32_t nd_v4si __attribute__((vector_size(16)));
typedef uint32_t nd_v4su __attribute__((vector_size(16)));
typedef int16_t nd_v8hi __attribute__((vector_size(16)));

// nd_segment_base in lanes 0-2; lane 3 holds whatever follows the vertex
// (the records never use it), so that all but the last vertex load in one.
[[gnu::always_inline]] static inline nd_v4si nd_segment_base_lanes(int segnum)
{
    nd_v4si b = {0, 0, 0, 0};
    int v = nd_base_vertex(segnum);
    if (v >= 0 && v < MAX_VERTICES - 1)
        std::memcpy(&b, &Vertices[v], 16);
    else if (v >= 0)
        b = nd_v4si{Vertices[v].x, Vertices[v].y, Vertices[v].z, 0};
    return b;
}
#endif

// The record of obj from p on, its event code first; the end of the record.
[[gnu::always_inline]] static inline uint8_t *nd_pack_record(uint8_t *p, int code, const object *obj)
{
    const uint8_t type = obj->type, rt = obj->render_type;
    p[0] = (uint8_t)code;
    p[1] = rt;
    p[2] = type;
    if (rt == RT_NONE && type != OBJ_CAMERA)
        return p + 3;
    p[3] = obj->id;
    p[4] = obj->flags;
    write_u16le(p + 5, (uint32_t)obj->signature);
    p += 7;

    // The short position: the orientation of the kinds drawn turned, the
    // position from the segment's first vertex, the segment, the velocity.
    if (is_type(rt, bits({RT_POLYOBJ, RT_HOSTAGE, RT_MORPH})) || type == OBJ_CAMERA) {
        const fix_matrix &m = obj->orientation;
        p[0] = (uint8_t)nd_pack_orient_element(m.rvec.x);
        p[1] = (uint8_t)nd_pack_orient_element(m.uvec.x);
        p[2] = (uint8_t)nd_pack_orient_element(m.fvec.x);
        p[3] = (uint8_t)nd_pack_orient_element(m.rvec.y);
        p[4] = (uint8_t)nd_pack_orient_element(m.uvec.y);
        p[5] = (uint8_t)nd_pack_orient_element(m.fvec.y);
        p[6] = (uint8_t)nd_pack_orient_element(m.rvec.z);
        p[7] = (uint8_t)nd_pack_orient_element(m.uvec.z);
        p[8] = (uint8_t)nd_pack_orient_element(m.fvec.z);
        p += 9;
    }
#if ND_PACK_COPIES
    {
        // x, y, z from the base and the velocity in 16-bit lanes, the
        // segment between them.
        nd_v4si pos, vel, b = nd_segment_base_lanes(obj->segnum);
        std::memcpy(&pos, &obj->pos, 16);
        std::memcpy(&vel, &obj->mtype.phys_info.velocity, 16);
        nd_v4si rel = (nd_v4si)((nd_v4su)pos - (nd_v4su)b);
#if defined(__SSE2__)
        // The low 16 bits of rel >> 10 and vel >> 12 sign-extended, which
        // then pack without saturating.
        __m128i r16 = _mm_srai_epi32(_mm_slli_epi32((__m128i)rel, 6), 16);
        __m128i v16 = _mm_srai_epi32(_mm_slli_epi32((__m128i)vel, 4), 16);
        nd_v8hi lanes = (nd_v8hi)_mm_packs_epi32(r16, v16);
#elif defined(__clang__)
        nd_v8hi lanes = __builtin_shufflevector((nd_v8hi)(rel >> 10), (nd_v8hi)(vel >> 12), 0, 2, 4, 6, 8, 10, 12, 14);
#else
        nd_v8hi lanes = __builtin_shuffle((nd_v8hi)(rel >> 10), (nd_v8hi)(vel >> 12),
                                          (nd_v8hi){0, 2, 4, 6, 8, 10, 12, 14});
#endif
        lanes[3] = obj->segnum;
        std::memcpy(p, &lanes, 16);
        p += 14;
    }
#else
    const fix_vector base = nd_segment_base(obj->segnum);
    st16(p, (obj->pos.x - base.x) >> 10);
    st16(p, (obj->pos.y - base.y) >> 10);
    st16(p, (obj->pos.z - base.z) >> 10);
    st16(p, obj->segnum);
    st16(p, obj->mtype.phys_info.velocity.x >> 12);
    st16(p, obj->mtype.phys_info.velocity.y >> 12);
    st16(p, obj->mtype.phys_info.velocity.z >> 12);
#endif

    // Control and movement types and size, for the kinds outside the set;
    // a powerup's movement type alone.
    const uint8_t mt = obj->movement_type;
    if (!is_type(type, bits({OBJ_ROBOT, OBJ_HOSTAGE, OBJ_PLAYER, OBJ_POWERUP, OBJ_CLUTTER}))) {
        st8(p, obj->control_type);
        st8(p, mt);
        st32(p, obj->size);
    } else if (type == OBJ_POWERUP) {
        st8(p, mt);
    }
#if ND_PACK_COPIES
    copy16(p, &obj->prev_pos);
    p += 12;
#else
    stvec(p, obj->prev_pos);
#endif
    if (type == OBJ_WEAPON && rt == RT_WEAPON_VCLIP)
        st32(p, obj->lifeleft);
    else
        st8(p, (obj->lifeleft >> 12) > 255 ? 255 : (uint8_t)(obj->lifeleft >> 12));
    if (type == OBJ_ROBOT && obj->id < MAX_ROBOT_TYPES && Robot_info[obj->id].boss_flag)
        st8(p, GameTime > Boss_cloak_start_time && GameTime < Boss_cloak_end_time);

        // Velocity and thrust of physics, the spin of spinning: both start the
        // movement union.
#if ND_PACK_COPIES
    copy16(p, &obj->mtype);
    copy16(p + 16, (const uint8_t *)&obj->mtype + 16);
    p += Nd_movement_len.n[mt];
#else
    if (mt == MT_PHYSICS) {
        stvec(p, obj->mtype.phys_info.velocity);
        stvec(p, obj->mtype.phys_info.thrust);
    } else if (mt == MT_SPINNING) {
        stvec(p, obj->mtype.spin_vel);
    }
#endif

    // An explosion's spawn and delete times and target, a light's
    // intensity: both start the control union.
    const uint8_t ct = obj->control_type;
#if ND_PACK_COPIES
    copy16(p, &obj->ctype);
    p += Nd_control_len.n[ct];
#else
    if (ct == CT_EXPLOSION) {
        st32(p, obj->ctype.expl_info.spawn_at);
        st32(p, obj->ctype.expl_info.delete_time);
        st16(p, obj->ctype.expl_info.delete_target);
    } else if (ct == CT_LIGHT) {
        st32(p, obj->ctype.light_intensity);
    }
#endif

    if (rt == RT_POLYOBJ || rt == RT_MORPH) {
        const polyobj_info &pm = obj->rtype.pobj_info;
        if (!is_type(type, bits({OBJ_ROBOT, OBJ_PLAYER, OBJ_CLUTTER}))) {
            st32(p, pm.model_num);
            st32(p, pm.hidden_submodels);
        }
        if (type != OBJ_PLAYER && type != OBJ_DEBRIS) {
            int n = nd_model_submodels(nd_record_model(obj));
#if ND_PACK_COPIES
            std::memcpy(p, pm.anim_angles, (size_t)n * sizeof(fix_angles));
            p += n * (int)sizeof(fix_angles);
#else
            for (int i = 0; i < n; i++) {
                st16(p, pm.anim_angles[i].p);
                st16(p, pm.anim_angles[i].b);
                st16(p, pm.anim_angles[i].h);
            }
#endif
        }
        st32(p, pm.texture_override);
        return p;
    }
#if ND_PACK_COPIES
    copy16(p, &obj->rtype);
    return p + Nd_clip_len.n[rt];
#else
    if (is_type(rt, bits({RT_FIREBALL, RT_HOSTAGE, RT_POWERUP, RT_WEAPON_VCLIP}))) {
        st32(p, obj->rtype.vclip_info.clip_id);
        st32(p, obj->rtype.vclip_info.frame_left);
        st8(p, obj->rtype.vclip_info.frame_index);
    }
    return p;
#endif
}

int nd_pack_object(const object *obj, uint8_t *buf)
{
    uint8_t rec[1 + ND_MAX_OBJECT_RECORD];
    int n = (int)(nd_pack_record(rec, 0, obj) - rec) - 1;
    std::memcpy(buf, rec + 1, (size_t)n);
    return n;
}

// ---- writing ----

// Writes the buffer's whole block out and keeps the rest at its start; 0
// after a failed write, which stops the recording and drops the rest.
static int nd_flush(void)
{
    size_t n = Out_len & ~(ND_WRITE_BLOCK - 1);
    // The game clock stands while the file is written, so that writing
    // time does not count as frame time; the buffer stores cost nothing.
    stop_time();
    size_t w = std::fwrite(Out_buf, 1, n, outfile);
    start_time();
    if (w != n) {
        Out_len = 0;
        if (!Nd_stopping) {
            Newdemo_no_space = 2;
            newdemo_stop_recording();
        }
        return 0;
    }
    Out_len -= n;
    std::memmove(Out_buf, Out_buf + n, Out_len);
    return 1;
}

// Room for n bytes (at most the slack) at the end of the buffer, flushing
// it first when it is too full, which it is only past a whole block; null
// without a file or after a failed write.
static uint8_t *nd_room(size_t n)
{
    if (!outfile || n > ND_BUFFER_SLACK)
        return nullptr;
    if (Out_len + n > sizeof Out_buf && !nd_flush())
        return nullptr;
    return Out_buf + Out_len;
}

// Counts n bytes stored at nd_room as written.
static void nd_commit(size_t n)
{
    Out_len += n;
    frame_bytes_written = (uint16_t)(frame_bytes_written + n);
    Newdemo_num_written += (int32_t)n;
    if (Newdemo_num_written > Newdemo_size && !Newdemo_no_space)
        Newdemo_no_space = 1;
}

// Writes n bytes (buffered); -1 after a failure.
static int nd_write(const void *data, size_t n)
{
    uint8_t *p = nd_room(n);
    if (!p)
        return -1;
    std::memcpy(p, data, n);
    nd_commit(n);
    return (int)n;
}

// One event of a frame, unless it would make the frame reach the length
// its 16-bit field holds.
static void nd_event(const nd_rec &r)
{
    if (Newdemo_state != ND_STATE_RECORDING)
        return;
    if (frame_bytes_written + r.n >= ND_MAX_FRAME_BYTES)
        return;
    nd_write(r.b, (size_t)r.n);
}

static void nd_put_string(nd_put &r, const char *s, int max_with_zero)
{
    int len = (int)std::strlen(s);
    if (len > max_with_zero - 1)
        len = max_with_zero - 1;
    put8(r, len + 1);
    std::memcpy(r.b + r.n, s, (size_t)len);
    r.n += len;
    put8(r, 0);
}

static int nd_round_units(fix v)
{
    return (v + 0x8000) >> 16;
}

// The player block of the header and the trailer (single player only; the
// engine's path plays no network game).
static void nd_put_players(nd_put &r)
{
    put32(r, Players[Player_num].score);
}

static void newdemo_record_start_demo(void)
{
    player *p = &Players[Player_num];
    nd_rec r(ND_EVENT_START_DEMO);
    put8(r, DEMO_VERSION);
    put8(r, DEMO_GAME_TYPE);
    put32(r, GameTime);
    put32(r, (Game_mode & GM_MULTI) ? Game_mode | (Player_num << 16) : Game_mode);
    nd_put_players(r);
    for (int i = 0; i < MAX_PRIMARY_WEAPONS; i++)
        put16(r, p->gun_ammo[i]);
    for (int i = 0; i < MAX_SECONDARY_WEAPONS; i++)
        put16(r, p->missile_ammo[i]);
    put8(r, p->laser_grade);
    nd_put_string(r, Current_mission_filename ? Current_mission_filename : "", 9);
    put8(r, nd_round_units(p->energy));
    put8(r, nd_round_units(p->shields));
    put32(r, (int32_t)p->flags);
    put8(r, Primary_weapon);
    put8(r, Secondary_weapon);
    nd_write(r.b, (size_t)r.n);
    Newdemo_start_frame = FrameCount;
    nd_rec l(ND_EVENT_NEW_LEVEL);
    put8(l, Current_level_num);
    put8(l, Current_level_num);
    nd_event(l);
}

void newdemo_start_recording(void)
{
    Newdemo_size = DEMO_SIZE_LIMIT;
    Newdemo_num_written = 0;
    Newdemo_no_space = 0;
    Out_len = 0;
    frame_bytes_written = 0;
    char path[600];
    outfile = std::fopen(zol_game_file_path(path, sizeof path, DEMO_TEMP_NAME), "wb");
    if (!outfile) {
        HUD_init_message("%s", zol_tr("Cannot create the demo file"));
        return;
    }
    // Out_buf is the only buffer: each flush is one write call.
    std::setvbuf(outfile, nullptr, _IONBF, 0);
    Newdemo_state = ND_STATE_RECORDING;
    newdemo_record_start_demo();
}

void newdemo_record_start_frame(int frame_count, fix frame_time)
{
    if (Newdemo_state != ND_STATE_RECORDING)
        return;
    if (Newdemo_no_space) {
        newdemo_stop_recording();
        return;
    }
    uint8_t b[ND_FRAME_HEADER_SIZE];
    b[0] = ND_EVENT_START_FRAME;
    write_u16le(b + 1, frame_bytes_written);
    write_i32le(b + 3, frame_count - Newdemo_start_frame);
    write_i32le(b + 7, frame_time);
    if (nd_write(b, sizeof b) < 0)
        return;
    frame_bytes_written = ND_FRAME_HEADER_SIZE;
}

// An object record is packed in place at the end of the output buffer and
// counted only when it leaves the frame under its length bound.
[[gnu::always_inline]] static inline void nd_put_object(uint8_t *p, int code, const object *obj)
{
    int n = (int)(nd_pack_record(p, code, obj) - p);
    if (frame_bytes_written + n < ND_MAX_FRAME_BYTES)
        nd_commit((size_t)n);
}

// The record after a flush of the full buffer; none without a file or
// after a failed write.
[[gnu::noinline, gnu::cold]] static void nd_put_object_after_flush(int code, const object *obj)
{
    if (uint8_t *p = nd_room(1 + ND_MAX_OBJECT_RECORD))
        nd_put_object(p, code, obj);
}

[[gnu::always_inline]] static inline void nd_record_object(int code, object *obj)
{
    if (Newdemo_state != ND_STATE_RECORDING)
        return;
    if (!outfile || Out_len + 1 + ND_MAX_OBJECT_RECORD > sizeof Out_buf)
        nd_put_object_after_flush(code, obj);
    else
        nd_put_object(Out_buf + Out_len, code, obj);
}

void newdemo_record_viewer_object(object *obj)
{
    nd_record_object(ND_EVENT_VIEWER_OBJECT, obj);
}
void newdemo_record_render_object(object *obj)
{
    nd_record_object(ND_EVENT_RENDER_OBJECT, obj);
}
void newdemo_record_morph_frame(morph_data *md)
{
    if (md && md->obj)
        nd_record_object(ND_EVENT_MORPH_FRAME, md->obj);
}

static void nd_record_ints(int code, std::initializer_list<int32_t> values)
{
    nd_rec r(code);
    for (int32_t v : values)
        put32(r, v);
    nd_event(r);
}

static void nd_record_bytes(int code, std::initializer_list<int> values)
{
    nd_rec r(code);
    for (int v : values)
        put8(r, v);
    nd_event(r);
}

static void nd_record_shorts(int code, std::initializer_list<int> values)
{
    nd_rec r(code);
    for (int v : values)
        put16(r, v);
    nd_event(r);
}

void newdemo_record_sound(int sound)
{
    nd_record_ints(ND_EVENT_SOUND, {sound});
}
void newdemo_record_sound_3d(int sound, int angle, int volume)
{
    nd_record_ints(ND_EVENT_SOUND_3D, {sound, angle, volume});
}
void newdemo_record_sound_3d_once(int sound, int angle, int volume)
{
    nd_record_ints(ND_EVENT_SOUND_3D_ONCE, {sound, angle, volume});
}
void newdemo_record_wall_hit_process(int segnum, int side, fix damage, int playernum)
{
    nd_record_ints(ND_EVENT_WALL_HIT_PROCESS, {segnum, side, damage, playernum});
}
void newdemo_record_wall_toggle(int segnum, int side)
{
    nd_record_ints(ND_EVENT_WALL_TOGGLE, {segnum, side});
}

void newdemo_record_hud_message(const char *text)
{
    nd_rec r(ND_EVENT_HUD_MESSAGE);
    nd_put_string(r, text, ND_MAX_HUD_STRING);
    nd_event(r);
}

void newdemo_record_control_center_destroyed(void)
{
    nd_record_ints(ND_EVENT_CONTROL_CENTER_DESTROYED, {Fuelcen_seconds_left});
}

void newdemo_record_palette_effect(int red, int green, int blue)
{
    nd_record_shorts(ND_EVENT_PALETTE_EFFECT, {red, green, blue});
}

void newdemo_record_player_energy(int old_energy, int energy)
{
    nd_record_bytes(ND_EVENT_PLAYER_ENERGY, {old_energy, energy});
}

void newdemo_record_player_shields(int old_shields, int shields)
{
    nd_record_bytes(ND_EVENT_PLAYER_SHIELD, {old_shields, shields});
}

void newdemo_record_player_flags(uint32_t old_flags, uint32_t flags)
{
    nd_record_ints(ND_EVENT_PLAYER_FLAGS, {(int32_t)((old_flags << 16) | (flags & 0xFFFF))});
}

void newdemo_record_player_weapon(int secondary, int weapon)
{
    int previous = secondary ? Secondary_weapon : Primary_weapon;
    nd_record_bytes(ND_EVENT_PLAYER_WEAPON, {secondary, weapon, previous});
}

void newdemo_record_effect_blowup(int segnum, int side, const fix_vector *point)
{
    nd_rec r(ND_EVENT_EFFECT_BLOWUP);
    put16(r, segnum);
    put8(r, side);
    putvec(r, *point);
    nd_event(r);
}

void newdemo_record_homing_distance(fix distance)
{
    nd_record_shorts(ND_EVENT_HOMING_DISTANCE, {distance >> 16});
}
void newdemo_record_letterbox(void)
{
    nd_event(nd_rec(ND_EVENT_LETTERBOX));
}
void newdemo_record_restore_cockpit(void)
{
    nd_event(nd_rec(ND_EVENT_RESTORE_COCKPIT));
}
void newdemo_record_rearview(void)
{
    nd_event(nd_rec(ND_EVENT_REARVIEW));
}
void newdemo_record_restore_rearview(void)
{
    nd_event(nd_rec(ND_EVENT_RESTORE_REARVIEW));
}

static void nd_record_tmap(int code, int segnum, int side, int csegnum, int cside, int tmap)
{
    nd_rec r(code);
    put16(r, segnum);
    put8(r, side);
    put16(r, csegnum);
    put8(r, cside);
    put16(r, tmap);
    nd_event(r);
}

void newdemo_record_wall_set_tmap_num1(int segnum, int side, int csegnum, int cside, int tmap)
{
    nd_record_tmap(ND_EVENT_WALL_SET_TMAP_NUM1, segnum, side, csegnum, cside, tmap);
}

void newdemo_record_wall_set_tmap_num2(int segnum, int side, int csegnum, int cside, int tmap)
{
    nd_record_tmap(ND_EVENT_WALL_SET_TMAP_NUM2, segnum, side, csegnum, cside, tmap);
}

void newdemo_set_new_level(int level)
{
    nd_record_bytes(ND_EVENT_NEW_LEVEL, {level, Current_level_num});
}
void newdemo_record_player_score(int points)
{
    nd_record_ints(ND_EVENT_PLAYER_SCORE, {points});
}

void newdemo_record_primary_ammo(int old_ammo, int ammo)
{
    nd_record_shorts(ND_EVENT_PRIMARY_AMMO, {old_ammo < 0 ? ammo : old_ammo, ammo});
}

void newdemo_record_secondary_ammo(int old_ammo, int ammo)
{
    nd_record_shorts(ND_EVENT_SECONDARY_AMMO, {old_ammo < 0 ? ammo : old_ammo, ammo});
}

void newdemo_record_door_opening(int segnum, int side)
{
    nd_rec r(ND_EVENT_DOOR_OPENING);
    put16(r, segnum);
    put8(r, side);
    nd_event(r);
}

void newdemo_record_laser_level(int old_level, int level)
{
    nd_record_bytes(ND_EVENT_LASER_LEVEL, {old_level, level});
}

// ---- stopping ----

// The end record and the trailer; written even past the size limit.
static void nd_write_trailer(void)
{
    player *p = &Players[Player_num];
    nd_rec r(ND_EVENT_EOF);
    frame_bytes_written = (uint16_t)(frame_bytes_written + 1);
    put16(r, frame_bytes_written - 1);
    int start = r.n;
    put16(r, 0); // cloak mask: single player
    put16(r, 0);
    put32(r, 0);
    put8(r, nd_round_units(p->energy));
    put8(r, nd_round_units(p->shields));
    put32(r, (int32_t)p->flags);
    put8(r, Primary_weapon);
    put8(r, Secondary_weapon);
    for (int i = 0; i < MAX_PRIMARY_WEAPONS; i++)
        put16(r, p->gun_ammo[i]);
    for (int i = 0; i < MAX_SECONDARY_WEAPONS; i++)
        put16(r, p->missile_ammo[i]);
    put8(r, p->laser_grade);
    nd_put_players(r);
    put16(r, r.n - start + 2);
    put8(r, Current_level_num);
    put8(r, 0);
    frame_bytes_written = (uint16_t)(frame_bytes_written - 1);
    nd_write(r.b, (size_t)r.n);
}

void newdemo_next_name(const char *last, char *out, size_t size)
{
    char base[DEMO_NAME_LEN + 1];
    str_copy(base, sizeof base, last);
    if (!base[0]) {
        str_copy(out, size, "");
        return;
    }
    int len = (int)std::strlen(base);
    int digits = 0;
    while (digits < len && digits < 8 && std::isdigit((unsigned char)base[len - 1 - digits]))
        digits++;
    long long n = 0;
    for (int i = len - digits; i < len; i++)
        n = n * 10 + (base[i] - '0');
    base[len - digits] = 0;
    char full[32];
    std::snprintf(full, sizeof full, "%s%lld", base, n + 1);
    full[DEMO_NAME_LEN] = 0;
    str_copy(out, size, full);
}

static int demo_name_ok(const char *name)
{
    for (const char *c = name; *c; c++)
        if (!std::isalnum((unsigned char)*c) && *c != '_')
            return 0;
    return 1;
}

// Asks for the demo's name; 0 when the player cancelled.
static int nd_ask_name(char *name);
int (*Newdemo_ask_name)(char *name) = nd_ask_name;

static int nd_ask_name(char *name)
{
    for (;;) {
        nm_item m[2];
        std::memset(m, 0, sizeof m);
        int n = 0;
        if (Newdemo_no_space) {
            m[n].type = NM_TYPE_TEXT;
            m[n].text = const_cast<char *>(Text_string[Newdemo_no_space == 1 ? 493 : 553]);
            n++;
        }
        m[n].type = NM_TYPE_INPUT;
        m[n].text = name;
        m[n].text_len = DEMO_NAME_LEN;
        n++;
        const char *keep = Newmenu_allowed_chars;
        Newmenu_allowed_chars = demoname_allowed_chars;
        int choice = newmenu_do(nullptr, Newdemo_no_space ? nullptr : Text_string[372], n, m, nullptr);
        Newmenu_allowed_chars = keep;
        if (choice == -1)
            return 0;
        if (!name[0])
            continue;
        if (!demo_name_ok(name)) {
            nm_messagebox(nullptr, 1, Text_string[361], "%s", Text_string[373]);
            continue;
        }
        return 1;
    }
}

void newdemo_stop_recording(void)
{
    if (Nd_stopping)
        return;
    Nd_stopping = 1;
    nd_write_trailer();
    if (outfile) {
        size_t w = std::fwrite(Out_buf, 1, Out_len, outfile);
        if (w != Out_len && !Newdemo_no_space)
            Newdemo_no_space = 2;
        Out_len = 0;
        if (std::fclose(outfile) != 0 && !Newdemo_no_space)
            Newdemo_no_space = 2;
        outfile = nullptr;
    }
    Newdemo_state = ND_STATE_NORMAL;
    gr_palette_load(gr_palette);
    Nd_stopping = 0;

    char tmp_path[600];
    zol_game_file_path(tmp_path, sizeof tmp_path, DEMO_TEMP_NAME);
    char name[DEMO_NAME_LEN + 1];
    newdemo_next_name(filename, name, sizeof name);
    if (!Newdemo_ask_name(name)) {
        std::remove(tmp_path);
        return;
    }
    str_copy(filename, sizeof filename, name);
    char file[32], path[600];
    std::snprintf(file, sizeof file, "%s.dem", name);
    zol_game_file_path(path, sizeof path, file);
    // rename replaces an existing file of that name in one step.
    if (std::rename(tmp_path, path) != 0)
        HUD_init_message("%s", zol_tr("Cannot rename the demo file"));
}
