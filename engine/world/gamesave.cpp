// The level file: header, game block, model translation and level report.
#include "engine/world/gamesave.h"

#include <cctype>
#include <cstring>

#include "engine/base/error.h"
#include "engine/base/lebytes.h"
#include "engine/base/strutil.h"
#include "engine/base/translate.h"
#include "engine/data/tblengine.h"
#include "engine/data/tblrpg.h"
#include "engine/world/contact.h"
#include "engine/world/gamemine.h"
#include "engine/world/object.h"
#include "engine/world/physics.h"
#include "engine/data/polyobj.h"
#include "engine/data/robot.h"
#include "engine/world/segment.h"
#include "engine/base/datafiles.h"
#include "engine/mem/mem.h"
#include "engine/world/walls.h"

// Loads a level file and gets its objects ready for play. load_level reads the file whole, loads
// the mine block, then the game block, whose objects, walls and links are checked against the
// segments, and frees the file data. The later steps work on the global arrays:
// level_resolve_models turns the level's model names into model numbers, which
// level_fit_submodel_flags needs, while level_check_for_play and level_prepare_objects refuse
// levels that cannot be played. level_print_summary writes counts and checksums of what the arrays
// hold at that moment. Damage ends the program, while a file of another kind or version is refused
// by a return value.
game_fileinfo_t game_fileinfo;
char Gamesave_current_filename[128];
char Current_level_name[LEVEL_NAME_LEN + 1];
char Level_pof_names[MAX_LEVEL_POF_NAMES][13];
int Num_level_pof_names;
int Gamesave_num_org_robots;
int Gamesave_num_players;
// Both are counted anew at the end of each game block: objects that fix_object_segs left in
// another segment, and objects whose position is no longer the file's.
int Level_objects_moved;
int Level_objects_centered;

constexpr int WALL_RECORD_SIZE = 24;
constexpr int DOOR_RECORD_SIZE = 16;
// A trigger's 14 leading bytes are followed by 20 bytes of segment numbers and 20 of side numbers.
// The reactor's record has 2 leading bytes and the same two lists, which makes 42.
constexpr int TRIGGER_RECORD_SIZE = 54;
constexpr int CONTROL_RECORD_SIZE = 42;
constexpr int MATCEN_RECORD_SIZE = 16;

// ---- The file-info record and the objects ----

// The 119-byte file-info record, field by field in file order (the caller
// has checked that the record lies inside the file).
static void read_game_fileinfo(const uint8_t *p, game_fileinfo_t *fi)
{
    std::memset(fi, 0, sizeof *fi);
    // The cursor moves on with each read, so the order of the following lines is the layout of the
    // record. Moving, adding or leaving out a line shifts the fields after it.
    le_cursor c = le_cursor_at(p, GAME_FILEINFO_SIZE);
    fi->fileinfo_signature = le_u16(c);
    fi->fileinfo_version = le_u16(c);
    fi->fileinfo_sizeof = le_i32(c);
    // Bytes without a use here are still read, because that moves the cursor to the level field.
    le_bytes(c, fi->unread, sizeof fi->unread);
    fi->level = le_i32(c);
    fi->pof_names_end = le_i32(c);
    fi->player_offset = le_i32(c);
    fi->object_offset = le_i32(c);
    fi->object_howmany = le_i32(c);
    fi->object_sizeof = le_i32(c);
    fi->walls_offset = le_i32(c);
    fi->walls_howmany = le_i32(c);
    fi->walls_sizeof = le_i32(c);
    fi->doors_offset = le_i32(c);
    fi->doors_howmany = le_i32(c);
    fi->doors_sizeof = le_i32(c);
    fi->triggers_offset = le_i32(c);
    fi->triggers_howmany = le_i32(c);
    fi->triggers_sizeof = le_i32(c);
    for (int32_t &link : fi->links)
        link = le_i32(c);
    fi->control_offset = le_i32(c);
    fi->control_howmany = le_i32(c);
    fi->control_sizeof = le_i32(c);
    fi->matcen_offset = le_i32(c);
    fi->matcen_howmany = le_i32(c);
    fi->matcen_sizeof = le_i32(c);
}

static int is_item_type(int type)
{
    return type == OBJ_WEAPON || type == OBJ_ARMOR || type == OBJ_MISC || type == OBJ_SPELL;
}

// Reads one object record from b (at least 317 readable bytes) into slot i;
// the bytes it took, or -1 with the refusal printed.
static int read_object(const uint8_t *b, int version, int i)
{
    object *obj = &Objects[i];
    // The slot may hold an object of the last level; fields that the record does not set must read
    // as 0.
    std::memset(obj, 0, sizeof *obj);
    obj->type = b[0];
    obj->id = b[1];
    obj->control_type = b[2];
    obj->movement_type = b[3];
    obj->render_type = b[4];
    obj->flags = b[5];
    obj->segnum = read_i16le(b + 6);
    obj->rp_word = read_i16le(b + 8);
    // pos may be changed by later steps, while file_pos and file_orient keep what the file says,
    // for the count of moved objects and for the checksum.
    obj->pos = obj->file_pos = read_vecle(b + 10);
    obj->orientation = obj->file_orient = read_matle(b + 22);
    obj->size = read_i32le(b + 58);
    obj->shields = read_i32le(b + 62);
    obj->prev_pos = read_vecle(b + 66);
    obj->drop_type = (int8_t)b[78];
    obj->drop_id = (int8_t)b[79];
    obj->drop_count = (int8_t)b[80];
    obj->stoneskin_charges = read_i16le(b + 81);
    obj->rp_word2 = read_i16le(b + 83);
    obj->rp_value = read_i32le(b + 85);
    for (int k = 0; k < N_RP_VALUES; k++)
        obj->rp_values[k] = read_i32le(b + 89 + 4 * k);
    obj->effects = (uint32_t)read_i32le(b + 169);
    // Version 40 has its fixed part end at byte 201. Version 41 puts four bytes of flags there, so
    // what follows starts at 205.
    int pos = 201;
    if (version >= 41) {
        obj->zol_flags = (uint32_t)read_i32le(b + 201);
        pos = 205;
    }
    if (is_item_type(obj->type)) {
        // For items this value is a count. It moves to item_count, cut to a byte so that 258
        // becomes 2, and its old place is cleared.
        obj->item_count = (uint8_t)obj->rp_values[8];
        obj->rp_values[8] = 0;
    }

    // From here the record's length depends on the object: the movement, control and render parts
    // follow each other, and p moves on by the size of each. The longest case is 205 + 64 + 24 +
    // 24 = 317 bytes, which is what the caller must make readable.
    const uint8_t *p = b + pos;
    switch (obj->movement_type) {
    case MT_NONE: break;
    case MT_PHYSICS: {
        physics_info *pi = &obj->mtype.phys_info;
        pi->velocity = read_vecle(p);
        pi->thrust = read_vecle(p + 12);
        pi->mass = read_i32le(p + 24);
        pi->drag = read_i32le(p + 28);
        pi->brakes = read_i32le(p + 32);
        pi->rotvel = read_vecle(p + 36);
        pi->rotthrust = read_vecle(p + 48);
        pi->turnroll = read_i16le(p + 60);
        pi->flags = read_u16le(p + 62);
        p += 64;
        break;
    }
    case MT_SPINNING:
        obj->mtype.spin_vel = read_vecle(p);
        p += 12;
        break;
    // The size of an unknown part is not known, so neither the rest of this record nor the records
    // after it could be found. The same holds for unknown control and render types.
    default:
        std::printf("Object with the unknown movement type %d\n", obj->movement_type);
        std::printf("Error in object %d of the level file\n", i);
        return -1;
    }

    switch (obj->control_type) {
    // These kinds have no control bytes in the file, so p stays where it is.
    case CT_NONE:
    case CT_FLYING:
    case CT_SLEW:
    case CT_DEBRIS:
    case CT_CNTRLCEN: break;
    case CT_AI: {
        ai_static *ai = &obj->ctype.ai_info;
        ai->behavior = p[0];
        std::memcpy(ai->flags, p + 1, 11);
        ai->shelter_segment = read_i16le(p + 12);
        ai->path_first = read_i16le(p + 14);
        ai->path_length = read_i16le(p + 16);
        ai->path_cursor = read_i16le(p + 18);
        ai->path_start_segment = read_i16le(p + 20);
        ai->path_end_segment = read_i16le(p + 22);
        p += 24;
        break;
    }
    case CT_EXPLOSION: {
        explosion_info *e = &obj->ctype.expl_info;
        e->spawn_at = read_i32le(p);
        e->delete_time = read_i32le(p + 4);
        e->delete_target = read_i16le(p + 8);
        // The links between attached objects are not part of the record. They start as -1, since
        // the 0 left by the clearing above would name object 0.
        e->attach_parent = e->prev_attach = e->next_attach = -1;
        p += 10;
        break;
    }
    case CT_WEAPON:
        // The eight bytes in the file are passed over and the shot starts without a parent.
        obj->ctype.laser_info.parent_type = -1;
        obj->ctype.laser_info.parent_objnum = -1;
        obj->ctype.laser_info.parent_sig = -1;
        p += 8;
        break;
    case CT_POWERUP:
        // The count is 1 whatever the file says; its four bytes are only stepped over.
        obj->ctype.powerup_count = 1;
        p += 4;
        break;
    case CT_LIGHT:
        obj->ctype.light_intensity = read_i32le(p);
        obj->rp_word3 = read_i16le(p + 4);
        p += 6;
        break;
    default:
        std::printf("Object with the unknown control type %d\n", obj->control_type);
        std::printf("Error in object %d of the level file\n", i);
        return -1;
    }

    switch (obj->render_type) {
    case RT_NONE:
    case RT_LASER: break;
    case RT_POLYOBJ:
    case RT_MORPH: {
        polyobj_info *pi = &obj->rtype.pobj_info;
        // This number indexes the level's own model names. model_num stays 0 until
        // level_resolve_models looks the name up, and the texture override stays -1 until
        // level_translate_textures does the same for textures.
        obj->file_model_num = read_i32le(p);
        obj->anim_extra = read_i16le(p + 4);
        obj->anim_state = read_i16le(p + 6);
        obj->anim_frame = read_i32le(p + 8);
        obj->anim_set = read_i32le(p + 12);
        pi->hidden_submodels = read_i32le(p + 16);
        obj->file_texture_override = read_i32le(p + 20);
        pi->model_num = 0;
        pi->texture_override = -1;
        p += 24;
        break;
    }
    case RT_FIREBALL:
    case RT_WEAPON_VCLIP:
        obj->rtype.vclip_info.clip_id = read_i32le(p);
        obj->rtype.vclip_info.frame_left = read_i32le(p + 4);
        obj->rtype.vclip_info.frame_index = (int8_t)p[8];
        p += 9;
        break;
    // Same length as the clip data above, but the content is not kept. The step is still needed to
    // get the record's length right.
    case RT_POWERUP: p += 9; break;
    case RT_ITEM:
        // The file stores four bytes, of which the low 16 bits are kept.
        obj->picture = (int16_t)read_i32le(p);
        p += 4;
        break;
    default:
        std::printf("Object with the unknown render type %d\n", obj->render_type);
        std::printf("Error in object %d of the level file\n", i);
        return -1;
    }

    obj->attached_obj = -1;
    obj->next = obj->prev = -1;
    obj->lifeleft = IMMORTAL_TIME;
    // The records carry no length of their own, so this value is how the caller finds the next
    // one. A version 41 object that spins, has no control and shows an item takes 205 + 12 + 0 + 4
    // = 221 bytes.
    obj->record_length = (int32_t)(p - b);
    return obj->record_length;
}

// ---- The game block ----

// A table with a count but no offset: the records would stay those of the
// last level.
static void check_counted_table(const char *table, int32_t offset, int32_t count, int32_t recsize, int32_t size)
{
    // Under this condition the call does not come back, because level_check_table refuses a
    // negative offset.
    if (count > 0 && offset < 0)
        level_check_table(table, offset, count, recsize, size);
}

// A counted table of the game block (walls, doors, triggers, robot makers):
// its count within max, tested as unsigned, and when it has records their
// size and place; 1 when its records are to be read. too_many takes the
// count and max, bad_size the record size.
__attribute__((format(printf, 5, 0), format(printf, 8, 0))) static int
game_table(const char *table, int32_t offset, int32_t count, int32_t max, const char *too_many, int32_t recsize,
           int32_t want, const char *bad_size, int32_t size)
{
    // As unsigned, a negative count becomes a very large one, so one comparison covers both ends:
    // -1 turns into 4294967295.
    if ((uint32_t)count > (uint32_t)max)
        Error(too_many, count, max);
    check_counted_table(table, offset, count, want, size);
    // An empty table is skipped without a look at its offset or record size, so those fields may
    // hold anything when the count is 0.
    if (count == 0 || offset < 0)
        return 0;
    if (recsize != want)
        Error(bad_size, recsize);
    level_check_table(table, offset, count, want, size);
    return 1;
}

// The links of a trigger name sides of the level; the two messages name
// the kind of trigger: count_msg takes n and the count, link_msg n, the
// segment and the side.
__attribute__((format(printf, 1, 0), format(printf, 2, 0))) static void
check_links(const char *count_msg, const char *link_msg, int n, int count, const int16_t *seg, const int16_t *side)
{
    // The limit also protects the loop below, since seg and side have room for MAX_WALLS_PER_LINK
    // entries. Entries past the count are not judged.
    if (count < 0 || count > MAX_WALLS_PER_LINK)
        level_damaged(count_msg, n, count);
    for (int k = 0; k < count; k++)
        if (seg[k] < 0 || seg[k] > Highest_segment_index || side[k] < 0 || side[k] >= MAX_SIDES_PER_SEGMENT)
            level_damaged(link_msg, n, seg[k], side[k]);
}

static void read_trigger(const uint8_t *p, trigger *t)
{
    t->type = p[0];
    t->flags = read_i16le(p + 1);
    t->value = read_i32le(p + 3);
    t->time = read_i32le(p + 7);
    t->link_index = p[11];
    t->link_count = read_i16le(p + 12);
    // Each slot is copied, used or not, because the lists have a fixed length in the file;
    // link_count tells how many are meant.
    for (int k = 0; k < MAX_WALLS_PER_LINK; k++) {
        t->seg[k] = read_i16le(p + 14 + 2 * k);
        t->side[k] = read_i16le(p + 34 + 2 * k);
    }
}

// Needs the mine block loaded first, as walls, links, robot makers and objects are tested against
// Highest_segment_index. Returns -1 for a block it does not support, by which time global tables
// may already be overwritten.
int load_game_data_zol(const uint8_t *data, int32_t size, int32_t offset)
{
    level_check_table("game fileinfo", offset, 1, GAME_FILEINFO_SIZE, size);
    game_fileinfo_t *fi = &game_fileinfo;
    read_game_fileinfo(data + offset, fi);
    if (fi->fileinfo_signature != GAME_FILEINFO_SIGNATURE)
        return -1;
    if (fi->fileinfo_version != 40 && fi->fileinfo_version != 41) {
        std::printf("Game data version %d is not supported (only %d and %d)\n", fi->fileinfo_version, 40, 41);
        return -1;
    }
    if (fi->fileinfo_sizeof != GAME_FILEINFO_SIZE) {
        std::printf("Game fileinfo size %d is not supported\n", fi->fileinfo_sizeof);
        return -1;
    }
    int version = fi->fileinfo_version;

    // Level name, then the model names.
    Current_level_name[0] = 0;
    Num_level_pof_names = 0;
    // Kept in 64 bits, so that stepping past the record near the top of the 32-bit range cannot
    // overflow.
    int64_t p = (int64_t)offset + GAME_FILEINFO_SIZE;
    int have_names = 0;
    if (p < size) {
        int n = 0;
        // The loop runs to the NUL even when the name is longer than LEVEL_NAME_LEN: surplus
        // characters are dropped, but p must reach the end of the name, where the model names
        // begin.
        while (p < size && data[p] != 0) {
            if (n < LEVEL_NAME_LEN)
                Current_level_name[n++] = (char)data[p];
            p++;
        }
        Current_level_name[n] = 0;
        // Without a NUL the level name runs to the end of the file and there is nothing behind it
        // to read.
        if (p < size) {
            p++; // the NUL
            have_names = 1;
        }
    }
    if (have_names && size - p >= 2) {
        int32_t count = read_u16le(data + p);
        p += 2;
        // When the stored end lies behind the count and inside the file, it decides instead of the
        // count. With 65 bytes between them 5 names of 13 bytes are read, even if the count says
        // 3.
        if (p < fi->pof_names_end && fi->pof_names_end <= size)
            count = (int32_t)((fi->pof_names_end - p) / 13);
        if (count > MAX_LEVEL_POF_NAMES)
            Error(zol_tr_fmt("Too many POF names (%d, maximum %d) in the level file"), count, MAX_LEVEL_POF_NAMES);
        level_check_table("POF names", (int32_t)p, count, 13, size);
        for (int i = 0; i < count; i++) {
            std::memcpy(Level_pof_names[i], data + p + 13 * i, 13);
            // The last of the 13 bytes is forced to a NUL, so the later comparison and printing
            // stop inside the name.
            Level_pof_names[i][12] = 0;
        }
        Num_level_pof_names = count;
    }

    Gamesave_num_org_robots = Gamesave_num_players = Object_next_signature = 0;

    // Objects.
    int32_t nobj = fi->object_howmany;
    if ((uint32_t)nobj > (uint32_t)MAX_OBJECTS)
        Error(zol_tr_fmt("Too many objects (%d, maximum %d) in the level file"), nobj, MAX_OBJECTS);
    // The record size is given as 0 because object records differ in length; only a missing offset
    // matters here. Their extent is tested record by record below.
    check_counted_table("objects", fi->object_offset, nobj, 0, size);
    if (fi->object_offset >= 0) {
        // With no records the call still fails, because the offset itself lies past the end of the
        // file.
        if (fi->object_offset > size)
            level_check_table("objects", fi->object_offset, 0, 0, size);
        int64_t op = fi->object_offset;
        for (int i = 0; i < nobj; i++) {
            uint8_t padded[MAX_OBJECT_RECORD];
            const uint8_t *rec = data + op;
            // read_object reads fixed positions without knowing where the file ends. Near the end
            // it therefore gets a copy filled up with zeros, so it cannot read past the data.
            if (size - op <= MAX_OBJECT_RECORD - 1) {
                std::memset(padded, 0, sizeof padded);
                if (size > op)
                    std::memcpy(padded, data + op, (size_t)(size - op));
                rec = padded;
            }
            int len = read_object(rec, version, i);
            if (len < 0)
                return -1;
            op += len;
            // Shows whether the record needed any of the filled-up bytes. With 221 bytes left a
            // record of 221 passes; with 200 left op ends 21 bytes past the file and the load
            // stops.
            if (op > size)
                Error(zol_tr_fmt("The level file is damaged: object %d ends after the end of the file"), i);
            object *obj = &Objects[i];
            // Signatures run from 0 in file order, as the counter was reset before this loop.
            obj->signature = Object_next_signature++;
            obj->lifeleft = IMMORTAL_TIME;
            if (obj->type == OBJ_ROBOT)
                Gamesave_num_org_robots++;
            if (obj->type == OBJ_PLAYER) {
                // Only the working orientation is corrected; file_orient keeps the numbers of the
                // file.
                check_and_fix_matrix(&obj->orientation);
                // Players are numbered 0, 1, 2 in the order of the file, and the id stored there
                // is dropped.
                obj->id = (uint8_t)Gamesave_num_players++;
            }
        }
        // Only a warning, because the walls are read at their own offset and do not depend on
        // where the objects end.
        if (nobj > 0 && fi->walls_offset >= 0 && fi->walls_offset != op)
            std::printf("Warning: the object records end at offset %d, the walls start at %d\n", (int)op,
                        fi->walls_offset);
    }

    // Walls.
    int32_t nwalls = fi->walls_howmany;
    if (game_table("walls", fi->walls_offset, nwalls, MAX_WALLS,
                   zol_tr_fmt("Too many walls (%d, maximum %d) in the level file"), fi->walls_sizeof, WALL_RECORD_SIZE,
                   zol_tr_fmt("Bad wall record size (%d) in the level file"), size)) {
        for (int i = 0; i < nwalls; i++) {
            const uint8_t *w = data + fi->walls_offset + WALL_RECORD_SIZE * i;
            wall *wp = &Walls[i];
            wp->segnum = read_i32le(w);
            wp->sidenum = read_i32le(w + 4);
            wp->wall_hp = read_i32le(w + 8);
            wp->linked_wall = read_i32le(w + 12);
            wp->type = w[16];
            wp->flags = w[17];
            wp->state = w[18];
            wp->trigger = (int8_t)w[19];
            wp->clip_num = (int8_t)w[20];
            wp->keys = w[21];
            wp->pad = read_i16le(w + 22);
            if (wp->segnum < 0 || wp->sidenum < 0 || wp->sidenum > 5 || wp->segnum > Highest_segment_index)
                Error(zol_tr_fmt("Wall %d is on segment %d, side %d"), i, wp->segnum, wp->sidenum);
            // A link of -1 means no linked wall. The number is tested against the whole table, so
            // a wall may be linked to one read after it.
            if (wp->linked_wall < -1 || wp->linked_wall >= nwalls)
                Error(zol_tr_fmt("Wall %d is linked to wall %d (%d walls)"), i, wp->linked_wall, nwalls);
        }
    }
    for (int s = 0; s <= Highest_segment_index; s++)
        for (int sd = 0; sd < MAX_SIDES_PER_SEGMENT; sd++) {
            int wn = Segments[s].sides[sd].wall_num;
            // Runs even when the level has no wall table: with nwalls 0, a side with a wall number
            // of 0 or more is refused.
            if (wn >= nwalls)
                Error(zol_tr_fmt("Segment %d, side %d has the wall number %d (%d walls)"), s, sd, wn, nwalls);
            if (wn < 0)
                continue;
            // The walls go from a side to its wall and back; a door opens
            // into a neighbour.
            const wall *wp = &Walls[wn];
            // As a wall names one segment and side, this also keeps two sides from sharing the
            // same wall.
            if (wp->segnum != s || wp->sidenum != sd)
                level_damaged(zol_tr_fmt("segment %d, side %d has the wall %d, which is on segment %d, side %d"), s, sd,
                              wn, wp->segnum, wp->sidenum);
            if (wp->type == WALL_DOOR && Segments[s].children[sd] < 0)
                level_damaged(zol_tr_fmt("wall %d is a door on segment %d, side %d, which joins no segment"), wn, s,
                              sd);
        }

    // Doors open at the start.
    int32_t ndoors = fi->doors_howmany;
    if (game_table("active doors", fi->doors_offset, ndoors, MAX_DOORS,
                   zol_tr_fmt("Too many active doors (%d, maximum %d) in the level file"), fi->doors_sizeof,
                   DOOR_RECORD_SIZE, zol_tr_fmt("Bad door record size (%d) in the level file"), size)) {
        for (int i = 0; i < ndoors; i++) {
            const uint8_t *d = data + fi->doors_offset + DOOR_RECORD_SIZE * i;
            active_door *ad = &ActiveDoors[i];
            ad->part_count = read_i32le(d);
            for (int k = 0; k < 2; k++) {
                // The front walls lie at bytes 4 and 6, the back walls at 8 and 10, so the two
                // parts of a door are not stored as pairs.
                ad->front_walls[k] = read_i16le(d + 4 + 2 * k);
                ad->back_walls[k] = read_i16le(d + 8 + 2 * k);
            }
            ad->time = read_i32le(d + 12);
            if (ad->part_count < 1 || ad->part_count > 2)
                level_damaged(zol_tr_fmt("door %d has %d parts"), i, ad->part_count);
            // Only the parts in use are tested. A door of one part may have any numbers in its
            // second place.
            for (int k = 0; k < ad->part_count; k++) {
                if (ad->front_walls[k] < 0 || ad->front_walls[k] >= nwalls)
                    level_damaged(zol_tr_fmt("door %d has the wall number %d (%d walls)"), i, ad->front_walls[k],
                                  nwalls);
                if (ad->back_walls[k] < 0 || ad->back_walls[k] >= nwalls)
                    level_damaged(zol_tr_fmt("door %d has the wall number %d (%d walls)"), i, ad->back_walls[k],
                                  nwalls);
                if (Walls[ad->front_walls[k]].type != WALL_DOOR)
                    level_damaged(zol_tr_fmt("door %d opens the wall %d, which is not a door"), i, ad->front_walls[k]);
            }
        }
    }

    // Triggers.
    int32_t ntrig = fi->triggers_howmany;
    if (game_table("triggers", fi->triggers_offset, ntrig, MAX_TRIGGERS,
                   zol_tr_fmt("Too many triggers (%d, maximum %d) in the level file"), fi->triggers_sizeof,
                   TRIGGER_RECORD_SIZE, zol_tr_fmt("Bad trigger record size (%d) in the level file"), size)) {
        for (int i = 0; i < ntrig; i++) {
            read_trigger(data + fi->triggers_offset + TRIGGER_RECORD_SIZE * i, &Triggers[i]);
            check_links(zol_tr_fmt("trigger %d has %d links"), zol_tr_fmt("trigger %d links segment %d, side %d"), i,
                        Triggers[i].link_count, Triggers[i].seg, Triggers[i].side);
        }
    }
    // Has to wait for the trigger count. Without triggers ntrig is 0, and -1 is the only number a
    // wall may carry.
    for (int i = 0; i < nwalls; i++)
        if (Walls[i].trigger < -1 || Walls[i].trigger >= ntrig)
            level_damaged(zol_tr_fmt("wall %d has the trigger number %d (%d triggers)"), i, Walls[i].trigger, ntrig);

    // The reactor's trigger: the last record stays.
    if (fi->control_offset >= 0 && fi->control_howmany > 0) {
        if (fi->control_sizeof != CONTROL_RECORD_SIZE)
            Error(zol_tr_fmt("Bad control center record size (%d) in the level file"), fi->control_sizeof);
        level_check_table("control center triggers", fi->control_offset, fi->control_howmany, CONTROL_RECORD_SIZE,
                          size);
        for (int i = 0; i < fi->control_howmany; i++) {
            const uint8_t *c = data + fi->control_offset + CONTROL_RECORD_SIZE * i;
            // Each record is read into the same global and checked there, so a bad record ends the
            // load even if a later one would have replaced it.
            control_center_triggers *cc = &ControlCenterTriggers;
            cc->num_links = read_i16le(c);
            for (int k = 0; k < MAX_WALLS_PER_LINK; k++) {
                cc->seg[k] = read_i16le(c + 2 + 2 * k);
                cc->side[k] = read_i16le(c + 22 + 2 * k);
            }
            check_links(zol_tr_fmt("control center trigger %d has %d links"),
                        zol_tr_fmt("control center trigger %d links segment %d, side %d"), i, cc->num_links, cc->seg,
                        cc->side);
        }
    }

    // Robot makers.
    int32_t nmatcen = fi->matcen_howmany;
    if (game_table("robot makers", fi->matcen_offset, nmatcen, MAX_ROBOT_CENTERS,
                   zol_tr_fmt("Too many robot makers (%d, maximum %d) in the level file"), fi->matcen_sizeof,
                   MATCEN_RECORD_SIZE, zol_tr_fmt("Bad robot maker record size (%d) in the level file"), size)) {
        for (int i = 0; i < nmatcen; i++) {
            const uint8_t *m = data + fi->matcen_offset + MATCEN_RECORD_SIZE * i;
            robot_center *rc = &RobotCenters[i];
            rc->robot_types_mask = read_i32le(m);
            rc->maker_strength = read_i32le(m + 4);
            rc->interval = read_i32le(m + 8);
            rc->segnum = read_i16le(m + 12);
            rc->fuelcen_num = read_i16le(m + 14);
            if (rc->segnum < 0 || rc->segnum > Highest_segment_index)
                level_damaged(zol_tr_fmt("robot maker %d is in segment %d (%d segments)"), i, rc->segnum,
                              Highest_segment_index + 1);
            // The station number comes from the segment whose matcen_num names this record, not
            // from the file. If no such segment exists the file's number stays, and
            // level_check_for_play judges it.
            for (int s = 0; s <= Highest_segment_index; s++)
                if (Segments[s].special == SEGMENT_IS_ROBOTMAKER && Segments[s].matcen_num == i)
                    rc->fuelcen_num = Segments[s].value;
        }
    }

    // Slots and segment lists.
    reset_objects(nobj > 0 ? nobj : 1);
    // reset_objects is told of at least one object, so when the file has none, slot 0 has to be
    // marked free by hand.
    if (nobj == 0)
        Objects[0].type = OBJ_NONE;
    for (int i = 0; i < MAX_OBJECTS; i++) {
        object *obj = &Objects[i];
        obj->next = obj->prev = -1;
        if (obj->type == OBJ_NONE) {
            obj->segnum = -1; // a free record of the file is unlinked like any free slot
            continue;
        }
        int seg = obj->segnum;
        // An object outside the mine is dropped without a message: its slot becomes free and the
        // loops that skip OBJ_NONE pass over it.
        if (seg < 0 || seg > Highest_segment_index) {
            obj->type = OBJ_NONE;
            obj->segnum = -1; // free: the next object made in the slot finds it unlinked
            continue;
        }
        // The segment number is taken aside and cleared first, so that obj_link is handed an
        // unlinked object together with the segment to put it in.
        obj->segnum = -1;
        obj_link(i, seg);
    }

    // The tests above use the local counts. The globals are set only now, when the tables have
    // been read and checked.
    Num_walls = nwalls;
    reset_walls();
    Num_open_doors = ndoors;
    Num_triggers = ntrig;
    Num_robot_centers = nmatcen;

    // Holds the segments as the objects were linked, because fix_object_segs may change segnum in
    // place and the file's number is not kept elsewhere.
    static int16_t file_segs[MAX_OBJECTS];
    for (int i = 0; i <= Highest_object_index; i++)
        file_segs[i] = Objects[i].segnum;
    fix_object_segs();
    Level_objects_moved = Level_objects_centered = 0;
    for (int i = 0; i <= Highest_object_index; i++) {
        const object *obj = &Objects[i];
        if (obj->type == OBJ_NONE)
            continue;
        if (obj->segnum != file_segs[i])
            Level_objects_moved++;
        // An exact comparison with the position in the file, so even the smallest shift counts.
        if (obj->pos.x != obj->file_pos.x || obj->pos.y != obj->file_pos.y || obj->pos.z != obj->file_pos.z)
            Level_objects_centered++;
    }
    return 0;
}

// ---- Loading a level ----

// A block whose file-info record lies inside the file must begin with its
// signature (a record outside the file is the block reader's refusal).
__attribute__((format(printf, 1, 0))) static void check_block_signature(const char *msg, const uint8_t *data,
                                                                        int32_t size, int32_t offset,
                                                                        int32_t record_size, int signature)
{
    // Nothing can be read at such an offset. It is left to the block readers, where
    // level_check_table ends the program with its own message.
    if (offset < 0 || (int64_t)offset + record_size > size)
        return;
    int found = read_u16le(data + offset);
    if (found != signature)
        level_damaged(msg, offset, found, signature);
}

// Returns 0 when the level is loaded and 1 when the file is not a level or not of a supported
// version. A file that cannot be opened or is damaged ends the program instead.
int load_level(const char *filename_passed)
{
    // At most 119 characters, four for the ending and the NUL make 124, which fits the buffer of
    // 128.
    ASSERT(std::strlen(filename_passed) < 120, "strlen(filename_passed) < 120", "engine/main/gamesave");
    char filename[128];
    if (std::strchr(filename_passed, '.'))
        std::snprintf(filename, sizeof filename, "%s", filename_passed);
    else
        std::snprintf(filename, sizeof filename, "%s.LVL", filename_passed);

    int32_t size = 0;
    uint8_t *data = zol_load_file(filename, &size);
    if (!data)
        Error(zol_tr_fmt("Can't open file <%s>\n"), filename);
    // Set before the signature is looked at, so a refused file leaves its name here too.
    std::snprintf(Gamesave_current_filename, sizeof Gamesave_current_filename, "%s", filename);
    // The size is tested first so that the comparison does not read past a very short file.
    if (size < 4 || std::memcmp(data, "LVLP", 4) != 0) {
        std::printf("The file %s is not a level (no LVLP signature)\n", filename);
        mem_free(data);
        return 1;
    }
    if (size < LEVEL_HEADER_SIZE)
        level_damaged(zol_tr_fmt("the file ends after %d bytes, inside its header of %d"), size, LEVEL_HEADER_SIZE);
    Level_file_size = size;
    int32_t mine_offset = read_i32le(data + 8);
    int32_t game_offset = read_i32le(data + 12);
    // The header names a level: blocks that are not where it says are damage.
    check_block_signature(zol_tr_fmt("the mine block at offset %d has the signature 0x%04X, not 0x%04X"), data, size,
                          mine_offset, MINE_FILEINFO_SIZE, MINE_FILEINFO_SIGNATURE);
    check_block_signature(zol_tr_fmt("the game block at offset %d has the signature 0x%04X, not 0x%04X"), data, size,
                          game_offset, GAME_FILEINFO_SIZE, GAME_FILEINFO_SIGNATURE);
    // The mine goes first: the game block is tested against its segments and reads the station
    // numbers they carry.
    if (load_mine_data_zol(data, size, mine_offset) == -1) {
        mem_free(data);
        return 1;
    }
    int r = load_game_data_zol(data, size, game_offset);
    // Can be freed at once, whatever the result, because the readers copy what they need into
    // global tables and keep no pointer into the file.
    mem_free(data);
    if (r == -1)
        return 1;
    // Set only after both blocks are loaded, so after a refusal the versions of the last loaded
    // level remain.
    Level_mine_version = mine_fileinfo.fileinfo_version;
    Level_game_version = game_fileinfo.fileinfo_version;
    return 0;
}

// ---- Models and the checks for play ----

int level_resolve_models(int verbose)
{
    // One flag for each name, so a name used by five objects counts once. Being static, the array
    // has to be cleared on each call.
    static uint8_t missing_flag[MAX_LEVEL_POF_NAMES];
    std::memset(missing_flag, 0, sizeof missing_flag);
    int count = 0;
    int nmodels = N_polygon_models < MAX_POLYGON_MODELS ? N_polygon_models : MAX_POLYGON_MODELS;
    for (int i = 0; i <= Highest_object_index; i++) {
        object *obj = &Objects[i];
        if (obj->type == OBJ_NONE || (obj->render_type != RT_POLYOBJ && obj->render_type != RT_MORPH))
            continue;
        // Model 0 stands in when the name is missing or the number has no name. Only the first
        // case is counted.
        obj->rtype.pobj_info.model_num = 0;
        int n = obj->file_model_num;
        if (n < 0 || n >= Num_level_pof_names)
            continue;
        // With an empty model table each used name is missing. They are counted, but not printed
        // one by one.
        if (nmodels <= 0) {
            if (!missing_flag[n]) {
                missing_flag[n] = 1;
                count++;
            }
            continue;
        }
        int found = -1;
        // The first model with the name wins when the table has it more than once.
        for (int m = 0; m < nmodels; m++)
            if (str_casecmp(Pof_names[m], Level_pof_names[n]) == 0) {
                found = m;
                break;
            }
        if (found >= 0) {
            obj->rtype.pobj_info.model_num = found;
        } else if (!missing_flag[n]) {
            missing_flag[n] = 1;
            count++;
            if (verbose)
                std::printf("Level model %d '%s' is not in the model table of the game\n", n, Level_pof_names[n]);
        }
    }
    if (verbose && count > 0 && nmodels > 0)
        std::printf("%d model names of the level are not in the model table of the game (%d models)\n", count,
                    N_polygon_models);
    return count;
}

void level_check_robot_ids(void)
{
    for (int i = 0; i <= Highest_object_index; i++) {
        const object *obj = &Objects[i];
        // The id was read as an unsigned byte, so only the upper end needs a test.
        if (obj->type == OBJ_ROBOT && obj->id >= N_robot_types)
            level_damaged(zol_tr_fmt("object %d is a creature of type %d (%d types)"), i, obj->id, N_robot_types);
    }
}

// Relies on the station numbers that load_game_data_zol put into the robot makers, and on a filled
// table of wall clips.
void level_check_for_play(void)
{
    // Each robot-maker station has its record and each record its station.
    for (int i = 0; i < Num_fuelcenters; i++) {
        if (Station[i].Type != SEGMENT_IS_ROBOTMAKER)
            continue;
        int j = 0;
        // Looks for a record that points at station i. Reaching the end of the records means that
        // the station has none.
        while (j < Num_robot_centers && RobotCenters[j].fuelcen_num != i)
            j++;
        if (j == Num_robot_centers)
            level_damaged(zol_tr_fmt("the robot-maker segment %d has no robot maker"), Station[i].segnum);
    }
    for (int i = 0; i < Num_robot_centers; i++) {
        int f = RobotCenters[i].fuelcen_num;
        // The range is tested before Station is indexed, as the number may still be the one from
        // the file.
        if (f < 0 || f >= Num_fuelcenters || Station[f].Type != SEGMENT_IS_ROBOTMAKER)
            level_damaged(zol_tr_fmt("robot maker %d is not in a robot-maker segment"), i);
    }
    // A door of a side opens with its clip.
    for (int s = 0; s <= Highest_segment_index; s++)
        for (int sd = 0; sd < MAX_SIDES_PER_SEGMENT; sd++) {
            int wn = Segments[s].sides[sd].wall_num;
            // Sides without a wall carry -1 and are passed over here.
            if (wn < 0 || wn >= Num_walls || wn >= MAX_WALLS)
                continue;
            const wall *w = &Walls[wn];
            if (w->type == WALL_DOOR && !wall_anim_valid(w->clip_num))
                level_damaged(zol_tr_fmt("wall %d is a door with the wall clip %d (%d clips)"), wn, w->clip_num,
                              Num_wall_anims);
        }
}

// Ghosts count as starts too, so this can exceed Gamesave_num_players, which counts objects of the
// player type alone.
int level_player_starts(void)
{
    int n = 0;
    for (int i = 0; i <= Highest_object_index; i++)
        if (Objects[i].type == OBJ_PLAYER || Objects[i].type == OBJ_GHOST)
            n++;
    return n;
}

// ---- Preparing the objects ----

// The object flags that only the running game sets.
constexpr uint8_t RUNNING_FLAGS = OF_EXPLODING | OF_SHOULD_BE_DEAD | OF_DESTROYED | OF_ATTACHED;

void level_prepare_objects(void)
{
    // Besides refusing the level, this guarantees that the search below ends: some object up to
    // Highest_object_index is a start.
    if (level_player_starts() == 0)
        level_damaged("%s", zol_tr("the level has no player start"));
    // The player's object is object 0, which the game never deletes.
    if (Objects[0].type != OBJ_PLAYER && Objects[0].type != OBJ_GHOST) {
        int first = 1;
        while (Objects[first].type != OBJ_PLAYER && Objects[first].type != OBJ_GHOST)
            first++;
        level_damaged(zol_tr_fmt("the first player start is object %d, not object 0"), first);
    }
    for (int i = 0; i <= Highest_object_index; i++) {
        object *obj = &Objects[i];
        if (obj->type == OBJ_NONE)
            continue;
        // A file's object is neither dying, riding on another object nor
        // changing its shape (a morph has no record of the level's).
        obj->flags &= (uint8_t)~RUNNING_FLAGS;
        obj->attached_obj = -1;
        if (obj->control_type == CT_EXPLOSION) {
            explosion_info *e = &obj->ctype.expl_info;
            // Set for explosions alone, since ctype is shared storage that other control types use
            // for their own data.
            e->attach_parent = e->prev_attach = e->next_attach = -1;
        }
        level_fit_object(obj);
    }
}

// Looks at one object and the wall rules of its type, not at its slot or segment. Calling it twice
// does no more than calling it once.
void level_fit_object(object *obj)
{
    if (obj->render_type == RT_MORPH)
        obj->render_type = RT_POLYOBJ;
    // The physics moves no object with brakes on, nor one of a kind that
    // cannot meet a wall.
    if (obj->movement_type == MT_PHYSICS) {
        physics_info *pi = &obj->mtype.phys_info;
        // Together with the test of the type below, this settles whether the object can move at
        // all: brakes are released, and a type without wall rules gets no movement.
        pi->brakes = 0;
        // What bounces off a wall does not stick to it.
        if (pi->flags & PF_BOUNCE)
            pi->flags &= (uint16_t)~PF_STICK;
        // Thrust against drag needs a drag.
        if (pi->drag == 0)
            pi->flags &= (uint16_t)~PF_USES_THRUST;
        if (!collide_wall_rules(obj->type))
            obj->movement_type = MT_NONE;
    }
}

// Run it after level_resolve_models, because the number of submodels comes from model_num, which
// is 0 for each model object before that.
void level_fit_submodel_flags(void)
{
    for (int i = 0; i <= Highest_object_index; i++) {
        object *obj = &Objects[i];
        if (obj->type == OBJ_NONE || (obj->render_type != RT_POLYOBJ && obj->render_type != RT_MORPH))
            continue;
        polyobj_info *pi = &obj->rtype.pobj_info;
        int m = pi->model_num;
        int n = m >= 0 && m < N_polygon_models && m < MAX_POLYGON_MODELS ? Polygon_models[m].n_models : 0;
        // Keeps one bit for each submodel: with 5 of them the mask is (1 << 5) - 1 = 31, bits 0 to
        // 4. With none the mask is 0 and clears all bits. From 32 on every bit can be in use, and
        // a shift by 32 would be undefined.
        if (n < 32)
            pi->hidden_submodels &= (int32_t)((1u << (n > 0 ? n : 0)) - 1);
    }
}

// ---- The level report ----

namespace {
// The 32-bit FNV-1a hash: each byte is mixed in by exclusive or and then multiplied. The result
// depends on the order of the calls, so changing the order or width of a field changes the printed
// checksums.
struct fnv {
    uint32_t h = 0x811C9DC5u;
    void byte(uint8_t b) { h = (h ^ b) * 0x01000193u; }
    // Numbers go in low byte first, so the sum does not depend on the byte order of the machine.
    // For i32, 0x01020304 gives the bytes 04, 03, 02, 01.
    void i16(int32_t v)
    {
        byte((uint8_t)v);
        byte((uint8_t)(v >> 8));
    }
    void i32(int32_t v)
    {
        i16(v);
        i16(v >> 16);
    }
    void vec(const fix_vector &v)
    {
        i32(v.x);
        i32(v.y);
        i32(v.z);
    }
    void mat(const fix_matrix &m)
    {
        vec(m.rvec);
        vec(m.uvec);
        vec(m.fvec);
    }
    void bytes(const uint8_t *p, size_t n)
    {
        for (size_t k = 0; k < n; k++)
            byte(p[k]);
    }
};
} // namespace

// Feeds one object into the running sum, with the parts that belong to its movement, control and
// render type. Flags, types and hidden submodels are taken as they are now, so a report printed
// after level_prepare_objects or level_fit_submodel_flags can differ from one printed before.
static void hash_object(fnv &h, const object *obj)
{
    h.byte(obj->type);
    // Loading replaces a player's id by a running number, so it says nothing about the file and
    // goes in as 0.
    h.byte(obj->type == OBJ_PLAYER ? 0 : obj->id);
    h.byte(obj->control_type);
    h.byte(obj->movement_type);
    h.byte(obj->render_type);
    h.byte(obj->flags);
    h.i16(obj->segnum);
    h.i16(obj->rp_word);
    // The position and orientation of the file are used, so moving an object during loading does
    // not change this part of the sum.
    h.vec(obj->file_pos);
    h.mat(obj->file_orient);
    h.i32(obj->size);
    h.i32(obj->shields);
    h.vec(obj->prev_pos);
    h.byte((uint8_t)obj->drop_type);
    h.byte((uint8_t)obj->drop_id);
    h.byte((uint8_t)obj->drop_count);
    h.i16(obj->stoneskin_charges);
    h.i16(obj->rp_word2);
    h.i32(obj->rp_value);
    for (int k = 0; k < N_RP_VALUES; k++)
        h.i32(obj->rp_values[k]);
    h.i32((int32_t)obj->zol_flags);
    h.i32((int32_t)obj->effects);
    h.byte(obj->item_count);
    if (obj->movement_type == MT_PHYSICS) {
        // The physics data is first written out as a record, which keeps the struct's layout in
        // memory out of the sum.
        uint8_t rec[PHYSICS_RECORD_SIZE];
        physics_record_write(rec, obj->mtype.phys_info);
        h.bytes(rec, sizeof rec);
    } else if (obj->movement_type == MT_SPINNING) {
        h.vec(obj->mtype.spin_vel);
    }
    // Of the control types only this one adds its data; the others are represented by their type
    // byte.
    if (obj->control_type == CT_AI) {
        const ai_static &ai = obj->ctype.ai_info;
        h.byte(ai.behavior);
        for (int k = 0; k < 11; k++)
            h.byte(ai.flags[k]);
        h.i16(ai.shelter_segment);
        h.i16(ai.path_first);
        h.i16(ai.path_length);
        h.i16(ai.path_cursor);
        h.i16(ai.path_start_segment);
        h.i16(ai.path_end_segment);
    }
    if (obj->render_type == RT_POLYOBJ || obj->render_type == RT_MORPH) {
        h.i32(obj->file_model_num);
        h.i16(obj->anim_extra);
        h.i16(obj->anim_state);
        h.i32(obj->anim_frame);
        h.i32(obj->anim_set);
        h.i32(obj->rtype.pobj_info.hidden_submodels);
        h.i32(obj->file_texture_override);
    } else if (obj->render_type == RT_ITEM) {
        h.i16(obj->picture);
    }
    h.i32(obj->record_length);
}

// Only reads the loaded level and writes one value or list per line. The loops go by slot, segment
// or type number, so the same level gives the same text each time.
void level_print_summary(FILE *file, const char *name)
{
    // Keeps what follows the last separator, and the copy below stops at the first dot:
    // data/gate01.lvl is shown as GATE01.
    const char *base = name;
    for (const char *c = name; *c; c++)
        if (*c == '/' || *c == '\\' || *c == ':')
            base = c + 1;
    char shown[128];
    int n = 0;
    for (; base[n] && base[n] != '.' && n < 127; n++)
        shown[n] = (char)std::toupper((unsigned char)base[n]);
    shown[n] = 0;

    std::fprintf(file, "level %s\n", shown);
    std::fprintf(file, "file_size %d\n", Level_file_size);
    std::fprintf(file, "mine_version %d\n", Level_mine_version);
    std::fprintf(file, "game_version %d\n", Level_game_version);
    std::fprintf(file, "level_name %s\n", Current_level_name);
    std::fprintf(file, "vertices %d\n", Num_vertices);
    std::fprintf(file, "segments %d\n", Num_segments);
    std::fprintf(file, "texture_names %d\n", Num_level_tmap_names);
    std::fprintf(file, "pof_names %d\n", Num_level_pof_names);

    // A type is stored in one byte, so 256 counters cover each possible value, known or not.
    int type_count[256] = {};
    int live = 0;
    for (int i = 0; i <= Highest_object_index; i++)
        if (Objects[i].type != OBJ_NONE) {
            live++;
            type_count[Objects[i].type]++;
        }
    std::fprintf(file, "objects %d\n", live);
    for (int t = 0; t < 256; t++)
        if (type_count[t])
            std::fprintf(file, "objects_type %d %d\n", t, type_count[t]);

    int linked = 0;
    for (int s = 0; s <= Highest_segment_index; s++) {
        int o = Segments[s].objects;
        // The step limit ends the walk if a list runs in a circle. An object counts only when its
        // own segnum agrees with the list it is found in, so a total below the number of objects
        // points to a broken link.
        for (int steps = 0; o != -1 && o >= 0 && o < MAX_OBJECTS && steps < MAX_OBJECTS + 1; steps++) {
            if (Objects[o].segnum == s)
                linked++;
            o = Objects[o].next;
        }
    }
    std::fprintf(file, "objects_linked %d\n", linked);

    std::fprintf(file, "walls %d\n", Num_walls);
    int wall_types[256] = {};
    for (int i = 0; i < Num_walls && i < MAX_WALLS; i++)
        wall_types[Walls[i].type]++;
    for (int t = 0; t < 256; t++)
        if (wall_types[t])
            std::fprintf(file, "walls_type %d %d\n", t, wall_types[t]);
    std::fprintf(file, "doors %d\n", Num_open_doors);
    std::fprintf(file, "triggers %d\n", Num_triggers);
    std::fprintf(file, "matcens %d\n", Num_robot_centers);

    fix lo[3] = {0, 0, 0}, hi[3] = {0, 0, 0};
    for (int i = 0; i < Num_vertices; i++) {
        const fix c[3] = {Vertices[i].x, Vertices[i].y, Vertices[i].z};
        for (int k = 0; k < 3; k++) {
            // The first vertex sets both ends, so the starting zeros do not widen the box: x
            // values of 5 and 9 give 5 to 9, not 0 to 9. Without vertices the box is printed as
            // zeros.
            if (i == 0 || c[k] < lo[k])
                lo[k] = c[k];
            if (i == 0 || c[k] > hi[k])
                hi[k] = c[k];
        }
    }
    std::fprintf(file, "bbox %d %d %d %d %d %d\n", lo[0], lo[1], lo[2], hi[0], hi[1], hi[2]);

    int player = -1;
    for (int i = 0; i <= Highest_object_index; i++)
        if (Objects[i].type == OBJ_PLAYER) {
            player = i;
            break;
        }
    if (player < 0)
        std::fprintf(file, "player_start none\n");
    else
        std::fprintf(file, "player_start %d %d %d %d %d\n", player, Objects[player].segnum, Objects[player].file_pos.x,
                     Objects[player].file_pos.y, Objects[player].file_pos.z);

    // One sum for each kind of data, so that a difference between two reports shows where to look.
    fnv hv, hc, hsv, hsd, hsg, hw, ho;
    for (int i = 0; i < Num_vertices; i++)
        hv.vec(Vertices[i]);
    for (int s = 0; s < Num_segments; s++) {
        const segment *seg = &Segments[s];
        for (int k = 0; k < MAX_SIDES_PER_SEGMENT; k++)
            hc.i16(seg->children[k]);
        for (int k = 0; k < MAX_VERTICES_PER_SEGMENT; k++)
            hsv.i16(seg->vertex_nums[k]);
        for (int k = 0; k < MAX_SIDES_PER_SEGMENT; k++) {
            const side *sd = &seg->sides[k];
            // The side's type and normals are left out of the sum, as validate_segment works on
            // them after reading; differences there are counted by validate_level_segments.
            hsd.byte(sd->surface_kind);
            hsd.i16(sd->wall_num);
            // The file's numbers go in, not the translated ones, so the sum does not depend on the
            // game's texture table.
            hsd.i16(seg->file_tmap_num[k]);
            hsd.i16(seg->file_tmap_num2[k]);
            for (int c = 0; c < 4; c++) {
                hsd.i32(sd->corner_uvls[c].u);
                hsd.i32(sd->corner_uvls[c].v);
                hsd.i32(sd->corner_uvls[c].l);
            }
        }
        hsg.i16(seg->segnum);
        hsg.i32(seg->base_light);
        // The 14 bytes that read_segment gathered from its two places in the record.
        for (int k = 0; k < 14; k++)
            hsg.byte(seg->segment_extra[k]);
        hsg.byte(seg->special);
        hsg.byte((uint8_t)seg->matcen_num);
    }
    // Covers the fields of a wall except its pad value, which is read from the file but left out
    // of the sum.
    for (int i = 0; i < Num_walls && i < MAX_WALLS; i++) {
        const wall *w = &Walls[i];
        hw.i32(w->segnum);
        hw.i32(w->sidenum);
        hw.i32(w->wall_hp);
        hw.i32(w->linked_wall);
        hw.byte(w->type);
        hw.byte(w->flags);
        hw.byte(w->state);
        hw.byte((uint8_t)w->trigger);
        hw.byte((uint8_t)w->clip_num);
        hw.byte(w->keys);
    }
    for (int i = 0; i <= Highest_object_index; i++)
        if (Objects[i].type != OBJ_NONE)
            hash_object(ho, &Objects[i]);
    std::fprintf(file, "checksum_vertices %08x\n", hv.h);
    std::fprintf(file, "checksum_children %08x\n", hc.h);
    std::fprintf(file, "checksum_segment_verts %08x\n", hsv.h);
    std::fprintf(file, "checksum_sides %08x\n", hsd.h);
    std::fprintf(file, "checksum_segment_data %08x\n", hsg.h);
    std::fprintf(file, "checksum_walls %08x\n", hw.h);
    std::fprintf(file, "checksum_objects %08x\n", ho.h);
}
