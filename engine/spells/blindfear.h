#pragma once
// A fire blast blinds and deafens whoever stands close to it; Fear on the
// player sends his view away on a gated creature that flees, and brings
// him where it ran to when the Fear ends.
#include "engine/base/fix.h"

struct object;

// The view creature of a running Fear view (-1 none) and its signature.
extern int Fear_viewer;

// A fire blast whose centre lies `distance` from the object.
void zol_fireball_blind_deaf(object *obj, fix distance);
// Fear falls on the object for the duration (only the player gets a view).
void zol_fear_view_start(object *obj, fix duration);
// The Fear of the object ends.
void zol_fear_view_end(object *obj);
