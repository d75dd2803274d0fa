// Stand-in for the character's parts not built yet.
#include "engine/character/character_standin.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "engine/base/calltrace.h"
#include "engine/base/msgsink.h"
#include "engine/base/text.h"
#include "engine/base/zoltr.h"

int zol_char_curse_hidden(int, int) { return 0; }

// The rest rules know when the player last rested there.
int Zol_rest_ready_answer;
int zol_char_rest_ready(int) { return Zol_rest_ready_answer; }

int Zol_jump_skill;
void zol_fire_trap(object *piece) { call_tracef("zol_fire_trap", "%d", call_trace_obj(piece)); }
void zol_spider_frame(void) {}
void zol_char_drop_weapon(void) { call_trace("zol_char_drop_weapon"); }
void zol_char_use_up(int entry) { call_tracef("zol_char_use_up", "%d", entry); }

// ---- The display layer's questions (the character module replaces these) ----

void zol_char_use(int entry) { call_tracef("zol_char_use", "%d", entry); }
void zol_char_use_current(void) { call_trace("zol_char_use_current"); }

int zol_char_put_on_doll(int entry) { call_tracef("zol_char_put_on_doll", "%d", entry); return 1; }
void zol_char_drop(int entry) { call_tracef("zol_char_drop", "%d", entry); }

void zol_char_rest(void) { call_trace("zol_char_rest"); }

void zol_char_curse_names(void) {}
void zol_char_potions_end(int) {}
void zol_char_backstab_roll(int weapon) { call_tracef("zol_char_backstab_roll", "%d", weapon); }

fix zol_attack_melee_wait(int, uint32_t, fix fire_wait) { return fire_wait; }
fix zol_attack_missile_wait(int, uint32_t, fix fire_wait) { return fire_wait; }
int zol_char_dragon_minutes(void) { return 10; }
int zol_char_spider_turn_level(void) { return 0; }
