// The layer's records as the table reader fills them, the creature-type
// table built from the types' lines, and the lookups in the lines.
#include <gtest/gtest.h>

#include <string>

#include "engine/creatures/objrec.h"
#include "engine/data/tblrpg.h"
#include "tests/support/setups/objlayer.h"
#include "tests/support/guards/log_capture.h"

// The tests feed small text tables to the reader and check what comes out at three stages: the
// numeric records, the creature-type table that monster_ext_build derives from them, and the
// lookups that go back to a row's line for a key. The tables have to be loaded before the other
// two stages can be used. A row's text_row links it to its line, and -1 there means that it has
// none, which the tests use to reach the fallback values. No mine is needed, so the fixture just
// begins and ends the layer.
class Records : public testing::Test {
protected:
    static void SetUpTestSuite() { objlayer_root("tarven-objrec"); }
    void SetUp() override { objlayer_begin(); }
    void TearDown() override { objlayer_end(); }
};

TEST_F(Records, TableLinesGiveTheirRowsAndDefaults)
{
    // The bare $MONSTER line sets no keys, so the checks on row 0 show the reader's defaults. The
    // second line carries 20 sevens where 31 numbers are expected.
    std::string t = "$MONSTER\n$MONSTER_AI";
    for (int i = 0; i < 20; i++)
        t += " 7";
    // An explicit number places the spell in row 12, so the count must reach at least 13. A
    // pushable key without a value reads as 1, one with a value as that value.
    t += "\n$SPELL 12 name=Twelve\n$DRESSING name=A pushable\n$DRESSING name=B pushable=40\n";
    objlayer_tables(t);
    const monster_info &m = Monster_info[0];
    EXPECT_EQ(N_robot_types, 1);
    EXPECT_EQ(m.thac0, 5);
    EXPECT_EQ(m.max_hit_points, 24);
    EXPECT_EQ(m.str, 10);
    EXPECT_EQ(m.iq, 70);
    EXPECT_EQ(m.die_sound, -1);
    EXPECT_EQ(m.hit_sound, -1);
    EXPECT_TRUE(test_logged("Table line 1: $MONSTER line without a model"));
    EXPECT_TRUE(test_logged("Table line 2: $MONSTER_AI line with 20 numbers, 31 expected"));
    for (int d = 0; d < 5; d++) {
        // The sevens of the short line must not show up in the morale pairs, which stay 0.
        EXPECT_EQ(m.morale_lo[d], 0) << d;
        EXPECT_EQ(m.morale_hi[d], 0) << d;
    }
    EXPECT_GE(N_spell_types, 13);
    EXPECT_STREQ(Spell_info[12].name, "Twelve");
    EXPECT_EQ(Dressing_info[0].pushable, 1);
    EXPECT_EQ(Dressing_info[1].pushable, 40);

    std::string many;
    for (int i = 0; i < 41; i++)
        many += "$MONSTER name=M" + std::to_string(i) + "\n";
    objlayer_end();
    objlayer_begin();
    objlayer_tables(many);
    EXPECT_EQ(N_robot_types, 40);
    EXPECT_TRUE(test_logged("Table line 41: too many $MONSTER lines (40)"));
}

TEST_F(Records, CreatureTypeTableFromTheLines)
{
    objlayer_model("kobold.pof", F1_0, 1, F1_0, F1_0);
    // damage_dice and #damage_dice are separate keys: here 6 goes to damage_dice and 2 to
    // n_damage_dice.
    objlayer_tables("$MONSTER name=A model=kobold.pof damage_dice=6 #damage_dice=2 to_hit_bonus=1 damage_bonus=3 "
                    "regeneration=2 weapon_type=4 spell_level=5 door_opening=1 monster_hit_vclip=12\n"
                    "$MONSTER name=B model=kobold.pof humanoid weapon_type= door_opening=0\n"
                    "$MONSTER name=C model=kobold.pof door_opening=2\n");
    // A fourth type without a line, as the per-level fixes may add.
    N_robot_types = 4;
    // The count is raised to 4 first so that the build reaches this row. With text_row at -1 there
    // is no line to read, and the humanoid flag is all the build has to go by.
    Monster_info[3] = monster_info{};
    Monster_info[3].text_row = -1;
    Monster_info[3].flags = MONSTER_HUMANOID;
    // The build reads the rows and their lines, so it must come after the tables are loaded and
    // row 3 is filled in.
    monster_ext_build();
    const monster_ext &a = Monster_ext[0], &b = Monster_ext[1], &c = Monster_ext[2], &d = Monster_ext[3];
    EXPECT_EQ(a.damage_dice, 6);
    EXPECT_EQ(a.n_damage_dice, 2);
    EXPECT_EQ(a.to_hit_bonus, 1);
    EXPECT_EQ(a.damage_bonus, 3);
    EXPECT_EQ(a.regeneration, 2);
    EXPECT_EQ(a.weapon_type, 4);
    EXPECT_EQ(a.spell_level, 5);
    EXPECT_EQ(a.door_opening, 1);
    EXPECT_EQ(a.monster_hit_vclip, 12);
    // Line A has no touch_spell key, so the field holds -1 for none.
    EXPECT_EQ(a.touch_spell, -1);
    EXPECT_EQ(b.weapon_type, -1) << "an empty value counts as absent";
    // The line says door_opening=0, yet the humanoid word still makes the type open doors.
    EXPECT_EQ(b.door_opening, 1) << "humanoid";
    EXPECT_EQ(b.monster_hit_vclip, 9);
    EXPECT_EQ(c.door_opening, 0) << "only the value 1 opens doors";
    // Without a line the results match those of absent keys: no weapon, clip 9, no regeneration,
    // and doors opened because of the flag.
    EXPECT_EQ(d.weapon_type, -1);
    EXPECT_EQ(d.door_opening, 1);
    EXPECT_EQ(d.monster_hit_vclip, 9);
    EXPECT_EQ(d.regeneration, 0);
}

TEST_F(Records, LookupsInTheLines)
{
    objlayer_tables("$PLAYER name=Human hit_sound=31 hard_sound= armor_class=6\n"
                    "$WEAPON name=Sword attack_type=melee reach=7\n"
                    "$WEAPON name=Bow attack_type=PROJECTILE\n"
                    "$WEAPON name=Club\n"
                    "$ARMOR name=Helm\n$OBJECT name=Gem\n$SPELL name=Zap\n");
    struct {
        const char *key;
        // An empty value and a key that is not in the line both give -1.
        int expected;
    } sounds[] = {{"hit_sound", 31}, {"hard_sound", -1}, {"die_sound", -1}};
    for (auto &s : sounds)
        EXPECT_EQ(player_type_sound(s.key), s.expected) << s.key;
    // The last argument is the fallback: the line's 7 wins over it, while a missing key or a row
    // outside the table returns it.
    EXPECT_EQ(weapon_int(0, "reach", 2), 7);
    EXPECT_EQ(weapon_int(0, "missing", 2), 2);
    EXPECT_EQ(weapon_int(9, "reach", 2), 2) << "beyond the table";
    EXPECT_EQ(tbl_int(-1, "reach", 3), 3);
    struct {
        // The line without attack_type (2) counts as melee and PROJECTILE (1) does not. Indices 3
        // and -1 lie outside the three rows and give 0.
        int weapon, melee;
    } melee[] = {{0, 1}, {1, 0}, {2, 1}, {3, 0}, {-1, 0}};
    for (auto &m : melee)
        EXPECT_EQ(weapon_is_melee(m.weapon), m.melee) << m.weapon;
    // The same weapon counted as melee a moment ago. A row without a line is thus treated
    // differently from a line without the key.
    Weapon_item_info[2].text_row = -1;
    EXPECT_EQ(weapon_is_melee(2), 0) << "a row without a line";
    struct {
        int type, id;
        // Addresses are compared, so the lookup must return the table's own entry and not a copy.
        // An id past the single Gem, a type without an item table and a negative id all give null.
        const item_row *row;
    } rows[] = {{5, 1, &Weapon_item_info[1]},
                {15, 0, &Armor_info[0]},
                {16, 0, &Misc_info[0]},
                {17, 0, &Spell_info[0]},
                {16, 1, nullptr},
                {2, 0, nullptr},
                {5, -1, nullptr}};
    for (auto &r : rows)
        EXPECT_EQ(item_table_entry(r.type, r.id), r.row) << r.type << " " << r.id;
    // The line with hit_sound=31 is still loaded, but with a count of zero there is no player type
    // to read it for.
    N_player_types = 0;
    EXPECT_EQ(player_type_sound("hit_sound"), -1);
}
