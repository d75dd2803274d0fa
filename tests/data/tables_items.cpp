// Item-name corrections and the rulebook item rules.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/data/bmread.h"
#include "engine/data/tblrpg.h"
#include "engine/data/tblstore.h"
#include "engine/data/itemfix.h"
#include "engine/base/datafiles.h"
#include "tests/support/writers/table_writer.h"

// Checks two switchable corrections of item data: repaired names for display, and rulebook rules
// that override values and words of a row's text line. The first two tests call the zol_itemfix
// functions directly with table, row and name. The fixture reads 76 weapon lines and asks through
// bm_tbl_get and bm_tbl_has_flag, which shows that ordinary lookups obey the rules. Both switches
// are globals that outlast a test, so they are set to a known value again at the end.
static void quiet(const char *) {}

TEST(ItemNames, RepairedNamesShowOnlyForTheirTableRowAndCase)
{
    Zol_fix_item_names = 1;
    struct {
        int table, row;
        const char *name, *shown;
    } cases[] = {
        {1, 45, "Cloak of Pelumaras", "Cloak of Pelumaris"},
        {1, 16, "Armoring", "Ring of Armoring"},
        {2, 66, "Black Key", "Black Gem Key"},
        {0, 41, "Club+1", "Club +1"},
        {2, 127, "thief scroll  ", "Thief Scroll"},
        {1, 46, "Elven Cloak", "Cloak of Invisibility"},
        {0, 41, "club+1", "club+1"}, // letter case counts
        {2, 41, "Club+1", "Club+1"}, // another table
        {0, 40, "Club+1", "Club+1"}, // another row
    };
    for (auto &c : cases)
        EXPECT_STREQ(zol_itemfix_name(c.table, c.row, c.name), c.shown) << c.name;
    EXPECT_EQ(zol_itemfix_name(1, 45, nullptr), nullptr);
    Zol_fix_item_names = 0;
    EXPECT_STREQ(zol_itemfix_name(0, 41, "Club+1"), "Club+1");
    Zol_fix_item_names = 1;
}

TEST(Rulebook, RuleTable)
{
    EXPECT_EQ(zol_itemfix_n_rules(), 11);
    ASSERT_NE(zol_itemfix_rule(10), nullptr);
    EXPECT_STREQ(zol_itemfix_rule(10)->key, "mage_use");
    EXPECT_EQ(zol_itemfix_rule(11), nullptr);
    // Valid rule indexes run from 0 to 10; on either side of that range the answer is null.
    EXPECT_EQ(zol_itemfix_rule(-1), nullptr);
    Zol_rulebook_items = 1;
    // The key matches in any letter case but must be whole: "damage" does not find damage_bonus.
    EXPECT_STREQ(zol_itemfix_value(0, 70, "Mace of Disruption", "DAMAGE_BONUS"), "2");
    EXPECT_EQ(zol_itemfix_value(0, 70, "Mace of Disruption", "damage"), nullptr);
    // The answer has three values: 1 grants the word, 0 denies it and -1 means that no rule
    // applies. The rule accepts names that contain "Scimitar", not just that exact name.
    EXPECT_EQ(zol_itemfix_flag(0, 73, "Dwarven Scimitar", "thief_use"), 0);
    EXPECT_EQ(zol_itemfix_flag(0, 73, "Scimitar ", "thief_use"), 0);
    EXPECT_EQ(zol_itemfix_flag(0, 73, "Long Sword", "thief_use"), -1);
    EXPECT_EQ(zol_itemfix_flag(0, 59, "Wand of Lightning Bolts", "mage_use"), 1);
    // Granting mage_use goes with denying all_use, which would otherwise still admit every class.
    EXPECT_EQ(zol_itemfix_flag(0, 59, "Wand of Lightning Bolts", "all_use"), 0);
    Zol_rulebook_items = 0;
    EXPECT_EQ(zol_itemfix_flag(0, 59, "Wand of Lightning Bolts", "mage_use"), -1);
    EXPECT_EQ(zol_itemfix_value(0, 70, "Mace of Disruption", "damage_bonus"), nullptr);
}

// The rules answer the table lookups of the rows they name.
class RulebookLookup : public testing::Test {
protected:
    void SetUp() override
    {
        Zol_log_sink = quiet;
        fake_archive_install();
        bm_reset_tables();
        std::string t;
        for (int r = 0; r < 76; r++) {
            std::string name = "W" + std::to_string(r);
            if (r == 9)
                name = "Scimitar";
            if (r == 70)
                name = "Mace of Disruption";
            if (r == 59)
                name = "Wand of Lightning Bolts";
            // Each line has thief_use, all_use and a bonus of 1 but no mage_use, so every rule
            // tested gives an answer that differs from the line.
            t += "$WEAPON name=\"" + name + "\" thief_use all_use damage_bonus=1 to_hit_bonus=0\n";
        }
        bm_read_text(t.c_str());
    }
    void TearDown() override
    {
        // TearDown runs even after a failed assertion, so the switch can't stay on for later
        // tests.
        Zol_rulebook_items = 0;
        bm_reset_tables();
        fake_archive_remove();
        Zol_log_sink = nullptr;
    }
    static std::string get(int row, const char *key)
    {
        char v[32];
        return bm_tbl_get(Weapon_item_info[row].text_row, key, v, sizeof v) ? v : "<none>";
    }
    static int flag(int row, const char *word) { return bm_tbl_has_flag(Weapon_item_info[row].text_row, word); }
};

TEST_F(RulebookLookup, OffReadsTheLines)
{
    EXPECT_EQ(flag(9, "thief_use"), 1);
    EXPECT_EQ(get(70, "damage_bonus"), "1");
    EXPECT_EQ(flag(59, "mage_use"), 0);
}

TEST_F(RulebookLookup, OnOverridesTheNamedRows)
{
    Zol_rulebook_items = 1;
    EXPECT_EQ(flag(9, "thief_use"), 0);
    EXPECT_EQ(get(70, "damage_bonus"), "2");
    EXPECT_EQ(get(70, "to_hit_bonus"), "0"); // a key no rule names reads the line
    EXPECT_EQ(get(9, "damage_bonus"), "1");  // the row's rule is of bare words
    EXPECT_EQ(flag(70, "thief_use"), 1);
    EXPECT_EQ(flag(59, "mage_use"), 1);
    EXPECT_EQ(flag(59, "all_use"), 0);
    EXPECT_EQ(flag(10, "thief_use"), 1); // no rule for that row
    // A row 9 of another name is not overridden.
    std::snprintf(Weapon_item_info[9].name, sizeof Weapon_item_info[9].name, "Dagger");
    // Only the item record was renamed and the text line still says Scimitar, so the rule is
    // matched against the record's name.
    EXPECT_EQ(flag(9, "thief_use"), 1);
    EXPECT_EQ(bm_tbl_rule(-1, 1, "thief_use", nullptr), -1);
}
