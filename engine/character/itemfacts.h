#pragma once
// The facts of an item, until the character's item facts exist: the row's
// "stackable" word and its "uses" count (1 by default).
struct item_facts {
    int stackable;
    int uses;
};
// Nonzero when the item was found.
int zol_item_get(int kind, int id, item_facts *out);
