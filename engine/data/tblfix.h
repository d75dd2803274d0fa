#pragma once
// Editing of stored table lines (words separated by blanks outside double
// quotes, keys as key=value) and the 1.3 corrections of the item tables:
// a guard of expected names per table, then an ordered list of writes.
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

struct tblfix_write {
    uint8_t kind;   // 0..15
    char letter;    // 0 for kinds 13..15
    int16_t row;
    int16_t src;    // -1 none
    const char *key;
    const char *value;
};

constexpr int TBLFIX_N_GUARD = 117;
constexpr int TBLFIX_N_WRITES = 378;
constexpr int TBLFIX_N_CAST_TIMES = 56;
extern const tblfix_guard Guard[TBLFIX_N_GUARD];
extern const tblfix_write Fixups[TBLFIX_N_WRITES];
extern const int16_t Cast_times[TBLFIX_N_CAST_TIMES];

// Line editing. New lines are malloc'ed (free with zol_tblfix_free); null
// when the line would not change. A null line counts as "".
int zol_tblfix_get(const char *line, const char *key, char *dst, int size);
int zol_tblfix_has(const char *line, const char *word);
char *zol_tblfix_set(const char *line, const char *key, const char *value);
char *zol_tblfix_word(const char *line, const char *word, int on);
int zol_tblfix_class(const char *line);
char *zol_tblfix_set_class(const char *line, int mask);
char *zol_tblfix_set_spell_flags(const char *line, int mask);
int tblfix_parse_spell_flags(const char *line);
void zol_tblfix_free(char *text);

// Applies the corrections: the number of writes that changed a line, or -1
// when no table passed its guard.
int zol_tblfix_apply(const tblfix_io *io);
// Runs the guard and the writes against the given data (tests).
int tblfix_apply_data(const tblfix_io *io, const tblfix_guard *guard, int n_guard,
                      const tblfix_write *writes, int n_writes);
