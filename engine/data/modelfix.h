#pragma once
// Data repairs of two named release models, applied while they load: caps
// on the open leg ends of the ogre models and the half turn of the rat's
// last death frames.
#include <cstdint>

struct polymodel;

extern int Zol_fix_ogre_legs;
extern int Zol_fix_rat_die;

// The leg caps for a model called `name` whose data is exactly the
// release's; 1 when applied. Anything else leaves the model as it is.
int polyobj_fix_ogre_legs(polymodel *pm, const char *name);
// The death-frame repair of "rat_l2.pof"; 1 when applied.
int polyobj_fix_rat_die(polymodel *pm, const char *name);
