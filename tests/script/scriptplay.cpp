// The interpreter with the role-playing layer under it: the start rules
// (level, Hold Person, hostile speakers), gifts and takes at their places,
// the prison sequence with and without its repair, a talk deferred by
// WEAPON 13 and the pending script warp.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <string>

#include "engine/base/findfile.h"
#include "engine/base/text.h"
#include "engine/world/gamestate.h"
#include "engine/base/datafiles.h"
#include "engine/base/zrand.h"
#include "engine/character/character.h"
#include "engine/creatures/ailrec.h"
#include "engine/creatures/inventory.h"
#include "engine/frontend/dialogue.h"
#include "engine/world/plotflags.h"
#include "engine/script/scriptentry.h"
#include "engine/script/scriptexec.h"
#include "engine/script/scriptfile.h"
#include "engine/script/scriptframe.h"
#include "engine/spells/spelltime.h"
#include "engine/world/gamestate.h"
#include "engine/world/object.h"
#include "engine/world/segment.h"
#include "tests/support/setups/objlayer.h"
#include "tests/support/writers/bytes.h"
#include "tests/support/writers/fix_levels.h"
#include "tests/support/writers/script_writer.h"

namespace {

// Engine state is global, so SetUp empties what an earlier test may have left and places one
// robot, npc, as the speaker on level 1 in a mine of three cubes. A test writes its scripts, sets
// npc's script word, talks, and then reads the run, the dialogue and the player's state. TearDown
// undoes what the fixture itself changes; plot flags, repair switches and text entries are put
// back at the end of the test that changes them.
struct ScriptPlayTest : testing::Test {
    object *npc = nullptr;
    int old_level = 0;
    static void SetUpTestSuite() { objlayer_root("tarven-scriptplay"); }
    void SetUp() override
    {
        objlayer_begin();
        objlayer_model(FIXL_MODEL, 2 * F1_0, 100, F1_0, F1_0);
        objlayer_tables(fix_levels_tables());
        objlayer_mine(3);
        zol_script_files_close();
        zol_script_reset_runs();
        zol_dlg_close();
        old_level = Current_level_num;
        Current_level_num = 1;
        npc = objlayer_object(OBJ_ROBOT, FIXL_INNKEEP, objlayer_v(3, -9, 12), CT_AI, MT_PHYSICS, RT_POLYOBJ);
        ASSERT_NE(npc, nullptr);
        npc->shields = 20 * F1_0;
        zol_inventory_clear();
        // The index names an inventory entry, so an empty slot needs -1; 0 would mean that the
        // first entry is worn.
        for (zol_item_ref &w : Zol_char.worn)
            w.index = -1;
        Zol_char.hand.index = -1;
        Zol_gold = 0;
        zol_srand(5);
    }
    void TearDown() override
    {
        zol_script_reset_runs();
        zol_dlg_close();
        zol_script_files_close();
        // A level of -1 means that no warp is pending. Without this a warp asked for by one test
        // would still be waiting in the next.
        Warp_level = -1;
        After_kind = 0;
        Current_level_num = old_level;
        zol_inventory_clear();
        Zol_char.hand.index = -1;
        objlayer_end();
    }
    // Each pair is a script number and its body. The bodies are packed with the test key and
    // written with the key file into the first data directory. The files are closed last, so the
    // next talk opens the new ones instead of reading on in those already open. A test may call
    // this again to replace its scripts.
    void scripts(const std::vector<std::pair<int, std::vector<uint8_t>>> &bodies)
    {
        ScriptTestKey k = script_test_key();
        ScriptFiles f = script_files(k, bodies);
        std::string dir = Zol_dirs[0];
        write_file(dir + "/RIZU.QMV", f.qmv);
        write_file(dir + "/RIZU.DAT", f.dat);
        write_file(dir + "/" SCRIPT_KEY_FILE, script_key_file(k));
        findfile_invalidate(dir.c_str()); // written behind the file layer's back
        zol_script_files_close();
    }
    // Adds up the counts of all matching entries, as the same item may lie in more than one of
    // them; 0 means the player has none.
    int has(int kind, int id)
    {
        int n = 0;
        for (int i = 0; i < Zol_n_inventory; i++)
            if (Zol_inventory[i].kind == kind && Zol_inventory[i].id == id)
                n += Zol_inventory[i].count;
        return n;
    }
};

TEST_F(ScriptPlayTest, StartRulesRefuseOrStart)
{
    // Script 25 gets a body too, so its refusal on level 1 comes from the level rule and not from
    // a script that can't be found.
    scripts({{1, ScriptAsm().label(1).say("Hi.", {{1, "a"}}).end().b},
             {25, ScriptAsm().label(1).say("Elsewhere.", {{1, "a"}}).end().b}});
    const struct {
        const char *what;
        int script;
        // The script word holds the number in its low bits, with flag bits and the resume label
        // above it. The last row asks to resume at label 0x33, but the body has only label 1, so
        // no run starts.
        uint32_t flags; // script word bits besides the number
        uint32_t effects;
        int runs;
    } cases[] = {
        {"a script of the level talks", 1, 0, 0, 1},
        {"a script of another level makes it hostile", 25, 0, 0, 0},
        {"a hostile speaker does not talk", 1, 1u << (SW_FLAG_SHIFT + 2), 0, 0},
        {"Hold Person keeps it quiet", 1, 0, 1u << 14, 0},
        {"a missing resume label gives no run", 1, 0x33u << SW_RESUME_SHIFT, 0, 0},
    };
    for (const auto &c : cases) {
        zol_script_reset_runs();
        zol_dlg_close();
        // The whole word is assigned, which also wipes the hostile bit and the cleared script
        // number that the row for script 25 leaves behind.
        npc->zol_flags = (uint32_t)c.script | c.flags;
        npc->effects = c.effects;
        // The talk returns 1 in each row, whether it starts a run or is refused, so only N_run
        // tells the two apart.
        EXPECT_EQ(zol_script_talk(npc), 1) << c.what;
        EXPECT_EQ(N_run, c.runs) << c.what;
        if (c.script == 25) {
            EXPECT_EQ(npc->zol_flags & SW_SCRIPT, 0u) << "the script number is cleared";
            EXPECT_TRUE(npc->zol_flags & ZF_HOSTILE);
        }
    }
    npc->effects = 0;
}

TEST_F(ScriptPlayTest, GiftsAndTakesGoToTheirPlaces)
{
    const int MISC = 166;
    const struct {
        const char *what;
        // Code 191 gives and 192 takes; a class byte and an item number follow. With 228 and
        // 0xffff the gift is put straight into the inventory, even from a speaker with empty
        // hands. Without them it comes out of what the speaker carries: of 2 carried, one goes to
        // the player and 1 is left, and with 0 carried nothing is given.
        std::vector<uint8_t> stmt;
        int carry;     // the speaker carries this many misc 3 before
        int start_inv; // misc 3 in the inventory before
        int inv;       // after
        int carried;   // the speaker's count after
    } cases[] = {
        {"into the inventory", ScriptAsm().code(191).code(MISC).num(3).code(228).num(0xffff).b, 0, 0, 1, 0},
        {"from what the speaker carries", ScriptAsm().code(191).code(MISC).num(3).b, 2, 0, 1, 1},
        {"nothing when the speaker carries none", ScriptAsm().code(191).code(MISC).num(3).b, 0, 0, 0, 0},
        {"taken: the speaker carries it", ScriptAsm().code(192).code(MISC).num(3).b, 0, 1, 0, 1},
        {"not taken when the player has none", ScriptAsm().code(192).code(MISC).num(3).b, 0, 0, 0, 0},
        {"an invalid class does nothing", ScriptAsm().code(191).code(170).num(3).code(228).num(0xffff).b, 0, 0, 0, 0},
    };
    for (const auto &c : cases) {
        // The speech after the statement makes the run wait for a reply. N_run is therefore 1 in
        // each row, which shows that a gift or take that does nothing doesn't stop the script.
        scripts({{1, ScriptAsm().label(1).bytes(c.stmt).say("Done.", {{1, "a"}}).end().b}});
        zol_script_reset_runs();
        zol_dlg_close();
        zol_inventory_clear();
        if (c.start_inv)
            zol_inventory_add(OBJ_MISC, 3, c.start_inv);
        npc->zol_flags = 1;
        // A speaker with nothing to drop has -1 as type and id, not 0, which could be a real item.
        npc->drop_type = c.carry ? OBJ_MISC : -1;
        npc->drop_id = c.carry ? 3 : -1;
        npc->drop_count = (int8_t)c.carry;
        ASSERT_EQ(zol_script_talk(npc), 1);
        EXPECT_EQ(N_run, 1) << c.what;
        EXPECT_EQ(has(OBJ_MISC, 3), c.inv) << c.what;
        // A count of zero or below is read as nothing carried, so the row doesn't depend on which
        // of them the code leaves.
        EXPECT_EQ(npc->drop_count > 0 ? npc->drop_count : 0, c.carried) << c.what;
    }
}

// Both rounds start with 30 entries and no worn slot, since SetUp cleared those. With the repair
// all 30 are taken; without it every other one stays, so 15 are left. The gold goes and the warp
// is set in either case.
TEST_F(ScriptPlayTest, ThePrisonTakesEveryUnwornEntryWithTheRepairAndEveryOtherWithout)
{
    for (int repair = 1; repair >= 0; repair--) {
        zol_inventory_clear();
        // The ids run from 0 to 29 and are all different, so no two entries hold the same item;
        // the check below makes sure that there really are 30.
        for (int i = 0; i < 30; i++)
            zol_inventory_append(OBJ_WEAPON, i % 90, 1);
        ASSERT_EQ(Zol_n_inventory, 30);
        Zol_gold = 77;
        Zol_fix_prison_items = repair;
        // Cleared in each round, so that the second one can't pass on the warp left by the first.
        Warp_level = -1;
        zol_script_prison(nullptr);
        EXPECT_EQ(Zol_n_inventory, repair ? 0 : 15) << "repair " << repair;
        EXPECT_EQ(Zol_gold, 0);
        EXPECT_EQ(Warp_level, 7) << "the prison's warp is pending";
        EXPECT_EQ(Warp_seg, 612);
        EXPECT_EQ(Warp_prison, 1);
    }
    Zol_fix_prison_items = 1;
    Warp_level = -1;
}

// Follows one talk through its detour: script 509 runs in place of the NPC's script, After_kind
// remembers the talk, the reply ends 509, and the next frame starts script 1.
TEST_F(ScriptPlayTest, ATalkWithWeapon13InTheHandWaitsForScript509)
{
    scripts({{1, ScriptAsm().label(1).say("The NPC's own.", {{1, "a"}}).end().b},
             {509, ScriptAsm().label(1).say("Put that away.", {{2, "Fine."}}).end().label(2).end().b}});
    int e = zol_inventory_append(OBJ_WEAPON, 13, 1);
    ASSERT_GE(e, 0);
    // The hand doesn't hold an item of its own but points at an entry, here entry e of list 0. The
    // weapon has to be in the inventory before the hand can name it.
    Zol_char.hand.list = 0;
    Zol_char.hand.index = (int8_t)e;
    npc->zol_flags = 1;
    zol_script_frame(); // the level start
    ASSERT_EQ(zol_script_talk(npc), 1);
    ASSERT_EQ(N_run, 1);
    // The leading colons are needed: inside a test body plain Run would find the member function
    // of testing::Test instead of the engine's array.
    EXPECT_EQ(::Run[0].script, 509u);
    EXPECT_EQ(After_kind, 1) << "the talk is deferred";
    EXPECT_EQ(zol_script_gflag(143), 1);
    // Replies count from 0, so this picks "Fine.", which leads to label 2. Nothing but the end
    // statement is there, so the run is over at once.
    zol_script_reply(0);
    EXPECT_EQ(N_run, 0);
    EXPECT_EQ(zol_script_frame(), 1) << "the NPC's own script starts in the next step";
    EXPECT_EQ(::Run[0].script, 1u);
    EXPECT_EQ(After_kind, 0);
    // Global flags outlast the run, so the ones this detour touches are cleared for the tests that
    // follow.
    zol_script_set_gflag(143, 0);
    zol_script_set_gflag(129, 0);
}

TEST_F(ScriptPlayTest, ATeleportToTheCurrentLevelMovesAtOnceAndAnotherLevelWaits)
{
    // Code 219 reads a level and then a segment. Level 0 stands for the level the player is on, so
    // script 1 moves him into segment 2, the last of the three cubes. Script 2 names level 3, so
    // its move becomes a pending warp to segment 5.
    scripts({{1, ScriptAsm().label(1).code(219).num(0).num(2).code(170).say("Here.", {{1, "a"}}).end().b},
             {2, ScriptAsm().label(1).code(219).num(3).num(5).code(169).say("There.", {{1, "a"}}).end().b}});
    npc->zol_flags = 1;
    ASSERT_EQ(zol_script_talk(npc), 1);
    EXPECT_EQ(N_run, 1) << "the run goes on";
    EXPECT_EQ(ConsoleObject->segnum, 2);
    EXPECT_EQ(Warp_level, -1);
    zol_script_reset_runs();
    zol_dlg_close();
    // Assigning the bare number clears the talk count in the upper bits, so the 1 expected at the
    // end comes from this talk alone.
    npc->zol_flags = 2;
    ASSERT_EQ(zol_script_talk(npc), 1);
    EXPECT_EQ(Warp_level, 3);
    EXPECT_EQ(Warp_seg, 5);
    EXPECT_EQ(::Run[0].end_talk, 0) << "the talk is counted at once";
    EXPECT_EQ(npc->zol_flags >> SW_TALKS_SHIFT, 1u);
}

} // namespace

namespace {

// The hook answers 1 when the warp may go ahead and 0 when it is held back. Holding it back starts
// script 509 and stores the destination in the After_ variables; flag 160 then decides that the
// stored warp is dropped.
TEST_F(ScriptPlayTest, AWarpWithWeapon13InTheHandWaitsForScript509OrIsDropped)
{
    EXPECT_EQ(zol_hook_warp_allowed(20, 2, 5, 1), 1) << "without WEAPON 13 in the hand";
    int e = zol_inventory_append(OBJ_WEAPON, 13, 1);
    ASSERT_GE(e, 0);
    Zol_char.hand.list = 0;
    Zol_char.hand.index = (int8_t)e;
    scripts({{509, ScriptAsm().label(1).say("Not with that.", {{2, "Fine."}}).end().label(2).end().b}});
    zol_script_frame();
    EXPECT_EQ(zol_hook_warp_allowed(20, 2, 5, 1), 0) << "script 509 waits";
    EXPECT_EQ(After_kind, 2);
    // The stored level is the second argument of the call, the level to go to, and not the first.
    EXPECT_EQ(After_level, 2);
    EXPECT_EQ(zol_script_gflag(148), 1) << "the kind of warp";
    EXPECT_EQ(zol_script_gflag(142), 1);
    zol_script_reply(0);
    // Set by hand here, in place of a script 509 that would do it, after the reply has ended the
    // run. The next frame finds the flag and forgets the warp.
    zol_script_set_gflag(160, 1);
    zol_script_frame();
    EXPECT_EQ(After_kind, 0) << "flag 160 drops the deferred warp";
    // Script 509 that sets flag 160 at once drops the warp.
    scripts({{509, ScriptAsm().label(1).code(197).code(9).num(160).end().b}});
    zol_script_set_gflag(160, 0);
    // The warp is still refused, though nothing is left waiting: 509 has run to its end inside the
    // call, with flag 160 set.
    EXPECT_EQ(zol_hook_warp_allowed(0, 2, 5, 1), 0);
    EXPECT_EQ(After_kind, 0);
    for (int f : {142, 143, 147, 148, 160})
        zol_script_set_gflag(f, 0);
}

} // namespace

namespace {

TEST_F(ScriptPlayTest, TheGoldKeyOfLevel26IsTheCaptainsKeyToQuorimsChamber)
{
    // A second key with id 27 lies on the floor, apart from the one npc carries, because the
    // set-up treats the two differently.
    object *key = objlayer_object(OBJ_MISC, 27, objlayer_v(-3, -9, 8), CT_NONE, MT_NONE, RT_NONE);
    ASSERT_NE(key, nullptr);
    const struct {
        const char *what;
        // On a first visit only the carried key turns from 27 to 28. When a state is restored the
        // key on the floor turns as well. A return to the level without a restore, another level,
        // or the repair switched off leaves both at 27.
        int level, fix, visited, restore;
        int carried, floor; // ids after the set-up
    } cases[] = {
        {"a first visit: the captain's key", 26, 1, 0, 0, 28, 27},
        {"a restored state: the floor's keys too", 26, 1, 1, 1, 28, 28},
        {"a visit without a restore changes nothing", 26, 1, 1, 0, 27, 27},
        {"another level", 25, 1, 0, 1, 27, 27},
        {"the repair off", 26, 0, 0, 1, 27, 27},
    };
    for (const auto &c : cases) {
        Current_level_num = c.level;
        Zol_fix_script_guard_key = c.fix;
        npc->zol_flags = 255;
        // Both ids go back to 27 for each row, since a row before may have turned them to 28 and
        // would hide a set-up that does nothing.
        npc->drop_type = OBJ_MISC, npc->drop_id = 27, npc->drop_count = 1;
        key->id = 27;
        zol_script_guard_key_setup(c.visited, c.restore);
        EXPECT_EQ(npc->drop_id, c.carried) << c.what;
        EXPECT_EQ(key->id, c.floor) << c.what;
    }
    Zol_fix_script_guard_key = 1;
    EXPECT_EQ(zol_script_guard_key(), 28);
}

} // namespace

// The trader's offer is made during the talk, before his script speaks, and is told by the points
// and the paid mark it leaves. The talk itself must go on in each row, whatever the offer did.
TEST_F(ScriptPlayTest, TheThiefTraderPaysTheThiefLevelsNotPaidBefore)
{
    scripts({{1, ScriptAsm().label(1).say("Psst.", {{1, "a"}}).end().b}});
    // Only the pointer is kept and later put back; the string behind it isn't touched.
    const char *old905 = Text_string[905];
    Text_string[905] = "INNKEEP"; // the trader's name, compared without case
    int old_choice = Zol_auto_choice;
    Zol_auto_choice = 1; // the offer is declined
    const struct {
        const char *what;
        // Class 3 is the thief, in either class slot. With the repair the mark becomes the level
        // plus one and each level not yet paid adds 30: level 4 with mark 3 gives (5 - 3) * 30 =
        // 60, so 10 becomes 70. A first visit adds 30 more: 5 * 30 + 30 = 180. With the repair off
        // it is 30 * (4 - 3) = 30, so 10 becomes 40, and a declined offer leaves the mark alone.
        int fix, class1, level1, class2, level2, paid, points;
        int want_points, want_paid;
    } cases[] = {
        {"first visit", 1, 3, 4, -1, 0, 0, 0, 180, 5},
        {"two levels since", 1, 3, 4, -1, 0, 3, 10, 70, 5},
        {"nothing new: offered, nothing added", 1, 3, 4, -1, 0, 5, 10, 10, 5},
        {"the thief class second", 1, 0, 8, 3, 2, 0, 0, 120, 3},
        {"no thief", 1, 1, 4, -1, 0, 0, 7, 7, 0},
        {"release: first visit, paid only when taken", 0, 3, 4, -1, 0, 0, 0, 120, 0},
        {"release: two levels since", 0, 3, 4, -1, 0, 3, 10, 40, 3},
        {"release: nothing new", 0, 3, 4, -1, 0, 5, 10, 10, 5},
    };
    for (const auto &c : cases) {
        zol_script_reset_runs();
        zol_dlg_close();
        Zol_fix_dolk_points = c.fix;
        Zol_char.class1 = (int8_t)c.class1;
        Zol_char.level1 = (int16_t)c.level1;
        Zol_char.class2 = (int8_t)c.class2;
        Zol_char.level2 = (int16_t)c.level2;
        Zol_char.thief_levels_paid = c.paid;
        Zol_char.thief_points = c.points;
        npc->zol_flags = 1;
        EXPECT_EQ(zol_script_talk(npc), 1) << c.what;
        EXPECT_EQ(N_run, 1) << c.what << ": the talk goes on";
        EXPECT_EQ(Zol_char.thief_points, c.want_points) << c.what;
        EXPECT_EQ(Zol_char.thief_levels_paid, c.want_paid) << c.what;
    }
    // Not on the town's level: no offer.
    zol_script_reset_runs();
    Zol_fix_dolk_points = 1;
    // The same state as a first visit, which would add points on level 1, so the 0 expected below
    // is due to the level alone.
    Zol_char.class1 = 3, Zol_char.class2 = -1, Zol_char.thief_levels_paid = 0, Zol_char.thief_points = 0;
    Current_level_num = 2;
    npc->zol_flags = 11;
    scripts({{11, ScriptAsm().label(1).say("Psst.", {{1, "a"}}).end().b}});
    EXPECT_EQ(zol_script_talk(npc), 1);
    EXPECT_EQ(Zol_char.thief_points, 0);
    Text_string[905] = old905;
    Zol_auto_choice = old_choice;
    Zol_char.thief_levels_paid = 0;
    Zol_char.thief_points = 0;
}

// The prison guard comes only to a level with more than 630 segments; the
// creature at index 20 is calmed into a guard without a target.
TEST(ScriptPrisonGuard, GatedOnlyBeyond630SegmentsAndObject20IsCalmed)
{
    objlayer_root("tarven-scriptplay");
    // 630 is the largest count that brings no guard, and 640 lies above it. Object 20 is calmed in
    // both rounds.
    for (int segs : {630, 640}) {
        objlayer_begin();
        objlayer_model(FIXL_MODEL, 2 * F1_0, 100, F1_0, F1_0);
        // The added monster is numbered after the fixture's own types, which start at 0, so it
        // becomes robot FIXL_N_TYPES, the number looked for in the log line.
        objlayer_tables(fix_levels_tables() + "$MONSTER name=ShmTd2 model=" + FIXL_MODEL + "\n");
        // Three cubes; the level counts segs segments, and segment 631 is a
        // copy of segment 1 (the same corners).
        objlayer_mine(3);
        // The highest index is one less than the count: 629 for 630 segments, so that segment 631
        // exists only in the round with 640.
        Highest_segment_index = segs - 1;
        Segments[631] = Segments[1];
        object *o20 = nullptr;
        // Adds robots until index 20 is taken. The check below holds only if the last one added
        // got exactly that slot.
        for (int k = 0; k < 20 && Highest_object_index < 20; k++)
            o20 = objlayer_object(OBJ_ROBOT, FIXL_GUARD, objlayer_v(0, -9, 4), CT_AI, MT_PHYSICS, RT_POLYOBJ);
        ASSERT_EQ(o20, &Objects[20]);
        // Made hostile first, as otherwise the calming would leave nothing to see.
        o20->zol_flags |= ZF_HOSTILE;
        int before = Highest_object_index;
        int old_log = Zol_script_log;
        // The guard's arrival is reported only through the script log on standard output, so the
        // log is on while the output is captured.
        Zol_script_log = 1;
        testing::internal::CaptureStdout();
        zol_script_prison_guard_gate();
        std::string out = testing::internal::GetCapturedStdout();
        Zol_script_log = old_log;
        EXPECT_FALSE(Objects[20].zol_flags & ZF_HOSTILE) << segs;
        if (segs == 630) {
            EXPECT_EQ(out.find("prison: guard critter"), std::string::npos) << out;
            EXPECT_EQ(Highest_object_index, before);
        } else {
            std::string log;
            for (const std::string &m : objlog_messages())
                log += m + "\n";
            ASSERT_GT(Highest_object_index, before) << out << log;
            object *g = &Objects[Highest_object_index];
            EXPECT_EQ(g->segnum, 631);
            EXPECT_EQ(g->zol_flags, 55u) << "script 55, every flag clear";
            // The guard looks along negative x, with positive z on its right.
            EXPECT_EQ(g->orientation.fvec.x, -F1_0);
            EXPECT_EQ(g->orientation.rvec.z, F1_0);
            char line[80];
            std::snprintf(line, sizeof line, "script: prison: guard critter 0xA5 (robot %d) is obj %d", FIXL_N_TYPES,
                          Highest_object_index);
            EXPECT_NE(out.find(line), std::string::npos) << out;
        }
        objlayer_end();
    }
}

// The fixture's bodies of scripts 254 and 255 on level 26, each with its
// repair on and off.
TEST_F(ScriptPlayTest, QuorimsAndTheCaptainsScriptsMeetTheirRepairs)
{
    scripts({{254, fixture_quorim_body()}, {255, fixture_captain_body()}});
    Current_level_num = 26;
    for (int fix = 1; fix >= 0; fix--) {
        zol_script_reset_runs();
        zol_dlg_close();
        Zol_fix_script_quorim = fix;
        // Writing the bare number also drops the hostile bit. The round with the repair ends with
        // a hostile Quorim, who would refuse to talk in the second one.
        npc->zol_flags = 254;
        ASSERT_EQ(zol_script_talk(npc), 1);
        ASSERT_EQ(N_run, 1) << "the adventurer's line waits";
        EXPECT_STREQ(zol_dlg_entry(0, nullptr), "I am told that it was done by an adventurer.");
        // The body goes on after this reply, and only there does the repair matter, so hostility
        // is checked once the run has ended.
        zol_script_reply(0);
        EXPECT_EQ(N_run, 0);
        EXPECT_EQ((npc->zol_flags & ZF_HOSTILE) != 0, fix == 1) << "Quorim's repair " << fix;
    }
    Zol_fix_script_quorim = 1;

    for (int fix = 1; fix >= 0; fix--) {
        zol_script_reset_runs();
        zol_dlg_close();
        // The first round leaves a key with the player, which would otherwise be counted again in
        // the second.
        zol_inventory_clear();
        Zol_fix_script_guard_key = fix;
        npc->zol_flags = 255;
        ASSERT_EQ(zol_script_talk(npc), 1);
        ASSERT_EQ(N_run, 1);
        // The switch serves as the expected count: with 1 there is one key 28 and no key 27, with
        // 0 it is the other way round.
        EXPECT_EQ(has(OBJ_MISC, 28), fix) << "the captain's key " << fix;
        EXPECT_EQ(has(OBJ_MISC, 27), 1 - fix);
        EXPECT_STREQ(zol_dlg_entry(0, nullptr),
                     fix ? "He's in his bath chamber, just beyond that door. And the key to that door stays with me."
                         : "He's in his bath chamber, just beyond that door. Use the key I gave you.");
    }
    Zol_fix_script_guard_key = 1;
    zol_script_reset_runs();
}
