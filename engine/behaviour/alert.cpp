// Fight time, waking, alerts, turning, the end of confusion, the gate-in
// and the consistency report.
#include "engine/behaviour/alert.h"

#include <cstdio>

#include "engine/base/fix.h"
#include "engine/base/vecmat.h"
#include "engine/behaviour/aicheck.h"
#include "engine/behaviour/aiscript.h"
#include "engine/behaviour/invis.h"
#include "engine/behaviour/morale.h"
#include "engine/behaviour/noise.h"
#include "engine/character/thief.h"
#include "engine/creatures/ailrec.h"
#include "engine/creatures/drawhelp.h"
#include "engine/creatures/levelstart.h"
#include "engine/creatures/objbody.h"
#include "engine/creatures/objinit.h"
#include "engine/creatures/objlog.h"
#include "engine/creatures/objrec.h"
#include "engine/creatures/scriptask.h"
#include "engine/creatures/sight.h"
#include "engine/data/tblrpg.h"
#include "engine/spells/spelltime.h"
#include "engine/world/fvi.h"
#include "engine/world/gameseg.h"
#include "engine/world/gamestate.h"
#include "engine/world/object.h"

// ---- Fight time and facing ----

int live_ai_creature(const object *o)
{
    return o && o->type == OBJ_ROBOT && o->control_type == CT_AI && o->id < N_robot_types && o->anim_state != ANIM_DIE;
}

void creature_combat_mark(object *o)
{
    // Zero stands for "never fought", so a fight at GameTime 0 is stored as 1.
    Ail[zol_objnum(o)].fight_time = GameTime ? GameTime : 1;
}

int creature_in_combat(const object *o)
{
    fix t = Ail[zol_objnum(o)].fight_time;
    // A mark that lies ahead of GameTime counts as no fight. The window below is inclusive:
    // exactly 30 after the mark the creature is still in combat.
    if (!t || zol_time_cmp(GameTime, t) < 0)
        return 0;
    return GameTime - t <= 30 * F1_0;
}

void zol_face_point_flat(object *o, const fix_vector *point, fix min_dist)
{
    fix_vector d;
    vm_vec_sub(&d, point, &o->pos);
    // Dropping the height keeps the creature upright. The length test has to come before the
    // normalising, because a point straight above or below leaves no horizontal direction.
    d.y = 0;
    if (vm_vec_mag(&d) <= min_dist)
        return;
    vm_vec_normalize(&d);
    vm_vector_2_matrix(&o->orientation, &d, nullptr, nullptr);
}

// ---- Waking and alerts ----

static void see_sound(object *o)
{
    int s = Robot_info[o->id].see_sound;
    // A negative number means the type has no sound. The volume grows with strength: 16 << 12 is
    // 65536, which is F1_0.
    if (s >= 0)
        sound_at(s, o->segnum, &o->pos, Monster_info[o->id].str << 12);
}

// The common waking step; it does not test that the creature is live, so callers do that first. A
// creature already in combat (act 2) gets just its flags and fight time refreshed and keeps its
// target, mode and animation.
static void zol_creature_wake_now(object *o, int hostile, int with_sound)
{
    int n = zol_objnum(o);
    creature_ai &ai = Ail[n];
    if (hostile) {
        o->zol_flags &= ~(ZF_PEACEFUL | ZF_FLEEING);
        o->zol_flags |= ZF_HOSTILE;
    }
    creature_combat_mark(o);
    if (ai.act == 2)
        return;
    ai.act = 2;
    ai.target = hostile ? 0 : -1;
    set_anim(o, ANIM_STAND);
    ai.alert_time = 3 * F1_0;
    ai.contact_time = ai.next_time = GameTime;
    if (with_sound)
        see_sound(o);
    // This tests the flag and not the argument, so a creature that was hostile before enters the
    // chase even when it is woken with hostile 0.
    if (o->zol_flags & ZF_HOSTILE) {
        ai.awareness = 4;
        ai.mode = AIM_CHASE_OB;
        obj_cur_state(o) = AIS_REST;
        o->ctype.ai_info.flags[AI_GOAL_STATE] = AIS_SRCH;
        morale_check(o);
    } else {
        ai.awareness = 0;
        obj_cur_state(o) = AIS_NONE;
        o->ctype.ai_info.flags[AI_GOAL_STATE] = AIS_NONE;
    }
    zol_obj_log("obj %d %s: woken, hostile %d", n, zol_object_name(o), hostile);
}

void zol_creature_wake(object *o, int hostile)
{
    if (live_ai_creature(o))
        zol_creature_wake_now(o, hostile, 1);
}

// Works in steps by level: 2 to 4 reset the cloak, each level queues a noise, and levels above 2
// go on to wake idle creatures. A candidate must pass brain_bit for the two segments and then
// either sense the player with an open path from the caller (improved AI) or have a free ray to
// the player.
void zol_creature_alert(object *obj, int level)
{
    if (!Zol_objects_enabled || !obj || !ConsoleObject)
        return;
    if (level >= 2 && level <= 4)
        cloak_reset();
    zol_noise_queue(obj->segnum, level);
    if (level <= 2 || obj->segnum < 0 || obj->segnum > Highest_segment_index)
        return;
    int improved = improved_ai();
    // The distances from the caller's segment are worked out once, before the loop; a negative
    // entry in Alarm_map then rules a creature out.
    if (improved)
        zol_noise_distances(obj->segnum, ALARM_LIMIT, Alarm_map);
    int caller = zol_objnum(obj);
    // With the setting off, the object at Highest_object_index itself is not considered.
    int last = Zol_fix_alert_last ? Highest_object_index : Highest_object_index - 1;
    int woken = 0, no_path = 0;
    for (int i = 1; i <= last; i++) {
        object *c = &Objects[i];
        if (c == obj || !live_ai_creature(c) || (c->flags & 0x16))
            continue;
        creature_ai &ai = Ail[i];
        // Creatures already fighting need no waking, and peaceful or fleeing ones are not drawn in
        // by an alert.
        if (ai.act == 2 || (c->zol_flags & (ZF_PEACEFUL | ZF_FLEEING)))
            continue;
        if (c->segnum < 0 || c->segnum > Highest_segment_index || !brain_bit(c->segnum, obj->segnum))
            continue;
        if (improved) {
            if (Alarm_map[c->segnum] < 0) {
                no_path++;
                continue;
            }
            if (!creature_senses_player(c))
                continue;
        } else if (!creature_ray_to_player(c)) {
            continue;
        }
        if (c->effects & FX_DEAFNESS) {
            fix_vector to;
            vm_vec_sub(&to, &obj->pos, &c->pos);
            // A deafened creature reacts only to a caller in front of it: a dot product of zero,
            // exactly to the side, is already too far round.
            if (vm_vec_dot(&c->orientation.fvec, &to) <= 0)
                continue;
        }
        zol_face_point_flat(c, &obj->pos, F1_0 / 16);
        c->zol_flags |= ZF_HOSTILE;
        zol_obj_log("alert: level %d from obj %d %s wakes obj %d %s", level, caller, zol_object_name(obj), i,
                    zol_object_name(c));
        // Only creatures with odd object numbers may play their see sound: if 4, 5 and 7 wake, 4
        // stays silent.
        zol_creature_wake_now(c, 1, i & 1);
        woken++;
    }
    if (improved && woken)
        zol_obj_log("alert: level %d from obj %d: %d creatures woken, %d with no open path from the caller", level,
                    caller, woken, no_path);
}

// ---- Turning and the end of confusion ----

void zol_creature_turn(object *o, int flee)
{
    if (!live_ai_creature(o))
        return;
    creature_ai &ai = Ail[zol_objnum(o)];
    if (flee) {
        ai.target = -1;
        o->zol_flags |= ZF_FLEEING;
        o->zol_flags &= ~ZF_HOSTILE;
    } else {
        o->zol_flags |= ZF_HOSTILE;
    }
    // Without this reset a creature already in combat would leave zol_creature_wake_now early,
    // before its target and mode are set anew.
    ai.act = 0;
    zol_creature_wake_now(o, !flee, 1);
    // The hostile branch of the waking has already checked morale, so only the fleeing case needs
    // it here.
    if (!(o->zol_flags & ZF_HOSTILE))
        morale_check(o);
}

void zol_creature_confusion_end(object *o)
{
    if (!live_ai_creature(o))
        return;
    // Whatever attitude the creature had before the confusion, it comes out hostile with target 0.
    o->zol_flags &= ~(ZF_PEACEFUL | ZF_FLEEING);
    o->zol_flags |= ZF_HOSTILE;
    Ail[zol_objnum(o)].target = 0;
    morale_check(o);
}

// ---- Joining a fight ----

static int other_scripted_of_type(const object *o)
{
    for (int i = 0; i <= Highest_object_index; i++) {
        const object *c = &Objects[i];
        if (c != o && c->type == OBJ_ROBOT && c->id == o->id && (c->zol_flags & ZF_SCRIPT))
            return 1;
    }
    return 0;
}

void creature_join_fight(object *o)
{
    if (!improved_ai() || !ConsoleObject || Player_is_dead || Zol_player_dead)
        return;
    int n = zol_objnum(o);
    creature_ai &ai = Ail[n];
    // A join_state of 1 is the stored answer "never joins" and ends the test here at once.
    if (ai.join_state == 1 || o->control_type != CT_AI || (o->zol_flags & (ZF_HOSTILE | ZF_FLEEING)) ||
        o->anim_state == ANIM_DIE || o->shields < F1_0 || (o->flags & 0x16))
        return;
    // Limits the tests to one in half a unit of game time. A join_time farther ahead than that is
    // ignored: with join_time 100.5 and GameTime set back to 20, the test runs at once instead of
    // waiting 80 units.
    if (zol_time_cmp(GameTime, ai.join_time) < 0 && ai.join_time - GameTime <= F1_0 / 2)
        return;
    ai.join_time = GameTime + F1_0 / 2;
    int script = (int)(o->zol_flags & ZF_SCRIPT);
    // The script is asked once and the answer kept: 3 joins any hostile creature, 2 only a
    // scripted one of its own type, 1 nobody. An answer of 1 from the script counts only while
    // another scripted creature of the type exists.
    if (ai.join_state == 0) {
        int r = script ? zol_npc_script_sets_hostile(script) : -1;
        const char *whom = nullptr;
        if (r == 2) {
            ai.join_state = 3;
            whom = "each hostile creature that it sees";
        } else if (r == 1 && other_scripted_of_type(o)) {
            ai.join_state = 2;
            whom = "a creature of its type with a script that it sees";
        } else {
            ai.join_state = 1;
            return;
        }
        zol_obj_log("join: obj %d %s (script %d, seg %d) can join the fight of %s", n, zol_object_name(o), script,
                    o->segnum, whom);
    }
    // The creature must also have a free line to the player within ALARM_LIMIT, not just to the
    // fighter it wants to join.
    if ((o->effects & (FX_HOLD | FX_SLEEP)) || zol_thief_hidden_from(o) ||
        vm_vec_dist_quick(&o->pos, &ConsoleObject->pos) > ALARM_LIMIT ||
        !ray_is_free(&o->pos, o->segnum, &ConsoleObject->pos, o))
        return;
    for (int i = 1; i <= Highest_object_index; i++) {
        object *c = &Objects[i];
        if (c == o || !live_ai_creature(c) || !(c->zol_flags & ZF_HOSTILE) || (c->flags & 0x16))
            continue;
        if (ai.join_state == 2 && (c->id != o->id || !(c->zol_flags & ZF_SCRIPT)))
            continue;
        // Being hostile is not enough: the other creature must be in combat now and have a recent
        // fight time.
        if (Ail[i].act != 2 || !creature_in_combat(c) || vm_vec_dist_quick(&o->pos, &c->pos) > ALARM_LIMIT ||
            !ray_is_free(&o->pos, o->segnum, &c->pos, o))
            continue;
        zol_obj_log("join: obj %d %s joins the fight of obj %d %s", n, zol_object_name(o), i, zol_object_name(c));
        // zol_script_make_hostile leaves act as it was, so the waking after it is what puts the
        // creature in combat.
        zol_script_make_hostile(o);
        zol_creature_wake_now(o, 1, 1);
        return;
    }
}

// ---- Dropping and the gate-in ----

void zol_drop_objects_in_segment(int seg)
{
    if (seg < 0 || seg > Highest_segment_index)
        return;
    fix_vector floor_c;
    compute_center_point_on_side(&floor_c, &Segments[seg], 3);
    int next;
    for (int i = Segments[seg].objects; i >= 0 && i <= Highest_object_index; i = next) {
        object *o = &Objects[i];
        // Read before the object can be relinked, since obj_relink may put it into another
        // segment's list.
        next = o->next;
        if (o == ConsoleObject || (o->flags & 4))
            continue;
        if (o->type == OBJ_ROBOT && o->control_type == CT_AI) {
            // Creatures are not moved here, just marked as dropped and woken.
            Ail[i].floor_dropped = 1;
            if (o->id < N_robot_types && o->anim_state != ANIM_DIE)
                zol_creature_wake_now(o, (o->zol_flags & ZF_HOSTILE) != 0, 1);
            continue;
        }
        uint8_t t = o->type;
        if (t != OBJ_ROBOT && t != OBJ_WEAPON && (t < OBJ_ARMOR || t > OBJ_DRESSING))
            continue;
        // The ray starts a quarter unit above the centre of the old floor, so that it looks for
        // what lies below it. If that point is outside the segment, the object's own position is
        // used.
        fix_vector from = {o->pos.x, floor_c.y + F1_0 / 4, o->pos.z};
        if (find_point_seg(&from, seg) < 0)
            from = o->pos;
        fix_vector down = from;
        down.y -= 400 * F1_0;
        fvi_query q{};
        q.p0 = &from;
        q.p1 = &down;
        q.startseg = seg;
        q.self_objnum = (int16_t)i;
        fvi_info hit{};
        if (find_vector_intersection(&q, &hit) != HIT_WALL || hit.hit_segnum < 0)
            continue;
        fix_vector p = o->pos;
        // Keeps the object's height above its floor: with the old floor at 0, the object at 2 and
        // the hit at -30, it comes to rest at -28.
        p.y = hit.hit_pnt.y + (o->pos.y - floor_c.y);
        int s = find_point_seg(&p, hit.hit_segnum);
        if (s < 0)
            continue;
        o->pos = p;
        if (s != o->segnum)
            obj_relink(i, s);
        zol_obj_log("drop: obj %d %s falls by %.1f", i, zol_object_name(o), zol_units(floor_c.y - hit.hit_pnt.y));
    }
}

// Gated creatures that live now.
static int zol_gated_alive(void)
{
    int n = 0;
    for (int i = 0; i <= Highest_object_index; i++)
        if (Objects[i].type == OBJ_ROBOT && Objects[i].control_type == CT_AI && Ail[i].gated)
            n++;
    return n;
}

int zol_gate_in_creature(int type, int seg)
{
    if (type < 0 || type >= N_robot_types || seg < 0 || seg > Highest_segment_index)
        return -1;
    int live = zol_gated_alive();
    // On difficulty 2 the limit is 7, so with 7 alive one more may come and with 8 the gate
    // refuses.
    if (live > 2 * Difficulty_level + 3) {
        zol_obj_log("gate: no creature, %d gated creatures live", live);
        return -1;
    }
    fix_vector centre;
    compute_segment_center(&centre, &Segments[seg]);
    for (int i = 0; i <= Highest_object_index; i++) {
        const object *o = &Objects[i];
        if (o->segnum != seg || (o->type != OBJ_ROBOT && o->type != OBJ_PLAYER) || (o->flags & 0x10))
            continue;
        // The centre must be clear by the other body's size plus the 4 units given to the new
        // creature: a body of size 5 blocks within 9 units.
        if (vm_vec_dist(&o->pos, &centre) < o->size + 4 * F1_0) {
            zol_obj_log("gate: no creature, obj %d is at the center of segment %d", i, seg);
            return -1;
        }
    }
    fix_matrix ident = {{F1_0, 0, 0}, {0, F1_0, 0}, {0, 0, F1_0}};
    int n = obj_create(OBJ_ROBOT, (uint8_t)type, seg, &centre, &ident, 4 * F1_0, CT_AI, MT_PHYSICS, RT_POLYOBJ);
    if (n < 0)
        return -1;
    object *o = &Objects[n];
    o->ctype.ai_info.behavior = AIB_NORMAL;
    o->ctype.ai_info.shelter_segment = (int16_t)seg;
    o->zol_flags = ZF_HOSTILE;
    int hp = Monster_info[type].max_hit_points;
    o->shields = (hp < 1 ? 1 : hp) * F1_0;
    // Raised for this one set-up and lowered straight after, so that other set-ups do not run with
    // it.
    ail_keep_bits = 1;
    setup_creature(o);
    ail_keep_bits = 0;
    // A creature whose set-up took its AI away is removed again instead of being left in the
    // segment.
    if (o->control_type != CT_AI) {
        zol_creature_remove(o, "a gated creature with no AI after its setup");
        return -1;
    }
    // zol_gated_alive counts this mark, so it is what makes the limit above work.
    Ail[n].gated = 1;
    if (ConsoleObject)
        zol_face_point_flat(o, &ConsoleObject->pos, F1_0 / 256);
    zol_obj_log("gate: obj %d %s (type %d) in segment %d at %.1f %.1f %.1f, hp %d", n, zol_object_name(o), type, seg,
                o->pos.x / 65536.0, o->pos.y / 65536.0, o->pos.z / 65536.0, f2i(o->shields));
    return n;
}

// ---- The consistency report ----

int zol_object_check(int i, char *text, int size)
{
    const object *o = &Objects[i];
    text[0] = 0;
    if (zol_object_fine(i, Highest_object_index, Highest_segment_index))
        return 0;
    // Tested before the name and type fields are used, because the id selects the type.
    if (o->id >= N_robot_types) {
        std::snprintf(text, (size_t)size, "obj %d: robot id %d of %d types", i, o->id, N_robot_types);
        return 1;
    }
    const char *name = zol_object_name(o);
    // The chain reports just the first problem. The path points are read only after path_count has
    // proved to be within 0 to 32, so a bad count cannot drive the loop.
    const creature_ai &ai = Ail[i];
    if (o->anim_state > 18 || o->anim_state < 0)
        std::snprintf(text, (size_t)size, "obj %d %s: animation state %d", i, name, o->anim_state);
    else if (o->rtype.pobj_info.model_num >= 0 && (o->anim_frame < -1 || o->anim_frame >= 192))
        std::snprintf(text, (size_t)size, "obj %d %s: frame %d in state %d", i, name, (int)o->anim_frame,
                      o->anim_state);
    else if (ai.target < -1 || ai.target > Highest_object_index)
        std::snprintf(text, (size_t)size, "obj %d %s: target %d", i, name, (int)ai.target);
    else if (ai.path_count > 32 || ai.path_count < 0 || ai.path_index < -1 || ai.path_index > 32)
        std::snprintf(text, (size_t)size, "obj %d %s: path index %d of %d", i, name, ai.path_index, ai.path_count);
    else
        for (int p = 0; p < ai.path_count; p++)
            if (ai.path[p] < 0 || ai.path[p] > Highest_segment_index) {
                std::snprintf(text, (size_t)size, "obj %d %s: path point %d is segment %d", i, name, p, ai.path[p]);
                break;
            }
    if (!text[0] && ai.mode > 6)
        std::snprintf(text, (size_t)size, "obj %d %s: mode %d", i, name, ai.mode);
    return text[0] != 0;
}

int zol_objects_check(char *buffer, int size)
{
    char text[160];
    text[0] = 0;
    int high = Highest_object_index < MAX_OBJECTS - 1 ? Highest_object_index : MAX_OBJECTS - 1;
    for (int i = 0; i <= high; i++) {
        const object *o = &Objects[i];
        if (o->type == OBJ_ROBOT && o->control_type == CT_AI && zol_object_check(i, text, (int)sizeof text))
            break;
    }
    // zol_object_check empties text for a sound creature, so text is filled here only when the
    // loop stopped at a problem.
    if (!text[0])
        return 0;
    if (buffer && size > 0)
        std::snprintf(buffer, (size_t)size, "%s", text);
    return 1;
}
