// Stand-in for the spell module; the spell tables and missiles, the effect
// bits and the hold and sleep effects replace it.
#include "engine/spells/spells_standin.h"

#include <cstdarg>
#include <cstdint>
#include <cstdio>

#include "engine/base/calltrace.h"
#include "engine/base/strutil.h"

void zol_spell_test_switch(int which, int value) { call_tracef("zol_spell_test_switch", "%d %d", which, value); }

