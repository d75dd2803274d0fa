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
// Non-zero when the game must return to the front end: until the front end
// exists, when a script driving the game frames quit.
int zolfe_game_frame(void);
