// Creature attacks and the caster's movement in a fight.
#include "engine/behaviour/aiattack.h"

#include <cstdlib>

#include "engine/base/fix.h"
#include "engine/base/zrand.h"
#include "engine/behaviour/aiframe.h"
#include "engine/behaviour/aimove.h"
#include "engine/behaviour/alert.h"
#include "engine/creatures/ailrec.h"
#include "engine/creatures/levelstart.h"
#include "engine/creatures/melee.h"
#include "engine/creatures/missile.h"
#include "engine/creatures/objbody.h"
#include "engine/creatures/objinit.h"
#include "engine/creatures/objlog.h"
#include "engine/creatures/objrec.h"
#include "engine/creatures/sight.h"
#include "engine/data/tblrpg.h"
#include "engine/spells/casterai.h"
#include "engine/spells/spelltime.h"
#include "engine/world/fvi.h"
#include "engine/world/gameseg.h"
#include "engine/world/gamestate.h"
#include "engine/world/object.h"

// The caster movement texts by index (0 empty).
static const char *const Caster_move_text[9] = {
    "",
    "backs away from the player",
    "walks to the player",
    "holds its place",
    "holds its place: no free way behind it",
    "steps to the side",
    "holds its place: the player is in the reach of its touch",
    "holds its place: its retreat gained nothing",
    "cannot keep its distance, steps in to touch the player",
};

// The values run from 1 in the order of Caster_move_text, which they index for the log; a new move
// needs its entry at the same place in both lists.
enum { CM_BACK = 1, CM_WALK, CM_HOLD, CM_HOLD_NO_WAY, CM_SIDE, CM_HOLD_TOUCH, CM_HOLD_NO_GAIN, CM_STEP_IN };

// A vector shorter than 1/256 unit is taken to have no direction, and the callers then fall back
// on the facing or give up the move.
static constexpr fix SHORTEST = F1_0 / 256;

// ---- Going into the attack ----

static int difficulty(void)
{
    // Kept within 0..4, as the result indexes the speed and firing_wait tables.
    return Difficulty_level < 0 ? 0 : Difficulty_level > 4 ? 4 : Difficulty_level;
}

// The id must already be known to be below N_robot_types, since it indexes Robot_info unchecked.
static int is_melee_type(const object *o)
{
    return Robot_info[o->id].attack_type == 1;
}

static int player_lives(void)
{
    return ConsoleObject && !Zol_player_dead && !Player_is_dead;
}

static fix body_radius(const object *o)
{
    fix r = 0, hh = 0;
    zol_get_body_size(o, &r, &hh);
    return r;
}

// Both bodies' radii.
static fix bodies(const object *o)
{
    return body_radius(o) + (ConsoleObject ? body_radius(ConsoleObject) : 0);
}

// Sets only the goal; AI_CUR_STATE, which zol_ai_caster_move tests, is a separate entry and stays
// as it was.
static void set_goal(object *o, int state)
{
    o->ctype.ai_info.flags[AI_GOAL_STATE] = (uint8_t)state;
}

// Attack when near enough, otherwise AIS_LOCK. With sizes 3 and 2 the limit is 3 + 2 + 2 = 7 units
// between the centres; with the improved AI the weapon must reach the player as well.
static void melee_distance_rule(object *o, fix dist)
{
    fix near = o->size + 2 * F1_0 + (ConsoleObject ? ConsoleObject->size : 0);
    int atak = dist <= near && (!improved_ai() || zol_ai_in_weapon_reach(o));
    set_goal(o, atak ? AIS_ATAK : AIS_LOCK);
}

// Picks the goal state, trying the cases in a fixed order: melee types, casters with a profile,
// spell creatures that fight hand to hand, then the rest. The first case that applies decides
// alone.
void zol_ai_choose_attack(object *o, fix dist, int after_recoil)
{
    if (!o || o->id >= N_robot_types)
        return;
    int n = zol_objnum(o);
    if (is_melee_type(o)) {
        melee_distance_rule(o, dist);
        return;
    }
    if (zol_caster_profile(o)) {
        // A due cast comes first. Failing that, a thrower attacks from any distance, while one
        // that only touches must be within 2 units of contact between the bodies.
        if (zol_spell_creature_take_ready(o)) {
            zol_obj_log("obj %d %s: the cast is due, attacks", n, zol_object_name(o));
            set_goal(o, AIS_ATAK);
        } else if (zol_caster_throws(o) || (dist <= bodies(o) + 2 * F1_0 && zol_caster_touches(o)))
            set_goal(o, AIS_ATAK);
        else
            set_goal(o, AIS_LOCK);
        return;
    }
    // After a recoil the distance rule is used only with Zol_fix_caster_melee on; otherwise
    // control goes on to the cases below.
    if (zol_spell_creature_melee(o) && !(after_recoil && !Zol_fix_caster_melee)) {
        melee_distance_rule(o, dist);
        return;
    }
    // A creature that is no caster always attacks. A caster with no spell ready keeps the goal
    // state it already had.
    if (!zol_spell_creature_caster(o))
        set_goal(o, AIS_ATAK);
    else if (zol_spell_creature_take_ready(o)) {
        zol_obj_log("obj %d %s: has chosen a spell, attacks", n, zol_object_name(o));
        set_goal(o, AIS_ATAK);
    }
}

// The order matters: the id is checked before is_melee_type uses it as an index. Success also
// promises a ConsoleObject, which aim_point reads without a test.
static int may_attack(const object *o)
{
    return Zol_creatures_attack && o && o->type == OBJ_ROBOT && o->id < N_robot_types && ConsoleObject &&
           zol_creature_is_hostile(o) && !is_melee_type(o);
}

// The alert follows the attack even if no missile left, for instance because the fire point was in
// a wall.
void zol_ai_fire(object *o, fix dist)
{
    if (!may_attack(o))
        return;
    zol_ai_ranged_attack(o, dist);
    zol_creature_alert(o, 1);
}

// ---- Shots, spell weapons and touches ----

static fix clamp_fix(int64_t v)
{
    // The lower bound is -0x7fffffff, not the smallest int, so a clamped value can be negated
    // without overflow.
    return v > 0x7fffffff ? 0x7fffffff : v < -0x7fffffff ? -0x7fffffff : (fix)v;
}

// The point a shot aims at: the believed position, or the player led by
// half the missile's flight time while he moves sideways.
static fix_vector aim_point(const object *o, int weapon, fix *dist)
{
    const object *pl = ConsoleObject;
    // A believed position is aimed at as it stands, without lead. The distance is still replaced
    // by the one to the real player, and the caller's reach tests go by that.
    if (Ai_believed) {
        *dist = vm_vec_dist(&o->pos, &pl->pos);
        return *Ai_believed;
    }
    fix_vector aim = pl->pos;
    const fix_vector &v = pl->mtype.phys_info.velocity;
    // Lead needs a real weapon and more than 1 unit per second along x or z. Height is never led.
    if (weapon >= 0 && (std::abs(v.x) > F1_0 || std::abs(v.z) > F1_0) && N_weapon_types > 0) {
        int w = weapon < N_weapon_types ? weapon : 0;
        fix speed = Weapon_info[w].speed[difficulty()];
        if (speed > 0) {
            // The shift keeps the quotient in fixed point, and 64 bits hold the product. At 40
            // units and a missile speed of 20 the flight takes 2 seconds, half is 1, so a player
            // moving at 6 along x is led by 6 units.
            fix half = clamp_fix((((int64_t)*dist << 16) / speed) / 2);
            aim.x = clamp_fix(aim.x + (((int64_t)v.x * half) >> 16));
            aim.z = clamp_fix(aim.z + (((int64_t)v.z * half) >> 16));
        }
    }
    return aim;
}

// The format must take the object number as %d and then the name as %s.
static void touch(object *o, const char *format)
{
    zol_obj_log(format, zol_objnum(o), zol_object_name(o));
    melee_hit(ConsoleObject, o);
}

// Casts the spell as a missile if the creature is hostile, its last wait is over, act is 2 and the
// spell number is within both limits. Any failed test ends it silently, with cast_time unchanged.
static void spell_weapon(object *o, int spell, const fix_vector *fire, const fix_vector *aim)
{
    creature_ai &ai = Ail[zol_objnum(o)];
    if (!zol_creature_is_hostile(o) || zol_time_waits(ai.cast_time, 180 * F1_0) || ai.act != 2 ||
        spell >= N_spell_types || spell >= MAX_SPELL_TYPES)
        return;
    // The missile needs the segment that holds its starting point; with none found there is no
    // cast and no new wait.
    int seg = find_point_seg(fire, o->segnum);
    if (seg < 0)
        return;
    int n = zol_objnum(o);
    zol_obj_log("attack: obj %d %s casts spell %d '%s'", n, zol_object_name(o), spell, Spell_info[spell].name);
    fix_vector d;
    if (vm_vec_normalized_dir(&d, aim, fire) < SHORTEST)
        d = o->orientation.fvec;
    zol_create_missile(&d, fire, seg, n, 0, spell, 1);
    zol_spell_creature_weapon_cast(o, 1);
    int level = tbl_int(Spell_info[spell].text_row, "level", 1);
    // The wait before the next cast is 0..10 seconds plus 4 per level, so 12 to 22 seconds at
    // level 3. Spell 16 always waits 180, the same span the test above passes to zol_time_waits.
    int seconds = spell == 16 ? 180 : zol_rand() % 11 + 4 * level;
    ai.cast_time = GameTime + seconds * F1_0;
}

// Traces from the creature's centre to the fire point first, so that a creature pressed against a
// wall cannot fire through it. The trace also yields the segment the missile starts in.
static void shoot(object *o, int weapon, const fix_vector *fire, const fix_vector *dir)
{
    int n = zol_objnum(o);
    fvi_query q{};
    q.p0 = &o->pos;
    q.p1 = fire;
    q.startseg = o->segnum;
    q.radius = 0;
    q.self_objnum = (int16_t)n;
    q.flags = 0;
    fvi_info hit{};
    int kind = find_vector_intersection(&q, &hit);
    if (kind != HIT_NONE || hit.hit_segnum < 0 || hit.hit_segnum > Highest_segment_index) {
        zol_obj_log("attack: obj %d %s cannot fire, the fire point is in a wall", n, zol_object_name(o));
        return;
    }
    zol_obj_log("attack: obj %d %s fires weapon %d, frame %d", n, zol_object_name(o), weapon, (int)o->anim_frame);
    zol_create_missile(dir, fire, hit.hit_segnum, n, weapon, -1, 1);
}

// Works out the fire point and aim once, then takes the first branch that fits: profile caster,
// negative weapon number, spell caster, and last a plain shot.
void zol_ai_ranged_attack(object *o, fix dist)
{
    if (!may_attack(o))
        return;
    fix reach = bodies(o) + 2 * F1_0;
    fix_vector fire;
    vm_vec_add(&fire, &o->pos, &o->orientation.fvec);
    int weapon = Monster_ext[o->id].weapon_type;
    // This may rewrite dist, so the reach tests have to come after it.
    fix_vector aim = aim_point(o, weapon, &dist);
    fix_vector dir;
    if (vm_vec_normalized_dir(&dir, &aim, &fire) < SHORTEST)
        dir = o->orientation.fvec;

    if (zol_caster_profile(o)) {
        // Cast, throw and touch are tried in this order, and the first that succeeds ends the
        // attack.
        if (zol_caster_fire(o, dist))
            return;
        if (player_lives() && zol_caster_throw(o, dist))
            return;
        if (dist <= reach && zol_caster_touches(o) && player_lives())
            touch(o, "attack: obj %d %s (a caster) touches the player");
        return;
    }
    // With weapon -5 the creature touches within reach and casts spell 5 beyond it; with -1 it
    // does nothing beyond reach.
    if (weapon < 0) {
        // -1 is no weapon; -s is spell s.
        if (dist <= reach)
            touch(o, "attack: obj %d %s touches the player");
        else if (weapon < -1)
            spell_weapon(o, -weapon, &fire, &aim);
        return;
    }
    if (o->control_type == CT_MORPH || !player_lives())
        return;
    // Such a caster has a weapon number but never shoots here; out of reach it does nothing.
    if (zol_spell_creature_caster(o)) {
        if (dist <= reach)
            touch(o, "attack: obj %d %s (a caster) touches the player");
        return;
    }
    shoot(o, weapon, &fire, &dir);
}

// ---- The caster's movement in a fight ----

// The vector made horizontal (unless the creature flies) and normalised;
// 0 when it is too short to give a direction.
static int flat_unit(const object *o, fix_vector *v)
{
    if (!is_flying(o))
        v->y = 0;
    return vm_vec_normalize(v) >= SHORTEST;
}

// Looks 8 units beyond the creature's own size, so 11 units for size 3. The vector must be
// normalised, or the probe length is wrong.
static int way_free(const object *o, const fix_vector *unit)
{
    fix_vector probe;
    vm_vec_scale_add(&probe, &o->pos, unit, o->size + 8 * F1_0);
    return ray_is_free(&o->pos, o->segnum, &probe, o);
}

static fix_vector neg(const fix_vector *v)
{
    return fix_vector{-v->x, -v->y, -v->z};
}

// Rule 1 (and unknown rules): back away while the way behind is free and
// the retreat gains ground. The move index; *move is the direction.
static int retreat(object *o, creature_ai &ai, const fix_vector *dir, fix dist, fix_vector *move)
{
    // The retreat starts below 40 units but, once under way, goes on to 52. The gap keeps a
    // creature near 40 from starting and stopping over and over.
    fix limit = ai.caster_time ? 52 * F1_0 : 40 * F1_0;
    if (dist >= limit)
        return CM_HOLD;
    fix_vector back = neg(dir);
    back.y = 0;
    if (vm_vec_normalize(&back) < SHORTEST || !way_free(o, &back))
        return dist < 40 * F1_0 ? CM_HOLD_NO_WAY : CM_HOLD;
    // A caster_time of 0 means no retreat is running, so a start at time 0 is stored as 1.
    if (!ai.caster_time) {
        ai.caster_time = GameTime ? GameTime : 1;
        ai.caster_far = dist;
    } else if (GameTime - ai.caster_time >= 2 * F1_0) {
        fix gain = dist - ai.caster_far;
        // Progress is judged over windows of at least 2 seconds. Going from 20 to 23 units gains 3
        // and ends the retreat for 6 seconds; reaching 25 opens a new window from there.
        if (gain < 4 * F1_0) {
            zol_obj_log("caster: obj %d %s: its retreat gains %.1f in %.1f seconds, it holds its place", zol_objnum(o),
                        zol_object_name(o), gain / 65536.0, (GameTime - ai.caster_time) / 65536.0);
            fix wait = GameTime + 6 * F1_0;
            ai.retreat_wait = wait ? wait : 1;
            return CM_HOLD_NO_GAIN;
        }
        ai.caster_time = GameTime ? GameTime : 1;
        ai.caster_far = dist;
    }
    *move = back;
    return CM_BACK;
}

// Chooses between touching, retreating and stepping in. Only rule 1 heeds the touch and the
// retreat wait; other rules go straight to the retreat.
static int keep_away(object *o, creature_ai &ai, int rule, const fix_vector *dir, fix dist, fix_vector *move)
{
    fix b = bodies(o);
    int touches = zol_caster_touches(o);
    if (rule == 1 && touches && dist <= b + 2 * F1_0)
        return CM_HOLD_TOUCH;
    int idx;
    if (rule == 1 && ai.retreat_wait && !zol_time_past(ai.retreat_wait))
        idx = CM_HOLD_NO_GAIN;
    else
        idx = retreat(o, ai, dir, dist, move);
    // A creature that cannot back away steps in if it touches, is under 40 units off and has at
    // most 12 units between the bodies.
    if (idx != CM_BACK && rule == 1 && touches && dist < 40 * F1_0 && dist <= b + 12 * F1_0) {
        *move = *dir;
        move->y = 0;
        if (vm_vec_normalize(move) >= SHORTEST) {
            // Stepping in off a wall frees the way behind it again: without
            // a pause it would back into the wall and step in again, a
            // shake every few frames. It keeps to its touch instead.
            if (idx == CM_HOLD_NO_WAY) {
                fix wait = GameTime + 6 * F1_0;
                ai.retreat_wait = wait ? wait : 1;
            }
            return CM_STEP_IN;
        }
    }
    return idx;
}

static int side_step(const object *o, const fix_vector *dir, fix_vector *move)
{
    int n = zol_objnum(o);
    for (int i = 0; i < 2; i++) {
        // The parity of the object number picks the side tried first, so neighbours tend to part.
        // For a direction along +z an even number tries -x first, an odd one +x.
        fix_vector s = ((i + n) & 1) == 0 ? fix_vector{-dir->z, 0, dir->x} : fix_vector{dir->z, 0, -dir->x};
        if (vm_vec_normalize(&s) >= SHORTEST && way_free(o, &s)) {
            *move = s;
            return CM_SIDE;
        }
    }
    return CM_HOLD;
}

static int moving_anim(int state)
{
    return state == ANIM_WALK || state == ANIM_SIDLE_R || state == ANIM_SIDLE_L || state == ANIM_RUN;
}

// Turns the creature, picks a move by its rule, then sets animation and velocity. dir must point
// toward the player, as the retreat uses its opposite.
void zol_ai_caster_move(object *o, const fix_vector *dir, fix dist)
{
    if (!o || o->id >= N_robot_types || !dir)
        return;
    int n = zol_objnum(o);
    creature_ai &ai = Ail[n];
    int rule = zol_caster_move(o);
    zol_ai_turn_toward(dir, o, Robot_info[o->id].firing_wait[difficulty()]);
    fix_vector move = *dir;
    int idx;
    // Rule 2 closes in, 3 steps aside and 4 holds; all others keep their distance.
    if (rule >= 2 && rule <= 4) {
        if (ai.retreat_wait && zol_time_past(ai.retreat_wait))
            ai.retreat_wait = 0;
        if (rule == 3)
            idx = side_step(o, dir, &move);
        else if (rule == 4)
            idx = CM_HOLD;
        else
            idx = dist > bodies(o) + F1_0 ? CM_WALK : CM_HOLD;
    } else
        idx = keep_away(o, ai, rule, dir, dist, &move);

    // Any move but backing away clears caster_time, so the next retreat begins with a fresh window
    // and the 40 unit limit.
    if (idx != CM_BACK) {
        ai.caster_time = 0;
        ai.move_flags &= (uint8_t)~0x10;
    } else
        ai.move_flags |= 0x10;
    // Logged only when the move changes, not on every call.
    if (idx != ai.caster_move) {
        ai.caster_move = (uint8_t)idx;
        zol_obj_log("caster: obj %d %s %s, distance %.1f%s", n, zol_object_name(o), Caster_move_text[idx],
                    dist / 65536.0,
                    rule == 2   ? " (it closes in)"
                    : rule == 4 ? " (its cast runs)"
                                : "");
    }
    // During an attack the turn and the chosen move still count, but the animation and velocity
    // are left alone.
    if (o->ctype.ai_info.flags[AI_CUR_STATE] == AIS_ATAK)
        return;
    if (idx == CM_BACK || idx == CM_WALK || idx == CM_SIDE || idx == CM_STEP_IN) {
        if (!moving_anim(o->anim_state)) {
            set_anim(o, ANIM_WALK);
            ai.next_time = GameTime;
        }
        if (flat_unit(o, &move)) {
            vm_vec_copy_scale(&ai.move_velocity, &move, anim_speed(o, -1));
            ai.moving = 1;
        }
    } else {
        // Only a moving animation is replaced by standing, so any other one plays on.
        if (moving_anim(o->anim_state)) {
            set_anim(o, ANIM_STAND);
            ai.next_time = GameTime;
        }
        ai.idle_b = 1;
    }
}
