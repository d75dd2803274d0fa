#pragma once
// The menus around the running game, on the engine's menus: the ESC menu
// (Escape in the dungeon) and the death sequence with its death menu
// (load a game or abort).

// Run by the game frame when the ESC request is pending.
void zolfe_escape_menu(void);
// The death sequence of the game's end: the death picture until a key,
// then the death menu; sets Fe_mode (1 the main menu, else the loaded
// game's mode).
void zolfe_death_sequence(void);
// The death menu alone (step 8 of the sequence).
void zolfe_death_menu(void);
