#pragma once
// The engine's weapon objects: making a shot at a gun point with its speed,
// orientation, sound and muzzle flash; the per-step life of a shot (end of
// life, stopped shots, homing, speed limit); the choice and keeping of
// homing targets; the player's primary and secondary firing with its fire
// rate, energy and rounds; smart missiles that split into homing children;
// whether two objects are related (a shot and its firer) so that they do
// not collide; and the line of sight between two objects.
#include <cstdint>

#include "engine/base/vecmat.h"

struct object;

// Weapon types with rules of their own.
constexpr int WEAPON_CONCUSSION = 8;
constexpr int WEAPON_FLARE = 9;
constexpr int WEAPON_QUAD_LASER = 10;
constexpr int WEAPON_VULCAN = 11;
constexpr int WEAPON_SPREADFIRE = 12;
constexpr int WEAPON_PLASMA = 13;
constexpr int WEAPON_FUSION = 14;
constexpr int WEAPON_HOMING = 15;
constexpr int WEAPON_PROXIMITY = 16;
constexpr int WEAPON_SMART = 17;
constexpr int WEAPON_MEGA = 18;
constexpr int WEAPON_PLAYER_SMART_CHILD = 19;
constexpr int WEAPON_SPREADFIRE_SHOT = 20;
constexpr int WEAPON_ROBOT_SMART_CHILD = 29;

// Render types of a weapon row.
constexpr uint8_t WEAPON_RENDER_LASER = 0;
constexpr uint8_t WEAPON_RENDER_BLOB = 1;
constexpr uint8_t WEAPON_RENDER_POLYMODEL = 2;
constexpr uint8_t WEAPON_RENDER_VCLIP = 3;
constexpr uint8_t WEAPON_RENDER_NONE = 255;

// The weapon-table rows of the primary and secondary weapon slots.
extern const uint8_t Primary_weapon_to_weapon_info[5];
extern const uint8_t Secondary_weapon_to_weapon_info[5];

// Fire times and counts of the player's weapons.
extern fix Next_laser_fire_time;
extern fix Last_laser_fired_time;
extern fix Next_missile_fire_time;
extern fix Next_flare_fire_time;
extern int Global_laser_firing_count, Global_missile_firing_count;
// The fire gates: the weapon may fire now (a fire time far ahead is stale,
// left from another level); the flare's gate takes the flare when open.
int allowed_to_fire_laser(void);
int allowed_to_fire_missile(void);
int allowed_to_fire_flare(void);
extern int Spreadfire_toggle;
extern int Missile_gun;
extern fix Auto_fire_fusion_cannon_time, Fusion_charge, Fusion_next_sound_time;
// The rapid-fire cheat: CHEAT_ON_VALUE while on.
extern int Laser_rapid_fire;
// Extra distance a player's shot is moved out of the gun.
extern fix Laser_offset;
// The ring of muzzle flashes the lighting reads, and its next record; a
// flash with create_time 0 is free.
constexpr int MUZZLE_QUEUE_MAX = 8;
struct muzzle_info {
    fix create_time;
    int16_t segnum;
    fix_vector pos;
};
extern muzzle_info Muzzle_data[MUZZLE_QUEUE_MAX];
extern int Muzzle_queue_index;
// The player's shot fired this frame, -1 none (the creatures in front of
// the eye may dodge it).
extern int Player_fired_laser_this_frame;

// A new shot; its object number or -1.
int Laser_create_new(fix_vector *direction, fix_vector *position, int segnum, int parent, int weapon_type,
                     int with_sound);
// A shot at position when nothing lies between the parent and it.
int Laser_create_new_easy(fix_vector *direction, fix_vector *position, int parent, int weapon_type, int with_sound);
// A shot from a gun of the player's ship, spread along the right and up
// axes and moved back by delay of its flight.
void Laser_player_fire(object *obj, int weapon_type, int gun, int with_sound, int harmless);

// Fires the current primary weapon while its fire time allows; the shots
// fired. Sets Global_laser_firing_count to 0 except for a dead player.
int do_laser_firing_player(void);
// Fires the current secondary weapon once.
void do_missile_firing(void);
// A flare from the object.
void Flare_create(object *obj);

// Each step of a weapon object.
void Laser_do_weapon_sequence(object *obj);
// A blob shot's drawing.
void Laser_render(object *obj);

// 1 when the two objects must not collide: a shot and its parent (number
// and signature; a proximity bomb only in its first 2.0 s), or two shots
// of one parent unless one is a proximity bomb. Never for an item of the
// role-playing layer, or for a negative number.
int laser_are_related(int o1, int o2);
// 1 when a cast from a's position to b's (radius 16, a ignored, flags
// trans_mode; 2 sees through transparent walls) hits nothing, 0 when it
// hits a wall (or anything else, with a debug break).
int object_to_object_visibility(object *a, object *b, int trans_mode);

// Homing targets: the best object to home on (-1 none).
int find_homing_object_complete(fix_vector *pos, object *tracker, int type1, int type2);

// The six children of a smart missile's explosion.
void create_smart_children(object *obj);
