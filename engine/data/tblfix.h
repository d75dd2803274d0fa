#pragma once
// The 1.3 corrections of the item tables: a guard of expected names per
// table, then an ordered list of writes on the stored lines, each re-read
// into its row.
#include <cstdint>

struct item_row;

// Tables by letter: 'A' armour, 'M' misc items, 'S' spells, 'W' weapons.
struct tblfix_io {
    int (*count)(char letter);
    const char *(*line)(char letter, int row);
    // Replaces the row's text by a copy of text; frees text (zol_tblfix_free).
    void (*set_line)(char letter, int row, char *text);
    item_row *(*row)(char letter, int row);
    int name_size;
    void (*copy_row)(char letter, int dst, int src);
    void (*reread)(char letter, int row);
    void (*log)(const char *msg); // may be null
};

struct tblfix_guard {
    char letter;
    int16_t row;
    const char *name;
};

// What a write does to its target line (the number is the data's).
enum tblfix_kind : uint8_t {
    TBLFIX_SET = 0,            // the key = the value; an empty value drops the key
    TBLFIX_COPY_KEY = 1,       // the key = the source line's (dropped when it has none)
    TBLFIX_RENAME = 2,         // the row renamed to the value
    TBLFIX_CLASS = 3,          // class words of the value's mask
    TBLFIX_ADD_CLASS = 4,      // class words of the line's mask or'ed with the value
    TBLFIX_ADD_WEAR = 5,       // the wear words of the value's bits, each when absent
    TBLFIX_SPELL_FLAGS = 6,    // spell flags = the value
    TBLFIX_OR_FLAGS = 7,       // spell flags = the line's or'ed with the value
    TBLFIX_AND_FLAGS = 8,      // spell flags = the line's and'ed with the value
    TBLFIX_COPY_FLAGS = 9,     // spell flags = the source line's
    TBLFIX_COPY_MODEL = 10,    // "weapon_pof" (and "weapon_vclip" for a value "1...") from the source
    TBLFIX_CLONE = 11,         // the source row cloned into the target row
    TBLFIX_SCALE = 12,         // the key = the source line's value times the value
    TBLFIX_CAST_TIMES = 13,    // cast times of every spell (table S)
    TBLFIX_MAGIC_WEAPONS = 14, // "magic" on plot items and '+' weapons (table W)
    TBLFIX_MAGIC_ARMOR = 15,   // "magic" on plot items (table A)
};

struct tblfix_write {
    tblfix_kind kind;
    char letter; // 0 for the kinds of a whole table
    int16_t row;
    int16_t src; // -1 none
    const char *key;
    const char *value;
};

// Applies the corrections: the number of writes that changed a line, or -1
// when no table passed its guard.
int zol_tblfix_apply(const tblfix_io *io);
// Runs the guard and the writes against the given data (tests).
int tblfix_apply_data(const tblfix_io *io, const tblfix_guard *guard, int n_guard, const tblfix_write *writes,
                      int n_writes);
