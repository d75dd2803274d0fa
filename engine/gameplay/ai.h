#pragma once
// The engine's robot AI frame: the per-object AI record, the state
// transitions by awareness, the visibility test, the frame of one robot
// with its mode handlers and firing, the awareness events that spread the
// player's noise through the segments, and the joint animation by state.
#include <cstdint>

#include "engine/base/vecmat.h"
#include "engine/data/tabletypes.h"
#include "engine/world/object.h"

// Modes of ai_local.mode.
constexpr uint8_t AIM_STILL = 0;
constexpr uint8_t AIM_WANDER = 1;
constexpr uint8_t AIM_FOLLOW_PATH = 2;
constexpr uint8_t AIM_CHASE_OBJECT = 3;
constexpr uint8_t AIM_RUN_FROM_OBJECT = 4;
constexpr uint8_t AIM_HIDE = 5;
constexpr uint8_t AIM_FOLLOW_PATH_2 = 6;
constexpr uint8_t AIM_OPEN_DOOR = 7;

// Awareness kinds.
constexpr int AIE_NONE = 0;
constexpr int AIE_FIRE = 1; // a robot fired nearby
constexpr int AIE_HITT = 2; // the player or his shot hit a wall
constexpr int AIE_COLL = 3; // the player and a robot touched
constexpr int AIE_HURT = 4; // the player's shot hit a robot
constexpr int AIE_MAX = 4;

constexpr int ROBOT_BRAIN = 7;
constexpr int AWARENESS_EVENTS_MAX = 64;
constexpr int MAX_AI_CLOAK_INFO = 8;

// The per-object record of the robot AI (184 bytes in the engine's saves).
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

struct cloak_memory {
    fix last_time;
    fix_vector last_position;
};

struct awareness_event {
    int16_t segnum;
    int16_t type;
    fix_vector pos;
};

extern ai_local Ai_local_info[MAX_OBJECTS];
extern fix_vector Believed_player_pos;
extern cloak_memory Ai_cloak_info[MAX_AI_CLOAK_INFO];
extern int Overall_agitation;
extern int ai_evaded;
extern int Robot_firing_enabled;
extern const uint8_t Ai_transition_table[AIE_MAX][AIS_MAX - 1][AIS_MAX - 1];
extern const char behavior_text[6][9];
extern const char mode_text[8][9];
extern const char state_text[8][5];

extern int Num_awareness_events;
extern uint8_t New_awareness[];

// Animation state of the joint lists for each AI state, and the rates.
extern const uint8_t Tobe_to_vask_xlate[AIS_MAX];

// The robot-type row of a robot object.
robot_info *ai_robot_info(const object *obj);

void do_ai_frame(object *obj);
int ai_behavior_to_mode(int behavior);
int player_is_visible_from_object(object *obj, fix_vector *pos, fix view_cone, fix_vector *player_dir);
void do_ai_robot_hit(object *obj, int type);

// Awareness events.
void create_awareness_event(object *obj, int type);
void do_ai_frame_all(void);
void ai_do_cloak_stuff(void);

// Animation.
int do_silly_animation(object *obj);
void ai_frame_animation(object *obj);
void mprintf_animation_info(object *obj);

// Firing.
void ai_fire_laser_at_player(object *obj, fix_vector *fire_point);
void do_ai_robot_hit_attack(object *robot, object *player, fix_vector *collision_point);
void set_next_fire_time(ai_local *ailp, robot_info *robptr);
int maybe_ai_do_actual_firing_stuff(object *obj, ai_static *aip);
void ai_multi_send_robot_position(int objnum, int force);
