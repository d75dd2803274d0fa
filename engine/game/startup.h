#pragma once
// What main and the two start paths share: the choice of the way to run,
// the level-number lookup, the window switches, the window and the 2D
// library.

// The ways to run, in the order they are tried; the first that matches wins.
enum zol_run_mode {
    ZOL_RUN_CHECKLEVEL, // -checklevel NAME: the level report
    ZOL_RUN_MUSICWAV,   // -musicwav TRACK FILE PASSES: a music track as WAVE
    ZOL_RUN_LEVEL,      // -level NAME: the game, starting that level
    ZOL_RUN_GAME,       // the game through the title and the front end
    ZOL_RUN_K1MENU,     // -k1menu: the engine's own title and menu loop
};
// The way to run; *option gets the index of its option (0 for the game).
zol_run_mode zol_choose_run_mode(int *option);

// The 1-based number of the level in the mission's level list, 0 when it
// is not there. Letters compare without case; both names end at their end
// or first '.', so level05 finds LEVEL05.LVL.
int zol_find_level_num(const char *name);

// The platform's start switches: windowed with -window; hidden with
// -hidden, -frames, -fescript or -playmovie; the input log with -inputlog;
// muted with -mute or any of the hidden options.
void zol_window_switches(void);
// Opens the window "TARVEN-ZOL" for frames of w x h at the scale (ends the
// program through Error when it cannot) and puts its close on the
// program's close.
void zol_open_window(int w, int h, int scale);
// Starts the 2D library (engine text 9 reports a failure) in that mode.
void zol_start_2d(int mode);
