#pragma once
// Contacts between the world and the gameplay layer. The pair table lists
// which kinds of object collide (the vector cast reads it: an object is
// tested only for a pair in the table, and a mover whose type does not
// collide with walls meets them with radius 0). What a contact does is
// gameplay's: the physics, the walking body and the vector cast reach it
// through the contact hooks handed in at start (collide_bind_contacts).
#include <cstdint>

#include "engine/base/vecmat.h"
#include "engine/world/object.h"

// [type of A][type of B]: 1 when the two kinds collide.
extern uint8_t CollisionResult[N_OBJECT_TYPES][N_OBJECT_TYPES];

// Clears the table and sets the colliding pairs, both orders.
void collide_init(void);
// The table's entry; 0 for a type outside it.
int collision_result(int type_a, int type_b);
// 1 when objects of the type have wall rules (may move with physics).
int collide_wall_rules(int type);

struct contact_hooks {
    // A moving object a touched b at point.
    void (*two_objects)(object *a, object *b, fix_vector *point);
    // obj hit the side with the speed into the wall.
    void (*object_with_wall)(object *obj, fix hitspeed, int16_t segnum, int16_t side, fix_vector *point);
    // obj slides along the side.
    void (*scrape_wall)(object *obj, int16_t segnum, int16_t side, fix_vector *point);
    // A sticking weapon stays in the side's wall.
    void (*stick_in_wall)(object *obj, int segnum, int sidenum);
    // 1 when the cast of one object passes the other (a shot and its parent).
    int (*related)(int objnum_a, int objnum_b);
    // The physics retries of an AI object's last move.
    void (*ai_retries)(int objnum, int retries);
};
// The hooks in use; set once at start.
extern contact_hooks Contacts;
void contact_set_hooks(const contact_hooks *hooks);
