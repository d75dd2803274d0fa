// The description window and its self-check.
#include "engine/frontend/descwin.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "engine/2d/font.h"
#include "engine/2d/gr.h"
#include "engine/2d/palette.h"
#include "engine/base/key.h"
#include "engine/base/mouse.h"
#include "engine/base/strutil.h"
#include "engine/character/character.h"
#include "engine/character/itemuse.h"
#include "engine/creatures/inventory.h"
#include "engine/creatures/objrec.h"
#include "engine/frontend/feentry.h"
#include "engine/frontend/feframe.h"
#include "engine/frontend/marketscreen.h"
#include "engine/frontend/scroll.h"
#include "engine/game/game.h"
#include "engine/game/playsvc.h"
#include "engine/spells/spelltable.h"
#include "engine/ui/desctext.h"
#include "engine/ui/febgnd.h"
#include "engine/ui/gamefont.h"
#include "engine/ui/hdui.h"
#include "engine/world/gamestate.h"
#include "engine/world/plotflags.h"

// A description is composed into one shared buffer and shown in a scroll box, over the game (mode
// 1) or the front end (mode 2). Opening is refused while a window is open, so the shown text is
// not replaced. In the game, opening stops time, zol_desc_frame closes the window on input and
// closing starts time again; on the front end the caller must call zol_desc_close. The draw
// functions and the self-check share one layout routine, so what is checked is measured as it is
// drawn.
static desc_layout zol_desc_layout(const char *text, font *f, int x, int y, int w, int h, int draw);

// Holds the open window's text; the self-check also uses it as its work buffer.
static char Desc_window_text[DESC_TEXT];

static int Open_mode; // 0 closed, 1 in the game, 2 on the front end
// Set when opening really stopped the time; only then does closing start it.
static int Time_stopped;
// Set once a button goes down while the window is open; without it a release does not close the
// window.
static int Pressed;
static int Prev_buttons;
static bitmap *Box[2]; // low, high resolution
static int Cleanup_registered;
// The front end's copy of the high-resolution box, remapped to Fe_copy_pal.
static bitmap *Fe_copy;
static uint8_t Fe_copy_pal[768];

void zol_desc_box(int hires, int *picture, int *x, int *y, int *w, int *h)
{
    zol_scroll_box(hires, picture, x, y, w, h);
    // Moves the left edge in by a twelfth and keeps the right one: a width of 240 gives x + 20 and
    // a width of 220.
    if (hires) {
        int n = *w / 12;
        *x += n;
        *w -= n;
    }
}

// Nulls what it frees, so it can run again at exit and box_picture can load the pictures anew.
static void free_boxes(void)
{
    if (Fe_copy)
        gr_free_bitmap(Fe_copy);
    Fe_copy = nullptr;
    for (bitmap *&b : Box) {
        if (b)
            gr_free_bitmap(b);
        b = nullptr;
    }
}

// Loads the picture on first use and keeps it. A failed load leaves the slot null, so the next
// call tries again.
static bitmap *box_picture(int hires)
{
    int pic, x, y, w, h;
    zol_desc_box(hires, &pic, &x, &y, &w, &h);
    if (!Box[hires ? 1 : 0]) {
        if (!Cleanup_registered) {
            std::atexit(free_boxes);
            Cleanup_registered = 1;
        }
        Box[hires ? 1 : 0] = zol_febgnd_load(pic, nullptr);
    }
    return Box[hires ? 1 : 0];
}

static int buttons_now(void)
{
    // Only the two lowest button bits count; other buttons neither press nor hold the window.
    return mouse_get_btns() & 3;
}

// Opens in the game the text already in Desc_window_text.
static int open_game(void)
{
    if (Open_mode)
        return 0;
    // Tested before anything changes, so a missing picture or font leaves the window closed and
    // time running.
    if (!box_picture(Zol_hires) || !Gamefonts[4])
        return 0;
    Time_stopped = zol_view_stop_time();
    Open_mode = 1;
    // Buttons held now count as already down, so the click that opened the window is no new press
    // and its release does not close it. Flushing the keys does the same for a key.
    Pressed = 0;
    Prev_buttons = buttons_now();
    key_flush();
    zol_char_log("desc: open\n%s", Desc_window_text);
    return 1;
}

int zol_desc_open_item(int kind, int id, int count, int price, int sale)
{
    // Tested here as well as in open_game, because the next step would overwrite the text of an
    // open window.
    if (Open_mode)
        return 0;
    zol_desc_item_text(kind, id, count, price, sale, Desc_window_text, DESC_TEXT);
    return open_game();
}

int zol_desc_open_entry(int entry)
{
    if (entry < 0 || entry >= Zol_n_inventory)
        return 0;
    const inventory_entry &e = Zol_inventory[entry];
    return zol_desc_open_item(e.kind, e.id, e.count, -1, 0);
}

int zol_desc_open_spell(int spell)
{
    if (Open_mode)
        return 0;
    zol_desc_spell_text(spell, -1, Desc_window_text, DESC_TEXT);
    return open_game();
}

int zol_desc_open_text(const char *text)
{
    if (!text || Open_mode)
        return 0;
    str_copy(Desc_window_text, DESC_TEXT, text);
    return open_game();
}

// Unlike open_game it leaves time alone and asks for no font; zol_desc_draw_fe picks one when it
// draws.
int zol_desc_open_fe(int kind, int id, int count, int price, int sale)
{
    if (Open_mode)
        return 0;
    if (!box_picture(1))
        return 0;
    zol_desc_item_text(kind, id, count, price, sale, Desc_window_text, DESC_TEXT);
    Open_mode = 2;
    Pressed = 0;
    Prev_buttons = buttons_now();
    key_flush();
    zol_char_log("desc: open\n%s", Desc_window_text);
    return 1;
}

// The high-resolution box in the current palette: the picture itself when
// its palette is the current one, else a remapped copy kept until the
// palette changes.
static bitmap *fe_box(void)
{
    bitmap *b = box_picture(1);
    if (!b)
        return nullptr;
    // The copy stays valid for as long as the palette it was made for matches byte for byte.
    if (Fe_copy && std::memcmp(Fe_copy_pal, gr_current_pal, 768) == 0)
        return Fe_copy;
    if (Fe_copy)
        gr_free_bitmap(Fe_copy);
    Fe_copy = nullptr;
    int pic, x, y, w, h;
    zol_desc_box(1, &pic, &x, &y, &w, &h);
    uint8_t pal[768];
    // Loaded separately because the remap writes into the pixels, and Box[1] must keep its own for
    // the game. If this load fails, the picture is used without a remap.
    bitmap *own = zol_febgnd_load(pic, pal);
    if (!own)
        return b;
    if (std::memcmp(pal, gr_current_pal, 768) == 0) {
        gr_free_bitmap(own);
        return b;
    }
    uint8_t map[256];
    // Colour 255 is kept out of the search and maps to itself, since the box is drawn with 255 as
    // its key.
    for (int c = 0; c < 255; c++)
        map[c] = zol_palette_nearest(gr_current_pal, 256, pal[3 * c], pal[3 * c + 1], pal[3 * c + 2]);
    map[255] = 255;
    int rows = own->bm_h, cols = own->bm_w;
    for (int r = 0; r < rows; r++)
        for (int c = 0; c < cols; c++) {
            // Rows are stepped by bm_rowsize, which may be larger than the width.
            uint8_t &px = own->bm_data[(size_t)r * own->bm_rowsize + c];
            px = map[px];
        }
    Fe_copy = own;
    std::memcpy(Fe_copy_pal, gr_current_pal, 768);
    return Fe_copy;
}

void zol_desc_draw_fe(void)
{
    if (Open_mode != 2)
        return;
    bitmap *b = fe_box();
    if (!b)
        return;
    int pic, bx, by, bw, bh;
    zol_desc_box(1, &pic, &bx, &by, &bw, &bh);
    // Centred on the 640 by 480 screen. The text area is given relative to the picture, so the
    // same offset is added to it below.
    int cx = (640 - b->bm_w) / 2, cy = (480 - b->bm_h) / 2;
    fe_blit(b, cx, cy, 255);
    font *f = Fe_font_s ? Fe_font_s : Gamefonts[4];
    if (f)
        zol_desc_layout(Desc_window_text, f, cx + bx, cy + by, bw, bh, 1);
}

int zol_desc_is_open(void)
{
    return Open_mode != 0;
}

void zol_desc_close(void)
{
    if (!Open_mode)
        return;
    // Does nothing for the front end's window, which never stopped the time.
    if (Open_mode == 1 && Time_stopped)
        start_time();
    Time_stopped = 0;
    Open_mode = 0;
    zol_char_log("desc: closed");
}

void zol_desc_reset(void)
{
    zol_desc_close();
    Pressed = 0;
}

void zol_desc_forget_pictures(void)
{
    free_boxes();
}

void zol_desc_frame(void)
{
    if (Open_mode != 1)
        return;
    int key = zol_view_key();
    int b = buttons_now();
    // True only for a button that was up in the last frame: with 1 down before and 3 now, 3 & ~1 =
    // 2 is the new press.
    if (b & ~Prev_buttons) {
        Pressed = 1;
        if (key) {
            key_flush();
            zol_desc_close();
        }
    } else if (key) {
        key_flush();
        // A key closes at once, while a click closes only when both buttons are up again.
        zol_desc_close();
    } else if (Pressed && !b)
        zol_desc_close();
    Prev_buttons = b;
}

// ---- Layout ----

constexpr int PARA_MAX = 511;

// Measures in the current font, so the layout sets the font before wrapping.
static int text_width(const char *s)
{
    int w, h, aw;
    gr_get_string_size(s, &w, &h, &aw);
    return w;
}

// Calls line(text, title) for each wrapped line; the number of lines and
// of title lines.
template <typename F> static int wrap(const char *text, int w, int *title_lines, F line)
{
    int n = 0, para = 0;
    *title_lines = 0;
    const char *p = text;
    // The test of para gives an empty text one empty title line. A newline at the very end adds no
    // line, as the loop then stops at the terminator.
    while (*p || para == 0) {
        const char *end = std::strchr(p, '\n');
        int len = end ? (int)(end - p) : (int)std::strlen(p);
        char buf[PARA_MAX + 1];
        // A copy, because strtok_r writes into what it splits. It also swallows leading and
        // repeated blanks.
        str_copy_n(buf, sizeof buf, p, (size_t)(len < PARA_MAX ? len : PARA_MAX));
        char cur[PARA_MAX + 1] = "";
        char *save = nullptr;
        for (char *word = strtok_r(buf, " ", &save); word; word = strtok_r(nullptr, " ", &save)) {
            // Room for two full paragraphs, a blank and the terminator: 511 + 1 + 511 + 1 = 1024.
            char trial[2 * PARA_MAX + 2];
            std::snprintf(trial, sizeof trial, "%s%s%s", cur, cur[0] ? " " : "", word);
            // A word wider than the box still gets a line of its own; without the test of cur an
            // empty line would come before it.
            if (cur[0] && text_width(trial) > w) {
                line(cur, para == 0);
                n++;
                str_copy(cur, sizeof cur, word);
            } else
                str_copy(cur, sizeof cur, trial);
        }
        line(cur, para == 0);
        n++;
        // The whole first paragraph is the title, however many lines it wraps to.
        if (para == 0)
            *title_lines = n;
        para++;
        if (!end)
            break;
        p = end + 1;
    }
    return n;
}

// Wraps once to count lines and find the widest, picks the spacing and, when draw is set, wraps
// again to draw. With draw 0 it only measures, though it still changes the current font.
static desc_layout zol_desc_layout(const char *text, font *f, int x, int y, int w, int h, int draw)
{
    desc_layout r{2, 0, 0, 0};
    if (!f || !text)
        return r;
    gr_set_curfont(f);
    int fh = f->ft_h, title = 0;
    int widest = 0;
    int lines = wrap(text, w, &title, [&](const char *s, int) {
        int lw = text_width(s);
        if (lw > widest)
            widest = lw;
    });
    r.width = widest;
    // Tries three spacings, loosest first: a pixel between lines and half a line under the title,
    // then no pixel, then no gap either. With a font 10 high, 10 lines and h = 112, mode 0 needs
    // 110 + 5 = 115 and mode 1 needs 105, so mode 1 is taken. Mode 2 stays even when too tall,
    // which callers see as height > h.
    for (int m = 0; m < 3; m++) {
        int lh = m == 0 ? fh + 1 : fh;
        int gap = m < 2 ? lh / 2 : 0;
        r.mode = m;
        r.height = lines * lh + gap;
        if (r.height <= h)
            break;
    }
    int free = h - r.height;
    // Centres the text but keeps a tenth of the box above it where there is room. With h = 200, 60
    // free gives 30, 30 free gives 20 and 12 free gives 12; a text too tall starts at 0.
    r.top = free / 2 >= h / 10 ? free / 2 : h / 10 < free ? h / 10 : free;
    if (r.top < 0)
        r.top = 0;
    if (!draw)
        return r;
    int lh = r.mode == 0 ? fh + 1 : fh, gap = r.mode < 2 ? lh / 2 : 0;
    int yy = y + r.top, shadow = gr_find_closest_color(0, 0, 0);
    int yellow = gr_find_closest_color(63, 63, 0), white = gr_find_closest_color(63, 63, 63);
    int row = 0;
    wrap(text, w, &title, [&](const char *s, int is_title) {
        int lx = 0;
        if (is_title) {
            lx = (w - text_width(s)) / 2;
            if (lx < 0)
                lx = 0;
        }
        // The gap is added once to each line below the title, so it moves the body down as a
        // block.
        int ly = yy + row * lh + (is_title ? 0 : gap);
        // The shadow goes first, one pixel right and down, so the text covers it.
        gr_set_fontcolor(shadow, -1);
        gr_string(x + lx + 1, ly + 1, s);
        gr_set_fontcolor(is_title ? yellow : white, -1);
        gr_string(x + lx, ly, s);
        row++;
    });
    return r;
}

void zol_desc_draw(void)
{
    if (Open_mode != 1 || !grd_curcanv)
        return;
    int pic, bx, by, bw, bh;
    zol_desc_box(Zol_hires, &pic, &bx, &by, &bw, &bh);
    bitmap *b = box_picture(Zol_hires);
    if (!b || !Gamefonts[4])
        return;
    // Centred on the canvas, whose size follows the resolution, and not on a fixed screen as on
    // the front end.
    int cx = (grd_curcanv->cv_bitmap.bm_w - b->bm_w) / 2, cy = (grd_curcanv->cv_bitmap.bm_h - b->bm_h) / 2;
    gr_bitmapm(cx, cy, b);
    zol_hdui_blit_key(b, 0, 0, b->bm_w, b->bm_h, grd_curcanv, cx, cy, b->bm_w, b->bm_h, 255);
    zol_desc_layout(Desc_window_text, Gamefonts[4], cx + bx, cy + by, bw, bh, 1);
}

// ---- Self-check ----

static int broken(const char *t)
{
    // A good text has a title, a newline and a body, so a single line counts as broken, as do
    // blank lines and leftover format marks.
    if (!t[0] || t[0] == '\n' || std::strcmp(t, "?") == 0 || !std::strchr(t, '\n'))
        return 1;
    if (std::strstr(t, "\n\n") || t[std::strlen(t) - 1] == '\n')
        return 1;
    return std::strstr(t, "%s") || std::strstr(t, "%d") || std::strstr(t, "(null)");
}

// One text checked in the box of a resolution with a font (may be null).
static int check_text(const char *name, const char *text, font *f, int hires)
{
    int pic, x, y, w, h;
    zol_desc_box(hires, &pic, &x, &y, &w, &h);
    desc_layout l{0, 0, 0, 0};
    if (f)
        l = zol_desc_layout(text, f, 0, 0, w, h, 0);
    const char *verdict = "ok", *why = "";
    if (f && (l.height > h || l.width > w))
        verdict = "FAIL", why = " (does not fit)";
    else if (broken(text))
        verdict = "FAIL", why = " (broken text)";
    std::printf("desc: %s %s, %d of %d pixels%s\n", name, verdict, l.height, h, why);
    zol_char_log("desc: %s %s\n%s", name, verdict, text);
    char shown[DESC_TEXT];
    str_copy(shown, sizeof shown, text);
    // Newlines become bars so that each text takes one line of the output.
    for (char *c = shown; *c; c++)
        if (*c == '\n')
            *c = '|';
    std::printf("desc:   %s\n", shown);
    return verdict[0] == 'F';
}

// Counts up to the first missing row, so the rows are taken as gapless; 256 is the limit.
static int table_rows(int kind)
{
    int n = 0;
    while (n < 256 && item_table_entry(kind, n))
        n++;
    return n;
}

// A front-end font for the check: the open one, or its file loaded for
// the check (the loader's fall-back to the game font is no font).
static font *check_font(font *open, const char *file)
{
    if (open)
        return open;
    font *f = fe_font_load(file);
    return f == Gamefonts[4] ? nullptr : f;
}

// Returns the number of failures. It works in the window's buffer and empties it at the end, so it
// must run with no window open.
int zol_desc_log_all(int level)
{
    int texts = 0, failed = 0;
    char name[64];
    int caster = level < 1 ? -1 : level;
    font *fe = check_font(Fe_font_s, "FNTEMFS_.FNT");
    static const int kinds[3] = {ITEM_WEAPON, ITEM_ARMOR, ITEM_MISC};
    for (int kind : kinds)
        for (int id = 0, n = table_rows(kind); id < n; id++) {
            const item_row *row = item_table_entry(kind, id);
            if (!row || row->text_row < 0)
                continue;
            zol_desc_item_text(kind, id, 3, -1, 0, Desc_window_text, DESC_TEXT);
            std::snprintf(name, sizeof name, "item %d.%d", kind, id);
            failed += check_text(name, Desc_window_text, Gamefonts[4], Zol_hires);
            texts++;
            if (fe) {
                zol_desc_item_text(kind, id, 3, 99999, 1, Desc_window_text, DESC_TEXT);
                std::snprintf(name, sizeof name, "market %d.%d", kind, id);
                failed += check_text(name, Desc_window_text, fe, 1);
                texts++;
            }
            // An item with a hidden curse is checked once more with flag 252 set, which is cleared
            // again before the next item.
            if (zol_char_curse_hidden(kind, id)) {
                zol_script_set_gflag(252, 1);
                zol_desc_item_text(kind, id, 3, -1, 0, Desc_window_text, DESC_TEXT);
                std::snprintf(name, sizeof name, "item %d.%d known", kind, id);
                failed += check_text(name, Desc_window_text, Gamefonts[4], Zol_hires);
                texts++;
                zol_script_set_gflag(252, 0);
            }
        }
    for (int s = 0; s < ZOL_SPELLS; s++) {
        // A spell that yields only "?" has no description and is skipped, not counted as failed.
        if (zol_desc_spell_text(s, caster, Desc_window_text, DESC_TEXT) == 1 && std::strcmp(Desc_window_text, "?") == 0)
            continue;
        std::snprintf(name, sizeof name, "spell %d", s);
        failed += check_text(name, Desc_window_text, Gamefonts[4], Zol_hires);
        texts++;
    }
    int numbers = 0;
    // The last kind has no table: its n is 0, so only ids -2 and -1 are tried, 8 texts in all. A
    // kind with 10 rows gives 12 ids and 48 texts.
    static const int all_kinds[5] = {ITEM_WEAPON, ITEM_ARMOR, ITEM_MISC, ITEM_SPELL, 99};
    for (int kind : all_kinds) {
        int n = kind == ITEM_SPELL ? ZOL_SPELLS : kind == 99 ? 0 : table_rows(kind);
        for (int id = -2; id < n; id++) {
            // Each triple is count, price and sale, from negative and zero up to very large
            // numbers.
            static const int counts[4][3] = {{-1, -1, 0}, {0, -1, 1}, {1, -1, 0}, {30000, 2000000000, 1}};
            for (const auto &c : counts) {
                char small[24];
                if (zol_desc_item_text(kind, id, c[0], c[1], c[2], Desc_window_text, DESC_TEXT) < 1 ||
                    !Desc_window_text[0])
                    failed++;
                // The same text again in a tiny buffer: its length must stay below 24, which shows
                // that it was cut and terminated inside.
                zol_desc_item_text(kind, id, c[0], c[1], c[2], small, sizeof small);
                if (std::strlen(small) >= sizeof small)
                    failed++;
                numbers++;
            }
        }
    }
    texts += numbers;
    std::printf("desc: %d texts of numbers of all kinds\n", numbers);
    if (Zol_market_row) {
        font *m = check_font(Fe_font_m, "FNTEMFM_.FNT"), *l = check_font(Fe_font_l, "FNTEMFL_.FNT");
        int cut = fe_market_name_check(m, l);
        std::printf("desc: market rows: %d names do not fit\n", cut);
        failed += cut;
        // Only fonts loaded for the check are closed; the front end's own stay open.
        if (m && m != Fe_font_m)
            gr_close_font(m);
        if (l && l != Fe_font_l)
            gr_close_font(l);
    }
    int problems = zol_spell_rule_check();
    std::printf("desc: rule check: %d problems\n", problems);
    failed += problems;
    if (!fe)
        std::printf("desc: the market texts were not checked: no font of the front end\n");
    else if (fe != Fe_font_s)
        gr_close_font(fe);
    std::printf("desc: %d texts, %d failed\n", texts, failed);
    std::fflush(stdout);
    zol_char_log("desc: %d texts, %d failed", texts, failed);
    Desc_window_text[0] = 0;
    return failed;
}
