// Hit points, armour class, saving throws and THAC0 of the character.
#include "engine/character/charstats.h"

#include <cstdarg>
#include <cstdio>
#include <initializer_list>
#include <cstring>

#include "engine/base/args.h"
#include "engine/base/eventlog.h"
#include "engine/base/text.h"
#include "engine/base/translate.h"
#include "engine/character/character.h"
#include "engine/character/charhooks.h"
#include "engine/character/itemfacts.h"
#include "engine/creatures/gear.h"
#include "engine/creatures/inventory.h"
#include "engine/spells/spellsave.h"
#include "engine/spells/spelltime.h"
#include "engine/world/gamestate.h"
#include "engine/world/object.h"

// Answers questions about the character's hit points, armour class, THAC0 and saving throws from
// Zol_char, with fixed defaults while no character is valid. The hit points in use live in the
// player's shields as 16.16 fixed point, and healing and added points share one setter that keeps
// the copies alike. A caller may name the cause of a saving throw first; the throw in the same
// frame then takes the bonuses off the table number, logs the sum and clears the cause. Protection
// and ability bonuses count only while their rule switches are on.
static const char *const Save_name[5] = {"Paralyzation/Poison/Death", "Rod/Staff/Wand", "Petrification/Polymorph",
                                         "Breath Weapon", "Spell"};
static const char *const Save_short[5] = {"Para", "Rod", "Petri", "Breath", "Spell"};
// Indexed by wisdom 0 to 18: 7 gives -1, 8 to 14 give 0, 17 gives +3. A positive value lowers the
// number the roll needs.
static const int8_t Wis_adj[19] = {-6, -6, -4, -3, -2, -1, -1, -1, 0, 0, 0, 0, 0, 0, 0, 1, 2, 3, 4};

// The pending cause belongs to the frame stored here; in another frame the throw discards it.
static int Save_frame = -1;
static int Save_spell = -1;
static char Save_what[80];
static char Save_who[48];

// Returned by reference so that set_hit_points can assign through it.
static fix &shields(void)
{
    return Players[Player_num].shields;
}

int zol_char_hit_points(void)
{
    if (!Zol_char.valid)
        return 100;
    // The shift drops the fraction, so a remainder below one whole point reads as 0.
    return shields() > 0 ? shields() >> 16 : 0;
}

int zol_char_max_hit_points(void)
{
    return Zol_char.valid ? Zol_char.max_hp : 100;
}
int zol_char_armor_class(void)
{
    return Zol_char.valid ? Zol_char.ac : 10;
}

int zol_char_armor_class_vs(int against_missiles)
{
    if (!Zol_char.valid)
        return 10;
    // The separate shield value counts only against missiles and only while effect bit 25 is set
    // on the player's object.
    if (against_missiles && ConsoleObject && (ConsoleObject->effects & (1u << 25)))
        return Zol_char.shield_ac;
    return Zol_char.ac;
}

int zol_char_thac0(void)
{
    return Zol_char.valid ? Zol_char.thac0 : 20;
}

// A drop time of 0 is no drop: a level start clears it.
int zol_char_pickup_allowed(void)
{
    if (!Zol_char.valid || !Zol_char.drop_time)
        return 1;
    // 0x50000 is 5.0 in 16.16 fixed point. The sum is made unsigned so that a late drop time wraps
    // instead of overflowing a signed value.
    return !zol_time_waits((fix)((uint32_t)Zol_char.drop_time + 0x50000u), 0x50000);
}

// The hit points in use become v whole points in the three places.
static void set_hit_points(int v)
{
    shields() = v << 16;
    // The console object takes the points only while its type is OBJ_PLAYER; the other two copies
    // are written regardless.
    if (ConsoleObject && ConsoleObject->type == OBJ_PLAYER)
        ConsoleObject->shields = v << 16;
    Zol_char.hp = (int16_t)v;
}

int zol_char_heal(int n)
{
    int cur = zol_char_hit_points(), max = zol_char_max_hit_points();
    // Points already above the maximum, as zol_char_add_hit_points can leave them, are not cut
    // back here.
    if (n <= 0 || cur >= max)
        return 0;
    int v = cur + n < max ? cur + n : max;
    set_hit_points(v);
    // With 18 of 20 points and n = 5, v is 20 and the result is 2, the points really gained.
    return v == max ? max - cur : n;
}

void zol_char_add_hit_points(int n)
{
    if (n <= 0)
        return;
    // Shields at or below zero count as nothing, so the character ends with exactly n points and
    // no debt is subtracted.
    set_hit_points(shields() > 0 ? (shields() >> 16) + n : n);
}

const char *zol_char_save_name(int category, int short_form)
{
    if (category < 0 || category > 4)
        return "?";
    return zol_tr(short_form ? Save_short[category] : Save_name[category]);
}

static int is_protection_item(int id)
{
    return id == 0 || id == 14 || id == 15 || (id >= 28 && id <= 32) || (id >= 47 && id <= 49);
}

int zol_char_protection_bonus(void)
{
    int best = 0;
    // Only the best of these four worn places counts: armour values of -1 and -2 give a bonus of
    // 2, not 3. An item with a positive value cannot make the result negative, since best starts
    // at 0.
    for (int s : {6, 7, 1, 2}) {
        const zol_item_ref &r = Zol_char.worn[s];
        if (r.list != 0 || r.index < 0 || r.index >= Zol_n_inventory)
            continue;
        const inventory_entry &e = Zol_inventory[r.index];
        if (e.kind != ITEM_ARMOR || !is_protection_item(e.id) || e.id > 52)
            continue;
        int v = -Armor_ac[e.id];
        if (v > best)
            best = v;
    }
    return best;
}

static int zol_char_save_bonus(void)
{
    return Zol_fix_prot_saves && Zol_char.valid ? zol_char_protection_bonus() : 0;
}

static int con_bonus_value(int con)
{
    // Steps by constitution: 3 gives 0, 6 gives 1, 10 gives 2, 13 gives 3, 17 gives 4 and 18 gives
    // 5.
    if (con <= 3)
        return 0;
    return con <= 6 ? 1 : con <= 10 ? 2 : con <= 13 ? 3 : con <= 17 ? 4 : 5;
}

static int zol_char_con_save_bonus(int category)
{
    // Only categories 1 (Rod/Staff/Wand) and 4 (Spell) gain from constitution, and only for races
    // 1 and 4.
    if (!Zol_fix_ability_saves || !Zol_char.valid || (category != 1 && category != 4) ||
        (Zol_char.race != 1 && Zol_char.race != 4))
        return 0;
    return con_bonus_value(Zol_char.con);
}

static int wis_spell(int spell)
{
    return spell == 7 || spell == 14 || spell == 22 || spell == 44 || spell == 52;
}

static int wis_adj(void)
{
    // Held to 0..18, the range of the table.
    int w = Zol_char.wis < 0 ? 0 : Zol_char.wis > 18 ? 18 : Zol_char.wis;
    return Wis_adj[w];
}

int zol_char_wis_save_bonus(int spell)
{
    if (!Zol_fix_ability_saves || !Zol_char.valid || !wis_spell(spell))
        return 0;
    return wis_adj();
}

int zol_char_save_number(int category)
{
    // Each bonus lowers the number: 14 with protection 2, constitution 4 and the sash becomes 6.
    // The wisdom bonus is absent because it depends on the spell, which this call does not know.
    int n = zol_spell_player_save_number(category);
    if (Zol_fix_prot_saves)
        n -= zol_char_save_bonus();
    if (Zol_fix_ability_saves)
        n -= zol_char_con_save_bonus(category);
    if (category == 4 && Zol_gear_sash_worn == 1)
        n -= 2;
    return n;
}

void zol_char_save_cause(int spell, const char *what, const char *who)
{
    // The texts are copied, cut to their buffers, so the caller's strings need not outlive the
    // call.
    Save_frame = FrameCount;
    Save_spell = spell;
    std::snprintf(Save_what, sizeof Save_what, "%s", what ? what : "");
    std::snprintf(Save_who, sizeof Save_who, "%s", who ? who : "");
}

// An ability tag of an engine text up to its colon, or the default.
static void tag_of(int text, const char *def, char *out, int size)
{
    const char *t = engine_text(text);
    // A text such as "CON: ..." yields "CON"; a text without a colon is taken whole, up to the
    // buffer's size.
    int n = (int)std::strcspn(t, ":");
    if (!t[0] || n == 0)
        std::snprintf(out, (size_t)size, "%s", def);
    else
        std::snprintf(out, (size_t)size, "%.*s", n, t);
}

int zol_char_player_save(int category, int roll, int table_number)
{
    // A cause left from another frame must not be logged for this throw, nor bring its wisdom
    // bonus.
    if (FrameCount != Save_frame) {
        Save_what[0] = Save_who[0] = 0;
        Save_spell = -1;
    }
    int has = Zol_char.valid;
    int P = Zol_fix_prot_saves && has ? zol_char_protection_bonus() : 0;
    int K = 0, Q = 0;
    if (Zol_fix_ability_saves && has) {
        K = zol_char_con_save_bonus(category);
        Q = wis_spell(Save_spell) ? wis_adj() : 0;
    }
    int sash = category == 4 && Zol_gear_sash_worn == 1;
    // A table number of 15 with the sash, protection 1 and constitution 4 needs 8. The result is
    // not held to 1..20, and the caller compares the roll itself.
    int needed = table_number - (sash ? 2 : 0) - P - K - Q;
    char mods[160] = "";
    size_t len = 0;
    auto add = [&](const char *fmt, int v, const char *why) {
        if (len < sizeof mods)
            len += (size_t)std::snprintf(mods + len, sizeof mods - len, fmt, v, why);
        // snprintf returns the length it wanted, so len is held to the buffer's size; otherwise
        // the room left would wrap on the next call.
        if (len > sizeof mods)
            len = sizeof mods;
    };
    char con[16], wis[16];
    tag_of(657, "CON", con, sizeof con);
    tag_of(659, "WIS", wis, sizeof wis);
    if (P)
        add(", %+d (protection)%s", P, "");
    if (K)
        add(", %+d (%s)", K, con);
    if (Q)
        add(", %+d (%s)", Q, wis);
    if (sash)
        add(", %+d (Sash of the Magi)%s", 2, "");
    char whop[56] = "";
    if (Save_who[0])
        std::snprintf(whop, sizeof whop, " (%s)", Save_who);
    const char *cat = category >= 0 && category <= 4 ? Save_name[category] : "?";
    zollog_event("Save of the player: %s%s, %s: d20 %d, needs %d (table %d%s): %s",
                 Save_what[0] ? Save_what : "unknown cause", whop, cat, roll, needed, table_number, mods,
                 roll >= needed ? "made" : "failed");
    // Cleared so that a second throw in the same frame does not inherit this cause.
    Save_what[0] = Save_who[0] = 0;
    Save_spell = -1;
    return needed;
}

int zol_char_choice(const char *text, int n, ...)
{
    if (n < 1)
        n = 1;
    if (Zol_auto_choice >= 0) {
        // Held to the last answer: with two answers an option of 5 picks answer 1.
        int a = Zol_auto_choice < n - 1 ? Zol_auto_choice : n - 1;
        zol_char_log("choice box '%s': %d (option -autochoice)", text, a);
        return a;
    }
    if (FindArg("-soak") || FindArg("-frames")) {
        zol_char_log("choice box '%s': 0 (a run with no one to answer)", text);
        return 0;
    }
    const char *answers[4] = {};
    va_list ap;
    va_start(ap, n);
    // At most four answers are taken; the caller must pass at least as many strings as are read
    // here.
    for (int i = 0; i < n && i < 4; i++)
        answers[i] = va_arg(ap, const char *);
    va_end(ap);
    // Without an installed choice box the first answer is taken.
    int a = Char_ui.choice_box ? Char_ui.choice_box(zol_tr(text), n < 4 ? n : 4, answers) : 0;
    zol_char_log("choice box '%s': %d", text, a);
    return a;
}
