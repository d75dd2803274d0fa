#pragma once
// Stand-in for the front end (replaced by its mode loop, title and menus).

// The front end's mode loop: returns the number of the level to start, 0
// to quit. Until the front end exists it shows a title frame in the game's
// palette and fonts, frame after frame, until the frame hook ends the run,
// the player quits or presses Escape; then 0.
int zolfe_run(void);
