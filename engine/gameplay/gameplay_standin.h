#pragma once
// Stand-in for the engine gameplay modules not built yet (replaced by the
// explosions, weapons, powerups, morphing, robot AI, reactor, engine
// triggers, walls and doors, boss, hostages and stations modules): what the
// object step, the frame loop, the start path, the level sequence and the
// object drawing call of them.
// Each reports its call to the call record (engine/base/calltrace.h).
#include <cstdint>

#include "engine/base/vecmat.h"

struct object;
struct segment;

// ---- Explosions, debris and exploding walls ----
// Vclip numbers of the explosions the game flow makes.
constexpr int VCLIP_SMALL_EXPLOSION = 2;
constexpr int VCLIP_PLAYER_APPEARANCE = 61;
// A fireball object of the clip at the point, or null. Until the explosion
// module exists it is a plain explosion object living for the clip's play
// time, with nothing further.
object *object_create_explosion(int segnum, const fix_vector *pos, fix size, int vclip_type);
void do_explosion_sequence(object *obj);
void do_debris_frame(object *obj);
void explode_object(object *obj, fix delay_time);
void explode_badass_weapon(object *obj);
void explode_badass_player(object *obj);
void init_exploding_walls(void);
void do_exploding_wall_frame(void);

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

// ---- Morphing ----
void do_morph_frame(object *obj);
void init_morphs(void);

// ---- The engine's robot AI ----
void do_ai_frame(object *obj);
void do_ai_frame_all(void);
void init_ai_system(void);
void init_robots_for_level(void);
void ai_reset_all_paths(void);
void ai_init_boss_for_ship(void);
void do_lunacy_on(void);
void do_lunacy_off(void);
// A random direction of about unit length.
void make_random_vector(fix_vector *v);
// An awareness event of the kind at the object.
void create_awareness_event(object *obj, int kind);
extern int Robot_firing_enabled;
// The last path laid by the exit-path marker (-1 none).
extern int Last_level_path_created;
extern int Ugly_robot_cheat;

// ---- Reactor ----
// Seconds left of the countdown after the reactor was destroyed.
extern int Fuelcen_seconds_left;
void do_controlcen_frame(object *obj);
void do_controlcen_dead_frame(void);
void init_controlcen_for_level(void);

// ---- Engine triggers ----
void check_trigger(segment *seg, int side, int objnum);
// One step of the engine's triggers: nothing yet but the role-playing
// layer's trigger frame.
void triggers_frame_process(void);

// ---- Walls and doors ----
void wall_frame_process(void);
void remove_obsolete_stuck_objects(void);

// ---- Drawing by render type, and the boss's cloak ----
// An explosion: the frame of its clip by its remaining life (the explosions
// module replaces it).
void draw_fireball(object *obj);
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

// ---- Stations and robot makers ----
// The energy a station gives the player this step (none: 0).
fix fuelcen_give_fuel(segment *segp, fix maxamount);
void fuelcen_update_all(void);
void init_all_matcens(void);
void disable_matcens(void);

// ---- Hostages ----
void hostage_init(void);
