#pragma once
// The powers of an item beyond its table values, as lines that the item
// description turns into sentences.
#include <cstdint>

struct item_power {
    int32_t kind; // 1 sets strength .. 28 sets Move Silently
    int32_t value;
    int32_t value2;
};

// Writes at most max lines; the number written.
int zol_char_item_powers(int kind, int id, item_power *list, int max);
