// Character creation's rules: the race and class tables, the dice, the
// bonus caps and percentile steps, the picks of the ability screen, the
// ability check and the record built from the choices.
#include <gtest/gtest.h>

#include <cstring>
#include <set>
#include <string>
#include <vector>

#include "engine/base/datafiles.h"
#include "engine/base/zrand.h"
#include "engine/character/character.h"
#include "engine/character/charsave.h"
#include "engine/creatures/inventory.h"
#include "engine/data/bmread.h"
#include "engine/data/tblrpg.h"
#include "engine/frontend/chargen.h"
#include "engine/frontend/feentry.h"
#include "engine/world/gamestate.h"
#include "tests/support/guards/log_capture.h"

namespace {

// Codes 0 to 5 are the races of the creation screen, in the order of Race_combos, and a mask may
// hold several classes at once. Asking about an impossible mask must give a plain no: 0, no class
// at all, and 16, one past the highest mask the profile loop further down tries, are both refused.
TEST(Creation, RaceCombosComeFromTheMaskLists)
{
    const uint16_t expected[6] = {139, 2495, 191, 191, 391, 135};
    for (int r = 0; r < 6; r++)
        EXPECT_EQ(Race_combos[r], expected[r]) << r;
    struct {
        int race, mask;
        bool allowed;
    } cases[] = {
        {0, CG_FIGHTER | CG_MAGE, false}, // a human takes one class
        {0, CG_MAGE, true},
        {1, CG_MAGE | CG_CLERIC, true}, // a half-elf mage/cleric
        {4, CG_MAGE, false},            // no dwarven mage
        {4, CG_FIGHTER | CG_CLERIC, true},
        {5, CG_FIGHTER | CG_THIEF, true},
        {2, 0, false},
        {2, 16, false},
    };
    for (const auto &c : cases)
        EXPECT_EQ(fe_cg_mask_allowed(c.race, c.mask) != 0, c.allowed) << c.race << " " << c.mask;
}

// fe_cg_class_toggle returns 0 when it changes the mask and help text 717 when the result would
// not be allowed for the race. It judges the mask after the toggle, so taking a class off can be
// refused as well as adding one.
TEST(Creation, ClassTogglesFollowTheRace)
{
    fe_cg_reset();
    Fe_cg.race = 0;
    EXPECT_EQ(fe_cg_class_toggle(0), 0);
    EXPECT_EQ(Fe_cg.class_mask, CG_FIGHTER);
    EXPECT_EQ(fe_cg_class_toggle(2), 717); // a second class for a human
    Fe_cg.race = 1;
    Fe_cg.class_mask = CG_MAGE | CG_CLERIC;
    EXPECT_EQ(fe_cg_class_toggle(0), 717); // three classes
    // This also proves the refusal above left the mask alone: had fighter been added, removing the
    // cleric would leave fighter/mage instead of mage.
    EXPECT_EQ(fe_cg_class_toggle(3), 0);
    EXPECT_EQ(Fe_cg.class_mask, CG_MAGE);
    Fe_cg.race = 4;
    Fe_cg.class_mask = CG_FIGHTER | CG_CLERIC;
    EXPECT_EQ(fe_cg_class_toggle(0), 0); // a cleric alone stays allowed
    Fe_cg.class_mask = CG_FIGHTER | CG_THIEF;
    // Cleared by hand so that only a toggle that succeeds can set it again. The refused third
    // class must leave it at 0, while dropping the thief sets it to 1.
    Fe_cg.slots_stale = 0;
    EXPECT_EQ(fe_cg_class_toggle(3), 717);
    EXPECT_EQ(Fe_cg.slots_stale, 0);
    EXPECT_EQ(fe_cg_class_toggle(1), 0);
    EXPECT_EQ(Fe_cg.slots_stale, 1);
}

TEST(Creation, DiceShowTwoToSixAndARollRepeatsAfterTheSameSeed)
{
    fe_cg_reset();
    // A fixed seed makes the 600 throws the same on each run, so the check that all five faces
    // turn up cannot fail by chance. The first 20 throws are kept for the replay.
    zol_srand(11);
    std::vector<int> first;
    std::set<int> faces;
    for (int i = 0; i < 600; i++) {
        int d = fe_cg_die();
        faces.insert(d);
        if (i < 20)
            first.push_back(d);
    }
    EXPECT_EQ(faces, (std::set<int>{2, 3, 4, 5, 6}));
    zol_srand(11);
    for (int d : first)
        EXPECT_EQ(fe_cg_die(), d);

    zol_srand(5);
    fe_cg_roll();
    int a[6];
    std::memcpy(a, Fe_cg.src, sizeof a);
    EXPECT_EQ(Fe_cg.bonus_box, 7);
    // With faces of 2 to 6, a total of three dice lies between 3 * 2 = 6 and 3 * 6 = 18.
    for (int v : a) {
        EXPECT_GE(v, 6);
        EXPECT_LE(v, 18);
    }
    zol_srand(5);
    fe_cg_roll();
    EXPECT_EQ(0, std::memcmp(a, Fe_cg.src, sizeof a));
    Fe_cg.race = 5;
    fe_cg_roll();
    EXPECT_EQ(Fe_cg.percentile, 1) << "a halfling's percentile";

    // Unrepaired, the Luck timer of the character gives a die its six.
    Zol_fix_creation_luck = 0;
    // The timer stands at 100 with the clock at 1, so it is still running. One die uses it up: the
    // throw is 6 and the timer drops to 0.
    Potion[4] = 100;
    GameTime = 1;
    EXPECT_EQ(fe_cg_die(), 6);
    EXPECT_EQ(Potion[4], 0);
    Zol_fix_creation_luck = 1;
    // The timer is running again, but with the repair on, the die must equal the first throw after
    // seed 11, so Luck neither changes the result nor takes a draw of its own.
    Potion[4] = 100;
    zol_srand(11);
    EXPECT_EQ(fe_cg_die(), first[0]);
    Potion[4] = 0;
    GameTime = 0;
}

// A cap is the number of points a row can still use, and fe_cg_final ignores points beyond it. A
// fighter's steps past 18 are worth 10 each and end at 00, stored as 0. For a human's 17, one
// point reaches 18/01, nine more reach 18/91 and a tenth gives 00, hence 1 + 10 = 11. From 18/45
// it takes five steps to 95 and a sixth to 00. The halfling gets no steps even as a fighter: 16 -
// 1 = 15 leaves 3 points, and the other 4 of the 7 are ignored.
TEST(Creation, FighterStrengthTurnsExtraPointsIntoPercentileSteps)
{
    struct {
        int race, mask, value, percentile, points;
        int cap, final_, final_percentile;
    } cases[] = {
        {0, CG_FIGHTER, 17, 45, 3, 11, 18, 21}, // 17 + 1 = 18, then two steps from 1
        {0, CG_FIGHTER, 18, 45, 3, 6, 18, 75},  // three steps from 45
        {0, CG_FIGHTER, 18, 95, 3, 1, 18, 0},   // 95 -> 00, no step after it
        {0, CG_FIGHTER, 18, 0, 2, 0, 18, 0},    // 18/00 takes no point
        {0, CG_FIGHTER, 10, 45, 7, 18, 17, 1},  // below 18: percentile 1
        {0, CG_MAGE, 17, 45, 3, 1, 18, 1},      // no percentile without a fighter
        {5, CG_FIGHTER, 16, 45, 7, 3, 18, 1},   // a halfling: 16 - 1 + 3
    };
    for (const auto &c : cases) {
        fe_cg_reset();
        Fe_cg.race = c.race;
        Fe_cg.class_mask = c.mask;
        Fe_cg.percentile = c.percentile;
        EXPECT_EQ(fe_cg_cap(CG_STR, c.value), c.cap) << c.value << "/" << c.percentile;
        // Starts at a value no case expects, so a percentile that was never written shows up as a
        // failure.
        int p = -1;
        EXPECT_EQ(fe_cg_final(CG_STR, c.value, c.points, &p), c.final_) << c.value << "/" << c.percentile;
        EXPECT_EQ(p, c.final_percentile) << c.value << "/" << c.percentile;
    }
    // Other rows reach 18, or 18 plus a positive adjustment.
    fe_cg_reset();
    Fe_cg.race = 2;
    // DEX has +1 for this race: 15 + 1 + 3 = 19. CON has -1: 15 - 1 + 4 = 18, so a negative
    // adjustment costs extra points but does not lower the limit. A caller that has no use for the
    // percentile may pass null.
    EXPECT_EQ(fe_cg_cap(CG_DEX, 15), 3);
    EXPECT_EQ(fe_cg_final(CG_DEX, 15, 7, nullptr), 19);
    EXPECT_EQ(fe_cg_cap(CG_CON, 15), 4);
    EXPECT_EQ(fe_cg_final(CG_CON, 15, 7, nullptr), 18);
}

// The 17 takes one of its three points to reach 18, leaving two steps. Counted from 1 they give
// 21. With the repair off, the stored percentile counts them from the rolled 45 instead, 45 + 20 =
// 65, while the final one stays 21; the two fields must therefore be checked separately.
TEST(Creation, UnrepairedPercentileCountsFromTheRolledValue)
{
    fe_cg_reset();
    Fe_cg.class_mask = CG_FIGHTER;
    Fe_cg.percentile = 45;
    for (int r = 0; r < 6; r++)
        Fe_cg.row_value[r] = 12;
    Fe_cg.row_value[CG_STR] = 17;
    Fe_cg.row_bonus[CG_STR] = 3;
    fe_cg_finish_abilities();
    EXPECT_EQ(Fe_cg.final_percentile, 21);
    EXPECT_EQ(Fe_cg.stored_percentile, 21);
    Zol_fix_chargen_percentile = 0;
    fe_cg_finish_abilities();
    EXPECT_EQ(Fe_cg.final_percentile, 21);
    EXPECT_EQ(Fe_cg.stored_percentile, 65);
    Zol_fix_chargen_percentile = 1;
}

// The first argument of fe_cg_pick is a place on the screen: 0 to 5 are the rolled slots, 6 to 11
// the ability rows and 12 the bonus box. The second is 1 for the right button. A return of 0 means
// the pick was carried out, other numbers are help texts. The steps build on one another, so one
// that is moved or removed changes what the later ones find.
TEST(Creation, DroppingAValueOnAFilledRowSwapsAndCarriesThePoints)
{
    fe_cg_reset();
    Fe_cg.class_mask = CG_MAGE;
    Fe_cg.generated = 1;
    Fe_cg.bonus_box = 7;
    int src[6] = {10, 15, 12, 9, 8, 14};
    std::memcpy(Fe_cg.src, src, sizeof src);
    EXPECT_EQ(fe_cg_pick(0, 0), 0); // take 10
    EXPECT_EQ(fe_cg_pick(6, 0), 0); // onto STR
    EXPECT_EQ(Fe_cg.row_value[0], 10);
    EXPECT_EQ(fe_cg_pick(12, 0), 0); // a point from the box
    EXPECT_EQ(fe_cg_pick(12, 0), 0); // and another
    EXPECT_EQ(Fe_cg.held_bonus, 2);
    EXPECT_EQ(fe_cg_pick(6, 0), 0); // onto STR
    EXPECT_EQ(Fe_cg.row_bonus[0], 2);
    EXPECT_EQ(Fe_cg.bonus_box, 5);
    EXPECT_EQ(fe_cg_pick(1, 0), 0); // take 15
    EXPECT_EQ(fe_cg_pick(6, 0), 0); // onto STR: 10 with its 2 points is held now
    EXPECT_EQ(Fe_cg.row_value[0], 15);
    EXPECT_EQ(Fe_cg.row_bonus[0], 0);
    EXPECT_EQ(Fe_cg.held_value, 10);
    EXPECT_EQ(Fe_cg.held_bonus, 2);
    EXPECT_EQ(fe_cg_pick(7, 0), 0); // onto DEX, which was empty
    EXPECT_EQ(Fe_cg.row_value[1], 10);
    EXPECT_EQ(Fe_cg.row_bonus[1], 2);
    EXPECT_EQ(Fe_cg.holding, 0);

    // Refusals give their help text and put the points back.
    EXPECT_EQ(fe_cg_pick(2, 0), 0); // take 12
    // A held value cannot be combined with a point from the box. Unlike the two refusals below,
    // this one keeps the value in hand, which the next pick puts back.
    EXPECT_EQ(fe_cg_pick(12, 0), 725);
    EXPECT_EQ(fe_cg_pick(2, 0), 0); // back into its slot
    EXPECT_EQ(Fe_cg.src[2], 12);
    EXPECT_EQ(fe_cg_pick(12, 0), 0);
    // Place 9 is row 9 - 6 = 3, which has no value yet, so points cannot rest there. The point
    // taken just before goes home and the box is at 5 again.
    EXPECT_EQ(fe_cg_pick(9, 0), 724); // an empty row
    EXPECT_EQ(Fe_cg.bonus_box, 5);
    EXPECT_EQ(fe_cg_pick(12, 0), 0);
    EXPECT_EQ(fe_cg_pick(3, 0), 723); // a slot
    EXPECT_EQ(Fe_cg.holding, 0);
    EXPECT_EQ(fe_cg_pick(6, 1), 0); // the right button on a row without points: value and points
    EXPECT_EQ(Fe_cg.held_value, 15);
    EXPECT_EQ(fe_cg_pick(6, 0), 0);
    EXPECT_EQ(fe_cg_pick(7, 1), 0); // the right button takes the points alone
    EXPECT_EQ(Fe_cg.held_value, 0);
    EXPECT_EQ(Fe_cg.held_bonus, 2);
    EXPECT_EQ(Fe_cg.row_value[1], 10);
    // The box is emptied while 2 points are still in hand, so the 2 found in it afterwards can
    // only be the held ones, returned by finishing the screen.
    Fe_cg.bonus_box = 0;
    fe_cg_finish_abilities();
    EXPECT_EQ(Fe_cg.bonus_box, 2);
    EXPECT_EQ(fe_cg_pick(12, 0), 0);
    Fe_cg.bonus_box = 0;
    // Nothing may be in hand here, or the pick on the empty box would be read as putting points
    // back rather than as taking one.
    Fe_cg.holding = Fe_cg.held_bonus = 0;
    EXPECT_EQ(fe_cg_pick(12, 0), 722);
}

// The check returns 718 while rows are still empty, 719 for a row outside its bounds and 0 when
// all pass. Bounds apply to the value after the race's adjustment: a dwarf's CON of 10 counts as
// 11 and passes, 9 counts as 10 and fails.
TEST(Creation, AbilityCheckNamesTheFirstRowOutOfBounds)
{
    fe_cg_reset();
    char msg[256];
    Fe_cg.race = 4;
    Fe_cg.class_mask = CG_CLERIC;
    EXPECT_EQ(fe_cg_check(msg, sizeof msg), 718);
    int rows[6] = {12, 12, 12, 12, 8, 12}; // WIS 8 for a cleric
    std::memcpy(Fe_cg.row_value, rows, sizeof rows);
    EXPECT_EQ(fe_cg_check(msg, sizeof msg), 719);
    Fe_cg.row_value[CG_WIS] = 9;
    EXPECT_EQ(fe_cg_check(msg, sizeof msg), 0);
    Fe_cg.row_value[CG_CON] = 10; // +1: 11 is a dwarf's minimum
    EXPECT_EQ(fe_cg_check(msg, sizeof msg), 0);
    Fe_cg.row_value[CG_CON] = 9;
    EXPECT_EQ(fe_cg_check(msg, sizeof msg), 719);
    Fe_cg.row_value[CG_CON] = 12;
    Fe_cg.row_value[CG_CHA] = 18; // -1: 17, the maximum
    EXPECT_EQ(fe_cg_check(msg, sizeof msg), 0);
    // DEX has no negative adjustment to bring an 18 down to 17 as CHA did, so the same number
    // fails here.
    Fe_cg.row_value[CG_DEX] = 18;
    EXPECT_EQ(fe_cg_check(msg, sizeof msg), 719);

    // Every quick character's profile passes.
    for (int race = 0; race < 6; race++)
        for (int mask = 1; mask <= 15; mask++) {
            if (!fe_cg_mask_allowed(race, mask))
                continue;
            // Each profile starts from a clean state, so no rows or points of the previous race
            // and class can help it pass.
            fe_cg_reset();
            Fe_cg.race = race;
            Fe_cg.chosen = 1;
            Fe_cg.class_mask = mask;
            fe_cg_quick_random();
            EXPECT_EQ(fe_cg_check(msg, sizeof msg), 0) << race << " " << mask << ": " << msg;
        }
}

// The roll depends on race and class, so a change makes it void. The test enters the ability
// screen twice: first with nothing changed since the roll, where the placed value must survive,
// then after a second class was added, where slots, rows, points and the box must all be empty.
TEST(Creation, ARaceOrClassChangeAfterTheRollClearsItOnTheWayIn)
{
    fe_cg_reset();
    Fe_cg.race = 1;
    fe_cg_class_toggle(0);
    zol_srand(3);
    fe_cg_roll();
    fe_cg_pick(0, 0);
    fe_cg_pick(6, 0);
    fe_cg_enter_abilities();
    EXPECT_NE(Fe_cg.row_value[0], 0) << "nothing changed: the values stay";
    EXPECT_EQ(Fe_cg.generated, 1);
    fe_cg_class_toggle(2); // fighter/mage
    fe_cg_enter_abilities();
    EXPECT_EQ(Fe_cg.generated, 0);
    for (int r = 0; r < 6; r++)
        EXPECT_EQ(Fe_cg.src[r] + Fe_cg.row_value[r] + Fe_cg.row_bonus[r], 0);
    EXPECT_EQ(Fe_cg.bonus_box, 0);
}

// The argument of fe_cg_set_alignment is 8 more than the alignment it sets, and the return is 1
// when it was accepted. A thief cannot have alignment 0, so entering the portrait screen with it
// replaces it by 4.
TEST(Creation, ThievesAndAlignments)
{
    fe_cg_reset();
    Fe_cg.class_mask = CG_THIEF;
    EXPECT_EQ(fe_cg_set_alignment(8), 0);
    EXPECT_EQ(fe_cg_set_alignment(9), 1);
    EXPECT_EQ(Fe_cg.alignment, 1);
    Fe_cg.alignment = 0;
    Fe_cg.portrait = 9;
    fe_cg_enter_portrait(5);
    EXPECT_EQ(Fe_cg.alignment, 4);
    EXPECT_EQ(Fe_cg.portrait, 0);
    Fe_cg.class_mask = CG_FIGHTER;
    EXPECT_EQ(fe_cg_set_alignment(8), 1);
    EXPECT_EQ(Fe_cg.alignment, 0);
}

// A character build over the fixture-sized tables.
struct CreationBuild : testing::Test {
    int old_w = 0, old_a = 0, old_m = 0, old_s = 0;
    decltype(Zol_log_sink) old_sink = nullptr;
    void SetUp() override
    {
        old_w = N_weapon_types, old_a = N_armor_types, old_m = N_misc_types, old_s = N_spell_types;
        // The counts must exceed the item and spell numbers used below, such as misc item 102 and
        // weapon 20. They are globals shared with other tests, so the old ones are kept for
        // TearDown. One loop runs to the largest count, and its conditions keep the shorter tables
        // within theirs.
        N_weapon_types = 40, N_armor_types = 10, N_misc_types = 135, N_spell_types = 60;
        for (int i = 0; i < 135; i++) {
            if (i < 40)
                Weapon_item_info[i].text_row = -1;
            if (i < 10)
                Armor_info[i].text_row = -1;
            if (i < 60)
                Spell_info[i].text_row = -1;
            Misc_info[i].text_row = -1;
        }
        old_sink = Zol_log_sink;
        Zol_log_sink = test_log_sink;
        Test_log.clear();
    }
    void TearDown() override
    {
        Zol_log_sink = old_sink;
        zol_inventory_clear();
        std::memset(&Zol_char, 0, sizeof Zol_char);
        N_weapon_types = old_w, N_armor_types = old_a, N_misc_types = old_m, N_spell_types = old_s;
    }
    static int count(int kind, int id)
    {
        int n = 0;
        // The whole condition is added as 0 or 1, so n grows by one for each entry that matches in
        // both kind and id.
        for (int i = 0; i < Zol_n_inventory; i++)
            n += Zol_inventory[i].kind == kind && Zol_inventory[i].id == id;
        return n;
    }
};

TEST_F(CreationBuild, TheRecordFollowsTheTables)
{
    const int ab[6] = {18, 17, 16, 11, 12, 10};
    ASSERT_EQ(fe_make_test_character(3, CG_FIGHTER | CG_THIEF, ab, 80), 1);
    const zol_char &c = Zol_char;
    EXPECT_EQ(c.valid, 1);
    EXPECT_STREQ(c.name, "Test");
    EXPECT_EQ(c.class1, 2);
    EXPECT_EQ(c.class2, 3);
    EXPECT_EQ(c.class3, -1);
    EXPECT_EQ(c.race, 3);
    EXPECT_EQ(c.caster_flags, 0);
    EXPECT_EQ(c.record_tag, 21);
    // Each class gives its full die plus 2 for CON 16, and the sum is divided by the number of
    // classes: 20 / 2 = 10.
    EXPECT_EQ(c.max_hp, (10 + 2 + 6 + 2) / 2);
    EXPECT_EQ(c.hand_hit, 2); // 18/80
    EXPECT_EQ(c.hand_damage, 4);
    EXPECT_EQ(c.dex_ac, -3);
    EXPECT_EQ(c.str, 18);
    EXPECT_EQ(c.exceptional, 80);
    EXPECT_EQ(c.dex, 17);
    EXPECT_EQ(c.con, 16);
    EXPECT_EQ(c.intel, 11);
    // Hide, move, traps, climb, open locks for a drow of DEX 17.
    const int32_t skills[5] = {5 + 10 + 5, 10 + 5 + 5, 5 + 0 + 0, 60, 10 - 5 + 10};
    for (int k = 0; k < 5; k++)
        EXPECT_EQ(c.skill[k], skills[k]) << k;
    EXPECT_EQ(c.thief_points, 60);
    EXPECT_EQ(c.thief_flag, 1);
    EXPECT_EQ(c.alignment, 4);
    EXPECT_EQ(c.alignment_spare, -1);
    EXPECT_EQ(c.portrait, 14);
    // The base copy must agree with the current record, since both are filled when the character
    // is built.
    const zol_char *base = char_base();
    EXPECT_EQ(base->str, 18);
    EXPECT_EQ(base->exceptional, 80);
    EXPECT_EQ(base->skill[0], skills[0]);
    EXPECT_EQ(base->alignment, 4);
    EXPECT_EQ(base->alignment_spare, -1);
    EXPECT_STREQ(Zol_player_archive, "kmf");
    EXPECT_EQ(Zol_gold, 102);
    EXPECT_EQ(count(ITEM_MISC, 102), 1);
    EXPECT_EQ(count(ITEM_MISC, 79), 1) << "shared starting items once";
    EXPECT_EQ(count(ITEM_ARMOR, 1), 1);
    EXPECT_EQ(count(ITEM_WEAPON, 20), 1);
    EXPECT_EQ(count(ITEM_WEAPON, 19), 1);
    EXPECT_EQ(count(ITEM_MISC, 13), 1);
    EXPECT_TRUE(test_logged("Front end: new character 'Test': Male Drow, class mask 3, STR 18/80 DEX 17 CON 16 "
                            "INT 11 WIS 12 CHA 10, 10 hit points, archive kmf"));

    // A half-elf gets only Hide +5; a dwarf non-thief traps 50.
    const int ab2[6] = {12, 12, 12, 12, 12, 12};
    ASSERT_EQ(fe_make_test_character(1, CG_THIEF, ab2, 1), 1);
    // The record does not use creation's race numbers throughout: creation's race 1 is stored as
    // race 0 with flags 1, while the drow above kept 3.
    EXPECT_EQ(Zol_char.race, 0);
    EXPECT_EQ(Zol_char.flags, 1);
    EXPECT_EQ(Zol_char.skill[0], 10);
    EXPECT_EQ(Zol_char.skill[4], 10);
    ASSERT_EQ(fe_make_test_character(4, CG_FIGHTER, ab2, 1), 1);
    EXPECT_EQ(Zol_char.skill[2], 50);
    EXPECT_EQ(Zol_char.skill[0], 0);
    EXPECT_EQ(Zol_char.thief_points, 0);
    // Refused in turn: a pair of classes for a human, a race past the last one, and no class at
    // all.
    EXPECT_EQ(fe_make_test_character(0, CG_FIGHTER | CG_MAGE, ab2, 1), 0);
    EXPECT_EQ(fe_make_test_character(6, CG_FIGHTER, ab2, 1), 0);
    EXPECT_EQ(fe_make_test_character(0, 0, ab2, 1), 0);
}

TEST_F(CreationBuild, AMageOfIntelligenceElevenGetsThreeSpellsAndTheFiller)
{
    const int ab[6] = {10, 12, 12, 11, 10, 10};
    // The draw is random, so several seeds are tried. Whichever spells come up, the filler must be
    // there exactly once and no spell twice.
    for (int seed = 1; seed < 6; seed++) {
        zol_srand(seed);
        ASSERT_EQ(fe_make_test_character(2, CG_MAGE, ab, 1), 1);
        int spells = 0, filler = 0;
        for (int i = 0; i < Zol_n_inventory; i++)
            if (Zol_inventory[i].kind == ITEM_SPELL) {
                spells++;
                filler += Zol_inventory[i].id == CG_FILLER_SPELL;
                EXPECT_EQ(count(ITEM_SPELL, Zol_inventory[i].id), 1);
            }
        EXPECT_EQ(filler, 1) << seed;
        EXPECT_GE(spells, 3) << seed;
        EXPECT_LE(spells, 4) << seed; // three candidates, and 46 unless drawn
        EXPECT_EQ(Zol_char.caster_flags, 2);
    }
}

TEST_F(CreationBuild, UnrepairedStartSpellsKeepTheLastMagesList)
{
    const int ab[6] = {10, 12, 12, 9, 10, 10};
    Zol_fix_start_spells = 0;
    zol_srand(4);
    ASSERT_EQ(fe_make_test_character(2, CG_MAGE, ab, 1), 1);
    // Start_spell_list is a global that the next character writes over, so the first mage's list
    // is copied before that happens.
    int8_t first[6];
    std::memcpy(first, Start_spell_list, sizeof first);
    EXPECT_EQ(first[3], CG_FILLER_SPELL);
    const int dull[6] = {10, 12, 12, 6, 10, 10}; // INT 6: two spells over the old list
    ASSERT_EQ(fe_make_test_character(2, CG_MAGE, dull, 1), 1);
    // The second mage fills only entries 0 and 1, so with the repair off entry 2 still holds the
    // first mage's spell.
    EXPECT_EQ(Start_spell_list[2], first[2]);
    Zol_fix_start_spells = 1;
    // The list outlives the test, so it is refilled through the reference; otherwise later tests
    // would begin with these mages' spells.
    for (int8_t &s : Start_spell_list)
        s = CG_FILLER_SPELL;
}

TEST_F(CreationBuild, ANewCharacterAfterALoadCarriesNoneOfItsBytes)
{
    Have_loaded_record = 1;
    // Fills the loaded image with one recognisable byte, so that anything copied from it into the
    // new character can be counted in the packed block.
    std::memset(Char_loaded_image, 0x5A, sizeof Char_loaded_image);
    const int ab[6] = {12, 12, 12, 12, 12, 12};
    ASSERT_EQ(fe_make_test_character(0, CG_FIGHTER, ab, 1), 1);
    EXPECT_EQ(Have_loaded_record, 0);
    std::vector<uint8_t> block(CHAR_SAVE_BLOCK_SIZE, 0);
    zol_char_pack(block.data());
    int stale = 0;
    for (size_t i = 0; i < block.size(); i++)
        stale += block[i] == 0x5A;
    // A few bytes may equal 0x5A by coincidence, so the limit is a small number and not zero.
    EXPECT_LT(stale, 8) << "the loaded record's bytes came back";
}

} // namespace
