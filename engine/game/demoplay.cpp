// Demo playback: the demo file is read whole into memory and walked with a
// checked cursor, so every length, segment, side, object and model number
// is tested against the buffer or its table before use. The sums of the
// recorded frame times are kept in 64 bits: a file's times, however many
// and however large, never overflow them.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <initializer_list>

#include "engine/2d/palette.h"
#include "engine/base/error.h"
#include "engine/base/findfile.h"
#include "engine/base/lebytes.h"
#include "engine/base/mono.h"
#include "engine/base/strutil.h"
#include "engine/base/zrand.h"
#include "engine/base/text.h"
#include "engine/base/datafiles.h"
#include "engine/base/translate.h"
#include "engine/base/key.h"
#include "engine/data/polyobj.h"
#include "engine/data/tblengine.h"
#include "engine/data/tblrpg.h"
#include "engine/game/game.h"
#include "engine/game/gamescreen.h"
#include "engine/game/gameseq.h"
#include "engine/game/mission.h"
#include "engine/game/newdemo.h"
#include "engine/game/player.h"
#include "engine/game/playsvc.h"
#include "engine/gameplay/fuelcen.h"
#include "engine/gameplay/hostage.h"
#include "engine/gameplay/weapon.h"
#include "engine/mem/mem.h"
#include "engine/gameplay/switch.h"
#include "engine/gameplay/wall.h"
#include "engine/gameplay/collide.h"
#include "engine/sound/digi.h"
#include "engine/ui/gauges.h"
#include "engine/ui/hud.h"
#include "engine/ui/msgbox.h"
#include "engine/ui/newmenu.h"
#include "engine/world/object.h"
#include "engine/world/segment.h"

// Replays a recorded game by rebuilding the object array from the demo at each frame and applying
// the recorded events to the level and the player. nd_start loads the file and reads its header;
// after that newdemo_playback_one_frame does one step, as Newdemo_vcr_state demands. It goes
// through newdemo_read_frame_information, which hands events to nd_event until the next frame
// header. The same events are undone when the state is a backward one. Between steps the cursor
// stands just behind a frame header or on the end record, and the backward moves rely on that. A
// failure ends in newdemo_stop_playback, which frees the data.
int Newdemo_do_interpolate = 1;
int Newdemo_at_eof;
int NewdemoFrameCount;
// One bit per player number; newdemo_playback_one_frame renews cloak_start for the players whose
// bit is set.
static uint8_t Newdemo_players_cloaked;
// 0 while undecided, playing one recorded frame per step; 1 reads extra frames to catch up with
// the clock; 2 blends between recorded frames because the recording has fewer of them than are
// being drawn.
uint8_t playback_style;
void (*Newdemo_load_level)(int level) = LoadLevel;

// The whole demo file, owned here from nd_start until nd_close; null means that no demo is loaded,
// and nd_take then fails.
static uint8_t *Nd_data;
static int64_t Nd_size, Nd_pos;
// Stays set once a read has failed, until nd_start clears it. Code can therefore read a run of
// fields and test it once at the end.
static uint8_t nd_bad_read;
// The frame time from the last header read. The two totals below add up recorded and real time,
// and their difference tells how far the recording is ahead of the screen.
static fix nd_recorded_time;
static int64_t nd_recorded_total, nd_playback_total;
// The playback time at which the current blend began and the recorded time it spans; their use as
// t and d is in nd_interpolate_play.
static int64_t base_interpol_time, d_recorded;
// The demo's name as it was opened, for the damage message; set once the
// message was given for the current failure.
static char Nd_name[64];
static int Nd_reported;
static uint8_t Newdemo_cntrlcen_destroyed;
static int Newdemo_old_cockpit;
static char nd_save_callsign[CALLSIGN_LEN + 1];
// The last object stored in the frame being read; an attached explosion finds its parent through
// it, so the order of records matters.
static object *prev_obj;
static uint8_t saved_rearview_cockpit, saved_letter_cockpit;
// Set by nd_new_level so that nd_interpolate_play can tell that its object copies belong to the
// level before.
static int Nd_level_changed;
// The objects of the frame before, for interpolation.
static object Nd_copy[MAX_OBJECTS];
static int Nd_copy_count;

constexpr fix CLOAK_BACKDATE = 15 * F1_0;

// ---- reading ----

static const uint8_t *nd_take(int64_t n)
{
    // n is tested for a negative value first, and the sum is done in 64 bits, so a large length
    // cannot wrap round. On failure the cursor stays where it is and the callers below return 0
    // for the value.
    if (!Nd_data || n < 0 || Nd_pos < 0 || Nd_pos + n > Nd_size) {
        nd_bad_read = 255;
        return nullptr;
    }
    const uint8_t *p = Nd_data + Nd_pos;
    Nd_pos += n;
    return p;
}
static uint8_t nd_u8(void)
{
    const uint8_t *p = nd_take(1);
    return p ? *p : 0;
}
static int16_t nd_i16(void)
{
    const uint8_t *p = nd_take(2);
    return p ? read_i16le(p) : 0;
}
static int32_t nd_i32(void)
{
    const uint8_t *p = nd_take(4);
    return p ? read_i32le(p) : 0;
}
static fix_vector nd_vec(void)
{
    // The parts are read in separate statements because the file order x, y, z must be kept.
    fix_vector v;
    v.x = nd_i32();
    v.y = nd_i32();
    v.z = nd_i32();
    return v;
}
// A string of at most max bytes with its zero into out (max bytes).
static void nd_string(char *out, int max)
{
    // The length byte counts the closing zero, so an empty string has length 1 and a length of 0
    // is a bad read. A string of 5 characters is stored as 6 bytes with the sixth zero.
    int n = nd_u8();
    const uint8_t *p = n > 0 && n <= max ? nd_take(n) : nullptr;
    if (!p || p[n - 1] != 0) {
        nd_bad_read = 255;
        out[0] = 0;
        return;
    }
    std::memcpy(out, p, (size_t)n);
}
// Seeks; a place outside the file marks a bad read.
static void nd_seek(int64_t pos)
{
    // The position just behind the last byte is allowed; the next read there fails in nd_take.
    if (pos < 0 || pos > Nd_size) {
        nd_bad_read = 255;
        return;
    }
    Nd_pos = pos;
}

static int seg_ok(int s)
{
    return s >= 0 && s <= Highest_segment_index;
}
static int side_ok(int s)
{
    return s >= 0 && s < MAX_SIDES_PER_SEGMENT;
}

// The demos a random pick passes over because they failed to play in this
// run; the demo being played failed.
static int Nd_failing;
static char Nd_failed[64][32];
static int Nd_failed_count;
char Newdemo_failure[200];

// A failure of the demo being played: a message box, or under -autodemo
// (no one there to answer it) a line of the log.
static void nd_message(std::initializer_list<int> texts)
{
    char text[512];
    int n = 0;
    text[0] = 0;
    for (int t : texts)
        n += std::snprintf(text + n, sizeof text - (size_t)n, "%s%s", n ? " " : "",
                           Text_string[t] ? Text_string[t] : "");
    Nd_failing = 1;
    if (Auto_demo)
        zol_log("Demo %s: %s\n", Nd_name, text);
    else
        nm_messagebox(nullptr, 1, Text_string[361], "%s", text);
}

// The demo being played failed: it is left out of the random picks.
static void nd_note_failure(const char *why)
{
    std::snprintf(Newdemo_failure, sizeof Newdemo_failure, zol_tr_fmt("The demo file %s is damaged: %s"), Nd_name, why);
    zol_log("%s\n", Newdemo_failure);
    // A name is listed once, compared without regard to case. When the list is full, further names
    // are logged but not kept.
    for (int i = 0; i < Nd_failed_count; i++)
        if (str_caseeq(Nd_failed[i], Nd_name))
            return;
    if (Nd_failed_count < 64)
        str_copy(Nd_failed[Nd_failed_count++], sizeof Nd_failed[0], Nd_name);
}

static int nd_has_failed(const char *name)
{
    for (int i = 0; i < Nd_failed_count; i++)
        if (str_caseeq(Nd_failed[i], name))
            return 1;
    return 0;
}

// A value the recorder cannot have written: the sentence naming the file
// and its fault goes to the log and into the playback's message box (only
// the log under -autodemo), in place of the release's message of a failed
// read.
static void nd_damaged(const char *fault)
{
    char text[400];
    std::snprintf(text, sizeof text, zol_tr_fmt("The demo file %s is damaged: %s"), Nd_name, fault);
    zol_log("Demo: %s\n", text);
    Nd_failing = 1;
    // Keeps nd_read_failed from putting a second, more general message over this one when the
    // error travels up.
    Nd_reported = 1;
    if (Auto_demo)
        return;
    nm_wrap_lines(text, MESSAGEBOX_COLUMNS);
    nm_messagebox(nullptr, 1, Text_string[361], "%s", text);
}

// A failed read inside a frame: the release's message unless the fault was
// told already.
static void nd_read_failed(void)
{
    if (!Nd_reported)
        nd_message({371, 370});
}

// A frame number the recorder wrote: FrameCount minus its value at the
// start, never negative. 0 (and the message) for another.
static int nd_frame_number_ok(int32_t number)
{
    if (number >= 0)
        return 1;
    char fault[128];
    std::snprintf(fault, sizeof fault, zol_tr_fmt("a frame has the negative number %d"), number);
    nd_damaged(fault);
    return 0;
}

// ---- objects ----

static void nd_read_shortpos(object *obj)
{
    if (obj->render_type == RT_POLYOBJ || obj->render_type == RT_HOSTAGE || obj->render_type == RT_MORPH ||
        obj->type == OBJ_CAMERA) {
        // Each matrix element is one signed byte scaled by 512: 64 becomes 32768, which is 0.5 in
        // 16.16 fixed point, and 127 becomes 65024, a little under 1. The nine are stored row by
        // row while the vectors are columns, hence the steps of three.
        fix e[9];
        for (fix &x : e)
            x = (fix)(int8_t)nd_u8() << 9;
        obj->orientation.rvec = {e[0], e[3], e[6]};
        obj->orientation.uvec = {e[1], e[4], e[7]};
        obj->orientation.fvec = {e[2], e[5], e[8]};
    }
    // Declarators are evaluated from left to right, so the three reads follow the file order.
    int x = nd_i16(), y = nd_i16(), z = nd_i16();
    int segnum = nd_i16();
    if (!seg_ok(segnum)) {
        nd_bad_read = 255;
        return;
    }
    // The position is stored relative to the segment, in steps of 1024, or 1/64 of a unit: a
    // stored 128 lies 2 units from the base. The segment number has to be checked before it is
    // used for the base.
    const fix_vector v = nd_segment_base(segnum);
    obj->pos = {(fix)((int32_t)x << 10) + v.x, (fix)((int32_t)y << 10) + v.y, (fix)((int32_t)z << 10) + v.z};
    obj->segnum = (int16_t)segnum;
    int vx = nd_i16(), vy = nd_i16(), vz = nd_i16();
    obj->mtype.phys_info.velocity = {vx << 12, vy << 12, vz << 12};
}

static fix model_radius(int model)
{
    // A number outside the model table gives 0, because this is called before nd_read_object has
    // checked the model.
    return model >= 0 && model < N_polygon_models ? Polygon_models[model].rad : 0;
}

// Reads one object record into obj; 0 on a violation.
static int nd_read_object(object *obj)
{
    // Starts from a cleared object, so fields that a record of this type does not carry are 0 and
    // not left over from an earlier user of the slot.
    std::memset(obj, 0, sizeof *obj);
    obj->attached_obj = -1;
    obj->render_type = nd_u8();
    obj->type = nd_u8();
    // Such a record ends after its two type bytes; reading more would take bytes of the next
    // event.
    if (obj->render_type == RT_NONE && obj->type != OBJ_CAMERA)
        return !nd_bad_read;
    obj->id = nd_u8();
    obj->flags = nd_u8();
    obj->signature = nd_i16();
    nd_read_shortpos(obj);
    if (nd_bad_read)
        return 0;
    // Supplies what the recorder leaves out because it follows from the type: models and sizes
    // come from the loaded tables, not from the file. An id that indexes Robot_info is checked
    // first, and types not listed here carry their control type, movement type and size in the
    // record.
    switch (obj->type) {
    case OBJ_ROBOT:
        if (obj->id >= N_robot_types)
            return 0;
        obj->control_type = CT_AI;
        obj->movement_type = MT_PHYSICS;
        obj->rtype.pobj_info.model_num = Robot_info[obj->id].model_num;
        obj->size = model_radius(obj->rtype.pobj_info.model_num);
        obj->ctype.ai_info.flags[AI_CLOAK_STATE] = Robot_info[obj->id].cloak_kind != 0;
        break;
    case OBJ_HOSTAGE:
        obj->control_type = CT_POWERUP;
        obj->size = 5 * F1_0;
        break;
    case OBJ_PLAYER:
        obj->movement_type = MT_PHYSICS;
        obj->rtype.pobj_info.model_num = Player_ship.model;
        obj->size = model_radius(Player_ship.model);
        break;
    case OBJ_POWERUP:
        obj->control_type = CT_POWERUP;
        obj->movement_type = nd_u8();
        obj->size = obj->id < MAX_POWERUP_TYPES ? Powerup_info[obj->id].size : 0;
        break;
    case OBJ_CLUTTER:
        obj->rtype.pobj_info.model_num = obj->id;
        obj->size = model_radius(obj->id);
        break;
    default:
        obj->control_type = nd_u8();
        obj->movement_type = nd_u8();
        obj->size = nd_i32();
        break;
    }
    obj->prev_pos = nd_vec();
    // A weapon drawn as a clip has its full 32-bit life. For others one byte in sixteenths is
    // stored: 16 becomes 65536, or 1.0, and 255 becomes just under 16.
    if (obj->type == OBJ_WEAPON && obj->render_type == RT_WEAPON_VCLIP)
        obj->lifeleft = nd_i32();
    else
        obj->lifeleft = (fix)nd_u8() << 12;
    // A boss carries its cloak state in the record, which replaces the one set from the table
    // above.
    if (obj->type == OBJ_ROBOT && Robot_info[obj->id].boss_flag)
        obj->ctype.ai_info.flags[AI_CLOAK_STATE] = nd_u8() != 0;
    if (obj->movement_type == MT_PHYSICS) {
        obj->mtype.phys_info.velocity = nd_vec();
        obj->mtype.phys_info.thrust = nd_vec();
    } else if (obj->movement_type == MT_SPINNING) {
        obj->mtype.spin_vel = nd_vec();
    }
    if (obj->control_type == CT_EXPLOSION) {
        obj->ctype.expl_info.spawn_at = nd_i32();
        obj->ctype.expl_info.delete_time = nd_i32();
        obj->ctype.expl_info.delete_target = nd_i16();
        // The links are not in the file; they start as -1 and nd_attach_explosion fills them in
        // through obj_attach. Its test for a parent depends on this -1.
        obj->ctype.expl_info.attach_parent = obj->ctype.expl_info.prev_attach = obj->ctype.expl_info.next_attach = -1;
    } else if (obj->control_type == CT_LIGHT) {
        obj->ctype.light_intensity = nd_i32();
    }
    switch (obj->render_type) {
    case RT_FIREBALL:
    case RT_HOSTAGE:
    case RT_POWERUP:
    case RT_WEAPON_VCLIP:
        obj->rtype.vclip_info.clip_id = nd_i32();
        obj->rtype.vclip_info.frame_left = nd_i32();
        obj->rtype.vclip_info.frame_index = (int8_t)nd_u8();
        // The clip number is used as a table index when the object is drawn, so one outside the
        // table rejects the record.
        if (obj->rtype.vclip_info.clip_id < 0 || obj->rtype.vclip_info.clip_id >= MAX_VCLIPS)
            return 0;
        break;
    case RT_POLYOBJ:
    case RT_MORPH: {
        // Robots, players and clutter got their model in the switch above; for other types it is
        // in the file with the hidden submodels.
        if (obj->type != OBJ_ROBOT && obj->type != OBJ_PLAYER && obj->type != OBJ_CLUTTER) {
            obj->rtype.pobj_info.model_num = nd_i32();
            obj->rtype.pobj_info.hidden_submodels = nd_i32();
        }
        int model = obj->rtype.pobj_info.model_num;
        if (model < 0 || model >= N_polygon_models)
            return 0;
        if (obj->type != OBJ_PLAYER && obj->type != OBJ_DEBRIS) {
            // The number of angle triples is not stored but follows from the model, so the loaded
            // model table must agree with the recording or the cursor ends up in the wrong place.
            int n = nd_model_submodels(model);
            for (int i = 0; i < n; i++) {
                fix_angles &a = obj->rtype.pobj_info.anim_angles[i];
                a.p = (fixang)nd_i16();
                a.b = (fixang)nd_i16();
                a.h = (fixang)nd_i16();
            }
        }
        obj->rtype.pobj_info.texture_override = nd_i32();
        break;
    }
    default: break;
    }
    return !nd_bad_read;
}

// A free slot without the object layer's scan of the array (reset_objects
// left the free list in order).
static int nd_take_slot(void)
{
    // A full array gives -1; the caller still has to read the record to stay in step with the
    // file.
    if (num_objects >= MAX_OBJECTS)
        return -1;
    int objnum = free_obj_list[num_objects++];
    if (objnum > Highest_object_index)
        Highest_object_index = objnum;
    return objnum;
}

static void nd_attach_explosion(object *obj)
{
    if (!(obj->flags & OF_ATTACHED))
        return;
    // With no object before it there is nothing to hang on, so the flag is dropped and the
    // explosion stands alone.
    if (!prev_obj) {
        obj->flags &= (uint8_t)~OF_ATTACHED;
        return;
    }
    object *parent = prev_obj;
    // Several explosions on one object are stored one after another behind it. For a ship followed
    // by explosions A and B, A is attached to the ship; B finds A before it and takes A's parent,
    // so both hang on the ship.
    if (prev_obj->control_type == CT_EXPLOSION) {
        if ((prev_obj->flags & OF_ATTACHED) && prev_obj->ctype.expl_info.attach_parent != -1) {
            parent = &Objects[prev_obj->ctype.expl_info.attach_parent];
        } else {
            obj->flags &= (uint8_t)~OF_ATTACHED;
            return;
        }
    }
    obj_attach(parent, obj);
}

static int nd_read_render_object(int morph)
{
    // Receives the record when no slot is free, so that its bytes are consumed and the next event
    // is found; the object itself is then dropped.
    static object scratch;
    int objnum = nd_take_slot();
    object *obj = objnum >= 0 ? &Objects[objnum] : &scratch;
    if (!nd_read_object(obj)) {
        // The slot was already taken from the free list, so it is marked empty to keep a half-read
        // object from being used.
        if (objnum >= 0) {
            obj->type = OBJ_NONE;
            obj->segnum = -1;
        }
        return 0;
    }
    if (objnum < 0)
        return 1;
    // A morphing object is replayed as a plain polygon model; the animated growth is not rebuilt.
    if (morph)
        obj->render_type = RT_POLYOBJ;
    int segnum = obj->segnum;
    // The links are cleared before obj_link enters the object in the segment's list. In a paused
    // read, which interpolate_frame uses to look ahead, the object is left out of the lists and
    // just notes its segment.
    obj->segnum = -1;
    obj->next = obj->prev = -1;
    if (Newdemo_vcr_state != ND_STATE_VCR_PAUSED && seg_ok(segnum))
        obj_link(objnum, segnum);
    else
        obj->segnum = (int16_t)segnum;
    if (obj->control_type == CT_EXPLOSION)
        nd_attach_explosion(obj);
    prev_obj = obj;
    return 1;
}

// ---- events ----

static int forward(void)
{
    return Newdemo_vcr_state == ND_STATE_PLAY || Newdemo_vcr_state == ND_STATE_FASTFORWARD ||
           Newdemo_vcr_state == ND_STATE_ONEFRAMEFORWARD;
}
static int backward(void)
{
    return Newdemo_vcr_state == ND_STATE_REWINDING || Newdemo_vcr_state == ND_STATE_ONEFRAMEBACKWARD;
}
static int paused(void)
{
    return Newdemo_vcr_state == ND_STATE_VCR_PAUSED;
}

// Dates the start back by 15 seconds, and the bit makes newdemo_playback_one_frame renew that date
// at every step. The cloak's age thus stays the same however long the demo runs, until the
// recorded event removes it.
static void set_cloak(player *p, int on, int bit)
{
    if (on) {
        p->flags |= PLAYER_FLAGS_CLOAKED;
        p->cloak_start = GameTime - CLOAK_BACKDATE;
        Newdemo_players_cloaked |= (uint8_t)(1 << bit);
    } else {
        p->flags &= ~PLAYER_FLAGS_CLOAKED;
        p->cloak_start = 0;
        Newdemo_players_cloaked &= (uint8_t) ~(1 << bit);
    }
}

// The flags of a recorded change, with the cloak and invulnerability
// times that go with them.
static void nd_apply_flags(uint32_t from, uint32_t to)
{
    // The new flags are stored first, then just the changes from off to on or on to off touch the
    // start times. A flag set in both from and to keeps its start time.
    player *p = &Players[Player_num];
    p->flags = to;
    if ((to & PLAYER_FLAGS_CLOAKED) && !(from & PLAYER_FLAGS_CLOAKED))
        set_cloak(p, 1, Player_num);
    else if (!(to & PLAYER_FLAGS_CLOAKED) && (from & PLAYER_FLAGS_CLOAKED))
        set_cloak(p, 0, Player_num);
    if ((to & PLAYER_FLAGS_INVULNERABLE) && !(from & PLAYER_FLAGS_INVULNERABLE))
        p->invuln_start = GameTime - CLOAK_BACKDATE;
    else if (!(to & PLAYER_FLAGS_INVULNERABLE) && (from & PLAYER_FLAGS_INVULNERABLE))
        p->invuln_start = 0;
}

static void nd_set_side_texture(int segnum, int side, int tmap, int overlay)
{
    if (overlay)
        Segments[segnum].sides[side].tmap_num2 = (uint16_t)tmap;
    else
        Segments[segnum].sides[side].tmap_num = (int16_t)tmap;
}

// Both sides of a wall back to the first frame of its animation.
static void nd_wall_first_frame(int segnum, int side)
{
    // A side without a wall, or a wall without a valid clip, is left as it is.
    int w = Segments[segnum].sides[side].wall_num;
    if (w < 0 || w >= Num_walls)
        return;
    int clip = Walls[w].clip_num;
    if (clip < 0 || clip >= MAX_WALL_ANIMS)
        return;
    // Flag bit 4 of the clip says that the animation lies on the base texture; without it the
    // overlay texture is changed.
    int overlay = !(WallAnims[clip].flags & 4);
    int tmap = WallAnims[clip].frames[0];
    nd_set_side_texture(segnum, side, tmap, overlay);
    int cseg = Segments[segnum].children[side];
    if (!seg_ok(cseg))
        return;
    // The neighbour is searched for each side that leads back here, since the other face of the
    // wall must show the same frame.
    for (int s = 0; s < MAX_SIDES_PER_SEGMENT; s++)
        if (Segments[cseg].children[s] == segnum)
            nd_set_side_texture(cseg, s, tmap, overlay);
}

static void newdemo_pop_ctrlcen_triggers(void)
{
    // The list comes from level data, so its length is limited to the array and entries outside
    // the level are passed over.
    for (int i = 0; i < ControlCenterTriggers.num_links && i < MAX_WALLS_PER_LINK; i++) {
        int seg = ControlCenterTriggers.seg[i], side = ControlCenterTriggers.side[i];
        if (seg_ok(seg) && side_ok(side))
            nd_wall_first_frame(seg, side);
    }
}

// A mode that came from a saved value is passed on just when it lies in the known range; otherwise
// the current cockpit stays.
static void nd_select_cockpit(int mode)
{
    if (mode >= CM_FULL_COCKPIT && mode <= CM_LETTERBOX)
        select_cockpit(mode);
}

static void nd_rearview_on(void)
{
    // The mode is saved even when the cockpit does not change, because nd_rearview_off goes back
    // to it. Played backward, the two events call each other's function.
    saved_rearview_cockpit = (uint8_t)Cockpit_mode;
    if (Cockpit_mode == CM_FULL_COCKPIT)
        select_cockpit(CM_REAR_VIEW);
    Rear_view = 1;
}
static void nd_rearview_off(void)
{
    // If the rear view was already on when the mode was saved, restoring it would leave the player
    // looking back, so the full cockpit is used.
    if (saved_rearview_cockpit == CM_REAR_VIEW)
        saved_rearview_cockpit = CM_FULL_COCKPIT;
    nd_select_cockpit(saved_rearview_cockpit);
    Rear_view = 0;
}

// A level record; 0 on a violation.
static int nd_new_level(void)
{
    // The levels are signed bytes because secret levels have negative numbers; 0 is no level. Both
    // bytes are read before the paused test so that a look ahead leaves the cursor in step without
    // loading anything.
    int new_level = (int8_t)nd_u8();
    int old_level = (int8_t)nd_u8();
    if (nd_bad_read || paused())
        return !nd_bad_read;
    stop_time();
    // Going back over a level change loads the level that was left.
    int level = backward() ? old_level : new_level;
    if (!backward())
        for (int i = 0; i < MAX_PLAYERS; i++) {
            Players[i].flags &= ~PLAYER_FLAGS_CLOAKED;
            Players[i].cloak_start = 0;
        }
    if (level < Last_secret_level || level > Last_level || level == 0) {
        // The clock was stopped above so that loading does not count as game time; every way out
        // after that has to start it again.
        start_time();
        nd_message({362, 369, 370});
        return 0;
    }
    Newdemo_load_level(level);
    Nd_level_changed = 1;
    Newdemo_cntrlcen_destroyed = 0;
    reset_palette_add();
    start_time();
    return 1;
}

// Applies one event; 0 when its fields are outside the level or tables.
static int nd_event(int code)
{
    // The rule for the cases below: all fields are read first, whatever the direction, so the
    // cursor ends at the next event. Then numbers are checked, and after that the change is
    // applied if the state allows it. Leaving out a read in one state would turn the remaining
    // bytes into false event codes.
    player *p = &Players[Player_num];
    switch (code) {
    case ND_EVENT_START_FRAME: break;
    case ND_EVENT_VIEWER_OBJECT: {
        int keep = Viewer - Objects;
        object o;
        // Read into a local first, so a bad record leaves the viewer as it was.
        if (!nd_read_object(&o))
            return 0;
        object *v = &Objects[keep];
        int16_t seg = o.segnum;
        // The old viewer has to leave its segment's list before its links are overwritten, or the
        // list would still point to it. Afterwards it is entered in the list of its new segment.
        if (!paused() && v->segnum >= 0 && v->type != OBJ_NONE)
            obj_unlink(keep);
        o.next = o.prev = -1;
        o.segnum = -1;
        *v = o;
        if (!paused())
            obj_link(keep, seg_ok(seg) ? seg : 0);
        else
            v->segnum = seg;
        break;
    }
    case ND_EVENT_RENDER_OBJECT:
    case ND_EVENT_MORPH_FRAME: return nd_read_render_object(code == ND_EVENT_MORPH_FRAME);
    case ND_EVENT_SOUND: {
        int sound = nd_i32();
        // Sounds are played at normal speed alone; fast, backward and single-step reads just pass
        // over them.
        if (Newdemo_vcr_state == ND_STATE_PLAY && !nd_bad_read)
            digi_play_sample(sound, F1_0);
        break;
    }
    case ND_EVENT_SOUND_3D:
    case ND_EVENT_SOUND_3D_ONCE: {
        int sound = nd_i32(), angle = nd_i32(), volume = nd_i32();
        if (Newdemo_vcr_state == ND_STATE_PLAY && !nd_bad_read)
            digi_play_sample_3d(sound, angle, volume, code == ND_EVENT_SOUND_3D_ONCE);
        break;
    }
    case ND_EVENT_WALL_HIT_PROCESS: {
        int seg = nd_i32(), side = nd_i32();
        fix damage = nd_i32();
        int playernum = nd_i32();
        if (!seg_ok(seg) || !side_ok(side) || playernum < 0 || playernum >= MAX_PLAYERS)
            return 0;
        if (!paused())
            wall_hit_process(&Segments[seg], side, damage, playernum, &Objects[0]);
        break;
    }
    case ND_EVENT_TRIGGER: {
        int seg = nd_i32(), side = nd_i32(), objnum = nd_i32();
        if (!seg_ok(seg) || !side_ok(side) || objnum < 0 || objnum >= MAX_OBJECTS)
            return 0;
        if (!paused())
            check_trigger(&Segments[seg], side, objnum);
        break;
    }
    case ND_EVENT_HOSTAGE_RESCUED: {
        int n = nd_i32();
        if (n < 0 || n >= MAX_OBJECTS)
            return 0;
        if (!paused())
            hostage_rescue(n);
        break;
    }
    case ND_EVENT_WALL_TOGGLE: {
        int seg = nd_i32(), side = nd_i32();
        if (!seg_ok(seg) || !side_ok(side))
            return 0;
        if (!paused())
            wall_toggle(&Segments[seg], side);
        break;
    }
    case ND_EVENT_HUD_MESSAGE: {
        char text[ND_MAX_HUD_STRING];
        nd_string(text, ND_MAX_HUD_STRING);
        if (nd_bad_read)
            return 0;
        // The recorded text goes in as an argument, so a percent sign in it is shown and not taken
        // as a format.
        HUD_init_message("%s", text);
        break;
    }
    case ND_EVENT_CONTROL_CENTER_DESTROYED:
        Fuelcen_seconds_left = nd_i32();
        Fuelcen_control_center_destroyed = 1;
        // The event resets the trigger walls just the first time; the flag is cleared by the next
        // level record. The countdown above is set every time, since each playback step clears it
        // before reading.
        if (!Newdemo_cntrlcen_destroyed) {
            newdemo_pop_ctrlcen_triggers();
            Newdemo_cntrlcen_destroyed = 1;
        }
        break;
    case ND_EVENT_PALETTE_EFFECT:
        PaletteRedAdd = nd_i16();
        PaletteGreenAdd = nd_i16();
        PaletteBlueAdd = nd_i16();
        break;
    case ND_EVENT_PLAYER_ENERGY:
    case ND_EVENT_PLAYER_SHIELD: {
        int old_v = nd_u8(), new_v = nd_u8();
        fix *target = code == ND_EVENT_PLAYER_ENERGY ? &p->energy : &p->shields;
        // Values are whole units, shifted into fixed point: 100 becomes 100 << 16. An old value of
        // 255 means that none is known, so going back leaves the current one.
        if (forward())
            *target = new_v << 16;
        else if (backward() && old_v != 255)
            *target = old_v << 16;
        break;
    }
    case ND_EVENT_PLAYER_FLAGS: {
        uint32_t v = (uint32_t)nd_i32();
        // One word holds both states, the old flags in the upper half and the new in the lower:
        // 0x00010005 goes from 1 to 5. As just 16 bits are recorded, the upper half of the
        // player's flags is kept.
        uint32_t old_f = v >> 16, new_f = v & 0xFFFF;
        if (forward() || paused())
            nd_apply_flags(p->flags, new_f | (p->flags & 0xFFFF0000u));
        else if (Newdemo_vcr_state == ND_STATE_ONEFRAMEBACKWARD ? old_f != 0xFFFF : backward())
            nd_apply_flags(p->flags, old_f | (p->flags & 0xFFFF0000u));
        update_laser_weapon_info();
        break;
    }
    case ND_EVENT_PLAYER_WEAPON: {
        int kind = nd_u8(), weapon = nd_u8(), previous = nd_u8();
        int w = forward() ? weapon : previous;
        if (w >= MAX_PRIMARY_WEAPONS)
            return 0;
        // A kind other than 0 means the secondary weapon. A paused read stores nothing.
        if (forward() || backward())
            (kind ? Secondary_weapon : Primary_weapon) = (uint8_t)w;
        break;
    }
    case ND_EVENT_EFFECT_BLOWUP: {
        int seg = nd_i16(), side = nd_u8();
        fix_vector point = nd_vec();
        if (!seg_ok(seg) || !side_ok(side))
            return 0;
        if (!paused())
            check_effect_blowup(&Segments[seg], side, &point);
        break;
    }
    case ND_EVENT_HOMING_DISTANCE: p->homing_distance = (fix)nd_i16() << 16; break;
    case ND_EVENT_LETTERBOX:
        if (forward()) {
            // Letterbox and restore are mirror images: forward the first saves the cockpit and the
            // second brings it back, while backward they change places. The cockpit is thus saved
            // before it is needed in either direction.
            saved_letter_cockpit = (uint8_t)Cockpit_mode;
            select_cockpit(CM_LETTERBOX);
        } else if (backward()) {
            nd_select_cockpit(saved_letter_cockpit);
        }
        break;
    case ND_EVENT_RESTORE_COCKPIT:
        if (forward()) {
            nd_select_cockpit(saved_letter_cockpit);
        } else if (backward()) {
            saved_letter_cockpit = (uint8_t)Cockpit_mode;
            select_cockpit(CM_LETTERBOX);
        }
        break;
    case ND_EVENT_REARVIEW:
        if (forward())
            nd_rearview_on();
        else if (backward())
            nd_rearview_off();
        break;
    case ND_EVENT_RESTORE_REARVIEW:
        if (forward())
            nd_rearview_off();
        else if (backward())
            nd_rearview_on();
        break;
    case ND_EVENT_WALL_SET_TMAP_NUM1:
    case ND_EVENT_WALL_SET_TMAP_NUM2: {
        int seg = nd_i16(), side = nd_u8(), cseg = nd_i16(), cside = nd_u8(), tmap = nd_i16();
        if (!seg_ok(seg) || !side_ok(side) || !seg_ok(cseg) || !side_ok(cside))
            return 0;
        int overlay = code == ND_EVENT_WALL_SET_TMAP_NUM2;
        // An overlay is changed just where one is already present, and not to 0, which stands for
        // no overlay.
        if (overlay && (tmap == 0 || Segments[seg].sides[side].tmap_num2 == 0))
            break;
        if (Newdemo_vcr_state != ND_STATE_VCR_PAUSED && Newdemo_vcr_state != ND_STATE_REWINDING &&
            Newdemo_vcr_state != ND_STATE_ONEFRAMEBACKWARD) {
            nd_set_side_texture(seg, side, tmap, overlay);
            nd_set_side_texture(cseg, cside, tmap, overlay);
        }
        break;
    }
    case ND_EVENT_NEW_LEVEL: return nd_new_level();
    case ND_EVENT_MULTI_CLOAK:
    case ND_EVENT_MULTI_DECLOAK: {
        int n = nd_u8();
        if (n >= MAX_PLAYERS)
            return 0;
        int on = code == ND_EVENT_MULTI_CLOAK;
        // Backward the event is turned round: passing a cloak event in reverse removes the cloak.
        if (forward())
            set_cloak(&Players[n], on, n);
        else if (backward())
            set_cloak(&Players[n], !on, n);
        break;
    }
    case ND_EVENT_MULTI_DEATH: {
        int n = nd_u8();
        if (n >= MAX_PLAYERS)
            return 0;
        Players[n].net_deaths = (int16_t)(Players[n].net_deaths + (forward() ? 1 : backward() ? -1 : 0));
        break;
    }
    case ND_EVENT_PLAYER_SCORE: {
        int points = nd_i32();
        // Added in 64 bits so that the sum can be tested: a score of 2147483000 plus 1000 points
        // would not fit in 32 bits and is reported as damage.
        int64_t score = p->score;
        if (forward())
            score += points;
        else if (backward())
            score -= points;
        if (score < INT32_MIN || score > INT32_MAX) {
            // The recorded game's score never left its range.
            char fault[128];
            std::snprintf(fault, sizeof fault, zol_tr_fmt("a score event of %d points takes the score %d out of range"),
                          points, p->score);
            nd_damaged(fault);
            return 0;
        }
        p->score = (int32_t)score;
        break;
    }
    case ND_EVENT_PRIMARY_AMMO:
    case ND_EVENT_SECONDARY_AMMO: {
        int old_a = nd_i16(), new_a = nd_i16();
        // The event does not name a weapon: the count belongs to the one selected now, so the
        // weapon event has to be applied first. The remainder keeps the index inside the array.
        uint16_t *ammo = code == ND_EVENT_PRIMARY_AMMO ? &p->gun_ammo[Primary_weapon % MAX_PRIMARY_WEAPONS]
                                                       : &p->missile_ammo[Secondary_weapon % MAX_SECONDARY_WEAPONS];
        if (forward())
            *ammo = (uint16_t)new_a;
        else if (backward())
            *ammo = (uint16_t)old_a;
        break;
    }
    case ND_EVENT_DOOR_OPENING: {
        int seg = nd_i16(), side = nd_u8();
        if (!seg_ok(seg) || !side_ok(side))
            return 0;
        // Forward, the recorded texture events move the door; backward those are not applied, so
        // the door is put back to its closed picture here.
        if (backward())
            nd_wall_first_frame(seg, side);
        break;
    }
    case ND_EVENT_LASER_LEVEL: {
        int old_l = nd_u8(), new_l = nd_u8();
        if (forward())
            p->laser_grade = (uint8_t)new_l;
        else if (backward())
            p->laser_grade = (uint8_t)old_l;
        update_laser_weapon_info();
        break;
    }
    default: _mprintf(0, "Demo: unknown event %d\n", code); break;
    }
    return !nd_bad_read;
}

// Reads the events of one frame and stops behind the header of the next. Returns 1 then, and -1 at
// the end of the demo or on a failure; Newdemo_at_eof tells the two apart. A paused read leaves
// the objects already present and adds the new ones after them.
static int newdemo_read_frame_information(void)
{
    if (!paused()) {
        // The segment lists and the object array are emptied together, as every object is linked
        // again while the frame is read. Slot 0 is marked unlinked so that the viewer event does
        // not try to take it out of a list.
        for (int i = 0; i <= Highest_segment_index; i++)
            Segments[i].objects = -1;
        reset_objects(1);
        Objects[0].segnum = -1;
        Objects[0].next = Objects[0].prev = -1;
    }
    prev_obj = nullptr;
    // Reset for each frame, since the event that sets it need not occur in every one.
    Players[Player_num].homing_distance = -F1_0;
    for (;;) {
        int64_t at = Nd_pos;
        const uint8_t *c = nd_take(1);
        if (!c) {
            nd_read_failed();
            return -1;
        }
        if (*c == ND_EVENT_START_FRAME) {
            // The header is the code, a 16-bit length, the number and the frame time, 11 bytes in
            // all. The length is skipped here; nd_back_over_frame uses it.
            int32_t number = (nd_i16(), nd_i32());
            nd_recorded_time = nd_i32();
            if (nd_bad_read) {
                nd_message({371, 370});
                return -1;
            }
            if (!nd_frame_number_ok(number))
                return -1;
            // The header just read opens the next frame, so the frame now on the screen has the
            // number before it.
            NewdemoFrameCount = number - 1;
            // Time is added up in normal play alone, so a look ahead or a search through the file
            // does not disturb the comparison with the real clock.
            if (Newdemo_vcr_state == ND_STATE_PLAY)
                nd_recorded_total += nd_recorded_time;
            return 1;
        }
        if (*c == ND_EVENT_EOF) {
            // The cursor goes back onto the end record, so another read finds the end again and a
            // backward step knows where it stands.
            Nd_pos = at;
            // Every read of the end counts a frame; the count stops at its
            // largest value.
            if (NewdemoFrameCount < INT32_MAX)
                NewdemoFrameCount++;
            Newdemo_at_eof = 1;
            return -1;
        }
        if (!nd_event(*c)) {
            nd_bad_read = 255;
            nd_read_failed();
            return -1;
        }
    }
}

// ---- start ----

// 0 on success, 1 on failure.
static int newdemo_read_demo_start(int random)
{
    player *p = &Players[Player_num];
    uint8_t code = nd_u8();
    if (nd_bad_read || code != ND_EVENT_START_DEMO) {
        nd_message({362, 363});
        return 1;
    }
    uint8_t version = nd_u8();
    if (nd_bad_read || version < DEMO_VERSION) {
        // A random pick of an older demo is passed over without a message; one chosen by name gets
        // it.
        if (!random)
            nd_message({362, 364});
        return 1;
    }
    if (nd_u8() != DEMO_GAME_TYPE) {
        char text[512];
        std::snprintf(text, sizeof text, "%s %s\n%s\n%s", Text_string[362], Text_string[365], Text_string[367],
                      Text_string[368]);
        if (Auto_demo)
            zol_log("Demo %s: %s\n", Nd_name, text);
        else
            nm_messagebox(nullptr, 1, Text_string[361], "%s", text);
        return 1;
    }
    // GameTime is needed first, because the cloak and invulnerability times further down are
    // counted from it.
    GameTime = nd_i32();
    Newdemo_game_mode = nd_i32();
    if (Newdemo_game_mode & GM_MULTI) {
        if (Auto_demo)
            zol_log("Demo %s: a net game\n", Nd_name);
        else
            nm_messagebox(nullptr, 1, "Ok", "can't playback net game\nwith this version of code\n");
        return 1;
    }
    nd_recorded_total = nd_playback_total = 0;
    p->score = nd_i32();
    for (int i = 0; i < MAX_PRIMARY_WEAPONS; i++)
        p->gun_ammo[i] = (uint16_t)nd_i16();
    for (int i = 0; i < MAX_SECONDARY_WEAPONS; i++)
        p->missile_ammo[i] = (uint16_t)nd_i16();
    p->laser_grade = nd_u8();
    char mission[256];
    nd_string(mission, 256);
    p->energy = (fix)nd_u8() << 16;
    p->shields = (fix)nd_u8() << 16;
    p->flags = (uint32_t)nd_i32();
    if (p->flags & PLAYER_FLAGS_CLOAKED) {
        p->cloak_start = GameTime - CLOAK_BACKDATE;
        Newdemo_players_cloaked |= (uint8_t)(1 << Player_num);
    }
    if (p->flags & PLAYER_FLAGS_INVULNERABLE)
        p->invuln_start = GameTime - CLOAK_BACKDATE;
    int primary = nd_u8(), secondary = nd_u8();
    // One test covers all the fields since the last one, as the bad-read mark stays set. The
    // weapons are stored just after their range is known.
    if (nd_bad_read || primary >= MAX_PRIMARY_WEAPONS || secondary >= MAX_SECONDARY_WEAPONS) {
        nd_message({362, 363});
        return 1;
    }
    Primary_weapon = (uint8_t)primary;
    Secondary_weapon = (uint8_t)secondary;
    return 0;
}

static void nd_close(void)
{
    mem_free(Nd_data);
    Nd_data = nullptr;
    Nd_size = Nd_pos = 0;
}

struct nd_demo_list {
    char names[64][32];
    int count;
};

static void nd_list_demo(const char *name, void *ctx)
{
    nd_demo_list *l = (nd_demo_list *)ctx;
    size_t n = std::strlen(name);
    // Takes names that end in ".dem" with something in front and that fit their entry; beyond 64
    // demos the others are ignored.
    if (n > 4 && n < sizeof l->names[0] && !str_casecmp(name + n - 4, ".dem") && l->count < 64)
        str_copy(l->names[l->count++], sizeof l->names[0], name);
}

// Opens and starts one demo: 1 when it plays, 0 when it does not, -1 when
// it cannot be read.
static int nd_start(const char *name, int random)
{
    char path[600];
    // Failing here or in reading the file returns -1 before any playback state changes, so a
    // caller who needs the name in a message has to set it.
    if (!zol_game_file_path(path, sizeof path, name))
        return -1;
    int32_t length = 0;
    uint8_t *data = zol_read_whole_file(path, &length);
    if (!data)
        return -1;
    str_copy(Nd_name, sizeof Nd_name, name);
    Nd_failing = 0;
    Nd_data = data;
    Nd_size = length;
    Nd_pos = 0;
    nd_bad_read = 0;
    Nd_reported = 0;
    // Kept here because newdemo_stop_playback writes the pilot's name back when the demo ends.
    str_copy(nd_save_callsign, sizeof nd_save_callsign, Players[Player_num].pilot_name);
    Viewer = ConsoleObject = &Objects[0];
    if (newdemo_read_demo_start(random)) {
        nd_close();
        if (random)
            nd_note_failure(zol_tr("it does not begin as a demo of this game"));
        return 0;
    }
    Game_mode = GM_NORMAL;
    Newdemo_state = ND_STATE_PLAYBACK;
    Newdemo_vcr_state = ND_STATE_PLAY;
    Newdemo_old_cockpit = Cockpit_mode;
    Newdemo_size = length;
    Newdemo_at_eof = 0;
    NewdemoFrameCount = 0;
    Newdemo_players_cloaked = 0;
    playback_style = 0;
    Function_mode = FMODE_GAME;
    // The first step reads from the demo's header up to the first frame header, the second reads
    // the first frame, so there is something to draw on return. Either may fail and stop playback,
    // which is why the state is tested after each.
    newdemo_playback_one_frame();
    if (Newdemo_state == ND_STATE_PLAYBACK)
        newdemo_playback_one_frame();
    return Newdemo_state == ND_STATE_PLAYBACK;
}

void newdemo_start_playback(const char *name)
{
    if (name) {
        nd_start(name, 0);
        return;
    }
    // A random demo of the folder; one that fails is passed over for the
    // others, in this pick and the later ones.
    nd_demo_list list{};
    findfile_list(".", nd_list_demo, &list);
    for (;;) {
        int ok[64], n = 0;
        // The list is filtered anew for each pick, because a failed start adds a name to the
        // failed ones; when no candidate is left, the function returns with nothing playing.
        for (int i = 0; i < list.count; i++)
            if (!nd_has_failed(list.names[i]))
                ok[n++] = i;
        if (!n)
            return;
        char chosen[32];
        str_copy(chosen, sizeof chosen, list.names[ok[zol_rand() % n]]);
        int r = nd_start(chosen, 1);
        if (r == 1)
            return;
        // Damage found while playing is already on the list. What is left is a file that could not
        // be read or one that ended early; Nd_name is set first since nd_note_failure takes the
        // name from there.
        if (!nd_has_failed(chosen)) {
            str_copy(Nd_name, sizeof Nd_name, chosen);
            nd_note_failure(r < 0 ? zol_tr("it cannot be read") : zol_tr("it ends before its first frame"));
        }
    }
}

void newdemo_stop_playback(void)
{
    if (Nd_failing || nd_bad_read) {
        char why[80];
        // Has to come before nd_close, which sets the position and the size to 0.
        std::snprintf(why, sizeof why, zol_tr_fmt("it cannot be played past byte %d of %d"), (int)Nd_pos, (int)Nd_size);
        nd_note_failure(why);
        Nd_failing = 0;
    }
    nd_close();
    Newdemo_state = ND_STATE_NORMAL;
    str_copy(Players[Player_num].pilot_name, sizeof Players[Player_num].pilot_name, nd_save_callsign);
    Cockpit_mode = Newdemo_old_cockpit;
    Game_mode = GM_GAME_OVER;
    Function_mode = FMODE_MENU;
}

// ---- moving in the file ----

// Stands after the frame header before this one's: the frame length L is
// read from the current header and the file goes back over L + 10 bytes.
static int nd_back_over_frame(void)
{
    // A header's length field is the distance back to the header before it. Standing at 500 behind
    // a header with length 120, the code seeks to 490, reads two bytes to 492 and goes to 492 + 8
    // - 120 = 380, which is 120 back and again just behind a header.
    nd_seek(Nd_pos - 10);
    int len = nd_i16();
    nd_seek(Nd_pos + 8 - len);
    return !nd_bad_read;
}

static void newdemo_back_frames(int frames)
{
    for (int i = 0; i < frames; i++) {
        // One round steps back over a frame, reads it with its events undone, which moves the
        // cursor forward again, and steps back once more; the net move is one frame. At the end
        // record the read is left out and just the mark is cleared.
        if (!nd_back_over_frame()) {
            newdemo_stop_playback();
            return;
        }
        if (Newdemo_at_eof) {
            Newdemo_at_eof = 0;
        } else {
            if (newdemo_read_frame_information() == -1) {
                newdemo_stop_playback();
                return;
            }
            Newdemo_at_eof = 0;
        }
        if (!nd_back_over_frame()) {
            newdemo_stop_playback();
            return;
        }
    }
}

static int nd_restart(void)
{
    nd_seek(0);
    Newdemo_vcr_state = ND_STATE_PLAY;
    // After the start record two reads are needed, as in nd_start: one to reach the first frame
    // header and one for the first frame.
    if (newdemo_read_demo_start(0) || newdemo_read_frame_information() == -1 ||
        newdemo_read_frame_information() == -1) {
        newdemo_stop_playback();
        return 0;
    }
    return 1;
}

void newdemo_goto_beginning(void)
{
    if (NewdemoFrameCount == 0)
        return;
    if (!nd_restart())
        return;
    Newdemo_vcr_state = ND_STATE_VCR_PAUSED;
    Newdemo_at_eof = 0;
}

void newdemo_goto_end(void)
{
    player *p = &Players[Player_num];
    // Also keeps the reads at fixed distances from the end inside the buffer.
    if (Nd_size < 48) {
        newdemo_stop_playback();
        return;
    }
    int level = (int8_t)Nd_data[Nd_size - 2];
    if (level < Last_secret_level || level > Last_level || level == 0) {
        nd_message({362, 369, 370});
        newdemo_stop_playback();
        return;
    }
    if (level != Current_level_num)
        Newdemo_load_level(level);
    nd_seek(Nd_size - 4);
    int trailer = nd_i16();
    // The two bytes at size - 4 give the trailer's length; counting back by it leads to the length
    // field of the end record, one byte after its code. That field leads on to the header of the
    // last frame.
    int64_t last_len_at = Nd_size - 4 - trailer;
    nd_seek(last_len_at);
    int last_len = nd_i16();
    // The last frame first, then the trailer's state over it: the trailer
    // holds the state after every event of that frame.
    nd_seek(last_len_at - 1 - last_len + 3);
    int number = nd_i32();
    nd_i32();
    if (nd_bad_read || !nd_frame_number_ok(number)) {
        newdemo_stop_playback();
        return;
    }
    // Reading this frame meets the end record, which adds one to the count, so it comes out as the
    // number of the last frame.
    NewdemoFrameCount = number - 1;
    Newdemo_vcr_state = ND_STATE_PLAY;
    // The result is not used, because -1 is normal here: the frame ends at the end record. A
    // failed read leaves nd_bad_read set, and that is tested below.
    newdemo_read_frame_information();
    int64_t after = Nd_pos;
    nd_seek(last_len_at + 2);
    nd_u8();
    nd_u8(); // cloak mask: single player only
    nd_i16();
    nd_i32();
    uint32_t from = p->flags;
    p->energy = (fix)nd_u8() << 16;
    p->shields = (fix)nd_u8() << 16;
    uint32_t flags = (uint32_t)nd_i32();
    nd_apply_flags(from, flags);
    int primary = nd_u8(), secondary = nd_u8();
    if (primary < MAX_PRIMARY_WEAPONS && secondary < MAX_SECONDARY_WEAPONS) {
        Primary_weapon = (uint8_t)primary;
        Secondary_weapon = (uint8_t)secondary;
    }
    for (int i = 0; i < MAX_PRIMARY_WEAPONS; i++)
        p->gun_ammo[i] = (uint16_t)nd_i16();
    for (int i = 0; i < MAX_SECONDARY_WEAPONS; i++)
        p->missile_ammo[i] = (uint16_t)nd_i16();
    int laser = nd_u8();
    if (laser != p->laser_grade) {
        p->laser_grade = (uint8_t)laser;
        update_laser_weapon_info();
    }
    p->score = nd_i32();
    if (nd_bad_read) {
        newdemo_stop_playback();
        return;
    }
    // Back onto the end record, where Newdemo_at_eof says the cursor is; a step back starts from
    // there.
    nd_seek(after);
    Newdemo_vcr_state = ND_STATE_VCR_PAUSED;
}

// ---- interpolation ----

fix nd_interpolation_fraction(int64_t t, int64_t d)
{
    if (d <= 0)
        return F1_0;
    if (t <= 0)
        return 0;
    if (t >= d)
        return F1_0;
    // t < d: both scaled down alike until t << 16 fits.
    while (d > INT32_MAX) {
        t >>= 1;
        d >>= 1;
    }
    return (fix)((t << 16) / d);
}

static void nd_copy_objects(void)
{
    Nd_copy_count = Highest_object_index + 1;
    std::memcpy(Nd_copy, Objects, sizeof(object) * (size_t)Nd_copy_count);
}

// Signature lookup of the copied objects.
constexpr int ND_SIG_SLOTS = 2048;
// Hash table with linear probing; -1 marks a free entry, which is what filling with 0xFF bytes
// gives. Its size must stay a power of two for the mask and above the number of objects, or a
// search would find no free entry to stop at. interpolate_frame uses the same table for other
// contents, so it holds good just until the next fill.
static int16_t Nd_sig_slot[ND_SIG_SLOTS];
static void nd_index_copies(void)
{
    std::memset(Nd_sig_slot, 0xFF, sizeof Nd_sig_slot);
    for (int i = 0; i < Nd_copy_count; i++) {
        if (Nd_copy[i].type == OBJ_NONE)
            continue;
        unsigned h = (unsigned)Nd_copy[i].signature & (ND_SIG_SLOTS - 1);
        while (Nd_sig_slot[h] != -1)
            h = (h + 1) & (ND_SIG_SLOTS - 1);
        Nd_sig_slot[h] = (int16_t)i;
    }
}
static object *nd_copy_of(int32_t signature)
{
    unsigned h = (unsigned)signature & (ND_SIG_SLOTS - 1);
    for (; Nd_sig_slot[h] != -1; h = (h + 1) & (ND_SIG_SLOTS - 1))
        if (Nd_copy[Nd_sig_slot[h]].signature == signature)
            return &Nd_copy[Nd_sig_slot[h]];
    return nullptr;
}

static void blend_vec(fix_vector *out, const fix_vector &a, const fix_vector &b, fix f)
{
    // The product is formed in 64 bits before the shift. Each component of a is read before the
    // same one of out is written, so out may be a itself, as in the position blend of
    // interpolate_frame.
    out->x = a.x + (fix)(((int64_t)f * (b.x - a.x)) >> 16);
    out->y = a.y + (fix)(((int64_t)f * (b.y - a.y)) >> 16);
    out->z = a.z + (fix)(((int64_t)f * (b.z - a.z)) >> 16);
}

void interpolate_frame(int64_t t, int64_t d)
{
    fix f = nd_interpolation_fraction(t, d);
    if (t < 0 && d == 0)
        f = F1_0;
    nd_copy_objects();
    int keep_highest = Highest_object_index;
    // Where the file and the frame count stand now: the world goes back to
    // the current frame by returning there, which is where stepping back
    // twice and reading once would leave it.
    int64_t keep_pos = Nd_pos;
    int keep_count = NewdemoFrameCount, keep_eof = Newdemo_at_eof;
    fix keep_time = nd_recorded_time;
    // The paused state turns the read into a look ahead: objects are not linked or reset, and most
    // events leave the world alone.
    Newdemo_vcr_state = ND_STATE_VCR_PAUSED;
    if (newdemo_read_frame_information() == -1) {
        newdemo_stop_playback();
        return;
    }
    // Copied objects blend towards the new frame's objects of the same
    // signature. A paused read adds the frame's objects after the ones
    // there: the last object of a signature is the new one.
    std::memset(Nd_sig_slot, 0xFF, sizeof Nd_sig_slot);
    for (int i = 0; i <= Highest_object_index; i++) {
        if (Objects[i].type == OBJ_NONE)
            continue;
        unsigned h = (unsigned)Objects[i].signature & (ND_SIG_SLOTS - 1);
        // Stops at an entry of the same signature too, so that a later object replaces an earlier
        // one there.
        while (Nd_sig_slot[h] != -1 && Objects[Nd_sig_slot[h]].signature != Objects[i].signature)
            h = (h + 1) & (ND_SIG_SLOTS - 1);
        Nd_sig_slot[h] = (int16_t)i;
    }
    for (int i = 0; i < Nd_copy_count; i++) {
        object *old = &Nd_copy[i];
        if (old->type == OBJ_NONE)
            continue;
        unsigned h = (unsigned)old->signature & (ND_SIG_SLOTS - 1);
        object *now = nullptr;
        for (; Nd_sig_slot[h] != -1; h = (h + 1) & (ND_SIG_SLOTS - 1))
            if (Objects[Nd_sig_slot[h]].signature == old->signature) {
                now = &Objects[Nd_sig_slot[h]];
                break;
            }
        // An object that is gone in the next frame stays where it is.
        if (!now)
            continue;
        if (old->render_type != RT_FIREBALL && old->render_type != RT_LASER && old->render_type != RT_POWERUP) {
            fix_vector fv, rv;
            blend_vec(&fv, old->orientation.fvec, now->orientation.fvec, f);
            vm_vec_normalize_quick(&fv);
            // Blending two nearly opposite directions can give a vector close to zero, which has
            // no usable direction; the old orientation is kept then.
            if (vm_vec_mag_quick(&fv) > 256) {
                blend_vec(&rv, old->orientation.rvec, now->orientation.rvec, f);
                vm_vec_normalize_quick(&rv);
                vm_vector_2_matrix(&old->orientation, &fv, nullptr, &rv);
            }
        }
        blend_vec(&old->pos, old->pos, now->pos, f);
    }
    nd_seek(keep_pos);
    NewdemoFrameCount = keep_count;
    Newdemo_at_eof = keep_eof;
    nd_recorded_time = keep_time;
    Newdemo_vcr_state = ND_STATE_PLAY;
    // The blended copies replace whatever the look ahead put into the array, and bring back the
    // segment links they were copied with.
    std::memcpy(Objects, Nd_copy, sizeof(object) * (size_t)Nd_copy_count);
    Highest_object_index = keep_highest;
}

static void nd_interpolate_play(void)
{
    // The recording is still at least one drawn frame ahead, so no new frame is needed and the
    // blend just moves on.
    if (nd_recorded_total - nd_playback_total >= FrameTime) {
        interpolate_frame(nd_playback_total - base_interpol_time, d_recorded);
        return;
    }
    d_recorded = nd_recorded_total - nd_playback_total;
    while (nd_recorded_total - nd_playback_total < FrameTime) {
        nd_copy_objects();
        Nd_level_changed = 0;
        if (newdemo_read_frame_information() == -1) {
            newdemo_stop_playback();
            return;
        }
        // The copies belong to the old level, so no positions are carried over; another frame is
        // read to fill the new level.
        if (Nd_level_changed) {
            if (newdemo_read_frame_information() == -1)
                newdemo_stop_playback();
            break;
        }
        nd_index_copies();
        for (int i = 0; i <= Highest_object_index; i++) {
            object *o = &Objects[i];
            if (o->type == OBJ_NONE)
                continue;
            // An object known from before is put back where it was last drawn, so the blend starts
            // there and the object does not jump to its new place.
            if (const object *c = nd_copy_of(o->signature)) {
                o->orientation = c->orientation;
                o->pos = c->pos;
            }
        }
        d_recorded += nd_recorded_time;
        base_interpol_time = nd_playback_total - FrameTime;
    }
    // The loop may have stopped playback after a level change, and then there is no data left to
    // blend.
    if (Newdemo_state == ND_STATE_PLAYBACK)
        interpolate_frame(nd_playback_total - base_interpol_time, d_recorded);
}

// ---- one step ----

// t x 0x13333 >> 16 without overflow for any sum of frame times: the
// whole units and the fraction multiplied apart.
static int64_t nd_time_x_1_2(int64_t t)
{
    // 0x13333 is 1.2 in 16.16 fixed point. For t = 0x18000, or 1.5, the whole part gives 78643 and
    // the fraction 39321, together 117964, or 1.8.
    return (t >> 16) * 0x13333 + (((t & 0xFFFF) * 0x13333) >> 16);
}

void newdemo_playback_one_frame(void)
{
    // Comes before the paused test, so the effects do not age while the demo stands still.
    for (int i = 0; i < MAX_PLAYERS; i++)
        if (Newdemo_players_cloaked & (1 << i))
            Players[i].cloak_start = GameTime - CLOAK_BACKDATE;
    if (Players[Player_num].flags & PLAYER_FLAGS_INVULNERABLE)
        Players[Player_num].invuln_start = GameTime - CLOAK_BACKDATE;
    if (paused())
        return;
    // Cleared at every step because the frame's own events set them again; without this, a flash
    // or countdown would outlast the frames that recorded it.
    Fuelcen_control_center_destroyed = 0;
    Fuelcen_seconds_left = -1;
    PaletteRedAdd = PaletteGreenAdd = PaletteBlueAdd = 0;

    if (backward()) {
        if (NewdemoFrameCount == 0)
            return;
        // Ten frames back would pass the start of the file, so the demo is started afresh and
        // paused on its first frame.
        if (Newdemo_vcr_state == ND_STATE_REWINDING && NewdemoFrameCount < 10) {
            if (!nd_restart())
                return;
            Newdemo_vcr_state = ND_STATE_VCR_PAUSED;
            Newdemo_at_eof = 0;
            return;
        }
        int level = Current_level_num;
        // The end record is treated like a header: its length field also follows its code, so
        // standing 11 bytes behind the code lets nd_back_over_frame work unchanged.
        if (Newdemo_at_eof)
            nd_seek(Nd_pos + 11);
        newdemo_back_frames(Newdemo_vcr_state == ND_STATE_REWINDING ? 10 : 1);
        if (Newdemo_state != ND_STATE_PLAYBACK)
            return;
        if (level != Current_level_num) {
            newdemo_pop_ctrlcen_triggers();
            if (Newdemo_vcr_state == ND_STATE_ONEFRAMEBACKWARD) {
                newdemo_back_frames(1);
                if (Newdemo_state != ND_STATE_PLAYBACK)
                    return;
            }
        }
        if (Newdemo_vcr_state == ND_STATE_ONEFRAMEBACKWARD)
            Newdemo_vcr_state = ND_STATE_VCR_PAUSED;
        return;
    }
    if (Newdemo_vcr_state == ND_STATE_FASTFORWARD) {
        if (Newdemo_at_eof) {
            Newdemo_vcr_state = ND_STATE_VCR_PAUSED;
            return;
        }
        for (int i = 0; i < 10; i++)
            if (newdemo_read_frame_information() == -1) {
                // Reaching the end pauses and keeps the demo open, so it can be rewound; a damaged
                // frame stops it.
                if (Newdemo_at_eof)
                    Newdemo_vcr_state = ND_STATE_VCR_PAUSED;
                else
                    newdemo_stop_playback();
                return;
            }
        return;
    }
    if (Newdemo_vcr_state == ND_STATE_ONEFRAMEFORWARD) {
        if (!Newdemo_at_eof) {
            int level = Current_level_num;
            if (newdemo_read_frame_information() == -1) {
                if (!Newdemo_at_eof) {
                    newdemo_stop_playback();
                    return;
                }
            } else if (level != Current_level_num && newdemo_read_frame_information() == -1 && !Newdemo_at_eof) {
                newdemo_stop_playback();
                return;
            }
        }
        Newdemo_vcr_state = ND_STATE_VCR_PAUSED;
        return;
    }

    // Both clocks start level at the first frame.
    if (NewdemoFrameCount <= 0) {
        nd_playback_total = nd_recorded_total;
    } else {
        nd_playback_total += FrameTime;
        // After ten frames the speeds are compared. With 1.0 s recorded and 0.5 s played, 0.6 is
        // below 1.0 and blending starts; with 1.1 s played, frames are skipped instead. Between
        // about 0.83 s and 1.0 s neither holds, and the test is repeated at the next step.
        if (playback_style == 0 && NewdemoFrameCount > 10) {
            // 1.2 x the playback total, in 64 bits.
            if (nd_time_x_1_2(nd_playback_total) < nd_recorded_total) {
                playback_style = 2;
                base_interpol_time = nd_recorded_total;
                d_recorded = nd_recorded_time;
                nd_playback_total = nd_recorded_total + FrameTime;
            } else if (nd_playback_total > nd_recorded_total) {
                playback_style = 1;
            }
        }
    }
    if (playback_style == 2 && Newdemo_do_interpolate) {
        nd_interpolate_play();
        return;
    }
    if (newdemo_read_frame_information() == -1) {
        newdemo_stop_playback();
        return;
    }
    if (playback_style == 1)
        while (nd_playback_total > nd_recorded_total)
            if (newdemo_read_frame_information() == -1) {
                newdemo_stop_playback();
                return;
            }
}

int newdemo_get_percent_done(void)
{
    if (Newdemo_state == ND_STATE_PLAYBACK && Nd_size > 0)
        return (int)(Nd_pos * 100 / Nd_size);
    // While recording, this is the value of Newdemo_num_written and not a percentage.
    if (Newdemo_state == ND_STATE_RECORDING)
        return Newdemo_num_written;
    return 0;
}

// ---- stripping ----

static void newdemo_strip_frames(const char *outname, int bytes_to_strip)
{
    if (bytes_to_strip <= 0 || bytes_to_strip >= Nd_size) {
        newdemo_stop_playback();
        return;
    }
    char path[600];
    std::FILE *out = std::fopen(zol_game_file_path(path, sizeof path, outname), "wb");
    if (!out) {
        nm_messagebox(nullptr, 1, Text_string[361], "%s", zol_tr("Can't open output file"));
        newdemo_stop_playback();
        return;
    }
    int trailer = read_i16le(Nd_data + Nd_size - 4);
    int64_t eof_at = Nd_size - 4 - trailer - 1;
    if (eof_at < 0 || Nd_data[eof_at] != ND_EVENT_EOF) {
        std::fclose(out);
        newdemo_stop_playback();
        return;
    }
    // Frame headers back from the end record until n bytes lie between.
    int64_t cut = eof_at;
    int len = read_i16le(Nd_data + eof_at + 1);
    // Whole frames are removed, so the cut can exceed the request: with frames of 100 bytes and
    // 250 to strip, three frames or 300 bytes go. The chain also ends at the first place that is
    // not a frame header.
    while (eof_at - cut < bytes_to_strip) {
        int64_t header = cut - len;
        if (header < 0 || header + 3 > Nd_size || Nd_data[header] != ND_EVENT_START_FRAME)
            break;
        cut = header;
        len = read_i16le(Nd_data + cut + 1);
    }
    int ok = std::fwrite(Nd_data, 1, (size_t)cut, out) == (size_t)cut;
    uint8_t end[64];
    int64_t tail = Nd_size - eof_at;
    if (tail > (int64_t)sizeof end)
        ok = 0;
    else {
        std::memcpy(end, Nd_data + eof_at, (size_t)tail);
        // The end record now follows an earlier frame, so its length field must give the distance
        // to that frame's header, or stepping back from the end would miss it. len is that
        // distance, taken from the header at the cut.
        write_u16le(end + 1, (uint32_t)len);
        ok = ok && std::fwrite(end, 1, (size_t)tail, out) == (size_t)tail;
    }
    // Buffered data may fail to reach the disk as late as fclose, so its result counts too; an
    // incomplete file is deleted.
    if (std::fclose(out) != 0 || !ok)
        std::remove(path);
    newdemo_stop_playback();
}

// ---- the strip key ----

void newdemo_strip_dialog(void)
{
    char name[DEMO_NAME_LEN + 1] = "", count[17] = "";
    nm_item m[2];
    std::memset(m, 0, sizeof m);
    m[0].type = m[1].type = NM_TYPE_INPUT;
    m[0].text = name;
    m[0].text_len = DEMO_NAME_LEN;
    m[1].text = count;
    m[1].text_len = 16;
    if (newmenu_do(nullptr, zol_tr("Strip how many bytes"), 2, m, nullptr) == -1)
        return;
    // Text that is not a number gives 0 and ends the dialog without a change, as does an empty
    // name.
    int bytes = std::atoi(count);
    if (bytes <= 0 || !name[0])
        return;
    char file[32];
    // Characters that a demo name may not contain are replaced, so the name typed and the file
    // written can differ.
    for (char *c = name; *c; c++)
        if (!demoname_char_allowed(*c))
            *c = '_';
    std::snprintf(file, sizeof file, "%s.dem", name);
    newdemo_strip_frames(file, bytes);
}
