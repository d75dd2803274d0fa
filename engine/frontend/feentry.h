#pragma once
// The front end's mode loop and the game's hooks into it. The start path
// calls zolfe_title once, then zolfe_run (the level to start, 0 to quit),
// the game loop, and zolfe_game_ended (1 to run zolfe_run again); with
// -level zolfe_direct_start first. While the game runs the front end is
// reached only through hooks: zolfe_game_frame once a frame, the key
// requests, the death and warp hooks and the loading pictures. A request
// raised during a frame is served at the next zolfe_game_frame.

// Next screen of the mode loop: 1 main menu, 2 start the loaded game,
// 4 town, 5 tower, 7 market, 8 inn (start the dungeon); others count as 1.
extern int Fe_mode;
extern int Fe_in_game;      // a game started by the front end runs
extern int Fe_load_level;   // level of the last loaded save (>= 1)
extern int Fe_loading_from; // 0 none, 1 the inn, 2 a loaded save
extern int Fe_game_loaded;  // a load during the game: 2 level, 4 town
extern int Fe_leave_game;
extern int Fe_escape_menu, Fe_graphics_menu, Fe_save_key, Fe_load_key;
extern int Fe_portal_exit, Fe_portal_frame, Fe_inn_flag;
extern int Zol_fe_return_harbrimor;
extern int Fe_have_character, Fe_full_list;
extern int Fe_test_load, Fe_test_slot;
extern int Fe_load_cheats;
// The kept copy of the last loaded save-game record.
extern unsigned char *Fe_save_record;
extern int Fe_save_record_size;

// Repairs of the front end (1; -origfe clears them with the creation's
// and the market's).
extern int Zol_fix_save_open_text, Zol_fix_chargen_abort, Zol_fix_escape_load_harbrimor;
extern int Zol_fix_market_sell_count, Zol_fix_market_charisma, Zol_market_freedom, Zol_fix_market_buy_stock,
    Zol_fix_market_charges, Zol_market_row, Zol_fix_market_spell_line, Zol_fix_market_reward;
extern int Zol_fix_creation_luck, Zol_fix_chargen_percentile, Zol_fix_start_spells;

int zolfe_run(void);
void zolfe_title(void);
void zolfe_direct_start(void);
// 1 when the game loop must end now.
int zolfe_game_frame(void);
// 1: run zolfe_run again; 0: quit.
int zolfe_game_ended(void);

// The control reader's Esc, graphics, save and load keys: 1 when the
// front end took the key (a game it started runs).
int zolfe_escape_key(void);
int zolfe_graphics_key(void);
int zolfe_save_key(void);
int zolfe_load_key(void);
// The player's death frame: 1 when the front end takes the death screen.
int zol_hook_player_death_screen(void);
// A ZOL.WRP command: 1..19 the archmage's mission checks, 0 the inn portal.
void zol_hook_warp_command(int n);

// Loading pictures of a level start: FEBGND picture n over the whole
// screen (0 when missing), its end, and how the start was reached.
int zolfe_loading_picture(int n);
void zolfe_loading_picture_end(void);
int zolfe_loading_from_frontend(void);

// Test hooks: a save into or a load from slot n at the next game frame.
void zolfe_test_save(int slot);
void zolfe_test_load(int slot);
int zolfe_test_load_pending(void);
