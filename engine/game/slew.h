#pragma once
// The engine's flying controls and slew. With the walking player off
// (-fly) the player's object turns Controls into six-degrees-of-freedom
// thrust and rotation. Slew moves one chosen object freely by keys or
// controls, without physics, for inspection.
#include <cstdint>

#include "engine/base/fix.h"

struct object;

// The object being slewed, null when none.
extern object *slew_obj;

// The flying branch of the controls of the player's object.
void flying_controls(object *obj);
// The factor that turns movement times into thrust: fixdiv(value, ft),
// with the divisor raised where the quotient would overflow (a debug line
// names what).
fix thrust_scale(fix value, fix ft, const char *what);

// Starts slewing the object (control type slew, velocity 0).
void slew_init(object *obj);
// Stops a slewing object: 1, or 0 when the slew object is not slewing.
int slew_stop(void);
// The slewing object's orientation becomes the identity.
void slew_reset_orient(void);
// One step of the slew object's movement.
int slew_frame(int dont_move);
// One step of slew movement of obj; nonzero when it moved or turned.
int do_slew_movement(object *obj, int move, int use_joystick);
