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
// The thief skills' set-up for the loaded level (the thief skills replace it).
void zol_thief_level_loaded(void);

// ---- The character's item, combat and thief rules (the character
// module, its combat and the thief skills replace these) ----
// While a Magic Scroll hides a cursed scroll's curse: never yet.
int zol_char_curse_hidden(int kind, int id);
// The hidden player stays unseen by the creature: never yet.
int zol_thief_hidden_from(const object *creature);
// The creature sees invisible players: never yet.
int zol_thief_sees_invisible(const object *creature);
// Classifies the level's textures for the thief skills; nothing yet.
void zol_thief_level_textures(void);

// ---- The rest rule ----
// 1 when the player may rest in the segment (the rest rules answer;
// Zol_rest_ready_answer, a test's answer, until they exist).
int zol_char_rest_ready(int segnum);
extern int Zol_rest_ready_answer;

// ---- What the walking controls and the walking body use of the combat
// frame, the hot keys and the thief skills (replaced by the combat frame,
// the equipment and the thief skills) ----
// The thief skills' state bits: 0x1 hidden, 0x2 a failed hiding, 0x4 and
// 0x8 moving silently, 0x10 searching, 0x20 climbing a wall by skill (the
// walking body reads them, so they stay at this level).
extern int Zol_thief_bits;
// The character's jump skill (0 until the character module).
extern int Zol_jump_skill;
// Repairs of the climbing rules (1 by default; 0 with -origphys).
extern int Zol_fix_climb_messages, Zol_fix_climb_weapon;
// The hot keys (whether hot key k holds what is in hand, the inventory
// index of its item, a press of it) are among the display layer's below.
// The thief skill keys: pick lock, search on or off, move silently.
void zol_thief_open_locks(void);
void zol_thief_move_silently(void);
// The climb key, and the climbing player's move from the forward and
// sideways times.
void zol_thief_climb_key(object *obj);
void zol_thief_climb_thrust(object *obj, fix forward_time, fix sideways_time);
// The side (0, 2, 4 or 5) of the segment with a ladder the player faces,
// -1 none. Until the thief skills exist the answer is the test ladder
// below: its side when seg is its segment, else -1.
int zol_thief_ladder_side(object *obj, int seg);
extern int Zol_test_ladder_seg, Zol_test_ladder_side; // -1 none
// The climbing rules of one step: the vector added to the walking body's
// acceleration (zero until the thief skills exist).
void zol_thief_climb_frame(object *obj, fix_vector *climb);
// Climbing starts on a wall the player used (key: the climb key's rule).
void zol_thief_climb_start(object *obj, int segnum, int side, int key);
// A thief skill roll (0..4) against d100: 1 on success; the d100 in out.
int zol_thief_roll(int skill, int *d100);
// The scenery fire trap ahead of a searching player.
void zol_scenery_trap_search(int spell);
// The racial search for secret doors of one side.
void zol_thief_racial_search(int segnum, int side);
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
// A weapon attack ends hiding and moving silently.
void zol_thief_attack(void);
// 1 when the attack on the creature is a backstab (never yet).
int zol_thief_backstab_check(object *creature, int weapon);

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
// The thief skills' side flags after a level state was read back.
void zol_thief_side_flags_fix(void);
// The Magic Scrolls of the inventory get their shown names.
void zol_char_curse_names(void);
// The potion effects whose time passed end (force: all).
void zol_char_potions_end(int force);
// The thief skills' step.
void zol_thief_frame(void);
// A damage roll of a weapon with the backstab multiplier.
void zol_char_backstab_roll(int weapon);
// The player placed at a secret door; a scenery trap's test.
void zol_thief_goto_secret(int n);
void zol_scenery_trap_test(int objnum);

// The character's own headers, for the callers of the stand-ins that the
// character module replaced.
#include "engine/character/armview.h"
#include "engine/character/character.h"
#include "engine/character/charcombat.h"
#include "engine/character/charframe.h"
#include "engine/character/combatframe.h"
#include "engine/character/charstats.h"
#include "engine/character/derived.h"
#include "engine/character/equip.h"
#include "engine/character/hotkeys.h"
#include "engine/character/levelup.h"
#include "engine/character/reach.h"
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
