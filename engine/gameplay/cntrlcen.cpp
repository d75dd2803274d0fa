// The engine's reactor.
#include "engine/gameplay/cntrlcen.h"

#include "engine/base/error.h"
#include "engine/base/mono.h"
#include "engine/base/zrand.h"
#include "engine/data/tblrpg.h"
#include "engine/world/gamestate.h"
#include "engine/gameplay/fuelcen.h"
#include "engine/gameplay/ai.h"
#include "engine/gameplay/aimove.h"
#include "engine/gameplay/laser.h"
#include "engine/gameplay/wall.h"
#include "engine/world/object.h"
#include "engine/gameplay/objstep.h"
#include "engine/world/segment.h"

// Drives the reactor from level start to the end of its countdown. init_controlcen_for_level
// decides whether the reactor is live and works out its guns in world space. From then on
// do_controlcen_frame either watches for the player or, once alerted by sight or by a hit, fires
// the gun that points best at him. Collision code raises Control_center_been_hit and reports the
// death through do_controlcen_destroyed_stuff, which leaves the object number that
// do_controlcen_dead_frame needs for its fireballs.
static const char *const CNTRLCEN_SRC = "engine/main/cntrlcen";

int N_controlcen_guns;
fix_vector controlcen_gun_points[MAX_CONTROLCEN_GUNS];
fix_vector controlcen_gun_dirs[MAX_CONTROLCEN_GUNS];
fix_vector Gun_pos[MAX_CONTROLCEN_GUNS];
fix_vector Gun_dir[MAX_CONTROLCEN_GUNS];
int Control_center_present;
int Control_center_been_hit;
int Control_center_player_been_seen;
// Counts down by FrameTime while the reactor is alert; a shot is due once it is below zero.
fix Control_center_next_fire_time;
int Dead_controlcen_object_num = -1;

// The reactor sees no farther than 200.0 and fires no farther than 300.0.
constexpr fix CONTROLCEN_SIGHT = 0xC7FFFF;
constexpr fix CONTROLCEN_RANGE = 300 * F1_0;
constexpr fix DEAD_PLAYER_WAIT = 2 * F1_0;

// The world position and direction of a gun of the reactor.
static void calc_controlcen_gun_point(fix_vector *gun_point, fix_vector *gun_dir, object *obj, int gun_num)
{
    ASSERT(obj->type == OBJ_CNTRLCEN, "obj->type == OBJ_CNTRLCEN", CNTRLCEN_SRC);
    ASSERT(obj->render_type == RT_POLYOBJ, "obj->render_type==RT_POLYOBJ", CNTRLCEN_SRC);
    ASSERT(gun_num < N_controlcen_guns, "gun_num < N_controlcen_guns", CNTRLCEN_SRC);
    // The orientation turns world vectors into the object's space, so its transpose turns the
    // gun's local vectors into the world. The point is then moved by the object's position; the
    // direction is only turned.
    fix_matrix back;
    vm_copy_transpose_matrix(&back, &obj->orientation);
    vm_vec_rotate(gun_point, &controlcen_gun_points[gun_num], &back);
    vm_vec_add2(gun_point, &obj->pos);
    vm_vec_rotate(gun_dir, &controlcen_gun_dirs[gun_num], &back);
}

// Compares each gun's direction with the direction from that gun to the target by dot product.
// Dots of -0.3, 0.6 and 0.6 give gun 1, as a tie keeps the earlier gun. With no guns the result is
// -1.
int calc_best_gun(int num_guns, const fix_vector *gun_pos, const fix_vector *gun_dir, const fix_vector *objpos)
{
    int best = -1;
    // Below any dot product of two unit vectors, so the first gun is taken as a candidate.
    fix best_dot = -F1_0 * 2;
    for (int i = 0; i < num_guns; i++) {
        fix_vector to_target;
        vm_vec_normalized_dir(&to_target, objpos, &gun_pos[i]);
        fix dot = vm_vec_dot(&gun_dir[i], &to_target);
        if (dot > best_dot) {
            best_dot = dot;
            best = i;
        }
    }
    return best_dot < 0 ? -1 : best;
}

// Keeps the first reactor and the first boss it finds and only warns about further ones.
void init_controlcen_for_level(void)
{
    object *controlcen = nullptr, *boss = nullptr;
    for (int i = 0; i <= Highest_object_index; i++) {
        object *obj = &Objects[i];
        if (obj->type == OBJ_CNTRLCEN) {
            if (controlcen)
                _mprintf(0, "Warning: Two or more control centers including %i and %i\n", (int)(controlcen - Objects),
                         i);
            else
                controlcen = obj;
        }
        if (obj->type == OBJ_ROBOT && obj->id < MAX_ROBOT_TYPES && Robot_info[obj->id].boss_flag) {
            if (boss)
                _mprintf(0, "Warning: Two or more bosses including %i and %i\n", (int)(boss - Objects), i);
            else
                boss = obj;
        }
    }
    if (!controlcen) {
        _mprintf(0, "Warning: No control center.\n");
        return;
    }
    // The reactor is live when there is no boss, or in a multiplayer game without robots, where a
    // boss doesn't count.
    if (!boss || ((Game_mode & GM_MULTI) && !(Game_mode & GM_MULTI_ROBOTS))) {
        // The guns are worked out here once and reused for each shot, which relies on the reactor
        // standing still.
        for (int i = 0; i < N_controlcen_guns; i++)
            calc_controlcen_gun_point(&Gun_pos[i], &Gun_dir[i], controlcen, i);
        Control_center_present = 1;
        int level = Current_level_num < 0 ? -Current_level_num : Current_level_num;
        // Level 10 gives 200 + 50 * 10 = 700 shields. Negative level numbers gain twice as much
        // for each level: level -2 gives 200 + 100 * 2 = 400.
        controlcen->shields = 200 * F1_0 + (Current_level_num < 0 ? 100 : 50) * F1_0 * level;
    } else {
        // The object stays in its slot but is neither drawn nor run as a reactor.
        controlcen->type = OBJ_GHOST;
        controlcen->render_type = RT_NONE;
        Control_center_present = 0;
    }
    Control_center_been_hit = 0;
    Control_center_player_been_seen = 0;
    Control_center_next_fire_time = 0;
    Dead_controlcen_object_num = -1;
}

void do_controlcen_destroyed_stuff(object *obj)
{
    // Both limits matter: num_links comes from the level's data and the arrays hold
    // MAX_WALLS_PER_LINK entries. Links to segments outside the level are skipped.
    for (int i = 0; i < ControlCenterTriggers.num_links && i < MAX_WALLS_PER_LINK; i++) {
        int segnum = ControlCenterTriggers.seg[i];
        if (segnum >= 0 && segnum <= Highest_segment_index)
            wall_toggle(&Segments[segnum], ControlCenterTriggers.side[i]);
    }
    Fuelcen_control_center_destroyed = 1;
    // A dying boss passes null, so no remains are recorded and do_controlcen_dead_frame stays
    // idle.
    if (Control_center_present && obj)
        Dead_controlcen_object_num = (int)(obj - Objects);
}

void do_controlcen_dead_frame(void)
{
    if (!Control_center_present || Dead_controlcen_object_num == -1 || Fuelcen_seconds_left <= 0)
        return;
    // About 8 fireballs a second whatever the frame rate.
    if (zol_rand() < FrameTime * 4)
        create_small_fireball_on_object(&Objects[Dead_controlcen_object_num], 3 * F1_0, 1);
}

// Not alert: every eighth frame it looks for the player.
static void controlcen_watch(object *obj)
{
    if (FrameCount % 8)
        return;
    if (Game_mode & GM_MULTI)
        Believed_player_pos = ConsoleObject->pos;
    const segment *seg = &Segments[obj->segnum];
    int open = 0;
    // A reactor whose segment has no neighbour on any side can't see anyone, so the search ends
    // here.
    for (int s = 0; s < MAX_SIDES_PER_SEGMENT; s++)
        if (seg->children[s] != -1)
            open = 1;
    if (!open)
        return;
    fix_vector to_player;
    vm_vec_sub(&to_player, &ConsoleObject->pos, &obj->pos);
    // The cheap distance test comes before the costlier line of sight, and it also leaves
    // to_player normalized for that call.
    if (vm_vec_normalize_quick(&to_player) >= CONTROLCEN_SIGHT)
        return;
    Control_center_player_been_seen = player_is_visible_from_object(obj, &obj->pos, 0, &to_player);
    Control_center_next_fire_time = 0;
}

// Does nothing for a ghosted reactor or while robots are suspended. Otherwise it watches until
// alerted, then waits out the timer and fires.
void do_controlcen_frame(object *obj)
{
    if (!Control_center_present || !Robot_firing_enabled || (Game_suspended & SUSP_ROBOTS))
        return;
    if (!(Control_center_been_hit || Control_center_player_been_seen)) {
        controlcen_watch(obj);
        return;
    }
    // Firing goes on for two seconds after the player's death and then stops.
    if (Control_center_next_fire_time >= 0 || (Player_is_dead && Player_time_of_death + DEAD_PLAYER_WAIT < GameTime)) {
        Control_center_next_fire_time -= FrameTime;
        return;
    }
    // A cloaked player is shot at where he is believed to be, not where he is.
    fix_vector target = (Players[Player_num].flags & PLAYER_FLAGS_CLOAKED) ? Believed_player_pos : ConsoleObject->pos;
    if (N_controlcen_guns <= 0)
        return;
    int best = calc_best_gun(N_controlcen_guns, Gun_pos, Gun_dir, &target);
    // The timer is left as it is, so the reactor tries again on the next frame.
    if (best == -1)
        return;
    fix_vector dir;
    fix dist = vm_vec_normalized_dir(&dir, &target, &Gun_pos[best]);
    if (dist > CONTROLCEN_RANGE) {
        // A target out of range clears both alert flags, and the reactor goes back to watching.
        Control_center_been_hit = 0;
        Control_center_player_been_seen = 0;
        return;
    }
    int objnum = (int)(obj - Objects);
    Laser_create_new_easy(&dir, &Gun_pos[best], objnum, CONTROLCEN_WEAPON_NUM, 1);
    // About one time in four a second shot follows, its direction shifted by a quarter of a random
    // vector.
    if (zol_rand() <= 8190) {
        fix_vector r;
        make_random_vector(&r);
        vm_vec_scale_add2(&dir, &r, F1_0 / 4);
        vm_vec_normalize_quick(&dir);
        Laser_create_new_easy(&dir, &Gun_pos[best], objnum, CONTROLCEN_WEAPON_NUM, 0);
    }
    // At difficulty 0 the wait is 1.25 seconds and at 4 it is 0.25; multiplayer games double both.
    Control_center_next_fire_time = (5 - Difficulty_level) * ((Game_mode & GM_MULTI) ? F1_0 / 2 : F1_0 / 4);
}
