// Stand-in for the character's parts not built yet.
#include "engine/character/character_standin.h"

#include <cstdio>

#include "engine/base/calltrace.h"



// The combat frame's arm view replaces this.
int zol_combat_view_frame(void) { return 0; }

void zol_combat_player_attack(void) { call_trace("zol_combat_player_attack"); }

void zol_thief_level_loaded(void) { call_trace("zol_thief_level_loaded"); }
// The weapon view draws the arm and weapon model here.
void zol_combat_draw_view(void) { call_trace("zol_combat_draw_view"); }

int zol_char_curse_hidden(int, int) { return 0; }
void zol_combat_npc_list_clear(void) { call_trace("zol_combat_npc_list_clear"); }
int zol_combat_npc_list_add(object *) { return 1; }
int Zol_fix_npc_list = 1;
int zol_thief_hidden_from(const object *) { return 0; }
void zol_thief_level_textures(void) {}


// The rest rules know when the player last rested there.
int Zol_rest_ready_answer;
int zol_char_rest_ready(int) { return Zol_rest_ready_answer; }

int zol_char_str_hit_bonus(int, int) { return 0; }


int zol_char_creature_missile_damage(int, int, int, int sum) { return sum; }
int zol_char_launcher_magic(int) { return 0; }
void zol_hook_trigger_object(int objnum, int mode) { call_tracef("zol_hook_trigger_object", "%d %d", objnum, mode); }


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



int zol_char_arm_spell(int spell) { call_tracef("zol_char_arm_spell", "%d", spell); return 1; }
void zol_char_use(int entry) { call_tracef("zol_char_use", "%d", entry); }
void zol_char_use_current(void) { call_trace("zol_char_use_current"); }




int zol_char_put_on_doll(int entry) { call_tracef("zol_char_put_on_doll", "%d", entry); return 1; }
void zol_char_drop(int entry) { call_tracef("zol_char_drop", "%d", entry); }


void zol_char_rest(void) { call_trace("zol_char_rest"); }
int zol_combat_target_hint(void) { return 0; }



void zol_combat_turn_undead(int level) { call_tracef("zol_combat_turn_undead", "%d", level); }


void zol_char_curse_names(void) {}
void zol_char_potions_end(int) {}
void zol_thief_frame(void) {}
void zol_char_select_hot_key(int k) { call_tracef("zol_char_select_hot_key", "%d", k); }
void zol_char_backstab_roll(int weapon) { call_tracef("zol_char_backstab_roll", "%d", weapon); }
void zol_combat_test_swing(int objnum) { call_tracef("zol_combat_test_swing", "%d", objnum); }
void zol_combat_reach_test(int a, int b) { call_tracef("zol_combat_reach_test", "%d %d", a, b); }
void zol_combat_set_pitch(int pitch) { call_tracef("zol_combat_set_pitch", "%d", pitch); }
void zol_thief_goto_secret(int n) { call_tracef("zol_thief_goto_secret", "%d", n); }
void zol_scenery_trap_test(int objnum) { call_tracef("zol_scenery_trap_test", "%d", objnum); }

int Weapon_thac0_answer = -1;
int zol_char_weapon_thac0(int, int *thac0)
{
    if (thac0)
        *thac0 = Weapon_thac0_answer;
    return Weapon_thac0_answer >= 0;
}
fix zol_attack_melee_wait(int, uint32_t, fix fire_wait) { return fire_wait; }
fix zol_attack_missile_wait(int, uint32_t, fix fire_wait) { return fire_wait; }
int Zol_fix_haste_attack = 1, Zol_fix_missile_rate = 1;
int zol_char_dragon_minutes(void) { return 10; }
int zol_char_spider_turn_level(void) { return 0; }
