// Relations of shots and the line of sight between objects.
#include "engine/gameplay/laser.h"

#include "engine/base/error.h"
#include "engine/creatures/inventory.h"
#include "engine/creatures/objinit.h"
#include "engine/game/game.h"
#include "engine/world/fvi.h"
#include "engine/world/object.h"

fix Next_laser_fire_time;
fix Last_laser_fired_time;
int Player_fired_laser_this_frame = -1;

constexpr fix PROXIMITY_ARM_TIME = 2 * F1_0;

// o1 is a shot fired by o2.
static int fired_by(const object *shot, int parent)
{
    return shot->type == OBJ_WEAPON && shot->ctype.laser_info.parent_objnum == parent &&
           shot->ctype.laser_info.parent_sig == Objects[parent].signature;
}

int laser_are_related(int o1, int o2)
{
    if (o1 < 0 || o2 < 0 || o1 >= MAX_OBJECTS || o2 >= MAX_OBJECTS)
        return 0;
    const object *a = &Objects[o1], *b = &Objects[o2];
    if (Zol_objects_enabled && (zol_weapon_is_item(a) || zol_weapon_is_item(b)))
        return 0;
    if (fired_by(a, o2)) {
        if (a->id == WEAPON_ID_PROXIMITY)
            return a->ctype.laser_info.fired_time + PROXIMITY_ARM_TIME >= GameTime ? 1 : 0;
        return 1;
    }
    if (fired_by(b, o1))
        return 1;
    if (a->type == OBJ_WEAPON && b->type == OBJ_WEAPON &&
        a->ctype.laser_info.parent_sig == b->ctype.laser_info.parent_sig)
        return (a->id == WEAPON_ID_PROXIMITY || b->id == WEAPON_ID_PROXIMITY) ? 0 : 1;
    return 0;
}

int object_to_object_visibility(object *a, object *b, int trans_mode)
{
    fvi_query fq;
    fvi_info hit;
    fq.p0 = &a->pos;
    fq.p1 = &b->pos;
    fq.startseg = a->segnum;
    fq.radius = 0x10;
    fq.self_objnum = (int16_t)(a - Objects);
    fq.ignore_obj_list = nullptr;
    fq.flags = trans_mode;
    int type = find_vector_intersection(&fq, &hit);
    if (type == HIT_NONE)
        return 1;
    if (type != HIT_WALL)
        _Int3("engine/main/laser", 489);
    return 0;
}
