#pragma once
// The song table of ZOL.SNG. The game's music comes from the level's
// segment commands, so starting a song only makes sure the table is loaded.
#include <cstdint>

constexpr int MAX_SONGS = 27;

struct song_info {
    char filename[16]; // "CD track %d"
    int16_t track;
    int32_t value;
};
extern song_info Songs[MAX_SONGS];
// Songs loaded; 0 not yet (a missing or empty file counts as 1, an empty row).
extern int Songs_initialized;

// Loads ZOL.SNG once: each line (cut at 80 characters) not beginning with
// ';' that reads as "%d %u" is a song, 27 at most.
void songs_init(void);
// Loads the table when it is not loaded; plays nothing.
void songs_play_song(int song, int loop);
