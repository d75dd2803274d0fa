// The spell slots and the two spell lists: slot maxima by class level,
// wisdom and items, learning and the unfit move, the cleric's grant, the
// hand, spending a slot, and the lists' block of the save record.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "engine/character/character.h"
#include "engine/creatures/inventory.h"
#include "engine/world/object.h"
#include "engine/world/walkphys.h"
#include "engine/spells/castcheck.h"
#include "engine/spells/spellbook.h"
#include "engine/spells/spelltable.h"
#include "tests/spells/spell_log.h"
#include "tests/support/guards/hud_capture.h"
#include "tests/support/setups/objlayer.h"

namespace {

// The table gives a small set of spells that differ in who may use them and at which level. List 0
// is the mage's and list 1 the cleric's, both for the books and for the slots. Nearly everything
// under test is global, so reset() runs before and after each test, and make() then builds the
// character. The slot maxima follow only when zol_spell_compute_slots is called.
class SpellBook : public testing::Test {
protected:
    static void SetUpTestSuite() { objlayer_root("tarven-spellbook"); }
    void SetUp() override
    {
        objlayer_begin();
        reset();
        // 0 mage 1, 1 cleric 1, 2 both, 3 neither, 4 cleric 2, 5 cleric 6,
        // 6 mage 3 cast with a wand.
        objlayer_tables("$SPELL 0 name=Spark mage_use level=1\n$SPELL 1 name=Cure cleric_use level=1\n"
                        "$SPELL 2 name=Both mage_use cleric_use level=1\n$SPELL 3 name=None level=1\n"
                        "$SPELL 4 name=Aid cleric_use level=2\n$SPELL 5 name=High cleric_use level=6\n"
                        "$SPELL 6 name=Wand mage_use cast_with_wand level=3\n$SPELL 7 name=Four mage_use level=4\n"
                        "$ARMOR name=Plate\n$ARMOR name=Robe MAGIC_OK\n");
    }
    void TearDown() override
    {
        reset();
        objlayer_end();
    }
    // Puts the books, slots, item bonuses and the learning switch back to a neutral state. The
    // spell in hand becomes -1, because 0 is a real spell.
    static void reset()
    {
        std::memset(&Zol_char, 0, sizeof Zol_char);
        std::memset(Zol_spell_slots_left, 0, sizeof Zol_spell_slots_left);
        std::memset(Zol_spell_slots_max, 0, sizeof Zol_spell_slots_max);
        Zol_spell_book_n[0] = Zol_spell_book_n[1] = 0;
        Zol_spell_current = -1;
        Wizardry_n = Sash_n = Ulno_rest = 0;
        Ulno_bonus[0] = Ulno_bonus[1] = Ulno_bonus[2] = 0;
        Zol_fix_learn_class = 1;
        zol_spell_books_record_reset();
    }
    // Classes are 0 cleric, 1 mage, 2 fighter and -1 none. Callers give levels from 1, while the
    // record stores them one lower: make(1, 5) writes level1 = 4. The default wisdom of 10 gives a
    // cleric no extra slots.
    static void make(int c1, int l1, int c2 = -1, int l2 = 0, int wis = 10)
    {
        Zol_char.valid = 1;
        Zol_char.class1 = (int8_t)c1;
        Zol_char.level1 = (int16_t)(l1 - 1);
        Zol_char.class2 = (int8_t)c2;
        Zol_char.level2 = (int16_t)(l2 - 1);
        Zol_char.wis = (int16_t)wis;
    }
    // Copies the first n maxima of a list, so a row of the table below can name just the levels it
    // cares about.
    static std::vector<int> row(int list, int n)
    {
        return std::vector<int>(Zol_spell_slots_max[list], Zol_spell_slots_max[list] + n);
    }
};

TEST_F(SpellBook, SlotMaxima)
{
    // The items apply in an order. A mage of 5 has 4 2 1; Wizardry 2 makes that 16 8 4, and Ulno 3
    // is added afterwards, giving 19 and not 28. The sash adds one slot to each level that already
    // has some, so the fourth stays 0. Wisdom works the same way: a first-level cleric with wisdom
    // 19 gets 4 slots of level 1 and none above.
    struct r {
        const char *what;
        int c1, l1, c2, l2, wis, wizardry, ulno0, sash;
        std::vector<int> mage, cleric;
    } rows[] = {
        {"cleric 1, wisdom 12", 0, 1, -1, 0, 12, 0, 0, 0, {0, 0, 0}, {1, 0, 0, 0}},
        {"cleric 1, wisdom 13", 0, 1, -1, 0, 13, 0, 0, 0, {0, 0, 0}, {2, 0, 0, 0}},
        {"cleric 1, wisdom 19", 0, 1, -1, 0, 19, 0, 0, 0, {0, 0, 0}, {4, 0, 0, 0}},
        {"cleric 5, wisdom 17", 0, 5, -1, 0, 17, 0, 0, 0, {0, 0, 0}, {5, 5, 2, 0}},
        {"cleric 7, wisdom 18", 0, 7, -1, 0, 18, 0, 0, 0, {0, 0, 0}, {5, 5, 3, 2}},
        {"cleric 3, wisdom 18", 0, 3, -1, 0, 18, 0, 0, 0, {0, 0, 0}, {4, 3, 0, 0}},
        {"cleric 5, wisdom 16", 0, 5, -1, 0, 16, 0, 0, 0, {0, 0, 0}, {5, 5, 1, 0}},
        {"cleric 4, wisdom 15", 0, 4, -1, 0, 15, 0, 0, 0, {0, 0, 0}, {5, 3, 0, 0}},
        {"mage 5", 1, 5, -1, 0, 10, 0, 0, 0, {4, 2, 1}, {0, 0, 0, 0}},
        {"mage 5, Wizardry 2", 1, 5, -1, 0, 10, 2, 0, 0, {16, 8, 4}, {0, 0, 0, 0}},
        {"mage 5, Wizardry 2, Ulno 3", 1, 5, -1, 0, 10, 2, 3, 0, {19, 8, 4}, {0, 0, 0, 0}},
        {"mage 5, the sash", 1, 5, -1, 0, 10, 0, 0, 1, {5, 3, 2, 0}, {0, 0, 0, 0}},
        {"mage 20", 1, 20, -1, 0, 10, 0, 0, 0, {5, 5, 5, 5, 5, 3, 3, 2, 1}, {0}},
        {"fighter 9", 2, 9, -1, 0, 18, 0, 0, 0, {0, 0, 0}, {0, 0, 0}},
        {"fighter 2 / cleric 3", 2, 2, 0, 3, 10, 0, 0, 0, {0, 0, 0}, {2, 1, 0}},
    };
    for (const r &x : rows) {
        // Without this the item bonuses and slots of the row before would leak into this one.
        reset();
        make(x.c1, x.l1, x.c2, x.l2, x.wis);
        Wizardry_n = x.wizardry;
        Ulno_bonus[0] = x.ulno0;
        Sash_n = x.sash;
        // 99 is above every maximum in the table, so computing the slots has to cut it down.
        Zol_spell_slots_left[0][0] = 99;
        zol_spell_compute_slots();
        EXPECT_EQ(row(0, (int)x.mage.size()), x.mage) << x.what;
        EXPECT_EQ(row(1, (int)x.cleric.size()), x.cleric) << x.what;
        EXPECT_EQ(Zol_spell_slots_left[0][0], Zol_spell_slots_max[0][0]) << x.what << ": left lowered";
    }
    reset();
    // A cleared record is not valid, so the maxima have to come out as 0.
    zol_spell_compute_slots();
    EXPECT_EQ(row(0, 1), std::vector<int>{0}) << "no character";
}

TEST_F(SpellBook, FillAndSpend)
{
    // A mage of 3 and cleric of 1 has 2 mage slots and 1 cleric slot of spell level 1. Three mage
    // spends show that the count stops at 0.
    make(1, 3, 0, 1, 10);
    zol_spell_compute_slots();
    SpellLog slog;
    zol_spell_fill_slots();
    EXPECT_EQ(Zol_spell_slots_left[0][1], 1);
    zol_spell_spend_slot(0);
    zol_spell_spend_slot(0);
    zol_spell_spend_slot(0); // none left: stays 0
    zol_spell_spend_slot(2); // both lists: the cleric's
    zol_spell_spend_slot(3); // neither: nothing
    zol_spell_spend_slot(-1);
    // The third spend of Spark is logged although nothing was left. The spell without a list and
    // the number -1 leave no line.
    EXPECT_EQ(slog.lines(), (std::vector<std::string>{
                                "spell: the slots are full (mage 2 1 0, cleric 1 0 0)",
                                "spell: mage slots of level 1 left: 1", "spell: mage slots of level 1 left: 0",
                                "spell: mage slots of level 1 left: 0", "spell: cleric slots of level 1 left: 0"}));
}

TEST_F(SpellBook, LearnAndInsert)
{
    make(1, 3);
    // learn is 0 for a spell newly learned, 2 for one already known and 1 for one refused.
    struct r {
        int fix, spell, list, learn;
    } rows[] = {
        {1, 0, 0, 0},  {1, 0, 0, 2},   // twice: known
        {1, 1, -1, 1},                 // cleric spell, no cleric
        {1, 2, -1, 1},                 // both words: the cleric's list only
        {0, 2, 0, 0},                  // without the repair the mage's
        {1, 3, -1, 1}, {1, 40, -1, 1}, // no words, no line
    };
    // The rows share one book, so their order matters: Spark is learned by the first and found
    // known by the second. Both is refused with the repair on, and with it off goes to the mage's
    // list.
    for (const r &x : rows) {
        Zol_fix_learn_class = x.fix;
        EXPECT_EQ(zol_spell_list_of(x.spell), x.list) << x.spell;
        EXPECT_EQ(zol_spell_learn(x.spell), x.learn) << x.spell;
    }
    Zol_fix_learn_class = 1;
    EXPECT_EQ(zol_spell_insert(3), -1);
    EXPECT_EQ(zol_spell_insert(40), -1);
    EXPECT_EQ(zol_spell_insert(0), 2);
    // Only the count is raised, the entries are not filled. A full list has to refuse the spell
    // before anything is written behind its end.
    Zol_spell_book_n[0] = SPELL_BOOK_MAX;
    EXPECT_EQ(zol_spell_learn(6), 1) << "the 128th";
}

TEST_F(SpellBook, UnfitSpellsMove)
{
    make(1, 3, 0, 3);
    // Mage list: Spark, Cure (a cleric spell), Both; cleric list: None.
    Zol_spell_book[0][0] = 0, Zol_spell_book[0][1] = 1, Zol_spell_book[0][2] = 2;
    Zol_spell_book_n[0] = 3;
    Zol_spell_book[1][0] = 3;
    Zol_spell_book_n[1] = 1;
    // Cure is in the hand and stands in the wrong list.
    Zol_spell_current = 1;
    SpellLog slog;
    // One call moves Cure and Both to the cleric's list and takes None out, handing back its
    // number because no list has room for its kind. The second call finds nothing more and returns
    // -1, so a caller can repeat it until then.
    EXPECT_EQ(zol_spell_unfit_take(), 3) << "no list takes None";
    EXPECT_EQ(zol_spell_unfit_take(), -1);
    EXPECT_EQ(Zol_spell_book_n[0], 1);
    EXPECT_EQ(Zol_spell_book[0][0], 0);
    // An assert, because the entries below may be read only if both moved spells have arrived.
    ASSERT_EQ(Zol_spell_book_n[1], 2);
    EXPECT_EQ(Zol_spell_book[1][0], 1);
    EXPECT_EQ(Zol_spell_book[1][1], 2);
    // A spell that leaves its list is also put out of the hand.
    EXPECT_EQ(Zol_spell_current, -1);
    EXPECT_EQ(
        slog.lines(),
        (std::vector<std::string>{
            "spell: 'Cure' (1) leaves the mage list (Zol_fix_learn_class): now in the right list",
            "spell: 'Both' (2) leaves the mage list (Zol_fix_learn_class): now in the right list",
            "spell: 'None' (3) leaves the cleric list (Zol_fix_learn_class): no list of the character takes it"}));
    Zol_fix_learn_class = 0;
    // With the repair off, a cleric spell in the mage's list stays where it is.
    Zol_spell_book[0][0] = 1;
    EXPECT_EQ(zol_spell_unfit_take(), -1);
}

TEST_F(SpellBook, ClericGrant)
{
    // A cleric of 3 has slots up to spell level 2, so High, of level 6, is not granted.
    make(0, 3);
    SpellLog slog;
    EXPECT_EQ(zol_spell_grant_cleric(), 3) << "levels 1 and 2: Cure, Both, Aid";
    EXPECT_EQ(zol_spell_grant_cleric(), 0);
    std::vector<std::string> log = slog.lines();
    // Three spells and their summary make four lines. The second grant adds the fifth although it
    // gives nothing. The size is asserted first because log[0] and log[3] are read next.
    ASSERT_EQ(log.size(), 5u);
    EXPECT_EQ(log[0], "spell: 'Cure' (1), cleric spell level 1, goes to the cleric list (0xB75A8)");
    EXPECT_EQ(log[3], "spell: the cleric of level 3 gets 3 new cleric spells, 3 in the list");
    make(1, 9);
    EXPECT_EQ(zol_spell_grant_cleric(), 0);
    EXPECT_EQ(slog.lines().size(), 5u) << "no cleric: no log";
}

TEST_F(SpellBook, HandAndRefs)
{
    // The two spells take positions 0 and 1 of the mage's list in the order learned.
    make(1, 5);
    zol_spell_learn(0);
    zol_spell_learn(6);
    HudCapture hud;
    // Cure was not learned, so it cannot be taken in hand.
    EXPECT_EQ(zol_spell_take(1), 0);
    zol_spell_select(6);
    EXPECT_EQ(Zol_spell_current, 6);
    EXPECT_EQ(hud.messages, std::vector<std::string>{"Wand"});
    EXPECT_EQ(zol_spell_hand_letter(), 'Q');
    int list = 0, pos = 0;
    EXPECT_EQ(zol_spell_book_ref(6, &list, &pos), 1);
    // References count the lists from 1: reference list 1 is the mage's, index 0 inside. Positions
    // count from 0, so Wand at position 1 is the second entry.
    EXPECT_EQ(list, 1);
    EXPECT_EQ(pos, 1);
    EXPECT_EQ(zol_spell_of_ref(1, 1), 6);
    // Position 2 is one past the two learned spells, and 3 names no list. Both have to give -1 and
    // not a stray entry.
    EXPECT_EQ(zol_spell_of_ref(1, 2), -1);
    EXPECT_EQ(zol_spell_of_ref(3, 0), -1);
    int source = -1;
    // The cleared record holds index 0, which would name the first inventory item. -1 makes the
    // hand empty, so the answer comes from the selected spell.
    Zol_char.hand.index = -1;
    EXPECT_EQ(zol_spell_hand_spell(&source), 6);
    // The source tells the two cases apart: 0 for a spell selected from the lists, 1 for a scroll
    // held in the hand.
    EXPECT_EQ(source, 0);
    zol_spell_put_away();
    EXPECT_EQ(Zol_spell_current, -1);
    EXPECT_EQ(zol_spell_hand_letter(), 0);
    EXPECT_EQ(zol_spell_hand_spell(&source), -1);
    // A scroll in the hand.
    Zol_n_inventory = 1;
    Zol_inventory[0].kind = 17;
    Zol_inventory[0].id = 1;
    // The selected spell was put away above, so the scroll's id, 1, is the only spell left to
    // find.
    Zol_char.hand.index = 0;
    EXPECT_EQ(zol_spell_hand_spell(&source), 1);
    EXPECT_EQ(source, 1);
    Zol_n_inventory = 0;

    struct u {
        // classes is a mask with one bit per class number: 1 is the cleric, 2 the mage, 3 both.
        // Spell 39 has no line in this table and still answers 0xffff, so the fighter may use it;
        // 99 gives 0.
        int spell, c1, usable;
        uint32_t classes;
    } rows[] = {{0, 1, 1, 2}, {1, 1, 0, 1}, {2, 0, 1, 3}, {3, 1, 0, 0}, {39, 2, 1, 0xffff}, {99, 1, 0, 0}};
    for (const u &x : rows) {
        make(x.c1, 3);
        EXPECT_EQ(zol_spell_usable(x.spell), x.usable) << x.spell;
        EXPECT_EQ(zol_spell_use_classes(x.spell), x.classes) << x.spell;
    }
}

// The block of a save record with the lists at their offsets.
struct Block {
    // Starts as zeros, so a byte that a test finds set was put there by the test or by the writer
    // under test.
    std::vector<uint8_t> b = std::vector<uint8_t>(6967, 0);
    // The counts lie four bytes apart with the low byte first. Only the lower two bytes are
    // written and the upper two keep their zeros.
    void count(int list, int n)
    {
        b[BOOK_COUNTS_AT + 4 * list] = (uint8_t)n;
        b[BOOK_COUNTS_AT + 4 * list + 1] = (uint8_t)(n >> 8);
    }
    // An entry is 16 bytes. Byte 0 is the kind, 17 for a spell, byte 1 the spell's number and byte
    // 5 its letter.
    uint8_t *entry(int list, int i) { return &b[(list ? BOOK_CLERIC_AT : BOOK_MAGE_AT) + 16 * i]; }
};

TEST_F(SpellBook, RecordRoundTrip)
{
    Block in;
    in.count(0, 3);
    // A read entry with its own bytes and letter; an id without a line; a
    // wrong kind.
    const uint8_t kept[16] = {17, 0, 0x33, 1, 7, 'Z', 1, 9, 1, 2, 3, 1, 4, 5, 1, 6};
    std::memcpy(in.entry(0, 0), kept, 16);
    // Spell 40 has no table line and the third entry is of kind 5. The record counts three
    // entries, but only the first can become a spell.
    in.entry(0, 1)[0] = 17, in.entry(0, 1)[1] = 40;
    in.entry(0, 2)[0] = 5, in.entry(0, 2)[1] = 6;
    in.count(1, 1);
    in.entry(1, 0)[0] = 17, in.entry(1, 0)[1] = 1;
    // The slot bytes go by list: mage maxima from 0 and slots left from 9, cleric maxima from 18
    // and slots left from 25.
    in.b[BOOK_SLOTS_AT + 9] = 3;  // mage level 1 left
    in.b[BOOK_SLOTS_AT + 25] = 2; // cleric level 1 left
    make(1, 5, 0, 3);
    // Set on purpose, so that the reading has to put the spell away.
    Zol_spell_current = 0;
    zol_spell_books_from_record(in.b.data());
    EXPECT_EQ(Zol_spell_current, -1);
    ASSERT_EQ(Zol_spell_book_n[0], 1);
    EXPECT_EQ(Zol_spell_book_n[1], 1);
    // Record references count the entries as they stood in the record. Position 1 still belongs to
    // the skipped entry and does not slide to the next one.
    EXPECT_EQ(zol_spell_of_record_ref(1, 1), -1) << "skipped, but kept in the record";
    EXPECT_EQ(zol_spell_of_record_ref(1, 0), 0);
    EXPECT_EQ(Zol_spell_slots_left[0][0], 3);
    EXPECT_EQ(Zol_spell_slots_left[1][0], 2);
    zol_spell_take(0);
    // The letter comes from the record's own entry, so reading a book does not hand out new
    // letters.
    EXPECT_EQ(zol_spell_hand_letter(), 'Z');

    // The new spell follows the surviving Spark and so lands in the second entry on writing.
    zol_spell_learn(6);
    // The writer stores the maxima it finds. They have to be computed first for the 4 mage and 2
    // cleric slots expected at the end.
    zol_spell_compute_slots();
    Block out;
    zol_spell_books_to_record(out.b.data());
    EXPECT_EQ(0, std::memcmp(out.entry(0, 0), kept, 16)) << "the read entry goes back unchanged";
    const uint8_t fresh[16] = {17, 6, 106 & 0xff, 0, 0, 'K', 3, 0, 1, 0, 0, 1, 0, 0, 1, 0};
    uint8_t got[16];
    std::memcpy(got, out.entry(0, 1), 16);
    // Byte 2 is copied from the expected entry and thereby left out of the comparison.
    got[2] = fresh[2]; // the value byte depends on the item facts
    EXPECT_EQ(0, std::memcmp(got, fresh, 16));
    // An unused entry is not all zeros: byte 5 holds 0x5f and byte 6 holds 1. The record is filled
    // in this way behind the counted entries.
    const uint8_t empty[16] = {0, 0, 0, 0, 0, 0x5f, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0};
    EXPECT_EQ(0, std::memcmp(out.entry(0, 2), empty, 16));
    // Index 126 is the last entry of a list, so the filling has to run to the very end.
    EXPECT_EQ(0, std::memcmp(out.entry(1, 126), empty, 16));
    EXPECT_EQ(out.b[BOOK_COUNTS_AT], 2);
    EXPECT_EQ(out.b[BOOK_COUNTS_AT + 4], 1);
    EXPECT_EQ(out.b[BOOK_SLOTS_AT], 4) << "mage maximum of level 1";
    EXPECT_EQ(out.b[BOOK_SLOTS_AT + 18], 2) << "cleric maximum of level 1";
}

TEST_F(SpellBook, RecordCountAbove127ReadsAsEmpty)
{
    // 200 is more than a list can hold. The first entry is a good one, so a count merely cut to
    // the limit would still read it, and the test wants an empty list.
    Block in;
    in.count(0, 200);
    in.entry(0, 0)[0] = 17;
    make(1, 5);
    zol_spell_books_from_record(in.b.data());
    EXPECT_EQ(Zol_spell_book_n[0], 0);
    // The count kept for record references has to be 0 too, or they would still point into the
    // rejected list.
    EXPECT_EQ(Book_record_n[0], 0);
}

TEST_F(SpellBook, SlotBytesOnlyForTheClassesHeld)
{
    // A fighter has neither list. The 7 planted as a mage maximum must not reach the record, and
    // the loop covers the 32 slot bytes of both lists.
    make(2, 5);
    Zol_spell_slots_max[0][0] = 7;
    Block out;
    zol_spell_books_to_record(out.b.data());
    for (int i = 0; i < 32; i++)
        EXPECT_EQ(out.b[BOOK_SLOTS_AT + i], 0) << i;
}

TEST_F(SpellBook, CastChecks)
{
    // The expected texts also fix the order of the checks. A fighter is turned away before the
    // spell's list matters, and a mage of 3 without slots hears that a level 4 spell is too high,
    // not that his slots are out. armor is -1 for none, 0 for Plate and 1 for Robe.
    struct r {
        const char *what;
        int valid, c1, l1, c2, l2;
        int spell, slots, armor, armor_list, state;
        int ok;
        const char *text;
        int past = 0; // the body slot's index lies past the inventory (a stale Plate there)
    } rows[] = {
        {"no character", 0, 1, 9, -1, 0, 0, 1, -1, 0, 0, 0, "You are not a spell caster."},
        {"a fighter", 1, 2, 9, -1, 0, 0, 1, -1, 0, 0, 0, "You are not a spell caster."},
        {"a fighter, no list", 1, 2, 9, -1, 0, 3, 1, -1, 0, 0, 0, "You are not a spell caster."},
        {"a mage of 3, level 3", 1, 1, 3, -1, 0, 6, 1, -1, 0, 0, 1, ""},
        {"a mage of 3, level 4 without slots", 1, 1, 3, -1, 0, 7, 0, -1, 0, 0, 0, "Spell is of too high a level."},
        {"a mage, cleric spell", 1, 1, 3, -1, 0, 1, 1, -1, 0, 0, 0, "You are not a Cleric."},
        {"a mage, no list", 1, 1, 3, -1, 0, 3, 1, -1, 0, 0, 0, ""},
        {"a mage without slots", 1, 1, 3, -1, 0, 0, 0, -1, 0, 0, 0, "Out of spell points for this spell level."},
        {"a cleric, mage spell", 1, 0, 3, -1, 0, 0, 1, -1, 0, 0, 0, "You are not a Mage."},
        {"cleric 5 / mage 1, cleric level 2", 1, 0, 5, 1, 1, 4, 1, -1, 0, 0, 1, ""},
        {"cleric 5 / mage 1, mage level 3", 1, 0, 5, 1, 1, 6, 1, -1, 0, 0, 0, "Spell is of too high a level."},
        {"fighter / cleric, cleric spell", 1, 2, 5, 0, 2, 4, 1, -1, 0, 0, 1, ""},
        {"fighter / cleric, mage spell", 1, 2, 5, 0, 2, 0, 1, -1, 0, 0, 0, "You are not a Mage."},
        {"a mage in plate", 1, 1, 3, -1, 0, 0, 1, 0, 0, 0, 0, "You cannot cast a spell while wearing Plate."},
        {"a mage in a robe", 1, 1, 3, -1, 0, 0, 1, 1, 0, 0, 1, ""},
        {"a mage / cleric in plate, cleric spell", 1, 1, 3, 0, 3, 1, 1, 0, 0, 0, 1, ""},
        {"fighter / mage, cleric spell", 1, 2, 5, 1, 4, 1, 1, -1, 0, 0, 0, "You are not a Cleric."},
        {"a mage with a spell list's entry in the body slot", 1, 1, 3, -1, 0, 0, 1, 0, 1, 0, 1, ""},
        {"a climbing mage", 1, 1, 3, -1, 0, 0, 1, -1, 0, 0x80, 0, "You cannot cast a spell while climbing."},
        {"a mage whose body slot points past the inventory", 1, 1, 3, -1, 0, 0, 1, 1, 0, 0, 1, "", 1},
    };
    // SetUp builds no level, and the levitation case at the end needs the player object.
    objlayer_mine(1);
    for (const r &x : rows) {
        reset();
        make(x.c1, x.l1, x.c2, x.l2);
        // make() sets valid to 1, so the row's own value has to come after it.
        Zol_char.valid = x.valid;
        // Each level of both lists gets the same number, so the slots decide only in the rows that
        // set them to 0.
        for (auto &list : Zol_spell_slots_left)
            for (int32_t &v : list)
                v = x.slots;
        // After the reset these indices are 0 and would name the first inventory entry as worn.
        for (auto &w : Zol_char.worn)
            w.index = -1;
        Zol_n_inventory = 0;
        if (x.armor >= 0) {
            Zol_n_inventory = 1;
            Zol_inventory[0].kind = OBJ_ARMOR;
            Zol_inventory[0].id = (uint8_t)x.armor;
            std::snprintf(Zol_inventory[0].name, sizeof Zol_inventory[0].name, "%s", x.armor ? "Robe" : "Plate");
            // A worn slot names a list as well as an index. With list 1 the same index 0 no longer
            // means the Plate in the inventory, so the mage may cast.
            Zol_char.worn[3].list = (uint8_t)x.armor_list;
            Zol_char.worn[3].index = 0;
            // Entry 1 becomes a Plate while the inventory count stays 1. The body slot then points
            // one past the end, and the mage may cast only if the index is checked against the
            // count.
            if (x.past) {
                Zol_inventory[1] = Zol_inventory[0];
                Zol_inventory[1].id = 0;
                std::snprintf(Zol_inventory[1].name, sizeof Zol_inventory[1].name, "Plate");
                Zol_char.worn[3].index = 1;
            }
        }
        Zol_player_state = (uint8_t)x.state;
        // The junk shows that the text is written on success too, as an empty string. One refusal,
        // the mage with a spell of no list, is also empty, so callers have to go by the return
        // value and not by the text.
        char text[CAST_TEXT_SIZE] = "junk";
        EXPECT_EQ(zol_spell_can_cast(x.spell, text), x.ok) << x.what;
        EXPECT_STREQ(text, x.text) << x.what;
    }
    Zol_player_state = 0;
    Zol_n_inventory = 0;
    reset();
    make(1, 3);
    // One slot is given and no armor is worn, so the levitation bit is the only thing that can
    // refuse the spell.
    Zol_spell_slots_left[0][0] = 1;
    ConsoleObject->effects = 1u << 21;
    char text[CAST_TEXT_SIZE];
    EXPECT_EQ(zol_spell_can_cast(0, text), 0);
    EXPECT_STREQ(text, "You cannot cast a spell while climbing.") << "levitating";
    ConsoleObject->effects = 0;
}

} // namespace
