// The role-playing objects' hooks of the world.
#include "engine/world/rphooks.h"

rpobj_hooks Rpobj;

void rpobj_set_hooks(const rpobj_hooks *hooks)
{
    Rpobj = *hooks;
}
