// Stand-in for the engine gameplay modules; the robot AI and boss modules
// replace it.
#include "engine/gameplay/gameplay_standin.h"

#include "engine/base/calltrace.h"
#include "engine/base/zrand.h"
#include "engine/game/player.h"
#include "engine/world/segment.h"

// Supplies the AI and boss entry points with bodies that mostly just report their name and
// arguments to the call record, objects being given as indices with -1 for null. Functions with a
// result return the answer for nothing seen or nothing found, so callers take their ordinary
// failure path. The globals are plain storage shared with callers: create_morph_robot, for one,
// writes into Ai_local_info.
static int objnum_of(const object *obj)
{
    return obj ? (int)(obj - Objects) : -1;
}

ai_local Ai_local_info[MAX_OBJECTS];

void do_ai_frame(object *obj) { call_tracef("do_ai_frame", "%d", objnum_of(obj)); }
void do_ai_frame_all(void) { call_trace("do_ai_frame_all"); }
void init_ai_system(void) { call_trace("init_ai_system"); }
void init_robots_for_level(void) { call_trace("init_robots_for_level"); }
void ai_reset_all_paths(void) { call_trace("ai_reset_all_paths"); }
void ai_init_boss_for_ship(void) { call_trace("ai_init_boss_for_ship"); }
void do_lunacy_on(void) { call_trace("do_lunacy_on"); }
void do_lunacy_off(void) { call_trace("do_lunacy_off"); }

// The robot movement module's rule: the x part is made odd, so the vector
// is never zero.
void make_random_vector(fix_vector *v)
{
    v->x = (zol_rand() - 0x4000) | 1;
    v->y = zol_rand() - 0x4000;
    // Subtracting 0x4000 centres each part on zero, so no direction is favoured by sign.
    v->z = zol_rand() - 0x4000;
    vm_vec_normalize_quick(v);
}

void create_awareness_event(object *obj, int kind)
{
    call_tracef("create_awareness_event", "%d %d", objnum_of(obj), kind);
}

void ai_do_cloak_stuff(void) { call_trace("ai_do_cloak_stuff"); }
fix_vector Believed_player_pos;
void do_ai_robot_hit(object *robot, int type) { call_tracef("do_ai_robot_hit", "%d %d", objnum_of(robot), type); }

void do_ai_robot_hit_attack(object *robot, object *player, fix_vector *)
{
    call_tracef("do_ai_robot_hit_attack", "%d %d", objnum_of(robot), objnum_of(player));
}

int player_is_visible_from_object(object *obj, fix_vector *, fix, fix_vector *)
{
    call_tracef("player_is_visible_from_object", "%d", objnum_of(obj));
    // Not visible for any input; the vector to the player is left unwritten, so a caller must not
    // read it after a 0.
    return 0;
}

void init_ai_object(int objnum, int behavior, int) { call_tracef("init_ai_object", "%d %d", objnum, behavior); }
void create_n_segment_path(object *obj, int length, int) { call_tracef("create_n_segment_path", "%d %d", objnum_of(obj), length); }

int Robot_firing_enabled = 1;
point_seg Point_segs[MAX_POINT_SEGS];
// Starts at the first entry, meaning that the whole pool is free.
point_seg *Point_segs_free_ptr = Point_segs;

int create_path_points(object *obj, int start_seg, int end_seg, point_seg *, int16_t *num_points, int, int, int,
                       int)
{
    call_tracef("create_path_points", "%d %d %d", objnum_of(obj), start_seg, end_seg);
    *num_points = 0;
    // With the count at zero as well, a caller that looks only at the number of points also finds
    // no path.
    return -1;
}
int Last_level_path_created = -1;
int Ugly_robot_cheat;
void kesh_cheat_func_1(int) {}
void kesh_cheat_func_2(int) {}
void kesh_cheat_func_3(int) {}
void kesh_cheat_func_4(int) {}
int Ugly_robot_texture;

int Boss_been_hit;
int Boss_hit_this_frame;
void start_boss_death_sequence(object *obj) { call_tracef("start_boss_death_sequence", "%d", objnum_of(obj)); }

fix Boss_cloak_start_time, Boss_cloak_end_time;
