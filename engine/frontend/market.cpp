// The market's lists, prices and deals.
#include "engine/frontend/market.h"

#include <climits>
#include <cstdio>
#include <cstring>

#include "engine/base/datafiles.h"
#include "engine/base/strutil.h"
#include "engine/base/translate.h"
#include "engine/character/character.h"
#include "engine/character/derived.h"
#include "engine/character/equip.h"
#include "engine/character/itemfacts.h"
#include "engine/creatures/inventory.h"
#include "engine/creatures/objlog.h"
#include "engine/creatures/objrec.h"
#include "engine/data/tabletypes.h"
#include "engine/data/tblrpg.h"
#include "engine/data/tblstore.h"
#include "engine/script/classgear.h"
#include "engine/spells/spelltable.h"
#include "engine/world/plotflags.h"

// Prices the market's goods and keeps six sorted lists of offers, three of the market's stock and
// three of the player's goods. A price comes from the item's table value, the uses left and
// Mk_charisma, and is stored in the row on insertion, so Mk_charisma must be set before the lists
// are filled. Both sides go through the same insert, which merges equal offers. A deal works on a
// copy of its row, because taking stock can remove that row, and then changes the inventory, the
// gold and the other side's list.
market_list Mk_lists[2][MARKET_LISTS];
// Percent of an item's value, indexed by charisma 0 to 19. At charisma 10 an item worth 500 costs
// 150 percent, 750 gold, and brings 65 percent, 325 gold, when sold.
const int Mk_buy_percent[20] = {400, 350, 300, 275, 250, 225, 200, 190, 180, 165,
                                150, 135, 125, 120, 115, 112, 108, 107, 105, 101};
const int Mk_sell_percent[20] = {20, 25, 27, 33, 35, 40, 45, 50, 55, 60, 65, 70, 75, 80, 85, 88, 93, 97, 99, 100};
int Mk_charisma;
int Fe_market_charisma;
int Zol_fix_market_buy_stock = 1, Zol_fix_market_charges = 1, Zol_fix_market_sell_count = 1,
    Zol_fix_market_spell_line = 1;

// ---- Kinds, lines and prices ----

int fe_market_list_of(int kind)
{
    switch (kind) {
    case ITEM_WEAPON: return MARKET_WEAPONS;
    case ITEM_ARMOR: return MARKET_ARMOUR;
    case ITEM_MISC:
    case ITEM_SPELL: return MARKET_MISC;
    default: return -1;
    }
}

// The item's row when the market deals in it.
static const item_row *known_row(int kind, int id)
{
    if (id < 0 || fe_market_list_of(kind) < 0)
        return nullptr;
    // The weapon belonging to the hammer spell is kept out of every list, since fe_market_list_add
    // refuses items without a known row.
    if (kind == ITEM_WEAPON && id == zol_spell_hammer_weapon())
        return nullptr;
    return item_table_entry(kind, id);
}

static int line_of(int kind, int id)
{
    const item_row *r = known_row(kind, id);
    return r ? r->text_row : -1;
}

// An item without a text line counts as not stackable, so its count is then read as uses left
// instead of as a number of units.
int fe_market_stackable(int kind, int id)
{
    int line = line_of(kind, id);
    return line >= 0 && bm_tbl_has_flag(line, "stackable");
}

// The "uses" of an item's line, -1 without the key or line (0 or less: 65535).
static int fe_market_uses_key(int kind, int id)
{
    int line = line_of(kind, id);
    if (line < 0)
        return -1;
    // INT_MIN stands for a missing key, so that a written 0 or negative value can still be told
    // apart and mapped to 65535.
    int u = tbl_int(line, "uses", INT_MIN);
    if (u == INT_MIN)
        return -1;
    return u <= 0 || u > 65535 ? 65535 : u;
}

// Uses of one unit for pricing (0: sold at full value).
static int price_uses(int kind, int id)
{
    if (fe_market_stackable(kind, id))
        return 0;
    // Armour skips its "uses" key and is priced against 65535. A weapon without the key gets 65535
    // too, a misc item or spell 1.
    if (kind != ITEM_ARMOR) {
        int u = fe_market_uses_key(kind, id);
        if (u > 0)
            return u;
    }
    return kind == ITEM_WEAPON || kind == ITEM_ARMOR ? 65535 : 1;
}

// Scales the value by the share of uses left, then by the charisma percent, doubles it under flag
// 107 and last applies the resale cap to sales. The result is at least 1. The sums run in long
// long and are held at INT_MAX at the end.
int fe_market_price(int kind, int id, int count, int sale)
{
    const item_row *row = known_row(kind, id);
    long long v;
    long long f = 100;
    if (!row) {
        zol_log("Player is purchasing something wierd in the market!!\n");
        v = 10;
        long long u = 65535;
        long long c = (unsigned)count >= 65536u ? u : count;
        f = (c < u ? c : u) * 100 / u;
    } else {
        v = row->value < 1 ? 1 : row->value;
        int u = price_uses(kind, id);
        if (u > 0) {
            // The cast turns a negative count, such as the -1 of a new item, into a huge number,
            // which is then held at u and gives 100 percent. 10 uses left of 20 give f = 50.
            long long c = (unsigned)count >= 65536u ? u : count;
            f = (c < u ? c : u) * 100 / u;
        }
    }
    v = v * f / 100;
    int cha = Mk_charisma < 0 ? 0 : Mk_charisma > 19 ? 19 : Mk_charisma;
    long long pct = sale ? Mk_sell_percent[cha] : Mk_buy_percent[cha];
    // Anything under 2 gold becomes 1, so no item is free: value 1 at 150 percent gives 150, which
    // is below 200.
    long long p = v * pct < 200 ? 1 : v * pct / 100;
    if (zol_script_gflag(107))
        p *= 2;
    if (sale) {
        // The cap shrinks with the uses left, like the value. A cap of 300 at f = 50 gives 15000,
        // so 150 gold. A product below 100 means no cap, which covers a cap of 0.
        long long cap = (long long)zol_class_gear_resale_cap(kind, id) * f;
        if (cap > 99 && p > cap / 100)
            p = cap / 100;
    }
    return p > INT_MAX ? INT_MAX : (int)p;
}

// ---- The lists ----

// -1, 0, 1 as row a sorts before, equal to or after the keys.
static int row_cmp(const market_row &a, int kind, int id, int count, int in_use)
{
    if (a.kind != kind)
        return a.kind < kind ? -1 : 1;
    if (a.id != id)
        return a.id < id ? -1 : 1;
    // Counts sort downwards, so among units of one item the fullest comes first, and a count of -1
    // lands after the positive ones.
    if (a.count != count)
        return a.count > count ? -1 : 1;
    if (a.in_use != in_use)
        return a.in_use < in_use ? -1 : 1;
    return 0;
}

// Finds the sorted place by a linear scan. Rows merge when kind, id, count and in_use all match,
// and merging still works when the list is full.
int fe_market_list_add(market_list *list, int kind, int id, int count, int stock, int in_use)
{
    const item_row *row = known_row(kind, id);
    if (!list || !row)
        return 0;
    int at = 0;
    while (at < list->count && row_cmp(list->rows[at], kind, id, count, in_use) < 0)
        at++;
    if (at < list->count && row_cmp(list->rows[at], kind, id, count, in_use) == 0) {
        market_row &r = list->rows[at];
        // Unlimited stock swallows any amount: once either side is negative the row stays at -1.
        r.stock = r.stock < 0 || stock < 0 ? -1 : r.stock + stock;
        return 1;
    }
    if (list->count >= MARKET_ROWS)
        return -1;
    std::memmove(&list->rows[at + 1], &list->rows[at], sizeof(market_row) * (list->count - at));
    list->count++;
    market_row &r = list->rows[at];
    r = market_row{};
    r.kind = kind;
    r.id = id;
    r.count = count;
    r.stock = stock;
    r.in_use = in_use;
    r.value = row->value;
    r.icon = row->icon;
    item_facts facts;
    const char *name = zol_item_get(kind, id, &facts) ? zol_item_name(&facts) : row->name;
    str_copy(r.name_en, sizeof r.name_en, zol_item_shown_name(kind, id, name));
    str_copy(r.name, sizeof r.name, zol_tr_name(r.name_en));
    r.sale_price = fe_market_price(kind, id, count, 1);
    r.buy_price = fe_market_price(kind, id, count, 0);
    // A row inserted above the view pushes the rest down, so first moves along and the same row
    // stays on top.
    if (at < list->first)
        list->first++;
    return 1;
}

// Looks for the item among the hand, hot keys and worn slots. Stackables match by kind and id,
// others by their count too, so two like items with equal uses are both reported when one is in
// use.
int fe_market_in_use(int kind, int id, int count)
{
    int want = fe_market_stackable(kind, id) ? 1 : count;
    const zol_char &c = Zol_char;
    zol_item_ref refs[1 + CHAR_HOT_KEYS + CHAR_WORN_SLOTS];
    int n = 0;
    refs[n++] = c.hand;
    for (const zol_item_ref &r : c.hot_key)
        refs[n++] = r;
    for (const zol_item_ref &r : c.worn)
        refs[n++] = r;
    for (int i = 0; i < n; i++) {
        // References into another list, empty ones and stale indexes are skipped before
        // Zol_inventory is read.
        if (refs[i].list != 0 || refs[i].index < 0 || refs[i].index >= Zol_n_inventory)
            continue;
        const inventory_entry &e = Zol_inventory[refs[i].index];
        int have = fe_market_stackable(e.kind, e.id) ? 1 : e.count;
        if (e.kind == kind && e.id == id && have == want)
            return 1;
    }
    return 0;
}

// Removing a sold-out row shifts the later ones down, so row numbers and references into the list
// held by a caller no longer fit afterwards.
void fe_market_take_stock(market_list *list, int row, int q)
{
    if (!list || row < 0 || row >= list->count)
        return;
    market_row &r = list->rows[row];
    if (r.stock < 0)
        return;
    r.stock -= q;
    if (r.stock > 0)
        return;
    std::memmove(&list->rows[row], &list->rows[row + 1], sizeof(market_row) * (list->count - row - 1));
    list->count--;
    // Keeps the same row on top when one above it goes. When first falls past the end, the view
    // returns to the start.
    if (row < list->first)
        list->first--;
    if (list->first >= list->count)
        list->first = 0;
}

void fe_market_lists_clear(void)
{
    std::memset(Mk_lists, 0, sizeof Mk_lists);
}

// An offer into the side's list of the item's kind.
static void add_to(int sell, int kind, int id, int count, int stock, int in_use)
{
    int l = fe_market_list_of(kind);
    if (l >= 0)
        fe_market_list_add(&Mk_lists[sell][l], kind, id, count, stock, in_use);
}

// Adds to the lists without emptying them, so they must be cleared first or the stocks would be
// counted twice. Plot items are not offered.
void fe_market_sell_lists(void)
{
    int n = Zol_n_inventory < 127 ? Zol_n_inventory : 127;
    for (int i = 0; i < n; i++) {
        const inventory_entry &e = Zol_inventory[i];
        int line = line_of(e.kind, e.id);
        if (line < 0 || tbl_int(line, "plot_item", 0) != 0)
            continue;
        int count = e.count, stock = 1;
        // A stack becomes one row of single units: an entry with count 12 is listed as count 1,
        // stock 12. For other items the count is uses left, and each entry is one unit.
        if (fe_market_stackable(e.kind, e.id)) {
            count = 1;
            stock = e.count;
        }
        add_to(1, e.kind, e.id, count, stock, fe_market_in_use(e.kind, e.id, count));
    }
}

// ---- Deals ----

// Units of an item carried.
static int units_carried(int kind, int id)
{
    int stack = fe_market_stackable(kind, id), n = 0;
    for (int i = 0; i < Zol_n_inventory; i++)
        if (Zol_inventory[i].kind == kind && Zol_inventory[i].id == id)
            n += stack ? Zol_inventory[i].count : 1;
    return n;
}

static int buy(market_list *list, int row, int q, market_row *r)
{
    int stack = fe_market_stackable(r->kind, r->id);
    int m = r->count;
    if (m < 0 && Zol_fix_market_charges && !stack) {
        int u = fe_market_uses_key(r->kind, r->id);
        // A new item's -1 becomes its real number of uses here, so the bought entry and its sell
        // row carry the same count.
        m = u >= 1 ? u : 1;
    }
    if (!Zol_fix_market_buy_stock)
        fe_market_take_stock(list, row, q);
    int n = 0;
    // Stops at 127 entries, so fewer than q units may be bought. A refused unit costs nothing.
    for (int i = 0; i < q && Zol_n_inventory <= 126; i++) {
        int got = m < 0 ? zol_inventory_append(r->kind, r->id, m) : zol_inventory_add(r->kind, r->id, m);
        if (got < 0)
            continue;
        // A scroll that went into a spell list is paid for but gets no sell row, as there is no
        // inventory entry to sell.
        if (got == SCROLL_LEARNED && Zol_fix_market_spell_line)
            zol_log("Market: the bought scroll %d goes into a spell list\n", r->id);
        else {
            int count = stack ? 1 : m, stock = stack ? m : 1;
            add_to(1, r->kind, r->id, count, stock, fe_market_in_use(r->kind, r->id, count));
        }
        Zol_gold -= r->buy_price;
        n++;
    }
    if (Zol_gold < 0)
        Zol_gold = 0;
    // The stock drops by the units that arrived, a number known only after the loop.
    if (Zol_fix_market_buy_stock && n > 0)
        fe_market_take_stock(list, row, n);
    return n;
}

static int sell(market_list *list, int row, int q, market_row *r)
{
    int stack = fe_market_stackable(r->kind, r->id);
    int stock_before = r->stock;
    fe_market_take_stock(list, row, q);
    int n = 0;
    for (int i = 0; i < q; i++) {
        // The entry is searched afresh for each unit, so no index has to survive
        // zol_char_take_entry.
        int at = -1;
        for (int e = 0; e < Zol_n_inventory && at < 0; e++)
            if (Zol_inventory[e].kind == r->kind && Zol_inventory[e].id == r->id &&
                (stack || Zol_inventory[e].count == r->count))
                at = e;
        if (at < 0)
            break;
        int have = Zol_inventory[at].count;
        // A stack gives up one unit. Any other entry goes whole: with 20 uses left, all 20 are
        // taken.
        zol_char_take_entry(at, stack && have > 1 ? 1 : have > 0 ? have : 1);
        Zol_gold += r->sale_price;
        n++;
    }
    zol_char_update();
    // The goods can be bought back: they join the market's stock at once, marked as not in use.
    add_to(0, r->kind, r->id, stack ? 1 : r->count, Zol_fix_market_sell_count ? q : stock_before, 0);
    return n;
}

int fe_market_deal(int sell_side, int l, int row, int q)
{
    if (l < 0 || l >= MARKET_LISTS || q <= 0)
        return 0;
    market_list *list = &Mk_lists[sell_side ? 1 : 0][l];
    if (row < 0 || row >= list->count)
        return 0;
    // Copied, because buy and sell may remove or shift the row while its prices and name are still
    // needed below.
    market_row r = list->rows[row];
    int gold_before = Zol_gold;
    int n = sell_side ? sell(list, row, q, &r) : buy(list, row, q, &r);
    // The character record holds its own copy of the gold, which must follow Zol_gold.
    Zol_char.gold = Zol_gold;
    const char *verb = sell_side ? "sold" : "bought";
    int price = sell_side ? r.sale_price : r.buy_price;
    std::printf("Market: %s %d x %s (class %d, number %d) at %d: gold %d -> %d; the inventory has %d of them, "
                "%d entries\n",
                verb, n, r.name_en, r.kind, r.id, price, gold_before, Zol_gold, units_carried(r.kind, r.id),
                Zol_n_inventory);
    std::fflush(stdout);
    zol_log("Market: %s %d x %s at %d: gold %d -> %d\n", verb, n, r.name_en, price, gold_before, Zol_gold);
    return n;
}

// Leaves Mk_charisma set to the character's charisma, so later prices use it too.
int fe_market_test_sell_price(int kind, int id, int count)
{
    Mk_charisma = Zol_char.cha;
    return fe_market_price(kind, id, count, 1);
}
