#pragma once
// The spell frame: the work of each level start (slots, the rule check,
// the resumed cast, the lists cleared, the test options) and of each frame
// (the hand, effect ends, acid rounds, the hold pause, the extra effects,
// the Spiritual Hammer's tie to the hand, homing missiles, clips carried by
// objects); the effect names, the spell facts of the descriptions, the
// cast clip of other callers and the burn of lava.
#include <cstdint>

#include "engine/base/fix.h"

struct object;

// 1 once the rule check of the first level start ran.
extern int Spell_rule_checked;
// The casters' hold pause (0 none).
extern fix Hold_rest_until;

void zol_spell_frame(void);
// The name of the lowest set bit, "" for none.
const char *zol_spell_fx_name(uint32_t bits);
void zol_spell_cast_vclip(int spell, object *obj);
// Lava on a creature or the player as a Fireball of level 1.
int zol_spell_lava(object *obj);
// The frame's first-call and level memory back to a new run (tests).
void zol_spell_frame_reset(void);
