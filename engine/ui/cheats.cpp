// The role-playing layer's code words.
#include "engine/ui/cheats.h"

#include <cstring>

#include "engine/base/eventlog.h"
#include "engine/base/zrand.h"
#include "engine/character/character.h"
#include "engine/character/itemfacts.h"
#include "engine/creatures/hurtcreature.h"
#include "engine/creatures/inventory.h"
#include "engine/creatures/scriptask.h"
#include "engine/creatures/sight.h"
#include "engine/data/tblrpg.h"
#include "engine/spells/spellbook.h"
#include "engine/ui/hud.h"
#include "engine/world/gamemine.h"
#include "engine/world/gamestate.h"
#include "engine/world/object.h"
#include "engine/sound/digi.h"

int Zol_fix_cheat_index = 1;

// The order must match Words, because these values index Words, Codes, Length and Position alike.
enum { QUOV, PORMET, TUMBLEFROGWIZARD, BRAMWICK, FOURWASPLAIN, MORTHWICK, DULCRIP, N_WORDS };

static const char *const Words[N_WORDS] = {"quov",         "pormet",    "tumblefrogwizard", "bramwick",
                                           "fourwasplain", "morthwick", "dulcrip"};
// The longest word, "tumblefrogwizard", has exactly 16 letters and fills its row of Codes. A
// longer word needs a larger value here, or cheat_tables would write past the row.
constexpr int MAX_WORD = 16;

static int Codes[N_WORDS][MAX_WORD];
static int Length[N_WORDS];
// Letters matched so far for each word. It equals Length only after a completion that kept its
// place.
static int Position[N_WORDS];
static int Fix_index = -1; // -1 until the first key

constexpr int CHEAT_SOUND = 200;
constexpr int SWORD_OF_WIN = 54;
constexpr int CHEAT_SCRIPT = 511;
constexpr int CHEAT_CLASS_LEVEL = 4;
constexpr int CHEAT_SPELL_SLOTS = 100;
constexpr int MAGE_LEVELS = 9, CLERIC_LEVELS = 7;

// The scan code of a lower-case letter on the PC keyboard (set 1).
static int letter_code(char c)
{
    // Letters that are neighbours in a row have consecutive scan codes, so a row's first code plus
    // the offset is enough: 'd' is at offset 2 of the second row, giving 0x1E + 2 = 0x20.
    static const char *const Rows[3] = {"qwertyuiop", "asdfghjkl", "zxcvbnm"};
    static const int Row_first[3] = {0x10, 0x1E, 0x2C};
    for (int r = 0; r < 3; r++)
        if (const char *p = std::strchr(Rows[r], c))
            return Row_first[r] + (int)(p - Rows[r]);
    return -1;
}

static void cheat_tables(void)
{
    for (int w = 0; w < N_WORDS; w++) {
        Length[w] = (int)std::strlen(Words[w]);
        for (int i = 0; i < Length[w]; i++)
            Codes[w][i] = letter_code(Words[w][i]);
    }
}

// One item into the inventory: a stack's single piece, else its uses.
static void cheat_give(int kind, int id)
{
    item_facts facts;
    int count = 1;
    // A failed lookup or a stackable item leaves the count at 1, and a use count below 2 is also
    // raised to 1.
    if (zol_item_get(kind, id, &facts) && !facts.stackable)
        count = facts.uses > 1 ? facts.uses : 1;
    zol_inventory_add(kind, id, count);
}

static void cheat_retexture(void)
{
    for (int i = 0; i <= Highest_object_index; i++) {
        object *obj = &Objects[i];
        if (obj->render_type != RT_POLYOBJ)
            continue;
        int t = 14 + zol_rand() % 5;
        obj->retex_index = t;
        // An index past the level's texture names gives -1 instead of reading beyond the
        // translation table.
        obj->rtype.pobj_info.texture_override = t < Num_level_tmap_names ? Level_tmap_xlate[t] : -1;
    }
}

static void cheat_slay_watchers(void)
{
    for (int i = 0; i <= Highest_object_index; i++) {
        object *obj = &Objects[i];
        // The damage equals the creature's present shields, so the amount fits strong and weak
        // creatures alike.
        if (obj->type == OBJ_ROBOT && zol_brain_sees_player(obj))
            zol_damage_creature_direct(obj, nullptr, obj->shields);
    }
}

static void cheat_all_spells(void)
{
    for (int id = 0; id < N_spell_types; id++)
        if (id < 59 || id > 61)
            cheat_give(OBJ_SPELL, id);
    // Both the maximum and the slots left are raised, so the spells can be cast without first
    // restoring the slots.
    for (int level = 0; level < MAGE_LEVELS; level++)
        Zol_spell_slots_left[0][level] = Zol_spell_slots_max[0][level] = CHEAT_SPELL_SLOTS;
    for (int level = 0; level < CLERIC_LEVELS; level++)
        Zol_spell_slots_left[1][level] = Zol_spell_slots_max[1][level] = CHEAT_SPELL_SLOTS;
    Zol_char.level1 = Zol_char.level2 = CHEAT_CLASS_LEVEL;
    Zol_char.pad29[0] = CHEAT_CLASS_LEVEL; // the byte after the sex byte
}

static void cheat_effect(int word)
{
    switch (word) {
    case QUOV:
        digi_play_sample(CHEAT_SOUND, F1_0);
        Cheats_enabled = 1;
        Zol_char.xp1 = Zol_char.xp2 = 0;
        break;
    case PORMET:
        cheat_retexture();
        digi_play_sample(CHEAT_SOUND, F1_0);
        break;
    case TUMBLEFROGWIZARD:
        cheat_give(OBJ_WEAPON, SWORD_OF_WIN);
        HUD_init_message("The sword of win!");
        break;
    case BRAMWICK: HUD_init_message("Ready or not, here we go!"); break;
    case FOURWASPLAIN: {
        static const int Gifts[] = {18, 19, 20, 22, 23, 24, 25, 26};
        HUD_init_message("The Lord of Hollowdarkmor awaits you in the deep.");
        for (int id : Gifts)
            cheat_give(OBJ_MISC, id);
        break;
    }
    case MORTHWICK:
        HUD_init_message("They were sick anyway....");
        cheat_slay_watchers();
        break;
    case DULCRIP:
        cheat_all_spells();
        digi_play_sample(CHEAT_SOUND, F1_0);
        break;
    }
    zollog_event("cheat %s", Words[word]);
    // The script starts after the log line is written, so the "cheat" entry comes before anything
    // the script logs.
    if (word == BRAMWICK)
        zol_ask_script_run_id(CHEAT_SCRIPT);
}

void zol_cheat_key(int key)
{
    // The switch is read and the code tables are built at the first key, before any matcher looks
    // at them.
    if (Fix_index < 0) {
        Fix_index = Zol_fix_cheat_index;
        cheat_tables();
    }
    // The matchers run independently, so one key can advance one word and reset another.
    for (int w = 0; w < N_WORDS; w++) {
        if (w == QUOV && (Game_mode & GM_MULTI)) {
            Position[w] = 0;
            continue;
        }
        // The length test comes first because a finished word has no next code to compare. A wrong
        // key only resets the matcher and is not tried as a first letter: "qquov" does not
        // complete "quov".
        if (Position[w] == Length[w] || key != Codes[w][Position[w]]) {
            Position[w] = 0;
            continue;
        }
        if (++Position[w] < Length[w])
            continue;
        cheat_effect(w);
        // With the switch clear, the other five words stay at full length, and the next key only
        // takes them back to zero.
        if (w == PORMET || w == DULCRIP || Fix_index)
            Position[w] = 0;
    }
}

void zol_cheat_reset(void)
{
    std::memset(Position, 0, sizeof Position);
    Fix_index = -1;
}
