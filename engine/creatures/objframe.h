#pragma once
// The role-playing layer's own work in one frame of object movement,
// called by the object step after the dead objects are removed and before
// the others move: the layer clock and the reference ticks that count
// creature AI periods, the player's death check, missiles, pushed scenery,
// the end sequence, fallen regenerating creatures rising again, noise, the
// dragon, and the test aids of the command line.
#include "engine/base/fix.h"

struct object;

// The layer clock: += FrameTime each frame, wrapping at 3600 s.
extern fix Zol_clock;
constexpr fix REF_TICK = 3072;   // 3/64 s
constexpr int REF_TICKS_MAX = 8; // a frame's ticks beyond 8 are dropped
extern fix Ref_tick_acc;         // frame time not yet turned into ticks
extern int Ref_ticks_now;        // ticks of this frame
extern int Ref_tick_count;       // ticks since the level start
// 1 after each level start: the test placements run in the next frame.
extern int Test_pos_pending;

// The clock and tick counters to 0 (level start).
void objects_frame_reset(void);
// Advances the clock and the reference ticks by FrameTime.
void objects_frame_clock(void);
void zol_objects_frame(void);

// Whether an AI action with a period of `period` reference ticks falls
// into this frame for the object.
int ai_tick(int objnum, int period);

// The test placements of "-testobjpos" and "-testpos" (first frame of a
// level), and each frame the segment tour of "-testtour" (called by the
// trigger frame).
void test_place_player(void);
void zol_test_place_player(void);
// Forgets the looked-up tour (tests).
void zol_test_tour_reset(void);
