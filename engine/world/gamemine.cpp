// The mine block of a level file and the level's texture translation.
#include "engine/world/gamemine.h"

#include <algorithm>
#include <cctype>
#include <cstdarg>
#include <cstdio>
#include <cstring>

#include "engine/base/error.h"
#include "engine/base/lebytes.h"
#include "engine/base/datafiles.h"
#include "engine/base/translate.h"
#include "engine/data/tblengine.h"
#include "engine/mem/mem.h"
#include "engine/world/gameseg.h"
#include "engine/world/object.h"
#include "engine/data/robot.h"
#include "engine/world/walls.h"

// Turns the mine block of a level file held in memory into the global vertex and segment arrays,
// and later maps the level's texture numbers to the game's. load_mine_data_zol checks the info
// record, then copies names, vertices and segments, with their limits and places tested before
// each copy. Sides keep their raw file texture numbers and show texture 0 until
// level_translate_textures resolves them by name. That pass also reads Objects and Walls, so the
// game block must be loaded before it. A block of another kind or version returns -1, while
// damaged data ends the program.
mine_fileinfo_t mine_fileinfo;
char Level_tmap_names[MAX_LEVEL_TEXTURES][LEVEL_NAME_BYTES];
int Num_level_tmap_names;
int16_t Level_tmap_xlate[MAX_LEVEL_TEXTURES];
int Level_validate_type_changes;
int Level_validate_normal_changes;
int Level_file_size;
int Level_mine_version, Level_game_version;

// ---- Damage reports ----

void level_check_table(const char *table, int32_t offset, int32_t count, int32_t recsize, int32_t size)
{
    // The sum is made in 64 bits because count and recsize come from the file: 10,000,000 records
    // of 536 bytes would already wrap a 32-bit product. A table at 1000 with 10 records of 12
    // bytes ends at 1120, which fits a file of 1120 bytes but not one of 1119.
    int64_t end = (int64_t)offset + (int64_t)count * (int64_t)recsize;
    // An empty table may start exactly at the end of the file. A negative count needs its own
    // test, as it would pull the end back and pass the last comparison.
    if (offset < 0 || offset > size || count < 0 || recsize < 0 || end > (int64_t)size)
        Error(zol_tr_fmt("The level file is damaged: %s (offset %d, %d records of %d bytes, file size %d)"), table,
              offset, count, recsize, size);
}

void level_damaged(const char *fmt, ...)
{
    // A longer text is cut to 199 characters. The finished text is then handed on as an argument
    // of %s, so a per cent sign in it is not read as a format.
    char msg[200];
    va_list ap;
    va_start(ap, fmt);
    std::vsnprintf(msg, sizeof msg, fmt, ap);
    va_end(ap);
    Error(zol_tr_fmt("The level file is damaged: %s"), msg);
}

// ---- Records of the mine block ----

static void read_mine_fileinfo(const uint8_t *p, mine_fileinfo_t *fi)
{
    // Reads at fixed positions without any bounds test, so the caller must first make sure that
    // MINE_FILEINFO_SIZE bytes can be read at p.
    std::memset(fi, 0, sizeof *fi);
    fi->fileinfo_signature = read_u16le(p);
    fi->fileinfo_version = read_u16le(p + 2);
    fi->fileinfo_sizeof = read_i32le(p + 4);
    fi->header_offset = read_i32le(p + 8);
    fi->header_size = read_i32le(p + 12);
    fi->editor_offset = read_i32le(p + 16);
    fi->editor_size = read_i32le(p + 20);
    fi->segment_offset = read_i32le(p + 24);
    fi->segment_howmany = read_i32le(p + 28);
    fi->segment_sizeof = read_i32le(p + 32);
    // Two runs of three numbers lie one behind the other: table2 takes bytes 36 to 47 and table3
    // bytes 48 to 59.
    for (int i = 0; i < 3; i++) {
        fi->table2[i] = read_i32le(p + 36 + 4 * i);
        fi->table3[i] = read_i32le(p + 48 + 4 * i);
    }
    fi->vertex_offset = read_i32le(p + 60);
    fi->vertex_howmany = read_i32le(p + 64);
    fi->vertex_sizeof = read_i32le(p + 68);
    fi->texture_offset = read_i32le(p + 72);
    fi->texture_howmany = read_i32le(p + 76);
    fi->texture_sizeof = read_i32le(p + 80);
    // Fifteen numbers from byte 84 on end at byte 143 and so fill the record of 144 bytes.
    for (int i = 0; i < 15; i++)
        fi->further[i] = read_i32le(p + 84 + 4 * i);
}

static void read_side(const uint8_t *p, side *s)
{
    s->type = p[0];
    s->surface_kind = p[1];
    s->wall_num = read_i16le(p + 2);
    s->tmap_num = read_i16le(p + 4);
    s->tmap_num2 = read_u16le(p + 6);
    // Each corner takes 12 bytes: corner 3 starts at 8 + 36 = 44 and ends before 56, where the two
    // normals of 12 bytes each complete the 80 bytes of a side.
    for (int c = 0; c < 4; c++) {
        s->corner_uvls[c].u = read_i32le(p + 8 + 12 * c);
        s->corner_uvls[c].v = read_i32le(p + 12 + 12 * c);
        s->corner_uvls[c].l = read_i32le(p + 16 + 12 * c);
    }
    s->normals[0] = read_vecle(p + 56);
    s->normals[1] = read_vecle(p + 68);
}

// Fills Segments[i] from one record and tests its numbers before anything uses them as an index.
// The vertex and segment counts come in as arguments because Num_vertices and Num_segments are set
// only after the whole table is read.
static void read_segment(const uint8_t *p, int i, int num_vertices, int num_segments)
{
    segment *seg = &Segments[i];
    seg->segnum = read_i16le(p);
    seg->group = -1;
    for (int s = 0; s < MAX_SIDES_PER_SEGMENT; s++) {
        read_side(p + 4 + SIDE_RECORD_SIZE * s, &seg->sides[s]);
        // These copies stay as the file has them. The translation starts from them on each run,
        // and the level report hashes them.
        seg->file_tmap_num[s] = seg->sides[s].tmap_num;
        seg->file_tmap_num2[s] = seg->sides[s].tmap_num2;
    }
    for (int s = 0; s < MAX_SIDES_PER_SEGMENT; s++)
        seg->children[s] = read_i16le(p + 484 + 2 * s);
    for (int v = 0; v < MAX_VERTICES_PER_SEGMENT; v++)
        seg->vertex_nums[v] = read_i16le(p + 496 + 2 * v);
    seg->base_light = read_i32le(p + 512);
    // The 14 extra bytes come from two places of the record, 516 to 527 and 532 to 533, with the
    // value field at 530 between them.
    std::memcpy(seg->segment_extra, p + 516, 12);
    std::memcpy(seg->segment_extra + 12, p + 532, 2);
    // The object list of the segment starts empty; load_game_data_zol links the objects in once it
    // has read them.
    seg->objects = -1;
    seg->value = read_i16le(p + 530);
    uint8_t special = p[534];
    // The byte is taken as signed, so 255 in the file becomes -1.
    seg->matcen_num = (int8_t)p[535];

    for (int v = 0; v < MAX_VERTICES_PER_SEGMENT; v++) {
        int n = seg->vertex_nums[v];
        if (n < 0 || n >= num_vertices)
            Error(zol_tr_fmt("Segment %d has the vertex number %d (%d vertices)"), i, n, num_vertices);
    }
    // Eight corners: a number used twice folds sides into lines or points.
    for (int v = 1; v < MAX_VERTICES_PER_SEGMENT; v++)
        for (int w = 0; w < v; w++)
            if (seg->vertex_nums[w] == seg->vertex_nums[v])
                level_damaged(zol_tr_fmt("segment %d has the vertex number %d twice"), i, seg->vertex_nums[v]);
    for (int s = 0; s < MAX_SIDES_PER_SEGMENT; s++) {
        int child = seg->children[s];
        // The child number is held against the size of the whole table, so a segment may name one
        // that is read after it. Whether that one joins back can be tested only later, in
        // check_joins.
        if (child < SEG_OUTSIDE || child >= num_segments)
            Error(zol_tr_fmt("Segment %d has the child number %d (%d segments)"), i, child, num_segments);
        int wn = seg->sides[s].wall_num;
        // The wall table belongs to the game block and is not read yet, so only the fixed limit
        // can be tested here. load_game_data_zol repeats the test with the real number of walls.
        if (wn < -1 || wn >= MAX_WALLS)
            Error(zol_tr_fmt("Segment %d, side %d has the wall number %d"), i, s, wn);
        // The file's numbers index the level's own name list, not the game's textures, so they
        // must not stay in the fields that name game textures.
        seg->sides[s].tmap_num = 0;
        seg->sides[s].tmap_num2 = 0;
    }
    // One bit for each of the six sides: until the translation runs, each side counts as having no
    // texture of its own.
    seg->flat_sides = 0x3F;
    seg->no_overlay_sides = 0;
    // Room is tested before fuelcen_activate takes the segment. A robot maker has to pass both
    // limits, since its type is the upper end of the station range.
    if (special >= SEGMENT_IS_FUELCEN && special <= SEGMENT_IS_ROBOTMAKER && Num_fuelcenters >= MAX_NUM_FUELCENS)
        level_damaged(zol_tr_fmt("segment %d is a station beyond the %d a level can have"), i, MAX_NUM_FUELCENS);
    if (special == SEGMENT_IS_ROBOTMAKER && Num_robot_centers >= MAX_ROBOT_CENTERS)
        level_damaged(zol_tr_fmt("segment %d is a robot maker beyond the %d a level can have"), i, MAX_ROBOT_CENTERS);
    fuelcen_activate(seg, special);
}

// ---- Checks of the segments ----

// The corners of a side, as a sorted set.
static void side_corners(const segment *seg, int side, int16_t out[4])
{
    // Neighbours list the corners of a shared side in different orders, so sorting makes them
    // comparable: 7, 3, 2, 6 and 2, 3, 7, 6 both become 2, 3, 6, 7.
    for (int k = 0; k < 4; k++)
        out[k] = seg->vertex_nums[Side_to_verts[side][k]];
    std::sort(out, out + 4);
}

// Every joined side is met by exactly one side of its neighbour, joined
// back and on the same four corners: the walk through the mine and its
// drawing go from a side to the neighbour's side and along their edges.
static void check_joins(int nsegs)
{
    for (int i = 0; i < nsegs; i++) {
        const segment *seg = &Segments[i];
        for (int s = 0; s < MAX_SIDES_PER_SEGMENT; s++) {
            int c = seg->children[s];
            if (c < 0)
                continue;
            // This needs its own test: a segment joined to itself by one side would find that same
            // side as its way back, with equal corners, and pass the comparison below.
            if (c == i)
                level_damaged(zol_tr_fmt("segment %d, side %d joins the segment itself"), i, s);
            const segment *other = &Segments[c];
            // Counts the neighbour's sides that lead back here. Two segments joined by two sides
            // give a count of 2 and are refused, since the way back would not be unique.
            int back = -1, count = 0;
            for (int t = 0; t < MAX_SIDES_PER_SEGMENT; t++)
                if (other->children[t] == i) {
                    back = t;
                    count++;
                }
            int16_t mine[4], theirs[4];
            side_corners(seg, s, mine);
            if (count == 1)
                side_corners(other, back, theirs);
            // The count is tested first because theirs is filled only when exactly one side leads
            // back.
            if (count != 1 || std::memcmp(mine, theirs, sizeof mine) != 0)
                level_damaged(zol_tr_fmt("segment %d, side %d joins segment %d, which does not join it back on "
                                         "the same corners"),
                              i, s, c);
        }
    }
}

static int normal_differs(const fix_vector *a, const fix_vector *b)
{
    // The subtraction is done in 64 bits so that two values far apart cannot overflow. The limit
    // itself still counts as equal: 1000 and 1256 agree, 1000 and 1257 differ.
    auto far = [](fix x, fix y) { return (int64_t)x - (int64_t)y > 256 || (int64_t)y - (int64_t)x > 256; };
    return far(a->x, b->x) || far(a->y, b->y) || far(a->z, b->z);
}

static void validate_level_segments(void)
{
    Level_validate_type_changes = Level_validate_normal_changes = 0;
    for (int i = 0; i <= Highest_segment_index; i++) {
        segment *seg = &Segments[i];
        if (seg->segnum == -1)
            continue;
        // Type and normals are set aside because validate_segment works on the segment in place;
        // the comparison afterwards counts how many sides no longer match the file.
        uint8_t types[MAX_SIDES_PER_SEGMENT];
        fix_vector normals[MAX_SIDES_PER_SEGMENT][2];
        for (int s = 0; s < MAX_SIDES_PER_SEGMENT; s++) {
            types[s] = seg->sides[s].type;
            normals[s][0] = seg->sides[s].normals[0];
            normals[s][1] = seg->sides[s].normals[1];
        }
        validate_segment(seg);
        for (int s = 0; s < MAX_SIDES_PER_SEGMENT; s++) {
            if (seg->sides[s].type != types[s])
                Level_validate_type_changes++;
            // A side adds at most one here, even when both of its normals differ.
            if (normal_differs(&seg->sides[s].normals[0], &normals[s][0]) ||
                normal_differs(&seg->sides[s].normals[1], &normals[s][1]))
                Level_validate_normal_changes++;
        }
    }
}

// ---- Loading the mine block ----

int Mine_generation;

int load_mine_data_zol(const uint8_t *data, int32_t size, int32_t offset)
{
    // Counted before any check, so a block that is then refused with -1 counts as well.
    Mine_generation++;
    // Has to come before the segments are read, because read_segment tests the station counters
    // and activates stations as it goes.
    fuelcen_reset();
    level_check_table("mine fileinfo", offset, 1, MINE_FILEINFO_SIZE, size);
    mine_fileinfo_t *fi = &mine_fileinfo;
    read_mine_fileinfo(data + offset, fi);
    if (fi->fileinfo_signature != MINE_FILEINFO_SIGNATURE)
        return -1;
    if (fi->fileinfo_version != MINE_VERSION) {
        std::printf("Mine version %d is not supported (only %d)\n", fi->fileinfo_version, MINE_VERSION);
        return -1;
    }
    if (fi->fileinfo_sizeof != MINE_FILEINFO_SIZE) {
        std::printf("Mine fileinfo size %d is not supported\n", fi->fileinfo_sizeof);
        return -1;
    }
    // A negative offset means that the block is absent. Of these two blocks only the place is
    // tested; their contents are not read.
    if (fi->header_offset >= 0)
        level_check_table("mine header", fi->header_offset, 1, 8, size);
    if (fi->editor_offset >= 0)
        level_check_table("mine editor block", fi->editor_offset, 1, 112, size);

    // Set to 0 first, so that a level without a name table does not go on using the names of the
    // last one. The count rises only when the names are copied.
    Num_level_tmap_names = 0;
    if (fi->texture_offset >= 0 && fi->texture_howmany > 0) {
        if (fi->texture_howmany > MAX_LEVEL_TEXTURES)
            Error(zol_tr_fmt("Too many textures (%d, maximum %d) in the mine file"), fi->texture_howmany,
                  MAX_LEVEL_TEXTURES);
        if (fi->texture_sizeof != LEVEL_NAME_BYTES)
            Error(zol_tr_fmt("Bad texture name size (%d) in the mine file"), fi->texture_sizeof);
        level_check_table("texture names", fi->texture_offset, fi->texture_howmany, LEVEL_NAME_BYTES, size);
        for (int i = 0; i < fi->texture_howmany; i++) {
            std::memcpy(Level_tmap_names[i], data + fi->texture_offset + LEVEL_NAME_BYTES * i, LEVEL_NAME_BYTES);
            // Byte 12 is overwritten with a NUL, so a name has at most 12 characters and can be
            // printed and compared as a string.
            Level_tmap_names[i][LEVEL_NAME_BYTES - 1] = 0;
        }
        Num_level_tmap_names = fi->texture_howmany;
    }
    for (int i = 0; i < MAX_LEVEL_TEXTURES; i++)
        Level_tmap_xlate[i] = -1;

    int nverts = fi->vertex_howmany;
    if (nverts > MAX_VERTICES)
        Error(zol_tr_fmt("Too many vertices (%d, maximum %d) in the mine file"), nverts, MAX_VERTICES);
    if (fi->vertex_sizeof != VERTEX_RECORD_SIZE || nverts < 0)
        Error(zol_tr_fmt("Bad vertex table (%d records of %d bytes) in the mine file"), nverts, fi->vertex_sizeof);
    if (nverts != 0) {
        // A count without a table would leave the vertices of the last level.
        level_check_table("vertices", fi->vertex_offset, nverts, VERTEX_RECORD_SIZE, size);
        for (int i = 0; i < nverts; i++)
            Vertices[i] = read_vecle(data + fi->vertex_offset + VERTEX_RECORD_SIZE * i);
    }

    int nsegs = fi->segment_howmany;
    if (nsegs > MAX_SEGMENTS)
        Error(zol_tr_fmt("Too many segments (%d, maximum %d) in the mine file"), nsegs, MAX_SEGMENTS);
    if (fi->segment_sizeof != SEGMENT_RECORD_SIZE || nsegs < 0)
        Error(zol_tr_fmt("Bad segment table (%d records of %d bytes) in the mine file"), nsegs, fi->segment_sizeof);
    // An empty table gives -1, with which the loops up to Highest_segment_index make no pass.
    Highest_segment_index = nsegs - 1;
    if (nsegs != 0) {
        level_check_table("segments", fi->segment_offset, nsegs, SEGMENT_RECORD_SIZE, size);
        for (int i = 0; i < nsegs; i++)
            read_segment(data + fi->segment_offset + SEGMENT_RECORD_SIZE * i, i, nverts, nsegs);
        // Waits for the full table, since a side may join a segment with a higher number.
        check_joins(nsegs);
    }
    Num_vertices = nverts;
    Num_segments = nsegs;
    Highest_segment_index = nsegs - 1;
    Highest_vertex_index = nverts - 1;

    reset_objects(1);
    validate_level_segments();
    return 0;
}

// ---- The texture translation ----

// Level and game texture names agree without regard to case, a '.' ending
// a name like its NUL.
static int level_name_matches(const char *level, const char *game)
{
    for (int i = 0; i < LEVEL_NAME_BYTES; i++) {
        // The bytes are widened as unsigned because tolower does not accept negative values other
        // than EOF.
        int a = (unsigned char)level[i], b = (unsigned char)game[i];
        if (a == '.')
            a = 0;
        if (b == '.')
            b = 0;
        if (std::tolower(a) != std::tolower(b))
            return 0;
        // Both names end here, as the characters were just found equal. "rock01.bbm" matches
        // "ROCK01" at index 6, where the dot counts as 0, while "rock012" differs there with its
        // '2'.
        if (a == 0)
            return 1;
    }
    return 1;
}

// Can be run again: it clears its table and flags and starts from the kept file numbers. The order
// inside matters, as the wall clips at the end overwrite what the names gave.
int level_translate_textures(int verbose)
{
    // Static to keep the large array off the stack, which is why the loop below has to clear it on
    // each call.
    static int use_count[MAX_LEVEL_TEXTURES];
    for (int i = 0; i < MAX_LEVEL_TEXTURES; i++) {
        Level_tmap_xlate[i] = -1;
        use_count[i] = 0;
    }
    int ntex = NumTextures < MAX_TEXTURES ? NumTextures : MAX_TEXTURES;
    if (Num_level_tmap_names > 0 && ntex > 0)
        for (int i = 0; i < Num_level_tmap_names; i++)
            for (int j = 0; j < ntex; j++)
                if (level_name_matches(Level_tmap_names[i], TmapInfo[j].filename)) {
                    // The first game texture with the name wins; a name without a match keeps -1.
                    Level_tmap_xlate[i] = (int16_t)j;
                    break;
                }

    for (int i = 0; i <= Highest_segment_index; i++) {
        segment *seg = &Segments[i];
        seg->flat_sides = seg->no_overlay_sides = 0;
        for (int s = 0; s < MAX_SIDES_PER_SEGMENT; s++) {
            side *sd = &seg->sides[s];
            // A side counts as visible when it has no neighbour or carries a wall. Missing names
            // on other sides are not counted.
            int visible = seg->children[s] == -1 || sd->wall_num != -1;
            int b = seg->file_tmap_num[s];
            // The number has no entry in the name list, so there is no name to report; the side is
            // only marked flat.
            if (b < 0 || b >= Num_level_tmap_names) {
                sd->tmap_num = 0;
                seg->flat_sides |= (uint8_t)(1 << s);
            } else if (Level_tmap_xlate[b] == -1) {
                sd->tmap_num = 0;
                seg->flat_sides |= (uint8_t)(1 << s);
                if (visible)
                    use_count[b]++;
            } else {
                sd->tmap_num = Level_tmap_xlate[b];
            }
            sd->tmap_num2 = 0;
            // The low 14 bits are the overlay's number and the top two bits travel along
            // unchanged. With number 5 translated to 37, 0x4005 becomes 0x4025.
            int o = seg->file_tmap_num2[s] & 0x3FFF;
            if (o != 0) {
                if (o >= Num_level_tmap_names) {
                    // In tmap_num2 the number 0 stands for no overlay, so a name translated to
                    // game texture 0 cannot be shown as one and is treated like a missing name.
                    // For the base texture 0 is a valid result.
                    seg->no_overlay_sides |= (uint8_t)(1 << s);
                } else if (Level_tmap_xlate[o] <= 0) {
                    seg->no_overlay_sides |= (uint8_t)(1 << s);
                    if (visible)
                        use_count[o]++;
                } else {
                    sd->tmap_num2 = (uint16_t)((seg->file_tmap_num2[s] & 0xC000) | Level_tmap_xlate[o]);
                }
            }
        }
    }

    for (int i = 0; i <= Highest_object_index; i++) {
        object *obj = &Objects[i];
        if (obj->type == OBJ_NONE || (obj->render_type != RT_POLYOBJ && obj->render_type != RT_MORPH))
            continue;
        int t = obj->file_texture_override;
        // A negative number is passed on as it is. A number beyond the name list becomes -1
        // uncounted, while a name that the game lacks also becomes -1 but is counted.
        if (t < 0) {
            obj->rtype.pobj_info.texture_override = t;
        } else if (t >= Num_level_tmap_names) {
            obj->rtype.pobj_info.texture_override = -1;
        } else if (Level_tmap_xlate[t] == -1) {
            obj->rtype.pobj_info.texture_override = -1;
            use_count[t]++;
        } else {
            obj->rtype.pobj_info.texture_override = Level_tmap_xlate[t];
        }
    }

    if (Highest_segment_index >= 0)
        for (int i = 0; i <= Highest_segment_index; i++) {
            segment *seg = &Segments[i];
            for (int s = 0; s < MAX_SIDES_PER_SEGMENT; s++) {
                int wn = seg->sides[s].wall_num;
                if (wn < 0 || wn >= MAX_WALLS)
                    continue;
                int clip = Walls[wn].clip_num;
                if (clip < 0 || clip >= Num_wall_anims || clip >= MAX_WALL_ANIMS)
                    continue;
                // This flag decides which layer the clip drives. Without it the side keeps its
                // base texture; with it the clip's first frame replaces the base texture and the
                // overlay is removed, whatever the file named.
                if (!(WallAnims[clip].flags & 4)) {
                    // A clip of the overlay needs one to animate: a side
                    // whose overlay the game lacks shows the clip's first.
                    if (seg->sides[s].tmap_num2 == 0 && WallAnims[clip].num_frames > 0) {
                        seg->no_overlay_sides &= (uint8_t) ~(1 << s);
                        seg->sides[s].tmap_num2 = WallAnims[clip].frames[0];
                    }
                    continue;
                }
                // The side now has a texture from the clip, so marks left by a missing name must
                // go.
                seg->flat_sides &= (uint8_t) ~(1 << s);
                seg->no_overlay_sides &= (uint8_t) ~(1 << s);
                seg->sides[s].tmap_num = WallAnims[clip].frames[0];
                seg->sides[s].tmap_num2 = 0;
            }
        }

    int missing = 0;
    for (int i = 0; i < Num_level_tmap_names; i++)
        if (use_count[i]) {
            missing++;
            if (verbose && NumTextures > 0)
                std::printf("Level texture %d '%s' is not in the texture table of the game (used %d times)\n", i,
                            Level_tmap_names[i], use_count[i]);
        }
    if (verbose) {
        if (NumTextures <= 0)
            std::printf("The texture table of the game is empty. The sides of the level have no texture (%d "
                        "texture names in use).\n",
                        missing);
        else if (missing)
            std::printf("%d texture names of the level are not in the texture table of the game (%d textures)\n",
                        missing, NumTextures);
    }
    return missing;
}

// ---- The segment count of a level file ----

int level_segment_count(const char *name)
{
    char filename[128];
    // A name with a dot is used as it stands, any other gets the ending, so GATE becomes GATE.LVL.
    std::snprintf(filename, sizeof filename, std::strchr(name, '.') ? "%s" : "%s.LVL", name);
    int32_t size = 0;
    uint8_t *data = zol_load_file(filename, &size);
    if (!data)
        return -1;
    int count = -1;
    if (size >= 20 && std::memcmp(data, "LVLP", 4) == 0) {
        int32_t offset = read_i32le(data + 8);
        // The record size is taken from the file size instead of being added to the offset, so a
        // huge offset cannot overflow. In a file shorter than the record the right side is
        // negative and the test fails.
        if (offset >= 0 && offset <= size - MINE_FILEINFO_SIZE) {
            // A local record leaves mine_fileinfo, which belongs to the loaded level, untouched.
            mine_fileinfo_t fi;
            read_mine_fileinfo(data + offset, &fi);
            if (fi.fileinfo_signature == MINE_FILEINFO_SIGNATURE && fi.fileinfo_version == MINE_VERSION &&
                fi.segment_howmany >= 0 && fi.segment_howmany <= MAX_SEGMENTS)
                count = fi.segment_howmany;
        }
    }
    mem_free(data);
    return count;
}
