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
// The first-person arm view's animation frame (0 while there is none).
int zol_combat_view_frame(void);
// Draws the first-person arm and weapon over the world view (nothing until
// the weapon view exists).
void zol_combat_draw_view(void);

// The character's attack, when one is possible (the combat frame replaces it).
void zol_combat_player_attack(void);
// The thief skills' set-up for the loaded level (the thief skills replace it).
void zol_thief_level_loaded(void);

// ---- The character's item, combat and thief rules (the character
// module, its combat and the thief skills replace these) ----
// While a Magic Scroll hides a cursed scroll's curse: never yet.
int zol_char_curse_hidden(int kind, int id);
// Empties the turnable-creature list at a level start (the character's
// combat replaces it; nothing yet).
void zol_combat_npc_list_clear(void);
// Adds a creature to the turnable-creature list: always taken yet.
int zol_combat_npc_list_add(object *creature);
// The list refuses no creature once full (1 by default).
extern int Zol_fix_npc_list;
// The hidden player stays unseen by the creature: never yet.
int zol_thief_hidden_from(const object *creature);
// Classifies the level's textures for the thief skills; nothing yet.
void zol_thief_level_textures(void);

// ---- The rest rule ----
// 1 when the player may rest in the segment (the rest rules answer;
// Zol_rest_ready_answer, a test's answer, until they exist).
int zol_char_rest_ready(int segnum);
extern int Zol_rest_ready_answer;
// ---- The character's combat rules (the character's combat replaces
// these) ----
// The to-hit bonus of a strength (0 yet).
int zol_char_str_hit_bonus(int strength, int percentile);
// A creature's missile weapon hitting the player from the dice rolled: the
// sum yet.
int zol_char_creature_missile_damage(int weapon, int count, int sides, int sum);
// The magic bonus of a launcher (0 yet).
int zol_char_launcher_magic(int weapon);
// Runs the object's script in a mode.
void zol_hook_trigger_object(int objnum, int mode);

// ---- What the walking controls and the walking body use of the combat
// frame, the hot keys and the thief skills (replaced by the combat frame,
// the equipment and the thief skills) ----
// The thief skills' state bits: 0x1 hidden, 0x2 a failed hiding, 0x4 and
// 0x8 moving silently, 0x10 searching, 0x20 climbing a wall by skill.
extern int Zol_thief_bits;
// The character's jump skill (0 until the character module).
extern int Zol_jump_skill;
// Repairs of the climbing rules (1 by default; 0 with -origphys).
extern int Zol_fix_climb_messages, Zol_fix_climb_weapon;
// The attack key's state this step (a press edge starts an attack; the
// combat frame replaces this).
void zol_combat_attack_key(int held);
// The combat frame of one step.
void zol_combat_frame(void);
// The first-person arm view: its state number, and its model (-1 none).
int zol_combat_view_state(void);
int zol_combat_view_model(void);
// The hot keys (whether hot key k holds what is in hand, the inventory
// index of its item, a press of it) are among the display layer's below.
// The thief skill keys: pick lock, search on or off, move silently.
void zol_thief_open_locks(void);
void zol_thief_search_toggle(void);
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
// The trap of a broken piece of scenery (the thief skills replace it; nothing yet).
void zol_fire_trap(object *piece);

// ---- What the display layer asks of the character (its hot keys, item
// use, paper doll, rest and combat replace these). Until then the hot keys
// read and write the record directly; the item actions only report to the
// call record ----
int zol_char_arm_spell(int spell);
void zol_char_use(int entry);
void zol_char_use_current(void);
int zol_char_put_on_doll(int entry);
void zol_char_drop(int entry);
void zol_char_rest(void);
int zol_combat_target_hint(void);
// The character's mage (0) and cleric (1) spell lists are the spells'.
constexpr int ZOL_SPELL_BOOK_MAX = 127;

// ---- What the soak test asks of the character (the turning of undead
// replaces it) ----
// A turn-undead attempt at a level (reported only).
void zol_combat_turn_undead(int level);

// ---- What the character's own modules ask of its later parts (the save
// block, item use, hot keys, combat, thief skills and scenery traps
// replace these; each reports to the call record) ----
// The Magic Scrolls of the inventory get their shown names.
void zol_char_curse_names(void);
// The potion effects whose time passed end (force: all).
void zol_char_potions_end(int force);
// The thief skills' step.
void zol_thief_frame(void);
// The hot key k taken into the hand.
void zol_char_select_hot_key(int k);
// A damage roll of a weapon with the backstab multiplier.
void zol_char_backstab_roll(int weapon);
// The combat tests: a swing at an object, a reach test, the view's pitch.
void zol_combat_test_swing(int objnum);
void zol_combat_reach_test(int a, int b);
void zol_combat_set_pitch(int pitch);
// The player placed at a secret door; a scenery trap's test.
void zol_thief_goto_secret(int n);
void zol_scenery_trap_test(int objnum);

// The character's own headers, for the callers of the stand-ins that the
// character module replaced.
#include "engine/character/character.h"
#include "engine/character/charframe.h"
#include "engine/character/charstats.h"
#include "engine/character/derived.h"
#include "engine/character/equip.h"
#include "engine/character/hotkeys.h"
#include "engine/character/levelup.h"
#include "engine/character/xpmsg.h"

// ---- What the item descriptions ask of the character's combat (its
// attack timing rules replace these; tests set the answers) ----
// 1 and the character's THAC0 with the weapon, 0 when it has none
// (Weapon_thac0_answer: -1 none yet).
int zol_char_weapon_thac0(int weapon, int *thac0);
extern int Weapon_thac0_answer;
// The wait of one melee swing and of one shot of a weapon with the haste
// bits of the hand (16.16 seconds; the weapon's "fire_wait" given here).
fix zol_attack_melee_wait(int weapon, uint32_t haste_bits, fix fire_wait);
fix zol_attack_missile_wait(int weapon, uint32_t haste_bits, fix fire_wait);
// The haste and missile-rate repairs of combat (1 by default).
extern int Zol_fix_haste_attack, Zol_fix_missile_rate;
// Minutes of the dragon strength potion's longest effect, the level of the
// Spider's turning (10 and 0 yet).
int zol_char_dragon_minutes(void);
int zol_char_spider_turn_level(void);
