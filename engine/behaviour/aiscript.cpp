// The script interface: alert levels, guards, hostility, bravery and the
// script walks.
#include "engine/behaviour/aiscript.h"

#include <cstdio>
#include <cstring>

#include "engine/behaviour/alert.h"
#include "engine/behaviour/morale.h"
#include "engine/behaviour/paths.h"
#include "engine/creatures/ailrec.h"
#include "engine/creatures/objbody.h"
#include "engine/creatures/objinit.h"
#include "engine/creatures/objlog.h"
#include "engine/creatures/objrec.h"
#include "engine/data/tblrpg.h"
#include "engine/world/gamestate.h"
#include "engine/world/object.h"
#include "engine/world/segment.h"

// Lets level scripts steer a creature through its AI record and flags. A scripted walk takes two
// calls in order: zol_script_walk_segment stores the goal and plans the path, then
// zol_script_walk_start switches the creature to path following and, under the walk rule, starts
// tracking the walk in script_walk, which zol_script_walk_state reports. Script_walk_doors is
// shared with the path planner and raised just around a planning call. The entry points test that
// the object is a creature before they touch Ail.
int Script_walk_doors;

static int is_creature(const object *o)
{
    // The range test matters because the callers use the object number as an index into Ail.
    return o && o->type == OBJ_ROBOT && zol_objnum(o) >= 0 && zol_objnum(o) < MAX_OBJECTS;
}
static int valid_type(const object *o)
{
    return is_creature(o) && o->id < N_robot_types;
}
static int dying(const object *o)
{
    return o->anim_state == ANIM_DIE;
}
static int valid_segment(int s)
{
    return s >= 0 && s <= Highest_segment_index;
}

creature_ai *zol_script_anger(object *o)
{
    return is_creature(o) ? &Ail[zol_objnum(o)] : nullptr;
}

void zol_script_prison_guard(object *o, int with_target)
{
    if (!is_creature(o))
        return;
    creature_ai &ai = Ail[zol_objnum(o)];
    o->ctype.ai_info.behavior = AIB_STILL;
    ai.mode = AIM_STILL;
    // Without with_target the creature keeps the target it had.
    if (with_target)
        ai.target = 0;
}

void zol_script_make_hostile(object *o)
{
    // Shields are fixed point, so a creature with less than one whole hit point is left alone, as
    // is a dying one.
    if (!valid_type(o) || o->shields < F1_0 || dying(o))
        return;
    creature_ai &ai = Ail[zol_objnum(o)];
    o->zol_flags &= ~(ZF_FLEEING | ZF_PEACEFUL);
    o->zol_flags |= ZF_HOSTILE;
    ai.mode = AIM_CHASE_OB;
    o->ctype.ai_info.flags[AI_GOAL_STATE] = AIS_SRCH;
    set_anim(o, ANIM_RUN);
    ai.awareness = 4;
    ai.target = 0;
    // Level 4 does more than queue a noise: zol_creature_alert also resets the cloak and can wake
    // idle creatures.
    zol_creature_alert(o, 4);
    morale_check(o);
}

int zol_script_creature_brave(const object *o)
{
    // The comparison is strict, so morale equal to the flee threshold is not brave.
    return valid_type(o) && Ail[zol_objnum(o)].morale > morale_flee_of(o->id);
}

// Plans the path to the walk goal with every door open to it.
static void plan_with_doors(object *o, int doors)
{
    // The old value is put back rather than cleared, so a flag raised by an outer caller survives.
    int keep = Script_walk_doors;
    if (doors)
        Script_walk_doors = 1;
    zol_ai_path_to_goal(o);
    Script_walk_doors = keep;
}

void zol_script_walk_segment(object *o, int segment)
{
    if (!is_creature(o) || !valid_segment(segment))
        return;
    creature_ai &ai = Ail[zol_objnum(o)];
    o->ctype.ai_info.shelter_segment = (int16_t)segment;
    ai.walk_goal = (int16_t)segment;
    plan_with_doors(o, improved_ai() && o->id < N_robot_types && Monster_ext[o->id].door_opening);
}

static int type_opens_doors(const object *o)
{
    return o->id < N_robot_types && Monster_ext[o->id].door_opening;
}

void zol_script_walk_start(object *o, int walk_rule)
{
    if (!is_creature(o))
        return;
    int n = zol_objnum(o);
    creature_ai &ai = Ail[n];
    ai.move_flags |= 0x30;
    ai.target = -1;
    ai.mode = AIM_FOL_PATH;
    // Midway between the type's two thresholds by integer division: 4 and 11 give 7.
    if (o->id < N_robot_types)
        ai.morale = (morale_flee_of(o->id) + morale_attack_of(o->id)) / 2;
    ai.script_walk = 0;
    if (walk_rule) {
        // A walk needs at least two path points. A type that cannot open doors gets a second plan
        // with all doors open, and the mode is set again whatever that planning left in it.
        if (ai.path_count < 2 && !type_opens_doors(o) && valid_segment(ai.walk_goal) && o->segnum != ai.walk_goal) {
            plan_with_doors(o, 1);
            ai.mode = AIM_FOL_PATH;
        }
        // A usable path starts a tracked walk (1), and a creature already in the goal segment
        // counts as arrived (2). Otherwise script_walk stays 0.
        if (ai.path_count >= 2 && !dying(o)) {
            ai.script_walk = 1;
            ai.act = 2;
            o->ctype.ai_info.flags[AI_CUR_STATE] = AIS_SRCH;
            o->ctype.ai_info.flags[AI_GOAL_STATE] = AIS_SRCH;
            o->anim_set = ANIM_WALK;
            set_anim(o, ANIM_WALK);
            ai.next_time = GameTime;
        } else if (ai.path_count < 2 && o->segnum == ai.walk_goal && !dying(o))
            ai.script_walk = 2;
    }
    char list[128] = "";
    size_t len = 0;
    for (int i = 0; i < ai.path_count && i < AI_PATH_MAX && len <= 87; i++) {
        int k = snprintf(list + len, sizeof list - len, i ? " %d" : "%d", ai.path[i]);
        if (k < 0 || (size_t)k >= sizeof list - len)
            break;
        len += (size_t)k;
    }
    zol_obj_log("obj %d %s: walks a path of %d segments to seg %d for its script (%s): %s", n, zol_object_name(o),
                ai.path_count, ai.walk_goal, ai.script_walk ? "walk" : "1.3 rule", list);
}

int zol_script_walk_state(object *o)
{
    if (!is_creature(o))
        return 0;
    creature_ai &ai = Ail[zol_objnum(o)];
    if (ai.script_walk == 2) {
        ai.script_walk = 0;
        return 2;
    }
    // A changed mode or a path shorter than two points means the walk was broken off, so it ends
    // without an arrival.
    if (ai.script_walk == 1 && !(ai.mode == AIM_FOL_PATH && ai.path_count >= 2)) {
        ai.script_walk = 0;
        return 0;
    }
    return ai.script_walk;
}
