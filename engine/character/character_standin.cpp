// Stand-in for the character's parts not built yet.
#include "engine/character/character_standin.h"

#include <cstdio>
#include <cstring>

#include "engine/base/calltrace.h"
#include "engine/base/msgsink.h"
#include "engine/base/text.h"
#include "engine/base/zoltr.h"

void zol_hook_trigger_object(int objnum, int mode) { call_tracef("zol_hook_trigger_object", "%d %d", objnum, mode); }

int Zol_jump_skill;
void zol_thief_search_toggle(void) { call_trace("zol_thief_search_toggle"); }
void zol_thief_level_check(void) {}
void zol_thief_search(void) {}
void zol_thief_message(int n, const char *fallback)
{
    const char *t = engine_text_or(n, zol_tr(fallback));
    if (*t)
        zol_msg("%s", t);
}
int Search_reach, Search_locked_trap, Scenery_declined;
void zol_hook_script_event(int event) { call_tracef("zol_hook_script_event", "%d", event); }

// ---- The display layer's questions (the character module replaces these) ----

void zol_char_backstab_roll(int weapon) { call_tracef("zol_char_backstab_roll", "%d", weapon); }

fix zol_attack_melee_wait(int, uint32_t, fix fire_wait) { return fire_wait; }
fix zol_attack_missile_wait(int, uint32_t, fix fire_wait) { return fire_wait; }
