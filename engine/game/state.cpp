// The engine's saved games: writing, the checked restore and the menus.
#include "engine/game/state.h"

#include <cerrno>
#include <cstdarg>
#include <cstdio>
#include <cstring>

#include "engine/2d/gr.h"
#include "engine/base/lebytes.h"
#include "engine/base/strutil.h"
#include "engine/base/text.h"
#include "engine/base/datafiles.h"
#include "engine/base/eventlog.h"
#include "engine/base/translate.h"
#include "engine/data/polyobj.h"
#include "engine/data/tblengine.h"
#include "engine/data/tblrpg.h"
#include "engine/world/gamemine.h"
#include "engine/world/gamesave.h"
#include "engine/data/piggy.h"
#include "engine/game/game.h"
#include "engine/game/gamescreen.h"
#include "engine/game/newdemo.h"
#include "engine/game/titles.h"
#include "engine/game/gameseq.h"
#include "engine/game/mission.h"
#include "engine/game/player.h"
#include "engine/game/playsave.h"
#include "engine/base/safewrite.h"
#include "engine/gameplay/aiinit.h"
#include "engine/gameplay/cntrlcen.h"
#include "engine/gameplay/fuelcen.h"
#include "engine/gameplay/laser.h"
#include "engine/game/gamecntl.h"
#include "engine/gameplay/wall.h"
#include "engine/gameplay/weapon.h"
#include "engine/render/render.h"
#include "engine/ui/automap.h"
#include "engine/ui/hud.h"
#include "engine/ui/msgbox.h"
#include "engine/ui/newmenu.h"
#include "engine/base/settings.h"
#include "engine/world/object.h"
#include "engine/world/physics.h"
#include "engine/world/segment.h"

// Carried from save to save: a restore takes it from the closing values, or sets 0 for a version 6
// save, and put_tail writes it out again.
static int state_game_id;
// The slot last picked, counted from 0 and shared by both menus, so the restore menu opens on the
// slot just saved and the other way round. It changes only when a choice is made, not when a menu
// is left.
static int state_default_item;

// The first four bytes of a save. There is no closing zero, so it is compared and written by
// length, not as a string.
static const char SIGNATURE[4] = {'Q', 'G', 'S', 'S'};
constexpr int THUMB_SIZE = THUMBNAIL_W * THUMBNAIL_H;
constexpr int WALL_SIZE = 24, DOOR_SIZE = 16, TRIGGER_SIZE = 54, MATCEN_SIZE = 16, STATION_SIZE = 40;

// Slot 3 of a pilot named "test" gives "test.sg3". The name has no folder, and snprintf cuts it to
// size bytes with the closing zero; the callers here pass 32-byte buffers.
void state_file_name(char *out, int size, int slot)
{
    std::snprintf(out, (size_t)size, "%s.sg%d", Players[Player_num].pilot_name, slot);
}

// Fills the text with blanks up to len and closes it there, so buf must have room for len + 1
// bytes. With len 5, "AB" becomes "AB" and three blanks; a text longer than len is cut to len
// characters.
void rpad_string(char *buf, int len)
{
    int i = (int)strnlen(buf, (size_t)len);
    for (; i < len; i++)
        buf[i] = ' ';
    buf[len] = 0;
}

// Writes one object as a fixed-size record: 94 bytes common to all kinds, then three blocks of 64,
// 30 and 76 bytes for movement, control and drawing, 264 in all. Each block is filled up with
// zeros whatever it holds, because state_object_from_disk looks for the blocks at fixed offsets. A
// field added here needs the same change there.
static void state_object_to_disk(const object *o, uint8_t *out)
{
    le_out b;
    b.i32(o->signature);
    b.u8(o->type);
    b.u8(o->id);
    // These links are stored as 16 bits, so -1 goes out as 0xFFFF and comes back as -1 through
    // le_i16. apply_level drops next and prev and links the objects anew.
    b.u16(o->next);
    b.u16(o->prev);
    b.u8(o->control_type);
    b.u8(o->movement_type);
    b.u8(o->render_type);
    b.u8(o->flags);
    b.u16(o->segnum);
    b.u16(o->attached_obj);
    b.vec(o->pos);
    b.vec(o->orientation.rvec);
    b.vec(o->orientation.uvec);
    b.vec(o->orientation.fvec);
    b.i32(o->size);
    b.i32(o->shields);
    b.vec(o->prev_pos);
    b.u8(o->drop_type);
    b.u8(o->drop_id);
    b.u8(o->drop_count);
    b.u8(o->origin_maker);
    b.i32(o->lifeleft);
    // Marks where the movement block begins, at byte 94, so that the padding below can be worked
    // out from what was really written.
    size_t start = b.v.size();
    if (o->movement_type == MT_PHYSICS) {
        uint8_t rec[PHYSICS_RECORD_SIZE];
        physics_record_write(rec, o->mtype.phys_info);
        b.bytes(rec, sizeof rec);
    } else if (o->movement_type == MT_SPINNING) {
        b.vec(o->mtype.spin_vel);
    }
    // A spinning object writes 12 bytes and gets 52 zeros; one that does not move gets 64. The
    // count is unsigned, so a block must not write more than its size, or the subtraction wraps to
    // a huge number.
    b.zeros(64 - (b.v.size() - start));
    start = b.v.size();
    // The control type picks which member of the union is stored. An explosion takes 16 of the 30
    // bytes, a weapon 20, a powerup or light 4.
    switch (o->control_type) {
    case CT_EXPLOSION:
    case CT_DEBRIS: {
        const explosion_info &e = o->ctype.expl_info;
        b.i32(e.spawn_at);
        b.i32(e.delete_time);
        b.u16(e.delete_target);
        b.u16(e.attach_parent);
        b.u16(e.prev_attach);
        b.u16(e.next_attach);
        break;
    }
    case CT_WEAPON: {
        const laser_info_t &l = o->ctype.laser_info;
        b.u16(l.parent_type);
        b.u16(l.parent_objnum);
        b.i32(l.parent_sig);
        b.i32(l.fired_time);
        b.u16(l.last_hit_objnum);
        b.u16(l.homing_target);
        b.i32(l.damage_scale);
        break;
    }
    case CT_POWERUP:
    case CT_LIGHT: b.i32(o->ctype.powerup_count); break;
    // Each control type not named above is stored as AI fields, whether or not the AI drives the
    // object. These fill the block exactly: 1 + 11 + 12 + 4 + 2 = 30 bytes.
    default: {
        const ai_static &a = o->ctype.ai_info;
        b.u8(a.behavior);
        b.bytes(a.flags, 11);
        for (int16_t w :
             {a.shelter_segment, a.path_first, a.path_length, a.path_cursor, a.path_start_segment, a.path_end_segment})
            b.u16(w);
        b.i32(a.threat_sig);
        b.u16(a.threat_objnum);
        break;
    }
    }
    b.zeros(30 - (b.v.size() - start));
    start = b.v.size();
    // These four are drawn from a clip and need 9 bytes of the block; the other drawing types are
    // stored as a model. The reader must make the same choice from the same render_type.
    if (o->render_type == RT_FIREBALL || o->render_type == RT_HOSTAGE || o->render_type == RT_POWERUP ||
        o->render_type == RT_WEAPON_VCLIP) {
        b.i32(o->rtype.vclip_info.clip_id);
        b.i32(o->rtype.vclip_info.frame_left);
        b.u8(o->rtype.vclip_info.frame_index);
    } else {
        const polyobj_info &p = o->rtype.pobj_info;
        b.i32(p.model_num);
        // With 4 bytes before the angles and 12 after them, the 76-byte block has room for ten
        // sets of three 16-bit angles: 4 + 60 + 12.
        for (const fix_angles &a : p.anim_angles) {
            b.u16(a.p);
            b.u16(a.b);
            b.u16(a.h);
        }
        b.i32(p.hidden_submodels);
        b.i32(p.texture_override);
        // This stands last in the record on purpose: the shorter record that read_rest also
        // accepts ends without it, and the offsets before it are the same in both.
        b.i32(p.texture_set);
    }
    b.zeros(76 - (b.v.size() - start));
    std::memcpy(out, b.v.data(), STATE_OBJECT_SIZE);
}

// The reverse of state_object_to_disk, for a record of size bytes in either layout. It only
// decodes; whether the numbers make sense is decided by read_level and level_state_fault before
// the object is put into the game.
static void state_object_from_disk(object *o, const uint8_t *in, int size)
{
    // Clears the unions and whatever the record has no field for, so nothing of an object read
    // earlier stays behind.
    std::memset(o, 0, sizeof *o);
    le_cursor c = le_cursor_at(in, size);
    o->signature = le_i32(c);
    o->type = le_u8(c);
    o->id = le_u8(c);
    o->next = le_i16(c);
    o->prev = le_i16(c);
    o->control_type = le_u8(c);
    o->movement_type = le_u8(c);
    o->render_type = le_u8(c);
    o->flags = le_u8(c);
    o->segnum = le_i16(c);
    o->attached_obj = le_i16(c);
    o->pos = le_vec(c);
    o->orientation.rvec = le_vec(c);
    o->orientation.uvec = le_vec(c);
    o->orientation.fvec = le_vec(c);
    o->size = le_i32(c);
    o->shields = le_i32(c);
    o->prev_pos = le_vec(c);
    o->drop_type = (int8_t)le_u8(c);
    o->drop_id = (int8_t)le_u8(c);
    o->drop_count = (int8_t)le_u8(c);
    o->origin_maker = (int8_t)le_u8(c);
    o->lifeleft = le_i32(c);
    // Byte 94 is where the common fields end: 4 + 2 + 4 + 4 + 4 for the numbers up to
    // attached_obj, 48 for place and orientation, 8 for size and shields, 12 for the earlier
    // place, 4 for the drop and 4 for lifeleft. A fresh cursor here makes the position independent
    // of how much was read.
    le_cursor m = le_cursor_at(in, size, 94);
    // Movement types other than spinning are read as physics. An object without movement was
    // written as zeros there, so its physics fields come back as zeros.
    if (o->movement_type == MT_SPINNING) {
        o->mtype.spin_vel = le_vec(m);
    } else {
        physics_info &p = o->mtype.phys_info;
        p.velocity = le_vec(m);
        p.thrust = le_vec(m);
        p.mass = le_i32(m);
        p.drag = le_i32(m);
        p.brakes = le_i32(m);
        p.rotvel = le_vec(m);
        p.rotthrust = le_vec(m);
        p.turnroll = le_i16(m);
        p.flags = le_u16(m);
    }
    // The control block, 94 + 64 = 158. The cases must stay the same as in state_object_to_disk,
    // or a union member is read from the bytes of another.
    le_cursor k = le_cursor_at(in, size, 158);
    switch (o->control_type) {
    case CT_EXPLOSION:
    case CT_DEBRIS: {
        explosion_info &e = o->ctype.expl_info;
        e.spawn_at = le_i32(k);
        e.delete_time = le_i32(k);
        e.delete_target = le_i16(k);
        e.attach_parent = le_i16(k);
        e.prev_attach = le_i16(k);
        e.next_attach = le_i16(k);
        break;
    }
    case CT_WEAPON: {
        laser_info_t &l = o->ctype.laser_info;
        l.parent_type = le_i16(k);
        l.parent_objnum = le_i16(k);
        l.parent_sig = le_i32(k);
        l.fired_time = le_i32(k);
        l.last_hit_objnum = le_i16(k);
        l.homing_target = le_i16(k);
        l.damage_scale = le_i32(k);
        break;
    }
    case CT_POWERUP:
    case CT_LIGHT: o->ctype.powerup_count = le_i32(k); break;
    default: {
        ai_static &a = o->ctype.ai_info;
        a.behavior = le_u8(k);
        le_bytes(k, a.flags, 11);
        for (int16_t *w : {&a.shelter_segment, &a.path_first, &a.path_length, &a.path_cursor, &a.path_start_segment,
                           &a.path_end_segment})
            *w = le_i16(k);
        a.threat_sig = le_i32(k);
        a.threat_objnum = le_i16(k);
        break;
    }
    }
    // The drawing block, 158 + 30 = 188.
    le_cursor r = le_cursor_at(in, size, 188);
    if (o->render_type == RT_FIREBALL || o->render_type == RT_HOSTAGE || o->render_type == RT_POWERUP ||
        o->render_type == RT_WEAPON_VCLIP) {
        o->rtype.vclip_info.clip_id = le_i32(r);
        o->rtype.vclip_info.frame_left = le_i32(r);
        o->rtype.vclip_info.frame_index = (int8_t)le_u8(r);
    } else {
        polyobj_info &p = o->rtype.pobj_info;
        p.model_num = le_i32(r);
        // The three reads stand inside braces, which C++ evaluates from left to right; as
        // arguments of a plain call their order would not be fixed.
        for (fix_angles &a : p.anim_angles)
            a = fix_angles{le_i16(r), le_i16(r), le_i16(r)};
        p.hidden_submodels = le_i32(r);
        p.texture_override = le_i32(r);
        // A record of the shorter layout has no such field, and reading on would pass its end;
        // such an object gets -1.
        p.texture_set = size >= STATE_OBJECT_SIZE ? le_i32(r) : -1;
    }
}

// ---- Writing ----

// Every object still growing is finished before it is written.
static void finish_morphs(void)
{
    // This changes the live objects, not copies, so the game that goes on after the save sees the
    // change too. The types set below are ones control_known and level_state_fault accept, whereas
    // a morph's control type would have the whole save refused.
    for (int i = 0; i <= Highest_object_index; i++) {
        object &o = Objects[i];
        if (o.type == OBJ_NONE || o.render_type != RT_MORPH)
            continue;
        // Without a morph record the object is marked to die.
        o.flags |= OF_SHOULD_BE_DEAD;
        o.render_type = RT_POLYOBJ;
        o.control_type = CT_NONE;
        o.movement_type = MT_NONE;
    }
}

// Writes the part that every save begins with, in the order read_head takes it. The values come as
// parameters because state_old_game_bytes builds a head from a player that is not the one in the
// running game.
static void put_head(le_out &b, const char *description, int at_level_end, const uint8_t *thumbnail,
                     const char *mission, int current, int next, fix game_time, const player *plr, int primary,
                     int secondary, int difficulty, int cheats, int turbo)
{
    b.bytes(SIGNATURE, 4);
    b.i32(STATE_VERSION);
    // At most 19 characters are copied into a cleared 20-byte field, so it ends with a zero. It
    // lies at bytes 8 to 27, where slot_description finds it without reading the picture.
    char desc[20] = {};
    std::memcpy(desc, description, strnlen(description, 19));
    b.bytes(desc, 20);
    // The picture takes its full size even when there is none, since read_head skips a fixed
    // number of bytes to reach what follows.
    if (thumbnail)
        b.bytes(thumbnail, THUMB_SIZE);
    else
        b.zeros(THUMB_SIZE);
    b.i32(at_level_end);
    // Eight characters of the mission's file name and a closing zero; a longer name is cut, and
    // the restore looks the mission up by the cut name.
    char m[9] = {};
    std::memcpy(m, mission, strnlen(mission, 8));
    b.bytes(m, 9);
    b.i32(current);
    b.i32(next);
    b.i32(game_time);
    uint8_t pd[PLAYER_DISK_SIZE];
    player_to_disk(plr, pd);
    b.bytes(pd, sizeof pd);
    b.u8(primary);
    b.u8(secondary);
    b.i32(difficulty);
    b.i32(cheats);
    b.i32(turbo);
}

// The six closing values, 24 bytes in all. read_rest tests for exactly that many and
// state_restore_bytes reads them back in this order, so a value added here changes all three
// places.
static void put_tail(le_out &b)
{
    b.i32(state_game_id);
    b.i32(Laser_rapid_fire);
    b.i32(Ugly_robot_cheat);
    b.i32(Ugly_robot_texture);
    b.i32(Physics_cheat_flag);
    b.i32(Lunacy);
}

// Builds the whole file in memory: the head, the level state unless the save is made between
// levels, and the closing values. The sections carry no marks or lengths, so read_level must take
// them in the same order and with the same widths. Inside a level this also finishes growing
// objects in the running game.
std::vector<uint8_t> state_bytes(const char *description, int at_level_end, const uint8_t *thumbnail)
{
    le_out b;
    put_head(b, description, at_level_end, thumbnail, Current_mission_filename ? Current_mission_filename : "",
             Current_level_num, Next_level_num, GameTime, &Players[Player_num], Primary_weapon, Secondary_weapon,
             Difficulty_level, Cheats_enabled, Game_turbo_mode);
    if (!at_level_end) {
        // Must run before the object records are made, since it changes the types that decide
        // their layout.
        finish_morphs();
        // The count is one more than the highest index, and unused slots in between are written
        // too. Objects name each other by index, so leaving a gap out would make those numbers
        // point elsewhere.
        b.i32(Highest_object_index + 1);
        uint8_t rec[STATE_OBJECT_SIZE];
        for (int i = 0; i <= Highest_object_index; i++) {
            state_object_to_disk(&Objects[i], rec);
            b.bytes(rec, sizeof rec);
        }
        b.i32(Num_walls);
        // A wall takes 24 bytes: four 32-bit numbers, six single bytes and one 16-bit value.
        for (int i = 0; i < Num_walls; i++) {
            const wall &w = Walls[i];
            b.i32(w.segnum);
            b.i32(w.sidenum);
            b.i32(w.wall_hp);
            b.i32(w.linked_wall);
            b.u8(w.type);
            b.u8(w.flags);
            b.u8(w.state);
            b.u8(w.trigger);
            b.u8(w.clip_num);
            b.u8(w.keys);
            b.u16(w.pad);
        }
        b.i32(Num_open_doors);
        // A door takes 16 bytes. Both wall pairs are written even for a door of one part;
        // part_count tells the reader how many entries count.
        for (int i = 0; i < Num_open_doors; i++) {
            const active_door &d = ActiveDoors[i];
            b.i32(d.part_count);
            b.u16(d.front_walls[0]);
            b.u16(d.front_walls[1]);
            b.u16(d.back_walls[0]);
            b.u16(d.back_walls[1]);
            b.i32(d.time);
        }
        b.i32(Num_triggers);
        for (int i = 0; i < Num_triggers; i++) {
            const trigger &t = Triggers[i];
            b.u8(t.type);
            b.u16(t.flags);
            b.i32(t.value);
            b.i32(t.time);
            b.u8(t.link_index);
            b.u16(t.link_count);
            // The link arrays go out at full length, whatever link_count says, which keeps each
            // trigger record the same size.
            for (int16_t s : t.seg)
                b.u16(s);
            for (int16_t s : t.side)
                b.u16(s);
        }
        // No segment count is written before the sides. The reader has to know it from the level
        // itself, which is why a save can only be read together with the level it belongs to.
        for (int i = 0; i <= Highest_segment_index; i++)
            for (const side &s : Segments[i].sides) {
                b.u16(s.wall_num);
                b.u16(s.tmap_num);
                b.u16(s.tmap_num2);
            }
        b.i32(Fuelcen_control_center_destroyed);
        b.i32(Fuelcen_seconds_left);
        b.i32(Num_robot_centers);
        for (int i = 0; i < Num_robot_centers; i++) {
            const robot_center &r = RobotCenters[i];
            b.i32(r.robot_types_mask);
            b.i32(r.maker_strength);
            b.i32(r.interval);
            b.u16(r.segnum);
            b.u16(r.fuelcen_num);
        }
        b.u16(ControlCenterTriggers.num_links);
        for (int16_t s : ControlCenterTriggers.seg)
            b.u16(s);
        for (int16_t s : ControlCenterTriggers.side)
            b.u16(s);
        b.i32(Num_fuelcenters);
        for (int i = 0; i < Num_fuelcenters; i++) {
            const station &s = Station[i];
            b.i32(s.Type);
            b.i32(s.segnum);
            b.u8(s.Stage);
            b.u8(s.Switched_on);
            b.u8(s.Uses_left);
            // A filler byte that keeps the station record at 40 bytes; read_level reads it and
            // throws it away.
            b.u8(0);
            b.i32(s.Stock);
            b.i32(s.Stock_limit);
            b.i32(s.Clock);
            b.i32(s.Shutoff_time);
            b.vec(s.Centre_pos);
        }
        b.i32(Control_center_been_hit);
        b.i32(Control_center_player_been_seen);
        b.i32(Control_center_next_fire_time);
        b.i32(Control_center_present);
        b.i32(Dead_controlcen_object_num);
        // The position is kept as an offset, not a pointer, because growing the vector may move
        // its memory. data() is asked for only after the room has been made.
        size_t at = b.v.size();
        b.zeros(AI_SAVE_IMAGE_SIZE);
        ai_save_image(b.v.data() + at);
        // The full array goes out, not just the part the level uses, so its length does not depend
        // on the level.
        b.bytes(Automap_visited, MAX_SEGMENTS);
    }
    put_tail(b);
    return b.v;
}

// The thumbnail of the view, drawn without the GPU view; false when no
// canvas could be made.
static bool make_thumbnail(uint8_t *out, int at_level_end)
{
    // The canvas is asked for first, so on failure nothing has been switched yet and there is
    // nothing to put back.
    canvas *cnv = gr_create_canvas(THUMBNAIL_W, THUMBNAIL_H);
    if (!cnv)
        return false;
    canvas *save = grd_curcanv;
    gr_set_current_canvas(cnv);
    if (!at_level_end) {
        // The view has to land in this canvas's own memory, from which it is copied below, so the
        // GPU view is off for this one drawing and its earlier setting comes back at once.
        int gpu = Zol_gpu_renderer;
        Zol_gpu_renderer = 0;
        game_render_view(0);
        Zol_gpu_renderer = gpu;
    } else {
        // Between levels there is no view to draw, and the picture is all zeros.
        std::memset(cnv->cv_bitmap.bm_data, 0, THUMB_SIZE);
    }
    // Copied row by row because the canvas may keep its rows further apart than the picture is
    // wide, while the file holds them without gaps.
    for (int y = 0; y < THUMBNAIL_H; y++)
        std::memcpy(out + y * THUMBNAIL_W, cnv->cv_bitmap.bm_data + y * cnv->cv_bitmap.bm_rowsize, THUMBNAIL_W);
    // The earlier canvas must be current again before this one is freed, or later drawing would go
    // to freed memory.
    gr_set_current_canvas(save);
    gr_free_canvas(cnv);
    return true;
}

// Makes the picture, builds the bytes and writes them to path. Returns 1 when the file is written,
// 0 in a multiplayer game or when the write fails; a failed write is also logged and shown to the
// player.
int state_save_all_sub(const char *path, const char *description, int at_level_end)
{
    if (Game_mode & GM_MULTI)
        return 0;
    static uint8_t thumb[THUMB_SIZE];
    bool have_thumb = make_thumbnail(thumb, at_level_end);
    // Without a picture the save is still made; the null pointer becomes a block of zeros in the
    // head.
    std::vector<uint8_t> bytes = state_bytes(description, at_level_end, have_thumb ? thumb : nullptr);
    int err = safe_write_file_synced(path, bytes.data(), bytes.size());
    if (err) {
        // The older save is whole; the player hears that this one failed.
        zol_log("State: the game could not be saved into %s: %s\n", path, std::strerror(err));
        std::fprintf(stderr, "State: the game could not be saved into %s: %s\n", path, std::strerror(err));
        nm_messagebox(nullptr, 1, engine_text(34), "%s", engine_text(800));
    }
    // Ends the pause that state_save_all began with stop_time, after a failed write as well.
    // Called while the clock runs, this leaves it alone.
    if (timer_paused > 0)
        start_time();
    return err == 0;
}

// The level a save starts (the next one between levels) must be one of the
// mission's, the other one too unless it is 0 (no next level yet); 0 and
// the level at fault when not.
static int levels_in_mission(int current, int next, int at_level_end, int *bad)
{
    // Between levels, with current 3 and next 4, the save starts level 4, so 4 must exist and 3 is
    // the other one. Inside level 3 with next 0, level 3 must exist and the 0 is let through.
    int start = at_level_end ? next : current, other = at_level_end ? current : next;
    if (!mission_has_level(start)) {
        *bad = start;
        return 0;
    }
    if (other != 0 && !mission_has_level(other)) {
        *bad = other;
        return 0;
    }
    return 1;
}

// Tells why a game of the old kind cannot become a save, or null when it can. The text may lie in
// a static buffer that the next call overwrites, so use it or copy it at once.
const char *state_old_game_fault(const player *plr, int difficulty, int primary, int secondary, int next_level)
{
    static char why[STATE_ERROR_LEN];
    if (primary < 0 || primary >= MAX_PRIMARY_WEAPONS || secondary < 0 || secondary >= MAX_SECONDARY_WEAPONS ||
        difficulty < 0 || difficulty > 4)
        return zol_tr("its weapons or its difficulty are out of range");
    // It becomes a save of the built-in mission, checked as its restore
    // would check it; another mission in memory comes back afterwards.
    int was = Current_mission_num;
    // mission_has_level answers for the mission in memory, so mission 0 has to be loaded for the
    // question. When no mission was loaded before, its number is negative and mission 0 stays in
    // memory afterwards.
    if (was != 0)
        load_mission(0);
    int bad = 0;
    // The 1 asks the question as for a save between levels: next_level is the one to be started
    // and must exist, while plr->level may be 0.
    int ok = levels_in_mission(plr->level, next_level, 1, &bad);
    if (was > 0)
        load_mission(was);
    if (ok)
        return nullptr;
    std::snprintf(why, sizeof why, zol_tr_fmt("it names the level %d, which its mission does not have"), bad);
    return why;
}

// Builds a save made between levels: a head and the closing values, with no picture and no level
// state. An empty vector means state_old_game_fault found a reason against it. The mission name
// comes from entry 0 of the list, the same mission the levels were tested against.
std::vector<uint8_t> state_old_game_bytes(const char *description, player *plr, int difficulty, int primary,
                                          int secondary, int next_level)
{
    if (state_old_game_fault(plr, difficulty, primary, secondary, next_level))
        return {};
    le_out b;
    // The 1 marks the save as made between levels, so a restore starts next_level afresh. Game
    // time, cheats and turbo begin at 0.
    put_head(b, description, 1, nullptr, Mission_list[0].filename, plr->level, next_level, 0, plr, primary, secondary,
             difficulty, 0, 0);
    put_tail(b);
    return b.v;
}

// Returns 1 when the slot's file is written and 0 otherwise, with no message either way. A caller
// that wants to tell the player the reason asks state_old_game_fault.
int state_save_old_game(int slot, const char *description, player *plr, int difficulty, int primary, int secondary,
                        int next_level)
{
    std::vector<uint8_t> bytes = state_old_game_bytes(description, plr, difficulty, primary, secondary, next_level);
    if (bytes.empty())
        return 0;
    char path[32];
    state_file_name(path, sizeof path, slot);
    return safe_write_file_synced(path, bytes.data(), bytes.size()) == 0;
}

// ---- Restoring ----

namespace {
// The level state of a file, read and checked in full before anything
// changes.
struct level_image {
    // Has to be set before read_level runs: it gives the number of side values to read and the
    // range seg_ok accepts.
    int highest_segment; // of the level it is checked against
    int n_objects;
    // Sized to n_objects at each read. The other tables are fixed arrays, of which only the first
    // num_... entries belong to the save just read.
    std::vector<object> objects;
    int num_walls;
    wall walls[MAX_WALLS];
    int num_doors;
    active_door doors[MAX_DOORS];
    int num_triggers;
    trigger triggers[MAX_TRIGGERS];
    std::vector<int16_t> sides; // wall, tmap, tmap2 per side
    int cc_destroyed, seconds_left;
    int num_centers;
    robot_center centers[MAX_ROBOT_CENTERS];
    control_center_triggers cc_triggers;
    int num_stations;
    station stations[MAX_NUM_FUELCENS];
    int cc_hit, cc_seen, cc_present, cc_dead;
    fix cc_next_fire;
    // This and automap point into the file's bytes and are not copies, so those bytes must stay in
    // memory until apply_level is done.
    const uint8_t *ai_image;
    const uint8_t *automap;
};

// Segments run from 0 to highest_segment inclusive. With highest_segment at -1, no number passes.
bool seg_ok(const level_image &L, int s)
{
    return s >= 0 && s <= L.highest_segment;
}
// A link of a trigger names a side of a segment, so both halves must exist.
bool link_ok(const level_image &L, int seg, int side)
{
    return seg_ok(L, seg) && side >= 0 && side < MAX_SIDES_PER_SEGMENT;
}

// Reads the level state with objects of object_size bytes; 0 when short,
// -1 when an object or a wall names what does not exist (the older layout
// may still fit), -2 when anything else is wrong, 1 when good.
int read_level(le_cursor &c, int object_size, level_image &L)
{
    // The count itself may be cut off, so short_read is tested before the number is used. The
    // limit of 100000 stops a nonsense count before the loop starts.
    int n = le_i32(c);
    if (c.short_read)
        return 0;
    if (n < 0 || n > 100000)
        return -2;
    // A save may list more objects than the array holds. The surplus is still read below, because
    // the walls follow after it, but it is not kept.
    L.n_objects = n > MAX_OBJECTS ? MAX_OBJECTS : n;
    L.objects.assign((size_t)L.n_objects, object{});
    for (int i = 0; i < n; i++) {
        const uint8_t *p = le_take(c, object_size);
        if (!p)
            return 0;
        if (i < MAX_OBJECTS) {
            state_object_from_disk(&L.objects[(size_t)i], p, object_size);
            const object &o = L.objects[(size_t)i];
            // Unused slots may hold any segment number. For a used one a wrong segment can mean
            // that the records are being read with the wrong size: each record after the first
            // then starts too early or too late. Hence -1, which lets read_rest try the shorter
            // layout.
            if (o.type != OBJ_NONE && !seg_ok(L, o.segnum))
                return -1;
        }
    }
    L.num_walls = le_i32(c);
    if (c.short_read)
        return 0;
    // The wall count comes directly after the objects, so a wrong record size shows here as well.
    // That is why this is -1 and not -2 as for the later counts.
    if (L.num_walls < 0 || L.num_walls > MAX_WALLS)
        return -1;
    for (int i = 0; i < L.num_walls; i++) {
        wall &w = L.walls[i];
        w.segnum = le_i32(c);
        w.sidenum = le_i32(c);
        w.wall_hp = le_i32(c);
        w.linked_wall = le_i32(c);
        w.type = le_u8(c);
        w.flags = le_u8(c);
        w.state = le_u8(c);
        w.trigger = (int8_t)le_u8(c);
        w.clip_num = (int8_t)le_u8(c);
        w.keys = le_u8(c);
        w.pad = le_i16(c);
        if (c.short_read)
            return 0;
        // Side -1 is accepted, but the segment must exist. The result is -1 for the same reason as
        // with the objects.
        if (!seg_ok(L, w.segnum) || w.sidenum < -1 || w.sidenum >= MAX_SIDES_PER_SEGMENT)
            return -1;
    }
    // A wall may be linked to one further down the list, so this waits until all are read. -1
    // stands for no linked wall.
    for (int i = 0; i < L.num_walls; i++)
        if (L.walls[i].linked_wall < -1 || L.walls[i].linked_wall >= L.num_walls)
            return -2;
    L.num_doors = le_i32(c);
    if (c.short_read)
        return 0;
    if (L.num_doors < 0 || L.num_doors > 100000)
        return -2;
    for (int i = 0; i < L.num_doors; i++) {
        active_door d;
        d.part_count = le_i32(c);
        for (int16_t &w : d.front_walls)
            w = le_i16(c);
        for (int16_t &w : d.back_walls)
            w = le_i16(c);
        d.time = le_i32(c);
        if (c.short_read)
            return 0;
        // The record has been read in full by now, which keeps the cursor right for the next one.
        // Doors past the array are dropped, and the count is lowered after the loop.
        if (i >= MAX_DOORS)
            continue;
        if (d.part_count < 0 || d.part_count > 2)
            return -2;
        // Only the parts the door uses are tested. Each needs a front wall, while a back wall may
        // be -1.
        for (int k = 0; k < d.part_count; k++)
            if (d.front_walls[k] < 0 || d.front_walls[k] >= L.num_walls || d.back_walls[k] < -1 ||
                d.back_walls[k] >= L.num_walls)
                return -2;
        L.doors[i] = d;
    }
    if (L.num_doors > MAX_DOORS)
        L.num_doors = MAX_DOORS;
    L.num_triggers = le_i32(c);
    if (c.short_read)
        return 0;
    if (L.num_triggers < 0 || L.num_triggers > 100000)
        return -2;
    for (int i = 0; i < L.num_triggers; i++) {
        trigger t{};
        t.type = le_u8(c);
        t.flags = le_i16(c);
        t.value = le_i32(c);
        t.time = le_i32(c);
        t.link_index = le_u8(c);
        t.link_count = le_i16(c);
        for (int16_t &s : t.seg)
            s = le_i16(c);
        for (int16_t &s : t.side)
            s = le_i16(c);
        if (c.short_read)
            return 0;
        // As with the doors, surplus triggers are read past and dropped.
        if (i >= MAX_TRIGGERS)
            continue;
        if (t.link_count < 0 || t.link_count > MAX_WALLS_PER_LINK)
            return -2;
        // Entries after link_count are left as they were written and are not tested.
        for (int k = 0; k < t.link_count; k++)
            if (!link_ok(L, t.seg[k], t.side[k]))
                return -2;
        L.triggers[i] = t;
    }
    if (L.num_triggers > MAX_TRIGGERS)
        L.num_triggers = MAX_TRIGGERS;
    // The walls were read before the number of triggers was known, so their trigger numbers are
    // tested here, against the count after it was lowered to the array's size.
    for (int i = 0; i < L.num_walls; i++)
        if (L.walls[i].trigger < -1 || L.walls[i].trigger >= L.num_triggers)
            return -2;
    // Three values for each side of each segment. With six sides to a segment, a level of 10
    // segments has 10 * 6 * 3 = 180 values. Nothing in the file confirms the number, so a wrong
    // highest_segment shifts all that follows.
    L.sides.resize((size_t)(L.highest_segment + 1) * MAX_SIDES_PER_SEGMENT * 3);
    for (int16_t &s : L.sides)
        s = le_i16(c);
    if (c.short_read)
        return 0;
    // Steps from wall number to wall number; -1 is a side without a wall. The textures in between
    // wait for level_state_fault, which can compare them with the loaded tables.
    for (size_t i = 0; i < L.sides.size(); i += 3)
        if (L.sides[i] < -1 || L.sides[i] >= L.num_walls)
            return -2;
    L.cc_destroyed = le_i32(c);
    L.seconds_left = le_i32(c);
    L.num_centers = le_i32(c);
    if (c.short_read)
        return 0;
    if (L.num_centers < 0 || L.num_centers > 100000)
        return -2;
    for (int i = 0; i < L.num_centers; i++) {
        robot_center r;
        r.robot_types_mask = le_i32(c);
        r.maker_strength = le_i32(c);
        r.interval = le_i32(c);
        r.segnum = le_i16(c);
        r.fuelcen_num = le_i16(c);
        if (c.short_read)
            return 0;
        if (i >= MAX_ROBOT_CENTERS)
            continue;
        // The stations come later in the file, so the station number is held only against the
        // array's size here. level_state_fault later compares it with the stations that were read.
        if (!seg_ok(L, r.segnum) || r.fuelcen_num < 0 || r.fuelcen_num >= MAX_NUM_FUELCENS)
            return -2;
        L.centers[i] = r;
    }
    if (L.num_centers > MAX_ROBOT_CENTERS)
        L.num_centers = MAX_ROBOT_CENTERS;
    // Both arrays are read at full length whatever the count says; only the first num_links links
    // are tested.
    L.cc_triggers.num_links = le_i16(c);
    for (int16_t &s : L.cc_triggers.seg)
        s = le_i16(c);
    for (int16_t &s : L.cc_triggers.side)
        s = le_i16(c);
    if (c.short_read)
        return 0;
    if (L.cc_triggers.num_links < 0 || L.cc_triggers.num_links > MAX_WALLS_PER_LINK)
        return -2;
    for (int k = 0; k < L.cc_triggers.num_links; k++)
        if (!link_ok(L, L.cc_triggers.seg[k], L.cc_triggers.side[k]))
            return -2;
    L.num_stations = le_i32(c);
    if (c.short_read)
        return 0;
    if (L.num_stations < 0 || L.num_stations > 100000)
        return -2;
    for (int i = 0; i < L.num_stations; i++) {
        station s{};
        s.Type = le_i32(c);
        s.segnum = le_i32(c);
        s.Stage = le_u8(c);
        s.Switched_on = le_u8(c);
        s.Uses_left = le_u8(c);
        // The filler byte written by state_bytes.
        le_u8(c);
        s.Stock = le_i32(c);
        s.Stock_limit = le_i32(c);
        s.Clock = le_i32(c);
        s.Shutoff_time = le_i32(c);
        s.Centre_pos = le_vec(c);
        if (c.short_read)
            return 0;
        if (i >= MAX_NUM_FUELCENS)
            continue;
        // Dropped stations have left the loop by now, so this applies to the ones that are kept.
        if (!seg_ok(L, s.segnum))
            return -2;
        L.stations[i] = s;
    }
    if (L.num_stations > MAX_NUM_FUELCENS)
        L.num_stations = MAX_NUM_FUELCENS;
    L.cc_hit = le_i32(c);
    L.cc_seen = le_i32(c);
    L.cc_next_fire = le_i32(c);
    L.cc_present = le_i32(c);
    L.cc_dead = le_i32(c);
    // Both pointers may be null when the file ends early. The short_read test below therefore has
    // to come before ai_image_check gets the image.
    L.ai_image = le_take(c, AI_SAVE_IMAGE_SIZE);
    L.automap = le_take(c, MAX_SEGMENTS);
    if (c.short_read)
        return 0;
    // -1 means none. Otherwise the number must fit the object array, though it is not required to
    // name a live object.
    if (L.cc_dead < -1 || L.cc_dead >= MAX_OBJECTS)
        return -2;
    // The AI image refers to objects and segments, so it is tested last, when the objects have
    // been read.
    if (!ai_image_check(L.ai_image, L.objects.data(), L.n_objects, L.highest_segment))
        return -2;
    return 1;
}

// An object number of the save: -1 or a slot of the object array (what
// it names may have gone since).
bool objnum_ok(int n)
{
    return n >= -1 && n < MAX_OBJECTS;
}
// A live object of the level state.
bool live(const level_image &L, int n)
{
    // The two range tests stand before the lookup, so this takes any number, -1 included.
    return n >= 0 && n < L.n_objects && L.objects[(size_t)n].type != OBJ_NONE;
}
// A control type that a written save can hold.
bool control_known(int c)
{
    // A list and not a range, so a control type added to the game is refused until it is entered
    // here.
    switch (c) {
    case CT_NONE:
    case CT_AI:
    case CT_EXPLOSION:
    case CT_FLYING:
    case CT_SLEW:
    case CT_WEAPON:
    case CT_DEBRIS:
    case CT_POWERUP:
    case CT_LIGHT:
    case CT_REMOTE:
    case CT_CNTRLCEN: return true;
    default: return false; // a morph is finished before a save is written
    }
}
// Object n is an explosion attached to parent.
bool explosion_of(const level_image &L, int n, int parent)
{
    if (!live(L, n))
        return false;
    const object &o = L.objects[(size_t)n];
    // The explosion must agree with the carrier: naming it in the chain is not enough if its own
    // attach_parent says something else.
    return o.type == OBJ_FIREBALL && o.control_type == CT_EXPLOSION && (o.flags & OF_ATTACHED) &&
           o.ctype.expl_info.attach_parent == parent;
}

// The fault named last, formatted.
char Object_fault[STATE_ERROR_LEN];

// Formats into the one shared buffer and returns it, so the text lasts until the next call. The
// attribute lets the compiler compare the arguments with the format.
__attribute__((format(printf, 1, 2))) const char *object_fault(const char *fmt, ...)
{
    va_list ap;
    va_start(ap, fmt);
    std::vsnprintf(Object_fault, sizeof Object_fault, fmt, ap);
    va_end(ap);
    return Object_fault;
}

// The chains of explosions riding on objects: each carrier's chain runs
// through live attached explosions that name it, each pointing back to the
// one before, and every attached explosion lies on its carrier's chain.
const char *attachment_fault(const level_image &L)
{
    static uint8_t on_chain[MAX_OBJECTS];
    // The marks are static and survive between calls, so they are cleared at each start.
    std::memset(on_chain, 0, sizeof on_chain);
    for (int i = 0; i < L.n_objects; i++) {
        const object &o = L.objects[(size_t)i];
        if (o.type == OBJ_NONE || o.attached_obj == -1)
            continue;
        int prev = -1, k = o.attached_obj;
        for (int steps = 0; k != -1; steps++) {
            // explosion_of must stay ahead of on_chain[k], because it also proves that k is inside
            // the arrays. As an example, object 5 carries 12 and 12 leads on to 14: then 12 must
            // point back to -1 and 14 to 12, and both must name 5. The marks catch a chain that
            // runs in a circle or shares a member with another, and the step count bounds the
            // walk.
            if (steps >= L.n_objects || !explosion_of(L, k, i) || on_chain[k] ||
                L.objects[(size_t)k].ctype.expl_info.prev_attach != prev)
                return object_fault(zol_tr_fmt("object %d carries object %d, which is not an explosion attached to it"),
                                    i, k);
            on_chain[k] = 1;
            prev = k;
            k = L.objects[(size_t)k].ctype.expl_info.next_attach;
        }
    }
    for (int i = 0; i < L.n_objects; i++) {
        const object &o = L.objects[(size_t)i];
        // What is left here claims to be attached but was reached from no carrier. The two
        // messages tell a carrier that is missing from one whose chain leaves this object out.
        if (o.type == OBJ_NONE || !(o.flags & OF_ATTACHED) || on_chain[i])
            continue;
        int parent = o.control_type == CT_EXPLOSION ? o.ctype.expl_info.attach_parent : -1;
        if (!live(L, parent) || parent == i)
            return object_fault(zol_tr_fmt("object %d is attached to object %d, which is not a live object"), i,
                                parent);
        return object_fault(zol_tr_fmt("object %d is attached to object %d, whose chain does not lead to it"), i,
                            parent);
    }
    return nullptr;
}

// What the explosions are to destroy: an explosion that is still to blow
// up its object names a live one of the kinds that blow up; a fireball to
// be removed is an explosion with nothing left to remove.
const char *explosion_fault(const level_image &L, int i)
{
    const object &o = L.objects[(size_t)i];
    // Only fireballs count as removed here. Another object marked to die, such as one from
    // finish_morphs, does not have to be an explosion.
    int removed = o.type == OBJ_FIREBALL && (o.flags & OF_SHOULD_BE_DEAD);
    if (removed && o.control_type != CT_EXPLOSION)
        return object_fault(zol_tr_fmt("object %d is an explosion of the control type %d"), i, o.control_type);
    if (o.control_type != CT_EXPLOSION)
        return nullptr;
    const explosion_info &e = o.ctype.expl_info;
    if (!objnum_ok(e.delete_target))
        return object_fault(zol_tr_fmt("object %d names the object %d, past the %d the game can have"), i,
                            e.delete_target, MAX_OBJECTS);
    // A spawn_at of -1 means the blowing up is over and the target may be gone already, so a live
    // target is asked for only before that.
    if (e.delete_target >= 0 && e.spawn_at != -1) {
        const object *t = live(L, e.delete_target) ? &L.objects[(size_t)e.delete_target] : nullptr;
        if (!t || (t->type != OBJ_ROBOT && t->type != OBJ_CLUTTER && t->type != OBJ_CNTRLCEN && t->type != OBJ_PLAYER))
            return object_fault(zol_tr_fmt("object %d is to blow up object %d, which is not a live creature, "
                                           "scenery, reactor or player"),
                                i, e.delete_target);
    }
    if (removed && e.delete_time != -1)
        return object_fault(zol_tr_fmt("object %d is an explosion to be removed that still has an object to remove"),
                            i);
    return nullptr;
}

// The AI fields the AI indexes with: the shelter segment, the object it
// fears and the point of its path (the path's own points are checked with
// the AI image).
const char *ai_fault(const level_image &L, int i)
{
    const ai_static &a = L.objects[(size_t)i].ctype.ai_info;
    if (a.shelter_segment != -1 && !seg_ok(L, a.shelter_segment))
        return object_fault(zol_tr_fmt("object %d names the segment %d (%d segments)"), i, a.shelter_segment,
                            L.highest_segment + 1);
    if (!objnum_ok(a.threat_objnum))
        return object_fault(zol_tr_fmt("object %d names the object %d, past the %d the game can have"), i,
                            a.threat_objnum, MAX_OBJECTS);
    // Without a path the cursor is not looked at. With a path of 4 points it must be 0 to 3.
    if (a.path_length > 0 && (a.path_cursor < 0 || a.path_cursor >= a.path_length))
        return object_fault(zol_tr_fmt("object %d is at point %d of a path of %d points"), i, a.path_cursor,
                            a.path_length);
    return nullptr;
}

// What the loaded level's tables count: kinds of creatures, weapons and
// powerups, models and textures.
const char *table_fault(const level_image &L, int i)
{
    const object &o = L.objects[(size_t)i];
    if (o.type == OBJ_ROBOT && o.id >= N_robot_types)
        return object_fault(zol_tr_fmt("object %d is a creature of type %d (%d types)"), i, o.id, N_robot_types);
    // Both limits are needed: the count says which types exist, the array's size which can be
    // looked up. Weapon_info is indexed with this id further down.
    if (o.type == OBJ_WEAPON && (o.id >= N_weapon_types || o.id >= MAX_WEAPON_TYPES))
        return object_fault(zol_tr_fmt("object %d is a weapon of type %d (%d types)"), i, o.id, N_weapon_types);
    // The role-playing tables may have no powerups; the array bounds them then.
    if (o.type == OBJ_POWERUP && (o.id >= MAX_POWERUP_TYPES || (N_powerup_types > 0 && o.id >= N_powerup_types)))
        return object_fault(zol_tr_fmt("object %d is a powerup of type %d (%d types)"), i, o.id, N_powerup_types);
    if ((o.type == OBJ_PLAYER || o.type == OBJ_GHOST) && o.id >= MAX_PLAYERS)
        return object_fault(zol_tr_fmt("object %d is the player %d (%d players)"), i, o.id, MAX_PLAYERS);
    if (o.render_type == RT_POLYOBJ || o.render_type == RT_MORPH) {
        int models = N_polygon_models < MAX_POLYGON_MODELS ? N_polygon_models : MAX_POLYGON_MODELS;
        const polyobj_info &p = o.rtype.pobj_info;
        if (p.model_num < 0 || p.model_num >= models)
            return object_fault(zol_tr_fmt("object %d is drawn with the model %d (%d models)"), i, p.model_num, models);
        int textures = NumTextures < MAX_TEXTURES ? NumTextures : MAX_TEXTURES;
        // Only the upper end is tested. Negative numbers mean no override, and apply_level turns
        // those below -1 into -1.
        if (p.texture_override >= textures)
            return object_fault(zol_tr_fmt("object %d is drawn with the texture %d (%d textures)"), i,
                                p.texture_override, textures);
    }
    if (o.render_type == RT_LASER) {
        // The id of a weapon was held against the table above, so the lookup stays inside it. An
        // object that is not a weapon gets -1 and is refused.
        int r = o.type == OBJ_WEAPON ? Weapon_info[o.id].render_type : -1;
        if (r != WEAPON_RENDER_BLOB && r != WEAPON_RENDER_POLYMODEL)
            return object_fault(zol_tr_fmt("object %d is drawn as a shot, which it is not"), i);
    }
    return nullptr;
}

// The objects of a level state, checked before they are used: object 0 is
// the player's, every kind is one the game has, every number that names
// an object, a segment or a point of a path names one, and the chains of
// attached explosions hold together. With tables (once the level is
// loaded) the ids and the models, textures and doors are checked against
// the level's tables too. Null when good, else the fault.
const char *level_state_fault(const level_image &L, int tables)
{
    // The count is tested first, as an empty list has no object 0 to look at.
    if (L.n_objects < 1 || (L.objects[0].type != OBJ_PLAYER && L.objects[0].type != OBJ_GHOST))
        return object_fault("%s", zol_tr("object 0 is not the player"));
    for (int i = 0; i < L.n_objects; i++) {
        const object &o = L.objects[(size_t)i];
        if (o.type == OBJ_NONE)
            continue;
        // The type, control and drawing tests come before the functions called below, which choose
        // union members by these types.
        if (o.type >= N_OBJECT_TYPES)
            return object_fault(zol_tr_fmt("object %d is of the type %d (%d types)"), i, o.type, N_OBJECT_TYPES);
        if (!control_known(o.control_type))
            return object_fault(zol_tr_fmt("object %d has the control type %d, which a saved game does not have"), i,
                                o.control_type);
        if (o.movement_type != MT_NONE && o.movement_type != MT_PHYSICS && o.movement_type != MT_SPINNING)
            return object_fault(zol_tr_fmt("object %d has the movement type %d, which a saved game does not have"), i,
                                o.movement_type);
        if (o.render_type > RT_ITEM)
            return object_fault(zol_tr_fmt("object %d has the drawing type %d, which a saved game does not have"), i,
                                o.render_type);
        if (!objnum_ok(o.attached_obj))
            return object_fault(zol_tr_fmt("object %d names the object %d, past the %d the game can have"), i,
                                o.attached_obj, MAX_OBJECTS);
        if (o.control_type == CT_WEAPON) {
            const laser_info_t &l = o.ctype.laser_info;
            for (int n : {l.parent_objnum, l.last_hit_objnum, l.homing_target})
                if (!objnum_ok(n))
                    return object_fault(zol_tr_fmt("object %d names the object %d, past the %d the game can have"), i,
                                        n, MAX_OBJECTS);
        }
        // The fault functions return the shared text of object_fault, so the first fault found
        // ends the search and is handed on unchanged.
        if (const char *f = explosion_fault(L, i))
            return f;
        if (o.control_type == CT_AI)
            if (const char *f = ai_fault(L, i))
                return f;
        if (tables)
            if (const char *f = table_fault(L, i))
                return f;
    }
    // The chains link objects with each other, so they are walked after each object has passed on
    // its own.
    if (const char *f = attachment_fault(L))
        return f;
    if (!tables)
        return nullptr;
    // The doors open with a clip of the tables, the sides show textures of
    // them, as the level start requires of a level file.
    for (int i = 0; i < L.num_walls; i++)
        if (L.walls[i].type == WALL_DOOR && !wall_anim_valid(L.walls[i].clip_num))
            return object_fault(zol_tr_fmt("wall %d is a door with the wall clip %d (%d clips)"), i,
                                L.walls[i].clip_num, Num_wall_anims);
    int textures = NumTextures < MAX_TEXTURES ? NumTextures : MAX_TEXTURES;
    for (size_t k = 0; k < L.sides.size(); k += 3) {
        // The low 14 bits of the second value are the texture number; the top two are masked off
        // first. 0xC005 therefore shows texture 5.
        int t1 = L.sides[k + 1], t2 = (uint16_t)L.sides[k + 2] & 0x3FFF;
        if (t1 < 0 || t1 >= textures || (t2 != 0 && t2 >= textures))
            return object_fault(zol_tr_fmt("side %d of segment %d shows the texture %d (%d textures)"),
                                (int)(k / 3 % MAX_SIDES_PER_SEGMENT), (int)(k / 3 / MAX_SIDES_PER_SEGMENT),
                                t1 < 0 || t1 >= textures ? t1 : t2, textures);
    }
    for (int i = 0; i < L.num_centers; i++) {
        int f = L.centers[i].fuelcen_num;
        // read_level has refused negative numbers, and the comparison with num_stations comes
        // before the lookup, so only stations that were read are looked at.
        if (f >= L.num_stations || L.stations[f].Type != SEGMENT_IS_ROBOTMAKER)
            return object_fault(zol_tr_fmt("robot maker %d is not in a robot-maker segment"), i);
    }
    return nullptr;
}

// Puts a tested level state into the running game. The save's level must be loaded already, with
// as many segments as L was read for, and GameTime must hold the save's time. Nothing here can
// fail or be undone, so all testing comes before the call.
void apply_level(const level_image &L)
{
    Do_appearance_effect = 0;
    // The level start has filled the segments' object lists. They are emptied because obj_link
    // below builds them again from the restored objects.
    for (int i = 0; i <= Highest_segment_index; i++)
        Segments[i].objects = -1;
    reset_objects(1);
    Highest_object_index = L.n_objects - 1;
    int next_sig = 0;
    for (int i = 0; i < L.n_objects; i++) {
        Objects[i] = L.objects[(size_t)i];
        object &o = Objects[i];
        if (o.type == OBJ_NONE)
            continue;
        int seg = o.segnum;
        // The object is made unlinked before obj_link gets it. The next and prev of the file are
        // not used, so broken lists in a save do not reach the game.
        o.segnum = -1;
        o.next = o.prev = -1;
        obj_link(i, seg);
        if (o.signature > next_sig)
            next_sig = o.signature;
    }
    // New objects must not get the signature of a restored one, because objects recognise each
    // other by it. When the highest in the save is 57, the next one given is 58.
    Object_next_signature = next_sig + 1;
    special_reset_objects();
    // What the drawing and the physics do not take is fitted as in a level
    // file; a texture below none is none.
    for (int i = 0; i <= Highest_object_index; i++) {
        object &o = Objects[i];
        if (o.type == OBJ_NONE)
            continue;
        level_fit_object(&o);
        if (o.render_type == RT_POLYOBJ && o.rtype.pobj_info.texture_override < -1)
            o.rtype.pobj_info.texture_override = -1;
    }
    level_fit_submodel_flags();

    Num_walls = L.num_walls;
    // The counts were limited to the array sizes in read_level, which keeps this copy and the ones
    // below inside their arrays.
    std::memcpy(Walls, L.walls, sizeof(wall) * (size_t)L.num_walls);
    Num_open_doors = L.num_doors;
    std::memcpy(ActiveDoors, L.doors, sizeof(active_door) * (size_t)L.num_doors);
    Num_triggers = L.num_triggers;
    std::memcpy(Triggers, L.triggers, sizeof(trigger) * (size_t)L.num_triggers);
    size_t k = 0;
    for (int i = 0; i <= Highest_segment_index; i++)
        for (side &s : Segments[i].sides) {
            // Takes the three values in the order state_bytes wrote them, through all sides of one
            // segment and then the next. k stays in range because L.sides was sized for this
            // level's segments.
            s.wall_num = L.sides[k++];
            s.tmap_num = L.sides[k++];
            s.tmap_num2 = (uint16_t)L.sides[k++];
        }
    Fuelcen_control_center_destroyed = L.cc_destroyed;
    Fuelcen_seconds_left = L.seconds_left;
    Num_robot_centers = L.num_centers;
    std::memcpy(RobotCenters, L.centers, sizeof(robot_center) * (size_t)L.num_centers);
    ControlCenterTriggers = L.cc_triggers;
    Num_fuelcenters = L.num_stations;
    std::memcpy(Station, L.stations, sizeof(station) * (size_t)L.num_stations);
    Control_center_been_hit = L.cc_hit;
    Control_center_player_been_seen = L.cc_seen;
    Control_center_next_fire_time = L.cc_next_fire;
    Control_center_present = L.cc_present;
    Dead_controlcen_object_num = L.cc_dead;
    ai_restore_image(L.ai_image);
    std::memcpy(Automap_visited, L.automap, MAX_SEGMENTS);
    // These times are not in the save. Set to the restored game time they let the weapons fire at
    // once; times left from another game could lie far ahead.
    Fusion_next_sound_time = Next_laser_fire_time = Next_missile_fire_time = Last_laser_fired_time = GameTime;
    Auto_fire_fusion_cannon_time = 0;
}

// The head of a save as numbers. current and next are as read and mean nothing until
// levels_in_mission has passed them.
struct head_image {
    int version;
    int at_level_end;
    char mission[9];
    int current, next;
    fix game_time;
    player plr;
    int primary, secondary, difficulty, cheats, turbo;
};

// The head; null and the cursor after it, or the fault.
const char *read_head(const uint8_t *data, int64_t size, head_image &h, le_cursor &c)
{
    c = le_cursor_at(data, size);
    const uint8_t *sig = le_take(c, 4);
    h.version = le_i32(c);
    // The null test comes first, since a file shorter than four bytes gives no signature to
    // compare.
    if (!sig || std::memcmp(sig, SIGNATURE, 4) != 0 || h.version <= 5)
        return zol_tr("it is not a saved game of version 6 or later");
    // The description and the picture are for the menus and are stepped over here.
    le_take(c, 20 + THUMB_SIZE);
    h.at_level_end = le_i32(c);
    le_bytes(c, h.mission, 9);
    // The file may lack the closing zero, and the name is used as a string from here on.
    h.mission[8] = 0;
    h.current = le_i32(c);
    h.next = le_i32(c);
    h.game_time = le_i32(c);
    const uint8_t *p = le_take(c, PLAYER_DISK_SIZE);
    h.primary = le_u8(c);
    h.secondary = le_u8(c);
    h.difficulty = le_i32(c);
    h.cheats = le_i32(c);
    h.turbo = le_i32(c);
    // One test covers all the reads above. It has to stand before player_from_disk, because p is
    // null when the file ended early.
    if (c.short_read)
        return zol_tr("it ends inside its head");
    player_from_disk(&h.plr, p);
    // The restored object list has the player at index 0, as level_state_fault demands, so a
    // player that names another object would not match it.
    if (h.plr.objnum != 0)
        return object_fault(zol_tr_fmt("its player is object %d, not object 0"), h.plr.objnum);
    // Both weapon numbers were read as unsigned bytes and cannot be negative; the difficulty is a
    // signed number and needs both ends tested.
    if (h.primary >= MAX_PRIMARY_WEAPONS || h.secondary >= MAX_SECONDARY_WEAPONS || h.difficulty < 0 ||
        h.difficulty > 4)
        return zol_tr("its weapons or its difficulty are out of range");
    return nullptr;
}

// The level state (in a level) and the closing values, checked against a
// level of highest_segment + 1 segments, and with tables against the
// loaded level's tables; 1 when good, the cursor then at the closing
// values. A fault that level_state_fault names goes to *fault.
int read_rest(le_cursor &c, const head_image &h, level_image &L, int highest_segment, int tables, const char **fault)
{
    L.highest_segment = highest_segment;
    *fault = nullptr;
    if (!h.at_level_end) {
        // Kept so that the second attempt starts at the same byte. The first one has moved the
        // cursor by an unknown amount.
        le_cursor start = c;
        int r = read_level(c, STATE_OBJECT_SIZE, L);
        if (r == -1) {
            c = start;
            r = read_level(c, STATE_OBJECT_SIZE_OLD, L);
        }
        // A state that ends early or does not fit returns 0 with *fault still null; the caller
        // then has to word the refusal itself.
        if (r != 1)
            return 0;
        *fault = level_state_fault(L, tables);
        if (*fault)
            return 0;
    }
    // A version 6 save ends without closing values. For later ones the 24 bytes are taken only to
    // see that they are there, then the cursor steps back so that the caller can read them.
    if (h.version != 6) {
        le_take(c, 24);
        if (c.short_read)
            return 0;
        c.pos -= 24;
    }
    return 1;
}
} // namespace

// The last refusal as a full sentence, for callers to read after state_restore_bytes returned 0.
// Each restore empties it first, so an empty text with a 0 means there was no sentence, as in a
// multiplayer game.
char State_error[STATE_ERROR_LEN];

// A sentence in a message box, broken into lines that fit it.
static void show_sentence(const char *sentence)
{
    char text[STATE_ERROR_LEN];
    // A copy is wrapped because nm_wrap_lines breaks the lines in the buffer itself; State_error
    // keeps its unbroken text.
    str_copy(text, sizeof text, sentence);
    nm_wrap_lines(text, MESSAGEBOX_COLUMNS);
    nm_messagebox(nullptr, 1, "Ok", "%s", text);
}

// Says why a saved game is refused: the sentence in State_error, the log
// and a message box.
static void refuse(const char *name, const char *fmt, ...) __attribute__((format(printf, 2, 3)));
// Builds the reason first and the full sentence second, so the translated frame around it is the
// same for all reasons. Texts too long for the buffers are cut.
static void refuse(const char *name, const char *fmt, ...)
{
    char why[STATE_ERROR_LEN];
    va_list ap;
    va_start(ap, fmt);
    std::vsnprintf(why, sizeof why, fmt, ap);
    va_end(ap);
    std::snprintf(State_error, sizeof State_error, zol_tr_fmt("The saved game %s is damaged: %s"), name, why);
    zol_log("%s\n", State_error);
    show_sentence(State_error);
}

// Returns 1 when the bytes would fit the level now loaded, with its segments and tables, and
// changes nothing in the game. It does not ask whether the save belongs to this mission or level.
// For a save made between levels only the head and the closing values are tested.
int state_check_bytes(const uint8_t *data, int64_t size)
{
    static head_image h;
    static level_image L;
    le_cursor c{};
    const char *fault = nullptr;
    return !read_head(data, size, h, c) && read_rest(c, h, L, Highest_segment_index, 1, &fault);
}

// The mission in memory before a restore, loaded again when the restore is
// refused after it loaded the save's mission.
struct mission_keep {
    int num;
    char filename[9];
};

static mission_keep keep_mission(void)
{
    mission_keep k = {Current_mission_num, ""};
    // The name is copied, not pointed to, because put_back_mission needs it after another mission
    // has been loaded. With no mission in memory it stays empty.
    if (k.num >= 0 && Current_mission_filename)
        str_copy(k.filename, sizeof k.filename, Current_mission_filename);
    return k;
}

// Loads the kept mission again by its name. When there was none the save's mission stays in
// memory.
static void put_back_mission(const mission_keep &k)
{
    if (k.num >= 0)
        load_mission_by_name(k.filename);
}

// Restores a game in stages: head, mission, level numbers and a trial reading against the level
// file, then the level start, a second reading against the loaded level, and last the level state.
// A refusal in the early stages puts the earlier mission back and leaves the running game as it
// was. Returns 1 when the game is restored. The bytes must stay in place for the whole call, since
// L points into them.
int state_restore_bytes(const uint8_t *data, int64_t size, int keep_game, const char *name)
{
    static head_image h;
    static level_image L;
    le_cursor c{};
    State_error[0] = 0;
    if (!name)
        name = "";
    if (Game_mode & GM_MULTI)
        return 0;
    // The head first: nothing changes until its levels are the mission's.
    if (const char *fault = read_head(data, size, h, c)) {
        refuse(name, "%s", fault);
        return 0;
    }
    // Taken just before the save's mission is loaded; each refusal up to the trial reading hands
    // it back.
    mission_keep before = keep_mission();
    if (load_mission_by_name(h.mission) == 0) {
        // The loader's own message is used when there is one. It is copied before put_back_mission
        // loads again, which could replace it.
        if (Mission_error[0])
            str_copy(State_error, sizeof State_error, Mission_error);
        else
            std::snprintf(State_error, sizeof State_error, zol_tr_fmt("Error!\nUnable to load mission\n'%s'\n"),
                          h.mission);
        zol_log("%s\n", State_error);
        put_back_mission(before);
        show_sentence(State_error);
        return 0;
    }
    int bad = 0;
    if (!levels_in_mission(h.current, h.next, h.at_level_end, &bad)) {
        put_back_mission(before);
        refuse(name, zol_tr_fmt("it names the level %d, which its mission does not have"), bad);
        return 0;
    }
    // The rest is checked against the level the save starts, read from its
    // file: a save that does not fit it is refused before anything changes.
    int level = h.at_level_end ? h.next : h.current;
    // Level 3 is entry 2 of the level names. Secret levels are negative, so level -1 is entry 0 of
    // the secret names and -2 entry 1.
    const char *level_file = level > 0 ? Level_names[level - 1] : Secret_level_names[-level - 1];
    // A save made between levels has no level state, so 0 serves and only the closing values are
    // read. A negative count skips this trial and leaves the decision to the reading after the
    // level start.
    int segments = h.at_level_end ? 0 : level_segment_count(level_file);
    // The trial runs on a copy of the cursor. c stays behind the head, for the second reading or,
    // between levels, for the closing values.
    le_cursor rest = c;
    const char *fault = nullptr;
    if (segments >= 0 && !read_rest(rest, h, L, segments - 1, 0, &fault)) {
        put_back_mission(before);
        if (h.at_level_end)
            refuse(name, "%s", zol_tr("it ends before its closing values"));
        else if (fault)
            refuse(name, "%s", fault);
        else
            refuse(name, zol_tr_fmt("its level state does not fit the level %s"), level_file);
        return 0;
    }
    char pilot[CALLSIGN_LEN + 1];
    // The pilot now playing keeps his name, whatever name the save holds. It is saved before the
    // player is set up anew or overwritten.
    std::memcpy(pilot, Players[Player_num].pilot_name, sizeof pilot);
    // With keep_game set, the game's mode, the player count and the player's set-up are left as
    // they are.
    if (!keep_game) {
        Game_mode = GM_NORMAL;
        Function_mode = FMODE_GAME;
        N_players = 1;
        InitPlayerObject();
        init_player_stats_game();
    }
    if (h.at_level_end) {
        // The player goes on into the next level as he left the last one.
        Players[Player_num] = h.plr;
        do_briefing_screens(level);
        StartNewLevelSub(level, 0);
        // The save's player brought his own name along in the copy above, so the current one is
        // put back after the level start, together with the number of the level being entered.
        std::memcpy(Players[Player_num].pilot_name, pilot, sizeof pilot);
        Players[Player_num].level = (int8_t)level;
    } else {
        StartNewLevelSub(level, 0);
        // Checked again against the level as loaded: one that does not fit
        // after all leaves the level unplayed and the game at the menu.
        if (!read_rest(c, h, L, Highest_segment_index, 1, &fault)) {
            Game_mode = GM_GAME_OVER;
            Function_mode = FMODE_MENU;
            if (fault)
                refuse(name, zol_tr_fmt("%s, and the game is back at the menu"), fault);
            else
                refuse(name, zol_tr_fmt("its level state does not fit the level %s, and the game is back at the menu"),
                       level_file);
            return 0;
        }
        // Follows the level start and the second reading, so a refused save does not change the
        // player by this route.
        player_restore(h.plr, pilot);
    }
    Next_level_num = h.next;
    // Has to come before apply_level, which sets the firing times from it.
    GameTime = h.game_time;
    Primary_weapon = (uint8_t)h.primary;
    Secondary_weapon = (uint8_t)h.secondary;
    Difficulty_level = h.difficulty;
    Cheats_enabled = h.cheats;
    Game_turbo_mode = h.turbo;
    if (!h.at_level_end)
        apply_level(L);
    // A version 6 save has no closing values: the number becomes 0 and the cheat settings stay as
    // they are.
    state_game_id = 0;
    if (h.version != 6) {
        // The same order as in put_tail. c stands at these values in both kinds of save, and
        // read_rest has made sure that all six are there.
        state_game_id = le_i32(c);
        Laser_rapid_fire = le_i32(c);
        Ugly_robot_cheat = le_i32(c);
        Ugly_robot_texture = le_i32(c);
        Physics_cheat_flag = le_i32(c);
        // Lunacy is switched through its functions instead of setting the flag, so whatever else
        // they change goes along with it.
        if (le_i32(c))
            do_lunacy_on();
        else
            do_lunacy_off();
    }
    // Comes after apply_level, which may have given sides and objects other textures than the
    // level file did.
    piggy_load_level_data();
    zollog_event("Saved game restored: %s (level %d)", name, level);
    return 1;
}

// Reads the whole file and hands it on, with the path as the name shown in messages. A file that
// cannot be read gives 0 without a message and without touching State_error.
int state_restore_all_sub(const char *path, int keep_game)
{
    if (Game_mode & GM_MULTI)
        return 0;
    std::vector<uint8_t> bytes;
    if (read_whole_file(path, bytes))
        return 0;
    return state_restore_bytes(bytes.data(), (int64_t)bytes.size(), keep_game, path);
}

// ---- The menus ----

// The description of a slot with a valid file, or null.
static bool slot_description(int slot, char *desc)
{
    char path[32];
    state_file_name(path, sizeof path, slot);
    FILE *f = std::fopen(path, "rb");
    if (!f)
        return false;
    // 28 bytes are the signature, the version and the description: 4 + 4 + 20. Nothing after them
    // is read, so a slot can be listed here and still be refused when it is restored.
    uint8_t head[28];
    bool ok = std::fread(head, 1, sizeof head, f) == sizeof head && std::memcmp(head, SIGNATURE, 4) == 0 &&
              read_i32le(head + 4) > 5;
    std::fclose(f);
    if (ok) {
        std::memcpy(desc, head + 8, 20);
        // Closes the text even when the file does not; desc needs room for 20 bytes.
        desc[19] = 0;
    }
    return ok;
}

// Lets the player pick a slot and type its description. Returns the slot counted from 1, or 0 when
// the menu is left. fname must hold 32 bytes and dsc 20.
static int state_get_save_file(char *fname, char *dsc, int)
{
    static char desc[N_SAVE_SLOTS_ENGINE][21];
    nm_item m[N_SAVE_SLOTS_ENGINE];
    for (int i = 0; i < N_SAVE_SLOTS_ENGINE; i++) {
        if (!slot_description(i, desc[i]))
            str_copy(desc[i], sizeof desc[i], engine_text(67));
        nm_item_set(&m[i], NM_TYPE_INPUT_MENU, desc[i]);
        // 19 characters are what put_head keeps, so nothing the player types is cut off later.
        m[i].text_len = 19;
    }
    int choice = newmenu_do1(nullptr, "Save Game", N_SAVE_SLOTS_ENGINE, m, nullptr, state_default_item);
    if (choice < 0)
        return 0;
    state_file_name(fname, 32, choice);
    // The menu edits the text in desc itself, so this is what the player typed, not what was in
    // the file.
    str_copy(dsc, 20, desc[choice]);
    state_default_item = choice;
    return choice + 1;
}

// Lets the player pick a slot that has a save. Returns it counted from 1, or 0 when there is none
// or the menu is left; fname must hold 32 bytes.
static int state_get_restore_file(char *fname, int)
{
    static char desc[N_SAVE_SLOTS_ENGINE][21];
    static char blank[1] = "";
    nm_item m[N_SAVE_SLOTS_ENGINE + 1];
    // A blank text line stands first, so slot i is menu item i + 1. That is why the starting item
    // below is one higher than the remembered slot.
    nm_item_set(&m[0], NM_TYPE_TEXT, blank);
    int valid = 0;
    for (int i = 0; i < N_SAVE_SLOTS_ENGINE; i++) {
        bool ok = slot_description(i, desc[i]);
        if (!ok)
            str_copy(desc[i], sizeof desc[i], engine_text(67));
        // A slot without a save becomes plain text, which shows its place but cannot be chosen.
        nm_item_set(&m[i + 1], ok ? NM_TYPE_MENU : NM_TYPE_TEXT, desc[i]);
        valid += ok;
    }
    if (!valid) {
        nm_messagebox(nullptr, 1, "Ok", "No saved games were found!");
        return 0;
    }
    int choice = newmenu_do3("Select Game to Restore", nullptr, N_SAVE_SLOTS_ENGINE + 1, m, nullptr,
                             state_default_item + 1, nullptr, 190, -1);
    if (choice <= 0)
        return 0;
    // Item 3 is slot 2 and gives the file ending in .sg2.
    state_file_name(fname, 32, choice - 1);
    state_default_item = choice - 1;
    return choice;
}

// The save command: it stops the clock, asks for a slot and writes. Returns 1 when the game was
// saved.
int state_save_all(int at_level_end)
{
    if (Game_mode & GM_MULTI) {
        HUD_init_message("%s", zol_tr("Can't save in a multiplayer game!"));
        return 0;
    }
    stop_time();
    char path[32], desc[21];
    if (!state_get_save_file(path, desc, 0)) {
        start_time();
        return 0;
    }
    // start_time is not called here, because state_save_all_sub starts the clock again itself. It
    // does so only past its multiplayer test, which has been made above already.
    int r = state_save_all_sub(path, desc, at_level_end);
    return r;
}

// The restore command. ask adds a question before the running game is given up. Returns 1 when a
// game was restored, and 0 when it was refused, cancelled or not allowed.
int state_restore_all(int ask)
{
    if (Game_mode & GM_MULTI) {
        HUD_init_message("%s", zol_tr("Can't restore in a multiplayer game!"));
        return 0;
    }
    // A recording is ended first, and the state is then looked at again: whatever still uses the
    // demo, such as a playback, prevents the restore.
    if (Newdemo_state == ND_STATE_RECORDING)
        newdemo_stop_recording();
    if (Newdemo_state != ND_STATE_NORMAL)
        return 0;
    stop_time();
    char path[32];
    if (!state_get_restore_file(path, 0)) {
        start_time();
        return 0;
    }
    // Answer 0 is the first button, "Yes"; any other answer, leaving the box included, keeps the
    // running game.
    if (ask && nm_messagebox(nullptr, 2, "Yes", "No", "Restore Game?") != 0) {
        start_time();
        return 0;
    }
    // The pause was for the menus only and ends before the restore, which returns by many ways and
    // does not start the clock itself.
    start_time();
    return state_restore_all_sub(path, 0);
}
