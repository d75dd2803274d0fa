// Stand-in for the movie module; it replaces it.
#include "engine/sound/sound_standin.h"

#include "engine/base/calltrace.h"

void zolmovie_end_credits(void) { call_trace("zolmovie_end_credits"); }
int zolmovie_title(void)
{
    call_trace("zolmovie_title");
    return 0;
}
