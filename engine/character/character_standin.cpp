// Stand-in for the character's parts not built yet.
#include "engine/character/character_standin.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "engine/base/calltrace.h"
#include "engine/base/msgsink.h"
#include "engine/base/text.h"
#include "engine/base/zoltr.h"

int Zol_jump_skill;
void zol_char_backstab_roll(int weapon) { call_tracef("zol_char_backstab_roll", "%d", weapon); }

// Both waits hand fire_wait back unchanged: the weapon and the haste bits have no effect here, so
// a hasted swing reports the same wait as a plain one.
fix zol_attack_melee_wait(int, uint32_t, fix fire_wait) { return fire_wait; }
fix zol_attack_missile_wait(int, uint32_t, fix fire_wait) { return fire_wait; }
