// Stand-in for the footstep and movie modules; they replace them.
#include "engine/sound/sound_standin.h"

#include "engine/base/calltrace.h"

void zolfoot_frame(void) { call_trace("zolfoot_frame"); }

void zol_miss_sound_creature(object *, int weapon) { call_tracef("zol_miss_sound_creature", "%d", weapon); }
void zolfoot_creature(object *creature) { call_tracef("zolfoot_creature", "%d", call_trace_obj(creature)); }
void zolmovie_end_credits(void) { call_trace("zolmovie_end_credits"); }
