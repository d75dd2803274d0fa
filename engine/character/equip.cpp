// The character's equipment and item references.
#include "engine/character/equip.h"

#include <cstdio>
#include <initializer_list>
#include <cstring>

#include "engine/base/msgsink.h"
#include "engine/base/text.h"
#include "engine/base/translate.h"
#include "engine/character/character.h"
#include "engine/character/derived.h"
#include "engine/character/itemfacts.h"
#include "engine/creatures/inventory.h"
#include "engine/creatures/objrec.h"
#include "engine/data/tblstore.h"
#include "engine/spells/playerhold.h"
#include "engine/spells/spellbook.h"

// Worn items, the hand and the hot keys are kept as references, a list and an index, where list 0
// is the inventory and index -1 means empty. Equipping or holding checks the item's facts, writes
// the reference and then runs zol_char_recompute so the derived values follow. Because references
// are positions, a removal must also shift those behind it; zol_char_take_entry and
// zol_char_book_removed do this. Entries changed elsewhere are caught by zol_char_inventory_sync,
// which compares the inventory size with Known_n_inventory.
const uint32_t Worn_slot_mask[12] = {SLOT_LOCKPICK, SLOT_CLOAK,  SLOT_NECKLACE, SLOT_ARMOR,
                                     SLOT_GAUNTLET, SLOT_SHIELD, SLOT_RING,     SLOT_RING,
                                     SLOT_BELT,     SLOT_BOOT,   SLOT_BOW,      SLOT_CROSSBOW};
// The spell list of the last removal from the spell book.
static int Book_removed_list;

static int entry_ok(int entry)
{
    return entry >= 0 && entry < Zol_n_inventory;
}

// ---- The slots of an item ----

uint32_t zol_char_wear_mask(int entry)
{
    item_facts f;
    if (!entry_ok(entry) || !zol_item_get(Zol_inventory[entry].kind, Zol_inventory[entry].id, &f))
        return 0;
    return f.slots;
}

// The first matching row wins, and a ring gives WORN_RING1, never WORN_RING2. The result therefore
// names a kind of slot, not the place where the item is worn.
static int slot_of_word(uint32_t slots)
{
    static const struct {
        uint32_t bit;
        int slot;
    } order[] = {{SLOT_LOCKPICK, WORN_LOCKPICKS}, {SLOT_CLOAK, WORN_CLOAK},
                 {SLOT_NECKLACE, WORN_NECKLACE},  {SLOT_ARMOR, WORN_ARMOR},
                 {SLOT_GAUNTLET, WORN_GAUNTLETS}, {SLOT_SHIELD, WORN_SHIELD},
                 {SLOT_RING, WORN_RING1},         {SLOT_BELT, WORN_BELT},
                 {SLOT_BOOT, WORN_BOOTS},         {SLOT_BOW, WORN_BOW},
                 {SLOT_CROSSBOW, WORN_CROSSBOW}};
    for (const auto &o : order)
        if (slots & o.bit)
            return o.slot;
    return -1;
}

int zol_char_item_slot(int kind, int id)
{
    if (kind == ITEM_WEAPON)
        return WORN_HAND;
    item_facts f;
    if (!zol_item_get(kind, id, &f))
        return -1;
    return slot_of_word(f.slots);
}

int zol_char_item_ac(int kind, int id)
{
    item_facts f;
    if (!zol_item_get(kind, id, &f))
        return 0;
    int slot = kind == ITEM_WEAPON ? WORN_HAND : slot_of_word(f.slots);
    // A misc item in the armour or boot slot gives nothing, nor does armour 33 as a necklace.
    // Lockpicks, launchers and items without a slot fall to the default. WORN_RING1 stands for
    // both rings here.
    switch (slot) {
    case WORN_HAND:
    case WORN_CLOAK:
    case WORN_GAUNTLETS:
    case WORN_SHIELD:
    case WORN_RING1:
    case WORN_BELT: return f.ac;
    case WORN_NECKLACE: return kind == ITEM_ARMOR && id == 33 ? 0 : f.ac;
    case WORN_ARMOR:
    case WORN_BOOTS: return kind == ITEM_ARMOR ? f.ac : 0;
    default: return 0;
    }
}

// Works from kind and id alone, so the item need not be worn. Each worn bit is translated through
// Worn_fx: if Worn_fx[3] were 5, worn bit 3 would set 0x20. Entries of -1 are skipped, as a shift
// by a negative count is undefined.
uint32_t zol_char_item_fx(int kind, int id)
{
    int slot = zol_char_item_slot(kind, id);
    if (slot < 0)
        return 0;
    uint32_t bits = zol_char_worn_bits(kind, id, slot, 1), fx = 0;
    for (int b = 0; b < 16; b++)
        if ((bits & (1u << b)) && Worn_fx[b] >= 0)
            fx |= 1u << Worn_fx[b];
    return fx;
}

int zol_char_slot_of(int entry)
{
    // Empty slots hold -1, so without this test a negative entry would match the first empty slot.
    if (entry < 0)
        return -1;
    for (int s = 0; s < CHAR_WORN_SLOTS; s++)
        if (Zol_char.worn[s].index == entry)
            return s;
    return -1;
}

// ---- Wearing and holding ----

// 1 when the class-use bits allow one of the character's classes.
static int zol_char_class_may_use(uint32_t use_classes)
{
    const zol_char &c = Zol_char;
    // One fitting class is enough. The range test keeps a class value outside 0..3 from indexing
    // the table.
    for (int cls : {(int)c.class1, (int)c.class2})
        if (cls >= 0 && cls <= 3 && (use_classes & Char_class_use_bit[cls]))
            return 1;
    return 0;
}

static void refuse_use(int text)
{
    const char *t = engine_text(text);
    zol_msg("%s", t[0] ? t : zol_tr("You cannot use this object."));
}

// A bad entry, slot or slot mask is refused without a message here; a class mismatch tells the
// player. use_classes 0 means no class limit. All tests come before the first write, so a refusal
// changes nothing.
int zol_char_equip(int entry, int slot)
{
    item_facts f;
    if (!entry_ok(entry) || slot < 0 || slot > 11 ||
        !zol_item_get(Zol_inventory[entry].kind, Zol_inventory[entry].id, &f) || !(f.slots & Worn_slot_mask[slot]))
        return 0;
    if (zol_hold_refuse())
        return 0;
    if (f.use_classes && !zol_char_class_may_use(f.use_classes)) {
        refuse_use(Zol_inventory[entry].kind == ITEM_ARMOR ? 828 : 825);
        return 0;
    }
    // An entry is worn in one slot at a time: moving a ring from 6 to 7 empties 6 first. An item
    // already in the target slot only loses its reference and stays in the inventory.
    int old = zol_char_slot_of(entry);
    if (old >= 0)
        Zol_char.worn[old].index = -1;
    Zol_char.worn[slot] = zol_item_ref{0, (int8_t)entry};
    zol_char_recompute();
    zol_char_log("equip: entry %d '%s' in slot %d, armor class %d", entry, Zol_inventory[entry].name, slot,
                 Zol_char.ac);
    return 1;
}

void zol_char_unequip(int slot)
{
    if (slot < 0 || slot > 11 || Zol_char.worn[slot].index < 0)
        return;
    zol_char_log("unequip: slot %d", slot);
    Zol_char.worn[slot].index = -1;
    zol_char_recompute();
}

// Weapons, and slotless items that may be held, go to the hand; the rest go to the first empty
// slot that fits. With both ring slots full the ring in 6 is replaced.
int zol_char_equip_auto(int entry)
{
    item_facts f;
    if (!entry_ok(entry) || !zol_item_get(Zol_inventory[entry].kind, Zol_inventory[entry].id, &f))
        return 0;
    if (Zol_inventory[entry].kind != ITEM_WEAPON && (f.slots || !f.hand_ok)) {
        int first = -1;
        for (int s = 0; s < 12; s++) {
            if (!(f.slots & Worn_slot_mask[s]))
                continue;
            if (first < 0)
                first = s;
            if (Zol_char.worn[s].index < 0)
                return zol_char_equip(entry, s);
        }
        return first >= 0 ? zol_char_equip(entry, first) : 0;
    }
    zol_char_set_current(entry);
    // zol_char_set_current returns nothing, so success is read back from the hand.
    return Zol_char.hand.list == 0 && Zol_char.hand.index == entry;
}

// The held spell is put away only once the entry has passed its tests, so a refused item leaves
// spell and hand alone. The class test applies to weapons only.
void zol_char_set_current(int entry)
{
    zol_char &c = Zol_char;
    if (entry < 0) {
        c.hand.index = -1;
        Last_hot_key = -1;
        zol_spell_put_away();
        zol_char_recompute();
        return;
    }
    item_facts f;
    if (!entry_ok(entry) || !zol_item_get(Zol_inventory[entry].kind, Zol_inventory[entry].id, &f) || !f.hand_ok)
        return;
    if (Zol_inventory[entry].kind == ITEM_WEAPON && f.use_classes && !zol_char_class_may_use(f.use_classes)) {
        refuse_use(825);
        return;
    }
    zol_spell_put_away();
    c.hand = zol_item_ref{0, (int8_t)entry};
    zol_char_recompute();
    zol_char_log("current item: entry %d '%s'", entry, Zol_inventory[entry].name);
}

// Misc item 102 passes before the count is looked at. Otherwise a count of -1 is accepted, while 0
// and other negative counts are not. Here use_classes 0 matches no class and gives 0, unlike in
// zol_char_equip.
int zol_char_item_usable(int entry)
{
    if (!entry_ok(entry))
        return 0;
    const inventory_entry &e = Zol_inventory[entry];
    if (e.kind == ITEM_MISC && e.id == 102)
        return 1;
    if (e.count <= 0 && e.count != -1)
        return 0;
    if (e.kind == ITEM_SPELL)
        return zol_spell_usable(e.id);
    item_facts f;
    return zol_item_get(e.kind, e.id, &f) && zol_char_class_may_use(f.use_classes);
}

// ---- Items taken and the references kept valid ----

int zol_char_has(int kind, int id)
{
    for (int i = 0; i < Zol_n_inventory; i++)
        if (Zol_inventory[i].kind == kind && Zol_inventory[i].id == id)
            return 1;
    return 0;
}

void zol_char_take(int kind, int id, int n)
{
    // The search restarts on each pass because a removal moves later entries. Taking 5 from stacks
    // of 3 and 4 takes 3, then 2. If the entries run out, the rest of n is dropped silently.
    while (n > 0) {
        int entry = -1;
        for (int i = 0; i < Zol_n_inventory && entry < 0; i++)
            if (Zol_inventory[i].kind == kind && Zol_inventory[i].id == id)
                entry = i;
        if (entry < 0)
            return;
        int take = n < Zol_inventory[entry].count ? n : Zol_inventory[entry].count;
        // Counts of 0 or -1 would otherwise leave n unchanged or raise it, and the loop could not
        // finish.
        if (take < 1)
            take = 1;
        zol_char_log("take: %d of entry %d '%s'", take, entry, Zol_inventory[entry].name);
        zol_char_take_entry(entry, take);
        n -= take;
    }
}

// f on each of the character's item references: the hand, the hot keys
// and the worn items.
template <class F> static void each_ref(zol_char &c, F f)
{
    f(c.hand);
    for (zol_item_ref &r : c.hot_key)
        f(r);
    for (zol_item_ref &r : c.worn)
        f(r);
}

// Every list-0 reference to the entry becomes empty, later ones move down.
static void refs_entry_gone(int entry)
{
    zol_char &c = Zol_char;
    // When entry 4 goes, a reference to 4 becomes empty, 6 becomes 5 and 3 stays. Other lists are
    // skipped, as their indexes are not inventory positions.
    auto fix = [entry](zol_item_ref &r) {
        if (r.list != 0 || r.index < 0)
            return;
        if (r.index == entry)
            r.index = -1;
        else if (r.index > entry)
            r.index--;
    };
    each_ref(c, fix);
}

void zol_char_take_entry(int entry, int n)
{
    if (!entry_ok(entry))
        return;
    // Must read the count before the removal, since afterwards the same index may hold another
    // entry. A partial take leaves the references alone.
    if (n >= Zol_inventory[entry].count)
        refs_entry_gone(entry);
    zol_inventory_remove(entry, n);
    // Marks this change as handled, so the next zol_char_inventory_sync does not take it for one
    // made elsewhere.
    Known_n_inventory = Zol_n_inventory;
    if (Zol_char.valid)
        zol_char_recompute();
}

void zol_char_book_removed(int list, int position)
{
    Book_removed_list = list;
    zol_char &c = Zol_char;
    auto fix = [list, position](zol_item_ref &r) {
        if (r.list != list || r.index < 0)
            return;
        // The list number is reset along with the index, so the emptied reference no longer points
        // to a spell list. With position 2 gone, 5 becomes 4.
        if (r.index == position)
            r = zol_item_ref{0, -1};
        else if (r.index > position)
            r.index--;
    };
    each_ref(c, fix);
}

void zol_char_inventory_sync(void)
{
    zol_char &c = Zol_char;
    // A smaller count doesn't tell which entry went, so only references past the new end are
    // emptied.
    if (Zol_n_inventory < Known_n_inventory) {
        auto cut = [](zol_item_ref &r) {
            if (r.list == 0 && r.index >= Zol_n_inventory)
                r.index = -1;
        };
        each_ref(c, cut);
    } else {
        for (int i = Known_n_inventory; i < Zol_n_inventory; i++) {
            inventory_entry &e = Zol_inventory[i];
            const item_row *row = item_table_entry(e.kind, e.id);
            if (!e.name[0] && row && row->text_row >= 0)
                bm_tbl_get(row->text_row, "weapon_name", e.name, sizeof e.name);
            if (e.kind != ITEM_WEAPON)
                continue;
            int bound = 0;
            // A weapon already on a hot key is not bound twice. Otherwise it takes the first empty
            // key, and with none free it stays unbound.
            for (const zol_item_ref &r : c.hot_key)
                bound |= r.list == 0 && r.index == i;
            for (zol_item_ref &r : c.hot_key)
                if (!bound && r.index < 0) {
                    r = zol_item_ref{0, (int8_t)i};
                    bound = 1;
                }
            if (c.hand.index < 0) {
                c.hand.index = (int8_t)i;
                zol_char_recompute();
            }
        }
    }
    // Entries up to here count as known, so the next call looks only at those added later.
    Known_n_inventory = Zol_n_inventory;
}

void zol_char_stack_repair(void)
{
    for (int i = 0; i < Zol_n_inventory; i++) {
        inventory_entry &e = Zol_inventory[i];
        item_facts f;
        if (!zol_item_get(e.kind, e.id, &f) || !f.stackable)
            continue;
        // With Zol_fix_endless_stack off, a used-up stack returns to 1; with it on, 0 stays. The
        // cap spares misc item 102: at a limit of 20, a count of 25 becomes 20.
        if (!Zol_fix_endless_stack && e.count <= 0) {
            zol_char_log("use: entry %d '%s' count %d becomes 1 (0xB7045)", i, e.name, e.count);
            e.count = 1;
        } else if (!(e.kind == ITEM_MISC && e.id == 102) && e.count > f.stack_limit) {
            zol_char_log("use: entry %d '%s' count %d cut to the stack limit %d (0xB6FE3)", i, e.name, e.count,
                         f.stack_limit);
            e.count = (int16_t)f.stack_limit;
        }
    }
}
