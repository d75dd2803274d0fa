// The engine's robot AI frame, awareness events, joint animation and firing.
#include "engine/gameplay/ai.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "engine/base/calltrace.h"
#include "engine/base/error.h"
#include "engine/base/zrand.h"
#include "engine/data/polyobj.h"
#include "engine/data/robot.h"
#include "engine/data/tblrpg.h"
#include "engine/world/gamestate.h"
#include "engine/gameplay/aimove.h"
#include "engine/gameplay/aipath.h"
#include "engine/gameplay/boss.h"
#include "engine/gameplay/fuelcen.h"
#include "engine/gameplay/laser.h"
#include "engine/sound/digi.h"
#include "engine/gameplay/collide.h"
#include "engine/world/fvi.h"
#include "engine/world/gameseg.h"
#include "engine/gameplay/objstep.h"
#include "engine/world/segment.h"

// Declared ahead because do_states calls it, while its body sits with the rest of the firing code
// near the end.
static void ai_do_actual_firing_stuff(object *obj, ai_static *aip, ai_local *ailp, robot_info *robptr,
                                      fix_vector *player_dir, fix player_dist, fix_vector *gun_point, int player_sight,
                                      int object_animates);

static const char *const AI_FILE = "engine/main/ai";

// Runs parallel to Objects: entry i belongs to Objects[i], and objnum_of supplies the index.
ai_local Ai_local_info[MAX_OBJECTS];
// One variable shared by all robots. do_ai_frame refills it for the robot at hand, first from the
// cloak memory, then from the real position if the player is not cloaked. Sight rays and aim read
// it, so outside that robot's frame it may hold another robot's belief.
fix_vector Believed_player_pos;
// Robots share these entries by object number. do_ai_frame picks one with a mask and the other
// users with a modulo, so both agree only while MAX_AI_CLOAK_INFO is a power of two.
cloak_memory Ai_cloak_info[MAX_AI_CLOAK_INFO];
// Grows in create_awareness_event and is capped there at 100. Higher values widen the sight cone,
// lengthen the paths to the player and let robots hunt unprompted.
int Overall_agitation;
int ai_evaded;
// Do_ai_flag at 0 ends each robot's frame early. Break_on_object holds an object number, and -1
// matches none. Ai_animation_test replaces the whole frame by a cycle through the poses.
static int Do_ai_flag = 1, Break_on_object = -1, Ai_animation_test;
// Result of the latest sight ray. The homing branch of ai_do_actual_firing_stuff reads Hit_pos, so
// the ray must have been cast for the same robot in the same frame.
static int Hit_type, Hit_seg;
static fix_vector Hit_pos;
static fix Robot_sound_volume = F1_0;
int Robot_firing_enabled = 1;

// A queue filled by add_awareness_event and emptied by process_awareness_events. Entries keep the
// segment and position of the moment, so the object may be gone by the time they are read.
static awareness_event Awareness_events[AWARENESS_EVENTS_MAX];
int Num_awareness_events;
// The strongest kind of awareness that reached each segment in the latest pass, 0 where nothing
// was noticed.
uint8_t New_awareness[MAX_SEGMENTS];

// Turns a goal state into the pose number asked of robot_get_anim_state. In the order of
// state_text, FIRE (5) gives pose 2, RECO (6) pose 3 and FLIN (4) pose 4.
const uint8_t Tobe_to_vask_xlate[AIS_MAX] = {0, 0, 1, 1, 4, 2, 3, 0};
// Factors for joint_rate: 4096 * 24 >> 4 is 6144 for attackers, 4096 * 4 >> 4 is 1024 for the two
// quick poses, and a factor of 1 gives 256.
static int Attack_scale = 24, Flinch_scale = 4;

const char behavior_text[6][9] = {"STILL", "NORMAL", "HIDE", "RUN_FROM", "FOLPATH", "STATION"};
const char mode_text[8][9] = {"STILL", "WANDER", "FOL_PATH", "CHASE_OB", "RUN_FROM", "HIDE", "FOL_PAT2", "OPENDOR2"};
const char state_text[8][5] = {"NONE", "REST", "SRCH", "LOCK", "FLIN", "FIRE", "RECO", "ERR_"};

// By awareness kind - 1, current state, goal state: the new goal state.
const uint8_t Ai_transition_table[AIE_MAX][AIS_MAX - 1][AIS_MAX - 1] = {
    {{7, 3, 3, 3, 4, 5, 6},
     {7, 3, 3, 3, 4, 5, 6},
     {7, 3, 3, 3, 4, 5, 6},
     {7, 3, 3, 3, 4, 5, 6},
     {7, 1, 3, 3, 3, 5, 6},
     {7, 5, 5, 5, 4, 5, 6},
     {7, 3, 3, 3, 4, 5, 5}},
    {{7, 3, 3, 3, 4, 5, 6},
     {7, 3, 3, 3, 4, 5, 6},
     {7, 3, 3, 3, 4, 5, 6},
     {7, 3, 3, 3, 4, 5, 6},
     {7, 3, 3, 3, 3, 4, 4},
     {7, 1, 3, 3, 3, 5, 6},
     {7, 3, 3, 3, 4, 5, 5}},
    {{7, 3, 3, 3, 4, 5, 6},
     {7, 3, 3, 3, 4, 5, 6},
     {7, 3, 3, 3, 4, 5, 6},
     {7, 3, 3, 3, 4, 5, 6},
     {7, 4, 4, 4, 3, 4, 4},
     {7, 1, 3, 3, 3, 5, 6},
     {7, 3, 3, 3, 4, 5, 5}},
    {{7, 4, 4, 4, 4, 4, 4},
     {7, 4, 4, 4, 4, 4, 4},
     {7, 4, 4, 4, 4, 4, 4},
     {7, 4, 4, 4, 4, 4, 4},
     {7, 4, 4, 4, 4, 4, 4},
     {7, 4, 4, 4, 4, 4, 4},
     {7, 4, 4, 4, 4, 4, 4}},
};

static int multi(void)
{
    return Game_mode & GM_MULTI;
}
static int player_cloaked(void)
{
    return (Players[Player_num].flags & PLAYER_FLAGS_CLOAKED) != 0;
}
// The object must be an element of Objects; a copy held elsewhere would give a meaningless index.
static int objnum_of(const object *obj)
{
    return (int)(obj - Objects);
}

robot_info *ai_robot_info(const object *obj)
{
    return &Robot_info[obj->id];
}

// Gives the mode a robot starts in for its behaviour. A STATION robot starts out standing and is
// sent to its shelter by the STILL handler in do_mode once it is away from it. An unknown
// behaviour traps and yields 0.
int ai_behavior_to_mode(int behavior)
{
    switch (behavior) {
    case AIB_STILL: return AIM_STILL;
    case AIB_NORMAL: return AIM_CHASE_OBJECT;
    case AIB_HIDE: return AIM_HIDE;
    case AIB_RUN_FROM: return AIM_RUN_FROM_OBJECT;
    case AIB_FOLLOW_PATH: return AIM_FOLLOW_PATH;
    case AIB_STATION: return AIM_STILL;
    default: Int3(); return 0;
    }
}

// Casts a thin ray from pos to Believed_player_pos and returns 0 when something blocks it, 1 when
// the line is clear, and 2 when the player also lies inside the view cone. player_dir must already
// point from pos to the player.
int player_is_visible_from_object(object *obj, fix_vector *pos, fix view_cone, fix_vector *player_dir)
{
    int startseg = obj->segnum;
    // A gun point can lie in another segment than the robot's centre, and the ray has to start in
    // the segment that really holds its first point.
    if (pos->x != obj->pos.x || pos->y != obj->pos.y || pos->z != obj->pos.z) {
        int seg = find_point_seg(pos, obj->segnum);
        if (seg == -1) {
            *pos = obj->pos;
            // The point is outside every segment found, so the gun pokes through a wall. The
            // caller's pos has just been replaced by the robot's centre, and the robot is moved
            // inwards.
            move_towards_segment_center(obj);
        } else {
            startseg = seg;
        }
    }
    fvi_query fq{};
    fq.p0 = pos;
    fq.p1 = &Believed_player_pos;
    fq.startseg = startseg;
    fq.radius = F1_0 / 4;
    fq.self_objnum = (int16_t)objnum_of(obj);
    fq.ignore_obj_list = nullptr;
    fq.flags = FQ_CHECK_OBJS | FQ_TRANSWALL;
    fvi_info hit{};
    Hit_type = find_vector_intersection(&fq, &hit);
    Hit_pos = hit.hit_pnt;
    Hit_seg = hit.hit_segnum;
    // Hitting nothing counts as clear too, because the believed position may be an empty spot that
    // a cloaked player has left.
    if (Hit_type != HIT_NONE && !(Hit_type == HIT_OBJECT && hit.hit_object == Players[Player_num].objnum))
        return 0;
    fix dot = vm_vec_dot(player_dir, &obj->orientation.fvec);
    // The dot product is a cosine, and agitation lowers the bar. With a cone of 0.5 (32768) and
    // agitation 100 the bar is 32768 - 51200 = -18432, about -0.28, so even a player slightly
    // behind the robot is seen fully.
    return dot > view_cone - Overall_agitation * 512 ? 2 : 1;
}

static void compute_vis_and_vec(object *obj, fix_vector *pos, ai_local *ailp, fix_vector *player_dir, int *player_sight,
                                robot_info *robptr, int *flag)
{
    // The work is done once per robot and frame. A second run would roll new random numbers, could
    // repeat sounds and would lose the change in visibility against the last frame.
    if (*flag)
        return;
    if (player_cloaked()) {
        // While the player is cloaked the direction comes from the remembered position. This
        // branch leaves prior_visibility alone, so the value from before the cloak stays.
        cloak_memory &cm = Ai_cloak_info[objnum_of(obj) % MAX_AI_CLOAK_INFO];
        fix delta = GameTime - cm.last_time;
        // A memory older than 2.0 drifts by a random vector scaled by 8 times its age and counts
        // as fresh again. At an age of 2.5 the factor is 20 units.
        if (delta > 2 * F1_0) {
            cm.last_time = GameTime;
            fix_vector rv;
            make_random_vector(&rv);
            vm_vec_scale_add2(&cm.last_position, &rv, 8 * delta);
        }
        fix dist = vm_vec_normalized_dir_quick(player_dir, &cm.last_position, pos);
        *player_sight = player_is_visible_from_object(obj, pos, robptr->field_of_view[Difficulty_level], player_dir);
        if (ailp->idle_sound_at < GameTime && ailp->fire_ready_at < F1_0 && dist < 20 * F1_0) {
            // A draw of 0x4000 (0.25) at difficulty 2 gives a wait of 1.25 * 5 = 6.25. Higher
            // difficulty shortens it.
            ailp->idle_sound_at = GameTime + (zol_rand() + F1_0) * (7 - Difficulty_level);
            digi_link_sound_to_pos(robptr->see_sound, obj->segnum, 0, pos, 0, Robot_sound_volume);
        }
    } else {
        vm_vec_normalized_dir_quick(player_dir, &Believed_player_pos, pos);
        // The robot sits exactly on the believed position, so there is no direction. Any unit
        // vector will do for the dot products and turns that follow.
        if (player_dir->x == 0 && player_dir->y == 0 && player_dir->z == 0)
            player_dir->x = F1_0;
        *player_sight = player_is_visible_from_object(obj, pos, robptr->field_of_view[Difficulty_level], player_dir);
        uint8_t *flags = obj->ctype.ai_info.flags;
        // Acts on the change to full sight, which is why prior_visibility must not be updated
        // until the end of this branch.
        if (*player_sight == 2 && ailp->prior_visibility != 2) {
            // A resting robot is put straight into FIRE in both states, without waiting for the
            // animation or the transition table.
            if (flags[AI_GOAL_STATE] == AIS_REST || flags[AI_CURRENT_STATE] == AIS_REST)
                flags[AI_GOAL_STATE] = flags[AI_CURRENT_STATE] = AIS_FIRE;
            if (!Player_exploded) {
                // The first-sight sound needs half a second without any sighting, so a player
                // flickering in and out behind an edge does not set it off repeatedly.
                // player_seen_time still holds the older sighting here, as it is refreshed at the
                // end.
                if (ailp->prior_visibility == 0 && ailp->player_seen_time + F1_0 / 2 < GameTime) {
                    digi_link_sound_to_pos(robptr->see_sound, obj->segnum, 0, pos, 0, Robot_sound_volume);
                    ailp->attack_sound_time = GameTime;
                    ailp->idle_sound_at = GameTime + F1_0 + zol_rand() * 4;
                } else if (ailp->prior_visibility == 1 && ailp->attack_sound_time + F1_0 / 4 < GameTime) {
                    digi_link_sound_to_pos(robptr->attack_sound, obj->segnum, 0, pos, 0, Robot_sound_volume);
                    ailp->attack_sound_time = GameTime;
                }
            }
        }
        // Repeats the attack sound while the player stays in full view, at half the wait of the
        // cloaked case. The first-sight sound above pushes idle_sound_at forward, so the two do
        // not play together.
        if (*player_sight == 2 && ailp->idle_sound_at < GameTime) {
            ailp->idle_sound_at = GameTime + (zol_rand() + F1_0) * (7 - Difficulty_level) / 2;
            digi_link_sound_to_pos(robptr->attack_sound, obj->segnum, 0, pos, 0, Robot_sound_volume);
        }
        ailp->prior_visibility = (uint8_t)*player_sight;
    }
    *flag = 1;
    // A clear line outside the view cone counts as a sighting too. The chase handler measures from
    // this time when it decides that the player is lost.
    if (*player_sight)
        ailp->player_seen_time = GameTime;
}

// Only raises the goal state and awareness. The shot itself comes later in the same frame, when
// do_states finds the goal FIRE and the wait run out.
static void do_firing_stuff(object *obj, int player_sight, fix_vector *player_dir)
{
    if (player_sight < 1)
        return;
    ai_local *ailp = &Ai_local_info[objnum_of(obj)];
    uint8_t *flags = obj->ctype.ai_info.flags;
    fix dot = vm_vec_dot(&obj->orientation.fvec, player_dir);
    // 0xDFFF is about 0.875, or within some 29 degrees of the nose. Against a cloaked player the
    // facing test is waived, as the direction is a guess anyway.
    if (dot > 0xDFFF || player_cloaked()) {
        // Goals above LOCK, which are flinching, firing and recovering, are left to finish.
        if (flags[AI_GOAL_STATE] <= AIS_LOCK) {
            flags[AI_GOAL_STATE] = AIS_FIRE;
            // Weaker awareness is raised and equal awareness gets a fresh 3.0; a stronger kind
            // keeps its own timer.
            if (ailp->player_awareness_type <= AIE_FIRE) {
                ailp->player_awareness_type = AIE_FIRE;
                ailp->awareness_left = 3 * F1_0;
            }
        }
    } else if (dot > 0x7FFF && flags[AI_GOAL_STATE] <= AIS_SRCH) {
        // Between about 29 and 60 degrees off the nose (a dot product above 0.5) the robot only
        // locks on, so it turns further before it may fire.
        flags[AI_GOAL_STATE] = AIS_LOCK;
    }
}

void do_ai_robot_hit(object *obj, int type)
{
    if (obj->control_type != CT_AI || (type != AIE_COLL && type != AIE_HURT))
        return;
    // The comparisons are with the behaviour byte, which never holds 0 or 5.
    if (obj->ctype.ai_info.behavior == 0)
        Ai_local_info[objnum_of(obj)].mode = AIM_CHASE_OBJECT;
    else if (obj->ctype.ai_info.behavior == 5)
        obj->ctype.ai_info.flags[AI_MODE_DETAIL] = 0;
}

// ---- The frame ----

namespace {
// The working data of one robot for one frame, built in do_ai_frame and handed to the step
// functions. vec_to_player and player_visibility stay zero until vis() has run, so a step that
// needs them calls vis() first; further calls cost nothing.
struct frame_ctx {
    object *obj;
    ai_static *aip;
    ai_local *ailp;
    robot_info *robptr;
    // Start of the sight ray: the current gun point when a shot is possible, otherwise the robot's
    // centre. The sight test may overwrite it.
    fix_vector vis_vec_pos;
    fix_vector vec_to_player;
    // All zero means that no gun is ready, and the firing code for a player in full view takes it
    // that way.
    fix_vector gun_point;
    int player_visibility;
    // Copied from prior_visibility before vis() can overwrite it, so handlers can tell that the
    // player was just lost.
    int previous_visibility;
    int computed;
    void vis() { compute_vis_and_vec(obj, &vis_vec_pos, ailp, &vec_to_player, &player_visibility, robptr, &computed); }
    void turn_to_player() { ai_turn_towards_vector(&vec_to_player, obj, robptr->turn_time[Difficulty_level]); }
    void turn_randomly()
    {
        ai_turn_randomly(&vec_to_player, obj, robptr->turn_time[Difficulty_level], previous_visibility);
    }
    void path_to_player(int length) { create_path_to_player(obj, length, 1); }
    void station_path()
    {
        ailp->target_segment = aip->shelter_segment;
        create_path_to_station(obj, 15);
    }
    // Unless the goal state is a flinch still to be reached, it becomes LOCK.
    void lock_rule()
    {
        // The exception protects a flinch whose pose is not reached yet; without it the modes that
        // follow a path would cancel the flinch in the frame it begins.
        if (!(aip->flags[AI_GOAL_STATE] == AIS_FLIN && aip->flags[AI_CURRENT_STATE] != AIS_FLIN))
            aip->flags[AI_GOAL_STATE] = AIS_LOCK;
    }
    void not_visible_turn()
    {
        if (multi())
            return;
        // A player seen last frame is still followed on a high draw; otherwise the robot looks
        // around at random.
        if (previous_visibility && zol_rand() > 0x7400)
            turn_to_player();
        else
            turn_randomly();
    }
};
} // namespace

static void advance_gun(ai_static *aip, const robot_info *robptr)
{
    // The index wraps to 0 at n_guns. With no guns it goes back to 0 at once.
    aip->flags[AI_GUN_INDEX]++;
    if (aip->flags[AI_GUN_INDEX] >= robptr->n_guns)
        aip->flags[AI_GUN_INDEX] = 0;
}

// Step 23: the mode handlers; 1 when the frame stops there.
static int do_mode(frame_ctx &c, fix dist_to_player, int parity)
{
    object *obj = c.obj;
    ai_static *aip = c.aip;
    ai_local *ailp = c.ailp;
    robot_info *robptr = c.robptr;
    int objnum = objnum_of(obj);
    // The mode decides how the robot moves. A handler returns 1 only when it gives up on a distant
    // unseen player and goes back to STILL; do_states is then skipped for this frame.
    switch (ailp->mode) {
    case AIM_STILL:
        // The range grows with difficulty: at 2 it is 120 + 40 = 160. Beyond it a robot that is
        // not alarmed neither turns nor moves here, though do_ai_frame still runs the sight test
        // afterwards.
        if (dist_to_player >= 120 * F1_0 + 20 * F1_0 * Difficulty_level && ailp->player_awareness_type < AIE_COLL)
            break;
        c.vis();
        if (c.player_visibility || c.previous_visibility) {
            c.turn_to_player();
            if (c.player_visibility) {
                do_firing_stuff(obj, c.player_visibility, &c.vec_to_player);
                if (robptr->attack_type == 1) {
                    // A robot that attacks by touch cannot fight from a fixed spot. As NORMAL it
                    // is no longer excluded from the rules that switch robots to chasing.
                    aip->behavior = AIB_NORMAL;
                    ai_move_relative_to_player(obj, ailp, dist_to_player, &c.vec_to_player, 0, 0);
                } else {
                    ai_move_relative_to_player(obj, ailp, dist_to_player, &c.vec_to_player, 0, 1);
                }
                ai_evaded = 0;
            }
        } else if (zol_rand() > 0x4000 && !multi()) {
            c.turn_to_player();
        }
        // Sends a STATION robot home once the player is out of sight and more than 80 away.
        if (!c.player_visibility && aip->behavior == AIB_STATION && obj->segnum != aip->shelter_segment &&
            dist_to_player > 80 * F1_0 && !multi())
            c.station_path();
        break;
    case AIM_FOLLOW_PATH:
        c.vis();
        if ((Game_mode & 0x22) && !c.player_visibility && dist_to_player > 70 * F1_0) {
            ailp->mode = AIM_STILL;
            return 1;
        }
        ai_follow_path(obj, c.player_visibility);
        c.lock_rule();
        // Robots that flee or patrol keep to their path even with the player in view. The others
        // may fire on the way and, with full sight and a ranged attack, change to chasing.
        if (aip->behavior != AIB_RUN_FROM && aip->behavior != AIB_FOLLOW_PATH) {
            if (c.player_visibility) {
                do_firing_stuff(obj, c.player_visibility, &c.vec_to_player);
                if (c.player_visibility == 2 && obj->id != ROBOT_BRAIN && robptr->attack_type == 0)
                    ailp->mode = AIM_CHASE_OBJECT;
            } else if (aip->behavior == AIB_NORMAL && ailp->mode == AIM_FOLLOW_PATH) {
                // A NORMAL robot without sight of the player drops its path. Its cursor data is
                // cleared with the mode so that no stale path is left behind.
                ailp->mode = AIM_STILL;
                aip->path_first = -1;
                aip->path_length = 0;
            }
        }
        break;
    case AIM_CHASE_OBJECT: {
        fix circle_distance = robptr->orbit_distance[Difficulty_level] + ConsoleObject->size;
        // Spreads ranged robots over different rings around the player: object 5 stays 2.5 further
        // out, and the most is 7.5. Touch attackers keep the plain distance.
        if (robptr->attack_type != 1)
            circle_distance += (objnum & 15) * F1_0 / 2;
        c.vis();
        int skip_search = 0;
        // Full sight was lost just now, so a path towards the player is laid. The handler goes on
        // below instead of stopping here.
        if (c.player_visibility < 2 && c.previous_visibility == 2) {
            c.path_to_player(8);
        } else if (!c.player_visibility && dist_to_player > 80 * F1_0) {
            if (multi()) {
                skip_search = 1;
            } else {
                if (aip->behavior == AIB_STATION)
                    c.station_path();
                else
                    create_n_segment_path(obj, 5, -1);
                break;
            }
        }
        // References into the robot's own flag bytes, so assigning them changes the state that
        // later steps see.
        uint8_t &cur = aip->flags[AI_CURRENT_STATE], &goal = aip->flags[AI_GOAL_STATE];
        if (!skip_search && cur == AIS_REST && goal == AIS_REST && c.player_visibility) {
            // The first draw scales with FrameTime, so the chance per second does not depend on
            // the frame rate. The second favours close robots: at distance 64.0 and visibility 1
            // it has to exceed 4194304 / 256 = 16384.
            if (zol_rand() < c.player_visibility * FrameTime && dist_to_player / 256 < zol_rand() * c.player_visibility)
                cur = goal = AIS_SRCH;
        }
        // The player has not been seen for 8.0. In single player the robot heads for the believed
        // position along a path; in multiplayer it gives up beyond 70.
        if (GameTime - ailp->player_seen_time > 8 * F1_0) {
            if (multi()) {
                if (!c.player_visibility && dist_to_player > 70 * F1_0) {
                    ailp->mode = AIM_STILL;
                    return 1;
                }
            } else {
                c.path_to_player(10);
                break;
            }
        }
        if (cur != AIS_REST && goal != AIS_REST) {
            ai_move_relative_to_player(obj, ailp, dist_to_player, &c.vec_to_player, circle_distance, 0);
            // parity flips with each frame and differs between odd and even objects, so a robot
            // turns here every other frame and the load is spread.
            if ((parity & 1) && (goal == AIS_SRCH || goal == AIS_LOCK)) {
                if (c.player_visibility)
                    c.turn_to_player();
                else
                    c.turn_randomly();
            }
            ai_evaded = 0;
            if (c.player_visibility)
                do_firing_stuff(obj, c.player_visibility, &c.vec_to_player);
        }
        break;
    }
    case AIM_RUN_FROM_OBJECT: {
        c.vis();
        // Seeing the player alarms an unaware robot that is fleeing. do_states later turns this
        // kind into AIE_COLL and gives it a timer.
        if (c.player_visibility && ailp->player_awareness_type == 0)
            ailp->player_awareness_type = AIE_HURT;
        int followed = 0;
        if (!multi() || c.player_visibility) {
            ai_follow_path(obj, c.player_visibility);
            followed = 1;
        }
        c.lock_rule();
        // Drops a proximity bomb behind the robot. The reversed nose vector serves both as the
        // direction and as the offset of one unit from the centre, and the wait of 5.0 limits how
        // often it happens.
        if (followed && ailp->fire_ready_at <= 0 && c.player_visibility) {
            fix_vector fire_vec = obj->orientation.fvec;
            vm_vec_scale(&fire_vec, -F1_0);
            fix_vector fire_pos;
            vm_vec_add(&fire_pos, &obj->pos, &fire_vec);
            Laser_create_new_easy(&fire_vec, &fire_pos, objnum, WEAPON_ID_PROXIMITY, 1);
            ailp->fire_ready_at = 5 * F1_0;
        }
        break;
    }
    case AIM_HIDE:
        c.vis();
        ai_follow_path(obj, c.player_visibility);
        c.lock_rule();
        break;
    case AIM_OPEN_DOOR: {
        ASSERT(obj->id == ROBOT_BRAIN, "obj->id == ROBOT_BRAIN", AI_FILE);
        fix_vector center, goal_vector;
        // The side was stored by step 22 of do_ai_frame when it found a door to open; the brain
        // steers at the middle of it.
        compute_center_point_on_side(&center, &Segments[obj->segnum], aip->flags[AI_TARGET_SIDE]);
        vm_vec_normalized_dir_quick(&goal_vector, &center, &obj->pos);
        ai_turn_towards_vector(&goal_vector, obj, robptr->turn_time[Difficulty_level]);
        move_towards_vector(obj, &goal_vector);
        break;
    }
    // A mode without a handler is replaced by chasing, which takes effect from the next frame.
    default: ailp->mode = AIM_CHASE_OBJECT; break;
    }
    return 0;
}

// Step 12: what a robot that keeps bumping does by mode.
static void do_retries(frame_ctx &c)
{
    object *obj = c.obj;
    ai_static *aip = c.aip;
    ai_local *ailp = c.ailp;
    if (multi()) {
        ailp->retry_streak /= 2;
        return;
    }
    // A frame without bumps halves the streak, so 3 becomes 1 and then 0. Isolated bumps fade and
    // never reach the limit below.
    if (!ailp->retry_tally) {
        ailp->retry_streak /= 2;
        return;
    }
    // Bumps must follow closely to count: 2 in one frame and 2 in the next make 4, which is over
    // the limit of 3 and triggers the reaction.
    ailp->retry_streak = (uint8_t)(ailp->retry_streak + ailp->retry_tally);
    ailp->retry_tally = 0;
    if (ailp->retry_streak <= 3)
        return;
    switch (ailp->mode) {
    // With agitation 80 and difficulty 2 the length is 4 + 10 + 2 = 16.
    case AIM_CHASE_OBJECT: c.path_to_player(4 + Overall_agitation / 8 + Difficulty_level); break;
    case AIM_STILL:
        if (aip->behavior != AIB_STILL && aip->behavior != AIB_STATION)
            attempt_to_resume_path(obj);
        break;
    case AIM_FOLLOW_PATH: attempt_to_resume_path(obj); break;
    case AIM_RUN_FROM_OBJECT:
        // The robot is brought back to the middle and stopped first, so that the new path does not
        // begin with the push into the wall that caused the bumps.
        move_towards_segment_center(obj);
        obj->mtype.phys_info.velocity = fix_vector{0, 0, 0};
        create_n_segment_path(obj, 5, -1);
        // Set again after the path is made, since do_ai_frame traps when a RUN_FROM robot is in
        // another mode.
        ailp->mode = AIM_RUN_FROM_OBJECT;
        break;
    case AIM_HIDE:
        move_towards_segment_center(obj);
        obj->mtype.phys_info.velocity = fix_vector{0, 0, 0};
        // The bar falls with difficulty: at 3, agitation above 38 makes a stuck hiding robot go
        // for the player instead of wandering off.
        if (Overall_agitation > 50 - 4 * Difficulty_level)
            c.path_to_player(4 + Overall_agitation / 8);
        else
            create_n_segment_path(obj, 5, -1);
        break;
    case AIM_FOLLOW_PATH_2: Int3(); break;
    case AIM_OPEN_DOOR: create_n_segment_path_to_door(obj, 5, -1); break;
    }
    // Cleared even where the mode did nothing, so the next reaction needs a new run of bumps.
    ailp->retry_streak = 0;
}

// Step 25: the state machine; the goal state changes by awareness and the
// current state acts.
static void do_states(frame_ctx &c, fix dist_to_player, int parity, int object_animates)
{
    object *obj = c.obj;
    ai_static *aip = c.aip;
    ai_local *ailp = c.ailp;
    robot_info *robptr = c.robptr;
    uint8_t &cur = aip->flags[AI_CURRENT_STATE], &goal = aip->flags[AI_GOAL_STATE];
    // Without animation no pose can be awaited, so the current state follows the goal at once.
    // Otherwise do_silly_animation moves it on when the joints arrive.
    if (!object_animates)
        cur = goal;
    ASSERT(ailp->player_awareness_type <= AIE_MAX, "ailp->player_awareness_type <= AIE_MAX", AI_FILE);
    ASSERT(cur < AIS_MAX, "aip->CURRENT_STATE < AIS_MAX", AI_FILE);
    ASSERT(goal < AIS_MAX, "aip->GOAL_STATE < AIS_MAX", AI_FILE);

    int fire_now = 0;
    int skip_to_states = 0;
    if (ailp->player_awareness_type) {
        // ERR is kept out of the table, which has no row or column for it. For example, kind 1
        // with current state 5 and goal 1 gives 5, so firing goes on; kind 4 gives 4, a flinch,
        // for each goal but 0. Goal 0 gives 7, which is ERR.
        int new_goal = cur < AIS_ERR && goal < AIS_ERR ? Ai_transition_table[ailp->player_awareness_type - 1][cur][goal]
                                                       : (int)AIS_ERR;
        // The strongest kind serves for one lookup only. Lowering it afterwards keeps a single hit
        // from starting a new flinch in every following frame.
        if (ailp->player_awareness_type == AIE_HURT) {
            ailp->player_awareness_type = AIE_COLL;
            ailp->awareness_left = 3 * F1_0;
        }
        // ERR means there is no valid transition. The robot falls back to rest, and the fire and
        // flinch checks below are passed over.
        if (new_goal == AIS_ERR) {
            if (cur == AIS_NONE)
                cur = AIS_REST;
            goal = AIS_REST;
            skip_to_states = 1;
        } else {
            if (cur == AIS_NONE)
                cur = AIS_REST;
            goal = (uint8_t)new_goal;
        }
    }
    if (!skip_to_states) {
        if (goal == AIS_FIRE) {
            for (int i = 0; i < robptr->n_guns && i < MAX_SUBMODELS_ANIM; i++)
                ailp->wanted_state[i] = AIS_FIRE;
            // Below zero means the wait between shots has run out. The brain leaves here and never
            // reaches the firing case.
            if (ailp->fire_ready_at < 0) {
                cur = AIS_FIRE;
                if (obj->id == ROBOT_BRAIN)
                    goto done;
                fire_now = 1;
            }
        }
        // A flinching robot neither turns nor fires. It gets out when the pose is reached, or when
        // do_ai_frame finds its gun ready and sets the goal to FIRE.
        if (!fire_now && goal == AIS_FLIN)
            goto done;
    }
    if (obj->id != ROBOT_BRAIN) {
        switch (fire_now ? (int)AIS_FIRE : (int)cur) {
        case AIS_NONE:
            c.vis();
            if (vm_vec_dot(&obj->orientation.fvec, &c.vec_to_player) > 0x7FFF && goal == AIS_REST)
                goal = AIS_SRCH;
            break;
        case AIS_REST:
            if (goal == AIS_REST) {
                c.vis();
                if (ailp->fire_ready_at <= 0 && c.player_visibility) {
                    goal = AIS_FIRE;
                    return;
                }
            }
            break;
        case AIS_RECO:
            // Turns in one frame out of four while recovering, then shares the code of the
            // searching states.
            if (parity & 3)
                break;
            [[fallthrough]];
        case AIS_SRCH:
        case AIS_LOCK:
            c.vis();
            if (c.player_visibility) {
                c.turn_to_player();
                return;
            }
            c.not_visible_turn();
            break;
        case AIS_FLIN: break;
        case AIS_FIRE:
            // Sight and turning come before the shot because the firing code checks the facing
            // again and uses this visibility.
            c.vis();
            if (c.player_visibility)
                c.turn_to_player();
            else
                c.not_visible_turn();
            ai_do_actual_firing_stuff(obj, aip, ailp, robptr, &c.vec_to_player, dist_to_player, &c.gun_point,
                                      c.player_visibility, object_animates);
            break;
        default: cur = goal = AIS_REST; break;
        }
    }
done:
    if (c.player_visibility)
        return;
    // With no sight of the player the next gun is chosen, so the next sight ray can start from
    // another muzzle. With sight the index moves on only in the firing code.
    advance_gun(aip, robptr);
}

// Runs one robot for one frame. The order matters: timers and the believed position come first,
// then awareness and animation, then the distance checks that may end the frame, and last the
// mode's movement and the state machine. Returning early leaves the goal state and timers as set
// so far.
void do_ai_frame(object *obj)
{
    int objnum = objnum_of(obj);
    ai_static *aip = &obj->ctype.ai_info;
    ai_local *ailp = &Ai_local_info[objnum];
    uint8_t &cur = aip->flags[AI_CURRENT_STATE], &goal = aip->flags[AI_GOAL_STATE];

    // 1-5.
    if (aip->flags[AI_SKIP_FRAMES] > 0) {
        aip->flags[AI_SKIP_FRAMES]--;
        return;
    }
    // A gun that has become ready cuts a flinch short.
    if (goal == AIS_FLIN && ailp->fire_ready_at < 0)
        goal = AIS_FIRE;
    if (aip->behavior == AIB_RUN_FROM && ailp->mode != AIM_RUN_FROM_OBJECT)
        Int3();
    if (Ai_animation_test) {
        if (goal == cur) {
            goal++;
            if (goal > AIS_RECO)
                goal = AIS_REST;
        }
        if (do_silly_animation(obj))
            ai_frame_animation(obj);
        return;
    }
    if (!Do_ai_flag)
        return;
    if (Break_on_object == objnum)
        Int3();

    // 6-9.
    Believed_player_pos = Ai_cloak_info[objnum & (MAX_AI_CLOAK_INFO - 1)].last_position;
    if (aip->behavior < AIB_STILL || aip->behavior > AIB_STATION)
        aip->behavior = AIB_NORMAL;
    ASSERT(obj->segnum != -1, "obj->segnum != -1", AI_FILE);
    ASSERT(obj->id < N_robot_types, "obj->id < N_robot_types", AI_FILE);
    robot_info *robptr = ai_robot_info(obj);
    ASSERT(robptr->always_0xabcd == 0xabcd, "robptr->always_0xabcd == 0xabcd", AI_FILE);

    // Counts below zero so that "ready" is a negative value, and stops near -8.0 instead of
    // running on for an idle robot.
    if (ailp->fire_ready_at > -8 * F1_0)
        ailp->fire_ready_at -= FrameTime;
    if (ailp->since_update < 256 * F1_0)
        ailp->since_update += FrameTime;
    frame_ctx c{};
    c.obj = obj;
    c.aip = aip;
    c.ailp = ailp;
    c.robptr = robptr;
    c.previous_visibility = ailp->prior_visibility;
    // This kind of cloak drops after a shot and comes back half a second before the next one is
    // due.
    if (robptr->cloak_kind == 2)
        aip->flags[AI_CLOAK_STATE] = ailp->fire_ready_at < F1_0 / 2 ? 1 : 0;
    if (!player_cloaked())
        Believed_player_pos = ConsoleObject->pos;
    fix dist_to_player = vm_vec_dist_quick(&Believed_player_pos, &obj->pos);

    // 10. The gun point, from which the player is looked for.
    if (ailp->fire_ready_at <= 0 && dist_to_player < 200 * F1_0 && robptr->n_guns && robptr->attack_type == 0) {
        // Worked out only for a ranged robot that is ready and within 200. In the other cases
        // gun_point stays zero, which the firing code reads as no shot.
        calc_gun_point(&c.gun_point, obj, aip->flags[AI_GUN_INDEX]);
        c.vis_vec_pos = c.gun_point;
    } else {
        c.vis_vec_pos = obj->pos;
        c.gun_point = fix_vector{0, 0, 0};
    }

    // 11. Agitated robots hunt the player.
    if (aip->behavior != AIB_RUN_FROM && aip->behavior != AIB_STILL && !multi() && Overall_agitation > 70 &&
        dist_to_player < 200 * F1_0 && zol_rand() < FrameTime / 4 && zol_rand() * (Overall_agitation - 40) > 5 * F1_0) {
        // The second draw depends on agitation: at 80 it must exceed 327680 / 40 = 8192. The first
        // scales with FrameTime and keeps the event rare at any frame rate.
        c.path_to_player(4 + Overall_agitation / 8 + Difficulty_level);
        return;
    }

    // 12-13.
    do_retries(c);
    // A robot still inside the robot maker only follows its path; sight, awareness and firing wait
    // until it has left the segment.
    if (Segments[obj->segnum].special == SEGMENT_IS_ROBOTMAKER) {
        ai_follow_path(obj, 1);
        return;
    }

    // 14. Awareness decays by one kind every 2.0 s.
    if (ailp->player_awareness_type) {
        // An event gives 3.0 for its kind and each lower kind lasts 2.0, so a robot raised to kind
        // 2 is back to 0 after about 5.0.
        if (ailp->awareness_left > 0 && ailp->awareness_left - FrameTime > 0) {
            ailp->awareness_left -= FrameTime;
        } else {
            ailp->awareness_left = 2 * F1_0;
            ailp->player_awareness_type--;
        }
    } else {
        // Applied in every frame while unaware, but the sight test later in the frame can still
        // lift the goal to FIRE.
        goal = AIS_REST;
    }

    // 15. Robots come to look at a dead player.
    if (Player_is_dead && ailp->player_awareness_type == 0 && dist_to_player < 200 * F1_0 &&
        zol_rand() < FrameTime / 8 && aip->behavior != AIB_STILL && aip->behavior != AIB_RUN_FROM &&
        !(ailp->mode == AIM_FOLLOW_PATH && aip->path_cursor < aip->path_length - 1)) {
        // A robot still on its way along a path was left out by the last condition. Those already
        // within 30 make a short path of their own instead of heading for the body.
        if (dist_to_player >= 30 * F1_0)
            c.path_to_player(20);
        else
            create_n_segment_path(obj, 5, 1);
    }

    // 16-18.
    if (ailp->player_awareness_type >= AIE_COLL && aip->behavior != AIB_RUN_FROM && aip->behavior != AIB_FOLLOW_PATH &&
        aip->behavior != AIB_STILL && obj->id != ROBOT_BRAIN)
        ailp->mode = AIM_CHASE_OBJECT;
    // Tested before the animation step, so a flinch whose pose was reached in this frame lasts
    // until the next one.
    if (goal == AIS_FLIN && cur == AIS_FLIN)
        goal = AIS_LOCK;
    int object_animates = 0;
    // Beyond 100 the joints are not moved and the state machine no longer waits for poses.
    // object_animates stays 0, which also lifts the pose checks before a shot.
    if (dist_to_player < 100 * F1_0) {
        object_animates = do_silly_animation(obj);
        if (object_animates)
            ai_frame_animation(obj);
    } else {
        cur = goal;
    }

    // 19. Bosses.
    if (robptr->boss_flag) {
        // These bosses do not flinch: both states are turned into FIRE.
        if (robptr->boss_flag == 1 || robptr->boss_flag == 2) {
            if (goal == AIS_FLIN)
                goal = AIS_FIRE;
            if (cur == AIS_FLIN)
                cur = AIS_FIRE;
        }
        if (robptr->boss_flag == 1) {
            do_boss_stuff(obj);
            // Rounds down to a multiple of 4 units, so 10.5 becomes 8.
            dist_to_player = dist_to_player / (4 * F1_0) * (4 * F1_0);
        } else if (robptr->boss_flag == 2) {
            c.vis();
            // With the player cloaked, dist_to_player refers to the remembered spot. This boss
            // gets the real distance instead, together with a visibility of 0.
            if (player_cloaked())
                do_super_boss_stuff(obj, vm_vec_dist_quick(&ConsoleObject->pos, &obj->pos) / 4, 0);
            else
                do_super_boss_stuff(obj, dist_to_player / 4, c.player_visibility);
        } else {
            Int3();
        }
    }

    // 20-21. Far robots that are not alarmed act now and then.
    if (ailp->player_awareness_type <= AIE_HITT && Break_on_object != objnum) {
        // The further away, the rarer the full frame: every 2.0 beyond 250, 1.0 beyond 150, 0.5
        // beyond 100. A robot at 160 that last acted 0.7 ago returns here. Timers, awareness and
        // bumps were already handled above, and a STATION robot on its way home under 250 is
        // exempt.
        if (dist_to_player > 250 * F1_0) {
            if (ailp->since_update <= 2 * F1_0)
                return;
        } else if (!(aip->behavior == AIB_STATION && ailp->mode == AIM_FOLLOW_PATH &&
                     obj->segnum != aip->shelter_segment)) {
            if ((dist_to_player > 150 * F1_0 && ailp->since_update <= F1_0) ||
                (dist_to_player > 100 * F1_0 && ailp->since_update <= F1_0 / 2))
                return;
        }
    }
    // Starts up to 1.5 frames below zero depending on the object number, so distant robots do not
    // all come due in the same frame.
    ailp->since_update = -((objnum & 3) * FrameTime) / 2;
    int parity = objnum ^ FrameCount;

    // 22. The brain keeps away from the player and opens doors.
    if (obj->id == ROBOT_BRAIN) {
        if (obj->segnum == ConsoleObject->segnum) {
            c.vis();
            fix_vector &vel = obj->mtype.phys_info.velocity;
            // Accelerates the brain away from the player by 16 units per second for each second.
            // Above its top speed the velocity is cut to three quarters per frame.
            vm_vec_scale_add2(&vel, &c.vec_to_player, -(FrameTime * 16));
            if (vm_vec_mag_quick(&vel) > robptr->top_speed[Difficulty_level]) {
                vel.x = vel.x * 3 / 4;
                vel.y = vel.y * 3 / 4;
                vel.z = vel.z * 3 / 4;
            }
        } else if (ailp->mode != AIM_STILL) {
            int r = openable_doors_in_segment(obj);
            if (r != -1) {
                ailp->mode = AIM_OPEN_DOOR;
                // Read back by the OPEN_DOOR handler, which do_mode runs in this same frame.
                aip->flags[AI_TARGET_SIDE] = (uint8_t)r;
            } else if (ailp->mode != AIM_FOLLOW_PATH) {
                create_n_segment_path_to_door(obj, 8 + Difficulty_level, -1);
            }
        } else {
            c.vis();
            if (c.player_visibility)
                create_n_segment_path_to_door(obj, 8 + Difficulty_level, -1);
        }
    }

    // 23-26.
    if (do_mode(c, dist_to_player, parity))
        return;
    // Some modes get here without a sight test, such as a distant STILL robot or one opening a
    // door. do_states needs the result in each case, if only to decide whether to change guns.
    c.vis();
    // Full sight alarms an unaware robot in time for the state lookup below, and the next frame
    // may turn it to chasing.
    if (c.player_visibility == 2 && ailp->player_awareness_type == 0)
        ailp->player_awareness_type = AIE_COLL;
    do_states(c, dist_to_player, parity, object_animates);
}

// ---- Awareness events ----

void ai_do_cloak_stuff(void)
{
    // Gives the true position to every memory with age 0, so whatever calls this reveals a cloaked
    // player to all robots.
    for (cloak_memory &cm : Ai_cloak_info) {
        cm.last_time = GameTime;
        cm.last_position = ConsoleObject->pos;
    }
    Believed_player_pos = ConsoleObject->pos;
}

// Returns 1 when the event counts for agitation, which is also the case when the queue is full and
// the event itself is dropped.
static int add_awareness_event(object *obj, int type)
{
    if (Num_awareness_events >= AWARENESS_EVENTS_MAX)
        return 1;
    // Hits by this object id get through only on a draw of 3276 or less; the rest raise neither
    // awareness nor agitation.
    if ((type == AIE_HITT || type == AIE_HURT) && obj->id == 11 && zol_rand() > 3276)
        return 0;
    awareness_event &e = Awareness_events[Num_awareness_events++];
    e.segnum = obj->segnum;
    e.type = (int16_t)type;
    e.pos = obj->pos;
    return 1;
}

void create_awareness_event(object *obj, int type)
{
    // AIE_FIRE is left out on purpose of effect: robots raise it with their own shots, and those
    // must not reveal a cloaked player.
    if (type == AIE_HITT || type == AIE_COLL || type == AIE_HURT)
        ai_do_cloak_stuff();
    if (!add_awareness_event(obj, type))
        return;
    // The bar is 163840, so kind 4 needs a draw of at least 20480 and kind 2 one of at least
    // 27307. Stronger events agitate more often.
    if (zol_rand() * (type + 4) >= 5 * 32768)
        Overall_agitation++;
    if (Overall_agitation > 100)
        Overall_agitation = 100;
}

// Spreads an event through connected segments, up to four steps from its source. The depth alone
// ends the recursion: segments may be visited repeatedly by different routes, and each keeps the
// strongest kind. Closed doors do not stop it.
static void pae_aux(int segnum, int type, int level)
{
    if (New_awareness[segnum] < type)
        New_awareness[segnum] = (uint8_t)type;
    if (level > 4)
        return;
    for (int j = 0; j < MAX_SIDES_PER_SEGMENT; j++) {
        int child = Segments[segnum].children[j];
        // AIE_HURT holds in the source segment alone; neighbours get the weaker AIE_COLL.
        if (child >= 0)
            pae_aux(child, type == AIE_HURT ? AIE_COLL : type, level + 1);
    }
}

// Uses up the queue, so an event has its effect in one pass. An event added later waits for the
// next one.
static void process_awareness_events(void)
{
    std::memset(New_awareness, 0, (size_t)(Highest_segment_index + 1));
    for (int i = 0; i < Num_awareness_events; i++)
        pae_aux(Awareness_events[i].segnum, Awareness_events[i].type, 1);
    Num_awareness_events = 0;
}

static void set_player_awareness_all(void)
{
    process_awareness_events();
    for (int i = 0; i <= Highest_object_index; i++) {
        object &o = Objects[i];
        if (o.control_type != CT_AI || o.segnum < 0)
            continue;
        // Awareness is only raised here. An equal kind does not renew the timer, so repeated
        // events of one kind let it run down first.
        if (New_awareness[o.segnum] > Ai_local_info[i].player_awareness_type) {
            Ai_local_info[i].player_awareness_type = New_awareness[o.segnum];
            Ai_local_info[i].awareness_left = 3 * F1_0;
        }
    }
}

// Spreads the queued events to the robots once per call. It does not move them; each robot acts on
// its new awareness in do_ai_frame.
void do_ai_frame_all(void)
{
    call_trace("do_ai_frame_all");
    set_player_awareness_all();
}

// ---- Animation ----

// The rate that turns a joint the shorter way from cur to goal.
static int16_t joint_rate(fixang goal, fixang cur, int scale)
{
    // Angles wrap at 65536. From 1000 to 2000 the difference is positive and the rate too; from
    // -0x6000 to 0x6000 it is 49152, more than half a turn, so the rate is negative and the joint
    // passes through the wrap.
    int d = (int)goal - (int)cur;
    int r = ((d >= 0 && d <= 0x7FFF) || d < -0x8000) ? 4096 : -4096;
    return (int16_t)((r * scale) >> 4);
}

// Sets the wanted angles and turning rates for the goal state's pose; ai_frame_animation then does
// the turning. Returns 0 for a robot without guns, which has no poses here, and 1 otherwise.
int do_silly_animation(object *obj)
{
    int objnum = objnum_of(obj);
    robot_info *robptr = ai_robot_info(obj);
    ai_local *ailp = &Ai_local_info[objnum];
    uint8_t *flags = obj->ctype.ai_info.flags;
    if (robptr->n_guns == 0)
        return 0;
    int robot_state = Tobe_to_vask_xlate[flags[AI_GOAL_STATE] & 7];
    int scale = robptr->attack_type ? Attack_scale : (robot_state == 3 || robot_state == 4 ? Flinch_scale : 1);
    int model = obj->rtype.pobj_info.model_num;
    int n_models = model >= 0 && model < MAX_POLYGON_MODELS ? Polygon_models[model].n_models : 0;
    int at_goal = 1;
    // Runs one past the last gun, since entry 0 is handled as well as entries 1 to n_guns. Only
    // the joints of entry 0 decide whether the pose is reached.
    for (int gun = 0; gun <= robptr->n_guns; gun++) {
        jointpos *jl = nullptr;
        int n = robot_get_anim_state(&jl, obj->id, gun, robot_state);
        for (int j = 0; j < n; j++) {
            int jn = jl[j].jointnum;
            // A joint number outside the model or the per-robot arrays is skipped, as writing it
            // would overrun them.
            if (jn >= n_models || jn < 0 || jn >= MAX_SUBMODELS_ANIM) {
                Int3();
                continue;
            }
            fix_angles &cur = obj->rtype.pobj_info.anim_angles[jn];
            fix_angles &want = ailp->wanted_angles[jn];
            fix_angles &rate = ailp->angle_rates[jn];
            const fix_angles &to = jl[j].angles;
            if (to.p != cur.p) {
                if (gun == 0)
                    at_goal = 0;
                want.p = to.p;
                rate.p = joint_rate(to.p, cur.p, scale);
            }
            if (to.b != cur.b) {
                if (gun == 0)
                    at_goal = 0;
                want.b = to.b;
                rate.b = joint_rate(to.b, cur.b, scale);
            }
            if (to.h != cur.h) {
                if (gun == 0)
                    at_goal = 0;
                want.h = to.h;
                rate.h = joint_rate(to.h, cur.h, scale);
            }
        }
        // Once the pose is reached each gun takes on its wanted state and is given the next: FIRE
        // after recovering, LOCK after a flinch.
        if (at_goal && gun < MAX_SUBMODELS_ANIM) {
            ailp->reached_state[gun] = ailp->wanted_state[gun];
            if (ailp->reached_state[gun] == AIS_RECO)
                ailp->wanted_state[gun] = AIS_FIRE;
            else if (ailp->reached_state[gun] == AIS_FLIN)
                ailp->wanted_state[gun] = AIS_LOCK;
        }
    }
    // This is how the current state catches up with the goal for nearby robots, so flinches and
    // recoveries last as long as their joints need.
    if (at_goal)
        flags[AI_CURRENT_STATE] = flags[AI_GOAL_STATE];
    return 1;
}

static void turn_joint(fixang &cur, fixang goal, fixang rate)
{
    // The two corrections fold the difference into half a turn either way, matching the direction
    // that joint_rate chose.
    int d = (int)goal - (int)cur;
    if (d > 32767)
        d -= 65536;
    if (d < -32767)
        d += 65536;
    if (!d)
        return;
    // At rate 256 and a FrameTime of 1/32 (2048) the step is 8 * 16 = 128. If only 100 is left the
    // joint is set on the goal, so it cannot swing back and forth around it.
    int step = fix_mul(rate, FrameTime) * 16;
    cur = (fixang)(cur + step);
    if (std::abs(d) < std::abs(step))
        cur = goal;
}

void ai_frame_animation(object *obj)
{
    ai_local *ailp = &Ai_local_info[objnum_of(obj)];
    int model = obj->rtype.pobj_info.model_num;
    int n_models = model >= 0 && model < MAX_POLYGON_MODELS ? Polygon_models[model].n_models : 0;
    if (n_models > MAX_SUBMODELS_ANIM)
        n_models = MAX_SUBMODELS_ANIM;
    // Joint 0 is left alone. The count was limited first because the wanted angles and rates have
    // room for MAX_SUBMODELS_ANIM joints.
    for (int joint = 1; joint < n_models; joint++) {
        fix_angles &cur = obj->rtype.pobj_info.anim_angles[joint];
        const fix_angles &goal = ailp->wanted_angles[joint];
        const fix_angles &rate = ailp->angle_rates[joint];
        if (Ai_animation_test)
            std::printf("%i: [%7.3f %7.3f %7.3f]  [%7.3f %7.3f %7.3f]\n", joint, cur.p / 65536.0, cur.b / 65536.0,
                        cur.h / 65536.0, goal.p / 65536.0, goal.b / 65536.0, goal.h / 65536.0);
        turn_joint(cur.p, goal.p, rate.p);
        turn_joint(cur.b, goal.b, rate.b);
        turn_joint(cur.h, goal.h, rate.h);
    }
}

void mprintf_animation_info(object *) {}

// ---- Firing ----

void set_next_fire_time(ai_local *ailp, robot_info *robptr)
{
    // With a rapidfire count of 3, the first and second shots are followed by a short wait and the
    // third by the full one. The short wait is half the full wait but at most 1/8: 2.0 gives 0.125
    // and 0.2 gives 0.1.
    ailp->burst_shots++;
    if (ailp->burst_shots < robptr->rapidfire_count[Difficulty_level]) {
        fix half = robptr->firing_wait[Difficulty_level] / 2;
        ailp->fire_ready_at = half < F1_0 / 8 ? half : F1_0 / 8;
    } else {
        ailp->burst_shots = 0;
        ailp->fire_ready_at = robptr->firing_wait[Difficulty_level];
    }
}

void ai_fire_laser_at_player(object *obj, fix_vector *fire_point)
{
    int objnum = objnum_of(obj);
    ai_local *ailp = &Ai_local_info[objnum];
    robot_info *robptr = ai_robot_info(obj);
    if (!Robot_firing_enabled || obj->control_type == CT_MORPH || Player_exploded)
        return;
    if (robptr->attack_type == 1)
        Int3();
    if (player_cloaked()) {
        fix t = Ai_cloak_info[objnum % MAX_AI_CLOAK_INFO].last_time;
        // Against a cloaked player whose memory is older than 7.5 the shot may be held back, which
        // still costs the full wait step. At age 15 the bar is 0.5 / 2 = 0.25, so a draw above
        // 16384 holds fire.
        if (GameTime - t > 0x78000 && zol_rand() > fix_div(GameTime - t, 30 * F1_0) / 2) {
            set_next_fire_time(ailp, robptr);
            return;
        }
    }
    fix_vector aim = Believed_player_pos;
    // Scatter shrinks with difficulty: at 4 it is 0, and at 2 the factor 8 times a deviation of
    // 0x4000 moves the aim by 2.0 units on an axis.
    int scatter = (4 - Difficulty_level) * 4;
    aim.x += (zol_rand() - 0x4000) * scatter;
    aim.y += (zol_rand() - 0x4000) * scatter;
    aim.z += (zol_rand() - 0x4000) * scatter;
    fix_vector fire_vec;
    vm_vec_normalized_dir_quick(&fire_vec, &aim, fire_point);
    (void)zol_rand();
    Laser_create_new_easy(&fire_vec, fire_point, objnum, robptr->weapon_type, 1);
    // The shot alerts robots in the segments around the shooter as well.
    create_awareness_event(obj, AIE_FIRE);
    set_next_fire_time(ailp, robptr);
    // Moving the last teleport back in time makes it look longer ago, by half an interval for each
    // shot.
    if (robptr->boss_flag)
        Last_teleport_time -= Boss_teleport_interval / 2;
}

// The touch attack of robots with attack_type 1. It does nothing until the wait between attacks
// has run out.
void do_ai_robot_hit_attack(object *robot, object *player, fix_vector *collision_point)
{
    ai_local *ailp = &Ai_local_info[objnum_of(robot)];
    robot_info *robptr = ai_robot_info(robot);
    if (!Robot_firing_enabled || ConsoleObject->type == OBJ_GHOST || robptr->attack_type != 1 ||
        ailp->fire_ready_at > 0)
        return;
    // The blow lands only on an uncloaked player within both radii plus 2.0. The recovery and the
    // new wait below follow either way, so a miss costs the robot as much as a hit.
    if (!player_cloaked() &&
        vm_vec_dist_quick(&ConsoleObject->pos, &robot->pos) < robot->size + ConsoleObject->size + 2 * F1_0)
        collide_player_and_nasty_robot(player, robot, collision_point);
    robot->ctype.ai_info.flags[AI_GOAL_STATE] = AIS_RECO;
    set_next_fire_time(ailp, robptr);
}

// Has two ways to fire: straight at a player in full view, or with a homing weapon when the view
// is not full. do_states calls it after the sight test and the turn.
static void ai_do_actual_firing_stuff(object *obj, ai_static *aip, ai_local *ailp, robot_info *robptr,
                                      fix_vector *player_dir, fix player_dist, fix_vector *gun_point, int player_sight,
                                      int object_animates)
{
    uint8_t &gun = aip->flags[AI_GUN_INDEX];
    if (player_sight == 2) {
        // An animating robot waits here for its gun. One that does not animate passes, but step 10
        // left its gun_point at zero if the gun was not ready, so no shot follows.
        if (object_animates && ailp->fire_ready_at > 0)
            return;
        // 0xE000 is 0.875, the same facing that do_firing_stuff asks for; the robot may have
        // turned or the player moved since the goal was set.
        if (vm_vec_dot(&obj->orientation.fvec, player_dir) < 0xE000)
            return;
        if (gun < robptr->n_guns) {
            if (robptr->attack_type == 1) {
                if (Player_exploded || player_dist >= obj->size + ConsoleObject->size + 2 * F1_0)
                    return;
                do_ai_robot_hit_attack(obj, ConsoleObject, &obj->pos);
            } else if (gun_point->x || gun_point->y || gun_point->z) {
                ai_fire_laser_at_player(obj, gun_point);
            }
            // A robot that was standing or on a path starts chasing after its attack, unless its
            // behaviour ties it to its place or route.
            if (aip->behavior != AIB_RUN_FROM && aip->behavior != AIB_FOLLOW_PATH && aip->behavior != AIB_STILL &&
                (ailp->mode == AIM_STILL || ailp->mode == AIM_FOLLOW_PATH))
                ailp->mode = AIM_CHASE_OBJECT;
        }
        // Leaving FIRE here makes the robot go through the recovery pose before the next shot.
        aip->flags[AI_GOAL_STATE] = AIS_RECO;
        if (gun < MAX_SUBMODELS_ANIM)
            ailp->wanted_state[gun] = AIS_RECO;
        advance_gun(aip, robptr);
        return;
    }
    // The weapon index is tested first because a negative one would read before Weapon_info.
    if (robptr->weapon_type < 0 || Weapon_info[robptr->weapon_type].homing != 1)
        return;
    // Hit_pos is where this frame's sight ray ended. It must be more than 40 away, so that a
    // homing shot has room to turn and does not burst on a wall close by.
    if ((!object_animates || (gun < MAX_SUBMODELS_ANIM && ailp->reached_state[gun] == AIS_FIRE)) &&
        ailp->fire_ready_at <= 0 && vm_vec_dist_quick(&Hit_pos, &obj->pos) > 40 * F1_0) {
        ai_fire_laser_at_player(obj, gun_point);
        aip->flags[AI_GOAL_STATE] = AIS_RECO;
        if (gun < MAX_SUBMODELS_ANIM)
            ailp->wanted_state[gun] = AIS_RECO;
    }
    // Moves on even when nothing was fired, so that another muzzle gets its try.
    advance_gun(aip, robptr);
}

// True only in multiplayer, for a robot other than the brain that is in the firing state and not
// about to flinch.
int maybe_ai_do_actual_firing_stuff(object *obj, ai_static *aip)
{
    return (Game_mode & GM_MULTI) && aip->flags[AI_GOAL_STATE] != AIS_FLIN && obj->id != ROBOT_BRAIN &&
           aip->flags[AI_CURRENT_STATE] == AIS_FIRE;
}

void ai_multi_send_robot_position(int, int) {}
