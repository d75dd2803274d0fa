// The powers of an item.
#include "engine/character/itempowers.h"

#include "engine/character/character.h"
#include "engine/character/derived.h"
#include "engine/character/equip.h"
#include "engine/character/itemfacts.h"
#include "engine/creatures/gear.h"

namespace {

// Collects the power lines of one item into the caller's array. zol_char_item_powers looks up the
// facts, adds the weapon lines, then takes one branch by the slot that first_slot picks, and last
// adds the lines that do not depend on a slot. The counter runs on when the array is full, and the
// result is cut back to the array's size at the end.
struct power_list {
    item_power *list;
    int max, found;
    // Counts the line even when it does not fit or the list is null, so nothing is written past
    // max.
    void add(int kind, int value = 0, int value2 = 0)
    {
        if (found < max && list)
            list[found] = item_power{kind, value, value2};
        found++;
    }
};

} // namespace

// The order of the table decides for an item with several slots: ring and belt together, 0xC0,
// give the ring's 0x40. The helmet is not in the table, so an item with that slot alone gives 0
// and matches no branch.
static int first_slot(uint32_t slots)
{
    static const uint32_t order[] = {SLOT_LOCKPICK, SLOT_CLOAK, SLOT_NECKLACE, SLOT_ARMOR, SLOT_GAUNTLET, SLOT_SHIELD,
                                     SLOT_RING,     SLOT_BELT,  SLOT_BOOT,     SLOT_BOW,   SLOT_CROSSBOW};
    for (uint32_t b : order)
        if (slots & b)
            return (int)b;
    return 0;
}

int zol_char_item_powers(int kind, int id, item_power *list, int max)
{
    // A negative max is taken as 0, which keeps the returned count from going below zero.
    power_list p{list, max < 0 ? 0 : max, 0};
    item_facts f;
    int known = zol_item_get(kind, id, &f);
    int armor = kind == ITEM_ARMOR;
    if (kind == ITEM_WEAPON) {
        if (zol_gear_frost_brand(id))
            p.add(25, 3);
        if (zol_gear_venom(id))
            p.add(26, 15);
        if (zol_gear_assassin(id))
            p.add(27, 1);
    }
    // The slot lines need facts; the weapon lines above go by the id alone.
    if (known && (armor || kind == ITEM_MISC)) {
        switch (first_slot(f.slots)) {
        case SLOT_LOCKPICK:
            if (kind == ITEM_MISC && zol_char_lockpick_bonus(id))
                p.add(5, zol_char_lockpick_bonus(id));
            break;
        case SLOT_CLOAK:
            if (armor && id == 60)
                p.add(23, 30);
            if (armor && id >= 47 && id <= 49)
                p.add(9);
            if (armor && id == 43)
                p.add(4, 95);
            break;
        case SLOT_NECKLACE:
            if (armor && id >= 28 && id <= 32 && Zol_fix_ring_magic_armor)
                p.add(18);
            break;
        case SLOT_ARMOR:
            if (armor && (id == 3 || id == 4 || (id >= 7 && id <= 11) || id == 59))
                p.add(7, 1);
            break;
        case SLOT_GAUNTLET:
            if (armor && id == 52)
                p.add(1, 18, 100);
            if (armor && id == 50) {
                // The glove's value is looked up for the character's present dexterity, held to
                // 0..19, so the same item can give another line after that ability changes.
                int dex = Zol_char.dex > 19 ? 19 : Zol_char.dex < 0 ? 0 : Zol_char.dex;
                p.add(3, char_dex_glove(dex));
                p.add(5, 10);
                p.add(6, 37);
            }
            if (armor && id == 55)
                p.add(21, 1, 2);
            if (armor && id == 63 && Zol_class_gear_loaded)
                p.add(21, 2, 0);
            if (kind == ITEM_MISC && id == 9)
                p.add(7, 2);
            break;
        case SLOT_SHIELD:
            if (armor && id == 53)
                p.add(20);
            break;
        case SLOT_RING:
            // Misc items in the ring slot get no line here, since the ids below are armour ids.
            if (!armor)
                break;
            if (id == 58)
                p.add(22, 60);
            if (id == 0 || id == 14 || id == 15)
                p.add(10);
            if (f.ac != 0)
                p.add(11);
            if (id == 21)
                p.add(2, 18);
            if (id == 26)
                p.add(1, 18, 100);
            if (id == 16)
                p.add(12);
            if (id == 27)
                p.add(13);
            break;
        case SLOT_BELT:
            if (armor && id == 38)
                p.add(1, 19);
            if (armor && id == 57)
                p.add(2, 18);
            if (armor && id == 61)
                p.add(24, 1, 2);
            break;
        case SLOT_BOOT:
            if (armor && id == 62 && Zol_class_gear_loaded)
                p.add(28, 95);
            break;
        }
    }
    // The ids whose armour class can also count as a saving throw bonus. The sign is turned for
    // the line: id 49 with -3 gives 3.
    int protection = armor && (id == 0 || id == 14 || id == 15 || (id >= 28 && id <= 32) || (id >= 47 && id <= 49));
    if (Zol_fix_prot_saves && protection && known && f.ac != 0)
        p.add(19, -f.ac);
    if (kind == ITEM_WEAPON && id == 54)
        p.add(8, 95);
    // Tied to the id alone, whatever slot the item has and even when it has no facts.
    if (armor && id == 45) {
        p.add(14, 8);
        p.add(15);
    }
    if (zol_char_item_fast(kind, id))
        p.add(17);
    if (zol_char_item_fx(kind, id) & (1u << 15))
        p.add(16);
    // No more than what was stored; a caller that gets max back cannot tell whether lines were
    // left out.
    return p.found < p.max ? p.found : p.max;
}
