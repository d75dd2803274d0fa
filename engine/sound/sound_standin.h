#pragma once
// Stand-in for the sound module (replaced by the sound effects, songs,
// music and ACM decoder modules): the device words and volumes that the
// engine configuration file reads and writes, the mixer's sample rate, the start-up's sound
// calls, and the world gameplay's sounds with the engine's sound numbers.
#include <cstdint>

#include "engine/base/vecmat.h"

extern int digi_driver_board;
extern int digi_driver_port;
extern int digi_driver_irq;
extern int digi_driver_dma;
extern int digi_midi_type;
extern int digi_midi_port;

// Last volumes set: effects 0..0x7FFF, music 0..127.
extern int digi_volume;
extern int digi_midi_volume;

// Sets the sound-effect and the music volume together. The mixer is not
// built yet: for now the values only stay in digi_volume and digi_midi_volume.
void digi_set_volume(int effects, int music);

extern int digi_sample_rate;

// ---- The sound calls of the game flow (replaced by the sound effects,
// songs, music and footsteps modules); none plays anything yet ----

// The timer rate that the start-up gives the timer and the joystick.
extern int digi_timer_rate;
// Opens the audio device and the sound system: nonzero when the device did
// not open. The mixer is not built: 0, with nothing opened.
int digi_init(void);
// Plays a song of the song table.
void songs_play_song(int song, int loop);
// Once per frame: linked sounds follow their objects and positions.
void digi_sync_sounds(void);
// Stops the music and every linked sound.
void digi_stop_all(void);
// Stops every sound and frees the linked records (level start).
void digi_init_sounds(void);
// A sound of the table at the volume, not positioned.
int digi_play_sample(int sound, fix volume);
// A sound at an angle and volume, looping (once 0) or once (the mixer
// replaces it; it reports its call).
void digi_play_sample_3d(int sound, int angle, int volume, int once);
// A sound at a point of a segment (forever: a linked record whose
// signature is returned, -1 when none).
int digi_link_sound_to_pos(int sound, int16_t segnum, int16_t sidenum, const fix_vector *pos, int forever,
                           fix max_volume);
// A sound following an object.
int digi_link_sound_to_object(int sound, int16_t objnum, int forever, fix max_volume);
// The same with its audible distance.
int digi_link_sound_to_object2(int sound, int16_t objnum, int forever, fix max_volume, fix max_distance);
// Stops and frees the sounds linked to the object.
void digi_kill_sound_linked_to_object(int objnum);
// Music and ambient sound: start, one step, a level's music.
void zolmusic_init(void);
void zolmusic_frame(void);
void zolmusic_level_start(int level_index);
// Footsteps of this step.
void zolfoot_frame(void);
// Writes a music track (number 0..39 or a file name) as a WAVE file: 0 on
// success, 1 on failure. The music module is not built: always 1, with a
// "MUSIC: " line in the log.
int zolmusic_render_wav(const char *track, const char *path, int passes);

// What the menus and the detail levels use of the sound module (the
// sound effects and songs replace these).
// Effects 0..0x7FFF and music 0..127; kept in digi_volume and digi_midi_volume.
void digi_set_digi_volume(int volume);
void digi_set_midi_volume(int volume);
// The number of effect channels, limited to 1..16.
extern int digi_max_channels;
void digi_set_max_channels(int n);
// With no song: stops the music (nothing yet).
void digi_play_midi_song(const char *filename, const char *melodic_bank, const char *drum_bank, int loop);
// The song table.
constexpr int MAX_SONGS = 27;
struct song_info {
    char filename[24];
};
extern song_info Songs[MAX_SONGS];

// ---- What the world gameplay plays besides (replaced by the sound
// effects module) ----

// A sample that never overlaps itself (also the menus' sliders).
int digi_play_sample_once(int sound, fix volume);
// Stops the sound linked to the side of the segment.
void digi_kill_sound_linked_to_segment(int segnum, int sidenum, int sound);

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

// ---- What the pause screen and the debug keys call (replaced by the sound
// effects module) ----
void digi_pause_all(void);
void digi_resume_all(void);
void digi_reset(void);

// ---- What combat calls of the sounds and music (replaced by the sound
// effects and the music module) ----
struct object;
// A creature's miss sound at a quarter volume (weapon -1: natural attack).
void zol_miss_sound_creature(object *creature, int weapon);
// Stops the music track and the ambient loops.
void zolmusic_stop(void);
// Queues a music track: loops, volume in percent.
void zolmusic_play(int track, int loops, int volume);

// ---- What the creatures and scenery play (replaced by the sound effects,
// the footsteps and the movie player); reported only ----
// A sound at a point with its audible distance (volume 0..1.0).
int digi_link_sound_to_pos2(int sound, int16_t segnum, int16_t sidenum, const fix_vector *pos, int forever,
                            fix max_volume, fix range);
// A fighting creature's footsteps.
void zolfoot_creature(object *creature);
// The end credits after the end sequence.
void zolmovie_end_credits(void);
