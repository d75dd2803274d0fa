#pragma once
// The game's start path: window, input, graphics, sound, the data tables,
// the display layer, the 3D layer and the engine's game modules; with a
// level name that level starts at once, without one the title and the
// front end run. Between games it alternates between the front end and
// the frame loop until the front end or the player ends the program.
// Also the engine's game initialisation and its close, and the start-up
// functions of the engine's own menu path.

// The name of the player on the game's own path.
constexpr const char *ZOL_PILOT_NAME = "player";
// The player's object size after a game start when the level gave none.
constexpr int ZOL_PLAYER_SIZE = 0x48000; // 4.5

// The start path; level_name is the -level argument (a level file name of
// at most 8 characters without extension) or null. Returns when the program
// is to end.
void game_main(const char *level_name);
// The engine's game initialisation (puts close_game on the program's close).
void init_game(void);
// Default physical values of the player's ship when the tables gave none.
void game_default_ship(void);

// The engine's menu path: 1 when the 320 x 200 mode cannot be used (an
// engine text says why), else 0.
int init_graphics(void);
// The exit picture of the engine's menu path.
void show_order_form(void);
void check_joystick_calibration(void);
// Offers the calibration when the joystick lies off centre and still.
void check_joystick_drift(void);
int is_3dbios_installed(void);
int init_gameport(void);
void do_heap_check(void);
