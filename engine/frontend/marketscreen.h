#pragma once
// The market screen: one of the six lists in nine circular rows with icon,
// stock, name and price, the buy/sell and kind radio pictures, the gold,
// the quantity window of a row and the item's description on a right
// click; the visit around it reads and writes the stock file.
struct font;

extern int Mk_sell;  // 0 buy, 1 sell
extern int Mk_mode;  // 0 weapons, 1 armour, 2 miscellaneous
extern int Mk_trans; // the quantity window's row, -1 closed

// 1 by default; -origfe clears it (the old row layout).
extern int Zol_market_row, Zol_fix_market_charisma;

// Runs the market visit.
int fe_market(void);
// The -testmarket* options (the mode loop calls it with -testmarket).
void fe_market_test_options(void);
// The rows' name layout checked over the item tables: the names that do
// not fit ("FAIL" lines), 0 for a null font.
int fe_market_name_check(font *font_m, font *font_l);

// The list shown.
struct market_list;
market_list *fe_market_shown(void);
// The row of the list shown under screen y (x inside the list area), -1 none.
int fe_market_row_at(int x, int y);
// View scroll by steps (positive: up); only a list of 10 or more rows moves.
void fe_market_scroll(int steps);
// The name as a row draws it in a room of w pixels (short names with the
// new layout, cut with "." to fit); measure gives a text's width.
void fe_market_fit_name(const char *name, const char *name_en, int room, int (*measure)(const char *), char *out,
                        int size);
