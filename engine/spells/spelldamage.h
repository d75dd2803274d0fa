#pragma once
// Spell damage: the save for half, the interruption of the target's cast,
// the Armor pool, the hit sound and clip, the messages, the volley and the
// log; the dice of a spell with its attack roll; the attack roll of spells
// that must hit; the save that stops an effect; the dexterity adjustment of
// missile attacks.
#include "engine/base/fix.h"

struct object;

// The last damage before the save (0 for the invulnerable player; the
// missile code presets -1) and whether its target saved for half.
extern fix Zol_spell_deal_full;
extern int Zol_spell_deal_saved;
// The volley the damage belongs to (0 none; the missile code sets it).
extern int Zol_spell_volley;
extern const int8_t Dex_missile[19];

// flags bit 0: the target may save for half. The damage done (16.16).
fix zol_spell_damage(int spell, object *target, object *caster, int level, int damage, int flags);
// kind 0..3, or -1 every kind of the line; count replaces the line's count.
fix zol_spell_dice_damage(int spell, object *target, object *caster, int level, int kind, int count, int extra);
// Nonzero on a hit.
int zol_spell_attack_roll(int spell, object *target, object *caster, int thac0, int bonus, int mode,
                          const char *suffix);
// 1 when the target saved against the effect.
int zol_spell_effect_save(int spell, object *target, object *caster, int target_level, int caster_level);
int zol_dex_missile_adjust(void);
// A Lightning Bolt crossing a target again: a new save, and on a failed one
// the larger half of the roll. The damage done (16.16).
int zol_spell_bolt_again(int spell, object *target, object *caster, int level, int roll);
// The creature types whose names begin "rf", "rm", "av" or "dro".
int zol_spell_resisting_type(const object *creature);
