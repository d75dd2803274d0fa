#pragma once
// What a contact does. The physics reports an object touching another
// object or a wall; the role-playing layer decides object contacts while
// its objects run, the engine's pair handlers otherwise. Wall contacts
// always run the engine's wall rules (bonks, weapon impacts, lava,
// destroyable overlays, robots opening doors), then the role-playing wall
// triggers. Also the damage functions of the engine's object kinds, the
// momentum exchange of two physics objects and a dead player's drops.
//
// The pair table of the kinds that collide is the world's
// (engine/world/contact.h); the physics reaches these handlers through the
// contact hooks that collide_bind_contacts hands in at start.
#include <cstdint>

#include "engine/base/vecmat.h"
#include "engine/world/contact.h"
#include "engine/world/object.h"

struct segment;

// Game time of the last hiss of a volatile wall.
extern fix Last_volatile_scrape_sound_time;


// Hands the world's physics and vector cast this layer's contacts (the
// handlers below, the weapons stuck in walls, the relations of shots and
// the AI's retry count).
void collide_bind_contacts(void);

// A moving object a touched b at point.
void collide_two_objects(object *a, object *b, fix_vector *point);
// obj hit the side with the speed into the wall. An object of no type, or
// of a type without wall rules, ends the program.
void collide_object_with_wall(object *obj, fix hitspeed, int16_t segnum, int16_t side, fix_vector *point);
// obj slides along the side.
void scrape_object_on_wall(object *obj, int16_t segnum, int16_t side, fix_vector *point);
// 1 when the point destroyed the side's destroyable overlay.
int check_effect_blowup(segment *seg, int side, fix_vector *point);

// Damage. apply_damage_to_robot and apply_damage_to_clutter return 1 when
// the object died of it.
void apply_damage_to_player(object *player, object *killer, fix damage);
int apply_damage_to_robot(object *robot, fix damage, int killer_objnum);
void apply_damage_to_controlcen(object *controlcen, fix damage, int16_t who);
int apply_damage_to_clutter(object *clutter, fix damage);
void apply_force_damage(object *obj, fix force, object *other);

// Pushes: the momentum exchange of two objects and its halves.
void bump_one_object(object *obj, fix_vector *direction, fix force);
void bump_two_objects(object *a, object *b, int damage_flag);
void bump_this_object(object *obj, object *other, fix_vector *force, int damage_flag);

// The pair handlers, each with its objects in the order its name gives.
void collide_robot_and_robot(object *a, object *b);
void collide_robot_and_player(object *robot, object *player, fix_vector *point);
void collide_robot_and_weapon(object *robot, object *weapon, fix_vector *point);
void collide_robot_and_controlcen(object *robot, object *controlcen, fix_vector *point);
void collide_hostage_and_player(object *hostage, object *player);
void collide_player_and_player(object *a, object *b, fix_vector *point);
void collide_player_and_weapon(object *player, object *weapon, fix_vector *point);
void collide_player_and_powerup(object *player, object *powerup, fix_vector *point);
void collide_player_and_controlcen(object *player, object *controlcen, fix_vector *point);
void collide_player_and_clutter(object *player, object *clutter, fix_vector *point);
void collide_weapon_and_weapon(object *a, object *b, fix_vector *point);
void collide_weapon_and_debris(object *weapon, object *debris, fix_vector *point);
void collide_weapon_and_controlcen(object *weapon, object *controlcen, fix_vector *point);
void collide_weapon_and_clutter(object *weapon, object *clutter, fix_vector *point);
void collide_player_and_nasty_robot(object *player, object *robot, fix_vector *point);
void collide_player_and_materialization_center(object *player);
void collide_robot_and_materialization_center(object *robot);
void collide_robot_and_wall(object *robot, fix hitspeed, int16_t segnum, int16_t side, fix_vector *point);
void collide_player_and_wall(object *player, fix hitspeed, int16_t segnum, int16_t side, fix_vector *point);
void collide_weapon_and_wall(object *weapon, fix hitspeed, int16_t segnum, int16_t side, fix_vector *point);
void collide_debris_and_wall(object *debris);
// The weapon is flagged should-be-dead when its kind dies on this hit.
void maybe_kill_weapon(object *weapon, object *other);
// 1 for a weapon with a damage radius: it explodes when close enough.
int maybe_detonate_weapon(object *weapon, object *other, fix_vector *point);

// A dead player's belongings dropped as powerups.
void drop_player_eggs(object *player);
int maybe_drop_primary_weapon_egg(object *player, int weapon_flag, int powerup_num);
void maybe_drop_secondary_weapon_egg(object *player, int weapon_flag, int powerup_num, int count);
// The reactor destroyed on another player's word.
void net_destroy_controlcen(object *controlcen);
