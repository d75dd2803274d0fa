// The new gear: its tables and its rules.
#include "engine/creatures/gear.h"

#include <cstdio>
#include <cstring>
#include <string>

#include "engine/base/args.h"
#include "engine/base/msgsink.h"
#include "engine/base/settings.h"
#include "engine/base/strutil.h"
#include "engine/base/translate.h"
#include "engine/base/vecmat.h"
#include "engine/base/zrand.h"
#include "engine/character/character.h"
#include "engine/character/equip.h"
#include "engine/creatures/hurtcreature.h"
#include "engine/creatures/hurtplayer.h"
#include "engine/creatures/inventory.h"
#include "engine/creatures/objlog.h"
#include "engine/creatures/objrec.h"
#include "engine/creatures/slotset.h"
#include "engine/data/tabletypes.h"
#include "engine/data/tbledit.h"
#include "engine/data/tblrpg.h"
#include "engine/data/tblstore.h"
#include "engine/spells/spellbook.h"
#include "engine/spells/spelleffects.h"
#include "engine/spells/spellquery.h"
#include "engine/spells/spellsave.h"
#include "engine/spells/spelltable.h"
#include "engine/world/gamestate.h"
#include "engine/world/object.h"
#include "engine/world/plotflags.h"

// Edits the item tables through a tblfix_io and then holds the rules of the items it put there.
// zol_gear_tables checks the tables before changing them and sets a loaded flag for each group
// that went in at its expected rows; the fixed row numbers in the rules have their meaning only
// behind those flags. Script flags hold the rod's charge and the pearls' use, while poison sits in
// an array by object slot. The two frame functions run the timed effects, and zol_gear_level_start
// clears the poison and readies the pearls.
int Zol_gear_loaded;
int Zol_class_gear_loaded;
int Arrows_loaded;
int Rod_weapon = -1;
int Arrow_weapon = -1;
// -1 means the command line has not been read yet; class_gear_arg then stores 0 or 1 here.
int Class_gear_arg = -1;
int Zol_gear_mirror_worn;
int Zol_gear_displace_worn;
int Zol_gear_sash_worn;
int Displace_waiting;
fix Displace_ready;
// Lets one level start pass without recharging the pearls; zol_gear_pearl_recharge clears it when
// it does so.
int Pearl_keep;
// Indexed by object number. An entry belongs to a creature only while the signatures agree, since
// the slot may have gone to another object.
gear_poison Poison[800];
// The slots that may be poisoned: the poison frame walks these alone.
static slot_set Poisoned;

// ---- The program's tables ----

struct gear_wand {
    int weapon;
    const char *expect, *name;
    int spell;
};
static const gear_wand Gear_wands[5] = {
    {63, "Wand of Genericness", "Wand of Sleep", 46},       {64, "Wand of Genericness", "Wand of Slow", 47},
    {65, "Wand of Genericness", "Wand of Hold Undead", 23}, {66, "Rod of Genericness", "Rod of Minute Meteors", 37},
    {67, "Rod of Genericness", "Rod of Dispel Magic", 13},
};

// A row is changed only when its name agrees with the one here. Despite its name, value is a bonus
// in Gear_arrow_hits; the key given to the prices helper decides.
struct gear_price {
    int row;
    const char *name;
    int value;
};
static const gear_price Gear_values[7] = {
    {70, "Mace of Disruption", 4500},
    {71, "Flame Tongue", 6000},
    {74, "Arrows +1", 25},
    {75, "Arrows +2", 60},
    {31, "Bolt", 2},
    {47, "Bolt +1", 30},
    {48, "Bolt +2", 75},
};
static const gear_price Gear_armor_values[8] = {
    {28, "Amulet of Protection +1", 1500},  {29, "Amulet of Protection +2", 3500},
    {30, "Amulet of Protection +3", 8000},  {31, "Amulet of Protection +4", 20000},
    {32, "Amulet of Protection +5", 45000}, {47, "Cloak of Protection +1", 1500},
    {48, "Cloak of Protection +2", 3500},   {49, "Cloak of Protection +3", 8000},
};
// The to-hit bonus of the old magic arrows.
static const gear_price Gear_arrow_hits[2] = {{74, "Arrows +1", 1}, {75, "Arrows +2", 2}};

// The new lines: section, name, then the words in the line's order.
struct gear_line {
    char letter;
    const char *name;
    const char *words;
};
static const gear_line Gear_lines[12] = {
    {'A', "Mirror Shield",
     "picture=gensheld.bbm icon=9 value=9000 armor_class_decrement=2 weight=5 shield magic magic_ok thief_ok "
     "stackable stack_limit=10 fighter_use thief_use cleric_use"},
    {'A', "Boots of Free Action",
     "picture=genboots.bbm icon=157 value=3500 pc_spell=20 weight=.5 boot magic magic_ok thief_ok stackable "
     "stack_limit=10 all_use"},
    {'A', "Gloves of the Archer",
     "picture=genguant.bbm icon=158 value=3500 weight=.5 gauntlet magic magic_ok thief_ok stackable stack_limit=10 "
     "all_use"},
    {'A', "Cloak of Fire Resistance",
     "picture=gencloak.bbm icon=151 value=3000 pc_spell=43 weight=.5 cloak magic magic_ok thief_ok stackable "
     "stack_limit=10 all_use"},
    {'A', "Belt of Dwarvenkind",
     "picture=genbelt.bbm icon=155 value=7500 set_constitution=18 weight=.5 belt magic magic_ok thief_ok cleric_use "
     "fighter_use thief_use stackable stack_limit=10"},
    {'A', "Ring of Regeneration",
     "picture=genring.bbm icon=138 value=15000 weight=.5 ring magic magic_ok thief_ok stackable stack_limit=10 "
     "all_use"},
    {'A', "Plate Mail of Fire Resistance",
     "picture=genpmail.bbm icon=6 value=7500 armor_class_decrement=9 weight=15 armor magic stackable stack_limit=10 "
     "fighter_use cleric_use"},
    {'A', "Cloak of Displacement",
     "picture=gencloak.bbm icon=151 value=18000 weight=.5 cloak magic magic_ok thief_ok stackable stack_limit=10 "
     "all_use"},
    {'A', "Sash of the Magi",
     "picture=genbelt.bbm icon=153 value=22000 weight=.5 belt magic magic_ok stackable stack_limit=10 mage_use"},
    {'M', "Bloodstone",
     "mass=5 value=50 all_use icon=131 picture=gengem2.bbm stackable stack_limit=10 non_hotkey_item"},
    {'M', "Pearl", "mass=5 value=100 all_use icon=129 picture=gengem3.bbm stackable stack_limit=10 non_hotkey_item"},
    {'M', "Star Sapphire",
     "mass=5 value=5000 all_use icon=130 picture=gengem.bbm stackable stack_limit=10 non_hotkey_item"},
};

// Each arrow starts as a copy of the source line, whose name must match source_name. A fire_die of
// 0 leaves the fire keys alone, and plus is what zol_gear_arrow_plus answers.
struct gear_arrow {
    int weapon;
    const char *name;
    int source;
    const char *source_name;
    int value, to_hit, damage, icon, fire_die, plus;
};
// The first row is 91 because the release has 89 weapon lines (0 to 88), the Dagger of Venom takes
// 89 and the Rod of Spellbreaking 90.
static const gear_arrow Gear_arrows[4] = {
    {91, "Arrows +3", 75, "Arrows +2", 150, 3, 3, 204, 0, 3},
    {92, "Fire Arrows", 74, "Arrows +1", 60, 0, 0, 205, 6, 1},
    {93, "Acid Arrows", 74, "Arrows +1", 80, 0, 0, 206, 0, 1},
    {94, "Dispelling Arrows", 74, "Arrows +1", 500, 0, 0, 207, 0, 3},
};

// Order matters here too: armor 62 and 63, then misc 131 to 134. zol_gear_pearl_level and
// zol_gear_lightning_bow use these numbers directly.
static const gear_line Class_lines[6] = {
    {'A', "Boots of Elvenkind",
     "picture=genboots.bbm icon=157 value=5000 weight=.5 boot magic magic_ok thief_ok stackable stack_limit=10 "
     "all_use"},
    {'A', "Bracers of Archery",
     "picture=genbracr.bbm icon=152 value=7500 weight=.5 gauntlet magic magic_ok thief_ok stackable stack_limit=10 "
     "fighter_use thief_use"},
    {'M', "Pearl of Power I", "mass=5 value=2500 mage_use icon=203 picture=gengem.bbm stackable stack_limit=10"},
    {'M', "Pearl of Power II", "mass=5 value=6000 mage_use icon=203 picture=gengem.bbm stackable stack_limit=10"},
    {'M', "Pearl of Power III", "mass=5 value=12000 mage_use icon=203 picture=gengem.bbm stackable stack_limit=10"},
    {'M', "Short Bow of Lightning +3",
     "mass=5 value=15000 fighter_use thief_use icon=209 picture=genbow.bbm stackable stack_limit=10 bow "
     "to_hit_bonus=3 damage_bonus=0 non_hotkey_item"},
};

// Indexed by armor row minus 53, so it must follow the order of Gear_lines: -2 is the Mirror
// Shield and -9 the Plate Mail, the same amounts as their armor_class_decrement.
static const int Gear_armor_ac[9] = {-2, 0, 0, 0, 0, 0, -9, 0, 0};

static const char *const Gear_no_gold[13] = {"belrod",  "dolk",     "selvine", "drowfem",  "flaynpc",
                                             "fmtnpc",  "priestes", "merrow",  "quelmira", "murgonel",
                                             "orvenek", "solbec",   "avatar"};

struct gear_treasure {
    int kind, id, count;
};
static const gear_treasure Gear_dragon[6] = {
    {OBJ_WEAPON, 68, 1}, {OBJ_ARMOR, 60, 1}, {OBJ_ARMOR, 61, 1},
    {OBJ_ARMOR, 57, 1},  {OBJ_ARMOR, 58, 1}, {OBJ_ARMOR, 59, 1},
};

// Source icon and colour of icons 204..209.
static const uint8_t Gear_icon_tints[6][4] = {
    {12, 63, 54, 0}, {12, 63, 16, 0}, {12, 8, 63, 8}, {12, 63, 63, 63}, {11, 50, 4, 63}, {20, 16, 40, 63},
};

// Only shop is read in this code; the other fields go to the caller's callback as they stand,
// negative values included.
struct gear_market {
    int8_t shop, stock, kind;
    uint8_t id;
    int8_t count;
};
static const gear_market Gear_market[50] = {
    {1, 1, 15, 55, -1}, {1, 1, 5, 63, -1},  {2, 1, 5, 41, -1},  {2, 10, 5, 50, 1},  {2, 1, 15, 17, -1},
    {2, 1, 15, 22, -1}, {2, 2, 16, 83, -1}, {2, 1, 16, 81, -1}, {2, 50, 5, 74, 1},  {3, 1, 5, 64, -1},
    {3, 10, 5, 51, 1},  {3, 6, 5, 48, 1},   {3, 1, 15, 51, -1}, {3, 1, 5, 60, -1},  {3, 1, 16, 73, -1},
    {3, 20, 5, 92, 1},  {4, 1, 15, 54, -1}, {4, 1, 15, 56, -1}, {4, 1, 5, 65, -1},  {4, 1, 15, 25, -1},
    {4, 1, 5, 56, -1},  {4, 3, 17, 13, 1},  {4, 50, 5, 75, 1},  {4, -1, 5, 74, 1},  {4, -1, 5, 47, 1},
    {5, 1, 15, 20, -1}, {5, 1, 15, 30, -1}, {5, 1, 15, 44, -1}, {5, -1, 5, 92, 1},  {5, 20, 5, 93, 1},
    {6, 1, 15, 53, -1}, {6, 1, 5, 66, -1},  {6, 1, 15, 15, -1}, {6, 1, 16, 99, -1}, {6, 3, 17, 13, 1},
    {6, 50, 5, 91, 1},  {6, -1, 5, 75, 1},  {6, -1, 5, 48, 1},  {7, 1, 5, 67, -1},  {7, 1, 5, 71, -1},
    {7, 1, 15, 31, -1}, {7, 1, 15, 43, -1}, {7, 1, 15, 46, -1}, {7, 1, 5, 76, -1},  {7, -1, 5, 93, 1},
    {7, 10, 5, 94, 1},  {8, 1, 15, 58, -1}, {8, 1, 15, 36, -1}, {8, -1, 5, 91, 1},  {8, 10, 5, 94, 1},
};

// ---- Changing the tables ----

namespace {

// Joins the table callbacks with the reader that parses a new line, so each step below can look
// up, change and append lines through one object.
struct gear_io {
    const tblfix_io *io;
    tbl_text_reader reader;

    void log(const char *msg) const
    {
        if (io->log)
            io->log(msg);
    }
    int count(char letter) const { return io->count(letter); }
    const char *line(char letter, int row) const { return io->line(letter, row); }
    // A line's name: its weapon_name, else the row's name (trailing blanks
    // dropped).
    std::string name(char letter, int row) const
    {
        const char *l = io->line(letter, row);
        char v[64];
        if (l && zol_tblfix_get(l, "weapon_name", v, sizeof v))
            return v;
        const item_row *r = io->row(letter, row);
        if (!r)
            return "";
        std::string n = r->name;
        while (!n.empty() && n.back() == ' ')
            n.pop_back();
        return n;
    }
    // The range is tested before the line is fetched, so a table that is too short simply fails
    // the name test.
    bool named(char letter, int row, const char *want) const
    {
        return row >= 0 && row < count(letter) && line(letter, row) && name(letter, row) == want;
    }
    void set_row_name(char letter, int row, const char *name) const
    {
        item_row *r = io->row(letter, row);
        if (r)
            std::snprintf(r->name, (size_t)io->name_size, "%s", name);
    }
    // Stores a changed line and reads it again into its row.
    void commit(char letter, int row, const std::string &text) const
    {
        const char *l = io->line(letter, row);
        // An unchanged text needs no work. Otherwise the new text goes in first and is read again,
        // because the row's values come from the line.
        if (!l || text == l)
            return;
        char *copy = tblfix_dup(text);
        if (!copy)
            return;
        io->set_line(letter, row, copy);
        io->reread(letter, row);
    }
    // Appends a line to its section; 1 when it went in as row `want`.
    bool append(char letter, const std::string &text, int want) const
    {
        const char *keyword = letter == 'A' ? "$ARMOR" : letter == 'M' ? "$OBJECT" : "$WEAPON";
        // The reader's own result is not used, so success is judged by the count. Appending to 89
        // weapon lines must leave 90, and the new row is then 89, the old count, which is compared
        // with want unless that is negative.
        int before = count(letter);
        std::string l = std::string(keyword) + " " + text + "\n";
        reader(l.c_str());
        return count(letter) == before + 1 && (want < 0 || before == want);
    }
};

void set_key(std::string &line, const char *key, const char *value)
{
    tblfix_edit(line, zol_tblfix_set(line.c_str(), key, value));
}

void set_num(std::string &line, const char *key, int value)
{
    char v[16];
    std::snprintf(v, sizeof v, "%d", value);
    set_key(line, key, v);
}

void set_word(std::string &line, const char *word, int on)
{
    tblfix_edit(line, zol_tblfix_word(line.c_str(), word, on));
}

// weapon_name set (added when missing), and name where the line has one
// or where `both` asks for it.
void set_weapon_name(std::string &line, const char *name, bool both)
{
    tblfix_edit(line, tblfix_set_pair(line.c_str(), "weapon_name", name, true));
    // A line without a name key stays without one unless both is set.
    char v[64];
    if (both || zol_tblfix_get(line.c_str(), "name", v, sizeof v))
        tblfix_edit(line, tblfix_set_pair(line.c_str(), "name", name, true));
}

std::string new_line_text(const gear_line &g)
{
    return std::string("name=\"") + g.name + "\" " + g.words;
}

// Step 1: the release's tables, or the message that refuses them.
bool release_tables(const gear_io &t)
{
    char msg[120];
    int na = t.count('A'), nm = t.count('M');
    // The rules use fixed row numbers, which are right only for tables of just this size. The
    // checks come before the first change, so a refused table is left as it was.
    if (na != 53 || nm != 128) {
        std::snprintf(msg, sizeof msg, "New gear: not this table (%d armor, %d misc lines)", na, nm);
        t.log(msg);
        return false;
    }
    for (const gear_wand &w : Gear_wands)
        if (!t.named('W', w.weapon, w.expect)) {
            t.log("New gear: not this table (the generic wands)");
            return false;
        }
    int nw = t.count('W');
    if (!(nw > 68 && t.named('W', 68, "Rod of Genericness") && t.named('W', 14, "Longsword +3") && nw == 89 &&
          t.named('W', 76, "Temp") && t.named('W', 44, "Dagger +2"))) {
        t.log("New gear: not this table (the lines of the Frost Brand)");
        return false;
    }
    return true;
}

// Step 2: the Frost Brand, a copy of the Longsword +3.
void frost_brand(const gear_io &t)
{
    std::string l = t.line('W', 14);
    // The row is copied before the new line and name are set, so that the copy cannot overwrite
    // them. Row 68 is an existing generic rod line, and the weapon count stays at 89.
    t.io->copy_row('W', 68, 14);
    set_weapon_name(l, "Frost Brand", false);
    set_num(l, "value", 20000);
    char *copy = tblfix_dup(l);
    if (copy) {
        t.io->set_line('W', 68, copy);
        t.io->reread('W', 68);
    }
    t.set_row_name('W', 68, "Frost Brand");
}

// A dagger made of the Dagger +2's line.
std::string dagger_line(const gear_io &t, const char *name, int value, int bonus)
{
    std::string l = t.line('W', 44);
    set_weapon_name(l, name, false);
    set_num(l, "value", value);
    set_num(l, "to_hit_bonus", bonus);
    set_num(l, "damage_bonus", bonus);
    return l;
}

// Step 3: the daggers, the wands, the prices and the arrows' bonuses.
void changed_lines(const gear_io &t)
{
    // Must be the first weapon line appended: it then lands on row 89, the number zol_gear_venom
    // tests. The count of 90 confirms that before the row is named.
    std::string venom = dagger_line(t, "Dagger of Venom +2", 9000, 2);
    t.append('W', venom, -1);
    if (t.count('W') == 90)
        t.set_row_name('W', 89, "Dagger of Venom +2");
    std::string assassin = dagger_line(t, "Assassin's Dagger +3", 15000, 3);
    set_word(assassin, "Fighter_use", 0);
    set_word(assassin, "mage_use", 0);
    // Takes over the row called Temp instead of adding a line, so the rows appended after it keep
    // their expected numbers.
    t.io->copy_row('W', 76, 44);
    char *copy = tblfix_dup(assassin);
    if (copy) {
        t.io->set_line('W', 76, copy);
        t.io->reread('W', 76);
    }
    t.set_row_name('W', 76, "Assassin's Dagger +3");

    for (const gear_wand &w : Gear_wands) {
        std::string l = t.line('W', w.weapon);
        set_weapon_name(l, w.name, false);
        set_num(l, "PC_spell", w.spell);
        set_key(l, "enemy_spell", nullptr);
        set_word(l, "all_use", 0);
        set_word(l, "mage_use", 1);
        set_num(l, "value", 3000);
        t.commit('W', w.weapon, l);
        t.set_row_name('W', w.weapon, w.name);
    }
    auto prices = [&](char letter, const gear_price *p, int n, const char *key) {
        for (int i = 0; i < n; i++) {
            // One line with another name is skipped without stopping the rest.
            if (!t.named(letter, p[i].row, p[i].name))
                continue;
            std::string l = t.line(letter, p[i].row);
            set_num(l, key, p[i].value);
            t.commit(letter, p[i].row, l);
        }
    };
    prices('W', Gear_values, 7, "value");
    prices('A', Gear_armor_values, 8, "value");
    prices('W', Gear_arrow_hits, 2, "to_hit_bonus");
}

// Step 5: the Rod of Spellbreaking, a copy of the Rod of Dispel Magic.
void spellbreaking(const gear_io &t)
{
    // Needs changed_lines to have run, as row 67 only then carries the name and spell of the Rod
    // of Dispel Magic that this copy takes over.
    const char *src = t.line('W', 67);
    if (!src)
        return;
    std::string l = src;
    set_weapon_name(l, "Rod of Spellbreaking", false);
    set_num(l, "value", 50);
    set_num(l, "uses", 1);
    set_word(l, "mage_use", 0);
    set_word(l, "all_use", 1);
    // The count before appending is the new line's row. When the append fails, Rod_weapon keeps
    // its -1 and the rod's rules stay off.
    int id = t.count('W');
    if (!t.append('W', l, -1))
        return;
    t.set_row_name('W', id, "Rod of Spellbreaking");
    Rod_weapon = id;
    char msg[80];
    std::snprintf(msg, sizeof msg, "New gear: the %s is weapon %d", "Rod of Spellbreaking", id);
    t.log(msg);
}

// Step 6: the four new arrows.
void arrows(const gear_io &t)
{
    for (const gear_arrow &a : Gear_arrows) {
        bool in = false;
        // The source's bonuses and value are replaced below, so only its other properties are
        // inherited. One arrow that fails ends the step with Arrows_loaded still 0, which keeps
        // the rules of the whole group off.
        if (t.named('W', a.source, a.source_name)) {
            std::string l = t.line('W', a.source);
            set_weapon_name(l, a.name, true);
            set_num(l, "value", a.value);
            set_num(l, "to_hit_bonus", a.to_hit);
            set_num(l, "damage_bonus", a.damage);
            set_num(l, "icon", a.icon);
            set_word(l, "magic", 1);
            if (a.fire_die) {
                set_num(l, "fire_damage_dice", a.fire_die);
                set_num(l, "#fire_damage_dice", 1);
            }
            in = t.append('W', l, a.weapon);
        }
        if (!in) {
            t.log("New gear: the arrow lines did not go in");
            return;
        }
        t.set_row_name('W', a.weapon, a.name);
    }
    Arrows_loaded = 1;
    t.log("New gear: the arrows are weapons 91 to 94");
}

// Step 7: the class gear.
void class_gear(const gear_io &t)
{
    if (!zol_class_gear_on() || !t.named('W', 7, "Arrow"))
        return;
    std::string l = t.line('W', 7);
    set_weapon_name(l, "Venom Arrows", false);
    set_num(l, "value", 20);
    set_num(l, "icon", 208);
    set_word(l, "magic", 1);
    int id = t.count('W');
    if (!t.append('W', l, -1)) {
        t.log("Class gear: the line of the Venom Arrows did not go in");
        return;
    }
    t.set_row_name('W', id, "Venom Arrows");
    // Set before the other class lines are known to be in, which is why the queries also test
    // Zol_class_gear_loaded.
    Arrow_weapon = id;
    for (const gear_line &g : Class_lines)
        t.append(g.letter, new_line_text(g), -1);
    // 62 armor lines and 2 new ones, 131 misc lines and 4 new ones.
    if (t.count('A') == 64 && t.count('M') == 135) {
        Zol_class_gear_loaded = 1;
        char msg[120];
        std::snprintf(msg, sizeof msg, "Class gear: weapon %d (Venom Arrows), armor 62 and 63, misc 131 to 134", id);
        t.log(msg);
    } else {
        t.log("Class gear: the new lines did not go in");
    }
}

} // namespace

void zol_gear_tables(const tblfix_io *io, tbl_text_reader reader)
{
    // Cleared before the first return, so a second load that is refused does not keep the flags
    // and row numbers of an earlier one.
    Zol_gear_loaded = Zol_class_gear_loaded = Arrows_loaded = 0;
    Rod_weapon = Arrow_weapon = -1;
    if (!Zol_new_gear || !io || !reader)
        return;
    gear_io t = {io, reader};
    if (!release_tables(t))
        return;
    frost_brand(t);
    changed_lines(t);
    for (const gear_line &g : Gear_lines)
        t.append(g.letter, new_line_text(g), -1);
    // The release's counts plus the additions: 53 + 9 armor, 128 + 3 misc, 89 + 1 weapons. This
    // has to come before the rod and the arrows, which raise the weapon count further.
    if (t.count('A') != 62 || t.count('M') != 131 || t.count('W') != 90) {
        t.log("New gear: the new lines did not go in");
        return;
    }
    Zol_gear_loaded = 1;
    t.log("New gear: armor 53 to 61, misc 128 to 130, wands 63 to 67, the Frost Brand 68");
    spellbreaking(t);
    arrows(t);
    class_gear(t);
}

static int class_gear_arg(void)
{
    // The switches are looked up once; each of the four alone turns the class gear off. The
    // Zol_class_gear setting is read on every call instead.
    if (Class_gear_arg < 0)
        Class_gear_arg = !(FindArg("-noclassgear") || FindArg("-noimprovements") || FindArg("-origitems") ||
                           FindArg("-origscript"));
    return Class_gear_arg;
}

int zol_class_gear_on(void)
{
    int arg = class_gear_arg();
    return Zol_class_gear && arg;
}

// ---- Queries ----

int zol_gear_launcher_rule(void)
{
    return Zol_gear_loaded;
}
int zol_gear_frost_brand(int weapon)
{
    return Zol_gear_loaded && weapon == 68;
}
int zol_gear_assassin(int weapon)
{
    return Zol_gear_loaded && weapon == 76;
}
int zol_gear_poison_arrow_line(void)
{
    return Zol_class_gear_loaded ? Arrow_weapon : -1;
}

int zol_gear_venom(int weapon)
{
    return (Zol_gear_loaded && weapon == 89) || (Zol_class_gear_loaded && Arrow_weapon >= 0 && weapon == Arrow_weapon);
}

int zol_gear_arrow(int weapon, int which)
{
    return Arrows_loaded && weapon == which && weapon >= 0 && weapon < N_weapon_types;
}

// Rows 74 and 75 give 1 and 2, the new arrows their table's plus (row 91 gives 3), the Venom
// Arrows 1, and other weapons 0.
int zol_gear_arrow_plus(int weapon)
{
    if (!Zol_gear_loaded)
        return 0;
    if (weapon == 74 || weapon == 75)
        return weapon - 73;
    for (const gear_arrow &a : Gear_arrows)
        if (Arrows_loaded && weapon == a.weapon && weapon < N_weapon_types)
            return a.plus;
    if (Zol_class_gear_loaded && Arrow_weapon >= 0 && weapon == Arrow_weapon)
        return 1;
    return 0;
}

int zol_gear_lightning_bow(int misc)
{
    return Zol_class_gear_loaded && misc == 134 && N_misc_types > 134;
}

int zol_gear_pearl_level(int misc)
{
    return Zol_class_gear_loaded && misc >= 131 && misc <= 133 ? misc - 130 : 0;
}

int zol_gear_armor_ac(int armor)
{
    return Zol_gear_loaded && armor >= 53 && armor <= 61 ? Gear_armor_ac[armor - 53] : 0;
}

int zol_gear_icon_tint(int index, uint8_t *rgb)
{
    // Returns 0 without touching rgb for an index outside the table. Otherwise the source icon is
    // returned and the colour written: index 2 returns 12 and writes 8, 63, 8.
    if (index < 0 || index > 5)
        return 0;
    for (int i = 0; i < 3; i++)
        rgb[i] = Gear_icon_tints[index][i + 1];
    return Gear_icon_tints[index][0];
}

// The row of a creature type, null beyond the table.
static const monster_info *type_row(int type)
{
    return type >= 0 && type < N_robot_types && type < MAX_ROBOT_TYPES ? &Monster_info[type] : nullptr;
}

// The type's flags are asked first. Failing those, four weapon_type numbers in its text line also
// count; a line without that key reads as 0, which is none of them.
int zol_gear_fire_creature(int type)
{
    const monster_info *mi = type_row(type);
    if (!mi)
        return 0;
    if (mi->flags & (MONSTER_FIRE_IMMUNE | MONSTER_FIRE_RESISTANT))
        return 1;
    if (mi->text_row < 0)
        return 0;
    int w = tbl_int(mi->text_row, "weapon_type", 0);
    return w == -37 || w == -17 || w == -16 || w == -4;
}

// ---- The Rod of Spellbreaking ----

int zol_gear_rod_weapon(void)
{
    return Rod_weapon;
}
int zol_gear_rod(int weapon)
{
    return Rod_weapon >= 0 && weapon == Rod_weapon;
}
// The flag stands for a spent rod, so a game in which it was never set starts with a charge.
int zol_gear_rod_charged(void)
{
    return Rod_weapon >= 0 && !zol_script_gflag(GEAR_FLAG_ROD_SPENT);
}

static int rod_entry(void)
{
    if (Rod_weapon < 0)
        return -1;
    for (int i = 0; i < Zol_n_inventory && i < MAX_INVENTORY; i++)
        if (Zol_inventory[i].kind == OBJ_WEAPON && Zol_inventory[i].id == Rod_weapon && Zol_inventory[i].count > 0)
            return i;
    return -1;
}

int zol_gear_rod_carried(void)
{
    return rod_entry() >= 0;
}

// Answers -1 for another weapon, 0 for a spent rod after telling the player, and 12, the level of
// its Dispel Magic, when it may fire. The charge is not used up here; that takes a call of
// zol_gear_rod_spend.
int zol_gear_rod_fire(int weapon)
{
    if (!zol_gear_rod(weapon))
        return -1;
    if (zol_gear_rod_charged())
        return 12;
    zol_msg("The Rod of Spellbreaking has no power left. A rest will renew it.");
    zol_obj_log("new gear: the Rod of Spellbreaking has no charge");
    return 0;
}

void zol_gear_rod_spend(void)
{
    zol_script_set_gflag(GEAR_FLAG_ROD_SPENT, 1);
    zol_obj_log("new gear: the Rod of Spellbreaking casts Dispel Magic at level %d, no charge until a rest", 12);
}

void zol_gear_rod_rest(void)
{
    if (!zol_script_gflag(GEAR_FLAG_ROD_SPENT))
        return;
    // The charge comes back even when the rod is not carried; only the message depends on carrying
    // it.
    zol_script_set_gflag(GEAR_FLAG_ROD_SPENT, 0);
    zol_obj_log("new gear: the rest charges the Rod of Spellbreaking again");
    if (zol_gear_rod_carried())
        zol_msg("The Rod of Spellbreaking is charged again.");
}

void zol_gear_rod_test(int n)
{
    if (n == 1 && rod_entry() >= 0)
        zol_char_set_current(rod_entry());
    else if (n == 2 && Rod_weapon >= 0)
        zol_inventory_add(OBJ_WEAPON, Rod_weapon, 1);
    zol_obj_log("new gear: rod test %d: weapon %d, entry %d, charged %d, placed %d", n, Rod_weapon, rod_entry(),
                zol_gear_rod_charged(), zol_script_gflag(GEAR_FLAG_ROD_PLACED));
}

// ---- The Mirror Shield and the Cloak of Displacement ----

int zol_gear_mirror(object *missile, object *target, int spell, int weapon, object *source)
{
    if (!Zol_gear_loaded || !Zol_gear_mirror_worn || !missile || !target || target->type != OBJ_PLAYER || !source ||
        (source->type != OBJ_ROBOT && source->type != OBJ_PLAYER))
        return 0;
    // Area spells are not turned back. Without a spell only weapon rows 81 to 88 are, so ordinary
    // arrows and bolts go through.
    if (spell >= 0 ? zol_spell_is_area(spell) : (weapon < 81 || weapon > 88))
        return 0;
    fix_vector &vel = missile->mtype.phys_info.velocity;
    // The reversed flight direction is compared with the way the player faces. A missile from
    // straight ahead gives 1.0 and is turned back; one from 75 degrees to the side gives about
    // 0.26, below the 0.5 of a 60 degree angle, and hits.
    fix_vector back = {-vel.x, -vel.y, -vel.z}, dir;
    fix speed = vm_vec_copy_normalize(&dir, &back);
    if (speed <= 0 || vm_vec_dot(&dir, &target->orientation.fvec) < F1_0 / 2)
        return 0;
    fix_vector to_source;
    // A creature's missile is aimed at where the creature stands now. With the player as source,
    // or no distance to the creature, it goes back along its own path. The speed is kept in both
    // cases.
    bool to_creature = source->type == OBJ_ROBOT && vm_vec_normalized_dir(&to_source, &source->pos, &missile->pos) > 0;
    if (to_creature)
        dir = to_source;
    vm_vec_copy_scale(&vel, &dir, speed);
    if (to_creature)
        zol_obj_log("new gear: the Mirror Shield sends obj %d (weapon %d spell %d) back to obj %d %s",
                    zol_objnum(missile), weapon, spell, zol_objnum(source), zol_object_name(source));
    else
        zol_obj_log("new gear: the Mirror Shield sends obj %d (weapon %d spell %d) of the player back the way it came",
                    zol_objnum(missile), weapon, spell);
    return 1;
}

int zol_gear_displace(object *target, object *attacker)
{
    if (!Zol_gear_loaded || !Zol_gear_displace_worn || !target || target->type != OBJ_PLAYER)
        return 0;
    // Displace_waiting tells a running wait from a Displace_ready left at 0. An attack that misses
    // at time 100.0 starts a wait until 130.0, and attacks before that are not stopped by the
    // cloak.
    if (Displace_waiting && zol_time_cmp(GameTime, Displace_ready) < 0)
        return 0;
    Displace_waiting = 1;
    Displace_ready = GameTime + i2f(30);
    zol_msg("Your Cloak of Displacement fools %s: the blow misses.",
            attacker ? zol_object_display_name(attacker) : zol_tr("the attack"));
    const char *name = attacker ? zol_object_name(attacker) : "a missile";
    zol_obj_log("new gear: the Cloak of Displacement makes the attack of %s miss, ready again at %.1f", name,
                Displace_ready / 65536.0);
    zol_char_log("Cloak of Displacement: the attack of %s misses", name);
    return 1;
}

void zol_gear_displace_frame(void)
{
    if (!Displace_waiting || zol_time_cmp(GameTime, Displace_ready) < 0)
        return;
    // The wait ends even when the cloak has been taken off; only the messages need it worn.
    Displace_waiting = 0;
    if (Zol_gear_displace_worn) {
        zol_msg("Your Cloak of Displacement shimmers again.");
        zol_char_log("Cloak of Displacement: ready again");
    }
}

// ---- Poison ----

static bool dying(const object *obj)
{
    return obj->anim_state == ANIM_DIE;
}

void zol_gear_poison_hit(object *target, object *attacker, int weapon)
{
    // Poison needs a living creature with at least one whole hit point left and the player as
    // attacker, with a weapon that zol_gear_venom knows.
    if (!target || target->type != OBJ_ROBOT || !attacker || attacker->type != OBJ_PLAYER || !zol_gear_venom(weapon) ||
        target->shields < F1_0 || dying(target))
        return;
    int n = zol_objnum(target);
    if (n < 0 || n >= 800)
        return;
    const char *what = weapon == 89 && Zol_gear_loaded ? "the Dagger of Venom" : "the Venom Arrows";
    const monster_info *mi = type_row(target->id);
    if (!mi || (mi->flags & (MONSTER_UNDEAD | MONSTER_EXTRAPLANAR))) {
        zol_obj_log("new gear: obj %d %s is immune to the poison of %s", n, zol_object_name(target), what);
        return;
    }
    gear_poison &p = Poison[n];
    // A creature already poisoned gets no new saving throw. Its time goes back to 15 seconds and
    // does not add up, and next keeps its beat.
    if (p.signature == target->signature && p.seconds > 0) {
        p.seconds = 15;
        zol_obj_log("new gear: the poison of obj %d %s starts again", n, zol_object_name(target));
        return;
    }
    if (zol_spell_save_from(target, 0, attacker)) {
        zol_obj_log("new gear: obj %d %s saves against the poison", n, zol_object_name(target));
        return;
    }
    p.signature = target->signature;
    p.seconds = 15;
    // The first hit point goes one second after the hit, so a full course takes 15 hit points in
    // 15 seconds.
    p.next = GameTime + F1_0;
    slotset_add(&Poisoned, n);
    zol_msg("%s is poisoned.", zol_object_display_name(target));
    zol_obj_log("new gear: obj %d %s is poisoned for %d seconds", n, zol_object_name(target), p.seconds);
}

void zol_gear_poison_frame(void)
{
    for (int i = slotset_next(&Poisoned, 0); i >= 0 && i < 800 && i <= Highest_object_index;
         i = slotset_next(&Poisoned, i + 1)) {
        gear_poison &p = Poison[i];
        // An entry that has run out leaves the set here, on a later walk than the one that brought
        // its seconds to 0.
        if (p.seconds <= 0) {
            slotset_remove(&Poisoned, i);
            continue;
        }
        object *obj = &Objects[i];
        // A different signature means the slot now holds another creature, which must not suffer
        // the old one's poison.
        if (obj->type != OBJ_ROBOT || obj->signature != p.signature || obj->shields < F1_0 || dying(obj)) {
            p.seconds = 0;
            continue;
        }
        if (zol_time_cmp(GameTime, p.next) < 0)
            continue;
        p.seconds--;
        // Counted from the planned time, not from GameTime, so late frames do not stretch the
        // poison. After a long frame the missed seconds are made up one per call.
        p.next += F1_0;
        zol_obj_log("new gear: the poison takes 1 hit point of obj %d %s, %d seconds left", i, zol_object_name(obj),
                    p.seconds);
        // The old value is put back afterwards, since the flag is shared and may already have been
        // set by a caller.
        int quiet = Zol_damage_quiet;
        Zol_damage_quiet = 1;
        zol_damage_creature_direct(obj, ConsoleObject, F1_0);
        Zol_damage_quiet = quiet;
    }
}

void zol_gear_missile_hit(object *target, object *attacker, int weapon)
{
    if (!target)
        return;
    if (Zol_class_gear_loaded && Arrow_weapon >= 0 && weapon == Arrow_weapon)
        zol_gear_poison_hit(target, attacker, weapon);
    // The arrow works only when the player shoots it at a creature that is not dying; the log
    // shows the effect bits before and after.
    if (zol_gear_arrow(weapon, 94) && target->type == OBJ_ROBOT && attacker && attacker->type == OBJ_PLAYER &&
        !dying(target)) {
        int n = zol_objnum(target);
        zol_obj_log("new gear: the Dispelling Arrow dispels obj %d %s, effect bits 0x%08x", n, zol_object_name(target),
                    target->effects);
        zol_spell_dispel(target);
        zol_obj_log("new gear: obj %d %s effect bits now 0x%08x", n, zol_object_name(target), target->effects);
    }
}

int zol_gear_missile_extra(object *target, int weapon, int launcher, int *acid, int *lightning)
{
    // Acid and lightning are worked out apart and returned as a sum: 4 acid and 5 lightning give
    // 9. Either pointer may be null when the caller wants only the total.
    int a = 0, l = 0;
    if (zol_gear_arrow(weapon, 93))
        a = zol_roll_dice(1, 6);
    const item_row *w = item_table_entry(OBJ_WEAPON, weapon);
    // The lightning belongs to the bow but needs a missile whose table line has the arrow flag, so
    // another missile from the same launcher gets none.
    if (w && w->text_row >= 0 && bm_tbl_has_flag(w->text_row, "arrow") && zol_gear_lightning_bow(launcher)) {
        l = zol_roll_dice(2, 4);
        if (target && target->type == OBJ_ROBOT && zol_valid_creature(target) &&
            (Monster_info[target->id].flags & MONSTER_ELEC_IMMUNE))
            l = 0;
    }
    // Acid stops regeneration in its target; lightning does not.
    if (a > 0 && target)
        target->effects &= ~FX_REGENERATION;
    if (acid)
        *acid = a;
    if (lightning)
        *lightning = l;
    return a + l;
}

// ---- Gold and gems ----

int zol_gear_gold(int gold, const char *type_name)
{
    if (!Zol_gear_loaded || gold <= 0)
        return 0;
    for (const char *n : Gear_no_gold)
        if (type_name && str_casecmp(type_name, n) == 0)
            return 0;
    // Six times in ten an amount is given. The sum runs from gold + 1 to three times gold, so 50
    // gives 51 to 150.
    if (zol_rand() % 10 >= 6)
        return 0;
    return gold + 1 + zol_rand() % (2 * gold);
}

int zol_gear_gem(int carrier, int value)
{
    // Half the carriers keep what they have, which -1 tells the caller. The rest get a misc row by
    // value: below 100 always 128, at 300 row 4 once in four and otherwise 129, from 2000 on row
    // 130 once in ten and otherwise 3.
    if (!Zol_gear_loaded || !carrier || zol_rand() % 2)
        return -1;
    if (value < 100)
        return 128;
    if (value < 500)
        return zol_rand() % 4 == 0 ? 4 : 129;
    if (value < 2000)
        return zol_rand() % 3 == 0 ? 3 : 4;
    return zol_rand() % 10 == 0 ? 130 : 3;
}

int zol_gear_gem_class(int type)
{
    const monster_info *mi = type_row(type);
    if (!mi)
        return 0;
    // The type's flags answer first; the text line is searched only when they do not settle it,
    // and a type without a line counts as 0.
    if (mi->flags & (MONSTER_UNDEAD | MONSTER_HUMANOID))
        return 1;
    int row = mi->text_row;
    if (row < 0)
        return 0;
    if (bm_tbl_has_flag(row, "door_opening") || bm_tbl_has_flag(row, "person") || tbl_int(row, "spell_level", 0) > 0)
        return 1;
    int w = tbl_int(row, "weapon_type", 0);
    return w < 0 || (w >= 81 && w <= 88);
}

// ---- The market, the dragon and the scripts ----

int zol_gear_market_stock(int shop, gear_market_row cb, void *ctx)
{
    if (!Zol_new_gear)
        return 0;
    // The rows are counted even without a callback, so a caller can ask for the number alone.
    int n = 0;
    for (const gear_market &m : Gear_market) {
        if (m.shop != shop)
            continue;
        if (cb)
            cb(m.stock, m.kind, m.id, m.count, ctx);
        n++;
    }
    // These two rows depend on the class gear setting, which is why they stand outside Gear_market
    // and must be counted here as well.
    if ((shop == 2 || shop == 4) && zol_class_gear_on()) {
        if (cb)
            cb(1, OBJ_WEAPON, shop == 2 ? 61 : 59, -1, ctx);
        n++;
    }
    return n;
}

int zol_gear_market_removed(int shop, int kind, int id)
{
    // Gear_market lists this id under shop 7, so shop 5 no longer offers it.
    return Zol_new_gear && shop == 5 && kind == OBJ_WEAPON && id == 71;
}

int zol_gear_dragon_treasure(gear_treasure_row cb, void *ctx)
{
    if (!Zol_new_gear)
        return 0;
    if (cb)
        for (const gear_treasure &t : Gear_dragon)
            cb(t.kind, t.id, t.count, ctx);
    // Must equal the size of Gear_dragon, as the callback is called once for each of its entries.
    return 6;
}

void zol_gear_script_give(int script, int kind, int id)
{
    // Only script 160 handing over misc 75 brings the mace along, and only when the weapon table
    // reaches row 70.
    if (!Zol_new_gear || script != 160 || kind != OBJ_MISC || id != 75 || N_weapon_types <= 70)
        return;
    zol_inventory_add(OBJ_WEAPON, 70, 1);
    zol_obj_log("new gear: script %d gives weapon %d (Mace of Disruption) with misc %d", script, 70, id);
}

// ---- Pearls of Power ----

int zol_gear_pearl_use(int misc)
{
    int L = zol_gear_pearl_level(misc);
    // 0 means the item is no pearl. Once it is one the answer is 1, even when nothing is restored,
    // so the caller knows the use was dealt with.
    if (L <= 0)
        return 0;
    // The flag belongs to the spell level, not to one item, so two pearls of the same level share
    // a single use.
    if (zol_script_gflag(GEAR_FLAG_PEARL + L)) {
        zol_msg("The Pearl of Power is dull. It glows again in the next level or after a rest.");
        zol_char_log("use: Pearl of Power %d refused: used in this level", L);
        return 1;
    }
    // A reference, so the increment changes the player's slots directly. With L 2, 1 left of 3
    // becomes 2. The flag is set only in that case; a pearl used with full slots keeps its power.
    int32_t &left = Zol_spell_slots_left[0][L - 1];
    int32_t max = Zol_spell_slots_max[0][L - 1];
    if (left < max) {
        left++;
        zol_script_set_gflag(GEAR_FLAG_PEARL + L, 1);
        zol_msg("The Pearl of Power glows: a spent spell of level %d comes back to you.", L);
        zol_char_log("use: Pearl of Power %d: mage slot of level %d back, %d of %d left", L, L, left, max);
    } else {
        zol_msg("You have no spent spell of level %d for the pearl to bring back.", L);
        zol_char_log("use: Pearl of Power %d: no spent mage slot of level %d (%d of %d left)", L, L, left, max);
    }
    return 1;
}

void zol_gear_pearl_recharge(const char *reason)
{
    if (!reason)
        reason = "";
    // Only the reason "level start" uses up Pearl_keep; another reason recharges the pearls and
    // leaves it set.
    if (Pearl_keep && std::strcmp(reason, "level start") == 0) {
        Pearl_keep = 0;
        return;
    }
    int used = 0;
    for (int L = 1; L <= 3; L++) {
        // Remembers which were used for the log: pearls 1 and 3 give 0x5.
        if (zol_script_gflag(GEAR_FLAG_PEARL + L))
            used |= 1 << (L - 1);
        zol_script_set_gflag(GEAR_FLAG_PEARL + L, 0);
    }
    if (used)
        zol_char_log("Pearls of Power ready again (%s), used 0x%x", reason, used);
}

void zol_gear_pearl_keep(void)
{
    Pearl_keep = 1;
}

void zol_gear_level_start(void)
{
    // Object slots are filled anew in a level, so entries and set are emptied together.
    std::memset(Poison, 0, sizeof Poison);
    slotset_clear(&Poisoned);
    zol_gear_pearl_recharge("level start");
}
