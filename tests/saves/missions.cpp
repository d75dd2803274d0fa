// The global and mission flags, the archmage's step machine with its
// rewards, the warp checks and the flag block of a save record.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <memory>
#include <vector>

#include "engine/base/datafiles.h"
#include "engine/character/character.h"
#include "engine/character/equip.h"
#include "engine/creatures/ailrec.h"
#include "engine/creatures/inventory.h"
#include "engine/data/tblrpg.h"
#include "engine/saves/missions.h"
#include "engine/script/scriptfile.h"
#include "engine/world/object.h"
#include "engine/world/plotflags.h"
#include "tests/support/guards/log_capture.h"
#include "tests/support/guards/scratch.h"
#include "tests/support/setups/args_setup.h"

namespace {

// Drives the mission code through process-wide globals: flags are set and read back by number,
// then compared with the raw arrays Gflags and Mission_dw and with the bytes of a save record. The
// step machine is tested on top of that, since zol_mission_advance decides from mission flags and
// inventory and pays into gold and inventory, while zol_mission_check sets a mission flag from the
// state of Objects. As this state outlives a test, it is cleared or restored around the checks.
// Log lines caught in Test_log show what a call did beyond its return value.
TEST(GlobalFlags, NumbersCountModulo256AndZeroIsFlag256)
{
    zol_script_clear_gflags();
    struct {
        // A flag n sits at index (n - 1) modulo 256, with byte index / 8 and bit index % 8. So 9
        // gives index 8, byte 1 bit 0, and -1 gives index 254, byte 31 bit 6.
        int set, byte, bit;
    } cases[] = {{1, 0, 0}, {8, 0, 7}, {9, 1, 0}, {256, 31, 7}, {0, 31, 7}, {257, 0, 0}, {-1, 31, 6}};
    for (const auto &c : cases) {
        zol_script_clear_gflags();
        zol_script_set_gflag(c.set, 3); // the low bit counts
        // The whole array is compared, so a bit set in a wrong byte shows up as well as a missing
        // one.
        for (int b = 0; b < GLOBAL_FLAG_BYTES; b++)
            EXPECT_EQ(Gflags[b], b == c.byte ? 1 << c.bit : 0) << c.set;
        EXPECT_EQ(zol_script_gflag(c.set), 1);
        // The value 2 has its low bit clear and therefore clears the flag, although it is not
        // zero.
        zol_script_set_gflag(c.set, 2);
        EXPECT_EQ(zol_script_gflag(c.set), 0) << c.set;
    }
    zol_script_set_gflag(0, 1);
    EXPECT_EQ(zol_script_gflag(256), 1);
    zol_script_clear_gflags();
}

TEST(MissionFlags, SlotsFollowTheRecordOrderAndChangesAreLogged)
{
    zol_mission_clear_flags();
    // Missions 1 to 9 use slots 0 to 8, 10 to 17 use slots 11 to 18, and 18 and 19 sit between
    // them in slots 9 and 10. Index 0 is a filler.
    const int slot_of[20] = {-1, 0, 1, 2, 3, 4, 5, 6, 7, 8, 11, 12, 13, 14, 15, 16, 17, 18, 9, 10};
    for (int n = 1; n <= 19; n++)
        EXPECT_EQ(zol_mission_slot(n), slot_of[n]) << n;
    EXPECT_EQ(zol_mission_slot(0), -1);
    EXPECT_EQ(zol_mission_slot(20), -1);

    Test_log.clear();
    auto old = Zol_log_sink;
    Zol_log_sink = test_log_sink;
    zol_mission_set_flag(18, 1);
    // Setting a flag to the value it already has writes no second log line, and the numbers 20 and
    // 0 have no slot, so they are dropped without one. One line is left of four calls.
    zol_mission_set_flag(18, 1);
    zol_mission_set_flag(20, 1);
    zol_mission_set_flag(0, 1);
    Zol_log_sink = old;
    EXPECT_EQ(Mission_dw[9], 1);
    EXPECT_EQ(zol_mission_flag(18), 1);
    EXPECT_EQ(zol_mission_flag(20), 0);
    EXPECT_EQ(Test_log, std::vector<std::string>{"Mission flag 18 = 1"});
    zol_mission_clear_flags();
}

TEST(MissionFlags, ScriptFlagsListSetsMissionAndGlobalFlags)
{
    zol_mission_clear_flags();
    zol_script_clear_gflags();
    // An m marks a mission flag and a bare number a global one. m25 is out of range and changes
    // nothing, while the bare 0 is global flag 256.
    zol_script_apply_flag_list("m3,40,m12,m25,0");
    for (int n = 1; n <= 19; n++)
        EXPECT_EQ(zol_mission_flag(n), n == 3 || n == 12) << n;
    for (int n = 1; n <= 256; n++)
        EXPECT_EQ(zol_script_gflag(n), n == 40 || n == 256) << n;

    // A new character clears both sets, the global ones only with the
    // repair, then applies the option.
    set_args({"-scriptflags", "m1,7"});
    // Global flag 100 is not in the option, so it shows whether the global set was cleared.
    zol_script_set_gflag(100, 1);
    Zol_fix_script_new_char = 0;
    zol_mission_new_character();
    EXPECT_EQ(zol_script_gflag(100), 1);
    // Mission 3 is left over from the list above, so its loss shows that the mission set is
    // cleared even with the repair off.
    EXPECT_EQ(zol_mission_flag(3), 0);
    EXPECT_EQ(zol_mission_flag(1), 1);
    Zol_fix_script_new_char = 1;
    zol_mission_new_character();
    EXPECT_EQ(zol_script_gflag(100), 0);
    EXPECT_EQ(zol_script_gflag(7), 1);
    EXPECT_EQ(zol_mission_flag(1), 1);
    set_args({});
    zol_mission_clear_flags();
    zol_script_clear_gflags();
}

TEST(MissionSave, FlagBlockSitsAtItsOffsetsAndAShortRecordChangesNothing)
{
    zol_mission_clear_flags();
    zol_script_clear_gflags();
    zol_mission_set_flag(10, 1);
    zol_mission_set_flag(19, 1);
    zol_script_set_gflag(240, 1);
    // The 0xAA filling makes a byte written outside the two flag blocks visible.
    std::vector<uint8_t> rec(7374, 0xAA);
    zol_mission_write_save(rec.data());
    // Nineteen slots of four bytes, low byte first, fill offsets 57 to 132. Mission 10 is slot 11
    // and lands at 101, mission 19 is slot 10 and lands at 97.
    for (int s = 0; s < 19; s++)
        for (int k = 0; k < 4; k++)
            EXPECT_EQ(rec[57 + 4 * s + k], k == 0 && (s == 11 || s == 10) ? 1 : 0) << s;
    EXPECT_EQ(rec[56], 0xAA);
    EXPECT_EQ(rec[133], 0xAA);
    // Global flag 240 has index 239, which is byte 29 bit 7, hence 0x80. The global block covers
    // 6848 to 6879.
    EXPECT_EQ(rec[6848 + 29], 0x80);
    EXPECT_EQ(rec[6847], 0xAA);
    EXPECT_EQ(rec[6880], 0xAA);

    zol_mission_clear_flags();
    zol_script_clear_gflags();
    // At 6879 bytes the last global flag byte is lacking. The length is refused before the mission
    // flags are touched, so a failed read leaves no half-loaded state.
    EXPECT_EQ(zol_mission_read_save(rec.data(), 6879), 0);
    EXPECT_EQ(zol_mission_flag(10), 0);
    EXPECT_EQ(zol_script_gflag(240), 0);
    EXPECT_EQ(zol_mission_read_save(rec.data(), 6880), 1);
    EXPECT_EQ(zol_mission_flag(10), 1);
    EXPECT_EQ(zol_mission_flag(19), 1);
    EXPECT_EQ(zol_mission_flag(11), 0);
    EXPECT_EQ(zol_script_gflag(240), 1);
    zol_mission_clear_flags();
    zol_script_clear_gflags();
}

// A character with the misc table's rows and a scratch folder for the
// market's stock file.
struct MissionMachine : testing::Test {
    std::unique_ptr<ScratchCwd> cwd;
    int old_misc = 0, old_highest = 0;
    // Room for the first four objects, which is as far as the tests of this fixture write.
    object saved[4];
    decltype(Zol_log_sink) old_sink = nullptr;

    void SetUp() override
    {
        cwd = std::make_unique<ScratchCwd>("missions");
        old_misc = N_misc_types;
        N_misc_types = 135;
        for (int i = 0; i < 135; i++) {
            // The made-up names let a log line be matched to its item id, as in MISC 38 (Thing
            // 38).
            std::snprintf(Misc_info[i].name, sizeof Misc_info[i].name, "Thing %d", i);
            Misc_info[i].text_row = -1;
        }
        std::memset(&Zol_char, 0, sizeof Zol_char);
        Zol_char.valid = 1;
        Zol_char.class1 = 2;
        Zol_char.class2 = Zol_char.class3 = -1;
        zol_inventory_clear();
        Zol_gold = 0;
        zol_mission_clear_flags();
        old_highest = Highest_object_index;
        std::memcpy(saved, Objects, sizeof saved);
        old_sink = Zol_log_sink;
        Zol_log_sink = test_log_sink;
        // Emptied last, so that a test starts without lines from the setup.
        Test_log.clear();
    }
    void TearDown() override
    {
        Zol_log_sink = old_sink;
        std::memcpy(Objects, saved, sizeof saved);
        Highest_object_index = old_highest;
        zol_inventory_clear();
        zol_mission_clear_flags();
        N_misc_types = old_misc;
        std::memset(Misc_info, 0, sizeof(Misc_info[0]) * 135);
        std::memset(&Zol_char, 0, sizeof Zol_char);
        Zol_gold = 0;
        cwd.reset();
    }
    static void give(int id) { zol_inventory_add(ITEM_MISC, id, 1); }
    // Adds up the counts over the whole inventory, so the result holds whether an item is stacked
    // or spread over several rows.
    static int count_of(int id)
    {
        int n = 0;
        for (int i = 0; i < Zol_n_inventory; i++)
            if (Zol_inventory[i].kind == ITEM_MISC && Zol_inventory[i].id == id)
                n += Zol_inventory[i].count;
        return n;
    }
};

TEST_F(MissionMachine, OneVisitPaysTwoMissionsAndAsksForTwoStocks)
{
    zol_mission_set_flag(1, 1);
    zol_mission_set_flag(2, 1);
    give(18);
    // Setting the two flags above has logged too, and those lines are dropped here.
    Test_log.clear();
    int out = 5;
    // One call goes on as long as conditions hold: mission 1 leads from step 0 to 1, then mission
    // 2 with misc 18 leads on to 3. Two payments of 200 make the 400 gold.
    EXPECT_EQ(zol_mission_advance(0, &out), 3);
    EXPECT_EQ(out, 0);
    EXPECT_EQ(Zol_gold, 400);
    EXPECT_EQ(Zol_char.gold, 400);
    EXPECT_EQ(count_of(38), 1);
    EXPECT_EQ(count_of(107), 1);
    EXPECT_TRUE(test_logged("Olbrisk gives MISC 38 (Thing 38)"));
    EXPECT_TRUE(test_logged("Olbrisk: mission 1, rewards gold 200 xp 200"));
    EXPECT_TRUE(test_logged("Olbrisk: mission 3, rewards gold 200 xp 200"));
    EXPECT_TRUE(test_logged_prefix("Market: stock of reward 0"));
    EXPECT_TRUE(test_logged_prefix("Market: stock of reward 1"));
    EXPECT_FALSE(test_logged_prefix("Market: stock of reward 2"));
}

TEST_F(MissionMachine, StepsStopWhereTheirConditionFails)
{
    // A row gives the starting step, the flags set, the items held, the step reached, the gold
    // earned and whether a reward was paid. From 18, mission 7 alone pays 2000, and mission 9 adds
    // 1200 on the way to 24. From 20, missions 8 and 15 together lead to 23 unpaid, so 8 goes
    // before 15.
    struct {
        int step;
        std::vector<int> missions, items;
        int end, gold, paid;
    } cases[] = {
        {0, {}, {}, 0, 0, 0},
        {1, {2}, {}, 2, 100, 1},    // M(2) without the item: the lesser pay
        {3, {3}, {127}, 7, 400, 1}, // misc 127 skips to step 5's pay, M(3) decides
        {3, {10}, {}, 5, 200, 1},
        {5, {}, {127}, 6, 200, 1},
        {7, {11}, {}, 9, 0, 0},       // a move without a reward
        {18, {7}, {24}, 20, 2000, 1}, // misc 24 held: 20
        {18, {7}, {}, 21, 2000, 1},   // else 21; both test the same
        {18, {7, 9}, {24}, 24, 3200, 1},
        {18, {7, 9}, {}, 24, 3200, 1},
        {20, {15}, {}, 22, 0, 1},
        {20, {8, 15}, {}, 23, 0, 0},
        {22, {8}, {}, 23, 0, 0},
        {29, {19}, {}, 30, 0, 1},
        {29, {19}, {18, 19, 20, 22, 23, 24, 26}, 31, 0, 1},
        {31, {17}, {}, 33, 0, 0},
        {33, {1, 17, 19}, {}, 33, 0, 0},
        {40, {}, {}, 40, 0, 0},
    };
    for (const auto &c : cases) {
        zol_inventory_clear();
        zol_mission_clear_flags();
        Zol_gold = 0;
        for (int m : c.missions)
            zol_mission_set_flag(m, 1);
        for (int id : c.items)
            give(id);
        // The 7 is a marker: a paid step writes 0 over it, and a move without a reward leaves it
        // alone.
        int out = 7;
        EXPECT_EQ(zol_mission_advance(c.step, &out), c.end) << c.step;
        EXPECT_EQ(Zol_gold, c.gold) << c.step;
        EXPECT_EQ(out, c.paid ? 0 : 7) << c.step;
    }
}

TEST_F(MissionMachine, StepTwentyFourTakesTwoGemsWhenOneIsHeld)
{
    give(17);
    give(5);
    // A null result pointer is accepted. No mission flag is set here, so the step is taken on the
    // inventory alone.
    EXPECT_EQ(zol_mission_advance(24, nullptr), 29);
    EXPECT_EQ(count_of(17), 0);
    EXPECT_EQ(count_of(5), 1);
    EXPECT_EQ(count_of(118), 1);
    EXPECT_EQ(count_of(119), 1);
    EXPECT_EQ(count_of(120), 1);
    EXPECT_EQ(Zol_gold, 4000);
}

TEST_F(MissionMachine, WarpChecksWaitForTheirCreaturesAndScenery)
{
    for (int i = 0; i < 4; i++)
        Objects[i] = object{};
    Highest_object_index = 3;
    Objects[1].type = OBJ_ROBOT;
    // This robot holds mission 1 back while its shields are at least F1_0. One unit less already
    // counts as gone, so the object need not be removed first.
    Objects[1].zol_flags = 23;
    Objects[1].shields = F1_0;
    Objects[2].type = OBJ_DRESSING;
    Objects[2].id = 0;
    int old_dressing = N_dressing_types;
    N_dressing_types = 1;
    // The odd capitals show that the name is compared without regard to case.
    std::snprintf(Dressing_info[0].name, sizeof Dressing_info[0].name, "cloning MACHINE");

    zol_mission_check(1);
    EXPECT_EQ(zol_mission_flag(1), 0);
    Objects[1].shields = F1_0 - 1;
    zol_mission_check(1);
    EXPECT_EQ(zol_mission_flag(1), 1);
    EXPECT_TRUE(test_logged("Mission flag 1 = 1"));

    EXPECT_EQ(zol_mission_count_dressing("Cloning Machine"), 1);
    // Mission 18 waits for the machine to disappear, whereas 19 and 12 are granted while it still
    // stands.
    zol_mission_check(18);
    EXPECT_EQ(zol_mission_flag(18), 0);
    zol_mission_check(19);
    EXPECT_EQ(zol_mission_flag(19), 1);
    zol_mission_check(12);
    EXPECT_EQ(zol_mission_flag(12), 1);
    // Numbers without a mission slot must simply return.
    zol_mission_check(20);
    zol_mission_check(0);
    Objects[2].type = OBJ_NONE;
    zol_mission_check(18);
    EXPECT_EQ(zol_mission_flag(18), 1);
    // The fixture does not cover the scenery table, so it is put back here.
    N_dressing_types = old_dressing;
    Dressing_info[0] = scenery_row{};
}

} // namespace
