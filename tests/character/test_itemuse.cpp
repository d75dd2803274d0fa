// Item use by the misc-use table, the potions' end, the paper doll, the drop
// in front of the player and the rest at rest places.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>

#include "engine/base/settings.h"
#include "engine/base/zrand.h"
#include "engine/character/character.h"
#include "engine/character/chartest.h"
#include "engine/character/charframe.h"
#include "engine/character/derived.h"
#include "engine/character/doll.h"
#include "engine/character/equip.h"
#include "engine/character/firetrap.h"
#include "engine/character/itemuse.h"
#include "engine/character/miscuse.h"
#include "engine/character/rest.h"
#include "engine/creatures/inventory.h"
#include "engine/creatures/levelstart.h"
#include "engine/creatures/objrec.h"
#include "engine/spells/spelleffects.h"
#include "engine/world/gamestate.h"
#include "engine/world/object.h"
#include "engine/world/plotflags.h"
#include "engine/world/segment.h"
#include "tests/support/guards/hud_capture.h"
#include "tests/support/setups/charlog_reader.h"
#include "tests/support/setups/objlayer.h"
#include "tests/support/writers/table_writer.h"

namespace {

// Puts one character with 10 of 20 hit points into a small mine and drives item use, wearing,
// dropping and resting through their public calls. A case lays entries into the global inventory,
// calls the code, then judges it by return value, entry count, globals, character log and HUD
// messages. Since the engine keeps its state in globals, set-up rewrites those the cases share,
// and a case that changes another one puts it back itself. zol_char_use answers 1 when a unit was
// used up and 0 when nothing was, which includes a lost charge.
class ItemUse : public testing::Test {
protected:
    static void SetUpTestSuite() { objlayer_root("tarven-itemuse"); }
    void SetUp() override
    {
        objlayer_begin();
        // The letter picks the item kind these rows serve: 'A' rows back kind 15, 'W' rows kind 5
        // and 'M' rows kind 16 in the calls to give. Changing a row changes what the doll and drop
        // cases expect, as with size 2.5 of misc 61.
        objlayer_tables(character_item_lines({
            {'A', 40, "ring all_use"},
            {'A', 41, "cloak all_use"},
            {'W', 43, "fighter_use attack_type=projectile arrow damage_dice=6 #damage_dice=1"},
            {'W', 40, "fighter_use damage_dice=6 #damage_dice=2"},
            {'M', 60, "plot_item=1"},
            {'M', 61, "size=2.5"},
        }));
        objlayer_mine(3);
        std::memset(&Zol_char, 0, sizeof Zol_char);
        std::memset(Potion, 0, sizeof Potion);
        std::memset(Rest_time, 0, sizeof Rest_time);
        zol_script_clear_gflags();
        Char_options_read = 1;
        Char_script = nullptr;
        Zol_n_inventory = 0;
        Fe_olbrisk_mission = 0;
        Zol_player_dead = 0;
        // With the argument at -1 the setting Zol_hidden_curses decides. The cursed scroll case
        // relies on this when it switches the setting.
        Hidden_curses_arg = -1;
        Zol_hidden_curses = 1;
        Zol_char.valid = 1;
        Zol_char.class1 = 2, Zol_char.class2 = -1, Zol_char.class3 = -1;
        Zol_char.str = Zol_char.dex = Zol_char.con = Zol_char.intel = Zol_char.wis = Zol_char.cha = 10;
        // Copies CHAR_BLOCK_SIZE bytes starting at class1, so it depends on the member order of
        // the struct. It has to follow the class and ability assignments, or the base block would
        // hold zeros for them.
        std::memcpy(Zol_char.base_block, &Zol_char.class1, CHAR_BLOCK_SIZE);
        Zol_char.max_hp = 20;
        // Index -1 means empty. The memset above left index 0, which would name the first
        // inventory entry as held, worn or bound to a key.
        Zol_char.hand = zol_item_ref{0, -1};
        for (zol_item_ref &r : Zol_char.worn)
            r = zol_item_ref{0, -1};
        for (zol_item_ref &r : Zol_char.hot_key)
            r = zol_item_ref{0, -1};
        set_hp(10);
    }
    // Clears the character and inventory before the object layer is taken down, so that no entry
    // or timer reaches the next case.
    void TearDown() override
    {
        std::memset(&Zol_char, 0, sizeof Zol_char);
        std::memset(Potion, 0, sizeof Potion);
        Zol_n_inventory = 0;
        Fe_olbrisk_mission = 0;
        Hidden_curses_arg = -1;
        Zol_hidden_curses = 1;
        objlayer_end();
    }
    // Hit points live in three places: 16.16 fixed point in the player record and in the player's
    // object, and a plain integer in the character. All three are set together so that code
    // reading any of them sees the same value; 10 becomes 655360 in the shields.
    static void set_hp(int v)
    {
        Players[Player_num].shields = v * F1_0;
        ConsoleObject->shields = v * F1_0;
        Zol_char.hp = (int16_t)v;
    }
    // Reads only the player's shields and drops the fraction. A case that cares about the
    // character's own copy must check Zol_char.hp as well.
    static int hp(void) { return Players[Player_num].shields >> 16; }
    // One inventory entry of a misc item (no table row needed).
    static int give(int kind, int id, int count, const char *name = "Thing")
    {
        // Appends at the end and returns the new index, without merging into an equal stack as
        // zol_inventory_add can. Two calls for the same ring therefore give two entries.
        inventory_entry &e = Zol_inventory[Zol_n_inventory];
        std::memset(&e, 0, sizeof e);
        e.kind = (uint8_t)kind, e.id = (uint8_t)id, e.count = (int16_t)count;
        std::snprintf(e.name, sizeof e.name, "%s", name);
        return Zol_n_inventory++;
    }
    // Returns 0 both for an entry past the end and for one that is present with count 0. Where the
    // difference matters, check Zol_n_inventory too.
    static int count_of(int entry) { return entry < Zol_n_inventory ? Zol_inventory[entry].count : 0; }
};

TEST_F(ItemUse, HealingPotionsCapAtTheMaximumAndLogOnlyBelowIt)
{
    // low and high bound the rolled healing, not the points gained. From 19 the log must still
    // name at least 6, although only 1 point fits below 20.
    struct heal_case {
        int id, before, low, high;
    } cases[] = {{75, 10, 6, 27}, {75, 19, 6, 27}, {79, 5, 4, 10}, {75, 20, 0, 0}};
    for (const heal_case &c : cases) {
        // A new reader for each case, so that its counts begin at zero; the full-health case needs
        // this to find no heal line.
        CharLogReader log;
        Zol_n_inventory = 0;
        int e = give(16, c.id, 2, "Potion");
        set_hp(c.before);
        zol_srand(7);
        EXPECT_EQ(zol_char_use(e), 1) << c.id << " " << c.before;
        EXPECT_EQ(count_of(e), 1) << "one potion used up";
        EXPECT_LE(hp(), 20);
        // At the maximum the potion is still used up, but nothing is healed and no line is
        // written, so there is no roll to read.
        if (c.before >= 20) {
            EXPECT_EQ(hp(), 20);
            EXPECT_EQ(log.count_prefix("use: 'Potion', "), 0) << "no heal line at full hit points";
            continue;
        }
        // Stays -1 if no log line matches, which then fails the lower bound below.
        int healed = -1;
        for (const std::string &l : log.lines())
            if (std::sscanf(l.c_str(), "use: 'Potion', %d hit points", &healed) == 1)
                break;
        EXPECT_GE(healed, c.low);
        EXPECT_LE(healed, c.high);
        // The roll is added first and the sum capped: 10 + 6 gives 16, while 19 + 6 gives 20.
        EXPECT_EQ(hp(), std::min(c.before + healed, 20));
        EXPECT_TRUE(log.has("use: 'Potion', " + std::to_string(healed) + " hit points, " + std::to_string(c.before) +
                            " -> " + std::to_string(hp()) + " of 20"));
    }
}

TEST_F(ItemUse, ASecondTougheningRollsTheSystemShock)
{
    CharLogReader log;
    int e = give(16, 88, 2, "Toughening");
    set_hp(20);
    EXPECT_EQ(zol_char_use(e), 1);
    EXPECT_GT(hp(), 20) << "the first adds points above the maximum";
    // The colon matters: the second drink logs "Toughening again:", which this prefix does not
    // match, so the two outcomes are counted apart.
    EXPECT_EQ(log.count_prefix("use: Potion of Toughening: "), 1);
    int before = hp();
    Zol_char.con = 19; // system shock 99: d100 100 alone fails
    EXPECT_EQ(zol_char_use(e), 1);
    EXPECT_EQ(log.count_prefix("use: Potion of Toughening again: system shock d100 "), 1);
    EXPECT_EQ(log.count_prefix("use: Potion of Toughening: "), 1) << "no points added the second time";
    // No seed is set, so either result of the shock roll has to pass: hit points may stay or fall,
    // but not rise.
    EXPECT_LE(hp(), before);
    // The entry disappears with its last unit, so e no longer names anything here. Charged pieces
    // differ and stay at count 0.
    EXPECT_EQ(Zol_n_inventory, 0) << "both used up";
}

TEST_F(ItemUse, TheGemWorksOnceMoreThanTheMissionStepAndStays)
{
    HudCapture hud;
    CharLogReader log;
    int e = give(16, 2, 1, "Gem");
    // The limit is the mission step plus one. Step 1 allows two uses, and the third is refused.
    Fe_olbrisk_mission = 1;
    for (int i = 0; i < 2; i++)
        EXPECT_EQ(zol_char_use(e), 0);
    // Potion[7] counts the uses of the Gem and is no end time. A refusal must not raise it, hence
    // the same check again at the end.
    EXPECT_EQ(Potion[7], 2);
    EXPECT_TRUE(log.has("use: Gem of Curing, use 2"));
    EXPECT_EQ(zol_char_use(e), 0);
    EXPECT_TRUE(log.has("use: Gem of Curing refused, 2 uses, mission 1"));
    EXPECT_EQ(hud.messages.back(), "You cannot use the Gem Of Curing at this time.");
    EXPECT_EQ(Potion[7], 2);
    EXPECT_EQ(count_of(e), 1) << "never used up";
}

TEST_F(ItemUse, ChargedPiecesLoseAChargeAndStayAtZero)
{
    HudCapture hud;
    // For a charged piece the entry's count holds the charges, so this one has a single charge.
    int e = give(16, 19, 1, "Spider Piece");
    // Segment 2 is made the last one, so its visited flag shows that the reveal reached the end of
    // the mine.
    Highest_segment_index = 2;
    std::memset(Automap_visited, 0, sizeof Automap_visited);
    EXPECT_EQ(zol_char_use(e), 0);
    EXPECT_EQ(count_of(e), 0);
    EXPECT_EQ(Automap_visited[2], 1) << "the map is known";
    // Forget the map again; otherwise the flag from the first use would hide whether the empty
    // piece did anything.
    std::memset(Automap_visited, 0, sizeof Automap_visited);
    EXPECT_EQ(zol_char_use(e), 0);
    EXPECT_EQ(hud.messages.back(), "Nothing happens...");
    EXPECT_EQ(Automap_visited[2], 0);
    // count_of alone would also give 0 for a removed entry, so the number of entries proves that
    // the piece is still there.
    ASSERT_EQ(Zol_n_inventory, 1) << "the empty piece stays";
    EXPECT_EQ(count_of(e), 0);
}

TEST_F(ItemUse, TheCursedScrollTellsOnlyWithHiddenCursesOn)
{
    struct curse_case {
        int hidden;
        bool told;
    } cases[] = {{1, true}, {0, false}};
    for (const curse_case &c : cases) {
        HudCapture hud;
        CharLogReader log;
        Zol_n_inventory = 0;
        // Flag 252 is set by a reading that tells of the curse, so it has to be cleared before the
        // second case can expect 0.
        zol_script_clear_gflags();
        Zol_hidden_curses = c.hidden;
        Hidden_curses_arg = -1;
        int e = give(16, 106, 1, "Magic Scroll");
        EXPECT_EQ(zol_char_curse_hidden(16, 106), c.hidden);
        set_hp(10);
        zol_srand(3);
        EXPECT_EQ(zol_char_use(e), 0);
        EXPECT_EQ(count_of(e), 1) << "reading does not use it up";
        EXPECT_EQ(zol_script_gflag(252), c.told ? 1 : 0);
        EXPECT_EQ(std::count(hud.messages.begin(), hud.messages.end(), "The scroll is cursed!"), c.told ? 1 : 0);
        for (const std::string &m : hud.messages) {
            if (!c.told) {
                EXPECT_EQ(m.find("The curse"), std::string::npos) << m;
            }
        }
        ASSERT_FALSE(hud.messages.empty());
        EXPECT_EQ(hud.messages.back(), "You no longer think that reading the scroll was such a good idea...");
        EXPECT_EQ(log.count_prefix("use: Cursed Scroll: spells"), 1);
        // The total is one spells line, one hit points line and however many map and ability lines
        // the roll produced. With one map line and two ability lines it is 5; a line of another
        // sort would break the sum.
        EXPECT_EQ(log.count_prefix("use: Cursed Scroll: "), 1 + log.count_prefix("use: Cursed Scroll: the map") +
                                                                log.count_prefix("use: Cursed Scroll: ability") + 1)
            << "spells, map, abilities and the hit points line";
        // Starting from 10, this only rules out a gain.
        EXPECT_LT(hp(), 11);
        // A second reading curses again (the flag is already set).
        zol_char_use(e);
        EXPECT_EQ(log.count_prefix("use: Cursed Scroll: spells"), 2);
    }
}

TEST_F(ItemUse, DragonsBloodLastsAtMostTheFirstClassLevelInMinutes)
{
    struct dragon_case {
        int level1;
    } cases[] = {{0}, {3}};
    // Level 0 leaves a limit of one minute, so the result must be exactly 1; level 3 allows 1 to
    // 4. Six seeds vary the roll within that range.
    for (const dragon_case &c : cases)
        for (uint32_t seed = 1; seed <= 6; seed++) {
            std::memset(Potion, 0, sizeof Potion);
            Zol_n_inventory = 0;
            Zol_char.level1 = (int16_t)c.level1;
            // Strength is put back for each seed, so that an earlier drink cannot carry over into
            // the next round.
            Zol_char.str = 10;
            int e = give(16, 74, 1, "Dragon's Blood");
            // Potion[2] holds an end time on the game clock. With the clock at zero it equals the
            // duration and can be divided into minutes directly.
            GameTime = 0;
            zol_srand(seed);
            EXPECT_EQ(zol_char_use(e), 1);
            int minutes = (int)(Potion[2] / (60 * F1_0));
            EXPECT_GE(minutes, 1);
            EXPECT_LE(minutes, zol_char_dragon_minutes());
            EXPECT_EQ(zol_char_dragon_minutes(), c.level1 + 1);
            EXPECT_EQ(Potion[2] % (60 * F1_0), 0);
        }
}

TEST_F(ItemUse, ForcedPotionEndLogsOnlyWhatRan)
{
    CharLogReader log;
    zol_char_potions_end(1);
    EXPECT_EQ(log.count_prefix("potion: "), 0) << "nothing ran";
    int e = give(16, 86, 1, "Luck");
    GameTime = F1_0;
    EXPECT_EQ(zol_char_use(e), 1);
    // A nonzero slot means the effect is running, and script flag 77 goes on and off with it.
    EXPECT_NE(Potion[4], 0);
    EXPECT_EQ(zol_script_gflag(77), 1);
    // Argument 0 ends only what has run out, while 1 ends what is still running too. The same
    // potion must survive the first call and fall to the second.
    zol_char_potions_end(0);
    EXPECT_EQ(log.count_prefix("potion: "), 0) << "an hour left";
    zol_char_potions_end(1);
    EXPECT_TRUE(log.has("potion: a potion effect ends (force)"));
    EXPECT_EQ(Potion[4], 0);
    EXPECT_EQ(zol_script_gflag(77), 0);
}

TEST_F(ItemUse, ARefusedOrUnknownUseUsesNothingUp)
{
    CharLogReader log;
    int e = give(16, 30, 3, "Pebble");
    EXPECT_EQ(zol_char_use(e), 0);
    EXPECT_TRUE(log.has("use: 'Pebble' (misc 30) has no use"));
    EXPECT_EQ(count_of(e), 3);
    Zol_player_dead = 1;
    // Misc 75 would heal at 10 hit points, so only the dead flag can explain this refusal.
    int p = give(16, 75, 1, "Potion");
    EXPECT_EQ(zol_char_use(p), 0);
    EXPECT_EQ(count_of(p), 1);
    Zol_player_dead = 0;
    // Both ends of the index range: one below the first entry and one past the last.
    EXPECT_EQ(zol_char_use(-1), 0);
    EXPECT_EQ(zol_char_use(Zol_n_inventory), 0);
}

TEST_F(ItemUse, TheDollTriesTheMaskBitsInItsOrder)
{
    // Bits 1 to 6 go to the slot of the same number, bits 7 to 10 to one slot higher because rings
    // take both 6 and 7, and bit 11 to slot 0. Bit 0 alone has no slot. In 0x804 bit 2 wins over
    // bit 11, giving slot 2.
    struct slot_case {
        uint32_t mask;
        int slot;
    } cases[] = {{0x1, -1},  {0x2, 1},    {0x4, 2},    {0x8, 3},   {0x10, 4},  {0x20, 5}, {0x40, 6}, {0x80, 8},
                 {0x100, 9}, {0x200, 10}, {0x400, 11}, {0x800, 0}, {0x804, 2}, {0x41, 6}, {0x0, -1}};
    for (const slot_case &c : cases)
        EXPECT_EQ(zol_char_doll_slot(c.mask), c.slot) << std::hex << c.mask;
    // Index 0 is a real entry, so slot 6 now counts as taken.
    Zol_char.worn[6] = zol_item_ref{0, 0};
    EXPECT_EQ(zol_char_doll_slot(0x40), 7) << "the second ring";
}

TEST_F(ItemUse, TheDollWearsRingsBindsWeaponsAndRefusesArrowsWithoutABow)
{
    CharLogReader log;
    int r1 = give(15, 40, 1, "Ring"), r2 = give(15, 40, 1, "Ring");
    EXPECT_EQ(zol_char_put_on_doll(r1), 1);
    EXPECT_EQ(zol_char_put_on_doll(r2), 1);
    EXPECT_EQ(Zol_char.worn[6].index, r1);
    EXPECT_EQ(Zol_char.worn[7].index, r2);
    // Row 43 is a projectile of type arrow and no launcher is at hand. The call still returns 1,
    // so the unchanged keys and the log line show the refusal, not the return value.
    int arrow = give(5, 43, 10, "Arrow");
    EXPECT_EQ(zol_char_put_on_doll(arrow), 1);
    for (const zol_item_ref &k : Zol_char.hot_key)
        EXPECT_LT(k.index, 0) << "no hot key changes";
    EXPECT_TRUE(log.has("hot key 0 refused: paper doll: no launcher (sound 3000)"));
    int sword = give(5, 40, 1, "Sword");
    // Fills every key with a valid entry, so there is no free one and the code must choose which
    // to replace.
    for (int k = 0; k < CHAR_HOT_KEYS; k++)
        Zol_char.hot_key[k] = zol_item_ref{0, (int8_t)r1};
    Last_hot_key = 4;
    EXPECT_EQ(zol_char_put_on_doll(sword), 1);
    EXPECT_EQ(Zol_char.hot_key[4].index, sword) << "all taken: the key used last";
    // A second try must not bind the sword to another key. Only this case returns 0; even the
    // index 99, which names no entry, gives 1.
    EXPECT_EQ(zol_char_put_on_doll(sword), 0) << "already on a key";
    EXPECT_EQ(zol_char_put_on_doll(99), 1);
}

TEST_F(ItemUse, ADropLandsOnTheFloorAheadAndKeepsWhatAStackCannotCarry)
{
    CharLogReader log;
    object *p = ConsoleObject;
    // The identity matrix makes the player look along +z, which is why a larger z below means in
    // front.
    p->orientation = fix_matrix{{F1_0, 0, 0}, {0, F1_0, 0}, {0, 0, F1_0}};
    int e = give(16, 61, 150, "Pebbles");
    int n = zol_char_drop(e);
    ASSERT_GE(n, 0);
    object *o = &Objects[n];
    // One dropped object carries at most 127 units, so 150 leaves 23 in the entry.
    EXPECT_EQ(o->item_count, 127);
    EXPECT_EQ(count_of(e), 23) << "the rest of the stack stays";
    EXPECT_EQ(o->size, (fix)(2.5 * 65536));
    EXPECT_GT(o->pos.z, p->pos.z) << "in front of the player";
    // The floor lies at y = -10 and the item is lifted by its own size of 2.5, so it rests at
    // about -7.5.
    EXPECT_NEAR(o->pos.y / 65536.0, -10 + 2.5, 0.05) << "on the floor, raised by its size";
    EXPECT_EQ(o->lifeleft, 0x3fffffff);
    EXPECT_TRUE(log.has("drop: entry 0 'Pebbles' count 127, object " + std::to_string(n) + " in segment " +
                        std::to_string(o->segnum)));

    HudCapture hud;
    // The remaining pebbles still hold entry 0, so the plot item becomes entry 1, as the log line
    // says.
    int plot = give(16, 60, 1, "Plot");
    EXPECT_EQ(zol_char_drop(plot), -1);
    EXPECT_TRUE(log.has("drop: entry 1 'Plot' is a plot item (0xB611C)"));
    EXPECT_EQ(hud.messages.back(), "You can't drop that.");
    EXPECT_EQ(count_of(plot), 1);

    // Pretends that the object list is full without creating the objects. The true index must
    // return before anything walks the list, and the failed drop must leave the 23 pebbles alone.
    int saved = Highest_object_index;
    Highest_object_index = 700;
    EXPECT_EQ(zol_char_drop(e), -1) << "a full object list";
    Highest_object_index = saved;
    EXPECT_EQ(count_of(e), 23);
}

TEST_F(ItemUse, RestOncePerSegmentInThreeHundredSeconds)
{
    HudCapture hud;
    CharLogReader log;
    object *p = ConsoleObject;
    Segments[0].special = 0;
    EXPECT_EQ(zol_char_rest(), 0) << "not a rest place";
    EXPECT_TRUE(log.has("rest: not here (segment 0, special 0)"));
    Segments[0].special = 2;
    // Specials 2 and 6 both count as rest places, while 0 does not.
    Segments[1].special = 6;
    GameTime = 10 * F1_0;
    set_hp(5);
    EXPECT_EQ(zol_char_rest(), 1);
    EXPECT_TRUE(log.has("rest: segment 0, hit points 5 -> 20"));
    EXPECT_EQ(hp(), 20);
    // Resting has to raise the character's own copy along with the shields.
    EXPECT_EQ(Zol_char.hp, 20);
    EXPECT_EQ(hud.messages.back(), "You feel refreshed");
    EXPECT_EQ(zol_char_rest_ready(0), 0);
    // The rest was taken at 10 s, so this is 309 s and still too early. The 2 s added further down
    // make it 311 s, or 301 s after the rest, and segment 0 is ready again.
    GameTime += 299 * F1_0;
    EXPECT_EQ(zol_char_rest(), 0) << "within 300 s";
    EXPECT_EQ(hud.messages.back(), "You can not rest here");
    EXPECT_TRUE(log.has("rest: not here (segment 0, special 2)"));
    // Another rest place at once, at full hit points.
    p->segnum = 1;
    // The waiting time is kept for each segment, so a rest in segment 0 does not block segment 1.
    // Full hit points do not prevent a rest either.
    EXPECT_EQ(zol_char_rest(), 1);
    EXPECT_TRUE(log.has("rest: segment 1, hit points 20 -> 20"));
    p->segnum = 0;
    GameTime += 2 * F1_0;
    EXPECT_EQ(zol_char_rest_ready(0), 1);
    EXPECT_EQ(zol_char_rest(), 1);
    // Segment numbers below zero or far too high must be answered with 0.
    for (int s : {-1, 900, 5000})
        EXPECT_EQ(zol_char_rest_ready(s), 0) << s;
}

TEST_F(ItemUse, RestEndsPotionsAndChillButKeepsWornEffects)
{
    CharLogReader log;
    object *p = ConsoleObject;
    // Three rest places, one for each rest below. The clock stands still here, so a second rest in
    // the same segment would be refused.
    Segments[0].special = Segments[1].special = Segments[2].special = 2;
    GameTime = F1_0;
    // Slot 3 holds an end time 99 s ahead, slot 15 a small count. Resting must clear both kinds.
    Potion[3] = 100 * F1_0;
    Potion[15] = 2;
    zol_spell_set_effect(p, 1u << 13, 100 * F1_0, 0, 0);
    EXPECT_EQ(zol_char_rest(), 1);
    EXPECT_EQ(Potion[3], 0);
    EXPECT_EQ(Potion[15], 0);
    EXPECT_TRUE(log.has("Chill Touch: a point of strength returns, 0 lost"));
    EXPECT_EQ(p->effects & (1u << 13), 0u) << "Haste ends";
    // The worn bit 5 gives effect 12 (Free Action): it survives.
    p->segnum = 1;
    Worn_bits = 1u << 5;
    zol_spell_set_effect(p, 1u << 12, 100 * F1_0, 0, 0);
    EXPECT_EQ(zol_char_rest(), 1);
    EXPECT_NE(p->effects & (1u << 12), 0u) << "the worn effect survives";
    // Set-up does not touch Worn_bits, so it has to be cleared here or later cases would wear the
    // effect.
    Worn_bits = 0;
    // Without the repair effects and potions keep running.
    Zol_fix_rest_effects = 0;
    p->segnum = 2;
    Potion[3] = 100 * F1_0;
    zol_spell_set_effect(p, 1u << 13, 100 * F1_0, 0, 0);
    set_hp(3);
    EXPECT_EQ(zol_char_rest(), 1);
    EXPECT_NE(Potion[3], 0);
    EXPECT_NE(p->effects & (1u << 13), 0u);
    // Healing does not depend on the switch; only the ending of effects and potions does.
    EXPECT_EQ(hp(), 20);
    // Set-up does not restore this switch either, so it must go back on before the case ends.
    Zol_fix_rest_effects = 1;
}

TEST_F(ItemUse, TheFireTrapActsOnlyForObject41OfLevelOne)
{
    CharLogReader log;
    HudCapture hud;
    // Objects are added until number 41 exists, because the trap goes by the position in the
    // object list.
    while (Highest_object_index < 41)
        objlayer_object(OBJ_CNTRLCEN, 0, objlayer_v(0, 0, 30), CT_NONE, MT_NONE, RT_NONE);
    object *piece = &Objects[41];
    object *other = &Objects[40];
    // Level and object must both match. The first two cases each get one of them wrong, and the
    // third has both right.
    struct trap_case {
        int level;
        object *o;
        bool fires;
    } cases[] = {{2, piece, false}, {1, other, false}, {1, piece, true}};
    for (const trap_case &c : cases) {
        Current_level_num = c.level;
        // The log runs on through the loop, so each case is judged by the increase.
        int before = log.count_prefix("fire trap: obj 41");
        zol_fire_trap(c.o);
        EXPECT_EQ(log.count_prefix("fire trap: obj 41") - before, c.fires ? 1 : 0) << c.level;
    }
    EXPECT_EQ(std::count(hud.messages.begin(), hud.messages.end(), "You set off a fire trap!!!"), 1);
    EXPECT_EQ(log.count_prefix("fire trap: light object "), 1);
    Current_level_num = 1;
}

TEST_F(ItemUse, TheSpiderSweepWalksTheObjectListAndTheTourGivesTheViewBack)
{
    CharLogReader log;
    object *p = ConsoleObject;
    // None of these objects is a creature, which leaves the second tour below with nothing to
    // show.
    for (int i = 0; i < 3; i++)
        objlayer_object(OBJ_CNTRLCEN, 0, objlayer_v(0, 0, 30), CT_NONE, MT_NONE, RT_NONE);
    // The command reads its argument as decimal: 20 is piece 0x14.
    zol_char_test_command("spider", "20"); // the test command's start
    EXPECT_EQ(Tour_piece, 0x14);
    // Tour_piece is nonzero while a power runs. Starting another one meanwhile must leave it
    // unchanged.
    zol_spider_tour_start(0x17);
    EXPECT_EQ(Tour_piece, 0x14) << "one power at a time";
    int steps = 0;
    // The limit of 100 turns a sweep that never ends into a failed count instead of a hang.
    while (Tour_piece && steps < 100) {
        zol_spider_frame();
        steps++;
    }
    EXPECT_EQ(steps, Highest_object_index + 1) << "one object a step, then the end";
    EXPECT_TRUE(log.has("use: Spider Piece 0x14 ends"));

    // The tour hides the player's object by changing its render type. The old value is kept to
    // check that the end restores it along with Viewer.
    uint8_t rt = p->render_type;
    zol_spider_tour_start(0x17);
    EXPECT_EQ(p->render_type, RT_NONE);
    for (int i = 0; i < 5 && Tour_piece; i++)
        zol_spider_frame();
    EXPECT_EQ(Tour_piece, 0) << "no creature to view";
    EXPECT_EQ(Viewer, p);
    EXPECT_EQ(p->render_type, rt);
    EXPECT_TRUE(log.has("use: Spider Piece 0x17 ends"));
}

TEST_F(ItemUse, EveryRowOfTheTableUsesUpWhatItShould)
{
    for (const misc_use &r : Misc_use) {
        Zol_n_inventory = 0;
        // Left-over state would change later rows: a running Toughening makes the next one roll a
        // shock, and a running tour blocks the next piece.
        std::memset(Potion, 0, sizeof Potion);
        Tour_piece = 0;
        set_hp(10);
        // Two units, so that the entry outlives one use whatever the row does, and the remaining
        // count tells 1 from 2.
        int e = give(16, r.id, 2, "Item");
        bool charged = r.id >= 18 && r.id <= 26 && r.id != 21;
        // 80 and 84 name no class in their rows: refused.
        bool stays = r.id == 2 || r.id == 101 || r.id == 102 || r.id == 106 || r.id == 127 || r.id == 80 || r.id == 84;
        int used = zol_char_use(e);
        ASSERT_GE(Zol_n_inventory, 1) << r.id;
        // The condition reads as (charged or stays) ? 0 : 1, so a lost charge is not reported as a
        // used unit.
        EXPECT_EQ(used, charged || stays ? 0 : 1) << r.id;
        EXPECT_EQ(count_of(e), stays ? 2 : 1) << r.id << (charged ? ": a charge" : ": a unit");
    }
    Tour_piece = 0;
}

// Each misc id of the table, given through the inventory from its fixture
// row, is used as its kind says: a potion goes (one of a stack), a charged
// piece loses a charge and stays, the Gem, the Orb and the scrolls stay;
// 80 and 84 name no class and are refused while the class check is on.
TEST_F(ItemUse, EachUseIdsRowIsUsedAsItsKindSays)
{
    // REFUSED and STAYS look the same after a use: result 0 and an unchanged count. They differ in
    // stacking, since the refused potions stack like the others.
    enum { GONE, CHARGE, STAYS, REFUSED };
    struct {
        int id, kind, how;
    } cases[] = {
        {2, 11, STAYS},   {18, 14, CHARGE}, {19, 17, CHARGE}, {20, 18, CHARGE}, {22, 19, CHARGE}, {23, 20, CHARGE},
        {24, 21, CHARGE}, {25, 16, CHARGE}, {26, 22, CHARGE}, {72, 2, GONE},    {73, 8, GONE},    {74, 3, GONE},
        {75, 1, GONE},    {76, 6, GONE},    {77, 7, GONE},    {78, 6, GONE},    {79, 1, GONE},    {80, 4, REFUSED},
        {81, 5, GONE},    {82, 6, GONE},    {83, 6, GONE},    {84, 6, REFUSED}, {85, 7, GONE},    {86, 9, GONE},
        {87, 6, GONE},    {88, 10, GONE},   {101, 15, STAYS}, {102, 12, STAYS}, {106, 13, STAYS}, {127, 12, STAYS},
    };
    // Ties this list to the table's size, so a row added there must get its expected kind and
    // outcome here.
    ASSERT_EQ(sizeof cases / sizeof cases[0], (size_t)N_MISC_USE);
    for (const auto &c : cases) {
        SCOPED_TRACE(c.id);
        const misc_use *r = zol_char_misc_use(c.id);
        ASSERT_NE(r, nullptr);
        EXPECT_EQ(r->kind, c.kind);
        Zol_n_inventory = 0;
        std::memset(Potion, 0, sizeof Potion);
        Tour_piece = 0;
        set_hp(10);
        // Two of a potion make one stack; a piece comes with two charges.
        int e = zol_inventory_add(16, c.id, c.how == CHARGE ? 2 : 1);
        ASSERT_EQ(e, 0);
        // Potions and the scroll of texts stack; the rest take an entry each.
        bool stacks = c.how == GONE || c.how == REFUSED || c.id == 102;
        if (c.how != CHARGE) {
            EXPECT_EQ(zol_inventory_add(16, c.id, 1), stacks ? 0 : 1);
        }
        // Taken after the second add: a potion goes from 2 to 1 and a piece from 2 charges to 1.
        // The entry therefore remains in either case, and the number of entries must not change.
        int before = count_of(e), entries = Zol_n_inventory;
        int used = zol_char_use(e);
        EXPECT_EQ(used, c.how == GONE ? 1 : 0);
        EXPECT_EQ(Zol_n_inventory, entries);
        EXPECT_EQ(count_of(e), c.how == GONE || c.how == CHARGE ? before - 1 : before);
    }
    // Without the class check 80 and 84 are drunk like the others.
    Zol_fix_potion_class = 0;
    for (int id : {80, 84}) {
        Zol_n_inventory = 0;
        std::memset(Potion, 0, sizeof Potion);
        int e = zol_inventory_add(16, id, 2);
        EXPECT_EQ(zol_char_use(e), 1) << id;
        EXPECT_EQ(count_of(e), 1) << id;
    }
    // The class check is a global that set-up leaves alone, so it must be switched on again for
    // later cases.
    Zol_fix_potion_class = 1;
    Tour_piece = 0;
}

TEST_F(ItemUse, Weapon13RefusesToBeDroppedByALowIntelligence)
{
    CharLogReader log;
    int e = give(5, 13, 1, "Weapon 13");
    // A d18 gives at least 1, which is above an intelligence of 0, so the weapon refuses on any
    // roll and no seed is needed.
    Zol_char.intel = 0;
    EXPECT_EQ(zol_char_drop(e), -1);
    EXPECT_EQ(log.count_prefix("drop: weapon 13 refuses, d18 "), 1);
    EXPECT_EQ(zol_script_gflag(138), 1);
    EXPECT_EQ(zol_script_gflag(144), 1);
    EXPECT_EQ(count_of(e), 1);
}

} // namespace
