// Stand-in for the sound module; the sound effects, songs and music
// modules replace it.
#include "engine/sound/sound_standin.h"

#include "engine/base/calltrace.h"
#include "engine/base/zolfile.h"
#include "engine/base/zollog.h"

int digi_driver_board;
int digi_driver_port;
int digi_driver_irq;
int digi_driver_dma;
int digi_midi_type;
int digi_midi_port;
int digi_volume;
int digi_midi_volume;
int digi_sample_rate = 11025;

void digi_set_volume(int effects, int music)
{
    digi_volume = effects;
    digi_midi_volume = music;
}

int digi_timer_rate = 9943;

int digi_init(void)
{
    call_trace("digi_init");
    return 0;
}

void songs_play_song(int song, int loop) { call_tracef("songs_play_song", "%d %d", song, loop); }
void digi_sync_sounds(void) { call_trace("digi_sync_sounds"); }
void digi_stop_all(void) { call_trace("digi_stop_all"); }
void digi_init_sounds(void) { call_trace("digi_init_sounds"); }

void digi_play_sample_3d(int sound, int angle, int volume, int once)
{
    call_tracef("digi_play_sample_3d", "%d %d %d %d", sound, angle, volume, once);
}

int digi_play_sample(int sound, fix volume)
{
    call_tracef("digi_play_sample", "%d %d", sound, volume);
    return -1;
}

int digi_link_sound_to_pos(int sound, int16_t segnum, int16_t sidenum, const fix_vector *, int forever, fix max_volume)
{
    call_tracef("digi_link_sound_to_pos", "%d %d %d %d %d", sound, segnum, sidenum, forever, max_volume);
    return -1;
}

int digi_link_sound_to_object(int sound, int16_t objnum, int forever, fix max_volume)
{
    call_tracef("digi_link_sound_to_object", "%d %d %d %d", sound, objnum, forever, max_volume);
    return -1;
}

int digi_link_sound_to_object2(int sound, int16_t objnum, int forever, fix max_volume, fix max_distance)
{
    call_tracef("digi_link_sound_to_object2", "%d %d %d %d %d", sound, objnum, forever, max_volume, max_distance);
    return -1;
}

void digi_kill_sound_linked_to_object(int objnum) { call_tracef("digi_kill_sound_linked_to_object", "%d", objnum); }

int digi_play_sample_once(int sound, fix volume)
{
    call_tracef("digi_play_sample_once", "%d %d", sound, volume);
    return -1;
}

void digi_kill_sound_linked_to_segment(int segnum, int sidenum, int sound)
{
    call_tracef("digi_kill_sound_linked_to_segment", "%d %d %d", segnum, sidenum, sound);
}

void zolmusic_init(void) { call_trace("zolmusic_init"); }
void zolmusic_frame(void) { call_trace("zolmusic_frame"); }
void zolmusic_level_start(int level_index) { call_tracef("zolmusic_level_start", "%d", level_index); }
void zolfoot_frame(void) { call_trace("zolfoot_frame"); }

int zolmusic_render_wav(const char *track, const char *path, int)
{
    zollog_event("MUSIC: cannot write track %s to %s: there is no music module yet", track, path);
    return 1;
}

void digi_set_digi_volume(int volume)
{
    digi_volume = volume;
}

void digi_set_midi_volume(int volume)
{
    digi_midi_volume = volume;
}

int digi_max_channels = 16;

void digi_set_max_channels(int n)
{
    digi_max_channels = n < 1 ? 1 : n > 16 ? 16 : n;
}

void digi_play_midi_song(const char *, const char *, const char *, int) {}
song_info Songs[MAX_SONGS];

void digi_pause_all(void) { call_trace("digi_pause_all"); }
void digi_resume_all(void) { call_trace("digi_resume_all"); }
void digi_reset(void) { call_trace("digi_reset"); }
void zol_miss_sound_creature(object *, int weapon) { call_tracef("zol_miss_sound_creature", "%d", weapon); }
void zolmusic_stop(void) { call_trace("zolmusic_stop"); }
void zolmusic_play(int track, int loops, int volume) { call_tracef("zolmusic_play", "%d %d %d", track, loops, volume); }

int digi_link_sound_to_pos2(int sound, int16_t segnum, int16_t, const fix_vector *, int forever, fix max_volume,
                            fix range)
{
    call_tracef("digi_link_sound_to_pos2", "%d %d %d %d %d", sound, segnum, forever, max_volume, range);
    return -1;
}

void zolfoot_creature(object *creature) { call_tracef("zolfoot_creature", "%d", call_trace_obj(creature)); }
void zolmovie_end_credits(void) { call_trace("zolmovie_end_credits"); }
