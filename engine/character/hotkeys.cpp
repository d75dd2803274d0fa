// The hot keys and their press rules.
#include "engine/character/hotkeys.h"

#include "engine/base/translate.h"
#include "engine/character/character.h"
#include "engine/character/charhooks.h"
#include "engine/character/combatframe.h"
#include "engine/character/derived.h"
#include "engine/character/equip.h"
#include "engine/character/itemfacts.h"
#include "engine/character/xpmsg.h"
#include "engine/creatures/inventory.h"
#include "engine/creatures/objrec.h"
#include "engine/data/tblstore.h"
#include "engine/spells/spellbook.h"
#include "engine/spells/playerhold.h"
#include "engine/spells/spelltable.h"
#include "engine/sound/digi.h"

namespace {

// Binds ten boxes to inventory entries or spells and turns a press into a change of the hand. A
// box is a list and index pair: list 0 means the inventory, another list a spell list, and a
// negative index an empty box. The two lookup functions decode that pair for the rest of the code.
// zol_char_press_hot_key applies the refusals in order and hands over to zol_char_select_hot_key,
// which records the box in Last_hot_key once the change is made.
constexpr int SOUND_REFUSE = 3000;

int key_ok(int k)
{
    return k >= 0 && k < CHAR_HOT_KEYS;
}

void refuse(int k, const char *reason)
{
    digi_play_sample(SOUND_REFUSE, F1_0);
    zol_char_log("hot key %d refused: %s (sound %d)", k, reason, SOUND_REFUSE);
}

// The spell is on a box already.
int spell_bound(int spell)
{
    for (int k = 0; k < CHAR_HOT_KEYS; k++)
        if (zol_char_hot_key_spell(k) == spell)
            return 1;
    return 0;
}

} // namespace

// Gives -1 for a bad key, an empty box or a box that holds an inventory entry.
int zol_char_hot_key_spell(int k)
{
    if (!key_ok(k))
        return -1;
    const zol_item_ref &r = Zol_char.hot_key[k];
    return r.list == 0 || r.index < 0 ? -1 : zol_spell_of_ref(r.list, r.index);
}

// The counterpart for list 0. An index at or past Zol_n_inventory also gives -1, so callers may
// index Zol_inventory with any result that is not negative.
int zol_char_hot_key_item(int k)
{
    if (!key_ok(k))
        return -1;
    const zol_item_ref &r = Zol_char.hot_key[k];
    return r.list == 0 && r.index >= 0 && r.index < Zol_n_inventory ? r.index : -1;
}

int zol_char_hot_key_in_hand(int k)
{
    if (!Zol_char.valid || !key_ok(k))
        return 0;
    int s = zol_char_hot_key_spell(k);
    if (s >= 0)
        return s == Zol_spell_current;
    // A current spell takes precedence over the hand's item, so an item box does not count as held
    // while one is set.
    if (Zol_spell_current >= 0)
        return 0;
    int e = zol_char_hot_key_item(k);
    return e >= 0 && Zol_char.hand.list == 0 && Zol_char.hand.index == e;
}

// A negative entry empties the box. An entry out of range or not fit for the hand leaves the old
// binding in place.
void zol_char_set_hot_key(int k, int entry)
{
    if (!key_ok(k))
        return;
    if (entry < 0) {
        Zol_char.hot_key[k] = zol_item_ref{0, -1};
        return;
    }
    item_facts f;
    if (entry < Zol_n_inventory && zol_item_get(Zol_inventory[entry].kind, Zol_inventory[entry].id, &f) && f.hand_ok)
        Zol_char.hot_key[k] = zol_item_ref{0, (int8_t)entry};
}

int zol_char_set_hot_key_spell(int k, int spell)
{
    int list, pos;
    // The order matters: list and pos are read below only after zol_spell_book_ref has succeeded.
    // A spell that is already on a box, even this one, is turned down.
    if (!key_ok(k) || !zol_spell_book_ref(spell, &list, &pos) || !zol_spell_usable(spell) || spell_bound(spell))
        return 0;
    Zol_char.hot_key[k] = zol_item_ref{(uint8_t)list, (int8_t)pos};
    zol_char_log("hot key %d: spell %d '%s'", k, spell, zol_spell_name(spell));
    return 1;
}

void zol_char_select_hot_key(int k)
{
    if (!key_ok(k))
        return;
    int s = zol_char_hot_key_spell(k);
    if (s >= 0) {
        // A spell that cannot be taken leaves Last_hot_key alone, so the box can be pressed again.
        if (!zol_spell_take(s))
            return;
    } else {
        int e = zol_char_hot_key_item(k);
        if (e < 0)
            return;
        zol_char_set_current(e);
    }
    Last_hot_key = k;
}

void zol_char_press_hot_key(int k)
{
    int state = zol_combat_view_state();
    if (!key_ok(k) || state == 6 || state == 11)
        return;
    const zol_item_ref &r = Zol_char.hot_key[k];
    int e = zol_char_hot_key_item(k);
    if (zol_hold_blocks_player()) {
        // A box without an inventory item asks with kind and id -1.
        int kind = e >= 0 ? Zol_inventory[e].kind : -1, id = e >= 0 ? Zol_inventory[e].id : -1;
        if (zol_hold_refuse_item(kind, id))
            return;
    }
    if (zol_combat_attack_pending()) {
        refuse(k, "an attack or a cast waits");
        return;
    }
    // Emptying the hand comes after the hold and attack checks, so those block it as well.
    if (r.index < 0) {
        zol_char_log("hot key %d: empty box, the empty hand", k);
        Zol_char.hand.index = -1;
        Last_hot_key = -1;
        zol_spell_put_away();
        zol_char_recompute();
        return;
    }
    if (e >= 0 && Zol_inventory[e].kind == ITEM_WEAPON) {
        const item_row *row = item_table_entry(ITEM_WEAPON, Zol_inventory[e].id);
        int line = row ? row->text_row : -1;
        int arrow = line >= 0 && bm_tbl_has_flag(line, "arrow");
        // A row flagged as both arrow and bolt counts as an arrow and needs the bow.
        int bolt = !arrow && line >= 0 && bm_tbl_has_flag(line, "bolt");
        if ((arrow && Zol_char.worn[WORN_BOW].index < 0) || (bolt && Zol_char.worn[WORN_CROSSBOW].index < 0)) {
            if (Char_ui.next_message_color)
                Char_ui.next_message_color(1);
            zol_xp_message("You need a %s to fire %ss", zol_tr(arrow ? "bow" : "crossbow"),
                           zol_tr(arrow ? "arrow" : "bolt"));
            if (Char_ui.next_message_color)
                Char_ui.next_message_color(-1);
            digi_play_sample(SOUND_REFUSE, F1_0);
            zol_char_log("hot key %d refused: %s (sound %d)", k, "no launcher", SOUND_REFUSE);
            return;
        }
    }
    // The box is not empty, yet its reference leads to no item or spell, for example an index past
    // the end of the inventory.
    if (e < 0 && zol_char_hot_key_spell(k) < 0) {
        refuse(k, "no entry");
        return;
    }
    // Pressing the last box again is refused. With Zol_fix_hot_key_refresh on, it is selected
    // again if its content has left the hand by another way.
    if (k != Last_hot_key || (Zol_fix_hot_key_refresh && !zol_char_hot_key_in_hand(k)))
        zol_char_select_hot_key(k);
    else
        refuse(k, "the box that was chosen last");
}

int zol_char_last_hot_key(void)
{
    return Last_hot_key;
}
void zol_char_forget_hot_key(void)
{
    Last_hot_key = -1;
}

int zol_char_arm_spell(int spell)
{
    int list, pos;
    if (!zol_spell_book_ref(spell, &list, &pos) || !zol_spell_usable(spell) || spell_bound(spell))
        return 0;
    int k = -1;
    for (int i = 0; i < CHAR_HOT_KEYS && k < 0; i++)
        if (Zol_char.hot_key[i].index < 0)
            k = i;
    // With all boxes taken, the last chosen one is overwritten, or box 0 if there is no valid last
    // one.
    if (k < 0)
        k = key_ok(Last_hot_key) ? Last_hot_key : 0;
    Zol_char.hot_key[k] = zol_item_ref{(uint8_t)list, (int8_t)pos};
    zol_char_log("hot key %d: spell %d '%s' (paper doll)", k, spell, zol_spell_name(spell));
    // Matches no box, so the press below is not refused as a repeat. The press may still fail on
    // another rule; the binding stays and the result is 1.
    Last_hot_key = -100;
    zol_char_press_hot_key(k);
    return 1;
}
