#pragma once
// Stand-in for the front end's later screens (replaced by the option
// menus, the load and save screens, the escape and death menus, character
// creation, the town, the tower and the market): each reports to the call
// record and the run log; new game leads through the town straight into
// the dungeon and the escape menu back to the main menu.

// The in-game Language, Improvements and Graphics menus.
void zolfe_language_menu(void);
void zolfe_improvements_menu(void);
void zolfe_graphics_menu(void);
// The front end's Options menu (main menu).
void fe_options_menu(void);

// The load screen (in_game 1 from the game): the next mode, 0 nothing
// loaded. The front end's save screen, the in-game save screen.
int fe_load_game(int in_game);
void fe_save_game(void);
void zolfe_game_save(void);
// The in-game escape menu: 1 when the player leaves the game (here
// always, as its leave choice does).
int zolfe_escape_menu(void);
// The death picture and the death menu: the next front-end mode (1).
int zolfe_death_sequence(void);

// Character creation: 1 when a character was built (here always: the
// game's default character plays).
int fe_new_character(void);
// The town's archmage state reset; the town screen (the next mode: here
// 8, down through the inn into the dungeon), the tower, the market, the
// market set up for a new character, and the -testmarket options beside
// the mode.
void fe_town_reset(void);
int fe_harbrimor(void);
void fe_thornspire(void);
void fe_market(void);
void fe_market_new_character(void);
void fe_market_test_options(void);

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
