// The engine's saved games on the fixture's first level: python3's struct
// checks the layout, a save restored and saved again is equal byte for
// byte, damaged files and saves of levels outside the mission or of
// another level are refused with the game unchanged, and a save restores
// over any level or none.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <unistd.h>
#include <vector>

#include "engine/base/datafiles.h"
#include "engine/base/text.h"
#include "engine/data/polyobj.h"
#include "engine/data/tblengine.h"
#include "engine/data/tblrpg.h"
#include "engine/data/texmerge.h"
#include "engine/game/game.h"
#include "engine/game/gamecntl.h"
#include "engine/game/gameseq.h"
#include "engine/game/mission.h"
#include "engine/game/player.h"
#include "engine/base/safewrite.h"
#include "engine/game/state.h"
#include "engine/gameplay/ai.h"
#include "engine/gameplay/aiinit.h"
#include "engine/gameplay/aipath.h"
#include "engine/gameplay/wall.h"
#include "engine/world/object.h"
#include "engine/world/segment.h"
#include "tests/support/setups/args_setup.h"
#include "tests/support/guards/call_record.h"
#include "tests/support/guards/log_capture.h"
#include "tests/support/guards/data_dirs.h"
#include "tests/support/writers/bytes.h"
#include "tests/support/setups/fixture_game.h"
#include "tests/support/setups/gr_fake.h"
#include "tests/support/writers/mission_writer.h"

namespace {
// Each test runs in its own temporary directory with the fixture level started and some state set
// that differs from zero, so bare names such as PILOT.sg0 land there and go with it. Most tests
// take a snapshot with now(), damage a copy at an offset found by parts_of, object_at or sides_at,
// hand the copy to the restore and compare a new snapshot with the first one.
class SavedGame : public testing::Test {
protected:
    DataDirs dirs; // the fixture's folder only while the test runs
    void SetUp() override
    {
        // Kept so that TearDown can leave the temporary directory before removing it.
        ASSERT_TRUE(getcwd(old_dir, sizeof old_dir));
        char tmpl[] = "/tmp/tarven-sg-XXXXXX";
        ASSERT_TRUE(mkdtemp(tmpl));
        dir = tmpl;
        ASSERT_EQ(chdir(dir.c_str()), 0);
        fixture_game_start();
        std::snprintf(Players[Player_num].pilot_name, sizeof Players[Player_num].pilot_name, "PILOT");
        // A robot with a path, an open door and some AI state to carry.
        for (int i = 0; i <= Highest_object_index; i++)
            if (Objects[i].control_type == CT_AI) {
                // The path is the two entries Point_segs[0] and Point_segs[1]. The test of damaged
                // object records finds this same object, the first with CT_AI, and relies on the
                // length: a cursor of 2 is the first one past a path of 2 points.
                Objects[i].ctype.ai_info.path_first = 0;
                Objects[i].ctype.ai_info.path_length = 2;
                Point_segs[0].segnum = 1;
                Point_segs[1].segnum = 2;
                Ai_local_info[i].mode = AIM_FOLLOW_PATH;
                break;
            }
        // The Python check looks for both values in the file: 17 as it stands and the time as
        // fixed point, 1234 * 65536 = 80871424.
        Overall_agitation = 17;
        GameTime = 1234 * F1_0;
        // Opening a door gives the doors' part a record to carry and the damage test one to edit.
        // A level without walls skips this, as Walls[0] would then name nothing.
        if (Num_walls > 0)
            wall_open_door(&Segments[Walls[0].segnum], Walls[0].sidenum);
    }
    void TearDown() override
    {
        // Reset here as well as in the test that sets it, so that a test ending early does not
        // leave writes failing for the next one.
        Safe_write_fail_at = -1;
        Num_open_doors = 0; // the doors moving on the fixture level go with it
        ASSERT_EQ(chdir(old_dir), 0);
        std::error_code ec;
        // The overload with an error code does not throw on a file system error, so a directory
        // that cannot be removed does not fail the test.
        std::filesystem::remove_all(dir, ec);
        set_args({});
    }
    // A snapshot of the running game in the bytes of a saved game. The description is fixed
    // because it is part of those bytes: two snapshots can then be compared whole, and a
    // difference means that the state changed.
    std::vector<uint8_t> now() { return state_bytes("now", 0, nullptr); }
    // Offsets of the level state's parts in a saved game.
    struct parts {
        // Each offset points at a part's 32-bit count, and the records start 4 bytes after it.
        size_t objects, walls, doors, triggers;
    };
    // Walks the parts in file order, since each one starts where the records of the one before
    // end. With 10 objects and the head of 5183 bytes that the Python check uses, the walls start
    // at 5183 + 4 + 264 * 10 = 7827. The counts are used unchecked, so this takes an undamaged
    // save: offsets have to be worked out before a count is overwritten.
    parts parts_of(const std::vector<uint8_t> &b)
    {
        parts p;
        // Puts the number together byte by byte, lowest first, so the result depends neither on
        // the alignment of the offset nor on the byte order of the machine.
        auto i32 = [&](size_t at) { return (int32_t)(b[at] | b[at + 1] << 8 | b[at + 2] << 16 | b[at + 3] << 24); };
        p.objects = STATE_HEAD_SIZE;
        p.walls = p.objects + 4 + 264 * (size_t)i32(p.objects);
        p.doors = p.walls + 4 + 24 * (size_t)i32(p.walls);
        p.triggers = p.doors + 4 + 16 * (size_t)i32(p.doors);
        return p;
    }
    // Offset of object i's record, and of the sides, in a saved game.
    size_t object_at(const std::vector<uint8_t> &b, int i) { return parts_of(b).objects + 4 + 264 * (size_t)i; }
    // The sides follow the triggers, whose records are 54 bytes long. They have no count of their
    // own: there are six sides of 6 bytes for each segment of the level.
    size_t sides_at(const std::vector<uint8_t> &b)
    {
        parts p = parts_of(b);
        int32_t n = (int32_t)(b[p.triggers] | b[p.triggers + 1] << 8 | b[p.triggers + 2] << 16 |
                              b[p.triggers + 3] << 24);
        return p.triggers + 4 + 54 * (size_t)n;
    }
    // Writes the lowest width bytes of v, lowest first, and leaves the bytes after them alone. A
    // value of -1 with width 2 becomes FF FF, and 500 becomes F4 01.
    static void put(std::vector<uint8_t> &b, size_t at, int32_t v, int width)
    {
        for (int i = 0; i < width; i++)
            b[at + (size_t)i] = (uint8_t)(v >> (8 * i));
    }
    // The lowest numbered object that passes the test, or -1. Callers require a result above 0,
    // which rules out both a missing object and object 0, the player.
    int first(bool (*is)(const object &))
    {
        for (int i = 0; i <= Highest_object_index; i++)
            if (is(Objects[i]))
                return i;
        return -1;
    }
    std::string dir;
    char old_dir[4096];
};

// Offsets in an object record of a saved game.
enum : size_t {
    // These count from the start of one 264-byte record, so they are added to object_at. The width
    // of a field is not kept here, and each edit has to give the right one or it spills into the
    // next field.
    REC_TYPE = 4,
    REC_ID = 5,
    REC_CONTROL = 10,
    REC_MOVEMENT = 11,
    REC_RENDER = 12,
    REC_FLAGS = 13,
    REC_ATTACHED = 16,
    REC_VELOCITY = 94,
    REC_BRAKES = 126,
    REC_SPAWN_AT = 158,
    REC_DELETE_TIME = 162,
    REC_DELETE_TARGET = 166,
    REC_ATTACH_PARENT = 168,
    REC_PREV_ATTACH = 170,
    // The same offset as REC_PREV_ATTACH: these bytes mean one thing in the record of an explosion
    // and another in that of a creature, so the kind of the object decides which name applies.
    REC_SHELTER = 170,
    REC_PATH_CURSOR = 176,
    REC_THREAT = 186,
    REC_MODEL = 188,
    REC_HIDDEN = 252
};
// The player's object number in the head.
constexpr size_t PLAYER_OBJNUM_AT = 5053 + CALLSIGN_LEN + 1 + 6 + 1;
// A field of a record changed, and the fault the restore names.
struct record_edit {
    const char *what;
    // The object whose record is edited, or -1 when the offset counts from the start of the file.
    int object;
    size_t at;
    int32_t value;
    int width;
    // Left empty in a row that needs a second edit. The loop then makes that edit and fills in the
    // text.
    std::string fault;
};
} // namespace

TEST_F(SavedGame, TheLayoutIsAsPythonReadsIt)
{
    ASSERT_EQ(state_save_all_sub("PILOT.sg3", "first save", 0), 1);
    // The script repeats the layout with plain numbers instead of the engine's constants, so a
    // change of a size on the C++ side shows up here. Like parts_of it steps from count to count,
    // and its last assertion ties the end of the file to the position it reached, which catches
    // bytes added or lost on the way.
    std::string code = "import struct\n"
                       "b=open(\"PILOT.sg3\",\"rb\").read()\n"
                       "assert b[:4]==b\"QGSS\" and struct.unpack_from(\"<i\",b,4)[0]==7\n"
                       "assert b[8:18]==b\"first save\"\n"
                       "assert struct.unpack_from(\"<i\",b,5028)[0]==0\n"
                       "assert struct.unpack_from(\"<iii\",b,5041)[2]==1234*65536\n"
                       "o=5183; n=struct.unpack_from(\"<i\",b,o)[0]; w=o+4+264*n\n"
                       "nw=struct.unpack_from(\"<i\",b,w)[0]; d=w+4+24*nw\n"
                       "nd=struct.unpack_from(\"<i\",b,d)[0]; t=d+4+16*nd\n"
                       "nt=struct.unpack_from(\"<i\",b,t)[0]; s=t+4+54*nt\n"
                       "ns=struct.unpack_from(\"<i\",b,s+6*6*" +
                       std::to_string(Highest_segment_index + 1) + "+8)[0]; c=s+6*6*" +
                       std::to_string(Highest_segment_index + 1) +
                       "+12+16*ns+42\n"
                       "nf=struct.unpack_from(\"<i\",b,c)[0]; a=c+4+40*nf+20\n"
                       "assert struct.unpack_from(\"<i\",b,a+4)[0]==17\n"
                       "assert len(b)==a+187388+900+24, (len(b), a)\n";
    // The shell gets the script between single quotes, so the script itself must not contain one.
    // An assertion that fails makes python3 exit with a status other than 0.
    EXPECT_EQ(std::system(("python3 -c '" + code + "'").c_str()), 0);
}

TEST_F(SavedGame, ASaveRestoredAndSavedAgainIsEqualByteForByte)
{
    ASSERT_EQ(state_save_all_sub("PILOT.sg0", "round", 0), 1);
    std::vector<uint8_t> first = read_file("PILOT.sg0");
    // Cleared so that a restore that reports success and changes nothing is caught.
    Overall_agitation = 0;
    GameTime = 0;
    ASSERT_EQ(state_restore_all_sub("PILOT.sg0", 0), 1);
    EXPECT_EQ(Overall_agitation, 17);
    // The description has to be the same as in the first save, because it is stored in the file
    // and would make the two differ.
    ASSERT_EQ(state_save_all_sub("PILOT.sg1", "round", 0), 1);
    EXPECT_EQ(read_file("PILOT.sg1"), first);
}

TEST_F(SavedGame, DamagedFilesAreRefusedWithTheGameUnchanged)
{
    std::vector<uint8_t> good = now();
    parts p = parts_of(good);
    auto put = [](std::vector<uint8_t> &b, size_t at, int32_t v, int width) {
        for (int i = 0; i < width; i++)
            b[at + (size_t)i] = (uint8_t)(v >> (8 * i));
    };
    struct bad {
        const char *what;
        size_t at;
        int32_t value;
        int width;
    };
    // The offsets reach the first record of each part: p.objects + 4 + 14 is the segment of object
    // 0, two bytes wide. The signature is written as a little-endian number, so adding 1 changes
    // its first letter from Q to R.
    std::vector<bad> cases = {
        {"signature", 0, 0x53534751 + 1, 4},
        {"version 5", 4, 5, 4},
        {"a segment beyond the level", p.objects + 4 + 14, Highest_segment_index + 1, 2},
        {"a wall count of -1", p.walls, -1, 4},
    };
    // These two rows need a record to damage. The size check below fails if either is missing,
    // since four rows and one more make 5 and not 6.
    if (Num_open_doors > 0)
        cases.push_back({"a door naming wall 300", p.doors + 4 + 4, 300, 2});
    if (Num_triggers > 0)
        cases.push_back({"a trigger of 11 links", p.triggers + 4 + 12, 11, 2});
    EXPECT_GT(cases.size(), 5u) << "the fixture level has a door and a trigger";
    for (const bad &c : cases) {
        // A fresh copy for each row, so that a refusal can come from this row's damage alone.
        std::vector<uint8_t> b = good;
        put(b, c.at, c.value, c.width);
        // The check without a restore and the restore itself both have to refuse the bytes.
        EXPECT_EQ(state_check_bytes(b.data(), (int64_t)b.size()), 0) << c.what;
        EXPECT_EQ(state_restore_bytes(b.data(), (int64_t)b.size(), 0, "PILOT.sg9"), 0) << c.what;
        EXPECT_EQ(now(), good) << c.what;
    }
    // This case goes through a file, unlike the rows above. The file ends with blocks of 900 and
    // 24 bytes, so losing 30 takes the last block and 6 bytes of the one before.
    write_file("PILOT.sg2", std::vector<uint8_t>(good.begin(), good.end() - 30));
    EXPECT_EQ(state_restore_all_sub("PILOT.sg2", 0), 0) << "a truncated file";
    EXPECT_EQ(now(), good);
}

TEST_F(SavedGame, ItsLevelsAreCheckedAgainstTheMissionAndTheLevelBeforeAnythingChanges)
{
    // The restore loads the fixture's mission: 33 levels and one secret
    // level; the save is of level 1.
    std::vector<uint8_t> good = now();
    // Set only while the snapshot between levels is taken, then cleared so that the comparisons
    // with good still hold.
    Next_level_num = 2;
    std::vector<uint8_t> between = state_bytes("between", 1, nullptr);
    Next_level_num = 0;
    // Takes the bytes by value, so good and between stay as they are. The two level numbers are
    // neighbours, at 5041 and 5045.
    auto with_levels = [](std::vector<uint8_t> b, int32_t current, int32_t next) {
        for (int i = 0; i < 4; i++) {
            b[5041 + (size_t)i] = (uint8_t)(current >> (8 * i));
            b[5045 + (size_t)i] = (uint8_t)(next >> (8 * i));
        }
        return b;
    };
    // With 33 levels and one secret level, 34 and -2 are the first numbers outside on either side.
    // Level 3 is inside the mission, so the last row passes that check and is refused because the
    // state does not fit the level's own file.
    struct row {
        const char *what;
        std::vector<uint8_t> bytes;
        const char *fault;
    } rows[] = {
        {"level 0", with_levels(good, 0, 0), "it names the level 0, which its mission does not have"},
        {"past the last level", with_levels(good, 34, 0), "it names the level 34, which its mission does not have"},
        {"past the secret levels", with_levels(good, -2, 0), "it names the level -2, which its mission does not have"},
        {"a next level past the mission", with_levels(good, 1, 40),
         "it names the level 40, which its mission does not have"},
        {"between levels, going on past the mission", with_levels(between, 1, 99),
         "it names the level 99, which its mission does not have"},
        {"a state of level 1 named level 3", with_levels(good, 3, 0),
         "its level state does not fit the level DOORS.LVL"},
    };
    for (const row &r : rows) {
        EXPECT_EQ(state_restore_bytes(r.bytes.data(), (int64_t)r.bytes.size(), 0, "PILOT.sg5"), 0) << r.what;
        EXPECT_EQ(std::string(State_error), std::string("The saved game PILOT.sg5 is damaged: ") + r.fault) << r.what;
        // The level number is checked apart from the snapshot, so a failure says at once whether
        // the level was changed.
        EXPECT_EQ(Current_level_num, 1) << r.what;
        EXPECT_EQ(now(), good) << r.what;
    }
}

TEST_F(SavedGame, ItRestoresOverAnotherLevelOrNoneAndBetweenLevelsStartsTheNextOne)
{
    std::vector<uint8_t> good = now();
    // Another level is in memory now, so the restore has to bring level 1 back before the
    // snapshots can agree.
    StartNewGame(2);
    ASSERT_NE(Highest_segment_index + 1, 0);
    ASSERT_EQ(state_restore_bytes(good.data(), (int64_t)good.size(), 0, "PILOT.sg6"), 1) << State_error;
    EXPECT_EQ(Current_level_num, 1);
    EXPECT_EQ(now(), good);
    // As at the menu of a fresh start: no level in memory.
    Highest_segment_index = -1;
    // Both indexes are the highest one in use, so -1 means no segments and no objects.
    Highest_object_index = -1;
    ASSERT_EQ(state_restore_bytes(good.data(), (int64_t)good.size(), 0, "PILOT.sg6"), 1) << State_error;
    EXPECT_EQ(now(), good);
    Next_level_num = 2;
    // Taken while level 1 is still the current one, with 2 as the level to go on to. The restore
    // has to follow the second number, not the first.
    std::vector<uint8_t> between = state_bytes("between", 1, nullptr);
    ASSERT_EQ(state_restore_bytes(between.data(), (int64_t)between.size(), 0, "PILOT.sg7"), 1) << State_error;
    EXPECT_EQ(Current_level_num, 2) << "the level played is the next one";
    EXPECT_EQ(Players[Player_num].level, 2);
    EXPECT_STREQ(Players[Player_num].pilot_name, "PILOT");
}

// A save that fails as a full disk or a file in the way fails it shows the
// save failure text, logs the reason and keeps the older save whole.
TEST_F(SavedGame, AFailedWriteShowsTheMessageAndKeepsTheOldSlot)
{
    ASSERT_EQ(state_save_all_sub("PILOT.sg4", "old", 0), 1);
    std::vector<uint8_t> old = read_file("PILOT.sg4");
    // One row sets one kind of failure. The values that leave a kind out are -1 for the byte
    // position and 0 for the two call numbers.
    struct fault {
        const char *what;
        long cut_at;
        int call, rename;
    } faults[] = {
        {"a write cut short", 6000, 0, 0}, {"the first write failing", -1, 1, 0}, {"the rename failing", -1, 0, 1}};
    // The sink and the text are shared with the other tests, so both are put back after the loop.
    auto sink = Zol_log_sink;
    Zol_log_sink = test_log_sink;
    const char *text = Text_string[800];
    // A known text makes the recorded message box comparable whatever strings are loaded.
    Text_string[800] = "The game could not be saved";
    for (const fault &f : faults) {
        SCOPED_TRACE(f.what);
        Test_log.clear();
        CallRecord rec;
        // The switches are set just before the save and cleared right after it. The first row cuts
        // at 6000, beyond the 5183-byte head, so part of the file has been written when it fails.
        Safe_write_fail_at = f.cut_at;
        Safe_write_fail_call = f.call;
        Safe_write_fail_rename_call = f.rename;
        EXPECT_EQ(state_save_all_sub("PILOT.sg4", "new", 0), 0);
        Safe_write_fail_at = -1;
        Safe_write_fail_call = Safe_write_fail_rename_call = 0;
        EXPECT_EQ(read_file("PILOT.sg4"), old);
        // The temporary file beside the slot has to be gone too, not just the slot unharmed.
        EXPECT_NE(access("PILOT.sg4.tmp", F_OK), 0);
        // Comparing the whole list also proves that the box was shown once.
        EXPECT_EQ(rec.of("nm_messagebox"), std::vector<std::string>{"|The game could not be saved"});
        EXPECT_TRUE(test_logged_prefix("State: the game could not be saved into PILOT.sg4: ")) << Test_log.size();
    }
    Zol_log_sink = sink;
    Text_string[800] = text;
}

TEST_F(SavedGame, DamagedObjectRecordsAreRefusedWithTheirFaultBeforeAnythingChanges)
{
    int r = first([](const object &o) { return o.control_type == CT_AI; });
    ASSERT_GT(r, 0);
    // An explosion riding on the creature, as one does after a hit.
    int e = obj_create(OBJ_FIREBALL, 0, Objects[r].segnum, &Objects[r].pos, nullptr, F1_0, CT_EXPLOSION, MT_NONE,
                       RT_FIREBALL);
    ASSERT_GT(e, 0);
    Objects[e].lifeleft = 2 * F1_0;
    // With -1 in both times the explosion has nothing to spawn or remove. The rows below that need
    // such a time write it into the copy.
    Objects[e].ctype.expl_info.spawn_at = Objects[e].ctype.expl_info.delete_time = -1;
    obj_attach(&Objects[r], &Objects[e]);
    int other = first(
        [](const object &o) { return o.type != OBJ_NONE && o.type != OBJ_PLAYER && o.type != OBJ_ROBOT; });
    ASSERT_GT(other, 0);
    std::vector<uint8_t> good = now();
    // The undamaged bytes have to be accepted first. Otherwise each row below could be refused
    // because of the attached explosion and not because of its own edit.
    ASSERT_EQ(state_restore_bytes(good.data(), (int64_t)good.size(), 0, "PILOT.sg8"), 1) << State_error;
    ASSERT_EQ(now(), good) << "the chain of a valid save comes back as it was";

    // The messages carry object numbers that depend on the fixture level, so the expected texts
    // are built from them.
    std::string R = std::to_string(r), E = std::to_string(e), segments = std::to_string(Highest_segment_index + 1);
    // The chain has two ends, and the rows break each in turn: the creature's record names its
    // first explosion, and the explosion names what comes before it. Writing 0 there is sure to be
    // wrong because r is above 0. The limits are tested at their edge where they are known: with
    // 800 objects the highest number is 799, so a threat of 800 is refused.
    std::vector<record_edit> rows = {
        {"object 0 a creature", 0, REC_TYPE, OBJ_ROBOT, 1, "object 0 is not the player"},
        {"a kind the game does not have", r, REC_TYPE, 200, 1, "object " + R + " is of the type 200 (19 types)"},
        {"a morph's control", r, REC_CONTROL, CT_MORPH, 1,
         "object " + R + " has the control type 11, which a saved game does not have"},
        {"movement type 2", r, REC_MOVEMENT, 2, 1,
         "object " + R + " has the movement type 2, which a saved game does not have"},
        {"drawing type 9", r, REC_RENDER, 9, 1,
         "object " + R + " has the drawing type 9, which a saved game does not have"},
        {"an attached creature", r, REC_FLAGS, OF_ATTACHED, 1,
         "object " + R + " is attached to object -1, which is not a live object"},
        {"a creature carrying object 500", r, REC_ATTACHED, 500, 2,
         "object " + R + " carries object 500, which is not an explosion attached to it"},
        {"a chain that does not point back", e, REC_PREV_ATTACH, 0, 2,
         "object " + R + " carries object " + E + ", which is not an explosion attached to it"},
        {"a carrier that does not carry", r, REC_ATTACHED, -1, 2,
         "object " + E + " is attached to object " + R + ", whose chain does not lead to it"},
        {"an explosion removed before its target", e, REC_FLAGS, OF_ATTACHED | OF_SHOULD_BE_DEAD, 1, ""},
        {"an explosion to blow up an item", e, REC_DELETE_TARGET, other, 2,
         "object " + E + " is to blow up object " + std::to_string(other) +
             ", which is not a live creature, scenery, reactor or player"},
        {"an explosion to blow up object 900", e, REC_DELETE_TARGET, 900, 2,
         "object " + E + " names the object 900, past the 800 the game can have"},
        {"a shelter beyond the level", r, REC_SHELTER, 3000, 2,
         "object " + R + " names the segment 3000 (" + segments + " segments)"},
        {"a threat past the objects", r, REC_THREAT, 800, 2,
         "object " + R + " names the object 800, past the 800 the game can have"},
        {"a cursor past its path", r, REC_PATH_CURSOR, 2, 2, "object " + R + " is at point 2 of a path of 2 points"},
        {"the player as object 3", -1, PLAYER_OBJNUM_AT, 3, 4, "its player is object 3, not object 0"},
    };
    for (record_edit &row : rows) {
        std::vector<uint8_t> b = good;
        // The row for the player's object number has no object, so its offset is used as it is.
        size_t at = row.object >= 0 ? object_at(b, row.object) + row.at : row.at;
        put(b, at, row.value, row.width);
        // The flag alone is not the fault meant here. The removal time of 1.0 falls within the
        // explosion's remaining life of 2.0.
        if (row.fault.empty()) { // the flags and the removal time together
            put(b, object_at(b, e) + REC_DELETE_TIME, F1_0, 4);
            row.fault = "object " + E + " is an explosion to be removed that still has an object to remove";
        }
        // The rows that name an object to blow up also replace the spawn time of -1 with 0.
        if (row.at == REC_DELETE_TARGET)
            put(b, object_at(b, e) + REC_SPAWN_AT, 0, 4);
        EXPECT_EQ(state_restore_bytes(b.data(), (int64_t)b.size(), 0, "PILOT.sg5"), 0) << row.what;
        // The text ends with the fault. A refusal that comes after the level was loaded adds that
        // the game is back at the menu, so this comparison also shows how early the damage was
        // found.
        EXPECT_EQ(std::string(State_error), "The saved game PILOT.sg5 is damaged: " + row.fault) << row.what;
        EXPECT_EQ(now(), good) << row.what;
    }
}

TEST_F(SavedGame, RecordsThatDoNotFitTheLoadedTablesLeaveTheGameAtTheMenu)
{
    // Taken once, before the first restore. A refusal here ends the game, so neither the objects
    // nor a later snapshot could serve the next row.
    std::vector<uint8_t> good = now();
    int r = first([](const object &o) { return o.type == OBJ_ROBOT; });
    int d = first([](const object &o) { return o.type == OBJ_DRESSING && o.render_type == RT_POLYOBJ; });
    ASSERT_GT(r, 0);
    ASSERT_GT(d, 0);
    int door = -1;
    for (int i = 0; i < Num_walls && door < 0; i++)
        if (Walls[i].type == WALL_DOOR)
            door = i;
    ASSERT_GE(door, 0) << "the fixture level has a door";
    std::string R = std::to_string(r), D = std::to_string(d);
    // These values are well formed and fail against the tables. The clip is the byte at 20 in the
    // door's 24-byte wall record, and the texture is two bytes at 2 in the first side's record.
    std::vector<record_edit> rows = {
        {"a creature type past the tables", r, REC_ID, 99, 1,
         "object " + R + " is a creature of type 99 (" + std::to_string(N_robot_types) + " types)"},
        {"a model past the tables", d, REC_MODEL, 999, 4,
         "object " + D + " is drawn with the model 999 (" + std::to_string(N_polygon_models) + " models)"},
        {"a door without its clip", -1, parts_of(good).walls + 4 + 24 * (size_t)door + 20, 100, 1,
         "wall " + std::to_string(door) + " is a door with the wall clip 100 (" + std::to_string(Num_wall_anims) +
             " clips)"},
        {"a side of texture 30000", -1, sides_at(good) + 2, 30000, 2,
         "side 0 of segment 0 shows the texture 30000 (" + std::to_string(NumTextures) + " textures)"},
    };
    for (const record_edit &row : rows) {
        std::vector<uint8_t> b = good;
        put(b, row.object >= 0 ? object_at(b, row.object) + row.at : row.at, row.value, row.width);
        // Set again for each row, since the row before has left the mode at the menu and the check
        // below would pass without the restore doing anything.
        Function_mode = FMODE_GAME;
        EXPECT_EQ(state_restore_bytes(b.data(), (int64_t)b.size(), 0, "PILOT.sg5"), 0) << row.what;
        EXPECT_EQ(std::string(State_error),
                  "The saved game PILOT.sg5 is damaged: " + row.fault + ", and the game is back at the menu")
            << row.what;
        EXPECT_EQ(Function_mode, FMODE_MENU) << row.what;
        // The game is marked as over as well, so nothing goes on playing a half restored level.
        EXPECT_EQ(Game_mode, GM_GAME_OVER) << row.what;
    }
}

TEST_F(SavedGame, WhatTheDrawingAndThePhysicsDoNotTakeIsFittedAsInALevelFile)
{
    int r = first([](const object &o) { return o.type == OBJ_ROBOT && o.movement_type == MT_PHYSICS; });
    int d = first([](const object &o) { return o.type == OBJ_DRESSING && o.render_type == RT_POLYOBJ; });
    ASSERT_GT(r, 0);
    ASSERT_GT(d, 0);
    // Three edits share one copy because the restore has to accept them all and put each value
    // right.
    std::vector<uint8_t> b = now();
    put(b, object_at(b, r) + REC_BRAKES, F1_0, 4);
    put(b, object_at(b, d) + REC_RENDER, RT_MORPH, 1);
    put(b, object_at(b, d) + REC_HIDDEN, 0x7FFFFFFF, 4);
    ASSERT_EQ(state_restore_bytes(b.data(), (int64_t)b.size(), 0, "PILOT.sg5"), 1) << State_error;
    EXPECT_EQ(Objects[r].mtype.phys_info.brakes, 0);
    EXPECT_EQ(Objects[d].render_type, RT_POLYOBJ) << "a morph without its record is drawn whole";
    // The mask keeps one bit for each part of the model: with 3 parts, 0x7FFFFFFF is cut down to
    // binary 111, which is 7. The shift is valid for fewer than 32 parts.
    int n = Polygon_models[Objects[d].rtype.pobj_info.model_num].n_models;
    EXPECT_EQ(Objects[d].rtype.pobj_info.hidden_submodels, (int32_t)((1u << n) - 1));
}
