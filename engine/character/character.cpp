// The character record, its options, its log, the default character and
// the dump.
#include "engine/character/character.h"

#include <cstdarg>
#include <cstdint>
#include <cstdio>
#include <initializer_list>
#include <cstdlib>
#include <cstring>

#include "engine/base/args.h"
#include "engine/base/fix.h"
#include "engine/behaviour/invis.h"
#include "engine/character/charhooks.h"
#include "engine/character/derived.h"
#include "engine/character/equip.h"
#include "engine/character/itemfacts.h"
#include "engine/creatures/inventory.h"
#include "engine/spells/extrafx.h"
#include "engine/spells/spelltable.h"
#include "engine/world/gamestate.h"
#include "engine/world/object.h"
#include "engine/world/plotflags.h"

// Holds the player's character record with its options and log, builds the default fighter and
// writes a dump of the state. zol_char_create_default reads the options, clears everything, fills
// the record, copies its base block, gives the start items and recomputes the derived values last.
// Log lines go nowhere until zol_char_log_open has opened a file, so the other functions log
// without asking.
zol_char Zol_char;
int Known_n_inventory;
int Last_hot_key = -1;
int Have_loaded_record;
int32_t Potion[CHAR_POTION_WORDS];
int Char_options_read;
int Zol_auto_choice = -1;
const char *Char_save_file;
const char *Char_script;
char_ui_hooks Char_ui;

int Zol_fix_secret_door_names = 1, Zol_fix_new_thac0 = 1, Zol_fix_thac0_row = 1, Zol_fix_level_hit_points = 1,
    Zol_fix_spell_save_repair = 1, Zol_fix_multiclass_thac0 = 1, Zol_fix_search_report = 1, Zol_fix_hot_key_refresh = 1,
    Zol_fix_level_thief = 1, Zol_fix_learn_class = 1, Zol_fix_endless_stack = 1, Zol_fix_save_seconds = 1,
    Zol_fix_find_traps_skill = 1;
int Zol_fix_ability_saves = 1, Zol_fix_prot_saves = 1, Zol_fix_shield_ac = 1, Zol_fix_ring_magic_armor = 1,
    Zol_fix_armoring_cap = 1, Zol_fix_bracers_ac = 1, Zol_fix_backstab = 1, Zol_fix_potion_class = 1,
    Zol_fix_cursed_scroll = 1, Zol_fix_speed_items = 1, Zol_fix_luck_coin = 1, Zol_fix_potion_frame = 1,
    Zol_fix_wizardry_ring = 1;
int Zol_fix_thrown_launcher = 1;

// Class numbers index this table, the two class bit tables and Start_items, but the bits differ:
// Fighter is number 2, with bit 1 in Char_class_bits and bit 4 in Char_class_use_bit.
const char *const Char_class_name[4] = {"Cleric", "Mage", "Fighter", "Thief"};
const uint8_t Char_class_bits[4] = {4, 2, 1, 8};
const uint8_t Char_race_bits[6] = {1, 16, 4, 8, 32, 2};
const uint32_t Char_class_use_bit[4] = {1, 2, 4, 0x20};
// One row per class; an entry with kind 0 is unused and is skipped when items are given.
const char_start_item Start_items[4][4] = {
    {{ITEM_WEAPON, 27}, {ITEM_ARMOR, 1}, {ITEM_MISC, 79}, {0, 0}},
    {{ITEM_WEAPON, 18}, {ITEM_MISC, 79}, {0, 0}, {0, 0}},
    {{ITEM_WEAPON, 20}, {ITEM_ARMOR, 1}, {ITEM_MISC, 2}, {ITEM_MISC, 79}},
    {{ITEM_WEAPON, 19}, {ITEM_ARMOR, 1}, {ITEM_MISC, 13}, {ITEM_MISC, 79}},
};

static FILE *Char_log;

zol_char *char_base(void)
{
    // The base block holds the fields class1..alignment_spare; the record
    // seen from 24 bytes before it puts them at their own offsets.
    return reinterpret_cast<zol_char *>(reinterpret_cast<uintptr_t>(Zol_char.base_block) - CHAR_BLOCK_OFFSET);
}

int zol_char_log_open(const char *path)
{
    // An open log is closed first, so a second call does not leak the file. A null path only
    // closes, and the result is then 0.
    if (Char_log) {
        std::fclose(Char_log);
        Char_log = nullptr;
    }
    if (path)
        Char_log = std::fopen(path, "w");
    return Char_log != nullptr;
}

int zol_char_log_is_open(void)
{
    return Char_log != nullptr;
}

static void char_log_close(void)
{
    zol_char_log_open(nullptr);
}

void zol_char_options_read(void)
{
    if (Char_options_read)
        return;
    // Set before reading, so later calls neither reopen the log, which would empty it, nor
    // register the exit handler twice.
    Char_options_read = 1;
    if (const char *path = zol_arg_value("-charlog")) {
        if (zol_char_log_open(path))
            std::atexit(char_log_close);
    }
    Char_save_file = zol_arg_value("-char");
    Char_script = zol_arg_value("-chartest");
    if (const char *n = zol_arg_value("-autochoice"))
        Zol_auto_choice = std::atoi(n);
}

void zol_char_log(const char *format, ...)
{
    if (!Char_log)
        return;
    // GameTime is 16.16 seconds: 98304 is printed as 1.500.
    std::fprintf(Char_log, "%8.3f f%-5d ", GameTime / 65536.0, (int)FrameCount);
    va_list ap;
    va_start(ap, format);
    std::vfprintf(Char_log, format, ap);
    va_end(ap);
    std::fputc('\n', Char_log);
    // Flushed line by line, so the log is complete up to the last call even when the program ends
    // abruptly.
    std::fflush(Char_log);
}

int zol_char_has_class(int cls)
{
    // The valid test matters because a cleared record has class1 0, which would otherwise pass for
    // a Cleric.
    return Zol_char.valid && (Zol_char.class1 == cls || Zol_char.class2 == cls);
}

// The count a new item of the default character starts with.
static int start_count(int kind, int id)
{
    item_facts f;
    // An unknown item gives 0, and give_once then adds nothing.
    if (!zol_item_get(kind, id, &f))
        return 0;
    if (f.stackable)
        return 1;
    // An item with 5 uses starts at 5, one with 0 or 1 use at 1.
    return f.uses > 1 ? f.uses : 1;
}

static void give_once(int kind, int id)
{
    // An item the character already has is not added again, nor is its count raised.
    if (zol_char_has(kind, id))
        return;
    int n = start_count(kind, id);
    if (n > 0)
        zol_inventory_add(kind, id, n);
}

void zol_char_clear(void)
{
    Have_loaded_record = 0;
    // Also sets valid to 0. The item references need the separate steps below, because index 0 is
    // a real inventory entry and an empty reference must hold -1.
    std::memset(&Zol_char, 0, sizeof Zol_char);
    std::memset(Potion, 0, sizeof Potion);
    zol_invis_reset();
    zol_char &c = Zol_char;
    c.hand = zol_item_ref{0, -1};
    for (zol_item_ref &r : c.hot_key)
        r = zol_item_ref{0, -1};
    for (zol_item_ref &r : c.worn)
        r = zol_item_ref{0, -1};
    Last_hot_key = -1;
    c.thac0 = 20;
    zol_inventory_clear();
    Known_n_inventory = 0;
}

void zol_char_create_default(void)
{
    zol_char_options_read();
    zol_char_clear();
    zol_char &c = Zol_char;

    // The pilot's name is cut to CHAR_NAME_MAX characters; an empty one becomes "Fighter".
    std::snprintf(c.name, sizeof c.name, "%.*s", CHAR_NAME_MAX, Players[Player_num].pilot_name);
    if (!c.name[0])
        std::snprintf(c.name, sizeof c.name, "Fighter");
    c.valid = 1;
    // Class 2 is Fighter, and -1 marks the other two class places as empty. Start_items[2] below
    // must match this number.
    c.class1 = 2;
    c.class2 = c.class3 = -1;
    c.race = 0;
    c.sex = 0;
    c.record_tag = 21;
    c.max_hp = c.hp = 12;
    c.hand_dice_sides = 2;
    c.hand_dice = 1;
    c.hand_hit = c.hand_damage = 1;
    c.ac = 10;
    c.str = 17, c.exceptional = 0, c.wis = 10, c.intel = 10, c.cha = 12, c.con = 16, c.dex = 14;
    c.gold = 100;
    // The running purse and the record's own gold are separate and must start equal.
    Zol_gold = 100;
    c.alignment = 1;
    c.alignment_spare = -1;
    // Taken once all the base fields are set and before zol_char_recompute runs, so char_base
    // shows the values as given here.
    std::memcpy(c.base_block, (const uint8_t *)&c + CHAR_BLOCK_OFFSET, CHAR_BLOCK_SIZE);

    give_once(ITEM_MISC, 102);
    for (const char_start_item &s : Start_items[2])
        if (s.kind)
            give_once(s.kind, s.id);
    zol_char_inventory_sync();
    if (Char_ui.inventory_reset)
        Char_ui.inventory_reset();
    // Runs after the items are in and synchronised, so the log line below reports the recomputed
    // figures.
    zol_char_recompute();
    zol_char_log("new character '%s': fighter, %d hit points, armor class %d, THAC0 %d, %d items", c.name, c.hp, c.ac,
                 c.thac0, Zol_n_inventory);
}

void zol_char_dump(void)
{
    const zol_char &c = Zol_char;
    // Hit points are the whole part of the 16.16 shields, and negative shields show as 0.
    int hp = Players[Player_num].shields > 0 ? Players[Player_num].shields >> 16 : 0;
    zol_char_log("character '%s': class %d/%d level %d/%d race %d, hit points %d of %d, armor class %d, THAC0 %d, "
                 "experience %d, gold %d",
                 c.name, c.class1, c.class2, c.level1 + 1, c.level2 + 1, c.race, hp, c.max_hp, c.ac, c.thac0, c.xp1,
                 Zol_gold);
    char_attack a{};
    // Defaults for a record that is not valid: no weapon, 1d2 damage and a wait of 1 s.
    a.weapon = -1, a.dice = 1, a.sides = 2, a.wait = F1_0;
    if (c.valid) {
        int weapon = -1;
        // The spell's hammer takes precedence over the hand. The hand counts only when it refers
        // to list 0, lies within the inventory and holds a weapon; otherwise -1 goes to the attack
        // setup.
        if (zol_spell_hammer_held())
            weapon = zol_spell_hammer_weapon();
        else if (c.hand.list == 0 && c.hand.index >= 0 && c.hand.index < Zol_n_inventory &&
                 Zol_inventory[c.hand.index].kind == ITEM_WEAPON)
            weapon = Zol_inventory[c.hand.index].id;
        a.thac0 = c.thac0;
        zol_char_attack_setup(weapon, &a);
    }
    zol_char_log("  str %d/%d dex %d con %d int %d wis %d cha %d, attack: weapon %d, +%d to hit, %dd%d+%d, wait %.2f",
                 c.str, c.exceptional, c.dex, c.con, c.intel, c.wis, c.cha, a.weapon, a.to_hit, a.dice, a.sides,
                 a.damage, a.wait / 65536.0);
    uint32_t fx = ConsoleObject ? ConsoleObject->effects : 0;
    // The skills are printed in the order 0, 1, 4, 2, 3, and each potion only as 1 or 0 for
    // running or not.
    zol_char_log("  effects 0x%08x, worn 0x%04x, skills %d %d %d %d %d, potions %d %d %d %d %d, flag 77 %d", fx,
                 Worn_bits, c.skill[0], c.skill[1], c.skill[4], c.skill[2], c.skill[3], Potion[0] != 0, Potion[1] != 0,
                 Potion[2] != 0, Potion[3] != 0, Potion[4] != 0, zol_script_gflag(77));
    zol_char_log("  dungeon level %d, difficulty %d, segment %d", Current_level_num, Difficulty_level,
                 ConsoleObject ? ConsoleObject->segnum : -1);
    for (int i = 0; i < Zol_n_inventory; i++) {
        const inventory_entry &e = Zol_inventory[i];
        int worn = 0;
        // Empty slots hold -1 and so never match an entry.
        for (const zol_item_ref &w : c.worn)
            worn |= w.index == i;
        zol_char_log("  entry %d: type %d id %d '%s' count %d%s%s", i, e.kind, e.id, e.name, e.count,
                     c.hand.index == i ? " (in the hand)" : "", worn ? " (worn)" : "");
    }
}
