// Stand-in for the music, song, footstep and movie modules; they replace it.
#include "engine/sound/sound_standin.h"

#include "engine/base/calltrace.h"

void songs_play_song(int song, int loop) { call_tracef("songs_play_song", "%d %d", song, loop); }
void zolmusic_init(void) { call_trace("zolmusic_init"); }
void zolmusic_frame(void) { call_trace("zolmusic_frame"); }
void zolmusic_level_start(int level_index) { call_tracef("zolmusic_level_start", "%d", level_index); }
void zolmusic_flush(void) { call_trace("zolmusic_flush"); }
void zolmusic_set_volume_level(int level) { call_tracef("zolmusic_set_volume_level", "%d", level); }
void zolfoot_frame(void) { call_trace("zolfoot_frame"); }

song_info Songs[MAX_SONGS];

void zol_miss_sound_creature(object *, int weapon) { call_tracef("zol_miss_sound_creature", "%d", weapon); }
void zolmusic_stop(void) { call_trace("zolmusic_stop"); }
void zolmusic_play(int track, int loops, int volume) { call_tracef("zolmusic_play", "%d %d %d", track, loops, volume); }
void zolfoot_creature(object *creature) { call_tracef("zolfoot_creature", "%d", call_trace_obj(creature)); }
void zolmovie_end_credits(void) { call_trace("zolmovie_end_credits"); }
