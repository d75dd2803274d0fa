#pragma once
// Stand-in for the character's parts not built yet (replaced by its
// combat, hot keys, item use, paper doll, rest, save block and thief
// skills): the arm view's frame and its drawing, the rest rule, the combat
// frame, the hot keys and the thief skills as the walking controls, the
// walking body and the display call them.
#include <cstddef>
#include <cstdint>

#include "engine/base/vecmat.h"

struct object;



// ---- What the walking controls and the walking body use of the combat
// frame, the hot keys and the thief skills (replaced by the combat frame,
// the equipment and the thief skills) ----
// The character's jump skill (0 until the character module).
extern int Zol_jump_skill;
// The hot keys (whether hot key k holds what is in hand, the inventory
// index of its item, a press of it) are among the display layer's below.


// The character's mage (0) and cleric (1) spell lists are the spells'.
constexpr int ZOL_SPELL_BOOK_MAX = 127;


// ---- What the character's own modules ask of its later parts (the save
// block, item use, hot keys, combat, thief skills and scenery traps
// replace these; each reports to the call record) ----
// A damage roll of a weapon with the backstab multiplier.
void zol_char_backstab_roll(int weapon);

// The character's own headers, for the callers of the stand-ins that the
// character module replaced.
#include "engine/character/armview.h"
#include "engine/character/character.h"
#include "engine/character/charcombat.h"
#include "engine/character/charframe.h"
#include "engine/character/combatframe.h"
#include "engine/character/charstats.h"
#include "engine/character/climb.h"
#include "engine/character/derived.h"
#include "engine/character/equip.h"
#include "engine/character/hotkeys.h"
#include "engine/character/levelup.h"
#include "engine/character/reach.h"
#include "engine/character/scenerytrap.h"
#include "engine/character/thief.h"
#include "engine/character/thieflock.h"
#include "engine/character/thiefsearch.h"
#include "engine/character/trighook.h"
#include "engine/character/turnundead.h"
#include "engine/character/doll.h"
#include "engine/character/firetrap.h"
#include "engine/character/itemuse.h"
#include "engine/character/rest.h"
#include "engine/character/xpmsg.h"

// ---- What the item descriptions ask of the character's combat (its
// attack timing rules replace these) ----
// The wait of one melee swing and of one shot of a weapon with the haste
// bits of the hand (16.16 seconds; the weapon's "fire_wait" given here).
fix zol_attack_melee_wait(int weapon, uint32_t haste_bits, fix fire_wait);
fix zol_attack_missile_wait(int weapon, uint32_t haste_bits, fix fire_wait);
