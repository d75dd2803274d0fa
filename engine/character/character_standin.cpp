// Stand-in for the character record; the character module replaces it.
#include "engine/character/character_standin.h"

#include <cstdarg>
#include <cstdio>

#include "engine/base/calltrace.h"

zol_char Zol_char;

// The experience layer writes "Creature removed: ..." with the cause that
// the creature removal recorded.
void zol_xp_creature_removed(const object *) {}

// The combat frame's arm view replaces this.
int zol_combat_view_frame(void) { return 0; }

void zol_combat_player_attack(void) { call_trace("zol_combat_player_attack"); }
void zol_char_level_start(void) { call_trace("zol_char_level_start"); }

void zol_thief_level_loaded(void) { call_trace("zol_thief_level_loaded"); }
// The weapon view draws the arm and weapon model here.
void zol_combat_draw_view(void) { call_trace("zol_combat_draw_view"); }

int zol_char_curse_hidden(int, int) { return 0; }
int zol_char_pickup_allowed(void) { return 1; }
void zol_combat_npc_list_clear(void) { call_trace("zol_combat_npc_list_clear"); }
int zol_combat_npc_list_add(object *) { return 1; }
int Zol_fix_npc_list = 1;
int zol_thief_hidden_from(const object *) { return 0; }
void zol_thief_level_textures(void) {}


// The rest rules know when the player last rested there.
int Zol_rest_ready_answer;
int zol_char_rest_ready(int) { return Zol_rest_ready_answer; }

int zol_char_armor_class(void) { return 10; }
int zol_char_armor_class_vs(int) { return 10; }
int zol_char_str_hit_bonus(int, int) { return 0; }


int zol_char_creature_missile_damage(int, int, int, int sum) { return sum; }
int zol_char_launcher_magic(int) { return 0; }
int zol_char_max_hit_points(void) { return Zol_char.valid && Zol_char.max_hp > 0 ? Zol_char.max_hp : 100; }
void zol_char_award_xp(int points) { call_tracef("zol_char_award_xp", "%d", points); }
void zol_char_save_cause(int, const char *, const char *) {}
void zol_char_chill_strength(const char *) { call_trace("zol_char_chill_strength"); }
void zol_hook_trigger_object(int objnum, int mode) { call_tracef("zol_hook_trigger_object", "%d %d", objnum, mode); }

void zol_xp_roll_clear(void) { call_trace("zol_xp_roll_clear"); }
void zol_xp_hit_start(int d20) { call_tracef("zol_xp_hit_start", "%d", d20); }
void zol_xp_hit_mod(int value, const char *reason) { call_tracef("zol_xp_hit_mod", "%d %s", value, reason); }
void zol_xp_hit_end(int total, int needed, int result)
{
    call_tracef("zol_xp_hit_end", "%d %d %d", total, needed, result);
}
void zol_xp_dmg_start(int count, int sides, int result)
{
    call_tracef("zol_xp_dmg_start", "%dd%d %d", count, sides, result);
}
void zol_xp_dmg_mod(int value, const char *reason) { call_tracef("zol_xp_dmg_mod", "%d %s", value, reason); }
void zol_xp_dmg_end(int damage) { call_tracef("zol_xp_dmg_end", "%d", damage); }
const char *zol_xp_ability_tag(int) { return "Str"; }
void zol_xp_roll_say(const object *, const object *) { call_trace("zol_xp_roll_say"); }
void zol_xp_cause(const char *text) { call_tracef("zol_xp_cause", "%s", text ? text : ""); }
void zol_xp_creature_death(object *creature, object *, int weapon, int xp)
{
    call_tracef("zol_xp_creature_death", "%d %d %d", call_trace_obj(creature), weapon, xp);
}

int Zol_thief_bits;
int Zol_jump_skill;
int Zol_fix_climb_messages = 1, Zol_fix_climb_weapon = 1;

void zol_combat_attack_key(int held)
{
    if (held)
        call_trace("zol_combat_attack_key");
}
void zol_combat_frame(void) {}
int zol_combat_view_state(void) { return 0; }
int zol_combat_view_model(void) { return -1; }
void zol_char_set_current(int slot) { call_tracef("zol_char_set_current", "%d", slot); }
void zol_char_log(const char *format, ...)
{
    va_list ap;
    va_start(ap, format);
    call_tracev("zol_char_log", format, ap);
    va_end(ap);
}
void zol_thief_open_locks(void) { call_trace("zol_thief_open_locks"); }
void zol_thief_search_toggle(void) { call_trace("zol_thief_search_toggle"); }
void zol_thief_move_silently(void) { call_trace("zol_thief_move_silently"); }
void zol_thief_climb_key(object *) { call_trace("zol_thief_climb_key"); }
void zol_thief_climb_thrust(object *, fix forward_time, fix sideways_time)
{
    call_tracef("zol_thief_climb_thrust", "%d %d", forward_time, sideways_time);
}

int Zol_test_ladder_seg = -1, Zol_test_ladder_side = -1;

int zol_thief_ladder_side(object *, int seg)
{
    return seg >= 0 && seg == Zol_test_ladder_seg ? Zol_test_ladder_side : -1;
}

void zol_thief_climb_frame(object *, fix_vector *climb)
{
    *climb = fix_vector{0, 0, 0};
}
void zol_fire_trap(object *piece) { call_tracef("zol_fire_trap", "%d", call_trace_obj(piece)); }

// ---- The display layer's questions (the character module replaces these) ----

uint8_t Char_unusable_answer[149];
int16_t Zol_spell_book[2][ZOL_SPELL_BOOK_MAX];
int Zol_spell_book_n[2];
static int Last_hot_key = -1;

int zol_char_hit_points(void) { return Zol_char.valid ? Zol_char.hp : 100; }
int zol_char_next_level(void) { return Zol_char.xp1; }
void zol_xp_next_level_text(char *out, int size) { std::snprintf(out, (size_t)size, "%d", (int)Zol_char.xp1); }
int zol_char_save_number(int category) { return 10 + category; }
const char *zol_char_save_name(int category, int short_form)
{
    static const char *const Long[5] = {"Paralyze", "Rod", "Petrify", "Breath", "Spell"};
    static const char *const Short[5] = {"Par", "Rod", "Pet", "Bre", "Spl"};
    return category >= 0 && category < 5 ? (short_form ? Short : Long)[category] : "";
}
int zol_char_item_usable(int entry) { return entry < 0 || entry >= 149 || !Char_unusable_answer[entry]; }

int zol_char_hot_key_spell(int k)
{
    if (!Zol_char.valid || k < 0 || k > 9 || Zol_char.hot_key[k].list == 0 || Zol_char.hot_key[k].index < 0)
        return -1;
    int c = Zol_char.hot_key[k].list - 1, s = Zol_char.hot_key[k].index;
    return c < 2 && s < Zol_spell_book_n[c] ? Zol_spell_book[c][s] : -1;
}

int zol_char_hot_key_item(int k)
{
    if (!Zol_char.valid || k < 0 || k > 9 || Zol_char.hot_key[k].list != 0 || Zol_char.hot_key[k].index < 0)
        return -1;
    return Zol_char.hot_key[k].index;
}

int zol_char_hot_key_in_hand(int k)
{
    return Zol_char.valid && k >= 0 && k <= 9 && Zol_char.hot_key[k].index >= 0 && Zol_char.hot_key[k].list == Zol_char.hand.list &&
           Zol_char.hot_key[k].index == Zol_char.hand.index;
}

void zol_char_set_hot_key(int k, int entry)
{
    call_tracef("zol_char_set_hot_key", "%d %d", k, entry);
    if (k >= 0 && k <= 9)
        Zol_char.hot_key[k] = zol_item_ref{0, (int8_t)entry};
}

int zol_char_set_hot_key_spell(int k, int spell)
{
    call_tracef("zol_char_set_hot_key_spell", "%d %d", k, spell);
    for (int c = 0; c < 2; c++)
        for (int s = 0; s < Zol_spell_book_n[c]; s++)
            if (Zol_spell_book[c][s] == spell && k >= 0 && k <= 9) {
                Zol_char.hot_key[k] = zol_item_ref{(uint8_t)(c + 1), (int8_t)s};
                return 1;
            }
    return 0;
}

void zol_char_press_hot_key(int k)
{
    call_tracef("zol_char_press_hot_key", "%d", k);
    if (k < 0 || k > 9 || Zol_char.hot_key[k].index < 0)
        return;
    Zol_char.hand = Zol_char.hot_key[k];
    Last_hot_key = k;
}

int zol_char_last_hot_key(void) { return Last_hot_key; }
void zol_char_forget_hot_key(void) { Last_hot_key = -1; }
int zol_char_arm_spell(int spell) { call_tracef("zol_char_arm_spell", "%d", spell); return 1; }
void zol_char_use(int entry) { call_tracef("zol_char_use", "%d", entry); }
void zol_char_use_current(void) { call_trace("zol_char_use_current"); }

int zol_char_equip(int entry, int slot)
{
    call_tracef("zol_char_equip", "%d %d", entry, slot);
    if (slot < 0 || slot > 11)
        return 0;
    Zol_char.worn[slot] = zol_item_ref{0, (int8_t)entry};
    return 1;
}

void zol_char_equip_auto(int entry) { call_tracef("zol_char_equip_auto", "%d", entry); }

void zol_char_unequip(int slot)
{
    call_tracef("zol_char_unequip", "%d", slot);
    if (slot >= 0 && slot <= 11)
        Zol_char.worn[slot].index = -1;
}

int zol_char_put_on_doll(int entry) { call_tracef("zol_char_put_on_doll", "%d", entry); return 1; }
void zol_char_drop(int entry) { call_tracef("zol_char_drop", "%d", entry); }

int zol_char_slot_of(int entry)
{
    for (int s = 0; s < 12; s++)
        if (Zol_char.worn[s].list == 0 && Zol_char.worn[s].index == entry && entry >= 0)
            return s;
    return -1;
}

void zol_char_rest(void) { call_trace("zol_char_rest"); }
int zol_combat_target_hint(void) { return 0; }

int Zol_auto_choice;

void zol_char_heal(int points)
{
    call_tracef("zol_char_heal", "%d", points);
    if (Zol_char.valid && points > 0)
        Zol_char.hp = (int16_t)(Zol_char.hp + points < Zol_char.max_hp ? Zol_char.hp + points : Zol_char.max_hp);
}

void zol_combat_turn_undead(int level) { call_tracef("zol_combat_turn_undead", "%d", level); }
void zol_char_take(int kind, int id, int count) { call_tracef("zol_char_take", "%d %d %d", kind, id, count); }

