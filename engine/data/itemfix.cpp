// Item-name corrections and the rulebook item rules.
#include "engine/data/itemfix.h"

#include <cstring>

#include "engine/base/strutil.h"
#include "engine/data/tblrpg.h"
#include "engine/data/tblstore.h"

// Answers lookups from two fixed tables, one of names to show in place of a table's own and one of
// rule values that replace an item's own. An entry counts only when table number, row and item
// name all agree, so it has no effect on a row that holds some other item. Value and flag queries
// share find_rule, while bm_tbl_rule starts from a text record, finds the item row read from it
// and passes the question on to those queries. Names and rules have separate switches.
int Zol_fix_item_names = 1;

struct name_fix {
    int table;
    int row;
    const char *table_name;
    const char *shown;
};

static const name_fix Name_fixes[6] = {
    {1, 45, "Cloak of Pelumaras", "Cloak of Pelumaris"},
    {1, 16, "Armoring", "Ring of Armoring"},
    {2, 66, "Black Key", "Black Gem Key"},
    {0, 41, "Club+1", "Club +1"},
    {2, 127, "thief scroll", "Thief Scroll"},
    {1, 46, "Elven Cloak", "Cloak of Invisibility"},
};

// A rule answers for one key only, so the wand needs two entries: all_use gives 0 and mage_use
// gives 1.
static const itemfix_rule Rules[11] = {
    {0, 9, "Scimitar", 1, "thief_use", "", "0", ""},
    {0, 73, "Scimitar|Dwarven Scimitar", 1, "thief_use", "", "0", ""},
    {0, 42, "Scimitar +1", 1, "thief_use", "", "0", ""},
    {1, 2, "Shield", 1, "thief_use", "", "0", ""},
    {1, 12, "Shield +1", 1, "thief_use", "", "0", ""},
    {1, 13, "Shield +2", 1, "thief_use", "", "0", ""},
    {0, 70, "Mace of Disruption", 0, "damage_bonus", "", "2", ""},
    {0, 74, "Arrows +1", 0, "to_hit_bonus", "", "1", ""},
    {0, 75, "Arrows +2", 0, "to_hit_bonus", "", "2", ""},
    {0, 59, "Wand of Lightning Bolts", 1, "all_use", "", "0", ""},
    {0, 59, "Wand of Lightning Bolts", 1, "mage_use", "", "1", ""},
};

// The name, trailing spaces cut, equals one of the bar-separated names.
static int itemfix_name_is(const char *accepted, const char *name)
{
    if (!name)
        return 0;
    size_t n = std::strlen(name);
    while (n > 0 && name[n - 1] == ' ')
        n--;
    const char *p = accepted;
    for (;;) {
        const char *bar = std::strchr(p, '|');
        // In "Scimitar|Dwarven Scimitar" the first piece has length 8, so the length test keeps
        // "Scimitar +1" from matching it. The comparison is case-sensitive.
        size_t len = bar ? (size_t)(bar - p) : std::strlen(p);
        if (len == n && !std::memcmp(p, name, n))
            return 1;
        if (!bar)
            return 0;
        p = bar + 1;
    }
}

const char *zol_itemfix_name(int table, int row, const char *name)
{
    if (!Zol_fix_item_names || !name)
        return name;
    for (const name_fix &f : Name_fixes)
        if (f.table == table && f.row == row && itemfix_name_is(f.table_name, name))
            return f.shown;
    return name;
}

int zol_itemfix_n_rules(void)
{
    return 11;
}

const itemfix_rule *zol_itemfix_rule(int n)
{
    return n >= 0 && n < 11 ? &Rules[n] : nullptr;
}

static const itemfix_rule *find_rule(int mode, int table, int row, const char *row_name, const char *key)
{
    if (!Zol_rulebook_items || !key)
        return nullptr;
    for (const itemfix_rule &r : Rules)
        if (r.mode == mode && r.table == table && r.row == row && str_caseeq(r.key, key) &&
            itemfix_name_is(r.names, row_name))
            return &r;
    return nullptr;
}

const char *zol_itemfix_value(int table, int row, const char *row_name, const char *key)
{
    const itemfix_rule *r = find_rule(0, table, row, row_name, key);
    return r ? r->rulebook_value : nullptr;
}

int zol_itemfix_flag(int table, int row, const char *row_name, const char *word)
{
    const itemfix_rule *r = find_rule(1, table, row, row_name, word);
    if (!r)
        return -1;
    return r->rulebook_value[0] == '1' ? 1 : 0;
}

int bm_tbl_rule(int record, int mode, const char *key, const char **value)
{
    if (!Zol_rulebook_items || record < 0)
        return -1;
    // This loop looks for the item, not the key: the first rule whose row came from the record
    // settles which item is meant, and the query then searches all rules again. That is how
    // mage_use on the wand is found although the loop stops at the all_use entry.
    for (const itemfix_rule &r : Rules) {
        const item_row *table = r.table == 0 ? Weapon_item_info : r.table == 1 ? Armor_info : Misc_info;
        int count = r.table == 0 ? N_weapon_types : r.table == 1 ? N_armor_types : N_misc_types;
        // A loaded table may have fewer rows than the rule names.
        if (r.row >= count)
            continue;
        const item_row *row = &table[r.row];
        if (row->text_row != record)
            continue;
        if (mode == 1)
            return zol_itemfix_flag(r.table, r.row, row->name, key);
        const char *v = zol_itemfix_value(r.table, r.row, row->name, key);
        if (value)
            *value = v;
        // Here 0 says the item has rules but no value for this key; -1 is left for records that
        // belong to no ruled item.
        return v ? 1 : 0;
    }
    return -1;
}
