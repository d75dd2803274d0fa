// Stand-in for the behaviour layer; the dragon, the creature AI, the
// role-playing triggers and traps and the warps replace it.
#include "engine/behaviour/behaviour_standin.h"

#include "engine/base/calltrace.h"
#include "engine/base/strutil.h"
#include "engine/mem/mem.h"
#include "engine/base/timer.h"

