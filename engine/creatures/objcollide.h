#pragma once
// The role-playing layer's side of two objects touching: while the layer
// runs it decides every pair. Only the player's contacts do something: a
// creature is alerted (a rat under the right boots is squashed), an item
// is picked up, scenery is pushed with the player's strength.
struct object;

// 1 when the layer handled the pair (always while it runs), 0 when the
// engine's pair handlers run.
int zol_collide_two_objects(object *a, object *b);
