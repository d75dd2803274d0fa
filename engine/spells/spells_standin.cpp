// Stand-in for the spell module's table hook; the spell tables replace it.
#include "engine/spells/spells_standin.h"

void zol_spell_table_read(void) {}
