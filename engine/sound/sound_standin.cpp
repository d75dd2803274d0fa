// Stand-in for the song, footstep and movie modules; they replace it.
#include "engine/sound/sound_standin.h"

#include "engine/base/calltrace.h"

void songs_play_song(int song, int loop) { call_tracef("songs_play_song", "%d %d", song, loop); }
void zolfoot_frame(void) { call_trace("zolfoot_frame"); }

song_info Songs[MAX_SONGS];

void zol_miss_sound_creature(object *, int weapon) { call_tracef("zol_miss_sound_creature", "%d", weapon); }
void zolfoot_creature(object *creature) { call_tracef("zolfoot_creature", "%d", call_trace_obj(creature)); }
void zolmovie_end_credits(void) { call_trace("zolmovie_end_credits"); }
