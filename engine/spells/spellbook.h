#pragma once
// The character's spell slots by spell level and its two spell lists
// (mage, cleric): the slot tables and their computation with wisdom and
// items, learning, inserting, the move of unfit spells, the cleric's grant,
// the spell in the hand, spending a slot, and the lists' block of the save
// record.
#include <cstdint>

constexpr int SPELL_BOOK_MAX = 127;

// Slots by list (0 mage, 1 cleric) and spell level 1..9.
extern int32_t Zol_spell_slots_max[2][9];
extern int32_t Zol_spell_slots_left[2][9];
// The lists in the order learned.
extern int16_t Zol_spell_book[2][SPELL_BOOK_MAX];
extern int Zol_spell_book_n[2];
// The spell in the hand (-1 none) and the hand field when it was taken.
extern int Zol_spell_current;
extern int Hand_ref;
extern int Fill_at_start, Spell_level_start_request;
// Extra mage slots: Ulno's Mnemonic Enhancer (levels 1..3), the rests
// since its cast, the Sash of the Magi, the Ring of Wizardry's doublings.
extern int Ulno_bonus[3], Ulno_rest, Sash_n, Wizardry_n;
// The lists as read from the last save record.
extern int Book_record_n[2];

extern const uint8_t Mage_slots[20][9];
extern const uint8_t Cleric_slots[18][7];
extern const uint8_t Cleric_grant[32];

// Offsets in the character block.
constexpr int BOOK_SLOTS_AT = 0x23, BOOK_COUNTS_AT = 0xf7, BOOK_MAGE_AT = 0x8f3, BOOK_CLERIC_AT = 0x10e3;
constexpr int BOOK_BLOCK_END = BOOK_CLERIC_AT + SPELL_BOOK_MAX * 16;

void zol_spell_compute_slots(void);
void zol_spell_fill_slots(void);
void zol_spell_fill_at_start(int on);
void zol_spell_level_start(void);
void zol_spell_spend_slot(int spell);
// The Sash's extra slots and the Ring's doublings (recomputes on a change).
void zol_spell_set_sash(int n);
void zol_spell_set_wizardry(int n);
// The end of Ulno's Mnemonic Enhancer: its extra slots go.
void zol_spell_ulno_end(void);

// 0 mage, 1 cleric, -1 no list of the character takes it.
int zol_spell_list_of(int spell);
// 0 added, 2 known already, 1 not learnable.
int zol_spell_learn(int spell);
// -1 no line or no list; else as zol_spell_learn.
int zol_spell_insert(int spell);
int zol_spell_unfit_take(void);
int zol_spell_grant_cleric(void);
// 1 with list (1 mage, 2 cleric) and position when known.
int zol_spell_book_ref(int spell, int *list, int *position);
int zol_spell_of_ref(int list, int position);
int zol_spell_of_record_ref(int list, int position);
int zol_spell_usable(int spell);
uint32_t zol_spell_use_classes(int spell);

int zol_spell_take(int spell);
void zol_spell_select(int spell);
void zol_spell_put_away(void);
int zol_spell_hand_letter(void);
// The spell the player would cast now (-1 none); source 0 memory, 1 a
// scroll, 2 a wand or rod.
int zol_spell_hand_spell(int *source);

// The lists' block at the character block B.
void zol_spell_books_to_record(uint8_t *block);
void zol_spell_books_from_record(const uint8_t *block);
// Reads the lists of a slot file (-char): the same size and signature
// test as the character's load.
void zol_spell_books_from_file(const char *path);
// Forgets the lists read from the last save (a new character).
void zol_spell_books_record_reset(void);
