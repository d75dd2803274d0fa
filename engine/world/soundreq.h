#pragma once
// Sound requests of the world and the play folders: the sound module sits
// on top and hands its entry points in at start (game_set_hooks); until
// then (and in programs without it) every request does nothing and plays
// nothing. The sound numbers the engine's rules use live here too.
#include <cstdint>

#include "engine/base/vecmat.h"

struct object;

struct sound_requests {
    int (*play_sample)(int sound, fix max_volume);
    int (*play_sample_once)(int sound, fix max_volume);
    int (*link_to_object)(int sound, int16_t objnum, int forever, fix max_volume);
    int (*link_to_object2)(int sound, int16_t objnum, int forever, fix max_volume, fix max_distance);
    int (*link_to_pos)(int sound, int16_t segnum, int16_t sidenum, const fix_vector *pos, int forever,
                       fix max_volume);
    int (*link_to_pos2)(int sound, int16_t segnum, int16_t sidenum, const fix_vector *pos, int forever,
                        fix max_volume, fix max_distance);
    void (*kill_linked_to_object)(int objnum);
    void (*kill_linked_to_segment)(int segnum, int sidenum, int sound);
    void (*stop_all)(void);
    int (*music_play)(int track, int loops, int percent);
    void (*music_stop)(void);
    void (*foot_creature)(object *creature);
    void (*miss_creature)(object *creature, int weapon);
    int (*end_credits)(void);
    int (*miss_ready)(void);
    int (*miss_player)(const char *reason, int weapon);
    void (*miss_player_stop)(const char *reason);
    void (*set_effects_volume)(int volume);
    void (*restore_effects_volume)(void);
};
extern sound_requests Sound_req;

// The sound once, centred (-1 or a mixer handle).
int snd_play_sample(int sound, fix max_volume);
// The same, cutting the voice that plays the same sound first.
int snd_play_sample_once(int sound, fix max_volume);
// A sound at an object (forever: a linked sound whose signature is returned).
int snd_link_to_object(int sound, int16_t objnum, int forever, fix max_volume);
int snd_link_to_object2(int sound, int16_t objnum, int forever, fix max_volume, fix max_distance);
// A sound at a point of a segment side.
int snd_link_to_pos(int sound, int16_t segnum, int16_t sidenum, const fix_vector *pos, int forever, fix max_volume);
int snd_link_to_pos2(int sound, int16_t segnum, int16_t sidenum, const fix_vector *pos, int forever,
                     fix max_volume, fix max_distance);
void snd_kill_linked_to_object(int objnum);
void snd_kill_linked_to_segment(int segnum, int sidenum, int sound);
// Stops the music and every linked sound.
void snd_stop_all(void);
// Queues a music track (loops, volume in percent): 0 queued, 1 refused.
int snd_music_play(int track, int loops, int percent);
// Stops the music track and the ambient loop.
void snd_music_stop(void);

// A creature's footstep on its walk frame.
void snd_foot_creature(object *creature);
// A creature's miss sound (weapon -1: natural attack).
void snd_miss_sound_creature(object *creature, int weapon);
// The credits movie at the end of the game; the front end's death-screen
// answer (0 without the movie player).
int snd_end_credits(void);

// The player's miss sounds: whether they are on, a whoosh of the weapon
// (1 when it started) and its end.
int snd_miss_sound_ready(void);
int snd_miss_sound_player(const char *reason, int weapon);
void snd_miss_sound_player_stop(const char *reason);

// The effects volume (0..0x7fff), and back to the configured one.
void snd_set_effects_volume(int volume);
void snd_restore_effects_volume(void);

// Sound numbers of the game's sound table used by the engine's rules.
constexpr int SOUND_WEAPON_HIT_BLASTABLE = 11;
constexpr int SOUND_ROBOT_HIT_PLAYER = 17;
constexpr int SOUND_ROBOT_HIT = 20;
constexpr int SOUND_VOLATILE_WALL_HIT = 21;
constexpr int SOUND_WEAPON_HIT_DOOR = 27;
constexpr int SOUND_CONTROL_CENTER_HIT = 30;
// A blasted wall, the reactor's end, the exit's explosions and the small
// ones on a dying object.
constexpr int SOUND_EXPLOSION = 31;
constexpr int SOUND_CONTROL_CENTER_WARNING_SIREN = 32;
constexpr int SOUND_MINE_BLEW_UP = 33;
constexpr int SOUND_REFUEL_STATION_GIVING_FUEL = 62;
constexpr int SOUND_PLAYER_HIT_WALL = 70;
constexpr int SOUND_PLAYER_GOT_HIT = 71;
constexpr int SOUND_COUNTDOWN_0_SECS = 100;
constexpr int SOUND_COUNTDOWN_13_SECS = 113;
constexpr int SOUND_COUNTDOWN_29_SECS = 114;
constexpr int SOUND_VOLATILE_WALL_HISS = 151;
constexpr int SOUND_CHEATER = 200;
constexpr int SOUND_DOOR_LOCKED = 2501;
constexpr int SOUND_DOOR_NOTICE = 3104;
