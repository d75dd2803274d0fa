#pragma once
// Stand-in for the walking-body physics (replaced by its step, its body and
// the walking controls): the switches and the state that the object
// set-up and the casts read before the walking player exists, and the eye
// of the walking view.
#include <cstdint>

#include "engine/base/fix.h"

// The player walks instead of flying (1 by default).
extern int Zol_player_walk;
// The improved walking physics is the setting Zol_improved_physics
// (engine/ui/options.h).
// 0x80 climbing, 0x40 jumping, 0x20 falling, 0x08 infravision on.
extern uint8_t Zol_player_state;
// The walking view's pitch.
extern fixang Zol_look_pitch;
// The walking view's bob phase.
extern int Zol_bob_phase;

struct object;
// The walking player's move of one step; until the walking physics exists
// it moves the player as the engine physics does.
void zol_player_physics_sim(object *obj);
// A line of the movement log (written only while that log is open; there is
// no movement log yet).
void zol_move_log_line(const char *format, ...) __attribute__((format(printf, 1, 2)));

struct fix_vector;
// The walking player's eye: without the body model's eye height and the
// bob for now, the eye point moves up along the player's up vector by the
// first player type's eye offset (3.0 when there is none) and the view
// takes the look pitch as its head angles; nothing while the player does
// not walk or is dead.
void zol_player_eye(fix_vector *eye);

// The walking-control reader (the walking controls replace it; the flying
// controls' stand-in calls it for the walking player): each step it tells the gamepad layer that the game read it (a pending -keyconfig
// is applied then) and writes the control log when the control type or
// the sensitivity changed (both start unseen, so the first step logs).
void zol_read_controls(void);
