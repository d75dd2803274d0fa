// Stand-in for the platform's audio mixer; the mixer module replaces it.
#include "platform/plat.h"

void plat_audio_flush(void) {}

void plat_audio_set_muted(int) {}
