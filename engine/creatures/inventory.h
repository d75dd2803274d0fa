#pragma once
// The player's inventory (one fixed array, entries packed at the front in
// the order they were added; the character keeps worn slots, hot keys and
// the hand as indices into it), the gold, items created in the world,
// items picked up from it, and the magic look of objects with its tint.
#include <cstdint>

#include "engine/base/vecmat.h"
#include "engine/data/polydraw.h" // zol_set_tint

struct object;

constexpr int MAX_INVENTORY = 149;
constexpr int INVENTORY_GROUP_FIRST = 107; // misc ids 107..124 are counted apart
constexpr int INVENTORY_GROUP_LAST = 124;
constexpr int INVENTORY_GROUP_MAX = 22;
constexpr int INVENTORY_OTHER_MAX = 127;
constexpr int DEFAULT_STACK_LIMIT = 10;
constexpr int SCROLL_LEARNED = 9999; // zol_inventory_add: the spell went to the spell list
constexpr int MAGIC_TINT = 64;

struct inventory_entry {
    uint8_t kind; // 5 weapon, 15 armour, 16 misc, 17 spell scroll
    uint8_t id;
    int16_t count;
    int16_t icon, inv_icon, picture;
    int16_t level; // where it was added
    char name[40]; // the shown name when added
    uint8_t saved; // saved_record holds the entry's record of a saved game
    uint8_t saved_record[16];
    uint8_t zero;
};
static_assert(sizeof(inventory_entry) == 70, "inventory entry");

extern inventory_entry Zol_inventory[MAX_INVENTORY];
extern int Zol_n_inventory;
extern int Zol_gold;
// After zol_inventory_add: the part of the count that did not fit a stack.
extern int Zol_inventory_left;
// Bit w: weapon row w (0..31) served as a spell missile's template.
extern uint32_t Spell_template_magic;

void zol_inventory_clear(void);
// A new entry at the end; its index or -1.
int zol_inventory_append(int kind, int id, int count);
// Gives the player items: stacks, limits, scrolls to the spell list
// (SCROLL_LEARNED); the entry's index or -1.
int zol_inventory_add(int kind, int id, int count);
// Takes count items from an entry; an emptied entry is removed and the
// ones after it move down.
void zol_inventory_remove(int index, int count);

// An item object lying on the floor; its number or -1.
int zol_create_item(int kind, int id, int count, int segnum, const fix_vector *pos);
// The same with a given size (below 1/65536: the computed one).
int zol_create_item_size(int kind, int id, int count, int segnum, const fix_vector *pos, fix size);
void zol_spell_template_used(int weapon);
// A weapon object lying in the world (an item sprite, immortal).
int zol_weapon_is_item(const object *obj);
// The player's object touches an item object.
void pick_up_item(object *player, object *item);

// Whether the object looks magic to a viewer with Detect Magic (2 for a
// creature of natural attacks or a magic weapon).
int zol_magic_look(const object *obj);
// Around the drawing of an item or scenery sprite: the magic tint for an
// object that looks magic; the end restores the previous tint (with
// Zol_fix_magic_tint 0 the glow carries over).
int zol_object_tint_begin(const object *obj);
void zol_object_tint_end(int previous);
