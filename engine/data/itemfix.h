#pragma once
// Item-name corrections (six misnamed items get their shown name) and the
// rulebook item rules that the table lookups ask first. Tables: 0 weapons,
// 1 armour, 2 misc items.

#include "engine/base/settings.h" // Zol_rulebook_items

extern int Zol_fix_item_names; // -origitems clears it (engine/game/fixswitch.h)

struct itemfix_rule {
    int table;
    int row;
    const char *names; // accepted names, bar-separated
    int mode;          // 0 key value, 1 bare word
    const char *key;
    const char *release_value;
    const char *rulebook_value;
    const char *note;
};

const char *zol_itemfix_name(int table, int row, const char *name);
int zol_itemfix_n_rules(void);
const itemfix_rule *zol_itemfix_rule(int n);
const char *zol_itemfix_value(int table, int row, const char *row_name, const char *key);
int zol_itemfix_flag(int table, int row, const char *row_name, const char *word);
// The override asked by bm_tbl_get (mode 0: 1 with *value, 0 without) and
// bm_tbl_has_flag (mode 1: 1 or 0); -1 when no rule applies.
int bm_tbl_rule(int record, int mode, const char *key, const char **value);
