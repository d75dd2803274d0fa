#pragma once
// The bounds of a creature's AI record and animation that the consistency
// report (zol_object_check) tests, without its texts: for the passes that
// test many creatures at a time.
#include <cstdint>

#include "engine/creatures/ailrec.h"
#include "engine/data/tblrpg.h"
#include "engine/world/object.h"

// 1 when every tested field of object i (a robot under AI control) is
// within its bounds, given the highest object and segment numbers.
inline int zol_object_fine(int i, int high_obj, int high_seg)
{
    const object *o = &Objects[i];
    const creature_ai &ai = Ail[i];
    int bad = (int)o->id >= N_robot_types;
    bad |= (uint32_t)(int32_t)o->anim_state > 18u;
    bad |= (o->rtype.pobj_info.model_num >= 0) & ((uint32_t)o->anim_frame + 1u > 192u);
    bad |= (uint32_t)ai.target + 1u > (uint32_t)high_obj + 1u;
    bad |= ((uint32_t)(int32_t)ai.path_count > 32u) | ((uint32_t)(int32_t)ai.path_index + 1u > 33u) | (ai.mode > 6);
    for (int p = 0; !bad && p < ai.path_count; p++)
        bad = ai.path[p] < 0 || ai.path[p] > high_seg;
    return !bad;
}
