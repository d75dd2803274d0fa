// The script interpreter over assembled bodies: the start at the first
// label, SAY and its replies, IF skips, flags, gifts and calls, the end.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <memory>

#include "engine/base/findfile.h"
#include "engine/base/datafiles.h"
#include "engine/base/zrand.h"
#include "engine/character/character.h"
#include "engine/creatures/inventory.h"
#include "engine/base/key.h"
#include "engine/frontend/dialogue.h"
#include "engine/base/settings.h"
#include "engine/creatures/gear.h"
#include "engine/script/classgear.h"
#include "engine/creatures/objinit.h"
#include "engine/world/gamestate.h"
#include "engine/script/scriptexec.h"
#include "engine/script/scriptfile.h"
#include "engine/script/scriptframe.h"
#include "engine/script/scriptread.h"
#include "engine/world/object.h"
#include "engine/world/plotflags.h"
#include "tests/support/guards/scratch.h"
#include "tests/support/setups/args_setup.h"
#include "tests/support/writers/bytes.h"
#include "tests/support/writers/script_writer.h"
#include "engine/behaviour/trigfile.h"
#include "engine/script/scriptentry.h"
#include "engine/script/scripttrig.h"
#include "engine/world/gamemine.h"
#include "engine/world/segment.h"

#include <functional>
#include <string>

namespace {

// Gives each test a scratch folder as its only place for data files, twelve plain robots as
// objects, and no script runs or open script files left from the test before. The engine's state
// is global and outlives a test, so what a test changes beyond the values saved here it has to put
// back itself.
struct ScriptExecTest : testing::Test {
    std::unique_ptr<ScratchCwd> cwd;
    std::string data;
    char install[ZOL_DIR_LEN];
    int old_highest = 0, old_level = 0;
    object *old_console = nullptr;
    // Holds as many objects as the loop in SetUp overwrites. The two counts and
    // Highest_object_index = 11 have to change together.
    object saved[12];

    void SetUp() override
    {
        cwd = std::make_unique<ScratchCwd>("scriptexec");
        data = (cwd->dir / "data").string();
        write_file(data + "/.keep", std::string());
        // The lookup is cut down to one folder, and the install folder is emptied after its name
        // was saved, so a script file of an installed game can't be picked up. The invalidate call
        // follows the change so that lookups start from the new folders.
        Zol_num_dirs = 1;
        std::snprintf(Zol_dirs[0], sizeof Zol_dirs[0], "%s", data.c_str());
        std::snprintf(install, sizeof install, "%s", Zol_install_dir);
        Zol_install_dir[0] = 0;
        findfile_invalidate(nullptr);
        set_args({});
        zol_script_files_close();
        zol_script_reset_runs();
        old_highest = Highest_object_index;
        old_console = ConsoleObject;
        std::memcpy(saved, Objects, sizeof saved);
        for (int i = 0; i < 12; i++) {
            // Starts from a zeroed object, so zol_flags holds no script number, flag or talk
            // count. The signatures run from 100 to 111 and tell the objects apart.
            Objects[i] = object{};
            Objects[i].type = OBJ_ROBOT;
            Objects[i].signature = 100 + i;
            Objects[i].shields = 10 * F1_0;
        }
        ConsoleObject = &Objects[0];
        Highest_object_index = 11;
        old_level = Current_level_num;
        // A fixed seed, so a random draw made by a script comes out the same in each run of the
        // test.
        zol_srand(3);
    }
    void TearDown() override
    {
        // The runs go before Objects is put back, because a run names its object by index and
        // would otherwise point at a restored one.
        zol_script_reset_runs();
        zol_dlg_close();
        // The files are closed before cwd.reset() at the end lets go of the folder they lie in.
        zol_script_files_close();
        Current_level_num = old_level;
        std::memcpy(Objects, saved, sizeof saved);
        Highest_object_index = old_highest;
        ConsoleObject = old_console;
        std::snprintf(Zol_install_dir, sizeof Zol_install_dir, "%s", install);
        findfile_invalidate(nullptr);
        cwd.reset();
    }
    // Encodes the bodies with the test key and writes the three files the engine reads. The int of
    // each pair is the script number that talk() and zol_script_body() ask for. A test that calls
    // this again with a new body under an old number also has to call zol_script_files_close(), or
    // the body already read may be used.
    void scripts(const std::vector<std::pair<int, std::vector<uint8_t>>> &bodies)
    {
        ScriptTestKey k = script_test_key();
        ScriptFiles f = script_files(k, bodies);
        write_file(data + "/RIZU.QMV", f.qmv);
        write_file(data + "/RIZU.DAT", f.dat);
        write_file(data + "/" SCRIPT_KEY_FILE, script_key_file(k));
        findfile_invalidate(nullptr);
    }
    // The dialogue answers: key code pressed, the poll's answer to the run.
    void choose(int key)
    {
        // Drops keys still waiting, so the poll below sees just this one. The codes 0x02 and 0x03
        // are the keys 1 and 2 and pick the first and second reply; 0x1c is Enter.
        key_flush();
        key_handler(key, 1);
        key_handler(key, 0);
        zol_script_reply(zol_dlg_poll());
    }
    // Object n talks with script s; the runs left after it ran.
    int talk(int n, int s)
    {
        // Puts the level in step with the script number, ten scripts to a level: script 7 belongs
        // to level 1, 20 to 27 to level 3 and 40 to level 5.
        Current_level_num = s / 10 + 1;
        // The script number shares the word with the flags and the talk count, so only its own
        // bits are replaced. The tests that talk twice with one object rely on the rest staying.
        Objects[n].zol_flags = (Objects[n].zol_flags & ~SW_SCRIPT) | (uint32_t)s;
        // A refused start gives -1, which keeps it apart from 0, a run that started and ended.
        if (!zol_script_start(&Objects[n], s, SM_TALK, 0))
            return -1;
        return zol_script_continue();
    }
};

} // namespace

TEST_F(ScriptExecTest, ATalkWaitsForItsReplyAndGoesOnAtTheReplysLabel)
{
    ScriptAsm a;
    // Label 1000 stands first in the body, yet the talk has to open with label 1's words. That
    // shows the start passes over it.
    a.label(1000).text("Status.").end();
    a.label(1).say("Hello there.", {{2, "Who are you?"}, {3, "Give me gold."}}).end();
    a.label(2).say("Nobody.", {}).end();
    // The second reply's label does three things before it speaks: 191 with 168 gives gold, 197
    // with 9 sets the numbered flag 40, and 197 with 1 sets flag 1 of the object itself. ScriptAsm
    // writes numbers as hex digits with a zero byte behind them, so 0x20 is 32 gold.
    a.label(3).code(191).code(168).num(0x20).code(197).code(9).num(40).code(197).code(1).say("Here.", {}).end();
    scripts({{7, a.b}});
    int gold = Zol_gold;
    ASSERT_EQ(talk(5, 7), 1);
    EXPECT_TRUE(zol_dlg_is_waiting());
    ASSERT_EQ(zol_dlg_entries(), 1);
    EXPECT_STREQ(zol_dlg_entry(0, nullptr), "Hello there.");
    ASSERT_EQ(Dlg.n_replies, 2);
    EXPECT_STREQ(Dlg.reply[1], "Give me gold.");
    EXPECT_TRUE(Objects[5].zol_flags & (1u << SW_FLAG_SHIFT)) << "flag 0 while the run lasts";

    // The run goes on at label 3 and stops again at "Here.", so the gold and the flags can be
    // checked while it still waits.
    choose(0x03);
    ASSERT_EQ(N_run, 1) << "the SAY without replies waits too";
    EXPECT_EQ(Zol_gold, gold + 0x20);
    EXPECT_EQ(zol_script_gflag(40), 1);
    EXPECT_EQ(zol_mission_flag(8), 1);
    EXPECT_TRUE(Objects[5].zol_flags & (1u << (SW_FLAG_SHIFT + 1)));
    EXPECT_STREQ(zol_dlg_entry(0, nullptr), "Here.");

    choose(0x1c);
    EXPECT_EQ(N_run, 0) << "a SAY without replies goes on to its end";
    EXPECT_EQ(N_run, 0);
    EXPECT_FALSE(Dlg.open);
    // The talk count sits in the topmost bits, so the shift alone isolates it. It has to be 1
    // after one finished talk.
    EXPECT_EQ(Objects[5].zol_flags >> SW_TALKS_SHIFT, 1u) << "one talk counted";
    EXPECT_FALSE(Objects[5].zol_flags & (1u << SW_FLAG_SHIFT)) << "flag 0 is the walk flag again";
    // These three values lie outside what TearDown restores.
    zol_script_set_gflag(40, 0);
    zol_mission_set_flag(8, 0);
    Zol_gold = gold;
}

TEST_F(ScriptExecTest, StatementsOfTheTable)
{
    // The labels run from 0x11 to 0x1c. The replies past the tenth have to be dropped without
    // ending the run.
    std::vector<std::pair<unsigned, std::string>> twelve;
    for (int i = 1; i <= 12; i++)
        twelve.push_back({(unsigned)i + 0x10, "Reply " + std::to_string(i)});
    // In the second case the skip of the false branch stops inside the text: the byte 0xcd is 205,
    // the statement that speaks, so "Stop." is spoken and the 206 behind it waits without replies.
    // That is why one run is left and neither "after" nor the branch's own text counts as
    // narration.
    const struct {
        const char *what;
        std::vector<uint8_t> body;
        int runs;           // left after the talk
        int n_replies;      // held by the run
        int narration;      // narration texts in the window
        uint32_t word_mask; // script word bits checked
        uint32_t word;
    } cases[] = {
        {"12 replies keep 10", ScriptAsm().label(1).say("Many.", twelve).end().b, 1, 10, 0, 0, 0},
        {"a false branch stopped by a text byte",
         ScriptAsm()
             .label(1)
             .if_then({139, SB_AND, 140})
             .code(190)
             .text("x\xf9\xcdStop.")
             .code(206)
             .end_if(1)
             .code(190)
             .text("after")
             .end()
             .b,
         1, 0, 0, 0, 0},
        {"a true branch skips its ELSE",
         ScriptAsm()
             .label(1)
             .if_then({140})
             .code(190)
             .text("then")
             .else_(1)
             .code(190)
             .text("else")
             .end_if(1)
             .say("?", {{1, "a"}})
             .end()
             .b,
         1, 1, 1, 0, 0},
        {"flag byte 9 and number 20 change nothing",
         ScriptAsm().label(1).code(197).code(9).num(20).say("?", {{1, "a"}}).b, 1, 1, 0, 0xFFE00000u, 0},
        {"resume and counter", ScriptAsm().label(0x21).code(223).code(224).code('~').num(9).say("?", {{1, "a"}}).b, 1,
         1, 0, SW_RESUME | SW_COUNTER, (0x21u << SW_RESUME_SHIFT) | (9u << SW_COUNTER_SHIFT)},
        {"unknown statement ends the run", ScriptAsm().label(1).code(3).say("?", {{1, "a"}}).b, 0, 0, 0, 0, 0},
        {"a circle of gotos ends", ScriptAsm().label(1).go(1).b, 0, 0, 0, 0, 0},
        {"goto a missing label ends", ScriptAsm().label(1).go(0x99).say("?", {{1, "a"}}).b, 0, 0, 0, 0, 0},
    };
    // Class 1 and no second class. 139 asks for class 0 and 140 for class 1, so the AND of the
    // second case is false and the lone 140 of the third is true.
    Zol_char.class1 = 1;
    Zol_char.class2 = -1;
    std::vector<std::pair<int, std::vector<uint8_t>>> bodies;
    // The eight bodies become scripts 20 to 27, so talk() finds them all on level 3.
    for (size_t i = 0; i < sizeof cases / sizeof cases[0]; i++)
        bodies.push_back({(int)i + 20, cases[i].body});
    scripts(bodies);
    for (size_t i = 0; i < sizeof cases / sizeof cases[0]; i++) {
        const auto &c = cases[i];
        // A case that waits leaves a run, an open dialogue and flag bits behind, and the next
        // case's counts would include them.
        zol_script_reset_runs();
        zol_dlg_close();
        Objects[6].zol_flags = 0;
        ASSERT_EQ(talk(6, (int)i + 20), c.runs) << c.what;
        // With no run left, Run[0] is not in use and its reply count says nothing.
        if (c.runs) {
            EXPECT_EQ(::Run[0].n_replies, c.n_replies) << c.what;
        }
        int narr = 0;
        // The call has to stand left of the &&, since it fills in kind. Each narration text adds 1
        // and a spoken one 0.
        for (int t = 0, kind = 0; t < zol_dlg_entries(); t++)
            narr += zol_dlg_entry(t, &kind) && kind == DLG_NARRATION;
        EXPECT_EQ(narr, c.narration) << c.what;
        if (c.word_mask) {
            EXPECT_EQ(Objects[6].zol_flags & c.word_mask, c.word) << c.what;
        }
    }
}

TEST_F(ScriptExecTest, ACallWithEightRunsActiveIsSkipped)
{
    // Each object's script calls the next object's, down to a waiting SAY.
    std::vector<std::pair<int, std::vector<uint8_t>>> bodies;
    // Script 30 + i belongs to object i and first calls object i + 1 through 238. Only afterwards
    // does it speak, so each caller stays active while the one it called runs.
    for (int i = 1; i <= 9; i++) {
        ScriptAsm a;
        a.label(1).code(238).num(i + 1).say("Called.", {{1, "ok"}}).end();
        bodies.push_back({30 + i, a.b});
        Objects[i].zol_flags = (uint32_t)(30 + i);
    }
    scripts(bodies);
    // The last body calls object 10, which gets no script.
    Objects[10].zol_flags = 0;
    Current_level_num = 4;
    ASSERT_EQ(zol_script_start(&Objects[1], 31, SM_TALK, 0), 1);
    // Runs 0 to 7 belong to objects 1 to 8. Object 8's call to object 9 finds no room and is
    // passed over, so object 8 goes on to its own SAY and waits there.
    EXPECT_EQ(zol_script_continue(), 8) << "the ninth call does nothing and the eighth run waits";
    EXPECT_EQ(::Run[7].obj, 8);
    EXPECT_TRUE(::Run[7].waiting);
}

TEST_F(ScriptExecTest, TheFrameEndsAWaitOnTheNextStepAndTakesTheReplyChosen)
{
    ScriptAsm a;
    // 236 with a number is the wait. It comes before the SAY, so the start alone must not open the
    // dialogue.
    a.label(1).code(236).num(0).say("Pick one.", {{2, "Two"}}).end();
    a.label(2).code(197).code(4).end();
    scripts({{8, a.b}});
    Current_level_num = 1;
    zol_script_frame();
    Objects[3].zol_flags = 8;
    ASSERT_EQ(zol_script_start(&Objects[3], 8, SM_TALK, 0), 1);
    EXPECT_EQ(zol_script_continue(), 1);
    EXPECT_EQ(Wait_timer, 1) << "a wait of 0 returns once";
    EXPECT_TRUE(zol_script_waiting());
    // This step counts the timer from 1 to 0 and goes straight on to the SAY in the same call. The
    // run is still active, hence 1.
    EXPECT_EQ(zol_script_frame(), 1);
    EXPECT_EQ(Wait_timer, 0);
    EXPECT_TRUE(zol_dlg_is_waiting()) << "the SAY after the wait";
    EXPECT_EQ(zol_script_frame(), 1) << "no reply chosen yet";
    // The key goes in without choose(), because here zol_script_frame() itself has to poll the
    // dialogue and pass the reply on.
    key_flush();
    key_handler(0x02, 1);
    key_handler(0x02, 0);
    EXPECT_EQ(zol_script_frame(), 0);
    EXPECT_FALSE(zol_script_waiting());
    EXPECT_TRUE(Objects[3].zol_flags & (1u << (SW_FLAG_SHIFT + 4))) << "the reply's label ran";
}

TEST_F(ScriptExecTest, TovrinsShopIsAttachedToHisBodyAndGoesWhenTheClassGearIsSwitchedOff)
{
    const int old_gear = Zol_class_gear, old_mission = Fe_olbrisk_mission, old_loaded = Zol_class_gear_loaded;
    // -1 makes the engine look at the arguments again, so an answer kept from another test doesn't
    // decide whether the gear is on.
    Class_gear_arg = -1;
    Zol_class_gear = 1;
    // Without the item lines the shop has potions and no bow, which leaves the two replies checked
    // below.
    Zol_class_gear_loaded = 0;
    // With this value the talk offers the potions, whose reply stands behind step_above(7) in the
    // listing further down.
    Fe_olbrisk_mission = 7;
    Zol_char.class1 = 3;
    Zol_char.class2 = -1;
    scripts({{5, fixture_tovrin_body()}});
    // One talk is counted beforehand. At 0 talks the shop's label 0 would jump to label 0xf of the
    // old body instead of the greeting at 0x21.
    Objects[4].zol_flags = 5 | (1u << SW_TALKS_SHIFT);
    ASSERT_EQ(talk(4, 5), 1);
    ASSERT_EQ(Dlg.n_replies, 2) << "the shop's greeting";
    EXPECT_STREQ(Dlg.reply[0], "Have you any potions of invisibility?");
    EXPECT_STREQ(Dlg.reply[1], "Just saying hello.");
    int32_t size = 0;
    const uint8_t *body = zol_script_body(5, &size);
    ASSERT_NE(body, nullptr);
    EXPECT_GT(size, 6055);
    // The text is written in two pieces because "\xcb0" would be read as one longer hex escape.
    // The length is given because the bytes hold a zero, at which a plain C string would end. 0xcb
    // is the label statement.
    EXPECT_EQ(std::string((const char *)body + 6055, 3), std::string("\xcb"
                                                                     "0\0",
                                                                     3))
        << "label 0 after the old end";
    // 0xc7 is the goto. These four jumps lie inside the old body and now lead to label 0, the
    // shop's entry, while the bytes keep their places.
    for (int at : {321, 596, 945, 1403})
        EXPECT_EQ(std::string((const char *)body + at, 3), std::string("\xc7"
                                                                       "0\0",
                                                                       3))
            << at;

    // Switched off: no run active, the body is decoded again as it was.
    zol_script_reset_runs();
    zol_dlg_close();
    Zol_class_gear = 0;
    // The count of past talks is still in the object's word, so the result differs just because
    // the gear is off.
    ASSERT_EQ(talk(4, 5), 1);
    ASSERT_EQ(zol_dlg_entries(), 2);
    EXPECT_STREQ(zol_dlg_entry(1, nullptr), "Old words.");
    // Fetched again, because the body was decoded anew and the earlier pointer can't be relied on.
    body = zol_script_body(5, &size);
    EXPECT_EQ(size, 6055);

    // A mage meets his old talk with the gear on too.
    zol_script_reset_runs();
    zol_dlg_close();
    Zol_class_gear = 1;
    // Class 1 fails the single_class(3) test at label 0, so the shop's go(4) hands him to the old
    // talk, even though the shop is attached again.
    Zol_char.class1 = 1;
    ASSERT_EQ(talk(4, 5), 1);
    EXPECT_STREQ(zol_dlg_entry(1, nullptr), "Old words.");
    Zol_class_gear = old_gear;
    Zol_class_gear_loaded = old_loaded;
    Fe_olbrisk_mission = old_mission;
    Class_gear_arg = -1;
}

TEST_F(ScriptExecTest, SelvinesBodyGetsTheCasterRepairAndHerShopOrEitherAlone)
{
    const int old_gear = Zol_class_gear;
    // The release's body has 16710 bytes and the repair adds a block of 339, which makes 17049.
    // The shop comes after whichever applies, so size is also the offset at which the shop begins.
    const struct {
        const char *what;
        std::vector<std::string> args;
        int32_t size; // at least (the shop) or exactly (without it)
        bool shop;
    } cases[] = {
        {"repair and shop", {}, 17049, true},
        {"-noclassgear: the repair alone", {"-noclassgear"}, 17049, false},
        {"-origcasterai: the shop alone", {"-origcasterai"}, 16710, true},
        {"both off: the release's body", {"-noclassgear", "-origcasterai"}, 16710, false},
    };
    Zol_class_gear = 1;
    scripts({{4, fixture_selvine_body()}});
    for (const auto &c : cases) {
        // The order matters: the new arguments first, then both kept switches are forgotten, then
        // the files are closed, so the next request builds the body under the new switches.
        set_args(c.args);
        Class_gear_arg = -1;
        zol_caster_ai_reset();
        zol_script_files_close();
        int32_t size = 0;
        const uint8_t *body = zol_script_body(4, &size);
        ASSERT_NE(body, nullptr) << c.what;
        // Copied with its length, since the body holds zero bytes that would cut a plain C string
        // short.
        std::string b((const char *)body, (size_t)size);
        if (c.shop) {
            EXPECT_GT(size, c.size) << c.what;
            EXPECT_EQ(b.substr((size_t)c.size, 4), std::string("\xcb"
                                                               "30\0",
                                                               4))
                << c.what;
            // The goto at 8384 leads to the shop's label 0x30 here and to 0x1e without the shop.
            // Label 0x30 itself sends those who don't qualify on to 0x1e, so the old way stays
            // open.
            EXPECT_EQ(b.substr(8384, 4), std::string("\xc7"
                                                     "30\0",
                                                     4))
                << c.what;
            // 0xcf is a reply, so a reply of the old talk also leads to the shop's entry.
            EXPECT_EQ(b.substr(15304, 4), std::string("\xcf"
                                                      "30\0",
                                                      4))
                << c.what;
        } else {
            EXPECT_EQ(size, c.size) << c.what;
            EXPECT_EQ(b.substr(8384, 4), std::string("\xc7"
                                                     "1e\0",
                                                     4))
                << c.what;
        }
        // The size tells whether the repair is expected: its block has to lie directly behind the
        // old end, from 16710 up to 17049, and the goto at 10404 has to lead to label 0xfa.
        if (c.size == 17049) {
            const std::vector<uint8_t> block = listing_caster_block();
            ASSERT_EQ(block.size(), 339u);
            EXPECT_EQ(std::vector<uint8_t>(body + 16710, body + 17049), block) << "the repair's block: " << c.what;
            EXPECT_EQ(b.substr(10404, 4), std::string("\xc7"
                                                      "fa\0",
                                                      4))
                << c.what;
        }
    }
    set_args({});
    Class_gear_arg = -1;
    zol_caster_ai_reset();
    Zol_class_gear = old_gear;
}

TEST_F(ScriptExecTest, AbilityStatementsMoveTheBaseCopyAndTheHitPoints)
{
    // The operator '~' sets the value, 'z' adds and '{' subtracts; 'q' is none of them. Only the
    // two constitution cases expect the hit points to move.
    const struct {
        const char *what;
        int code, op, value, cls, before, after;
        int base_delta; // of the base copy with the repair
        int hp_delta;   // maximum hit points
    } cases[] = {
        {"strength set to 18 for a fighter", 153, '~', 18, 2, 17, 18, 1, 0},
        {"charisma lowered", 158, '{', 3, 1, 12, 9, -3, 0},
        {"constitution 14 to 16 of a mage", 155, 'z', 2, 1, 14, 16, 2, 2},
        {"constitution 14 to 18 of a fighter", 155, 'z', 4, 2, 14, 18, 4, 4},
        {"an unknown operator keeps the value", 154, 'q', 5, 1, 11, 11, 0, 0},
    };
    std::vector<std::pair<int, std::vector<uint8_t>>> bodies;
    for (size_t i = 0; i < sizeof cases / sizeof cases[0]; i++)
        bodies.push_back({(int)i + 40, ScriptAsm()
                                           .label(1)
                                           .code(cases[i].code)
                                           .code(cases[i].op)
                                           .num((unsigned)cases[i].value)
                                           .say("?", {{1, "a"}})
                                           .b});
    scripts(bodies);
    // In the order of the statement codes, so code - 153 is the index: 155 gives 2, the
    // constitution.
    int16_t *fields[] = {&Zol_char.str, &Zol_char.dex, &Zol_char.con, &Zol_char.intel, &Zol_char.wis, &Zol_char.cha};
    for (size_t i = 0; i < sizeof cases / sizeof cases[0]; i++) {
        const auto &c = cases[i];
        zol_script_reset_runs();
        zol_dlg_close();
        Zol_char.class1 = (int8_t)c.cls;
        Zol_char.class2 = -1;
        // A round starting value from which hp_delta is counted. It is set again for each case,
        // since the case before may have raised it.
        Zol_char.max_hp = 20;
        Zol_char.exceptional = 0;
        int16_t *f = fields[c.code - 153];
        *f = (int16_t)c.before;
        // base_block lays its fields out as the character does from class1 on, so a field's
        // distance from class1 finds its copy there. memcpy reads it because the block is plain
        // bytes and gives no promise of alignment.
        size_t off = (size_t)((uint8_t *)f - (uint8_t *)&Zol_char.class1);
        int16_t base_before;
        // Has to be read before the talk. Only the change is compared, as the copy's starting
        // value isn't set by this test and need not equal the field.
        std::memcpy(&base_before, Zol_char.base_block + off, 2);
        ASSERT_EQ(talk(7, (int)i + 40), 1) << c.what;
        EXPECT_EQ(*f, c.after) << c.what;
        int16_t base_after;
        std::memcpy(&base_after, Zol_char.base_block + off, 2);
        EXPECT_EQ(base_after - base_before, c.base_delta) << c.what;
        EXPECT_EQ(Zol_char.max_hp - 20, c.hp_delta) << c.what;
    }
}

namespace {

// Three segments with a chain of triggers: segment 1 holds triggers 0
// (side 2) and 1 (side 4, switching 2 on and off with it); trigger 2 sits on
// segment 2 side 5.
struct TriggerLevel {
    int old_highest_seg = Highest_segment_index, old_names = Num_level_tmap_names;
    segment old_segs[3];
    int16_t old_xlate[8];

    // Saves what it overwrites before it clears anything, and the destructor puts it back. The
    // arrays hold three segments and eight texture entries, the same counts as the loops below.
    TriggerLevel()
    {
        std::memcpy(old_segs, Segments, sizeof old_segs);
        std::memcpy(old_xlate, Level_tmap_xlate, sizeof old_xlate);
        for (int i = 0; i < 3; i++)
            Segments[i] = segment{};
        Highest_segment_index = 2;
        Num_level_tmap_names = 8;
        // Only texture 3 has a translation, to 40. The others give -1, which is what makes trigger
        // 1's off texture 6 show nothing.
        for (int i = 0; i < 8; i++)
            Level_tmap_xlate[i] = (int16_t)(i == 3 ? 40 : -1);
        std::memset(Zol_triggers, 0, sizeof Zol_triggers);
        // The table gives the first trigger of a segment's chain, and -1 means the segment has
        // none.
        for (int16_t &s : Zol_trigger_seg_table)
            s = -1;
        Zol_num_triggers = 3;
        for (int i = 0; i < 3; i++) {
            tig_record &t = Zol_triggers[i];
            t.number = (int16_t)i;
            // -1 stands for none in these fields. Left at the 0 of the memset they would name
            // texture 0, class 0 or trigger 0.
            t.tex_on = t.tex_off = -1;
            t.need_class = t.lack_class = -1;
            t.player_only[0] = t.player_only[1] = t.player_only[2] = -1;
            t.trap = t.triggers_on = t.triggers_off = t.trap_on = t.trap_off = -1;
            t.message = -1;
            t.next = -1;
            // Lets a creature set the trigger off, which the test of the fire statement needs.
            t.type_mask = TRIG_CREATURE;
        }
        Zol_triggers[0].segnum = 1;
        Zol_triggers[0].side = 2;
        // Segment 1's chain runs 0, 1, end. Side 4 is found only by following next, as the table
        // names trigger 0.
        Zol_triggers[0].next = 1;
        Zol_triggers[1].segnum = 1;
        Zol_triggers[1].side = 4;
        Zol_triggers[1].triggers_on = Zol_triggers[1].triggers_off = 2;
        Zol_triggers[1].tex_on = (int16_t)(0x4000 | 3); // a game texture, turned
        Zol_triggers[1].tex_off = 6;                    // none: the side shows no overlay
        // The value that condition 232 reads in the conditions test.
        Zol_triggers[1].kept29 = 0x1234;
        Zol_triggers[2].segnum = 2;
        Zol_triggers[2].side = 5;
        // tex_off stays -1, so switching this trigger off has no texture to put up.
        Zol_triggers[2].tex_on = 3;
        Zol_trigger_seg_table[1] = 0;
        Zol_trigger_seg_table[2] = 2;
    }
    ~TriggerLevel()
    {
        // The triggers are dropped, not restored: with a count of 0 and no segment leading to one,
        // the next test finds none.
        Zol_num_triggers = 0;
        for (int16_t &s : Zol_trigger_seg_table)
            s = -1;
        std::memcpy(Segments, old_segs, sizeof old_segs);
        std::memcpy(Level_tmap_xlate, old_xlate, sizeof old_xlate);
        Highest_segment_index = old_highest_seg;
        Num_level_tmap_names = old_names;
    }
};

// Runs f with the script log on and returns what it printed. The old log setting is put back
// before the text is fetched. Google Test allows one capture of stdout at a time, so f must not
// call this function itself.
std::string script_log_of(const std::function<void()> &f)
{
    int old = Zol_script_log;
    Zol_script_log = 1;
    testing::internal::CaptureStdout();
    f();
    Zol_script_log = old;
    return testing::internal::GetCapturedStdout();
}

} // namespace

TEST_F(ScriptExecTest, TriggerStatementsSwitchTheChainOnAndOffAndFireAnOnTrigger)
{
    TriggerLevel lv;
    // 196 takes a segment number and then 173 plus the side, so this means segment 1, side 4.
    // Script 31 has 237 in front, which turns the same statement into switching off.
    scripts({{30, ScriptAsm().label(1).code(196).num(1).code(173 + 4).say("?", {{1, "a"}}).b},
             {31, ScriptAsm().label(1).code(237).code(196).num(1).code(173 + 4).say("?", {{1, "a"}}).b}});
    std::string out = script_log_of([&] { EXPECT_EQ(talk(5, 30), 1); });
    EXPECT_NE(out.find("script: trigger seg 1 side 4 (switch on)"), std::string::npos) << out;
    EXPECT_EQ(Zol_triggers[1].on, 1);
    EXPECT_EQ(Zol_triggers[2].on, 1) << "the chain goes on to the next to switch on";
    EXPECT_EQ(Zol_triggers[0].on, 0) << "the other side of the segment stays";
    // The file's number keeps texture 3 with its turn bit as 0x4003. The number that is drawn has
    // the 3 translated to 40, with the bit carried over.
    EXPECT_EQ(Segments[1].file_tmap_num2[4], 0x4003);
    EXPECT_EQ(Segments[1].sides[4].tmap_num2, 0x4000 | 40);
    EXPECT_EQ(Segments[2].sides[5].tmap_num2, 40);
    EXPECT_EQ(Segments[1].no_overlay_sides & (1 << 4), 0);

    // Now on: the same statement fires it as a creature would.
    zol_script_reset_runs();
    zol_dlg_close();
    out = script_log_of([&] { EXPECT_EQ(talk(5, 30), 1); });
    EXPECT_NE(out.find("script: trigger seg 1 side 4 (fire)"), std::string::npos) << out;
    // Switching on left the counter alone, so 1 comes from this one firing. Trigger 0 in the same
    // segment must not count.
    EXPECT_EQ(Zol_triggers[1].counter, 1);
    EXPECT_EQ(Zol_triggers[0].counter, 0);

    zol_script_reset_runs();
    zol_dlg_close();
    out = script_log_of([&] { EXPECT_EQ(talk(5, 31), 1) << "the run goes on after it"; });
    EXPECT_NE(out.find("script: trigger seg 1 side 4 off"), std::string::npos) << out;
    EXPECT_EQ(Zol_triggers[1].on, 0);
    EXPECT_EQ(Zol_triggers[2].on, 0);
    EXPECT_EQ(Objects[5].shields, 10 * F1_0) << "237 with 196 kills nobody";
    EXPECT_EQ(Segments[1].file_tmap_num2[4], 6);
    // Texture 6 translates to -1, so the drawn overlay becomes 0 and the side's bit is set, while
    // the file's number still says 6.
    EXPECT_EQ(Segments[1].sides[4].tmap_num2, 0);
    EXPECT_NE(Segments[1].no_overlay_sides & (1 << 4), 0) << "a texture the level does not translate";
    EXPECT_EQ(Segments[2].file_tmap_num2[5], 3) << "no off texture: the side keeps its own";
}

TEST_F(ScriptExecTest, TheTriggerOfASideIsLookedUpAlongItsSegmentsChain)
{
    TriggerLevel lv;
    Zol_triggers[2].next = 2; // a chain that runs in a circle
    // Segment 2 side 4 walks the circle and still has to end with -1. Segments 3 and 65535 lie
    // above the highest index, 2, and segment 0 has no chain.
    const struct {
        int seg, side, found;
    } cases[] = {{1, 2, 0}, {1, 4, 1}, {2, 5, 2}, {1, 3, -1}, {2, 4, -1}, {3, 0, -1}, {0, 2, -1}, {65535, 2, -1}};
    for (const auto &c : cases) {
        int t = 0;
        // The result leaves the lambda through t, as script_log_of returns only the printed text.
        std::string out = script_log_of([&] { t = zol_script_find_trigger(c.seg, c.side); });
        EXPECT_EQ(t, c.found) << c.seg << " " << c.side;
        char line[64];
        std::snprintf(line, sizeof line, "script: trigger not found: seg %d side %d", c.seg, c.side);
        // Compares two truths: the line has to be printed when nothing was found and must not be
        // printed when something was.
        EXPECT_EQ(out.find(line) != std::string::npos, c.found < 0) << out;
    }
    // A missing trigger changes nothing and the run goes on.
    scripts({{30, ScriptAsm()
                      .label(1)
                      .code(196)
                      .num(2)
                      .code(173 + 4)
                      .code(237)
                      .code(196)
                      .num(9)
                      .code(173)
                      .say("?", {{1, "a"}})
                      .b}});
    // The body first switches segment 2 side 4, which has no trigger, then segment 9 side 0 off, a
    // segment above the highest. Reaching the question shows that neither ended the run.
    EXPECT_EQ(talk(5, 30), 1);
    for (int i = 0; i < 3; i++)
        EXPECT_EQ(Zol_triggers[i].on, 0);
}

TEST_F(ScriptExecTest, TriggerConditionsReadTheOnStateAndTheSixthMaskField)
{
    TriggerLevel lv;
    // Only segment 1 side 2 is on; side 4 has a trigger that is off and side 3 has none.
    Zol_triggers[0].on = 1;
    // A side without a trigger reads as false under 196, so NOT makes it true. Under 232 it is
    // false too, even when compared with 0. The value there is 0x1234: 129 passes on 1234, 131
    // passes against 1233, and 127 fails on 1234.
    const struct {
        std::vector<uint8_t> cond;
        bool v;
    } cases[] = {
        {{196, '1', 0, 173 + 2}, true},
        {{196, '1', 0, 173 + 4}, false},
        {{SB_NOT, 196, '1', 0, 173 + 4}, true},
        {{196, '1', 0, 173 + 3}, false},
        {{SB_NOT, 196, '1', 0, 173 + 3}, true},
        {{232, '1', 0, 173 + 4, 129, '1', '2', '3', '4', 0}, true},
        {{232, '1', 0, 173 + 4, 131, '1', '2', '3', '3', 0}, true},
        {{232, '1', 0, 173 + 4, 127, '1', '2', '3', '4', 0}, false},
        {{232, '1', 0, 173 + 3, 129, '0', 0}, false},
        // Both sides of an OR are read, so the list goes on past a missing trigger.
        {{196, '7', 0, 173, SB_OR, 196, '1', 0, 173 + 2}, true},
    };
    for (const auto &c : cases) {
        std::vector<uint8_t> body =
            ScriptAsm().label(1).if_then(c.cond).code(190).text("yes").end_if(1).say("?", {{1, "a"}}).b;
        scripts({{30, body}});
        // The cases share script number 30, so the body read for the case before has to go.
        zol_script_files_close();
        zol_script_reset_runs();
        zol_dlg_close();
        ASSERT_EQ(talk(5, 30), 1);
        int narr = 0;
        for (int t = 0, kind = 0; t < zol_dlg_entries(); t++)
            narr += zol_dlg_entry(t, &kind) && kind == DLG_NARRATION;
        // The narration "yes" stands inside the IF, so its presence is the condition's value.
        EXPECT_EQ(narr == 1, c.v) << (int)c.cond[0] << " " << (int)c.cond.back();
    }
}

TEST_F(ScriptExecTest, TheGuardKeyTriggerNeedsTheCaptainsKeyOnlyAtQuorimsDoor)
{
    TriggerLevel lv;
    // Segment 786 has to lie within the level's range to count, though no such segment is filled
    // in.
    Highest_segment_index = 800;
    // Makes one chain 0, 1, 2 on segment 786. After the two lines below the loop the sides are 4,
    // 3 and 4, and the last link is cut, as it would name a fourth trigger.
    for (int i = 0; i < 3; i++) {
        Zol_triggers[i].need_class = OBJ_MISC;
        Zol_triggers[i].need_id = 27;
        Zol_triggers[i].segnum = 786;
        Zol_triggers[i].side = 4;
        Zol_triggers[i].next = (int16_t)(i + 1);
    }
    Zol_triggers[1].side = 3;
    Zol_triggers[2].next = -1;
    // Takes away the chains TriggerLevel set up, which would otherwise start in the middle of the
    // new one.
    Zol_trigger_seg_table[1] = Zol_trigger_seg_table[2] = -1;
    Zol_trigger_seg_table[786] = 0;
    // Both triggers of side 4 have to change, so the walk must not stop at the first match or at
    // the other side between them.
    std::string out = script_log_of([] { zol_script_guard_key_trigger(); });
    EXPECT_EQ(Zol_triggers[0].need_id, 28);
    EXPECT_EQ(Zol_triggers[1].need_id, 27) << "another side";
    EXPECT_EQ(Zol_triggers[2].need_id, 28);
    EXPECT_NE(out.find("script: guard key: trigger 2 (seg 786 side 4) needs MISC 28"), std::string::npos) << out;

    // The ids go back to 27 first; otherwise the changed 28 would hide whether the switched-off
    // repair does anything.
    Zol_triggers[0].need_id = Zol_triggers[2].need_id = 27;
    Zol_fix_script_guard_key = 0;
    zol_script_guard_key_trigger();
    EXPECT_EQ(Zol_triggers[0].need_id, 27) << "the repair off";
    Zol_fix_script_guard_key = 1;
    Zol_trigger_seg_table[786] = -1;
}

namespace {

// Listings of the shop blocks, byte code as the class gear's description
// reads it.
struct ShopAsm : ScriptAsm {
    // ScriptAsm's own code() returns a ScriptAsm, on which a chain could no longer reach the
    // shop's steps. This and the five wrappers below repeat the call and return the derived type.
    ShopAsm &code(int c)
    {
        ScriptAsm::code(c);
        return *this;
    }
    ShopAsm &num(unsigned v)
    {
        ScriptAsm::num(v);
        return *this;
    }
    ShopAsm &text(const std::string &t)
    {
        ScriptAsm::text(t);
        return *this;
    }
    ShopAsm &label(unsigned v)
    {
        ScriptAsm::label(v);
        return *this;
    }
    ShopAsm &go(unsigned v)
    {
        ScriptAsm::go(v);
        return *this;
    }
    ShopAsm &end_if(int d)
    {
        ScriptAsm::end_if(d);
        return *this;
    }
    ShopAsm &end()
    {
        ScriptAsm::end();
        return *this;
    }
    // Class c and none of the other three: 225 joins conditions and 233 negates the next. For c =
    // 3 this is 142 and not 139, not 140, not 141, so a character who holds class 3 along with
    // another doesn't pass.
    ShopAsm &single_class(int c)
    {
        code(139 + c);
        for (int k = 0; k < 4; k++)
            if (k != c)
                code(225).code(233).code(139 + k);
        return *this;
    }
    // The compare byte 131 is the one that passes 0x1234 against 1233 in the trigger conditions
    // test.
    ShopAsm &step_above(unsigned stage)
    {
        code(161).code(131).num(stage);
        return *this;
    }
    ShopAsm &gflag(unsigned n)
    {
        code(241).num(n);
        return *this;
    }
    // 241 with a number names the flag. With 197 in front it is set and with 198 cleared; standing
    // alone after an IF it is tested.
    ShopAsm &set(unsigned n)
    {
        code(197).code(241).num(n);
        return *this;
    }
    ShopAsm &clear(unsigned n)
    {
        code(198).code(241).num(n);
        return *this;
    }
    ShopAsm &talks_zero()
    {
        code(151).code(129).num(0);
        return *this;
    }
    ShopAsm &reply(unsigned label, const std::string &t)
    {
        code(207).num(label).text(t);
        return *this;
    }
    // Once the story is past the stage and b, the mark for sold, is not set, c is set. A shop
    // clears c first and runs one of these for each ware, so c ends up saying whether anything is
    // left to offer.
    ShopAsm &offer_flag(unsigned stage, unsigned b, unsigned c)
    {
        code(242).step_above(stage).code(225).code(233).gflag(b).code(243).set(c).end_if(1);
        return *this;
    }
    // The same condition as offer_flag, but it adds a reply. The two have to agree on stage and
    // flag, or a shop could open with nothing on its list.
    ShopAsm &offer_reply(unsigned stage, unsigned b, unsigned label, const std::string &t)
    {
        code(242).step_above(stage).code(225).code(233).gflag(b).code(243).reply(label, t).end_if(1);
        return *this;
    }
    // Leaves for the refusal label unless the purse holds the price. It has to stand before
    // take_gold, so that no gold or ware changes hands when the price can't be met.
    ShopAsm &poor(unsigned price, unsigned label)
    {
        code(242).code(233).code(209).code(168).num(price).code(243).go(label).end_if(1);
        return *this;
    }
    // 192 with 168 takes gold where 191 with 168 gives it.
    ShopAsm &take_gold(unsigned price)
    {
        code(192).code(168).num(price);
        return *this;
    }
    // The same 191 that gives gold. Here cls names the kind of item, 164 to 167 in these shops,
    // and id the item within that kind.
    ShopAsm &give(int cls, unsigned id)
    {
        code(191).code(cls).num(id).code(228).num(0xffff);
        return *this;
    }
    // Only the speech, so replies can be added one by one under conditions. The caller has to
    // close it with code(206), where the run waits.
    ShopAsm &said(const std::string &t)
    {
        code(205).text(t);
        return *this;
    }
};

// Tovrin's shop; W: the item lines are loaded and the venom arrows are
// weapon w (the bow and the arrows), else the potions alone.
std::vector<uint8_t> tovrin_listing(bool W, unsigned w)
{
    const std::string bow = "A little bow and sixteen arrows, dipped in something that makes a man sleep for good. "
                            "Three hundred gold for the lot.";
    ShopAsm a;
    a.label(0);
    // On the very first talk a lone class 3 goes straight to the bow, if there is one; everyone
    // else goes to the old body's label 0xf. The inner IF closes with depth 2 and the outer with
    // 1.
    a.code(242).talks_zero().code(243);
    if (W)
        a.code(242).single_class(3).code(243).go(0x20).end_if(2);
    a.go(0xf).end_if(1);
    // Worked out afresh at each visit. With the bow loaded it is set for a lone class 3 regardless
    // of sales, because arrows can be bought again and again.
    a.clear(174);
    if (W)
        a.code(242).single_class(3).code(243).set(174).end_if(1);
    a.offer_flag(7, 234, 174);
    a.code(242).single_class(3).code(225).gflag(174).code(243).go(0x21).end_if(1);
    a.go(4).end();
    if (W) {
        a.label(0x20).said(bow).reply(0x27, "I'll take the bow and the arrows.").reply(0xf, "No thanks.");
        a.code(206).end();
        // The speech of 0x20 once more, but declining leads back to the shop's list at 0x21 and
        // not into the first talk at 0xf.
        a.label(0x24).said(bow).reply(0x27, "I'll take the bow and the arrows.").reply(0x21, "Something else.");
        a.code(206).end();
    }
    a.label(0x21).said("Hullo, friend. I hope you are profiting from your adventures. Might a professional need "
                       "anything from my little stock?");
    if (W) {
        // Flag 231 marks the bow as sold, so exactly one of these two replies shows: the bow
        // before the purchase, more arrows after it.
        a.code(242).code(233).gflag(231).code(243).reply(0x24, "About that bow and the arrows...").end_if(1);
        a.code(242).gflag(231).code(243).reply(0x25, "More of those arrows.").end_if(1);
    }
    a.offer_reply(7, 234, 0x26, "Have you any potions of invisibility?");
    a.reply(4, "Just saying hello.").code(206).end();
    if (W) {
        a.label(0x25).said("Eight more arrows, freshly dipped, for one hundred sixty gold.");
        a.reply(0x28, "Eight more, then.").reply(0x21, "Something else.").code(206).end();
        a.label(0x27).poor(300, 0x2f).take_gold(300).give(166, 89);
        // One statement for each arrow: sixteen come with the bow and eight with each refill of
        // 160 gold, which makes 20 gold apiece.
        for (int i = 0; i < 16; i++)
            a.give(164, w);
        a.set(231).said("Done, then. And whatever you do, do not lick your fingers after you touch the tips.");
        // A buyer on his first talk still has the opening at 0xf ahead of him; a returning one
        // goes back to the list.
        a.code(206).code(242).talks_zero().code(243).go(0xf).end_if(1).go(0x21).end();
        a.label(0x28).poor(160, 0x2f).take_gold(160);
        for (int i = 0; i < 8; i++)
            a.give(164, w);
        a.said("Eight more, freshly dipped. Mind the tips.").code(206).go(0x21).end();
    }
    a.label(0x26).said("Potions of invisibility. Four hundred gold each, and I never saw you buy them.");
    a.reply(0x29, "One, please.").reply(0x21, "Something else.").code(206).end();
    a.label(0x29).poor(400, 0x2f).take_gold(400).give(166, 83);
    // The flags count the potions sold. The first sale sets 232 and leaves, the second finds it
    // set and sets 233, and the third passes both and sets 234. That is the flag the offer tests,
    // so there are three potions in all.
    for (unsigned f : {232u, 233u})
        a.code(242).code(233).gflag(f).code(243).set(f).go(0x2a).end_if(1);
    a.set(234).go(0x2a).end();
    a.label(0x2a).said("One potion of invisibility. If anyone asks, you never saw me either.").code(206);
    a.go(0x21).end();
    a.label(0x2f).said("Alas, your purse is lighter than your fingers, friend. Come back when it has caught up with "
                       "them.");
    a.code(206).code(242).talks_zero().code(243).go(0xf).end_if(1).end();
    return a.b;
}

// Dolk's shop; A: the item lines are loaded (the boots, the bracers and
// the storm bow); V: the venom arrows too.
std::vector<uint8_t> dolk_listing(bool A, bool V)
{
    ShopAsm a;
    // 171 says whether anything is left for sale. Flags 235 to 239, 175 and 176 each mark one
    // piece as sold, and the offers below test the same stages and flags.
    a.label(0).clear(171).offer_flag(3, 235, 171).offer_flag(3, 236, 171);
    if (A)
        a.offer_flag(7, 237, 171).offer_flag(10, 238, 171);
    a.offer_flag(14, 239, 171).offer_flag(14, 175, 171);
    // The arrows have no sold flag, so past stage 3 the shop always has something.
    if (V)
        a.code(242).step_above(3).code(243).set(171).end_if(1);
    if (A)
        a.offer_flag(20, 176, 171);
    a.code(242).single_class(3).code(225).gflag(171).code(243).go(0x40).end_if(1).go(6).end();
    // Flag 170 remembers the introduction: it is set on the way to 0x41, so later visits go
    // directly to the wares at 0x42.
    a.label(0x40).code(242).code(233).gflag(170).code(243).set(170).go(0x41).end_if(1).go(0x42).end();
    a.label(0x41).said("You work alone, \x0e. So did I, before the guild. I kept a few things from those days, and "
                       "they would serve one like you better than they serve my shelf.");
    a.code(206).go(0x42).end();
    a.label(0x42).said("Here's what I kept. Have a look, and keep your voice down; Belrod has big ears.");
    a.offer_reply(3, 235, 0x43, "The leather armor.").offer_reply(3, 236, 0x44, "The lockpicks.");
    if (A)
        a.offer_reply(7, 237, 0x45, "The boots.").offer_reply(10, 238, 0x46, "The bracers.");
    a.offer_reply(14, 239, 0x47, "The short sword.").offer_reply(14, 175, 0x50, "The girdle.");
    if (V)
        a.code(242).step_above(3).code(243).reply(0x52, "The arrows with the dark tips.").end_if(1);
    if (A)
        a.offer_reply(20, 176, 0x54, "The bow that hums.");
    // Labels 6 and 0x1c aren't defined in this listing; they lead back into the old body.
    a.reply(6, "Any news, Dolk?").reply(0x1c, "Farewell, Dolk.").code(206).end();
    const struct {
        unsigned label;
        const char *speech;
        unsigned buy;
        bool lines;
    } offers[] = {
        {0x43, "Soft leather, dark and quiet. It never creaked once in twenty years. Two thousand gold.", 0x48, false},
        {0x44, "My old lockpicks. They opened more doors than the keys of their owners. Six hundred gold.", 0x49,
         false},
        {0x45, "Boots that make no sound on stone. Five thousand gold, and cheap at that.", 0x4a, true},
        {0x46, "Bracers that turn a blade aside when you least expect it. Seven thousand five hundred gold.", 0x4b,
         true},
        {0x47, "A short sword, light and true. It has tasted worse than kobolds. Four thousand five hundred gold.",
         0x4c, false},
        {0x50, "A girdle that lends its wearer a giant's grip. Six thousand gold.", 0x51, false},
    };
    // Without the item lines the boots and the bracers are left out and four offers remain. The
    // order counts too, since the result is compared byte by byte.
    for (const auto &o : offers)
        if (A || !o.lines)
            a.label(o.label)
                .said(o.speech)
                .reply(o.buy, "I accept your bargain.")
                .reply(0x42, "Let me see the rest.")
                .code(206)
                .end();
    // A sale checks the purse, takes the gold, gives the piece and marks it as sold. Without the
    // flag the piece would stay on the list.
    auto purchase = [&](unsigned label, unsigned price, int cls, unsigned id, unsigned flag) {
        a.label(label).poor(price, 0x4f).take_gold(price).give(cls, id).set(flag).go(0x4e).end();
    };
    purchase(0x48, 2000, 165, 6, 235);
    purchase(0x49, 600, 166, 12, 236);
    if (A) {
        purchase(0x4a, 5000, 165, 62, 237);
        purchase(0x4b, 7500, 165, 63, 238);
    }
    purchase(0x4c, 4500, 164, 69, 239);
    purchase(0x51, 6000, 165, 38, 175);
    if (V) {
        a.label(0x52).said("Arrows dipped in venom. Twenty of them for four hundred gold. Do not ask where the venom "
                           "came from.");
        a.reply(0x53, "I accept your bargain.").reply(0x42, "Let me see the rest.").code(206).end();
        a.label(0x53).poor(400, 0x4f).take_gold(400);
        // The weapon number is fixed at 95 here, which is why the caller passes V only when
        // Arrow_weapon is 95.
        for (int i = 0; i < 20; i++)
            a.give(164, 95);
        a.go(0x4e).end();
    }
    if (A) {
        a.label(0x54).said("The storm bow from Ostrin. Its string hums before a storm. Fifteen thousand gold.");
        a.reply(0x55, "I accept your bargain.").reply(0x42, "Let me see the rest.").code(206).end();
        purchase(0x55, 15000, 166, 134, 176);
    }
    // Returning to label 0 works out flag 171 again, so a buyer who took the last piece lands in
    // the old talk instead of an empty list.
    a.label(0x4e).said("A fine choice. And if the archmage asks, you found it in the dungeon.").code(206).go(0).end();
    a.label(0x4f).said("Your purse is too light for that, \x0e.");
    a.reply(0x42, "Let me see the rest.").reply(0x1c, "Farewell, Dolk.").code(206).end();
    return a.b;
}

// Selvine's shop; A: the item lines are loaded (the pearls).
std::vector<uint8_t> selvine_listing(bool A)
{
    ShopAsm a;
    auto flag_reply = [&](unsigned f, unsigned label, const char *t) {
        a.code(242).gflag(f).code(243).reply(label, t).end_if(1);
    };
    // A condition: true if the character knows spell n. The scroll offers use it, and their
    // purchases give kind 167 with the same numbers, 0x21 and 0x20.
    auto spell = [&](unsigned n) { a.code(254).num(n); };
    // A lone class 1 enters the shop. Others go on to 0x1e, the label the turned jump led to
    // before.
    a.label(0x30).code(242).single_class(1).code(243).go(0x31).end_if(1).go(0x1e).end();
    a.label(0x31);
    // These four hold the findings of one visit: 229 a Magic Missiles wand, 172 any wand, 173
    // scrolls, 230 pearls. Left set from an earlier visit they would offer what is gone.
    for (unsigned f : {229u, 230u, 172u, 173u})
        a.clear(f);
    const unsigned stages[9] = {0, 3, 7, 10, 11, 14, 16, 20, 29};
    // One wand for each stage passed. At step 8 the stages 0, 3 and 7 are passed, so 229 is set as
    // long as one of the flags 210 to 212 is clear, which makes three wands to buy by then.
    for (unsigned k = 0; k < 9; k++)
        a.offer_flag(stages[k], 210 + k, 229);
    a.code(242).gflag(229).code(243).set(172).end_if(1);
    a.offer_flag(7, 219, 172).offer_flag(10, 220, 172);
    a.code(242);
    spell(0x21);
    a.code(243).set(173).end_if(1);
    a.code(242).step_above(10).code(225);
    spell(0x20);
    a.code(243).set(173).end_if(1);
    if (A)
        a.offer_flag(3, 222, 230).offer_flag(10, 223, 230).offer_flag(16, 224, 230);
    a.said("\x09, my fellow of the Art. Besides my scrolls I keep a few things for those who walk the path alone, as "
           "you do.");
    a.reply(0x1e, "I'd like to see your scrolls.");
    flag_reply(172, 0x32, "Have you any wands to spare?");
    flag_reply(173, 0x35, "Scrolls of spells I already know, perchance?");
    flag_reply(230, 0x36, "What is that pearl you wear?");
    a.offer_reply(10, 221, 0x37, "Those bracers on your wrists...");
    a.reply(0x3de, "Nothing today.").code(206).end();
    // Flag 228 lets the speech about strangers be heard once; after that the way leads directly to
    // the wands.
    a.label(0x32).code(242).code(233).gflag(228).code(243).set(228).go(0x33).end_if(1).go(0x34).end();
    a.label(0x33).said("A wizard should never sell a wand to a stranger. But you are no stranger to the Art, so for "
                       "you, half of what the Marketplace would ask.");
    a.code(206).go(0x34).end();
    a.label(0x34).said("These are the wands I can spare. Each one is fully charged; I checked them myself.");
    flag_reply(229, 0x40, "The Wand of Magic Missiles, for 750 gold.");
    a.offer_reply(7, 219, 0x41, "The Wand of Paralyzation, for 1000 gold.");
    a.offer_reply(10, 220, 0x42, "The Wand of Fireballs, for 1500 gold.");
    a.reply(0x31, "Something else.").code(206).end();
    a.label(0x35).said("I can copy a spell you already know onto scrolls. Casting from them leaves your memory as it "
                       "was.");
    a.code(242);
    spell(0x21);
    a.code(243).reply(0x43, "Five Magic Missile scrolls, for 250 gold.").end_if(1);
    a.code(242).step_above(10).code(225);
    spell(0x20);
    a.code(243).reply(0x44, "Three Lightning Bolt scrolls, for 1500 gold.").end_if(1);
    a.reply(0x31, "Something else.").code(206).end();
    a.label(0x36).said("A Pearl of Power. Touch it and one spell you have spent comes back to you. It does that once, "
                       "and then it must rest until your next visit below.");
    if (A) {
        a.offer_reply(3, 222, 0x45, "A pearl of the first circle, for 2500 gold.");
        a.offer_reply(10, 223, 0x46, "A pearl of the second circle, for 6000 gold.");
        a.offer_reply(16, 224, 0x47, "A pearl of the third circle, for 12000 gold.");
    }
    a.reply(0x31, "Something else.").code(206).end();
    a.label(0x37).said("My Bracers of Defense. They turned more blades than I care to remember. Five thousand gold, "
                       "and they are yours.");
    a.reply(0x48, "I'll take them.").reply(0x31, "Something else.").code(206).end();
    a.label(0x3d).said("Keep it close. It grows warm when it is ready again.").code(206).go(0x3b6).end();
    a.label(0x3e).said("Use it well. I almost envy you, \x10.").code(206).go(0x3b6).end();
    a.label(0x3f).said("I'm afraid you don't have enough currency. I can't go any lower, not even for a fellow "
                       "wizard.");
    a.reply(0x31, "What else do you have?").reply(0x3de, "I'll be back.").code(206).end();
    a.label(0x40).poor(750, 0x3f).take_gold(750).give(164, 0x37);
    // A sale sets the lowest clear flag of 210 to 218 and leaves. As the stages rise with the
    // flags, the wands are used up in the order in which they came on offer.
    for (unsigned f = 210; f <= 218; f++)
        a.code(242).code(233).gflag(f).code(243).set(f).go(0x3e).end_if(1);
    a.go(0x3e).end();
    // As in the other shop, but with the closing label as a parameter: the pearls end at 0x3d, the
    // wand and bracer sales at 0x3e.
    auto purchase = [&](unsigned label, unsigned price, int cls, unsigned id, unsigned flag, unsigned done) {
        a.label(label).poor(price, 0x3f).take_gold(price).give(cls, id).set(flag).go(done).end();
    };
    purchase(0x41, 1000, 164, 0x3d, 219, 0x3e);
    purchase(0x42, 1500, 164, 0x3a, 220, 0x3e);
    a.label(0x43).poor(250, 0x3f).take_gold(250);
    // Five scrolls for 250 and, below, three for 1500. Neither sets a flag, so they can be bought
    // without limit.
    for (int i = 0; i < 5; i++)
        a.give(167, 0x21);
    a.go(0x3e).end();
    a.label(0x44).poor(1500, 0x3f).take_gold(1500);
    for (int i = 0; i < 3; i++)
        a.give(167, 0x20);
    a.go(0x3e).end();
    if (A) {
        purchase(0x45, 2500, 166, 0x83, 222, 0x3d);
        purchase(0x46, 6000, 166, 0x84, 223, 0x3d);
        purchase(0x47, 12000, 166, 0x85, 224, 0x3d);
    }
    purchase(0x48, 5000, 165, 0x2a, 221, 0x3e);
    return a.b;
}

} // namespace

TEST_F(ScriptExecTest, SelvinesShopIsTheListingByteForByte)
{
    const int old_gear = Zol_class_gear, old_loaded = Zol_class_gear_loaded;
    Class_gear_arg = -1;
    Zol_class_gear = 1;
    scripts({{4, fixture_selvine_body()}});
    for (int loaded = 0; loaded <= 1; loaded++) {
        Zol_class_gear_loaded = loaded;
        // The shop is put together when the body is read, so without closing the files the second
        // pass would get the first pass's body.
        zol_script_files_close();
        int32_t size = 0;
        const uint8_t *body = zol_script_body(4, &size);
        ASSERT_NE(body, nullptr);
        // The shop starts behind the caster repair if that is on, so the offset follows the
        // switch.
        const int32_t base = zol_caster_ai() ? 17049 : 16710;
        std::vector<uint8_t> want = selvine_listing(loaded != 0);
        // The size is asserted first, so a difference in length is reported as such and not as one
        // long list of bytes.
        ASSERT_EQ((size_t)size, (size_t)base + want.size()) << "item lines " << loaded;
        EXPECT_EQ(std::vector<uint8_t>(body + base, body + size), want) << "item lines " << loaded;
    }
    Zol_class_gear = old_gear;
    Zol_class_gear_loaded = old_loaded;
    Class_gear_arg = -1;
}

TEST_F(ScriptExecTest, DolksShopIsTheListingByteForByte)
{
    const int old_gear = Zol_class_gear, old_loaded = Zol_class_gear_loaded;
    Class_gear_arg = -1;
    Zol_class_gear = 1;
    scripts({{2, fixture_dolk_body()}});
    for (int loaded = 0; loaded <= 1; loaded++) {
        Zol_class_gear_loaded = loaded;
        // The arrows need their own line loaded as well as weapon number 95, the one the listing
        // writes. In any other case the shop must leave them out.
        const bool V = loaded && zol_gear_poison_arrow_line() && Arrow_weapon == 95;
        zol_script_files_close();
        int32_t size = 0;
        const uint8_t *body = zol_script_body(2, &size);
        ASSERT_NE(body, nullptr);
        std::vector<uint8_t> want = dolk_listing(loaded != 0, V);
        ASSERT_EQ((size_t)size, 10877 + want.size()) << "item lines " << loaded;
        EXPECT_EQ(std::vector<uint8_t>(body + 10877, body + size), want) << "item lines " << loaded;
        // The goto at 472 in the old body now leads to label 0, which opens the attached shop.
        EXPECT_EQ(std::string((const char *)body + 472, 3), std::string("\xc7"
                                                                        "0\0",
                                                                        3))
            << "the jump turned";
    }
    Zol_class_gear = old_gear;
    Zol_class_gear_loaded = old_loaded;
    Class_gear_arg = -1;
}

TEST_F(ScriptExecTest, TovrinsShopIsTheListingByteForByte)
{
    const int old_gear = Zol_class_gear, old_loaded = Zol_class_gear_loaded, old_arrow = Arrow_weapon;
    Class_gear_arg = -1;
    Zol_class_gear = 1;
    scripts({{5, fixture_tovrin_body()}});
    for (int loaded = 0; loaded <= 1; loaded++) {
        Zol_class_gear_loaded = loaded;
        // Set by hand, so the listing with the bow is tested whatever arrow line is loaded. In the
        // first pass it is -1, W is false and tovrin_listing never uses w.
        Arrow_weapon = loaded ? 95 : -1;
        const int w = Arrow_weapon;
        const bool W = loaded && w >= 0;
        zol_script_files_close();
        int32_t size = 0;
        const uint8_t *body = zol_script_body(5, &size);
        ASSERT_NE(body, nullptr);
        std::vector<uint8_t> want = tovrin_listing(W, (unsigned)w);
        ASSERT_EQ((size_t)size, 6055 + want.size()) << "item lines " << loaded;
        EXPECT_EQ(std::vector<uint8_t>(body + 6055, body + size), want) << "item lines " << loaded;
        // One byte past the size has to be readable and zero, so a text or number at the very end
        // of the shop still finds its end.
        EXPECT_EQ(body[size], 0) << "a zero after the body";
    }
    Zol_class_gear = old_gear;
    Zol_class_gear_loaded = old_loaded;
    Arrow_weapon = old_arrow;
    Class_gear_arg = -1;
}
