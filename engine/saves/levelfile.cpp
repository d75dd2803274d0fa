// The level-state file's writer and reader.
#include "engine/saves/levelfile.h"

#include <cstddef>
#include <cstdio>
#include <cstring>

#include "engine/base/args.h"
#include "engine/base/datafiles.h"
#include "engine/base/eventlog.h"
#include "engine/base/lebytes.h"
#include "engine/base/safewrite.h"
#include "engine/base/strutil.h"
#include "engine/base/vecmat.h"
#include "engine/behaviour/aiimage.h"
#include "engine/behaviour/trigfile.h"
#include "engine/behaviour/trigfire.h"
#include "engine/character/derived.h"
#include "engine/character/thieflock.h"
#include "engine/creatures/hurtcreature.h"
#include "engine/creatures/levelstart.h"
#include "engine/creatures/objbody.h"
#include "engine/creatures/objlog.h"
#include "engine/data/bmread.h"
#include "engine/data/polyobj.h"
#include "engine/data/tblengine.h"
#include "engine/mem/mem.h"
#include "engine/spells/casterval.h"
#include "engine/spells/casting.h"
#include "engine/spells/spelltime.h"
#include "engine/world/gamemine.h"
#include "engine/world/gameseg.h"
#include "engine/world/gamestate.h"
#include "engine/world/object.h"
#include "engine/world/segment.h"
#include "engine/world/walls.h"
#include "platform/plat.h"

// Writes the running state of a level to the TEMP files and puts it back into the world's globals.
// A save lays the object images, walls, doors, sides, AI block and automap into one buffer, then
// writes the two trigger files beside it. A restore needs the level loaded already: it checks the
// file, applies walls and sides, then the objects matched with those of the loaded level, then the
// trigger files, and ends in finish_restore. The images and AI block of a restore stay at hand,
// and the next save is laid over them, so bytes that no field here covers survive.
static uint8_t Img_copy[800][LS_IMAGE];
static uint8_t Ai_copy[LS_AI_BLOCK];
// Points at Img_copy or straight into the bytes of Kept, so it is read through and not written.
// Zolstate_ai_block works the same way with Ai_copy.
static const uint8_t (*Zolstate_img)[LS_IMAGE] = Img_copy;
// The signature of the object that the image in a slot was made from. An image counts for a slot
// only while the object there has this signature, since a slot can be used again by another
// object.
static int32_t Zolstate_img_sig[800];
uint8_t Zolstate_img_ok[800];
const uint8_t *Zolstate_ai_block = Ai_copy;
int Zolstate_ai_block_ok;
// The file of the last restore that kept its bytes, while the images or the
// AI block lie in it.
static file_bytes Kept;
// Tell which of the two pointers lie in Kept. Its memory may go only when both are false.
static bool Img_kept, Ai_kept;
int Zol_fix_restore_spells = 1;
int Zolstate_log;

// The reverse of Level_tmap_xlate: texture number to level texture index, -1 for none. It is built
// at the start of a save and is stale after another level is loaded.
static int16_t Tmap_rev[2500];
static int Img_model_same, Img_model_other;
// What a restore takes of the level's own objects as loaded.
struct loaded_object {
    int32_t signature;
    uint8_t type, id, render_type;
    int16_t segnum;
    int32_t rp_value, file_model_num, record_length, model_num;
    fix_vector file_pos;
};
// Filled by apply_objects before the slots are wiped; find_match looks in it while the images are
// read.
static loaded_object Copy[MAX_OBJECTS];
// The whole of slot 0 as it was before the restore, put back if the restored slot 0 gets removed.
static object Copy0;

void zolstate_clear_images(void)
{
    // Drops the marks and turns the pointers back to the static buffers, but leaves Kept alone: a
    // caller may still be reading images from it.
    memset(Zolstate_img_ok, 0, sizeof Zolstate_img_ok);
    Zolstate_ai_block_ok = 0;
    Zolstate_img = Img_copy;
    Zolstate_ai_block = Ai_copy;
    Img_kept = Ai_kept = false;
}

// After a restore: the kept file goes once nothing lies in it.
static void drop_kept(void)
{
    if (!Img_kept && !Ai_kept && Kept.capacity())
        file_bytes().swap(Kept);
}

static void build_tmap_rev(void)
{
    for (int16_t &t : Tmap_rev)
        t = -1;
    for (int i = 0; i < Num_level_tmap_names && i < MAX_LEVEL_TEXTURES; i++) {
        int t = Level_tmap_xlate[i];
        // The first index wins where several translate to one texture: if indices 3 and 7 both
        // give texture 40, rev(40) is 3. That is why the writers try the index stored with the
        // side or object before they ask rev.
        if (t >= 0 && t < 2500 && Tmap_rev[t] == -1)
            Tmap_rev[t] = (int16_t)i;
    }
}

static int xlate(int index)
{
    // -1 stands for an index outside the level's list; a stored -1, meaning no texture, therefore
    // stays -1.
    return index >= 0 && index < Num_level_tmap_names ? Level_tmap_xlate[index] : -1;
}
static int rev(int tex)
{
    return tex >= 0 && tex < 2500 ? Tmap_rev[tex] : -1;
}

static void put16(uint8_t *p, int off, int v)
{
    write_u16le(p + off, (uint32_t)v);
}
static void put32(uint8_t *p, int off, int32_t v)
{
    write_i32le(p + off, v);
}
static void putvec(uint8_t *p, int off, const fix_vector &v)
{
    write_vecle(p + off, v);
}
static void putmat(uint8_t *p, int off, const fix_matrix &m)
{
    // read_image copies these 36 bytes into the object as one run, so the order here must be the
    // order in which fix_matrix holds its vectors.
    putvec(p, off, m.rvec);
    putvec(p, off + 12, m.uvec);
    putvec(p, off + 24, m.fvec);
}

static bool is_vclip_render(int rt)
{
    return rt == RT_FIREBALL || rt == RT_HOSTAGE || rt == RT_POWERUP || rt == RT_WEAPON_VCLIP;
}
static bool is_model_render(int rt)
{
    return rt == RT_POLYOBJ || rt == RT_MORPH;
}

// The image of object slot i over its carried-over bytes.
static void write_image(int i, uint8_t *img)
{
    const object &o = Objects[i];
    // The image of the last restore is a base only for the very same object. Something new in the
    // slot has another signature and starts from a cleared image.
    bool earlier = Zolstate_img_ok[i] && Zolstate_img_sig[i] == o.signature;
    if (earlier)
        memcpy(img, Zolstate_img[i], LS_IMAGE);
    else {
        memset(img, 0, LS_IMAGE);
        img[18] = img[19] = 0xFF;
    }
    put32(img, 0, o.signature);
    img[4] = o.type;
    img[5] = o.id;
    put16(img, 6, o.next);
    put16(img, 8, o.prev);
    img[10] = o.control_type;
    // A dressing that does not move is stored as a physics object. The test further down looks at
    // img[11] and not at the object, so its movement fields are written too; read_image turns the
    // type back to MT_NONE after reading them.
    img[11] = (o.type == OBJ_DRESSING && o.movement_type == MT_NONE) ? MT_PHYSICS : o.movement_type;
    img[12] = o.render_type;
    img[13] = o.flags;
    put16(img, 14, o.segnum);
    put16(img, 16, o.rp_word);
    putvec(img, 20, o.pos);
    putmat(img, 32, o.orientation);
    putmat(img, 68, o.file_orient);
    put32(img, 104, o.size);
    put32(img, 108, o.type == OBJ_ROBOT ? zol_creature_saved_shields((object *)&o) : o.shields);
    putvec(img, 112, o.prev_pos);
    img[124] = (uint8_t)o.drop_type;
    img[125] = (uint8_t)o.drop_id;
    img[126] = (uint8_t)o.drop_count;
    img[127] = (uint8_t)o.origin_maker;
    put16(img, 128, o.stoneskin_charges);
    put16(img, 130, o.rp_word2);
    put32(img, 132, o.lifeleft);
    put32(img, 136, (int32_t)o.effects);
    for (int k = 0; k < N_RP_VALUES; k++)
        put32(img, 140 + 4 * k, o.rp_values[k]);
    if (img[11] == MT_PHYSICS) {
        const physics_info &p = o.mtype.phys_info;
        putvec(img, 252, p.velocity);
        putvec(img, 264, p.thrust);
        put32(img, 276, p.mass);
        put32(img, 280, p.drag);
        put32(img, 284, p.brakes);
        putvec(img, 288, p.rotvel);
        putvec(img, 300, p.rotthrust);
        put16(img, 312, p.turnroll);
        // The flags lie at 318, apart from the run that ends at 313. Bytes 314 to 317 are not
        // written here and keep what the base image had.
        put16(img, 318, p.flags);
    } else if (o.movement_type == MT_SPINNING)
        putvec(img, 252, o.mtype.spin_vel);
    switch (o.control_type) {
    case CT_AI: {
        const ai_static &a = o.ctype.ai_info;
        img[320] = a.behavior;
        memcpy(img + 321, a.flags, 11);
        put16(img, 332, a.shelter_segment);
        put16(img, 334, a.path_first);
        put16(img, 336, a.path_length);
        put16(img, 338, a.path_cursor);
        put16(img, 340, a.path_start_segment);
        put16(img, 342, a.path_end_segment);
        put32(img, 344, a.threat_sig);
        put16(img, 348, a.threat_objnum);
        break;
    }
    case CT_EXPLOSION:
    case CT_DEBRIS:
        put32(img, 320, o.ctype.expl_info.spawn_at);
        put32(img, 324, o.ctype.expl_info.delete_time);
        put16(img, 328, o.ctype.expl_info.delete_target);
        // The rest of the 30-byte control block, 330 to 349, is filled with 0xFF. The reader takes
        // only the first ten bytes and sets the attachment links to -1 itself.
        memset(img + 330, 0xFF, 20);
        break;
    case CT_WEAPON:
        put16(img, 320, o.ctype.laser_info.parent_type);
        put16(img, 322, o.ctype.laser_info.parent_objnum);
        put32(img, 324, o.ctype.laser_info.parent_sig);
        break;
    case CT_POWERUP: put32(img, 320, o.ctype.powerup_count); break;
    case CT_LIGHT:
        put32(img, 320, o.ctype.light_intensity);
        put16(img, 324, o.rp_word3);
        break;
    default: break;
    }
    if (is_vclip_render(o.render_type)) {
        put32(img, 354, o.rtype.vclip_info.clip_id);
        put32(img, 358, o.rtype.vclip_info.frame_left);
        img[362] = (uint8_t)o.rtype.vclip_info.frame_index;
    } else if (is_model_render(o.render_type)) {
        const polyobj_info &p = o.rtype.pobj_info;
        // The model is stored relative to the level's first model, so the number still fits if
        // that first number differs at the restore. With a first model of 200, model 205 is stored
        // as 5; read back with a first model of 210 it becomes 215.
        int32_t model = p.model_num - Bm_level_first_model;
        // A model below the level's first has no such number: the one in the carried-over image is
        // kept, or 0 is stored without one.
        if (p.model_num < Bm_level_first_model)
            model = earlier ? read_i32le(Zolstate_img[i] + 354) : 0;
        put32(img, 354, model);
        put32(img, 358, p.hidden_submodels);
        // The override is stored as a level texture index, -1 for none. The index from the file is
        // preferred while it still translates to the texture shown; next comes the reverse table,
        // and a texture with no index falls back to the file's own.
        int32_t tex = -1;
        if (p.texture_override >= 0) {
            if (xlate(o.file_texture_override) == p.texture_override)
                tex = o.file_texture_override;
            else if (rev(p.texture_override) >= 0)
                tex = rev(p.texture_override);
            else
                tex = o.file_texture_override;
        }
        put32(img, 362, tex);
        put16(img, 366, o.anim_extra);
        put16(img, 368, o.anim_state);
        put32(img, 370, o.anim_frame);
        put32(img, 374, o.anim_set);
    } else if (o.render_type == RT_ITEM)
        put16(img, 354, o.picture);
    if (o.type == OBJ_ROBOT) {
        int mage = 0, cleric = 0;
        zol_spell_creature_points(&o, &mage, &cleric);
        img[414] = (uint8_t)mage;
        img[415] = (uint8_t)cleric;
        // finish_restore takes the two spell point bytes only if this word is not 0, so a save at
        // game time 0 stores 1 instead.
        put32(img, 424, GameTime ? GameTime : 1);
    }
    put32(img, 432, (int32_t)o.zol_flags);
    img[469] = o.item_count;
    // An effect (an explosion, a warp segment's marker, a rest place's fire)
    // is stored as a freed slot: a restore never brings one back, and the
    // station update makes the markers and fires again.
    if (o.type == OBJ_FIREBALL) {
        // These overwrite fields already written above, so the block has to stay last. The
        // signature of -1 also keeps the slot from raising Object_next_signature at the restore.
        put32(img, 0, -1);
        img[4] = OBJ_NONE;
        put16(img, 14, -1);
    }
}

static void write_side_texture(uint8_t *p, const segment &seg, int s)
{
    const side &sd = seg.sides[s];
    // A side's record is 6 bytes: the wall number, the base texture index and the overlay index
    // with its two top bits.
    put16(p, 0, sd.wall_num);
    int stored = seg.file_tmap_num[s];
    int base;
    // The index from the file is kept while it still stands for what the side shows. That includes
    // a side marked in flat_sides, whose index had no texture and which shows 0 for that reason:
    // its index goes back into the file unchanged.
    if (xlate(stored) == sd.tmap_num || ((seg.flat_sides >> s) & 1 && sd.tmap_num == 0))
        base = stored;
    else if (rev(sd.tmap_num) >= 0)
        base = rev(sd.tmap_num);
    else
        base = stored;
    put16(p, 2, base);
    // The low 14 bits are the overlay's texture and the top two travel with it. For a tmap_num2 of
    // 0x8005 the texture is 5; if its index is 12, the record gets 0x800C.
    int bits = sd.tmap_num2 & 0x3FFF;
    int ov;
    if (bits) {
        int stored_ov = seg.file_tmap_num2[s] & 0x3FFF;
        int index;
        if (xlate(stored_ov) == bits)
            index = stored_ov;
        else if (rev(bits) >= 0)
            index = rev(bits);
        else
            index = stored_ov;
        ov = (index & 0x3FFF) | (sd.tmap_num2 & 0xC000);
    } else
        ov = ((seg.no_overlay_sides >> s) & 1) ? seg.file_tmap_num2[s] : 0;
    put16(p, 4, ov);
}

// The door list: the active doors, then doors held open without a record.
static int collect_doors(active_door *doors)
{
    // The count is brought into 0..MAX_DOORS before it sizes the copy; doors must have room for
    // MAX_DOORS records.
    int d = Num_open_doors < 0 ? 0 : (Num_open_doors > MAX_DOORS ? MAX_DOORS : Num_open_doors);
    memcpy(doors, ActiveDoors, sizeof(active_door) * (size_t)d);
    int listed = d;
    for (int w = 0; w < Num_walls && w < MAX_WALLS && d < MAX_DOORS; w++) {
        const wall &wl = Walls[w];
        // Picks door walls that are in the opening state and already flagged as opened. Those that
        // no active record names get one made below, so the file's list holds them too.
        if (wl.type != WALL_DOOR || wl.state != WALL_DOOR_OPENING || !(wl.flags & WALL_DOOR_OPENED))
            continue;
        if (wl.segnum < 0 || wl.segnum > Highest_segment_index)
            continue;
        bool found = false;
        for (int k = 0; k < listed && !found; k++)
            found = doors[k].front_walls[0] == w || doors[k].back_walls[0] == w;
        if (found)
            continue;
        active_door &nd = doors[d++];
        nd.part_count = 1;
        nd.front_walls[0] = (int16_t)w;
        nd.front_walls[1] = -1;
        nd.back_walls[0] = -1;
        nd.back_walls[1] = -1;
        segment *seg = &Segments[wl.segnum];
        // The wall on the other side of the doorway is found through the neighbour segment. A bad
        // side number, a missing neighbour or no connecting side leaves the back wall at -1.
        int child = wl.sidenum >= 0 && wl.sidenum < 6 ? seg->children[wl.sidenum] : -1;
        if (child >= 0 && child <= Highest_segment_index) {
            int cs = find_connect_side(seg, &Segments[child]);
            if (cs >= 0)
                nd.back_walls[0] = Segments[child].sides[cs].wall_num;
        }
        // The record is given the clip's full play time, as for a door whose opening has run to
        // its end, or 0 if the wall has no valid clip.
        nd.time = wall_anim_valid(wl.clip_num) ? WallAnims[(int)wl.clip_num].play_time : 0;
    }
    return d;
}

int zolstate_build_level_file(std::vector<uint8_t> &out)
{
    // Must come before the images and sides are written, as both ask rev for texture indices.
    build_tmap_rev();
    // At least one object is written even for an empty list, since the reader refuses a count
    // below 1.
    int n = Highest_object_index + 1;
    if (n < 1)
        n = 1;
    if (n > MAX_OBJECTS)
        n = MAX_OBJECTS;
    int w = Num_walls < 0 ? 0 : (Num_walls > MAX_WALLS ? MAX_WALLS : Num_walls);
    static active_door doors[MAX_DOORS];
    int d = collect_doors(doors);
    int s = Highest_segment_index + 1;
    if (s < 0)
        s = 0;
    if (s > MAX_SEGMENTS)
        s = MAX_SEGMENTS;
    out.clear();
    // The buffer gets its full length at once and does not grow later, so the pointers into it
    // taken below stay good. The length must be worked out from the same four counts that the
    // loops use.
    out.resize((size_t)ls_file_length((uint64_t)n, (uint64_t)w, (uint64_t)d, (uint64_t)s));
    uint8_t *p = out.data();
    memcpy(p, "QGSS", 4);
    put32(p, 4, LS_VERSION);
    put32(p, 8, n);
    size_t at = 12;
    // The images are visited a second time: the AI pass below also writes into them.
    uint8_t *images = p + at;
    for (int i = 0; i < n; i++, at += LS_IMAGE)
        write_image(i, p + at);
    put32(p, (int)at, w);
    at += 4;
    for (int i = 0; i < w; i++, at += 24) {
        const wall &wl = Walls[i];
        put32(p, (int)at, wl.segnum);
        put32(p, (int)at + 4, wl.sidenum);
        put32(p, (int)at + 8, wl.wall_hp);
        put32(p, (int)at + 12, wl.linked_wall);
        p[at + 16] = wl.type;
        p[at + 17] = wl.flags;
        p[at + 18] = wl.state;
        p[at + 19] = (uint8_t)wl.trigger;
        p[at + 20] = (uint8_t)wl.clip_num;
        p[at + 21] = wl.keys;
        put16(p, (int)at + 22, wl.pad);
    }
    put32(p, (int)at, d);
    at += 4;
    for (int i = 0; i < d; i++, at += 16) {
        put32(p, (int)at, doors[i].part_count);
        put16(p, (int)at + 4, doors[i].front_walls[0]);
        put16(p, (int)at + 6, doors[i].front_walls[1]);
        put16(p, (int)at + 8, doors[i].back_walls[0]);
        put16(p, (int)at + 10, doors[i].back_walls[1]);
        put32(p, (int)at + 12, doors[i].time);
    }
    for (int g = 0; g < s; g++)
        for (int k = 0; k < 6; k++, at += 6)
            write_side_texture(p + at, Segments[g], k);
    // The highest segment index stands between the side records and the surface bytes. check_file
    // compares it with the segment count it gets from the file's length.
    put32(p, (int)at, Highest_segment_index);
    at += 4;
    for (int g = 0; g < s; g++)
        for (int k = 0; k < 6; k++)
            p[at++] = Segments[g].sides[k].surface_kind;
    uint8_t *ai = p + at;
    // As with the images, the block of the last restore is the base if there is one; otherwise a
    // cleared block with two set words is used.
    if (Zolstate_ai_block_ok)
        memcpy(ai, Zolstate_ai_block, LS_AI_BLOCK);
    else {
        memset(ai, 0, LS_AI_BLOCK);
        put32(ai, 0, 1);
        put32(ai, LS_AI_TAIL, 0x60000);
    }
    // The AI block is filled for the first 800 slots, the count for which images are kept. A
    // creature in a higher slot gets no record.
    for (int i = 0; i < n && i < 800; i++) {
        const object &o = Objects[i];
        if (o.type != OBJ_ROBOT)
            continue;
        uint8_t *rec = ai + 8 + LS_AI_RECORD * i;
        uint8_t *img = images + (size_t)LS_IMAGE * (size_t)i;
        // The same test as in write_image: a creature that the last restore did not put here must
        // not take over the AI record of the slot's former owner.
        if (!(Zolstate_img_ok[i] && Zolstate_img_sig[i] == o.signature)) {
            memset(rec, 0, LS_AI_RECORD);
            rec[44] = 0xFF;
        }
        if (o.control_type == CT_AI) {
            // Bytes 336 to 339 are path_length and path_cursor. Without an AI block from a restore
            // both are zeroed, and this is done before zol_ai_to_image is handed the image.
            if (!Zolstate_ai_block_ok)
                put32(img, 336, 0);
            zol_ai_to_image(i, rec, img);
        }
    }
    // Written after the block's base is in place, as the copy or the clearing above would wipe it.
    put32(ai, LS_AI_CAST_TIMER, zol_spell_cast_timer());
    at += LS_AI_BLOCK;
    // The automap part has a fixed length whatever the level's size; entries past its last segment
    // are 0.
    for (int k = 0; k < LS_AUTOMAP; k++)
        p[at + k] = k < s ? Automap_visited[k] : 0;
    at += LS_AUTOMAP;
    // Succeeds only if the parts written add up exactly to the length computed beforehand. A part
    // added here without a change to ls_file_length makes the save fail, and the old file stays.
    return at == out.size();
}

// ---- reading ----

static void refuse(char *why, size_t size, const char *fmt, const char *name, int a = 0, int b = 0)
{
    // The name and both numbers are passed whatever the format uses, and snprintf ignores surplus
    // arguments. A format must therefore take the name first and the numbers after it. A null why
    // means that the caller wants no reason.
    if (why && size)
        snprintf(why, size, fmt, name, a, b);
}

// An older header of the tag for a level of `segments` segments (-1 any).
static bool old_header_ok(const uint8_t *d, size_t size, const char *tag, int segments)
{
    if (size < LS_OLD_HEADER || memcmp(d, tag, 4) != 0)
        return false;
    // These six words must match exactly. Among them are 484, 24 and 16, the record lengths by
    // which apply_tvls steps through objects, walls and doors.
    static const int32_t want[6] = {1, 484, 24, 16, 88, 72};
    for (int k = 0; k < 6; k++)
        if (read_i32le(d + 4 + 4 * k) != want[k])
            return false;
    return segments < 0 || read_i32le(d + 28) == segments;
}

// The checks of a state file, against a level of `segments` segments, or
// of its form alone for -1.
static int check_file(const uint8_t *d, size_t size, const char *name, char *why, size_t why_size, int segments)
{
    if (!name)
        name = "";
    if (size >= 4 && memcmp(d, "TVLS", 4) == 0) {
        // For this form just the header and a minimum size are checked here; apply_tvls tests the
        // length of its parts as it goes.
        if (!old_header_ok(d, size, "TVLS", segments) || size <= 36) {
            refuse(why, why_size, "State: the file is not a state file of this level and this program%s", "");
            return 0;
        }
        return 2;
    }
    const char *foreign = "State: %s is not a state file of this level";
    if (size < 12 || memcmp(d, "QGSS", 4) != 0 || read_i32le(d + 4) != LS_VERSION) {
        refuse(why, why_size, foreign, name);
        return 0;
    }
    int32_t n = read_i32le(d + 8);
    // Each count read from the file is held to its range before it is used to find the next part,
    // and the offsets are 64-bit, so the sums cannot wrap.
    if (n < 1 || n > MAX_OBJECTS) {
        refuse(why, why_size, foreign, name);
        return 0;
    }
    uint64_t at = 12 + (uint64_t)LS_IMAGE * (uint64_t)n;
    // Slot 0 is the player's and always in use.
    if (at + 4 > size || d[12 + 4] == OBJ_NONE) {
        refuse(why, why_size, foreign, name);
        return 0;
    }
    int32_t w = read_i32le(d + at);
    at += 4;
    // The extra 4 bytes are the door count that follows the walls, which is read next.
    if (w < 0 || w > MAX_WALLS || at + 24ull * (uint64_t)w + 4 > size) {
        refuse(why, why_size, foreign, name);
        return 0;
    }
    at += 24ull * (uint64_t)w;
    int32_t nd = read_i32le(d + at);
    at += 4;
    if (nd < 0 || nd > MAX_DOORS || at + 16ull * (uint64_t)nd > size) {
        refuse(why, why_size, foreign, name);
        return 0;
    }
    at += 16ull * (uint64_t)nd;
    // After the doors come 42 bytes a segment, 36 of side records and 6 of surface bytes, and a
    // tail of fixed length. The segment count thus follows from the size: a rest of 79068 leaves
    // 420 after the tail, which is 10 segments. The first test also keeps the unsigned subtraction
    // from wrapping.
    uint64_t rest = size - at;
    if (rest <= 78648 || (rest - 78648) % 42 != 0) {
        refuse(why, why_size, foreign, name);
        return 0;
    }
    uint64_t s = (rest - 78648) / 42;
    if (segments < 0) {
        // Without a level to compare with, the count from the length must agree with the highest
        // segment index stored in the file.
        if (s > MAX_SEGMENTS || read_i32le(d + at + 36 * s) != (int32_t)s - 1) {
            refuse(why, why_size, foreign, name);
            return 0;
        }
        return 1;
    }
    if (s != (uint64_t)segments) {
        // A count too large to be real is shown as -1, so the number fits an int.
        refuse(why, why_size, "State: %s has %d segments, the level %d", name, (int)(s > 100000 ? -1 : (int)s),
               segments);
        return 0;
    }
    if (read_i32le(d + at + 36 * s) != segments - 1) {
        refuse(why, why_size, foreign, name);
        return 0;
    }
    return 1;
}

// Checks a state file against the loaded level without changing anything:
// 1 for the "QGSS" form, 2 for the older "TVLS" form, 0 refused (the
// reason, a log line without its newline, in why).
static int zolstate_check_level_file(const uint8_t *d, size_t size, const char *name, char *why, size_t why_size)
{
    // The segment count of the loaded level is what ties a file to it, so the level must be loaded
    // before this is called.
    return check_file(d, size, name, why, why_size, Highest_segment_index + 1);
}

int zolstate_level_file_form(const uint8_t *data, size_t size)
{
    // Looks at the form alone, with no level needed: 1 for QGSS, 2 for TVLS, 0 for neither.
    return check_file(data, size, "", nullptr, 0, -1);
}

// The object of the level as loaded that matches a stored one.
static const loaded_object *find_match(int sig, int type, int id, int copy_n)
{
    // The signature is used as the slot number: signature 5 is looked for in Copy[5], and it
    // counts only if signature, type and id all agree. An object that was not in the loaded level
    // finds no match.
    if (sig >= 0 && sig < copy_n) {
        const loaded_object &c = Copy[sig];
        if (c.signature == sig && c.type == type && c.id == id)
            return &c;
    }
    // The player is matched with slot 0 even if its signature or id differs.
    if (type == OBJ_PLAYER && copy_n > 0 && Copy[0].type == OBJ_PLAYER)
        return &Copy[0];
    return nullptr;
}

// Runs of the image whose fields lie in the object as they lie in the
// image: on a little-endian host each run is one copy of its bytes.
static_assert(__BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__, "the image's runs are copied as they lie");
static_assert(sizeof(fix_vector) == 12 && sizeof(fix_matrix) == 36, "vectors and matrices are packed");
// These assertions guard the runs in read_image. If one fails because a field moved, the run over
// it must be split into reads of single fields, or the bytes would land in the wrong place.
static_assert(offsetof(object, type) == 4 && offsetof(object, id) == 5 && offsetof(object, next) == 6 &&
                  offsetof(object, prev) == 8 && offsetof(object, control_type) == 10 &&
                  offsetof(object, movement_type) == 11 && offsetof(object, render_type) == 12 &&
                  offsetof(object, flags) == 13 && offsetof(object, segnum) == 14,
              "bytes 0-15: signature to segment");
static_assert(offsetof(object, pos) == 20 && offsetof(object, orientation) == 32, "bytes 20-67: position, orientation");
static_assert(offsetof(object, shields) == offsetof(object, size) + 4 &&
                  offsetof(object, prev_pos) == offsetof(object, size) + 8 &&
                  offsetof(object, drop_type) == offsetof(object, size) + 20 &&
                  offsetof(object, drop_id) == offsetof(object, size) + 21 &&
                  offsetof(object, drop_count) == offsetof(object, size) + 22 &&
                  offsetof(object, origin_maker) == offsetof(object, size) + 23,
              "bytes 104-127: size to origin");
static_assert(offsetof(object, rp_word2) == offsetof(object, stoneskin_charges) + 2, "bytes 128-131");
static_assert(offsetof(object, rp_values) == offsetof(object, effects) + 4, "bytes 136-251: effects, values");
static_assert(offsetof(physics_info, thrust) == 12 && offsetof(physics_info, mass) == 24 &&
                  offsetof(physics_info, drag) == 28 && offsetof(physics_info, brakes) == 32 &&
                  offsetof(physics_info, rotvel) == 36 && offsetof(physics_info, rotthrust) == 48 &&
                  offsetof(physics_info, turnroll) == 60,
              "bytes 252-313: movement");
static_assert(offsetof(ai_static, flags) == 1 && offsetof(ai_static, shelter_segment) == 12 &&
                  offsetof(ai_static, path_first) == 14 && offsetof(ai_static, path_length) == 16 &&
                  offsetof(ai_static, path_cursor) == 18 && offsetof(ai_static, path_start_segment) == 20 &&
                  offsetof(ai_static, path_end_segment) == 22 && offsetof(ai_static, threat_sig) == 24 &&
                  offsetof(ai_static, threat_objnum) == 28,
              "bytes 320-349: the AI fields");
static_assert(offsetof(explosion_info, delete_time) == 4 && offsetof(explosion_info, delete_target) == 8,
              "bytes 320-329: an explosion's times");
static_assert(offsetof(laser_info_t, parent_objnum) == 2 && offsetof(laser_info_t, parent_sig) == 4,
              "bytes 320-327: a weapon's parent");
static_assert(offsetof(vclip_info_t, frame_left) == 4 && offsetof(vclip_info_t, frame_index) == 8,
              "bytes 354-362: an animation");
static_assert(offsetof(object, anim_state) == offsetof(object, anim_extra) + 2 &&
                  offsetof(object, anim_set) == offsetof(object, anim_frame) + 4,
              "bytes 366-369 and 370-377: a model's animation");

static inline void copy_run(object &o, size_t at, const uint8_t *img, int from, size_t n)
{
    // No bounds are checked: the run must lie inside the image and, from at on, inside the object.
    memcpy((uint8_t *)&o + at, img + from, n);
}

// Object i from its image, into a cleared slot; the image itself is kept by
// the caller.
static void read_image(int i, const uint8_t *img, int copy_n)
{
    object &o = Objects[i];
    // The kinds that choose the fields, from the image: the slot's bytes
    // are being written.
    const int32_t sig = read_i32le(img);
    const uint8_t type = img[4], id = img[5], control = img[10], movement = img[11], render = img[12];
    copy_run(o, 0, img, 0, 16);
    // The first run also brought in the saved list links. They belong to the lists of the saved
    // game; link_or_remove builds new ones.
    o.next = o.prev = -1;
    o.attached_obj = -1;
    o.rp_word = read_i16le(img + 16);
    copy_run(o, offsetof(object, pos), img, 20, 48);
    copy_run(o, offsetof(object, file_orient), img, 68, 36);
    copy_run(o, offsetof(object, size), img, 104, 24);
    copy_run(o, offsetof(object, stoneskin_charges), img, 128, 4);
    o.lifeleft = read_i32le(img + 132);
    copy_run(o, offsetof(object, effects), img, 136, 4 + 4 * N_RP_VALUES);
    // Has to wait until the effects and their values are in the object, which the run above sees
    // to.
    if (o.effects)
        zol_spell_restore_timers(&o);
    if (movement == MT_PHYSICS) {
        // 62 bytes cover velocity to turnroll, image bytes 252 to 313. The flags are stored apart
        // at 318 and are read on their own.
        copy_run(o, offsetof(object, mtype), img, 252, 62);
        o.mtype.phys_info.flags = read_u16le(img + 318);
    } else if (movement == MT_SPINNING)
        o.mtype.spin_vel = read_vecle(img + 252);
    // Undoes the MT_PHYSICS that write_image stores for a dressing. The branch above uses the kind
    // from the image, so the movement fields have been read by now.
    if (type == OBJ_DRESSING)
        o.movement_type = MT_NONE;
    switch (control) {
    case CT_AI: copy_run(o, offsetof(object, ctype), img, 320, 30); break;
    case CT_EXPLOSION:
    case CT_DEBRIS:
        copy_run(o, offsetof(object, ctype), img, 320, 10);
        o.ctype.expl_info.attach_parent = o.ctype.expl_info.prev_attach = o.ctype.expl_info.next_attach = -1;
        break;
    case CT_WEAPON: copy_run(o, offsetof(object, ctype), img, 320, 8); break;
    case CT_POWERUP: o.ctype.powerup_count = read_i32le(img + 320); break;
    case CT_LIGHT:
        o.ctype.light_intensity = read_i32le(img + 320);
        o.rp_word3 = read_i16le(img + 324);
        break;
    default: break;
    }
    int32_t stored_model = 0;
    const bool model = is_model_render(render);
    if (is_vclip_render(render))
        copy_run(o, offsetof(object, rtype), img, 354, 9);
    else if (model) {
        polyobj_info &p = o.rtype.pobj_info;
        stored_model = read_i32le(img + 354);
        p.hidden_submodels = read_i32le(img + 358);
        o.file_texture_override = read_i32le(img + 362);
        // The file holds a level texture index, and the object needs the texture it stands for in
        // the level as loaded.
        p.texture_override = xlate(o.file_texture_override);
        p.texture_set = 0;
        copy_run(o, offsetof(object, anim_extra), img, 366, 4);
        copy_run(o, offsetof(object, anim_frame), img, 370, 8);
    } else if (render == RT_ITEM)
        o.picture = read_i16le(img + 354);
    o.zol_flags = read_u32le(img + 432);
    o.item_count = img[469];

    const loaded_object *m = type == OBJ_NONE ? nullptr : find_match(sig, type, id, copy_n);
    // These fields are not among those the image gives back, so they come from the matching object
    // of the loaded level. An object without a match takes its saved position as file_pos.
    if (m) {
        o.rp_value = m->rp_value;
        o.file_pos = m->file_pos;
        o.file_model_num = m->file_model_num;
        o.record_length = m->record_length;
    } else
        o.file_pos = read_vecle(img + 20);
    if (model) {
        // The sum is made in 64 bits, since the stored number comes from the file and could
        // overflow 32. A matched object takes the loaded level's model even if the image names
        // another, and the two are just counted. For the rest the image's number is used, or 0 if
        // it is out of range.
        int64_t own = (int64_t)stored_model + Bm_level_first_model;
        if (m && is_model_render(m->render_type)) {
            o.rtype.pobj_info.model_num = m->model_num;
            if (own == m->model_num)
                Img_model_same++;
            else
                Img_model_other++;
            if (Zolstate_log)
                printf("STATELOG model: obj %d type %d id %d image %d port %d (%s)\n", i, type, id, (int)own,
                       m->model_num, model_loaded(m->model_num) ? Pof_names[m->model_num] : "?");
        } else
            o.rtype.pobj_info.model_num = (own >= 0 && own < N_polygon_models) ? (int32_t)own : 0;
    }
    Zolstate_img_sig[i] = sig;
    Zolstate_img_ok[i] = 1;
    // Raises the counter to the highest signature read; apply_objects then steps it one further,
    // so a new object cannot share a signature with a restored one.
    if (sig > Object_next_signature)
        Object_next_signature = sig;
}

static void link_or_remove(int i)
{
    object &o = Objects[i];
    // A free or removed slot is unlinked, as the next object made in it
    // expects, whatever segment its image names.
    if (o.type == OBJ_NONE) {
        o.segnum = -1;
        return;
    }
    // A creature stored with both of these flag bits set is not brought back. Its slot becomes
    // free without a message.
    if (o.type == OBJ_ROBOT && (o.flags & 0x02) && (o.flags & 0x40)) {
        o.type = OBJ_NONE;
        o.segnum = -1;
        return;
    }
    if (o.type == OBJ_FIREBALL || o.segnum < 0 || o.segnum > Highest_segment_index) {
        int seg = o.segnum;
        printf("STATE: killing object %d -- illegal segment\n", i);
        zol_log("STATE: killing object %d -- illegal segment\n", i);
        if (o.type == OBJ_FIREBALL)
            zollog_event("State: object %d is an effect (type 1 fireball, vclip %d, life %.2f s, saved segment %d): "
                         "not restored (0xBB2E6)",
                         i, o.rtype.vclip_info.clip_id, o.lifeleft / 65536.0, seg);
        else
            zollog_event("State: object %d type %d id %d %s has the illegal segment %d: removed", i, o.type, o.id,
                         zol_object_name(&o), seg);
        o.type = OBJ_NONE;
        o.segnum = -1;
        return;
    }
    // Linked at the head of its segment's list as obj_link does, without
    // its checks: the slot is in range and its segment was checked above.
    segment &sg = Segments[o.segnum];
    // With slot 7 at the head and i = 9, slot 9 gets next 7, slot 7 gets prev 9 and the head
    // becomes 9. The slot named by next was linked earlier in the same restore, so its contents
    // are already read.
    o.next = sg.objects;
    o.prev = -1;
    sg.objects = (int16_t)i;
    if (o.next != -1)
        Objects[o.next].prev = (int16_t)i;
}

// A door side whose animation frame has no level texture is stored
// without it: it shows the animation's first frame again, as the level
// loader gives it (the door code needs a frame on it).
static void door_frame(segment &seg, int s)
{
    side &sd = seg.sides[s];
    int wn = sd.wall_num;
    if (wn < 0 || wn >= MAX_WALLS)
        return;
    int clip = Walls[wn].clip_num;
    if (clip < 0 || clip >= Num_wall_anims || clip >= MAX_WALL_ANIMS || WallAnims[clip].num_frames <= 0)
        return;
    const wclip &wc = WallAnims[clip];
    // Without flag 4 the door's frames lie on the overlay, with it on the base texture. An overlay
    // is replaced only if the side has none; a base texture is replaced if it is not one of the
    // clip's frames.
    if (!(wc.flags & 4)) {
        if (sd.tmap_num2 == 0) {
            seg.no_overlay_sides &= (uint8_t) ~(1 << s);
            sd.tmap_num2 = (uint16_t)wc.frames[0];
        }
        return;
    }
    int shown = 0;
    for (int f = 0; f < wc.num_frames && f < MAX_CLIP_FRAMES && !shown; f++)
        shown = sd.tmap_num == wc.frames[f];
    if (!shown) {
        // The marks are cleared with the new texture, because they tell the writer that the side
        // shows nothing for its stored index.
        seg.flat_sides &= (uint8_t) ~(1 << s);
        seg.no_overlay_sides &= (uint8_t) ~(1 << s);
        sd.tmap_num = wc.frames[0];
        sd.tmap_num2 = 0;
    }
}

// Segment g's six sides from their records and surface bytes, with the
// level's texture names counted in names; door sides get their frames
// after the six. Its object list is emptied on the way.
static void apply_sides(const uint8_t *rec, const uint8_t *flags, int g, unsigned names)
{
    segment &seg = Segments[g];
    seg.objects = -1;
    unsigned flat = 0, bare = 0, doors = 0;
    for (int s = 0; s < 6; s++) {
        const uint8_t *p = rec + 6 * s;
        side &sd = seg.sides[s];
        int16_t wall = read_i16le(p);
        int16_t base = read_i16le(p + 2);
        uint16_t ov = read_u16le(p + 4);
        sd.wall_num = wall;
        // The indices are kept as stored beside the translated textures, so that
        // write_side_texture can put them back at the next save.
        seg.file_tmap_num[s] = base;
        seg.file_tmap_num2[s] = ov;
        // One unsigned comparison covers both ends: a stored -1 becomes 65535 and is not below
        // names.
        int t = (unsigned)(uint16_t)base < names ? Level_tmap_xlate[(uint16_t)base] : -1;
        if (t < 0) {
            sd.tmap_num = 0;
            flat |= 1u << s;
        } else
            sd.tmap_num = (int16_t)t;
        unsigned bits = ov & 0x3FFFu;
        if (!bits)
            sd.tmap_num2 = 0;
        else {
            int ot = bits < names ? Level_tmap_xlate[bits] : -1;
            // Unlike the base texture, an overlay that translates to 0 counts as missing, as 0 in
            // tmap_num2 means no overlay.
            if (ot <= 0) {
                sd.tmap_num2 = 0;
                bare |= 1u << s;
            } else
                sd.tmap_num2 = (uint16_t)((ov & 0xC000u) | ((unsigned)ot & 0x3FFFu));
        }
        sd.surface_kind = flags[s];
        doors |= (unsigned)(wall >= 0) << s;
    }
    seg.flat_sides = (uint8_t)flat;
    seg.no_overlay_sides = (uint8_t)bare;
    // Takes the lowest set bit and clears it on each round: 0b100100 gives sides 2 and 5. It runs
    // after the two marks are stored in the segment, since door_frame clears bits in them.
    for (; doors; doors &= doors - 1)
        door_frame(seg, __builtin_ctz(doors));
}

// The objects from their images; the segments' lists are emptied first
// unless the caller has done it. Kept images stay where they lie.
static void apply_objects(const uint8_t *images, int n, int stride, bool lists_empty, bool keep)
{
    int copy_n = Highest_object_index + 1;
    if (copy_n < 0)
        copy_n = 0;
    if (copy_n > MAX_OBJECTS)
        copy_n = MAX_OBJECTS;
    // Must come before reset_objects and the clearing below: this is the last moment when the
    // loaded level's own objects can be read.
    for (int i = 0; i < copy_n; i++) {
        const object &o = Objects[i];
        Copy[i] = loaded_object{o.signature,      o.type,          o.id,
                                o.render_type,    o.segnum,        o.rp_value,
                                o.file_model_num, o.record_length, o.rtype.pobj_info.model_num,
                                o.file_pos};
    }
    Copy0 = Objects[0];
    for (int g = 0; g <= Highest_segment_index && g < MAX_SEGMENTS && !lists_empty; g++)
        Segments[g].objects = -1;
    reset_objects(1);
    zolstate_clear_images();
    Img_model_same = Img_model_other = 0;
    if (Zolstate_log)
        for (int k = 0; k < N_polygon_models && k < MAX_POLYGON_MODELS; k++)
            if (model_loaded(k))
                printf("STATELOG pof %d %s\n", k, Pof_names[k]);
    // The count and the signature counter are set from the file and not from the level; read_image
    // raises the counter from 0.
    Highest_object_index = n - 1;
    Object_next_signature = 0;
    // The slots cleared and, after the reading, the images kept at once
    // (or left where they lie): whole blocks copy faster than a slot or an
    // image at a time, and the images are read while the file's bytes are
    // still in the cache.
    memset(Objects, 0, sizeof(object) * (size_t)n);
    // Each object is linked right after it is read, while its slot is in
    // the cache; with the state log the reading's lines all come first.
    int linked = 0;
    for (int i = 0; i < n; i++) {
        read_image(i, images + (size_t)stride * (size_t)i, copy_n);
        // With the state log on, linking is put off to the loop below, and linked then starts
        // there at 0. Either way the slots are linked in rising order.
        if (!Zolstate_log)
            link_or_remove(linked++);
    }
    while (linked < n)
        link_or_remove(linked++);
    if (keep) {
        // The images are read in place from now on, so the caller's buffer must live as long as
        // the pointer. This works only for images packed at LS_IMAGE, as the pointer steps by that
        // length.
        Zolstate_img = (const uint8_t(*)[LS_IMAGE])images;
        Img_kept = true;
    } else if (stride == LS_IMAGE)
        memcpy(Img_copy, images, (size_t)LS_IMAGE * (size_t)n);
    else
        for (int i = 0; i < n; i++)
            memcpy(Img_copy[i], images + (size_t)stride * (size_t)i, LS_IMAGE);
    if (Objects[0].type == OBJ_NONE) {
        // Slot 0 removed for its segment: the free list needs it in use,
        // so the level's own player stays.
        Objects[0] = Copy0;
        Objects[0].next = Objects[0].prev = -1;
        if (Objects[0].type == OBJ_NONE)
            Objects[0].type = OBJ_PLAYER;
        int seg = Objects[0].segnum;
        // The copy's old segment number is cleared first, and obj_link sets up the link anew. A
        // player whose segment is out of range goes into segment 0.
        Objects[0].segnum = -1;
        obj_link(0, seg >= 0 && seg <= Highest_segment_index ? seg : 0);
    }
    // Called once the slots have their final types, slot 0 included.
    special_reset_objects();
    Object_next_signature++;
}

static void finish_restore(int level_index, const char *name, int n)
{
    zol_trig_state_rules(level_index, 1);
    zol_objects_level_setup_restore();
    zol_thief_side_flags_fix();
    // A TVLS restore leaves this flag at 0, so its creatures skip the whole pass.
    if (Zolstate_ai_block_ok) {
        for (int i = 0; i < 800 && i <= Highest_object_index; i++) {
            object &o = Objects[i];
            // Passes over slots that no longer hold the creature of their image, such as those
            // freed by link_or_remove or a slot 0 that was put back.
            if (!Zolstate_img_ok[i] || Zolstate_img_sig[i] != o.signature || o.type != OBJ_ROBOT)
                continue;
            const uint8_t *img = Zolstate_img[i];
            if (Zol_fix_restore_spells && read_i32le(img + 424) != 0)
                zol_spell_creature_keep_points(&o, img[414], img[415]);
            zol_ai_from_image(i, Zolstate_ai_block + 8 + LS_AI_RECORD * i, img);
            zol_obj_log("state restore: obj %d %s %s", i, zol_object_name(&o),
                        zol_creature_is_hostile(&o) ? "hostile" : "peaceful");
        }
    }
    if (Zolstate_log)
        for (int i = 0; i <= Highest_object_index; i++) {
            object &o = Objects[i];
            // With the state log on, lists the restored objects whose position is in no segment
            // that find_point_seg can reach from their own.
            if (o.type != OBJ_NONE && o.segnum >= 0 && find_point_seg(&o.pos, o.segnum) == -1)
                printf("STATELOG outside: obj %d type %d id %d flags 0x%x seg %d render %d size %.2f\n", i, o.type,
                       o.id, o.flags, o.segnum, o.render_type, o.size / 65536.0);
        }
    (void)name;
    (void)n;
    zol_char_update();
}

// The walls' 24-byte records and the open doors' 16-byte records, as both
// forms of the file hold them: on a little-endian host they lie in memory
// as in the file, a list is one copy.
static_assert(sizeof(wall) == 24 && offsetof(wall, sidenum) == 4 && offsetof(wall, wall_hp) == 8 &&
                  offsetof(wall, linked_wall) == 12 && offsetof(wall, type) == 16 && offsetof(wall, flags) == 17 &&
                  offsetof(wall, state) == 18 && offsetof(wall, trigger) == 19 && offsetof(wall, clip_num) == 20 &&
                  offsetof(wall, keys) == 21 && offsetof(wall, pad) == 22,
              "a wall's record");
static_assert(sizeof(active_door) == 16 && offsetof(active_door, front_walls) == 4 &&
                  offsetof(active_door, back_walls) == 8 && offsetof(active_door, time) == 12,
              "an open door's record");

static void read_walls(const uint8_t *p, int n)
{
    // n must be within 0..MAX_WALLS already: the callers check it before the copy.
    memcpy(Walls, p, sizeof(wall) * (size_t)n);
}
static void read_doors(const uint8_t *p, int n)
{
    memcpy(ActiveDoors, p, sizeof(active_door) * (size_t)n);
}

// The walls, doors and sides first: the sides' pass empties the segments'
// object lists for the objects.
static int apply_qgss(const uint8_t *d, size_t size, const char *name, bool keep)
{
    (void)size;
    // The counts are used here without a check, so the file must have passed
    // zolstate_check_level_file with form 1 for the loaded level.
    int n = read_i32le(d + 8);
    size_t at = 12 + (size_t)LS_IMAGE * (size_t)n;
    int w = read_i32le(d + at);
    at += 4;
    Num_walls = w;
    read_walls(d + at, w);
    at += 24 * (size_t)w;
    int nd = read_i32le(d + at);
    at += 4;
    Num_open_doors = nd;
    read_doors(d + at, nd);
    at += 16 * (size_t)nd;
    int s = Highest_segment_index + 1;
    const uint8_t *recs = d + at;
    // The surface bytes start after the side records of all segments and the 4-byte highest index
    // between them.
    const uint8_t *flags = recs + 36 * (size_t)s + 4;
    int names = Num_level_tmap_names < 0 ? 0 : Num_level_tmap_names;
    if (names > MAX_LEVEL_TEXTURES)
        names = MAX_LEVEL_TEXTURES;
    for (int g = 0; g < s; g++)
        apply_sides(recs + 36 * (size_t)g, flags + 6 * (size_t)g, g, (unsigned)names);
    apply_objects(d + 12, n, LS_IMAGE, true, keep);
    printf("State: %s: %d objects, model numbers: %d as in the level, %d others\n", name, n, Img_model_same,
           Img_model_other);
    zol_log("State: %s: %d objects, model numbers: %d as in the level, %d others\n", name, n, Img_model_same,
            Img_model_other);
    const uint8_t *ai = flags + 6 * (size_t)s;
    // Must follow apply_objects, which resets the AI pointer and both kept marks through
    // zolstate_clear_images.
    if (keep) {
        Zolstate_ai_block = ai;
        Ai_kept = true;
    } else
        memcpy(Ai_copy, ai, LS_AI_BLOCK);
    Zolstate_ai_block_ok = 1;
    const uint8_t *map = ai + LS_AI_BLOCK;
    memcpy(Automap_visited, map, (size_t)(s < MAX_SEGMENTS ? s : MAX_SEGMENTS));
    return 1;
}

// The older form: each part only as far as the file reaches.
static int apply_tvls(const uint8_t *d, size_t size, const char *name)
{
    size_t at = LS_OLD_HEADER;
    int32_t n = read_i32le(d + at);
    at += 4;
    // Here the objects come first in the file. No sides' pass has run, so apply_objects is told to
    // empty the segments' lists itself, and the images are copied, as their stride of 484 rules
    // out keeping them in place.
    if (n >= 1 && n <= MAX_OBJECTS && at + 484ull * (uint64_t)n <= size && d[at + 4] != OBJ_NONE) {
        // A record as the release kept it in memory: its first 479 bytes
        // are the image form.
        apply_objects(d + at, n, 484, false, false);
        at += 484 * (size_t)n;
        printf("State: %s: %d objects, model numbers: %d as in the level, %d others\n", name, n, Img_model_same,
               Img_model_other);
    } else
        return 1;
    // From here on a file that ends early is still a success: what was applied stays, and the rest
    // remains as the level was loaded.
    if (at + 4 > size)
        return 1;
    int32_t w = read_i32le(d + at);
    at += 4;
    if (w < 0 || w > MAX_WALLS)
        w = 0;
    if (at + 24ull * (uint64_t)w > size)
        return 1;
    Num_walls = w;
    read_walls(d + at, w);
    at += 24 * (size_t)w;
    if (at + 4 > size)
        return 1;
    int32_t nd = read_i32le(d + at);
    at += 4;
    if (nd < 0 || nd > MAX_DOORS || at + 16ull * (uint64_t)nd > size)
        return 1;
    Num_open_doors = nd;
    read_doors(d + at, nd);
    at += 16 * (size_t)nd;
    int s = Highest_segment_index + 1;
    for (int g = 0; g < s; g++)
        for (int k = 0; k < 6; k++) {
            // A side takes 7 bytes in this form: wall, base, overlay and surface kind. The
            // textures are taken as they are, without Level_tmap_xlate, and the file indices of
            // the side are left as loaded.
            if (at + 7 > size)
                return 1;
            side &sd = Segments[g].sides[k];
            sd.wall_num = read_i16le(d + at);
            sd.tmap_num = read_i16le(d + at + 2);
            sd.tmap_num2 = read_u16le(d + at + 4);
            sd.surface_kind = d[at + 6];
            at += 7;
        }
    for (int k = 0; k < s && at < size; k++)
        Automap_visited[k] = d[at++];
    return 1;
}

int zolstate_apply_level_file(const uint8_t *data, size_t size, const char *name)
{
    char why[200];
    int form = zolstate_check_level_file(data, size, name, why, sizeof why);
    if (!form) {
        printf("%s\n", why);
        zol_log("%s\n", why);
        return 0;
    }
    // Nothing keeps pointing into data afterwards, so the caller may free it once this returns.
    int ok = form == 1 ? apply_qgss(data, size, name, false) : apply_tvls(data, size, name);
    // The restore may have let go of the images that lay in Kept; only now can its memory be given
    // back.
    drop_kept();
    return ok;
}

int zolstate_apply_level_bytes(file_bytes &data, const char *name)
{
    char why[200];
    int form = zolstate_check_level_file(data.data(), data.size(), name, why, sizeof why);
    // A refused file or a TVLS one goes the copying way, which checks it again and prints the
    // reason. The caller's data is then left as it was.
    if (form != 1)
        return zolstate_apply_level_file(data.data(), data.size(), name);
    // The last kept file goes: nothing is read from it now.
    zolstate_clear_images();
    // The buffer changes hands before it is applied, so the pointers set by apply_qgss lie in
    // memory that stays. The caller's data is empty afterwards.
    Kept = static_cast<file_bytes &&>(data);
    data.clear();
    return apply_qgss(Kept.data(), Kept.size(), name, true);
}

int zolstate_apply_companion(const uint8_t *data, size_t size, int tap)
{
    const char *old = tap ? "TVLP" : "TVLT";
    // Files with the TVLP or TVLT tag carry a header that is checked against the level and
    // skipped; others go whole to the reader of the current form.
    if (size >= 4 && memcmp(data, old, 4) == 0) {
        if (!old_header_ok(data, size, old, Highest_segment_index + 1)) {
            printf("State: the file is not a state file of this level and this program\n");
            zol_log("State: the file is not a state file of this level and this program\n");
            return 0;
        }
        if (tap)
            zol_trig_read_old_tap(data + LS_OLD_HEADER, (int)(size - LS_OLD_HEADER));
        else
            zol_trig_read_old_tig(data + LS_OLD_HEADER, (int)(size - LS_OLD_HEADER));
        return 1;
    }
    if (tap)
        zol_trig_read_tap(data, (int)size, 1);
    else
        zol_trig_read_tig(data, (int)size, 1);
    return 1;
}

// ---- files ----

static void look_up_switches(void)
{
    static int done;
    if (done)
        return;
    // The command line is searched on the first save or restore and not again.
    done = 1;
    // The running cast's switch belongs to the casting rules; -origobj
    // clears it with the object layer's repairs.
    if (FindArg("-origobj"))
        Zol_fix_save_cast = 0;
    if (FindArg("-statelog"))
        Zolstate_log = 1;
}

static char *save_path(char *buf, size_t size, const char *file)
{
    char rel[80];
    snprintf(rel, sizeof rel, "%s/%s", "SAVE", file);
    return zol_user_path(buf, size, rel);
}

static int write_file(const char *file, const uint8_t *data, size_t size)
{
    char dir[600], path[600];
    // The SAVE directory is made before the write, which would otherwise fail in a fresh user
    // directory.
    plat_make_dir(zol_user_path(dir, sizeof dir, "SAVE"));
    save_path(path, sizeof path, file);
    int err = safe_write_file(path, data, size);
    if (err)
        zol_log("State: cannot write %s/%s: %s\n", "SAVE", file, strerror(err));
    return err == 0;
}

int zolstate_write_level_files(int n)
{
    look_up_switches();
    char name[32];
    std::vector<uint8_t> buf;
    int ok = zolstate_build_level_file(buf);
    snprintf(name, sizeof name, "TEMP%d.%s", n, "LVL");
    // A buffer that could not be built leaves the old file alone.
    ok = ok && write_file(name, buf.data(), buf.size());
    const char *ext[2] = {"TIG", "TAP"};
    for (int k = 0; k < 2; k++) {
        int len = 0;
        uint8_t *img = k == 0 ? zol_trig_write_tig(&len) : zol_trig_write_tap(&len);
        snprintf(name, sizeof name, "TEMP%d.%s", n, ext[k]);
        if (!img || len < 0)
            ok = 0;
        else
            ok = write_file(name, img, (size_t)len) && ok;
        // The image is released here even when it was not written because of a negative length.
        if (img)
            mem_free(img);
    }
    printf("State: %s the state of level %d\n", ok ? "saved" : "cannot save", n);
    zol_log("State: %s the state of level %d\n", ok ? "saved" : "cannot save", n);
    zol_spell_cast_saved(Zol_fix_save_cast == 0);
    return ok;
}

int zolstate_read_level_files(const char *base, int level_index)
{
    look_up_switches();
    char file[48], path[600];
    snprintf(file, sizeof file, "%s.%s", base, "LVL");
    printf("Restoring %s.\n", file);
    zol_log("Restoring %s.\n", file);
    file_bytes data;
    save_path(path, sizeof path, file);
    // A missing or refused level file ends the restore before the world is changed, as the check
    // runs ahead of the applying.
    if (read_whole_file(path, data) != 0) {
        printf("State: cannot read %s\n", file);
        zol_log("State: cannot read %s\n", file);
        return 0;
    }
    if (!zolstate_apply_level_bytes(data, file)) {
        printf("State: cannot read %s\n", file);
        zol_log("State: cannot read %s\n", file);
        return 0;
    }
    int n = Highest_object_index + 1;
    const char *ext[2] = {"TIG", "TAP"};
    for (int k = 0; k < 2; k++) {
        snprintf(file, sizeof file, "%s.%s", base, ext[k]);
        save_path(path, sizeof path, file);
        file_bytes comp;
        // A trigger file that cannot be read does not fail the restore. k also serves as the tap
        // argument: 0 for TIG, 1 for TAP.
        if (read_whole_file(path, comp) == 0)
            zolstate_apply_companion(comp.data(), comp.size(), k);
    }
    // Comes last, when the objects and the trigger files are both in place.
    finish_restore(level_index, base, n);
    return 1;
}
