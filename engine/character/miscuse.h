#pragma once
// The program's table of misc item uses: 30 rows by misc id, each with its
// use kind, a range or limit, the duration parts, the effect bits it sets
// and the spells it casts.
#include <cstdint>

struct misc_use {
    int16_t id;
    int16_t kind; // 1 healing .. 22 full healing
    int16_t low, high;
    int16_t spread, base, unit; // (base + rand() % spread) x unit seconds, spread above 1
    uint32_t effects;
    int16_t spell_count;
    int16_t spell_ids[9];
};
constexpr int N_MISC_USE = 30;
extern const misc_use Misc_use[N_MISC_USE];

// The row of a misc id, or null.
const misc_use *zol_char_misc_use(int id);
// The row of misc 80, 74 or 72, which the derived values need: a missing
// row stops the program.
const misc_use *zol_char_misc_use_needed(int id);
