// The character core: the record and the default character, item facts and
// equipment, the derived values with the protection rules, hit points and
// saves, the level start and the frame, experience and levels, the roll
// texts, item powers, the test commands and the character's switches.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "engine/base/args.h"
#include "engine/character/character.h"
#include "engine/character/charframe.h"
#include "engine/character/charstats.h"
#include "engine/character/chartest.h"
#include "engine/character/derived.h"
#include "engine/character/equip.h"
#include "engine/character/itemfacts.h"
#include "engine/character/itempowers.h"
#include "engine/character/levelup.h"
#include "engine/character/miscuse.h"
#include "engine/character/xpmsg.h"
#include "engine/creatures/gear.h"
#include "engine/creatures/objrec.h"
#include "engine/creatures/inventory.h"
#include "engine/game/fixswitch.h"
#include "engine/spells/casterai.h"
#include "engine/spells/extrafx.h"
#include "engine/spells/playerhold.h"
#include "engine/spells/spellsave.h"
#include "engine/base/settings.h"
#include "engine/world/gamestate.h"
#include "engine/world/object.h"
#include "tests/support/setups/args_setup.h"
#include "tests/support/setups/charlog_reader.h"
#include "tests/support/guards/hud_capture.h"
#include "tests/support/setups/objlayer.h"
#include "tests/support/writers/table_writer.h"

namespace {

// Item rows of the protection rules beside the fixture's own.
std::string char_items(void)
{
    // Each row is a table letter, an item id and the words of its line: the first word gives the
    // slot, the second who may use it. Armour 4 alone is for mages, which the refusal in the
    // equipment test depends on.
    return character_item_lines({
        {'A', 0, "ring all_use"},
        {'A', 14, "ring all_use"},
        {'A', 15, "ring all_use"},
        {'A', 16, "ring all_use"},
        {'A', 17, "ring all_use"},
        {'A', 28, "necklace all_use"},
        {'A', 32, "necklace all_use"},
        {'A', 47, "cloak all_use"},
        {'A', 49, "cloak all_use"},
        {'A', 3, "armor all_use"},
        {'A', 6, "armor all_use"},
        {'A', 11, "armor all_use"},
        {'A', 2, "shield all_use"},
        {'A', 50, "gauntlet all_use"},
        {'A', 4, "armor mage_use"},
        {'M', 10, "lockpick"},
    });
}

// Every test here begins with no character at all: Zol_char is zeroed, and a test that wants one
// calls zol_char_create_default or zol_char_level_start. The state is global, so both SetUp and
// TearDown clear it.
class CharCore : public testing::Test {
protected:
    static void SetUpTestSuite() { objlayer_root("tarven-character"); }
    void SetUp() override
    {
        objlayer_begin();
        objlayer_mine(3);
        objlayer_tables(char_items());
        std::memset(&Zol_char, 0, sizeof Zol_char);
        std::memset(Potion, 0, sizeof Potion);
        Worn_bits = 0;
        Wizardry_count = 0;
        // Marks the options as already read. The options test sets this back to 0 before each
        // zol_char_options_read whose arguments it wants taken in.
        Char_options_read = 1;
        Char_script = nullptr;
        // -1 stands for no automatic choice; 0 would already name the first answer of a choice
        // box.
        Zol_auto_choice = -1;
        Zol_max_hp_level_up = 0;
        Zol_gear_sash_worn = 0;
        std::snprintf(Players[0].pilot_name, sizeof Players[0].pilot_name, "Brom");
    }
    void TearDown() override
    {
        std::memset(&Zol_char, 0, sizeof Zol_char);
        Zol_max_hp_level_up = 0;
        Zol_auto_choice = -1;
        objlayer_end();
    }
    // A new item entry of the character (the references repaired).
    static int give(int kind, int id)
    {
        // The append works on the inventory alone; the sync afterwards brings the character's
        // references in line with the new count. The entry's index is returned and stays valid
        // only until an earlier entry is removed.
        int e = zol_inventory_append(kind, id, 1);
        zol_char_inventory_sync();
        return e;
    }
    // Gives the item and puts it in a slot of the character's own choosing. A refusal fails the
    // test at once, so tests of refused items call give and zol_char_equip themselves.
    static int wear(int kind, int id)
    {
        int e = give(kind, id);
        EXPECT_EQ(zol_char_equip_auto(e), 1) << kind << "." << id;
        return e;
    }
};

TEST_F(CharCore, AbilityAndClassTablesAtTheirBoundaries)
{
    // The fighter flag matters only at strength 18: 18/0 gives +1 and +2 without it, but +3 and +6
    // with it, because an exceptional value of 0 then counts as the highest one, above 99. The
    // pairs 50/51, 75/76 and 90/91 stand on both sides of each step.
    struct str_row {
        int str, exc, fighter, hit, dmg;
    } str_rows[] = {
        {0, 0, 0, -5, -4}, {1, 0, 0, -5, -4}, {3, 0, 0, -3, -1}, {5, 0, 0, -2, -1}, {6, 0, 0, -1, 0},
        {7, 0, 0, -1, 0},  {8, 0, 0, 0, 0},   {15, 0, 0, 0, 0},  {16, 0, 0, 0, 1},  {17, 0, 0, 1, 1},
        {18, 0, 0, 1, 2},  {18, 1, 1, 1, 3},  {18, 50, 1, 1, 3}, {18, 51, 1, 2, 3}, {18, 75, 1, 2, 3},
        {18, 76, 1, 2, 4}, {18, 90, 1, 2, 4}, {18, 91, 1, 2, 5}, {18, 99, 1, 2, 5}, {18, 0, 1, 3, 6},
        {19, 0, 0, 3, 7},  {25, 0, 1, 3, 7},
    };
    for (const str_row &r : str_rows) {
        EXPECT_EQ(char_str_hit(r.str, r.exc, r.fighter), r.hit) << r.str << "/" << r.exc << " f" << r.fighter;
        EXPECT_EQ(char_str_damage(r.str, r.exc, r.fighter), r.dmg) << r.str << "/" << r.exc << " f" << r.fighter;
    }
    // Only class 2, the fighter, gets more than +2: constitution 17 gives him 3 and the mage 2.
    // Values past the end are held, so 30 gives the same 5 as 19.
    struct con_row {
        int con, cls, bonus;
    } con_rows[] = {{0, 0, -9}, {1, 2, -3}, {3, 1, -2}, {6, 3, -1}, {7, 0, 0},  {14, 2, 0}, {15, 2, 1}, {16, 0, 2},
                    {16, 2, 2}, {17, 1, 2}, {17, 2, 3}, {18, 2, 4}, {19, 2, 5}, {19, 3, 2}, {30, 2, 5}};
    for (const con_row &r : con_rows)
        EXPECT_EQ(char_con_bonus(r.con, r.cls), r.bonus) << r.con << " class " << r.cls;
    // THAC0: the column is the level index + 1; level index 17 keeps column 17.
    struct thac0_row {
        // Classes are 0 cleric, 1 mage, 2 fighter, 3 thief, and -1 for no second class; levels are
        // indices from 0. A fighter and mage at index 4 each has 15, the fighter's number, with
        // the multiclass switch on, and 19 with it off. Class 5 gives 20.
        int c1, l1, c2, l2, multi, thac0;
    } thac0_rows[] = {{2, 0, -1, 0, 1, 19}, {2, 16, -1, 0, 1, 3},  {2, 17, -1, 0, 1, 3},
                      {0, 2, -1, 0, 1, 18}, {3, 16, -1, 0, 1, 12}, {1, 0, -1, 0, 1, 20},
                      {5, 3, -1, 0, 1, 20}, {2, 4, 1, 4, 1, 15},   {2, 4, 1, 4, 0, 19}};
    for (const thac0_row &r : thac0_rows) {
        Zol_char.class1 = (int8_t)r.c1, Zol_char.level1 = (int16_t)r.l1;
        Zol_char.class2 = (int8_t)r.c2, Zol_char.level2 = (int16_t)r.l2;
        Zol_fix_multiclass_thac0 = r.multi;
        zol_char_thac0_refresh();
        EXPECT_EQ(Zol_char.thac0, r.thac0) << r.c1 << "/" << r.l1 << " " << r.c2 << "/" << r.l2;
    }
    Zol_fix_multiclass_thac0 = 1;
    // Hit dice at full rolls: a fighter from level 1 to 3 with constitution
    // 16 gets 2 x (10 + 2); a cleric's level 10 still rolls d8, level 11
    // gives 2 fixed points.
    Zol_max_hp_level_up = 1;
    char_base()->con = 16;
    EXPECT_EQ(zol_char_level_hit_points(2, 0, 2), 24);
    // Constitution 10 has no bonus, so the results below are the bare die and the bare fixed
    // points. The arguments are the class, the old level index and the new one.
    char_base()->con = 10;
    EXPECT_EQ(zol_char_level_hit_points(0, 8, 9), 8);
    EXPECT_EQ(zol_char_level_hit_points(0, 9, 10), 2);
    EXPECT_EQ(zol_char_level_hit_points(0, 17, 20), 0) << "held to 17";
}

TEST_F(CharCore, DefaultCharacterOwnsItsItemsOnce)
{
    CharLogReader log;
    zol_char_create_default();
    // The second call must replace the first character's items, not add to them: ten entries here
    // would mean that the inventory was not emptied. Both calls still write their log line, hence
    // the count of 2 below.
    zol_char_create_default();
    EXPECT_EQ(Zol_n_inventory, 5);
    EXPECT_STREQ(Zol_char.name, "Brom");
    // Each pair is an item kind and id. The order matters: the hand and the first hot key refer to
    // entry 1, which is the weapon 5.20.
    const int want[5][2] = {{16, 102}, {5, 20}, {15, 1}, {16, 2}, {16, 79}};
    for (int i = 0; i < 5; i++) {
        EXPECT_EQ(Zol_inventory[i].kind, want[i][0]) << i;
        EXPECT_EQ(Zol_inventory[i].id, want[i][1]) << i;
    }
    EXPECT_EQ(Zol_char.hand.index, 1) << "the weapon in the hand";
    EXPECT_EQ(Zol_char.hot_key[0].index, 1);
    EXPECT_EQ(Zol_char.ac, 10);
    EXPECT_EQ(log.count_prefix("new character 'Brom': fighter, 12 hit points, armor class 10, THAC0 19, 5 items"), 2);
    // With an empty pilot name the character is called by the fallback "Fighter".
    Players[0].pilot_name[0] = 0;
    zol_char_create_default();
    EXPECT_STREQ(Zol_char.name, "Fighter");
    zol_char_dump();
    EXPECT_EQ(log.count_prefix("character 'Fighter': class 2/-1 level 1/1 race 0"), 1);
    EXPECT_TRUE(log.has("  entry 1: type 5 id 20 '" + fixture_item_name('W', 20) + "' count 1 (in the hand)"));
    EXPECT_EQ(Zol_auto_choice, -1);
}

TEST_F(CharCore, OptionsWithoutTheirValueAndALogThatCannotOpen)
{
    Char_options_read = 0;
    // The -autochoice option stands last, without its number, and must leave the choice at -1. The
    // log's folder does not exist, so opening it fails, and this must pass without a word on the
    // standard output.
    set_args({"-charlog", "/nonexistent-folder/c.log", "-autochoice"});
    testing::internal::CaptureStdout();
    zol_char_options_read();
    std::string out = testing::internal::GetCapturedStdout();
    EXPECT_FALSE(zol_char_log_is_open());
    EXPECT_EQ(out, "");
    EXPECT_EQ(Zol_auto_choice, -1);
    Char_options_read = 0;
    set_args({"-autochoice", "7"});
    zol_char_options_read();
    EXPECT_EQ(Zol_auto_choice, 7);
    // The automatic choice 7 is held to the last of the three answers, which is index 2.
    EXPECT_EQ(zol_char_choice("Which?", 3, "a", "b", "c"), 2);
    set_args({});
}

TEST_F(CharCore, ItemFactsOfTheLines)
{
    item_facts f;
    ASSERT_EQ(zol_item_get(ITEM_WEAPON, 20, &f), 1);
    EXPECT_EQ(f.use_classes, 4u);
    EXPECT_EQ(f.dice_sides, 8);
    EXPECT_EQ(f.melee, 1);
    // Times are 16.16 fixed point, so 0x8000 is half a second.
    EXPECT_EQ(f.fire_wait, 0x8000);
    EXPECT_EQ(f.hand_ok, 1);
    ASSERT_EQ(zol_item_get(ITEM_MISC, 13, &f), 1);
    EXPECT_EQ(f.slots, (uint32_t)SLOT_LOCKPICK);
    EXPECT_EQ(f.use_classes, 0x20u);
    ASSERT_EQ(zol_item_get(ITEM_ARMOR, 6, &f), 1);
    EXPECT_EQ(f.ac, -4);
    EXPECT_EQ(f.slots, (uint32_t)SLOT_ARMOR);
    ASSERT_EQ(zol_item_get(ITEM_MISC, 2, &f), 1);
    EXPECT_EQ(f.hand_ok, 0);
    // An unknown kind, a negative id and two ids past the rows. The 77 put into f.ac beforehand
    // proves that a failed lookup clears the facts, so a caller who ignores the result reads zeros
    // and not the previous item.
    for (auto bad : {std::pair<int, int>{2, 0}, {ITEM_ARMOR, -1}, {ITEM_ARMOR, 53}, {ITEM_WEAPON, 400}}) {
        f.ac = 77;
        EXPECT_EQ(zol_item_get(bad.first, bad.second, &f), 0);
        EXPECT_EQ(f.ac, 0) << "zeroed";
    }
    // The armour class alone (the recompute's) is the facts' for every
    // kind and id, those without facts included.
    for (int kind : {(int)ITEM_WEAPON, (int)ITEM_ARMOR, (int)ITEM_MISC, (int)ITEM_SPELL, 2})
        for (int id = -1; id < 300; id++)
            EXPECT_EQ(zol_item_ac(kind, id), zol_item_get(kind, id, &f) ? f.ac : 0) << kind << " " << id;
    // These are the indices of Zol_char.worn used throughout the tests: 12 for a weapon, 6 for the
    // first ring, 0 for lockpicks, and -1 for an item that has no slot.
    EXPECT_EQ(zol_char_item_slot(ITEM_WEAPON, 3), 12);
    EXPECT_EQ(zol_char_item_slot(ITEM_ARMOR, 0), 6);
    EXPECT_EQ(zol_char_item_slot(ITEM_MISC, 10), 0);
    EXPECT_EQ(zol_char_item_slot(ITEM_MISC, 5), -1);
}

TEST_F(CharCore, EquipmentAndReferences)
{
    zol_char_create_default();
    // Slots 6 and 7 both take rings. The first ring goes to 6, the second to 7, and the third
    // finds both full and pushes the first out of 6; the first stays in the inventory, worn
    // nowhere.
    int r1 = wear(ITEM_ARMOR, 17), r2 = wear(ITEM_ARMOR, 16), r3 = wear(ITEM_ARMOR, 14);
    EXPECT_EQ(Zol_char.worn[7].index, r2);
    EXPECT_EQ(Zol_char.worn[6].index, r3) << "a third ring replaces the first";
    EXPECT_EQ(zol_char_slot_of(r1), -1);
    // Moving the second ring to slot 6 must empty slot 7, since one entry may be worn in one place
    // only. Slot 3 is for armour, so the same ring is refused there.
    EXPECT_EQ(zol_char_equip(r2, 6), 1);
    EXPECT_EQ(Zol_char.worn[7].index, -1) << "a worn entry moves";
    EXPECT_EQ(zol_char_equip(r2, 3), 0) << "a ring is no armour";
    // Removing entry 3 while the hand holds entry 5 leaves it on entry 4.
    zol_char_set_current(-1);
    // The five default items take entries 0 to 4 and the rings 5 to 7, so slot 6 now refers to
    // entry 6. Taking out entry 3 moves all later ones down by one, and each reference must
    // follow: the hand from 5 to 4, the ring from 6 to 5.
    Zol_char.hand = zol_item_ref{0, 5};
    int at = Zol_char.worn[6].index;
    zol_char_take_entry(3, 1);
    EXPECT_EQ(Zol_char.hand.index, 4);
    EXPECT_EQ(Zol_char.worn[6].index, at - 1);
    // A spell leaves its list: the hot key on it empties, a later one moves.
    Zol_char.hot_key[0] = zol_item_ref{1, 2};
    // List 1 is the spell book. Removing its spell 2 turns the key on it into the empty reference,
    // list 0 and index -1, while the key on spell 4 becomes 3.
    Zol_char.hot_key[1] = zol_item_ref{1, 4};
    zol_char_book_removed(1, 2);
    EXPECT_EQ(Zol_char.hot_key[0].list, 0);
    EXPECT_EQ(Zol_char.hot_key[0].index, -1);
    EXPECT_EQ(Zol_char.hot_key[1].index, 3);
    Zol_inventory[0].count = 0;
    EXPECT_EQ(zol_char_item_usable(0), 1) << "misc 102 whatever its count";
    // A class the armour refuses: the HUD says so and nothing is worn.
    HudCapture hud;
    int robe = give(ITEM_ARMOR, 4);
    EXPECT_EQ(zol_char_equip(robe, 3), 0);
    ASSERT_EQ(hud.messages.size(), 1u);
    EXPECT_EQ(hud.messages[0], "You cannot use this object.");
}

TEST_F(CharCore, ProtectionItemsAndTheirSwitch)
{
    // The last row shows the switch: off, amulet and ring both count, 10 - 1 - 2 = 7; on, only the
    // better one does, 10 - 2 = 8. The cloak adds nothing over magic armour either way, so 10 - 4
    // stays 6.
    struct row {
        const char *what;
        std::vector<std::pair<int, int>> items; // armour ids and the slot (-1 auto)
        int ac_on, ac_off;
    } rows[] = {
        {"two rings of protection", {{0, -1}, {14, -1}}, 8, 8},
        {"+2 armour", {{6, -1}}, 6, 6},
        {"a +1 cloak over +2 armour", {{6, -1}, {47, -1}}, 6, 6},
        {"a +1 cloak alone", {{47, -1}}, 9, 9},
        {"an amulet with a ring of protection", {{28, -1}, {0, -1}}, 8, 7},
    };
    for (const row &r : rows) {
        for (int on : {1, 0}) {
            // Called by hand because gtest runs it only once for the whole test: without it the
            // items worn in one case would count in the next.
            SetUp();
            Zol_fix_ring_magic_armor = on;
            zol_char_create_default();
            for (auto it : r.items)
                wear(ITEM_ARMOR, it.first);
            EXPECT_EQ(Zol_char.ac, on ? r.ac_on : r.ac_off) << r.what << ", switch " << on;
        }
    }
    // SetUp does not touch this switch, so the test has to put it back itself.
    Zol_fix_ring_magic_armor = 1;
}

TEST_F(CharCore, DexteritySkillsAndTheArmourClassLimits)
{
    zol_char_create_default();
    // char_base holds the values before items and limits; zol_char_recompute derives Zol_char from
    // them. So the base may be 0 or 22, while the derived dexterity is held to 1..19. A lower
    // armour class is better: 5 is a penalty, -4 a bonus.
    char_base()->dex = 0;
    zol_char_recompute();
    EXPECT_EQ(Zol_char.dex, 1);
    EXPECT_EQ(Zol_char.dex_ac, 5);
    char_base()->dex = 22;
    zol_char_recompute();
    EXPECT_EQ(Zol_char.dex, 19);
    EXPECT_EQ(Zol_char.dex_ac, -4);
    // A thief in heavy armour: Hide In Shadows 40 - 250 held to 0.
    Zol_char.class1 = 3;
    char_base()->skill[0] = 40;
    wear(ITEM_ARMOR, 3);
    EXPECT_EQ(Zol_char.skill[0], 0);
    // A damaged block's Open Locks at either end of its 32 bits, with the
    // lockpicks' bonus and the invisible player's loss: held to 0..95.
    ASSERT_NE(ConsoleObject, nullptr);
    wear(ITEM_MISC, 10);
    // Bit 17 of the effects is the player's invisibility, which lowers the skill.
    ConsoleObject->effects |= 1u << 17;
    // At INT32_MAX a bonus added in 32 bits would overflow, and at INT32_MIN a loss would, turning
    // the result round to the wrong end. The expected 95 and 0 show that the sum is limited
    // without wrapping.
    for (int32_t base : {INT32_MIN, INT32_MAX}) {
        char_base()->skill[4] = base;
        zol_char_recompute();
        EXPECT_EQ(Zol_char.skill[4], base < 0 ? 0 : 95) << base;
    }
    ConsoleObject->effects &= ~(1u << 17);
    // The armour class stops at -10.
    Zol_fix_ring_magic_armor = 0;
    // The base dexterity is still 22, so its -4 counts along with these four items.
    for (int id : {11, 2, 32, 50})
        wear(ITEM_ARMOR, id);
    EXPECT_EQ(Zol_char.ac, -10);
    Zol_fix_ring_magic_armor = 1;
}

TEST_F(CharCore, HealingAddingAndTheDefaults)
{
    // Zol_char is all zero at this point, no character having been made, and the getters answer
    // with fixed defaults instead of reading it.
    EXPECT_EQ(zol_char_hit_points(), 100);
    EXPECT_EQ(zol_char_max_hit_points(), 100);
    EXPECT_EQ(zol_char_armor_class(), 10);
    EXPECT_EQ(zol_char_armor_class_vs(1), 10);
    EXPECT_EQ(zol_char_thac0(), 20);
    zol_char_create_default();
    // Hit points are kept as 16.16 fixed point in the player's shields, so 12 hit points are 12 *
    // F1_0.
    Players[0].shields = 12 * F1_0;
    EXPECT_EQ(zol_char_heal(5), 0) << "at full hit points";
    Players[0].shields = 10 * F1_0;
    // The result is what was really healed: at 10 of 12, healing 10 gives 2. The number lives in
    // three places, the player, his object and Zol_char.hp, and the checks below hold them equal.
    EXPECT_EQ(zol_char_heal(10), 2);
    EXPECT_EQ(Players[0].shields, 12 * F1_0);
    EXPECT_EQ(ConsoleObject->shields, 12 * F1_0);
    EXPECT_EQ(Zol_char.hp, 12);
    // Unlike healing, this has no upper limit: 12 + 5 = 17, with a maximum of 12.
    zol_char_add_hit_points(5);
    EXPECT_EQ(zol_char_hit_points(), 17) << "beyond the maximum";
    // Picking up waits 5 s after a drop; a drop time of 0 is none.
    GameTime = 2 * F1_0;
    EXPECT_EQ(zol_char_pickup_allowed(), 1);
    Zol_char.drop_time = GameTime;
    EXPECT_EQ(zol_char_pickup_allowed(), 0);
    // Exactly five seconds after the drop is already long enough.
    GameTime += 5 * F1_0;
    EXPECT_EQ(zol_char_pickup_allowed(), 1);
}

TEST_F(CharCore, SavesOfAHalflingWithConstitution18)
{
    zol_char_create_default();
    // Race 4 is the halfling. The values are written into Zol_char directly, not into the base, so
    // a recompute before the checks could undo them.
    Zol_char.race = 4;
    Zol_char.con = 18;
    // The last argument is the number needed and the result is that number after the bonus: 15 - 5
    // = 10, and 15 - 7 = 8 with the sash. A lower number is an easier save. zol_char_save_number
    // takes its start from the class table instead, so a fighter has 17 - 5 = 12.
    EXPECT_EQ(zol_char_player_save(4, 10, 15), 10) << "5 better";
    EXPECT_EQ(zol_char_save_number(4), 12) << "fighter 1: 17, 5 better";
    Zol_char.class1 = 1;
    Zol_gear_sash_worn = 1;
    EXPECT_EQ(zol_char_player_save(4, 10, 15), 8) << "7 better with the sash";
    EXPECT_EQ(zol_char_save_number(4), 5) << "mage 1: 12, 5 and 2 better";
    EXPECT_EQ(zol_char_player_save(0, 10, 15), 15) << "no bonus against paralysis";
    Zol_gear_sash_worn = 0;
    // With the switch off the needed number comes back unchanged, whatever the race and
    // constitution.
    Zol_fix_ability_saves = 0;
    EXPECT_EQ(zol_char_player_save(4, 10, 15), 15);
    Zol_fix_ability_saves = 1;
    // The best protection item: a ring -3 over an amulet -1.
    Zol_char.class1 = 2;
    wear(ITEM_ARMOR, 15);
    wear(ITEM_ARMOR, 28);
    // Only the better item counts, so the ring's 3 is the answer and not 3 + 1 = 4.
    EXPECT_EQ(zol_char_protection_bonus(), 3);
    EXPECT_STREQ(zol_char_save_name(2, 1), "Petri");
    EXPECT_STREQ(zol_char_save_name(5, 0), "?");
}

TEST_F(CharCore, LevelStartAndFrames)
{
    CharLogReader log;
    zol_char_create_default();
    Zol_char.hp = 0;
    // The save keeps the seconds left, not a clock time. The level start turns them into an end
    // time on the current clock: 100 + 30 = 130 seconds, in fixed point.
    Potion[11] = 30;
    GameTime = 100 * F1_0;
    zol_char_level_start();
    EXPECT_EQ(Zol_char.hp, 12) << "0 hit points start with the maximum";
    EXPECT_EQ(Players[0].shields, 12 * F1_0);
    EXPECT_EQ(Potion[0], 130 * F1_0);
    EXPECT_TRUE(log.has("level start: potion timer 0 from the save, 30 seconds"));
    // Hit points above the maximum are cut, not while Bless runs.
    Players[0].shields = 20 * F1_0;
    // Bless may lift hit points above the maximum, so 20 of 12 survive this frame. Once the effect
    // is gone, the next frame cuts them to 12.
    ConsoleObject->effects = FX_BLESS;
    zol_char_frame();
    EXPECT_EQ(Players[0].shields, 20 * F1_0);
    ConsoleObject->effects = 0;
    zol_char_frame();
    EXPECT_EQ(Players[0].shields, 12 * F1_0);
    // The -chartest list: items at frames 5 and 7, one already past, one
    // without a colon, one longer than 79 characters (cut).
    std::string longname(90, 'x');
    std::string list = "5:gold=7,x3,7:gold=9,1:gold=1,7:charname=" + longname;
    Char_script = list.c_str();
    // The frame counter goes up before the list is looked at, so the five calls below are frames 4
    // to 8. Gold starts at the default character's 100, becomes 7 on the second call and 9 on the
    // fourth; a late run of the item for frame 1 would show as 1.
    Char_frame = 3;
    std::vector<int> gold;
    for (int i = 0; i < 5; i++) {
        zol_char_frame();
        gold.push_back(Zol_gold);
    }
    EXPECT_EQ(gold, (std::vector<int>{100, 7, 7, 9, 9}));
    // Two limits apply in turn: the script item is cut first, then the name to 19 characters and
    // its end mark.
    EXPECT_EQ(std::string(Zol_char.name), std::string(19, 'x'));
    EXPECT_TRUE(log.has("script: gold 7"));
    EXPECT_TRUE(log.has("  hit points 12 of 12, armor class 10, 5 entries"));
    // Char_script points into the local string, so it must be cleared before that string is
    // destroyed.
    Char_script = nullptr;
}

TEST_F(CharCore, RingOfRegenerationGivesAPointAMinute)
{
    zol_char_create_default();
    Players[0].shields = 5 * F1_0;
    Zol_inventory[Zol_n_inventory] = inventory_entry{};
    // Armour 58 lies past the fixture's rows: the worn slots point at
    // entries made by hand.
    for (int k = 0; k < 2; k++) {
        // Written straight into the array, because zol_item_get knows no armour 58 in these tables
        // and the normal way of wearing it needs the item's facts.
        inventory_entry &e = Zol_inventory[Zol_n_inventory];
        e = inventory_entry{};
        e.kind = ITEM_ARMOR, e.id = 58, e.count = 1;
        Zol_char.worn[6 + k] = zol_item_ref{0, (int8_t)Zol_n_inventory};
        Zol_n_inventory++;
    }
    // The entries did not come through give and its sync, so the known count is set by hand to
    // match the inventory before the frames run.
    Known_n_inventory = Zol_n_inventory;
    FrameTime = F1_0;
    // One frame lasts a second here, so 121 frames pass two whole minutes: 5 + 2 = 7. If each ring
    // healed for itself, the result would be 9.
    for (int i = 0; i < 121; i++)
        zol_char_frame();
    EXPECT_EQ(zol_char_hit_points(), 7) << "two rings, still a point a minute";
}

TEST_F(CharCore, AwardsAndLevels)
{
    CharLogReader log;
    zol_char_create_default();
    // With two classes an award is halved, and half of 1 would round down to 0; the checks show
    // that each class still gets 1.
    Zol_char.class1 = 2, Zol_char.class2 = 3;
    zol_char_level_up(1);
    EXPECT_EQ(Zol_char.xp1, 1);
    EXPECT_EQ(Zol_char.xp2, 1);
    Zol_char.class2 = -1;
    zol_char_level_up(0);
    EXPECT_EQ(Zol_char.xp1, 2) << "an award of 0 gives 1";
    // Fighter and thief both rise: the fighter's box comes first whatever
    // the slot order; several levels at once show one box.
    Zol_char.class1 = 3, Zol_char.class2 = 2;
    Zol_char.xp1 = Zol_char.xp2 = 0;
    set_args({"-frames", "1"});
    // Each class gets 10000 of the 20000. The thief stands in the first slot and the fighter in
    // the second, so the order of the boxes below cannot come from the slots.
    zol_char_level_up(20000);
    set_args({});
    // The box's text holds a line break: its second line follows.
    std::vector<std::string> boxes, lines = log.lines();
    for (size_t i = 0; i + 1 < lines.size(); i++)
        if (lines[i].compare(0, 12, "choice box '") == 0)
            boxes.push_back(lines[i] + "|" + lines[i + 1]);
    ASSERT_EQ(boxes.size(), 2u);
    EXPECT_NE(boxes[0].find("new Fighter levels"), std::string::npos) << boxes[0];
    EXPECT_NE(boxes[1].find("new Thief levels"), std::string::npos) << boxes[1];
    EXPECT_EQ(Zol_char.level1 + 1, 5) << "thief 10000";
    EXPECT_EQ(Zol_char.level2 + 1, 4) << "fighter 10000";
    // The fighter is at level 4, index 3, and column 4 is that index plus 1. His number is the one
    // kept, although he is the second class.
    EXPECT_EQ(Zol_char.thac0, Thac0_table[2][4]);
    // A level-18 class never rises.
    Zol_char.class2 = -1;
    // Index 17 is level 18, the last one. No award may raise the level or the hit points, and the
    // next threshold is given as -1, so callers must not treat it as an amount. Slot 1 holds no
    // class and answers 0.
    Zol_char.level1 = 17;
    int hp = Zol_char.max_hp;
    zol_char_level_up(100000000);
    EXPECT_EQ(Zol_char.level1, 17);
    EXPECT_EQ(Zol_char.max_hp, hp);
    int cls, level, xp, next;
    ASSERT_EQ(zol_char_class_xp(0, &cls, &level, &xp, &next), 1);
    EXPECT_EQ(next, -1);
    EXPECT_EQ(zol_char_class_xp(1, &cls, &level, &xp, &next), 0);
}

TEST_F(CharCore, LevelHitPointsInUseAndSetLevel)
{
    zol_char_create_default();
    Zol_max_hp_level_up = 1;
    // With the switch off, the 12 new points are added to the fixed-point shields without scaling,
    // which is only 12/65536 of a hit point. With it on, the next level adds 12 whole points, and
    // the stray fraction is gone from the result, exactly 24.
    Zol_fix_level_hit_points = 0;
    Players[0].shields = 12 * F1_0;
    zol_char_level_up(2000);
    EXPECT_EQ(Zol_char.max_hp, 24);
    EXPECT_EQ(Players[0].shields, 12 * F1_0 + 12) << "a raw fraction only";
    Zol_fix_level_hit_points = 1;
    zol_char_level_up(2000);
    EXPECT_EQ(Zol_char.max_hp, 36);
    EXPECT_EQ(Players[0].shields, 24 * F1_0);
    // Two classes: level 1 gives both level 1, level 5 gives them 4.
    Zol_char.class1 = 2, Zol_char.class2 = 3;
    zol_char_set_level(1);
    EXPECT_EQ(Zol_char.level1, 0);
    EXPECT_EQ(Zol_char.level2, 0);
    // A character with two classes does not get the asked level in each: 5 gives level 4 in both,
    // and 1 still gives level 1. Experience is set to the start of the new level, so that the next
    // award goes on from there.
    zol_char_set_level(5);
    EXPECT_EQ(Zol_char.level1 + 1, 4);
    EXPECT_EQ(Zol_char.level2 + 1, 4);
    EXPECT_EQ(Zol_char.xp1, Xp_table[2][4]);
    // A thief has 60 points at level 1 and 30 for each of the three levels after it, 150 in all.
    EXPECT_EQ(Zol_char.thief_points, 60 + 30 * 3);
    // Constitution 16: (4 x (10 + 2) + 4 x (6 + 2)) / 2.
    EXPECT_EQ(Zol_char.max_hp, 40);
}

TEST_F(CharCore, RollSentences)
{
    // The calls build one sentence in a shared record, so their order is the order of the words. A
    // natural roll decides by itself and drops the modifiers and the sum, so neither Bless nor 22
    // against 14 appears.
    zol_xp_hit_start(20);
    zol_xp_hit_mod(2, "Bless");
    zol_xp_hit_end(22, 14, 1);
    zol_xp_hit_natural();
    EXPECT_STREQ(zol_xp_roll_text(), "Roll d20 20: natural 20, hit.");
    // A new hit roll starts the record afresh. A modifier of 0 is left out of the text, and the
    // damage calls continue the same sentence: (3 + 2) x 2 = 10.
    zol_xp_hit_start(12);
    zol_xp_hit_mod(1, "strength");
    zol_xp_hit_mod(0, "nothing");
    zol_xp_hit_end(13, 11, 0);
    zol_xp_dmg_start(2, 4, 3);
    zol_xp_dmg_mod(2, "strength");
    zol_xp_dmg_mult(2, "backstab");
    zol_xp_dmg_end(10);
    EXPECT_STREQ(zol_xp_roll_text(),
                 "Roll d20 12 +1 strength = 13 vs 11: miss. Damage 2d4 3 +2 strength x2 backstab = 10.");
    // Taking the text returns it and empties the record, while zol_xp_roll_text leaves it in
    // place.
    EXPECT_STREQ(zol_xp_roll_take(),
                 "Roll d20 12 +1 strength = 13 vs 11: miss. Damage 2d4 3 +2 strength x2 backstab = 10.");
    EXPECT_STREQ(zol_xp_roll_text(), "");
    zol_xp_save(9, 12, 0);
    // The 12 given was the number needed after the bonus. The modifier goes onto both sides, so 9
    // against 12 is shown as 9 + 2 = 11 against 14, with the same outcome.
    zol_xp_save_mod(2, "wisdom");
    EXPECT_STREQ(zol_xp_roll_text(), "Save d20 9 +2 wisdom = 11 vs 14: failed.");
    // Verbose lines off: nothing said, the record cleared.
    Zol_verbose_combat = 0;
    zol_xp_roll_say(ConsoleObject, nullptr);
    EXPECT_STREQ(zol_xp_roll_text(), "");
    EXPECT_STREQ(zol_xp_ability_tag(655), "(STR)");
    EXPECT_EQ(zol_xp_ability_tag(661), nullptr);
    // Puts the line counter at its limit, so that the next message must be held back. The log is
    // cleared first, so that the check sees this call alone.
    Zol_xp_stopped_lines = ZOL_XP_STOPPED_LINES;
    Test_log.clear();
    zol_xp_creature_stopped(ConsoleObject, "damage");
    EXPECT_FALSE(test_logged_prefix("Creature: stopped"));
    Zol_xp_stopped_lines = 0;
}

TEST_F(CharCore, ItemPowers)
{
    item_power list[12];
    Zol_fix_prot_saves = 1;
    // The result is the number of powers written, never more than the room given: three with room
    // for 12, one with room for 1, and that one is the first of the same order. The third, kind
    // 19, depends on the protection-saves switch and goes away with it.
    ASSERT_EQ(zol_char_item_powers(ITEM_ARMOR, 0, list, 12), 3);
    EXPECT_EQ(list[0].kind, 10);
    EXPECT_EQ(list[1].kind, 11);
    EXPECT_EQ(list[2].kind, 19);
    EXPECT_EQ(list[2].value, 2);
    EXPECT_EQ(zol_char_item_powers(ITEM_ARMOR, 0, list, 1), 1);
    EXPECT_EQ(list[0].kind, 10);
    EXPECT_EQ(zol_char_item_powers(ITEM_MISC, 5, list, 12), 0);
    Zol_fix_prot_saves = 0;
    EXPECT_EQ(zol_char_item_powers(ITEM_ARMOR, 0, list, 12), 2);
    Zol_fix_prot_saves = 1;
}

TEST_F(CharCore, TestCommandsLogTheirLines)
{
    CharLogReader log;
    // No character exists yet, so the level start makes the default one. That is why the status
    // line after the gift counts 6 entries, five of its own and the new one.
    zol_char_level_start();
    zol_char_test_command("give", "16.75");
    zol_char_test_command("dump", nullptr);
    zol_char_test_command("nosuch", "1");
    zol_char_test_command("str", "18.50");
    std::vector<std::string> l = log.lines();
    // Finds a whole line, not a prefix, and returns -1 if there is none. Each search is followed
    // by an ASSERT_GE, because the next line is read through the index.
    auto at = [&](const std::string &s) {
        for (size_t i = 0; i < l.size(); i++)
            if (l[i] == s)
                return (int)i;
        return -1;
    };
    int give = at("script: give 16.75");
    ASSERT_GE(give, 0);
    EXPECT_EQ(l[give + 1], "  hit points 12 of 12, armor class 10, 6 entries");
    int dump = at("script: dump ");
    ASSERT_GE(dump, 0);
    EXPECT_EQ(l[dump + 1].compare(0, 11, "character '"), 0) << "no status line before the dump";
    int bad = at("script: nosuch 1");
    ASSERT_GE(bad, 0);
    EXPECT_EQ(l[bad + 1], "script: unknown command");
    // The argument is split at the dot: 18 is the strength, 50 the exceptional part.
    EXPECT_EQ(Zol_char.str, 18);
    EXPECT_EQ(Zol_char.exceptional, 50);
    EXPECT_GE(log.count_prefix("  str 18/50 dex 14"), 1) << "str writes the whole character";
}

TEST_F(CharCore, SpellTestSwitchCommands)
{
    // This switch is stored the other way round, 1 meaning off, so it is turned over to read like
    // the others.
    auto contingency_on = [] { return Zol_caster_contingency_off ? 0 : 1; };
    struct r {
        const char *command, *argument;
        // The state expected after each command, which builds up from row to row: the order must
        // stay. The command holdrules sets both the hold rules and the limits; each other command
        // changes one value and leaves the rest as the row before left them.
        int hold_rules, limits, save_fail, contingency;
    } rows[] = {
        {"holdrules", "0", 0, 0, 0, 1}, {"savefail", "1", 0, 0, 1, 1}, {"contingency", "0", 0, 0, 1, 0},
        {"holdrules", "1", 1, 1, 1, 0}, {"savefail", "0", 1, 1, 0, 0}, {"contingency", "1", 1, 1, 0, 1},
    };
    for (const r &x : rows) {
        zol_char_test_command(x.command, x.argument);
        EXPECT_EQ(Test_hold_rules, x.hold_rules) << x.command << "=" << x.argument;
        EXPECT_EQ(Test_limits, x.limits) << x.command << "=" << x.argument;
        EXPECT_EQ(Test_save_fail, x.save_fail) << x.command << "=" << x.argument;
        EXPECT_EQ(contingency_on(), x.contingency) << x.command << "=" << x.argument;
    }
}

TEST(CharMiscUse, AMissingRowStopsTheProgram)
{
    // The child runs this test alone: no other test's folder is removed by
    // its exit.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    ASSERT_NE(zol_char_misc_use_needed(80), nullptr);
    EXPECT_EQ(zol_char_misc_use_needed(80)->low, 19);
    EXPECT_EQ(zol_char_misc_use_needed(74)->low, 18);
    EXPECT_EQ(zol_char_misc_use_needed(72)->low, 18);
    // The plain lookup returns null for a missing row. The _needed form never does: it ends the
    // program with exit code 1, so its callers use the result without a check.
    EXPECT_EQ(zol_char_misc_use(71), nullptr);
    EXPECT_EXIT(zol_char_misc_use_needed(71), testing::ExitedWithCode(1), "");
}

TEST_F(CharCore, ExperienceTextsAndKillMessages)
{
    zol_char_create_default();
    Zol_char.class2 = 3;
    // Levels are indices, so 2 is shown as level 3 and 0 as level 1.
    Zol_char.level1 = 2, Zol_char.xp1 = 5000;
    Zol_char.level2 = 0, Zol_char.xp2 = 1000;
    char text[256];
    // The result counts the lines: the heading, one for each class, and the note on sharing.
    EXPECT_EQ(zol_xp_next_level_text(text, sizeof text), 4);
    EXPECT_STREQ(text, "Experience\nFighter, level 3: 5000 of 8000\nThief, level 1: 1000 of 1250\n"
                       "Each class gets one half of each award.");
    EXPECT_EQ(zol_xp_next_level_text(text, 30), 2) << "a line only while the text is short enough";
    int remaining = 0, percent = 0;
    // The return value is the experience of both classes together, 5000 + 1000. The fighter lacks
    // 3000 and the thief 250; as half of each award goes to the thief, 500 more must be earned.
    // The percentage is the part still missing, 250 of 1250, so 20.
    EXPECT_EQ(zol_char_next_level(&remaining, &percent), 6000);
    EXPECT_EQ(remaining, 2 * 250) << "the thief is nearer, both classes share";
    EXPECT_EQ(percent, 250 * 100 / 1250);
    // A creature killed by a trap in the player's sight; one the player
    // killed gives its experience.
    HudCapture hud;
    Zol_kill_xp_message = 1;
    object *c = objlayer_object(OBJ_ROBOT, 0, objlayer_v(0, 0, 30), CT_NONE, MT_NONE, RT_NONE);
    ASSERT_NE(c, nullptr);
    // The same creature dies twice: first without a killer, which gives no experience, then by the
    // player's hand, where the last argument is the experience shown.
    zol_xp_creature_death(c, nullptr, -1, -1);
    zol_xp_creature_death(c, ConsoleObject, 20, 35);
    ASSERT_EQ(hud.messages.size(), 2u);
    EXPECT_NE(hud.messages[0].find(" died: no experience."), std::string::npos) << hud.messages[0];
    EXPECT_NE(hud.messages[1].find("You killed "), std::string::npos) << hud.messages[1];
    EXPECT_NE(hud.messages[1].find(": 35 Exp."), std::string::npos) << hud.messages[1];
}

TEST(CharSwitches, OrigCharAndOrigCombatClearExactlyTheirRows)
{
    const char *const orig_char[] = {
        "Zol_fix_secret_door_names", "Zol_fix_new_thac0",        "Zol_fix_thac0_row",     "Zol_fix_level_hit_points",
        "Zol_fix_spell_save_repair", "Zol_fix_multiclass_thac0", "Zol_fix_search_report", "Zol_fix_hot_key_refresh",
        "Zol_fix_level_thief",       "Zol_fix_learn_class",      "Zol_fix_endless_stack", "Zol_fix_save_seconds",
        "Zol_fix_find_traps_skill"};
    const char *const orig_combat[] = {"Zol_fix_ability_saves",
                                       "Zol_fix_prot_saves",
                                       "Zol_fix_shield_ac",
                                       "Zol_fix_ring_magic_armor",
                                       "Zol_fix_creature_strength",
                                       "Zol_fix_armoring_cap",
                                       "Zol_fix_bracers_ac",
                                       "Zol_fix_backstab",
                                       "Zol_fix_potion_class",
                                       "Zol_fix_creature_missile",
                                       "Zol_fix_cursed_scroll",
                                       "Zol_fix_speed_items",
                                       "Zol_fix_luck_coin",
                                       "Zol_fix_potion_frame",
                                       "Zol_fix_wizardry_ring",
                                       "Zol_fix_time_wrap",
                                       "Zol_fix_spell_hours",
                                       "Zol_fix_prayer_flags",
                                       "Zol_fix_damage_save",
                                       "Zol_fix_spell_range",
                                       "Zol_fix_burning_hands",
                                       "Zol_fix_pesk_acid",
                                       "Zol_fix_hold_undead_hd",
                                       "Zol_fix_haste_friends",
                                       "Zol_fix_rest_effects",
                                       "Zol_fix_ulno_manual",
                                       "Zol_fix_prot_evil",
                                       "Zol_fix_player_hold",
                                       "Zol_fix_sleep_wake",
                                       "Zol_hold_view",
                                       "Zol_sleep_view"};
    struct row {
        const char *option;
        std::vector<std::string> cleared;
    } rows[] = {{"-origchar", {std::begin(orig_char), std::end(orig_char)}},
                {"-origcombat", {std::begin(orig_combat), std::end(orig_combat)}}};
    for (const row &r : rows) {
        set_args({});
        zol_fix_switches_apply();
        std::vector<int> before;
        // The values with no option given, taken after a fresh apply. The loop below compares
        // against these and not against 0 or 1, so a switch that is off by default does not
        // disturb the test.
        for (int i = 0; i < N_fix_switches; i++)
            before.push_back(*Fix_switches[i].target);
        set_args({r.option});
        zol_fix_switches_apply();
        for (const std::string &name : r.cleared) {
            // A name that no longer exists in Fix_switches fails here, so a renamed switch has to
            // be renamed in these lists too.
            const fix_switch *s = zol_fix_switch_find(name.c_str());
            ASSERT_NE(s, nullptr) << name;
            EXPECT_EQ(*s->target, 0) << name;
        }
        for (int i = 0; i < N_fix_switches; i++) {
            const fix_switch &s = Fix_switches[i];
            int listed = 0;
            for (const std::string &name : r.cleared)
                listed |= name == s.name;
            // A row whose group is the option itself may change without being listed above; every
            // other unlisted row must keep its earlier value. This catches an option that clears
            // too much, while the loop before it catches one that clears too little.
            bool group_row = s.group && std::strcmp(s.group, r.option) == 0;
            if (!listed && !group_row) {
                EXPECT_EQ(*s.target, before[i]) << s.name << " under " << r.option;
            }
        }
    }
    // The switches are global, so applying them once more with no arguments gives later tests the
    // defaults.
    set_args({});
    zol_fix_switches_apply();
}

TEST(CharSwitches, HoldAndSleepViewOptionsClearOnlyTheirView)
{
    struct row {
        const char *option;
        // The first two columns are the rules, the last two the views. Each view option clears its
        // own view and leaves both rules at 1, whereas -origcombat clears all four.
        int hold, wake, hold_view, sleep_view;
    } rows[] = {{"-noholdview", 1, 1, 0, 1}, {"-nosleepview", 1, 1, 1, 0}, {"-origcombat", 0, 0, 0, 0}};
    for (const row &r : rows) {
        set_args({r.option});
        zol_fix_switches_apply();
        EXPECT_EQ(Zol_fix_player_hold, r.hold) << r.option;
        EXPECT_EQ(Zol_fix_sleep_wake, r.wake) << r.option;
        EXPECT_EQ(Zol_hold_view, r.hold_view) << r.option;
        EXPECT_EQ(Zol_sleep_view, r.sleep_view) << r.option;
    }
    set_args({});
    zol_fix_switches_apply();
}

} // namespace
