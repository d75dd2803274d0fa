// Table line editing and the 1.3 corrections of the item tables.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "engine/base/args.h"
#include "engine/data/bmread.h"
#include "engine/data/tblrpg.h"
#include "engine/data/tbledit.h"
#include "engine/data/tblfix.h"
#include "engine/data/tblfix_data.h"
#include "engine/base/datafiles.h"
#include "tests/support/writers/table_writer.h"

// Checks the table corrections at three levels: edits of a single text line, the constant
// correction data, and whole runs through Tblfix_io on tables that bm_read_text has filled. An
// edit returns a new line, or null when nothing would change, and ed turns either into a string to
// compare. The fixture's tests read a text, apply the writes and then look at the text line as
// well as the parsed item record, because a correction has to reach both. Log is another name for
// the shared Test_log, emptied after the read so that the messages counted are those of the fixup.
static std::vector<std::string> &Log = Test_log;

// The result of an edit: the new line, or "<same>" when it would not change.
static std::string ed(char *r)
{
    if (!r)
        return "<same>";
    std::string s = r;
    // The caller owns the returned line, so it is copied into s before it goes back to the
    // module's own release function.
    zol_tblfix_free(r);
    return s;
}

TEST(TblfixEdit, SetReplacesAddsQuotesOrRemovesAKey)
{
    // Keys match whole and in any letter case, so key a does not touch ab. With a duplicate key
    // the first place takes the new value and the later one is removed: "b=1 x\tb=2" becomes "b=3
    // x\t". Values that are empty or contain a blank get quotes, a null value removes the key but
    // leaves the blank around it, and a null line counts as an empty one.
    struct {
        const char *line, *key, *value, *want;
    } cases[] = {
        {"a=1 b=2 c=3", "b", "9", "a=1 b=9 c=3"},
        {"a=1 B=2", "b", "9", "a=1 b=9"},
        {"a=1", "z", "5", "a=1 z=5"},
        {"b=1 x\tb=2", "b", "3", "b=3 x\t"},
        {"a=1", "name", "Long Sword", "a=1 name=\"Long Sword\""},
        {"a=1", "e", "", "a=1 e=\"\""},
        {"a=1 b=2", "a", nullptr, " b=2"},
        {"a=1 b=2", "c", nullptr, "<same>"},
        {"a=1 b=2", "b", "2", "<same>"},
        {"name=\"x y\" ab=1", "a", "2", "name=\"x y\" ab=1 a=2"},
        {nullptr, "k", "v", " k=v"},
    };
    for (auto &c : cases)
        EXPECT_EQ(ed(zol_tblfix_set(c.line, c.key, c.value)), c.want) << (c.line ? c.line : "(null)") << " " << c.key;
}

TEST(TblfixEdit, GetHasAndWords)
{
    char v[16];
    EXPECT_EQ(zol_tblfix_get("x name=\"Long Sword\" y", "NAME", v, sizeof v), 1);
    EXPECT_STREQ(v, "Long Sword");
    // A value too long for the buffer is cut, not refused: four bytes hold "123" and the
    // terminator, and the result is still 1.
    EXPECT_EQ(zol_tblfix_get("value=123456", "value", v, 4), 1);
    EXPECT_STREQ(v, "123");
    // A bare word without '=' is no key. The buffer is emptied on failure, so the old "123" does
    // not linger in it.
    EXPECT_EQ(zol_tblfix_get("value", "value", v, sizeof v), 0);
    EXPECT_STREQ(v, "");
    EXPECT_EQ(zol_tblfix_get(nullptr, "value", v, sizeof v), 0);
    EXPECT_EQ(zol_tblfix_has("a Magic b", "magic"), 1);
    // Words match whole: "magical" does not contain the word "magic".
    EXPECT_EQ(zol_tblfix_has("a magical b", "magic"), 0);
    // Removal takes out each occurrence in any letter case and leaves the blanks that stood around
    // it.
    EXPECT_EQ(ed(zol_tblfix_word("magic x MAGIC", "magic", 0)), " x ");
    EXPECT_EQ(ed(zol_tblfix_word("a", "magic", 1)), "a magic");
    EXPECT_EQ(ed(zol_tblfix_word("", "magic", 1)), " magic");
    EXPECT_EQ(ed(zol_tblfix_word("a magic", "MAGIC", 1)), "<same>");
    EXPECT_EQ(ed(zol_tblfix_word("a", "magic", 0)), "<same>");
}

TEST(TblfixEdit, ClassWords)
{
    EXPECT_EQ(zol_tblfix_class("all_use"), 0xffff);
    // The word mage_use gives 0x2 and lockpick gives 0x20, the same bit that thief_use stands for.
    EXPECT_EQ(zol_tblfix_class("mage_use lockpick"), 0x22);
    EXPECT_EQ(zol_tblfix_class("cleric_use fighter_use thief_use"), 0x25);
    // The old class words are cut out, their blanks stay, and the new words go to the end. That is
    // where the two leading blanks come from.
    std::string all = ed(zol_tblfix_set_class("mage_use cleric_use x", 0xffff));
    EXPECT_EQ(all, "  x all_use");
    EXPECT_EQ(zol_tblfix_class(all.c_str()), 0xffff);
    std::string two = ed(zol_tblfix_set_class("all_use cleric_use", 0x22));
    EXPECT_EQ(two, "  mage_use thief_use");
    // The line already stands for mask 2, so no new line is made.
    EXPECT_EQ(ed(zol_tblfix_set_class("mage_use", 2)), "<same>");
}

TEST(TblfixEdit, SpellFlagsParseAndRewriteOnlyTheChangedBits)
{
    EXPECT_EQ(tblfix_parse_spell_flags("cast_with_wand potion"), 0x24);
    EXPECT_EQ(tblfix_parse_spell_flags("type=AREA cast_in_front hit_objects"), 0xD01);
    // The last word of each pair wins here: cast_with_hands cancels the wand bit and type=target
    // cancels the area bit, which leaves 0.
    EXPECT_EQ(tblfix_parse_spell_flags("cast_with_wand cast_with_hands type=area type=target"), 0);
    // Going from 0x24 to 0x28 changes bits 0x4 and 0x8 only, so the wand word is swapped for the
    // scroll word and potion (0x20) stays as written.
    std::string l = ed(zol_tblfix_set_spell_flags("cast_with_wand potion", 0x28));
    EXPECT_EQ(zol_tblfix_has(l.c_str(), "cast_with_wand"), 0);
    EXPECT_EQ(zol_tblfix_has(l.c_str(), "cast_with_scroll"), 1);
    EXPECT_EQ(zol_tblfix_has(l.c_str(), "potion"), 1);
    EXPECT_EQ(tblfix_parse_spell_flags(l.c_str()), 0x28);
    std::string a = ed(zol_tblfix_set_spell_flags("type=TARGET cast_with_hands x", 0x103));
    EXPECT_EQ(tblfix_parse_spell_flags(a.c_str()), 0x103);
    EXPECT_EQ(zol_tblfix_has(a.c_str(), "type=AREA"), 1);
    EXPECT_EQ(zol_tblfix_has(a.c_str(), "self_cast_ok"), 1);
    EXPECT_EQ(zol_tblfix_has(a.c_str(), "cast_with_hands"), 1); // no cast bit changed
    // One word, cast_in_front, accounts for the whole of 0x500. The leading blank is the separator
    // put before an added word.
    std::string f = ed(zol_tblfix_set_spell_flags("self_cast_ok", 0x500));
    EXPECT_EQ(f, " cast_in_front");
    EXPECT_EQ(ed(zol_tblfix_set_spell_flags("potion", 0x20)), "<same>");
}

TEST(TblfixData, TablesHoldTheirCountsOfGuardsFixupsAndCastTimes)
{
    EXPECT_EQ(sizeof Guard / sizeof Guard[0], 117u);
    EXPECT_EQ(sizeof Fixups / sizeof Fixups[0], 378u);
    EXPECT_EQ(sizeof Cast_times / sizeof Cast_times[0], 56u);
    int per[4] = {};
    // The letters M, S and W get their own slots and any other letter lands in slot 3. The four
    // counts below add up to the 117 guards.
    for (const tblfix_guard &g : Guard)
        per[g.letter == 'M' ? 0 : g.letter == 'S' ? 1 : g.letter == 'W' ? 2 : 3]++;
    EXPECT_EQ(per[0], 32);
    EXPECT_EQ(per[1], 41);
    EXPECT_EQ(per[2], 26);
    EXPECT_EQ(per[3], 18);
    for (const tblfix_write &w : Fixups) {
        EXPECT_LE(w.kind, 15);
        // Kinds 13 to 15 work on whole tables and carry no letter, while each lower kind must name
        // its table. Both directions are checked by comparing the two conditions.
        EXPECT_EQ(w.letter == 0, w.kind >= 13);
    }
    EXPECT_EQ(Cast_times[41], 600);
    EXPECT_EQ(Cast_times[55], 6);
}

// The corrections through the table reader's own hooks.
class Tblfix : public testing::Test {
protected:
    void SetUp() override
    {
        fake_archive_install();
        // Reset here and again in TearDown, so a test sees only the rows it has read itself.
        bm_reset_tables();
        Log.clear();
        Zol_log_sink = test_log_sink;
    }
    void TearDown() override
    {
        bm_reset_tables();
        fake_archive_remove();
        Zol_log_sink = nullptr;
    }
    static void read(const std::string &text)
    {
        bm_read_text(text.c_str());
        // Drops what the reader logged, so that tests can compare the exact number of messages
        // from the fixup.
        Log.clear();
    }
    static std::string line(char letter, int row)
    {
        const char *l = Tblfix_io.line(letter, row);
        return l ? l : "<none>";
    }
    static std::string value(char letter, int row, const char *key)
    {
        char v[64];
        return zol_tblfix_get(Tblfix_io.line(letter, row), key, v, sizeof v) ? v : "<none>";
    }
};

TEST_F(Tblfix, ReleaseTablesAreCorrected)
{
    read(guarded_item_lines());
    int n = zol_tblfix_apply(&Tblfix_io);
    // The return value counts the writes that changed something, so it may stay below the 378
    // writes in the data but can't exceed them.
    ASSERT_GT(n, 300);
    EXPECT_LE(n, 378) << "more changing writes than writes";
    ASSERT_EQ(Log.size(), 1u);
    EXPECT_EQ(Log[0], "Table fixup of 1.3 (0x1A344): " + std::to_string(n) + " of 378 writes changed the tables");
    // M 83 is renamed although its guard name is the one of M 72.
    EXPECT_STREQ(Misc_info[83].name, "Potion of Invisibility");
    EXPECT_EQ(value('M', 83, "name"), "Potion of Invisibility");
    EXPECT_EQ(Misc_info[83].value, 500);
    EXPECT_EQ(value('M', 2, "uses"), "-1");
    EXPECT_EQ(zol_tblfix_class(Tblfix_io.line('M', 10)), 0x20);
    EXPECT_EQ(zol_tblfix_has(Tblfix_io.line('M', 10), "lockpick"), 1);
    EXPECT_EQ(Misc_info[106].icon, 127); // icon from M 127
    // Clones keep their own names; W 14 is worth three times W 32.
    EXPECT_STREQ(Weapon_item_info[13].name, "Drowslayer");
    EXPECT_EQ(Weapon_item_info[13].value, 9000);
    EXPECT_STREQ(Weapon_item_info[14].name, "Longsword +3");
    EXPECT_EQ(Weapon_item_info[14].value, 3 * 132);
    EXPECT_EQ(value('W', 14, "to_hit_bonus"), "3");
    EXPECT_EQ(value('W', 14, "icon"), "33"); // the rest of the line is W 33's
    EXPECT_EQ(zol_tblfix_has(Tblfix_io.line('W', 32), "magic"), 1);
    EXPECT_EQ(zol_tblfix_has(Tblfix_io.line('W', 29), "magic"), 0);
    EXPECT_EQ(value('W', 55, "PC_spell"), "33");
    // S 54 is a clone of S 12 with its own id and name.
    EXPECT_EQ(line('S', 54).rfind("54 ", 0), 0u);
    EXPECT_EQ(value('S', 54, "name"), "Detect Magic");
    // The clone's class is changed without touching the source, which keeps class 2.
    EXPECT_EQ(zol_tblfix_class(Tblfix_io.line('S', 54)), 1);
    EXPECT_EQ(zol_tblfix_class(Tblfix_io.line('S', 12)), 2);
    // The same number as Cast_times[41]: the cast time table is indexed by spell row.
    EXPECT_EQ(value('S', 41, "cast_time"), "600");
    EXPECT_EQ(value('S', 0, "cast_time"), "7");
    EXPECT_EQ(tblfix_parse_spell_flags(Tblfix_io.line('S', 14)), 0x103);
    EXPECT_STREQ(Spell_info[17].name, "Produce Fire");
    EXPECT_EQ(value('S', 17, "level"), "4");
    EXPECT_EQ(Armor_info[27].value, 32000);
    EXPECT_STREQ(Armor_info[27].name, "Ring of Wizardry");
    // The corrected tables no longer match the guard: a second run does nothing.
    Log.clear();
    EXPECT_EQ(zol_tblfix_apply(&Tblfix_io), -1);
    // One message for each of the four tables, and no summary line, since no table passed its
    // guard.
    EXPECT_EQ(Log.size(), 4u);
}

TEST_F(Tblfix, WriteThatChangesNothingIsNotCounted)
{
    read(guarded_item_lines());
    int plain = zol_tblfix_apply(&Tblfix_io);
    // The tables already hold corrected rows, so they must be emptied before the second text is
    // read.
    bm_reset_tables();
    std::string text = guarded_item_lines();
    size_t at = text.find("name=\"Gem of Curing\"");
    // The line now has uses=-1 from the start. The write of that value finds nothing to change and
    // the count drops by exactly one.
    text.insert(at, "uses=-1 ");
    read(text);
    EXPECT_EQ(zol_tblfix_apply(&Tblfix_io), plain - 1);
}

TEST_F(Tblfix, FirstGuardRowFailsOneTable)
{
    std::string text = guarded_item_lines();
    // The 9 characters replaced include both quotes. Only the first match changes, which is
    // enough, because one wrong guard row rejects its whole table.
    text.replace(text.find("\"Lantern\""), 9, "\"Lamp\"");
    read(text);
    int n = zol_tblfix_apply(&Tblfix_io);
    EXPECT_GT(n, 0);
    // One message for the rejected table and one summary for the writes of the other three.
    ASSERT_EQ(Log.size(), 2u);
    EXPECT_EQ(Log[0], "Table fixup: line 0 of table M is not 'Lantern', the writes of the table "
                      "are not applied");
    // The misc rows keep the values they were read with.
    EXPECT_EQ(Misc_info[2].value, 102);
    EXPECT_STREQ(Misc_info[83].name, "Potion of Agility");
    EXPECT_EQ(Armor_info[16].value, 10000);
    // S 48 takes its icon from M 5: the misc table failed, so it is skipped.
    EXPECT_EQ(Spell_info[48].icon, 48);
}

TEST_F(Tblfix, EveryGuardFails)
{
    // The text has misc and spell rows but no armor or weapon rows, so both forms of the message
    // appear: a row with another name, and a row that is missing. Each table reports its first bad
    // guard only, in the order M, A, W, S.
    read("$OBJECT name=x\n$SPELL 0 name=Other\n");
    EXPECT_EQ(zol_tblfix_apply(&Tblfix_io), -1);
    EXPECT_EQ(Log, (std::vector<std::string>{
                       "Table fixup: line 0 of table M is not 'Lantern', the writes of the table "
                       "are not applied",
                       "Table fixup: line 16 of table A missing, the writes of the table are not "
                       "applied",
                       "Table fixup: line 13 of table W missing, the writes of the table are not "
                       "applied",
                       "Table fixup: line 0 of table S is not 'Abjure', the writes of the table "
                       "are not applied",
                   }));
}

TEST_F(Tblfix, EveryKindOfWrite)
{
    read("$OBJECT name=A value=1 icon=5\n"
         "$OBJECT name=B value=2 icon=7 cleric_use\n"
         "$ARMOR name=C plot_item=1\n"
         "$ARMOR name=\"D +1\"\n"
         "$WEAPON name=\"Sword +1\" value=10 weapon_char=s\n"
         "$WEAPON name=E value=3\n"
         "$SPELL 0 name=S0 type=TARGET cast_with_wand potion weapon_pof=s.pof weapon_vclip=4\n"
         "$SPELL 1 name=S1 cast_time=3\n");
    // The writes run in order and later ones build on earlier results. M 0 first has its icon
    // emptied and then takes 7 from M 1. W 1 becomes a clone of W 0 before its value is scaled,
    // and S 1 has its flags worked out in three steps before S 0 copies them.
    const tblfix_write writes[] = {
        {TBLFIX_SET, 'M', 0, -1, "value", "9"},     {TBLFIX_SET, 'M', 0, -1, "icon", ""},
        {TBLFIX_COPY_KEY, 'M', 0, 1, "icon", "M"},  {TBLFIX_RENAME, 'M', 1, -1, "", "Bee Hive"},
        {TBLFIX_CLASS, 'M', 0, -1, "", "2"},        {TBLFIX_ADD_CLASS, 'M', 0, -1, "", "0x1"},
        {TBLFIX_ADD_WEAR, 'M', 1, -1, "", "0x801"}, {TBLFIX_SPELL_FLAGS, 'S', 1, -1, "", "0x3"},
        {TBLFIX_OR_FLAGS, 'S', 1, -1, "", "0x20"},  {TBLFIX_AND_FLAGS, 'S', 1, -1, "", "0xFFFE"},
        {TBLFIX_COPY_FLAGS, 'S', 0, 1, "", ""},     {TBLFIX_COPY_MODEL, 'S', 1, 0, "", "1"},
        {TBLFIX_CLONE, 'W', 1, 0, "", ""},          {TBLFIX_SCALE, 'W', 1, 0, "value", "3"},
        {TBLFIX_CAST_TIMES, 0, -1, -1, "", ""},     {TBLFIX_MAGIC_WEAPONS, 0, -1, -1, "", ""},
        {TBLFIX_MAGIC_ARMOR, 0, -1, -1, "", ""},    {TBLFIX_SET, 'M', 7, -1, "value", "1"}, // no such row: skipped
        {TBLFIX_COPY_KEY, 'M', 0, 9, "icon", "M"}, // no such source row: skipped
    };
    // With no guard rows given, no table can be rejected and the writes run on this small text.
    int n = tblfix_apply_data(&Tblfix_io, nullptr, 0, writes, (int)(sizeof writes / sizeof *writes));
    EXPECT_EQ(value('M', 0, "value"), "9");
    EXPECT_EQ(Misc_info[0].value, 9);
    EXPECT_EQ(value('M', 0, "icon"), "7");
    EXPECT_EQ(Misc_info[0].icon, 7);
    EXPECT_STREQ(Misc_info[1].name, "Bee Hive");
    EXPECT_EQ(value('M', 1, "name"), "Bee Hive");
    // The class is set to 2 and then 0x1 is added, which gives 3.
    EXPECT_EQ(zol_tblfix_class(Tblfix_io.line('M', 0)), 3);
    // The mask 0x801 has two bits set, and each shows up as a word on the line.
    EXPECT_EQ(zol_tblfix_has(Tblfix_io.line('M', 1), "helmet"), 1);
    EXPECT_EQ(zol_tblfix_has(Tblfix_io.line('M', 1), "lockpick"), 1);
    // 0x3, then or 0x20, then and 0xFFFE.
    EXPECT_EQ(tblfix_parse_spell_flags(Tblfix_io.line('S', 1)), 0x22);
    EXPECT_EQ(tblfix_parse_spell_flags(Tblfix_io.line('S', 0)), 0x22);
    EXPECT_EQ(value('S', 1, "weapon_pof"), "s.pof");
    EXPECT_EQ(value('S', 1, "weapon_vclip"), "4");
    EXPECT_EQ(Spell_info[1].weapon_vclip, 4);
    // A clone takes the rest of the source line but keeps its own name.
    EXPECT_STREQ(Weapon_item_info[1].name, "E");
    EXPECT_EQ(value('W', 1, "weapon_char"), "s");
    // The clone brings the value 10 of W 0, and the scale by 3 makes it 30. Scaling the value W 1
    // was read with would have given 9.
    EXPECT_EQ(value('W', 1, "value"), "30");
    EXPECT_EQ(Weapon_item_info[1].value, 30);
    EXPECT_EQ(value('S', 0, "cast_time"), "7");
    // The cast time that was read, 3, is replaced by the one from the table.
    EXPECT_EQ(value('S', 1, "cast_time"), "5");
    EXPECT_EQ(zol_tblfix_has(Tblfix_io.line('W', 0), "magic"), 1);
    // W 1 is a clone of "Sword +1", but the magic word goes by the name, and E has no '+'.
    EXPECT_EQ(zol_tblfix_has(Tblfix_io.line('W', 1), "magic"), 0);
    // A 0 has no '+' in its name and gets the word through plot_item=1.
    EXPECT_EQ(zol_tblfix_has(Tblfix_io.line('A', 0), "magic"), 1);
    EXPECT_EQ(zol_tblfix_has(Tblfix_io.line('A', 1), "magic"), 0); // '+' counts for weapons only
    // One count per changing write, however many lines it changed (the
    // clone, the cast times, the magic words): the 17 that changed of 19.
    EXPECT_EQ(n, 17);
    EXPECT_EQ(Log.back(), "Table fixup of 1.3 (0x1A344): " + std::to_string(n) + " of 19 writes changed the tables");
}
