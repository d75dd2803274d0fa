#pragma once
// The character's per-frame upkeep and its test commands: -chartest
// "F:COMMAND=ARG,..." runs each command at character frame F.

// The character frame, called by the display layer's frame: only the
// -chartest list yet, walked whether or not a character exists. Char_frame
// counts its calls.
extern int Char_frame;
void zol_char_frame(void);
// One command of the -chartest list: only "kill" yet (a piece of scenery
// broken, a creature dealt 10000 points by the player).
void zol_char_test_command(const char *command, const char *argument);
