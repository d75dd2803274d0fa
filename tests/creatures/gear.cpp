// The new gear: the change of release-shaped item tables, its refusals, and
// the rules of the new items with the game clock and zol_rand.
#include <gtest/gtest.h>

#include <cstring>
#include <set>
#include <string>
#include <vector>

#include "engine/base/datafiles.h"
#include "engine/base/zrand.h"
#include "engine/creatures/gear.h"
#include "engine/creatures/inventory.h"
#include "engine/creatures/objrec.h"
#include "engine/data/bmread.h"
#include "engine/data/tbledit.h"
#include "engine/data/tblfix.h"
#include "engine/data/tblrpg.h"
#include "engine/game/game.h"
#include "engine/base/settings.h"
#include "engine/spells/spellbook.h"
#include "engine/spells/spellsave.h"
#include "engine/world/object.h"
#include "engine/world/plotflags.h"
#include "tests/support/guards/call_record.h"
#include "tests/support/guards/log_capture.h"
#include "tests/support/setups/charlog_reader.h"
#include "tests/support/setups/objlayer.h"
#include "tests/support/writers/table_writer.h"

namespace {

// Builds release-shaped item tables in memory, adds the gear to them and checks both the resulting
// rows and the rules that depend on them. A load reads the item lines with four fixed creatures,
// corrects them, adds the gear and hands back only the gear's own messages. The table tests
// compare counts, names, keys and queries after such a load, while the rule tests load the release
// table once each and then steer the clock, the forced save and the random seed by hand. The gear
// keeps its state in globals, so a second load inside one test needs the object layer closed,
// reopened and the gear reset first.
const char *const Monsters = "$MONSTER name=\"Kobold\" model=kobold.pof max_hit_points=8 humanoid moola=40\n"
                             "$MONSTER name=\"Ghoul\" model=kobold.pof max_hit_points=12 undead\n"
                             "$MONSTER name=\"Rat\" model=kobold.pof max_hit_points=2\n"
                             "$MONSTER name=\"Fire Imp\" model=kobold.pof max_hit_points=5 weapon_type=-17\n";

// Puts back what a load or a rule leaves in the globals. The loaded flags fall to 0 and the weapon
// numbers to -1, so that a refused load cannot look successful because of the load before it.
void gear_reset(void)
{
    Zol_new_gear = 1;
    Zol_class_gear = 1;
    Class_gear_arg = -1;
    Zol_gear_loaded = Zol_class_gear_loaded = Arrows_loaded = 0;
    Rod_weapon = Arrow_weapon = -1;
    Zol_gear_mirror_worn = Zol_gear_displace_worn = 0;
    Displace_waiting = 0;
    Displace_ready = 0;
    Pearl_keep = 0;
    // Poison is indexed by object number, and later tests reuse the same numbers, so leftover
    // seconds would meet a different creature.
    std::memset(Poison, 0, sizeof Poison);
    zol_script_clear_gflags();
    // 0 forces a creature's save to fail and 1 forces it to succeed, which keeps the poison tests
    // free of dice. With 0 here a poison takes hold unless the test asks otherwise.
    Priest_force_save = 0;
}

// Fixture for the table tests. Each test gets a fresh object layer with the one model that the
// creature lines name, and a log sink from which load picks its messages.
class Gear : public testing::Test {
protected:
    static void SetUpTestSuite() { objlayer_root("tarven-gear"); }
    void SetUp() override
    {
        objlayer_begin();
        objlayer_model("kobold.pof", 3 * F1_0, 4, F1_0, 2 * F1_0);
        gear_reset();
        Zol_log_sink = test_log_sink;
        Test_log.clear();
    }
    void TearDown() override
    {
        Zol_log_sink = nullptr;
        gear_reset();
        // Has to follow gear_reset, which sets 0; in the other order the forced failure would stay
        // on after the test.
        Priest_force_save = -1;
        objlayer_end();
    }
    // Reads the item lines and the creatures, corrects them as the table
    // load does and adds the gear; the gear's messages (the pictures of the
    // new lines are not in the test's archive).
    static std::vector<std::string> load(const std::string &items)
    {
        objlayer_tables(items + Monsters);
        // The corrections have to come before the gear, because a new line can be built from a
        // corrected one: the Frost Brand's to_hit_bonus of 3 comes from the corrected Longsword
        // +3.
        zol_tblfix_apply(&Tblfix_io);
        // Drops what the table read and the corrections logged, so the result holds messages of
        // the gear step alone.
        Test_log.clear();
        zol_gear_tables(&Tblfix_io, bm_read_text);
        std::vector<std::string> r;
        // rfind with position 0 is a test for the start of the line; a message that merely
        // contains the words further on is not kept.
        for (const std::string &l : Test_log)
            if (l.rfind("New gear", 0) == 0 || l.rfind("Class gear", 0) == 0)
                r.push_back(l);
        return r;
    }
    static std::string value(char letter, int row, const char *key)
    {
        char v[64];
        return zol_tblfix_get(Tblfix_io.line(letter, row), key, v, sizeof v) ? v : "<none>";
    }
    static bool has(char letter, int row, const char *word)
    {
        return zol_tblfix_has(Tblfix_io.line(letter, row), word) != 0;
    }
};

// Every rule that asks for the gear tables, off.
void expect_rules_off(void)
{
    EXPECT_EQ(Zol_gear_loaded, 0);
    EXPECT_EQ(Zol_class_gear_loaded, 0);
    EXPECT_EQ(Arrows_loaded, 0);
    EXPECT_EQ(zol_gear_rod_weapon(), -1);
    // The rows asked here are ones that answer after a full load, for example 74 with plus 1 and
    // 53 with -2. A 0 or false therefore shows that the rule is off, not that the row is an
    // unknown one.
    EXPECT_FALSE(zol_gear_frost_brand(68));
    EXPECT_FALSE(zol_gear_venom(89));
    EXPECT_EQ(zol_gear_arrow_plus(74), 0);
    EXPECT_EQ(zol_gear_armor_ac(53), 0);
    EXPECT_EQ(zol_gear_pearl_level(132), 0);
    EXPECT_EQ(zol_gear_gold(40, "Kobold"), 0);
    EXPECT_EQ(zol_gear_gem(1, 50), -1);
    EXPECT_EQ(zol_gear_rod_fire(90), -1);
}

} // namespace

TEST_F(Gear, ReleaseTablesGetTheNewGear)
{
    std::vector<std::string> log = load(release_item_lines());
    EXPECT_EQ(log, (std::vector<std::string>{
                       "New gear: armor 53 to 61, misc 128 to 130, wands 63 to 67, the Frost Brand 68",
                       "New gear: the Rod of Spellbreaking is weapon 90",
                       "New gear: the arrows are weapons 91 to 94",
                       "Class gear: weapon 95 (Venom Arrows), armor 62 and 63, misc 131 to 134",
                   }));
    // The release table has 89 weapon, 53 armour and 128 misc lines. Weapons gain the Dagger of
    // Venom at 89, the rod at 90, four arrow lines at 91 to 94 and the Venom Arrows at 95, which
    // makes 96. Armour grows by 9 and 2 to 64, misc by 3 and 4 to 135.
    EXPECT_EQ(N_weapon_types, 96);
    EXPECT_EQ(N_armor_types, 64);
    EXPECT_EQ(N_misc_types, 135);
    EXPECT_EQ(Rod_weapon, 90);
    EXPECT_EQ(Arrow_weapon, 95);
    struct {
        char letter;
        int row;
        const char *name;
        int value;
    } rows[] = {
        {'W', 68, "Frost Brand", 20000},
        {'W', 76, "Assassin's Dagger +3", 15000},
        {'W', 89, "Dagger of Venom +2", 9000},
        {'W', 63, "Wand of Sleep", 3000},
        {'W', 67, "Rod of Dispel Magic", 3000},
        {'W', 90, "Rod of Spellbreaking", 50},
        {'W', 91, "Arrows +3", 150},
        {'W', 94, "Dispelling Arrows", 500},
        {'W', 95, "Venom Arrows", 20},
        {'W', 74, "Arrows +1", 25},
        {'W', 48, "Bolt +2", 75},
        {'A', 28, "Amulet of Protection +1", 1500},
        {'A', 49, "Cloak of Protection +3", 8000},
        {'A', 53, "Mirror Shield", 9000},
        {'A', 61, "Sash of the Magi", 22000},
        {'A', 63, "Bracers of Archery", 7500},
        {'M', 128, "Bloodstone", 50},
        {'M', 130, "Star Sapphire", 5000},
        {'M', 133, "Pearl of Power III", 12000},
        {'M', 134, "Short Bow of Lightning +3", 15000},
    };
    // The list mixes three kinds of row: generic lines rewritten in place such as 63 to 68,
    // appended lines, and old lines such as 48 or 74 whose number must not move. The assertion on
    // the pointer stops the test before a missing row is read.
    for (const auto &r : rows) {
        const item_row *it = Tblfix_io.row(r.letter, r.row);
        ASSERT_NE(it, nullptr) << r.letter << r.row;
        EXPECT_STREQ(it->name, r.name) << r.letter << r.row;
        EXPECT_EQ(it->value, r.value) << r.letter << r.row;
    }
    // The Frost Brand is the corrected Longsword +3's line.
    EXPECT_EQ(value('W', 68, "to_hit_bonus"), "3");
    EXPECT_EQ(value('W', 68, "weapon_name"), "Frost Brand");
    EXPECT_EQ(value('W', 63, "PC_spell"), "46");
    EXPECT_EQ(value('W', 63, "enemy_spell"), "<none>");
    // The class words are exchanged, not added to: the wand has mage_use and no longer all_use. A
    // leftover all_use would show up in the next check.
    EXPECT_TRUE(has('W', 63, "mage_use"));
    EXPECT_FALSE(has('W', 63, "all_use"));
    EXPECT_FALSE(has('W', 76, "fighter_use"));
    EXPECT_FALSE(has('W', 76, "mage_use"));
    EXPECT_TRUE(has('W', 76, "thief_use"));
    EXPECT_EQ(value('W', 76, "to_hit_bonus"), "3");
    EXPECT_EQ(value('W', 90, "uses"), "1");
    EXPECT_TRUE(has('W', 90, "all_use"));
    EXPECT_FALSE(has('W', 90, "mage_use"));
    EXPECT_EQ(value('W', 92, "fire_damage_dice"), "6");
    EXPECT_EQ(value('W', 92, "name"), "Fire Arrows");
    EXPECT_EQ(Weapon_item_info[92].icon, 205);
    EXPECT_TRUE(has('W', 93, "magic"));
    EXPECT_EQ(value('W', 74, "to_hit_bonus"), "1");
    EXPECT_EQ(value('W', 75, "to_hit_bonus"), "2");
    EXPECT_EQ(Weapon_item_info[95].icon, 208);
    // The queries.
    EXPECT_TRUE(zol_gear_frost_brand(68));
    EXPECT_TRUE(zol_gear_assassin(76));
    EXPECT_TRUE(zol_gear_venom(89));
    EXPECT_TRUE(zol_gear_venom(95));
    EXPECT_EQ(zol_gear_poison_arrow_line(), 95);
    // Matches when both numbers name the same arrow line. It also needs the arrow lines to be
    // loaded; OptionsAndMissingLines gets false for the same pair without them.
    EXPECT_TRUE(zol_gear_arrow(93, 93));
    EXPECT_FALSE(zol_gear_arrow(93, 92));
    // Pairs of weapon number and expected plus. Weapon 7 stands for a weapon that is none of these
    // arrows and gives 0.
    const int plus[][2] = {{74, 1}, {75, 2}, {91, 3}, {92, 1}, {94, 3}, {95, 1}, {7, 0}};
    for (const auto &p : plus)
        EXPECT_EQ(zol_gear_arrow_plus(p[0]), p[1]) << p[0];
    EXPECT_EQ(zol_gear_armor_ac(53), -2);
    EXPECT_EQ(zol_gear_armor_ac(59), -9);
    EXPECT_EQ(zol_gear_pearl_level(131), 1);
    EXPECT_EQ(zol_gear_pearl_level(134), 0);
    EXPECT_TRUE(zol_gear_lightning_bow(134));
    EXPECT_TRUE(zol_gear_fire_creature(3));
    EXPECT_FALSE(zol_gear_fire_creature(0));
    uint8_t rgb[3];
    EXPECT_EQ(zol_gear_icon_tint(4, rgb), 11);
    // Packs the three bytes into one decimal number so that one check covers them: 50, 4 and 63
    // give 500000 + 400 + 63.
    EXPECT_EQ(rgb[0] * 10000 + rgb[1] * 100 + rgb[2], 500463);
    EXPECT_EQ(zol_gear_icon_tint(6, rgb), 0);
}

// Each table differs from the release in one respect or more, and each must be refused with
// exactly one message and unchanged counts. A refusal halfway through would show as a grown table
// or a renamed row 68.
TEST_F(Gear, OtherTablesStayUnchanged)
{
    std::string weapons90 = release_item_lines({}, 90);
    std::string wand = release_item_lines();
    // 19 is the length of the name searched for. The find stops at the first match, so a single
    // renamed wand is enough for the refusal.
    wand.replace(wand.find("Wand of Genericness"), 19, "Wand of Something");
    struct {
        std::string text, message;
        int armour, misc, weapons;
    } cases[] = {
        {release_item_lines() + "$ARMOR name=\"Extra\"\n", "New gear: not this table (54 armor, 128 misc lines)", 54,
         128, 89},
        {guarded_item_lines(), "New gear: not this table (the generic wands)", 53, 128, 76},
        {wand, "New gear: not this table (the generic wands)", 53, 128, 89},
        {weapons90, "New gear: not this table (the lines of the Frost Brand)", 53, 128, 90},
    };
    for (const auto &c : cases) {
        // Reopens the layer for each case, since the rows of the case before would otherwise still
        // be in the tables; gear_reset does the same for the flags.
        objlayer_end();
        objlayer_begin();
        objlayer_model("kobold.pof", 3 * F1_0, 4, F1_0, 2 * F1_0);
        gear_reset();
        EXPECT_EQ(load(c.text), std::vector<std::string>{c.message});
        EXPECT_EQ(N_armor_types, c.armour);
        EXPECT_EQ(N_misc_types, c.misc);
        EXPECT_EQ(N_weapon_types, c.weapons);
        if (N_weapon_types > 68) {
            // Row 68 is the one the Frost Brand takes over, so its old name shows that the refusal
            // left it alone. The table with 76 weapons has its own name there, which the fixture
            // supplies.
            EXPECT_EQ(std::string(Weapon_item_info[68].name),
                      c.weapons == 89 || c.weapons == 90 ? "Rod of Genericness" : fixture_item_name('W', 68));
        }
        expect_rules_off();
    }
}

TEST_F(Gear, OptionsAndMissingLines)
{
    // -origitems keeps the class gear out, the setting on.
    table_set_args({"-origitems"});
    // Three messages are the items, the rod and the arrows; the fourth, about the class gear, is
    // missing.
    EXPECT_EQ(load(release_item_lines()).size(), 3u);
    EXPECT_EQ(Zol_gear_loaded, 1);
    EXPECT_EQ(Zol_class_gear_loaded, 0);
    // One less than the full 96: the rows end at 94, so weapon 95 does not exist and the venom
    // query below must say no.
    EXPECT_EQ(N_weapon_types, 95);
    EXPECT_FALSE(zol_gear_venom(95));
    table_set_args({});
    objlayer_end();
    objlayer_begin();
    objlayer_model("kobold.pof", 3 * F1_0, 4, F1_0, 2 * F1_0);
    gear_reset();
    // Without the arrows' source line the arrows stay out, the rest goes in.
    std::string text = release_item_lines();
    // The search includes both quotes, 11 characters in all, so a longer name that contains these
    // words is not hit. The replacement has the same length.
    text.replace(text.find("\"Arrows +2\""), 11, "\"Arrows +9\"");
    std::vector<std::string> log = load(text);
    ASSERT_EQ(log.size(), 4u);
    EXPECT_EQ(log[2], "New gear: the arrow lines did not go in");
    // The class gear takes the next free row. With the four arrow lines absent that is 91, right
    // after the rod at 90, instead of 95.
    EXPECT_EQ(log[3], "Class gear: weapon 91 (Venom Arrows), armor 62 and 63, misc 131 to 134");
    EXPECT_EQ(Arrows_loaded, 0);
    // Weapon 91 has plus 3 when the arrow lines are loaded and plus 1 here, so the rule must
    // follow the recorded row of the Venom Arrows and not a fixed number.
    EXPECT_EQ(zol_gear_arrow_plus(91), 1) << "weapon 91 is the Venom Arrows";
    EXPECT_FALSE(zol_gear_arrow(93, 93));
    // The setting off: nothing changes, no message.
    objlayer_end();
    objlayer_begin();
    objlayer_model("kobold.pof", 3 * F1_0, 4, F1_0, 2 * F1_0);
    gear_reset();
    Zol_new_gear = 0;
    EXPECT_TRUE(load(release_item_lines()).empty());
    EXPECT_EQ(N_weapon_types, 89);
}

// ---- Rules ----

class GearRules : public Gear {
protected:
    // Runs the base set-up first, which resets the gear, then loads the full tables and opens a
    // mine. The assertion on the class gear ends a test early if the load was refused, since the
    // rules would then all answer "off".
    void SetUp() override
    {
        Gear::SetUp();
        load(release_item_lines());
        ASSERT_EQ(Zol_class_gear_loaded, 1);
        objlayer_mine(3);
        player = ConsoleObject;
        ASSERT_NE(player, nullptr);
        // Looking along +z puts the creatures, which stand at z 30 by default, in front of the
        // player; the Mirror Shield depends on this direction.
        player->orientation.fvec = objlayer_v(0, 0, 1);
    }
    // The type is the row in Monsters: 0 Kobold, 1 Ghoul, 2 Rat, 3 Fire Imp. The hit points are
    // written straight into shields in fixed point, so the table's max_hit_points plays no part.
    object *creature(int type, double z = 30, int hp = 8)
    {
        object *o = objlayer_object(OBJ_ROBOT, (uint8_t)type, objlayer_v(0, 0, z), CT_AI, MT_PHYSICS, RT_POLYOBJ);
        o->shields = hp * F1_0;
        return o;
    }
    object *player = nullptr;
};

// A turned attack at 10 s makes the cloak wait until 40 s. The test looks at 39 s and at 40 s to
// fix both sides of that limit.
TEST_F(GearRules, CloakTurnsOneAttackIn30Seconds)
{
    object *kobold = creature(0);
    EXPECT_EQ(zol_gear_displace(player, kobold), 0) << "not worn";
    Zol_gear_displace_worn = 1;
    EXPECT_EQ(zol_gear_displace(kobold, player), 0) << "only the player";
    GameTime = 10 * F1_0;
    EXPECT_EQ(zol_gear_displace(player, kobold), 1);
    // The attacker may be null, which stands for a missile. This call comes in the same second as
    // the turned attack, so the waiting cloak refuses it.
    EXPECT_EQ(zol_gear_displace(player, nullptr), 0);
    GameTime = 39 * F1_0;
    zol_gear_displace_frame();
    EXPECT_EQ(Displace_waiting, 1);
    EXPECT_EQ(zol_gear_displace(player, kobold), 0);
    GameTime = 40 * F1_0;
    {
        CharLogReader log;
        // The frame call ends the wait and writes the line to the character log; one second
        // earlier the same call left Displace_waiting at 1.
        zol_gear_displace_frame();
        EXPECT_EQ(Displace_waiting, 0);
        EXPECT_EQ(log.lines(), std::vector<std::string>{"Cloak of Displacement: ready again"});
    }
    EXPECT_EQ(zol_gear_displace(player, nullptr), 1);
    // Turned at 40 s, so the message names 40 + 30 = 70.0 as the next ready time.
    EXPECT_EQ(objlog_count("new gear: the Cloak of Displacement makes the attack of a missile miss, ready again "
                           "at 70.0"),
              1);
}

TEST_F(GearRules, PoisonRestartsWithoutANewSave)
{
    object *kobold = creature(0);
    object *ghoul = creature(1, 40);
    // The distance from the start of Objects is the object number, which is also the index into
    // Poison.
    int k = (int)(kobold - Objects), g = (int)(ghoul - Objects);
    // The Ghoul's line has the word undead. Saves are forced to fail here, so the missing poison
    // can only come from the immunity.
    zol_gear_poison_hit(ghoul, player, 89);
    EXPECT_EQ(Poison[g].seconds, 0);
    EXPECT_EQ(objlog_count("new gear: obj " + std::to_string(g) + " Ghoul is immune to the poison of the Dagger"), 1);
    zol_gear_poison_hit(kobold, player, 88);
    EXPECT_EQ(Poison[k].seconds, 0) << "not a venom weapon";
    zol_gear_poison_hit(kobold, kobold, 89);
    EXPECT_EQ(Poison[k].seconds, 0) << "not from the player";
    GameTime = 5 * F1_0;
    zol_gear_poison_hit(kobold, player, 89);
    EXPECT_EQ(Poison[k].seconds, 15);
    // Poisoned at 5 s, the first point is due one second later and not at once.
    EXPECT_EQ(Poison[k].next, 6 * F1_0);
    // One hit point a second.
    for (int s = 0; s < 3; s++) {
        // One unit before the full second nothing may be lost, and at the full second exactly one
        // point. Three rounds take the Kobold from 8 to 5 points and the poison from 15 to 12
        // seconds.
        GameTime = (6 + s) * F1_0 - 1;
        zol_gear_poison_frame();
        GameTime = (6 + s) * F1_0;
        zol_gear_poison_frame();
    }
    EXPECT_EQ(kobold->shields, 5 * F1_0);
    EXPECT_EQ(Poison[k].seconds, 12);
    // Hit again: the 15 seconds start again, no save is rolled.
    Priest_force_save = 1;
    zol_gear_poison_hit(kobold, player, 95);
    EXPECT_EQ(Poison[k].seconds, 15);
    EXPECT_EQ(objlog_count("new gear: the poison of obj " + std::to_string(k) + " Kobold starts again"), 1);
    // A new creature in the slot ends the poison; a saved one gets none.
    kobold->signature += 1000;
    zol_gear_poison_frame();
    EXPECT_EQ(Poison[k].seconds, 0);
    zol_gear_poison_hit(kobold, player, 89);
    EXPECT_EQ(Poison[k].seconds, 0);
    EXPECT_EQ(objlog_count("new gear: obj " + std::to_string(k) + " Kobold saves against the poison"), 1);
    // A level start ends every poison: the next level's objects take the
    // same numbers and signatures.
    Priest_force_save = 0;
    zol_gear_poison_hit(kobold, player, 89);
    EXPECT_EQ(Poison[k].seconds, 15);
    zol_gear_level_start();
    EXPECT_EQ(Poison[k].seconds, 0);
}

// The poison frame walks only the poisoned slots: a poison given right
// after a level start cleared them, or to a slot the frame has just let go,
// still runs.
TEST_F(GearRules, PoisonRunsAfterItsSlotWasLetGo)
{
    object *kobold = creature(0);
    int k = (int)(kobold - Objects);
    GameTime = 5 * F1_0;
    zol_gear_poison_hit(kobold, player, 89);
    // Clears the slot between two hits in the same second. If the frame's list of slots and the
    // Poison entries fell out of step here, the second poison would be set but would never count
    // down.
    zol_gear_level_start();
    zol_gear_poison_hit(kobold, player, 89);
    GameTime = 6 * F1_0;
    zol_gear_poison_frame();
    EXPECT_EQ(Poison[k].seconds, 14);
    EXPECT_EQ(kobold->shields, 7 * F1_0);
    // Another creature in the slot: the frame ends the poison and lets the
    // slot go; the new one poisoned in the same frame loses its points.
    kobold->signature += 1000;
    zol_gear_poison_frame();
    EXPECT_EQ(Poison[k].seconds, 0);
    zol_gear_poison_frame();
    // Poisoned at 6 s, points fall due at 7 s and 8 s: 15 - 2 leaves 13 seconds, and the 7 points
    // left from before drop to 5.
    zol_gear_poison_hit(kobold, player, 89);
    for (int s = 1; s <= 2; s++) {
        GameTime = (6 + s) * F1_0;
        zol_gear_poison_frame();
    }
    EXPECT_EQ(Poison[k].seconds, 13);
    EXPECT_EQ(kobold->shields, 5 * F1_0);
}

TEST_F(GearRules, PearlOnceALevelOrRest)
{
    // Three slots with one left, so two can come back. The first use raises the count to 2 and the
    // use after the rest to 3, which is the full number the last case needs.
    Zol_spell_slots_max[0][1] = 3;
    Zol_spell_slots_left[0][1] = 1;
    EXPECT_EQ(zol_gear_pearl_use(129), 0) << "a plain pearl";
    EXPECT_EQ(zol_gear_pearl_use(132), 1);
    EXPECT_EQ(Zol_spell_slots_left[0][1], 2);
    EXPECT_EQ(zol_script_gflag(226), 1);
    // The return value says that the item is a Pearl of Power, not that a slot came back: it is 1
    // for a used pearl too, and 0 for the plain one.
    EXPECT_EQ(zol_gear_pearl_use(132), 1);
    EXPECT_EQ(Zol_spell_slots_left[0][1], 2) << "used in this level";
    {
        CharLogReader log;
        zol_gear_pearl_recharge("rest");
        // The used pearls are logged as bits: 132 is the second pearl after 131, so bit 1 is set
        // and the mask reads 0x2.
        EXPECT_EQ(log.lines(), std::vector<std::string>{"Pearls of Power ready again (rest), used 0x2"});
    }
    EXPECT_EQ(zol_gear_pearl_use(132), 1);
    EXPECT_EQ(Zol_spell_slots_left[0][1], 3);
    // A loaded game: the next level start keeps the flag, the one after clears it.
    zol_gear_pearl_keep();
    zol_gear_pearl_recharge("level start");
    EXPECT_EQ(zol_script_gflag(226), 1);
    zol_gear_pearl_recharge("level start");
    EXPECT_EQ(zol_script_gflag(226), 0);
    // No spent slot: nothing comes back and the pearl stays ready.
    EXPECT_EQ(zol_gear_pearl_use(132), 1);
    EXPECT_EQ(Zol_spell_slots_left[0][1], 3);
    EXPECT_EQ(zol_script_gflag(226), 0);
    // gear_reset does not touch the spell slots, so the test clears its own.
    Zol_spell_slots_max[0][1] = Zol_spell_slots_left[0][1] = 0;
}

TEST_F(GearRules, RodChargeAndRest)
{
    // Three answers: -1 for a weapon that is not this rod, 12 for the charged rod and 0 for the
    // spent one, which also logs the message.
    EXPECT_EQ(zol_gear_rod_fire(67), -1);
    EXPECT_EQ(zol_gear_rod_fire(90), 12);
    zol_gear_rod_spend();
    EXPECT_EQ(zol_gear_rod_fire(90), 0);
    EXPECT_EQ(objlog_count("new gear: the Rod of Spellbreaking has no charge"), 1);
    // The log line below expects the rod at entry 0, so the inventory has to be empty before the
    // rod test places it. It is placed without a charge, which leaves the rest something to do.
    zol_inventory_clear();
    zol_gear_rod_test(2);
    EXPECT_TRUE(zol_gear_rod_carried());
    zol_gear_rod_rest();
    EXPECT_TRUE(zol_gear_rod_charged());
    EXPECT_EQ(objlog_count("new gear: the rest charges the Rod of Spellbreaking again"), 1);
    EXPECT_EQ(objlog_count("new gear: rod test 2: weapon 90, entry 0, charged 0, placed 0"), 1);
    zol_inventory_clear();
}

TEST_F(GearRules, MirrorShieldFromInFront)
{
    Zol_gear_mirror_worn = 1;
    object *archer = creature(0, 50);
    struct {
        double vz, vx;
        int weapon, turned;
        double want_z;
    } cases[] = {
        {-10, 0, 82, 1, 10},     // head on: back to the shooter
        {-10, 10, 82, 1, 14.14}, // 45 degrees off: still in front
        {-10, 20, 82, 0, 0},     // from the side
        {10, 0, 82, 0, 0},       // from behind
        {-10, 0, 80, 0, 0},      // not a missile weapon of the shield
    };
    // Every case gets its own missile, because a turned one has a new velocity. At (10, -10) the
    // angle is 45 degrees and the shield works; at (20, -10) it is about 63 degrees and it does
    // not.
    for (const auto &c : cases) {
        object *m = objlayer_object(OBJ_WEAPON, (uint8_t)c.weapon, objlayer_v(0, 0, 20), CT_WEAPON, MT_PHYSICS,
                                    RT_POLYOBJ);
        m->mtype.phys_info.velocity = objlayer_v(c.vx, 0, c.vz);
        EXPECT_EQ(zol_gear_mirror(m, player, -1, c.weapon, archer), c.turned) << c.vz << " " << c.vx;
        if (c.turned) {
            // The missile is aimed at the shooter with its speed kept, not reflected. (10, -10)
            // has a speed of 14.14, and since archer and missile share x 0 it leaves as 14.14
            // along z with no sideways part.
            EXPECT_NEAR(m->mtype.phys_info.velocity.z / 65536.0, c.want_z, 0.01);
            EXPECT_NEAR(m->mtype.phys_info.velocity.x / 65536.0, 0, 0.01);
        }
    }
    // A missile of the player goes back the way it came.
    object *m = objlayer_object(OBJ_WEAPON, 82, objlayer_v(0, 0, 20), CT_WEAPON, MT_PHYSICS, RT_POLYOBJ);
    m->mtype.phys_info.velocity = objlayer_v(0, 0, -10);
    EXPECT_EQ(zol_gear_mirror(m, player, -1, 82, player), 1);
    EXPECT_NEAR(m->mtype.phys_info.velocity.z / 65536.0, 10, 0.01);
}

TEST_F(GearRules, GoldAndGems)
{
    // The fixed seed makes the counts below repeatable.
    zol_srand(1234);
    int zero = 0;
    for (int i = 0; i < 10000; i++) {
        int g = zol_gear_gold(40, "Kobold");
        if (g == 0)
            zero++;
        else
            ASSERT_TRUE(g >= 41 && g <= 120) << g;
    }
    // For 10000 draws the spread of a 0.4 share is about 0.005, so 0.02 leaves four times that.
    EXPECT_NEAR(zero / 10000.0, 0.4, 0.02);
    // The same 40 moola give nothing under this name, so the creature's name can rule gold out.
    EXPECT_EQ(zol_gear_gold(40, "Selvine"), 0);
    EXPECT_EQ(zol_gear_gold(0, "Kobold"), 0);
    struct {
        int value;
        std::set<int> gems;
    } cases[] = {{50, {128}}, {100, {4, 129}}, {1999, {3, 4}}, {2000, {3, 130}}};
    // The seen set must equal the expected one: every listed gem has to turn up and no other may.
    // The values 1999 and 2000 lie on the two sides of a step, where gem 4 gives way to 130.
    for (const auto &c : cases) {
        std::set<int> seen;
        int none = 0;
        for (int i = 0; i < 4000; i++) {
            int e = zol_gear_gem(1, c.value);
            if (e < 0)
                none++;
            else
                seen.insert(e);
        }
        EXPECT_EQ(seen, c.gems) << c.value;
        EXPECT_NEAR(none / 4000.0, 0.5, 0.04) << c.value;
        // With 0 as the first argument no gem is given, whatever the value.
        EXPECT_EQ(zol_gear_gem(0, c.value), -1);
    }
    EXPECT_TRUE(zol_gear_gem_class(0));  // humanoid
    EXPECT_TRUE(zol_gear_gem_class(1));  // undead
    EXPECT_FALSE(zol_gear_gem_class(2)); // a rat
    EXPECT_TRUE(zol_gear_gem_class(3));  // a natural weapon type
}

TEST_F(GearRules, MarketDragonAndScript)
{
    // Adds up the stock rows of shops 0 to 9. Without a callback the function only returns the
    // number of rows.
    auto rows = [] {
        int n = 0;
        for (int shop = 0; shop <= 9; shop++)
            n += zol_gear_market_stock(shop, nullptr, nullptr);
        return n;
    };
    EXPECT_EQ(rows(), 52);
    std::vector<std::vector<int>> shop2;
    // The lambda captures nothing; the vector to fill reaches it through the context pointer.
    zol_gear_market_stock(
        2,
        [](int stock, int kind, int id, int count, void *ctx) {
            static_cast<std::vector<std::vector<int>> *>(ctx)->push_back({stock, kind, id, count});
        },
        &shop2);
    ASSERT_EQ(shop2.size(), 8u);
    EXPECT_EQ(shop2[1], (std::vector<int>{10, 5, 50, 1}));
    EXPECT_EQ(shop2[7], (std::vector<int>{1, 5, 61, -1}));
    Zol_class_gear = 0;
    // The class gear accounts for two of the 52 rows and goes by the setting alone, as the tables
    // stay loaded.
    EXPECT_EQ(rows(), 50);
    EXPECT_TRUE(zol_gear_market_removed(5, 5, 71));
    EXPECT_FALSE(zol_gear_market_removed(4, 5, 71));
    EXPECT_EQ(zol_gear_dragon_treasure(nullptr, nullptr), 6);
    zol_inventory_clear();
    zol_gear_script_give(160, 16, 75);
    zol_gear_script_give(161, 16, 75);
    // The two script gives together leave a single entry, and its id is 70, not the 75 that was
    // passed.
    ASSERT_EQ(Zol_n_inventory, 1);
    EXPECT_EQ(Zol_inventory[0].id, 70);
    zol_inventory_clear();
    Zol_new_gear = 0;
    EXPECT_EQ(rows(), 0);
    EXPECT_FALSE(zol_gear_market_removed(5, 5, 71));
    EXPECT_EQ(zol_gear_dragon_treasure(nullptr, nullptr), 0);
}

TEST_F(GearRules, ArrowsExtraDamage)
{
    object *kobold = creature(0);
    kobold->effects = FX_REGENERATION;
    // Starts at -1 so that a 0 written by the call can be told from a value never written.
    int acid = -1, lightning = -1;
    zol_srand(7);
    int sum = zol_gear_missile_extra(kobold, 93, -1, &acid, &lightning);
    EXPECT_TRUE(acid >= 1 && acid <= 6);
    EXPECT_EQ(lightning, 0);
    EXPECT_EQ(sum, acid);
    // The acid hit also ends the Regeneration, while the Dispelling Arrow below leaves that effect
    // in place.
    EXPECT_EQ(kobold->effects & FX_REGENERATION, 0u);
    sum = zol_gear_missile_extra(kobold, 74, 134, &acid, &lightning);
    EXPECT_EQ(acid, 0);
    EXPECT_TRUE(lightning >= 2 && lightning <= 8);
    // The two results may be null when only the sum is wanted. Lightning needs both the bow 134
    // and an arrow, so each of these calls breaks one of the two conditions.
    EXPECT_EQ(zol_gear_missile_extra(kobold, 74, 133, nullptr, nullptr), 0) << "not the bow";
    EXPECT_EQ(zol_gear_missile_extra(kobold, 68, 134, nullptr, nullptr), 0) << "not an arrow";
    // The Dispelling Arrow dispels a creature the player hit.
    kobold->effects = (1u << 13) | FX_REGENERATION;
    zol_gear_missile_hit(kobold, player, 94);
    EXPECT_EQ(kobold->effects, FX_REGENERATION) << "Haste dispelled, Regeneration kept";
    kobold->effects |= 1u << 13;
    zol_gear_missile_hit(kobold, kobold, 94);
    EXPECT_NE(kobold->effects & (1u << 13), 0u) << "not the player's arrow";
}
