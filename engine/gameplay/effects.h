#pragma once
// Animated wall effects: every step each effect advances its clip and
// writes the current frame's bitmap into the texture slots it drives, so
// every face using that texture animates at once. One-shots run once on
// one side and leave the destroyed texture there; effects can be stopped
// and restarted, and show their critical clip once the reactor is gone.

constexpr int EF_CRITICAL = 1;
constexpr int EF_ONE_SHOT = 2;
constexpr int EF_STOPPED = 4;

// Every effect's time to its next frame = its frame time (game start).
void init_special_effects(void);
// At each level start: no one-shot runs, nothing is stopped, the slots show
// each effect's current frame.
void reset_special_effects(void);
// Once per simulation step. An effect whose frame time is 0 or less is not
// animated (logged once).
void do_special_effects(void);
// The slots of every effect but the critical ones show the first frame.
void restore_effect_bitmap_icons(void);
void stop_effect(int n);
void restart_effect(int n);
// Forgets which effects were logged (tests).
void effects_reset_log(void);
