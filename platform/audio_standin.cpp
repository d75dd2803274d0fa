// Stand-in for the platform's audio mixer; the mixer module replaces it.
#include "platform/plat.h"

void plat_audio_flush(void) {}
