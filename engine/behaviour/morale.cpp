// Morale: the number, the roll, passing and failing, and confusion.
#include "engine/behaviour/morale.h"

#include "engine/base/zrand.h"
#include "engine/creatures/ailrec.h"
#include "engine/creatures/levelstart.h"
#include "engine/creatures/objbody.h"
#include "engine/creatures/objlog.h"
#include "engine/creatures/objrec.h"
#include "engine/data/tblrpg.h"
#include "engine/world/gamestate.h"
#include "engine/world/object.h"

// Decides whether a creature fights, flees or stays peaceful, and writes that into its AI record,
// its goal state and its flags. The difficulty, held to 0 to 4, picks the column of the flee and
// attack thresholds; morale_check stores one of them, or their mean, as the creature's morale.
// Confusion is rolled first and can settle the matter; otherwise morale_number, or a fixed number
// for the undead, is set against the roll.
static int difficulty(void)
{
    return Difficulty_level < 0 ? 0 : Difficulty_level > 4 ? 4 : Difficulty_level;
}

int morale_flee_of(int id)
{
    return Monster_info[id].morale_lo[difficulty()];
}
int morale_attack_of(int id)
{
    return Monster_info[id].morale_hi[difficulty()];
}

int morale_number(const object *o)
{
    const monster_info &mi = Monster_info[o->id];
    const creature_ai &ai = Ail[zol_objnum(o)];
    // An iq of 100 gives 25. q counts quarters of full health: full gives 4 and costs nothing,
    // half gives 2 and costs 2, below zero costs 4. The 64-bit product keeps 4 * shields from
    // overflowing.
    int n = (300 - mi.iq) / 8;
    int q = mi.max_hit_points > 0 ? (int)((4 * (int64_t)o->shields) / ((int64_t)mi.max_hit_points * F1_0)) : 5;
    if (q < 5)
        n = o->shields < 0 ? n - 4 : n - 4 + q;
    uint8_t b = o->ctype.ai_info.behavior;
    if (b != AIB_NORMAL && b != AIB_HIDE)
        n += 3;
    // Awareness counts double, so a noise that raises it from 0 to 4 adds 8.
    n += (Player_armor_class - mi.armor_class) / 2 + Current_level_num / 2 + Monster_ext[o->id].spell_level +
         2 * ai.awareness;
    return n;
}

static void set_fighting(object *o, creature_ai &ai, int attack)
{
    ai.morale = attack;
    ai.mode = AIM_CHASE_OB;
    o->zol_flags |= ZF_HOSTILE;
    o->ctype.ai_info.flags[AI_GOAL_STATE] = AIS_SRCH;
}

void morale_check(object *o)
{
    if (!o || o->type != OBJ_ROBOT || o->control_type != CT_AI || o->id >= N_robot_types)
        return;
    const monster_info &mi = Monster_info[o->id];
    if (mi.max_hit_points < 1)
        return;
    if (obj_cur_state(o) == AIS_DEAD || o->ctype.ai_info.flags[AI_GOAL_STATE] == AIS_DEAD || o->anim_state == ANIM_DIE)
        return;
    int n_obj = zol_objnum(o);
    creature_ai &ai = Ail[n_obj];
    const char *name = zol_object_name(o);
    int flee = morale_flee_of(o->id), attack = morale_attack_of(o->id);
    int mid = (flee + attack) / 2;
    if (o->effects & FX_CONFUSION) {
        // Of the ten results, 0 to 5 make it peaceful, 6 to 8 make it attack, and 9 goes on to the
        // normal roll.
        int d = zol_rand() % 10;
        if (d <= 5) {
            ai.morale = mid;
            o->ctype.ai_info.flags[AI_GOAL_STATE] = AIS_NONE;
            o->zol_flags &= ~(ZF_HOSTILE | ZF_FLEEING);
            o->zol_flags |= ZF_PEACEFUL;
            if (d >= 1)
                ai.act = 0;
            zol_obj_log("morale: obj %d %s is confused: %s", n_obj, name, d == 0 ? "wanders" : "stands confused");
            return;
        }
        if (d <= 8) {
            set_fighting(o, ai, attack);
            zol_obj_log("morale: obj %d %s is confused: attacks", n_obj, name);
            return;
        }
        zol_obj_log("morale: obj %d %s is confused: acts normal", n_obj, name);
    }
    // The roll runs from 2 to 20, so a number of 20 cannot fail and 0 cannot pass.
    int n = (mi.flags & MONSTER_UNDEAD) ? ((o->zol_flags & ZF_FLEEING) ? 0 : 20) : morale_number(o);
    int roll = zol_rand() % 19 + 2;
    if (n < roll) {
        ai.morale = flee;
        ai.mode = AIM_RUN_FROM;
        o->zol_flags &= ~ZF_HOSTILE;
        o->zol_flags |= ZF_FLEEING;
        o->anim_state = ANIM_RUN;
        zol_obj_log("morale: obj %d %s: number %d roll %d, %s", n_obj, name, n, roll, "failed");
        return;
    }
    o->zol_flags &= ~ZF_FLEEING;
    // A creature that is not hostile and has no target of 1 or more keeps its mode and gets the
    // mean; the others return to the chase.
    if (!(o->zol_flags & ZF_HOSTILE) && ai.target < 1) {
        ai.morale = mid;
        o->ctype.ai_info.flags[AI_GOAL_STATE] = AIS_NONE;
    } else {
        set_fighting(o, ai, attack);
    }
    zol_obj_log("morale: obj %d %s: number %d roll %d, %s", n_obj, name, n, roll, "passed");
}

void zol_creature_morale(object *o)
{
    morale_check(o);
}
