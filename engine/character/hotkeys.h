#pragma once
// The ten hot keys as the display uses them: the spell or inventory entry
// a hot key holds (-1 none), whether it holds what is in the hand, binding
// and pressing one, and the hot key used last.

int zol_char_hot_key_spell(int k);
int zol_char_hot_key_item(int k);
int zol_char_hot_key_in_hand(int k);
void zol_char_set_hot_key(int k, int entry);
int zol_char_set_hot_key_spell(int k, int spell);
void zol_char_press_hot_key(int k);
int zol_char_last_hot_key(void);
void zol_char_forget_hot_key(void);
