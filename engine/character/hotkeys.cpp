// The hot keys as the display uses them, until their rules exist: they
// read and write the record's hot keys and hand directly.
#include "engine/character/hotkeys.h"

#include "engine/base/calltrace.h"
#include "engine/character/character.h"
#include "engine/character/character_standin.h"
#include "engine/spells/spellbook.h"

int zol_char_hot_key_spell(int k)
{
    if (!Zol_char.valid || k < 0 || k > 9 || Zol_char.hot_key[k].list == 0 || Zol_char.hot_key[k].index < 0)
        return -1;
    int c = Zol_char.hot_key[k].list - 1, s = Zol_char.hot_key[k].index;
    return c < 2 && s < Zol_spell_book_n[c] ? Zol_spell_book[c][s] : -1;
}

int zol_char_hot_key_item(int k)
{
    if (!Zol_char.valid || k < 0 || k > 9 || Zol_char.hot_key[k].list != 0 || Zol_char.hot_key[k].index < 0)
        return -1;
    return Zol_char.hot_key[k].index;
}

int zol_char_hot_key_in_hand(int k)
{
    return Zol_char.valid && k >= 0 && k <= 9 && Zol_char.hot_key[k].index >= 0 && Zol_char.hot_key[k].list == Zol_char.hand.list &&
           Zol_char.hot_key[k].index == Zol_char.hand.index;
}

void zol_char_set_hot_key(int k, int entry)
{
    call_tracef("zol_char_set_hot_key", "%d %d", k, entry);
    if (k >= 0 && k <= 9)
        Zol_char.hot_key[k] = zol_item_ref{0, (int8_t)entry};
}

int zol_char_set_hot_key_spell(int k, int spell)
{
    call_tracef("zol_char_set_hot_key_spell", "%d %d", k, spell);
    for (int c = 0; c < 2; c++)
        for (int s = 0; s < Zol_spell_book_n[c]; s++)
            if (Zol_spell_book[c][s] == spell && k >= 0 && k <= 9) {
                Zol_char.hot_key[k] = zol_item_ref{(uint8_t)(c + 1), (int8_t)s};
                return 1;
            }
    return 0;
}

void zol_char_press_hot_key(int k)
{
    call_tracef("zol_char_press_hot_key", "%d", k);
    if (k < 0 || k > 9 || Zol_char.hot_key[k].index < 0)
        return;
    Zol_char.hand = Zol_char.hot_key[k];
    Last_hot_key = k;
}

int zol_char_last_hot_key(void) { return Last_hot_key; }
void zol_char_forget_hot_key(void) { Last_hot_key = -1; }
