#pragma once
// The dragon's own AI frame and the hatchlings' hatchery rules on the
// dragon level: her modes (rest, idle, claws, bite, the breath's wind-up,
// breath and end, recover), the mouth, claw and bite points of her model,
// the flame particles of her breath, and when each hatchling may leave.
#include "engine/base/vecmat.h"

struct object;

// 1 when the object was handled this frame (the ordinary AI then skips it).
int zol_dragon_ai_frame(object *obj);

// The effect clip of the flames, -1 none.
int zol_dragon_breath_vclip(void);
// One flame particle (see the module's notes); 1 when one was made.
int zol_dragon_flame(object *dragon, const fix_vector *point, int seg, const fix_vector *dir, fix along, fix spread,
                     fix size, int clip);
// Turns her heading toward the point at most rate (fixang per second) this
// frame; the heading difference left (0 within one unit).
int zol_dragon_turn(object *dragon, const fix_vector *target, int rate);
// Horizontal distance from the claw point to the player, and the reach.
fix zol_dragon_claw_distance(object *dragon, const object *player, fix *reach);
// The world mouth point of an animation frame (60..65).
void zol_dragon_mouth(object *dragon, int frame, fix_vector *out);
// A point of her model (units relative to its centre) in the world,
// raised by the lift of frame.
void zol_dragon_model_point(object *dragon, const fix_vector *model_point, int frame, fix_vector *out);
