#pragma once
// Stand-in for the engine gameplay modules not built yet (replaced by the
// robot AI and boss modules): what the object step, the frame loop, the
// start path, the level sequence, the object drawing, walls, collisions,
// explosions, stations, the reactor, the weapons and the play services call
// of them. Each reports its call to the call record
// (engine/base/calltrace.h).
#include <cstdint>

#include "engine/base/vecmat.h"
#include "engine/world/object.h"

struct segment;

// Vclip of the player's appearance at a level start.
constexpr int VCLIP_PLAYER_APPEARANCE = 61;

// ---- The engine's robot AI ----
// The per-object record of the robot AI (184 bytes in the engine's saved
// games).
struct ai_local {
    uint8_t player_awareness_type;
    uint8_t retry_tally; // physics retries of the last move
    uint8_t retry_streak;
    uint8_t mode;
    uint8_t prior_visibility;
    uint8_t burst_shots;
    int16_t target_segment;
    fix sighting_time, last_attack_time, wait_time, fire_ready_at, awareness_left;
    fix player_seen_time, attack_sound_time, idle_sound_at, since_update;
    fix_angles wanted_angles[MAX_SUBMODELS_ANIM];
    fix_angles angle_rates[MAX_SUBMODELS_ANIM];
    uint8_t wanted_state[MAX_SUBMODELS_ANIM];
    uint8_t reached_state[MAX_SUBMODELS_ANIM];
};
static_assert(sizeof(ai_local) == 184, "the AI record as the saved games hold it");
extern ai_local Ai_local_info[MAX_OBJECTS];
// ai_info flag bytes (the first is byte 1).
constexpr int AI_CURRENT_STATE = 1;
constexpr int AI_GOAL_STATE = 2;
constexpr int AI_SKIP_FRAMES = 7;
constexpr int AI_REMOTE_OWNER = 8;

void do_ai_frame(object *obj);
void do_ai_frame_all(void);
void init_ai_system(void);
void init_robots_for_level(void);
void ai_reset_all_paths(void);
void ai_init_boss_for_ship(void);
void do_lunacy_on(void);
void do_lunacy_off(void);
// A random unit direction (never zero).
void make_random_vector(fix_vector *v);
// An awareness event of the kind at the object.
void create_awareness_event(object *obj, int kind);
// The remembered position of a cloaked player.
void ai_do_cloak_stuff(void);
extern fix_vector Believed_player_pos;
// A robot hit by the player or his shot, and its strike back.
void do_ai_robot_hit(object *robot, int type);
void do_ai_robot_hit_attack(object *robot, object *player, fix_vector *point);
// The visibility test: nothing is seen until the robot AI exists.
int player_is_visible_from_object(object *obj, fix_vector *pos, fix field_of_view, fix_vector *vec_to_player);
// The AI set-up of a new robot and its first path.
void init_ai_object(int objnum, int behavior, int hide_segment);
void create_n_segment_path(object *obj, int path_length, int avoid_seg);
extern int Robot_firing_enabled;
// The shared pool of path points (the robot paths module replaces these).
struct point_seg {
    int16_t segnum;
    int16_t pad;
    fix_vector point;
};
constexpr int MAX_POINT_SEGS = 2500;
extern point_seg Point_segs[MAX_POINT_SEGS];
extern point_seg *Point_segs_free_ptr;
// A path of segment centres from start_seg to end_seg into psegs (0, or -1
// on failure); until the paths module exists every search fails.
int create_path_points(object *obj, int start_seg, int end_seg, point_seg *psegs, int16_t *num_points,
                       int max_depth, int random_flag, int safety_flag, int avoid_seg);
// The last path laid by the exit-path marker (-1 none).
extern int Last_level_path_created;
extern int Ugly_robot_cheat;
// The robot AI's own cheat readers see each key (the robot AI set-up
// replaces them).
void kesh_cheat_func_1(int key);
void kesh_cheat_func_2(int key);
void kesh_cheat_func_3(int key);
void kesh_cheat_func_4(int key);
extern int Ugly_robot_texture;

// ---- Bosses ----
extern int Boss_been_hit;
extern int Boss_hit_this_frame;
void start_boss_death_sequence(object *obj);

// ---- The boss's cloak ----
// The boss's current or last cloak period (the boss module replaces them).
extern fix Boss_cloak_start_time, Boss_cloak_end_time;
