#pragma once
// Stand-in for the front end (replaced by its mode loop, title, menus and
// death screen): what the start path and the frame loop call of it beyond
// its entries (engine/frontend/feentry.h).

// The front end's mode loop: the level to play, 0 to quit. None yet: 0.
int zolfe_run(void);
// After the frame loop ended: the death menu or the next front-end
// screen; 0 to quit. None yet: 0.
int zolfe_game_ended(void);
// Non-zero when a test load was asked for and done. None yet: 0.
int zolfe_test_load_pending(void);
// The front end's Esc, F5, alt F2 and alt F3 during play; non-zero when it
// took the key. None yet: 0.
int zolfe_escape_key(void);
int zolfe_graphics_key(void);
int zolfe_save_key(void);
int zolfe_load_key(void);

// What the menus use of the front end (its option menus replace these).
// With -feoriginput the menus leave the pointer to the front end.
extern int Zol_fe_original_input;
// The Language, Improvements and Graphics menus (nothing yet).
void zolfe_language_menu(void);
void zolfe_improvements_menu(void);
void zolfe_graphics_menu(void);

// Non-zero when the front end takes the death screen. None yet: 0.
int zol_hook_player_death_screen(void);

// ---- What the character asks of the front end (its character creation,
// the archmage's missions and the slot screens replace these) ----
// The archmage's mission step (0..32).
extern int Fe_olbrisk_mission;
// The class choice of the character creation (bit 1 fighter, 2 thief,
// 4 mage, 8 cleric): 0, none made yet.
int zol_fe_class_mask(void);
// A test character named "Test" of a race, class mask, six abilities and a
// value: 1 when made. None is made yet: 0.
int fe_make_test_character(int race, int mask, const int *abilities, int value);
// A save into or a load from slot n at the next game frame (reported).
void zolfe_test_save(int slot);
void zolfe_test_load(int slot);

// ---- What the scroll view asks of the front-end texts (the front end's
// FETXTE reader replaces it) ----
// FETXTE entry n, or null (Fe_text_answer for every entry; null yet).
const char *fe_text(int n);
extern const char *Fe_text_answer;
