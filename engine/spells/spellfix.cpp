// Repairs of the casting rules.
#include "engine/spells/spellfix.h"

// Holds switches that start at 1, so their repairs apply until something clears them.
int Zol_fix_stoneskin_word = 1, Zol_fix_cure_aid = 1, Zol_fix_fireball_blind = 1, Zol_fix_dispel_peace = 1,
    Zol_fix_dispel_self = 1, Zol_fix_haste_count = 1, Zol_fix_creature_burning_hands = 1, Zol_fix_color_spray = 1;
