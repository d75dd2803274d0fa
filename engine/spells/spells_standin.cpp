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




int zol_caster_profile(const object *) { return Caster_answer.profile; }
void zol_sleep_player_hurt(object *) {}






int zol_spell_peace(int, object *) { return 0; }

int zol_hold_blocks_player(void) { return 0; }





int zol_hold_refuse(void) { return 0; }
void zol_fear_view_end(void) { call_trace("zol_fear_view_end"); }
int zol_hold_refuse_item(int, int) { return 0; }
void zol_hold_free_player(void) {}
void zol_spell_priest_check(void) { call_trace("zol_spell_priest_check"); }
void zol_spell_test_switch(int which, int value) { call_tracef("zol_spell_test_switch", "%d %d", which, value); }
void zol_caster_contingency_end(object *obj) { call_tracef("zol_caster_contingency_end", "%d", call_trace_obj(obj)); }

int Spell_stopped_answer;
int zol_spell_stopped_by_fx(int, uint32_t) { return Spell_stopped_answer; }
int zol_hold_fix_on(void) { return 1; }

caster_answers Caster_answer;
int zol_spell_creature_melee(const object *) { return Caster_answer.melee; }
int zol_spell_creature_caster(const object *) { return Caster_answer.caster; }
int zol_spell_creature_take_ready(object *)
{
    int r = Caster_answer.ready;
    Caster_answer.ready = 0;
    return r;
}
int zol_caster_throws(const object *) { return Caster_answer.throws; }
int zol_caster_touches(const object *) { return Caster_answer.touches; }
int zol_caster_fire(object *, fix) { return Caster_answer.fire; }
int zol_caster_throw(object *, fix) { return Caster_answer.throw_made; }
void zol_spell_creature_weapon_cast(object *creature, int count)
{
    call_tracef("zol_spell_creature_weapon_cast", "%d %d", call_trace_obj(creature), count);
}
int zol_caster_move(const object *) { return Caster_answer.move; }
void zol_caster_frame(object *creature, fix, int)
{
    call_tracef("zol_caster_frame", "%d", call_trace_obj(creature));
}
int zol_creature_cast_interrupt(object *, int) { return 0; }
int zol_dragon_spell_resisted(object *, int) { return 0; }
void zol_fireball_blind_deaf(object *obj, fix distance)
{
    call_tracef("zol_fireball_blind_deaf", "%d %.1f", call_trace_obj(obj), distance / 65536.0);
}
void zol_fear_view_start(void) { call_trace("zol_fear_view_start"); }
