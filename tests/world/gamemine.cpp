// The mine block of level files: every refusal, the geometry it loads,
// the validation counters and the texture translation.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/base/lebytes.h"
#include "engine/data/tblengine.h"
#include "engine/gameplay/fuelcen.h"
#include "engine/world/gamemine.h"
#include "engine/world/gamesave.h"
#include "engine/world/object.h"
#include "engine/world/segment.h"
#include "engine/gameplay/wall.h"
#include "engine/base/datafiles.h"
#include "tests/support/writers/bytes.h"
#include "tests/support/guards/death.h"
#include "tests/support/writers/level_writer.h"
#include "tests/support/setups/run_log.h"

namespace fs = std::filesystem;

// Builds small levels in memory as rows of cubes, spoils or adjusts them, and checks what the
// engine's loaders make of them. load_mine hands a whole file image to the block reader, with the
// mine block at offset 20 behind the 20-byte header, while the LevelFile tests go through
// load_level and real files. Results land in engine globals such as Segments and Level_tmap_xlate,
// which outlive a test, so the fixtures reset what they touch. Damage that ends the process runs
// inside EXPECT_EXIT. The texture tests load the mine first, then fill the game's table, then
// translate.
static int load_mine(const std::vector<uint8_t> &b)
{
    return load_mine_data_zol(b.data(), (int32_t)b.size(), 20);
}

// One kind of damage and the error it must give. The function gets both the level and its built
// bytes and changes one of the two: bytes for header fields the writer fills in itself, the level
// for segment contents. Changing both would lose the level's part, because the test rebuilds only
// when the bytes are still untouched.
struct MineRefusal {
    const char *what;
    void (*damage)(lw_level &L, std::vector<uint8_t> &b, const lw_layout &lay);
    // The text after the "Error: " prefix. Offsets and sizes in it belong to the five-cube file of
    // 3267 bytes.
    const char *message;
};

// The numbers follow from the layout: 144 bytes of fileinfo at 20 end at 164, one texture name of
// 13 bytes ends at 177, 24 vertices of 12 bytes end at 465, and there the 5 segments of 536 bytes
// start. Most values sit just past a limit, so an off-by-one in a check shows up.
static const MineRefusal Mine_refusals[] = {
    {"fileinfo outside", [](lw_level &, std::vector<uint8_t> &b, const lw_layout &) { b.resize(100); },
     "The level file is damaged: mine fileinfo (offset 20, 1 records of 144 bytes, file size 100)"},
    {"mine header outside",
     [](lw_level &, std::vector<uint8_t> &b, const lw_layout &lay) { patch_u32(b, lay.mine_info + 8, 99999); },
     "The level file is damaged: mine header (offset 99999, 1 records of 8 bytes, file size 3267)"},
    {"editor block outside",
     [](lw_level &, std::vector<uint8_t> &b, const lw_layout &lay) {
         // 3267 - 111 = 3156, and 3156 + 112 = 3268: the block ends one byte past the file, the
         // smallest overrun there is.
         patch_u32(b, lay.mine_info + 16, (int32_t)b.size() - 111);
     },
     "The level file is damaged: mine editor block (offset 3156, 1 records of 112 bytes, file size 3267)"},
    {"too many textures",
     [](lw_level &, std::vector<uint8_t> &b, const lw_layout &lay) {
         // One above the maximum. 2501 names of 13 bytes would not fit in the file either, so the
         // expected message also fixes the order: the limit is checked before the extent.
         patch_u32(b, lay.mine_info + LW_MINE_TEXTURE_COUNT, 2501);
     },
     "Too many textures (2501, maximum 2500) in the mine file"},
    {"texture name size",
     [](lw_level &, std::vector<uint8_t> &b, const lw_layout &lay) { patch_u32(b, lay.mine_info + 80, 12); },
     "Bad texture name size (12) in the mine file"},
    {"texture names outside",
     [](lw_level &, std::vector<uint8_t> &b, const lw_layout &lay) {
         // Below the maximum of 2500, so the count passes and the extent check must catch it: 164
         // + 2000 * 13 = 26164, far beyond 3267.
         patch_u32(b, lay.mine_info + LW_MINE_TEXTURE_COUNT, 2000);
     },
     "The level file is damaged: texture names (offset 164, 2000 records of 13 bytes, file size 3267)"},
    {"too many vertices",
     [](lw_level &, std::vector<uint8_t> &b, const lw_layout &lay) {
         patch_u32(b, lay.mine_info + LW_MINE_VERTEX_COUNT, 3601);
     },
     "Too many vertices (3601, maximum 3600) in the mine file"},
    {"negative vertex count",
     [](lw_level &, std::vector<uint8_t> &b, const lw_layout &lay) {
         // A negative count is below the maximum, so it needs a refusal of its own; the message
         // for a bad table covers it together with a wrong record size.
         patch_u32(b, lay.mine_info + LW_MINE_VERTEX_COUNT, -1);
     },
     "Bad vertex table (-1 records of 12 bytes) in the mine file"},
    {"vertex record size",
     [](lw_level &, std::vector<uint8_t> &b, const lw_layout &lay) { patch_u32(b, lay.mine_info + 68, 16); },
     "Bad vertex table (24 records of 16 bytes) in the mine file"},
    {"vertices outside",
     [](lw_level &, std::vector<uint8_t> &b, const lw_layout &lay) {
         // Leaves 100 bytes for a table that needs 24 * 12 = 288.
         patch_u32(b, lay.mine_info + LW_MINE_VERTEX_OFFSET, (int32_t)b.size() - 100);
     },
     "The level file is damaged: vertices (offset 3167, 24 records of 12 bytes, file size 3267)"},
    {"vertex count without a table",
     [](lw_level &, std::vector<uint8_t> &b, const lw_layout &lay) {
         // A negative offset with a count of 24 must not pass for an absent table, or the segments
         // would refer to vertices that were not loaded.
         patch_u32(b, lay.mine_info + LW_MINE_VERTEX_OFFSET, -1);
     },
     "The level file is damaged: vertices (offset -1, 24 records of 12 bytes, file size 3267)"},
    {"too many segments",
     [](lw_level &, std::vector<uint8_t> &b, const lw_layout &lay) {
         patch_u32(b, lay.mine_info + LW_MINE_SEGMENT_COUNT, 901);
     },
     "Too many segments (901, maximum 900) in the mine file"},
    {"segment record size",
     [](lw_level &, std::vector<uint8_t> &b, const lw_layout &lay) { patch_u32(b, lay.mine_info + 32, 535); },
     "Bad segment table (5 records of 535 bytes) in the mine file"},
    {"segments outside",
     [](lw_level &, std::vector<uint8_t> &b, const lw_layout &lay) {
         // Nine segments are far below the maximum of 900, but 465 + 9 * 536 = 5289 lies beyond
         // the file's 3267 bytes.
         patch_u32(b, lay.mine_info + LW_MINE_SEGMENT_COUNT, 9);
     },
     "The level file is damaged: segments (offset 465, 9 records of 536 bytes, file size 3267)"},
    {"segment count without a table",
     [](lw_level &, std::vector<uint8_t> &b, const lw_layout &lay) {
         patch_u32(b, lay.mine_info + LW_MINE_SEGMENT_OFFSET, -5);
     },
     "The level file is damaged: segments (offset -5, 5 records of 536 bytes, file size 3267)"},
    {"vertex number", [](lw_level &L, std::vector<uint8_t> &, const lw_layout &) { L.segments[2].verts[5] = 24; },
     "Segment 2 has the vertex number 24 (24 vertices)"},
    {"negative vertex number",
     [](lw_level &L, std::vector<uint8_t> &, const lw_layout &) { L.segments[0].verts[0] = -1; },
     "Segment 0 has the vertex number -1 (24 vertices)"},
    {"all eight vertex numbers 0",
     [](lw_level &L, std::vector<uint8_t> &, const lw_layout &) {
         // 0 is a valid vertex number, so the range check lets this segment through; it is the
         // repeated number that gets refused.
         for (int16_t &v : L.segments[3].verts)
             v = 0;
     },
     "The level file is damaged: segment 3 has the vertex number 0 twice"},
    {"two opposite corners one vertex",
     [](lw_level &L, std::vector<uint8_t> &, const lw_layout &) { L.segments[1].verts[6] = L.segments[1].verts[0]; },
     "The level file is damaged: segment 1 has the vertex number 4 twice"},
    {"child -3", [](lw_level &L, std::vector<uint8_t> &, const lw_layout &) { L.segments[1].children[0] = -3; },
     "Segment 1 has the child number -3 (5 segments)"},
    {"child beyond", [](lw_level &L, std::vector<uint8_t> &, const lw_layout &) { L.segments[4].children[3] = 5; },
     "Segment 4 has the child number 5 (5 segments)"},
    {"wall number 300",
     [](lw_level &L, std::vector<uint8_t> &, const lw_layout &) { L.segments[3].sides[2].wall_num = 300; },
     "Segment 3, side 2 has the wall number 300"},
    {"wall number -2",
     [](lw_level &L, std::vector<uint8_t> &, const lw_layout &) { L.segments[0].sides[5].wall_num = -2; },
     "Segment 0, side 5 has the wall number -2"},
    {"station type", [](lw_level &L, std::vector<uint8_t> &, const lw_layout &) { L.segments[1].special = 5; },
     "Invalid station type 5 in fuelcen\n"},
    // The walk through the mine goes from a side to its neighbour's side.
    {"child is the segment itself",
     [](lw_level &L, std::vector<uint8_t> &, const lw_layout &) { L.segments[2].children[1] = 2; },
     "The level file is damaged: segment 2, side 1 joins the segment itself"},
    {"child that does not join back",
     [](lw_level &L, std::vector<uint8_t> &, const lw_layout &) { L.segments[0].children[0] = 3; },
     "The level file is damaged: segment 0, side 0 joins segment 3, which does not join it back on the same "
     "corners"},
    {"child that joins back on two sides",
     [](lw_level &L, std::vector<uint8_t> &, const lw_layout &) { L.segments[1].children[0] = 0; },
     "The level file is damaged: segment 0, side 4 joins segment 1, which does not join it back on the same "
     "corners"},
    {"child that joins back on other corners",
     [](lw_level &L, std::vector<uint8_t> &, const lw_layout &) {
         // Segment 0 joins segment 1 through side 4, and segment 1 normally answers through side
         // 5, which has the same four corners. Here it answers through side 4, at its far end.
         // There is one link back, so counting links is not enough: the corners have to be
         // compared.
         L.segments[1].children[5] = -1;
         L.segments[1].children[4] = 0;
         // Segment 1 no longer leads to segment 2, so the link from segment 2 is closed as well.
         // The wrong corners are then the one disagreement left.
         L.segments[2].children[5] = -1;
     },
     "The level file is damaged: segment 0, side 4 joins segment 1, which does not join it back on the same "
     "corners"},
};

// Runs each entry of the table in a child process, since a refusal ends the program with exit code
// 1. If the loader accepts the damage, the child reaches exit(0) and the expectation fails.
TEST(MineBlock, RefusesDamagedData)
{
    for (const MineRefusal &c : Mine_refusals) {
        SCOPED_TRACE(c.what);
        lw_level L = lw_cube_row(5);
        lw_layout lay;
        std::vector<uint8_t> b = lw_build(L, &lay);
        // The expected messages spell out this size and offsets derived from it. A change in the
        // level writer stops the test here instead of giving a row of puzzling mismatches.
        ASSERT_EQ(b.size(), 3267u);
        // At this point b was built from the undamaged level. An entry that changes L leaves b
        // equal to a fresh build, which is how the next step knows that a rebuild is needed.
        c.damage(L, b, lay);
        // Changes to the level itself take effect through a rebuild.
        if (b == lw_build(lw_cube_row(5)))
            b = lw_build(L);
        // EXPECT_EXIT matches the child's stderr, so stdout is joined to it before anything is
        // loaded.
        EXPECT_EXIT(
            {
                join_stdout_to_stderr();
                load_mine(b);
                std::exit(0);
            },
            testing::ExitedWithCode(1), lit_re("Error: " + std::string(c.message)));
    }
}

// A wrong signature, version or fileinfo size makes the block reader return -1 rather than end the
// program. The fields are the first six bytes or so of the record: signature at 0, version at 2,
// size at 4.
TEST(MineBlock, NotAMineBlockOfThisVersion)
{
    lw_level L = lw_cube_row(2);
    lw_layout lay;
    std::vector<uint8_t> b = lw_build(L, &lay);
    std::vector<uint8_t> sig = b;
    // The low byte of the signature 0x2884, which is stored low byte first.
    sig[lay.mine_info] = 0x85;
    testing::internal::CaptureStdout();
    EXPECT_EQ(load_mine(sig), -1);
    std::vector<uint8_t> ver = b;
    ver[lay.mine_info + 2] = 19;
    EXPECT_EQ(load_mine(ver), -1);
    std::vector<uint8_t> size = b;
    patch_u32(size, lay.mine_info + 4, 143);
    EXPECT_EQ(load_mine(size), -1);
    // Two lines for three refusals: the wrong signature is reported by the return value alone.
    EXPECT_EQ(testing::internal::GetCapturedStdout(),
              "Mine version 19 is not supported (only 18)\nMine fileinfo size 143 is not supported\n");
}

// Sets fields to values that differ from the writer's defaults and looks for them after loading.
// Three cubes in a row share the corners between them, giving 4 * (3 + 1) = 16 vertices.
TEST(MineBlock, LoadsGeometryStationsAndKeepsTheFileNumbers)
{
    lw_level L = lw_cube_row(3);
    L.textures = {"a", "b", "c"};
    L.segments[1].sides[2].tmap = 2;
    L.segments[1].sides[2].tmap2 = 0x8001;
    L.segments[1].sides[2].pad = 3;
    // The highest wall number accepted; the refusal table has 300. No walls are loaded here, so
    // the reader keeps the number without looking for its wall.
    L.segments[1].sides[0].wall_num = 299;
    // -2 is an accepted child number besides -1 and real segments; -3 is refused.
    L.segments[0].children[0] = -2;
    L.segments[2].special = 4;
    L.segments[1].special = 1;
    L.segments[2].extra[3] = 0x7A;
    std::vector<uint8_t> b = lw_build(L);
    ASSERT_EQ(load_mine(b), 0);
    EXPECT_EQ(Num_segments, 3);
    EXPECT_EQ(Highest_segment_index, 2);
    EXPECT_EQ(Num_vertices, 16);
    EXPECT_EQ(Highest_vertex_index, 15);
    EXPECT_EQ(Num_level_tmap_names, 3);
    EXPECT_STREQ(Level_tmap_names[2], "c");
    EXPECT_EQ(Vertices[5].y, -10 * 65536);
    const segment &s = Segments[1];
    // The file's texture numbers are kept apart from the ones in use. The sides stay at 0, and
    // flat_sides has the bits of all six sides set, until level_translate_textures maps the names
    // to the game's table.
    EXPECT_EQ(s.file_tmap_num[2], 2);
    EXPECT_EQ(s.file_tmap_num2[2], 0x8001);
    EXPECT_EQ(s.sides[2].tmap_num, 0);
    EXPECT_EQ(s.sides[2].tmap_num2, 0);
    EXPECT_EQ(s.sides[2].surface_kind, 3);
    EXPECT_EQ(s.sides[0].wall_num, 299);
    EXPECT_EQ(s.flat_sides, 0x3F);
    EXPECT_EQ(s.group, -1);
    EXPECT_EQ(s.objects, -1);
    EXPECT_EQ(Segments[0].children[0], -2);
    EXPECT_EQ(Segments[2].segment_extra[3], 0x7A);
    // Stations are numbered in segment order: segment 1 gets station 0 and segment 2 station 1.
    // The robot maker has a second numbering of its own, so segment 2 has value 1 but matcen_num
    // 0, and RobotCenters[0] points back to station 1.
    EXPECT_EQ(Num_fuelcenters, 2);
    EXPECT_EQ(Num_robot_centers, 1);
    EXPECT_EQ(Segments[1].value, 0);
    EXPECT_EQ(Segments[2].value, 1);
    EXPECT_EQ(Segments[2].matcen_num, 0);
    EXPECT_EQ(RobotCenters[0].segnum, 2);
    EXPECT_EQ(RobotCenters[0].fuelcen_num, 1);
    // 500.0 in 16.16 fixed point.
    EXPECT_EQ(RobotCenters[0].maker_strength, 500 << 16);
    EXPECT_EQ(Highest_object_index, 0);
    EXPECT_EQ(Level_validate_type_changes, 0);
    EXPECT_EQ(Level_validate_normal_changes, 0);
    for (int i = 0; i < MAX_LEVEL_TEXTURES; i++)
        ASSERT_EQ(Level_tmap_xlate[i], -1);
}

// The loader recomputes side types and normals and counts where the file disagrees. Of the three
// sides with altered normals, the first is off by 256 / 65536, about 0.004, and is not counted;
// the other two give the expected 2. The split type gives the single type change.
TEST(MineBlock, ValidationCountsSidesThatTheFileGotWrong)
{
    lw_level L = lw_cube_row(2);
    L.segments[0].sides[1].normals[0].y = -65536 + 256; // within the tolerance
    L.segments[0].sides[2].normals[1].x = 0;            // wrong
    L.segments[1].sides[4].type = 2;                    // a flat side stored as split
    L.segments[1].sides[4].normals[0] = {1, 2, 3};
    std::vector<uint8_t> b = lw_build(L);
    ASSERT_EQ(load_mine(b), 0);
    EXPECT_EQ(Level_validate_type_changes, 1);
    EXPECT_EQ(Level_validate_normal_changes, 2);
    // The computed values replace those of the file: type 1 again, and a unit normal of -1.0 along
    // z in place of {1, 2, 3}.
    EXPECT_EQ(Segments[1].sides[4].type, 1);
    EXPECT_EQ(Segments[1].sides[4].normals[0].z, -65536);
}

// With nothing in the mine, the highest indexes are count - 1 = -1, so loops that run up to and
// including them do no turns.
TEST(MineBlock, EmptyMineLoads)
{
    lw_level L;
    std::vector<uint8_t> b = lw_build(L);
    ASSERT_EQ(load_mine(b), 0);
    EXPECT_EQ(Highest_segment_index, -1);
    EXPECT_EQ(Highest_vertex_index, -1);
    EXPECT_EQ(Num_level_tmap_names, 0);
}

// Level files found through the data directory.
class LevelFile : public testing::Test {
protected:
    fs::path dir;
    void SetUp() override
    {
        dir = fresh_temp_dir("tarven-gamemine");
        // Makes the temporary directory the one place load_level searches, so a test sees just the
        // files it wrote.
        Zol_num_dirs = 1;
        std::snprintf(Zol_dirs[0], sizeof Zol_dirs[0], "%s", dir.c_str());
    }
    void TearDown() override
    {
        // The directory list is global; emptied here, it does not point later tests at a removed
        // directory.
        Zol_num_dirs = 0;
        fs::remove_all(dir);
    }
};

// Covers the name handling too. "tiny" gets the extension .LVL, while "TWO.LV2" keeps its own, and
// both are found although the case on disk differs. A missing signature returns 1; damage behind a
// valid signature ends the program.
TEST_F(LevelFile, NoSignatureIsNotALevelAHeaderAloneIsDamageAndLongNamesAssert)
{
    write_file((dir / "TINY.LVL").string(), std::string("LVL"));
    testing::internal::CaptureStdout();
    EXPECT_EQ(load_level("tiny"), 1);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "The file tiny.LVL is not a level (no LVLP signature)\n");
    // The current file name is set even though the load was refused.
    EXPECT_STREQ(Gamesave_current_filename, "tiny.LVL");

    std::vector<uint8_t> b = lw_build(lw_cube_row(2));
    write_file((dir / "two.lv2").string(), b);
    EXPECT_EQ(load_level("TWO.LV2"), 0);
    EXPECT_STREQ(Gamesave_current_filename, "TWO.LV2");
    EXPECT_EQ(Level_file_size, (int)b.size());
    EXPECT_EQ(Level_mine_version, 18);
    EXPECT_EQ(Level_game_version, 41);

    // Exactly the header: the mine block's record lies outside.
    b.resize(20);
    write_file((dir / "HEAD.LVL").string(), b);
    EXPECT_EXIT(
        {
            join_stdout_to_stderr();
            load_level("head");
            std::exit(0);
        },
        testing::ExitedWithCode(1),
        lit_re("Error: The level file is damaged: mine fileinfo (offset 20, 1 records of 144 bytes, file size 20)"));
    // 120 characters is the first length the assertion rejects, since it wants less than 120.
    std::string longname(120, 'a');
    EXPECT_EXIT(
        {
            join_stdout_to_stderr();
            load_level(longname.c_str());
            std::exit(0);
        },
        testing::ExitedWithCode(1), lit_re("Assertion failed: strlen(filename_passed) < 120"));
}

// A file that says it is a level, cut in its header or without a block's
// signature where the header puts the block, is damaged (before anything of
// it is taken).
TEST_F(LevelFile, CutHeaderAndMissingBlockSignaturesAreDamage)
{
    lw_layout lay;
    // Both cut files keep the signature at the start, so they count as damaged levels and not as
    // "not a level". 19 bytes is the longest header that is still incomplete.
    const std::vector<uint8_t> plain = lw_build(lw_cube_row(2), &lay);
    const struct {
        const char *what;
        std::vector<uint8_t> bytes;
        std::string message;
    } cases[] = {
        {"cut to 10 bytes", std::vector<uint8_t>(plain.begin(), plain.begin() + 10),
         "the file ends after 10 bytes, inside its header of 20"},
        {"cut to 19 bytes", std::vector<uint8_t>(plain.begin(), plain.begin() + 19),
         "the file ends after 19 bytes, inside its header of 20"},
        {"mine signature",
         [&] {
             std::vector<uint8_t> b = plain;
             b[lay.mine_info] = 0x85;
             return b;
         }(),
         "the mine block at offset 20 has the signature 0x2885, not 0x2884"},
        {"game signature",
         [&] {
             std::vector<uint8_t> b = plain;
             // The signature 0x6705 is stored as 05 67; clearing the second byte gives the 0x0005
             // of the message.
             b[lay.game_info + 1] = 0;
             return b;
         }(),
         "the game block at offset " + std::to_string(lay.game_info) + " has the signature 0x0005, not 0x6705"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        write_file((dir / "BAD.LVL").string(), c.bytes);
        EXPECT_EXIT(
            {
                join_stdout_to_stderr();
                load_level("bad");
                std::exit(0);
            },
            testing::ExitedWithCode(1), lit_re("Error: The level file is damaged: " + c.message));
    }
    // A game block's signature is not looked for outside the file: the block
    // reader refuses the record.
    std::vector<uint8_t> b = plain;
    // Byte 12 of the header holds the offset of the game block. Ten bytes before the end, its
    // signature would still fit but its fileinfo record does not.
    patch_u32(b, 12, (int32_t)b.size() - 10);
    write_file((dir / "BAD.LVL").string(), b);
    EXPECT_EXIT(
        {
            join_stdout_to_stderr();
            load_level("bad");
            std::exit(0);
        },
        testing::ExitedWithCode(1), lit_re("Error: The level file is damaged: game fileinfo (offset"));
}

// Texture translation.

static void set_game_textures(const std::vector<std::string> &names)
{
    NumTextures = (int)names.size();
    for (size_t i = 0; i < names.size(); i++) {
        // Clears what a longer name from an earlier test left behind the new one.
        std::memset(TmapInfo[i].filename, 0, sizeof TmapInfo[i].filename);
        std::snprintf(TmapInfo[i].filename, sizeof TmapInfo[i].filename, "%s", names[i].c_str());
    }
}

// Translation reads global tables, so each test starts without objects and leaves the texture and
// clip counts at 0. The entries themselves stay, but a count of 0 puts them out of use.
class Textures : public testing::Test {
protected:
    void SetUp() override
    {
        for (object &o : Objects)
            o.type = OBJ_NONE; // the mine's textures alone: no objects of a test before
    }
    void TearDown() override
    {
        NumTextures = 0;
        Num_wall_anims = 0;
    }
};

// Level names 1, 2 and 4 match game textures 1, 2 and 0; "none" and "grate1" have no match.
// Texture 0 stands for no texture on a side, so "door" is translated to 0 and still counts as
// missing where a side uses it.
TEST_F(Textures, NamesMatchWithoutCaseAndExtension)
{
    lw_level L = lw_cube_row(2);
    L.textures = {"none", "ROCK01.bbm", "grate", "grate1", "door"};
    L.segments[0].sides[0].tmap = 1;
    L.segments[0].sides[1].tmap = 3;       // one letter longer than "grate": missing
    L.segments[0].sides[2].tmap2 = 0xC002; // rotated overlay
    L.segments[0].sides[3].tmap2 = 4;      // translates to game texture 0: missing
    L.segments[0].sides[4].tmap = 3;       // missing, but open to segment 1: not counted
    L.segments[1].sides[0].tmap = 9;       // beyond the names
    std::vector<uint8_t> b = lw_build(L);
    ASSERT_EQ(load_mine(b), 0);
    set_game_textures({"door", "rock01", "Grate"});
    testing::internal::CaptureStdout();
    int missing = level_translate_textures(1);
    std::string out = testing::internal::GetCapturedStdout();
    EXPECT_EQ(missing, 3) << out; // none, grate1, door (as an overlay)
    EXPECT_EQ(Level_tmap_xlate[1], 1);
    EXPECT_EQ(Level_tmap_xlate[2], 2);
    EXPECT_EQ(Level_tmap_xlate[3], -1);
    EXPECT_EQ(Level_tmap_xlate[4], 0);
    const segment &s = Segments[0];
    EXPECT_EQ(s.sides[0].tmap_num, 1);
    EXPECT_EQ(s.sides[1].tmap_num, 0);
    // The top two bits of an overlay hold its rotation: 0xC002 is name 2 with the bits 0xC000. The
    // number is translated, 2 to 2, and the bits are put back.
    EXPECT_EQ(s.sides[2].tmap_num2, 0xC002);
    EXPECT_EQ(s.sides[3].tmap_num2, 0);
    EXPECT_EQ(s.flat_sides, 0x3E); // all but side 0
    // Bit 3, for the side whose overlay was asked for but came out as 0. Sides that asked for no
    // overlay are not marked.
    EXPECT_EQ(s.no_overlay_sides, 0x08);
    // Name number 9 has no entry in the level's list, so the side becomes flat, and no line of the
    // report mentions it.
    EXPECT_EQ(Segments[1].flat_sides & 1, 1);
    // Seven uses of name 0: sides 2, 3 and 5 of segment 0 and sides 1 to 4 of segment 1. Side 5 of
    // segment 1 is open to segment 0 and is not counted.
    EXPECT_EQ(out, "Level texture 0 'none' is not in the texture table of the game (used 7 times)\n"
                   "Level texture 3 'grate1' is not in the texture table of the game (used 1 times)\n"
                   "Level texture 4 'door' is not in the texture table of the game (used 1 times)\n"
                   "3 texture names of the level are not in the texture table of the game (3 textures)\n");
}

// Walls 0 and 1 sit on sides 0 and 1 and use clips 1 and 0. The clip with flags 4 supplies the
// base texture, the one with flags 0 the overlay. The missing name is still counted once, even
// though a clip covers one of its sides.
TEST_F(Textures, WallClipShowsItsFirstFrameOnAMissingBase)
{
    lw_level L = lw_cube_row(2);
    L.textures = {"gone"};
    L.segments[0].sides[0].wall_num = 0;
    L.segments[0].sides[1].wall_num = 1;
    L.walls.resize(2);
    L.walls[0].sidenum = 0, L.walls[0].clip_num = 1;
    L.walls[1].sidenum = 1, L.walls[1].clip_num = 0;
    std::vector<uint8_t> b = lw_build(L);
    ASSERT_EQ(load_mine(b), 0);
    // The walls come from the game block, whose offset is at byte 12 of the header. They must be
    // loaded before the translation, which goes from a side's wall to its clip.
    ASSERT_EQ(load_game_data_zol(b.data(), (int32_t)b.size(), read_i32le(&b[12])), 0);
    Num_wall_anims = 2;
    // The clips are global and are changed below, so they are put back at the end for other tests.
    const wclip saved[2] = {WallAnims[0], WallAnims[1]};
    WallAnims[0].flags = 0;
    WallAnims[0].frames[0] = 5;
    WallAnims[0].num_frames = 0;
    WallAnims[1].flags = 4;
    WallAnims[1].frames[0] = 7;
    set_game_textures({"x"});
    EXPECT_EQ(level_translate_textures(0), 1);
    EXPECT_EQ(Segments[0].sides[0].tmap_num, 7);
    EXPECT_EQ(Segments[0].flat_sides & 1, 0);
    EXPECT_EQ(Segments[0].sides[1].tmap_num, 0);
    EXPECT_EQ(Segments[0].flat_sides & 2, 2);
    EXPECT_EQ(Segments[0].sides[1].tmap_num2, 0) << "a clip without frames gives none";
    // A clip of the overlay on a side without one: it animates from its
    // first frame (opening such a door stopped at an assertion).
    WallAnims[0].num_frames = 3;
    // Translation can be run again without reloading the level, because it starts from the file's
    // numbers that the segments keep.
    level_translate_textures(0);
    EXPECT_EQ(Segments[0].sides[1].tmap_num2, 5);
    EXPECT_EQ(Segments[0].no_overlay_sides & 2, 0);
    EXPECT_EQ(Segments[0].flat_sides & 2, 2) << "the base stays flat";
    WallAnims[0] = saved[0];
    WallAnims[1] = saved[1];
}

// With an empty game table one message replaces the list of missing names, and the return value is
// the number of names in use. A level without names gives 0 and no output, although its sides
// still carry texture number 0.
TEST_F(Textures, EmptyGameTableSaysSo)
{
    lw_level L = lw_cube_row(1);
    std::vector<uint8_t> b = lw_build(L);
    ASSERT_EQ(load_mine(b), 0);
    NumTextures = 0;
    testing::internal::CaptureStdout();
    EXPECT_EQ(level_translate_textures(1), 1);
    EXPECT_EQ(testing::internal::GetCapturedStdout(),
              "The texture table of the game is empty. The sides of the level have no texture (1 texture names in "
              "use).\n");
    L.textures.clear();
    b = lw_build(L);
    ASSERT_EQ(load_mine(b), 0);
    set_game_textures({"x"});
    testing::internal::CaptureStdout();
    EXPECT_EQ(level_translate_textures(1), 0);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
}

// Checks both limits at the edge: 20 makers load and the 21st, in segment 20, is refused.
TEST(MineBlock, MoreRobotMakersOrStationsThanALevelCanHaveAreDamage)
{
    lw_level L = lw_cube_row(21);
    for (lw_segment &s : L.segments)
        s.special = 4;
    std::vector<uint8_t> b = lw_build(L);
    EXPECT_EXIT(
        {
            join_stdout_to_stderr();
            load_mine(b);
            std::exit(0);
        },
        testing::ExitedWithCode(1),
        lit_re("Error: The level file is damaged: segment 20 is a robot maker beyond the 20 a level can have"));
    L.segments.resize(20);
    // Segment 19 led to segment 20 through side 4. Since that segment is gone, the link must be
    // closed or the child number would be refused. Twenty cubes need 4 * 21 = 84 vertices.
    L.segments[19].children[4] = -1;
    L.vertices.resize(84);
    b = lw_build(L);
    ASSERT_EQ(load_mine(b), 0);
    EXPECT_EQ(Num_robot_centers, 20);
    EXPECT_EQ(Segments[19].matcen_num, 19);

    // With the stations full too, the station count is the one refused.
    L = lw_cube_row(51);
    // Thirty plain stations and 21 makers make 51 stations, so segment 50 breaks both limits at
    // once: it is the 51st station and the 21st maker. The message shows which check comes first.
    for (int i = 0; i < 51; i++)
        L.segments[i].special = i < 30 ? 1 : 4;
    b = lw_build(L);
    EXPECT_EXIT(
        {
            join_stdout_to_stderr();
            load_mine(b);
            std::exit(0);
        },
        testing::ExitedWithCode(1),
        lit_re("Error: The level file is damaged: segment 50 is a station beyond the 50 a level can have"));
}
