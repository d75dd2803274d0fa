#pragma once
// The motion of scenery, once a frame: pushed pieces slide by their
// velocity (with the slide-out after a push), stop against walls and
// objects and pass the push on; with solid scenery they also fall and
// settle on the floor or on each other; moving pieces scrape.
#include "engine/base/fix.h"

void dressing_move_frame(void);
// The three passes on their own (the frame runs them in its order).
void dressing_settle_pass(void);
void dressing_push_pass(void);
void dressing_sound_pass(void);
// Drops the settle pass's kept down casts (a new level).
void dressing_settle_forget(void);

// Gravity of a falling solid piece: 209.0667 units/s^2 in 16.16.
constexpr fix DRESSING_GRAVITY = 13701393;
