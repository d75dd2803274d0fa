// The front end's text menu engine, its message box and input box.
#include "engine/frontend/femenu.h"
#include "engine/frontend/fescreen.h"

#include <cstdio>
#include <cstring>

#include "engine/2d/font.h"
#include "engine/2d/gr.h"
#include "engine/base/args.h"
#include "engine/base/calltrace.h"
#include "engine/base/key.h"
#include "engine/base/strutil.h"
#include "engine/base/datafiles.h"
#include "engine/base/translate.h"
#include "engine/frontend/feframe.h"
#include "engine/frontend/femedia.h"
#include "engine/ui/newmenu.h"
#include "engine/frontend/script.h"
#include "engine/ui/newmenu.h"

// Runs modal menus over a caller's array of items. fe_menu sets up one menu_run, layout measures
// the items and places the box, and each frame then handles keys, held arrows, scroll-arrow clicks
// and the mouse, scrolls to the cursor and draws. A result of -2 means the menu goes on; any other
// value ends it. The items stay the caller's and are changed in place: labels, values, texts and
// positions. The message and input boxes are short item lists passed to fe_menu, and a filled
// answer queue bypasses the display.
int Menu_width = -1;
void (*Menu_backdrop)(void);

// Times are 16.16 fixed-point seconds: 0.4 * 65536 is 26214.4, cut to 26214.
constexpr fix REPEAT_FIRST = 26214; // 0.4 s
constexpr fix REPEAT_NEXT = 6553;   // 0.1 s

namespace {

// State of one running menu. It lives on fe_menu's stack and is cleared with memset, so its
// members must stay plain data for which zero bytes are a valid start.
struct menu_run {
    fe_menu_item *items;
    int n;
    const char *title, *subtitle;
    int box;
    int title_w, title_h, sub_w, sub_h;
    int line_h, font_h;
    int col_w;
    int bx, by, bw, bh;
    int uy[FE_MENU_MAX]; // unscrolled y of each item
    bool scrolls;
    // Rows may show from band_top, the first item's unscrolled y, down to limit, 25 pixels above
    // the box's bottom.
    int band_top, limit;
    int first; // first visible item
    int cur;
    int editing; // the edited input field is the cursor item
    // The field's text from before editing, put back on Esc.
    char saved[80];
    bitmap *box_pic;
    // The mouse position of the last frame; it tells a moving mouse from a resting one.
    int last_mx, last_my;
    // Held-arrow repeat.
    int held_dir;
    fix next_tick;
    // The report.
    int lines_outside, lines_wide, cursor_outside;
    bool reached_last;
};

// ---- Items and layout ----

bool selectable(const fe_menu_item &it)
{
    return it.type != FE_MI_LINE;
}

int text_w(font *f, const char *s)
{
    int w, h;
    fe_string_size(f, s, &w, &h);
    return w;
}

int text_h(font *f, const char *s)
{
    int w, h;
    fe_string_size(f, s, &w, &h);
    return h;
}

// The result may point into buf, so it is good only as long as buf is. Names count from the
// minimum: with minimum 3, value 5 reads names[2].
const char *value_name(const fe_menu_item &it, int v, char *buf, size_t size)
{
    if (it.names)
        return zol_tr(it.names[v - it.minimum]);
    std::snprintf(buf, size, "x%d", v);
    return buf;
}

// Measures the items first, then sizes the box from them, then places the items in it. Labels must
// already be translated, as their widths decide the column.
void layout(menu_run &m)
{
    font *fm = Fe_font_m;
    m.title_w = m.title_h = m.sub_w = m.sub_h = 0;
    if (m.title && *m.title)
        fe_string_size(Fe_font_l, m.title, &m.title_w, &m.title_h);
    if (m.subtitle && *m.subtitle)
        fe_string_size(fm, m.subtitle, &m.sub_w, &m.sub_h);
    m.font_h = fm ? fm->ft_h : 0;
    m.line_h = m.font_h + 2;
    int widest = 0;
    for (int i = 0; i < m.n; i++) {
        fe_menu_item &it = m.items[i];
        int w = it.label ? text_w(fm, it.label) : 0;
        switch (it.type) {
        // 96 pixels of bar and a gap of 12 after the label.
        case FE_MI_SLIDER: w += 108; break;
        case FE_MI_CHECK:
        case FE_MI_RADIO: w += 22; break;
        case FE_MI_CHOICE: {
            int names = 0;
            char buf[24];
            // Every value's name is measured, not just the current one, so stepping the choice
            // cannot outgrow the column.
            for (int v = it.minimum; v <= it.maximum; v++) {
                int nw = text_w(fm, value_name(it, v, buf, sizeof buf));
                if (nw > names)
                    names = nw;
            }
            w += 16 + names;
            break;
        }
        case FE_MI_TEXT:
        case FE_MI_INPUT: {
            int tw = it.type == FE_MI_INPUT && it.text ? text_w(fm, it.text) : w;
            // One W more than the field takes leaves room for the blinking underscore: a field of
            // 8 characters reserves 9.
            int ww = text_w(fm, "W") * (it.text_len + 1);
            w = tw > ww ? tw : ww;
            break;
        }
        default: break;
        }
        it.width = w;
        it.height = m.line_h;
        // Only text lines may take several rows; other items keep one row, which the mouse test
        // relies on.
        if (it.type == FE_MI_LINE && it.label && std::strchr(it.label, '\n')) {
            int th = text_h(fm, it.label) + 2;
            if (th > it.height)
                it.height = th;
        }
        if (w > widest)
            widest = w;
    }
    m.col_w = Menu_width >= 1 ? Menu_width : widest;
    // The width override serves one menu; without this the next one would inherit it.
    Menu_width = -1;
    int inner = m.title_w > m.sub_w ? m.title_w : m.sub_w;
    if (m.col_w > inner)
        inner = m.col_w;
    m.bw = inner + 60 < 640 ? inner + 60 : 640;
    int sum = 0;
    for (int i = 0; i < m.n; i++)
        sum += m.items[i].height;
    // 38 pixels lie above the items and 30 below. With no title and 300 pixels of items the box is
    // 368 high at y 56, items run from 94 to 394 and limit is 399, so it does not scroll. Only a
    // box cut to 480 can.
    int bh = sum + m.title_h + m.sub_h + 68;
    m.bh = bh < 480 ? bh : 480;
    m.bx = (640 - m.bw) / 2;
    m.by = (480 - m.bh) / 2;
    int y = m.by + m.title_h + m.sub_h + 38;
    for (int i = 0; i < m.n; i++) {
        fe_menu_item &it = m.items[i];
        it.x = m.bx + (m.bw - m.col_w) / 2;
        it.y = y;
        // Kept apart from it.y, which scroll rewrites, so that scrolling starts from fixed
        // positions.
        m.uy[i] = y;
        y += it.height;
    }
    m.limit = m.by + m.bh - 25;
    m.scrolls = m.n > 0 && m.items[m.n - 1].y + m.items[m.n - 1].height > m.limit;
    m.band_top = m.n > 0 ? m.items[0].y : 0;
}

int uy(const menu_run &m, int i)
{
    return m.uy[i];
}

// The items a..b fit in the band.
bool fits(const menu_run &m, int a, int b)
{
    return uy(m, b) + m.items[b].height - uy(m, a) <= m.limit - m.band_top;
}

// Chooses the first visible item so that the cursor item shows, with the text lines around it
// where they fit, then moves the items' y to match. Drawing and mouse tests use those y values, so
// it must run after a cursor change and before either.
void scroll(menu_run &m)
{
    if (!m.scrolls || m.n == 0)
        return;
    int f = m.first, cur = m.cur;
    int bs = cur;
    // Text lines directly above the cursor item count as its heading and are brought into view
    // with it.
    while (bs > 0 && m.items[bs - 1].type == FE_MI_LINE && fits(m, bs - 1, cur))
        bs--;
    if (bs < f)
        f = bs;
    int last = cur;
    while (last + 1 < m.n && m.items[last + 1].type == FE_MI_LINE && fits(m, bs, last + 1))
        last++;
    // Stopping at the cursor keeps it on screen even when the lines after it do not fit.
    while (f < cur && !fits(m, f, last))
        f++;
    // When everything from an earlier item to the end fits, step back, so no empty space is left
    // below the last item.
    while (f > 0 && fits(m, f - 1, m.n - 1))
        f--;
    m.first = f;
    for (int i = 0; i < m.n; i++)
        m.items[i].y = m.band_top + (uy(m, i) - uy(m, f));
}

// A row that would be cut by the band's edge is left out whole, both in drawing and for the mouse.
bool visible(const menu_run &m, const fe_menu_item &it)
{
    return !m.scrolls || (it.y >= m.band_top && it.y + it.height <= m.limit);
}

// ---- The cursor, fields and choices ----

void changed(fe_menu_item &it)
{
    if (it.changed)
        it.changed(&it);
}

void move_cursor(menu_run &m, int dir)
{
    // Tries the other items once round and leaves the cursor alone if none can be selected.
    for (int k = 1; k < m.n; k++) {
        // The remainder of a negative number is negative in C++, hence the second step: from item
        // 0 of 5 going up, -1 becomes 4.
        int i = ((m.cur + dir * k) % m.n + m.n) % m.n;
        if (selectable(m.items[i])) {
            m.cur = i;
            return;
        }
    }
}

// A typed key into the field's buffer.
void type_key(fe_menu_item &it, int key)
{
    if (!it.text)
        return;
    size_t len = std::strlen(it.text);
    // A key with KEY_TYPED carries a character, so its low byte must not be read as the Backspace
    // key.
    if ((key & 0xff) == KEY_BACKSP && !(key & KEY_TYPED)) {
        if (len)
            it.text[len - 1] = 0;
        return;
    }
    int c = key_typed_char(key);
    // Stopping at text_len characters leaves the buffer's last byte for the closing zero.
    if (c <= 0 || (int)len >= it.text_len)
        return;
    int store = nm_char_allowed(it.allowed, c) ? c : 0;
    // A set that refuses the space but takes the underscore gets an underscore for it.
    if (!store && c == ' ' && nm_char_allowed(it.allowed, '_'))
        store = '_';
    if (!store)
        return;
    it.text[len] = (char)store;
    it.text[len + 1] = 0;
}

// Starts editing an input field. A second call while editing does nothing, so the saved text is
// not overwritten by a half-typed one.
void begin_edit(menu_run &m, fe_menu_item &it)
{
    if (m.editing)
        return;
    m.editing = 1;
    str_copy(m.saved, sizeof m.saved, it.text ? it.text : "");
    // A field that reads exactly as text 67 starts out empty. The copy was taken before this, so
    // Esc still restores it.
    if (it.text && !std::strcmp(it.text, fe_text(67)))
        it.text[0] = 0;
}

// With range 0..3 and value 3, a step of 1 gives 0 when wrapping and stays at 3 otherwise. The
// callback runs only when the value really changes.
void step_choice(fe_menu_item &it, int dir, bool wrap)
{
    int v = it.value + dir;
    if (v > it.maximum)
        v = wrap ? it.minimum : it.maximum;
    if (v < it.minimum)
        v = wrap ? it.maximum : it.minimum;
    if (v != it.value) {
        it.value = v;
        changed(it);
    }
}

// ---- Drawing ----

// The dim slot: of slots 1..6 the darkest whose brightness is above 60.
int dim_slot(void)
{
    // Slot 5 is the answer when no slot is bright enough. The weights add up to 10, so a grey of
    // 6, 6, 6 gives 60 and is passed over, while 7, 7, 7 gives 70 and counts.
    int best = 5, best_b = 1 << 30;
    for (int s = 1; s <= 6; s++) {
        int c = fe_hue(s);
        int b = 3 * Fe_pal[c * 3] + 6 * Fe_pal[c * 3 + 1] + Fe_pal[c * 3 + 2];
        if (b > 60 && b < best_b) {
            best_b = b;
            best = s;
        }
    }
    return best;
}

// Six rows, 1 to 11 pixels wide, starting at the tip. With dir 1 the rows grow downwards and the
// arrow points up; -1 points it down.
void draw_arrow(int cx, int point_y, int dir, int color)
{
    for (int k = 0; k < 6; k++)
        fe_rect(cx - k, point_y + dir * k, 2 * k + 1, 1, color);
}

// The box of a check box (or the current choice's mark) ending at the
// column's right edge, with its mark when on. A font too low for the
// mark's own rows (below 12 pixels) still shows it, a row inside the box's
// inside.
void draw_check(int right, int y, int fh, int color, int on)
{
    fe_rect(right - 14, y + 2, 12, fh - 4, color);
    // Filling the inside with slot 0 leaves a frame one pixel thick.
    fe_rect(right - 13, y + 3, 10, fh - 6, fe_hue(0));
    if (!on)
        return;
    int top = y + 5, h = fh - 10;
    // A font 11 high gives h = 1, so the mark becomes 3 rows from y + 4, within the 5 rows inside
    // the frame.
    if (h < 2) {
        top = y + 4;
        h = fh - 8 > 1 ? fh - 8 : 1;
    }
    fe_rect(right - 11, top, 6, h, color);
}

// Paints from back to front: the picture, the box, the titles, then the visible items and the
// scroll arrows. It also gathers the layout counts for the closing report.
void draw(menu_run &m)
{
    if (Menu_backdrop)
        Menu_backdrop();
    else if (Cur_screen && Cur_screen->draw)
        Cur_screen->draw(Cur_screen);
    if (m.box) {
        if (m.box_pic)
            fe_blit_part(m.box_pic, 0, 0, m.bw, m.bh, m.bx, m.by, -1);
        else
            fe_rect(m.bx, m.by, m.bw, m.bh, fe_hue(0));
        fe_rect(m.bx + m.bw - 3, m.by + 3, 3, m.bh - 3, fe_hue(0));
        fe_rect(m.bx + 3, m.by + m.bh - 3, m.bw - 3, 3, fe_hue(0));
    }
    if (m.title && *m.title)
        fe_string_in(Fe_font_l, m.bx, m.by + 30, m.bw, 0, 7, 5, m.title);
    if (m.subtitle && *m.subtitle)
        fe_string_in(Fe_font_m, m.bx, m.by + m.title_h + 30, m.bw, 0, 7, 5, m.subtitle);
    int dim = dim_slot();
    int fh = m.font_h;
    int outside = 0, wide = 0;
    for (int i = 0; i < m.n; i++) {
        fe_menu_item &it = m.items[i];
        if (!visible(m, it))
            continue;
        if (it.y < m.by || it.y + it.height > (m.by + m.bh - 3 < 480 ? m.by + m.bh - 3 : 480))
            outside++;
        if (it.x + it.width > m.bx + m.bw - 15)
            wide++;
        int slot;
        // The cursor item is bright unless it is a text line or fixed; elsewhere a fixed item is
        // dim.
        if (i == m.cur)
            slot = it.type == FE_MI_LINE || it.fixed ? 5 : 7;
        else
            slot = it.fixed ? dim : 5;
        int color = fe_hue(slot);
        int right = it.x + m.col_w;
        bool edited = m.editing && i == m.cur;
        // An input field at rest shows its contents in place of the label.
        if (it.type == FE_MI_INPUT && !edited)
            fe_string(Fe_font_m, it.x, it.y, slot, 0, it.text ? it.text : "");
        else
            fe_string(Fe_font_m, it.x, it.y, slot, 0, it.label ? it.label : "");
        switch (it.type) {
        case FE_MI_SLIDER:
            fe_rect(right - 96, it.y + 2, 96, fh - 4, fe_hue(0));
            // An empty range would divide by zero. With range 0..8, value 4 fills 4 * 94 / 8 = 47
            // of the 94 inner pixels.
            if (it.maximum > it.minimum)
                fe_rect(right - 95, it.y + 3, (it.value - it.minimum) * 94 / (it.maximum - it.minimum), fh - 6, color);
            break;
        case FE_MI_CHECK:
        case FE_MI_RADIO: draw_check(right, it.y, fh, color, it.value); break;
        case FE_MI_CHOICE: {
            char buf[24];
            const char *name = value_name(it, it.value, buf, sizeof buf);
            fe_string(Fe_font_m, right - text_w(Fe_font_m, name), it.y, slot, 0, name);
            break;
        }
        default: break;
        }
        if (it.type == FE_MI_TEXT || edited) {
            // Clears the row first, covering the label just drawn there, so that the typed text
            // stands alone.
            fe_rect(it.x - 2, it.y - 1, m.col_w + 4, m.line_h, fe_hue(0));
            char line[128];
            // Bit 64 after the shift is 16384 time units, so the underscore is on for 0.25 s and
            // off for 0.25 s.
            bool blink = i == m.cur && ((fe_time() >> 8) & 64);
            std::snprintf(line, sizeof line, "%.60s%s", it.text ? it.text : "", blink ? "_" : "");
            fe_string(Fe_font_m, it.x, it.y, slot, -1, line);
        }
    }
    // Keeps the worst frame's count, not a sum over frames.
    if (outside > m.lines_outside)
        m.lines_outside = outside;
    if (wide > m.lines_wide)
        m.lines_wide = wide;
    if (m.scrolls) {
        int cx = m.bx + m.bw - 14;
        if (m.first > 0)
            draw_arrow(cx, m.band_top, 1, fe_hue(7));
        const fe_menu_item &last = m.items[m.n - 1];
        if (last.y + last.height > m.limit)
            draw_arrow(cx, m.limit - 1, -1, fe_hue(7));
    }
}

// ---- Keys and the mouse ----

// Left and Right on the cursor item.
void arrows(menu_run &m)
{
    fe_menu_item &it = m.items[m.cur];
    int key = Fe_key & 0xff;
    int key_dir = (Fe_key & KEY_TYPED) ? 0 : key == KEY_LEFT ? -1 : key == KEY_RIGHT ? 1 : 0;
    // The state of the keys, not a key press: Right wins when both are down.
    int held = keyd_pressed[KEY_RIGHT] ? 1 : keyd_pressed[KEY_LEFT] ? -1 : 0;
    if (it.type == FE_MI_SLIDER) {
        int dir = 0;
        // A running script moves the slider one step per key press. Original input steps on every
        // frame while an arrow is held. Otherwise the held arrow repeats by time.
        if (Script_n > 0) {
            dir = key_dir;
        } else if (Zol_fe_original_input) {
            dir = held;
        } else if (held) {
            fix now = fe_time();
            // A new direction steps at once and sets the longer first wait: an arrow held from
            // time 0 steps at 0, 0.4, 0.5 and 0.6 s.
            if (held != m.held_dir) {
                dir = held;
                m.next_tick = now + REPEAT_FIRST;
            } else if (now >= m.next_tick) {
                dir = held;
                // Added to the due time instead of now, so the rate does not drift with the frame
                // length.
                m.next_tick += REPEAT_NEXT;
            }
        }
        m.held_dir = held;
        if (dir) {
            int v = it.value + dir;
            if (v >= it.minimum && v <= it.maximum) {
                it.value = v;
                changed(it);
            }
        }
        return;
    }
    // Forgets the held arrow, so that reaching a slider with the arrow still down counts as a
    // fresh press.
    m.held_dir = 0;
    if (it.type == FE_MI_CHOICE && !it.fixed) {
        int dir = Zol_fe_original_input && Script_n <= 0 ? held : key_dir;
        // Arrows stop at the ends of the range, while Enter and clicks wrap round.
        if (dir)
            step_choice(it, dir, false);
    }
}

// Keys; returns a result >= -1 when the menu ends, else -2.
int keys(menu_run &m)
{
    int key = Fe_key;
    // With no items there is no cursor item to read; only Esc has a meaning.
    if (m.n == 0)
        return key == KEY_ESC ? -1 : -2;
    fe_menu_item &it = m.items[m.cur];
    // While a field is edited it takes the keys: Esc restores the text and keeps the menu open,
    // Enter ends the menu with the field's index, and Up and Down are ignored so the cursor stays
    // on it.
    if (m.editing) {
        if (key == KEY_ESC) {
            if (it.text)
                str_copy(it.text, (size_t)it.text_len + 1, m.saved);
            m.editing = 0;
        } else if (key == KEY_ENTER) {
            return m.cur;
        } else if (key && key != KEY_UP && key != KEY_DOWN) {
            type_key(it, key);
        }
        return -2;
    }
    if (key == KEY_ESC)
        return -1;
    if (key == KEY_UP)
        move_cursor(m, -1);
    else if (key == KEY_DOWN)
        move_cursor(m, 1);
    else if (key == KEY_ENTER) {
        switch (it.type) {
        case FE_MI_CHECK:
            it.value = !it.value;
            changed(it);
            break;
        case FE_MI_INPUT: begin_edit(m, it); break;
        case FE_MI_CHOICE:
            if (!it.fixed)
                step_choice(it, 1, true);
            break;
        case FE_MI_SLIDER: break;
        // Commands, radio items and text fields end the menu here.
        default: return m.cur;
        }
    } else if (key == KEY_SPACEBAR && it.type == FE_MI_CHECK) {
        it.value = !it.value;
        changed(it);
    } else if (key && it.type == FE_MI_TEXT) {
        type_key(it, key);
    }
    // The wheel moves the cursor, not the list; scroll then follows it.
    if (m.scrolls && !Zol_fe_original_input && Fe_wheel)
        move_cursor(m, Fe_wheel > 0 ? -1 : 1);
    return -2;
}

// Clicks on the scroll arrows move the cursor to the nearest selectable item beyond that edge, and
// the scroll call after this brings it into view.
void arrow_clicks(menu_run &m)
{
    if (!m.scrolls || m.editing || !Fe_press)
        return;
    int right = m.bx + m.bw;
    if (Fe_mx < right - 24 || Fe_mx > right - 4)
        return;
    if (m.first > 0 && Fe_my >= m.band_top - 4 && Fe_my <= m.band_top + 10) {
        for (int i = m.first - 1; i >= 0; i--)
            if (selectable(m.items[i])) {
                m.cur = i;
                break;
            }
        // The press is used up, so mouse does not also click an item under the arrow in this
        // frame.
        Fe_press = 0;
        return;
    }
    const fe_menu_item &last = m.items[m.n - 1];
    if (last.y + last.height > m.limit && Fe_my >= m.limit - 10 && Fe_my <= m.limit + 4) {
        for (int i = 0; i < m.n; i++)
            if (selectable(m.items[i]) && m.items[i].y + m.items[i].height > m.limit) {
                m.cur = i;
                break;
            }
        Fe_press = 0;
    }
}

// The mouse over the items; a result >= 0 when a command was clicked.
int mouse(menu_run &m)
{
    bool moved = Fe_mx != m.last_mx || Fe_my != m.last_my;
    m.last_mx = Fe_mx;
    m.last_my = Fe_my;
    for (int i = 0; i < m.n; i++) {
        fe_menu_item &it = m.items[i];
        if (!selectable(it) || !visible(m, it))
            continue;
        if (Fe_mx < it.x || Fe_mx >= it.x + m.col_w || Fe_my < it.y || Fe_my >= it.y + m.line_h)
            continue;
        if (m.editing && i != m.cur)
            continue;
        // A resting mouse leaves the cursor alone; otherwise it would undo every move made with
        // the keys.
        if (moved)
            m.cur = i;
        if (Fe_press) {
            switch (it.type) {
            case FE_MI_COMMAND:
            case FE_MI_RADIO: return i;
            case FE_MI_INPUT:
                m.cur = i;
                begin_edit(m, it);
                break;
            case FE_MI_CHECK:
                it.value = !it.value;
                changed(it);
                break;
            case FE_MI_CHOICE:
                if (!it.fixed)
                    step_choice(it, 1, true);
                break;
            default: break;
            }
        }
        // The right button steps a choice backwards.
        if (Fe_rpress && it.type == FE_MI_CHOICE && !it.fixed)
            step_choice(it, -1, true);
        int bar = it.x + m.col_w - 96;
        if (Fe_down && it.type == FE_MI_SLIDER && Fe_mx >= bar) {
            // The 96 pixels are shared evenly among the values: with range 0..7 each gets 12, so
            // pixel 30 gives 30 * 8 / 96 = 2.
            int v = it.minimum + (Fe_mx - bar) * (it.maximum - it.minimum + 1) / 96;
            if (v > it.maximum)
                v = it.maximum;
            if (v != it.value) {
                it.value = v;
                changed(it);
            }
        }
        break;
    }
    return -1;
}

int last_selectable(const menu_run &m)
{
    for (int i = m.n - 1; i >= 0; i--)
        if (selectable(m.items[i]))
            return i;
    return -1;
}

} // namespace

// ---- Running a menu ----

int Fe_menu_answers[FE_MENU_ANSWERS];
// The count is not lowered as answers are taken, so menus opened after the last one still get -1
// instead of appearing.
int Fe_menu_answer_count, Fe_menu_answer_pos;

// A menu answered from the test queue: reported to the call record with
// its title, subtitle, start, box and labels; the next answer, -1 when
// they ran out.
static int queued_answer(const char *title, const char *subtitle, fe_menu_item *items, int count, int start, int box)
{
    char labels[400] = "";
    size_t at = 0;
    for (int i = 0; i < count && items; i++) {
        const char *l = items[i].text ? items[i].text : (items[i].label ? items[i].label : "");
        int n = snprintf(labels + at, sizeof labels - at, "%s%s", i ? "|" : "", l);
        // The label that did not fit is left cut short; snprintf has already closed the string.
        if (n < 0 || (size_t)n >= sizeof labels - at)
            break;
        at += (size_t)n;
    }
    call_tracef("fe_menu", "%s|%s|%d|%d|%s", title ? title : "", subtitle ? subtitle : "", start, box, labels);
    Menu_width = -1;
    if (Fe_menu_answer_pos < Fe_menu_answer_count && Fe_menu_answer_pos < FE_MENU_ANSWERS)
        return Fe_menu_answers[Fe_menu_answer_pos++];
    return -1;
}

// Labels are replaced in the caller's array by their translations. Callbacks may run inside this
// call, and they may open another menu.
int fe_menu(const char *title, const char *subtitle, fe_menu_item *items, int count, int start, int box)
{
    if (Fe_menu_answer_count > 0)
        return queued_answer(title, subtitle, items, count, start, box);
    // A menu opened from a menu's callback has its own state.
    menu_run m;
    std::memset(&m, 0, sizeof m);
    m.items = items;
    m.n = count > 0 ? (count < FE_MENU_MAX ? count : FE_MENU_MAX) : 0;
    m.box = box;
    fe_sequence *pointer = fe_seq_get(0);
    m.last_mx = Fe_mx;
    m.last_my = Fe_my;
    m.title = title ? zol_tr(title) : nullptr;
    m.subtitle = subtitle ? zol_tr(subtitle) : nullptr;
    for (int i = 0; i < m.n; i++)
        if (items[i].label)
            items[i].label = zol_tr(items[i].label);
    layout(m);
    if (box && Fe_screen_num >= 0 && Fe_screen_num < FE_SCREENS)
        m.box_pic = fe_febgnd(Screen_menu_bg[Fe_screen_num], nullptr);
    m.cur = start >= 0 && start < m.n ? start : 0;
    // Moves off text lines to the next selectable item, going round at most once if there is none.
    for (int k = 0; k < m.n && !selectable(items[m.cur]); k++)
        m.cur = (m.cur + 1) % m.n;
    int last_sel = last_selectable(m);
    int result = -2;
    while (result == -2) {
        bool typing = m.n > 0 && (items[m.cur].type == FE_MI_TEXT || m.editing);
        // Set anew each frame, because the cursor may have moved onto or off a typed field.
        key_text_mode(typing);
        if (!fe_frame_begin()) {
            result = -1;
            break;
        }
        result = keys(m);
        if (result != -2)
            break;
        if (m.n > 0 && !m.editing)
            arrows(m);
        arrow_clicks(m);
        // Runs before the mouse test, so that the mouse sees the rows where the keys have put
        // them; the second call follows a cursor moved by the mouse.
        scroll(m);
        int clicked = m.n > 0 ? mouse(m) : -1;
        if (clicked >= 0) {
            result = clicked;
            break;
        }
        scroll(m);
        if (m.cur == last_sel)
            m.reached_last = true;
        if (m.n > 0) {
            const fe_menu_item &c = m.items[m.cur];
            if (c.y + c.height > m.by + m.bh - 3 || (m.scrolls && !visible(m, c)))
                m.cursor_outside++;
        }
        draw(m);
        fe_set_cursor(pointer, 0);
        fe_frame_end();
    }
    if (m.lines_outside || m.cursor_outside || m.lines_wide || FindArg("-fescript")) {
        const char *name = m.title && *m.title ? m.title : m.subtitle ? m.subtitle : "";
        zol_log("Menu: \"%s\": box %d x %d, %s, cursor item %d at y %d, last item %d %s; lines outside the box "
                "%d, cursor outside the box %d, lines too wide %d\n",
                name, m.bw, m.bh, m.scrolls ? "scrolls" : "fits", m.cur, m.n > 0 ? items[m.cur].y : 0, last_sel,
                m.reached_last ? "reached" : "not reached", m.lines_outside, m.cursor_outside, m.lines_wide);
    }
    // Each way out of the loop comes through here: the box picture is freed, text mode ends, and
    // the input is cleared so that the closing key or click does not reach the caller's screen.
    if (m.box_pic)
        gr_free_bitmap(m.box_pic);
    m.box_pic = nullptr;
    key_text_mode(0);
    fe_input_clear();
    return result;
}

// ---- The message box and the input box ----

int fe_message_box(const char *title, const char *text, int n, const char *choice1, const char *choice2)
{
    fe_menu_item items[2] = {};
    items[0].type = items[1].type = FE_MI_COMMAND;
    items[0].label = choice1;
    items[1].label = choice2;
    // Any n other than 2 shows the first choice alone. The result is 0 or 1 for the choice.
    return fe_menu(title, text, items, n == 2 ? 2 : 1, 0, 1);
}

int fe_input_box(const char *title, char *buffer, int max_length, const char *allowed)
{
    char before[64];
    str_copy(before, sizeof before, buffer);
    fe_menu_item item = {};
    item.type = FE_MI_TEXT;
    item.label = "";
    item.text = buffer;
    item.text_len = max_length;
    item.allowed = allowed;
    // Enter on the single field returns index 0, which counts as confirmed.
    if (fe_menu(nullptr, title, &item, 1, 0, 1) >= 0)
        return 1;
    std::memcpy(buffer, before, std::strlen(before) + 1);
    return 0;
}
