// The level-state store: the level tables, the working and slot files, the
// slot saves and loads, failures that keep the old files, the save lists,
// the loading picture and the way a level's state survives leaving it.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "engine/base/calltrace.h"
#include "engine/base/datafiles.h"
#include "engine/base/lebytes.h"
#include "engine/base/safewrite.h"
#include "engine/data/bmread.h"
#include "engine/frontend/feentry.h"
#include "engine/frontend/femenu.h"
#include "engine/saves/levelfile.h"
#include "engine/saves/levelstore.h"
#include "engine/world/gamestate.h"
#include "engine/world/object.h"
#include "engine/world/segment.h"
#include "engine/world/walls.h"
#include "tests/support/guards/scratch.h"
#include "tests/support/setups/play_setup.h"
#include "tests/support/writers/level_writer.h"
#include "tests/support/writers/state_reader.h"

namespace fs = std::filesystem;
using namespace state_reader;

namespace {

// Exercises the level-state store against real files in a scratch folder, checking both return
// codes and the bytes left on disk. Each test starts from the fixture, which loads a test level
// and clears the failure switches; most then start a new game, because saving a level needs the
// working table CSUF.LS. Level states are written as TEMP files, a slot save places them under SG
// names, and a slot load makes that slot's table the working one. The store, the level data and
// the failure switches are globals, so tests reset or reload what they depend on.
std::vector<uint8_t> slurp(const fs::path &p)
{
    std::ifstream f(p, std::ios::binary);
    // A stream that failed to open yields an empty vector, so a missing file and an empty one look
    // alike to callers.
    return std::vector<uint8_t>((std::istreambuf_iterator<char>(f)), std::istreambuf_iterator<char>());
}

// Replaces the whole file. The folder must exist already, since ofstream creates files but no
// directories.
void put(const fs::path &p, const std::vector<uint8_t> &bytes)
{
    std::ofstream f(p, std::ios::binary);
    f.write((const char *)bytes.data(), (std::streamsize)bytes.size());
}

// Points the store at the scratch folder and captures stdout for the whole test. TearDown collects
// that output, so a capture must still be running when a test ends.
class Store : public testing::Test {
protected:
    ScratchCwd scratch{"levelstore"};
    fs::path save;
    void SetUp() override
    {
        snprintf(Zol_user_dir, sizeof Zol_user_dir, "%s", scratch.dir.c_str());
        save = scratch.dir / "SAVE";
        ASSERT_EQ(play_load(lw_test_level()), 0);
        zolstate_clear_images();
        zolstate_set_save_lists(nullptr, 0);
        // -1 turns the write failure off; both switches are reset here and in TearDown so that a
        // failure set by one test can't reach the next.
        Safe_write_fail_at = -1;
        Safe_write_fail_rename = 0;
        testing::internal::CaptureStdout();
    }
    void TearDown() override
    {
        Out = testing::internal::GetCapturedStdout();
        Safe_write_fail_at = -1;
        Safe_write_fail_rename = 0;
        Zol_user_dir[0] = 0;
    }
    std::string Out;
    std::vector<table_entry> table(const char *name) { return table_split(slurp(save / name)); }
    bool has(const char *name) { return fs::exists(save / name); }
    // Index of the first robot in the loaded level, or -1 if there is none. Highest_object_index
    // is itself a valid index, hence the <=. Callers index Objects with the result directly, so
    // they need a level that holds a robot.
    int ogre()
    {
        for (int i = 0; i <= Highest_object_index; i++)
            if (Objects[i].type == OBJ_ROBOT)
                return i;
        return -1;
    }
};

// A full table of 100 equal entries, the shape a table has when no level has a state yet.
std::vector<table_entry> all(table_entry e)
{
    return std::vector<table_entry>(100, e);
}

TEST_F(Store, ANewGameWritesAFreshTableAndDropsTheWorkingFiles)
{
    fs::create_directories(save);
    put(save / "TEMP3.LVL", {1, 2, 3});
    put(save / "SG2_3.LVL", {1});
    zolstate_new_game();
    // 100 entries of 6 bytes each.
    EXPECT_EQ(slurp(save / "CSUF.LS").size(), 600u);
    EXPECT_EQ(table("CSUF.LS"), all({0, 0, -1}));
    EXPECT_FALSE(has("TEMP3.LVL"));
    EXPECT_TRUE(has("SG2_3.LVL")) << "slot files stay";
}

TEST_F(Store, ALevelSavedAndRestoredComesBackOverTheFreshLevel)
{
    zolstate_new_game();
    int c = ogre();
    Objects[c].shields = 3 << 16;
    ASSERT_EQ(zolstate_save_level(0), 1);
    EXPECT_TRUE(Zol_level_has_state[0]);
    EXPECT_EQ(table("CSUF.LS")[0], (table_entry{1, 0, -1}));
    std::vector<uint8_t> lvl = slurp(save / "TEMP0.LVL");
    lvl_parts p = lvl_split(lvl);
    EXPECT_TRUE(p.ok);
    EXPECT_TRUE(has("TEMP0.TIG"));
    EXPECT_TRUE(has("TEMP0.TAP"));
    // Loading the level again puts its own shields back. The check that follows proves this, so
    // the later match can only come from the restore.
    ASSERT_EQ(play_load(lw_test_level()), 0);
    EXPECT_NE(Objects[c].shields, 3 << 16);
    EXPECT_EQ(zolstate_restore_level(0), 1);
    EXPECT_EQ(Objects[c].shields, 3 << 16);
    EXPECT_EQ(zolstate_restore_level(1), 0) << "a level without a state stays as loaded";
}

TEST_F(Store, ALevelSaveWithoutATableOrBeyondTheLastLevelWritesNothing)
{
    EXPECT_EQ(zolstate_save_level(0), 0);
    zolstate_new_game();
    // Levels are counted from 0, so 99 is the last one the 100-entry table can hold.
    EXPECT_EQ(zolstate_save_level(100), 0);
    EXPECT_FALSE(has("TEMP0.LVL"));
}

TEST_F(Store, SlotSavesMoveCopyAndDeleteByTheEntries)
{
    // Right after a new game: every entry names the slot, old files go.
    zolstate_new_game();
    // A leftover of an earlier game in slot 3. The new table gives level 5 no state, so the file
    // has to go.
    put(save / "SG3_5.LVL", {9});
    ASSERT_EQ(zolstate_save_slot(3), 1);
    EXPECT_EQ(table("SG3.LS"), all({0, 0, 3}));
    EXPECT_FALSE(has("SG3_5.LVL"));

    // Working files move into the slot.
    zolstate_new_game();
    ASSERT_EQ(zolstate_save_level(0), 1);
    ASSERT_EQ(zolstate_save_slot(1), 1);
    EXPECT_FALSE(has("TEMP0.LVL"));
    EXPECT_TRUE(has("SG1_0.LVL"));
    // The entry was {1, 0, -1} while the state was a working file. Moving it clears the first
    // field, sets the second and puts the slot number in the third.
    EXPECT_EQ(table("SG1.LS")[0], (table_entry{0, 1, 1}));
    EXPECT_EQ(table("CSUF.LS"), table("SG1.LS"));

    // A game loaded from slot 1 saved into slot 2 copies slot 1's states.
    ASSERT_EQ(zolstate_load_slot(1), 1);
    EXPECT_TRUE(Zol_level_has_state[0]);
    ASSERT_EQ(zolstate_save_slot(2), 1);
    EXPECT_TRUE(has("SG2_0.LVL"));
    EXPECT_TRUE(has("SG1_0.LVL"));
    EXPECT_EQ(slurp(save / "SG2_0.LVL"), slurp(save / "SG1_0.LVL"));

    // Saving into the loaded slot leaves its levels alone and moves the new.
    ASSERT_EQ(zolstate_load_slot(2), 1);
    // An unchanged write time shows the file was not rewritten, which comparing contents alone
    // could not tell.
    auto stamp = fs::last_write_time(save / "SG2_0.LVL");
    ASSERT_EQ(zolstate_save_level(4), 1);
    ASSERT_EQ(zolstate_save_slot(2), 1);
    EXPECT_EQ(fs::last_write_time(save / "SG2_0.LVL"), stamp);
    EXPECT_TRUE(has("SG2_4.LVL"));
    EXPECT_EQ(table("SG2.LS")[4], (table_entry{0, 1, 2}));
}

TEST_F(Store, LoadingASlotWithoutATableStartsAFreshGame)
{
    zolstate_new_game();
    // Leaves a working file and a set entry behind, so the failed load has something to clear
    // away.
    ASSERT_EQ(zolstate_save_level(0), 1);
    EXPECT_EQ(zolstate_load_slot(7), 0);
    EXPECT_FALSE(has("TEMP0.LVL"));
    EXPECT_EQ(table("CSUF.LS"), all({0, 0, -1}));
    EXPECT_FALSE(Zol_level_has_state[0]);
}

TEST_F(Store, FailedWritesKeepTheOldTablesAndFiles)
{
    zolstate_new_game();
    ASSERT_EQ(zolstate_save_level(0), 1);
    ASSERT_EQ(zolstate_save_slot(1), 1);
    std::vector<uint8_t> slot_table = slurp(save / "SG1.LS");
    // Level 0 now lives in slot 1 and level 2 only in a working file, so the next slot save has
    // exactly one file to move.
    ASSERT_EQ(zolstate_save_level(2), 1);
    std::vector<uint8_t> work = slurp(save / "TEMP2.LVL");

    // Neither the rename nor the copy can place the working file: the
    // entry keeps naming it, the file stays, the save fails.
    Safe_write_fail_rename = 1;
    EXPECT_EQ(zolstate_save_slot(1), 0);
    Safe_write_fail_rename = 0;
    EXPECT_EQ(slurp(save / "TEMP2.LVL"), work);
    EXPECT_EQ(table("CSUF.LS")[2].has_temp, 1);
    EXPECT_EQ(slurp(save / "SG1.LS"), slot_table);

    // A table that cannot be written leaves the previous one.
    Safe_write_fail_at = 10;
    EXPECT_EQ(zolstate_save_slot(1), 0);
    Safe_write_fail_at = -1;
    EXPECT_EQ(slurp(save / "SG1.LS"), slot_table);

    // A level file that cannot be written leaves the previous state.
    std::vector<uint8_t> lvl = slurp(save / "TEMP2.LVL");
    // A different shield value makes the new state differ from the old one, so an overwritten file
    // would not compare equal.
    Objects[ogre()].shields = 1 << 16;
    Safe_write_fail_at = 100;
    EXPECT_EQ(zolstate_save_level(2), 0);
    Safe_write_fail_at = -1;
    EXPECT_EQ(slurp(save / "TEMP2.LVL"), lvl);
}

TEST_F(Store, ShortOrDamagedTablesAreRefused)
{
    fs::create_directories(save);
    level_table_entry t[100];
    // 599 is one byte short of a table. The 600 zero bytes below are accepted, so the refusals
    // here come from the size.
    for (size_t size : {0u, 1u, 599u}) {
        put(save / "SG4.LS", std::vector<uint8_t>(size, 0));
        EXPECT_EQ(zolstate_read_table("SG4.LS", t), 0) << size;
    }
    put(save / "SG4.LS", std::vector<uint8_t>(600, 0));
    EXPECT_EQ(zolstate_read_table("SG4.LS", t), 1);
}

TEST_F(Store, TenSlotsGiveBackTheirOwnLevelStates)
{
    int c = ogre();
    for (int s = 1; s <= 10; s++) {
        zolstate_new_game();
        ASSERT_EQ(play_load(lw_test_level()), 0);
        Objects[c].shields = s << 16;
        // Ten slots share three levels: slots 1, 4, 7 and 10 all save level 1. Each has its own
        // shield value, so a state taken from the wrong slot shows up.
        ASSERT_EQ(zolstate_save_level(s % 3), 1);
        ASSERT_EQ(zolstate_save_slot(s), 1);
    }
    for (int s = 1; s <= 10; s++) {
        ASSERT_EQ(zolstate_load_slot(s), 1);
        // The restore works on the level in memory, so the level is loaded first; this also wipes
        // the shields left by the previous slot.
        ASSERT_EQ(play_load(lw_test_level()), 0);
        zolstate_clear_images();
        EXPECT_TRUE(Zol_level_has_state[s % 3]) << s;
        EXPECT_EQ(zolstate_restore_level(s % 3), 1) << s;
        EXPECT_EQ(Objects[c].shields, s << 16) << s;
    }
}

TEST_F(Store, SaveListsRoundTripAndDamagedOnesAreReported)
{
    // Room for the largest lists: three 4-byte counts, 100 triggers of 54 bytes, 20 robot makers
    // of 16 and 50 stations of 40, or 12 + 5400 + 320 + 2000 = 7732.
    uint8_t buf[7732];
    int need = 12 + 54 * Num_triggers + 16 * Num_robot_centers + 40 * Num_fuelcenters;
    memset(buf, 0xCC, sizeof buf);
    EXPECT_EQ(zolstate_write_save_lists(buf, need - 1), 0);
    EXPECT_EQ(buf[0], 0xCC) << "a buffer one byte short stays untouched";
    ASSERT_EQ(zolstate_write_save_lists(buf, sizeof buf), need);
    EXPECT_EQ(read_i32le(buf), Num_triggers);

    trigger keep = Triggers[0];
    int keep_n = Num_triggers;
    // Spoils the live list, so that the values checked below must come out of the buffer.
    Triggers[0].value = 0;
    Num_triggers = 0;
    EXPECT_EQ(zolstate_apply_save_lists(buf, need), 1);
    EXPECT_EQ(Num_triggers, keep_n);
    EXPECT_EQ(Triggers[0].value, keep.value);

    uint8_t zero[12] = {};
    // The result has three values: 1 for lists applied, 0 for empty ones and -1 for damaged ones.
    EXPECT_EQ(zolstate_apply_save_lists(zero, 12), 0);
    EXPECT_EQ(Num_triggers, keep_n) << "empty lists change nothing";

    struct bad {
        const char *name;
        int32_t t, r, s;
        int length;
    };
    // Each count is one past its limit, negative, or larger than the length allows. The lengths of
    // the oversized cases fit their counts, so only the limit can refuse them.
    const bad cases[] = {
        {"101 triggers", 101, 0, 0, 12 + 54 * 101},  {"negative triggers", -1, 0, 0, 12},
        {"21 robot makers", 0, 21, 0, 12 + 16 * 21}, {"51 stations", 0, 0, 51, 12 + 40 * 51},
        {"records cut short", 2, 0, 0, 12 + 54},
    };
    for (const bad &b : cases) {
        std::vector<uint8_t> d((size_t)b.length + 12, 0);
        write_i32le(d.data(), b.t);
        // Each count sits right after the records of the list before it: 101 triggers put the
        // second count at 4 + 5454 = 5458. A negative count takes no room.
        size_t at = 4 + 54 * (size_t)(b.t > 0 ? b.t : 0);
        // The cut-short case claims two triggers, which puts this count at 112 in a 78-byte
        // buffer, so it is left unwritten.
        if (at + 4 <= d.size())
            write_i32le(&d[at], b.r);
        at += 4 + 16 * (size_t)(b.r > 0 ? b.r : 0);
        if (at + 4 <= d.size())
            write_i32le(&d[at], b.s);
        EXPECT_EQ(zolstate_apply_save_lists(d.data(), b.length), -1) << b.name;
    }
}

TEST_F(Store, AGameStartTakesTheKeptListsOnce)
{
    zolstate_new_game();
    uint8_t buf[7732];
    int n = zolstate_write_save_lists(buf, sizeof buf);
    zolstate_set_save_lists(buf, n);
    EXPECT_EQ(zolstate_save_lists_size(), n);
    zolstate_game_started(1);
    EXPECT_EQ(zolstate_save_lists_size(), 0);
    EXPECT_NE(testing::internal::GetCapturedStdout().find("State: the lists of the save game: 1 triggers"),
              std::string::npos);
    // Reading the output above ended the capture; TearDown needs one running.
    testing::internal::CaptureStdout();
    // The three counts alone take 12 bytes.
    zolstate_set_save_lists(buf, 11);
    EXPECT_EQ(zolstate_save_lists_size(), 0) << "eleven bytes are no lists";
}

// Lets the plain hook function reach a vector local to the test; while null, nothing is recorded.
std::vector<std::string> *Calls;
void record_call(const char *name, const char *detail)
{
    if (Calls && strcmp(name, "zolfe_loading_picture") == 0)
        Calls->push_back(detail);
}

TEST_F(Store, TheLoadingPictureFollowsWhereTheLoadComesFrom)
{
    std::vector<std::string> calls;
    Calls = &calls;
    call_trace_hook keep = Call_trace;
    Call_trace = record_call;
    snprintf(Bm_level_name, sizeof Bm_level_name, "%s", "GSINN");
    Fe_loading_from = 1;
    zolstate_level_loading("GSWELL.LVL");
    Fe_loading_from = 0;
    zolstate_level_loading("gsinn.lvl");
    Fe_loading_from = 2;
    zolstate_level_loading("GSINN.LVL");
    // Put back before the assertions, because a failed ASSERT leaves the test at once and would
    // keep the hook pointing at a dead vector.
    Call_trace = keep;
    Calls = nullptr;
    ASSERT_EQ(calls.size(), 2u) << "the level whose tables are loaded gets no picture";
    EXPECT_EQ(calls[0], "12");
    int p = std::stoi(calls[1]);
    // Any of six pictures may be chosen here, so the test accepts the range instead of one number.
    EXPECT_TRUE(p >= 155 && p <= 160) << p;
}

TEST_F(Store, TheExitCleanUpDeletesOnlyTheWorkingFiles)
{
    zolstate_new_game();
    ASSERT_EQ(zolstate_save_level(0), 1);
    ASSERT_EQ(zolstate_save_slot(5), 1);
    // Saved after the slot save, so level 1 is still a working file at exit while level 0 belongs
    // to slot 5.
    ASSERT_EQ(zolstate_save_level(1), 1);
    zolstate_exit_cleanup();
    EXPECT_FALSE(has("CSUF.LS"));
    EXPECT_FALSE(has("TEMP1.LVL"));
    EXPECT_TRUE(has("SG5.LS"));
    EXPECT_TRUE(has("SG5_0.LVL"));
}

TEST_F(Store, WarpsCloseTheDoorsBeforeTheStateIsWritten)
{
    zolstate_new_game();
    Walls[0].state = WALL_DOOR_WAITING;
    Walls[0].flags |= WALL_DOOR_OPENED;
    Walls[1].state = WALL_DOOR_WAITING;
    // With no open-door records, the doors have to be found by the state of their walls. Only wall
    // 0 carries the opened flag, so both kinds are covered.
    Num_open_doors = 0;
    ASSERT_EQ(zolstate_warp_leave(0), 1);
    EXPECT_EQ(Walls[0].state, WALL_DOOR_CLOSED);
    EXPECT_EQ(Walls[1].state, WALL_DOOR_CLOSED);
    EXPECT_EQ(Walls[0].flags & WALL_DOOR_OPENED, 0);
    lvl_parts p = lvl_split(slurp(save / "TEMP0.LVL"));
    EXPECT_EQ(p.d, 0);
    ASSERT_EQ(play_load(lw_test_level()), 0);
    zolstate_warp_enter(0);
    EXPECT_TRUE(Zolstate_ai_block_ok);
}

} // namespace

namespace {

TEST_F(Store, ACreaturesShieldsSurviveAWarpToAnotherLevelAndBack)
{
    zolstate_new_game();
    int c = ogre();
    Objects[c].shields = 7 << 16;
    Walls[0].state = WALL_DOOR_WAITING;
    ASSERT_EQ(zolstate_warp_leave(0), 1);
    // A different level replaces the objects and walls in memory, so what comes back later has to
    // come from the saved state.
    ASSERT_EQ(play_load(lw_cube_row(3)), 0);
    zolstate_warp_enter(1);
    EXPECT_FALSE(Zolstate_ai_block_ok) << "a first visit stays as loaded";
    ASSERT_EQ(zolstate_warp_leave(1), 1);
    ASSERT_EQ(play_load(lw_test_level()), 0);
    // Guards the test itself: if the level came with these shields, the check after the return
    // would prove nothing.
    ASSERT_NE(Objects[c].shields, 7 << 16);
    zolstate_warp_enter(0);
    EXPECT_EQ(Objects[c].shields, 7 << 16);
    EXPECT_EQ(Walls[0].state, WALL_DOOR_CLOSED);
    EXPECT_TRUE(Zol_level_has_state[0]);
    EXPECT_TRUE(Zol_level_has_state[1]);
    EXPECT_EQ(table("CSUF.LS")[1], (table_entry{1, 0, -1}));
}

} // namespace
