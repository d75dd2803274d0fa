// Stand-in for the spell module; the spell tables and missiles, the effect
// bits and the hold and sleep effects replace it.
#include "engine/spells/spells_standin.h"

#include <cstdint>

#include "engine/base/calltrace.h"

void zol_spell_table_read(void) {}

void zol_spell_volley_flush(void) { call_trace("zol_spell_volley_flush"); }
int zol_sleep_view_on(void) { return 0; }
void zol_sleep_view_draw(void) {}
void zol_spell_view_confusion(fix_matrix *) {}
float zol_hold_view_amount(void) { return 0.0f; }
int zol_spell_hammer_object(const object *) { return 0; }

int zol_time_cmp(fix a, fix b)
{
    return (int32_t)((uint32_t)a - (uint32_t)b);
}

int Spell_insert_answer = 2;
int zol_spell_insert(int) { return Spell_insert_answer; }
int zol_spell_hammer_weapon(void) { return -1; }
void zol_spell_creature_event(object *, int) {}
void zol_spell_creature_restore(object *) {}
int zol_npc_row(const char *, zol_npc_stats *) { return 0; }
