// The engine's saved games on the fixture's first level: python3's struct
// checks the layout, a save restored and saved again is equal byte for
// byte, damaged files and saves of levels outside the mission or of
// another level are refused with the game unchanged, and a save restores
// over any level or none.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <unistd.h>
#include <vector>

#include "engine/base/zolfile.h"
#include "engine/data/texmerge.h"
#include "engine/game/game.h"
#include "engine/game/gamecntl.h"
#include "engine/game/gameseq.h"
#include "engine/game/mission.h"
#include "engine/game/player.h"
#include "engine/game/safewrite.h"
#include "engine/game/state.h"
#include "engine/gameplay/ai.h"
#include "engine/gameplay/aiinit.h"
#include "engine/gameplay/aipath.h"
#include "engine/gameplay/wall.h"
#include "engine/world/object.h"
#include "engine/world/segment.h"
#include "tests/support/args_setup.h"
#include "tests/support/bytes.h"
#include "tests/support/fixture_game.h"
#include "tests/support/gr_fake.h"
#include "tests/support/mission_writer.h"

namespace {
// Runs the saved-game code on a started fixture game, inside a temporary directory that takes the
// slot files. SetUp puts recognisable values into the global game state, and the tests then save
// it to a file or to a byte vector, damage or replace it, and restore it. Whether the game changed
// is judged by taking its full saved image again with now() and comparing it with an earlier one,
// so any saved field that differs shows up. TearDown undoes the directory change, the write
// failure setting and the arguments, which outlive a test.
class SavedGame : public testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(getcwd(old_dir, sizeof old_dir));
        // mkdtemp overwrites the six X characters in place, so the template has to be a writable
        // array and not a string literal.
        char tmpl[] = "/tmp/tarven-sg-XXXXXX";
        ASSERT_TRUE(mkdtemp(tmpl));
        dir = tmpl;
        ASSERT_EQ(chdir(dir.c_str()), 0);
        fixture_game_start();
        std::snprintf(Players[Player_num].pilot_name, sizeof Players[Player_num].pilot_name, "PILOT");
        // A robot with a path, an open door and some AI state to carry.
        for (int i = 0; i <= Highest_object_index; i++)
            if (Objects[i].control_type == CT_AI) {
                // The first AI robot found gets a path of two points, Point_segs[0] and [1],
                // leading through segments 1 and 2. The break keeps other robots from claiming the
                // same points.
                Objects[i].ctype.ai_info.path_first = 0;
                Objects[i].ctype.ai_info.path_length = 2;
                Point_segs[0].segnum = 1;
                Point_segs[1].segnum = 2;
                Ai_local_info[i].mode = AIM_FOLLOW_PATH;
                break;
            }
        // The layout test looks for this 17 and for the 1234 seconds below at fixed places in the
        // file.
        Overall_agitation = 17;
        GameTime = 1234 * F1_0;
        if (Num_walls > 0)
            wall_open_door(&Segments[Walls[0].segnum], Walls[0].sidenum);
    }
    void TearDown() override
    {
        // Put back first, since a failing ASSERT_EQ on the next line would return before anything
        // below it runs.
        Safe_write_fail_at = -1;
        // The process leaves the temporary directory before it is deleted.
        ASSERT_EQ(chdir(old_dir), 0);
        std::system(("rm -rf " + dir).c_str());
        set_args({});
    }
    // The description is part of the image, so a constant one is needed for two calls to compare
    // equal when nothing has changed.
    std::vector<uint8_t> now() { return state_bytes("now", 0, nullptr); }
    // Offsets of the level state's parts in a saved game.
    struct parts {
        size_t objects, walls, doors, triggers;
    };
    // Walks the count-prefixed tables: each begins with a 4-byte little-endian count, followed by
    // records of 264 bytes for objects, 24 for walls and 16 for doors. With 10 objects, for
    // example, the walls start 4 + 2640 bytes after the objects. The counts are used unchecked, so
    // b has to be an intact save.
    parts parts_of(const std::vector<uint8_t> &b)
    {
        parts p;
        auto i32 = [&](size_t at) { return (int32_t)(b[at] | b[at + 1] << 8 | b[at + 2] << 16 | b[at + 3] << 24); };
        p.objects = STATE_HEAD_SIZE;
        p.walls = p.objects + 4 + 264 * (size_t)i32(p.objects);
        p.doors = p.walls + 4 + 24 * (size_t)i32(p.walls);
        p.triggers = p.doors + 4 + 16 * (size_t)i32(p.doors);
        return p;
    }
    std::string dir;
    char old_dir[4096];
};
} // namespace

TEST_F(SavedGame, TheLayoutIsAsPythonReadsIt)
{
    ASSERT_EQ(state_save_all_sub("PILOT.sg3", "first save", 0), 1);
    // The offsets are written out as numbers instead of taken from the engine's constants, so a
    // changed constant cannot hide a changed layout. The script goes to the shell in single quotes
    // and may therefore contain none itself. Its last assertion fixes the total length, so one
    // byte too many or too few fails too.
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
                       std::to_string(Highest_segment_index + 1) +
                       "+8)[0]; c=s+6*6*" + std::to_string(Highest_segment_index + 1) +
                       "+12+16*ns+42\n"
                       "nf=struct.unpack_from(\"<i\",b,c)[0]; a=c+4+40*nf+20\n"
                       "assert struct.unpack_from(\"<i\",b,a+4)[0]==17\n"
                       "assert len(b)==a+187388+900+24, (len(b), a)\n";
    EXPECT_EQ(std::system(("python3 -c '" + code + "'").c_str()), 0);
}

TEST_F(SavedGame, ASaveRestoredAndSavedAgainIsEqualByteForByte)
{
    ASSERT_EQ(state_save_all_sub("PILOT.sg0", "round", 0), 1);
    std::vector<uint8_t> first = read_file("PILOT.sg0");
    // Changed after the save, so that finding 17 again proves the restore wrote it and it was not
    // merely left over.
    Overall_agitation = 0;
    GameTime = 0;
    ASSERT_EQ(state_restore_all_sub("PILOT.sg0", 0), 1);
    EXPECT_EQ(Overall_agitation, 17);
    // Uses the same description as the first save; another text would make the files differ.
    ASSERT_EQ(state_save_all_sub("PILOT.sg1", "round", 0), 1);
    EXPECT_EQ(read_file("PILOT.sg1"), first);
}

TEST_F(SavedGame, DamagedFilesAreRefusedWithTheGameUnchanged)
{
    std::vector<uint8_t> good = now();
    parts p = parts_of(good);
    // Writes the low width bytes of v, lowest first: 300 in two bytes becomes 0x2C, 0x01.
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
    // Each row damages one value. Adding 1 to the signature alters just its first byte, and
    // Highest_segment_index + 1 is the first segment number that does not exist.
    std::vector<bad> cases = {
        {"signature", 0, 0x53534751 + 1, 4},
        {"version 5", 4, 5, 4},
        {"a segment beyond the level", p.objects + 4 + 14, Highest_segment_index + 1, 2},
        {"a wall count of -1", p.walls, -1, 4},
    };
    if (Num_open_doors > 0)
        cases.push_back({"a door naming wall 300", p.doors + 4 + 4, 300, 2});
    if (Num_triggers > 0)
        cases.push_back({"a trigger of 11 links", p.triggers + 4 + 12, 11, 2});
    // Four rows are fixed and two depend on the level, so more than 5 means that both optional
    // rows were added.
    EXPECT_GT(cases.size(), 5u) << "the fixture level has a door and a trigger";
    for (const bad &c : cases) {
        std::vector<uint8_t> b = good;
        put(b, c.at, c.value, c.width);
        EXPECT_EQ(state_check_bytes(b.data(), (int64_t)b.size()), 0) << c.what;
        // The restore has to refuse the bytes by itself, not just the separate check above.
        EXPECT_EQ(state_restore_bytes(b.data(), (int64_t)b.size(), 0, "PILOT.sg9"), 0) << c.what;
        EXPECT_EQ(now(), good) << c.what;
    }
    write_file("PILOT.sg2", std::vector<uint8_t>(good.begin(), good.end() - 30));
    EXPECT_EQ(state_restore_all_sub("PILOT.sg2", 0), 0) << "a truncated file";
    EXPECT_EQ(now(), good);
}

TEST_F(SavedGame, ItsLevelsAreCheckedAgainstTheMissionAndTheLevelBeforeAnythingChanges)
{
    // The restore loads the fixture's mission: 33 levels and one secret
    // level; the save is of level 1.
    std::vector<uint8_t> good = now();
    // The next level is set before the image is taken, so that it is stored in it, and cleared
    // afterwards so that it does not stay set for the restores below.
    Next_level_num = 2;
    std::vector<uint8_t> between = state_bytes("between", 1, nullptr);
    Next_level_num = 0;
    // Takes the image by value and patches the copy: the current level is at 5041, the next level
    // at 5045, both little-endian.
    auto with_levels = [](std::vector<uint8_t> b, int32_t current, int32_t next) {
        for (int i = 0; i < 4; i++) {
            b[5041 + (size_t)i] = (uint8_t)(current >> (8 * i));
            b[5045 + (size_t)i] = (uint8_t)(next >> (8 * i));
        }
        return b;
    };
    // With 33 levels, 34 is the first number past the end; secret levels count down from -1, so
    // with one of them -2 is out. Level 3 does exist, so that row passes the number check and
    // fails on the level state instead.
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
        EXPECT_EQ(Current_level_num, 1) << r.what;
        EXPECT_EQ(now(), good) << r.what;
    }
}

TEST_F(SavedGame, ItRestoresOverAnotherLevelOrNoneAndBetweenLevelsStartsTheNextOne)
{
    std::vector<uint8_t> good = now();
    StartNewGame(2);
    ASSERT_NE(Highest_segment_index + 1, 0);
    ASSERT_EQ(state_restore_bytes(good.data(), (int64_t)good.size(), 0, "PILOT.sg6"), 1) << State_error;
    EXPECT_EQ(Current_level_num, 1);
    EXPECT_EQ(now(), good);
    // As at the menu of a fresh start: no level in memory.
    Highest_segment_index = -1;
    // With both highest indices at -1 the segment and object tables count as empty.
    Highest_object_index = -1;
    ASSERT_EQ(state_restore_bytes(good.data(), (int64_t)good.size(), 0, "PILOT.sg6"), 1) << State_error;
    EXPECT_EQ(now(), good);
    Next_level_num = 2;
    std::vector<uint8_t> between = state_bytes("between", 1, nullptr);
    // The image was taken on level 1 with the between flag set, so restoring it starts level 2
    // instead of returning to level 1.
    ASSERT_EQ(state_restore_bytes(between.data(), (int64_t)between.size(), 0, "PILOT.sg7"), 1) << State_error;
    EXPECT_EQ(Current_level_num, 2) << "the level played is the next one";
    EXPECT_EQ(Players[Player_num].level, 2);
    EXPECT_STREQ(Players[Player_num].pilot_name, "PILOT");
}

TEST_F(SavedGame, AFailedWriteKeepsTheOldSlot)
{
    ASSERT_EQ(state_save_all_sub("PILOT.sg4", "old", 0), 1);
    std::vector<uint8_t> old = read_file("PILOT.sg4");
    // Makes the second save fail. It has to return 0 and leave the slot with the complete old
    // contents, not a mixture.
    Safe_write_fail_at = 6000;
    EXPECT_EQ(state_save_all_sub("PILOT.sg4", "new", 0), 0);
    EXPECT_EQ(read_file("PILOT.sg4"), old);
}
