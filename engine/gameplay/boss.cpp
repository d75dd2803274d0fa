// Boss robots: segment lists, cloaking, teleports, gated robots and the
// death sequence.
#include "engine/gameplay/boss.h"
#include "engine/gameplay/morph.h"

#include "engine/base/error.h"
#include "engine/base/zrand.h"
#include "engine/data/polyobj.h"
#include "engine/data/tblengine.h"
#include "engine/data/tblrpg.h"
#include "engine/world/gamestate.h"
#include "engine/gameplay/ai.h"
#include "engine/gameplay/aiinit.h"
#include "engine/gameplay/aimove.h"
#include "engine/gameplay/cntrlcen.h"
#include "engine/gameplay/effects.h"
#include "engine/gameplay/fireball.h"
#include "engine/gameplay/wall.h"
#include "engine/world/lastframe.h" // reads the last frame's segment walk
#include "engine/sound/digi.h"
#include "engine/world/fvi.h"
#include "engine/world/gameseg.h"
#include "engine/world/object.h"
#include "engine/gameplay/objstep.h"
#include "engine/world/segment.h"

// Runs a boss robot from frame to frame. init_boss_segments first builds the segment lists from
// which teleports and gating later draw at random. do_boss_stuff then drives the cloak cycle and
// the teleports made inside it, and do_super_boss_stuff adds gated robots on top of that. Damage
// code reaches this state through globals: a hit sets Boss_hit_this_frame, and a killing blow
// calls start_boss_death_sequence, after which each boss frame goes to the dying branch instead.
// Times are 16.16 fixed-point seconds measured against GameTime.
static const char *const AI_FILE = "engine/main/ai";

int16_t Boss_teleport_segs[MAX_BOSS_TELEPORT_SEGS];
int Num_boss_teleport_segs;
int16_t Boss_gate_segs[MAX_BOSS_TELEPORT_SEGS];
int Num_boss_gate_segs;
int Boss_been_hit, Boss_hit_this_frame, Boss_dying, Boss_dying_sound_playing;
fix Boss_dying_start_time;
fix Boss_cloak_start_time, Boss_cloak_end_time;
fix Boss_cloak_duration = 7 * F1_0;
fix Boss_cloak_interval = 10 * F1_0;
fix Boss_teleport_interval = 8 * F1_0;
fix Last_teleport_time, Last_gate_time;
fix Gate_interval = 6 * F1_0;
static fix Prev_boss_shields = -F1_0;
// A gate picks an index at random, so a type listed more than once comes up more often: type 8
// fills 4 of the 21 entries and type 20 fills 3. Each entry must be below N_robot_types.
const int Super_boss_gate_list[MAX_GATE_INDEX] = {0,  1,  8, 9, 10, 11, 12, 15, 16, 18, 19,
                                                  20, 22, 0, 8, 11, 19, 20, 8,  20, 8};

constexpr int SOUND_BOSS_SHARE_SEE = 183;
constexpr int SOUND_BOSS_SHARE_DIE = 185;
// A cloaked boss may teleport only when this much time has passed since the cloak began and as
// much is left before it ends. With a 7 second cloak that leaves the middle third.
constexpr fix BOSS_CLOAK_MARGIN = 0x25555; // 7/3 s

static int objnum_of(const object *obj)
{
    return (int)(obj - Objects);
}

// Tries the centre of the segment, then the eight points halfway between the centre and each
// corner, and stops at the first where the boss touches no wall. The boss is really moved and
// relinked for each try and is left there, so the caller has to put it back.
static int boss_fits_in_seg(object *boss_objp, int segnum)
{
    int boss_objnum = objnum_of(boss_objp);
    fix_vector segcenter;
    compute_segment_center(&segcenter, &Segments[segnum]);
    for (int posnum = 0; posnum < 9; posnum++) {
        if (posnum > 0) {
            const fix_vector &vertex = Vertices[Segments[segnum].vertex_nums[posnum - 1]];
            vm_vec_avg(&boss_objp->pos, &vertex, &segcenter);
        } else {
            boss_objp->pos = segcenter;
        }
        // The object's segment has to agree with its trial position before the wall test runs.
        obj_relink(boss_objnum, segnum);
        if (!object_intersects_wall(boss_objp))
            return 1;
    }
    return 0;
}

// Walks outward from the boss's segment through sides that can be flown through, breadth first,
// and lists what it reaches, up to MAX_BOSS_TELEPORT_SEGS. With size_check set, a segment is
// listed only if the boss fits in it. Without a boss in the level the list is left empty.
void init_boss_segments(int16_t segs[], int *num_segs, int size_check)
{
    *num_segs = 0;
    int boss_objnum = -1;
    for (int i = 0; i <= Highest_object_index; i++) {
        const object &o = Objects[i];
        if (o.type == OBJ_ROBOT && o.id < MAX_ROBOT_TYPES && Robot_info[o.id].boss_flag) {
            ASSERT(boss_objnum == -1, "boss_objnum == -1", AI_FILE);
            boss_objnum = i;
        }
    }
    if (boss_objnum == -1)
        return;
    object *boss_objp = &Objects[boss_objnum];
    fix original_boss_size = boss_objp->size;
    fix_vector original_boss_pos = boss_objp->pos;
    int original_boss_seg = boss_objp->segnum;
    // The fit is tested at three quarters of the real size, so a boss of size 8.0 is tried as 6.0.
    // Size, position and segment are all restored at the end.
    boss_objp->size = fix_mul(F1_0 * 3 / 4, boss_objp->size);
    segs[(*num_segs)++] = (int16_t)original_boss_seg;

    constexpr int QUEUE_SIZE = 256;
    // A ring buffer: the masks below wrap the indices, which works because QUEUE_SIZE is a power
    // of two.
    int seg_queue[QUEUE_SIZE];
    for (int i = 0; i <= Highest_segment_index; i++)
        visited[i] = 0;
    int head = 0, tail = 0;
    seg_queue[head++] = original_boss_seg;
    while (tail != head && *num_segs < MAX_BOSS_TELEPORT_SEGS) {
        int segnum = seg_queue[tail++];
        tail &= QUEUE_SIZE - 1;
        segment *segp = &Segments[segnum];
        for (int sidenum = 0; sidenum < MAX_SIDES_PER_SEGMENT && *num_segs < MAX_BOSS_TELEPORT_SEGS; sidenum++) {
            int child = segp->children[sidenum];
            if (child < 0 || !(wall_is_doorway(segp, sidenum) & WID_FLY_FLAG) || visited[child])
                continue;
            // The child is queued before its size is tested, so the walk goes on through segments
            // too tight for the boss and can find roomy ones behind them.
            seg_queue[head++] = child;
            visited[child] = 1;
            head &= QUEUE_SIZE - 1;
            // After an insert, head meeting tail would read as an empty queue and end the walk.
            // Stepping head back drops the newest entry instead; that segment may still be listed
            // but is not expanded.
            if (head == tail) {
                Int3();
                head = (head + QUEUE_SIZE - 1) & (QUEUE_SIZE - 1);
            }
            if (!size_check || boss_fits_in_seg(boss_objp, child))
                segs[(*num_segs)++] = (int16_t)child;
        }
    }
    boss_objp->size = original_boss_size;
    boss_objp->pos = original_boss_pos;
    obj_relink(boss_objnum, original_boss_seg);
}

static void teleport_boss(object *objp)
{
    ASSERT(Num_boss_teleport_segs > 0, "Num_boss_teleport_segs > 0", AI_FILE);
    // Scales a random number below 32768 to an index: with 100 segments, 16384 gives 50.
    int rand_index = (zol_rand() * Num_boss_teleport_segs) >> 15;
    int rand_segnum = Boss_teleport_segs[rand_index];
    ASSERT((rand_segnum >= 0) && (rand_segnum <= Highest_segment_index),
           "(rand_segnum >= 0) && (rand_segnum <= Highest_segment_index)", AI_FILE);
    compute_segment_center(&objp->pos, &Segments[rand_segnum]);
    obj_relink(objnum_of(objp), rand_segnum);
    Last_teleport_time = GameTime;
    fix_vector boss_dir;
    // Taken after the move, so that the boss faces the player from its new place.
    vm_vec_sub(&boss_dir, &ConsoleObject->pos, &objp->pos);
    vm_vector_2_matrix(&objp->orientation, &boss_dir, nullptr, nullptr);
    digi_link_sound_to_pos(Vclip[VCLIP_MORPHING_ROBOT].sound_num, (int16_t)rand_segnum, 0, &objp->pos, 0, F1_0);
    // The sound tied to the boss is stopped before the new one is linked to the same object.
    digi_kill_sound_linked_to_object(objnum_of(objp));
    digi_link_sound_to_object2(SOUND_BOSS_SHARE_SEE, (int16_t)objnum_of(objp), 1, F1_0, 512 * F1_0);
    Ai_local_info[objnum_of(objp)].fire_ready_at = 0;
}

// Marks the boss as dying and starts its clock; the object itself stays until do_boss_dying_frame
// explodes it. apply_damage_to_robot ignores a robot whose shields are already negative, so
// further hits don't restart the clock.
void start_boss_death_sequence(object *objp)
{
    if (objp->id < MAX_ROBOT_TYPES && Robot_info[objp->id].boss_flag) {
        Boss_dying = 1;
        Boss_dying_start_time = GameTime;
    }
}

static void do_boss_dying_frame(object *objp)
{
    fix t = GameTime - Boss_dying_start_time;
    // The spin grows with the time since death, at a different rate on each axis: after 4.5
    // seconds it is 0.5, 0.9 and about 0.64.
    objp->mtype.phys_info.rotvel = fix_vector{t / 9, t / 5, t / 7};
    // About 3.32 seconds. Until then small fireballs burst out, then the death sound starts once,
    // and after it the fireballs come larger and twice as often.
    if (t < 0x351EC) {
        // The chance grows with the length of the frame, so the rate doesn't depend on the frame
        // rate: about 16 fireballs a second. Their sizes run from 4.0 to just under 8.0.
        if (zol_rand() < FrameTime * 8)
            create_small_fireball_on_object(objp, (zol_rand() + F1_0 / 2) * 8, 1);
    } else if (!Boss_dying_sound_playing) {
        Boss_dying_sound_playing = 1;
        digi_link_sound_to_object2(SOUND_BOSS_SHARE_DIE, (int16_t)objnum_of(objp), 0, 4 * F1_0, 1024 * F1_0);
    } else if (zol_rand() < FrameTime * 16) {
        create_small_fireball_on_object(objp, (zol_rand() + F1_0) * 8, 0);
    }
    if (t > 6 * F1_0) {
        // A null object opens the reactor's doors and starts the countdown without naming a dead
        // reactor.
        do_controlcen_destroyed_stuff(nullptr);
        explode_object(objp, F1_0 / 4);
        digi_link_sound_to_object2(SOUND_WEAPON_HIT_BLASTABLE, (int16_t)objnum_of(objp), 0, 2 * F1_0, 512 * F1_0);
    }
}

void do_boss_stuff(object *objp)
{
    // A stored time later than GameTime would hold back the next teleport or gate until the clock
    // caught up, so both are pulled back to now.
    if (Last_teleport_time > GameTime)
        Last_teleport_time = GameTime;
    if (Last_gate_time > GameTime)
        Last_gate_time = GameTime;
    Prev_boss_shields = objp->shields;
    if (Boss_dying) {
        do_boss_dying_frame(objp);
        return;
    }
    // A reference into the object's flags, so the assignments below change the boss itself.
    uint8_t &cloak = objp->ctype.ai_info.flags[AI_CLOAK_STATE];
    if (cloak == 1) {
        if (GameTime - Boss_cloak_start_time > BOSS_CLOAK_MARGIN &&
            Boss_cloak_end_time - GameTime > BOSS_CLOAK_MARGIN &&
            GameTime - Last_teleport_time > Boss_teleport_interval) {
            teleport_boss(objp);
        } else if (Boss_hit_this_frame) {
            Boss_hit_this_frame = 0;
            // A hit under cloak brings the next teleport a quarter interval closer, 2 seconds with
            // the default of 8.
            Last_teleport_time -= Boss_teleport_interval / 4;
        }
        if (GameTime > Boss_cloak_end_time)
            cloak = 0;
    } else if (GameTime - Boss_cloak_end_time > Boss_cloak_interval || Boss_hit_this_frame) {
        Boss_hit_this_frame = 0;
        Boss_cloak_start_time = GameTime;
        Boss_cloak_end_time = GameTime + Boss_cloak_duration;
        cloak = 1;
    }
}

// The robot and the refusal's back-dated gate time.
static int refuse_gate(void)
{
    // A refused gate waits only the last quarter of the interval: with 6 seconds, the time is set
    // 4.5 back and the next try comes after 1.5.
    Last_gate_time = GameTime - 3 * Gate_interval / 4;
    return 0;
}

int create_gated_robot(int segnum, int object_id)
{
    int count = 0;
    for (int i = 0; i <= Highest_object_index; i++)
        if (Objects[i].type == OBJ_ROBOT && Objects[i].origin_maker == -1)
            count++;
    // Robots marked with origin_maker -1 count toward the limit. At difficulty 0 a robot is still
    // made with 3 present and refused with 4.
    if (count > 2 * Difficulty_level + 3)
        return refuse_gate();
    robot_info *robptr = &Robot_info[object_id];
    fix_vector object_pos;
    compute_segment_center(&object_pos, &Segments[segnum]);
    pick_random_point_in_seg(&object_pos, segnum);
    fix objsize = robptr->model_num >= 0 && robptr->model_num < MAX_POLYGON_MODELS
                      ? Polygon_models[robptr->model_num].rad
                      : 0;
    if (check_object_object_intersection(&object_pos, objsize, segnum))
        return refuse_gate();
    fix_matrix orient{{F1_0, 0, 0}, {0, F1_0, 0}, {0, 0, F1_0}};
    int objnum = obj_create(OBJ_ROBOT, (uint8_t)object_id, segnum, &object_pos, &orient, objsize, CT_AI, MT_PHYSICS,
                            RT_POLYOBJ);
    if (objnum < 0)
        return refuse_gate();
    object *objp = &Objects[objnum];
    objp->rtype.pobj_info.model_num = robptr->model_num;
    objp->rtype.pobj_info.hidden_submodels = 0;
    objp->mtype.phys_info.mass = robptr->mass;
    objp->mtype.phys_info.drag = robptr->drag;
    objp->mtype.phys_info.flags |= PF_LEVELLING;
    objp->shields = robptr->strength;
    // This mark is what the count at the top looks for on later calls.
    objp->origin_maker = -1;
    init_ai_object(objnum, object_id == 10 ? AIB_RUN_FROM : AIB_NORMAL, -1);
    object_create_explosion((int16_t)segnum, &object_pos, 10 * F1_0, VCLIP_MORPHING_ROBOT);
    digi_link_sound_to_pos(Vclip[VCLIP_MORPHING_ROBOT].sound_num, (int16_t)segnum, 0, &object_pos, 0, F1_0);
    morph_start(objp);
    Last_gate_time = GameTime;
    // Gated robots are added to the player's totals, since killing one raises his kill counts too.
    Players[Player_num].level_robots++;
    Players[Player_num].total_robots++;
    return 1;
}

// Gates in a robot of the given type; a negative segnum means a random entry of Boss_gate_segs,
// which must then hold at least one.
int gate_in_robot(int type, int segnum)
{
    if (segnum < 0)
        segnum = Boss_gate_segs[(zol_rand() * Num_boss_gate_segs) >> 15];
    ASSERT((segnum >= 0) && (segnum <= Highest_segment_index), "(segnum >= 0) && (segnum <= Highest_segment_index)",
           AI_FILE);
    return create_gated_robot(segnum, type);
}

void do_super_boss_stuff(object *objp, fix dist_to_player, int player_visibility)
{
    do_boss_stuff(objp);
    // In a game for one player, a boss that is far off and sees nobody keeps its cloak cycle but
    // gates nothing.
    if (dist_to_player >= 150 * F1_0 && !player_visibility && !(Game_mode & GM_MULTI))
        return;
    // The effect runs through the second half of the wait, as a warning that a robot is due.
    if (GameTime - Last_gate_time > Gate_interval / 2)
        restart_effect(53);
    else
        stop_effect(53);
    if (GameTime - Last_gate_time > Gate_interval) {
        int randtype = (zol_rand() * MAX_GATE_INDEX) >> 15;
        ASSERT(randtype < MAX_GATE_INDEX, "randtype < MAX_GATE_INDEX", AI_FILE);
        randtype = Super_boss_gate_list[randtype];
        ASSERT(randtype < N_robot_types, "randtype < N_robot_types", AI_FILE);
        int segnum = Boss_gate_segs[(zol_rand() * Num_boss_gate_segs) >> 15];
        ASSERT((segnum >= 0) && (segnum <= Highest_segment_index), "(segnum >= 0) && (segnum <= Highest_segment_index)",
               AI_FILE);
        create_gated_robot(segnum, randtype);
    }
}

void ai_init_boss_for_ship(void)
{
    Boss_been_hit = 0;
}
