// The inventory's limits and stacks, scrolls, removal, item objects in the
// world, pick-ups and the magic look.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "engine/base/language.h"
#include "engine/base/translate.h"
#include "engine/character/character.h"
#include "engine/creatures/inventory.h"
#include "engine/creatures/objinit.h"
#include "engine/creatures/objrec.h"
#include "engine/data/tblrpg.h"
#include "engine/g3/g3.h"
#include "engine/game/game.h"
#include "engine/game/gameseq.h"
#include "engine/sound/digi.h"
#include "engine/spells/spellbook.h"
#include "engine/texmap/tmapfx.h"
#include "engine/ui/msgwin.h"
#include "engine/world/object.h"
#include "tests/support/guards/call_record.h"
#include "tests/support/setups/objlayer.h"

// Checks the inventory list, the item objects on the floor, the pick-up that joins the two, and
// the tint of magic items. Every test works on one small table whose row numbers serve as item
// ids. Items enter the list as new entries, as additions to a stack or, for a scroll, as a learned
// spell; a pick-up then removes the floor object or leaves the rest in it. The repair switches are
// globals, so tests that turn one off set it back or rely on the set-up to do so.
class Inventory : public testing::Test {
protected:
    static void SetUpTestSuite() { objlayer_root("tarven-inventory"); }
    void SetUp() override
    {
        objlayer_begin();
        objlayer_mine(3);
        // Ids count from 0 within each kind: weapons 0 Sword, 1 Arrows, 2 Dagger +1, armour 0 Helm
        // and 1 Mail. Inserting a line would shift the ids that the tests use.
        std::string t;
        t += "$WEAPON name=Sword magic\n$WEAPON name=Arrows stackable stack_limit=10\n$WEAPON name=\"Dagger +1\"\n";
        t += "$ARMOR name=Helm\n$ARMOR name=Mail magic\n";
        // Misc rows: 0 plain, 1 gold, 2 pebbles (stack of 10), 3 a plot item,
        // 4 no uses, 5 three uses, then up to 130 plain ones.
        t += "$OBJECT name=Rope\n$OBJECT name=Gold\n$OBJECT name=Pebble stackable stack_limit=0\n";
        t += "$OBJECT name=\"Seal of Kings\" plot_item\n$OBJECT name=Torch uses=0\n$OBJECT name=Wand uses=3\n";
        // Fills the misc rows up to 130, so that the group 107 to 124 exists and 131 is the first
        // id without a row.
        for (int i = 6; i < 131; i++)
            t += "$OBJECT name=Thing" + std::to_string(i) + "\n";
        // Both spells have the same cast words in opposite order. The pick-up cases expect one
        // sound for spell 0 and two for spell 1.
        t += "$SPELL name=Sparks mage_use cast_with_arrow cast_with_hands\n"
             "$SPELL name=Bolt mage_use cast_with_hands cast_with_arrow\n";
        objlayer_tables(t);
        Zol_fix_partial_stack = 1;
    }
    void TearDown() override
    {
        // The scroll test makes the character valid and fills a spell list, and the look test
        // marks a template; all of these are globals that the object layer's end is not relied on
        // to clear.
        std::memset(&Zol_char, 0, sizeof Zol_char);
        Zol_spell_book_n[0] = Zol_spell_book_n[1] = 0;
        Spell_template_magic = 0;
        objlayer_end();
    }
};

TEST_F(Inventory, LimitsOfTheWholeAndOfTheGroups)
{
    for (int i = 0; i < 127; i++)
        ASSERT_EQ(zol_inventory_append(OBJ_MISC, 6 + i % 100, 1), i);
    EXPECT_EQ(zol_inventory_append(OBJ_MISC, 0, 1), -1) << "the 128th outside misc 107..124";
    EXPECT_EQ(zol_inventory_append(OBJ_WEAPON, 0, 1), -1);
    for (int i = 0; i < 22; i++)
        ASSERT_EQ(zol_inventory_append(OBJ_MISC, 107 + i % 18, 1), 127 + i);
    EXPECT_EQ(Zol_n_inventory, 149);
    EXPECT_EQ(zol_inventory_append(OBJ_MISC, 110, 1), -1) << "the 150th";
    // Frees one place outside the group. The total is now 148, so the next refusal must come from
    // the group's own limit of 22, and misc 125 shows that the free place can still be taken.
    zol_inventory_remove(0, 1);
    EXPECT_EQ(zol_inventory_append(OBJ_MISC, 110, 1), -1) << "the 23rd of misc 107..124";
    EXPECT_EQ(zol_inventory_append(OBJ_MISC, 125, 1), 148) << "125 is outside the group";
    struct {
        // A kind that is no item, an id one past the last misc row, a negative id, and one past
        // the two spells.
        int kind, id;
    } bad[] = {{OBJ_ROBOT, 0}, {OBJ_MISC, 131}, {OBJ_ARMOR, -1}, {OBJ_SPELL, 2}};
    zol_inventory_clear();
    for (auto &b : bad)
        EXPECT_EQ(zol_inventory_append(b.kind, b.id, 1), -1) << b.kind << " " << b.id;
    EXPECT_EQ(Zol_n_inventory, 0);
}

TEST_F(Inventory, EntriesAndRemoval)
{
    Current_level_num = 7;
    Armor_info[0].icon = 12;
    Armor_info[0].inv_icon = 13;
    Armor_info[0].picture = 14;
    ASSERT_EQ(zol_inventory_add(OBJ_ARMOR, 0, 1), 0);
    // A reference to the array's first slot, not a copy. After the removal below the slot holds
    // the Rope, so the checks on the Helm have to come first.
    const inventory_entry &e = Zol_inventory[0];
    EXPECT_EQ(e.kind, OBJ_ARMOR);
    EXPECT_EQ(e.count, 1);
    EXPECT_EQ(e.icon, 12);
    EXPECT_EQ(e.inv_icon, 13);
    EXPECT_EQ(e.picture, 14);
    EXPECT_EQ(e.level, 7);
    EXPECT_STREQ(e.name, "Helm");
    ASSERT_EQ(zol_inventory_add(OBJ_MISC, 0, 1), 1);
    ASSERT_EQ(zol_inventory_add(OBJ_MISC, 5, 3), 2);
    // A count of 0 is refused and creates no entry.
    EXPECT_EQ(zol_inventory_add(OBJ_MISC, 0, 0), -1);
    // Later entries move down by one: the Rope goes to 0 and the Wand to 1. Any entry number held
    // across a removal is therefore out of date.
    zol_inventory_remove(0, 1);
    EXPECT_EQ(Zol_n_inventory, 2);
    EXPECT_STREQ(Zol_inventory[0].name, "Rope");
    EXPECT_STREQ(Zol_inventory[1].name, "Wand");
    EXPECT_EQ(Zol_inventory[2].kind, 0) << "the freed last entry is zeroed";
    zol_inventory_remove(1, 2);
    // Removing 2 of 3 lowers the count and keeps the entry.
    EXPECT_EQ(Zol_inventory[1].count, 1);
    // Numbers outside the list are ignored; the count stays at 2.
    zol_inventory_remove(5, 1);
    zol_inventory_remove(-1, 1);
    EXPECT_EQ(Zol_n_inventory, 2);
}

TEST_F(Inventory, StacksFillUpAndRefuseWhenFull)
{
    for (int fix : {1, 0}) {
        zol_inventory_clear();
        Zol_fix_partial_stack = fix;
        ASSERT_EQ(zol_inventory_add(OBJ_WEAPON, 1, 7), 0);
        // 7 + 8 is 15 against a limit of 10, so 5 do not fit. The call still returns the entry's
        // number, and the caller learns of the rest only from Zol_inventory_left, which is 5 with
        // the repair and 0 without it.
        EXPECT_EQ(zol_inventory_add(OBJ_WEAPON, 1, 8), 0);
        EXPECT_EQ(Zol_inventory[0].count, 10);
        EXPECT_EQ(Zol_inventory_left, fix ? 5 : 0) << fix;
        EXPECT_EQ(objlog_count(std::string("inventory: stack of 1 'Arrows' full at 10, 5 left") +
                               (fix ? "" : " (lost, the rule of 0xB65BB)")),
                  1)
            << fix;
        EXPECT_EQ(zol_inventory_add(OBJ_WEAPON, 1, 1), -1) << "no second stack";
        EXPECT_EQ(Zol_n_inventory, 1);
    }
    // A limit of 0 stacks 10.
    ASSERT_EQ(zol_inventory_add(OBJ_MISC, 2, 9), 1);
    // Filling the stack to exactly 10 is accepted; only the item after that is refused.
    EXPECT_EQ(zol_inventory_add(OBJ_MISC, 2, 1), 1);
    EXPECT_EQ(Zol_inventory[1].count, 10);
    EXPECT_EQ(zol_inventory_add(OBJ_MISC, 2, 1), -1);
    // Not stackable: each item its own entry.
    EXPECT_EQ(zol_inventory_add(OBJ_MISC, 0, 1), 2);
    EXPECT_EQ(zol_inventory_add(OBJ_MISC, 0, 1), 3);
}

TEST_F(Inventory, ScrollsGoToTheSpellList)
{
    // A mage learns the scroll's spell.
    Zol_char.valid = 1;
    // Class 1 with no second class is the mage these spells are for.
    Zol_char.class1 = 1;
    Zol_char.class2 = -1;
    EXPECT_EQ(zol_inventory_add(OBJ_SPELL, 0, 1), SCROLL_LEARNED);
    EXPECT_EQ(Zol_n_inventory, 0);
    EXPECT_EQ(objlog_count("inventory: spell 0 'Sparks' goes to the spell list"), 1);
    // The count is checked before the list: 0 is refused although the spell is known by now.
    EXPECT_EQ(zol_inventory_add(OBJ_SPELL, 0, 0), -1);
    EXPECT_EQ(zol_inventory_add(OBJ_SPELL, 0, 1), 0) << "known already: kept as a scroll";
    EXPECT_EQ(Zol_inventory[0].kind, OBJ_SPELL);
    // Sparks stays as a scroll because it is known, but an unknown spell that finds the list full
    // is refused outright and gets no entry.
    Zol_spell_book_n[0] = SPELL_BOOK_MAX;
    EXPECT_EQ(zol_inventory_add(OBJ_SPELL, 1, 1), -1) << "a full list refuses";
}

TEST_F(Inventory, ItemObjectsLieOnTheFloor)
{
    Armor_info[0].picture = 5;
    // The cast binds the temporary to a const reference so that its address can be taken. It lives
    // until the end of the full expression, which covers the call.
    int n = zol_create_item(OBJ_ARMOR, 0, 2, 1, &(const fix_vector &)objlayer_v(1, 0, 30));
    ASSERT_GT(n, 0);
    const object &o = Objects[n];
    EXPECT_EQ(o.render_type, RT_ITEM);
    EXPECT_EQ(o.picture, 5);
    EXPECT_EQ(o.item_count, 2);
    EXPECT_EQ(o.shields, F1_0);
    EXPECT_EQ(o.size, 5 * F1_0);
    // The floor lies at y -10, so a size of 5 puts the centre at -5, and the scroll of size 3
    // below ends at -7.
    EXPECT_NEAR(o.pos.y / 65536.0, -5.0, 0.07) << "its centre one size above the floor";
    EXPECT_EQ(o.lifeleft, IMMORTAL_TIME);
    // A size of 0 asks for the default, which is 3 here; the weapon below passes 2 and keeps it.
    int s = zol_create_item_size(OBJ_SPELL, 0, 1, 1, &(const fix_vector &)objlayer_v(0, 0, 30), 0);
    ASSERT_GT(s, 0);
    EXPECT_EQ(Objects[s].size, 3 * F1_0);
    EXPECT_EQ(Objects[s].render_type, RT_NONE) << "no picture";
    EXPECT_NEAR(Objects[s].pos.y / 65536.0, -7.0, 0.07);
    int w = zol_create_item_size(OBJ_WEAPON, 0, 1, 1, &(const fix_vector &)objlayer_v(0, 0, 30), 2 * F1_0);
    // The weapon row has no picture, so the test gives the object the look of an item itself.
    Objects[w].render_type = RT_ITEM;
    EXPECT_EQ(Objects[w].size, 2 * F1_0);
    EXPECT_EQ(zol_weapon_is_item(&Objects[w]), 1);
    // A lifetime that runs out marks a weapon object as a missile in flight; an item on the floor
    // has IMMORTAL_TIME.
    Objects[w].lifeleft = F1_0;
    EXPECT_EQ(zol_weapon_is_item(&Objects[w]), 0);
    EXPECT_EQ(zol_create_item(OBJ_ARMOR, 9, 1, 1, &o.pos), -1);
    // The mine has three segments, 0 to 2, so 3 does not exist.
    EXPECT_EQ(zol_create_item(OBJ_ARMOR, 0, 1, 3, &o.pos), -1) << "beyond the highest segment";
}

TEST_F(Inventory, PickingUpTakesGoldOnceFillsAStackAndWarnsAtMostEveryTwoSeconds)
{
    object *p = ConsoleObject;
    fix_vector at = objlayer_v(0, 0, 30);
    int gold = zol_create_item(OBJ_MISC, 1, 1, 1, &at);
    // A gold object carries its amount in shields, in fixed point: 25 here, added to the 5 the
    // player has.
    Objects[gold].shields = 25 * F1_0;
    Zol_gold = 5;
    {
        CallRecord rec;
        pick_up_item(p, &Objects[gold]);
        EXPECT_EQ(rec.of("digi_play_sample"), std::vector<std::string>{"2215 32768"});
    }
    EXPECT_EQ(Zol_gold, 30);
    EXPECT_TRUE(Objects[gold].flags & OF_SHOULD_BE_DEAD);
    EXPECT_STREQ(Msg_last, "You pick up 25 gold.");
    // The object is only flagged as dead and still in its slot, so a second touch has to be
    // stopped by the flag.
    pick_up_item(p, &Objects[gold]);
    EXPECT_EQ(Zol_gold, 30) << "once";

    // Three pebbles onto a stack with room for one stay with two.
    ASSERT_EQ(zol_inventory_add(OBJ_MISC, 2, 9), 0);
    int pebbles = zol_create_item(OBJ_MISC, 2, 3, 1, &at);
    pick_up_item(p, &Objects[pebbles]);
    EXPECT_EQ(Zol_inventory[0].count, 10);
    EXPECT_FALSE(Objects[pebbles].flags & OF_SHOULD_BE_DEAD);
    // One of three pebbles fits on the stack of 9, so the object stays with a count of 2.
    EXPECT_EQ(Objects[pebbles].item_count, 2);
    EXPECT_EQ(objlog_count("pickup: obj " + std::to_string(pebbles) +
                           " type 16 id 2 'Pebble' count 3, inventory "
                           "entry 0, sound 2215"),
              1);
    GameTime = 10 * F1_0;
    // The warning's text is the same each time, so the counter of shown messages is what tells a
    // new one from the old.
    int shown = Zol_display_messages;
    pick_up_item(p, &Objects[pebbles]);
    EXPECT_STREQ(Msg_last, "You cannot carry Pebble.");
    EXPECT_EQ(Zol_display_messages, shown + 1);
    GameTime += F1_0;
    pick_up_item(p, &Objects[pebbles]);
    EXPECT_EQ(Zol_display_messages, shown + 1) << "at most once in 2 s";
    // The clock goes from 11 s to 6 s, before the last warning at 10 s. A plain test for 2 s since
    // then would stay silent until 12 s.
    GameTime -= 5 * F1_0;
    pick_up_item(p, &Objects[pebbles]);
    EXPECT_EQ(Zol_display_messages, shown + 2) << "the clock went back";
    GameTime += 10 * F1_0;
    pick_up_item(p, &Objects[pebbles]);
    EXPECT_EQ(Zol_display_messages, shown + 3);
    EXPECT_EQ(Objects[pebbles].item_count, 2) << "the item stays";

    // Counts: the object's, else 1 for armour, else the row's uses.
    struct {
        int kind, id, item_count, plot_fix;
        int added; // -1 nothing picked up
        const char *sound;
    } cases[] = {
        {OBJ_MISC, 5, 0, 1, 3, "2215"},        {OBJ_MISC, 4, 0, 1, -1, ""},
        {OBJ_MISC, 3, 4, 1, 1, "2216 2215"},   {OBJ_MISC, 3, 4, 0, 4, "2216 2215"},
        {OBJ_ARMOR, 1, 0, 1, 1, "2215"},       {OBJ_MISC, 0, 0xFE, 1, 1, "2215"},
        {OBJ_WEAPON, 0, 0, 1, 1, "2216 2215"}, {OBJ_WEAPON, 2, 0, 1, 1, "2216 2215"},
        {OBJ_SPELL, 0, 0, 1, 1, "2215"},       {OBJ_SPELL, 1, 0, 1, 1, "2216 2215"},
    };
    for (auto &c : cases) {
        zol_inventory_clear();
        Zol_fix_plot_count = c.plot_fix;
        int n = zol_create_item(c.kind, c.id, c.item_count, 1, &at);
        Objects[n].render_type = RT_ITEM;
        CallRecord rec;
        pick_up_item(p, &Objects[n]);
        std::string played;
        // Each record is the sample number and the volume; the part from the space on is cut off,
        // which leaves the numbers in playing order.
        for (const std::string &d : rec.of("digi_play_sample"))
            played += (played.empty() ? "" : " ") + d.substr(0, d.find(' '));
        EXPECT_EQ(played, c.sound) << c.kind << " " << c.id;
        if (c.added < 0) {
            EXPECT_EQ(Zol_n_inventory, 0) << c.kind << " " << c.id;
            EXPECT_FALSE(Objects[n].flags & OF_SHOULD_BE_DEAD);
            continue;
        }
        ASSERT_EQ(Zol_n_inventory, 1) << c.kind << " " << c.id;
        EXPECT_EQ(Zol_inventory[0].count, c.added) << c.kind << " " << c.id;
        EXPECT_TRUE(Objects[n].flags & OF_SHOULD_BE_DEAD);
        EXPECT_EQ(objlog_count("pickup: obj " + std::to_string(n) + " type " + std::to_string(c.kind)), 1);
        std::string last = objlog_messages().back();
        // The log line ends with the sounds, so the text after "sound " must be the same list that
        // was really played.
        EXPECT_EQ(last.substr(last.rfind("sound ") + 6), c.sound) << c.kind << " " << c.id;
    }
    int plot_lines = 0;
    for (const std::string &m : objlog_messages())
        plot_lines += m.find(" misc 3 'Seal of Kings': plot item, count 4 of the level file -> 1 "
                             "(Zol_fix_plot_count)") != std::string::npos;
    // Two cases pick up the Seal with a count of 4, but only the one with the repair on changes it
    // and logs the change.
    EXPECT_EQ(plot_lines, 1);
    Zol_fix_plot_count = 1;
    // A weapon object that is a missile, and another player's touch.
    int shot = zol_create_item(OBJ_WEAPON, 0, 0, 1, &at);
    Objects[shot].render_type = RT_ITEM;
    // The finite lifetime makes it a missile. The next step restores it, so that the second touch
    // can fail only because of the player's id.
    Objects[shot].lifeleft = F1_0;
    zol_inventory_clear();
    pick_up_item(p, &Objects[shot]);
    Objects[shot].lifeleft = IMMORTAL_TIME;
    p->id = 1;
    pick_up_item(p, &Objects[shot]);
    p->id = 0;
    EXPECT_EQ(Zol_n_inventory, 0);
}

TEST_F(Inventory, MagicLookAndTint)
{
    object o{};
    struct {
        uint8_t type, id;
        int look;
    } cases[] = {{OBJ_WEAPON, 0, 1}, {OBJ_WEAPON, 1, 0},   {OBJ_WEAPON, 2, 1}, {OBJ_ARMOR, 0, 0},
                 {OBJ_ARMOR, 1, 1},  {OBJ_MISC, 0, 0},     {OBJ_MISC, 3, 1},   {OBJ_SPELL, 0, 1},
                 {OBJ_SPELL, 9, 0},  {OBJ_DRESSING, 0, 0}, {OBJ_CLUTTER, 0, 0}};
    Viewer = ConsoleObject;
    Viewer->effects = 0;
    o.type = OBJ_WEAPON;
    EXPECT_EQ(zol_magic_look(&o), 0) << "without Detect Magic";
    Viewer->effects = FX_DETECT_MAGIC;
    // Weapon 2 has no magic word in its line and still counts as magic, as does the plot item;
    // spell 9 has no row and does not.
    for (auto &c : cases) {
        o.type = c.type;
        o.id = c.id;
        EXPECT_EQ(zol_magic_look(&o), c.look) << (int)c.type << " " << (int)c.id;
    }
    o.type = OBJ_WEAPON;
    o.id = 1;
    // Weapon 1 gave no look above, so the 1 below comes from this mark alone. 40 lies past the
    // three weapon rows.
    zol_spell_template_used(1);
    zol_spell_template_used(40);
    EXPECT_EQ(zol_magic_look(&o), 1) << "a spell missile's template";

    Zol_fix_magic_tint = 1;
    zol_set_tint(3);
    EXPECT_EQ(Tmap_tint_fix, 1);
    // Returns the tint that was set before, and the end call needs that value to put it back.
    int prev = zol_object_tint_begin(&o);
    EXPECT_EQ(prev, 3);
    EXPECT_EQ(zol_get_tint(), MAGIC_TINT);
    EXPECT_EQ(G3_gpu_tint, MAGIC_TINT);
    zol_object_tint_end(prev);
    EXPECT_EQ(zol_get_tint(), 3);
    Zol_fix_magic_tint = 0;
    zol_set_tint(0);
    EXPECT_EQ(Tmap_tint_fix, 0);
    zol_object_tint_end(zol_object_tint_begin(&o));
    EXPECT_EQ(zol_get_tint(), MAGIC_TINT) << "the glow carries over without the repair";
    // The tear-down does not reset the repair switch or the tint, so the test does it here.
    Zol_fix_magic_tint = 1;
    zol_set_tint(0);
    Viewer->effects = 0;
}

TEST_F(Inventory, MessagesToThePlayerHaveTheirSpanish)
{
    zol_lang_set(ZOL_LANG_SPANISH);
    for (const char *text : {"You pick up %d gold.", "You pick up %s.", "You cannot carry %s.", "%s gets up again."})
        EXPECT_STRNE(zol_tr_fmt(text), text) << text;
    // The language is global and the pick-up test compares English text, so it has to be set back.
    zol_lang_set(ZOL_LANG_ENGLISH);
}
