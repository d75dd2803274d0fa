// Stations and robot makers of the special segments, and the countdown
// after the reactor's destruction.
#include "engine/gameplay/fuelcen.h"

#include "engine/base/calltrace.h"
#include "engine/creatures/objinit.h"

#include "engine/2d/gr.h"
#include "engine/2d/palette.h"
#include "engine/base/error.h"
#include "engine/base/fix.h"
#include "engine/base/translate.h"
#include "engine/base/vecmat.h"
#include "engine/base/zrand.h"
#include "engine/behaviour/warp.h"
#include "engine/character/rest.h"
#include "engine/data/polyobj.h"
#include "engine/data/tblengine.h"
#include "engine/data/tblrpg.h"
#include "engine/gameplay/ai.h"
#include "engine/gameplay/aiinit.h"
#include "engine/gameplay/aipath.h"
#include "engine/gameplay/collide.h"
#include "engine/gameplay/fireball.h"
#include "engine/gameplay/morph.h"
#include "engine/world/gamehooks.h"
#include "engine/world/gamesave.h"
#include "engine/world/gameseg.h"
#include "engine/world/gamestate.h"
#include "engine/world/lastframe.h" // reads the last frame's drawn segments
#include "engine/world/object.h"
#include "engine/world/segment.h"
#include "engine/sound/digi.h"

// Runs the station table once a step and answers the calls around it. fuelcen_update_all walks
// Station and sends an entry to the robot maker's state machine, to the countdown, or to the
// shared path of rest fire and refill. Time is gathered in a station's Clock. A maker has to be
// set up by init_all_matcens and then started by trigger_matcen, which loads the Stock and
// Shutoff_time that robotmaker_proc uses up. fuelcen_give_fuel leaves its segment in
// PlayerSegment, and the update skips the refill there. Effects that have to be found again carry
// OF_ZOL_MARK.
static const char *const FUELCEN_SRC = "engine/main/fuelcen";

// Whole seconds to the end of the countdown; it goes below zero while the closing flash builds up.
int Fuelcen_seconds_left;
// Stock regained per second, since it is multiplied by FrameTime.
static fix Fuelcen_refill_speed = i2f(1);
// Fuel per second, not per call: a step of 0.04 s gives 1.0.
static fix Fuelcen_give_amount = i2f(25);
// Stock taken for each robot, so together with the stock loaded by trigger_matcen it limits the
// robots of one run.
static fix EnergyToCreateOneRobot = i2f(1);
// Living robots allowed beyond Gamesave_num_org_robots before the makers pause.
static int Num_extry_robots = 15;
segment *PlayerSegment;
static int FrameCount_last_msg;

// Effects this module makes: warp markers and the materialisation of a
// robot (clip 10), a rest place's fire (clip 91).
constexpr int VCLIP_WARP_MARKER = 10;
constexpr int VCLIP_REST_FIRE = 91;
constexpr fix REST_FIRE_SIZE = 3 * F1_0;
constexpr fix MATCEN_EFFECT_SIZE = 10 * F1_0;
constexpr int ROBOT_MAKER_USES = 3;
// Set in a robot's origin_maker beside the station index. Makers stay distinct only while that
// index is below 128.
constexpr uint8_t MATCEN_CREATOR_BIT = 0x80;

// ---- Robot makers ----

void init_all_matcens(void)
{
    for (int i = 0; i < Num_fuelcenters; i++) {
        station *s = &Station[i];
        if (s->Type != SEGMENT_IS_ROBOTMAKER)
            continue;
        s->Uses_left = ROBOT_MAKER_USES;
        s->Switched_on = 0;
        s->Shutoff_time = 0;
        int j = 0;
        // Finds the RobotCenters entry that points back at this station; running off the end means
        // the level's two tables do not match.
        while (j < Num_robot_centers && RobotCenters[j].fuelcen_num != i)
            j++;
        ASSERT(j != Num_robot_centers, "j != Num_robot_centers", FUELCEN_SRC);
    }
    // The same link checked from the other side: each entry has to name a station of the maker
    // type.
    for (int i = 0; i < Num_robot_centers; i++) {
        int f = RobotCenters[i].fuelcen_num;
        ASSERT(f < Num_fuelcenters, "fuelcen_num < Num_fuelcenters", FUELCEN_SRC);
        ASSERT(f >= 0 && Station[f].Type == SEGMENT_IS_ROBOTMAKER, "Station[fuelcen_num].Type == SEGMENT_IS_ROBOTMAKER",
               FUELCEN_SRC);
    }
}

void disable_matcens(void)
{
    for (int i = 0; i < Num_robot_centers; i++) {
        Station[i].Switched_on = 0;
        Station[i].Shutoff_time = 0;
    }
}

void reset_all_robot_centers(void)
{
    for (int i = 0; i < Num_segments; i++)
        if (Segments[i].special == SEGMENT_IS_ROBOTMAKER) {
            // The Station entry keeps its type, but robotmaker_proc returns on a negative
            // matcen_num, so such a maker produces nothing.
            Segments[i].special = SEGMENT_IS_NOTHING;
            Segments[i].matcen_num = -1;
        }
}

// Starts one run of the maker. A maker that is already running, or has no uses left, ignores the
// trigger and loses no use.
void trigger_matcen(int segnum)
{
    segment *segp = &Segments[segnum];
    ASSERT(segp->special == SEGMENT_IS_ROBOTMAKER, "segp->special == SEGMENT_IS_ROBOTMAKER", FUELCEN_SRC);
    ASSERT(segp->matcen_num < Num_fuelcenters, "segp->matcen_num < Num_fuelcenters", FUELCEN_SRC);
    ASSERT(segp->matcen_num >= 0 && segp->matcen_num <= Highest_segment_index,
           "(segp->matcen_num >= 0) && (segp->matcen_num <= Highest_segment_index)", FUELCEN_SRC);
    station *robotcen = &Station[RobotCenters[segp->matcen_num].fuelcen_num];
    if (robotcen->Switched_on || robotcen->Uses_left == 0)
        return;
    // Far above the longest wait of stage 0 (about 5.5 s), so the first robot is not delayed by
    // the clock.
    robotcen->Clock = i2f(1000);
    robotcen->Uses_left--;
    robotcen->Switched_on = 1;
    // At difficulty 2 a run gets stock for 5 robots and 26 seconds, whichever ends first.
    robotcen->Stock = i2f(Difficulty_level + 3);
    robotcen->Shutoff_time = (15 - Difficulty_level) * 2 * F1_0;

    // A light halfway between the centre and the first corner while it runs.
    fix_vector pos;
    vm_vec_avg(&pos, &robotcen->Centre_pos, &Vertices[segp->vertex_nums[0]]);
    int objnum = obj_create(OBJ_LIGHT, 0, segnum, &pos, nullptr, 0, CT_LIGHT, MT_NONE, RT_NONE);
    if (objnum == -1) {
        // The maker was switched on above and keeps running without its light.
        _Int3(FUELCEN_SRC, 486);
        return;
    }
    // The same length as Shutoff_time, so the light ends with the run.
    Objects[objnum].lifeleft = (15 - Difficulty_level) * 2 * F1_0;
    Objects[objnum].ctype.light_intensity = 8 * F1_0;
}

// ---- Fuel and rest stations ----

fix fuelcen_give_fuel(segment *segp, fix MaxAmountCanTake)
{
    ASSERT(segp != nullptr, "segp != NULL", FUELCEN_SRC);
    // Noted even when no fuel is given, because fuelcen_update_all uses it to hold back this
    // station's refill.
    PlayerSegment = segp;
    if (segp->special != SEGMENT_IS_FUELCEN || MaxAmountCanTake <= 0)
        return 0;
    digi_play_sample(SOUND_REFUEL_STATION_GIVING_FUEL, F0_5);
    // The station's Stock is neither tested nor reduced here; only the time step and the caller's
    // wish limit the amount.
    fix amount = fix_mul(FrameTime, Fuelcen_give_amount);
    return amount < MaxAmountCanTake ? amount : MaxAmountCanTake;
}

int fuelcen_rest_fire(int segnum)
{
    if (segnum < 0 || segnum > Highest_segment_index)
        return -1;
    for (int o = Segments[segnum].objects; o != -1; o = Objects[o].next) {
        if (o < 0 || o > Highest_object_index)
            return -1;
        // The mark tells the module's own effects from ordinary explosions, but not a rest fire
        // from a warp marker.
        if (Objects[o].type == OBJ_FIREBALL && (Objects[o].flags & OF_ZOL_MARK))
            return o;
    }
    return -1;
}

// ---- Making a robot ----

static object *create_morph_robot(segment *segp, fix_vector *object_pos, int object_id)
{
    player &p = Players[Player_num];
    // level_robots feeds the population limit in robotmaker_proc, so robots made here count
    // towards it.
    p.level_robots++;
    p.total_robots++;
    object *obj = create_robot_of_type((int)(segp - Segments), object_pos, object_id);
    if (!obj) {
        _Int3(FUELCEN_SRC, 548);
        return nullptr;
    }
    int objnum = (int)(obj - Objects);
    if (object_id == 10) {
        init_ai_object(objnum, 131, -1);
        // Set after init_ai_object so that the initialisation cannot overwrite it.
        Ai_local_info[objnum].mode = 4;
    } else {
        init_ai_object(objnum, 129, -1);
    }
    create_n_segment_path(obj, 6, -1);
    return obj;
}

// A robot type among the set bits of the maker's mask.
static int pick_robot_type(int32_t mask)
{
    // Gathers the set bit numbers and picks one evenly. Mask 0b1010 gives types {1, 3}; a random
    // value of 20000 yields 20000 * 2 / 32768 = 1, so type 3. The mask must not be zero, which
    // robotmaker_proc checks before it gets here.
    int types[32], n = 0;
    for (int i = 0; i < 32; i++)
        if (mask & (1 << i))
            types[n++] = i;
    // With a single type no random number is drawn, so the random sequence does not advance.
    return n == 1 ? types[0] : types[zol_rand() * n / 32768];
}

// One step of a running maker. Stage 0 waits, checks for room and starts the effect; stage 1 waits
// for half of the effect and then puts the robot in. Each early return leaves the stage as it is,
// so the work resumes at the same point in a later step.
static void robotmaker_proc(station *robotcen)
{
    if (!robotcen->Switched_on)
        return;
    // Only a positive time is counted down. The step in which it runs out still goes through the
    // rest of the function.
    if (robotcen->Shutoff_time > 0) {
        robotcen->Shutoff_time -= FrameTime;
        if (robotcen->Shutoff_time <= 0)
            robotcen->Switched_on = 0;
    }
    if (robotcen->Stock <= 0)
        return;
    segment *segp = &Segments[robotcen->segnum];
    // Covers segments cleared by reset_all_robot_centers (matcen_num -1) and keeps an empty mask
    // away from pick_robot_type.
    int matcen_num = segp->matcen_num;
    if (matcen_num < 0 || matcen_num >= Num_robot_centers || RobotCenters[matcen_num].robot_types_mask == 0)
        return;
    const player &p = Players[Player_num];
    // With 20 original robots the makers pause at 35 living ones. The return comes before the
    // clock is advanced, so the wait stands still meanwhile.
    if (p.level_robots - p.level_kills >= Gamesave_num_org_robots + Num_extry_robots) {
        if (FrameCount > FrameCount_last_msg + 20)
            FrameCount_last_msg = FrameCount;
        return;
    }

    robotcen->Clock += FrameTime;
    int station_num = (int)(robotcen - Station);
    // Station 3 becomes 0x83. It is stored in a signed byte as -125, which is why the comparison
    // below casts back to uint8_t.
    uint8_t creator = (uint8_t)(station_num | MATCEN_CREATOR_BIT);
    switch (robotcen->Stage) {
    case 0: {
        fix top_time;
        if (Game_mode & GM_MULTI) {
            top_time = 5 * F1_0;
        } else {
            // The farther the player, the longer the wait: 64 units add one second to a base of 2
            // s plus up to 1 s at random, so 3 to 4 s in all. Results over 5 s become 5 to 5.5 s.
            fix dist = vm_vec_dist_quick(&ConsoleObject->pos, &robotcen->Centre_pos);
            top_time = dist / 64 + zol_rand() * 2 + 2 * F1_0;
            if (top_time > 5 * F1_0)
                top_time = zol_rand() + 5 * F1_0;
            if (top_time < 2 * F1_0)
                top_time = zol_rand() * 2 + F1_0 * 3 / 2;
        }
        // The limit is drawn anew in each waiting step, so the clock is compared with a moving
        // threshold.
        if (robotcen->Clock <= top_time)
            return;
        int count = 0;
        // Counts the living robots of this maker only, by the mark left in origin_maker.
        for (int i = 0; i <= Highest_object_index; i++)
            if (Objects[i].type == OBJ_ROBOT && (uint8_t)Objects[i].origin_maker == creator)
                count++;
        // At difficulty 2 the sixth living robot holds the maker back. Halving the clock puts off
        // the next count instead of repeating it every step.
        if (count > Difficulty_level + 3) {
            robotcen->Clock /= 2;
            return;
        }
        // No sound list is longer than the object table, so a higher count means the links run in
        // a circle.
        int steps = 0;
        for (int o = segp->objects; o != -1; o = Objects[o].next) {
            if (++steps > MAX_OBJECTS) {
                _Int3(FUELCEN_SRC, 695);
                break;
            }
            if (Objects[o].type == OBJ_ROBOT) {
                // Something stands where the robot would appear. It gets the collision effect, and
                // the maker tries again after about half the wait.
                collide_robot_and_materialization_center(&Objects[o]);
                robotcen->Clock = top_time / 2;
                return;
            }
            if (Objects[o].type == OBJ_PLAYER) {
                collide_player_and_materialization_center(&Objects[o]);
                robotcen->Clock = top_time / 2;
                return;
            }
        }
        fix_vector pos;
        compute_segment_center(&pos, segp);
        object *effect = object_create_explosion((int16_t)robotcen->segnum, &pos, MATCEN_EFFECT_SIZE,
                                                 VCLIP_MORPHING_ROBOT);
        // Without a free object for the effect the stage still advances; only the picture and the
        // sound are missing.
        if (effect) {
            extract_orient_from_segment(&effect->orientation, segp);
            if (Vclip[VCLIP_MORPHING_ROBOT].sound_num > -1)
                digi_link_sound_to_pos(Vclip[VCLIP_MORPHING_ROBOT].sound_num, (int16_t)robotcen->segnum, 0, &pos, 0,
                                       F1_0);
        }
        robotcen->Stage = 1;
        robotcen->Clock = 0;
        break;
    }
    case 1: {
        // The robot appears halfway through the clip, so the effect covers its arrival.
        if (robotcen->Clock <= Vclip[VCLIP_MORPHING_ROBOT].play_time / 2)
            return;
        robotcen->Stage = 0;
        // Paid before the robot is created, so a failed creation also uses stock and the maker
        // cannot retry without end.
        robotcen->Stock -= EnergyToCreateOneRobot;
        robotcen->Clock = 0;
        fix_vector pos;
        compute_segment_center(&pos, segp);
        object *obj = create_morph_robot(segp, &pos, pick_robot_type(RobotCenters[matcen_num].robot_types_mask));
        if (!obj)
            return;
        obj->origin_maker = (int8_t)creator;
        fix_vector direction;
        vm_vec_sub(&direction, &ConsoleObject->pos, &obj->pos);
        // A copy, because vm_vector_2_matrix writes the orientation from which this vector comes.
        fix_vector up = obj->orientation.uvec;
        vm_vector_2_matrix(&obj->orientation, &direction, &up, nullptr);
        morph_start(obj);
        break;
    }
    // An unknown stage restarts the cycle at the wait.
    default:
        robotcen->Stage = 0;
        robotcen->Clock = 0;
        break;
    }
}

// ---- The countdown ----

// The real time a step stands for: the fixed step's own length, or the
// measured time of the picture when each picture runs one step.
static fix countdown_step_time(void)
{
    return Zol_step_running ? FrameTime : RealFrameTime;
}

static void fuelcen_countdown_frame(station *s)
{
    constexpr fix EXPLOSION_PERIOD = 42598; // 0.65 s
    const fix total = i2f(50 - 5 * Difficulty_level);

    // Still the value of the previous step, as it is recomputed further down. Above 16 seconds the
    // shaking stays at its lowest.
    int left = Fuelcen_seconds_left < 16 ? Fuelcen_seconds_left : 16;
    // Grows from 3/16 at 16 seconds left to 11/16 at zero.
    fix amp = i2f(16 - left) / 32 + F1_0 * 3 / 16;
    fix_vector &rotvel = ConsoleObject->mtype.phys_info.rotvel;
    rotvel.x += fix_mul(zol_rand() - 16384, amp);
    rotvel.z += fix_mul(zol_rand() - 16384, amp);

    // The events below compare the time before and after the step, so each fires once when its
    // moment is crossed, however long the step is.
    fix old_time = s->Clock;
    s->Clock += countdown_step_time();
    Fuelcen_seconds_left = f2i(total) - f2i(s->Clock);

    fix voice_time = total - F1_0 * 51 / 4; // 12.75 s before the end
    if (old_time < voice_time && s->Clock >= voice_time)
        digi_play_sample(SOUND_COUNTDOWN_13_SECS, 3 * F1_0);
    // True only in a step that enters a new whole second, which keeps a number from being spoken
    // twice.
    if (f2i(old_time) != f2i(s->Clock)) {
        if (Fuelcen_seconds_left >= 0 && Fuelcen_seconds_left < 10)
            digi_play_sample(SOUND_COUNTDOWN_0_SECS + Fuelcen_seconds_left, 3 * F1_0);
        // Played as the first second ends; at difficulty 4 the total is 30 and 29 are left.
        if (Fuelcen_seconds_left == f2i(total) - 1)
            digi_play_sample(SOUND_COUNTDOWN_29_SECS, 3 * F1_0);
    }

    if (s->Clock < total) {
        // After five seconds, an explosion and the siren each time the clock enters a new period
        // of 0.65 s.
        if (s->Clock > 5 * F1_0 && old_time / EXPLOSION_PERIOD != s->Clock / EXPLOSION_PERIOD) {
            fix_vector pos;
            compute_segment_center(&pos, &Segments[s->segnum]);
            object_create_explosion((int16_t)s->segnum, &pos, 10 * (s->Clock / EXPLOSION_PERIOD),
                                    VCLIP_SMALL_EXPLOSION);
            digi_play_sample(SOUND_CONTROL_CENTER_WARNING_SIREN, 3 * F1_0);
        }
        return;
    }
    // Only the step that crosses the total plays the sound; later steps just brighten the flash.
    if (old_time < total)
        digi_play_sample(SOUND_MINE_BLEW_UP, F1_0);
    // Rises by 16 a second, so the limit of 64 is passed about four seconds after the total. The
    // product is taken in 64 bits to avoid overflow.
    int flash = (int)(((int64_t)(s->Clock - total) * 16) >> 16);
    PaletteRedAdd = PaletteGreenAdd = PaletteBlueAdd = flash;
    if (flash > 64) {
        if (grd_curcanv)
            gr_clear_canvas(gr_find_closest_color(62, 62, 62));
        Game_flow.reset_cockpit();
        PaletteRedAdd = PaletteGreenAdd = PaletteBlueAdd = 0;
        s->Clock = -1;
        s->Stock_limit = Fuelcen_max_amount;
        Game_flow.player_dead();
    }
}

// One step of the countdown after the reactor's destruction.
static void controlcen_proc(station *s)
{
    if (Fuelcen_control_center_destroyed)
        fuelcen_countdown_frame(s);
}

// ---- Markers and the step of the stations ----

// 1 when the segment is among the segments of the last view.
static int segment_in_view(int segnum)
{
    for (int i = 0; i < N_render_segs && i < MAX_RENDER_SEGS; i++)
        if (Render_list[i] == segnum)
            return 1;
    return 0;
}

// An effect of the clip at pos, marked as this module's.
static object *marked_effect(int segnum, fix_vector *pos, fix size, int vclip)
{
    object *effect = object_create_explosion((int16_t)segnum, pos, size, vclip);
    // Lets fuelcen_rest_fire recognise the effect in its segment's object list.
    if (effect)
        effect->flags |= OF_ZOL_MARK;
    return effect;
}

// Warp segments in view that hold nothing get a marker.
static void mark_warp_segments(void)
{
    // The player's size becomes the marker's size below, so it has to be positive.
    if (ConsoleObject->type == OBJ_NONE || ConsoleObject->size <= 0)
        return;
    for (int i = 0; i < N_render_segs && i < MAX_RENDER_SEGS; i++) {
        int segnum = Render_list[i];
        // A marker is itself an object in the segment, so the test for an empty segment also
        // prevents a second one while the first lasts.
        if (segnum < 0 || segnum > Highest_segment_index || Segments[segnum].objects != -1)
            continue;
        int level, segment, facing;
        if (!zol_warp_lookup(segnum, &level, &segment, &facing) || level < 0)
            continue;
        fix_vector centre;
        compute_segment_center(&centre, &Segments[segnum]);
        marked_effect(segnum, &centre, ConsoleObject->size, VCLIP_WARP_MARKER);
    }
}

void fuelcen_update_all(void)
{
    call_trace("fuelcen_update_all");
    mark_warp_segments();
    for (int i = 0; i < Num_fuelcenters; i++) {
        station *s = &Station[i];
        if (s->Type == SEGMENT_IS_ROBOTMAKER) {
            // Makers and the reactor's segment leave the loop body early, so neither gets a rest
            // fire or a refill.
            if (!(Game_suspended & SUSP_ROBOTS) && !Zol_objects_enabled)
                robotmaker_proc(s);
            continue;
        }
        if (s->Type == SEGMENT_IS_CONTROLCEN) {
            controlcen_proc(s);
            continue;
        }
        // The fire is renewed only when the last one is gone, and only in view; otherwise effects
        // would pile up every step.
        if ((s->Type == SEGMENT_IS_REPAIRCEN || s->Type == SEGMENT_IS_REST_PLACE) && zol_char_rest_ready(s->segnum) &&
            segment_in_view(s->segnum) && fuelcen_rest_fire(s->segnum) == -1) {
            marked_effect(s->segnum, &s->Centre_pos, REST_FIRE_SIZE, VCLIP_REST_FIRE);
        }
        // No refill where the player last took fuel. A limit of zero or less switches the refill
        // off.
        if (s->Stock_limit > 0 && &Segments[s->segnum] != PlayerSegment && s->Stock < s->Stock_limit) {
            s->Stock += fix_mul(FrameTime, Fuelcen_refill_speed);
            if (s->Stock > s->Stock_limit)
                s->Stock = s->Stock_limit;
        }
    }
}
