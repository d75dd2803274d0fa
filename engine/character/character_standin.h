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

// ---- The character's item, combat and thief rules (the character
// module, its combat and the thief skills replace these) ----
// While a Magic Scroll hides a cursed scroll's curse: never yet.
int zol_char_curse_hidden(int kind, int id);

// ---- The rest rule ----
// 1 when the player may rest in the segment (the rest rules answer;
// Zol_rest_ready_answer, a test's answer, until they exist).
int zol_char_rest_ready(int segnum);
extern int Zol_rest_ready_answer;

// ---- What the walking controls and the walking body use of the combat
// frame, the hot keys and the thief skills (replaced by the combat frame,
// the equipment and the thief skills) ----
// The character's jump skill (0 until the character module).
extern int Zol_jump_skill;
// The hot keys (whether hot key k holds what is in hand, the inventory
// index of its item, a press of it) are among the display layer's below.
// The trap of a broken piece of scenery (the thief skills replace it; nothing yet).
void zol_fire_trap(object *piece);
// The Spider Piece's effects of one step (the fire trap's module replaces
// it; nothing yet).
void zol_spider_frame(void);

// ---- What the combat asks of item use and the thief skills (they replace
// these; each reports to the call record) ----
// A fumble drops the weapon in the hand.
void zol_char_drop_weapon(void);
// One unit of an inventory entry used up (a missile fired).
void zol_char_use_up(int entry);

// ---- What the display layer asks of the character (its hot keys, item
// use, paper doll, rest and combat replace these). Until then the hot keys
// read and write the record directly; the item actions only report to the
// call record ----
void zol_char_use(int entry);
void zol_char_use_current(void);
int zol_char_put_on_doll(int entry);
void zol_char_drop(int entry);
void zol_char_rest(void);
// The character's mage (0) and cleric (1) spell lists are the spells'.
constexpr int ZOL_SPELL_BOOK_MAX = 127;


// ---- What the character's own modules ask of its later parts (the save
// block, item use, hot keys, combat, thief skills and scenery traps
// replace these; each reports to the call record) ----
// The Magic Scrolls of the inventory get their shown names.
void zol_char_curse_names(void);
// The potion effects whose time passed end (force: all).
void zol_char_potions_end(int force);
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
#include "engine/character/xpmsg.h"

// ---- What the item descriptions ask of the character's combat (its
// attack timing rules replace these) ----
// The wait of one melee swing and of one shot of a weapon with the haste
// bits of the hand (16.16 seconds; the weapon's "fire_wait" given here).
fix zol_attack_melee_wait(int weapon, uint32_t haste_bits, fix fire_wait);
fix zol_attack_missile_wait(int weapon, uint32_t haste_bits, fix fire_wait);
// Minutes of the dragon strength potion's longest effect, the level of the
// Spider's turning (10 and 0 yet).
int zol_char_dragon_minutes(void);
int zol_char_spider_turn_level(void);
