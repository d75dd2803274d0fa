#pragma once
// The load and save screens of the ten slots: the front end's save screen
// (main menu, town; saved in the town), the in-game save screen (save key,
// ESC menu; saved in the level, with the save lists) and the load screen in
// its front-end and in-game forms. Slot n (0..9) is the record SG<n>.SG,
// the level-state slot n + 1 and the market stock copy n + 1.

// Loads a chosen slot: 0 nothing loaded, 2 a game saved in a level, 4 one
// saved in the town.
int fe_load_game(int in_game);
void fe_save_game(void);
void zolfe_game_save(void);

// Loads slot n without a menu: the load screen's last step (the result as
// fe_load_game's; on failure the error text number, 802 or 804, in *error).
int fe_load_slot(int slot, int *error);
// Saves into slot n with a description: the save screens' last step, 1
// when the record was written (in_town 0 also writes the level's state).
int fe_save_slot(int slot, const char *description, int in_town);
