#pragma once
// The role-playing layer's typed code words: the control reader hands every
// key code it takes from the keyboard buffer to zol_cheat_key, which feeds
// seven matchers; a completed word acts at once and writes "cheat <word>"
// to the event log.

// Reset after a completion of the five words that keep their place with
// the release's rule (1 by default; "-origui" clears it). Read once, at the
// first key.
extern int Zol_fix_cheat_index;

// A key code as read from the buffer, modifier bits included (so a letter
// typed with Shift, Ctrl or Alt never matches).
void zol_cheat_key(int key);
// Every matcher back to its start and the switch read again (tests).
void zol_cheat_reset(void);
