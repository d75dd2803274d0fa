// The script interpreter over assembled bodies: the start at the first
// label, SAY and its replies, IF skips, flags, gifts and calls, the end.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <memory>

#include "engine/base/findfile.h"
#include "engine/base/zolfile.h"
#include "engine/base/zrand.h"
#include "engine/character/character.h"
#include "engine/creatures/inventory.h"
#include "engine/base/key.h"
#include "engine/saves/dialogue.h"
#include "engine/base/settings.h"
#include "engine/creatures/gear.h"
#include "engine/frontend/frontend_standin.h"
#include "engine/saves/classgear.h"
#include "engine/creatures/objinit.h"
#include "engine/world/gamestate.h"
#include "engine/saves/saves_standin.h"
#include "engine/saves/scriptexec.h"
#include "engine/saves/scriptfile.h"
#include "engine/saves/scriptframe.h"
#include "engine/saves/scriptread.h"
#include "engine/world/object.h"
#include "engine/world/plotflags.h"
#include "tests/support/guards/scratch.h"
#include "tests/support/setups/args_setup.h"
#include "tests/support/writers/bytes.h"
#include "tests/support/writers/script_writer.h"

namespace {

// Runs assembled script bytes through the real loader, interpreter and dialogue window. A test
// builds bodies with ScriptAsm, scripts() writes them as data files into a scratch folder, talk()
// starts one on an object and returns how many runs are left, and choose() answers the window so
// that the run can go on. Results are read from Dlg, Run, the object's zol_flags and the
// character. These are globals, so the fixture swaps in its own search folder and twelve objects
// and puts the old ones back, but a test that changes flags, gold or switches has to undo that
// itself.
struct ScriptExecTest : testing::Test {
    std::unique_ptr<ScratchCwd> cwd;
    std::string data;
    char install[ZOL_DIR_LEN];
    int old_highest = 0, old_level = 0;
    object *old_console = nullptr;
    object saved[12];

    void SetUp() override
    {
        cwd = std::make_unique<ScratchCwd>("scriptexec");
        data = (cwd->dir / "data").string();
        write_file(data + "/.keep", std::string());
        Zol_num_dirs = 1;
        std::snprintf(Zol_dirs[0], sizeof Zol_dirs[0], "%s", data.c_str());
        // The install path is copied before it is cut, because TearDown needs it again.
        std::snprintf(install, sizeof install, "%s", Zol_install_dir);
        Zol_install_dir[0] = 0;
        findfile_invalidate(nullptr);
        set_args({});
        // Script files left open by an earlier test would otherwise still be read instead of the
        // ones written here.
        zol_script_files_close();
        zol_script_reset_runs();
        old_highest = Highest_object_index;
        old_console = ConsoleObject;
        std::memcpy(saved, Objects, sizeof saved);
        for (int i = 0; i < 12; i++) {
            Objects[i] = object{};
            Objects[i].type = OBJ_ROBOT;
            // Distinct signatures keep the twelve robots apart.
            Objects[i].signature = 100 + i;
            Objects[i].shields = 10 * F1_0;
        }
        ConsoleObject = &Objects[0];
        Highest_object_index = 11;
        old_level = Current_level_num;
        // A fixed seed keeps the runs repeatable.
        zol_srand(3);
    }
    void TearDown() override
    {
        // Runs refer to objects by index, so they are dropped before the old objects are copied
        // back.
        zol_script_reset_runs();
        zol_dlg_close();
        zol_script_files_close();
        Current_level_num = old_level;
        std::memcpy(Objects, saved, sizeof saved);
        Highest_object_index = old_highest;
        ConsoleObject = old_console;
        std::snprintf(Zol_install_dir, sizeof Zol_install_dir, "%s", install);
        findfile_invalidate(nullptr);
        cwd.reset();
    }
    // Takes pairs of script number and body. Both data files and the key file come from the same
    // key and have to be written together.
    void scripts(const std::vector<std::pair<int, std::vector<uint8_t>>> &bodies)
    {
        ScriptTestKey k = script_test_key();
        ScriptFiles f = script_files(k, bodies);
        write_file(data + "/RIZU.QMV", f.qmv);
        write_file(data + "/RIZU.DAT", f.dat);
        write_file(data + "/" SCRIPT_KEY_FILE, script_key_file(k));
        // The files are new since the last lookup, so the finder has to look again.
        findfile_invalidate(nullptr);
    }
    // The dialogue answers: key code pressed, the poll's answer to the run.
    void choose(int key)
    {
        // A key left from an earlier answer would be polled first.
        key_flush();
        key_handler(key, 1);
        key_handler(key, 0);
        zol_script_reply(zol_dlg_poll());
    }
    // Object n talks with script s; the runs left after it ran.
    int talk(int n, int s)
    {
        // Scripts belong to levels in tens: script 7 needs level 1 and script 31 level 4.
        Current_level_num = s / 10 + 1;
        // Just the script number is replaced. The talk count and the object's own flags in the
        // same word stay.
        Objects[n].zol_flags = (Objects[n].zol_flags & ~SW_SCRIPT) | (uint32_t)s;
        // A refused start gives -1, which keeps it apart from 0, a script that ran to its end.
        if (!zol_script_start(&Objects[n], s, SM_TALK, 0))
            return -1;
        return zol_script_continue();
    }
};

} // namespace

TEST_F(ScriptExecTest, ATalkWaitsForItsReplyAndGoesOnAtTheReplysLabel)
{
    ScriptAsm a;
    // Label 1000 stands first in the body, but a talk does not show its text: the window holds one
    // entry, the greeting of label 1.
    a.label(1000).text("Status.").end();
    a.label(1).say("Hello there.", {{2, "Who are you?"}, {3, "Give me gold."}}).end();
    a.label(2).say("Nobody.", {}).end();
    // In order: 191 sets mission flag 8, 168 gives 0x20 gold, 197 with 9 sets the global flag
    // whose number follows, here 40, and 197 with 1 sets flag 1 of the object itself.
    a.label(3).code(191).code(168).num(0x20).code(197).code(9).num(40).code(197).code(1).say("Here.", {}).end();
    scripts({{7, a.b}});
    // Gold is compared with its value before the talk, as the fixture does not reset it.
    int gold = Zol_gold;
    ASSERT_EQ(talk(5, 7), 1);
    EXPECT_TRUE(zol_dlg_is_waiting());
    ASSERT_EQ(zol_dlg_entries(), 1);
    EXPECT_STREQ(zol_dlg_entry(0, nullptr), "Hello there.");
    ASSERT_EQ(Dlg.n_replies, 2);
    EXPECT_STREQ(Dlg.reply[1], "Give me gold.");
    EXPECT_TRUE(Objects[5].zol_flags & (1u << SW_FLAG_SHIFT)) << "flag 0 while the run lasts";

    // Scan code 0x03 is the 2 key, so the second reply is taken and the run goes on at label 3.
    choose(0x03);
    ASSERT_EQ(N_run, 1) << "the SAY without replies waits too";
    EXPECT_EQ(Zol_gold, gold + 0x20);
    EXPECT_EQ(zol_script_gflag(40), 1);
    EXPECT_EQ(zol_mission_flag(8), 1);
    EXPECT_TRUE(Objects[5].zol_flags & (1u << (SW_FLAG_SHIFT + 1)));
    EXPECT_STREQ(zol_dlg_entry(0, nullptr), "Here.");

    // Enter closes a SAY that offers no replies.
    choose(0x1c);
    EXPECT_EQ(N_run, 0) << "a SAY without replies goes on to its end";
    EXPECT_EQ(N_run, 0);
    EXPECT_FALSE(Dlg.open);
    // The talk count takes the top bits of the word, so a plain shift reads it without a mask.
    EXPECT_EQ(Objects[5].zol_flags >> SW_TALKS_SHIFT, 1u) << "one talk counted";
    EXPECT_FALSE(Objects[5].zol_flags & (1u << SW_FLAG_SHIFT)) << "flag 0 is the walk flag again";
    zol_script_set_gflag(40, 0);
    zol_mission_set_flag(8, 0);
    Zol_gold = gold;
}

TEST_F(ScriptExecTest, StatementsOfTheTable)
{
    // Two replies more than a run can hold, with labels 0x11 to 0x1c.
    std::vector<std::pair<unsigned, std::string>> twelve;
    for (int i = 1; i <= 12; i++)
        twelve.push_back({(unsigned)i + 0x10, "Reply " + std::to_string(i)});
    // In the second row the skip over a false branch ends at a byte inside the text, so the later
    // narration is not in the window. In the resume row, 223 stores the current label 0x21 and 224
    // with ~ sets the counter to 9, and both are read back from the object's word.
    const struct {
        const char *what;
        std::vector<uint8_t> body;
        int runs;           // left after the talk
        int n_replies;      // held by the run
        int narration;      // narration texts in the window
        // A mask of 0 leaves the word unchecked.
        uint32_t word_mask; // script word bits checked
        uint32_t word;
    } cases[] = {
        {"12 replies keep 10", ScriptAsm().label(1).say("Many.", twelve).end().b, 1, 10, 0, 0, 0},
        {"a false branch stopped by a text byte",
         ScriptAsm().label(1).if_then({139, SB_AND, 140}).code(190).text("x\xf9\xcdStop.").code(206).end_if(1).code(190).text("after").end().b,
         1, 0, 0, 0, 0},
        {"a true branch skips its ELSE",
         ScriptAsm().label(1).if_then({140}).code(190).text("then").else_(1).code(190).text("else").end_if(1).say("?", {{1, "a"}}).end().b,
         1, 1, 1, 0, 0},
        {"flag byte 9 and number 20 change nothing",
         ScriptAsm().label(1).code(197).code(9).num(20).say("?", {{1, "a"}}).b, 1, 1, 0, 0xFFE00000u, 0},
        {"resume and counter",
         ScriptAsm().label(0x21).code(223).code(224).code('~').num(9).say("?", {{1, "a"}}).b, 1, 1, 0,
         SW_RESUME | SW_COUNTER, (0x21u << SW_RESUME_SHIFT) | (9u << SW_COUNTER_SHIFT)},
        {"unknown statement ends the run", ScriptAsm().label(1).code(3).say("?", {{1, "a"}}).b, 0, 0, 0, 0, 0},
        {"a circle of gotos ends", ScriptAsm().label(1).go(1).b, 0, 0, 0, 0, 0},
        {"goto a missing label ends", ScriptAsm().label(1).go(0x99).say("?", {{1, "a"}}).b, 0, 0, 0, 0, 0},
    };
    // The fixture leaves the character alone, so the class is fixed here for the whole table.
    Zol_char.class1 = 1;
    Zol_char.class2 = -1;
    std::vector<std::pair<int, std::vector<uint8_t>>> bodies;
    // Row i becomes script 20 + i, which puts the whole table on level 3.
    for (size_t i = 0; i < sizeof cases / sizeof cases[0]; i++)
        bodies.push_back({(int)i + 20, cases[i].body});
    scripts(bodies);
    for (size_t i = 0; i < sizeof cases / sizeof cases[0]; i++) {
        const auto &c = cases[i];
        zol_script_reset_runs();
        zol_dlg_close();
        // talk() keeps the other bits of the word, so flags and counts of the row before have to
        // be cleared here.
        Objects[6].zol_flags = 0;
        // The row whose label jumps to itself comes back because the interpreter gives up by
        // itself. Without that limit this call would hang.
        ASSERT_EQ(talk(6, (int)i + 20), c.runs) << c.what;
        if (c.runs) {
            EXPECT_EQ(::Run[0].n_replies, c.n_replies) << c.what;
        }
        int narr = 0;
        // zol_dlg_entry fills in kind, and the && makes sure that it has done so before kind is
        // compared.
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
    // Object i runs script 30 + i, which first calls object i + 1 and then asks its own question.
    // Objects 1 to 8 fill Run[0] to Run[7]. The call from object 8 to object 9 finds no free run
    // and is passed over, so script 38 goes on to its SAY.
    for (int i = 1; i <= 9; i++) {
        ScriptAsm a;
        a.label(1).code(238).num(i + 1).say("Called.", {{1, "ok"}}).end();
        bodies.push_back({30 + i, a.b});
        // A call names an object and no script, so the script number has to be in the object's
        // word beforehand.
        Objects[i].zol_flags = (uint32_t)(30 + i);
    }
    scripts(bodies);
    Objects[10].zol_flags = 0;
    Current_level_num = 4;
    ASSERT_EQ(zol_script_start(&Objects[1], 31, SM_TALK, 0), 1);
    EXPECT_EQ(zol_script_continue(), 8) << "the ninth call does nothing and the eighth run waits";
    EXPECT_EQ(::Run[7].obj, 8);
    EXPECT_TRUE(::Run[7].waiting);
}

TEST_F(ScriptExecTest, TheFrameEndsAWaitOnTheNextStepAndTakesTheReplyChosen)
{
    ScriptAsm a;
    // 236 is the wait, and its 0 still costs one return to the caller.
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
    // The same frame step that brings the timer to 0 also carries the run on to its SAY.
    EXPECT_EQ(zol_script_frame(), 1);
    EXPECT_EQ(Wait_timer, 0);
    EXPECT_TRUE(zol_dlg_is_waiting()) << "the SAY after the wait";
    EXPECT_EQ(zol_script_frame(), 1) << "no reply chosen yet";
    // The keys are only queued here. The frame polls the window itself, so there is no call to
    // zol_script_reply.
    key_flush();
    key_handler(0x02, 1);
    key_handler(0x02, 0);
    EXPECT_EQ(zol_script_frame(), 0);
    EXPECT_FALSE(zol_script_waiting());
    // Label 2 sets flag 4 of the object. Unlike flag 0 it stays set after the run has ended.
    EXPECT_TRUE(Objects[3].zol_flags & (1u << (SW_FLAG_SHIFT + 4))) << "the reply's label ran";
}

TEST_F(ScriptExecTest, TovrinsShopIsAttachedToHisBodyAndGoesWhenTheClassGearIsSwitchedOff)
{
    const int old_gear = Zol_class_gear, old_mission = Fe_olbrisk_mission, old_loaded = Zol_class_gear_loaded;
    // The setting from the arguments is kept in this variable, and -1 makes it be worked out
    // again.
    Class_gear_arg = -1;
    Zol_class_gear = 1;
    Zol_class_gear_loaded = 0;
    Fe_olbrisk_mission = 7;
    Zol_char.class1 = 3;
    Zol_char.class2 = -1;
    scripts({{5, fixture_tovrin_body()}});
    // The object starts with one talk already counted.
    Objects[4].zol_flags = 5 | (1u << SW_TALKS_SHIFT);
    ASSERT_EQ(talk(4, 5), 1);
    ASSERT_EQ(Dlg.n_replies, 2) << "the shop's greeting";
    EXPECT_STREQ(Dlg.reply[0], "Have you any potions of invisibility?");
    EXPECT_STREQ(Dlg.reply[1], "Just saying hello.");
    int32_t size = 0;
    const uint8_t *body = zol_script_body(5, &size);
    ASSERT_NE(body, nullptr);
    // The shop is added behind the 6055 bytes of the old body, so offsets inside the old part stay
    // valid.
    EXPECT_GT(size, 6055);
    // The length is given because the bytes contain a zero, where a plain string would stop. The
    // literal is split because the digit 0 would otherwise be read as part of the hex escape.
    EXPECT_EQ(std::string((const char *)body + 6055, 3), std::string("\xcb" "0\0", 3)) << "label 0 after the old end";
    // These four places in the old part now name label 0 and so lead into the shop. They are
    // changed in place without moving the bytes behind them.
    for (int at : {321, 596, 945, 1403})
        EXPECT_EQ(std::string((const char *)body + at, 3), std::string("\xc7" "0\0", 3)) << at;

    // Switched off: no run active, the body is decoded again as it was.
    zol_script_reset_runs();
    zol_dlg_close();
    Zol_class_gear = 0;
    ASSERT_EQ(talk(4, 5), 1);
    ASSERT_EQ(zol_dlg_entries(), 2);
    EXPECT_STREQ(zol_dlg_entry(1, nullptr), "Old words.");
    // The body is fetched again rather than reused, since the earlier pointer belongs to the
    // version with the shop.
    body = zol_script_body(5, &size);
    EXPECT_EQ(size, 6055);

    // A mage meets his old talk with the gear on too.
    zol_script_reset_runs();
    zol_dlg_close();
    Zol_class_gear = 1;
    // The class is the one thing changed here, so it alone brings back the old talk.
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
    const struct {
        const char *what;
        std::vector<std::string> args;
        // The shop is appended last, so this number is also the offset of its first label. The
        // plain body has 16710 bytes and the repair adds 339, which gives 17049.
        int32_t size;   // at least (the shop) or exactly (without it)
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
        set_args(c.args);
        Class_gear_arg = -1;
        zol_caster_ai_reset();
        // A body already loaded would keep the additions of the row before, so closing the files
        // forces it to be built again under the new arguments.
        zol_script_files_close();
        int32_t size = 0;
        const uint8_t *body = zol_script_body(4, &size);
        ASSERT_NE(body, nullptr) << c.what;
        // Copied into a string with its length, so that pieces containing zero bytes can be
        // compared.
        std::string b((const char *)body, (size_t)size);
        if (c.shop) {
            EXPECT_GT(size, c.size) << c.what;
            EXPECT_EQ(b.substr((size_t)c.size, 4), std::string("\xcb" "30\0", 4)) << c.what;
            // The shop redirects two places in the old body to its label 30. Without the shop the
            // first of them still names 1e.
            EXPECT_EQ(b.substr(8384, 4), std::string("\xc7" "30\0", 4)) << c.what;
            EXPECT_EQ(b.substr(15304, 4), std::string("\xcf" "30\0", 4)) << c.what;
        } else {
            EXPECT_EQ(size, c.size) << c.what;
            EXPECT_EQ(b.substr(8384, 4), std::string("\xc7" "1e\0", 4)) << c.what;
        }
        // The size tells the two rows with the repair. Its block starts at the old end, 16710,
        // whether or not the shop follows, and the place at 10404 leads to it.
        if (c.size == 17049) {
            EXPECT_EQ(b.substr(16710, 4), std::string("\xcb" "fa\0", 4)) << "the repair's block: " << c.what;
            EXPECT_EQ(b.substr(10404, 4), std::string("\xc7" "fa\0", 4)) << c.what;
        }
    }
    set_args({});
    Class_gear_arg = -1;
    zol_caster_ai_reset();
    Zol_class_gear = old_gear;
}

TEST_F(ScriptExecTest, AbilityStatementsMoveTheBaseCopyAndTheHitPoints)
{
    // The operator ~ sets the value, { subtracts and z adds: charisma 12 with { and 3 becomes 9.
    // Another operator leaves the ability, its base copy and the hit points as they were.
    const struct {
        const char *what;
        int code, op, value, cls, before, after;
        // The base copy moves by the change and is not set to the result: strength 17 set to 18
        // moves it by 1.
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
    // The order follows the statement codes, 153 for strength up to 158 for charisma, so code -
    // 153 is the index.
    int16_t *fields[] = {&Zol_char.str, &Zol_char.dex, &Zol_char.con, &Zol_char.intel, &Zol_char.wis, &Zol_char.cha};
    for (size_t i = 0; i < sizeof cases / sizeof cases[0]; i++) {
        const auto &c = cases[i];
        zol_script_reset_runs();
        zol_dlg_close();
        Zol_char.class1 = (int8_t)c.cls;
        Zol_char.class2 = -1;
        Zol_char.max_hp = 20;
        Zol_char.exceptional = 0;
        int16_t *f = fields[c.code - 153];
        *f = (int16_t)c.before;
        // The base block mirrors the character's fields from class1 on, so the distance from
        // class1 finds the same ability in it.
        size_t off = (size_t)((uint8_t *)f - (uint8_t *)&Zol_char.class1);
        int16_t base_before;
        // The block is addressed in bytes, and memcpy reads the 16-bit value without relying on
        // its alignment.
        std::memcpy(&base_before, Zol_char.base_block + off, 2);
        // The SAY behind the statement holds the run, so one run is left and the change has
        // already been made.
        ASSERT_EQ(talk(7, (int)i + 40), 1) << c.what;
        EXPECT_EQ(*f, c.after) << c.what;
        int16_t base_after;
        std::memcpy(&base_after, Zol_char.base_block + off, 2);
        EXPECT_EQ(base_after - base_before, c.base_delta) << c.what;
        EXPECT_EQ(Zol_char.max_hp - 20, c.hp_delta) << c.what;
    }
}
