// The experience layer's event-log lines.
#include "engine/character/xpmsg.h"

#include "engine/base/zollog.h"
#include "engine/creatures/objlog.h"
#include "engine/world/object.h"

int Zol_xp_stopped_lines;

void zol_xp_creature_stopped(const object *obj, const char *what)
{
    if (Zol_xp_stopped_lines >= ZOL_XP_STOPPED_LINES)
        return;
    Zol_xp_stopped_lines++;
    const char *name = zol_object_name(obj);
    zollog_event("Creature: stopped %s on obj %d %s, hit points %d, segment %d (not in 1.3)", what,
                 (int)(obj - Objects), name, f2i(obj->shields), obj->segnum);
}
