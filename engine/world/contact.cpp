// The pair table of colliding kinds and the contact hooks.
#include "engine/world/contact.h"

#include <cstring>

// Holds the symmetric table of object kinds that collide and the callbacks run on contact.
// collide_init must fill the table before collision_result gives anything but 0, and
// contact_set_hooks replaces the callbacks as a whole.
uint8_t CollisionResult[N_OBJECT_TYPES][N_OBJECT_TYPES];
contact_hooks Contacts;

static void enable_pair(uint8_t a, uint8_t b)
{
    CollisionResult[a][b] = 1;
    CollisionResult[b][a] = 1;
}

void collide_init(void)
{
    // Starting from zero lets a repeated call give the same table, without pairs left over.
    std::memset(CollisionResult, 0, sizeof CollisionResult);
    static const uint8_t pairs[][2] = {
        {OBJ_WALL, OBJ_ROBOT},     {OBJ_WALL, OBJ_PLAYER},     {OBJ_WALL, OBJ_WEAPON},    {OBJ_WALL, OBJ_POWERUP},
        {OBJ_ROBOT, OBJ_ROBOT},    {OBJ_ROBOT, OBJ_PLAYER},    {OBJ_ROBOT, OBJ_WEAPON},   {OBJ_ROBOT, OBJ_CNTRLCEN},
        {OBJ_HOSTAGE, OBJ_PLAYER}, {OBJ_HOSTAGE, OBJ_WEAPON},  {OBJ_PLAYER, OBJ_PLAYER},  {OBJ_PLAYER, OBJ_WEAPON},
        {OBJ_PLAYER, OBJ_POWERUP}, {OBJ_PLAYER, OBJ_CNTRLCEN}, {OBJ_PLAYER, OBJ_CLUTTER}, {OBJ_WEAPON, OBJ_WEAPON},
        {OBJ_WEAPON, OBJ_DEBRIS},  {OBJ_WEAPON, OBJ_CNTRLCEN}, {OBJ_WEAPON, OBJ_CLUTTER},
    };
    for (const auto &p : pairs)
        enable_pair(p[0], p[1]);
}

int collision_result(int type_a, int type_b)
{
    // The range check comes before the indexing, so a negative or too large type is a plain "no".
    if (type_a < 0 || type_a >= N_OBJECT_TYPES || type_b < 0 || type_b >= N_OBJECT_TYPES)
        return 0;
    return CollisionResult[type_a][type_b];
}

int collide_wall_rules(int type)
{
    switch (type) {
    case OBJ_ROBOT:
    case OBJ_PLAYER:
    case OBJ_WEAPON:
    case OBJ_DEBRIS:
    case OBJ_FIREBALL:
    case OBJ_HOSTAGE:
    case OBJ_CAMERA:
    case OBJ_POWERUP:
    case OBJ_GHOST: return 1;
    default: return 0;
    }
}

void contact_set_hooks(const contact_hooks *hooks)
{
    // The struct is copied, so the caller's need not outlive the call.
    Contacts = *hooks;
}
