#pragma once
// The ten hot keys: each holds an inventory entry that may go into the
// hand or a spell of one of the two spell lists. A press takes it into the
// hand under the press rules (no press during an attack, the hold and sleep
// refusals, a missing launcher, the box chosen last); the paper doll binds
// a spell to a free box and presses it.

int zol_char_hot_key_spell(int k);
int zol_char_hot_key_item(int k);
int zol_char_hot_key_in_hand(int k);
void zol_char_set_hot_key(int k, int entry);
int zol_char_set_hot_key_spell(int k, int spell);
void zol_char_select_hot_key(int k);
void zol_char_press_hot_key(int k);
int zol_char_last_hot_key(void);
void zol_char_forget_hot_key(void);
int zol_char_arm_spell(int spell);
