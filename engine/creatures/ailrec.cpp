// The creature AI record and the set-up of creature objects.
#include "engine/creatures/ailrec.h"

#include <cstring>

#include "engine/creatures/drawhelp.h"
#include "engine/creatures/levelstart.h"
#include "engine/creatures/objbody.h"
#include "engine/creatures/objinit.h"
#include "engine/creatures/objlog.h"
#include "engine/creatures/objrec.h"
#include "engine/data/polyobj.h"
#include "engine/data/tblrpg.h"
#include "engine/world/gamestate.h"
#include "engine/world/object.h"

// Prepares creature objects for play. setup_creature settles type, model, size, physics and the
// standing frame, has init_creature_ai build a fresh record for creatures under AI control, and
// then turns those below one hit point into corpses. Records are found by the object's place in
// Objects, so a pointer to a copy of an object will not do. The fresh record must come before the
// corpse state, which it would wipe.
creature_ai Ail[MAX_OBJECTS];
int ail_keep_bits;

constexpr fix ALERT_TIME = 0x30000; // 3.0 s
constexpr fix MIN_CREATURE_MASS = 4 << 16;

// The set-up runs inside the level start's pass over the objects.
static int in_setup_pass(void)
{
    // A gate-in sets ail_keep_bits and so counts as outside the pass, even while the pass is
    // running.
    return Level_setup_pass && !ail_keep_bits;
}

int creature_type_morale(int id)
{
    // Clamped to 0..4, as it indexes the morale arrays.
    int d = Difficulty_level < 0 ? 0 : Difficulty_level > 4 ? 4 : Difficulty_level;
    const monster_info *mi = &Monster_info[id];
    // Whole-number mean: 11 and 14 give 12.
    return (mi->morale_lo[d] + mi->morale_hi[d]) / 2;
}

void init_creature_ai(object *obj)
{
    int n = (int)(obj - Objects);
    creature_ai *ai = &Ail[n];
    // Saved before the record is wiped, because it may be put back at the end.
    int32_t old_morale = ai->morale;
    std::memset(ai, 0, sizeof *ai);
    // Minus one marks none here, as 0 is a valid object number. The target stays 0, which is the
    // player's object.
    ai->log_signature = -1;
    ai->bump_obj = -1;
    ai->fall_height = obj->pos.y;

    // A reference, so the corrections below change the object itself and not just the record.
    uint8_t &behavior = obj->ctype.ai_info.behavior;
    if (behavior < AIB_STILL || behavior > AIB_FOLLOW_PATH)
        behavior = AIB_NORMAL;
    if (behavior == AIB_FOLLOW_PATH && obj->id < MAX_ROBOT_TYPES && Robot_info[obj->id].attack_type == 1)
        behavior = AIB_NORMAL;
    ai->mode = behavior == AIB_RUN_FROM ? AIM_FOL_PATH : AIM_STILL;
    ai->act = 0;
    ai->awareness = 0;
    ai->alert_time = ALERT_TIME;

    if (obj->id < MAX_ROBOT_TYPES)
        ai->morale = creature_type_morale(obj->id);
    ai->contact_time = ai->next_time = ai->corpse_time = GameTime;
    physics_info &ph = obj->mtype.phys_info;
    ph.velocity = ph.thrust = ph.rotvel = fix_vector{0, 0, 0};

    // Without Zol_fix_ai_init, a creature set up in the level pass keeps the morale its slot held
    // before, and the value worked out above is dropped.
    if (!Zol_fix_ai_init && in_setup_pass())
        ai->morale = old_morale;
    if (!in_setup_pass())
        zol_add_npc(obj);
}

static void make_inert(object *obj)
{
    obj->render_type = RT_NONE;
    obj->control_type = CT_NONE;
    obj->movement_type = MT_NONE;
}

// The set-up of a creature stored dead: the last frame of dying.
static void setup_dead(object *obj)
{
    int n = (int)(obj - Objects);
    obj->ctype.ai_info.flags[AI_CUR_STATE] = AIS_DEAD;
    obj->ctype.ai_info.flags[AI_GOAL_STATE] = AIS_DEAD;
    obj->anim_state = ANIM_DIE;
    obj->flags |= OF_DESTROYED;
    obj->control_type = CT_NONE;
    obj->movement_type = MT_NONE;
    // The frame just before the next animation starts, so Zol_anim_first needs an entry after
    // ANIM_DIE.
    obj->anim_frame = Zol_anim_first[ANIM_DIE + 1] - 1;
    if (Obj_log) {
        zol_obj_log("loaded dead: obj %d %s", n, zol_object_name(obj));
        log_corpse_height(obj, "corpse");
    }
    // The log switch is tested last, so the corpse is placed whether or not logging is on.
    if (Zol_fix_corpse_floor && corpse_on_floor(obj) && Obj_log)
        log_corpse_height(obj, "corpse");
}

void setup_creature(object *obj)
{
    // With no types there is nothing to look up, and the remainder below would divide by zero.
    if (N_robot_types <= 0) {
        make_inert(obj);
        return;
    }
    // Wraps an unknown type into range: with 50 types, 57 becomes 7.
    if (obj->id >= N_robot_types)
        obj->id = (uint8_t)(obj->id % N_robot_types);
    int n = (int)(obj - Objects);
    if (obj->render_type == RT_POLYOBJ) {
        obj->rtype.pobj_info.model_num = Robot_info[obj->id].model_num;
        const polymodel *pm = obj_model(obj);
        if (!pm) {
            make_inert(obj);
            return;
        }
        obj->size = pm->rad;
    }
    obj->rtype.pobj_info.texture_override = -1;
    if (obj->movement_type == MT_PHYSICS) {
        obj->mtype.phys_info.drag = Robot_info[obj->id].drag;
        // Mass follows the size, which was taken from the model above, but is at least 4.0.
        obj->mtype.phys_info.mass = obj->size > MIN_CREATURE_MASS ? obj->size : MIN_CREATURE_MASS;
    }
    obj->anim_set = 1;
    obj->anim_state = ANIM_STAND;
    obj->anim_frame = Zol_anim_first[ANIM_STAND];
    check_and_fix_matrix(&obj->orientation);
    if (obj->control_type == CT_AI)
        init_creature_ai(obj);

    fix hp = obj->shields;
    int regenerates = Monster_ext[obj->id].regeneration != 0;
    // Fallen applies only to a restore with Zol_fix_revive; any other creature below one hit point
    // is simply dead.
    int fallen = Level_setup_restore && Zol_fix_revive && hp < F1_0;
    // A fallen creature keeps its effects as loaded, so the check below sees whether it had
    // Regeneration when stored.
    if (regenerates && !fallen)
        obj->effects |= FX_REGENERATION;
    if (hp >= F1_0)
        return;
    if (fallen) {
        creature_ai *ai = &Ail[n];
        ai->regrown_hp = 0;
        int has_regen = (obj->effects & FX_REGENERATION) != 0;
        // Example: -3 hit points with a maximum of 20 give -3 + 21 = 18 regrown.
        if (hp < 0 && has_regen && regenerates)
            ai->regrown_hp = hp + (Monster_info[obj->id].max_hit_points + 1) * F1_0;
        ai->is_corpse = 1;
        ai->move_flags = 0;
        ai->corpse_time = GameTime;
        obj->shields = 0;
        if (has_regen)
            zol_obj_log("loaded fallen: obj %d %s, regrown hp %d (Zol_fix_revive)", n, zol_object_name(obj),
                        f2i(ai->regrown_hp));
    }
    setup_dead(obj);
}
