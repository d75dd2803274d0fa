#pragma once
// Stand-in for the character record (replaced by the character module): the
// record and the gold counter, as far as the game log's character line and
// the translation's sex choice read them; the experience layer's removal
// line, the arm view's frame and its drawing, the rest rule; the combat frame, the hot keys and the thief
// skills as the walking controls and the walking body call them.
#include <cstddef>
#include <cstdint>

#include "engine/base/vecmat.h"

// An item reference: list 0 = inventory position, else a spell list.
struct zol_item_ref {
    uint8_t list;
    int8_t index; // < 0 empty
};

struct zol_char {
    int32_t valid;        // 1 when a character exists
    char name[20];
    int8_t class1;        // 0 cleric, 1 mage, 2 fighter, 3 thief
    int8_t class2;        // same codes, -1 none
    int8_t class3;        // always -1
    int8_t race;          // 0 human, 1 dwarf, 2 elf, 3 dark elf, 4 halfling
    uint8_t sex;          // nonzero = female
    uint8_t pad29[2];
    uint8_t caster_flags;
    uint8_t record_tag;
    uint8_t pad33;
    int16_t max_hp;
    int16_t hp;
    int16_t hand_dice_sides;
    int16_t hand_dice;
    int16_t hand_hit;
    int16_t hand_damage;
    int16_t ac;
    int16_t level1;       // counted from 0
    int16_t level2;
    int16_t dex_ac;
    int16_t spare54;
    int16_t str;
    int16_t exceptional;
    int16_t wis;
    int16_t intel;
    int16_t cha;
    int16_t con;
    int16_t dex;
    int16_t thief_flag;
    int32_t skill[5];
    int32_t gold;
    int32_t flags;        // bit 0: half-elf (race 0)
    int16_t alignment;
    int16_t alignment_spare;
    uint8_t base_block[80];
    int32_t xp1;
    int32_t xp2;
    int32_t thac0;
    int32_t portrait;
    zol_item_ref hand;
    zol_item_ref hot_key[10];
    zol_item_ref worn[12];
    uint8_t pad246[2];
    int32_t drop_time;
    int32_t thief_levels_paid;
    int32_t thief_points;
    int32_t shield_ac;
};
static_assert(sizeof(zol_char) == 264, "character record layout");

extern zol_char Zol_char;
struct object;
// The event-log line of a removed creature (the experience layer writes it).
void zol_xp_creature_removed(const object *obj);
// The first-person arm view's animation frame (0 while there is none).
int zol_combat_view_frame(void);
// Draws the first-person arm and weapon over the world view (nothing until
// the weapon view exists).
void zol_combat_draw_view(void);

static_assert(offsetof(zol_char, level1) == 48 && offsetof(zol_char, flags) == 96 &&
                  offsetof(zol_char, xp1) == 184 && offsetof(zol_char, drop_time) == 248,
              "character record offsets");

// The character's attack, when one is possible (the combat frame replaces it).
void zol_combat_player_attack(void);
// The character's set-up at a level start (the character module replaces it).
void zol_char_level_start(void);
// The thief skills' set-up for the loaded level (the thief skills replace it).
void zol_thief_level_loaded(void);

// ---- The character's item, combat and thief rules (the character
// module, its combat and the thief skills replace these) ----
// While a Magic Scroll hides a cursed scroll's curse: never yet.
int zol_char_curse_hidden(int kind, int id);
// Picking up is allowed (the character refuses within 5 s of a drop).
int zol_char_pickup_allowed(void);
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
// ---- The character's combat rules, experience and roll record (the
// character module, its combat and its combat log replace these) ----
// The armour class: 10 without a character; against an attack kind (1 a
// missile) the same.
int zol_char_armor_class(void);
int zol_char_armor_class_vs(int kind);
// The to-hit bonus of a strength (0 yet).
int zol_char_str_hit_bonus(int strength, int percentile);
// A creature's missile weapon hitting the player from the dice rolled: the
// sum yet.
int zol_char_creature_missile_damage(int weapon, int count, int sides, int sum);
// The magic bonus of a launcher (0 yet).
int zol_char_launcher_magic(int weapon);
// The character's maximum hit points (100 without a character).
int zol_char_max_hit_points(void);
// Adds experience (the points are only reported yet).
void zol_char_award_xp(int points);
// The cause that the next saving-throw line shows.
void zol_char_save_cause(int kind, const char *cause, const char *detail);
// Chill Touch drains a point of strength.
void zol_char_chill_strength(const char *caster);
// Runs the object's script in a mode.
void zol_hook_trigger_object(int objnum, int mode);

// The roll record of one attack and its combat-log line. Each stand-in
// reports its call with its values, so that tests read the record.
void zol_xp_roll_clear(void);
void zol_xp_hit_start(int d20);
void zol_xp_hit_mod(int value, const char *reason);
void zol_xp_hit_end(int total, int needed, int result);
void zol_xp_dmg_start(int count, int sides, int result);
void zol_xp_dmg_mod(int value, const char *reason);
void zol_xp_dmg_end(int damage);
// The short tag of an ability named by an engine text.
const char *zol_xp_ability_tag(int text);
void zol_xp_roll_say(const object *attacker, const object *target);
// The cause that the next creature-death line reports (null clears it).
void zol_xp_cause(const char *text);
// A creature's death: experience given (0 none, -1 a fallen body or
// another killer).
void zol_xp_creature_death(object *creature, object *attacker, int weapon, int xp);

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
// Puts the thing in hand away (-1).
void zol_char_set_current(int slot);
// A line of the character log (there is no character log yet).
void zol_char_log(const char *format, ...) __attribute__((format(printf, 1, 2)));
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

// ---- What the display layer asks of the character (the character module,
// its equipment, hot keys, experience and combat replace these). Until
// then they read and write the record's hot keys and worn slots directly;
// the item actions only report to the call record ----
int zol_char_hit_points(void);
int zol_char_next_level(void);
void zol_xp_next_level_text(char *out, int size);
int zol_char_save_number(int category);
const char *zol_char_save_name(int category, int short_form);
int zol_char_item_usable(int entry);
int zol_char_hot_key_spell(int k);
int zol_char_hot_key_item(int k);
int zol_char_hot_key_in_hand(int k);
void zol_char_set_hot_key(int k, int entry);
int zol_char_set_hot_key_spell(int k, int spell);
void zol_char_press_hot_key(int k);
int zol_char_last_hot_key(void);
void zol_char_forget_hot_key(void);
int zol_char_arm_spell(int spell);
void zol_char_use(int entry);
void zol_char_use_current(void);
int zol_char_equip(int entry, int slot);
void zol_char_equip_auto(int entry);
void zol_char_unequip(int slot);
int zol_char_put_on_doll(int entry);
void zol_char_drop(int entry);
int zol_char_slot_of(int entry);
void zol_char_rest(void);
int zol_combat_target_hint(void);
// Entries the character cannot use (tests set them; none by default).
extern uint8_t Char_unusable_answer[149];
// The character's mage (0) and cleric (1) spell lists and their counts (the
// spell tables and the character's spell list replace them).
constexpr int ZOL_SPELL_BOOK_MAX = 127;
extern int16_t Zol_spell_book[2][ZOL_SPELL_BOOK_MAX];
extern int Zol_spell_book_n[2];

// ---- What the soak test and the cheat keys ask of the character (the
// character module, its item facts and the turning of undead replace
// these) ----
// The choice a dialogue takes by itself (0 none).
extern int Zol_auto_choice;
// Heals up to the maximum: the record's hit points yet.
void zol_char_heal(int points);
// A turn-undead attempt at a level (reported only).
void zol_combat_turn_undead(int level);
// Removes up to count such items from the inventory (reported only).
void zol_char_take(int kind, int id, int count);
