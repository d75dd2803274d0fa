#pragma once
// Stand-in for the music, song, footstep and movie modules of the sound
// folder: the start-up's and the game step's music calls,
// the song table, footsteps, miss sounds and the end credits.
// The calls only report to the call record.

struct object;

// Music and ambient sound: start, one step, a level's music.
void zolmusic_init(void);
void zolmusic_frame(void);
void zolmusic_level_start(int level_index);
// The playing track ends after its pass and the queue is emptied.
void zolmusic_flush(void);
// The music volume level 0..8.
void zolmusic_set_volume_level(int level);
// Footsteps of this step.
void zolfoot_frame(void);
// Plays a song of the song table.
void songs_play_song(int song, int loop);
// The song table.
constexpr int MAX_SONGS = 27;
struct song_info {
    char filename[24];
};
extern song_info Songs[MAX_SONGS];

// ---- What combat calls of the sounds and music ----
// A creature's miss sound at a quarter volume (weapon -1: natural attack).
void zol_miss_sound_creature(object *creature, int weapon);
// Stops the music track and the ambient loops.
void zolmusic_stop(void);
// Queues a music track: loops, volume in percent.
void zolmusic_play(int track, int loops, int volume);

// ---- What the creatures and scenery play ----
// A fighting creature's footsteps.
void zolfoot_creature(object *creature);
// The end credits after the end sequence.
void zolmovie_end_credits(void);
