#pragma once
// The market's lists, prices and deals: the market's stock and the
// player's goods for weapons, armour and miscellaneous items, the price of
// one unit by charisma, and the buys and sales that move items and gold.
#include <cstdint>

constexpr int MARKET_ROWS = 160;
enum { MARKET_WEAPONS, MARKET_ARMOUR, MARKET_MISC, MARKET_LISTS };

struct market_row {
    int32_t kind, id;
    int32_t count; // one unit's inventory count; -1 a new item with full uses
    int32_t stock; // -1 unlimited
    int32_t value;
    int32_t sale_price, buy_price;
    int32_t icon;
    int32_t in_use;
    char name[40]; // translated
    char name_en[40];
};

struct market_list {
    int32_t count;
    int32_t first; // first row shown
    market_row rows[MARKET_ROWS];
};

// [0 market's stock, 1 player's goods][list]
extern market_list Mk_lists[2][MARKET_LISTS];
extern const int Mk_buy_percent[20];
extern const int Mk_sell_percent[20];
extern int Mk_charisma;
extern int Fe_market_charisma;

// Repairs (1 by default; -origfe clears them).
extern int Zol_fix_market_buy_stock, Zol_fix_market_charges, Zol_fix_market_sell_count, Zol_fix_market_spell_line;

// The list of an item kind (weapon, armour, misc or spell), -1 none.
int fe_market_list_of(int kind);
int fe_market_price(int kind, int id, int count, int sale);
// Inserts or merges an offer: 1 when it went into a row, 0 when the
// market does not deal in the item, -1 when the list is full.
int fe_market_list_add(market_list *list, int kind, int id, int count, int stock, int in_use);
int fe_market_in_use(int kind, int id, int count);
int fe_market_stackable(int kind, int id);
void fe_market_take_stock(market_list *list, int row, int q);
// Empties the six lists.
void fe_market_lists_clear(void);
// The sell lists from the inventory.
void fe_market_sell_lists(void);
// A buy (sell 0) or sale (sell 1) of q units of a row of list l: the
// row's list and position; the units moved.
int fe_market_deal(int sell, int l, int row, int q);
int fe_market_test_sell_price(int kind, int id, int count);
