#pragma once
// Stand-in for the song, footstep and movie modules of the sound folder:
// the song table, footsteps, miss sounds and the end credits.
// The calls only report to the call record.

struct object;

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

// ---- What combat calls of the sounds ----
// A creature's miss sound at a quarter volume (weapon -1: natural attack).
void zol_miss_sound_creature(object *creature, int weapon);

// ---- What the creatures and scenery play ----
// A fighting creature's footsteps.
void zolfoot_creature(object *creature);
// The end credits after the end sequence.
void zolmovie_end_credits(void);
