#pragma once
// The one player character: its 264-byte record (copied whole into the save
// record, so every offset is fixed), the companion globals, the class and
// race tables, the character options read once a run, the character log,
// the default character of a start without one and the character dump.
#include <cstddef>
#include <cstdint>

// An item reference: list 0 = inventory position, else a spell list.
struct zol_item_ref {
    uint8_t list;
    int8_t index; // < 0 empty
};
static_assert(sizeof(zol_item_ref) == 2, "item reference");

constexpr int CHAR_WORN_SLOTS = 12;
constexpr int CHAR_HOT_KEYS = 10;
constexpr int CHAR_BLOCK_SIZE = 80; // class1 .. alignment_spare
constexpr int CHAR_NAME_MAX = 19;

struct zol_char {
    int32_t valid; // 1 when a character exists
    char name[20];
    int8_t class1; // 0 cleric, 1 mage, 2 fighter, 3 thief
    int8_t class2; // same codes, -1 none
    int8_t class3; // always -1
    int8_t race;   // 0 human, 1 dwarf, 2 elf, 3 drow, 4 halfling, 5 half-elf
    uint8_t sex;   // nonzero = female
    uint8_t pad29[2];
    uint8_t caster_flags; // bit 1 mage, bit 0 cleric
    uint8_t record_tag;   // 21
    uint8_t pad33;
    int16_t max_hp;
    int16_t hp; // whole points; the player's shields run the value
    int16_t hand_dice_sides;
    int16_t hand_dice;
    int16_t hand_hit;
    int16_t hand_damage;
    int16_t ac;
    int16_t level1; // counted from 0
    int16_t level2;
    int16_t dex_ac;
    int16_t spare54;
    int16_t str;
    int16_t exceptional; // 1..99 = 18/01..18/99, 0 = 18/00
    int16_t wis;
    int16_t intel;
    int16_t cha;
    int16_t con;
    int16_t dex;
    int16_t thief_flag;
    int32_t skill[5]; // hide, move silently, find traps, climb, open locks
    int32_t gold;
    int32_t flags; // bit 0: half-elf (race 0)
    int16_t alignment;
    int16_t alignment_spare;
    uint8_t base_block[CHAR_BLOCK_SIZE]; // class1..alignment_spare before items and effects
    int32_t xp1;
    int32_t xp2;
    int32_t thac0;
    int32_t portrait;
    zol_item_ref hand;
    zol_item_ref hot_key[CHAR_HOT_KEYS];
    zol_item_ref worn[CHAR_WORN_SLOTS];
    uint8_t pad246[2];
    int32_t drop_time;
    int32_t thief_levels_paid;
    int32_t thief_points;
    int32_t shield_ac; // against missiles while Shield is on
};
static_assert(sizeof(zol_char) == 264, "character record layout");
static_assert(
    offsetof(zol_char, valid) == 0 && offsetof(zol_char, name) == 4 && offsetof(zol_char, class1) == 24 &&
        offsetof(zol_char, class2) == 25 && offsetof(zol_char, class3) == 26 && offsetof(zol_char, race) == 27 &&
        offsetof(zol_char, sex) == 28 && offsetof(zol_char, pad29) == 29 && offsetof(zol_char, caster_flags) == 31 &&
        offsetof(zol_char, record_tag) == 32 && offsetof(zol_char, pad33) == 33 && offsetof(zol_char, max_hp) == 34 &&
        offsetof(zol_char, hp) == 36 && offsetof(zol_char, hand_dice_sides) == 38 &&
        offsetof(zol_char, hand_dice) == 40 && offsetof(zol_char, hand_hit) == 42 &&
        offsetof(zol_char, hand_damage) == 44 && offsetof(zol_char, ac) == 46 && offsetof(zol_char, level1) == 48 &&
        offsetof(zol_char, level2) == 50 && offsetof(zol_char, dex_ac) == 52 && offsetof(zol_char, spare54) == 54 &&
        offsetof(zol_char, str) == 56 && offsetof(zol_char, exceptional) == 58 && offsetof(zol_char, wis) == 60 &&
        offsetof(zol_char, intel) == 62 && offsetof(zol_char, cha) == 64 && offsetof(zol_char, con) == 66 &&
        offsetof(zol_char, dex) == 68 && offsetof(zol_char, thief_flag) == 70 && offsetof(zol_char, skill) == 72 &&
        offsetof(zol_char, gold) == 92 && offsetof(zol_char, flags) == 96 && offsetof(zol_char, alignment) == 100 &&
        offsetof(zol_char, alignment_spare) == 102 && offsetof(zol_char, base_block) == 104 &&
        offsetof(zol_char, xp1) == 184 && offsetof(zol_char, xp2) == 188 && offsetof(zol_char, thac0) == 192 &&
        offsetof(zol_char, portrait) == 196 && offsetof(zol_char, hand) == 200 && offsetof(zol_char, hot_key) == 202 &&
        offsetof(zol_char, worn) == 222 && offsetof(zol_char, pad246) == 246 && offsetof(zol_char, drop_time) == 248 &&
        offsetof(zol_char, thief_levels_paid) == 252 && offsetof(zol_char, thief_points) == 256 &&
        offsetof(zol_char, shield_ac) == 260,
    "character record offsets");
// The current block (class1 .. alignment_spare) that base_block copies.
constexpr size_t CHAR_BLOCK_OFFSET = offsetof(zol_char, class1);

extern zol_char Zol_char;

// The base copy: the same fields as the live record, at base_block.
zol_char *char_base(void);

// Companion globals.
extern int Known_n_inventory;  // the inventory count at the last repair
extern int Last_hot_key;       // -1 none, -100 a spell taken from the doll
extern int Have_loaded_record; // 1 after a save's character was read
constexpr int CHAR_POTION_WORDS = 17;
extern int32_t Potion[CHAR_POTION_WORDS];
extern int Char_options_read;
extern int Zol_auto_choice; // -1: choice boxes ask

// The character's options: -charlog FILE, -char SAVE, -chartest LIST and
// -autochoice N (an option without its value is ignored).
extern const char *Char_save_file;
extern const char *Char_script;

// The repair switches of the character rules (1 by default): -origchar
// clears the first group, -origcombat the second (with the creatures' and
// the time helpers' switches).
extern int Zol_fix_secret_door_names, Zol_fix_new_thac0, Zol_fix_thac0_row, Zol_fix_level_hit_points,
    Zol_fix_spell_save_repair, Zol_fix_multiclass_thac0, Zol_fix_search_report, Zol_fix_hot_key_refresh,
    Zol_fix_level_thief, Zol_fix_learn_class, Zol_fix_endless_stack, Zol_fix_save_seconds, Zol_fix_find_traps_skill;
extern int Zol_fix_ability_saves, Zol_fix_prot_saves, Zol_fix_shield_ac, Zol_fix_ring_magic_armor, Zol_fix_armoring_cap,
    Zol_fix_bracers_ac, Zol_fix_backstab, Zol_fix_potion_class, Zol_fix_cursed_scroll, Zol_fix_speed_items,
    Zol_fix_luck_coin, Zol_fix_potion_frame, Zol_fix_wizardry_ring;
// Thrown weapons take no launcher bonus (1).
extern int Zol_fix_thrown_launcher;

// Class and race tables.
extern const char *const Char_class_name[4]; // "Cleric" .. "Thief"
extern const uint8_t Char_class_bits[4];     // trigger class mask
extern const uint8_t Char_race_bits[6];      // trigger race mask
extern const uint32_t Char_class_use_bit[4]; // class-use bit of items
struct char_start_item {
    uint8_t kind, id;
};
extern const char_start_item Start_items[4][4];

// Item kinds.
enum { ITEM_WEAPON = 5, ITEM_ARMOR = 15, ITEM_MISC = 16, ITEM_SPELL = 17 };

// Reads the options once (Char_options_read set first).
void zol_char_options_read(void);
// The character log: "%8.3f f%-5d " (game time, frame count), the text, a
// newline, flushed; nothing without -charlog.
void zol_char_log(const char *format, ...) __attribute__((format(printf, 1, 2)));
// Opens a file as the character log (null closes it); 0 when it cannot be
// opened, and logging is then off.
int zol_char_log_open(const char *path);
int zol_char_log_is_open(void);
// An empty record: no hands, hot keys or worn items, THAC0 20, the
// inventory, potions, invisibility and the loaded record cleared.
void zol_char_clear(void);
// The default character: a level-1 fighter named after the pilot.
void zol_char_create_default(void);
// The whole character into the character log.
void zol_char_dump(void);
// 1 when the character has the class (either slot).
int zol_char_has_class(int cls);
