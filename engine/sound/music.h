#pragma once
// Music and ambient loops by place: each level's commands in ZOL.WRP are
// tied to segments; walking into one queues a DISCO.JRG track or a WHAMMO
// ambient loop, flushes the queue or fades out what plays. One track and one
// loop play, each with a queue of 8; volumes move in steps of 0.1 s. Main
// thread only (the players decode on the audio thread).
#include <cstdint>

#include "engine/base/fix.h"

constexpr int MUSIC_QUEUE = 8;
constexpr int WHAMMO_ENTRIES = 74;
constexpr int MUSIC_SCRIPT = 16;

struct whammo_entry {
    int32_t offset, length;
};
struct music_script_entry {
    fix time;
    int32_t command, value;
};

extern int Music_ready, Playing, Cur_index, Cur_volume, Fade_target;
extern int Queue_index[MUSIC_QUEUE], Queue_loops[MUSIC_QUEUE], Queue_volume[MUSIC_QUEUE], Queue_count;
extern int Amb_ready;
extern int Volume_level;
extern int16_t Wrp_code[900], Wrp_amb_code[900];
extern music_script_entry Script[MUSIC_SCRIPT];
extern int Script_count;
extern whammo_entry Whammo[WHAMMO_ENTRIES];
// The level start runs the nearest music command; music and ambient lines
// keep separate tables (both cleared by -origmusic).
extern int Zol_fix_start_music, Zol_fix_wrp_sound;

void zolmusic_init(void);
void zolmusic_level_start(int level);
void zolmusic_frame(void);
// Queues a DISCO track: 0 queued, 1 refused.
int zolmusic_play(int track, int loops, int percent);
void zolmusic_fade(int percent);
void zolmusic_set_volume_level(int level);
void zolmusic_flush(void);
void zolmusic_stop(void);
int zolmusic_current(void);
void zolmusic_close(void);
// A segment command (music 100..198, ambient 200..298) as the level runs it.
void zolmusic_command(int code, int value, int segnum);
// Opens DISCO entry `track` in the music player and starts stream 0.
int zolmusic_start_track(int track, int loops, int volume);
