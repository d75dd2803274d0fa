// Stand-in for the spell module; the spell tables and missiles, the effect
// bits and the hold and sleep effects replace it.
#include "engine/spells/spells_standin.h"

#include <cstdint>
#include <cstdio>

#include "engine/base/calltrace.h"
#include "engine/base/strutil.h"

void zol_spell_table_read(void) {}

void zol_spell_volley_flush(void) { call_trace("zol_spell_volley_flush"); }
int zol_sleep_view_on(void) { return 0; }
void zol_sleep_view_draw(void) {}
void zol_spell_view_confusion(fix_matrix *) {}
float zol_hold_view_amount(void) { return 0.0f; }
int zol_spell_hammer_object(const object *) { return 0; }

int Spell_insert_answer = 2;
int zol_spell_insert(int) { return Spell_insert_answer; }
int zol_spell_hammer_weapon(void) { return -1; }
void zol_spell_creature_event(object *, int) {}
void zol_spell_creature_restore(object *) {}
zol_npc_stats Npc_row_answer;
char Npc_row_answer_name[40];

int zol_npc_row(const char *name, zol_npc_stats *out)
{
    if (!name || !Npc_row_answer_name[0] || !str_caseeq(name, Npc_row_answer_name))
        return 0;
    *out = Npc_row_answer;
    return 1;
}

void zol_spell_armor_pool_set(object *, fix) {}

fix Zol_spell_deal_full;
int Zol_spell_deal_saved;
int Zol_spell_volley;

int zol_spell_hammer_bonus(const object *, int) { return 0; }
int zol_spell_unseen(const object *) { return 0; }
int zol_spell_prot_good_vs(const object *, const object *) { return 0; }
int zol_spell_creature_ac_vs(const object *, int ac, int) { return ac; }
int Spell_mirror_answer;
int zol_spell_mirror_takes(object *, object *) { return Spell_mirror_answer; }
void zol_spell_armor_hit(object *, fix) {}
int Spell_save_answer;
int zol_spell_save_from(object *, int, object *) { return Spell_save_answer; }
int zol_caster_profile(const object *) { return 0; }
int zol_caster_chill(const object *) { return 0; }
int zol_spell_touch_counter(int) { return 0; }
void zol_spell_touch(int spell, object *target, object *)
{
    call_tracef("zol_spell_touch", "%d %d", spell, call_trace_obj(target));
}
void zol_sleep_player_hurt(object *) {}

int zol_spell_hit(int spell, object *target, object *, int level)
{
    call_tracef("zol_spell_hit", "%d %d %d", spell, call_trace_obj(target), level);
    return 0;
}

int zol_spell_hit_level(int spell, object *target, object *, int level)
{
    call_tracef("zol_spell_hit_level", "%d %d %d", spell, call_trace_obj(target), level);
    return 0;
}

void zol_spell_area(int spell, const fix_vector *point, int seg, object *, int level)
{
    call_tracef("zol_spell_area", "%d %.1f %.1f %.1f %d %d", spell, point->x / 65536.0, point->y / 65536.0,
                point->z / 65536.0, seg, level);
}

int zol_spell_ends_at_range(int) { return 0; }

int zol_spell_bolt_again(int spell, object *target, object *, int, int damage)
{
    call_tracef("zol_spell_bolt_again", "%d %d %d", spell, call_trace_obj(target), damage);
    Zol_spell_deal_saved = Spell_save_answer;
    return damage / 2;
}

int zol_spell_peace(int, object *) { return 0; }

int zol_hold_blocks_player(void) { return 0; }
int zol_spell_interrupt(object *, int by_hit)
{
    call_tracef("zol_spell_interrupt", "%d", by_hit);
    return 0;
}
void zol_spell_lava(object *obj) { call_tracef("zol_spell_lava", "%d", call_trace_obj(obj)); }
int zol_spell_images(const object *) { return 0; }

int Zol_spell_current = -1;
int32_t Zol_spell_slots_left[2][9];
int32_t Zol_spell_slots_max[2][9];
uint8_t Spell_unusable_answer[256];

int zol_spell_icon(int spell) { return spell >= 0 && spell < 100 ? 100 + spell : 0; }
int zol_spell_level(int spell) { return 1 + spell / 10; }
const char *zol_spell_name(int spell)
{
    static char name[32];
    std::snprintf(name, sizeof name, "Spell %d", spell);
    return name;
}
int zol_spell_usable(int spell) { return spell < 0 || spell > 255 || !Spell_unusable_answer[spell]; }
int zol_spell_hammer_held(void) { return 0; }
void zol_spell_dispel(object *obj) { call_tracef("zol_spell_dispel", "%d", call_trace_obj(obj)); }

void zol_spell_cast_on(int spell, object *target, object *caster)
{
    call_tracef("zol_spell_cast_on", "%d %d %d", spell, call_trace_obj(target),
                call_trace_obj(caster));
}
int zol_spell_learn(int spell)
{
    call_tracef("zol_spell_learn", "%d", spell);
    return 1;
}
void zol_spell_select(int spell) { call_tracef("zol_spell_select", "%d", spell); }
