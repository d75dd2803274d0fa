// The game block of level files: every refusal, the object records of
// both versions, the walls, doors, triggers and robot makers, the slot
// set-up, and the model translation.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

#include "engine/base/error.h"
#include "engine/base/lebytes.h"
#include "engine/data/tblengine.h"
#include "engine/data/tblrpg.h"
#include "engine/gameplay/fuelcen.h"
#include "engine/world/gamemine.h"
#include "engine/world/gamesave.h"
#include "engine/world/object.h"
#include "engine/data/polyobj.h"
#include "engine/data/robot.h"
#include "engine/world/segment.h"
#include "engine/gameplay/wall.h"
#include "tests/support/writers/ai_level.h"
#include "tests/support/writers/bytes.h"
#include "tests/support/guards/death.h"
#include "tests/support/writers/level_writer.h"

// Bytes 12 to 15 of the file hold the start of the game block as a little-endian number. There is
// no length check here, so callers must pass at least 16 bytes; the shortest prefix used below has
// 20.
static int32_t game_offset(const std::vector<uint8_t> &b)
{
    return read_i32le(&b[12]);
}

// Both blocks, as load_level reads them.
static int load_all(const std::vector<uint8_t> &b)
{
    // The game block is read only after the mine block has loaded, since its walls, objects and
    // robot makers name segments. The value -2 keeps a refused mine block apart from the -1 that
    // the tests expect of a refused game block.
    if (load_mine_data_zol(b.data(), (int32_t)b.size(), 20) != 0)
        return -2;
    return load_game_data_zol(b.data(), (int32_t)b.size(), game_offset(b));
}

// The arguments are long, so formats must use %ld. Arguments that a format doesn't use are
// ignored, which is what lets the defaults stand in for them.
static std::string fmt(const char *f, long a = 0, long b = 0, long c = 0, long d = 0, long e = 0)
{
    // A longer text would be cut at 299 characters by snprintf, and the comparison with the real
    // message would then fail.
    char buf[300];
    std::snprintf(buf, sizeof buf, f, a, b, c, d, e);
    return buf;
}

// Builds the text the loader gives for a table that doesn't fit into the file. An offset of -1
// arrives as the largest size_t and the cast to long turns it back, so the text reads "offset -1".
static std::string damaged(const char *table, size_t off, long n, long rec, size_t size)
{
    return std::string("The level file is damaged: ") + table +
           fmt(" (offset %ld, %ld records of %ld bytes, file size %ld)", (long)off, n, rec, (long)size);
}

// One way to spoil the test level. A damage function either edits L, which the caller then builds
// again, or patches b, which is used as it stands. One that edits L must leave b alone, or its
// edit is never built, and must not put b.size() into the message, because the size may change
// with the rebuild.
struct GameRefusal {
    const char *what;
    // Damages the level or its bytes; the expected message.
    std::string (*damage)(lw_level &L, std::vector<uint8_t> &b, const lw_layout &lay);
};

// The damage functions are lambdas without captures, as they have to convert to plain function
// pointers. The literal offsets lie within the 119-byte file info. Each table has three 32-bit
// words there, the record size last: walls at 55, doors at 67, triggers at 79, then three link
// words, control center at 103, robot makers at 115, and 115 + 4 = 119.
static const GameRefusal Game_refusals[] = {
    {"fileinfo outside",
     [](lw_level &, std::vector<uint8_t> &b, const lw_layout &lay) {
         // Leaves 100 of the 119 bytes of the record. The message takes the size after the cut.
         b.resize(lay.game_info + 100);
         return damaged("game fileinfo", lay.game_info, 1, 119, b.size());
     }},
    {"too many model names",
     [](lw_level &, std::vector<uint8_t> &b, const lw_layout &lay) {
         // An end offset that isn't beyond the start of the names makes the loader use the 16-bit
         // count stored just before them.
         patch_u32(b, lay.game_info + 27, 0);
         // Low byte first: 0x0201 is 513, one above the limit.
         b[lay.pof_names - 2] = 0x01, b[lay.pof_names - 1] = 0x02;
         return std::string("Too many POF names (513, maximum 512) in the level file");
     }},
    {"model names outside",
     [](lw_level &, std::vector<uint8_t> &b, const lw_layout &lay) {
         patch_u32(b, lay.game_info + 27, 0);
         // 0x01F4 is 500, which passes the limit of 512, but 500 names of 13 bytes need 6500 bytes
         // and run past the end. So this reaches the bounds check and not the count check.
         b[lay.pof_names - 2] = 0xF4, b[lay.pof_names - 1] = 0x01;
         return damaged("POF names", lay.pof_names, 500, 13, b.size());
     }},
    {"too many objects",
     [](lw_level &, std::vector<uint8_t> &b, const lw_layout &lay) {
         patch_u32(b, lay.game_info + LW_GAME_OBJECT_COUNT, 801);
         return std::string("Too many objects (801, maximum 800) in the level file");
     }},
    {"negative object count",
     [](lw_level &, std::vector<uint8_t> &b, const lw_layout &lay) {
         // A negative count is refused with the same words as one that is too large.
         patch_u32(b, lay.game_info + LW_GAME_OBJECT_COUNT, -1);
         return std::string("Too many objects (-1, maximum 800) in the level file");
     }},
    {"objects beyond the file",
     [](lw_level &, std::vector<uint8_t> &b, const lw_layout &lay) {
         // For objects only the start can be checked in advance, as the records differ in length.
         // The message therefore carries 0 for the record size, and here 0 for the count too.
         patch_u32(b, lay.game_info + LW_GAME_OBJECT_OFFSET, (int32_t)b.size() + 1);
         return damaged("objects", b.size() + 1, 0, 0, b.size());
     }},
    {"object count without a table",
     [](lw_level &, std::vector<uint8_t> &b, const lw_layout &lay) {
         // An offset of -1 stands for a missing table, which is refused while the count still says
         // 8 objects.
         patch_u32(b, lay.game_info + LW_GAME_OBJECT_OFFSET, -1);
         return damaged("objects", (size_t)-1, 8, 0, b.size());
     }},
    {"object past the end",
     [](lw_level &L, std::vector<uint8_t> &, const lw_layout &) {
         // With the later tables gone the object records are the last bytes of the file, so a
         // short record really runs into the end and not into the walls.
         L.walls.clear(), L.doors.clear(), L.triggers.clear(), L.control.clear(), L.matcens.clear();
         // The sides must let go of their walls as well, or they would name walls that the level
         // no longer has.
         for (lw_segment &s : L.segments)
             for (lw_side &sd : s.sides)
                 sd.wall_num = -1;
         L.objects.back().render = 8;
         L.objects.back().render_data = {1, 2, 3}; // one byte short
         return std::string("The level file is damaged: object 7 ends after the end of the file");
     }},
    {"too many walls",
     [](lw_level &, std::vector<uint8_t> &b, const lw_layout &lay) {
         patch_u32(b, lay.game_info + LW_GAME_WALL_COUNT, 301);
         return std::string("Too many walls (301, maximum 300) in the level file");
     }},
    {"wall record size",
     [](lw_level &, std::vector<uint8_t> &b, const lw_layout &lay) {
         // The record size must match exactly: 23 is refused though the limit and the bounds would
         // allow it.
         patch_u32(b, lay.game_info + 55, 23);
         return std::string("Bad wall record size (23) in the level file");
     }},
    {"walls outside",
     [](lw_level &, std::vector<uint8_t> &b, const lw_layout &lay) {
         // Three walls need 72 bytes and only 24 are left, so the first record fits and the table
         // doesn't.
         patch_u32(b, lay.game_info + LW_GAME_WALL_OFFSET, (int32_t)b.size() - 24);
         return damaged("walls", b.size() - 24, 3, 24, b.size());
     }},
    {"wall count without a table",
     [](lw_level &, std::vector<uint8_t> &b, const lw_layout &lay) {
         patch_u32(b, lay.game_info + LW_GAME_WALL_OFFSET, -1);
         return damaged("walls", (size_t)-1, 3, 24, b.size());
     }},
    {"wall segment",
     [](lw_level &L, std::vector<uint8_t> &, const lw_layout &) {
         // The level has five segments, 0 to 4, so 5 is the lowest number out of range.
         L.walls[1].segnum = 5;
         return std::string("Wall 1 is on segment 5, side 5");
     }},
    {"wall side",
     [](lw_level &L, std::vector<uint8_t> &, const lw_layout &) {
         // Sides run from 0 to 5.
         L.walls[2].sidenum = 6;
         return std::string("Wall 2 is on segment 3, side 6");
     }},
    {"wall link",
     [](lw_level &L, std::vector<uint8_t> &, const lw_layout &) {
         // With three walls the valid links are 0 to 2, and -1 for none. This case and the next
         // take the nearest value on either side.
         L.walls[0].linked_wall = 3;
         return std::string("Wall 0 is linked to wall 3 (3 walls)");
     }},
    {"wall link below -1",
     [](lw_level &L, std::vector<uint8_t> &, const lw_layout &) {
         L.walls[0].linked_wall = -2;
         return std::string("Wall 0 is linked to wall -2 (3 walls)");
     }},
    {"side beyond the walls",
     [](lw_level &L, std::vector<uint8_t> &, const lw_layout &) {
         // The reverse direction: here the side names a wall that doesn't exist, while the walls
         // themselves are in order.
         L.segments[2].sides[3].wall_num = 3;
         return std::string("Segment 2, side 3 has the wall number 3 (3 walls)");
     }},
    {"side with the wall of another side",
     [](lw_level &L, std::vector<uint8_t> &, const lw_layout &) {
         // Side 4 is a valid number, so the range check passes. What fails is the agreement
         // between the two directions: side 5 of segment 1 names wall 1, and wall 1 must name that
         // same side.
         L.walls[1].sidenum = 4;
         return std::string("The level file is damaged: segment 1, side 5 has the wall 1, which is on segment 1, "
                            "side 4");
     }},
    {"door into no segment",
     [](lw_level &L, std::vector<uint8_t> &, const lw_layout &) {
         // Wall 2 sits on a side without a neighbour. That is accepted for its own type, but a
         // door needs a segment behind it.
         L.walls[2].type = WALL_DOOR;
         return std::string("The level file is damaged: wall 2 is a door on segment 3, side 0, which joins no "
                            "segment");
     }},
    {"too many doors",
     [](lw_level &, std::vector<uint8_t> &b, const lw_layout &lay) {
         patch_u32(b, lay.game_info + LW_GAME_DOOR_COUNT, 201);
         return std::string("Too many active doors (201, maximum 200) in the level file");
     }},
    {"door record size",
     [](lw_level &, std::vector<uint8_t> &b, const lw_layout &lay) {
         patch_u32(b, lay.game_info + 67, 15);
         return std::string("Bad door record size (15) in the level file");
     }},
    {"doors outside",
     [](lw_level &, std::vector<uint8_t> &b, const lw_layout &lay) {
         // 100 doors are under the limit of 200, yet 100 * 16 = 1600 bytes don't fit behind the
         // start of the table.
         patch_u32(b, lay.game_info + LW_GAME_DOOR_COUNT, 100);
         return damaged("active doors", lay.doors, 100, 16, b.size());
     }},
    {"door parts",
     [](lw_level &L, std::vector<uint8_t> &, const lw_layout &) {
         L.doors[0].n_parts = 3;
         return std::string("The level file is damaged: door 0 has 3 parts");
     }},
    {"door wall",
     [](lw_level &L, std::vector<uint8_t> &, const lw_layout &) {
         // The back walls of a door are checked like the front ones; 3 is one past the last wall.
         L.doors[0].back[0] = 3;
         return std::string("The level file is damaged: door 0 has the wall number 3 (3 walls)");
     }},
    {"door of a wall that is not a door",
     [](lw_level &L, std::vector<uint8_t> &, const lw_layout &) {
         // Wall 2 exists, so only the check of its type can refuse this.
         L.doors[0].front[0] = 2;
         return std::string("The level file is damaged: door 0 opens the wall 2, which is not a door");
     }},
    {"too many triggers",
     [](lw_level &, std::vector<uint8_t> &b, const lw_layout &lay) {
         patch_u32(b, lay.game_info + LW_GAME_TRIGGER_COUNT, 101);
         return std::string("Too many triggers (101, maximum 100) in the level file");
     }},
    {"trigger record size",
     [](lw_level &, std::vector<uint8_t> &b, const lw_layout &lay) {
         patch_u32(b, lay.game_info + 79, 56);
         return std::string("Bad trigger record size (56) in the level file");
     }},
    {"triggers outside",
     [](lw_level &, std::vector<uint8_t> &b, const lw_layout &lay) {
         // One trigger takes 54 bytes and only 10 are left.
         patch_u32(b, lay.game_info + LW_GAME_TRIGGER_OFFSET, (int32_t)b.size() - 10);
         return damaged("triggers", b.size() - 10, 1, 54, b.size());
     }},
    {"trigger link count",
     [](lw_level &L, std::vector<uint8_t> &, const lw_layout &) {
         L.triggers[0].num_links = 11;
         return std::string("The level file is damaged: trigger 0 has 11 links");
     }},
    {"trigger link segment",
     [](lw_level &L, std::vector<uint8_t> &, const lw_layout &) {
         // Only the segment is changed. The side 5 in the message is the link's own, valid value.
         L.triggers[0].seg[0] = 5;
         return std::string("The level file is damaged: trigger 0 links segment 5, side 5");
     }},
    {"trigger link side",
     [](lw_level &L, std::vector<uint8_t> &, const lw_layout &) {
         // The count has to go up to 2 along with the new link, or the loader would have no reason
         // to look at entry 1.
         L.triggers[0].num_links = 2, L.triggers[0].seg[1] = 2, L.triggers[0].side[1] = 6;
         return std::string("The level file is damaged: trigger 0 links segment 2, side 6");
     }},
    {"wall trigger number",
     [](lw_level &L, std::vector<uint8_t> &, const lw_layout &) {
         // The level has one trigger, number 0, so 1 is one past the end. The value -1 means no
         // trigger, which is why the next case goes below it.
         L.walls[1].trigger = 1;
         return std::string("The level file is damaged: wall 1 has the trigger number 1 (1 triggers)");
     }},
    {"wall trigger below -1",
     [](lw_level &L, std::vector<uint8_t> &, const lw_layout &) {
         L.walls[2].trigger = -5;
         return std::string("The level file is damaged: wall 2 has the trigger number -5 (1 triggers)");
     }},
    {"control center record size",
     [](lw_level &, std::vector<uint8_t> &b, const lw_layout &lay) {
         patch_u32(b, lay.game_info + 103, 40);
         return std::string("Bad control center record size (40) in the level file");
     }},
    {"control center outside",
     [](lw_level &, std::vector<uint8_t> &b, const lw_layout &lay) {
         // No limit on the count comes first here: even 1000 records are refused by the bounds,
         // with the bounds message.
         patch_u32(b, lay.game_info + 99, 1000);
         return damaged("control center triggers", lay.control, 1000, 42, b.size());
     }},
    {"control center link",
     [](lw_level &L, std::vector<uint8_t> &, const lw_layout &) {
         L.control[0].side[0] = -1;
         return std::string("The level file is damaged: control center trigger 0 links segment 3, side -1");
     }},
    {"too many robot makers",
     [](lw_level &, std::vector<uint8_t> &b, const lw_layout &lay) {
         patch_u32(b, lay.game_info + LW_GAME_MATCEN_COUNT, 21);
         return std::string("Too many robot makers (21, maximum 20) in the level file");
     }},
    {"robot maker record size",
     [](lw_level &, std::vector<uint8_t> &b, const lw_layout &lay) {
         patch_u32(b, lay.game_info + 115, 20);
         return std::string("Bad robot maker record size (20) in the level file");
     }},
    {"robot makers outside",
     [](lw_level &, std::vector<uint8_t> &b, const lw_layout &lay) {
         // The count alone is raised. A second record of 16 bytes has no room, as fewer than 32
         // bytes follow the start of this table.
         patch_u32(b, lay.game_info + LW_GAME_MATCEN_COUNT, 2);
         return damaged("robot makers", lay.matcens, 2, 16, b.size());
     }},
    {"robot maker segment",
     [](lw_level &L, std::vector<uint8_t> &, const lw_layout &) {
         L.matcens[0].segnum = 5;
         return std::string("The level file is damaged: robot maker 0 is in segment 5 (5 segments)");
     }},
};

// Applies each damage to a fresh copy of the level and expects the process to end with status 1
// and the message of that entry.
TEST(GameBlock, RefusesDamagedData)
{
    const std::vector<uint8_t> plain = lw_build(lw_test_level());
    for (const GameRefusal &c : Game_refusals) {
        SCOPED_TRACE(c.what);
        lw_level L = lw_test_level();
        lw_layout lay;
        std::vector<uint8_t> b = lw_build(L, &lay);
        std::string message = c.damage(L, b, lay);
        // Unchanged bytes mean that the damage went into L, so the file is built from it now.
        // Patched bytes are kept, as a rebuild would undo the patch.
        if (b == plain)
            b = lw_build(L);
        // These refusals end the process, so the load runs in a child. If the loader accepts the
        // data, the child reaches exit(0) and the expectation fails. The matcher looks at stderr,
        // hence the joined streams.
        EXPECT_EXIT(
            {
                join_stdout_to_stderr();
                load_all(b);
                std::exit(0);
            },
            testing::ExitedWithCode(1), lit_re("Error: " + message));
    }
}

// These refusals come back as -1 and don't end the process, so they can run here one after
// another. Each starts again from the plain bytes, or an earlier damage would hide the later ones.
TEST(GameBlock, RefusedBlocksAndRecords)
{
    lw_layout lay;
    const std::vector<uint8_t> plain = lw_build(lw_test_level(), &lay);
    testing::internal::CaptureStdout();
    std::vector<uint8_t> b = plain;
    // A wrong signature is refused without a word: the captured text begins with the version
    // message of the second load.
    b[lay.game_info] = 0x06;
    EXPECT_EQ(load_all(b), -1);
    b = plain;
    b[lay.game_info + 2] = 42;
    EXPECT_EQ(load_all(b), -1);
    b = plain;
    // One byte less than the supported size of 119.
    patch_u32(b, lay.game_info + 4, 118);
    EXPECT_EQ(load_all(b), -1);
    b = plain;
    // The type bytes lie at the start of an object record: control at 2, movement at 3, render at
    // 4. An unknown type can't be skipped, because the type decides how many bytes follow.
    b[lay.objects[2] + 3] = 2; // movement 2
    EXPECT_EQ(load_all(b), -1);
    b = plain;
    b[lay.objects[3] + 2] = 3; // control 3
    EXPECT_EQ(load_all(b), -1);
    b = plain;
    b[lay.objects[4] + 4] = 4; // render 4
    EXPECT_EQ(load_all(b), -1);
    // The capture spans all six loads, so the order of the lines is the order of the calls above.
    EXPECT_EQ(testing::internal::GetCapturedStdout(),
              "Game data version 42 is not supported (only 40 and 41)\n"
              "Game fileinfo size 118 is not supported\n"
              "Object with the unknown movement type 2\nError in object 2 of the level file\n"
              "Object with the unknown control type 3\nError in object 3 of the level file\n"
              "Object with the unknown render type 4\nError in object 4 of the level file\n");
}

// Compares the globals after a load with what the writer put into the test level. Values such as
// 0x10000 are 16.16 fixed point, here 1.0.
TEST(GameBlock, LoadsTheTestLevel)
{
    lw_level L = lw_test_level();
    std::vector<uint8_t> b = lw_build(L);
    ASSERT_EQ(load_all(b), 0);
    EXPECT_STREQ(Current_level_name, "The Inn Well");
    EXPECT_EQ(Num_level_pof_names, 2);
    EXPECT_STREQ(Level_pof_names[1], "ogre.pof");
    // Eight objects, 0 to 7. The last one is dropped by the load, yet the highest index still
    // counts its slot, so code that walks up to it must expect free slots.
    EXPECT_EQ(Highest_object_index, 7);
    EXPECT_EQ(Gamesave_num_players, 1);
    EXPECT_EQ(Gamesave_num_org_robots, 1);
    EXPECT_EQ(Object_next_signature, 8);

    const object &p = Objects[0];
    EXPECT_EQ(p.type, OBJ_PLAYER);
    EXPECT_EQ(p.id, 0);
    EXPECT_EQ(p.zol_flags, 0x205u);
    EXPECT_EQ(p.mtype.phys_info.mass, 0x10000);
    EXPECT_EQ(p.mtype.phys_info.flags, 0x42);
    EXPECT_EQ(p.rtype.pobj_info.model_num, 0);
    EXPECT_EQ(p.rtype.pobj_info.texture_override, -1);
    EXPECT_EQ(p.lifeleft, 0x3FFFFFFF);
    EXPECT_EQ(p.attached_obj, -1);
    // A version 41 record has 205 bytes that all objects share, then data by type: 64 bytes for
    // this movement and 24 for this render type.
    EXPECT_EQ(p.record_length, 205 + 64 + 24);

    const object &ogre = Objects[1];
    EXPECT_EQ(ogre.ctype.ai_info.behavior, 0x80);
    EXPECT_EQ(ogre.ctype.ai_info.flags[10], 11);
    EXPECT_EQ(ogre.ctype.ai_info.path_first, -1);
    EXPECT_EQ(ogre.ctype.ai_info.path_end_segment, 2);
    // The file's own model and texture numbers are kept in separate members, apart from the ones
    // that are later translated to the tables of the game.
    EXPECT_EQ(ogre.file_model_num, 1);
    EXPECT_EQ(ogre.file_texture_override, 1);
    EXPECT_EQ(ogre.anim_extra, 3);
    EXPECT_EQ(ogre.anim_state, 2);
    EXPECT_EQ(ogre.anim_frame, 17);
    EXPECT_EQ(ogre.anim_set, 1);
    EXPECT_EQ(ogre.rtype.pobj_info.hidden_submodels, 0x20);
    EXPECT_EQ(ogre.effects, 0x11u);
    EXPECT_EQ(ogre.stoneskin_charges, 2);
    // 205 + 64 + 24 + 24: movement, control and render data are all present.
    EXPECT_EQ(ogre.record_length, 317);

    const object &armour = Objects[2];
    EXPECT_EQ(armour.item_count, 3);
    EXPECT_EQ(armour.rp_values[8], 0);
    EXPECT_EQ(armour.mtype.spin_vel.y, 0x8000);
    EXPECT_EQ(armour.picture, 0x2345);

    EXPECT_EQ(Objects[3].ctype.light_intensity, 0x28000);
    EXPECT_EQ(Objects[3].rp_word3, 77);
    EXPECT_EQ(Objects[4].ctype.powerup_count, 1);
    EXPECT_EQ(Objects[4].record_length, 205 + 4 + 9);
    EXPECT_EQ(Objects[5].rtype.vclip_info.clip_id, 1);
    EXPECT_EQ(Objects[5].rtype.vclip_info.frame_index, 3);

    // Relinked, centred and dropped objects.
    EXPECT_EQ(Objects[5].segnum, 3);
    EXPECT_EQ(Objects[6].segnum, 1);
    // Object 6 was put at the centre of segment 1, z = 30 in fixed point.
    EXPECT_EQ(Objects[6].pos.z, 30 * 65536);
    EXPECT_EQ(Objects[6].pos.y, 0);
    EXPECT_EQ(Objects[7].type, OBJ_NONE);
    EXPECT_EQ(Objects[7].segnum, -1) << "a dropped object's slot is free like any other";
    // One object was linked to another segment and one was centred. The dropped object 7 counts in
    // neither.
    EXPECT_EQ(Level_objects_moved, 1);
    EXPECT_EQ(Level_objects_centered, 1);
    int in_seg3 = 0;
    // The objects of a segment form a list through next that ends at -1. Counting it shows that
    // the relinked object is in the list as well as carrying the segment number.
    for (int o = Segments[3].objects; o != -1; o = Objects[o].next)
        in_seg3++;
    EXPECT_EQ(in_seg3, 2);
    EXPECT_EQ(Objects[8].type, OBJ_NONE);
    EXPECT_EQ(Objects[8].segnum, -1);

    EXPECT_EQ(Num_walls, 3);
    EXPECT_EQ(Walls[0].trigger, 0);
    EXPECT_EQ(Walls[0].wall_hp, 100 << 16);
    // Slot 3 lies behind the last wall and must be set up too. It needs -1, since 0 would name a
    // real trigger or clip.
    EXPECT_EQ(Walls[3].trigger, -1);
    EXPECT_EQ(Walls[3].clip_num, -1);
    EXPECT_EQ(Num_open_doors, 1);
    EXPECT_EQ(ActiveDoors[0].back_walls[0], 1);
    EXPECT_EQ(ActiveDoors[0].time, 0x8000);
    EXPECT_EQ(Num_triggers, 1);
    EXPECT_EQ(Triggers[0].flags, 1);
    EXPECT_EQ(Triggers[0].value, 0x30000);
    EXPECT_EQ(Triggers[0].side[0], 5);
    EXPECT_EQ(ControlCenterTriggers.seg[0], 3);
    EXPECT_EQ(Num_robot_centers, 1);
    // A mask with a bit for each robot type: 3 sets bits 0 and 1.
    EXPECT_EQ(RobotCenters[0].robot_types_mask, 3);
    EXPECT_EQ(RobotCenters[0].fuelcen_num, 0); // from its segment, not the file's 7
}

// Every field of the file-info record lands in its own member: the unread
// bytes and the fields the loader passes over are given values of their own.
TEST(GameBlock, FileInfoRecordFieldsAreReadEachIntoItsMember)
{
    lw_level L = lw_test_level();
    lw_layout lay;
    std::vector<uint8_t> b = lw_build(L, &lay);
    const size_t g = lay.game_info;
    // The 15 bytes from 8 to 22, just before the level number at 23. They get the values 0xA0 to
    // 0xAE, so a member read one byte off shows up.
    for (int i = 0; i < 15; i++)
        b[g + 8 + i] = (uint8_t)(0xA0 + i);
    patch_u32(b, g + 23, 7);      // level
    patch_u32(b, g + 31, 0x1234); // player offset
    for (int k = 0; k < 3; k++)   // links
        patch_u32(b, g + 83 + 4 * k, 100 + k);
    // The load must still succeed with this nonsense size. Walls, doors, triggers, control center
    // and robot makers have their record sizes checked, objects don't.
    patch_u32(b, g + 43, 0x5678); // object record size, not read
    ASSERT_EQ(load_all(b), 0);

    const game_fileinfo_t &fi = game_fileinfo;
    EXPECT_EQ(fi.fileinfo_signature, GAME_FILEINFO_SIGNATURE);
    EXPECT_EQ(fi.fileinfo_version, 41);
    EXPECT_EQ(fi.fileinfo_sizeof, GAME_FILEINFO_SIZE);
    for (int i = 0; i < 15; i++)
        EXPECT_EQ(fi.unread[i], 0xA0 + i) << i;
    EXPECT_EQ(fi.level, 7);
    // Compared with the bytes of the file, as this offset isn't patched here.
    EXPECT_EQ(fi.pof_names_end, read_i32le(&b[g + 27]));
    EXPECT_EQ(fi.player_offset, 0x1234);
    // Pairs each table's three members with the values expected from the writer's layout and the
    // level itself, so that two swapped members can't go unnoticed.
    const struct {
        const char *table;
        int32_t offset, howmany, size;
        size_t want_offset, want_howmany;
        int32_t want_size;
    } tables[] = {
        {"objects", fi.object_offset, fi.object_howmany, fi.object_sizeof, lay.objects[0], L.objects.size(), 0x5678},
        {"walls", fi.walls_offset, fi.walls_howmany, fi.walls_sizeof, lay.walls, L.walls.size(), 24},
        {"doors", fi.doors_offset, fi.doors_howmany, fi.doors_sizeof, lay.doors, L.doors.size(), 16},
        {"triggers", fi.triggers_offset, fi.triggers_howmany, fi.triggers_sizeof, lay.triggers, L.triggers.size(), 54},
        {"control", fi.control_offset, fi.control_howmany, fi.control_sizeof, lay.control, L.control.size(), 42},
        {"matcens", fi.matcen_offset, fi.matcen_howmany, fi.matcen_sizeof, lay.matcens, L.matcens.size(), 16},
    };
    for (const auto &t : tables) {
        SCOPED_TRACE(t.table);
        EXPECT_EQ(t.offset, (int32_t)t.want_offset);
        EXPECT_EQ(t.howmany, (int32_t)t.want_howmany);
        EXPECT_EQ(t.size, t.want_size);
    }
    for (int k = 0; k < 3; k++)
        EXPECT_EQ(fi.links[k], 100 + k);
}

// A version 40 record is 4 bytes shorter, 201 against 205, and has no zol_flags, which must then
// read as 0.
TEST(GameBlock, VersionFortyRecords)
{
    lw_level L = lw_test_level();
    L.game_version = 40;
    std::vector<uint8_t> b = lw_build(L);
    ASSERT_EQ(load_all(b), 0);
    EXPECT_EQ(Objects[0].zol_flags, 0u);
    EXPECT_EQ(Objects[3].record_length, 201 + 6);
    // 317 - 4. The fields after the missing word must still land where they belong, which the item
    // count below also shows.
    EXPECT_EQ(Objects[1].record_length, 313);
    EXPECT_EQ(Objects[2].item_count, 3);
}

// Checks the bounds of a record from both sides: a record that ends exactly with the file loads,
// and the same record with one byte missing ends the process.
TEST(GameBlock, LongestRecordEndingAtTheEndOfTheFile)
{
    lw_level L = lw_cube_row(2);
    lw_object o;
    // These types ask for the largest data of each kind: 64 bytes of movement, 24 of control and
    // 24 of render, so 205 + 112 = 317.
    o.type = 2, o.control = 1, o.movement = 1, o.render = 1, o.pos = {0, 0, 10 << 16};
    o.movement_data.assign(64, 0);
    o.control_data.assign(24, 0);
    o.render_data.assign(24, 0);
    // A single object and no walls behind it, so its last byte is the last byte of the file.
    L.objects = {o};
    std::vector<uint8_t> b = lw_build(L);
    ASSERT_EQ(load_all(b), 0);
    EXPECT_EQ(Objects[0].record_length, 317);
    b.pop_back();
    EXPECT_EXIT(
        {
            join_stdout_to_stderr();
            load_all(b);
            std::exit(0);
        },
        testing::ExitedWithCode(1),
        lit_re("Error: The level file is damaged: object 0 ends after the end of the file"));
}

TEST(GameBlock, NamesAndTheirEnds)
{
    lw_level L = lw_cube_row(1);
    // Longer than the name may be: 35 characters are kept and the other five are dropped.
    L.level_name = std::string(40, 'n');
    L.pof_names = {"a.pof", "b.pof", "c.pof"};
    lw_layout lay;
    std::vector<uint8_t> b = lw_build(L, &lay);
    ASSERT_EQ(load_all(b), 0);
    EXPECT_EQ(std::string(Current_level_name), std::string(35, 'n'));
    EXPECT_EQ(Num_level_pof_names, 3);
    EXPECT_STREQ(Level_pof_names[2], "c.pof");

    // The end offset beyond the start of the names decides their count.
    patch_u32(b, lay.game_info + 27, (int32_t)(lay.pof_names + 2 * 13));
    ASSERT_EQ(load_all(b), 0);
    // The end lies 2 * 13 = 26 bytes behind the start, which makes two names although the writer
    // put in three.
    EXPECT_EQ(Num_level_pof_names, 2);

    // A block that ends right after the name has no model names.
    lw_level E = lw_cube_row(1);
    E.level_name = "short";
    lw_layout elay;
    std::vector<uint8_t> e = lw_build(E, &elay);
    // Five letters and the terminating zero, with nothing after them.
    e.resize(elay.name + 6);
    ASSERT_EQ(load_all(e), 0);
    EXPECT_STREQ(Current_level_name, "short");
    EXPECT_EQ(Num_level_pof_names, 0);
    // The name cut by the end of the file.
    e.resize(elay.name + 3);
    ASSERT_EQ(load_all(e), 0);
    EXPECT_STREQ(Current_level_name, "sho");
    // The file now ends with the file info itself. There is no byte of a name left, and the result
    // is an empty name, not the one of the load before.
    e.resize(elay.game_info + 119);
    ASSERT_EQ(load_all(e), 0);
    EXPECT_STREQ(Current_level_name, "");
}

// Player ids come from the order in the file, so the 5 and 9 written here become 0 and 1.
TEST(GameBlock, PlayersAreNumberedInFileOrder)
{
    lw_level L = lw_cube_row(2);
    lw_object a;
    a.type = 4, a.id = 5, a.pos = {0, 0, 5 << 16};
    // The axes are 2, 3 and 4 units long on purpose. The load brings them to length 1, and
    // file_orient keeps what the file said.
    a.orient = {{2 << 16, 0, 0}, {0, 3 << 16, 0}, {0, 0, 4 << 16}};
    lw_object c = a;
    // Segment 1 of the row holds z = 25, so the second player isn't moved.
    c.id = 9, c.segnum = 1, c.pos.z = 25 << 16;
    L.objects = {a, c};
    std::vector<uint8_t> b = lw_build(L);
    ASSERT_EQ(load_all(b), 0);
    EXPECT_EQ(Objects[0].id, 0);
    EXPECT_EQ(Objects[1].id, 1);
    EXPECT_EQ(Objects[0].orientation.fvec.z, 65536);
    EXPECT_EQ(Objects[0].file_orient.fvec.z, 4 << 16);
}

TEST(GameBlock, NoObjectsLeavesSlotZeroFree)
{
    lw_level L = lw_cube_row(1);
    std::vector<uint8_t> b = lw_build(L);
    ASSERT_EQ(load_all(b), 0);
    // The highest index is 0 and not -1 for an empty level, so slot 0 is visited by loops up to it
    // and has to be recognised as free by its type.
    EXPECT_EQ(Highest_object_index, 0);
    EXPECT_EQ(Objects[0].type, OBJ_NONE);
    EXPECT_EQ(Segments[0].objects, -1);
}

TEST(GameBlock, LastControlCenterRecordStaysAndUnnamedRobotMakerKeepsItsStation)
{
    lw_level L = lw_test_level();
    // A second control center record, with two links. There is one global for these triggers, so
    // the later record replaces the earlier one.
    lw_control second;
    second.num_links = 2, second.seg[1] = 4, second.side[1] = 1;
    L.control.push_back(second);
    // Segment 4 is no longer a robot-maker segment and can't supply a station number. The file's
    // own 7 then stays, where the untouched level gives 0.
    L.segments[4].special = 0;
    std::vector<uint8_t> b = lw_build(L);
    ASSERT_EQ(load_all(b), 0);
    EXPECT_EQ(ControlCenterTriggers.num_links, 2);
    EXPECT_EQ(ControlCenterTriggers.seg[1], 4);
    EXPECT_EQ(RobotCenters[0].fuelcen_num, 7);
}

TEST(GameBlock, ObjectRecordsEndingBeforeTheWallsAreReported)
{
    lw_layout lay;
    std::vector<uint8_t> b = lw_build(lw_test_level(), &lay);
    testing::internal::CaptureStdout();
    ASSERT_EQ(load_all(b), 0);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
    // One record less: they end before the walls begin.
    patch_u32(b, lay.game_info + LW_GAME_OBJECT_COUNT, 7);
    testing::internal::CaptureStdout();
    ASSERT_EQ(load_all(b), 0);
    EXPECT_EQ(testing::internal::GetCapturedStdout(),
              fmt("Warning: the object records end at offset %ld, the walls start at %ld\n", (long)lay.objects[7],
                  (long)lay.walls));
}

// Models and creature types once the level's tables are in.

TEST(LevelModels, ResolvedByNameWithoutCase)
{
    lw_level L = lw_test_level();
    std::vector<uint8_t> b = lw_build(L);
    ASSERT_EQ(load_all(b), 0);
    // The model table is global and shared with the other tests, so the count and the three names
    // used here are saved and put back at the end.
    int saved = N_polygon_models;
    char saved_names[3][13];
    std::memcpy(saved_names, Pof_names, sizeof saved_names);
    N_polygon_models = 0;
    testing::internal::CaptureStdout();
    // Without any models neither of the level's two names can be found. The count is returned, but
    // nothing is printed for an empty table.
    EXPECT_EQ(level_resolve_models(1), 2);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "");

    N_polygon_models = 3;
    std::snprintf(Pof_names[0], 13, "x.pof");
    // Two entries match the level's ogre.pof when case is ignored. The first one wins, index 1,
    // even though entry 2 has the exact spelling.
    std::snprintf(Pof_names[1], 13, "OGRE.POF");
    std::snprintf(Pof_names[2], 13, "ogre.pof");
    testing::internal::CaptureStdout();
    EXPECT_EQ(level_resolve_models(1), 1);
    EXPECT_EQ(testing::internal::GetCapturedStdout(),
              "Level model 0 'player.pof' is not in the model table of the game\n"
              "1 model names of the level are not in the model table of the game (3 models)\n");
    EXPECT_EQ(Objects[1].rtype.pobj_info.model_num, 1);
    // A name that isn't found leaves the object with the number it had after the load.
    EXPECT_EQ(Objects[0].rtype.pobj_info.model_num, 0);
    std::memcpy(Pof_names, saved_names, sizeof saved_names);
    N_polygon_models = saved;
}

// An override is a number in the level's own texture list and has to become a number in the game's
// table.
TEST(LevelModels, ObjectTextureOverrideTranslated)
{
    lw_level L = lw_test_level();
    std::vector<uint8_t> b = lw_build(L);
    ASSERT_EQ(load_all(b), 0);
    NumTextures = 2;
    std::snprintf(TmapInfo[0].filename, 13, "rock01");
    std::snprintf(TmapInfo[1].filename, 13, "door01");
    level_translate_textures(0);
    EXPECT_EQ(Objects[1].rtype.pobj_info.texture_override, 1);
    // No override is -1, and it must pass through the translation unchanged.
    EXPECT_EQ(Objects[0].rtype.pobj_info.texture_override, -1);
    NumTextures = 0;
}

TEST(LevelModels, CreatureTypesAreCheckedAgainstTheTables)
{
    lw_level L = lw_test_level();
    std::vector<uint8_t> b = lw_build(L);
    ASSERT_EQ(load_all(b), 0);
    int saved = N_robot_types;
    // One type makes 0 the only valid number, which is the type of object 1. With no types at all
    // the same number is out of range.
    N_robot_types = 1;
    level_check_robot_ids();
    N_robot_types = 0;
    EXPECT_EXIT(
        {
            join_stdout_to_stderr();
            level_check_robot_ids();
            std::exit(0);
        },
        testing::ExitedWithCode(1),
        lit_re("Error: The level file is damaged: object 1 is a creature of type 0 (0 types)"));
    N_robot_types = saved;
}

// What the level start takes of the loaded objects.

TEST(LevelStart, FlagsOfTheRunningGameAreClearedAndTheFilesOwnKept)
{
    lw_level L = lw_test_level();
    L.objects[0].flags = OF_EXPLODING | OF_SILENT;
    // All eight bits set, so the expectation below shows exactly which survive.
    L.objects[1].flags = 0xFF;
    L.objects[3].flags = OF_ATTACHED | OF_HARMLESS;
    L.objects[4].flags = OF_SHOULD_BE_DEAD | OF_DESTROYED | OF_ZOL_MARK;
    // An explosion of the file riding on the creature, by its links.
    lw_object blast;
    blast.type = OBJ_FIREBALL, blast.control = CT_EXPLOSION, blast.segnum = 2, blast.flags = OF_ATTACHED;
    blast.pos = {0, 0, 50 << 16};
    blast.control_data = {0, 0, 1, 0, 0, 0, 2, 0, 0xFF, 0xFF};
    // Inserted at 5, so objects 0 to 4 keep their numbers and the ones behind move up by one.
    L.objects.insert(L.objects.begin() + 5, blast);
    std::vector<uint8_t> b = lw_build(L);
    ASSERT_EQ(load_all(b), 0);
    EXPECT_EQ(Objects[1].flags, 0xFF) << "the load keeps the file's byte for the level report";
    // The clearing happens here and not in the load, so a level report has to be made before this
    // call to show the file's flags.
    level_prepare_objects();
    EXPECT_EQ(Objects[0].flags, OF_SILENT);
    EXPECT_EQ(Objects[1].flags, OF_SILENT | OF_HARMLESS | OF_ZOL_MARK | 0x80);
    EXPECT_EQ(Objects[3].flags, OF_HARMLESS);
    EXPECT_EQ(Objects[4].flags, OF_ZOL_MARK);
    const object &e = Objects[5];
    ASSERT_EQ(e.type, OBJ_FIREBALL);
    EXPECT_EQ(e.flags, 0);
    // The file marks this explosion as attached, but no attachment may be carried over: the flag
    // and the links at both ends are all cleared, as half a link would lead to an object that
    // doesn't point back.
    EXPECT_EQ(e.ctype.expl_info.attach_parent, -1);
    EXPECT_EQ(e.ctype.expl_info.prev_attach, -1);
    EXPECT_EQ(e.ctype.expl_info.next_attach, -1);
    for (int i = 0; i <= Highest_object_index; i++)
        EXPECT_EQ(Objects[i].attached_obj, -1) << i;
}

// What the loader takes but the level start cannot: robot makers whose
// segments and records do not meet, doors without a clip to open with.
TEST(LevelStart, RefusesMakersAndDoorsThatTheTablesOrTheStartCannotTake)
{
    // In each case the load itself succeeds, and the refusal, if there is one, comes from
    // level_check_for_play. Wall clips matter for doors only, so an illusion with clip 5 starts.
    const struct {
        const char *what;
        void (*damage)(lw_level &L);
        const char *message; // null: the level starts
    } cases[] = {
        {"the test level", [](lw_level &) {}, nullptr},
        {"robot-maker segment without its record", [](lw_level &L) { L.matcens.clear(); },
         "the robot-maker segment 4 has no robot maker"},
        {"record without its robot-maker segment", [](lw_level &L) { L.segments[4].special = 0; },
         "robot maker 0 is not in a robot-maker segment"},
        {"door without a clip", [](lw_level &L) { L.walls[1].clip_num = -1; },
         "wall 1 is a door with the wall clip -1 (1 clips)"},
        {"door with a clip past the table", [](lw_level &L) { L.walls[0].clip_num = 1; },
         "wall 0 is a door with the wall clip 1 (1 clips)"},
        {"illusion without a clip", [](lw_level &L) { L.walls[2].clip_num = 5; }, nullptr},
        {"the fixture's creature doors level", [](lw_level &L) { L = ai_level_doors(); }, nullptr},
    };
    const int saved_count = Num_wall_anims;
    const wclip saved = WallAnims[0];
    // With one entry in the clip table 0 is the only valid clip, so both -1 and 1 are out of
    // range.
    Num_wall_anims = 1;
    WallAnims[0].num_frames = 2;
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        lw_level L = lw_test_level();
        // Damages the level before it is built. The last case replaces the whole level.
        c.damage(L);
        std::vector<uint8_t> b = lw_build(L);
        ASSERT_EQ(load_all(b), 0);
        // A level that should start is checked in this process. If it were refused, the error
        // would end the whole test program.
        if (!c.message) {
            level_check_for_play();
            continue;
        }
        EXPECT_EXIT(
            {
                join_stdout_to_stderr();
                level_check_for_play();
                std::exit(0);
            },
            testing::ExitedWithCode(1), lit_re(std::string("Error: The level file is damaged: ") + c.message));
    }
    Num_wall_anims = saved_count;
    WallAnims[0] = saved;
}

// The start needs at least one player start, and the first one has to be object 0.
TEST(LevelStart, ALevelWithoutAPlayerStartOrWithAnotherObjectFirstIsDamaged)
{
    lw_level L = lw_test_level();
    L.objects.erase(L.objects.begin());
    std::vector<uint8_t> b = lw_build(L);
    ASSERT_EQ(load_all(b), 0);
    // The load accepts a level without a start; only the count and the preparation show it.
    EXPECT_EQ(level_player_starts(), 0);
    EXPECT_EXIT(
        {
            join_stdout_to_stderr();
            level_prepare_objects();
            std::exit(0);
        },
        testing::ExitedWithCode(1), lit_re("Error: The level file is damaged: the level has no player start"));
    // A ghost is a start the level start takes; a cooperative start is not.
    L.objects[0].type = OBJ_COOP;
    b = lw_build(L);
    ASSERT_EQ(load_all(b), 0);
    EXPECT_EQ(level_player_starts(), 0);
    // Changing just the type is enough, as the count goes by type: coop gives 0, ghost gives 1.
    L.objects[0].type = OBJ_GHOST;
    b = lw_build(L);
    ASSERT_EQ(load_all(b), 0);
    EXPECT_EQ(level_player_starts(), 1);
    level_prepare_objects();
    // The player's object is object 0, which the game never deletes.
    L = lw_test_level();
    // Object 2 is now the first player start. The level does have one, so this refusal is about
    // its place.
    std::swap(L.objects[0], L.objects[2]);
    b = lw_build(L);
    ASSERT_EQ(load_all(b), 0);
    EXPECT_EXIT(
        {
            join_stdout_to_stderr();
            level_prepare_objects();
            std::exit(0);
        },
        testing::ExitedWithCode(1),
        lit_re("Error: The level file is damaged: the first player start is object 2, not object 0"));
}

// A model with n sub-models keeps the lowest n bits of the flags. With n = 3 the mask is 0x07, so
// 0x2F becomes 0x07.
TEST(LevelStart, SubModelFlagsKeepOnlyTheSubModelsOfTheModel)
{
    lw_level L = lw_test_level();
    std::vector<uint8_t> b = lw_build(L);
    ASSERT_EQ(load_all(b), 0);
    const int saved_count = N_polygon_models;
    int saved_sub[3];
    for (int m = 0; m < 3; m++)
        saved_sub[m] = Polygon_models[m].n_models;
    N_polygon_models = 3;
    Polygon_models[0].n_models = 0;
    Polygon_models[1].n_models = 3;
    // 32 is the full width of the flags. A mask made as (1 << n) - 1 isn't defined in C++ for a
    // 32-bit shift by 32, so this count is an edge of its own.
    Polygon_models[2].n_models = 32;
    const struct {
        int model;
        int32_t flags, kept;
    } cases[] = {
        {1, 0x2F, 0x07},             // bits past the third sub-model
        {1, (int32_t)0x80000001, 1}, // the sign bit too
        {2, -1, -1},                 // a model of 32 sub-models keeps all
        {0, 0x3, 0},                 // a model without sub-models keeps none
        {7, 0x1, 0},                 // a number past the models
        {-1, 0x1, 0},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.model);
        // Set directly, without a new load, so that model numbers outside the table, 7 and -1, can
        // be tried as well.
        Objects[1].rtype.pobj_info.model_num = c.model;
        Objects[1].rtype.pobj_info.hidden_submodels = c.flags;
        level_fit_submodel_flags();
        EXPECT_EQ(Objects[1].rtype.pobj_info.hidden_submodels, c.kept);
    }
    // Objects drawn otherwise keep what they have.
    Objects[2].rtype.pobj_info.hidden_submodels = 0x70;
    level_fit_submodel_flags();
    EXPECT_EQ(Objects[2].rtype.pobj_info.hidden_submodels, 0x70);
    N_polygon_models = saved_count;
    for (int m = 0; m < 3; m++)
        Polygon_models[m].n_models = saved_sub[m];
}

TEST(LevelReport, NameWithAWindowsPathAndTwoLoadsAlike)
{
    lw_level L = lw_test_level();
    lw_layout lay;
    std::vector<uint8_t> b = lw_build(L, &lay);
    // Both kinds of separator and two points in one name. The report must drop everything up to
    // the last separator, cut at the first point and use capitals, which leaves INN.
    const char *name = "C:\\Games\\zol\\data/inn.well.dog";
    auto report = [&]() {
        // EXPECT and not ASSERT, because ASSERT returns without a value and this lambda returns a
        // string.
        EXPECT_EQ(load_all(b), 0);
        // What load_level sets around the two blocks.
        Level_file_size = (int)b.size();
        Level_mine_version = 18;
        Level_game_version = 41;
        FILE *f = std::tmpfile();
        level_print_summary(f, name);
        // A stream that was written has to be repositioned before it can be read.
        std::rewind(f);
        std::string s;
        for (int c; (c = std::fgetc(f)) != EOF;)
            s += (char)c;
        std::fclose(f);
        return s;
    };
    std::string first = report();
    EXPECT_EQ(first.substr(0, 10), "level INN\n");
    // The expected report is worked out from the level, its bytes and the layout, not from the
    // globals that the loader filled.
    EXPECT_EQ(first, lw_predict_report(L, b, lay, name));
    // The translated textures do not enter the checksums.
    NumTextures = 1;
    std::snprintf(TmapInfo[0].filename, 13, "rock01");
    level_translate_textures(0);
    NumTextures = 0;
    FILE *f = std::tmpfile();
    level_print_summary(f, name);
    std::rewind(f);
    std::string after;
    for (int c; (c = std::fgetc(f)) != EOF;)
        after += (char)c;
    std::fclose(f);
    EXPECT_EQ(after, first);
    // Loads again after the translation. An equal report shows that neither the first load nor the
    // changed texture numbers leave anything behind.
    EXPECT_EQ(report(), first);
}

// In the child: the error line, then an end without the exit handlers.
static void error_ends_child_at_once(const char *line)
{
    std::fprintf(stderr, "%s\n", line);
    // The child is a fork of the test program, so a normal exit would run the parent's handlers
    // and flush its copied buffers a second time. The line above is already out, since stderr
    // isn't buffered.
    _exit(1);
}

// Runs both blocks over the first n bytes of b, held in a block of exactly
// n bytes, in a child process; its exit status and everything it wrote.
static int load_prefix_in_child(const std::vector<uint8_t> &b, size_t n, std::string *out)
{
    int fds[2];
    if (pipe(fds) != 0)
        return -1;
    // Text still in the buffers would be copied into the child by fork and could be written twice.
    fflush(stdout);
    fflush(stderr);
    pid_t pid = fork();
    if (pid == 0) {
        close(fds[0]);
        // stderr goes to the pipe first and stdout is joined to it after that, so both end up in
        // the pipe. In the other order stdout would keep the old target.
        dup2(fds[1], 2);
        join_stdout_to_stderr();
        set_error_func(error_ends_child_at_once);
        std::unique_ptr<uint8_t[]> data(new uint8_t[n]);
        std::memcpy(data.get(), b.data(), n);
        int r = load_mine_data_zol(data.get(), (int32_t)n, 20);
        if (r == 0)
            r = load_game_data_zol(data.get(), (int32_t)n, game_offset(b));
        // Three outcomes stay apart: 0 for loaded, 2 for a refusal by return value, and 1 for the
        // error handler.
        _exit(r == 0 ? 0 : 2);
    }
    // The parent's copy of the write end must be closed, or read would never see the end of the
    // data and the loop would hang.
    close(fds[1]);
    char buf[4096];
    // Reads up to the end before waiting. A child that fills the pipe blocks until someone reads,
    // so waiting first could stop both processes.
    for (ssize_t k; (k = read(fds[0], buf, sizeof buf)) > 0;)
        out->append(buf, (size_t)k);
    close(fds[0]);
    int status = 0;
    waitpid(pid, &status, 0);
    return status;
}

// Every prefix, dealt out over eight tests that ctest runs side by side.
class LevelFileTruncation : public ::testing::TestWithParam<int> {};

TEST_P(LevelFileTruncation, EveryTruncationOfTheFixtureLevelLoadsOrIsDamaged)
{
    const std::vector<uint8_t> b = fixture_level_bytes();
    // Shard 3, for example, takes 23, 31, 39 and so on. Together the eight shards reach every
    // length from 20 to the full size once. The step must equal the number of shards.
    for (size_t n = 20 + (size_t)GetParam(); n <= b.size(); n += 8) {
        std::string out;
        int status = load_prefix_in_child(b, n, &out);
        SCOPED_TRACE("prefix of " + std::to_string(n) + " bytes: " + out);
        ASSERT_TRUE(WIFEXITED(status));
        // Looks for the reports of the sanitizers in the text, because some of them let the
        // program run on and the exit status alone wouldn't show them.
        EXPECT_EQ(out.find("Sanitizer"), std::string::npos);
        EXPECT_EQ(out.find("runtime error"), std::string::npos);
        if (n == b.size()) {
            EXPECT_EQ(WEXITSTATUS(status), 0);
        } else {
            // Every shorter file has to end in the error handler. Status 2, a refusal by return
            // value, isn't accepted here.
            EXPECT_EQ(WEXITSTATUS(status), 1);
            // rfind from position 0 can match at the very start only, so the error must also be
            // the first thing that the child wrote.
            EXPECT_EQ(out.rfind("Error: The level file is damaged: ", 0), 0u);
        }
    }
}

// Range leaves out its end, so the parameters are 0 to 7.
INSTANTIATE_TEST_SUITE_P(Shards, LevelFileTruncation, ::testing::Range(0, 8));
