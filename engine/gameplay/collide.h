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

// Pushes: the momentum exchange of two objects and its halves.
void bump_two_objects(object *a, object *b, int damage_flag);
void bump_this_object(object *obj, object *other, fix_vector *force, int damage_flag);

// The pair handlers, each with its objects in the order its name gives.
void collide_robot_and_weapon(object *robot, object *weapon, fix_vector *point);
void collide_player_and_powerup(object *player, object *powerup, fix_vector *point);
void collide_weapon_and_weapon(object *a, object *b, fix_vector *point);
void collide_weapon_and_clutter(object *weapon, object *clutter, fix_vector *point);
void collide_player_and_nasty_robot(object *player, object *robot, fix_vector *point);
void collide_player_and_materialization_center(object *player);
void collide_robot_and_materialization_center(object *robot);
// The weapon is flagged should-be-dead when its kind dies on this hit.
void maybe_kill_weapon(object *weapon, object *other);

// A dead player's belongings dropped as powerups.
void drop_player_eggs(object *player);
// The reactor destroyed on another player's word.
void net_destroy_controlcen(object *controlcen);
