#pragma once
// The fire of the world: fireball objects that show a clip and vanish when
// it ends; area explosions that hurt and push what they see; the two-stage
// death of an object (a first fireball, then the big one with debris, the
// dead model and the drops); debris; the objects an object drops (eggs);
// and exploding walls that burst in 32 fireballs over one second.
#include <cstdint>

#include "engine/base/vecmat.h"

struct object;
struct segment;

// Clips of the engine's explosions.
constexpr int VCLIP_SMALL_EXPLOSION = 2;
constexpr int VCLIP_PLAYER_HIT = 1;
constexpr int VCLIP_VOLATILE_WALL_HIT = 5;
constexpr int VCLIP_MORPHING_ROBOT = 10;
constexpr int VCLIP_POWERUP_DISAPPEARANCE = 62;
constexpr int VCLIP_PLAYER_APPEARANCE = 61;
// The id of a delay placeholder.
constexpr uint8_t FIREBALL_DELAY_ID = 255;
constexpr int MAX_EXPLODING_WALLS = 10;
// Life of a piece of debris.
constexpr fix DEBRIS_LIFE = 2 * 0x10000;

// A fireball of the clip and size at pos (null when no slot is free).
object *object_create_explosion(int16_t segnum, fix_vector *pos, fix size, int vclip_type);
object *object_create_muzzle_flash(int16_t segnum, fix_vector *pos, fix size, int vclip_type);
// The fireball and, with max_damage above 0, the area effect on the
// players, reactors and robots within max_distance that it sees. source
// may be null.
object *object_create_explosion_sub(object *source, int16_t segnum, fix_vector *pos, fix size, int vclip_type,
                                    fix max_damage, fix max_distance, fix max_force, int parent);
// The same, then the children of a smart weapon when source is given.
object *object_create_badass_explosion(object *source, int16_t segnum, fix_vector *pos, fix size, int vclip_type,
                                       fix max_damage, fix max_distance, fix max_force, int parent);
// The area explosion of a weapon type with a damage radius.
object *explode_badass_weapon(object *obj);
// The area explosion of a dying player.
object *explode_badass_player(object *obj);

// Starts an object's death, after delay or at once.
void explode_object(object *obj, fix delay_time);
// Each step of an explosion object: its end, the second stage of a dying
// object and the removal of the object it carries.
void do_explosion_sequence(object *obj);
void do_debris_frame(object *obj);
void draw_fireball(object *obj);
// The dying model and one piece of debris per sub-model.
void explode_model(object *obj);

// A robot of the type at pos with the identity orientation, its size its
// model's radius, AI control and physics (levelling), the type's model,
// mass, drag and strength; null when no slot is free.
object *create_robot_of_type(int segnum, fix_vector *pos, int robot_type);

// Drops: count objects of the type and id from obj; the last made, -1 none.
int call_object_create_egg(object *obj, int count, int type, int id);
// Thins out powerup drops the player does not need.
void maybe_replace_powerup_with_energy(object *obj);
// A segment max_depth sides away from obj's through sides a player can
// open; -1 none.
int pick_connected_segment(object *obj, int max_depth);
int choose_drop_segment(void);
int door_is_openable_by_player(segment *segp, int sidenum);

// The exploding walls.
void init_exploding_walls(void);
void explode_wall(int segnum, int sidenum);
void do_exploding_wall_frame(void);
