#pragma once
// The trigger module's log on standard output (-triglog), the per-frame
// trigger step and the segment bookkeeping of the floor triggers.
#include <cstdint>

// The player's segment at the last step, the segment whose floor triggers
// ran last, the player's segment at the step before (message repeats).
extern int Trig_last_seg, Floor_trigger_seg;
// When level 32's object 36 talks (-1 none).
extern int32_t Flame_talk_time;

// "TRIG: " and the text on standard output, flushed, while Zol_trig_log is 1.
void zol_trig_log(const char *format, ...) __attribute__((format(printf, 1, 2)));
// The engine's trigger frame: test placements, the talk timer, the active
// traps, the floor triggers and warps of the segment the player enters.
void zol_trig_frame(void);
// The module's state at a level load (level from 0).
void zol_trig_reset_level(int level);
