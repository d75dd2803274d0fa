#pragma once
// What the rest of the game asks the character: hit points, armour class,
// THAC0, saving throws with their bonuses, the pick-up wait after a drop
// and the answer to a choice box. Without a character the answers are the
// defaults: 100 hit points, armour class 10, THAC0 20.

int zol_char_hit_points(void);
int zol_char_max_hit_points(void);
int zol_char_armor_class(void);
int zol_char_armor_class_vs(int against_missiles);
int zol_char_thac0(void);
int zol_char_pickup_allowed(void);

// Heals up to the maximum: the points healed.
int zol_char_heal(int n);
// Adds hit points beyond the maximum (Aid).
void zol_char_add_hit_points(int n);

// Saving-throw categories 0..4; their long or short names ("?" outside).
const char *zol_char_save_name(int category, int short_form);
int zol_char_protection_bonus(void);
int zol_char_wis_save_bonus(int spell);
int zol_char_save_number(int category);
// The cause of the next saving throw (this frame only).
void zol_char_save_cause(int spell, const char *what, const char *who);
// The number the d20 roll must reach; the save line goes to the game log.
int zol_char_player_save(int category, int roll, int table_number);

// A choice box of n answers: the 0-based answer.
int zol_char_choice(const char *text, int n, ...);
