// The save-game record and the load and save screens: its bytes, the base
// record carried over, its lengths, the flags that travel in it, loads
// that refuse short files or slots whose level states are not whole, and
// failed saves that keep the old save whole.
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
#include "engine/base/text.h"
#include "engine/character/character.h"
#include "engine/frontend/feentry.h"
#include "engine/frontend/femenu.h"
#include "engine/frontend/saverec.h"
#include "engine/frontend/slots.h"
#include "engine/mem/mem.h"
#include "engine/saves/levelstore.h"
#include "engine/ui/msgwin.h"
#include "engine/world/gamestate.h"
#include "engine/world/object.h"
#include "engine/world/plotflags.h"
#include "engine/world/walls.h"
#include "tests/support/guards/log_capture.h"
#include "tests/support/guards/scratch.h"
#include "tests/support/setups/play_setup.h"
#include "tests/support/setups/slot_files.h"
#include "tests/support/writers/level_writer.h"
#include "tests/support/writers/state_reader.h"

namespace fs = std::filesystem;
using namespace state_reader;

namespace {

// Read in binary so that no byte is translated. A file that cannot be opened gives an empty
// vector, which the size checks of the callers then report.
std::vector<uint8_t> slurp(const fs::path &p)
{
    std::ifstream f(p, std::ios::binary);
    return std::vector<uint8_t>((std::istreambuf_iterator<char>(f)), std::istreambuf_iterator<char>());
}

void put(const fs::path &p, const std::vector<uint8_t> &bytes)
{
    std::ofstream f(p, std::ios::binary);
    f.write((const char *)bytes.data(), (std::streamsize)bytes.size());
}

// Set by the fixture while a test runs. This hook keeps calls of every name, so the tests look for
// a prefix instead of counting entries.
std::vector<std::string> *Calls;
void record_call(const char *name, const char *detail)
{
    if (Calls)
        Calls->push_back(std::string(name) + " " + detail);
}

// The scratch folder is a member, so it exists before SetUp points the user folder at it and goes
// only after TearDown has run. The fixture gives each test a loaded level, a known character and
// game state, recorded calls and captured output.
class SaveRecord : public testing::Test {
protected:
    ScratchCwd scratch{"saverec"};
    std::vector<std::string> calls;
    call_trace_hook keep_hook = nullptr;
    const char *keep_text[4] = {};
    void SetUp() override
    {
        snprintf(Zol_user_dir, sizeof Zol_user_dir, "%s", scratch.dir.c_str());
        ASSERT_EQ(play_load(lw_test_level()), 0);
        // A record left by an earlier test would be the base of the next save. It is freed, and
        // pointer and size are cleared together, so a test starts without one.
        if (Fe_save_record)
            mem_free(Fe_save_record);
        Fe_save_record = nullptr;
        Fe_save_record_size = 0;
        Fe_test_slot = -1;
        Fe_test_load = 0;
        Fe_menu_answer_count = Fe_menu_answer_pos = 0;
        memset(&Zol_char, 0, sizeof Zol_char);
        // These values differ from one another where they can, since the field test reads them
        // back from the written file: hit points 23, level 3, mission 4, blurb 2.
        snprintf(Zol_char.name, sizeof Zol_char.name, "%s", "Aldric");
        Zol_char.hp = 23;
        Current_level_num = 3;
        GameTime = 0x123456;
        Difficulty_level = 1;
        Cheats_enabled = 0;
        Fe_olbrisk_mission = 4;
        Fe_olbrisk_blurb = 2;
        // The switches for failing writes are off at -1 for Safe_write_fail_at and at 0 for the
        // others.
        Safe_write_fail_at = -1;
        Safe_write_fail_rename = 0;
        zolstate_new_game();
        // The texts the menus show are replaced by fixed words, so the recorded calls can be
        // matched whatever texts are loaded. TearDown lists the same numbers in the same order,
        // because keep_text is indexed by position and not by text number.
        const int nums[4] = {67, 800, 802, 34};
        static const char *texts[4] = {"- empty -", "Cannot save", "Cannot load", "OK"};
        for (int k = 0; k < 4; k++) {
            keep_text[k] = Text_string[nums[k]];
            Text_string[nums[k]] = texts[k];
        }
        keep_hook = Call_trace;
        Calls = &calls;
        Call_trace = record_call;
        // The capture stays open for the whole test and TearDown closes it. A test that takes the
        // output earlier has to start a new capture.
        testing::internal::CaptureStdout();
    }
    void TearDown() override
    {
        Out = testing::internal::GetCapturedStdout();
        Call_trace = keep_hook;
        Calls = nullptr;
        const int nums[4] = {67, 800, 802, 34};
        for (int k = 0; k < 4; k++)
            Text_string[nums[k]] = keep_text[k];
        Safe_write_fail_at = -1;
        Safe_write_fail_call = 0;
        Safe_write_fail_rename = 0;
        Zol_user_dir[0] = 0;
        Fe_menu_answer_count = Fe_menu_answer_pos = 0; // the menus of later tests are shown
        zol_mission_clear_flags();                     // a loaded slot's flags stay with its test
        zol_script_clear_gflags();
    }
    std::string Out;
    std::vector<uint8_t> file_of(int slot) { return slurp(scratch.dir / ("SG" + std::to_string(slot) + ".SG")); }
    // Only the start of a recorded call is compared, so a prefix may stop before the parts that do
    // not matter to a test.
    bool called(const std::string &prefix)
    {
        for (const std::string &c : calls)
            if (c.compare(0, prefix.size(), prefix) == 0)
                return true;
        return false;
    }
};

TEST_F(SaveRecord, ATownSaveIsExactly7374BytesWithItsFieldsInPlace)
{
    // The 26 characters are cut to 19, "A description far t", and byte 27 stays zero to end them.
    // The last argument comes back as in_town.
    ASSERT_EQ(zolfe_write_save(2, "A description far too long", 1), 1);
    std::vector<uint8_t> f = file_of(2);
    ASSERT_EQ(f.size(), 7374u);
    state_reader::record r = record_split(f);
    EXPECT_TRUE(r.signed_);
    EXPECT_EQ(r.version, 12);
    EXPECT_EQ(r.description, "A description far t");
    EXPECT_EQ(f[27], 0);
    EXPECT_EQ(r.in_town, 1);
    EXPECT_EQ(memcmp(&f[32], "ZOL", 4), 0);
    EXPECT_EQ(r.level, 3);
    EXPECT_EQ(r.game_time, 0x123456);
    EXPECT_EQ(r.mission_count, 19);
    EXPECT_EQ(r.olbrisk, 4);
    EXPECT_EQ(r.blurb, 2);
    EXPECT_EQ(r.hp, 23);
    EXPECT_TRUE(r.player_block) << "a first save gets the fresh player-file block";
    EXPECT_EQ(r.byte7217, 3);
    EXPECT_EQ(r.difficulty, 1);
    EXPECT_EQ(r.cheats, 0);
}

TEST_F(SaveRecord, ALevelSaveCarriesTheSaveListsAfterTheRecord)
{
    // Level 0 lies below the first level, so this save also shows the lower bound applied to the
    // level field.
    Current_level_num = 0;
    ASSERT_EQ(zolfe_write_save(0, "x", 0), 1);
    std::vector<uint8_t> f = file_of(0);
    // The lists take 12 bytes plus 54 for each trigger, 16 for each robot center and 40 for each
    // fuel center. Two triggers and one of each center would give 12 + 108 + 16 + 40 = 176, a file
    // of 7550 bytes. The trigger count is the first int after the record.
    size_t lists = 12 + 54 * (size_t)Num_triggers + 16 * (size_t)Num_robot_centers + 40 * (size_t)Num_fuelcenters;
    EXPECT_EQ(f.size(), 7374 + lists);
    EXPECT_EQ(i32(&f[7374]), Num_triggers);
    EXPECT_EQ(record_split(f).level, 1) << "a level below 1 is written as 1";
}

TEST_F(SaveRecord, AFollowingSaveKeepsTheBytesOfTheLoadedRecord)
{
    // A base record of zeros in which the bytes to be carried over hold the low byte of their own
    // offset: byte 45 holds 45, byte 7370 holds 202. A byte moved to another place would show.
    std::vector<uint8_t> base(7374, 0);
    memcpy(base.data(), "QGSS", 4);
    write_i32le(&base[4], 12);
    for (int k : {45, 46, 47, 48, 7370, 7371, 7372, 7373})
        base[k] = (uint8_t)k;
    memcpy(&base[7188], "RLPQ", 4);
    for (int k = 7192; k < 7362; k++)
        base[k] = 0x5A;
    // The record has to come from mem_malloc, since the next SetUp gives a leftover one to
    // mem_free. The size is set with it.
    Fe_save_record = (uint8_t *)mem_malloc(7374, "test record", __FILE__, __LINE__, 0);
    memcpy(Fe_save_record, base.data(), 7374);
    Fe_save_record_size = 7374;
    ASSERT_EQ(zolfe_write_save(1, "again", 1), 1);
    std::vector<uint8_t> f = file_of(1);
    for (int k : {45, 46, 47, 48, 7370, 7371, 7372, 7373})
        EXPECT_EQ(f[k], (uint8_t)k) << k;
    for (int k = 7192; k < 7362; k++) {
        // Byte 7217 lies inside the carried block but is written anew by the save, so it is left
        // out here and checked on its own below.
        if (k != 7217) {
            ASSERT_EQ(f[k], 0x5A) << k;
        }
    }
    EXPECT_EQ(f[7217], 3);
}

TEST_F(SaveRecord, TheDescriptionReaderWantsVersion12)
{
    ASSERT_EQ(zolfe_write_save(4, "Deep", 1), 1);
    char out[24];
    EXPECT_EQ(zolfe_read_save_head(4, out), 1);
    EXPECT_STREQ(out, "Deep");
    std::vector<uint8_t> f = file_of(4);
    // Nothing but the version changes from the file just accepted, so the refusal comes from the
    // version alone.
    write_i32le(&f[4], 11);
    put(scratch.dir / "SG4.SG", f);
    EXPECT_EQ(zolfe_read_save_head(4, out), 0);
    put(scratch.dir / "SG4.SG", std::vector<uint8_t>(f.begin(), f.begin() + 27));
    EXPECT_EQ(zolfe_read_save_head(4, out), 0);
}

TEST_F(SaveRecord, AGlobalFlagAndTheLevelTablesSurviveASaveAndALoad)
{
    // One global flag, one mission flag and one level state are set, then cleared after the save,
    // so finding them again after the load means they came from the slot. The state's index counts
    // from 0: index 2 is level 3, the current level.
    zol_script_set_gflag(240, 1);
    zol_mission_set_flag(5, 1);
    ASSERT_EQ(zolstate_save_level(2), 1);
    // Fe_test_slot names the slot in place of queued menu answers. The save then gives the record
    // the description checked below.
    Fe_test_slot = 3;
    zolfe_game_save();
    EXPECT_EQ(record_split(file_of(3)).description, "QUEST TEST");
    EXPECT_TRUE(record_split(file_of(3)).gflag(240, file_of(3)));
    zol_script_set_gflag(240, 0);
    zol_mission_set_flag(5, 0);
    zolstate_new_game();
    EXPECT_FALSE(Zol_level_has_state[2]);

    // The name changes after the save, so that "Aldric" at the end can only come from the slot.
    snprintf(Zol_char.name, sizeof Zol_char.name, "%s", "Other");
    // The game before the load leaves its messages (the dead game's last one).
    snprintf(Msg_text[0], sizeof Msg_text[0], "%s", "You took 1000 damage.");
    snprintf(Msg_last, sizeof Msg_last, "%s", "You took 1000 damage.");
    Msg_count = 1;
    Msg_first = 0;
    Desc_msg_on = 1;
    Fe_test_slot = 3;
    Fe_test_load = 1;
    // A result of 2 means loaded; a refused load gives 0.
    EXPECT_EQ(fe_load_game(1), 2);
    EXPECT_EQ(Msg_count, 0) << "the loaded game starts with an empty message window";
    EXPECT_STREQ(Msg_last, "");
    EXPECT_EQ(Desc_msg_on, 0);
    EXPECT_EQ(zol_script_gflag(240), 1);
    EXPECT_EQ(zol_mission_flag(5), 1);
    EXPECT_TRUE(Zol_level_has_state[2]);
    EXPECT_EQ(Fe_load_level, 3);
    // What follows the 7374 bytes of the record in the file is kept as the save lists, so the two
    // sizes must agree.
    EXPECT_EQ(zolstate_save_lists_size(), (int)file_of(3).size() - 7374);
    EXPECT_FALSE(called("nm_messagebox")) << "a test load asks nothing";
    EXPECT_STREQ(Zol_char.name, "Aldric") << "the character comes back from the slot";
}

TEST_F(SaveRecord, LoadsRefuseShortFilesAndKeepTheKeptRecord)
{
    struct load_case {
        const char *name;
        size_t size;
        int level;
        int result;
    };
    // One byte decides between the first two cases: 7373 is refused, 7374 is taken as a record
    // without save lists. The third shows a level below 1 raised to 1.
    const load_case cases[] = {
        {"7373 bytes", 7373, 5, 0},
        {"7374 bytes saved in a level", 7374, 5, 2},
        {"level 0 starts level 1", 7374, 0, 2},
    };
    // The slot keeps the states of the levels the records name.
    ASSERT_EQ(zolstate_save_level(0), 1);
    ASSERT_EQ(zolstate_save_level(4), 1);
    // This call counts slots from 1, while Fe_test_slot and the record's file name count from 0,
    // so 7 here belongs to SG6.SG below.
    ASSERT_EQ(zolstate_save_slot(7), 1);
    for (const load_case &c : cases) {
        std::vector<uint8_t> f(c.size, 0);
        memcpy(f.data(), "QGSS", 4);
        write_i32le(&f[4], 12);
        // The level is a four-byte integer at offset 41, directly before the carried-over bytes
        // from 45 on.
        write_i32le(&f[41], c.level);
        put(scratch.dir / "SG6.SG", f);
        // The address is compared after a refusal: the kept record must not be replaced, not even
        // by an equal copy.
        uint8_t *before = Fe_save_record;
        Fe_test_slot = 6;
        Fe_test_load = 1;
        EXPECT_EQ(fe_load_game(1), c.result) << c.name;
        if (c.result) {
            EXPECT_EQ(Fe_load_level, c.level < 1 ? 1 : c.level) << c.name;
            EXPECT_EQ(zolstate_save_lists_size(), 0) << c.name;
        } else
            EXPECT_EQ(Fe_save_record, before) << c.name;
    }
    // The output is needed before the test ends, so it is taken here and a new capture is started
    // for TearDown to close.
    std::string out = testing::internal::GetCapturedStdout();
    testing::internal::CaptureStdout();
    EXPECT_NE(out.find("Front end: loaded"), std::string::npos) << out;
}

TEST_F(SaveRecord, AFailedSaveKeepsTheOldRecordAndShowsText800)
{
    // A first save without any failure gives the bytes that the failing one has to leave alone.
    ASSERT_EQ(zolfe_write_save(5, "old", 1), 1);
    std::vector<uint8_t> old = file_of(5);
    Fe_menu_answers[0] = 5;
    Fe_menu_answer_count = 1;
    Safe_write_fail_at = 100;
    fe_save_game();
    // Turned off at once, so the failure covers only the save above.
    Safe_write_fail_at = -1;
    EXPECT_EQ(file_of(5), old);
    EXPECT_TRUE(called("fe_menu |Cannot save|0|1|OK")) << testing::PrintToString(calls);

    // The level states that cannot be moved make the in-game save fail too.
    calls.clear();
    ASSERT_EQ(zolstate_save_level(0), 1);
    Safe_write_fail_rename = 1;
    EXPECT_EQ(fe_save_slot(7, "lost", 1), 0);
    Safe_write_fail_rename = 0;
}

// An older save in slot 3 (levels 1 and 3, a flag, a stock file), then
// the game a new save makes of it: a new game that kept levels 3 and 5,
// another flag and stock, the working files written.
static void older_save_then_new_game(const fs::path &user)
{
    // This stock file and the one put after the new game differ in their bytes, so a slot's copy
    // tells which of the two saves it belongs to.
    put(user / "PEMMIK.DAT", {1, 0, 0, 0, 5, 30, 1, 0, 0, 0});
    zol_script_set_gflag(240, 1);
    ASSERT_EQ(zolstate_save_level(0), 1);
    Fe_test_slot = 3;
    zolfe_game_save();
    // The files in SAVE count slots from 1 and levels from 0: slot 3 and level 1 give SG4_0.LVL,
    // while the slot's record is SG3.SG.
    ASSERT_TRUE(fs::exists(user / "SAVE" / "SG4_0.LVL"));
    // The new game forgets the level states kept so far. Level 1 is not kept again below, so the
    // next save has no state for it and the older file must go.
    zolstate_new_game();
    zol_script_set_gflag(240, 0);
    zol_script_set_gflag(241, 1);
    put(user / "PEMMIK.DAT", {2, 0, 0, 0, 6, 7, 1, 0, 0, 0});
    Objects[1].shields = 7 << 16;
    ASSERT_EQ(zolstate_save_level(4), 1);
    ASSERT_EQ(zolstate_save_level(2), 1);
}

// Every write of a save failing in turn, as a full disk fails it: up to the
// commit the older save stays byte for byte with text 800 shown and
// nothing of the new one left; from the commit on the slot is the new
// save whole.
TEST_F(SaveRecord, AWriteFailingAtAnyPointOfASaveLeavesTheOlderOrTheNewSaveWhole)
{
    older_save_then_new_game(scratch.dir);
    // The folder as it stands before the new save. The loop puts it back before each attempt, so
    // the failures do not add up.
    const folder_bytes before = folder_files(scratch.dir);
    Fe_test_slot = 3;
    zolfe_game_save();
    const folder_bytes fresh = slot_files_of(folder_files(scratch.dir), 3);
    // If both saves had the same files, the loop could not tell an old slot from a new one.
    ASSERT_NE(fresh, slot_files_of(before, 3));
    ASSERT_FALSE(called("nm_messagebox"));
    EXPECT_FALSE(fresh.count("SAVE/SG4_0.LVL")) << "the older save's level 1 goes with it";

    bool saved = false;
    int n = 1;
    // Each pass lets write n fail. The counter is back at 0 once that write was reached; a value
    // left over means the save finished with fewer writes, which ends the loop. A save of ten
    // writes fails at n = 1 to 10 and leaves the loop at n = 11.
    for (;; n++) {
        put_folder_files(scratch.dir, before);
        calls.clear();
        Safe_write_fail_call = n;
        Fe_test_slot = 3;
        zolfe_game_save();
        bool reached = Safe_write_fail_call == 0;
        Safe_write_fail_call = 0;
        if (!reached)
            break; // the save made fewer writes
        folder_bytes after = folder_files(scratch.dir);
        EXPECT_EQ(unfinished_files(after), std::vector<std::string>()) << "write " << n;
        // The message box is the sign that the save reported a failure. Without it the save counts
        // as done, although one of its writes failed.
        if (called("nm_messagebox")) {
            EXPECT_FALSE(saved) << "write " << n << ": a failure after the commit";
            EXPECT_EQ(slot_files_of(after, 3), slot_files_of(before, 3)) << "write " << n;
            EXPECT_EQ(after, before) << "write " << n << ": the running game's files stay too";
        } else {
            // From the first pass that gets past the commit, later passes must succeed too, since
            // they fail at a later write. The flag catches a return to failure.
            saved = true;
            EXPECT_EQ(slot_files_of(after, 3), fresh) << "write " << n;
        }
    }
    EXPECT_TRUE(saved) << "the last writes come after the commit";
    // Leaving the loop with n above 8 means that at least the first eight writes were made to
    // fail, so the test cannot pass on a save that hardly writes anything.
    EXPECT_GT(n, 8);
}

// A slot whose table names level states that are missing or do not read is
// listed as damaged and refused with text 802, the game as it was.
TEST_F(SaveRecord, ASlotWhoseLevelStatesAreNotWholeIsRefusedOnTheLoadScreen)
{
    // Only level 1 is kept by hand. The save adds the current level 3 itself, which is why the
    // cases can damage SG4_2 files as well.
    ASSERT_EQ(zolstate_save_level(0), 1);
    Fe_test_slot = 3;
    zolfe_game_save();
    const folder_bytes whole = folder_files(scratch.dir);
    struct damage {
        const char *name;
        const char *file; // removed, or cut to `keep` bytes
        long keep;
    };
    const damage cases[] = {
        {"a missing level state", "SAVE/SG4_0.LVL", -1},        {"a level state cut short", "SAVE/SG4_2.LVL", 1000},
        {"a missing trigger file", "SAVE/SG4_2.TIG", -1},       {"a missing level table", "SAVE/SG4.LS", -1},
        {"a commit record that is not one", "SAVE/SG4.SET", 3},
    };
    snprintf(Zol_char.name, sizeof Zol_char.name, "%s", "Other");
    for (const damage &c : cases) {
        // A negative `keep` removes the file, another value sets its length. SG4.SET is not part
        // of the whole save, so indexing creates it empty and the resize fills it with three 'x'
        // bytes.
        folder_bytes files = whole;
        if (c.keep < 0)
            files.erase(c.file);
        else
            files[c.file].resize((size_t)c.keep, 'x');
        put_folder_files(scratch.dir, files);
        calls.clear();
        // Together with the name "Other", this shows that a refused load leaves both the kept
        // record and the running character as they were.
        uint8_t *kept = Fe_save_record;
        Fe_menu_answers[0] = 4; // slot 3
        Fe_menu_answers[1] = 0; // the message's OK
        Fe_menu_answer_count = 2;
        Fe_menu_answer_pos = 0;
        EXPECT_EQ(fe_load_game(0), 0) << c.name;
        // The bars on both sides make sure that the text is a whole menu item. The slot is still
        // listed, and the refusal comes only when it is chosen.
        bool listed = false;
        for (const std::string &l : calls)
            listed = listed || l.find("|QUEST TEST (damaged)|") != std::string::npos;
        EXPECT_TRUE(listed) << c.name << ": " << testing::PrintToString(calls);
        EXPECT_TRUE(called("fe_menu |Cannot load|0|1|OK")) << c.name << ": " << testing::PrintToString(calls);
        EXPECT_STREQ(Zol_char.name, "Other") << c.name;
        EXPECT_EQ(Fe_save_record, kept) << c.name;
    }
}

// A commit record left over the slot's older save whose files are not the
// ones it gives: the load refuses the slot, the run log names the file, and
// nothing of the older save changes.
TEST_F(SaveRecord, ARecordThatDoesNotMatchItsFilesRefusesTheSlotAndKeepsTheOlderSave)
{
    ASSERT_EQ(zolstate_save_level(0), 1);
    Fe_test_slot = 3;
    zolfe_game_save();
    const folder_bytes whole = folder_files(scratch.dir);
    const std::vector<uint8_t> table = whole.at("SAVE/SG4.LS"), level = whole.at("SAVE/SG4_0.LVL");
    // Two kinds of wrong content: a table of the right length with one bit changed, and a level
    // file cut to half its length. A check of lengths alone would miss the first.
    std::vector<uint8_t> other_table = table, cut_level(level.begin(), level.begin() + level.size() / 2);
    other_table[0] ^= 1;
    const std::string head = "TARVEN-ZOL file set 2\n";
    struct damage {
        const char *name;
        std::string record;
        std::map<std::string, std::vector<uint8_t>> files; // beside the older save
        const char *named;                                 // in the log's reason
    };
    // Each record starts with the head line and closes with "end". In the third case the table
    // matches and only the level file does not, so the log has to name the second entry. The stray
    // record also holds drop lines, which must not be carried out when its put line does not
    // match.
    const damage cases[] = {
        {"a .tmp gone", head + record_put_line("SAVE/SG4.LS", other_table) + "end\n", {}, "SAVE/SG4.LS"},
        {"a .tmp cut short",
         head + record_put_line("SAVE/SG4_0.LVL", level) + "end\n",
         {{"SAVE/SG4_0.LVL.tmp", cut_level}},
         "SAVE/SG4_0.LVL.tmp"},
        {"a file in place with other bytes",
         head + record_put_line("SAVE/SG4.LS", table) + record_put_line("SAVE/SG4_0.LVL", cut_level) + "end\n",
         {},
         "SAVE/SG4_0.LVL"},
        {"a stray record that drops the older save's states",
         head + record_put_line("SAVE/SG4.LS", other_table) + "drop SAVE/SG4_0.LVL\ndrop SAVE/SG4_0.TIG\nend\n",
         {},
         "SAVE/SG4.LS"},
        {"a record of another slot's files", head + record_put_line("SAVE/SG5.LS", table) + "end\n", {}, "SAVE/SG5.LS"},
    };
    // The sink is a global, put back after the loop. The checks in between are EXPECTs, which do
    // not leave the test, so that line is reached.
    auto sink = Zol_log_sink;
    Zol_log_sink = test_log_sink;
    for (const damage &c : cases) {
        SCOPED_TRACE(c.name);
        folder_bytes files = whole;
        files["SAVE/SG4.SET"] = std::vector<uint8_t>(c.record.begin(), c.record.end());
        for (const auto &[name, bytes] : c.files)
            files[name] = bytes;
        put_folder_files(scratch.dir, files);
        calls.clear();
        Test_log.clear();
        Fe_menu_answers[0] = 4; // slot 3
        Fe_menu_answers[1] = 0; // the message's OK
        Fe_menu_answer_count = 2;
        Fe_menu_answer_pos = 0;
        EXPECT_EQ(fe_load_game(0), 0);
        bool listed = false;
        for (const std::string &l : calls)
            listed = listed || l.find("|QUEST TEST (damaged)|") != std::string::npos;
        EXPECT_TRUE(listed) << testing::PrintToString(calls);
        // The comparison takes in the record and the .tmp files too: a refused load neither
        // finishes nor clears away what it found.
        EXPECT_EQ(folder_files(scratch.dir), files) << "nothing changes";
        bool named = false;
        // The refusal and the file name must stand in the same log line, so a name mentioned
        // elsewhere does not count.
        for (const std::string &l : Test_log)
            named = named ||
                    (l.find("State: the save into slot 3 is refused") == 0 && l.find(c.named) != std::string::npos);
        EXPECT_TRUE(named) << testing::PrintToString(Test_log);
    }
    Zol_log_sink = sink;
    // A new save into the slot replaces the refused record.
    put_folder_files(scratch.dir, whole);
    // The record of the first case again, now over the undamaged save: its table does not match
    // and there is no .tmp file for it.
    std::string record = head + record_put_line("SAVE/SG4.LS", other_table) + "end\n";
    // The stream is a temporary, closed at the end of the statement, so the record is complete on
    // disk before the save starts.
    std::ofstream((scratch.dir / "SAVE" / "SG4.SET").string(), std::ios::binary) << record;
    ASSERT_EQ(zolstate_save_level(0), 1);
    Fe_test_slot = 3;
    zolfe_game_save();
    EXPECT_FALSE(fs::exists(scratch.dir / "SAVE" / "SG4.SET"));
    EXPECT_EQ(unfinished_files(folder_files(scratch.dir)), std::vector<std::string>());
}

TEST_F(SaveRecord, TheFrontEndLoadScreenWithNoSavesSays797)
{
    // Text 797 is not among those the fixture replaces, so the test swaps it and puts it back
    // itself.
    const char *keep = Text_string[797];
    Text_string[797] = "No saved games";
    // The scratch folder holds no saves, so no list of slots is shown and a single answer, for the
    // message, is enough.
    Fe_menu_answers[0] = 0; // the message's OK
    Fe_menu_answer_count = 1;
    EXPECT_EQ(fe_load_game(0), 0);
    Text_string[797] = keep;
    EXPECT_TRUE(called("fe_menu |No saved games|0|1|")) << testing::PrintToString(calls);
}

} // namespace
