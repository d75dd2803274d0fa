#pragma once
// The game's start path: window, input, graphics, tables and the 3D
// library; with a level name that level starts at once, without one the
// title and the front end run. Returns when the program is to end.
void game_main(const char *level_name);
