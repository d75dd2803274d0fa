// Stand-in for the texture workers (replaced by their module): they never
// start, so high-detail textures stay off.
#include "platform/gputex.h"

int gputex_start(void)
{
    return -1;
}

void gputex_stop(void)
{
}
