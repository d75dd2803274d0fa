// The facts of an item.
#include "engine/character/itemfacts.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "engine/base/strutil.h"
#include "engine/character/character.h"
#include "engine/creatures/gear.h"
#include "engine/creatures/objrec.h"
#include "engine/data/tblrpg.h"
#include "engine/data/tblstore.h"

// Builds an item's facts from its table row and the keys of the row's text line. facts_row is the
// gate: zol_item_get and zol_item_ac both go through it, so they agree on which items have facts.
// facts_ac then supplies the same armour class to both, from this table, the gear module or a few
// fixed ids. Values are negative for protection, so id 4 gives -7.
const int8_t Armor_ac[53] = {-2, -2, -1, -5, -7, -3, -4, -6, -7, -8, -9, -10, -2, -3, -1, -3, 0, 0,
                             0,  0,  0,  0,  0,  0,  0,  0,  0,  0,  -1, -2,  -3, -4, -5, -1, 0, 0,
                             0,  0,  0,  -2, -4, -6, -8, 0,  0,  0,  -1, -1,  -2, -3, -1, -1, -1};

// The name of a weapon whose row name is empty (one buffer for every call).
static char Weapon_name[40];

static int has(int line, const char *word)
{
    return bm_tbl_has_flag(line, word);
}

static int key_int(int line, const char *key, int def)
{
    return tbl_int(line, key, def);
}

// The armour class of an item with facts (its row and kind known good).
static int facts_ac(int kind, int id)
{
    if (kind == ITEM_ARMOR)
        return id <= 52 ? Armor_ac[id] : zol_gear_armor_ac(id);
    if (kind == ITEM_MISC && (id == 8 || id == 9))
        return -1;
    if (kind == ITEM_WEAPON && id == 54)
        return -9;
    return 0;
}

// The item's row when it has facts, null otherwise.
static const item_row *facts_row(int kind, int id)
{
    // Rejects negative ids and other kinds before the table is asked at all.
    if (id < 0 || (kind != ITEM_WEAPON && kind != ITEM_ARMOR && kind != ITEM_MISC && kind != ITEM_SPELL))
        return nullptr;
    const item_row *row = item_table_entry(kind, id);
    return row && row->text_row >= 0 ? row : nullptr;
}

int zol_item_ac(int kind, int id)
{
    return facts_row(kind, id) ? facts_ac(kind, id) : 0;
}

int zol_item_get(int kind, int id, item_facts *out)
{
    item_facts f{};
    // Clears the caller's record first, so a failure never leaves facts of an earlier item in it.
    if (out)
        *out = f;
    const item_row *row = facts_row(kind, id);
    if (!row || !out)
        return 0;
    int line = row->text_row;
    f.row = row;
    if (kind == ITEM_WEAPON && !row->name[0]) {
        bm_tbl_get(line, "weapon_name", Weapon_name, sizeof Weapon_name);
        // Only the leading name may be read through this pointer, since the buffer holds nothing
        // else of a row. The next nameless weapon overwrites the text, so copy the name to keep
        // it.
        f.row = reinterpret_cast<const item_row *>(Weapon_name);
    }
    f.icon = row->icon > 0 ? row->icon : 0;
    // The class words add up: mage_use with thief_use gives 2 | 0x20 = 0x22.
    if (has(line, "all_use"))
        f.use_classes |= 0xFFFF;
    if (has(line, "cleric_use"))
        f.use_classes |= 1;
    if (has(line, "mage_use"))
        f.use_classes |= 2;
    if (has(line, "fighter_use"))
        f.use_classes |= 4;
    if (has(line, "thief_use"))
        f.use_classes |= 0x20;
    if (kind == ITEM_ARMOR || kind == ITEM_MISC) {
        static const struct {
            const char *word;
            uint32_t bit;
        } words[] = {{"helmet", SLOT_HELMET}, {"cloak", SLOT_CLOAK},       {"necklace", SLOT_NECKLACE},
                     {"armor", SLOT_ARMOR},   {"gauntlet", SLOT_GAUNTLET}, {"shield", SLOT_SHIELD},
                     {"ring", SLOT_RING},     {"belt", SLOT_BELT},         {"boot", SLOT_BOOT}};
        for (const auto &w : words)
            if (has(line, w.word))
                f.slots |= w.bit;
        if (kind == ITEM_MISC) {
            if (has(line, "bow"))
                f.slots |= SLOT_BOW;
            if (has(line, "crossbow"))
                f.slots |= SLOT_CROSSBOW;
            if (has(line, "lockpick")) {
                f.slots |= SLOT_LOCKPICK;
                f.use_classes |= 0x20;
            }
            // These ids go into the lockpick slot without gaining the thief bit that the flag
            // gives.
            if (id >= 10 && id <= 13)
                f.slots |= SLOT_LOCKPICK;
        }
    }
    f.stackable = has(line, "stackable");
    f.stack_limit = row->stack_limit < 1 ? 10 : row->stack_limit;
    // Armour never qualifies, and a misc item does unless its line opts out.
    f.hand_ok = kind == ITEM_WEAPON || kind == ITEM_SPELL || (kind == ITEM_MISC && !has(line, "non_hotkey_item"));
    f.uses = key_int(line, "uses", 1);
    f.price = row->value;
    f.ac = facts_ac(kind, id);
    if (kind == ITEM_WEAPON) {
        char v[32];
        // A weapon is melee unless its line says PROJECTILE, so a missing key means melee.
        f.melee = !(bm_tbl_get(line, "attack_type", v, sizeof v) && str_caseeq(v, "PROJECTILE"));
        f.thrown = key_int(line, "thrown", 0) != 0;
        f.dice_sides = key_int(line, "damage_dice", 6);
        f.dice_count = key_int(line, "#damage_dice", 1);
        // A quarter second in 16.16 fixed point. A key of "0.5" becomes 32768; an empty value
        // keeps this default.
        f.fire_wait = 0x4000;
        if (bm_tbl_get(line, "fire_wait", v, sizeof v) && v[0])
            f.fire_wait = (fix)(std::atof(v) * 65536.0);
    }
    // Armour and spells keep both bonuses at 0.
    if (kind == ITEM_WEAPON || kind == ITEM_MISC) {
        f.damage_bonus = key_int(line, "damage_bonus", 0);
        f.to_hit = key_int(line, "to_hit_bonus", 0);
    }
    *out = f;
    return 1;
}

const char *zol_item_name(const item_facts *f)
{
    // Accepts a null record as well as the zeroed one of a failed lookup.
    return f && f->row ? f->row->name : "";
}
