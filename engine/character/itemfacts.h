#pragma once
// The facts of an item that every rule of the character reads, from its
// row of the item tables and the keys of the row's text line.
#include <cstdint>

#include "engine/base/fix.h"

struct item_row;

// Slot words of armour and misc items.
enum : uint32_t {
    SLOT_HELMET = 0x1,
    SLOT_CLOAK = 0x2,
    SLOT_NECKLACE = 0x4,
    SLOT_ARMOR = 0x8,
    SLOT_GAUNTLET = 0x10,
    SLOT_SHIELD = 0x20,
    SLOT_RING = 0x40,
    SLOT_BELT = 0x80,
    SLOT_BOOT = 0x100,
    SLOT_BOW = 0x200,
    SLOT_CROSSBOW = 0x400,
    SLOT_LOCKPICK = 0x800
};

struct item_facts {
    const item_row *row;  // its name leads; a nameless weapon's points at its "weapon_name"
    int32_t icon;         // 0 when negative
    uint32_t use_classes; // 1 cleric, 2 mage, 4 fighter, 0x20 thief; 0xFFFF all
    uint32_t slots;       // armour and misc: SLOT_ bits
    int32_t stackable;
    int32_t stack_limit; // 10 when below 1
    int32_t hand_ok;     // may be held and bound to a hot key
    int32_t uses;        // 1 without the key
    int32_t price;
    int32_t ac;
    int32_t melee, thrown; // weapons
    int32_t dice_sides, dice_count;
    int32_t damage_bonus, to_hit;
    fix fire_wait; // 0.25 s by default
};

// Armour class of armour ids 0..52.
extern const int8_t Armor_ac[53];

// 1 and the facts of item kind (5 weapon, 15 armour, 16 misc, 17 spell) and
// id; 0 and a zeroed record for another kind, an id outside the kind's
// rows or a row without a text line.
int zol_item_get(int kind, int id, item_facts *out);
// The facts' armour class alone, without reading the item's text line (0
// where zol_item_get gives no facts).
int zol_item_ac(int kind, int id);
// The item's name as the facts give it ("" for none).
const char *zol_item_name(const item_facts *f);
