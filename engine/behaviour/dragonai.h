#pragma once
// The dragon's own AI frame and the hatchlings' hatchery rules on the
// dragon level: her modes (rest, idle, claws, bite, the breath's wind-up,
// breath and end, recover), the mouth, claw and bite points of her model,
// the flame particles of her breath, and when each hatchling may leave.
#include "engine/base/vecmat.h"

struct object;

// 1 when the object was handled this frame (the ordinary AI then skips it).
int zol_dragon_ai_frame(object *obj);
