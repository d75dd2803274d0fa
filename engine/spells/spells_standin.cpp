// Stand-in for the spell module; the spell tables and missiles replace it.
#include "engine/spells/spells_standin.h"

#include "engine/base/calltrace.h"

void zol_spell_table_read(void) {}

void zol_spell_volley_flush(void) { call_trace("zol_spell_volley_flush"); }
