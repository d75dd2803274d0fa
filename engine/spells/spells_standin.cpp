// Stand-in for the spell module; the spell tables and missiles, the effect
// bits and the hold and sleep effects replace it.
#include "engine/spells/spells_standin.h"

#include "engine/base/calltrace.h"

void zol_spell_table_read(void) {}

void zol_spell_volley_flush(void) { call_trace("zol_spell_volley_flush"); }
int zol_sleep_view_on(void) { return 0; }
void zol_sleep_view_draw(void) {}
void zol_spell_view_confusion(fix_matrix *) {}
float zol_hold_view_amount(void) { return 0.0f; }
int zol_spell_hammer_object(const object *) { return 0; }
