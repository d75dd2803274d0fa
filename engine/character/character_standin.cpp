// Stand-in for the character's parts not built yet.
#include "engine/character/character_standin.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "engine/base/calltrace.h"




void zol_thief_level_loaded(void) { call_trace("zol_thief_level_loaded"); }

int zol_char_curse_hidden(int, int) { return 0; }
int zol_thief_hidden_from(const object *) { return 0; }
int zol_thief_sees_invisible(const object *) { return 0; }
void zol_thief_level_textures(void) {}


// The rest rules know when the player last rested there.
int Zol_rest_ready_answer;
int zol_char_rest_ready(int) { return Zol_rest_ready_answer; }





int Zol_thief_bits;
int Zol_jump_skill;
int Zol_fix_climb_messages = 1, Zol_fix_climb_weapon = 1;

void zol_thief_open_locks(void) { call_trace("zol_thief_open_locks"); }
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
void zol_thief_climb_start(object *, int segnum, int side, int key)
{
    call_tracef("zol_thief_climb_start", "%d %d %d", segnum, side, key);
}
int zol_thief_roll(int, int *d100)
{
    int r = rand() % 100 + 1;
    if (d100)
        *d100 = r;
    return 0 >= r;
}
void zol_scenery_trap_search(int spell) { call_tracef("zol_scenery_trap_search", "%d", spell); }
void zol_thief_racial_search(int segnum, int side) { call_tracef("zol_thief_racial_search", "%d %d", segnum, side); }
void zol_fire_trap(object *piece) { call_tracef("zol_fire_trap", "%d", call_trace_obj(piece)); }
void zol_spider_frame(void) {}
void zol_char_drop_weapon(void) { call_trace("zol_char_drop_weapon"); }
void zol_char_use_up(int entry) { call_tracef("zol_char_use_up", "%d", entry); }
void zol_thief_attack(void) { call_trace("zol_thief_attack"); }
int zol_thief_backstab_check(object *, int) { return 0; }

// ---- The display layer's questions (the character module replaces these) ----



void zol_char_use(int entry) { call_tracef("zol_char_use", "%d", entry); }
void zol_char_use_current(void) { call_trace("zol_char_use_current"); }




int zol_char_put_on_doll(int entry) { call_tracef("zol_char_put_on_doll", "%d", entry); return 1; }
void zol_char_drop(int entry) { call_tracef("zol_char_drop", "%d", entry); }


void zol_char_rest(void) { call_trace("zol_char_rest"); }





void zol_thief_side_flags_fix(void) { call_trace("zol_thief_side_flags_fix"); }
void zol_char_curse_names(void) {}
void zol_char_potions_end(int) {}
void zol_thief_frame(void) {}
void zol_char_backstab_roll(int weapon) { call_tracef("zol_char_backstab_roll", "%d", weapon); }
void zol_thief_goto_secret(int n) { call_tracef("zol_thief_goto_secret", "%d", n); }
void zol_scenery_trap_test(int objnum) { call_tracef("zol_scenery_trap_test", "%d", objnum); }

fix zol_attack_melee_wait(int, uint32_t, fix fire_wait) { return fire_wait; }
fix zol_attack_missile_wait(int, uint32_t, fix fire_wait) { return fire_wait; }
int zol_char_dragon_minutes(void) { return 10; }
int zol_char_spider_turn_level(void) { return 0; }
