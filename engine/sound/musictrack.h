#pragma once
// Track players: a music track or an ambient loop held whole in memory,
// decoded (ACM, or an Ogg Vorbis replacement track) into a ring of 4096
// stereo frames that the mixer pulls 512 frames at a time on the audio
// thread; the DISCO.JRG track table; and the -musicwav writer.
#include <cstdint>

struct acm_stream;
struct plat_vorbis;

constexpr int MUSIC_RING = 4096;
constexpr int DISCO_TRACKS = 40;

struct music_player {
    uint8_t *data; // the whole file, owned
    int32_t size;
    int32_t source_pos;
    acm_stream *acm;
    plat_vorbis *vorbis;
    int32_t samples; // sample values of one pass over all channels
    int32_t channels;
    int32_t rate;
    int32_t levels, rows;
    int32_t pass_frames;
    // Set by the main thread while the stream plays, read by the audio
    // thread at the end of a pass: atomic accesses (music_player_set_*).
    int32_t loops;        // further passes; -1 forever
    int32_t stop_request; // 1: end after this pass
    int32_t ended;
    int16_t ring[MUSIC_RING * 2];
    int32_t ring_read, ring_count;
    uint32_t frames_played;
    int32_t repeats, underruns, pull_calls;
};

struct disco_entry {
    char name[16];
    int32_t value;
};
extern disco_entry Disco[DISCO_TRACKS];
extern music_player Player, Amb_player;
// -safemusic 1, -nosafemusic 0, else -1 (the setting decides).
extern int Safe_override;
// The -musiclog trace on standard output.
extern int Music_log;

// Loads DISCO.JRG: 1, or 0 (logged) when it is missing or not 40 entries.
int zolmusic_load_disco(void);
// 1 when replacement Ogg tracks are chosen.
int zolmusic_safe_choice(void);
// Reads the replacement "<hd>/music/<base>.ogg" (upper-case, as written,
// lower-case base name): the bytes (d_free) and their size, or null.
uint8_t *zolmusic_find_ogg(const char *track, int32_t *size, char *path, int path_size);
// Clears the player and opens the track (replacement first when chosen).
int zolmusic_open_track(music_player *p, const char *track, int loops);
// Opens an ACM stream held in data (taken over by the player).
int zolmusic_open_acm_data(music_player *p, uint8_t *data, int32_t size, const char *name, int loops);
// The stop request while the player's stream plays.
void music_player_set_stop(music_player *p, int stop);
// Frees the player's decoder and data.
void zolmusic_close_player(music_player *p);
// The mixer's pull callback (user: a music_player).
int zolmusic_pull(void *user, int16_t *out, int frames);
// -musicwav: the track (a DISCO number or a file name) for `seconds` as a
// stereo WAV file at the track's rate. 0 on success, 1 on failure.
int zolmusic_render_wav(const char *track, const char *path, int seconds);
