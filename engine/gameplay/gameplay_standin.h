#pragma once
// Stand-in for the engine gameplay modules not built yet (replaced by the
// weapons, powerups, lasers, morphing, robot AI, bosses and hostages
// modules): what the object step, the frame loop, the start path, the level
// sequence, the object drawing, walls, collisions, explosions, stations and
// the reactor call of them. Each reports its call to the call record
// (engine/base/calltrace.h).
#include <cstdint>

#include "engine/base/vecmat.h"
#include "engine/world/object.h"

struct segment;

// Vclip of the player's appearance at a level start.
constexpr int VCLIP_PLAYER_APPEARANCE = 61;

// ---- Weapons in flight, powerups and the player's firing ----
void Laser_do_weapon_sequence(object *obj);
void do_powerup_frame(object *obj);
extern int Laser_rapid_fire;
// The weapon-table rows of the primary and secondary weapon slots.
extern const uint8_t Primary_weapon_to_weapon_info[5];
extern const uint8_t Secondary_weapon_to_weapon_info[5];
// Fires the current primary weapon once; the shots fired. Sets
// Global_laser_firing_count to 0 except for a dead player.
int do_laser_firing_player(void);
// Fires the current secondary weapon once.
void do_missile_firing(void);
// A flare from the object.
void Flare_create(object *obj);
extern int Global_laser_firing_count, Global_missile_firing_count;
extern fix Next_missile_fire_time, Next_flare_fire_time;
extern fix Auto_fire_fusion_cannon_time, Fusion_charge, Fusion_next_sound_time;
// A shot of the weapon type from the position (-1: none made until the
// laser module exists), and the children of a smart weapon's explosion.
int Laser_create_new_easy(fix_vector *direction, fix_vector *position, int parent, int weapon_type, int make_sound);
void create_smart_children(object *obj);

// The powerup records (no table fills them), the pick-up of a powerup (0:
// not taken until the powerup rules exist) and the weapon test (bit 1: the
// player owns the weapon).
struct powerup_info {
    int32_t clip_id;
    int32_t hit_sound;
    fix size;
    fix light;
};
constexpr int MAX_POWERUP_TYPES = 29;
extern powerup_info Powerup_info[MAX_POWERUP_TYPES];
int do_powerup(object *powerup);
int player_has_weapon(int weapon_num, int secondary_flag);

// ---- Morphing ----
void do_morph_frame(object *obj);
void init_morphs(void);
void morph_start(object *obj);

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
// The last path laid by the exit-path marker (-1 none).
extern int Last_level_path_created;
extern int Ugly_robot_cheat;
extern int Ugly_robot_texture;

// ---- Bosses ----
extern int Boss_been_hit;
extern int Boss_hit_this_frame;
void start_boss_death_sequence(object *obj);

// ---- Drawing by render type, and the boss's cloak ----
// A shot drawn as a sprite (the lasers module replaces it; nothing yet).
void Laser_render(object *obj);
// A powerup's clip frame (the powerups module replaces it; nothing yet).
void draw_powerup(object *obj);
// A hostage as a rod (the hostages module replaces it; nothing yet).
void draw_hostage(object *obj);
// A growing robot (the morphing module replaces it; nothing yet).
void draw_morph_object(object *obj);
// The boss's current or last cloak period (the boss module replaces them).
extern fix Boss_cloak_start_time, Boss_cloak_end_time;

// ---- Hostages ----
void hostage_init(void);
void hostage_rescue(int slot);
