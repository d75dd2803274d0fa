// The per-frame step of the role-playing layer.
#include "engine/creatures/objframe.h"

#include "engine/character/charframe.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "engine/base/args.h"
#include "engine/base/calltrace.h"
#include "engine/base/fix.h"
#include "engine/base/msgsink.h"
#include "engine/behaviour/alert.h"
#include "engine/behaviour/dragon.h"
#include "engine/behaviour/morale.h"
#include "engine/behaviour/noise.h"
#include "engine/behaviour/warp.h"
#include "engine/creatures/ailrec.h"
#include "engine/creatures/drawhelp.h"
#include "engine/creatures/endseq.h"
#include "engine/creatures/gear.h"
#include "engine/creatures/hurtcreature.h"
#include "engine/creatures/hurtplayer.h"
#include "engine/creatures/missile.h"
#include "engine/creatures/objbody.h"
#include "engine/creatures/objinit.h"
#include "engine/creatures/objlog.h"
#include "engine/creatures/objrec.h"
#include "engine/creatures/scenerymove.h"
#include "engine/data/tblrpg.h"
#include "engine/spells/casterval.h"
#include "engine/spells/spellquery.h"
#include "engine/world/gameseg.h"
#include "engine/world/gamestate.h"
#include "engine/world/object.h"
#include "engine/world/walkinput.h"
#include "engine/world/walkphys.h"

// Runs the layer's work for one frame and holds the clock and tick counters that pace creature AI.
// zol_objects_frame first carries out pending test placements, then advances the clock, and after
// that calls the other systems in a fixed order. ai_tick reads the counters that
// objects_frame_clock has just set, so the clock must run before any AI asks. The revival of
// fallen trolls, the test kill, the position log and the segment tour are passes over the shared
// Objects, Ail and Segments arrays.
fix Zol_clock;
fix Ref_tick_acc;
int Ref_ticks_now;
int Ref_tick_count;
int Test_pos_pending;

// 3600 * 65536 is 0x0E100000, so CLOCK_LAST is the highest value the clock keeps after a frame.
constexpr fix CLOCK_WRAP = 0x0E100000; // 3600 s
constexpr fix CLOCK_LAST = 0x0E0FFFFF;

// ---- The clock and the AI ticks ----

void objects_frame_reset(void)
{
    Zol_clock = 0;
    Ref_tick_acc = 0;
    Ref_ticks_now = 0;
    Ref_tick_count = 0;
}

void objects_frame_clock(void)
{
    Zol_clock += FrameTime;
    if (Zol_clock > CLOCK_LAST)
        Zol_clock -= CLOCK_WRAP;
    // The remainder is carried over, so no frame time is lost to rounding. With 500 left over and
    // a FrameTime of 4000, the sum 4500 gives 1 tick and leaves 1428.
    fix a = FrameTime + Ref_tick_acc;
    Ref_ticks_now = a / REF_TICK;
    Ref_tick_acc = a % REF_TICK;
    // From nine whole ticks on, the frame counts as eight. A sum of 30000 would be 9 ticks,
    // becomes 8, and still leaves the remainder 2352.
    if (a > REF_TICK * 9 - 1)
        Ref_ticks_now = REF_TICKS_MAX;
    Ref_tick_count += Ref_ticks_now;
}

int ai_tick(int objnum, int period)
{
    // A period of 0 would divide by zero below.
    if (period < 1)
        period = 1;
    if (!Zol_fix_ai_ticks)
        return (objnum + Zol_clock) % period == 0;
    // Goes through each tick number passed in this frame, so a long frame cannot jump over the due
    // one. Object 5 with period 4, count 8 and 3 new ticks tests 13, 12 and 11, and 12 is due. The
    // object number spreads creatures of equal period over different ticks. A frame without a new
    // tick is never due.
    for (int k = 0; k < Ref_ticks_now; k++)
        if ((objnum + Ref_tick_count - k) % period == 0)
            return 1;
    return 0;
}

static double u(fix v)
{
    return v / 65536.0;
}

// ---- Fallen trolls getting up ----

// Turns the object to face the point horizontally.
static void face_point(object *obj, const fix_vector *point)
{
    fix_vector dir;
    vm_vec_sub(&dir, point, &obj->pos);
    // Dropping the height keeps the object upright. What is left may be almost nothing when the
    // point is right above or below, and then the old heading stays because no direction can be
    // taken from it.
    dir.y = 0;
    if (vm_vec_mag(&dir) <= F1_0 / 16)
        return;
    vm_vector_2_matrix(&obj->orientation, &dir, nullptr, nullptr);
}

// A fallen troll that regenerated its hit points gets up.
static void creature_rises(object *obj, int max_hp)
{
    int n = (int)(obj - Objects);
    creature_ai *ai = &Ail[n];
    // Undoes the state of a corpse: the destroyed flag goes, and AI control and physics movement
    // return. The calls at the end of the function need all of this in place, as they deal with a
    // living, hostile creature.
    obj->flags &= (uint8_t)~OF_DESTROYED;
    obj->control_type = CT_AI;
    obj->movement_type = MT_PHYSICS;
    obj->shields = max_hp * F1_0;
    ai->move_flags |= 0x02;
    // Cleared so that a second death starts regenerating from nothing.
    ai->regrown_hp = 0;
    ai->next_time = GameTime + FrameTime;
    ai->act = 0;
    ai->awareness = 4;
    obj->ctype.ai_info.flags[AI_CUR_STATE] = AIS_REST;
    obj->ctype.ai_info.flags[AI_GOAL_STATE] = AIS_SRCH;
    obj->anim_state = ANIM_REST;
    obj->anim_set = 0;
    obj->anim_frame = Zol_anim_first[ANIM_REST];
    obj->effects &= ~FX_SLEEP;
    obj->zol_flags = (obj->zol_flags & ~ZF_FLEEING) | ZF_HOSTILE;
    zol_obj_log("obj %d %s: gets up again with %d hit points (Zol_fix_revive)", n, zol_object_name(obj), max_hp);
    zol_msg("%s gets up again.", zol_object_display_name(obj));
    morale_check(obj);
    zol_creature_alert(obj, 4);
    zol_spell_creature_event(obj, 28);
    if (ConsoleObject)
        face_point(obj, &ConsoleObject->pos);
    log_creature_state(obj, "revive");
}

// A fallen troll-kind body with Regeneration regains a hit point every
// `regeneration` seconds and gets up once whole, unless the player stands
// on it.
static void regenerate(object *obj)
{
    int id = obj->id;
    int r = Monster_ext[id].regeneration, m = Monster_info[id].max_hit_points;
    if (r <= 0 || m <= 0)
        return;
    creature_ai *ai = &Ail[obj - Objects];
    // A corpse_time later than the game time is pulled back to now; otherwise the wait would last
    // until the clock had caught up.
    if (zol_time_cmp(GameTime, ai->corpse_time) < 0)
        ai->corpse_time = GameTime;
    if (GameTime - ai->corpse_time < r * F1_0)
        return;
    // The timer restarts at each step, so one call gives at most one point however long the frame
    // was. With regeneration 3 and 20 hit points the body needs at least 60 seconds.
    ai->corpse_time = GameTime;
    int h = f2i(ai->regrown_hp);
    if (h < m) {
        ai->regrown_hp += F1_0;
        h = f2i(ai->regrown_hp);
        // Logs each tenth point and the last one, not every step.
        if (h % 10 == 0 || h >= m)
            zol_obj_log("obj %d %s: the corpse regenerates, hp %d of %d", (int)(obj - Objects), zol_object_name(obj), h,
                        m);
        if (h < m)
            return;
    }
    if (const object *player = ConsoleObject) {
        fix r1, h1, r2, h2;
        zol_get_body_size(obj, &r1, &h1);
        zol_get_body_size(player, &r2, &h2);
        // The body is whole but the player is within the sum of the two radii. The timer has
        // already restarted, so the next attempt comes after another `regeneration` seconds, not
        // in the next frame.
        if (vm_vec_dist(&obj->pos, &player->pos) <= r1 + r2)
            return;
    }
    creature_rises(obj, m);
}

static int is_down(const object *obj)
{
    // Lying dead, but neither blowing up nor marked for removal; a body in one of those states
    // must not be brought back.
    return (obj->flags & OF_DESTROYED) && !(obj->flags & (OF_EXPLODING | OF_SHOULD_BE_DEAD));
}

static void rising_pass(void)
{
    // Remembers the answer of zol_creature_troll for this pass only, so several bodies of one type
    // ask once. The id check against MAX_ROBOT_TYPES below keeps the index inside the array.
    int8_t troll[MAX_ROBOT_TYPES]; // per type: -1 not asked yet
    std::memset(troll, -1, sizeof troll);
    for (int i = 0; i <= Highest_object_index; i++) {
        object *obj = &Objects[i];
        int id = obj->id;
        if (obj->type != OBJ_ROBOT || !is_down(obj) || id >= N_robot_types || id >= MAX_ROBOT_TYPES ||
            !(obj->effects & FX_REGENERATION) || obj->ctype.ai_info.flags[AI_CUR_STATE] != AIS_DEAD ||
            obj->anim_state != ANIM_DIE)
            continue;
        if (troll[id] < 0)
            troll[id] = zol_creature_troll(id) ? 1 : 0;
        if (troll[id])
            regenerate(obj);
    }
}

// ---- The test kill and the position log ----

constexpr fix TEST_KILL_WALL_TIME = F1_0 / 2;
// In fix units this is 655360000, which still fits in 31 bits; 32768 whole units would not.
constexpr fix TEST_KILL_DAMAGE = 10000 * F1_0;

static void test_kill(void)
{
    object *player = ConsoleObject;
    if (!player)
        return;
    object *best = nullptr;
    fix best_dist = 0;
    for (int i = 0; i <= Highest_object_index; i++) {
        object *obj = &Objects[i];
        if (obj->type != OBJ_ROBOT || obj->control_type != CT_AI || Ail[i].act != 2 || obj->anim_state == ANIM_DIE ||
            (obj->flags & (OF_EXPLODING | OF_SHOULD_BE_DEAD | OF_DESTROYED)))
            continue;
        // With the second option value set, only a creature that hit a wall within the last half
        // second qualifies. A last_wall_time of 0 means that it has hit none.
        if (Test_kill_wall && (!Ail[i].last_wall_time || GameTime - Ail[i].last_wall_time > TEST_KILL_WALL_TIME))
            continue;
        fix d = vm_vec_dist(&obj->pos, &player->pos);
        if (!best || d < best_dist)
            best = obj, best_dist = d;
    }
    if (!best)
        return;
    zol_obj_log("testkill: obj %d %s at %.2f %.2f %.2f seg %d", (int)(best - Objects), zol_object_name(best),
                u(best->pos.x), u(best->pos.y), u(best->pos.z), best->segnum);
    zol_damage_creature_direct(best, player, TEST_KILL_DAMAGE);
}

static void position_line(int n, object *obj)
{
    creature_ai *ai = &Ail[n];
    const object *player = ConsoleObject;
    // bump_obj may be negative or point past the objects in use, so it is checked before it serves
    // as an index.
    const char *bumped = ai->bump_obj >= 0 && ai->bump_obj <= Highest_object_index && ai->bump_obj < MAX_OBJECTS
                             ? zol_object_name(&Objects[ai->bump_obj])
                             : "-";
    char buf[16];
    zol_obj_log("pos: obj %d %s: seg %d pos %.1f %.1f %.1f dist %.1f mode %s path %d/%d player seg %d anim %s vis %d "
                "retry %d blocked %d/%d(%s) hits %d %d %d %d last %d:%d obj %d",
                n, zol_object_name(obj), obj->segnum, u(obj->pos.x), u(obj->pos.y), u(obj->pos.z),
                player ? u(vm_vec_dist(&obj->pos, &player->pos)) : 0.0, Ai_mode_names[ai->mode % 7], ai->path_index,
                ai->path_count, player ? player->segnum : -1, anim_state_name(obj->anim_state, buf, sizeof buf),
                ai->player_visible, ai->blocked, ai->bump_count, ai->bump_obj, bumped, ai->wall_hits, ai->ceiling_hits,
                ai->floor_hits, ai->object_hits, ai->last_hit_seg, ai->last_hit_side, ai->last_hit_obj);
}

static void position_log(void)
{
    for (int i = 0; i <= Highest_object_index; i++) {
        object *obj = &Objects[i];
        if (obj->type != OBJ_ROBOT)
            continue;
        if (obj->anim_state == ANIM_DIE) {
            if (!(obj->flags & OF_DESTROYED))
                log_corpse_height(obj, "dying");
        } else if (!(obj->flags & (OF_SHOULD_BE_DEAD | OF_DESTROYED))) {
            creature_floor_log(obj, "frame");
        }
        if (obj->control_type == CT_AI && Ail[i].act == 2)
            position_line(i, obj);
        creature_ai *ai = &Ail[i];
        // The counters start again after each log, also for corpses that got no line, so a later
        // line does not repeat hits already reported.
        ai->wall_hits = ai->ceiling_hits = ai->floor_hits = ai->object_hits = 0;
    }
}

// ---- The frame ----

void zol_objects_frame(void)
{
    call_trace("zol_objects_frame");
    if (!Zol_objects_enabled)
        return;
    if (Test_pos_pending)
        test_place_player();
    // Must precede the steps below, as it sets this frame's ticks and clock.
    objects_frame_clock();
    zol_player_check_death(nullptr);
    missiles_frame();
    dressing_move_frame();
    end_sequence_frame();
    if (Zol_fix_revive)
        rising_pass();
    awareness_events_frame();
    zol_dragon_frame();
    // The character's upkeep, with the gear's poison and cloak frames.
    zol_char_frame();
    // The test for a frame above 0 keeps the kill out of the very first frame, where the remainder
    // would be 0 as well. A Test_kill of 30 strikes in frames 30, 60, 90.
    if (Test_kill > 0 && FrameCount > 0 && FrameCount % Test_kill == 0)
        test_kill();
    if (Obj_log && Obj_log_pos > 0 && FrameCount % Obj_log_pos == 0)
        position_log();
}

// ---- Test positions ----

static fixang degrees(double d)
{
    // A full turn is 65536, so 90 degrees gives 16384. The step through int matters: converting a
    // double straight to an integer type that cannot hold it is undefined.
    return (fixang)(int)(d * 65536.0 / 360.0);
}

static fix_vector units(double x, double y, double z)
{
    return fix_vector{(fix)(x * 65536.0), (fix)(y * 65536.0), (fix)(z * 65536.0)};
}

// Moves an object to a point of a segment, turned to a heading.
static void place(object *obj, const fix_vector *pos, int seg, fixang heading)
{
    // The caller must pass a segment that contains the point, as found by find_point_seg or by
    // taking a centre; nothing is checked here.
    obj->pos = *pos;
    obj_relink((int)(obj - Objects), seg);
    fix_angles a{0, 0, heading};
    vm_angles_2_matrix(&obj->orientation, &a);
}

static void test_object_positions(const char *list)
{
    char buf[1024];
    // strtok_r writes into its input, so it works on a copy; a list beyond 1023 characters is cut.
    std::snprintf(buf, sizeof buf, "%s", list);
    for (char *save = nullptr, *e = strtok_r(buf, ";", &save); e; e = strtok_r(nullptr, ";", &save)) {
        int n;
        // The heading is declared inside the loop, so an entry without one gets 0 and not the
        // value of the entry before. "12,10,5.5,-3,90" puts object 12 at 10, 5.5, -3 and turns it
        // by 90 degrees; fewer than four values skip the entry.
        float x, y, z, h = 0;
        if (std::sscanf(e, "%d,%f,%f,%f,%f", &n, &x, &y, &z, &h) < 4)
            continue;
        if (n < 0 || n > Highest_object_index || n >= MAX_OBJECTS || Objects[n].type == OBJ_NONE)
            continue;
        object *obj = &Objects[n];
        fix_vector p = units(x, y, z);
        int seg = find_point_seg(&p, obj->segnum);
        if (seg < 0) {
            std::printf("-testobjpos: the point of object %d is in no segment\n", n);
            continue;
        }
        place(obj, &p, seg, degrees(h));
        zol_obj_log("testobjpos: obj %d %s at %.2f %.2f %.2f seg %d heading %.0f", n, zol_object_name(obj), x, y, z,
                    seg, h);
    }
}

static void test_player_position(const char *values)
{
    object *player = ConsoleObject;
    float x, y, z, h = 0, pitch = 0;
    int k = std::sscanf(values, "%f,%f,%f,%f,%f", &x, &y, &z, &h, &pitch);
    if (!player || k < 3)
        return;
    fix_vector p = units(x, y, z);
    int seg = find_point_seg(&p, player->segnum);
    if (seg < 0) {
        std::printf("-testpos: the point is in no segment\n");
        return;
    }
    place(player, &p, seg, degrees(h));
    // Stops the player, who would otherwise carry the speed from the old place into the new one.
    player->mtype.phys_info.velocity = fix_vector{0, 0, 0};
    if (k >= 5) {
        int look = (int)(pitch * 65536.0 / 360.0);
        // The look is held between -67.5 and about 67 degrees. A pitch of 90 becomes 16384 and is
        // cut to 0x2FA0, which is 12192. Without a fifth value the present look stays.
        Zol_look_pitch = (fixang)(look < -0x3000 ? -0x3000 : look > 0x2FA0 ? 0x2FA0 : look);
    }
    zol_trig_player_placed();
}

void test_place_player(void)
{
    // Cleared before the work, so the placement runs once per level start whichever of its two
    // callers comes first, and a bad position is not tried again each frame.
    Test_pos_pending = 0;
    if (const char *list = zol_arg_value("-testobjpos"))
        test_object_positions(list);
    if (const char *values = zol_arg_value("-testpos"))
        test_player_position(values);
}

// ---- The segment tour ----

// The segment tour: -1 until the option is looked up.
static int Tour_on = -1;
// Calls still to wait before the first step, taken from the optional number after the option.
static int Tour_delay;
// Counts four steps per segment: the quotient by 4 is the segment, the remainder the heading in
// quarter turns. Step 9 is segment 2, turned by 0x4000.
static int Tour_step;
static int Tour_done;

void zol_test_tour_reset(void)
{
    Tour_on = -1;
    Tour_delay = Tour_step = Tour_done = 0;
}

static void tour_step(void)
{
    object *player = ConsoleObject;
    if (Tour_done || !player)
        return;
    int seg = Tour_step / 4;
    if (seg <= Highest_segment_index) {
        fix_vector c;
        compute_segment_center(&c, &Segments[seg]);
        place(player, &c, seg, (fixang)((Tour_step % 4) * 0x4000));
        player->mtype.phys_info.velocity = fix_vector{0, 0, 0};
        Zol_player_state &= (uint8_t)~0x20;
        zol_trig_player_placed();
        Tour_step++;
    }
    // Checked after the step was counted, so the end is reported in the same call as the last
    // view. With segments 0 and 1 the eighth view raises the step to 8, and 8 / 4 is past segment
    // 1.
    if (Tour_step / 4 > Highest_segment_index) {
        std::printf("-testtour: %d segments visited\n", Highest_segment_index + 1);
        Tour_done = 1;
    }
}

void zol_test_place_player(void)
{
    if (Zol_objects_enabled && Test_pos_pending)
        test_place_player();
    if (Tour_on < 0) {
        int a = FindArg("-testtour");
        Tour_on = a != 0;
        // The next argument counts as a delay only if it starts with a digit, so another option
        // may follow directly.
        if (a && a + 1 < Num_args && Args[a + 1][0] >= '0' && Args[a + 1][0] <= '9')
            Tour_delay = std::atoi(Args[a + 1]);
    }
    if (!Tour_on)
        return;
    if (Tour_delay > 0) {
        Tour_delay--;
        return;
    }
    tour_step();
}
