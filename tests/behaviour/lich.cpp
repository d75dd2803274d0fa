// The lich's phylactery and Edrick's body: the added table lines, the
// placing, the break of the altar with its message, the texts, and the
// body kept, placed or removed.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "engine/base/args.h"
#include "engine/base/findfile.h"
#include "engine/base/settings.h"
#include "engine/behaviour/edrick.h"
#include "engine/behaviour/lich.h"
#include "engine/character/charhooks.h"
#include "engine/creatures/levelstart.h"
#include "engine/creatures/objrec.h"
#include "engine/data/archive_seam.h"
#include "engine/data/bmread.h"
#include "engine/data/piggy.h"
#include "engine/data/tblrpg.h"
#include "engine/spells/extrafx.h"
#include "engine/world/gameseg.h"
#include "engine/world/gamestate.h"
#include "engine/world/object.h"
#include "engine/world/plotflags.h"
#include "tests/support/setups/objlayer.h"
#include "tests/support/writers/bytes.h"
#include "tests/support/writers/egg_writer.h"
#include "tests/support/writers/level_writer.h"
#include "tests/support/writers/table_writer.h"

namespace {

// The texts the game would show in its message window, in order. The fixture's hook fills it, so a
// test can count messages as well as read them.
std::vector<std::string> Window;
void window_line(const char *text, int, int, int)
{
    Window.push_back(text);
}

// The altar's rule depends on the number of scenery lines in the table, so the tests set that
// number exactly.
std::string dressing_lines(int n)
{
    std::string t;
    for (int i = 0; i < n; i++)
        t += "$DRESSING name=\"crate " + std::to_string(i) + "\"\n";
    return t;
}

// The crypt around the altar, the scroll and the test place; Edrick's
// corner; the player's cube.
lw_level crypt_level(void)
{
    lw_level L;
    // The boxes become segments 0, 1 and 2 in the order they are added, and the tests name them by
    // these numbers: the player's cube, the altar's crypt, Edrick's corner. A box put in between
    // would shift them.
    int start = lw_add_box(L, objlayer_v(-10, 0, 0), objlayer_v(10, 20, 20));
    lw_add_box(L, objlayer_v(280, 0, 290), objlayer_v(310, 20, 320));
    lw_add_box(L, objlayer_v(-350, 0, 230), objlayer_v(-330, 20, 250));
    lw_add_player(L, start, objlayer_v(0, 5, 10));
    return L;
}

// Leaves out objects marked OF_SHOULD_BE_DEAD, so one that a set-up has just sent away no longer
// counts, even while it still holds its slot.
int count_objects(uint8_t type, int id)
{
    int n = 0;
    for (int i = 0; i <= Highest_object_index; i++)
        n += Objects[i].type == type && Objects[i].id == id && !(Objects[i].flags & OF_SHOULD_BE_DEAD);
    return n;
}

} // namespace

// Starts each test with both settings on, no script or mission flags and an empty Window. The
// character screen's hooks are saved and put back afterwards; in between, message lines go to
// window_line.
class Lich : public testing::Test {
protected:
    static void SetUpTestSuite() { objlayer_root("tarven-lich"); }
    void SetUp() override
    {
        objlayer_begin();
        zol_script_clear_gflags();
        zol_mission_clear_flags();
        Zol_lich_phylactery = Zol_edrick_body = 1;
        Window.clear();
        saved_ui = Char_ui;
        Char_ui.window_line = window_line;
    }
    void TearDown() override
    {
        Char_ui = saved_ui;
        // Both are indexes into type tables that belong to the test just ended; -1 means there is
        // no such type.
        Lich_dressing = Edrick_type = -1;
        Zol_lich_phylactery = Zol_edrick_body = 1;
        zol_script_clear_gflags();
        objlayer_end();
    }
    // The crypt level as script level 19 with the lich's type, a table of
    // 33 $DRESSING lines and the altar line added; the lich (script 190)
    // in the first cube unless dead.
    object *crypt(bool lich_alive = true)
    {
        objlayer_mine_level(crypt_level());
        // The models come before the tables, because the altar's line is turned down if its model
        // cannot be found. Their order also gives the altar model 1, after the lich's 0.
        objlayer_model("lich.pof", 3 * F1_0, 4, F1_0, 2 * F1_0);
        objlayer_model("altar_a.pof", 2 * F1_0, 1, F1_0, F1_0);
        objlayer_tables("$MONSTER name=Lich3 model=lich.pof max_hit_points=40\n" + dressing_lines(33) +
                        fixture_spell_lines());
        zol_lich_tables("clan3", N_dressing_types, bm_parse_line);
        // The level number is one above the script level, and the set-up and break rules go by
        // these values.
        Current_level_num = LICH_LEVEL + 1;
        Zol_script_level = LICH_LEVEL;
        // The player is object 0 and the lich becomes object 1, so the altar and the scroll that
        // the set-up adds are objects 2 and 3, the numbers the tests use.
        object *lich = objlayer_object(OBJ_ROBOT, 0, objlayer_v(0, 5, 5), CT_AI, MT_PHYSICS, RT_POLYOBJ);
        lich->zol_flags = LICH_SCRIPT;
        // With no hit points he counts as dead, and the level set-up then places no altar.
        lich->shields = lich_alive ? 40 * F1_0 : 0;
        return lich;
    }
    char_ui_hooks saved_ui{};
};

// The table's name is compared without regard to case or extension, but in full: CLAN3.BIN matches
// and clan30 does not. The count has to be 33 exactly; one more or less is logged and the table
// stays as it was.
TEST_F(Lich, AltarLineOnlyInAClan3TableOfThirtyThreeSceneryLines)
{
    struct {
        const char *table;
        int lines;
        int altar;
        const char *log;
    } cases[] = {
        {"clan3", 33, 33, "Lich phylactery: $DRESSING line 33, model 0"},
        {"CLAN3.BIN", 33, 33, "Lich phylactery: $DRESSING line 33, model 0"},
        {"clan3", 32, -1, "Lich phylactery: the table of clan3 has 32 $DRESSING lines, not 33: no phylactery"},
        {"clan3", 34, -1, "Lich phylactery: the table of clan3 has 34 $DRESSING lines, not 33: no phylactery"},
        {"clan30", 33, -1, nullptr},
        {"drow5", 33, -1, nullptr},
    };
    for (const auto &c : cases) {
        // The type tables and the models start again for each case, or the scenery lines of the
        // case before would be counted too.
        objlayer_end();
        objlayer_begin();
        objlayer_model("altar_a.pof", 2 * F1_0, 1, F1_0, F1_0);
        objlayer_tables(dressing_lines(c.lines));
        Test_log.clear();
        // A left-over index that the call has to overwrite, also for a table that is none of its
        // business, such as drow5.
        Lich_dressing = 5;
        zol_lich_tables(c.table, N_dressing_types, bm_parse_line);
        EXPECT_EQ(Lich_dressing, c.altar) << c.table << " " << c.lines;
        EXPECT_EQ(N_dressing_types, c.altar < 0 ? c.lines : 34) << "nothing else changes";
        if (c.log)
            EXPECT_TRUE(test_logged(c.log)) << c.log;
        else
            EXPECT_FALSE(test_logged_prefix("Lich phylactery:")) << c.table;
        if (c.altar == 33) {
            EXPECT_STREQ(Dressing_info[33].name, "an altar of Kordaminth");
            EXPECT_EQ(Dressing_info[33].explode_sound, 2218);
            EXPECT_EQ(Dressing_info[33].break_vclip, 62);
            EXPECT_EQ(Dressing_info[33].flags & 1, 1u) << "magic";
        }
    }

    // The name and the count are right this time and the model is the one thing that is not there.
    objlayer_end();
    objlayer_begin();
    objlayer_tables(dressing_lines(33));
    zol_lich_tables("clan3", N_dressing_types, bm_parse_line);
    EXPECT_EQ(Lich_dressing, -1) << "an altar without its model";
    EXPECT_TRUE(test_logged("Lich phylactery: the line did not go in"));
}

TEST_F(Lich, AltarAndScrollArePlacedOncePerGame)
{
    crypt();
    zol_lich_level_setup(0, 0);
    ASSERT_EQ(count_objects(OBJ_DRESSING, 33), 1);
    EXPECT_EQ(zol_script_gflag(LICH_FLAG_PLACED), 1);
    EXPECT_EQ(objlog_count("lich: the phylactery is obj "), 1);
    // The scroll's spell is number 55, so the fixture's tables must reach that far before the next
    // lines mean anything.
    ASSERT_GT(N_spell_types, 55);
    EXPECT_EQ(objlog_count("lich: the scroll of Dispel Magic (spell 55) is obj 3 in segment 1"), 1);
    EXPECT_EQ(Objects[3].type, OBJ_SPELL);
    EXPECT_EQ(Objects[3].id, 55);
    for (int i = 0; i <= Highest_object_index; i++)
        if (Objects[i].type == OBJ_DRESSING) {
            // One hit point, so nearly any blow breaks it.
            EXPECT_EQ(Objects[i].shields, F1_0);
            EXPECT_EQ(Objects[i].rtype.pobj_info.model_num, 1);
            // The same 2 units that crypt() gave the altar's model.
            EXPECT_EQ(Objects[i].size, 2 * F1_0);
            EXPECT_EQ(Objects[i].pos.x, (fix)(289.5 * 65536));
        }
    // Tried again as a new entry and as a restored one. The global flag set by the first call
    // stops both.
    zol_lich_level_setup(0, 0);
    zol_lich_level_setup(1, 1);
    EXPECT_EQ(count_objects(OBJ_DRESSING, 33), 1) << "flag 248 keeps it to one";
}

// An altar is placed on a first entry or after a restore. The pass that runs before a restore
// (visited 1, restore 0) must leave the level alone, since the stored objects are still to come.
TEST_F(Lich, NoAltarWhereTheRulesSayNone)
{
    struct {
        const char *what;
        bool alive;
        int visited, restore;
        int mission4;
        const char *arg;
        int setting;
        int placed;
    } cases[] = {
        {"fresh", true, 0, 0, 0, nullptr, 1, 1},
        {"restored", true, 1, 1, 0, nullptr, 1, 1},
        {"fresh pass before a restore", true, 1, 0, 0, nullptr, 1, 0},
        {"lich dead", false, 0, 0, 0, nullptr, 1, 0},
        {"mission 4 done", true, 0, 0, 1, nullptr, 1, 0},
        {"-nophylactery", true, 0, 0, 0, "-nophylactery", 1, 0},
        {"-origobj", true, 0, 0, 0, "-origobj", 1, 0},
        // -noimprovements clears the setting (the options load does).
        {"-noimprovements", true, 0, 0, 0, "-noimprovements", 0, 0},
        {"setting off", true, 0, 0, 0, nullptr, 0, 0},
    };
    for (const auto &c : cases) {
        objlayer_end();
        objlayer_begin();
        zol_script_clear_gflags();
        zol_mission_clear_flags();
        crypt(c.alive);
        // Set after crypt(), so the altar's table line is already in and the options have to take
        // effect in the level set-up.
        if (c.arg)
            table_set_args({c.arg});
        Zol_lich_phylactery = c.setting;
        zol_mission_set_flag(4, c.mission4);
        zol_lich_level_setup(c.visited, c.restore);
        EXPECT_EQ(count_objects(OBJ_DRESSING, 33), c.placed) << c.what;
        // Where nothing is placed the flag stays 0 as well, so a later entry that meets the rules
        // can still place the altar.
        EXPECT_EQ(zol_script_gflag(LICH_FLAG_PLACED), c.placed) << c.what;
        // A lich who is dead, or whose mission flag is set, is a reason that gets its own log
        // line, with the flag's value in it.
        if (!c.alive || c.mission4) {
            EXPECT_EQ(objlog_count(
                          "lich: no phylactery, the lich is dead (mission flag 4: " + std::to_string(c.mission4) + ")"),
                      1)
                << c.what;
        }
        table_set_args({});
        Zol_lich_phylactery = 1;
    }
}

// The log tells three cases apart, but the player reads just two messages: the howl of rage if
// there were wards to lose, and the thin scream both for a lich without wards and for a dead one.
TEST_F(Lich, BreakingTheAltarEndsTheWardsOnce)
{
    struct {
        const char *what;
        bool alive;
        bool globe;
        const char *log;
        const char *message;
    } cases[] = {
        {"a globe", true, true, "lich: obj 0 breaks the phylactery obj 2; the lich loses his protections",
         "The altar of Kordaminth cracks apart. With a howl of rage the wards of Brask Ashwender fail!"},
        {"no wards", true, false, "lich: obj 0 breaks the phylactery obj 2; the lich has no protections now",
         "The altar of Kordaminth cracks apart. A thin scream rises from the crypts far below."},
        {"dead", false, false, "lich: obj 0 breaks the phylactery obj 2; the lich is dead",
         "The altar of Kordaminth cracks apart. A thin scream rises from the crypts far below."},
    };
    for (const auto &c : cases) {
        objlayer_end();
        objlayer_begin();
        zol_script_clear_gflags();
        Window.clear();
        object *lich = crypt();
        zol_lich_level_setup(0, 0);
        ASSERT_EQ(count_objects(OBJ_DRESSING, 33), 1);
        if (c.globe) {
            // The globe is written straight into the lich's effect record. It carries his
            // signature, which ties it to this object, and lasts 60 seconds from now, well beyond
            // the break. Stoneskin is added as a second protection that must go with it.
            Xfx[zol_spell_extra_of(lich)] = extra_effect{lich->signature, 0, 0, GameTime + 60 * F1_0, 0, 0, 0};
            lich->effects |= FX_STONESKIN;
            ASSERT_TRUE(zol_spell_globe(lich));
        }
        // He dies after the altar is placed; dead any earlier, he would have had no altar to
        // break.
        if (!c.alive)
            lich->shields = 0;
        EXPECT_FALSE(zol_lich_no_contingency(lich));
        // Test 0 breaks the altar through the ordinary rule, with the player, object 0, as the one
        // who did it.
        zol_lich_test(0);
        EXPECT_EQ(zol_script_gflag(LICH_FLAG_BROKEN), 1) << c.what;
        EXPECT_EQ(objlog_count(c.log), 1) << c.what;
        ASSERT_EQ(Window.size(), 1u) << c.what;
        EXPECT_EQ(Window[0], c.message);
        EXPECT_EQ(objlog_count(std::string("lich: message \"") + c.message + "\""), 1);
        EXPECT_FALSE(zol_spell_globe(lich)) << c.what;
        EXPECT_EQ(lich->effects & FX_STONESKIN, 0u) << c.what;
        EXPECT_TRUE(zol_lich_no_contingency(lich)) << c.what;
        EXPECT_TRUE(zol_lich_phylactery_destroyed());

        // A second break of any altar says nothing more.
        zol_lich_dressing_broken(&Objects[2], ConsoleObject);
        EXPECT_EQ(Window.size(), 1u);
    }
}

TEST_F(Lich, OtherSceneryAndOtherLevelsBreakSilently)
{
    object *lich = crypt();
    zol_lich_level_setup(0, 0);
    // Scenery of type 3, one of the crates, on the right level. The next call turns it round: the
    // real altar, but with the script level at 18. Each fails one half of the rule.
    object *crate = objlayer_object(OBJ_DRESSING, 3, objlayer_v(0, 5, 15), CT_NONE, MT_NONE, RT_NONE);
    zol_lich_dressing_broken(crate, ConsoleObject);
    Zol_script_level = 18;
    zol_lich_dressing_broken(&Objects[2], ConsoleObject);
    EXPECT_EQ(zol_script_gflag(LICH_FLAG_BROKEN), 0);
    EXPECT_TRUE(Window.empty());
    // Back on his own level, so the last check is about the unbroken altar and not about the wrong
    // level.
    Zol_script_level = LICH_LEVEL;
    EXPECT_FALSE(zol_lich_no_contingency(lich));
}

TEST_F(Lich, TestCommandReportsAndMovesThePlayer)
{
    // Test 1 reports and works before there is an altar too. Test 2 takes the player to the
    // altar's crypt, at x 300, a little over 10 units from the altar at 289.5.
    crypt();
    zol_lich_test(1);
    EXPECT_EQ(objlog_count("lich: test: phylactery not in the level, placed 0, broken 0, on 1, lich alive"), 1);
    zol_lich_level_setup(0, 0);
    zol_lich_test(2);
    EXPECT_EQ(ConsoleObject->pos.x, 300 * F1_0);
    EXPECT_EQ(ConsoleObject->segnum, 1);
    zol_lich_test(1);
    EXPECT_EQ(objlog_count("lich: test: phylactery in the level, placed 1, broken 0, on 1, lich alive"), 1);
    EXPECT_EQ(objlog_count("lich: test: phylactery obj 2 seg 1 at 289.50 6.00 305.00"), 1);
}

TEST_F(Lich, TextsPointToTheAltarUntilItBreaks)
{
    crypt();
    // The text belongs to one table and one number: number 2 of the same table and number 1 of
    // drow5 both give null, which stands for no text of its own.
    const char *say = zol_lich_say_text("clan3", 1);
    ASSERT_NE(say, nullptr);
    EXPECT_NE(std::string(say).find("east"), std::string::npos);
    EXPECT_EQ(zol_lich_say_text("CLAN3", 2), nullptr);
    EXPECT_EQ(zol_lich_say_text("DROW5", 1), nullptr);

    // The function is handed the line as the game has it and puts its hint about the altar in
    // front.
    const char *ritual = zol_lich_script_text(170, 3845, "I am attempting a ritual consecration of this place.");
    ASSERT_NE(ritual, nullptr);
    std::string r = ritual;
    EXPECT_NE(r.find("altar"), std::string::npos);
    // The original line is 52 characters long, so this compares the end of the new text with all
    // of it.
    EXPECT_EQ(r.substr(r.size() - 52), "I am attempting a ritual consecration of this place.");
    // The text is nearly the same but its number is one off: that is enough for no change.
    EXPECT_EQ(zol_lich_script_text(170, 3846, "I am attempting a ritual consecration"), nullptr);
    const char *taunt = "You have less brains than I have flesh. Die!";
    EXPECT_EQ(zol_lich_script_text(190, 1513, taunt), nullptr) << "the altar stands";

    // The hints turn round with the break: the directions to the altar stop, and the lich's taunt,
    // left alone until now, is replaced by one that speaks of it.
    zol_lich_level_setup(0, 0);
    zol_lich_test(0);
    EXPECT_EQ(zol_lich_say_text("clan3", 1), nullptr) << "the altar is broken";
    const char *line = zol_lich_script_text(190, 1513, taunt);
    ASSERT_NE(line, nullptr);
    EXPECT_NE(std::string(line).find("altar"), std::string::npos);

    // With the setting off neither line is changed, even though the altar's broken flag is still
    // set.
    Zol_lich_phylactery = 0;
    EXPECT_EQ(zol_lich_script_text(170, 3845, "I am attempting a ritual consecration"), nullptr);
    EXPECT_EQ(zol_lich_script_text(190, 1513, taunt), nullptr);
}

// ---- Edrick's body ----

class Edrick : public Lich {
protected:
    // The drow table: n types and m AI lines.
    void drow(int types, int ais)
    {
        // The two kinds of line are counted separately so that a test can make them differ. In a
        // table that fits, type n uses AI line n.
        std::string t;
        for (int i = 0; i < types; i++)
            t += "$MONSTER name=drow" + std::to_string(i) + " model=drow.pof max_hit_points=10\n";
        for (int i = 0; i < ais; i++)
            t += "$MONSTER_AI 6 40 170 135 135 179 0.8 0.7 0.6 0.5 0.4 3.0 3.0 3.0 3.0 3.0 0 0 1 1 3 "
                 "-100 -200 -300 -400 -500 0 -100 -200 -300 -400\n";
        objlayer_tables(t);
    }
    void body_level(void)
    {
        objlayer_mine_level(crypt_level());
        // The drow's model is 0 and the body's is 1. Both have to be there before the tables are
        // read.
        objlayer_model("drow.pof", 3 * F1_0, 4, F1_0, 2 * F1_0);
        objlayer_model("belrod.pof", 3 * F1_0, 200, F1_0, 2 * F1_0);
        drow(2, 2);
        // The table has the types 0 and 1 with an AI line for each, so the body's lines go in as
        // number 2 of both.
        zol_edrick_tables("drow5", Num_robot_ais, bm_parse_line);
        Current_level_num = EDRICK_LEVEL + 1;
        Zol_script_level = EDRICK_LEVEL;
    }
};

// The body adds one line to the types and one to the AI lines, and both must get the same number.
// So the counts have to be equal beforehand, and not zero, and the model has to be loaded already
// or be in the archive.
TEST_F(Edrick, BodyLinesNeedMatchingCountsAndTheModel)
{
    struct {
        const char *what;
        const char *table;
        int types, ais;
        bool loaded, in_egg;
        int type;
        const char *log;
    } cases[] = {
        {"loaded", "drow5", 2, 2, true, false, 2,
         "Body of Edrick: $MONSTER line 2, model 1, 19 textures of PORTAL.EGG"},
        {"from the archive", "DROW5.BIN", 2, 2, false, true, 2,
         "Body of Edrick: $MONSTER line 2, model 1, 19 textures of PORTAL.EGG"},
        {"no archive", "drow5", 2, 2, false, false, -1,
         "Body of Edrick: the model belrod.pof of PORTAL.EGG is not there: no body"},
        {"counts differ", "drow5", 2, 1, true, false, -1,
         "Body of Edrick: the table of drow5 has 2 $MONSTER and 1 $MONSTER_AI lines: no body"},
        {"no types", "drow5", 0, 0, true, false, -1,
         "Body of Edrick: the table of drow5 has 0 $MONSTER and 0 $MONSTER_AI lines: no body"},
        {"another table", "drow4", 2, 2, true, false, -1, nullptr},
    };
    static const char *const textures[] = {"hum_mf01", "hum_mf02", "hum_mf06", "hum_mf07", "hum_mf08",
                                           "hum_mf10", "hum_mf11", "hum_mf12", "hum_mf13", "hum_mf14",
                                           "g_a01",    "guant4br", "guant4ar", "guant4af", "guant4bf",
                                           "guant4e",  "hum_mf03", "hum_mf04", "hum_mf05"};
    for (const auto &c : cases) {
        objlayer_end();
        objlayer_begin();
        objlayer_model("drow.pof", 3 * F1_0, 4, F1_0, 2 * F1_0);
        if (c.loaded)
            objlayer_model("belrod.pof", 3 * F1_0, 4, F1_0, 2 * F1_0);
        // The archive's name and the model's are given in another case than the game uses, so they
        // must be found regardless of it.
        if (c.in_egg)
            Fake.egg_models.push_back({"portal.egg", "BELROD.POF"});
        // The textures are there in every case, so a missing body cannot be due to them.
        for (const char *t : textures)
            Fake.egg_bitmaps.push_back({"PORTAL.EGG", t});
        drow(c.types, c.ais);
        Test_log.clear();
        // A left-over type that each case must overwrite, whether with 2 or with -1.
        Edrick_type = 7;
        zol_edrick_tables(c.table, Num_robot_ais, bm_parse_line);
        EXPECT_EQ(Edrick_type, c.type) << c.what;
        // The comparison adds 1 where a body is expected and 0 where not: 2 types become 3, or
        // stay 2.
        EXPECT_EQ(N_robot_types, c.types + (c.type >= 0)) << c.what;
        EXPECT_EQ(Num_robot_ais, c.ais + (c.type >= 0)) << c.what;
        if (c.log)
            EXPECT_TRUE(test_logged(c.log)) << c.what;
        else
            EXPECT_FALSE(test_logged_prefix("Body of Edrick:")) << c.what;
    }
}

// The archive layer of the program: the model and the textures come from
// the file PORTAL.EGG, or there is no body without it.
TEST_F(Edrick, BodyFromTheArchiveFile)
{
    static const char *const textures[] = {"hum_mf01", "hum_mf02", "hum_mf06", "hum_mf07", "hum_mf08",
                                           "hum_mf10", "hum_mf11", "hum_mf12", "hum_mf13", "hum_mf14",
                                           "g_a01",    "guant4br", "guant4ar", "guant4af", "guant4bf",
                                           "guant4e",  "hum_mf03", "hum_mf04", "hum_mf05"};
    for (bool with_egg : {true, false}) {
        objlayer_end();
        objlayer_begin();
        // Goes to the program's own archive reader, so a real file has to be found and read.
        Bm_archive = &Bm_archive_eggs;
        // Textures from an earlier pass would otherwise be found again and hide a failed read.
        piggy_free_all();
        if (with_egg) {
            EggWriter e;
            e.model(egg_cube_spec("belrod.pof", F1_0));
            // A texture the body does not use, to show that the archive is not loaded whole.
            e.bitmap("other", 1, 1, {3});
            for (const char *t : textures)
                e.bitmap(t, 1, 1, {7});
            write_file("data/PORTAL.EGG", e.build());
        }
        // The file has just been written, or removed by the pass before, so what the file search
        // remembers about it must be dropped.
        findfile_invalidate(nullptr);
        // One type without a model of its own, so the body becomes type 1 and its model is number
        // 0.
        objlayer_tables("$MONSTER name=drow0\n$MONSTER_AI 6 40 170 135 135 179 0.8 0.7 0.6 0.5 0.4 3.0 3.0 3.0 3.0 "
                        "3.0 0 0 1 1 3 -100 -200 -300 -400 -500 0 -100 -200 -300 -400\n");
        Test_log.clear();
        zol_edrick_tables("drow5", Num_robot_ais, bm_parse_line);
        if (with_egg) {
            EXPECT_EQ(Edrick_type, 1);
            EXPECT_TRUE(test_logged("Body of Edrick: $MONSTER line 1, model 0, 19 textures of PORTAL.EGG"));
            EXPECT_GT(piggy_find_bitmap("guant4e"), 0);
            EXPECT_EQ(piggy_find_bitmap("other"), 0) << "only the textures named";
        } else {
            EXPECT_EQ(Edrick_type, -1);
            EXPECT_EQ(N_robot_types, 1);
            EXPECT_TRUE(test_logged("Body of Edrick: the model belrod.pof of PORTAL.EGG is not there: no body"));
        }
        piggy_free_all();
        // The second pass depends on this: it has to find no archive at all.
        std::remove("data/PORTAL.EGG");
    }
}

TEST_F(Edrick, BodyIsPlacedKeptAndRemoved)
{
    body_level();
    ASSERT_EQ(Edrick_type, 2);
    // Visited but not yet restored: the stored objects are still to come, and a body placed now
    // could end up there twice.
    zol_edrick_level_setup(1, 0);
    EXPECT_EQ(count_objects(OBJ_ROBOT, 2), 0) << "the fresh pass before a restore places nothing";
    zol_edrick_level_setup(0, 0);
    ASSERT_EQ(count_objects(OBJ_ROBOT, 2), 1);
    EXPECT_EQ(objlog_count("edrick: the body is obj 1 (type 2) in segment 2 at -340.00 5.00 239.00"), 1);
    object *body = &Objects[1];
    // No hit points from the start: he is placed as a robot that is already dead.
    EXPECT_EQ(body->shields, 0);
    EXPECT_TRUE(zol_edrick_is(body));
    EXPECT_STREQ(Robot_names[2], "edrick");
    EXPECT_TRUE(zol_edrick_on());

    zol_edrick_level_setup(1, 1);
    EXPECT_EQ(count_objects(OBJ_ROBOT, 2), 1) << "a body in the level is kept";
    // The dead body's set-up laid it on the floor.
    EXPECT_EQ(objlog_count("edrick: the body is obj 1 in segment 2 at -340.00 1.00 239.00"), 1);

    Zol_edrick_body = 0;
    EXPECT_FALSE(zol_edrick_on());
    // Called as for a restored level: a body that came with the stored state must go as well if
    // the setting is now off.
    zol_edrick_level_setup(1, 1);
    EXPECT_EQ(objlog_count("edrick: the setting is off, obj 1 goes away"), 1);
    EXPECT_EQ(count_objects(OBJ_ROBOT, 2), 0);
}

TEST_F(Edrick, NoImprovementsRemovesTheBodyButNotTheAltarRule)
{
    body_level();
    zol_edrick_level_setup(0, 0);
    ASSERT_EQ(count_objects(OBJ_ROBOT, 2), 1);
    // The option is given after the body is in the level, so the next set-up has to take it away
    // again. Edrick's rule asks for the option each time; the lich's rule looks at his setting,
    // which is still 1 here.
    table_set_args({"-noimprovements"});
    EXPECT_FALSE(zol_edrick_on()) << "the rule reads the option, the setting stays";
    EXPECT_TRUE(zol_lich_on()) << "the lich's rule does not read it";
    zol_edrick_level_setup(1, 1);
    EXPECT_EQ(count_objects(OBJ_ROBOT, 2), 0);
    table_set_args({});
}
