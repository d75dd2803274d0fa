// The cast check of the player's spells from memory.
#include "engine/spells/castcheck.h"

#include <cstdio>

#include "engine/base/translate.h"
#include "engine/character/character.h"
#include "engine/creatures/inventory.h"
#include "engine/data/tblrpg.h"
#include "engine/data/tblstore.h"
#include "engine/spells/spellbook.h"
#include "engine/spells/spelltable.h"
#include "engine/world/object.h"
#include "engine/world/walkphys.h"

// Decides whether a spell may be cast by going down a chain of refusals: no character, wrong
// class, level too high, no slot left, unsuitable armour, climbing. Fixed texts go through one
// helper that fills the buffer and returns 0, so its result can be returned directly. Slots are
// only read here, never spent.
static int refuse(char *text, const char *msg)
{
    std::snprintf(text, CAST_TEXT_SIZE, "%s", msg);
    return 0;
}

int zol_spell_can_cast(int spell, char *text)
{
    text[0] = 0;
    // A spell with both use words counts as a cleric spell; -1 means neither.
    const int list = zol_spell_word(spell, ZOL_SW_CLERIC_USE) ? 1 : zol_spell_word(spell, ZOL_SW_MAGE_USE) ? 0 : -1;
    const int level = zol_spell_key(spell, ZOL_SKEY_LEVEL, 1);
    const zol_char &c = Zol_char;
    if (!c.valid)
        return refuse(text, zol_tr("You are not a spell caster."));
    int stored;
    if (c.class1 == 1) {
        if (list == 0)
            stored = c.level1;
        else if (list == 1) {
            if (c.class2 != 0)
                return refuse(text, zol_tr("You are not a Cleric."));
            stored = c.level2;
        } else
            return 0;
    } else if (c.class2 == 0 || c.class2 == 1) {
        if (list == 0) {
            if (c.class2 != 1)
                return refuse(text, zol_tr("You are not a Mage."));
            stored = c.level2;
        } else if (list == 1) {
            if (c.class1 == 0)
                stored = c.level1;
            else if (c.class2 == 0)
                stored = c.level2;
            else
                return refuse(text, zol_tr("You are not a Cleric."));
        } else
            return 0;
    } else if (c.class1 == 0) {
        if (list == 0)
            return refuse(text, zol_tr("You are not a Mage."));
        if (list < 0)
            return 0;
        stored = c.level1;
    } else
        return refuse(text, zol_tr("You are not a spell caster."));
    // A level 3 spell passes with a stored level of 2 or more.
    if (level - 1 > stored)
        return refuse(text, zol_tr("Spell is of too high a level."));
    // The range test keeps the slot index within 0 to 8. list is 0 or 1 here, since each class
    // branch above has already returned for -1.
    if (level < 1 || level > 9 || Zol_spell_slots_left[list][level - 1] <= 0)
        return refuse(text, zol_tr("Out of spell points for this spell level."));
    // Armour matters for mage spells only, and only when the worn reference leads to a valid
    // armour item.
    if (list == 0) {
        const zol_item_ref &worn = c.worn[3];
        const int body = worn.index;
        if (worn.list == 0 && body >= 0 && body < Zol_n_inventory && Zol_inventory[body].kind == OBJ_ARMOR) {
            const int id = Zol_inventory[body].id;
            // An id outside the armour table gives row -1, which refuses the spell like a row
            // without the flag.
            const int row = id < N_armor_types && id < MAX_ARMOR_TYPES ? Armor_info[id].text_row : -1;
            if (!(row >= 0 && bm_tbl_has_flag(row, "MAGIC_OK"))) {
                std::snprintf(text, CAST_TEXT_SIZE, zol_tr_fmt("You cannot cast a spell while wearing %s."),
                              zol_tr_name(Zol_inventory[body].name));
                return 0;
            }
        }
    }
    if ((ConsoleObject && (ConsoleObject->effects & (1u << 21))) || (Zol_player_state & 0x80))
        return refuse(text, zol_tr("You cannot cast a spell while climbing."));
    return 1;
}
