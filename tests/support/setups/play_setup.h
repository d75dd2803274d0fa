#pragma once
// Set-up of the engine gameplay for tests and the play probe: the globals
// of the world, the tables the gameplay reads and the stand-ins' records
// put back to a known state; objects made in place; one simulation step in
// the frame loop's order; and the sounds the stand-in recorded.
#include <cstdint>
#include <string>
#include <vector>

#include "engine/base/vecmat.h"

struct object;
struct lw_level;

// Every global the gameplay reads back to its start: no level, no doors,
// no stuck objects, empty tables, the engine's own object rules, a fixed
// step of 1092 units, the message window emptied. With record_calls the
// calls the stand-ins report are recorded from here on (the record starts
// empty); without, nothing is recorded (benchmarks).
void play_reset(int record_calls = 1);
// play_reset, then the level loaded through the level reader (0 on success).
int play_load(const lw_level &level, int record_calls = 1);

// An object made with obj_create; physics objects get mass 1.0.
object *play_object(uint8_t type, uint8_t id, int segnum, fix_vector pos, fix size, uint8_t ctype, uint8_t mtype,
                    uint8_t rtype);
// The local player's object, bound to the player record with 100.0 shields.
object *play_player(int segnum, fix_vector pos, fix size = 3 * 0x10000);
// A weapon in flight with its parent (-1 none) and velocity.
object *play_weapon(uint8_t id, int segnum, fix_vector pos, fix_vector velocity, int parent);

// Wall animation clip: frames textures first_texture.., 1.0 s, no sounds.
void play_wall_anim(int clip, int frames, int first_texture);
// The live objects of a type (and id, unless -1).
int play_count(uint8_t type, int id = -1);

// One simulation step of FrameTime as the frame loop runs it for the
// gameplay: stuck objects, exploding walls, doors, triggers, then every
// live object's step (object_move_one: life, control, movement and the
// triggers of the sides the player crossed), whatever the object layer's
// switch, and the stations.
void play_step(void);

// Empties the record of calls.
void play_reset_calls(void);
// The recorded calls of a stand-in: the details given with each (empty
// while nothing is recorded).
std::vector<std::string> play_calls(const char *name);
// How often the sound played (at a point, on an object or as a sample),
// and the volume it played at the last time (-1: never).
int play_sound_count(int sound);
fix play_sound_volume(int sound);

// A level of a data folder loaded as the game loads it: the data folder
// made the only search folder, the tables (the common ones and the
// level's), the level file, its textures and models, then the walls,
// reactor and makers set up; object 0 is the console object with full
// shields, the object layer on and the player flying (not walking).
// 0 on success.
int play_load_data_level(const char *data_dir, const char *level);

// Units as fix.
inline fix_vector play_v(double x, double y, double z)
{
    auto f = [](double a) { return (fix)(a * 65536.0 + (a < 0 ? -0.5 : 0.5)); };
    return fix_vector{f(x), f(y), f(z)};
}
