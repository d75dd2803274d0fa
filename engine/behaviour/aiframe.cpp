// The creature AI frame and its routines.
#include "engine/behaviour/aiframe.h"

#include <cstdint>

#include "engine/base/calltrace.h"
#include "engine/base/fix.h"
#include "engine/base/vecmat.h"
#include "engine/base/zrand.h"
#include "engine/behaviour/aiattack.h"
#include "engine/behaviour/aimove.h"
#include "engine/behaviour/alert.h"
#include "engine/behaviour/invis.h"
#include "engine/behaviour/morale.h"
#include "engine/behaviour/noise.h"
#include "engine/behaviour/paths.h"
#include "engine/character/thief.h"
#include "engine/creatures/ailrec.h"
#include "engine/creatures/drawhelp.h"
#include "engine/creatures/hurtcreature.h"
#include "engine/creatures/levelstart.h"
#include "engine/creatures/objbody.h"
#include "engine/creatures/objframe.h"
#include "engine/creatures/objinit.h"
#include "engine/creatures/objlog.h"
#include "engine/creatures/objrec.h"
#include "engine/creatures/sight.h"
#include "engine/data/tblrpg.h"
#include "engine/spells/casterai.h"
#include "engine/spells/casterval.h"
#include "engine/spells/cspell.h"
#include "engine/spells/spelltime.h"
#include "engine/world/gameseg.h"
#include "engine/world/gamestate.h"
#include "engine/world/object.h"
#include "engine/world/walls.h"

// Runs the behaviour of one creature for one frame, through the numbered steps of zol_do_ai_frame.
// The object holds a current and a goal state, and its Ail record, indexed by object number, holds
// the mode, awareness, path and timers. Decisions mostly set the goal; animate makes it current
// when the running animation cycle ends. The step order matters, because player_visible keeps the
// last frame's sight until step 19 and earlier steps compare against it. Ai_believed is set just
// around the zol_ai_fire call in fire_at_frame and is null again afterwards.
const fix_vector *Ai_believed;

// Returns a reference, so callers assign the state through it; goal_of works the same way.
static uint8_t &cur_of(object *o)
{
    return o->ctype.ai_info.flags[AI_CUR_STATE];
}
static uint8_t &goal_of(object *o)
{
    return o->ctype.ai_info.flags[AI_GOAL_STATE];
}
static int is_melee(const object *o)
{
    return Robot_info[o->id].attack_type == 1;
}
static int hostile(const object *o)
{
    return (o->zol_flags & ZF_HOSTILE) != 0;
}
static int blind(const object *o)
{
    return (o->effects & FX_BLINDNESS) != 0;
}
static int player_dead(void)
{
    return Player_is_dead || Zol_player_dead;
}

// ---- Fights, sight and noticing ----

int zol_creature_in_fight(const object *o)
{
    // These tests come before the Ail lookup below, which needs a valid object number. The null
    // test must stay first, as the others read through the pointer.
    if (!o || o->type != OBJ_ROBOT || o->control_type != CT_AI || !zol_valid_creature(o) || !ConsoleObject)
        return 0;
    const creature_ai &ai = Ail[zol_objnum(o)];
    if (!hostile(o) || ai.act != 2 || ai.target == -1)
        return 0;
    // Without improved_ai, being hostile, active (act 2) and having a target is enough. With it,
    // creature_in_combat must agree as well.
    return !improved_ai() || creature_in_combat(o);
}

int zol_creature_sees_player(const object *o)
{
    if (blind(o) || zol_thief_hidden_from(o) || !ConsoleObject)
        return 0;
    fix_vector eye = o->pos;
    int seg = o->segnum;
    if (!is_flying(o)) {
        // Creatures that do not fly look from 5 units above their position. If the raised point
        // lies in no segment, the plain position and its own segment are used, so that ray start
        // and segment still match.
        eye.y += 5 * F1_0;
        int s = find_point_seg(&eye, o->segnum);
        if (s < 0)
            eye = o->pos;
        else
            seg = s;
    }
    return ray_is_free(&eye, seg, &ConsoleObject->pos, o);
}

// Reach is both body radii plus 2 units: radii of 3 and 2 give 7. The heights are fetched only
// because zol_get_body_size fills both values.
fix zol_caster_touch_reach(const object *o)
{
    fix r1, h1, r2, h2;
    zol_get_body_size(o, &r1, &h1);
    zol_get_body_size(ConsoleObject, &r2, &h2);
    return r1 + r2 + 2 * F1_0;
}

int zol_ai_notices_player(object *o)
{
    int n = zol_objnum(o);
    const creature_ai &ai = Ail[n];
    // A target of -1 ends the test at once. awareness_upkeep gives non-hostile creatures that
    // target when they first notice the player, so they do not keep noticing.
    if (ai.target == -1 || player_dead() || blind(o) || zol_thief_hidden_from(o) || !ConsoleObject)
        return 0;
    if (!brain_bit(o->segnum, ConsoleObject->segnum))
        return 0;
    fix_vector to;
    vm_vec_normalized_dir(&to, &ConsoleObject->pos, &o->pos);
    fix dot = vm_vec_dot(&o->orientation.fvec, &to);
    // A dot product of zero or less puts the player beside or behind the creature. Noticing then
    // depends on chance, and deafness or bit 0x10 of Zol_thief_bits rules it out; neither matters
    // for a player in front.
    if (dot <= 0) {
        if ((Zol_thief_bits & 0x10) || (o->effects & FX_DEAFNESS))
            return 0;
        // With Zol_fix_ai_ticks the roll is random; otherwise it is derived from the angle, object
        // number and clock and draws no random number. Passing needs a roll no higher than iq: of
        // the values 0 to 254, an iq of 50 lets 51 through.
        int roll = Zol_fix_ai_ticks ? zol_rand() % 255
                                    : (int)(((uint32_t)dot + (uint32_t)n + (uint32_t)Zol_clock) % 255);
        if (roll > Monster_info[o->id].iq)
            return 0;
    }
    return improved_ai() ? creature_senses_player(o) != 0 : creature_ray_to_player(o);
}

// ---- Idling and the state animations ----

static void zol_ai_idle_step(object *o, int may_fidget)
{
    if (o->anim_state > ANIM_FIDGET)
        set_anim(o, ANIM_STAND);
    int s = o->anim_state;
    // When none of the other conditions holds, the frame advances just on may_fidget. The caller
    // sets that on one step in ten, so idle animations run at a tenth of the step rate.
    if ((o->flags & 2) || s == ANIM_WALK || s > ANIM_SIDLE_L || may_fidget)
        o->anim_frame++;
    // The first frame of state s + 1 is one past the last frame of s, so the table needs an entry
    // beyond the state being played.
    if (o->anim_frame >= Zol_anim_first[s + 1]) {
        // Higher awareness makes fidgeting more likely until the shift reaches zero. An iq of 12
        // at awareness 0 gives n = 6, one chance in six; at awareness 4 it gives 0, and the n >= 1
        // test then picks standing and keeps the remainder from dividing by zero.
        int n = Monster_info[o->id].iq >> (Ail[zol_objnum(o)].awareness + 1);
        int r = Zol_fix_idle_anim ? zol_rand() : zol_objnum(o) + FrameTime;
        int next = n >= 1 && r % n == 0 ? ANIM_FIDGET : ANIM_STAND;
        o->anim_set = next;
        set_anim(o, next);
        cur_of(o) = AIS_NONE;
        goal_of(o) = AIS_NONE;
    }
    // The current state is derived from the animation on each idle step, after the cycle end above
    // may have reset it.
    switch (o->anim_state) {
    case ANIM_REST: cur_of(o) = AIS_REST; break;
    case ANIM_WALK:
    case ANIM_SIDLE_R:
    case ANIM_SIDLE_L:
    case ANIM_RUN: cur_of(o) = hostile(o) ? AIS_SRCH : AIS_NONE; break;
    case ANIM_ATTACK:
    case ANIM_ATTACK2: cur_of(o) = AIS_ATAK; break;
    case ANIM_FLINCH: cur_of(o) = AIS_FLIN; break;
    case ANIM_DIE: cur_of(o) = AIS_DEAD; break;
    default: cur_of(o) = AIS_NONE; break;
    }
}

static int seen_within(const creature_ai &ai, fix span)
{
    return zol_time_within(ai.contact_time, span);
}
// True within half a second of the last contact. With Zol_fix_chase_run a path made in the last
// half second counts too; a path_made_time of zero means there is none to count.
static int chase_run(const creature_ai &ai)
{
    return seen_within(ai, F1_0 / 2) ||
           (Zol_fix_chase_run && ai.path_made_time && zol_time_within(ai.path_made_time, F1_0 / 2));
}

int zol_ai_state_anim(const object *o, int state, fix dist)
{
    const creature_ai &ai = Ail[zol_objnum(o)];
    int follow = o->ctype.ai_info.behavior == AIB_FOLLOW_PATH;
    switch (state) {
    case AIS_SRCH: return follow ? ANIM_STAND : ANIM_WALK;
    case AIS_LOCK:
        // idle_a and idle_b come from the last act_by_mode call, so a creature told to wait there
        // stands still here.
        if (follow || ai.idle_a == 2 || ai.idle_b)
            return ANIM_STAND;
        // Within 30 units the creature walks up; farther away it runs while chase_run holds.
        if (dist <= 30 * F1_0)
            return ANIM_WALK;
        return chase_run(ai) ? ANIM_RUN : ANIM_WALK;
    case AIS_FLIN: return ANIM_FLINCH;
    // The random choice between the two attacks is provisional: animate replaces it with one based
    // on the height of the player.
    case AIS_ATAK: return (zol_rand() & 0x100) ? ANIM_ATTACK2 : ANIM_ATTACK;
    case AIS_DEAD: return ANIM_DIE;
    default: return ANIM_STAND;
    }
}

static void see_sound(object *o, int full)
{
    // The full form plays the attack sound at F1_0. The other scales with strength: str 16 shifted
    // left by 12 is 65536, equal to F1_0. A negative sound number plays nothing.
    int s = full ? Robot_info[o->id].attack_sound : Robot_info[o->id].see_sound;
    if (s >= 0)
        sound_at(s, o->segnum, &o->pos, full ? F1_0 : Monster_info[o->id].str << 12);
}

// ---- Awareness, regeneration and the believed position ----

// Step 4's idle floor keeping: the creature stands on its segment's floor.
static void keep_on_floor(object *o)
{
    if (o->control_type == CT_MORPH || o->segnum < 0 || o->segnum > Highest_segment_index)
        return;
    fix r, hh;
    zol_get_body_size(o, &r, &hh);
    fix_vector bottom;
    compute_center_point_on_side(&bottom, &Segments[o->segnum], 3);
    fix_vector p = {o->pos.x, bottom.y + hh, o->pos.z};
    // Side 3 serves as the floor. If another segment lies beyond it, the side's centre is not
    // solid ground, so a lower floor is looked up. It is taken only if the body's centre would
    // still be inside this segment.
    if (Zol_fix_still_floor && Segments[o->segnum].children[3] >= 0 && !is_flying(o)) {
        fix floor;
        if (floor_under_point(o, &o->pos, &floor) && floor < bottom.y) {
            fix_vector q = {o->pos.x, floor + hh, o->pos.z};
            if (point_in_segment(&q, o->segnum))
                p = q;
        }
    }
    int s = find_point_seg(&p, o->segnum);
    if (s < 0)
        return;
    // The position changes only once a segment is known for it, and the object is relinked when
    // that segment differs, which keeps position and segment list in step.
    o->pos = p;
    if (s != o->segnum)
        obj_relink(zol_objnum(o), s);
}

// Step 4: awareness upkeep; 1 when the creature is dying (no believed
// position then).
static int awareness_upkeep(object *o)
{
    int n = zol_objnum(o);
    creature_ai &ai = Ail[n];
    if (o->anim_state == ANIM_DIE) {
        ai.act = 2;
        // regenerate normally adds to time_acc, but it is skipped for a dying creature, so the
        // time is added here.
        ai.time_acc += FrameTime;
        return 1;
    }
    if (ai.act == 2) {
        // An active creature is checked again only when ai_tick lets it through. Activity is then
        // cleared and must be earned again by one of the conditions below, or the creature goes
        // idle.
        if (!ai_tick(n, 20))
            return 0;
        ai.act = 0;
        if (zol_ai_notices_player(o)) {
            ai.act = 2;
            creature_combat_mark(o);
        }
        if (ai.act)
            return 0;
        int len = ai.path_count;
        // A hostile creature still in combat stays active without noticing the player if its path
        // ends in the player's segment, so it can finish the approach.
        if (improved_ai() && hostile(o) && len >= 2 && ai.path[len - 1] == ConsoleObject->segnum &&
            !zol_thief_hidden_from(o) && !blind(o) && (ai.mode == AIM_FOL_PATH || ai.mode == AIM_CHASE_OB) &&
            ai.target != -1 && !player_dead() && creature_in_combat(o)) {
            ai.act = 2;
        } else if (ai.script_walk == 1) {
            ai.act = 2;
        } else if (Zol_fix_fall_active && !is_flying(o)) {
            // A creature more than 1 unit above the floor stays active while it falls. Once idle,
            // keep_on_floor would put it on the ground in one step.
            fix r, hh;
            zol_get_body_size(o, &r, &hh);
            if (creature_floor_dist(o, hh) > F1_0)
                ai.act = 2;
        }
        if (ai.act)
            return 0;
        ai.next_time = GameTime + FrameTime;
        cur_of(o) = AIS_NONE;
        goal_of(o) = AIS_NONE;
        o->anim_set = 0;
        set_anim(o, ANIM_REST);
        zol_obj_log("obj %d %s: lost the player", n, zol_object_name(o));
        return 0;
    }
    if (zol_ai_notices_player(o)) {
        creature_combat_mark(o);
        ai.act = 2;
        // Hostile creatures get target 0, the others -1. The latter makes later calls of
        // zol_ai_notices_player fail, so a peaceful creature drops out of activity at its next
        // check.
        ai.target = hostile(o) ? 0 : -1;
        set_anim(o, ANIM_STAND);
        if (hostile(o)) {
            ai.awareness = 4;
            ai.mode = AIM_CHASE_OB;
            cur_of(o) = AIS_REST;
            goal_of(o) = AIS_SRCH;
        } else {
            ai.awareness = 0;
            cur_of(o) = AIS_NONE;
            goal_of(o) = AIS_NONE;
        }
        zol_obj_log("obj %d %s: sees the player", n, zol_object_name(o));
        zol_creature_alert(o, 1);
        zol_spell_creature_event(o, 0x21c);
        see_sound(o, 0);
        morale_check(o);
    }
    if (ai.act == 2)
        return 0;
    keep_on_floor(o);
    // With Zol_fix_idle_anim, idle steps follow accumulated time: a long frame runs several and
    // the remainder carries over. Otherwise each call makes one step, so the speed depends on the
    // frame rate. Adding the object number staggers the creatures.
    if (Zol_fix_idle_anim) {
        ai.tick_acc += FrameTime;
        while (ai.tick_acc >= REF_TICK) {
            ai.tick_acc -= REF_TICK;
            ai.idle_steps++;
            zol_ai_idle_step(o, (ai.idle_steps + n) % 10 == 0);
        }
    } else {
        zol_ai_idle_step(o, (int)(((uint32_t)Zol_clock + (uint32_t)n) % 10) == 0);
    }
    if (Obj_log_frames)
        log_creature_state(o, "idle step");
    // Refreshing the contact time while idle means a creature that has just woken counts as having
    // had recent contact, so chase_run can let it run at once. The animation clock is restarted as
    // well.
    ai.contact_time = GameTime;
    ai.alert_time = 3 * F1_0;
    ai.next_time = GameTime;
    return 0;
}

static void regenerate(object *o)
{
    int n = zol_objnum(o);
    creature_ai &ai = Ail[n];
    int per = Monster_ext[o->id].regeneration;
    if (per > 0 && (o->effects & FX_REGENERATION)) {
        // If the game clock is behind the stored time, the interval starts again from now, since
        // the difference would be negative.
        if (zol_time_cmp(GameTime, ai.regen_time) < 0) {
            // The branch after this one measures seconds per hit point: a regeneration of 10
            // restores one point every 10 seconds. The timer also restarts at full health, so a
            // fresh wound waits for whatever is left of the running interval.
            ai.regen_time = GameTime;
        } else if (GameTime - ai.regen_time >= per * F1_0) {
            ai.regen_time = GameTime;
            if (o->shields < Monster_info[o->id].max_hit_points * F1_0) {
                o->shields += F1_0;
                zol_obj_log("obj %d %s: regenerates, hp %d", n, zol_object_name(o), o->shields >> 16);
            }
        }
    }
    // far_throttled compares this sum with its limits and resets it when it lets the creature run.
    ai.time_acc += FrameTime;
}

// Step 6: the believed position of a hidden player, or null.
static const fix_vector *believed_position(object *o)
{
    if (!zol_thief_hidden_from(o) && !blind(o))
        return nullptr;
    int n = zol_objnum(o);
    // Eight slots are shared by object number: creatures 3 and 11 both use slot 3 and so believe
    // the same position. The returned pointer leads into the slot, not to a copy.
    ai_cloak_slot &slot = Ai_cloak[n % 8];
    if (zol_time_cmp(GameTime, slot.time) < 0)
        slot.time = GameTime;
    fix elapsed = GameTime - slot.time;
    // The guess drifts once more than 2 seconds have passed, by 8 units per elapsed second in a
    // random direction. After 2.5 seconds it moves 20 units.
    if (elapsed > 2 * F1_0) {
        slot.time = GameTime;
        fix_vector d;
        if (ConsoleObject->effects & (FX_FLYING | FX_LEVITATE)) {
            d.x = zol_rand() - 0x4000;
            d.y = zol_rand() - 0x4000;
            d.z = zol_rand() - 0x4000;
        } else {
            // Setting the lowest bit keeps x from being zero, so the vector has a length to
            // normalize even when z is zero. With y at zero the guess stays at its height for a
            // player who neither flies nor levitates.
            d.x = (zol_rand() - 0x4000) | 1;
            d.y = 0;
            d.z = zol_rand() - 0x4000;
        }
        vm_vec_normalize(&d);
        vm_vec_scale_add2(&slot.pos, &d, fix_mul(8 * F1_0, elapsed));
        zol_obj_log("obj %d %s: believes the hidden player at %.1f %.1f %.1f", n, zol_object_name(o),
                    zol_units(slot.pos.x), zol_units(slot.pos.y), zol_units(slot.pos.z));
    }
    return &slot.pos;
}

// ---- The animation cycle, far creatures and sight ----

// Step 10: the animation cycle.
static void animate(object *o, fix dist)
{
    const polymodel *pm = obj_model(o);
    if (!pm)
        return;
    int n = zol_objnum(o);
    creature_ai &ai = Ail[n];
    int chaser = zol_ai_melee_chaser(o);
    // A hostile melee creature far from the player breaks into a run at once instead of waiting
    // for its cycle to end. Path followers keep their animation and just get the new goal.
    if (hostile(o) && is_melee(o) && goal_of(o) != AIS_DEAD && o->anim_state != ANIM_DIE && ai.idle_a == 0 &&
        dist > 30 * F1_0 && chase_run(ai)) {
        if (o->ctype.ai_info.behavior != AIB_FOLLOW_PATH)
            o->anim_state = ANIM_RUN;
        goal_of(o) = AIS_LOCK;
    }
    int s = o->anim_state;
    // The state indexes the frame table, so a value out of range is played as standing.
    if (s < 0 || s >= N_ANIM_STATES_ALL)
        s = ANIM_STAND;
    int first = Zol_anim_first[s], last = Zol_anim_first[s + 1] - 1;
    int frames = last - first;
    int back = ai.move_flags & 2;
    fix d = state_time(pm, s);
    int32_t frame;
    int ended = 0;
    // A state without time or frames ends immediately; this also keeps the division below from
    // using a zero duration.
    if (d < 1 || frames < 0) {
        frame = back ? first - 1 : last + 1;
        ended = 1;
    } else {
        fix elapsed = GameTime - ai.next_time;
        if (elapsed < 0)
            elapsed = 0;
        // Elapsed time is scaled to a frame step and rounded. With frames 10 to 14 and a duration
        // of 1 second, half a second gives k = 2 and frame 12. Frame 14 is shown at 1 second, and
        // the cycle ends at 1.125 seconds, when k reaches 5. The 64-bit product avoids overflow.
        int32_t k = (int32_t)(((int64_t)frames * 65536 * elapsed / d + 0x8000) >> 16);
        frame = back ? last - k : first + k;
        // fire_at_frame looks for the exact fire frame, so a jump over it is stopped there: from
        // frame 11 to 13 with fire frame 12, frame 12 is shown. This precedes the end test, so a
        // long frame cannot end the cycle before the shot.
        if (!is_melee(o) && cur_of(o) == AIS_ATAK && (s == ANIM_ATTACK || s == ANIM_ATTACK2)) {
            int ff = Monster_info[o->id].fire_frames[s - ANIM_ATTACK];
            int32_t prev = o->anim_frame;
            if (prev >= first && ff > prev && ff < frame)
                frame = ff;
        }
        ended = frame > last || frame < first;
    }
    int goal = goal_of(o), cur = cur_of(o);
    // A changed goal normally waits for the cycle to finish. A flinch, move flag 0x20, or a melee
    // chaser going from search or lock to attack cuts it short.
    if (!ended && goal != cur &&
        (goal == AIS_FLIN || (ai.move_flags & 0x20) ||
         (goal == AIS_ATAK && (cur == AIS_SRCH || cur == AIS_LOCK) && chaser)))
        ended = 1;
    if (!ended) {
        o->anim_frame = frame;
        return;
    }
    // A finished death stays on its last frame and starts no new cycle.
    if (s == ANIM_DIE) {
        o->anim_frame = last;
        creature_is_corpse(o);
        return;
    }
    // Starting a new cycle keeps move flags 1, 0x40 and 0x80 and drops the rest, including
    // backward play (2) and early end (0x20). Clearing fired allows the next attack cycle its own
    // shot.
    ai.move_flags &= 1 | 0x40 | 0x80;
    cur_of(o) = goal_of(o);
    ai.cycle_byte = 0;
    ai.fired = 0;
    int next = ai.mode == AIM_RUN_FROM ? ANIM_RUN : zol_ai_state_anim(o, cur_of(o), dist);
    if (next == ANIM_ATTACK || next == ANIM_ATTACK2) {
        fix_vector p = {ConsoleObject->pos.x, o->pos.y, ConsoleObject->pos.z};
        fix_vector fl;
        vm_vec_sub(&fl, &p, &o->pos);
        fix h = vm_vec_mag(&fl);
        fix dy = ConsoleObject->pos.y - o->pos.y;
        if (dy < 0)
            dy = -dy;
        // The second attack is used when the player is steeply above or below: a height difference
        // of 6 at a level distance of 10 gives 0.6, over one half. The minimum distance is tested
        // first so that the division never uses a tiny h.
        next = h <= AI_DIR_MIN || fix_div(dy, h) > F1_0 / 2 ? ANIM_ATTACK2 : ANIM_ATTACK;
        // A melee chaser snaps round to the player as its blow starts. This uses the real
        // position, hence the tests for a hidden player and blindness; player_visible is still the
        // last frame's result.
        if (chaser && ai.player_visible && !zol_thief_hidden_from(o) && !blind(o) && h > AI_DIR_MIN) {
            fix_vector f = fl;
            vm_vec_normalize(&f);
            f.y = o->orientation.fvec.y;
            vm_vector_2_matrix(&o->orientation, &f, nullptr, nullptr);
            check_and_fix_matrix(&o->orientation);
        }
    }
    o->anim_set = next;
    set_anim(o, next);
    ai.next_time = GameTime;
}

// Step 13: far creatures that are not in a fight run the rest seldom.
static int far_throttled(object *o, fix dist)
{
    creature_ai &ai = Ail[zol_objnum(o)];
    int m = ai.mode;
    // Other modes and scripted walks run at full rate, and so do active hostile creatures when
    // Zol_fix_far_chase is set.
    if ((m == AIM_STILL || m == AIM_WANDER || m == AIM_FOL_PATH) && ai.script_walk != 1 &&
        (!Zol_fix_far_chase || ai.act != 2 || !hostile(o))) {
        // Beyond 150 units the rest of the frame runs about once a second, beyond 100 about twice.
        // Returning 1 makes the caller stop.
        if ((dist > 150 * F1_0 && ai.time_acc <= F1_0) || (dist > 100 * F1_0 && ai.time_acc <= F1_0 / 2))
            return 1;
    }
    // Starting below zero by an amount based on the object number spreads the work: number 3
    // starts one and a half frames behind number 0.
    ai.time_acc = -(fix)(((zol_objnum(o) & 3) * FrameTime) / 2);
    return 0;
}

static int visible_now(const object *o, const fix_vector *believed)
{
    return believed ? ray_is_free(&o->pos, o->segnum, believed, o) : player_is_visible(o);
}

// Step 15 with the repaired attack sound.
static void attack_sound(object *o, int visible, const fix_vector *believed, const fix_vector *dir)
{
    int n = zol_objnum(o);
    creature_ai &ai = Ail[n];
    if (!hostile(o) || Zol_player_dead)
        return;
    int facing = visible && !believed &&
                 vm_vec_dot(&o->orientation.fvec, dir) > Robot_info[o->id].field_of_view[Difficulty_level];
    if (!facing) {
        ai.sight_flag = 0;
        return;
    }
    if (!ai.sight_flag) {
        // After more than half a second without contact, a new sighting holds back the sounds: the
        // quick one below needs a further quarter second, the regular one at least a second.
        if (!ai.player_visible && !seen_within(ai, F1_0 / 2)) {
            ai.attack_sound_time = GameTime;
            ai.next_attack_sound = GameTime + F1_0 + zol_rand() * 4;
        }
        if (ai.player_visible && GameTime - ai.attack_sound_time > F1_0 / 4) {
            see_sound(o, 1);
            ai.attack_sound_time = GameTime;
        }
    }
    if (zol_time_due(ai.next_attack_sound, 8 * F1_0)) {
        // The wait shrinks with difficulty: at least 3 seconds at level 1 and 2 seconds at level
        // 3, plus a random part. The product is taken in 64 bits because it can exceed a fix.
        ai.next_attack_sound = GameTime + (fix)(((int64_t)(zol_rand() + F1_0) * (7 - Difficulty_level)) / 2);
        see_sound(o, 1);
        zol_obj_log("sound: obj %d %s attack sound %d", n, zol_object_name(o), Robot_info[o->id].attack_sound);
    }
    ai.sight_flag = 1;
}

// A clear line to a merely believed position refreshes the contact time, but does not mark combat
// or raise awareness.
static void sight_upkeep(object *o, int visible, const fix_vector *believed)
{
    creature_ai &ai = Ail[zol_objnum(o)];
    if (visible)
        ai.contact_time = GameTime;
    if (!visible || believed)
        return;
    if (hostile(o))
        creature_combat_mark(o);
    if (ai.awareness == 0 && ai.morale >= morale_attack_of(o->id) &&
        (zol_ai_melee_chaser(o) || zol_caster_profile(o))) {
        ai.awareness = 1;
        ai.alert_time = 3 * F1_0;
    }
}

// ---- Doors and the mode's action ----

// Step 16: doors.
static void door_step(object *o, int visible)
{
    creature_ai &ai = Ail[zol_objnum(o)];
    if (!Monster_ext[o->id].door_opening || o->ctype.ai_info.behavior == AIB_FOLLOW_PATH || ai.mode == AIM_CHASE_OB ||
        ai.script_walk == 1)
        return;
    // With improved_ai, only hostile creatures in combat look for doors.
    if (improved_ai() && !(hostile(o) && creature_in_combat(o)))
        return;
    if (ai.mode != AIM_STILL) {
        segment &sg = Segments[o->segnum];
        for (int side = 0; side < MAX_SIDES_PER_SEGMENT; side++) {
            int w = sg.sides[side].wall_num;
            // The first closed door that the creature can open wins. The side is stored for
            // act_by_mode, which runs next and steers to it in the same frame.
            if (w >= 0 && w < Num_walls && Walls[w].type == WALL_DOOR && Walls[w].state == WALL_DOOR_CLOSED &&
                zol_creature_door_unlocked(o, o->segnum, side)) {
                ai.mode = AIM_OPENDOOR;
                o->ctype.ai_info.flags[AI_TARGET_SIDE] = (uint8_t)side;
                return;
            }
        }
        // A creature on a path keeps it. Other modes that found no door take a random path, but a
        // still creature does so only while it sees its target.
        if (ai.mode == AIM_FOL_PATH)
            return;
    } else if (!visible) {
        return;
    }
    zol_ai_path_random(o, Difficulty_level + 8, -1);
}

static int brave_of(const object *o)
{
    return Ail[zol_objnum(o)].morale >= morale_attack_of(o->id);
}

// Step 17: the blocked step or the mode's action.
static void act_by_mode(object *o, fix dist, const fix_vector *dir, int visible, const fix_vector *believed)
{
    int n = zol_objnum(o);
    creature_ai &ai = Ail[n];
    // A bump counts only during walking or running, and bumping object 0 does not count. With
    // Zol_fix_creature_move it must also fall in a frame with at least one reference tick.
    int blocked = ai.blocked && (o->anim_state == ANIM_WALK || o->anim_state == ANIM_RUN) && ai.bump_obj != 0 &&
                  (!Zol_fix_creature_move || Ref_ticks_now > 0);
    if (blocked) {
        int scenery = ai.bump_obj > 0 && ai.bump_obj <= Highest_object_index &&
                      Objects[ai.bump_obj].type == OBJ_DRESSING && ai.bump_count >= 5;
        // Such a creature keeps to its path in spite of the bump. Scenery bumped five times or
        // more ends that, so it turns to zol_ai_blocked_step and is not stuck there.
        int kept = improved_ai() && Zol_fix_path_follow &&
                   (ai.script_walk == 1 || hostile(o) || ai.mode == AIM_RUN_FROM ||
                    o->ctype.ai_info.behavior == AIB_RUN_FROM) &&
                   ai.path_count >= 2 && ai.path_dir == 1 && (ai.mode == AIM_FOL_PATH || ai.mode == AIM_CHASE_OB) &&
                   !scenery;
        if (!kept) {
            zol_ai_blocked_step(o, dist, dir, visible);
            return;
        }
    }
    // The old value serves to log a change once. Both flags are cleared first, so a wait lasts
    // only while the mode's routine sets it again.
    uint8_t reach_before = ai.idle_a;
    ai.idle_a = 0;
    ai.idle_b = 0;
    int is_brave = brave_of(o);
    fix tt = ai_turn_time(o);
    switch (ai.mode) {
    case AIM_STILL:
        // A still hostile creature ignores a distant player unless awareness is at least 3. At
        // difficulty 2 the limit is 120 + 40 = 160 units; peaceful creatures merely turn to look.
        if (!hostile(o) || (dist >= (120 + 20 * Difficulty_level) * F1_0 && ai.awareness < 3)) {
            if (visible)
                zol_ai_turn_toward(dir, o, tt);
        } else if (visible) {
            if (is_brave)
                zol_ai_turn_toward(dir, o, tt);
            if (is_melee(o))
                zol_ai_keep_distance(o, dist, dir, 0);
        } else {
            if (ai.player_visible && is_brave)
                zol_ai_turn_toward(dir, o, tt);
            uint8_t b = o->ctype.ai_info.behavior;
            if (o->segnum != o->ctype.ai_info.shelter_segment && dist > 80 * F1_0 &&
                (b == AIB_HIDE || b == AIB_RUN_FROM))
                zol_ai_path_home(o);
        }
        break;
    case AIM_WANDER:
        if (hostile(o)) {
            zol_ai_chase(o, dist, dir, visible, believed);
            break;
        }
        if (ai.path_count == 0) {
            // The remainder covers segments 0 to Highest_segment_index inclusive.
            ai.walk_goal = (int16_t)(zol_rand() % (Highest_segment_index + 1));
            zol_ai_path_to_goal(o);
        }
        zol_ai_follow_path(o, visible, dist);
        break;
    case AIM_FOL_PATH:
        zol_ai_follow_path(o, visible, dist);
        // The path routine may change the goal, so it is overridden afterwards, except for a
        // flinch, which must be allowed to play.
        if (o->ctype.ai_info.behavior != AIB_RUN_FROM && brave_of(o) && hostile(o)) {
            if (goal_of(o) != AIS_FLIN)
                goal_of(o) = AIS_LOCK;
        } else if (ai.script_walk == 1 && goal_of(o) != AIS_FLIN) {
            goal_of(o) = AIS_SRCH;
        }
        break;
    case AIM_RUN_FROM: zol_ai_run_from(o, dir); break;
    case AIM_HOME:
        zol_ai_follow_path(o, visible, dist);
        // Unlike on a plain path, a ranged creature keeps an attack goal here, so it can shoot on
        // the way home.
        if (brave_of(o) && hostile(o) && (is_melee(o) || goal_of(o) != AIS_ATAK))
            goal_of(o) = AIS_LOCK;
        break;
    case AIM_OPENDOOR: {
        fix_vector c, to;
        compute_center_point_on_side(&c, &Segments[o->segnum], o->ctype.ai_info.flags[AI_TARGET_SIDE] % 6);
        vm_vec_normalized_dir(&to, &c, &o->pos);
        zol_ai_turn_toward(&to, o, tt);
        ai_flat(o, &to);
        ai_want_move(o, &to);
        break;
    }
    default: zol_ai_chase(o, dist, dir, visible, believed); break;
    }
    if (ai.idle_a != reach_before) {
        static const char *const reach_text[3] = {"the player is in reach again",
                                                  "the player is above and out of reach, backs away",
                                                  "the player is above and out of reach, waits"};
        zol_obj_log("obj %d %s: %s", n, zol_object_name(o), reach_text[ai.idle_a < 3 ? ai.idle_a : 0]);
    }
}

// ---- Turning, firing and the state machine ----

// Turns toward the player at the turn rate of a difficulty.
static void turn_at(object *o, const fix_vector *dir, int difficulty)
{
    zol_ai_turn_toward(dir, o, Robot_info[o->id].firing_wait[difficulty]);
}

// Step 20's firing at the attack frame.
static void fire_at_frame(object *o, fix dist, const fix_vector *dir, const fix_vector *believed)
{
    creature_ai &ai = Ail[zol_objnum(o)];
    // In 16.16 fixed point 0xC000 is 0.75, so a shot needs the target within about 41 degrees of
    // straight ahead.
    if (vm_vec_dot(&o->orientation.fvec, dir) < 0xC000 || is_melee(o))
        return;
    int s = o->anim_state;
    if (s != ANIM_ATTACK && s != ANIM_ATTACK2)
        return;
    const polymodel *pm = obj_model(o);
    if (!pm)
        return;
    int ff = Monster_info[o->id].fire_frames[s - ANIM_ATTACK];
    int first = Zol_anim_first[s], last = Zol_anim_first[s + 1] - 1;
    int fire = 0;
    // The fire frame can stay on show for several game frames; with Zol_fix_fire_once the fired
    // flag limits it to one shot per cycle.
    if (o->anim_frame == ff && (!Zol_fix_fire_once || !ai.fired))
        fire = 1;
    else if (zol_caster_profile(o) && (ff < first || ff > last) && !ai.fired &&
             GameTime - ai.next_time >= state_time(pm, s) / 2)
        fire = 1;
    if (!fire)
        return;
    ai.fired = 1;
    Ai_believed = believed;
    zol_ai_fire(o, dist);
    Ai_believed = nullptr;
}

// Step 20: the state machine; 0 when the frame ends in it.
static int state_machine(object *o, fix dist, const fix_vector *dir, int visible, const fix_vector *believed)
{
    creature_ai &ai = Ail[zol_objnum(o)];
    int is_brave = brave_of(o);
    int flee = morale_flee_of(o->id);
    if (ai.awareness > 0) {
        // Awareness 5 is a request to flinch. It drops to 2 at once so that it acts a single time,
        // and a creature already flinching moves on to lock.
        if (ai.awareness == 5) {
            goal_of(o) = cur_of(o) == AIS_FLIN ? AIS_LOCK : AIS_FLIN;
            ai.awareness = 2;
            ai.alert_time = 3 * F1_0;
        }
        if (cur_of(o) == AIS_DEAD)
            goal_of(o) = AIS_DEAD;
        if ((o->effects & FX_FEAR) || ai.morale <= flee)
            ai.mode = AIM_RUN_FROM;
        int g = goal_of(o);
        if ((g == AIS_REST || g == AIS_SRCH || g == AIS_LOCK || g == AIS_ATAK) && is_brave)
            zol_ai_choose_attack(o, dist, 0);
        if (goal_of(o) == AIS_FLIN) {
            // The flinch has yet to start, so the frame ends here and no later decision can
            // replace the goal before animate takes it up.
            if (cur_of(o) != AIS_FLIN) {
                log_creature_state(o, "flinch");
                return 0;
            }
            goal_of(o) = AIS_LOCK;
        }
        // Both states at recovery mean the attack cycle is over, so the next attack is chosen with
        // after_recoil set.
        if (goal_of(o) == AIS_RECO && cur_of(o) == AIS_RECO && is_brave)
            zol_ai_choose_attack(o, dist, 1);
    } else if (goal_of(o) == AIS_FLIN) {
        log_creature_state(o, "flinch");
        return 0;
    }
    // Step 19 has already stored this frame's sight, so the random part applies to a creature that
    // sees its target but lacks the courage to face it steadily.
    int turn = (visible && is_brave) || (ai.player_visible && zol_rand() > 0x7400);
    switch (cur_of(o)) {
    case AIS_NONE:
        if (hostile(o))
            goal_of(o) = AIS_SRCH;
        break;
    case AIS_REST:
        if (goal_of(o) == AIS_REST) {
            if (visible && is_brave)
                zol_ai_choose_attack(o, dist, 0);
            else if (o->zol_flags & ZF_PEACEFUL)
                goal_of(o) = AIS_NONE;
        }
        break;
    case AIS_SRCH:
    case AIS_LOCK:
    case AIS_RECO:
        if (ai.script_walk != 1 && turn)
            zol_ai_turn_toward(dir, o, ai_turn_time(o));
        break;
    case AIS_ATAK:
        if (!hostile(o))
            break;
        if (!visible || !is_brave) {
            if (turn)
                zol_ai_turn_toward(dir, o, ai_turn_time(o));
            if (visible)
                fire_at_frame(o, dist, dir, believed);
        } else {
            // Melee creatures turn at the rate of the current difficulty, the others at that of
            // entry 4 whatever the difficulty.
            turn_at(o, dir, is_melee(o) ? Difficulty_level : 4);
            fire_at_frame(o, dist, dir, believed);
        }
        if (vm_vec_dot(&o->orientation.fvec, dir) >= 0xC000 && o->ctype.ai_info.behavior != AIB_RUN_FROM &&
            (ai.mode == AIM_STILL || ai.mode == AIM_FOL_PATH)) {
            if (is_brave)
                ai.mode = AIM_CHASE_OB;
            else if (ai.morale <= flee)
                ai.mode = AIM_RUN_FROM;
        }
        // Attack stays current until animate ends the cycle, so the fire frame can still be
        // reached in later frames while recovery waits as the goal.
        goal_of(o) = AIS_RECO;
        break;
    default: break;
    }
    return 1;
}

// ---- The AI frame ----

void zol_do_ai_frame(object *o)
{
    call_tracef("zol_do_ai_frame", "%d", call_trace_obj(o));
    // 1. Guards.
    if (!o || o->type != OBJ_ROBOT || o->id >= N_robot_types || zol_creature_frozen(o) || !ConsoleObject)
        return;
    int n = zol_objnum(o);
    creature_ai &ai = Ail[n];
    // 2. Peaceful creatures may join a fight they see.
    if (!hostile(o))
        creature_join_fight(o);
    // 3. (The thresholds are read where they are compared.)
    // 4. Awareness.
    int dying = awareness_upkeep(o);
    // Stays null for a dying creature, so direction and distance then use the player's real
    // position.
    const fix_vector *believed = nullptr;
    if (!dying) {
        // 5, 6. Regeneration and the believed position.
        regenerate(o);
        believed = believed_position(o);
    }
    // 7. Direction and distance to the target point.
    fix_vector dir;
    vm_vec_sub(&dir, believed ? believed : &ConsoleObject->pos, &o->pos);
    fix dist = vm_vec_mag(&dir);
    // A vector this short has no dependable direction, so the creature's own facing stands in for
    // it.
    if (dist > AI_DIR_MIN)
        vm_vec_normalize(&dir);
    else
        dir = o->orientation.fvec;
    // 8. The alert level decays.
    if (ai.awareness > 0) {
        ai.alert_time -= FrameTime;
        // Each further level lasts 2 seconds. Awareness 4 with 3 seconds on the timer reaches zero
        // after 3 + 2 + 2 + 2 = 9 seconds if nothing raises it.
        if (ai.alert_time <= 0) {
            ai.alert_time = 2 * F1_0;
            ai.awareness--;
        }
        if (ai.awareness > 0 && ai.target != -1 && !(o->zol_flags & ZF_FLEEING))
            ai.mode = AIM_CHASE_OB;
    }
    // 9. Flinching, held and sleeping creatures.
    if (goal_of(o) == AIS_FLIN && cur_of(o) == AIS_FLIN)
        goal_of(o) = AIS_LOCK;
    // Held and sleeping creatures still regenerate and lose alertness, but do not animate, move or
    // attack. Dying ones pass so that their death can finish.
    if ((o->effects & (FX_HOLD | FX_SLEEP)) && o->anim_state != ANIM_DIE)
        return;
    // 10. The animation cycle.
    if (!(cur_of(o) == AIS_NONE && goal_of(o) == AIS_NONE))
        animate(o, dist);
    // 11. Dying.
    if (o->anim_state == ANIM_DIE || o->control_type != CT_AI) {
        log_creature_state(o, "dying");
        return;
    }
    // 12. Creature spells.
    zol_spell_creature_frame(o, dist, ai.act == 2);
    // 13. Far throttle.
    if (far_throttled(o, dist))
        return;
    // 14. Idle creatures only look.
    int visible = visible_now(o, believed);
    if (ai.act == 0) {
        cur_of(o) = AIS_NONE;
        goal_of(o) = AIS_NONE;
        if (!Zol_idle_anim_near)
            ai_set_anim(o, ANIM_STAND);
        if (visible)
            ai.contact_time = GameTime;
        // player_visible is still the last frame's value, so the creature turns for one more frame
        // after losing sight.
        if (visible || ai.player_visible)
            zol_ai_turn_toward(&dir, o, ai_turn_time(o));
        ai.player_visible = (uint8_t)visible;
        log_creature_state(o, "idle");
        return;
    }
    // 15. Sight and the attack sound.
    if (Zol_fix_attack_sound)
        attack_sound(o, visible, believed, &dir);
    // Must follow attack_sound, which uses the old contact time to recognise a new sighting; this
    // call overwrites it.
    sight_upkeep(o, visible, believed);
    // 16. Doors.
    door_step(o, visible);
    // 17. Obstacles and modes.
    act_by_mode(o, dist, &dir, visible, believed);
    // 18. The attack decision.
    if (visible && hostile(o) && brave_of(o)) {
        fix dot = vm_vec_dot(&o->orientation.fvec, &dir);
        int g = goal_of(o);
        // An attack may be chosen when the target is within the 0.75 cone, or at any angle for a
        // believed position. Flinch, recovery and death goals are left to run their course.
        if ((dot >= 0xC000 || believed) && g != AIS_FLIN && g != AIS_RECO && g != AIS_DEAD) {
            zol_ai_choose_attack(o, dist, 0);
            if (ai.awareness == 0) {
                ai.awareness = 1;
                ai.alert_time = 3 * F1_0;
            }
        } else if (dot >= F1_0 / 2 && dot < 0xC000 && g < AIS_LOCK) {
            // Between 0.5 and 0.75 the target is in view but not faced squarely, so goals below
            // lock are raised to it and higher ones stay.
            goal_of(o) = AIS_LOCK;
        }
    }
    // 19.
    ai.player_visible = (uint8_t)visible;
    // 20. The state machine.
    if (!state_machine(o, dist, &dir, visible, believed))
        return;
    // 21.
    log_creature_state(o, "ai");
}
