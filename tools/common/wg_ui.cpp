// Widgets of the tools' windows: state, input and drawing.
#include "tools/common/wg_ui.h"

#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "tools/common/inst_files.h"

// Holds the widgets of one window in an array, turns inputs into actions for the program and
// paints the result. wg_ui_input offers an input to the open message box first, then to the open
// drop-down, then to the widgets; wg_ui_draw paints in the reverse order, so what gets the input
// first ends on top. Setters name widgets by index, actions by id, and focus, pressed and
// open_combo hold an index or -1 for none. Input and drawing share the helpers for popup, list and
// message box geometry, which keeps clicks and picture in step.
static const uint32_t C_back = 0xF0F0F0, C_text = 0x000000, C_dim = 0x8D8D8D, C_face = 0xE1E1E1, C_border = 0xADADAD,
                      C_dark = 0x707070, C_accent = 0x0078D7, C_white = 0xFFFFFF, C_bar = 0x06B025,
                      C_shade = 0x00000000;

enum { COMBO_ARROW = 18, ROW_PAD = 4, CHECK_BOX = 13, MSG_W = 440 };

// Starts with no widgets and no focus. The font is only borrowed: wg_ui_free leaves it alone. Call
// this on a fresh ui or after wg_ui_free, because the memset would lose the row arrays of lists
// still in it.
void wg_ui_init(wg_ui *ui, int width, int height, wg_font *font)
{
    std::memset(ui, 0, sizeof *ui);
    ui->width = width;
    ui->height = height;
    ui->font = font;
    ui->focus = ui->pressed = ui->open_combo = -1;
}

// The row arrays of lists are the only memory allocated apart from ui; the texts and items lie
// inside the struct.
void wg_ui_free(wg_ui *ui)
{
    for (int i = 0; i < ui->n; i++)
        std::free(ui->w[i].rows);
    ui->n = 0;
}

// Returns the index that the setters take, or -1 when the table is full; wg_at turns -1 into null,
// so setters given a failed index do nothing. Widgets start visible and enabled whatever flags
// says, so hiding one takes a wg_set_flag call afterwards. The order of adding matters: it is the
// Tab order, the paint order, and it decides which control a label's letter leads to.
int wg_add(wg_ui *ui, int kind, int id, const char *text, int flags)
{
    if (ui->n >= WG_MAX_WIDGETS)
        return -1;
    wg_widget *w = &ui->w[ui->n];
    std::memset(w, 0, sizeof *w);
    w->kind = kind;
    w->id = id;
    w->flags = flags | WG_VISIBLE | WG_ENABLED;
    w->colour = C_text;
    // -1 means nothing is selected, as 0 is a real item; for a check box 0 is unchecked and for a
    // progress bar it is empty.
    w->value = kind == WG_COMBO || kind == WG_LIST ? -1 : 0;
    w->drop_h = 200;
    inst_strlcpy(w->text, text ? text : "", sizeof w->text);
    return ui->n++;
}

wg_widget *wg_at(wg_ui *ui, int index)
{
    return index >= 0 && index < ui->n ? &ui->w[index] : nullptr;
}

wg_widget *wg_get(wg_ui *ui, int id)
{
    for (int i = 0; i < ui->n; i++)
        if (ui->w[i].id == id)
            return &ui->w[i];
    return nullptr;
}

void wg_set_text(wg_ui *ui, int index, const char *text)
{
    if (wg_widget *w = wg_at(ui, index))
        inst_strlcpy(w->text, text ? text : "", sizeof w->text);
}

void wg_set_rect(wg_ui *ui, int index, wg_rect r)
{
    if (wg_widget *w = wg_at(ui, index))
        w->r = r;
}

static int usable(const wg_widget *w)
{
    return (w->flags & WG_VISIBLE) && (w->flags & WG_ENABLED);
}

static int focusable(const wg_widget *w)
{
    return usable(w) && (w->kind == WG_BUTTON || w->kind == WG_CHECK || w->kind == WG_COMBO || w->kind == WG_LIST);
}

void wg_set_flag(wg_ui *ui, int index, int flag, int on)
{
    wg_widget *w = wg_at(ui, index);
    if (!w)
        return;
    w->flags = on ? w->flags | flag : w->flags & ~flag;
    // A widget that was hidden or disabled gives up the focus, its open list and its pending
    // press; otherwise keys would still reach a control the user cannot use. The focus does not
    // move on to a neighbour, so the next Tab starts at the first widget and Shift+Tab at the
    // last.
    if (!focusable(w)) {
        if (ui->focus == index)
            ui->focus = -1;
        if (ui->open_combo == index)
            ui->open_combo = -1;
        if (ui->pressed == index)
            ui->pressed = -1;
    }
}

// The value is stored unchecked and no action is reported. Drawing copes with values out of range:
// progress is limited to 0..100, and a drop-down outside its items shows blank.
void wg_set_value(wg_ui *ui, int index, int value)
{
    if (wg_widget *w = wg_at(ui, index))
        w->value = value;
}

void wg_combo_clear(wg_ui *ui, int index)
{
    if (wg_widget *w = wg_at(ui, index)) {
        w->n_items = 0;
        w->value = -1;
    }
}

void wg_combo_add(wg_ui *ui, int index, const char *text)
{
    wg_widget *w = wg_at(ui, index);
    if (!w || w->n_items >= WG_MAX_ITEMS)
        return;
    inst_strlcpy(w->items[w->n_items++], text ? text : "", WG_ITEM_MAX);
}

void wg_list_columns(wg_ui *ui, int index, int n, const char *const *titles, const int *widths)
{
    wg_widget *w = wg_at(ui, index);
    if (!w)
        return;
    w->n_cols = n < 0 ? 0 : n > WG_MAX_COLS ? WG_MAX_COLS : n;
    for (int i = 0; i < w->n_cols; i++) {
        inst_strlcpy(w->cols[i], titles[i], WG_ITEM_MAX);
        w->col_w[i] = widths[i];
    }
}

void wg_list_clear(wg_ui *ui, int index)
{
    if (wg_widget *w = wg_at(ui, index)) {
        w->n_rows = 0;
        w->scroll = 0;
        w->value = -1;
    }
}

void wg_list_set(wg_ui *ui, int index, int row, int col, const char *text)
{
    wg_widget *w = wg_at(ui, index);
    if (!w || row < 0 || row > 100000 || col < 0 || col >= WG_MAX_COLS)
        return;
    if (row >= w->max_rows) {
        // The capacity doubles from 16: row 40 takes it through 32 to 64. The limit on row keeps
        // it at 131072 at most.
        int cap = w->max_rows ? w->max_rows : 16;
        while (cap <= row)
            cap *= 2;
        wg_list_row *more = (wg_list_row *)std::realloc(w->rows, (size_t)cap * sizeof *more);
        if (!more)
            return;
        w->rows = more;
        w->max_rows = cap;
    }
    // Memory from realloc, and rows left from before a wg_list_clear, hold old bytes, so each row
    // is zeroed as it comes into use. Setting row 5 of an empty list creates rows 0 to 5, the
    // earlier ones blank.
    while (w->n_rows <= row)
        std::memset(&w->rows[w->n_rows++], 0, sizeof(wg_list_row));
    inst_strlcpy(w->rows[row].cells[col], text ? text : "", WG_CELL_MAX);
}

void wg_message(wg_ui *ui, int id, int icon, const char *title, const char *text, const char *yes, const char *no)
{
    // There is one box per ui, so a second call replaces an open one. The pending press is dropped
    // because message_input does not clear it: it would outlive the box and a later release could
    // fire the widget.
    ui->msg_open = 1;
    ui->msg_id = id;
    ui->msg_icon = icon;
    ui->msg_yes_no = no != nullptr;
    ui->msg_focus = 0;
    ui->open_combo = -1;
    ui->pressed = -1;
    inst_strlcpy(ui->msg_title, title ? title : "", sizeof ui->msg_title);
    inst_strlcpy(ui->msg_text, text ? text : "", sizeof ui->msg_text);
    inst_strlcpy(ui->msg_labels[0], yes ? yes : "OK", sizeof ui->msg_labels[0]);
    inst_strlcpy(ui->msg_labels[1], no ? no : "", sizeof ui->msg_labels[1]);
}

int wg_mnemonic(const char *text)
{
    // Returns the marked letter in lower case. A doubled '&' stands for a plain one and is stepped
    // over, so "A && &Back" gives 'b'. A mark at the end or before a non-ASCII byte gives 0, and
    // nothing after it is looked at.
    for (const char *p = text; p && *p; p++) {
        if (p[0] != '&')
            continue;
        if (p[1] == '&') {
            p++;
            continue;
        }
        unsigned char c = (unsigned char)p[1];
        return c && c < 0x80 ? std::tolower(c) : 0;
    }
    return 0;
}

void wg_size_text(int64_t bytes, char *out, size_t size)
{
    // Megabytes round to nearest and kilobytes round up: 1500000 bytes give 1 MB, 1 byte gives 1
    // KB, and 1048575 bytes still read 1024 KB.
    const int64_t mib = 1 << 20;
    if (bytes <= 0)
        std::snprintf(out, size, "-");
    else if (bytes >= mib)
        std::snprintf(out, size, "%lld MB", (long long)((bytes + mib / 2) / mib));
    else
        std::snprintf(out, size, "%lld KB", (long long)((bytes + 1023) / 1024));
}

// ---- Geometry ----

static int line_h(const wg_ui *ui)
{
    return wg_font_line_height(ui->font);
}

static int item_h(const wg_ui *ui)
{
    return line_h(ui) + ROW_PAD;
}

// The open list of a drop-down, below it (above when it does not fit).
static wg_rect popup_rect(const wg_ui *ui, const wg_widget *w)
{
    // drop_h counts the closed control too: with drop_h 200 and a control 24 high the list gets
    // 176 at most, so ten items of 20, which need 202, are held to that. Room for one item is the
    // least.
    int h = w->n_items * item_h(ui) + 2;
    int most = w->drop_h - w->r.h;
    if (most < item_h(ui) + 2)
        most = item_h(ui) + 2;
    if (h > most)
        h = most;
    // The list opens upwards only if it would pass the lower edge and fits above. With a height of
    // 102, under a control at y 300 and 24 high in a window of 400, it would end at 426, so it
    // goes to 198.
    int y = w->r.y + w->r.h;
    if (y + h > ui->height && w->r.y - h >= 0)
        y = w->r.y - h;
    return {w->r.x, y, w->r.w, h};
}

static int list_rows_shown(const wg_ui *ui, const wg_widget *w)
{
    // One item height goes to the column heads and 2 pixels to the frame: a height of 202 with
    // rows of 20 shows 9. The least answer is 1, so paging moves by at least a row.
    int n = (w->r.h - 2 - item_h(ui)) / item_h(ui);
    return n < 1 ? 1 : n;
}

static void list_keep_visible(const wg_ui *ui, wg_widget *w)
{
    // Moves scroll no further than needed: with 9 rows shown, selecting row 12 from scroll 0 gives
    // 4, which makes row 12 the last visible. In a short list n_rows - shown is negative, so the
    // test against 0 has to come last.
    int shown = list_rows_shown(ui, w);
    if (w->value >= 0 && w->value < w->scroll)
        w->scroll = w->value;
    if (w->value >= w->scroll + shown)
        w->scroll = w->value - shown + 1;
    int most = w->n_rows - shown;
    if (w->scroll > most)
        w->scroll = most;
    if (w->scroll < 0)
        w->scroll = 0;
}

// ---- Message box geometry ----

struct msg_layout {
    // The rectangles are in canvas coordinates, and buttons[1] stays empty in a one-button box.
    // starts and lens below are byte ranges within msg_text.
    wg_rect box, text, buttons[2];
    int lines;
    int starts[64], lens[64];
};

// Breaks a text into lines no wider than width, at blanks and line feeds.
static int wrap_text(wg_font *f, const char *text, int width, int *starts, int *lens, int max_lines)
{
    // Lines come back as byte ranges of text, not copies. Testing pos <= len lets an empty text,
    // or one that ends in a line feed, yield a last empty line. Lines past max_lines are dropped.
    int n = 0, len = (int)std::strlen(text), pos = 0;
    while (pos <= len && n < max_lines) {
        int end = pos;
        while (end < len && text[end] != '\n')
            end++;
        // [pos, end) is one paragraph; break it at blanks.
        int start = pos;
        do {
            int fit = end, last_blank = -1;
            for (int i = start; i < end; i++) {
                if (text[i] == ' ')
                    last_blank = i;
                if (wg_text_width(f, text + start, i + 1 - start, 0) > width) {
                    // Break at the last blank or, without one, before position i. When even the
                    // first position is too wide it is taken anyway, as a line of length 0 would
                    // never advance.
                    fit = last_blank > start ? last_blank : (i > start ? i : i + 1);
                    break;
                }
            }
            starts[n] = start;
            lens[n] = fit - start;
            n++;
            start = fit;
            while (start < end && text[start] == ' ')
                start++;
        } while (start < end && n < max_lines);
        pos = end + 1;
    }
    return n;
}

static msg_layout message_layout(const wg_ui *ui)
{
    msg_layout m = {};
    int text_x = ui->msg_icon ? 64 : 20;
    int text_w = MSG_W - text_x - 20;
    m.lines = wrap_text(ui->font, ui->msg_text, text_w, m.starts, m.lens, 64);
    int lh = line_h(ui);
    // Title bar, gap, text, gap, buttons, margin: three lines of 16 give 32 + 16 + 48 + 16 + 28 +
    // 14 = 154. The text part is never under 40, which leaves room for the icon beside a single
    // line.
    int h = 32 + 16 + (m.lines * lh < 40 ? 40 : m.lines * lh) + 16 + 28 + 14;
    int w = MSG_W < ui->width ? MSG_W : ui->width;
    m.box = {(ui->width - w) / 2, (ui->height - h) / 2, w, h};
    m.text = {m.box.x + text_x, m.box.y + 32 + 16, text_w, m.lines * lh};
    int bw = 96, bh = 26, by = m.box.y + h - 14 - bh;
    if (ui->msg_yes_no) {
        m.buttons[0] = {m.box.x + w - 20 - 2 * bw - 8, by, bw, bh};
        m.buttons[1] = {m.box.x + w - 20 - bw, by, bw, bh};
    } else {
        m.buttons[0] = {m.box.x + w - 20 - bw, by, bw, bh};
    }
    return m;
}

// ---- Input ----

static void focus_step(wg_ui *ui, int dir)
{
    if (ui->n == 0)
        return;
    // Tries each widget once, starting next to the focus and wrapping round. With 5 widgets, one
    // step back from 0 is ((0 - 1) % 5 + 5) % 5 = 4; the + 5 is needed because a C++ remainder can
    // be negative. Without a focus it starts at the first or last widget, and if nothing can take
    // the focus it stays as it was.
    int start = ui->focus;
    for (int k = 1; k <= ui->n; k++) {
        int i = start < 0 ? (dir > 0 ? k - 1 : ui->n - k) : ((start + dir * k) % ui->n + ui->n) % ui->n;
        if (focusable(&ui->w[i])) {
            ui->focus = i;
            return;
        }
    }
}

static int act_set(wg_action *act, int kind, const wg_widget *w, int value)
{
    act->kind = kind;
    act->id = w->id;
    act->value = value;
    return 1;
}

// Pressing a widget from the keyboard or a mnemonic.
static int press(wg_ui *ui, int index, wg_action *act)
{
    // Mouse input ends here too: a release on a button or check box, and a press on a drop-down.
    // The result is 1 only when act was filled; opening a list selects nothing yet, so it returns
    // 0.
    wg_widget *w = &ui->w[index];
    if (!usable(w))
        return 0;
    switch (w->kind) {
    case WG_BUTTON: ui->focus = index; return act_set(act, WG_ACT_CLICK, w, 0);
    case WG_CHECK:
        ui->focus = index;
        w->value = !w->value;
        return act_set(act, WG_ACT_TOGGLE, w, w->value);
    case WG_COMBO:
        ui->focus = index;
        ui->open_combo = index;
        ui->popup_hot = w->value < 0 ? 0 : w->value;
        return 0;
    case WG_LABEL:
        // A label's letter moves to the control after it.
        for (int i = index + 1; i < ui->n; i++)
            if (focusable(&ui->w[i])) {
                // Buttons and check boxes are pressed at once, while drop-downs and lists only
                // take the focus. The recursion ends after one step, because a focusable widget is
                // never a label.
                ui->focus = i;
                if (ui->w[i].kind != WG_COMBO && ui->w[i].kind != WG_LIST)
                    return press(ui, i, act);
                return 0;
            }
        return 0;
    default: return 0;
    }
}

static int combo_pick(wg_ui *ui, int index, int item, wg_action *act)
{
    // The list closes whatever was picked. Picking the current item, or a position outside the
    // items, reports nothing, so the program hears of a selection only when it changes.
    wg_widget *w = &ui->w[index];
    ui->open_combo = -1;
    if (item < 0 || item >= w->n_items || item == w->value)
        return 0;
    w->value = item;
    return act_set(act, WG_ACT_SELECT, w, item);
}

static int message_answer(wg_ui *ui, int answer, wg_action *act)
{
    ui->msg_open = 0;
    act->kind = WG_ACT_MESSAGE;
    act->id = ui->msg_id;
    act->value = answer;
    return 1;
}

static int message_input(wg_ui *ui, const wg_input *in, wg_action *act)
{
    msg_layout m = message_layout(ui);
    int nb = ui->msg_yes_no ? 2 : 1;
    if (in->kind == WG_IN_KEY) {
        int k = in->key;
        if (k == WG_KEY_TAB || k == WG_KEY_LEFT || k == WG_KEY_RIGHT) {
            ui->msg_focus = (ui->msg_focus + 1) % nb;
            return 0;
        }
        if (k == WG_KEY_RETURN || k == WG_KEY_SPACE)
            return message_answer(ui, ui->msg_focus == 0, act);
        // Escape answers 0 when there are two buttons and 1 when there is one, the same as
        // pressing that only button.
        if (k == WG_KEY_ESCAPE)
            return message_answer(ui, nb == 1, act);
        for (int b = 0; b < nb; b++) {
            int mn = wg_mnemonic(ui->msg_labels[b]);
            // A label without a mark answers to its first letter, so plain Yes and No labels work
            // with y and n.
            if (!mn && ui->msg_labels[b][0] && (unsigned char)ui->msg_labels[b][0] < 0x80)
                mn = std::tolower((unsigned char)ui->msg_labels[b][0]);
            if (mn && k == mn)
                return message_answer(ui, b == 0, act);
        }
        return 0;
    }
    if (in->kind == WG_IN_MOUSE_UP) {
        for (int b = 0; b < nb; b++)
            if (wg_rect_has(m.buttons[b], in->x, in->y))
                return message_answer(ui, b == 0, act);
    }
    return 0;
}

static int popup_input(wg_ui *ui, const wg_input *in, wg_action *act)
{
    int index = ui->open_combo;
    wg_widget *w = &ui->w[index];
    wg_rect pr = popup_rect(ui, w);
    if (in->kind == WG_IN_KEY) {
        switch (in->key) {
        case WG_KEY_UP:
            if (ui->popup_hot > 0)
                ui->popup_hot--;
            return 0;
        case WG_KEY_DOWN:
            if (ui->popup_hot + 1 < w->n_items)
                ui->popup_hot++;
            return 0;
        case WG_KEY_HOME: ui->popup_hot = 0; return 0;
        case WG_KEY_END: ui->popup_hot = w->n_items - 1; return 0;
        case WG_KEY_RETURN:
        case WG_KEY_SPACE: return combo_pick(ui, index, ui->popup_hot, act);
        case WG_KEY_ESCAPE:
        case WG_KEY_TAB: ui->open_combo = -1; return 0;
        default: return 0;
        }
    }
    if (in->kind == WG_IN_MOUSE_MOVE && wg_rect_has(pr, in->x, in->y)) {
        int item = (in->y - pr.y - 1) / item_h(ui);
        if (item >= 0 && item < w->n_items)
            ui->popup_hot = item;
        return 0;
    }
    if (in->kind == WG_IN_MOUSE_DOWN) {
        if (wg_rect_has(pr, in->x, in->y))
            return combo_pick(ui, index, (in->y - pr.y - 1) / item_h(ui), act);
        ui->open_combo = -1;
        // A press on the drop-down itself only closes its list.
        if (wg_rect_has(w->r, in->x, in->y))
            return 0;
        return -1; // the press goes on to the widgets below
    }
    return 0;
}

static int widget_at(wg_ui *ui, int x, int y)
{
    // Later widgets are painted over earlier ones, so the search runs from the end. Groups and
    // labels are skipped, which lets a click reach the controls inside a group's frame.
    for (int i = ui->n - 1; i >= 0; i--) {
        const wg_widget *w = &ui->w[i];
        if (w->kind != WG_GROUP && w->kind != WG_LABEL && usable(w) && wg_rect_has(w->r, x, y))
            return i;
    }
    return -1;
}

static int key_input(wg_ui *ui, const wg_input *in, wg_action *act)
{
    int k = in->key;
    // Tab and Escape come first, then the focused drop-down or list, then Space, Enter and the
    // letters. A key that the focused widget does not use falls through to the later tests.
    wg_widget *f = ui->focus >= 0 ? &ui->w[ui->focus] : nullptr;
    if (k == WG_KEY_TAB) {
        focus_step(ui, (in->mods & WG_MOD_SHIFT) ? -1 : 1);
        return 0;
    }
    if (k == WG_KEY_ESCAPE) {
        act->kind = WG_ACT_CLOSE;
        act->id = 0;
        act->value = 0;
        return 1;
    }
    if (f && f->kind == WG_COMBO) {
        if ((k == WG_KEY_DOWN && (in->mods & WG_MOD_ALT)) || k == WG_KEY_SPACE)
            return press(ui, ui->focus, act);
        int nav = 1, to = f->value;
        if (k == WG_KEY_DOWN || k == WG_KEY_RIGHT)
            to++;
        else if (k == WG_KEY_UP || k == WG_KEY_LEFT)
            to--;
        else if (k == WG_KEY_HOME)
            to = 0;
        else if (k == WG_KEY_END)
            to = f->n_items - 1;
        else
            nav = 0;
        if (nav) {
            // From no selection (-1) Down goes to 0 and Up to -2, which is refused like any step
            // past an end. A refused step returns here and does not reach the tests below.
            if (to == f->value || to < 0 || to >= f->n_items)
                return 0;
            f->value = to;
            return act_set(act, WG_ACT_SELECT, f, to);
        }
    }
    if (f && f->kind == WG_LIST && f->n_rows > 0) {
        int to = f->value, shown = list_rows_shown(ui, f), nav = 1;
        if (k == WG_KEY_DOWN)
            to++;
        else if (k == WG_KEY_UP)
            to--;
        else if (k == WG_KEY_PAGEDOWN)
            to += shown;
        else if (k == WG_KEY_PAGEUP)
            to -= shown;
        else if (k == WG_KEY_HOME)
            to = 0;
        else if (k == WG_KEY_END)
            to = f->n_rows - 1;
        else
            nav = 0;
        // Other keys (mnemonics, Enter) leave a list without a selection as it is.
        if (!nav)
            to = f->value;
        else if (to < 0)
            to = 0;
        // Unlike a drop-down, a list limits the step instead of refusing it: Page Down from row 5
        // with 9 rows shown, in a list of 10, goes to row 9. Nothing is reported when the row
        // stays the same.
        if (to >= f->n_rows)
            to = f->n_rows - 1;
        if (to != f->value) {
            f->value = to;
            list_keep_visible(ui, f);
            return act_set(act, WG_ACT_SELECT, f, to);
        }
    }
    if (k == WG_KEY_SPACE && f && (f->kind == WG_BUTTON || f->kind == WG_CHECK))
        return press(ui, ui->focus, act);
    if (k == WG_KEY_RETURN) {
        if (f && f->kind == WG_BUTTON)
            return press(ui, ui->focus, act);
        if (f && f->kind == WG_LIST && f->value >= 0)
            return act_set(act, WG_ACT_ACTIVATE, f, f->value);
        for (int i = 0; i < ui->n; i++)
            if (ui->w[i].kind == WG_BUTTON && (ui->w[i].flags & WG_DEFAULT) && usable(&ui->w[i]))
                return act_set(act, WG_ACT_CLICK, &ui->w[i], 0);
        return 0;
    }
    // Mnemonics, with Alt or alone.
    if (k > ' ' && k < 0x80 && !(in->mods & WG_MOD_CTRL)) {
        for (int i = 0; i < ui->n; i++) {
            const wg_widget *w = &ui->w[i];
            if ((w->flags & WG_VISIBLE) && (w->flags & WG_ENABLED) && wg_mnemonic(w->text) == k)
                return press(ui, i, act);
        }
    }
    return 0;
}

int wg_ui_input(wg_ui *ui, const wg_input *in, wg_action *act)
{
    act->kind = WG_ACT_NONE;
    act->id = act->value = 0;
    if (in->kind == WG_IN_CLOSE) {
        act->kind = WG_ACT_CLOSE;
        return 1;
    }
    if (ui->msg_open)
        return message_input(ui, in, act);
    // A result of -1 means the press fell outside the list and the drop-down: the list is closed
    // by now, and the same press goes on to the widget under the pointer, so one click is enough.
    if (ui->open_combo >= 0) {
        int r = popup_input(ui, in, act);
        if (r >= 0)
            return r;
    }
    switch (in->kind) {
    case WG_IN_KEY: return key_input(ui, in, act);
    case WG_IN_MOUSE_DOWN: {
        int i = widget_at(ui, in->x, in->y);
        if (i < 0)
            return 0;
        wg_widget *w = &ui->w[i];
        if (focusable(w))
            ui->focus = i;
        // Buttons and check boxes act on release, so moving the pointer off before letting go
        // cancels the press; drop-downs and lists act on the press itself.
        if (w->kind == WG_BUTTON || w->kind == WG_CHECK)
            ui->pressed = i;
        else if (w->kind == WG_COMBO)
            return press(ui, i, act);
        else if (w->kind == WG_LIST) {
            // With the top at 100, rows of 20 and scroll 4, y 165 gives 4 + 44 / 20 = row 6. The
            // test on in->y is needed besides row >= 0, since division rounds toward zero and a
            // click on the column heads would come out as the first visible row.
            int row = w->scroll + (in->y - w->r.y - 1 - item_h(ui)) / item_h(ui);
            if (in->y >= w->r.y + 1 + item_h(ui) && row >= 0 && row < w->n_rows && row != w->value) {
                w->value = row;
                return act_set(act, WG_ACT_SELECT, w, row);
            }
        }
        return 0;
    }
    case WG_IN_MOUSE_UP: {
        int i = ui->pressed;
        ui->pressed = -1;
        if (i < 0 || !usable(&ui->w[i]) || !wg_rect_has(ui->w[i].r, in->x, in->y))
            return 0;
        return press(ui, i, act);
    }
    case WG_IN_WHEEL: {
        int i = widget_at(ui, in->x, in->y);
        if (i >= 0 && ui->w[i].kind == WG_LIST) {
            wg_widget *w = &ui->w[i];
            // A positive wheel value goes toward row 0, three rows a step. Only the view moves;
            // the selection and the focus stay.
            w->scroll -= in->wheel * 3;
            int most = w->n_rows - list_rows_shown(ui, w);
            if (w->scroll > most)
                w->scroll = most;
            if (w->scroll < 0)
                w->scroll = 0;
        }
        return 0;
    }
    default: return 0;
    }
}

// ---- Drawing ----

// A text with its '&' marks removed and the marked letter underlined.
static void draw_marked(wg_ui *ui, wg_canvas *c, int x, int y, const char *text, uint32_t rgb, int bold)
{
    char plain[WG_TEXT_MAX];
    int n = 0, mark = -1;
    for (const char *p = text; *p && n < WG_TEXT_MAX - 1; p++) {
        if (p[0] == '&' && p[1] == '&') {
            plain[n++] = '&';
            p++;
        } else if (p[0] == '&') {
            if (mark < 0 && p[1])
                mark = n;
        } else {
            plain[n++] = *p;
        }
    }
    plain[n] = 0;
    wg_draw_text(c, ui->font, x, y, plain, n, rgb, bold);
    if (mark >= 0) {
        int used;
        wg_utf8_next(plain + mark, n - mark, &used);
        int x0 = x + wg_text_width(ui->font, plain, mark, bold);
        int x1 = x + wg_text_width(ui->font, plain, mark + used, bold);
        wg_hline(c, x0, y + wg_font_ascent(ui->font) + 2, x1 - x0, rgb);
    }
}

static int marked_width(wg_ui *ui, const char *text, int bold)
{
    // This must drop the same '&' marks as draw_marked, or centred labels would sit off the
    // middle.
    char plain[WG_TEXT_MAX];
    int n = 0;
    for (const char *p = text; *p && n < WG_TEXT_MAX - 1; p++) {
        if (p[0] == '&' && p[1] == '&')
            plain[n++] = '&', p++;
        else if (p[0] != '&')
            plain[n++] = *p;
    }
    return wg_text_width(ui->font, plain, n, bold);
}

// A text cut to fit width, ending in "..." when it was cut.
static void draw_fitted(wg_ui *ui, wg_canvas *c, int x, int y, int width, const char *text, uint32_t rgb, int bold)
{
    int n = (int)std::strlen(text);
    if (wg_text_width(ui->font, text, n, bold) <= width) {
        wg_draw_text(c, ui->font, x, y, text, n, rgb, bold);
        return;
    }
    // The text is cut between whole characters, keeping the longest start that leaves room for the
    // dots. If the dots alone are too wide, none of the text is kept and the caller's clip has to
    // cut them.
    int dots = wg_text_width(ui->font, "...", 3, bold);
    int keep = 0;
    for (int i = 0; i < n;) {
        int used;
        wg_utf8_next(text + i, n - i, &used);
        if (wg_text_width(ui->font, text, i + used, bold) + dots > width)
            break;
        i += used;
        keep = i;
    }
    int x2 = wg_draw_text(c, ui->font, x, y, text, keep, rgb, bold);
    wg_draw_text(c, ui->font, x2, y, "...", 3, rgb, bold);
}

static void draw_button_face(wg_canvas *c, wg_rect r, int pressed, int is_default, int enabled)
{
    wg_fill(c, r, pressed ? 0xCCE4F7 : C_face);
    wg_frame(c, r, !enabled ? 0xBFBFBF : (is_default || pressed) ? C_accent : C_border);
    if (is_default && enabled)
        wg_frame(c, {r.x + 1, r.y + 1, r.w - 2, r.h - 2}, C_accent);
}

static void draw_arrow(wg_canvas *c, int cx, int cy, uint32_t rgb)
{
    for (int i = 0; i < 4; i++)
        wg_hline(c, cx - 3 + i, cy - 1 + i, 7 - 2 * i, rgb);
}

static void draw_widget(wg_ui *ui, wg_canvas *c, int index)
{
    wg_widget *w = &ui->w[index];
    if (!(w->flags & WG_VISIBLE))
        return;
    int enabled = (w->flags & WG_ENABLED) != 0;
    int bold = (w->flags & WG_BOLD) != 0;
    uint32_t text_rgb = enabled ? w->colour : C_dim;
    int lh = line_h(ui);
    int ty = w->r.y + (w->r.h - lh) / 2;
    // The focus marks disappear under an open message box, which has the keyboard.
    int focused = ui->focus == index && !ui->msg_open;
    wg_rect old = wg_canvas_clip(c, w->r);
    switch (w->kind) {
    case WG_LABEL:
        if (w->flags & WG_WRAP) {
            int starts[32], lens[32];
            int n = wrap_text(ui->font, w->text, w->r.w, starts, lens, 32);
            for (int i = 0; i < n; i++)
                wg_draw_text(c, ui->font, w->r.x, w->r.y + i * lh, w->text + starts[i], lens[i], text_rgb, bold);
        } else if (w->flags & WG_ELLIPSIS) {
            draw_fitted(ui, c, w->r.x, ty, w->r.w, w->text, text_rgb, bold);
        } else {
            draw_marked(ui, c, w->r.x, ty, w->text, text_rgb, bold);
        }
        break;
    case WG_BUTTON: {
        draw_button_face(c, w->r, ui->pressed == index, (w->flags & WG_DEFAULT) != 0, enabled);
        int tw = marked_width(ui, w->text, bold);
        draw_marked(ui, c, w->r.x + (w->r.w - tw) / 2, ty, w->text, text_rgb, bold);
        if (focused)
            wg_dotted_frame(c, {w->r.x + 3, w->r.y + 3, w->r.w - 6, w->r.h - 6}, C_text);
        break;
    }
    case WG_CHECK: {
        wg_rect box = {w->r.x, w->r.y + (w->r.h - CHECK_BOX) / 2, CHECK_BOX, CHECK_BOX};
        wg_fill(c, box, enabled ? C_white : C_back);
        wg_frame(c, box, enabled ? 0x333333 : C_dim);
        if (w->value) {
            uint32_t tick = enabled ? C_text : C_dim;
            for (int t = 0; t < 2; t++) {
                wg_line(c, box.x + 3, box.y + 6 + t, box.x + 5, box.y + 8 + t, tick);
                wg_line(c, box.x + 5, box.y + 8 + t, box.x + 9, box.y + 4 + t, tick);
            }
        }
        int tx = box.x + CHECK_BOX + 5;
        draw_marked(ui, c, tx, ty, w->text, text_rgb, bold);
        if (focused)
            wg_dotted_frame(c, {tx - 2, ty - 1, marked_width(ui, w->text, bold) + 4, lh + 2}, C_text);
        break;
    }
    case WG_COMBO: {
        wg_fill(c, w->r, enabled ? C_white : C_back);
        wg_frame(c, w->r, enabled ? C_dark : 0xBFBFBF);
        wg_rect inner = {w->r.x + 3, w->r.y + 3, w->r.w - 6 - COMBO_ARROW, w->r.h - 6};
        if (focused && ui->open_combo != index)
            wg_fill(c, inner, C_accent);
        const char *t = w->value >= 0 && w->value < w->n_items ? w->items[w->value] : "";
        wg_canvas_clip(c, inner);
        draw_fitted(ui, c, inner.x + 2, ty, inner.w - 4, t, focused && ui->open_combo != index ? C_white : text_rgb, 0);
        wg_canvas_clip(c, w->r);
        draw_arrow(c, w->r.x + w->r.w - COMBO_ARROW / 2 - 2, w->r.y + w->r.h / 2 - 1, enabled ? C_text : C_dim);
        break;
    }
    case WG_GROUP: {
        int tw = wg_text_width(ui->font, w->text, -1, bold);
        int my = w->r.y + lh / 2;
        wg_rect frame = {w->r.x, my, w->r.w, w->r.h - (my - w->r.y)};
        wg_frame(c, frame, 0xDCDCDC);
        // Wipes the part of the frame behind the title, leaving a gap of 3 pixels on each side of
        // the text.
        wg_fill(c, {w->r.x + 6, my, tw + 6, 1}, C_back);
        wg_draw_text(c, ui->font, w->r.x + 9, w->r.y, w->text, -1, text_rgb, bold);
        break;
    }
    case WG_PROGRESS: {
        wg_fill(c, w->r, 0xE6E6E6);
        wg_frame(c, w->r, 0xBCBCBC);
        int v = w->value < 0 ? 0 : w->value > 100 ? 100 : w->value;
        // The product is formed before the division: 200 pixels at 37 give 74, where 37 / 100
        // first would give 0.
        wg_fill(c, {w->r.x + 1, w->r.y + 1, (w->r.w - 2) * v / 100, w->r.h - 2}, C_bar);
        break;
    }
    case WG_LIST: {
        wg_fill(c, w->r, C_white);
        wg_frame(c, w->r, focused ? C_accent : C_border);
        int ih = item_h(ui);
        wg_rect head = {w->r.x + 1, w->r.y + 1, w->r.w - 2, ih};
        wg_fill(c, head, C_white);
        wg_hline(c, head.x, head.y + ih - 1, head.w, 0xE5E5E5);
        int x = head.x;
        for (int col = 0; col < w->n_cols; col++) {
            wg_canvas_clip(c, {x, head.y, w->col_w[col], ih});
            draw_fitted(ui, c, x + 6, head.y + ROW_PAD / 2, w->col_w[col] - 10, w->cols[col], 0x4C607A, 0);
            wg_canvas_clip(c, w->r);
            wg_vline(c, x + w->col_w[col] - 1, head.y, ih, 0xE5E5E5);
            x += w->col_w[col];
        }
        int shown = list_rows_shown(ui, w);
        for (int k = 0; k < shown && w->scroll + k < w->n_rows; k++) {
            int row = w->scroll + k;
            int y = head.y + ih + k * ih;
            int sel = row == w->value;
            if (sel)
                wg_fill(c, {head.x, y, head.w, ih}, focused ? 0xCCE8FF : 0xD9D9D9);
            x = head.x;
            for (int col = 0; col < w->n_cols; col++) {
                wg_canvas_clip(c, {x, y, w->col_w[col], ih});
                draw_fitted(ui, c, x + 6, y + ROW_PAD / 2, w->col_w[col] - 10, w->rows[row].cells[col], text_rgb, 0);
                wg_canvas_clip(c, w->r);
                x += w->col_w[col];
            }
        }
        break;
    }
    default: break;
    }
    wg_canvas_clip(c, old);
}

static void draw_popup(wg_ui *ui, wg_canvas *c)
{
    wg_widget *w = &ui->w[ui->open_combo];
    wg_rect pr = popup_rect(ui, w);
    wg_fill(c, pr, C_white);
    wg_frame(c, pr, C_dark);
    wg_rect old = wg_canvas_clip(c, {pr.x + 1, pr.y + 1, pr.w - 2, pr.h - 2});
    int ih = item_h(ui);
    for (int i = 0; i < w->n_items; i++) {
        int y = pr.y + 1 + i * ih;
        int hot = i == ui->popup_hot;
        if (hot)
            wg_fill(c, {pr.x + 1, y, pr.w - 2, ih}, C_accent);
        draw_fitted(ui, c, pr.x + 5, y + ROW_PAD / 2, pr.w - 10, w->items[i], hot ? C_white : C_text, 0);
    }
    wg_canvas_clip(c, old);
}

static void draw_icon(wg_canvas *c, wg_font *f, int x, int y, int icon)
{
    // Both tables are indexed by the icon number; entry 0 only fills the place, as icon 0 draws
    // nothing.
    static const uint32_t Colours[] = {0, 0xC42B1C, 0xE8A317, 0x1A73C9, 0x1A73C9};
    static const char *const Signs[] = {"", "x", "!", "?", "i"};
    if (icon <= 0 || icon > 4)
        return;
    int r = 15;
    for (int dy = -r; dy <= r; dy++)
        for (int dx = -r; dx <= r; dx++) {
            // The outer ring of the disc, where d2 runs from 14 * 14 = 196 to 225, is blended at
            // half strength to soften the edge.
            int d2 = dx * dx + dy * dy;
            if (d2 <= r * r)
                wg_blend(c, x + r + dx, y + r + dy, Colours[icon], d2 >= (r - 1) * (r - 1) ? 128 : 255);
        }
    int tw = wg_text_width(f, Signs[icon], -1, 1);
    wg_draw_text(c, f, x + r - tw / 2, y + r - wg_font_line_height(f) / 2, Signs[icon], -1, C_white, 1);
}

static void draw_message(wg_ui *ui, wg_canvas *c)
{
    // The window behind is dimmed.
    for (int y = 0; y < c->h; y++)
        for (int x = 0; x < c->w; x++)
            wg_blend(c, x, y, C_shade, 64);
    msg_layout m = message_layout(ui);
    wg_fill(c, m.box, C_white);
    wg_frame(c, m.box, C_dark);
    wg_fill(c, {m.box.x + 1, m.box.y + 1, m.box.w - 2, 31}, C_back);
    wg_rect old = wg_canvas_clip(c, {m.box.x + 1, m.box.y + 1, m.box.w - 2, 31});
    draw_fitted(ui, c, m.box.x + 12, m.box.y + 1 + (31 - line_h(ui)) / 2, m.box.w - 24, ui->msg_title, C_text, 1);
    wg_canvas_clip(c, old);
    draw_icon(c, ui->font, m.box.x + 20, m.text.y, ui->msg_icon);
    for (int i = 0; i < m.lines; i++)
        wg_draw_text(c, ui->font, m.text.x, m.text.y + i * line_h(ui), ui->msg_text + m.starts[i], m.lens[i], C_text,
                     0);
    int nb = ui->msg_yes_no ? 2 : 1;
    wg_fill(c, {m.box.x + 1, m.buttons[0].y - 14, m.box.w - 2, m.box.y + m.box.h - 1 - (m.buttons[0].y - 14)}, C_back);
    for (int b = 0; b < nb; b++) {
        wg_rect r = m.buttons[b];
        draw_button_face(c, r, 0, ui->msg_focus == b, 1);
        int tw = marked_width(ui, ui->msg_labels[b], 0);
        draw_marked(ui, c, r.x + (r.w - tw) / 2, r.y + (r.h - line_h(ui)) / 2, ui->msg_labels[b], C_text, 0);
        if (ui->msg_focus == b)
            wg_dotted_frame(c, {r.x + 3, r.y + 3, r.w - 6, r.h - 6}, C_text);
    }
}

void wg_ui_draw(wg_ui *ui, wg_canvas *c)
{
    wg_canvas_clip(c, {0, 0, c->w, c->h});
    // The fresh background matters beyond looks: draw_message dims what is already on the canvas,
    // so without this fill the window would grow darker with each draw while a box is open.
    wg_fill(c, {0, 0, c->w, c->h}, C_back);
    for (int i = 0; i < ui->n; i++)
        draw_widget(ui, c, i);
    if (ui->open_combo >= 0 && !ui->msg_open)
        draw_popup(ui, c);
    if (ui->msg_open)
        draw_message(ui, c);
}
