// Spell slots and the character's spell lists.
#include "engine/spells/spellbook.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "engine/base/datafiles.h"
#include "engine/base/msgsink.h"
#include "engine/base/strutil.h"
#include "engine/character/character.h"
#include "engine/character/equip.h"
#include "engine/character/itemfacts.h"
#include "engine/creatures/inventory.h"
#include "engine/creatures/objrec.h"
#include "engine/data/tblrpg.h"
#include "engine/data/tblstore.h"
#include "engine/spells/spelllog.h"
#include "engine/spells/spelltable.h"

// Keeps the player's two spell lists, the slots for casting from them and the spell in hand, and
// carries them to and from the character record. List index 0 is mage and 1 is cleric, while the
// class numbers run the other way: class 1 is mage and class 0 cleric. Slot maxima are worked out
// from class level, wisdom and items, and must be computed before they are filled or saved.
// Loading a record brings back the lists and the slots left but not the maxima. The raw entries of
// the loaded record are kept, so that saving can write them back unchanged.
int32_t Zol_spell_slots_max[2][9];
int32_t Zol_spell_slots_left[2][9];
int16_t Zol_spell_book[2][SPELL_BOOK_MAX];
int Zol_spell_book_n[2];
// The spell id in hand, -1 for none. It is an id and not a position, so changes in the order of a
// list do not disturb it.
int Zol_spell_current = -1;
int Hand_ref;
int Fill_at_start, Spell_level_start_request;
int Ulno_bonus[3], Ulno_rest, Sash_n, Wizardry_n;
// Raw entries as loaded, with their own count. They keep the record's positions even when an entry
// is not taken into the list, so a position here can differ from the one in Zol_spell_book.
static uint8_t Book_record[2][SPELL_BOOK_MAX][16];
int Book_record_n[2];
static int16_t Book_record_spell[2][SPELL_BOOK_MAX];

// Row is caster level - 1, column spell level - 1. The two rows of zeros at the end are out of
// reach of row_of, which stops at row 17.
const uint8_t Mage_slots[20][9] = {
    {1, 0, 0, 0, 0, 0, 0, 0, 0}, {2, 0, 0, 0, 0, 0, 0, 0, 0}, {2, 1, 0, 0, 0, 0, 0, 0, 0}, {3, 2, 0, 0, 0, 0, 0, 0, 0},
    {4, 2, 1, 0, 0, 0, 0, 0, 0}, {4, 2, 2, 0, 0, 0, 0, 0, 0}, {4, 3, 2, 1, 0, 0, 0, 0, 0}, {4, 3, 3, 2, 0, 0, 0, 0, 0},
    {4, 3, 3, 2, 1, 0, 0, 0, 0}, {4, 4, 3, 2, 2, 0, 0, 0, 0}, {4, 4, 4, 3, 3, 0, 0, 0, 0}, {4, 4, 4, 4, 4, 1, 0, 0, 0},
    {5, 5, 5, 4, 4, 2, 0, 0, 0}, {5, 5, 5, 4, 4, 2, 1, 0, 0}, {5, 5, 5, 5, 5, 2, 1, 0, 0}, {5, 5, 5, 5, 5, 3, 2, 1, 0},
    {5, 5, 5, 5, 5, 3, 3, 2, 0}, {5, 5, 5, 5, 5, 3, 3, 2, 1}, {0, 0, 0, 0, 0, 0, 0, 0, 0}, {0, 0, 0, 0, 0, 0, 0, 0, 0},
};

const uint8_t Cleric_slots[18][7] = {
    {1, 0, 0, 0, 0, 0, 0}, {2, 0, 0, 0, 0, 0, 0}, {2, 1, 0, 0, 0, 0, 0}, {3, 2, 0, 0, 0, 0, 0}, {3, 3, 1, 0, 0, 0, 0},
    {3, 3, 2, 0, 0, 0, 0}, {3, 3, 2, 1, 0, 0, 0}, {3, 3, 3, 2, 0, 0, 0}, {4, 4, 3, 2, 1, 0, 0}, {4, 4, 3, 3, 2, 0, 0},
    {5, 4, 4, 3, 2, 1, 0}, {6, 5, 5, 3, 2, 2, 0}, {6, 6, 6, 4, 2, 2, 0}, {6, 6, 6, 5, 3, 2, 1}, {6, 6, 6, 6, 4, 2, 1},
    {7, 7, 7, 6, 4, 3, 1}, {7, 7, 7, 7, 5, 3, 2}, {8, 8, 8, 8, 6, 4, 2},
};

// Indexed by stored cleric level; the value is the spell level - 1 that opens there. Stored level
// 2, a third-level cleric, has 1 and so opens spell level 2.
const uint8_t Cleric_grant[32] = {0, 0, 1, 1, 2, 2, 3, 3, 4, 4, 5, 5, 5, 6, 6, 6,
                                  6, 6, 6, 6, 6, 6, 6, 6, 6, 6, 6, 6, 6, 6, 6, 6};

// ---- Spell slots ----

// The stored level of the class, -1 without it.
static int class_level(int cls)
{
    const zol_char &c = Zol_char;
    if (c.class1 == cls)
        return c.level1;
    if (c.class2 == cls)
        return c.level2;
    return -1;
}

// Stored levels count from 0, so stored 4 is a fifth-level caster and uses row 4. Anything from
// stored 17 up uses row 17, the last one both tables fill.
static int row_of(int stored)
{
    return (stored + 1 > 18 ? 18 : stored + 1) - 1;
}

// The order of the steps matters: table row, wisdom, doubling, Ulno's bonus, the Sash, then the
// cut of the slots left. Call it again after any change to one of these inputs.
void zol_spell_compute_slots(void)
{
    std::memset(Zol_spell_slots_max, 0, sizeof Zol_spell_slots_max);
    const int lm = Zol_char.valid ? class_level(1) : -1, lc = Zol_char.valid ? class_level(0) : -1;
    if (lm >= 0)
        for (int l = 0; l < 9; l++)
            Zol_spell_slots_max[0][l] = Mage_slots[row_of(lm)][l];
    if (lc >= 0) {
        int b[7];
        for (int l = 0; l < 7; l++)
            b[l] = Cleric_slots[row_of(lc)][l];
        const int w = Zol_char.wis;
        int add[4] = {0, 0, 0, 0};
        if (w >= 19) {
            add[0] = 3, add[1] = 2, add[2] = 2, add[3] = 1;
        } else if (w >= 16) {
            add[0] = 2, add[1] = 2, add[2] = w != 16, add[3] = w == 18;
        } else {
            add[0] = w == 13 ? 1 : (w == 14 || w == 15) ? 2 : 0;
            add[1] = w == 15;
        }
        // Wisdom adds only where the table already gives a slot, and only up to spell level 4. A
        // fifth-level cleric with wisdom 18 has 3, 3, 1, 0 plus 2, 2, 1, 1, which makes 5, 5, 2,
        // 0: the fourth level stays closed.
        for (int l = 0; l < 7; l++)
            Zol_spell_slots_max[1][l] = b[l] + (l < 4 && b[l] > 0 ? add[l] : 0);
    }
    for (int l = 0; l < 3; l++) {
        int32_t &m = Zol_spell_slots_max[0][l];
        // One ring turns 4, 2, 1 into 8, 4, 2. Doubling stops once the value is above 126, so it
        // ends at 252 at most. Ulno's bonus comes after and is not doubled.
        for (int k = 0; k < Wizardry_n && m <= 126; k++)
            m *= 2;
        m += Ulno_bonus[l];
    }
    // Looks at the table and not at the current maximum, so a spell level opened by Ulno's bonus
    // alone gets nothing from the Sash.
    if (lm >= 0 && Sash_n > 0)
        for (int l = 0; l < 9; l++)
            if (Mage_slots[row_of(lm)][l] > 0)
                Zol_spell_slots_max[0][l] += Sash_n;
    // Slots left are only ever lowered here. A higher maximum gives no new casts until
    // zol_spell_fill_slots runs.
    for (int k = 0; k < 2; k++)
        for (int l = 0; l < 9; l++)
            if (Zol_spell_slots_left[k][l] > Zol_spell_slots_max[k][l])
                Zol_spell_slots_left[k][l] = Zol_spell_slots_max[k][l];
}

void zol_spell_fill_slots(void)
{
    std::memcpy(Zol_spell_slots_left, Zol_spell_slots_max, sizeof Zol_spell_slots_left);
    const int32_t(&s)[2][9] = Zol_spell_slots_left;
    zol_spell_log("spell: the slots are full (mage %d %d %d, cleric %d %d %d)", s[0][0], s[0][1], s[0][2], s[1][0],
                  s[1][1], s[1][2]);
}

// Only stores the wish; no slot changes here.
void zol_spell_fill_at_start(int on)
{
    Fill_at_start = on;
}
void zol_spell_level_start(void)
{
    Spell_level_start_request = 1;
}

// The list of a spell by its line (cleric first), -1 neither.
static int line_list(int spell)
{
    if (spell < 0)
        return -1;
    if (zol_spell_has_flag(spell, "cleric_use"))
        return 1;
    if (zol_spell_has_flag(spell, "mage_use"))
        return 0;
    return -1;
}

// Does not refuse a cast: with no slot left the count stays at 0, and a spell without a list or
// with a level outside 1 to 9 costs nothing.
void zol_spell_spend_slot(int spell)
{
    int list = line_list(spell);
    if (list < 0)
        return;
    int level = zol_spell_key_int(spell, "level", 1);
    if (level < 1 || level > 9)
        return;
    int32_t &left = Zol_spell_slots_left[list][level - 1];
    if (left > 0)
        left--;
    zol_spell_log("spell: %s slots of level %d left: %d", list ? "cleric" : "mage", level, left);
}

void zol_spell_set_sash(int n)
{
    // The count replaces the old one rather than adding to it, so repeating the same number is
    // harmless and skips the recount.
    if (n == Sash_n)
        return;
    Sash_n = n;
    zol_spell_compute_slots();
    const int32_t *m = Zol_spell_slots_max[0];
    zol_spell_log("spell: Sash of the Magi: %d more, mage maximum %d %d %d %d", n, m[0], m[1], m[2], m[3]);
}

void zol_spell_set_wizardry(int n)
{
    if (n == Wizardry_n)
        return;
    Wizardry_n = n;
    zol_spell_compute_slots();
    const int32_t *m = Zol_spell_slots_max[0];
    zol_spell_log("spell: Ring of Wizardry: %d doublings, mage maximum %d %d %d", n, m[0], m[1], m[2]);
}

// The bonus is cleared before the recount, whose last step then takes away slots that only the
// bonus allowed.
void zol_spell_ulno_end(void)
{
    Ulno_bonus[0] = Ulno_bonus[1] = Ulno_bonus[2] = 0;
    Ulno_rest = 0;
    zol_spell_compute_slots();
}

// ---- The spell lists ----

int zol_spell_list_of(int spell)
{
    const int cleric = zol_spell_has_flag(spell, "cleric_use"), mage = zol_spell_has_flag(spell, "mage_use");
    const int has_mage = Zol_char.valid && zol_char_has_class(1);
    const int has_cleric = Zol_char.valid && zol_char_has_class(0);
    if (Zol_fix_learn_class) {
        if (cleric)
            return has_cleric ? 1 : -1;
        if (mage)
            return has_mage ? 0 : -1;
        return -1;
    }
    if (mage && has_mage)
        return 0;
    if (cleric && has_cleric)
        return 1;
    return -1;
}

static int book_find(int list, int spell)
{
    for (int i = 0; i < Zol_spell_book_n[list]; i++)
        if (Zol_spell_book[list][i] == spell)
            return i;
    return -1;
}

// Returns 0 when added, 2 when already in the list, and 1 when refused: unknown spell, no fitting
// class or a full list.
int zol_spell_learn(int spell)
{
    if (!zol_spell_has_line(spell))
        return 1;
    int list = zol_spell_list_of(spell);
    if (list < 0)
        return 1;
    if (book_find(list, spell) >= 0)
        return 2;
    if (Zol_spell_book_n[list] >= SPELL_BOOK_MAX)
        return 1;
    Zol_spell_book[list][Zol_spell_book_n[list]++] = (int16_t)spell;
    return 0;
}

// Tells a spell the character cannot learn at all (-1) apart from the results of zol_spell_learn,
// where 1 can then only mean a full list.
int zol_spell_insert(int spell)
{
    if (!zol_spell_has_line(spell) || zol_spell_list_of(spell) < 0)
        return -1;
    return zol_spell_learn(spell);
}

// Takes misplaced spells out of the lists. One that fits the character's other list is moved there
// and the scan goes on; one with no place is removed and returned. Each call hands back at most
// one, so the caller has to repeat it until -1 to clear them all.
int zol_spell_unfit_take(void)
{
    if (!Zol_fix_learn_class)
        return -1;
    for (int list = 0; list < 2; list++) {
        for (int pos = 0; pos < Zol_spell_book_n[list];) {
            const int spell = Zol_spell_book[list][pos];
            // A spell without a table line has no flags to judge by and stays where it is.
            int fits = 1;
            if (zol_spell_has_line(spell)) {
                const int cleric = zol_spell_has_flag(spell, "cleric_use"),
                          mage = zol_spell_has_flag(spell, "mage_use");
                fits = (cleric && list == 1) || (mage && !cleric && list == 0);
            }
            if (fits) {
                pos++;
                continue;
            }
            int &n = Zol_spell_book_n[list];
            // Closes the gap, so the next spell now sits at pos; that is why pos is not advanced
            // after a removal. The character's own references are told of the removed position,
            // with lists numbered from 1.
            std::memmove(&Zol_spell_book[list][pos], &Zol_spell_book[list][pos + 1],
                         sizeof(int16_t) * (size_t)(n - pos - 1));
            n--;
            zol_char_book_removed(list + 1, pos);
            if (Zol_spell_current == spell)
                Zol_spell_current = -1;
            const int to = zol_spell_list_of(spell);
            const char *from = list ? "cleric" : "mage";
            if (to >= 0 && (book_find(to, spell) >= 0 || Zol_spell_book_n[to] < SPELL_BOOK_MAX)) {
                if (book_find(to, spell) < 0)
                    Zol_spell_book[to][Zol_spell_book_n[to]++] = (int16_t)spell;
                zol_spell_log("spell: '%s' (%d) leaves the %s list (Zol_fix_learn_class): %s", zol_spell_name(spell),
                              spell, from, "now in the right list");
                continue;
            }
            zol_spell_log("spell: '%s' (%d) leaves the %s list (Zol_fix_learn_class): %s", zol_spell_name(spell), spell,
                          from, "no list of the character takes it");
            return spell;
        }
    }
    return -1;
}

// Walks every level up to the current one, so spells missed at lower levels are filled in as well.
// Running it again adds nothing, because spells already listed are passed over.
int zol_spell_grant_cleric(void)
{
    if (!Zol_char.valid)
        return 0;
    int level;
    if (Zol_char.class1 == 0)
        level = Zol_char.level1;
    else if (Zol_char.class2 == 0)
        level = Zol_char.level2;
    else
        return 0;
    if (level < 0)
        return 0;
    int added = 0;
    for (int e = 0; e <= (level < 31 ? level : 31); e++) {
        const int g = Cleric_grant[e];
        // Values 5 and 6, spell levels 6 and 7, are not handed out. Stored level 10 has the value
        // 5 and so brings nothing beyond what level 9 gave.
        if (g > 4)
            continue;
        for (int id = 0; id < N_spell_types && id < MAX_SPELL_TYPES; id++) {
            if (Zol_spell_book_n[1] >= SPELL_BOOK_MAX)
                break;
            if (!zol_spell_has_line(id) || !zol_spell_has_flag(id, "cleric_use") ||
                zol_spell_key_int(id, "level", 1) != g + 1 || book_find(1, id) >= 0)
                continue;
            Zol_spell_book[1][Zol_spell_book_n[1]++] = (int16_t)id;
            added++;
            zol_spell_log("spell: '%s' (%d), cleric spell level %d, goes to the cleric list (0xB75A8)",
                          zol_spell_name(id), id, g + 1);
        }
    }
    zol_spell_log("spell: the cleric of level %d gets %d new cleric spells, %d in the list", level + 1, added,
                  Zol_spell_book_n[1]);
    return added;
}

// ---- References and the spell in hand ----

int zol_spell_book_ref(int spell, int *list, int *position)
{
    for (int l = 0; l < 2; l++) {
        int p = book_find(l, spell);
        if (p >= 0) {
            if (list)
                *list = l + 1;
            if (position)
                *position = p;
            return 1;
        }
    }
    return 0;
}

int zol_spell_of_ref(int list, int position)
{
    if (list < 1 || list > 2 || position < 0 || position >= Zol_spell_book_n[list - 1])
        return -1;
    return Zol_spell_book[list - 1][position];
}

// The same kind of reference, but for positions in the record as it was loaded. Gives -1 for an
// entry that was not taken into the list.
int zol_spell_of_record_ref(int list, int position)
{
    if (list < 1 || list > 2 || position < 0 || position >= Book_record_n[list - 1])
        return -1;
    return Book_record_spell[list - 1][position];
}

int zol_spell_usable(int spell)
{
    // These three ids pass before any look at the table or the character, so they are usable even
    // without a valid character.
    if (spell == 39 || spell == 40 || spell == 53)
        return 1;
    if (!zol_spell_has_line(spell) || !Zol_char.valid)
        return 0;
    return (zol_spell_has_flag(spell, "mage_use") && zol_char_has_class(1)) ||
           (zol_spell_has_flag(spell, "cleric_use") && zol_char_has_class(0));
}

uint32_t zol_spell_use_classes(int spell)
{
    if (spell == 39 || spell == 40 || spell == 53)
        return 0xffff;
    if (!zol_spell_has_line(spell))
        return 0;
    // The class number is the bit position: mage, class 1, is 2 and cleric, class 0, is 1, so a
    // spell for both gives 3.
    return (zol_spell_has_flag(spell, "mage_use") ? 2u : 0u) | (zol_spell_has_flag(spell, "cleric_use") ? 1u : 0u);
}

// Only a spell in one of the lists can be taken. The hand's inventory index at that moment is
// noted in Hand_ref.
int zol_spell_take(int spell)
{
    if (spell < 0 || !zol_spell_book_ref(spell, nullptr, nullptr))
        return 0;
    Zol_spell_current = spell;
    Hand_ref = Zol_char.hand.index;
    zol_spell_log("spell: '%s' (%d) is in the hand", zol_spell_name(spell), spell);
    return 1;
}

void zol_spell_select(int spell)
{
    if (zol_spell_take(spell))
        zol_msg("%s", zol_spell_name(spell));
}

void zol_spell_put_away(void)
{
    if (Zol_spell_current >= 0)
        zol_spell_log("spell: '%s' (%d) is put away", zol_spell_name(Zol_spell_current), Zol_spell_current);
    Zol_spell_current = -1;
}

// The letter stored in the loaded record wins if it is above a space. Otherwise the casting flags
// choose, wand before scroll before arrow, and K is left for the rest. Returns 0 with no spell in
// hand.
int zol_spell_hand_letter(void)
{
    const int spell = Zol_spell_current;
    if (spell < 0)
        return 0;
    for (int l = 0; l < 2; l++)
        for (int i = 0; i < Book_record_n[l]; i++) {
            const uint8_t *e = Book_record[l][i];
            if (e[0] == 17 && e[1] == spell && e[5] > 32)
                return e[5];
        }
    if (zol_spell_has_flag(spell, "cast_with_wand"))
        return 'Q';
    if (zol_spell_has_flag(spell, "cast_with_scroll"))
        return 'N';
    if (zol_spell_has_flag(spell, "cast_with_arrow"))
        return 'B';
    return 'K';
}

// Source tells where the spell comes from: 0 the selected spell or none, 1 a spell item in hand, 2
// a projectile weapon whose table row names a pc_spell. The selected spell comes before anything
// the hand holds.
int zol_spell_hand_spell(int *source)
{
    int dummy;
    int &src = source ? *source : dummy;
    src = 0;
    const int hand = Zol_char.hand.index;
    if (hand < 0 || hand >= Zol_n_inventory)
        return Zol_spell_current >= 0 ? Zol_spell_current : -1;
    if (Zol_spell_current >= 0)
        return Zol_spell_current;
    const inventory_entry &e = Zol_inventory[hand];
    if (e.kind == OBJ_SPELL && zol_spell_has_line(e.id)) {
        src = 1;
        return e.id;
    }
    if (e.kind == OBJ_WEAPON && e.id < N_weapon_types && e.id < MAX_WEAPON_TYPES) {
        const int row = Weapon_item_info[e.id].text_row;
        char v[32];
        // The buffer serves twice: attack_type must be compared before the second read overwrites
        // it with pc_spell.
        if (row >= 0 && bm_tbl_get(row, "attack_type", v, sizeof v) && str_caseeq(v, "PROJECTILE") &&
            bm_tbl_get(row, "pc_spell", v, sizeof v)) {
            int spell = (int)std::strtol(v, nullptr, 10);
            if (spell >= 0 && zol_spell_has_line(spell)) {
                src = 2;
                return spell;
            }
        }
    }
    return -1;
}

// ---- The spell books of the character record ----

static void put16(uint8_t *p, int v)
{
    p[0] = (uint8_t)(v & 0xff);
    p[1] = (uint8_t)((v >> 8) & 0xff);
}

// The first byte stays 0. A filled entry has 17 there, so loading does not mistake this one for a
// spell.
static void empty_entry(uint8_t *e)
{
    std::memset(e, 0, 16);
    e[5] = 0x5f;
    e[6] = 1;
}

static void new_entry(uint8_t *e, int spell)
{
    std::memset(e, 0, 16);
    item_facts f;
    int known = zol_item_get(OBJ_SPELL, spell, &f);
    e[0] = 17;
    e[1] = (uint8_t)spell;
    // Just the low byte of the price fits: 300 becomes 44. An item without facts gets 0 here and
    // in the next byte.
    e[2] = known ? (uint8_t)(f.price & 0xff) : 0;
    e[3] = known ? (uint8_t)f.stackable : 0;
    e[5] = 'K';
    e[6] = (uint8_t)zol_spell_key_int(spell, "level", 1);
    e[8] = 1;
    e[11] = 1;
    e[14] = 1;
}

// Writes all SPELL_BOOK_MAX entries of both lists, so spells that have left a list do not linger
// in the block.
void zol_spell_books_to_record(uint8_t *block)
{
    static const int counts_at[2] = {BOOK_COUNTS_AT, BOOK_COUNTS_AT + 4};
    static const int entries_at[2] = {BOOK_MAGE_AT, BOOK_CLERIC_AT};
    for (int l = 0; l < 2; l++) {
        put16(block + counts_at[l], Zol_spell_book_n[l]);
        put16(block + counts_at[l] + 2, 0);
        for (int i = 0; i < SPELL_BOOK_MAX; i++) {
            uint8_t *e = block + entries_at[l] + 16 * i;
            if (i >= Zol_spell_book_n[l] || Zol_spell_book[l][i] < 0) {
                empty_entry(e);
                continue;
            }
            const int spell = Zol_spell_book[l][i];
            const uint8_t *kept = nullptr;
            // Looked up by spell and not by position, because learning and removing shift the
            // list. The loaded entry goes back whole, including bytes that are not used here; only
            // a spell new since loading gets a fresh entry.
            for (int k = 0; k < Book_record_n[l] && !kept; k++)
                if (Book_record[l][k][0] == 17 && Book_record[l][k][1] == spell)
                    kept = Book_record[l][k];
            if (kept)
                std::memcpy(e, kept, 16);
            else
                new_entry(e, spell);
        }
    }
    // The slot area holds 9 mage maxima, 9 mage slots left, 7 cleric maxima and 7 cleric slots
    // left, one byte each. The part of a class the character lacks is not touched.
    if (Zol_char.valid && zol_char_has_class(1))
        for (int l = 0; l < 9; l++) {
            block[BOOK_SLOTS_AT + l] = (uint8_t)Zol_spell_slots_max[0][l];
            block[BOOK_SLOTS_AT + 9 + l] = (uint8_t)Zol_spell_slots_left[0][l];
        }
    if (Zol_char.valid && zol_char_has_class(0))
        for (int l = 0; l < 7; l++) {
            block[BOOK_SLOTS_AT + 18 + l] = (uint8_t)Zol_spell_slots_max[1][l];
            block[BOOK_SLOTS_AT + 25 + l] = (uint8_t)Zol_spell_slots_left[1][l];
        }
}

void zol_spell_books_from_record(const uint8_t *block)
{
    static const int counts_at[2] = {BOOK_COUNTS_AT, BOOK_COUNTS_AT + 4};
    static const int entries_at[2] = {BOOK_MAGE_AT, BOOK_CLERIC_AT};
    for (int l = 0; l < 2; l++) {
        Zol_spell_book_n[l] = 0;
        int n = block[counts_at[l]] | block[counts_at[l] + 1] << 8;
        // A count beyond the book cannot be right, so the list is read as empty rather than past
        // its end.
        if (n > SPELL_BOOK_MAX)
            n = 0;
        Book_record_n[l] = n;
        for (int i = 0; i < n; i++) {
            const uint8_t *e = block + entries_at[l] + 16 * i;
            std::memcpy(Book_record[l][i], e, 16);
            Book_record_spell[l][i] = -1;
            // Unknown and repeated spells stay out of the list, but their raw entry is kept with
            // -1 as its spell, so later positions in the record still line up.
            if (e[0] == 17 && e[1] < N_spell_types && zol_spell_has_line(e[1]) && book_find(l, e[1]) < 0) {
                Zol_spell_book[l][Zol_spell_book_n[l]++] = e[1];
                Book_record_spell[l][i] = e[1];
            }
        }
    }
    // The maxima are not read, so zol_spell_compute_slots has to follow; it also cuts these
    // numbers down to what the character may have.
    for (int l = 0; l < 9; l++)
        Zol_spell_slots_left[0][l] = block[BOOK_SLOTS_AT + 9 + l];
    for (int l = 0; l < 7; l++)
        Zol_spell_slots_left[1][l] = block[BOOK_SLOTS_AT + 25 + l];
    // Clerics have seven spell levels in the record, so the last two columns are cleared by hand.
    Zol_spell_slots_left[1][7] = Zol_spell_slots_left[1][8] = 0;
    Zol_spell_current = -1;
    zol_spell_log("spell: %d mage spells and %d cleric spells from the save game", Zol_spell_book_n[0],
                  Zol_spell_book_n[1]);
}

// A file that cannot be opened, is too short or has the wrong signature leaves lists and slots as
// they were.
void zol_spell_books_from_file(const char *path)
{
    static uint8_t buf[8192];
    FILE *f = path ? std::fopen(path, "rb") : nullptr;
    if (!f)
        return;
    size_t n = std::fread(buf, 1, sizeof buf, f);
    std::fclose(f);
    // The same test as the character's load: the whole record and its
    // signature.
    if (n < 7188 || std::memcmp(buf, "QGSS", 4) != 0)
        return;
    // The spell block begins 141 bytes into the record.
    zol_spell_books_from_record(buf + 141);
}

// Forgets the loaded entries but not the spell lists. Saving afterwards builds every entry anew,
// and zol_spell_hand_letter falls back on the casting flags. Filling with 0xff makes each 16-bit
// spell -1.
void zol_spell_books_record_reset(void)
{
    std::memset(Book_record, 0, sizeof Book_record);
    Book_record_n[0] = Book_record_n[1] = 0;
    std::memset(Book_record_spell, 0xff, sizeof Book_record_spell);
}
