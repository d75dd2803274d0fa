#pragma once
// What the two halves of a walking step share: the body of the step and
// its derived heights, the modes and the horizontal thrust direction.
#include "engine/world/playerbody.h"

struct walk_step {
    player_body body;
    fix stand;      // the position's height above the feet
    fix reach;      // move_rad + 1.0
    fix cap;        // height of the rounded bottom
    int capsule;    // improved physics and the walking player
    int solids;     // capsule mode with the solid scenery on
    int levfly;     // Levitate or Flying
    int moving;     // a horizontal thrust this step
    fix_vector dir; // its unit direction
};

// The move of the step along the velocity (the second half).
void walk_move(object *obj, const walk_step *w);
// The move's options, body log and step count back to their start (tests).
void zol_walk_move_reset(void);
