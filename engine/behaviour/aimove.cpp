// Creature movement rules and the chase.
#include "engine/behaviour/aimove.h"

#include <cstdint>

#include "engine/base/fix.h"
#include "engine/base/vecmat.h"
#include "engine/base/zrand.h"
#include "engine/behaviour/aiattack.h"
#include "engine/behaviour/aiframe.h"
#include "engine/behaviour/alert.h"
#include "engine/behaviour/morale.h"
#include "engine/behaviour/paths.h"
#include "engine/character/thief.h"
#include "engine/creatures/ailrec.h"
#include "engine/creatures/creaturephys.h"
#include "engine/creatures/objbody.h"
#include "engine/creatures/objframe.h"
#include "engine/creatures/objinit.h"
#include "engine/creatures/objlog.h"
#include "engine/creatures/objrec.h"
#include "engine/creatures/scenery.h"
#include "engine/data/tblrpg.h"
#include "engine/spells/casterai.h"
#include "engine/spells/spelltime.h"
#include "engine/world/fvi.h"
#include "engine/world/gameseg.h"
#include "engine/world/gamestate.h"
#include "engine/world/object.h"
#include "engine/world/walkphys.h"

// ---- Turning and stepping ----

fix ai_turn_time(const object *o)
{
    // Turning is timed by the firing_wait column, while the distance to keep comes from turn_time;
    // changing either table column changes movement here.
    return Robot_info[o->id].firing_wait[Difficulty_level];
}
static fix ai_keep_dist(const object *o)
{
    return Robot_info[o->id].turn_time[Difficulty_level];
}

void ai_flat(const object *o, fix_vector *v)
{
    // The height goes before normalizing, so a walker still gets a direction of full length along
    // the ground.
    if (!is_flying(o))
        v->y = 0;
    vm_vec_normalize(v);
}

void ai_want_move(object *o, const fix_vector *dir)
{
    creature_ai &ai = Ail[zol_objnum(o)];
    // This records a wish in the AI record and leaves the physics velocity alone; sidestep() below
    // writes both.
    vm_vec_copy_scale(&ai.move_velocity, dir, anim_speed(o, -1));
    ai.moving = 1;
}

void ai_set_anim(object *o, int state)
{
    // Calls repeat frame after frame, so a state already playing is left to run on instead of
    // starting over.
    if (o->anim_state == state)
        return;
    set_anim(o, state);
    // Makes the new animation due at once instead of after the old one's wait.
    Ail[zol_objnum(o)].next_time = GameTime;
}

static int is_melee(const object *o)
{
    return Robot_info[o->id].attack_type == 1;
}
static int held(const object *o)
{
    return (o->effects & (FX_HOLD | FX_SLEEP)) != 0;
}
static int cur_state(const object *o)
{
    return o->ctype.ai_info.flags[AI_CUR_STATE];
}
static uint8_t &goal_state(object *o)
{
    return o->ctype.ai_info.flags[AI_GOAL_STATE];
}
static int brave(const object *o)
{
    return Ail[zol_objnum(o)].morale >= morale_attack_of(o->id);
}

// Faces a direction at once, keeping the forward vector's pitch.
static void face(object *o, const fix_vector *dir)
{
    fix_vector f = *dir;
    f.y = o->orientation.fvec.y;
    if (vm_vec_mag(&f) <= AI_DIR_MIN)
        return;
    vm_vector_2_matrix(&o->orientation, &f, nullptr, nullptr);
    check_and_fix_matrix(&o->orientation);
}

// A random unit direction: three-dimensional for flyers.
static void random_dir(const object *o, fix_vector *v)
{
    // Setting the lowest bit keeps x from being zero, so there is always a direction to normalize.
    v->x = (zol_rand() - 0x4000) | 1;
    v->y = is_flying(o) ? zol_rand() - 0x4000 : 0;
    v->z = zol_rand() - 0x4000;
    vm_vec_normalize(v);
}

void zol_ai_turn_toward(const fix_vector *goal, object *o, fix turn_time)
{
    const fix_vector &fwd = o->orientation.fvec;
    fix_vector g = *goal;
    // Taking over the present pitch makes this a turn about the vertical; the goal's height has no
    // effect.
    g.y = fwd.y;
    // A goal almost straight ahead, or a turn time of zero or less, skips the blend and is faced
    // at once. Otherwise a share of the goal is added to the forward vector: with FrameTime 0x1000
    // and a turn time of 0x8000, s is 0x2000, an eighth of the goal.
    if (vm_vec_dot(&g, &fwd) < F1_0 - FrameTime / 2 && turn_time > 0) {
        int64_t s = ((int64_t)FrameTime << 16) / turn_time;
        // A very small turn time gives a quotient too large for a fix.
        if (s > INT32_MAX)
            s = INT32_MAX;
        fix_vector n, first = g;
        vm_vec_scale_add(&n, &fwd, &g, (fix)s);
        n.y = fwd.y;
        // Goal and forward vector can cancel out when they are opposed; the goal itself is then
        // used.
        g = vm_vec_normalize(&n) < AI_DIR_MIN ? first : n;
    }
    if (vm_vec_mag(&g) < AI_DIR_MIN)
        return;
    vm_vector_2_matrix(&o->orientation, &g, nullptr, nullptr);
    check_and_fix_matrix(&o->orientation);
}

static void zol_ai_step_toward(object *o, const fix_vector *dir)
{
    // An attacking creature holds its ground, except a flying melee one, which may close in while
    // it strikes.
    if (cur_state(o) == AIS_ATAK && !((Monster_info[o->id].flags & MONSTER_FLYING) && is_melee(o)))
        return;
    face(o, dir);
    Ail[zol_objnum(o)].move_flags &= (uint8_t)~2;
    fix_vector m = *dir;
    ai_flat(o, &m);
    ai_want_move(o, &m);
}

// ---- Walking to a point and keeping a distance ----

static int walks_own_path(const object *o)
{
    const creature_ai &ai = Ail[zol_objnum(o)];
    // Tells whether a walker heads for its path point; zol_ai_walk_to_point sends the others
    // toward the player or keeps them standing.
    return ai.script_walk == 1 || (o->zol_flags & ZF_HOSTILE) || ai.mode == AIM_RUN_FROM ||
           o->ctype.ai_info.behavior == AIB_RUN_FROM;
}

void zol_ai_walk_to_point(object *o, const fix_vector *point)
{
    if (o->anim_state == ANIM_DIE)
        return;
    creature_ai &ai = Ail[zol_objnum(o)];
    if (is_flying(o)) {
        fix_vector d, v = o->mtype.phys_info.velocity;
        vm_vec_normalized_dir(&d, point, &o->pos);
        vm_vec_normalize(&v);
        // A flyer bends its present course by half a unit of the new direction, which gives a
        // curve. With the point almost straight behind (dot below -0xF000, about -0.94) it drops
        // the old course and heads there directly.
        if (vm_vec_dot(&d, &o->orientation.fvec) < -0xF000)
            v = d;
        else
            vm_vec_scale_add2(&v, &d, F1_0 / 2);
        vm_vec_normalize(&v);
        ai_flat(o, &v);
        vm_vec_copy_scale(&ai.move_velocity, &v, anim_speed(o, -1));
        ai.moving = 1;
        // In flight the turn time is half that of the last difficulty column, whatever the level
        // played.
        fix t = ai.mode == AIM_RUN_FROM ? Robot_info[o->id].firing_wait[4] / 2 : ai_turn_time(o);
        zol_ai_turn_toward(&d, o, t);
        return;
    }
    const fix_vector *target = Zol_fix_path_follow && walks_own_path(o) ? point : &ConsoleObject->pos;
    fix_vector d;
    vm_vec_sub(&d, target, &o->pos);
    d.y = 0;
    if (vm_vec_normalize(&d) > AI_DIR_MIN)
        zol_ai_step_toward(o, &d);
    // Comes after the step on purpose: the creature has already turned, and clearing the wish to
    // move now leaves it turning on the spot.
    if (Zol_fix_npc_walk) {
        int still = Zol_fix_path_follow ? !walks_own_path(o) : (o->zol_flags & ZF_PEACEFUL) != 0;
        if (still)
            ai.moving = 0;
    }
}

void zol_ai_keep_distance(object *o, fix dist, const fix_vector *dir, fix near)
{
    if (o->ctype.ai_info.behavior == AIB_FOLLOW_PATH || held(o))
        return;
    creature_ai &ai = Ail[zol_objnum(o)];
    // Three bands, for a near of 10 units: below 10 it backs off, from 10 to 20 it circles, from
    // 20 on it steps closer. Bit 0x10 records the backing off and bit 4 the circling; while set,
    // they hold back the later choices, until code such as close_combat clears them.
    if (dist < near) {
        if (cur_state(o) != AIS_ATAK && !(ai.move_flags & 0x10)) {
            fix_vector back;
            vm_vec_copy_scale(&back, dir, -F1_0);
            ai_flat(o, &back);
            ai_want_move(o, &back);
        }
        // Set even when an attack kept the creature from backing away.
        ai.move_flags |= 0x10;
        return;
    }
    if (ai.move_flags & 0x10)
        return;
    if (dist >= 2 * near && !(ai.move_flags & 4)) {
        zol_ai_step_toward(o, dir);
        ai.move_flags = (uint8_t)((ai.move_flags & ~(2 | 8)) | 8);
        return;
    }
    if (cur_state(o) == AIS_ATAK)
        return;
    // The pattern changes every 0x18000 of game time, and the object number shifts it so that
    // neighbours differ. At GameTime 0x30000 object 5 gets (2 + 5) & 3 = 3.
    int q = (int)((GameTime / 0x18000 + zol_objnum(o)) & 3);
    fix x = dir->x, z = dir->z;
    fix_vector t;
    // The first two directions are at right angles to dir; the last two mirror it in one axis and
    // may lead toward or away from the target.
    switch (q) {
    case 0: t = {z, 0, -x}; break;
    case 1: t = {-z, 0, x}; break;
    case 2: t = {-x, 0, z}; break;
    default: t = {x, 0, -z}; break;
    }
    fix_vector h = {x, 0, z};
    if (vm_vec_normalize(&t) > AI_DIR_MIN && vm_vec_normalize(&h) > AI_DIR_MIN) {
        fix c = vm_vec_dot(&t, dir);
        // For the right-angled directions c is about 0, so a melee creature (limit -0.5) sidles
        // while facing the target, and any other (limit 0.5) turns and walks.
        if (c > (is_melee(o) ? -F1_0 / 2 : F1_0 / 2)) {
            face(o, &h);
            // Compared with the right vector after face() has turned the creature, so the sidle
            // matches its new facing.
            ai_set_anim(o, vm_vec_dot(&t, &o->orientation.rvec) >= 0 ? ANIM_SIDLE_R : ANIM_SIDLE_L);
        } else {
            face(o, &t);
            ai_set_anim(o, ANIM_WALK);
        }
        ai_flat(o, &t);
        ai_want_move(o, &t);
    }
    ai.move_flags |= 4;
}

// ---- Fleeing ----

struct flee_state {
    // The count is also the stage: 0 to 2 watch for being stuck, 3 picks a way out, 4 to 29 keep
    // to it, and 30 starts again.
    int32_t count;
    fix_vector pos, dir;
};
// Used by all creatures together when Zol_fix_creature_move is off, so one creature's flight moves
// on another's count.
static flee_state Shared_flee;

void zol_ai_flee_reset(void)
{
    Shared_flee = flee_state{};
}

static void flee_advance(object *o, flee_state &f, const fix_vector *dir)
{
    if (f.count > 29) {
        f.pos = o->pos;
        f.count = 0;
        ai_set_anim(o, ANIM_RUN);
    } else if (f.count < 3) {
        // Less than 3 units from the noted position counts as stuck. The position is renewed only
        // after a real move, so slow progress adds up across calls.
        if (vm_vec_dist(&o->pos, &f.pos) < 3 * F1_0) {
            f.count++;
        } else {
            f.pos = o->pos;
            f.count = 0;
        }
        vm_vec_copy_scale(&f.dir, dir, -F1_0);
    } else if (f.count == 3) {
        Ail[zol_objnum(o)].blocked = 1;
        if (is_flying(o)) {
            random_dir(o, &f.dir);
        } else {
            // A walker leaves to its right or left at even odds instead of straight back into the
            // obstacle.
            f.dir = o->orientation.rvec;
            if (zol_rand() & 1)
                vm_vec_copy_scale(&f.dir, &o->orientation.rvec, -F1_0);
            ai_set_anim(o, ANIM_WALK);
        }
        f.count++;
    } else {
        f.count++;
    }
}

void zol_ai_run_from(object *o, const fix_vector *dir)
{
    creature_ai &ai = Ail[zol_objnum(o)];
    flee_state own{ai.evade_count, ai.evade_pos, ai.evade_dir};
    flee_state &f = Zol_fix_creature_move ? own : Shared_flee;
    if (Zol_fix_creature_move) {
        // A frame without a tick does not run flee_advance, so a new flight gets its direction
        // here; otherwise it would have none to move along.
        if (!Ref_ticks_now && vm_vec_mag(&f.dir) < AI_DIR_MIN)
            vm_vec_copy_scale(&f.dir, dir, -F1_0);
        // One advance per reference tick ties the stuck count to time and not to the frame rate: a
        // frame holding three ticks counts three.
        for (int i = 0; i < Ref_ticks_now; i++)
            flee_advance(o, f, dir);
        ai.evade_count = f.count;
        ai.evade_pos = f.pos;
        ai.evade_dir = f.dir;
    } else {
        flee_advance(o, f, dir);
    }
    // Works on a copy, since flattening must not alter the direction kept for the next call.
    fix_vector m = f.dir;
    zol_ai_turn_toward(&m, o, ai_turn_time(o));
    ai_flat(o, &m);
    ai_want_move(o, &m);
}

// ---- Free ways and reach ----

static int sphere_free(const object *o, const fix_vector *to, fix radius)
{
    fvi_query q{};
    q.p0 = &o->pos;
    q.p1 = to;
    q.startseg = o->segnum;
    q.radius = radius;
    q.self_objnum = (int16_t)zol_objnum(o);
    fvi_info hit{};
    fvi_zol_mode mode;
    mode.body = FVI_BODY_WALKING;
    return find_vector_intersection_mode(&q, &hit, mode) == HIT_NONE;
}

int zol_ai_body_way_free(const object *o, const fix_vector *point)
{
    fix_vector c;
    fix r, hh;
    zol_get_body_cylinder(o, &c, &r, &hh);
    // The probe is thinner than the body, to pass tight places. Radius 1 gives 0.5 (a), radius 2
    // gives 1 and radius 8 gives 5 (b); b stops at 5, so beyond radius 19 a takes over again.
    fix a = r / 4 + F1_0 / 4;
    fix b = r < F1_0 ? 0 : (r < 6 * F1_0 ? r : 6 * F1_0) - F1_0;
    fix probe = a > b ? a : b;
    if (!sphere_free(o, point, probe))
        return 0;
    // A walker cannot rise to the point, so the way at its own height must be free too; a ledge
    // may be in plain line while the wall below it bars the way.
    if (!is_flying(o)) {
        fix_vector level = {point->x, o->pos.y, point->z};
        if (!sphere_free(o, &level, probe))
            return 0;
    }
    return 1;
}

int zol_ai_melee_chaser(const object *o)
{
    if (!improved_ai() || !zol_valid_creature(o) || !is_melee(o) || !(o->zol_flags & ZF_HOSTILE) || is_flying(o))
        return 0;
    // A melee creature that casts without a caster profile does not count as a chaser.
    return !(zol_spell_creature_caster(o) && !zol_caster_profile(o));
}

int zol_ai_in_weapon_reach(object *o)
{
    // 1 also stands for "no limit applies", so callers see 0 only when a measured weapon falls
    // short.
    if (!zol_ai_melee_chaser(o) || zol_thief_hidden_from(o) || (o->effects & FX_BLINDNESS))
        return 1;
    fix reach = model_weapon_reach(o);
    if (reach < 1)
        return 1;
    fix_vector d;
    vm_vec_sub(&d, &ConsoleObject->pos, &o->pos);
    // Height is left out, and half a unit is held back: a reach of 5 counts up to 4.5 along the
    // ground.
    d.y = 0;
    return vm_vec_mag(&d) <= reach - F1_0 / 2;
}

void zol_ai_reach_goal(object *o, fix dist)
{
    // Measured between centres, so both sizes count: with sizes 3 and 2 the limit is 7 units. The
    // improved AI can then still refuse it on weapon reach.
    int in = dist <= o->size + 2 * F1_0 + ConsoleObject->size;
    if (in && improved_ai())
        in = zol_ai_in_weapon_reach(o);
    goal_state(o) = in ? AIS_ATAK : AIS_LOCK;
}

// ---- The blocked step ----

// Walks or sidles along a direction at once (the physics velocity too).
static void sidestep(object *o, const fix_vector *dir, int anim)
{
    creature_ai &ai = Ail[zol_objnum(o)];
    fix_vector v;
    vm_vec_copy_scale(&v, dir, anim_speed(o, -1));
    o->mtype.phys_info.velocity = v;
    ai.move_velocity = v;
    ai.moving = 1;
    if (!is_flying(o))
        o->mtype.phys_info.thrust = v;
    ai_set_anim(o, anim);
}

void zol_ai_blocked_step(object *o, fix dist, const fix_vector *dir, int visible)
{
    int n = zol_objnum(o);
    creature_ai &ai = Ail[n];
    // Without a usable bump object the player stands in, so obstacle can be read below.
    object *obstacle = ai.bump_obj >= 0 && ai.bump_obj <= Highest_object_index ? &Objects[ai.bump_obj] : ConsoleObject;
    // Cleared before the rules run, because fleeing can set it again through flee_advance.
    ai.blocked = 0;
    // From the fifth bump the creature strikes the dressing, and from the tenth it breaks it,
    // unless flag 2 forbids that. This comes before the mode tests, so a still or fleeing creature
    // does it too.
    if (obstacle->type == OBJ_DRESSING && ai.bump_count > 4) {
        fix_vector to;
        vm_vec_normalized_dir(&to, &obstacle->pos, &o->pos);
        zol_ai_turn_toward(&to, o, ai_turn_time(o));
        set_anim(o, ai_tick(n, 2) ? ANIM_ATTACK2 : ANIM_ATTACK);
        ai.next_time = GameTime;
        if (obstacle->id < MAX_DRESSING_TYPES && !(Dressing_info[obstacle->id].flags & 2) && ai.bump_count > 9) {
            zol_break_dressing(obstacle, o, 0);
            goal_state(o) = AIS_SRCH;
            // Forgets the broken object, so the next obstacle is counted from zero.
            ai.bump_obj = -1;
            ai.bump_count = 0;
        }
        zol_ai_keep_distance(o, dist, dir, ai_keep_dist(o));
        return;
    }
    if (ai.mode == AIM_STILL)
        return;
    if (ai.mode == AIM_RUN_FROM) {
        zol_ai_run_from(o, dir);
        return;
    }
    if (o->ctype.ai_info.behavior == AIB_FOLLOW_PATH)
        return;
    // With the player unseen or act at 0, the creature gives up sidestepping and walks to the
    // player's segment. The mode changes whatever the length of the path found.
    if (!visible || ai.act == 0) {
        ai.walk_goal = (int16_t)ConsoleObject->segnum;
        int len = zol_ai_path_to_goal(o);
        ai.mode = AIM_FOL_PATH;
        zol_obj_log("obj %d %s: blocked, looks for the player, path of %d segments", n, zol_object_name(o), len);
        return;
    }
    // Of 100 values, 0 to 4 each pick a rare move, and the other 95 fall to the plain sidestep.
    unsigned r = Zol_fix_ai_ticks ? (unsigned)(zol_rand() % 100)
                                  : ((unsigned)GameTime + (unsigned)Zol_clock + (unsigned)n) % 100;
    // The sign tells on which side dir lies, and side becomes the right or left vector pointing
    // that way.
    fix s = vm_vec_dot(dir, &o->orientation.rvec);
    fix_vector side = o->orientation.rvec;
    if (s < 0)
        vm_vec_copy_scale(&side, &o->orientation.rvec, -F1_0);
    fix_vector rnd;
    switch (r) {
    case 0: {
        // Copied first, since the matrix it comes from is overwritten by the call.
        fix_vector right = o->orientation.rvec;
        vm_vector_2_matrix(&o->orientation, &right, nullptr, nullptr);
        check_and_fix_matrix(&o->orientation);
        ai_set_anim(o, ANIM_WALK);
        break;
    }
    case 1:
        random_dir(o, &rnd);
        zol_ai_turn_toward(&rnd, o, ai_turn_time(o));
        sidestep(o, &rnd, ANIM_WALK);
        break;
    case 2: zol_ai_keep_distance(o, dist, dir, 2 * ai_keep_dist(o)); break;
    case 3:
        if (is_flying(o))
            random_dir(o, &side);
        zol_ai_turn_toward(&side, o, ai_turn_time(o));
        sidestep(o, &side, ANIM_WALK);
        break;
    case 4:
        goal_state(o) = AIS_SRCH;
        o->anim_set = zol_ai_state_anim(o, cur_state(o), dist);
        ai.next_time = GameTime;
        break;
    default:
        if (is_flying(o)) {
            random_dir(o, &rnd);
            sidestep(o, &rnd, ANIM_SIDLE_R);
        } else {
            sidestep(o, &side, s < 0 ? ANIM_SIDLE_L : ANIM_SIDLE_R);
        }
        break;
    }
    // Reached after one of the moves above; the early returns leave the held place as it was.
    ai.idle_b = 0;
}

// ---- The chase ----

static int on_own_path(const object *o)
{
    const creature_ai &ai = Ail[zol_objnum(o)];
    for (int i = 0; i < ai.path_count && i < AI_PATH_MAX; i++)
        if (ai.path[i] == o->segnum)
            return 1;
    return 0;
}

// The chase's brave test: a brave creature ends, any other loses the fight
// and checks its morale.
static void brave_test(object *o)
{
    if (brave(o))
        return;
    // With act at 0 the next blocked step searches for a path instead of sidestepping.
    Ail[zol_objnum(o)].act = 0;
    morale_check(o);
}

// A creature far from a player it cannot see looks for him elsewhere.
static void far_search(object *o, fix dist, int improved_follow)
{
    creature_ai &ai = Ail[zol_objnum(o)];
    uint8_t b = o->ctype.ai_info.behavior;
    if (b == AIB_STILL || b == AIB_HIDE) {
        zol_ai_path_home(o);
        return;
    }
    if (!improved_follow) {
        zol_ai_path_away(o);
        return;
    }
    // A usable path is kept, or a new one would be made at each call and the creature would get
    // nowhere. It is remade when the creature has left it, when its kind is not -1 or when it has
    // fewer than two points.
    if (!on_own_path(o) || ai.path_kind != -1 || ai.path_count < 2)
        zol_ai_path_away(o);
    zol_ai_follow_path(o, 0, dist);
}

// Step 8 of the chase, the close combat rules; 0 when none applied.
static int close_combat(object *o, fix dist, const fix_vector *dir)
{
    creature_ai &ai = Ail[zol_objnum(o)];
    const object *pl = ConsoleObject;
    int chaser = zol_ai_melee_chaser(o);
    int follow = o->ctype.ai_info.behavior == AIB_FOLLOW_PATH;
    // A jumping or falling player is high up for a moment only, so the rule for one out of reach
    // does not apply.
    if (chaser && !is_flying(o) && ai.script_walk != 1 && !(Zol_player_state & (WALK_JUMPING | WALK_FALLING))) {
        fix r_both = o->size + pl->size;
        fix rad, hh;
        zol_get_body_size(o, &rad, &hh);
        fix_vector flat;
        vm_vec_sub(&flat, &pl->pos, &o->pos);
        flat.y = 0;
        fix h = vm_vec_mag(&flat);
        // The player must stand more than 6.25 units (0x64000) above the creature's top: with its
        // centre at 0 and half height 4, above 10.25. He must also be within 16 units of touching
        // along the ground.
        if (dist > r_both + 2 * F1_0 && o->pos.y + hh < pl->pos.y - 0x64000 && h <= r_both + 16 * F1_0) {
            fix_vector to = flat;
            // Right below the player there is no level direction, so its own facing serves.
            if (h < AI_DIR_MIN)
                to = o->orientation.fvec;
            to.y = 0;
            vm_vec_normalize(&to);
            zol_ai_turn_toward(&to, o, ai_turn_time(o));
            // Closer than 6 units beyond touching it backs away for a better angle; farther out it
            // waits, facing him.
            if (h < r_both + 6 * F1_0) {
                fix_vector back;
                vm_vec_copy_scale(&back, &to, -F1_0);
                back.y = 0;
                ai_want_move(o, &back);
                ai.idle_a = 1;
            } else {
                ai.idle_a = 2;
            }
            brave_test(o);
            return 1;
        }
    }
    if (chaser && !follow && !held(o)) {
        if (dist > pl->size + 2 * F1_0 + o->size || !zol_ai_in_weapon_reach(o)) {
            zol_ai_step_toward(o, dir);
            // Clears the bits for backing off and circling, so zol_ai_keep_distance starts fresh
            // when it is next used.
            ai.move_flags = (uint8_t)((ai.move_flags & ~0x1e) | 8);
        } else {
            zol_ai_turn_toward(dir, o, ai_turn_time(o));
            int a = o->anim_state;
            // Within reach a walking animation would run on the spot, so it changes to standing;
            // an attack under way is left to finish.
            if (cur_state(o) != AIS_ATAK &&
                (a == ANIM_WALK || a == ANIM_SIDLE_L || a == ANIM_SIDLE_R || a == ANIM_RUN)) {
                set_anim(o, ANIM_STAND);
                ai.next_time = GameTime;
            }
        }
        brave_test(o);
        return 1;
    }
    if (zol_caster_move(o) && !follow && !held(o)) {
        zol_ai_caster_move(o, dir, dist);
        brave_test(o);
        return 1;
    }
    return 0;
}

void zol_ai_chase(object *o, fix dist, const fix_vector *dir, int visible, const fix_vector *believed)
{
    if (!(o->zol_flags & ZF_HOSTILE))
        return;
    creature_ai &ai = Ail[zol_objnum(o)];
    int follow = o->ctype.ai_info.behavior == AIB_FOLLOW_PATH;
    int far = dist > 80 * F1_0;
    int improved = improved_ai();
    int improved_follow = improved && Zol_fix_path_follow;
    int is_brave = brave(o);
    fix reach = ConsoleObject->size + (is_melee(o) ? 0 : ai_keep_dist(o));
    // The step says where the checks below begin: 3 runs the rest check and the contact check, 4
    // just the contact check, 5 neither.
    int step = 3;
    if (!visible && far && !follow) {
        uint8_t b = o->ctype.ai_info.behavior;
        // A believed position goes straight to the search. Otherwise still and hiding creatures go
        // home, and a brave one tries a path to the player, searching elsewhere if none is found.
        if (believed || !improved_follow)
            far_search(o, dist, improved_follow);
        else if (b == AIB_STILL || b == AIB_HIDE)
            zol_ai_path_home(o);
        else if (!is_brave || !zol_ai_chase_by_path(o))
            far_search(o, dist, improved_follow);
        goal_state(o) = AIS_SRCH;
        return;
    }
    if (!visible && far && follow)
        step = believed ? 5 : 4;
    if (step == 3 && cur_state(o) == AIS_REST) {
        // Waking takes a call of its own: the goal changes here, and the chase starts once the
        // current state has left rest.
        if (goal_state(o) == AIS_REST && visible && is_brave) {
            goal_state(o) = AIS_SRCH;
            return;
        }
        if (believed)
            return;
    }
    if (step <= 4 && !believed) {
        // Contact is good for 8 units of game time. After that a brave creature looks for a path
        // to the player, and any other does nothing here.
        int seen = Zol_fix_time_wrap ? zol_time_within(ai.contact_time, 8 * F1_0)
                                     : GameTime - ai.contact_time <= 8 * F1_0;
        if (!seen) {
            if (is_brave)
                zol_ai_path_to_player(o);
            return;
        }
    }
    if (cur_state(o) == AIS_REST || goal_state(o) == AIS_REST)
        return;
    int keep = 0;
    // The way is swept only on frames with a tick; between ticks path_check keeps its last answer.
    if (!improved || !Ref_ticks_now) {
        keep = believed != nullptr;
    } else if (believed) {
        ai.path_check = (uint8_t)zol_ai_body_way_free(o, believed);
        keep = 1;
    } else {
        // Sharing the player's segment counts as a free way without a sweep.
        ai.path_check = (uint8_t)(o->segnum == ConsoleObject->segnum ? 1
                                                                     : zol_ai_body_way_free(o, &ConsoleObject->pos));
    }
    // With a believed position, path and close combat are passed over and just the distance is
    // kept.
    if (!keep) {
        int close = visible;
        int by_path = 0;
        // A visible player is chased by path if the direct way is barred, under the improved AI;
        // an unseen one whenever the creature is no path follower.
        if (Zol_fix_path_follow) {
            if (visible)
                by_path = !ai.path_check && improved && !follow;
            else
                by_path = !follow;
        }
        if (by_path) {
            if (zol_ai_chase_by_path(o)) {
                if (is_brave) {
                    // A pending flinch is not overwritten by the chase.
                    if (goal_state(o) == AIS_FLIN)
                        return;
                    goal_state(o) = AIS_LOCK;
                } else {
                    ai.act = 0;
                    morale_check(o);
                }
                return;
            }
        }
        // Also reached when the path search failed, so a visible player behind an obstacle is
        // still approached directly.
        if (close && close_combat(o, dist, dir))
            return;
    }
    zol_ai_keep_distance(o, dist, dir, reach);
    brave_test(o);
}
