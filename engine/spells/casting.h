#pragma once
// The player's casting: a spell from memory takes its casting time and is
// released on the first call at or after it; scrolls, wands and rods act at
// once. The entry points that put a spell on one object, the interruption
// of a running cast by a hit or the jump key, and the running cast as the
// saves keep it.
#include <cstdint>

#include "engine/base/fix.h"

struct object;

// The running cast: its spell (-1 none) and completion (FX_NO_END none).
extern int Cast_spell;
extern fix Cast_timer;
// Above 0 only while the Rod of Spellbreaking releases its spell.
extern int Cast_fixed_level;
// The completion of a cast a loaded save was running (FX_NO_END none).
extern fix Cast_loaded;
// Creatures the next Haste may still speed up.
extern int Haste_count;
// A level-state save lets the running cast go on (1; -origobj clears it).
extern int Zol_fix_save_cast;

// 1 when the fire request is used up; 0 while a cast from memory runs.
int zol_spell_fire(void);
// A spell on one object at the caster's level; 0 for a bad id or target.
int zol_spell_cast_on(int spell, object *target, object *caster);
int zol_spell_touch(int spell, object *target, object *caster);
// A missile, weapon or script spell on an object: the level counts only
// without a creature or player caster.
int zol_spell_hit(int spell, object *target, object *caster, int level);
// The same with the level handed in (a missile's).
int zol_spell_hit_level(int spell, object *target, object *caster, int level);
// The per-spell effect, with "%s: no effect." for a creature's silent spell
// on the player.
int zol_spell_apply_noted(int spell, object *target, object *caster, int level);

// Stops a running cast (hit 1 a hit, 0 the jump key); 1 when one stopped.
int zol_spell_interrupt(object *obj, int hit);
// What the level states keep of the running cast.
fix zol_spell_cast_timer(void);
void zol_spell_cast_saved(int end_cast);
void zol_spell_cast_load(fix timer);
// Everything back to no cast (tests).
void zol_spell_casting_reset(void);
