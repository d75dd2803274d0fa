#pragma once
// What the walking controls (engine/game/walkctrl.h) hand the player's body
// each step: the movement mode, the crouch key, the view's pitch and the
// held turn; and the movement log (-movelog) that the body's step writes.
#include <cstdio>

#include "engine/base/vecmat.h"

struct object;

// 0 standing or not walking, 1 walk, 2 run.
extern int Zol_move_mode;
// 1 while the crouch action or the test flag "crouch" is held.
extern int Zol_crouch_key;
// The view's pitch: negative looks up; kept within the two limits.
extern fixang Zol_look_pitch;
constexpr int LOOK_PITCH_MIN = -12288;
constexpr int LOOK_PITCH_MAX = 12192;
// The held turn keys: -1 left, 0 none, +1 right, and how long they had been
// held before this step.
extern int Zol_turn_dir;
extern fix Zol_turn_hold;
// Rotational thrust of a full-speed key turn, and the part of this step's
// that came from the mouse, joystick and gamepad.
extern fix Zol_turn_full_thrust, Zol_turn_other_thrust;
// This step's heading time less its keyboard part.
extern fix Turn_other_heading;
// A full key turn is this part of a FrameTime of heading (0.75; -origphys 1.0).
extern fix Zol_turn_scale;

// The movement log: a file or standard output, null when not logging.
extern FILE *Move_log;

// A line into the movement log when it is open, flushed.
void zol_move_log_line(const char *format, ...) __attribute__((format(printf, 1, 2)));
// The movement lines of one step of the player's object.
void zol_move_log(object *obj);
// The log closed and its call count back to the start (tests, the controls'
// reset).
void zol_move_log_reset(void);
