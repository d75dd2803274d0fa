#pragma once
// The walking player's body: its radii and heights from the arm view's
// model (per animation frame) and the body model in slot 16, shrunk while
// crouching; the test and the move for standing up again; the eye of the
// walking view with its bob; the turning of the body; the jump key; and
// the landing with its fall log, damage, sound and message.
#include "engine/base/vecmat.h"

struct object;

// The player's body model slot.
constexpr int PLAYER_BODY_MODEL_SLOT = 16;

struct player_body {
    fix move_rad;  // horizontal radius of moves and casts
    fix rad2;      // second radius of the casts' body mode
    fix floor_rad; // radius of the bottom
    fix floor_h;   // height of the bottom's centre under the position
    fix half;      // height of the head above the position
    fix eye_y;     // vertical offset of the eye
    int hand;      // model of the arm view, -1 none
    int frame;     // the arm view's animation frame
};

// The body without crouching.
void zol_player_body_model(player_body *pb);
// The body with crouching.
void zol_player_body(player_body *pb);
// How far a standing body's position lies above a crouched one's:
// floor_h + floor_rad/2 - move_rad - 1.25, held in 0..4.0.
fix zol_crouch_drop(const player_body *pb);
// 1 when the model slot holds a model with usable body arrays.
int zol_body_model_usable(int model);
// The first player type's eye offset, 0 when there is none.
fix zol_player_type_eye_offset(void);

// Stands a crouched body up; 0 when there is no room (it stays crouched).
int zol_player_refit_height(object *obj);
// Adds the walking eye height and its bob to the eye point and sets the
// view's head angles from the look pitch.
void zol_player_eye(fix_vector *eye);
// The turning of the walking body in one step.
void zol_player_turn_step(object *obj);
// The jump key.
void zol_player_jump(object *obj);
// The landing: the fall log, fall damage, the landing sound and message.
void zol_player_fall_check(object *obj);
// Bits 0-1 of the surface byte of the floor side (side 3) of a segment.
int zol_floor_surface(int segnum);
// The turning's carried state back to its start (tests).
void zol_player_turn_reset(void);
