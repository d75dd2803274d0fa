// Stand-in for the spell module; the spell tables and missiles, the effect
// bits and the hold and sleep effects replace it.
#include "engine/spells/spells_standin.h"

#include <cstdarg>
#include <cstdint>
#include <cstdio>

#include "engine/base/calltrace.h"
#include "engine/base/strutil.h"

void zol_spell_rest_shuffle(void) {}
void zol_spell_test_switch(int which, int value) { call_tracef("zol_spell_test_switch", "%d %d", which, value); }

void zol_caster_release(object *creature, fix distance, int sees)
{
    call_tracef("zol_caster_release", "%d %.1f %d", call_trace_obj(creature), distance / 65536.0, sees);
}
int zol_spell_creature_self(object *creature, int spell, int level)
{
    call_tracef("zol_spell_creature_self", "%d %d %d", call_trace_obj(creature), spell, level);
    return 1;
}
void zol_spell_creature_frame(object *, fix, int) {}
