#pragma once
// Sound effects: the game's sound numbers played as mixer voices on up to 16
// channels reused in rotation, centred or placed in the world with a volume
// that falls with the path distance through the segments and a pan from the
// listener's right ear; 16 sound objects that loop while tied to an object
// or a segment side, updated once a game step; the effects and music
// volumes, pause nesting, start-up and close; the sound numbers the rules
// play. The play folders, the interface and the game call it directly.
// Main thread only.
#include <cstdint>

#include "engine/base/vecmat.h"

struct object;

// The engine configuration file's device words; digi_init sets board and
// midi type itself (1 while the device is open and music is allowed).
extern int digi_driver_board;
extern int digi_driver_port;
extern int digi_driver_irq;
extern int digi_driver_dma;
extern int digi_midi_type;
extern int digi_midi_port;
// Effects volume 0..32768 (a multiplier), music 0..127.
extern int digi_volume;
extern int digi_midi_volume;
// Channels in use, 1..16.
extern int digi_max_channels;
// Rate of the 8-bit sound data in Hz.
extern int digi_sample_rate;
// The timer rate the start-up gives the timer and the joystick.
extern int digi_timer_rate;
extern int Digi_initialized;
extern int sound_paused;
// Placed one-shot sounds take their computed volume (cleared: every one at
// the same level, as the release played them).
extern int Zol_fix_3d_volume;

constexpr int DIGI_MAX_CHANNELS = 16;
constexpr int MAX_SOUND_OBJECTS = 16;

// Sound object flags.
constexpr uint8_t SOF_USED = 1;
constexpr uint8_t SOF_PLAYING = 2;
constexpr uint8_t SOF_LINK_TO_OBJ = 4;
constexpr uint8_t SOF_LINK_TO_POS = 8;
constexpr uint8_t SOF_PLAY_FOREVER = 16;

struct sound_object {
    int16_t signature;
    uint8_t flags;
    fix max_volume;
    fix max_distance;
    int32_t volume; // at the last update, 0 inaudible
    int32_t pan;    // 0..65536
    int32_t handle; // the mixer's while playing
    int16_t soundnum;
    int16_t segnum_or_objnum;
    int16_t sidenum;
    int32_t obj_signature;
    fix_vector position;
};
extern sound_object SoundObjects[MAX_SOUND_OBJECTS];

// Opens the device and sets up the channels: always 0 (without a device it
// prints "SOUND: the audio device did not open." and every call is a no-op).
int digi_init(void);
// Initialised: clears the channels and closes; else opens.
void digi_reset(void);
// Level start: clears the channels and the sound objects.
void digi_init_sounds(void);
// The file index of a sound number, -1 when it has none.
int digi_xlat_sound(int sound);

// The sound once, centred, at max_volume (fix) x the effects volume; the handle or -1.
int digi_play_sample(int sound, fix max_volume);
// The same after ramping out the voice that plays the same file.
int digi_play_sample_once(int sound, fix max_volume);
// Once at a pan (0..65535) and volume (fix; below 10 nothing).
void digi_play_sample_3d(int sound, int pan, int volume, int no_dups);
// Once, placed at the object when one is given (-1 when inaudible).
int digi_play_sample_handle(int sound, fix max_volume, const object *obj, fix max_distance);
int digi_handle_playing(int handle);
void digi_stop_handle(int handle);

// Placed sounds: once (-1) or forever (a sound object; its signature or -1).
int digi_link_sound_to_object(int sound, int16_t objnum, int forever, fix max_volume);
int digi_link_sound_to_object2(int sound, int16_t objnum, int forever, fix max_volume, fix max_distance);
int digi_link_sound_to_pos(int sound, int16_t segnum, int16_t sidenum, const fix_vector *pos, int forever,
                           fix max_volume);
int digi_link_sound_to_pos2(int sound, int16_t segnum, int16_t sidenum, const fix_vector *pos, int forever,
                            fix max_volume, fix max_distance);
void digi_kill_sound_linked_to_segment(int segnum, int sidenum, int sound);
void digi_kill_sound_linked_to_object(int objnum);
// Once a game step: the sound objects follow the listener and their sources.
void digi_sync_sounds(void);

void digi_pause_all(void);
void digi_resume_all(void);
// Stops the music and every sound object.
void digi_stop_all(void);

void digi_set_max_channels(int n);
// Effects 0..32767 (mapped to 0..32768), and back to the configured one.
void digi_set_digi_volume(int volume);
void digi_restore_digi_volume(void);
// Music 0..127.
void digi_set_midi_volume(int volume);
void digi_set_volume(int effects, int music);
// Notes the song's names and stops the music: the game's music comes from
// the level's segment commands.
void digi_play_midi_song(const char *song, const char *melodic_bank, const char *drum_bank, int loop);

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
