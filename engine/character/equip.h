#pragma once
// The character's equipment: twelve worn slots and the hand as references
// into the inventory, kept valid while items are worn, held, used up and
// dropped and while spells leave the spell book.
#include <cstdint>

// Worn slots.
enum {
    WORN_LOCKPICKS,
    WORN_CLOAK,
    WORN_NECKLACE,
    WORN_ARMOR,
    WORN_GAUNTLETS,
    WORN_SHIELD,
    WORN_RING1,
    WORN_RING2,
    WORN_BELT,
    WORN_BOOTS,
    WORN_BOW,
    WORN_CROSSBOW,
    WORN_HAND // the hand counts as slot 12 for worn effects
};
// The slot mask each worn slot takes.
extern const uint32_t Worn_slot_mask[12];

// The slots word of an inventory entry (0 out of range).
uint32_t zol_char_wear_mask(int entry);
// The slot kind of an item: 12 a weapon, else the first slot its word names
// (lockpick 0 .. crossbow 11), -1 none.
int zol_char_item_slot(int kind, int id);
// The armour class an item gives where it is worn.
int zol_char_item_ac(int kind, int id);
// The effect bits the item gives worn in its slot kind.
uint32_t zol_char_item_fx(int kind, int id);
// The worn slot that holds the entry, -1 none.
int zol_char_slot_of(int entry);
// Wears an entry in a slot: 1 when done.
int zol_char_equip(int entry, int slot);
// Takes a slot off (nothing for an empty one).
void zol_char_unequip(int slot);
// A double click or a drop on the doll: a slot, or the hand; 1 when done.
int zol_char_equip_auto(int entry);
// Takes an entry into the hand (below 0: empties the hand).
void zol_char_set_current(int entry);
// 1 when the character may use the entry.
int zol_char_item_usable(int entry);
// 1 when an entry of that kind and id exists.
int zol_char_has(int kind, int id);
// Takes n units of that kind and id, entry by entry.
void zol_char_take(int kind, int id, int n);
// Takes n units of one entry, keeping the references.
void zol_char_take_entry(int entry, int n);
// Repairs the references after entries were added or removed elsewhere.
void zol_char_inventory_sync(void);
// A spell left a spell list at a position.
void zol_char_book_removed(int list, int position);
// Stack counts after an item use.
void zol_char_stack_repair(void);
