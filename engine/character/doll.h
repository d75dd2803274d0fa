#pragma once
// The paper doll (wear, bind to a hot key or use an entry dropped on it)
// and dropping an inventory entry into the level in front of the player.
#include <cstdint>

// 0 when the weapon or spell is already on a hot key, else 1.
int zol_char_put_on_doll(int entry);
// The object made, or -1.
int zol_char_drop(int entry);
// The worn slot of the lowest slot-mask bit of the doll's order (-1 none);
// rings take slot 7 while 6 holds something.
int zol_char_doll_slot(uint32_t slots);
