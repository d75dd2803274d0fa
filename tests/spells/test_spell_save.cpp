// Saving throws: the class tables of the player, the numbers of creatures
// and scenery, protections, the attack's penalty and the test switches.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <string>

#include "engine/base/strutil.h"
#include "engine/character/character.h"
#include "engine/data/tblrpg.h"
#include "engine/spells/spellsave.h"
#include "engine/world/object.h"
#include "tests/support/setups/objlayer.h"

namespace {

// Checks the number a d20 must reach for a saving throw and the switches that replace the roll.
// The player's number comes from class and level, a creature's from its hit points or cleric
// level, and scenery's from its type entry. The helper number() makes a real roll and reads the
// number back from the log, so the tests hold whatever the die shows. Save_mod, Test_save_fail and
// Priest_force_save are globals that would carry over into other tests, so setup and teardown both
// clear them.
constexpr uint32_t BIT(int n)
{
    return 1u << n;
}

class SpellSave : public testing::Test {
protected:
    static void SetUpTestSuite() { objlayer_root("tarven-spellsave"); }
    void SetUp() override
    {
        objlayer_begin();
        objlayer_mine(3);
        std::memset(&Zol_char, 0, sizeof Zol_char);
        // Class 0 is the cleric, so the zeroed fields would add two more classes; -1 means none.
        // Class 2 is the fighter.
        Zol_char.class2 = Zol_char.class3 = -1;
        Zol_char.class1 = 2;
        p = ConsoleObject;
        p->effects = 0;
        c = &Objects[1];
        c->type = OBJ_ROBOT;
        c->id = 0;
        c->effects = 0;
        s = &Objects[2];
        s->type = OBJ_DRESSING;
        s->id = 0;
        robots = N_robot_types, dressing = N_dressing_types;
        // With one type of each kind, only id 0 is in range. The check of a type out of range
        // relies on this.
        N_robot_types = N_dressing_types = 1;
        Monster_info[0].max_hit_points = 40;
        Monster_info[0].flags = 0;
        Dressing_info[0].explode_sound = -1;
        Dressing_info[0].flags = 0;
        Save_mod = Test_save_fail = 0;
        // -1 lets the dice decide; 0 and 1 force a failed or a made save.
        Priest_force_save = -1;
        Zol_fix_prot_evil = 1;
    }
    void TearDown() override
    {
        N_robot_types = robots, N_dressing_types = dressing;
        Save_mod = Test_save_fail = 0;
        Priest_force_save = -1;
        Zol_fix_prot_evil = 1;
        p->effects = c->effects = 0;
        std::memset(&Zol_char, 0, sizeof Zol_char);
        objlayer_end();
    }
    // Rolls a save and reads the number and the roll of its log line; the
    // result must follow them.
    int number(object *target, int category, object *source, std::string *line = nullptr)
    {
        size_t before = objlog_messages().size();
        int saved = zol_spell_save_from(target, category, source);
        std::vector<std::string> all = objlog_messages();
        // Searches backwards through the lines this call added. The index is compared before it is
        // lowered, so it never wraps below 0: with 3 lines before and 5 now, it visits 4 and then
        // 3.
        for (size_t i = all.size(); i-- > before;) {
            // Passes over other save lines, such as the one about the penalty, which has no roll
            // in it.
            if (all[i].compare(0, 10, "save: obj ") != 0)
                continue;
            const char *d = std::strstr(all[i].c_str(), ": d20 ");
            int roll = 0, n = 0;
            if (!d || std::sscanf(d, ": d20 %d against %d", &roll, &n) != 2)
                break;
            // Reaching the number is enough: against 17, a roll of 17 saves and 16 fails.
            EXPECT_EQ(saved, roll >= n ? 1 : 0) << all[i];
            EXPECT_NE(all[i].find(roll >= n ? ": saved" : ": failed"), std::string::npos) << all[i];
            if (line)
                *line = all[i];
            return n;
        }
        ADD_FAILURE() << "no save line";
        return -1;
    }
    object *p = nullptr, *c = nullptr, *s = nullptr;
    int robots = 0, dressing = 0;
};

TEST_F(SpellSave, PlayerClassTables)
{
    // The levels are stored one lower than the names say, so level1 = 12 is a fighter of level 13.
    // The numbers in the last column are the lowest rolls that save.
    struct r {
        const char *what;
        int class1, level1, class2, level2, category, number;
    } rows[] = {
        {"fighter 1 against spells", 2, 0, -1, 0, 4, 17},
        {"fighter 13 is capped at 12", 2, 12, -1, 0, 4, 10},
        {"fighter 2 / mage 7 uses level 7 for both", 2, 1, 1, 6, 4, 10},
        {"fighter 2 / mage 7 against breath", 2, 1, 1, 6, 3, 12},
        {"cleric 1 against paralysis", 0, 0, -1, 0, 0, 10},
        {"cleric 12 against spells", 0, 11, -1, 0, 4, 11},
        {"mage 6 against wands", 1, 5, -1, 0, 1, 9},
        {"thief 5 against spells", 3, 4, -1, 0, 4, 13},
        {"thief 12 against petrification", 3, 11, -1, 0, 2, 10},
        {"category 6 counts as spells", 2, 0, -1, 0, 6, 17},
        {"a second class of 5 is none", 2, 0, 5, 6, 4, 17},
    };
    for (const r &x : rows) {
        Zol_char.class1 = (int8_t)x.class1, Zol_char.level1 = (int16_t)x.level1;
        Zol_char.class2 = (int8_t)x.class2, Zol_char.level2 = (int16_t)x.level2;
        EXPECT_EQ(zol_spell_player_save_number(x.category), x.number) << x.what;
        // The number looked up and the number rolled against must agree, since without a source or
        // penalty nothing is added on the way.
        EXPECT_EQ(number(p, x.category, nullptr), x.number) << x.what;
    }
}

TEST_F(SpellSave, CreatureAndSceneryNumbers)
{
    // Magic resistance takes a third of the hit dice, rounded down, off the number: 5 / 3 = 1
    // turns 14 into 13, and 18 / 3 = 6 turns 10 into 4. The cap of 12 applies to the level used
    // for the table, not to the dice used for the resistance.
    struct r {
        const char *what;
        int hp, flags, cleric, category, number;
    } rows[] = {
        {"40 points: 5 hit dice", 40, 0, 0, 4, 14},
        {"magic resistance lowers by 5 / 3", 40, 0x8000, 0, 4, 13},
        {"a cleric level uses the cleric table", 40, 0, 1, 4, 14},
        {"a cleric against paralysis", 40, 0, 1, 0, 9},
        {"below 8 points: 1 hit die", 4, 0, 0, 4, 17},
        {"18 hit dice, level capped at 12", 200, 0, 0, 4, 10},
        {"18 hit dice resist by 6", 200, 0x8000, 0, 4, 4},
        {"category 5 counts as spells", 40, 0, 0, 5, 14},
    };
    for (const r &x : rows) {
        Monster_info[0].max_hit_points = x.hp;
        Monster_info[0].flags = (uint32_t)x.flags;
        // rfft1 is a cleric of level 1 in the NPC table.
        str_copy(Monster_info[0].name, sizeof Monster_info[0].name, x.cleric ? "rfft1" : "");
        std::string line;
        EXPECT_EQ(number(c, x.category, nullptr, &line), x.number) << x.what;
        EXPECT_EQ(line.find("(magic resistance") != std::string::npos, x.flags != 0) << line;
    }
    // For scenery, fire (5) and lightning (6) have numbers of their own instead of counting as
    // spells. Flag 1 marks it as magic and halves the number, rounding down: 14 becomes 7 and 3
    // becomes 1.
    struct sr {
        const char *what;
        int sound, flags, category, number;
    } srows[] = {
        {"2218 against lightning", 2218, 0, 6, 14},      {"2218 against fire", 2218, 0, 5, 3},
        {"magic 2218 against lightning", 2218, 1, 6, 7}, {"magic 2218 against fire", 2218, 1, 5, 1},
        {"2702 against lightning", 2702, 0, 6, 2},       {"2702 against spells", 2702, 0, 4, 3},
        {"other against lightning", 7, 0, 6, 9},         {"other against poison", 7, 0, 0, 7},
    };
    for (const sr &x : srows) {
        Dressing_info[0].explode_sound = x.sound;
        Dressing_info[0].flags = x.flags;
        EXPECT_EQ(number(s, x.category, nullptr), x.number) << x.what;
    }
    s->id = 5;
    EXPECT_EQ(number(s, 4, nullptr), 10) << "a type out of range";
    s->type = OBJ_WEAPON;
    EXPECT_EQ(number(s, 4, nullptr), 10) << "any other object";
}

TEST_F(SpellSave, ProtectionFromEvilAndThePenalty)
{
    p->effects = BIT(23);
    std::string line;
    // The fighter of level 1 needs 17 against spells, and the protection takes 2 off.
    EXPECT_EQ(number(p, 4, c, &line), 15) << "a creature's attack on a protected player";
    EXPECT_NE(line.find(" (Protection From Evil, 2 lower)"), std::string::npos) << line;
    EXPECT_EQ(number(p, 4, nullptr), 17) << "no source";
    EXPECT_EQ(number(p, 4, p), 17) << "the player's own spell";
    // The creature is protected too, but it is its own source, so its 14 stays as it is.
    c->effects = BIT(23);
    EXPECT_EQ(number(c, 4, c), 14) << "a creature's own spell";
    Zol_fix_prot_evil = 0;
    EXPECT_EQ(number(p, 4, c, &line), 17) << "switch off";
    EXPECT_EQ(line.find("Protection"), std::string::npos) << line;
    Zol_fix_prot_evil = 1;
    Save_mod = 4;
    size_t before = objlog_messages().size();
    // The logged number already includes the penalty: 16 against wands becomes 20, so only a 20
    // saves.
    EXPECT_EQ(number(p, 1, nullptr), 16 + 4) << "the penalty raises the number";
    std::vector<std::string> all = objlog_messages();
    int seen = 0;
    for (size_t i = before; i < all.size(); i++)
        seen += all[i] == "save: the number is 4 higher (the penalty of the attack)";
    EXPECT_EQ(seen, 1);
}

TEST_F(SpellSave, TestSwitches)
{
    Test_save_fail = 1;
    // Repeated to show that the switch stays on after use. The helper number() cannot be used
    // here, because the line logged has no d20 for it to read.
    for (int i = 0; i < 3; i++) {
        size_t before = objlog_messages().size();
        EXPECT_EQ(zol_spell_save_from(p, 4, nullptr), 0);
        std::vector<std::string> all = objlog_messages();
        ASSERT_EQ(all.size(), before + 1);
        EXPECT_EQ(all.back(), "save: obj 0 you: failed (the test command savefail)");
    }
    // The helper returns -1 when it finds no roll, so any number from 0 up shows that the creature
    // rolled.
    EXPECT_GE(number(c, 4, nullptr), 0) << "creatures roll as usual";
    p->effects = BIT(14);
    EXPECT_EQ(number(p, 4, nullptr), 17) << "held: the switch goes off and the save is rolled";
    EXPECT_EQ(Test_save_fail, 0);
    p->effects = 0;
    // Switched on again so that the forced result is seen to win: with force 1 the player saves in
    // spite of it.
    Test_save_fail = 1;
    for (int force = 0; force <= 1; force++) {
        Priest_force_save = force;
        size_t before = objlog_messages().size();
        for (int i = 0; i < 5; i++) {
            EXPECT_EQ(zol_spell_save(p, 4), force);
            EXPECT_EQ(zol_spell_save(c, 0), force);
        }
        EXPECT_EQ(objlog_messages().size(), before) << "no roll line";
    }
}

} // namespace
