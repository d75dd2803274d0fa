#pragma once
// The front end's entries from the start path and the frame loop, until its
// mode loop, title and menus exist: the direct start, the title frame and
// the frame check, each driven by the -fescript script.

// Prepares a game started without the front end (-level): reads the
// -fescript file; one with lines also drives the game frames.
void zolfe_direct_start(void);
// The title: the title movies (zolmovie_title), then, until the front end
// exists, a title frame in the game's
// palette and fonts, frame after frame, until the end-of-frame hook ends
// the run, the player quits, presses Escape or the -fescript script quits
// (the script is read here, as at the front end's first entry).
void zolfe_title(void);
// Once a game frame: the loaded game's cheats, the level-state test step,
// the script's input, then the requests (ESC menu, save, load, Graphics
// menu). Non-zero when the game loop must end.
int zolfe_game_frame(void);

// The keys of the front end during play (Esc, F5, alt F2, alt F3): each
// raises its request for the next game frame; non-zero when it took the
// key (only while a game of the front end runs).
int zolfe_escape_key(void);
int zolfe_graphics_key(void);
int zolfe_save_key(void);
int zolfe_load_key(void);
extern int Fe_in_game, Fe_graphics_menu;
// Non-zero when a test load ended the game loop.
int zolfe_test_load_pending(void);
