#pragma once
// Which kinds of object collide: the pair table that the vector cast reads
// (an object is tested only for a pair in the table, and a mover whose type
// does not collide with walls meets them with radius 0).
#include <cstdint>

#include "engine/world/object.h"

// [type of A][type of B]: 1 when the two kinds collide.
extern uint8_t CollisionResult[N_OBJECT_TYPES][N_OBJECT_TYPES];

// Clears the table and sets the colliding pairs, both orders.
void collide_init(void);
// The table's entry; 0 for a type outside it.
int collision_result(int type_a, int type_b);
