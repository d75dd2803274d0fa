// Demo recording and the object records shared with playback.
#include "engine/game/newdemo.h"

#include <cctype>
#include <cstdio>
#include <cstring>
#include <initializer_list>

#include "engine/2d/palette.h"
#include "engine/base/lebytes.h"
#include "engine/base/strutil.h"
#include "engine/base/text.h"
#include "engine/base/zolfile.h"
#include "engine/base/zoltr.h"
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
int Newdemo_start_frame = -1;
int32_t Newdemo_num_written;
int32_t Newdemo_size;
uint8_t Newdemo_no_space;
uint16_t frame_bytes_written;
int Auto_demo;

static std::FILE *outfile;
static char filename[DEMO_NAME_LEN + 1];
// Writes go through one buffer; a failed flush counts as a failed write.
static uint8_t Out_buf[1 << 16];
static size_t Out_len;
static int Nd_stopping;

// ---------------------------------------------------------------- records

// Stores of one event at a cursor: straight into the output buffer for
// the records of every frame, into a small buffer of its own for the rest.
struct nd_put {
    uint8_t *b;
    int n;
};
static inline void put8(nd_put &r, int v) { r.b[r.n++] = (uint8_t)v; }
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
static inline int is_type(uint8_t t, uint32_t mask) { return t < 32 && ((mask >> t) & 1); }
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
    case OBJ_ROBOT:
        return obj->id < MAX_ROBOT_TYPES ? Robot_info[obj->id].model_num : -1;
    case OBJ_PLAYER:
        return Player_ship.model;
    case OBJ_CLUTTER:
        return obj->id;
    default:
        return obj->rtype.pobj_info.model_num;
    }
}

fix_vector nd_segment_base(int segnum)
{
    if (segnum < 0 || segnum >= MAX_SEGMENTS)
        return fix_vector{0, 0, 0};
    int v = Segments[segnum].vertex_nums[0];
    return v >= 0 && v < MAX_VERTICES ? Vertices[v] : fix_vector{0, 0, 0};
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
[[gnu::always_inline]] static inline void st8(uint8_t *&p, int v) { *p++ = (uint8_t)v; }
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

static uint8_t *nd_pack_shortpos(uint8_t *p, const object *obj)
{
    if (is_type(obj->render_type, bits({RT_POLYOBJ, RT_HOSTAGE, RT_MORPH})) || obj->type == OBJ_CAMERA) {
        const fix_matrix &m = obj->orientation;
        const fix e[9] = {m.rvec.x, m.uvec.x, m.fvec.x, m.rvec.y, m.uvec.y, m.fvec.y, m.rvec.z, m.uvec.z, m.fvec.z};
        for (fix x : e)
            st8(p, nd_pack_orient_element(x));
    }
    const fix_vector base = nd_segment_base(obj->segnum);
    st16(p, (obj->pos.x - base.x) >> 10);
    st16(p, (obj->pos.y - base.y) >> 10);
    st16(p, (obj->pos.z - base.z) >> 10);
    st16(p, obj->segnum);
    const fix_vector &v = obj->mtype.phys_info.velocity;
    st16(p, v.x >> 12);
    st16(p, v.y >> 12);
    st16(p, v.z >> 12);
    return p;
}

static uint8_t *nd_pack_object_fields(uint8_t *p, const object *obj)
{
    st8(p, obj->render_type);
    st8(p, obj->type);
    if (obj->render_type == RT_NONE && obj->type != OBJ_CAMERA)
        return p;
    st8(p, obj->id);
    st8(p, obj->flags);
    st16(p, obj->signature);
    p = nd_pack_shortpos(p, obj);
    if (!is_type(obj->type, bits({OBJ_ROBOT, OBJ_HOSTAGE, OBJ_PLAYER, OBJ_POWERUP, OBJ_CLUTTER}))) {
        st8(p, obj->control_type);
        st8(p, obj->movement_type);
        st32(p, obj->size);
    } else if (obj->type == OBJ_POWERUP) {
        st8(p, obj->movement_type);
    }
    stvec(p, obj->prev_pos);
    if (obj->type == OBJ_WEAPON && obj->render_type == RT_WEAPON_VCLIP)
        st32(p, obj->lifeleft);
    else
        st8(p, (obj->lifeleft >> 12) > 255 ? 255 : (uint8_t)(obj->lifeleft >> 12));
    if (obj->type == OBJ_ROBOT && obj->id < MAX_ROBOT_TYPES && Robot_info[obj->id].boss_flag)
        st8(p, GameTime > Boss_cloak_start_time && GameTime < Boss_cloak_end_time);
    if (obj->movement_type == MT_PHYSICS) {
        stvec(p, obj->mtype.phys_info.velocity);
        stvec(p, obj->mtype.phys_info.thrust);
    } else if (obj->movement_type == MT_SPINNING) {
        stvec(p, obj->mtype.spin_vel);
    }
    if (obj->control_type == CT_EXPLOSION) {
        st32(p, obj->ctype.expl_info.spawn_at);
        st32(p, obj->ctype.expl_info.delete_time);
        st16(p, obj->ctype.expl_info.delete_target);
    } else if (obj->control_type == CT_LIGHT) {
        st32(p, obj->ctype.light_intensity);
    }
    switch (obj->render_type) {
    case RT_FIREBALL:
    case RT_HOSTAGE:
    case RT_POWERUP:
    case RT_WEAPON_VCLIP:
        st32(p, obj->rtype.vclip_info.clip_id);
        st32(p, obj->rtype.vclip_info.frame_left);
        st8(p, obj->rtype.vclip_info.frame_index);
        break;
    case RT_POLYOBJ:
    case RT_MORPH: {
        if (!is_type(obj->type, bits({OBJ_ROBOT, OBJ_PLAYER, OBJ_CLUTTER}))) {
            st32(p, obj->rtype.pobj_info.model_num);
            st32(p, obj->rtype.pobj_info.hidden_submodels);
        }
        if (obj->type != OBJ_PLAYER && obj->type != OBJ_DEBRIS) {
            int n = nd_model_submodels(nd_record_model(obj));
            for (int i = 0; i < n; i++) {
                const fix_angles &a = obj->rtype.pobj_info.anim_angles[i];
                st16(p, a.p);
                st16(p, a.b);
                st16(p, a.h);
            }
        }
        st32(p, obj->rtype.pobj_info.texture_override);
        break;
    }
    default:
        break;
    }
    return p;
}

// The record of obj at out's cursor.
static void nd_pack_object_rec(nd_put &out, const object *obj)
{
    uint8_t *start = out.b + out.n;
    out.n += (int)(nd_pack_object_fields(start, obj) - start);
}

int nd_pack_object(const object *obj, uint8_t *buf)
{
    nd_put r{buf, 0};
    nd_pack_object_rec(r, obj);
    return r.n;
}

// ---------------------------------------------------------------- writing

// Writes the buffer out; 0 after a failed write, which stops the
// recording.
static int nd_flush(void)
{
    // The game clock stands while the file is written, so that writing
    // time does not count as frame time; the buffer stores cost nothing.
    stop_time();
    size_t w = std::fwrite(Out_buf, 1, Out_len, outfile);
    start_time();
    int failed = w != Out_len;
    Out_len = 0;
    if (failed) {
        if (!Nd_stopping) {
            Newdemo_no_space = 2;
            newdemo_stop_recording();
        }
        return 0;
    }
    return 1;
}

// Room for n bytes at the end of the buffer, flushing it first when it is
// too full; null without a file or after a failed write.
static uint8_t *nd_room(size_t n)
{
    if (!outfile || n > sizeof Out_buf)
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

static int nd_round_units(fix v) { return (v + 0x8000) >> 16; }

// The player block of the header and the trailer (single player only; the
// engine's path plays no network game).
static void nd_put_players(nd_put &r)
{
    put32(r, Players[Player_num].score);
}

void newdemo_record_start_demo(void)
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
static void nd_record_object(int code, object *obj)
{
    if (Newdemo_state != ND_STATE_RECORDING)
        return;
    uint8_t *p = nd_room(1 + ND_MAX_OBJECT_RECORD);
    if (!p)
        return;
    nd_put r{p, 0};
    put8(r, code);
    nd_pack_object_rec(r, obj);
    if (frame_bytes_written + r.n < ND_MAX_FRAME_BYTES)
        nd_commit((size_t)r.n);
}

void newdemo_record_viewer_object(object *obj) { nd_record_object(ND_EVENT_VIEWER_OBJECT, obj); }
void newdemo_record_render_object(object *obj) { nd_record_object(ND_EVENT_RENDER_OBJECT, obj); }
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

void newdemo_record_sound(int sound) { nd_record_ints(ND_EVENT_SOUND, {sound}); }
void newdemo_record_sound_3d(int sound, int angle, int volume) { nd_record_ints(ND_EVENT_SOUND_3D, {sound, angle, volume}); }
void newdemo_record_sound_3d_once(int sound, int angle, int volume)
{
    nd_record_ints(ND_EVENT_SOUND_3D_ONCE, {sound, angle, volume});
}
void newdemo_record_wall_hit_process(int segnum, int side, fix damage, int playernum)
{
    nd_record_ints(ND_EVENT_WALL_HIT_PROCESS, {segnum, side, damage, playernum});
}
void newdemo_record_wall_toggle(int segnum, int side) { nd_record_ints(ND_EVENT_WALL_TOGGLE, {segnum, side}); }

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

void newdemo_record_homing_distance(fix distance) { nd_record_shorts(ND_EVENT_HOMING_DISTANCE, {distance >> 16}); }
void newdemo_record_letterbox(void) { nd_event(nd_rec(ND_EVENT_LETTERBOX)); }
void newdemo_record_restore_cockpit(void) { nd_event(nd_rec(ND_EVENT_RESTORE_COCKPIT)); }
void newdemo_record_rearview(void) { nd_event(nd_rec(ND_EVENT_REARVIEW)); }
void newdemo_record_restore_rearview(void) { nd_event(nd_rec(ND_EVENT_RESTORE_REARVIEW)); }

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

void newdemo_set_new_level(int level) { nd_record_bytes(ND_EVENT_NEW_LEVEL, {level, Current_level_num}); }
void newdemo_record_player_score(int points) { nd_record_ints(ND_EVENT_PLAYER_SCORE, {points}); }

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

void newdemo_record_laser_level(int old_level, int level) { nd_record_bytes(ND_EVENT_LASER_LEVEL, {old_level, level}); }

// ---------------------------------------------------------------- stopping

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

