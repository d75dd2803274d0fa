#pragma once
// The description texts of items and spells: plain sentences built from
// the rules the game applies, one line each, the first line the title.
// Every sentence passes the translation before it is formatted.
#include <cstdarg>
#include <cstdint>

#include "engine/base/fix.h"

// The line appender: nothing is added once the text holds size - 2
// characters; a line is cut to fit.
struct desc_out {
    char *buf;
    int size;
    int lines;
};
void desc_begin(desc_out *d, char *buf, int size);
void desc_line(desc_out *d, const char *format, ...) __attribute__((format(printf, 2, 3)));

// Number formats (into buf, which is returned).
char *desc_dice(char *buf, int size, int count, int sides, int bonus);
char *desc_amounts(char *buf, int size, int lo, int hi);
char *desc_distance(char *buf, int size, int half_feet);
char *desc_duration(char *buf, int size, int s1, int s2);
char *desc_seconds(char *buf, int size, fix t);
char *desc_effects(char *buf, int size, uint32_t effects);

// The description of an item with a count (negative: none) and a price
// (negative: none; sale: a sale price); the line count.
int zol_desc_item_text(int kind, int id, int count, int price, int sale, char *out, int size);
// The description of a spell at a caster level (-1 the character's own).
int zol_desc_spell_text(int id, int level, char *out, int size);
