// Object names, the object log's lines and the removal record.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <string>

#include "engine/base/findfile.h"
#include "engine/base/text.h"
#include "engine/base/datafiles.h"
#include "engine/base/language.h"
#include "engine/base/translate.h"
#include "engine/creatures/ailrec.h"
#include "engine/creatures/levelstart.h"
#include "engine/creatures/objinit.h"
#include "engine/creatures/objlog.h"
#include "engine/creatures/objrec.h"
#include "engine/data/itemfix.h"
#include "engine/data/tblrpg.h"
#include "engine/game/game.h"
#include "engine/game/gameseq.h"
#include "engine/world/object.h"
#include "tests/support/writers/bytes.h"
#include "tests/support/setups/objlayer.h"

namespace fs = std::filesystem;

// The tests write to the object log, mark creatures as removed and ask for object names, then
// compare the text that comes back. The fixture begins the object layer and builds a small mine
// before a test, and takes both down afterwards. Log output is read back in three ways: whole
// lines with their time and frame prefix, messages without it, and counts of messages that contain
// a given text. The clock, the frame counter, the text table and the language are globals, so
// whatever a test changes there has to be put back before the next one.
class ObjLog : public testing::Test {
protected:
    static void SetUpTestSuite() { objlayer_root("tarven-objlog"); }
    void SetUp() override
    {
        objlayer_begin();
        objlayer_mine(2);
    }
    void TearDown() override
    {
        // The prefix test writes both counters directly, so they go back to zero here and no other
        // test starts with its odd times.
        GameTime = 0;
        FrameCount = 0;
        objlayer_end();
    }
};

// Gives an independent reference for the prefix: Python formats the same two values, so an error
// in the log's own formatting cannot hide in the expectation. If the command gives no output the
// result is empty and the comparison fails.
static std::string python_prefix(double t, int frame)
{
    char cmd[160];
    // The doubled percent signs survive snprintf as single ones for Python. For 12.5 and 640 the
    // script applies "%9.3f %6d " to (12.500000, 640): the time padded to nine characters, the
    // frame to six, and a closing space.
    std::snprintf(cmd, sizeof cmd, "python3 -c 'import sys; sys.stdout.write(\"%%9.3f %%6d \" %% (%.6f, %d))'", t,
                  frame);
    std::string out;
    if (FILE *p = popen(cmd, "r")) {
        char buf[64];
        while (std::fgets(buf, sizeof buf, p))
            out += buf;
        pclose(p);
    }
    return out;
}

TEST_F(ObjLog, LinePrefixIsTimeAndFrameAsPythonFormatsThem)
{
    // GameTime is fixed point with F1_0 as one second, so this is 12.5 seconds.
    GameTime = 12 * F1_0 + F1_0 / 2;
    FrameCount = 640;
    zol_obj_log("hello %d", 7);
    GameTime = -3 * F1_0;
    // Seven digits do not fit the six-wide frame field; the field must grow and not cut the
    // number. The negative time checks the sign in the same line.
    FrameCount = 1234567;
    zol_obj_log("late");
    auto lines = objlog_lines();
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0], python_prefix(12.5, 640) + "hello 7");
    EXPECT_EQ(lines[1], python_prefix(-3.0, 1234567) + "late");
    // Once the log is closed a message is dropped without harm, so the count of lines stays at
    // two.
    zol_objects_close_log();
    zol_obj_log("nothing without the log");
    EXPECT_EQ(objlog_lines().size(), 2u);
}

TEST_F(ObjLog, StateLineOnlyWhenTheStateChanges)
{
    object *c = objlayer_object(OBJ_ROBOT, 0, objlayer_v(0, 0, 15), CT_AI, MT_PHYSICS, RT_NONE);
    int n = (int)(c - Objects);
    // A signature that no live object has makes the first of the five calls write its line; the
    // other four find nothing changed.
    Ail[n].log_signature = -1;
    for (int i = 0; i < 5; i++)
        log_creature_state(c, "test");
    EXPECT_EQ(objlog_count("obj " + std::to_string(n) + " something: anim "), 1);
    EXPECT_EQ(objlog_messages().back(), "obj " + std::to_string(n) +
                                            " something: anim REST frame 0 cur NONE goal NONE mode STILL act 0 "
                                            "awr 0 morale 0 hp 20 (test)");
    // A changed frame alone writes nothing while Obj_log_frames is 0. With it set, frame 3 and
    // then frame 4 give a line, and the repeat of frame 4 gives none: 1 + 2 = 3.
    c->anim_frame = 3;
    log_creature_state(c, "test");
    EXPECT_EQ(objlog_count("obj "), 1) << "a new frame counts only with -objlogframes";
    Obj_log_frames = 1;
    log_creature_state(c, "test");
    c->anim_frame = 4;
    log_creature_state(c, "test");
    log_creature_state(c, "test");
    EXPECT_EQ(objlog_count("obj "), 3);
    // State 14 is printed as a number, where the earlier state was printed as REST.
    c->anim_state = 14;
    Ail[n].act = 2;
    // 13 & 7 is 5, which the line shows as ATAK.
    c->ctype.ai_info.flags[AI_GOAL_STATE] = 13; // shown as its low three bits
    log_creature_state(c, "x");
    EXPECT_EQ(objlog_messages().back(), "obj " + std::to_string(n) +
                                            " something: anim 14 frame 4 cur NONE goal ATAK mode STILL act 2 awr 0 "
                                            "morale 0 hp 20 (x)");
}

TEST_F(ObjLog, RemovalCauseBelongsToTheObjectThatGotIt)
{
    object *c = objlayer_object(OBJ_ROBOT, 0, objlayer_v(0, 0, 15), CT_AI, MT_PHYSICS, RT_NONE);
    int n = (int)(c - Objects);
    EXPECT_EQ(zol_creature_removed_cause(c), nullptr);
    // This call both marks the object dead and records the cause; zol_creature_remove_cause
    // further down records the cause and leaves the flag alone.
    zol_creature_remove(c, "squashed");
    EXPECT_TRUE(c->flags & OF_SHOULD_BE_DEAD);
    EXPECT_STREQ(zol_creature_removed_cause(c), "squashed");
    obj_delete(n);
    // The new creature takes the same slot but has its own signature, so a cause kept by slot
    // alone would be reported for the wrong creature.
    object *again = objlayer_object(OBJ_ROBOT, 0, objlayer_v(0, 0, 15), CT_AI, MT_PHYSICS, RT_NONE);
    ASSERT_EQ(again - Objects, n) << "the slot is reused";
    EXPECT_EQ(zol_creature_removed_cause(again), nullptr) << "a stale cause is not reported";
    zol_creature_remove_cause(again, "vanished");
    EXPECT_FALSE(again->flags & OF_SHOULD_BE_DEAD);
    EXPECT_STREQ(zol_creature_removed_cause(again), "vanished");
}

// A level loaded anew counts the signatures from 0 again: the same slot
// and signature are another creature, whose cause is not the old one's.
TEST_F(ObjLog, ALevelStartForgetsTheCausesOfBefore)
{
    object *c = objlayer_object(OBJ_ROBOT, 0, objlayer_v(0, 0, 15), CT_AI, MT_PHYSICS, RT_NONE);
    zol_creature_remove_cause(c, "squashed");
    ASSERT_STREQ(zol_creature_removed_cause(c), "squashed");
    // The object itself is untouched and keeps its slot and signature, so the null result can come
    // only from the record being cleared.
    zol_objects_level_start();
    EXPECT_EQ(zol_creature_removed_cause(c), nullptr);
}

TEST_F(ObjLog, TableAndDisplayNames)
{
    // Rows are numbered per kind in the order of their lines, so the four monsters get ids 0 to 3
    // and the single lines of the other kinds get id 0.
    objlayer_tables("$MONSTER name=troll\n$MONSTER name=Solbec\n$MONSTER name=Gnoll\n$MONSTER name=rat\n"
                    "$WEAPON name=Sword\n$ARMOR name=Helm\n$OBJECT name=Gem\n$SPELL name=Zap\n"
                    "$DRESSING name=Barrel\n");
    static const char *const Troll_text = "Trolls";
    // A display name may come from the text table: with entry 879 set, monster 0 is shown as
    // "Trolls" while its table name stays "troll".
    Text_string[879] = Troll_text;
    Text_string[870] = "";
    struct {
        uint8_t type, id;
        const char *table, *shown;
    } cases[] = {
        {OBJ_ROBOT, 0, "troll", "Trolls"},
        {OBJ_ROBOT, 1, "Solbec", "Calden Drevanor"},
        {OBJ_ROBOT, 2, "Gnoll", "Gnoll"},
        {OBJ_ROBOT, 3, "rat", "rat"},
        {OBJ_ROBOT, 9, "something", "something"},
        {OBJ_PLAYER, 0, "player", "player"},
        {OBJ_WEAPON, 0, "Sword", "Sword"},
        {OBJ_ARMOR, 0, "Helm", "Helm"},
        {OBJ_MISC, 0, "Gem", "Gem"},
        {OBJ_MISC, 1, "something", "something"},
        {OBJ_SPELL, 0, "Zap", "Zap"},
        {OBJ_LIGHT, 0, "trap", "trap"},
        {OBJ_DRESSING, 0, "Barrel", "Barrel"},
        {OBJ_CLUTTER, 0, "something", "something"},
    };
    // One zeroed object serves all cases with just type and id replaced, so both names must follow
    // from those two. An id past the rows, such as monster 9, gives "something" and does not read
    // beyond the table.
    object o{};
    for (auto &c : cases) {
        o.type = c.type;
        o.id = c.id;
        EXPECT_STREQ(zol_object_name(&o), c.table) << (int)c.type << " " << (int)c.id;
        EXPECT_STREQ(zol_object_display_name(&o), c.shown) << (int)c.type << " " << (int)c.id;
    }
    // The entries go back to null so that later tests do not see these names.
    Text_string[879] = Text_string[870] = nullptr;
}

TEST_F(ObjLog, CorrectedItemNamesOnlyWhereTheLanguageShowsThem)
{
    Zol_fix_item_names = 1;
    // Armour rows 16 and 46 have corrected names.
    EXPECT_STREQ(zol_item_shown_name(OBJ_ARMOR, 16, "Armoring"), "Ring of Armoring");
    // Id 16 is the corrected armour row; with the spell type the same id and text must pass
    // through unchanged.
    EXPECT_STREQ(zol_item_shown_name(OBJ_SPELL, 16, "Armoring"), "Armoring") << "spells are not corrected";
    EXPECT_STREQ(zol_item_shown_name(OBJ_MISC, 3, "Cursed Scroll of X"), "Cursed Scroll of X")
        << "the curse is not hidden";
    // The built-in catalog shows every corrected name in Spanish.
    zol_lang_set(ZOL_LANG_SPANISH);
    EXPECT_STREQ(zol_item_shown_name(OBJ_ARMOR, 46, "Elven Cloak"), "Cloak of Invisibility");
    object o{};
    o.type = OBJ_ARMOR;
    o.id = 46;
    // Row 46 counts as part of the table only when the count is at least 47.
    N_armor_types = 47;
    std::snprintf(Armor_info[46].name, sizeof Armor_info[46].name, "Elven Cloak");
    // The display name is the corrected name put through the catalog. The second check makes sure
    // that a translation took place, since an absent entry could make the first one pass with the
    // English text.
    EXPECT_STREQ(zol_object_display_name(&o), zol_tr_name("Cloak of Invisibility"));
    EXPECT_STRNE(zol_object_display_name(&o), "Cloak of Invisibility");
    zol_lang_set(ZOL_LANG_ENGLISH);
    // With the switch off the table's own name comes back, even for a row that has a corrected
    // one. The switch is turned on again at the end for the tests that follow.
    Zol_fix_item_names = 0;
    EXPECT_STREQ(zol_item_shown_name(OBJ_ARMOR, 16, "Armoring"), "Armoring");
    Zol_fix_item_names = 1;
}
