// Stand-in for the spell module; the spell tables and missiles, the effect
// bits and the hold and sleep effects replace it.
#include "engine/spells/spells_standin.h"

#include <cstdarg>
#include <cstdint>
#include <cstdio>

#include "engine/base/calltrace.h"
#include "engine/base/strutil.h"

int zol_sleep_view_on(void) { return 0; }
void zol_sleep_view_draw(void) {}
void zol_spell_view_confusion(fix_matrix *) {}
float zol_hold_view_amount(void) { return 0.0f; }

void zol_sleep_player_hurt(object *) {}

int zol_spell_peace(int, object *) { return 0; }

int zol_hold_blocks_player(void) { return 0; }

int zol_hold_refuse(void) { return 0; }
void zol_fear_view_end(void) { call_trace("zol_fear_view_end"); }
int zol_hold_refuse_item(int, int) { return 0; }
void zol_hold_free_player(void) {}
void zol_spell_rest_shuffle(void) {}
void zol_spell_test_switch(int which, int value) { call_tracef("zol_spell_test_switch", "%d %d", which, value); }

int Spell_stopped_answer;
int zol_spell_stopped_by_fx(int, uint32_t) { return Spell_stopped_answer; }
int zol_hold_fix_on(void) { return 1; }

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
void zol_fireball_blind_deaf(object *obj, fix distance)
{
    call_tracef("zol_fireball_blind_deaf", "%d %.1f", call_trace_obj(obj), distance / 65536.0);
}
void zol_fear_view_start(void) { call_trace("zol_fear_view_start"); }
