// The market screen and the market visit.
#include "engine/frontend/marketscreen.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "engine/2d/font.h"
#include "engine/2d/gr.h"
#include "engine/base/args.h"
#include "engine/base/strutil.h"
#include "engine/base/datafiles.h"
#include "engine/base/language.h"
#include "engine/base/translate.h"
#include "engine/character/character.h"
#include "engine/creatures/inventory.h"
#include "engine/creatures/objrec.h"
#include "engine/data/tabletypes.h"
#include "engine/data/tblrpg.h"
#include "engine/frontend/feframe.h"
#include "engine/frontend/femenu.h"
#include "engine/frontend/fescreen.h"
#include "engine/frontend/fescreens.h"
#include "engine/frontend/market.h"
#include "engine/frontend/script.h"
#include "engine/frontend/marketstock.h"
#include "engine/frontend/descwin.h"
#include "engine/spells/spelltable.h"
#include "engine/world/plotflags.h"

// Runs a market visit: it fills the lists, lets the player browse and deal on the screen Mk, and
// writes the stock back on leaving. Mk_sell and Mk_mode choose the list shown, and the drawing and
// the clicks both go through that choice. Clicking a row checks room and gold, then opens a
// quantity window by setting Mk_trans and swapping the screen's features. The deal itself is left
// to fe_market_deal, after which the features are put back. A right click opens a description,
// which takes all input until it closes.
int Mk_sell, Mk_mode;
// The row number, within the list shown, that the quantity window is open for; -1 while it is
// closed. It counts from the list's start, not from the first row on screen.
int Mk_trans = -1;
static int Mk_trans_qty, Mk_trans_max, Mk_trans_price;
static char Mk_title[48];
static char Mk_header[512];
static char Mk_warning[256];

static bitmap *Mk_icons;
static bitmap *Mk_popup;
static int Popup_x, Popup_y;

// Full English names and the shorter ones shown in the rows. A name must match the first column
// exactly.
static const char *const Mk_short_names[6][2] = {
    {"Short Sword of Quickness", "Sword of Quickness"},
    {"Girdle of Hill Giant Strength", "Hill Giant Girdle"},
    {"Potion of Hill Giant Strength", "Hill Giant Potion"},
    {"Poshun uv Hil Gient Inteljuns", "Poshun uv Gient Inteljuns"},
    {"Plate Mail of Fire Resistance", "Fireproof Plate Mail"},
    {"Short Bow of Lightning +3", "Bow of Lightning +3"},
};

// The radio pictures of the kinds and of buy and sell.
static const struct {
    const char *name;
    int x, y;
} Mk_radio[5] = {{"lbmwpnde", 452, 81},
                 {"lbmarmde", 452, 174},
                 {"lbmmscde", 453, 265},
                 {"lbmbuyde", 427, 15},
                 {"lbmselde", 532, 15}};

static constexpr int ROWS_SHOWN = 9;
static constexpr int ROW_TOP = 37, ROW_STEP = 37, ROW_H = 32;

// ---- engine texts ----

// Engine text n as a format: the game's text when it takes the conversions
// of the built-in one, else the built-in one.
static const char *text_format(int n, const char *builtin)
{
    const char *t = fe_text(n);
    // A translated text whose conversions differ from the built-in ones would make snprintf read
    // its arguments wrongly, so it is passed over.
    if (!t || !t[0] || !zol_lang_same_conversions(builtin, t))
        return builtin;
    return t;
}

static const char *Fmt_no_room = "You have no room for more of these.";
static const char *Fmt_stock = "%d {item}";
static const char *Fmt_no_gold = "You cannot afford any of these.";
static const char *Fmt_in_use = "You are using {item:this|these} now.";
static const char *Fmt_buy = "%s for sale at %d gold each; you can buy %d.";
static const char *Fmt_sell = "You have %d {item}; the market pays %d gold each.";

// Engine text 701 for a stock: "%d" filled, item tokens for the English name.
static void stock_text(const market_row &r, int stock, char *out, int size)
{
    std::snprintf(out, (size_t)size, text_format(701, Fmt_stock), stock);
    // The number must be filled in first; this second step then resolves the {item} token by name
    // and stock.
    zol_lang_item_text(out, (size_t)size, r.name_en, stock);
}

// ---- list and view ----

market_list *fe_market_shown(void)
{
    // A mode out of range shows the weapons, so the index into Mk_lists is valid whatever Mk_mode
    // holds.
    int s = Mk_sell ? 1 : 0, m = Mk_mode >= 0 && Mk_mode < MARKET_LISTS ? Mk_mode : 0;
    return &Mk_lists[s][m];
}

// Turns a screen point into a list row, or -1 outside the rows. At x 100, y 120 the division gives
// 83 / 37 = 2 with 9 left over, the third visible row; with first = 5 and 12 rows that is row 7.
int fe_market_row_at(int x, int y)
{
    if (x < 35 || x > 364 || y < ROW_TOP || y > 364)
        return -1;
    int r = (y - ROW_TOP) / ROW_STEP;
    // Rows are 32 pixels high but 37 apart, so the 5 pixels between two rows belong to neither.
    if (r >= ROWS_SHOWN || y - ROW_TOP - r * ROW_STEP >= ROW_H)
        return -1;
    market_list *l = fe_market_shown();
    // Also catches the empty list, for which the modulo below would divide by zero.
    if (r >= l->count)
        return -1;
    return (r + l->first) % l->count;
}

// Positive steps move towards the start, negative ones towards the end, and both wrap round. With
// 12 rows and first = 0, one positive step gives 11. Nine rows or fewer all fit, so they stay put.
void fe_market_scroll(int steps)
{
    market_list *l = fe_market_shown();
    if (l->count < 10)
        return;
    for (; steps > 0; steps--)
        l->first = (l->first + l->count - 1) % l->count;
    for (; steps < 0; steps++)
        l->first = (l->first + 1) % l->count;
}

static int price_of(const market_row &r)
{
    return Mk_sell ? r.sale_price : r.buy_price;
}

// The font that measure() uses. fe_market_fit_name takes a plain function of one string, so the
// font travels through this variable, and callers must set it before measuring.
static font *Measure_font;
static int measure(const char *s)
{
    int w = 0, h = 0;
    if (Measure_font)
        fe_string_size(Measure_font, s, &w, &h);
    return w;
}

// Copies the name, swaps in a short form where there is one, then cuts letters from the end until
// the name and a closing dot fit in room. With Zol_market_row off the name is copied as it is.
void fe_market_fit_name(const char *name, const char *name_en, int room, int (*width)(const char *), char *out,
                        int size)
{
    str_copy(out, (size_t)size, name);
    if (!Zol_market_row)
        return;
    // Equal names mean the name was not translated, and the short forms are English.
    if (std::strcmp(name, name_en) == 0)
        for (const auto &s : Mk_short_names)
            if (std::strcmp(name, s[0]) == 0)
                str_copy(out, (size_t)size, s[1]);
    if (width(out) <= room)
        return;
    char full[64];
    str_copy(full, sizeof full, out);
    int k = (int)std::strlen(full) - 1;
    for (; k > 1; k--) {
        // Blanks before the cut go too, so "Long Sword +1" can become "Long Sword." and not "Long
        // Sword .".
        while (k > 1 && full[k - 1] == ' ')
            k--;
        std::snprintf(out, (size_t)size, "%.*s.", k, full);
        if (width(out) <= room)
            return;
    }
    std::snprintf(out, (size_t)size, "%.1s.", full);
}

// The stock column's width.
static int stock_width(const market_row *r)
{
    // The column holds a star or two digits, so its width is the same for every row and the names
    // line up. The widest digit counts twice, since digits may differ in width.
    if (Zol_market_row) {
        int a = measure("*"), d = 0;
        for (char c = '0'; c <= '9'; c++) {
            char s[2] = {c, 0};
            int w = measure(s);
            if (w > d)
                d = w;
        }
        return a > 2 * d ? a : 2 * d;
    }
    if (!r)
        return 0;
    char one[96], two[96];
    // Without the narrow column, the texts for one and for two units stand for the singular and
    // plural forms, and the wider one counts.
    stock_text(*r, 1, one, sizeof one);
    stock_text(*r, 2, two, sizeof two);
    int a = measure(one), b = measure(two);
    return a > b ? a : b;
}

// The room of a row's name with price p.
static int name_room(const market_row &r, int p)
{
    char pt[16];
    std::snprintf(pt, sizeof pt, "%d", p);
    Measure_font = Fe_font_l;
    int pw = measure(pt);
    Measure_font = Fe_font_m;
    // The name starts at 77 plus the stock width and the price is centred in 48 pixels from 317,
    // so this leaves 6 pixels between them. With a price 20 wide and a stock column of 16, the
    // room is 234 + 14 - 16 = 232: the name may run from 93 to 325, and the price starts at 331.
    // Measure_font is left at Fe_font_m, which the stock width needs.
    return 234 + (48 - pw) / 2 - stock_width(&r);
}

// The row's name, singular or plural by its stock.
static const char *row_name(const market_row &r)
{
    // Unlimited stock, being negative, takes the plural as well.
    return r.stock == 1 ? r.name : zol_tr_name_plural(r.name_en);
}

static void draw_row(const market_row &r, int top)
{
    if (Mk_icons && r.icon >= 0) {
        // The icon sheet is read row by row in cells of 32 pixels: with 10 cells a row, icon 23
        // lies at 96, 64. A sheet with no whole cell gives cells = 0, so the division by per_row
        // is not reached.
        int per_row = Mk_icons->bm_w / 32, cells = per_row * (Mk_icons->bm_h / 32);
        if (r.icon < cells)
            fe_blit_part(Mk_icons, 32 * (r.icon % per_row), 32 * (r.icon / per_row), 32, 32, 35, top, 255);
    }
    int p = price_of(r);
    char pt[16];
    std::snprintf(pt, sizeof pt, "%d", p);
    if (Fe_font_l)
        fe_string_in(Fe_font_l, 317, top, 48, 32, 7, 0, pt);
    if (!Fe_font_m)
        return;
    char st[96];
    if (Zol_market_row) {
        // More than two digits would overrun the column, so 100 and above look the same as
        // unlimited.
        if (r.stock > 99 || r.stock < 0)
            str_copy(st, sizeof st, "*");
        else
            std::snprintf(st, sizeof st, "%d", r.stock);
    } else if (r.stock >= 0 && r.stock <= 99)
        std::snprintf(st, sizeof st, "%d", r.stock);
    else
        stock_text(r, r.stock, st, sizeof st);
    fe_string(Fe_font_m, 72, top + (32 - Fe_font_m->ft_h) / 2, 2, 0, st);
    Measure_font = Fe_font_m;
    char name[64];
    fe_market_fit_name(row_name(r), r.name_en, name_room(r, p), measure, name, sizeof name);
    fe_string(Fe_font_m, stock_width(&r) + 77, top + (32 - Fe_font_m->ft_h) / 2, 3, 0, name);
}

void mk_draw(fe_screen *)
{
    int key;
    const int radio[2] = {Mk_mode >= 0 && Mk_mode < 3 ? Mk_mode : 0, Mk_sell ? 4 : 3};
    for (int i : radio) {
        bitmap *b = fe_egg_bitmap(Mk_radio[i].name, &key);
        if (b)
            fe_blit(b, Mk_radio[i].x, Mk_radio[i].y, key);
    }
    // Starts at first and wraps, matching fe_market_row_at, so a click hits the row drawn there.
    market_list *l = fe_market_shown();
    for (int r = 0; r < ROWS_SHOWN && r < l->count; r++)
        draw_row(l->rows[(r + l->first) % l->count], ROW_TOP + ROW_STEP * r);
    char gold[16];
    std::snprintf(gold, sizeof gold, "%d", Zol_gold);
    if (Fe_font_l)
        fe_string_in(Fe_font_l, 452, 352, 166, 25, 2, 0, gold);
    // The quantity window comes after the rows and the description after both, so that each covers
    // what lies beneath it.
    if (Mk_trans >= 0 && Mk_popup) {
        int px = Popup_x, py = Popup_y;
        fe_blit(Mk_popup, px, py, -1);
        if (Fe_font_m) {
            fe_string_in(Fe_font_m, px + 35, py + 32, 339, Fe_font_m->ft_h, 3, 0, Mk_title);
            fe_string_in(Fe_font_m, px + 35, py + Fe_font_m->ft_h + 33, 339, 3 * Fe_font_m->ft_h, 7, 0, Mk_header);
            char q[16];
            std::snprintf(q, sizeof q, "%d", Mk_trans_qty);
            fe_string_in(Fe_font_m, px + 175, py + 144, 62, 37, 7, 0, q);
        }
    }
    zol_desc_draw_fe();
}

// ---- input ----

static void restore_features(void)
{
    Mk.features = Mk_features;
    Mk.n_features = 9;
    Mk.box_l = 33, Mk.box_t = 408, Mk.box_r = 442, Mk.box_b = 461;
}

// Also used after a description and at the end of the visit, where no quantity window need be
// open; the reset does no harm then.
static void fe_market_popup_close(void)
{
    Mk_trans = -1;
    Mk_trans_qty = 0;
    restore_features();
}

void mk_frame(fe_screen *)
{
    // An open description comes first: any click or key closes it, and the input is then cleared
    // so that the same click does not also act on the screen below.
    if (zol_desc_is_open()) {
        if (Fe_rpress || Fe_press || Fe_key) {
            zol_desc_close();
            fe_market_popup_close();
        }
        fe_input_clear();
        return;
    }
    // While the quantity window is open, the wheel and the right click do nothing here, so the
    // list cannot scroll or open a description under it.
    if (Mk_trans >= 0)
        return;
    if (Fe_wheel && Fe_mx >= 35 && Fe_mx <= 396 && Fe_my >= 37 && Fe_my <= 364)
        fe_market_scroll(Fe_wheel);
    if (!Fe_rpress)
        return;
    int row = fe_market_row_at(Fe_mx, Fe_my);
    if (row >= 0) {
        const market_row &r = fe_market_shown()->rows[row];
        // The description gets the units in stock for a stackable item, -1 if unlimited, and the
        // uses of one unit for anything else.
        int n = fe_market_stackable(r.kind, r.id) ? (r.stock < 0 ? -1 : r.stock) : r.count;
        int p = price_of(r);
        if (zol_desc_open_fe(r.kind, r.id, n, p, Mk_sell)) {
            zol_log("Market: description of %d.%d, %s price %d\n", r.kind, r.id, Mk_sell ? "sale" : "buy", p);
            // Takes away every click area while the description is up; fe_market_popup_close
            // restores them.
            Mk.features = nullptr;
            Mk.n_features = 0;
            Mk.box_l = Mk.box_t = Mk.box_r = Mk.box_b = 0;
        }
    }
    fe_input_clear();
}

// Breaks the header into lines of at most 340 pixels at blanks.
static void break_header(void)
{
    Measure_font = Fe_font_m;
    char *line = Mk_header;
    char *last_blank = nullptr;
    for (char *c = Mk_header; *c; c++) {
        if (*c == '\n') {
            line = c + 1;
            last_blank = nullptr;
            continue;
        }
        if (*c != ' ')
            continue;
        // The text is ended at this blank for a moment to measure the line so far, then restored.
        char keep = *c;
        *c = 0;
        int w = measure(line);
        *c = keep;
        // The line became too wide with the latest word, so the break goes at the blank before
        // that word, and the new line starts with it.
        if (w >= 340 && last_blank) {
            *last_blank = '\n';
            line = last_blank + 1;
        }
        last_blank = c;
    }
    // The last word has no blank after it, so the loop has not measured it.
    if (last_blank && measure(line) >= 340)
        *last_blank = '\n';
}

// Opens the quantity window for a row of the list shown. The caller must have filled Mk_header,
// Mk_trans_max and Mk_trans_price. Mk_trans is set once the picture is there, so a failed load
// leaves the window closed.
static int open_popup(int row)
{
    // The picture is loaded on first use and kept for later windows.
    if (!Mk_popup) {
        uint8_t pal[768];
        Mk_popup = fe_febgnd(25, pal);
    }
    if (!Mk_popup) {
        zol_log("Market: no quantity window picture\n");
        return 0;
    }
    const market_row &r = fe_market_shown()->rows[row];
    if (Zol_language != ZOL_LANG_ENGLISH)
        break_header();
    Popup_x = (640 - Mk_popup->bm_w) / 2;
    Popup_y = (480 - Mk_popup->bm_h) / 2;
    int px = Popup_x, py = Popup_y;
    Measure_font = Fe_font_m;
    fe_market_fit_name(row_name(r), r.name_en, 339, measure, Mk_title, sizeof Mk_title);
    Mk_trans = row;
    Mk_trans_qty = 1;
    const int places[4][2] = {{88, 127}, {260, 127}, {54, 258}, {217, 259}};
    for (int i = 0; i < 4; i++) {
        // Controls 3 to 6 are the window's four buttons. Their places are relative to the picture,
        // so they are moved with it, and their click areas below start at the same corners.
        Mk_controls[3 + i].px = px + places[i][0];
        Mk_controls[3 + i].py = py + places[i][1];
    }
    // The fifth area is the quantity field, the same 62 by 37 pixels in which mk_draw writes the
    // number.
    const int rects[5][4] = {
        {88, 127, 154, 194}, {260, 127, 327, 197}, {54, 258, 199, 314}, {217, 259, 360, 315}, {175, 144, 237, 181}};
    for (int i = 0; i < 5; i++) {
        fe_screen_feature &f = Mk_popup_features[i];
        f.x1 = px + rects[i][0], f.y1 = py + rects[i][1], f.x2 = px + rects[i][2], f.y2 = py + rects[i][3];
    }
    Mk.features = Mk_popup_features;
    Mk.n_features = 5;
    Mk.box_l = px + 41, Mk.box_t = py + 200, Mk.box_r = px + 374, Mk.box_b = py + 254;
    zol_log("Market: quantity window for %d.%d, %s, at most %d at %d\n", r.kind, r.id, Mk_sell ? "sale" : "buy",
            Mk_trans_max, Mk_trans_price);
    return 1;
}

// Room in the inventory for units of the item.
static int room_for(int kind, int id)
{
    int n = 0;
    if (fe_market_stackable(kind, id)) {
        const item_row *row = id >= 0 ? item_table_entry(kind, id) : nullptr;
        // A table row without a limit allows 10 units. With a limit of 20 and 8 carried, 12 more
        // fit.
        int limit = row && row->stack_limit > 0 ? row->stack_limit : 10;
        n = limit;
        for (int i = 0; i < Zol_n_inventory; i++)
            if (Zol_inventory[i].kind == kind && Zol_inventory[i].id == id)
                n -= Zol_inventory[i].count;
        return n;
    }
    // For items that do not stack, only entries of the same item count here. The limit on all
    // entries together is kept by the deal, which can therefore buy fewer units than this allows.
    n = 127;
    for (int i = 0; i < Zol_n_inventory; i++)
        if (Zol_inventory[i].kind == kind && Zol_inventory[i].id == id)
            n--;
    return n;
}

// The quantity window's row click: 1 when the window opened.
static int fe_market_row_click(int row)
{
    market_list *l = fe_market_shown();
    if (row < 0 || row >= l->count || Mk_trans >= 0)
        return 0;
    // Checks the deal and prepares its texts before opening the window. A sale is limited by the
    // units owned, a purchase by gold, stock and room, whichever is least.
    const market_row r = l->rows[row];
    if (Mk_sell) {
        Mk_trans_max = r.stock;
        Mk_trans_price = r.sale_price;
        std::snprintf(Mk_header, sizeof Mk_header, text_format(705, Fmt_sell), r.stock, r.sale_price);
        zol_lang_item_text(Mk_header, sizeof Mk_header, r.name_en, r.stock);
        str_copy(Mk_warning, sizeof Mk_warning, text_format(703, Fmt_in_use));
        zol_lang_item_text(Mk_warning, sizeof Mk_warning, r.name_en, r.stock);
        // The warning waits for the window, so goods in use can still be sold and the message
        // appears over an open window only.
        if (!open_popup(row))
            return 0;
        if (fe_market_in_use(r.kind, r.id, r.count))
            fe_help_message(Mk_warning);
        return 1;
    }
    Mk_trans_price = r.buy_price;
    char st[96];
    if (r.stock >= 0 && r.stock <= 99)
        std::snprintf(st, sizeof st, "%d", r.stock);
    else
        stock_text(r, r.stock, st, sizeof st);
    int n = room_for(r.kind, r.id);
    // Room is tested before gold, so a player lacking both is told about the room.
    if (n <= 0) {
        fe_message_box(nullptr, text_format(700, Fmt_no_room), 1, fe_text(34), nullptr);
        return 0;
    }
    int max;
    if (r.buy_price > 0) {
        int q = Zol_gold / r.buy_price;
        if (q <= 0) {
            fe_message_box(nullptr, text_format(702, Fmt_no_gold), 1, fe_text(34), nullptr);
            return 0;
        }
        // As an unsigned number the -1 of unlimited stock is larger than any q, so the gold
        // decides. With 500 gold at 120 each q is 4: a stock of 3 gives 3, unlimited stock gives
        // 4.
        unsigned s = (unsigned)r.stock;
        max = (unsigned)q < s ? q : (int)(s > 0x7fffffffu ? 0x7fffffff : s);
    } else
        max = r.stock < 0 ? 1000 : r.stock;
    if (n < max)
        max = n;
    Mk_trans_max = max;
    std::snprintf(Mk_header, sizeof Mk_header, text_format(704, Fmt_buy), st, r.buy_price, max);
    // From 100 up the stock is passed as -1, the same as unlimited.
    zol_lang_item_text(Mk_header, sizeof Mk_header, r.name_en, r.stock >= 100 ? -1 : r.stock);
    return open_popup(row);
}

void mk_leave(fe_screen *s, uint32_t)
{
    s->stay = 0;
}

void mk_side(fe_screen *, uint32_t arg)
{
    // Argument 2 shows the player's goods, any other the market's stock. Each list keeps its own
    // first row, so switching back finds the view where it was.
    Mk_sell = arg == 2 ? 1 : 0;
}

void mk_kind(fe_screen *, uint32_t arg)
{
    // Arguments 3, 4 and 5 become modes 0, 1 and 2, in the order of the MARKET_ enum.
    Mk_mode = (int)arg - 3;
}

void mk_pick(fe_screen *, uint32_t)
{
    // A click outside the rows gives -1, which fe_market_row_click turns away.
    fe_market_row_click(fe_market_row_at(Fe_mx, Fe_my));
}

void mk_scroll(fe_screen *, uint32_t arg)
{
    fe_market_scroll(arg == 7 ? 1 : -1);
}

// Argument 11 lowers the quantity, any other raises it. It stays between 1 and Mk_trans_max.
void mk_popup_step(fe_screen *, uint32_t arg)
{
    if (arg == 11)
        Mk_trans_qty = Mk_trans_qty > 1 ? Mk_trans_qty - 1 : 1;
    else if (Mk_trans_qty < Mk_trans_max)
        Mk_trans_qty++;
}

void mk_popup_deal(fe_screen *, uint32_t)
{
    // Mk_trans is a row number in the list chosen by Mk_sell and Mk_mode, so neither may change
    // while the window is open. fe_market_deal does not compare the quantity with stock or gold;
    // it relies on the limit kept by the window.
    if (Mk_trans >= 0)
        fe_market_deal(Mk_sell, Mk_mode, Mk_trans, Mk_trans_qty);
    fe_market_popup_close();
}

void mk_popup_close(fe_screen *, uint32_t)
{
    fe_market_popup_close();
}

void mk_popup_entry(fe_screen *, uint32_t)
{
    char buf[64];
    std::snprintf(buf, sizeof buf, "%d", Mk_trans_qty);
    if (!fe_input_box("Enter Qty", buf, 5, "0123456789"))
        return;
    int q = 0;
    // The bound on q stops the sum long before an int could overflow. Empty input gives 0, which
    // ends up as 1, and 250 with a limit of 12 ends up as 12.
    for (const char *c = buf; *c >= '0' && *c <= '9' && q < 100000; c++)
        q = q * 10 + (*c - '0');
    if (q > Mk_trans_max)
        q = Mk_trans_max;
    Mk_trans_qty = q < 1 ? 1 : q;
}

// ---- the visit ----

int fe_market(void)
{
    if (!Mk_icons) {
        uint8_t pal[768];
        Mk_icons = fe_febgnd(22, pal);
    }
    // Set before any list is filled, because each row stores its prices when it is added.
    Mk_charisma = Zol_char.cha;
    if (!Zol_fix_market_charisma && Fe_market_charisma >= 0)
        Mk_charisma = Fe_market_charisma;
    fe_market_check_rewards();
    // The lists must be empty before the next two calls, as adding an offer that is already there
    // would raise its stock.
    fe_market_lists_clear();
    fe_market_stock_read();
    fe_market_sell_lists();
    Mk_sell = 0;
    Mk_mode = 0;
    Mk_trans = -1;
    Mk_trans_qty = 0;
    restore_features();
    zol_log("Market: charisma %d, gold %d\n", Mk_charisma, Zol_gold);
    zol_log("Market: rows to buy %d, %d, %d; to sell %d, %d, %d\n", Mk_lists[0][0].count, Mk_lists[0][1].count,
            Mk_lists[0][2].count, Mk_lists[1][0].count, Mk_lists[1][1].count, Mk_lists[1][2].count);
    fe_run_screen(&Mk);
    zol_desc_close();
    fe_market_popup_close();
    // Written after the screen has ended, so the stock includes the visit's purchases and sales.
    fe_market_stock_write();
    return 0;
}

// The option's value when another argument follows it, else null.
static const char *option_value(const char *name)
{
    int a = FindArg(name);
    return a && a + 1 < Num_args ? Args[a + 1] : nullptr;
}

// Applies the test options in a fixed order: charisma and the price doubling come before the item,
// whose logged price depends on both.
void fe_market_test_options(void)
{
    if (const char *v = option_value("-testmarketcha"))
        Zol_char.cha = (int16_t)std::atoi(v);
    if (FindArg("-testmarketdouble"))
        zol_script_set_gflag(107, 1);
    if (const char *v = option_value("-testmarketclass")) {
        int a = 0, b = -1;
        // One number is enough: "3" sets the first class to 3 and leaves the second at -1.
        if (std::sscanf(v, "%d.%d", &a, &b) >= 1) {
            Zol_char.class1 = (int8_t)a;
            Zol_char.class2 = (int8_t)b;
        }
    }
    if (const char *v = option_value("-testmarketgold")) {
        Zol_gold = std::atoi(v);
        Zol_char.gold = Zol_gold;
    }
    if (const char *v = option_value("-testmarketitem")) {
        int k = 0, i = 0, n = 1;
        // A missing count stays 1, so "2.5" adds item 5 of kind 2 with count 1.
        std::sscanf(v, "%d.%d.%d", &k, &i, &n);
        zol_inventory_append(k, i, n);
        int p = fe_market_test_sell_price(k, i, n);
        zol_log("Market: test: the market pays %d for item %d.%d count %d\n", p, k, i, n);
    }
}

// ---- name check ----

int fe_market_name_check(font *font_m, font *font_l)
{
    if (!font_m || !font_l)
        return 0;
    int cha = Mk_charisma;
    font *m = Fe_font_m, *l = Fe_font_l;
    Mk_charisma = 3;
    Fe_font_m = font_m;
    Fe_font_l = font_l;
    int saved_row = Zol_market_row;
    Zol_market_row = 1;
    int fails = 0;
    static const int kinds[4] = {ITEM_WEAPON, ITEM_ARMOR, ITEM_MISC, ITEM_SPELL};
    static market_list probe;
    for (int kind : kinds)
        for (int id = 0; id < 256; id++) {
            item_row *row = item_table_entry(kind, id);
            // Ids run without gaps, so the first missing one ends the kind.
            if (!row)
                break;
            if (kind == ITEM_WEAPON && id == zol_spell_hammer_weapon())
                continue;
            if (row->text_row < 0 || row->value <= 0 || tbl_int(row->text_row, "plot_item", 0) != 0)
                continue;
            // Emptying the probe each time makes the new offer land in row 0, from where it is
            // read back.
            probe.count = 0;
            probe.first = 0;
            if (fe_market_list_add(&probe, kind, id, -1, 1, 0) != 1)
                continue;
            market_row r = probe.rows[0];
            int price = fe_market_price(kind, id, -1, 0);
            // Brings the price to its doubled form unless flag 107 has already done so: a value of
            // 100 at charisma 3 costs 275, and 550 is tested.
            if (!zol_script_gflag(107))
                price *= 2;
            int room = name_room(r, price);
            Measure_font = Fe_font_m;
            char one[64], many[64];
            // With this much room nothing is cut, so the width measured is that of the full name
            // or its short form.
            fe_market_fit_name(r.name, r.name_en, 100000, measure, one, sizeof one);
            fe_market_fit_name(zol_tr_name_plural(r.name_en), r.name_en, 100000, measure, many, sizeof many);
            // Spell names that are too long are reported but not counted as failures.
            const char *verdict = kind == ITEM_SPELL ? "cut" : "FAIL";
            int w1 = measure(one);
            if (w1 > room) {
                std::printf("desc: market row %d.%d %s: \"%s\" is %d pixels, room %d (price %d)\n", kind, id, verdict,
                            one, w1, room, price);
                fails += kind != ITEM_SPELL;
                int w2 = measure(many);
                if (std::strcmp(one, many) != 0 && w2 > room) {
                    std::printf("desc: market row %d.%d %s: \"%s\" is %d pixels, room %d (price %d)\n", kind, id,
                                verdict, many, w2, room, price);
                    fails += kind != ITEM_SPELL;
                }
            }
        }
    Zol_market_row = saved_row;
    Mk_charisma = cha;
    Fe_font_m = m;
    Fe_font_l = l;
    return fails;
}
