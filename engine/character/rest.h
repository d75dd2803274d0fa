#pragma once
// Rest at the rest places of a level (segment specials 2 and 6): one rest a
// segment every 300 s of game time.

// 1 when the character rested.
int zol_char_rest(void);
// 1 when segment 0..899 may be rested in again.
int zol_char_rest_ready(int segnum);
