// The menu engine: layout, the frame loop with pointer, callback, keys and
// scrolling, item drawing, the menu background and the pointer hold.
#include "engine/ui/newmenu.h"

#include <cctype>
#include <cstdio>
#include <cstring>

#include "engine/2d/font.h"
#include "engine/2d/gr.h"
#include "engine/2d/palette.h"
#include "engine/2d/pcx.h"
#include "engine/base/args.h"
#include "engine/base/calltrace.h"
#include "engine/base/error.h"
#include "engine/base/joy.h"
#include "engine/base/key.h"
#include "engine/base/mouse.h"
#include "engine/base/shutdown.h"
#include "engine/base/strutil.h"
#include "engine/base/text.h"
#include "engine/base/timer.h"
#include "engine/base/datafiles.h"
#include "engine/base/eventlog.h"
#include "engine/base/translate.h"
#include "engine/mem/mem.h"
#include "engine/ui/gamefont.h"
#include "engine/ui/kconfig.h"
#include "engine/ui/febgnd.h"
#include "engine/ui/hdui.h"
#include "engine/ui/dispinput.h"
#include "engine/ui/display.h"
#include "engine/ui/uihooks.h"
#include "engine/world/gamehooks.h"
#include "platform/plat.h"
#include "platform/plat_input.h"

static const char NM_SRC[] = "engine/main/newmenu";

// Pairs of characters, each pair the first and last of an allowed range, as nm_char_allowed reads
// them. Null sets no list. nm_edit consults it for each typed character.
const char *Newmenu_allowed_chars;
// When nonzero, menus neither draw the pointer nor read it. nm_ptr_begin still counts its depth,
// so begin and end calls must balance in this mode too.
int Zol_fe_original_input;
// Nesting count of nm_ptr_begin and nm_ptr_end; a menu opened from another menu's callback raises
// it to 2.
static int Nm_ptr_depth;
// The mouse mode found by the outermost nm_ptr_begin, put back by the matching nm_ptr_end.
static int Nm_ptr_was_relative;
// The position at the last read, against which nm_ptr_read decides whether the pointer moved.
static int Nm_ptr_x, Nm_ptr_y;
// Wheel steps not yet handed out, positive or negative; nm_ptr_read gives out one per call.
static int Nm_ptr_wheel;
// The screen pixels under the pointer, 15 on each side of its position, row by row; nm_show_frame
// fills and puts them back within one call.
static uint8_t Nm_ptr_under[31 * 31];

// The menu background picture.
static bitmap *Nm_background;
// 1 until a load has been tried. It tells "not tried yet" from "tried and found no picture", which
// a null Nm_background alone cannot.
static int Newmenu_first_time = 1;

// Glyphs of the game fonts.
constexpr char GLYPH_RADIO_OFF = (char)0x7F;
// From here on the codes do not fit a signed char, so code that compares them with 0x80 and above
// must read the text through unsigned char, as the nm_marks functions do.
constexpr char GLYPH_RADIO_ON = (char)0x80;
constexpr char GLYPH_CHECK_OFF = (char)0x81;
constexpr char GLYPH_CHECK_ON = (char)0x82;
constexpr char GLYPH_SLIDER_LEFT = (char)0x83;
constexpr char GLYPH_SLIDER_RIGHT = (char)0x84;
constexpr char GLYPH_SLIDER_TRACK = (char)0x85;
constexpr char GLYPH_SLIDER_KNOB = (char)0x86;

constexpr int KEY_TAB = 0x0F;
constexpr int KEY_PADENTER = 0x9C;
constexpr int KEY_PAD2 = 0x50, KEY_PAD3 = 0x51, KEY_PAD4 = 0x4B, KEY_PAD6 = 0x4D, KEY_PAD8 = 0x48;
constexpr int KEY_PAD9 = 0x49, KEY_PADMINUS = 0x4A, KEY_PADPLUS = 0x4E;
constexpr int KEY_PAGEUP = 0xC9, KEY_PAGEDOWN = 0xD1;

// Everything not passed in becomes zero, including group and text_len, so an input item needs its
// text_len set after this call. The text is kept as a pointer, not copied: for input items it must
// point to a writable buffer of at least text_len + 1 bytes, because nm_edit writes into it.
void nm_item_set(nm_item *item, int type, const char *text, int value, int min_value, int max_value)
{
    std::memset(item, 0, sizeof *item);
    item->type = type;
    item->text = const_cast<char *>(text ? text : "");
    item->value = value;
    item->min_value = min_value;
    item->max_value = max_value;
}

// ---- The menu background ----

bitmap *nm_background_picture(void)
{
    return Nm_background;
}

// Also resets the first-time flag, so the next background call loads the picture again instead of
// falling back to a plain fill.
void newmenu_close(void)
{
    if (Nm_background)
        gr_free_bitmap(Nm_background);
    Nm_background = nullptr;
    Newmenu_first_time = 1;
}

// Tries SCORES.PCX first and the numbered front-end picture second. The flag is cleared before
// either attempt, so a failed load is not repeated on each draw; Nm_background then stays null and
// callers handle that.
static void nm_load_background(void)
{
    Newmenu_first_time = 0;
    shutdown_register(newmenu_close);
    char path[ZOL_DIR_LEN + 32];
    uint8_t pal[768];
    if (zol_find_file("SCORES.PCX", path, sizeof path)) {
        bitmap *bm = (bitmap *)mem_malloc(sizeof(bitmap), "Unknown", NM_SRC, __LINE__, 1);
        if (pcx_read_bitmap(path, bm, BM_LINEAR, pal) == PCX_ERROR_NONE && bm->bm_data) {
            // The picture's pixels index its own palette; they are remapped to the palette in use
            // before the picture can be copied to the screen.
            gr_remap_bitmap_good(bm, pal, -1, -1);
            Nm_background = bm;
            return;
        }
        gr_free_bitmap(bm);
    }
    if (bitmap *bm = zol_febgnd_load(Zol_hires ? 86 : 85, pal)) {
        gr_remap_bitmap_good(bm, pal, -1, -1);
        Nm_background = bm;
    }
}

// The corners are inclusive and relative to the current canvas. The picture's own corner is laid
// on x1, y1, which nm_open_box relies on when it uses a view of the picture from 0, 0 to clear
// lines.
void nm_draw_background(int x1, int y1, int x2, int y2)
{
    if (Newmenu_first_time)
        nm_load_background();
    if (x1 < 0)
        x1 = 0;
    if (y1 < 0)
        y1 = 0;
    // Without a picture the box is one flat colour and gets no shadow edge.
    if (!Nm_background) {
        gr_setcolor(gr_find_closest_color(6, 6, 10));
        gr_rect(x1, y1, x2, y2);
        return;
    }
    int w = x2 - x1 + 1, h = y2 - y1 + 1;
    if (w <= 0 || h <= 0)
        return;
    // A box larger than the picture (one of 400 rows in a level) repeats
    // it, so that every row of the box lies on it.
    const int pw = Nm_background->bm_w, ph = Nm_background->bm_h;
    if (pw <= 0 || ph <= 0)
        return;
    // Tiles from the top left corner, the last tile in each direction cut to what remains. With a
    // picture 200 rows high and a box of 250 rows, ty takes 0 and 200, and the second tile is 50
    // rows high.
    for (int ty = 0; ty < h; ty += ph)
        for (int tx = 0; tx < w; tx += pw) {
            int tw = w - tx < pw ? w - tx : pw, th = h - ty < ph ? h - ty : ph;
            gr_bm_bitblt(tw, th, x1 + tx, y1 + ty, 0, 0, Nm_background, &grd_curcanv->cv_bitmap);
            zol_hdui_blit(Nm_background, 0, 0, tw, th, grd_curcanv, x1 + tx, y1 + ty, tw, th);
        }
    gr_setcolor(gr_find_closest_color(0, 0, 0));
    // This level is global to the scanline drawing and must be put back after the loop: nm_arrow
    // also draws with gr_scanline and would otherwise draw with the shadow's level.
    Gr_scanline_darkening_level = 14;
    // Shades the last six columns and rows, each line one pixel longer than the one before, so the
    // far ends are slanted. For i = 0 the column is x1 + w - 6 starting at y1 + 5; for i = 5 it is
    // x1 + w - 1 starting at y1.
    for (int i = 0; i < 6; i++) {
        for (int y = y1 + 5 - i; y <= y1 + h - 6; y++)
            gr_pixel(x1 + w - 6 + i, y);
        gr_scanline(x1 + 5 - i, x1 + w - 1, y1 + h - 6 + i);
    }
    zol_hdui_menu_shadow(x1, y1, x1 + w - 1, y1 + h - 1, 14);
    Gr_scanline_darkening_level = GR_FADE_LEVELS;
}

// Cuts a rectangle to the bitmap; 0 when nothing of it is left.
static int nm_clip(const bitmap *b, int *x, int *y, int *w, int *h)
{
    // A negative start takes its overhang off the size before it becomes 0: x = -3 with w = 10
    // becomes x = 0 with w = 7. The far edge is cut afterwards, from the corrected start.
    if (*x < 0) {
        *w += *x;
        *x = 0;
    }
    if (*y < 0) {
        *h += *y;
        *y = 0;
    }
    if (*x + *w > b->bm_w)
        *w = b->bm_w - *x;
    if (*y + *h > b->bm_h)
        *h = b->bm_h - *y;
    return *w > 0 && *h > 0;
}

// Source and destination use the same coordinates, so this matches a picture that was drawn from
// the canvas origin. With no picture, or a rectangle outside it, nothing is drawn.
void nm_restore_background(int x, int y, int w, int h)
{
    if (Newmenu_first_time)
        nm_load_background();
    if (!Nm_background || !nm_clip(Nm_background, &x, &y, &w, &h))
        return;
    gr_bm_bitblt(w, h, x, y, x, y, Nm_background, &grd_curcanv->cv_bitmap);
    zol_hdui_blit(Nm_background, x, y, w, h, grd_curcanv, x, y, w, h);
}

// Blackens the current canvas and reads the picture straight into a centred view of it, at most
// 320 by 200. On a 640 by 480 canvas the view starts at 160, 140; on a smaller canvas it shrinks
// to fit.
static void nm_draw_background1(const char *filename)
{
    gr_clear_canvas(gr_find_closest_color(0, 0, 0));
    bitmap *cv = &grd_curcanv->cv_bitmap;
    int w = cv->bm_w < 320 ? cv->bm_w : 320, h = cv->bm_h < 200 ? cv->bm_h : 200;
    bitmap *sub = gr_create_sub_bitmap(cv, (cv->bm_w - w) / 2, (cv->bm_h - h) / 2, w, h);
    char path[ZOL_DIR_LEN + 32];
    pcx_read_bitmap(zol_data_path(filename, path, sizeof path), sub, BM_LINEAR, nullptr);
    gr_free_sub_bitmap(sub);
}

// ---- The pointer ----

// Drops the waiting wheel steps.
static void nm_ptr_drop_wheel(void)
{
    Nm_ptr_wheel = 0;
    // The returned count is thrown away on purpose: fetching it is what removes the steps waiting
    // in the platform layer.
    plat_mouse_wheel();
}

// Each call needs one nm_ptr_end. The mouse mode is saved at depth 0 alone, since a nested call
// would save the absolute mode set below and the original mode would be lost.
void nm_ptr_begin(void)
{
    if (Nm_ptr_depth++ == 0) {
        Nm_ptr_was_relative = plat_mouse_get_relative();
        nm_ptr_drop_wheel();
    }
    if (Zol_fe_original_input)
        return;
    zol_display_hide_cursor();
    mouse_set_relative(0);
    if (grd_curscreen)
        mouse_set_limits(0, 0, grd_curscreen->sc_w - 1, grd_curscreen->sc_h - 1);
    // Starts the movement test from where the pointer is now; otherwise the first nm_ptr_read
    // would report a move and drag the menu cursor to whatever lies under the pointer.
    mouse_get_pos(&Nm_ptr_x, &Nm_ptr_y);
}

// A surplus call does nothing, so the depth does not go below zero.
void nm_ptr_end(void)
{
    if (Nm_ptr_depth <= 0)
        return;
    if (--Nm_ptr_depth == 0)
        mouse_set_relative(Nm_ptr_was_relative);
}

int nm_pointer_held(void)
{
    return Nm_ptr_depth > 0;
}

void nm_ptr_read(nm_ptr_state *p)
{
    mouse_get_pos(&p->x, &p->y);
    p->moved = p->x != Nm_ptr_x || p->y != Nm_ptr_y;
    Nm_ptr_x = p->x;
    Nm_ptr_y = p->y;
    // The pressed fields come from press counts, so they mark a new click, while left_held is the
    // button's state at this moment. Slider dragging needs both.
    p->left_pressed = mouse_button_down_count(MOUSE_LEFT_BUTTON) > 0;
    p->right_pressed = mouse_button_down_count(MOUSE_RIGHT_BUTTON) > 0;
    p->left_held = mouse_get_btns() & 1;
    // Collected steps are spread over calls: three steps up give wheel = 1 on three successive
    // reads. A menu frame handles one key, so steps passed on together would be lost.
    Nm_ptr_wheel += plat_mouse_wheel();
    p->wheel = 0;
    if (Nm_ptr_wheel > 0) {
        p->wheel = 1;
        Nm_ptr_wheel--;
    } else if (Nm_ptr_wheel < 0) {
        p->wheel = -1;
        Nm_ptr_wheel++;
    }
}

// Frames shown by nm_show_frame since the start.
static int Nm_frames;

// Returns 0 when the menu should stop, either because the script hook or the platform pump says
// so. The menu redraws only changed lines, so the pointer must be taken off the screen bitmap
// again after each frame or it would leave a trail.
int nm_show_frame(void)
{
    Nm_frames++;
    int script = 1, pump = 1;
    canvas *screen = grd_curscreen ? &grd_curscreen->sc_canvas : nullptr;
    if (Nm_ptr_depth > 0 && !Zol_fe_original_input && screen) {
        bitmap *bm = &screen->cv_bitmap;
        int px, py;
        mouse_get_pos(&px, &py);
        int x0 = px - 15, y0 = py - 15;
        // Pixels outside the screen are skipped, with the identical test in the restoring loop
        // below, so unsaved entries are not written back.
        for (int y = 0; y < 31; y++)
            for (int x = 0; x < 31; x++)
                if (x0 + x >= 0 && x0 + x < bm->bm_w && y0 + y >= 0 && y0 + y < bm->bm_h)
                    Nm_ptr_under[y * 31 + x] = bm->bm_data[(y0 + y) * bm->bm_rowsize + x0 + x];
        zol_display_draw_pointer(screen, px, py);
        gr_present();
        // Runs before the pixels under the pointer are put back, so the bitmap still holds the
        // frame as shown.
        script = Ui_game.menu_script_frame();
        for (int y = 0; y < 31; y++)
            for (int x = 0; x < 31; x++)
                if (x0 + x >= 0 && x0 + x < bm->bm_w && y0 + y >= 0 && y0 + y < bm->bm_h)
                    bm->bm_data[(y0 + y) * bm->bm_rowsize + x0 + x] = Nm_ptr_under[y * 31 + x];
    } else {
        gr_present();
        script = Ui_game.menu_script_frame();
    }
    gr_sync_display();
    // Pumped even when the script has ended the menu, so the platform's events are handled in that
    // frame too.
    pump = plat_pump();
    return script && pump;
}

// ---- Text fields ----

int nm_char_allowed(const char *allowed, int c)
{
    if (c < 32 || c == '&' || c == 127)
        return 0;
    if (c >= 128) {
        if (!gr_latin1_drawn(c))
            return 0;
        if (!allowed)
            return 1;
        // With a list, the inverted question and exclamation marks are refused, and the other
        // characters from 128 up count as the letter 'a'. So the list "azAZ" admits an accented
        // letter through its a to z range, while "09" refuses it.
        if (c == 0xBF || c == 0xA1)
            return 0;
        c = 'a';
    } else if (!allowed) {
        return c <= 126;
    }
    for (const unsigned char *p = (const unsigned char *)allowed; p[0]; p += 2) {
        // A last character without a partner ends the list and allows nothing.
        if (!p[1])
            break;
        if (c >= p[0] && c <= p[1])
            return 1;
    }
    return 0;
}

// ---- One running menu ----

struct nm_scroll {
    // Nonzero when the items do not fit the box; otherwise top and the window rows below are not
    // used.
    int scrolls;
    // Index of the item at the top of the window; -1 before the first placement, which forces
    // nm_scroll_to_item to lay the items out.
    int top;
    // The window's rows inside the box. y_top is inside the window and y_bottom is the first row
    // past it.
    int y_top, y_bottom;
    int bw, bh;
    int32_t *base_y; // per item, then the widths: one block of 8 bytes per item
    // Points into the second half of the base_y block, so it is not freed on its own. It holds
    // each item's own width, while nm_item's w becomes the width shared by all items.
    int32_t *width;
    const char *name;
    // Layout figures for the log. The two line counts keep the worst frame, while cursor_outside
    // adds up over the frames.
    int lines_outside, cursor_outside, lines_wide;
    int cursor_item, cursor_y;
    // last_item is the last item the cursor can rest on, or -1; reached is set once the cursor has
    // been there.
    int last_item, reached;
};

struct nm_bg {
    canvas *box;
    // The screen as it was under the box. It stays null for a menu with its own picture file,
    // which leaves that picture on the screen when it closes.
    bitmap *saved;
    bitmap *background;
    int background_owned; // a bitmap of its own, not a view of the picture
};

struct nm_menu {
    nm_scroll sc;
    nm_bg bg;
    nm_item *items;
    int nitems;
    // The cursor's item, or -1 for none. When all items are plain text it is 0 although nothing is
    // highlighted, so code must check all_text before treating it as a cursor.
    int citem;
    int all_text;
    int x, y; // the box on the screen
};

static int nm_is_text(const nm_item *it)
{
    return it->type == NM_TYPE_TEXT;
}

// A plain input can be edited whenever the cursor is on it. For an input menu item, group serves
// as the "being edited" flag, unlike radio items, where group is the number of their set.
static int nm_editing(const nm_item *it)
{
    return it->type == NM_TYPE_INPUT || (it->type == NM_TYPE_INPUT_MENU && it->group);
}

// In a scrolling menu an item counts only when all of its rows are inside the window; a partly cut
// line is not drawn or clickable.
static int nm_visible(const nm_menu &m, const nm_item *it)
{
    return !m.sc.scrolls || (it->y >= m.sc.y_top && it->y + it->h <= m.sc.y_bottom);
}

// Copies a rectangle of the line background to the same place of the box.
static void nm_clear(const nm_menu &m, int x, int y, int w, int h)
{
    if (nm_clip(m.bg.background, &x, &y, &w, &h))
        gr_bm_ubitblt(w, h, x, y, x, y, m.bg.background, &grd_curcanv->cv_bitmap);
}

static int nm_text_w(const char *s)
{
    int w, h, aw;
    gr_get_string_size(s, &w, &h, &aw);
    return w;
}

static void nm_item_color(int highlighted)
{
    gr_set_fontcolor(highlighted ? gr_find_closest_color(63, 63, 40) : gr_find_closest_color(42, 42, 50), -1);
}

// ---- Glyphs of the marks ----

// 1 when the current font draws character c with some ink (a font that
// stops below the marks, or gives them a blank cell, lacks them).
static int nm_font_has(int c)
{
    const font *f = grd_curcanv->cv_font;
    if (!f)
        return 0;
    const uint8_t *g = gr_font_glyph(f, c);
    if (!g)
        return 0;
    // A proportional font keeps a width for each character, counted from its first one; the width
    // decides how many bytes a glyph row takes.
    int w = (f->ft_flags & FT_PROPORTIONAL) ? f->ft_widths[c - f->ft_minchar] : f->ft_w;
    int n = f->ft_h * gr_font_row_bytes(f, w);
    for (int i = 0; i < n; i++)
        if ((f->ft_flags & FT_COLOR) ? g[i] != 255 : g[i] != 0)
            return 1;
    return 0;
}

static int nm_is_mark(int c)
{
    return c >= 0x7F && c <= 0x86;
}

// Size of the drawn stand-in of a check box or radio mark in the current font.
static int nm_mark_size(void)
{
    // Three less than the font's height, held between 3 and 9, so a font 8 rows high gives 5 and
    // one of 14 rows gives 9. Without a font it is 5.
    const font *f = grd_curcanv->cv_font;
    int s = f ? f->ft_h - 3 : 5;
    return s < 3 ? 3 : s > 9 ? 9 : s;
}

// These widths must agree with what nm_mark_draw paints. Track and knob fill their whole 3 columns
// so that neighbours join into one line; boxes and diamonds get one empty column after them.
static int nm_mark_w(int c)
{
    int s = nm_mark_size();
    switch (c) {
    case 0x83:
    case 0x84: return 2;
    case 0x85:
    case 0x86: return 3;
    default: return s + 1;
    }
}

// The stand-in of mark c at x, y in the font colour: a square box (filled
// inside when on), a diamond (filled when on), the slider's ends, track
// and knob.
static void nm_mark_draw(int c, int x, int y)
{
    const font *f = grd_curcanv->cv_font;
    int s = nm_mark_size(), h = f ? f->ft_h : s + 3;
    int y0 = y + (h - s) / 2, mid = y0 + s / 2;
    gr_setcolor(grd_curcanv->cv_font_fg_color);
    switch (c) {
    case 0x81:
    case 0x82:
        gr_rect(x, y0, x + s - 1, y0);
        gr_rect(x, y0 + s - 1, x + s - 1, y0 + s - 1);
        gr_rect(x, y0, x, y0 + s - 1);
        gr_rect(x + s - 1, y0, x + s - 1, y0 + s - 1);
        // The filling leaves a gap inside the frame: for s = 9 it covers offsets 2 to 6. The
        // comparisons keep it at one pixel or more when s is small.
        if (c == 0x82)
            gr_rect(x + 2, y0 + 2, x + s - 3 > x + 2 ? x + s - 3 : x + 2, y0 + s - 3 > y0 + 2 ? y0 + s - 3 : y0 + 2);
        break;
    case 0x7F:
    case 0x80:
        for (int r = 0; r < s; r++) {
            // d is the row's distance from the middle row. For s = 5 it runs 2, 1, 0, 1, 2, which
            // gives rows 1, 3, 5, 3 and 1 pixels wide.
            int d = r < s / 2 ? s / 2 - r : r - s / 2;
            int l = x + d, rr = x + s - 1 - d;
            if (c == 0x80) {
                gr_rect(l, y0 + r, rr, y0 + r);
            } else {
                gr_rect(l, y0 + r, l, y0 + r);
                gr_rect(rr, y0 + r, rr, y0 + r);
            }
        }
        break;
    case 0x83: gr_rect(x, y0, x, y0 + s - 1); break;
    case 0x84: gr_rect(x + 1, y0, x + 1, y0 + s - 1); break;
    case 0x85: gr_rect(x, mid, x + 2, mid); break;
    default: gr_rect(x, y0, x + 2, y0 + s - 1); break;
    }
}

// 1 when every mark of s is in the current font.
static int nm_marks_in_font(const char *s)
{
    for (const unsigned char *p = (const unsigned char *)s; *p; p++)
        if (nm_is_mark(*p) && !nm_font_has(*p))
            return 0;
    return 1;
}

// Width of a text of marks: the font's, with the stand-ins of the marks it lacks.
static int nm_marks_w(const char *s)
{
    if (nm_marks_in_font(s))
        return nm_text_w(s);
    int w = 0;
    for (const unsigned char *p = (const unsigned char *)s; *p; p++) {
        char one[2] = {(char)*p, 0};
        w += nm_is_mark(*p) && !nm_font_has(*p) ? nm_mark_w(*p) : nm_text_w(one);
    }
    return w;
}

// Draws a text of marks at x, y: through the font when it has them all,
// else character by character with the stand-ins.
static void nm_marks_draw(int x, int y, const char *s)
{
    if (nm_marks_in_font(s)) {
        gr_string(x, y, s);
        return;
    }
    for (const unsigned char *p = (const unsigned char *)s; *p; p++) {
        char one[2] = {(char)*p, 0};
        if (nm_is_mark(*p) && !nm_font_has(*p)) {
            nm_mark_draw(*p, x, y);
            x += nm_mark_w(*p);
        } else {
            gr_string(x, y, one);
            x += nm_text_w(one);
        }
    }
}

// The text at x, y, or the parts around a tab: the second right-aligned to
// end at x + w.
static void nm_string(const nm_item *it, const char *s)
{
    const char *tab = std::strchr(s, '\t');
    if (!tab || it->w <= 0) {
        gr_string(it->x, it->y, s);
        return;
    }
    char left[256];
    size_t n = (size_t)(tab - s);
    // A left part longer than 255 characters is cut to the buffer; the right part is drawn from
    // the original text.
    if (n >= sizeof left)
        n = sizeof left - 1;
    std::memcpy(left, s, n);
    left[n] = 0;
    gr_string(it->x, it->y, left);
    gr_string(it->x + it->w - nm_text_w(tab + 1), it->y, tab + 1);
}

// The glyph or number left of the text, over a cleared column.
static void nm_left_column(const nm_menu &m, const nm_item *it, const char *s)
{
    int w = nm_marks_w(s);
    int col = it->right_offset ? it->right_offset : w;
    nm_clear(m, it->x - 3 - col, it->y, col, it->h);
    nm_marks_draw(it->x - 3 - w, it->y, s);
}

// The glyph string of a slider: left end, the track with the knob, right
// end; at most `room` characters (the track is cut to fit).
static int nm_slider_glyphs(char *out, int room, int range, int knob)
{
    int track = range + 1;
    if (track > room - 2)
        track = room - 2;
    if (track < 0)
        track = 0;
    int n = 0;
    out[n++] = GLYPH_SLIDER_LEFT;
    for (int i = 0; i < track; i++)
        out[n++] = i == knob ? GLYPH_SLIDER_KNOB : GLYPH_SLIDER_TRACK;
    out[n++] = GLYPH_SLIDER_RIGHT;
    out[n] = 0;
    return n;
}

static void nm_limit(nm_item *it)
{
    if (it->value < it->min_value)
        it->value = it->min_value;
    if (it->value > it->max_value)
        it->value = it->max_value;
}

// The shown tail of an input text and its width.
static const char *nm_input_tail(const nm_item *it, int *width)
{
    const char *s = it->text;
    int w = nm_text_w(s);
    while (*s && w > it->w - 10) {
        s++;
        w = nm_text_w(s);
    }
    *width = w;
    return s;
}

// Redraws one line of the box, which must be the current canvas. Numbers and sliders are brought
// into their limits here, which lets nm_number_key change a value without checking it.
static void draw_item(nm_menu &m, nm_item *it, int highlighted)
{
    gr_set_curfont(Gamefonts[highlighted ? 2 : 1]);
    if (it->type == NM_TYPE_TEXT)
        gr_set_curfont(Gamefonts[3]);
    nm_item_color(highlighted);
    // Clears the whole row, mark column included, since the highlighted font can have other widths
    // than the normal one and would leave remains.
    nm_clear(m, 5, it->y, m.bg.background->bm_w - 15, it->h);
    switch (it->type) {
    case NM_TYPE_CHECK:
        nm_string(it, it->text);
        {
            const char g[2] = {it->value ? GLYPH_CHECK_ON : GLYPH_CHECK_OFF, 0};
            nm_left_column(m, it, g);
        }
        break;
    case NM_TYPE_RADIO:
        nm_string(it, it->text);
        {
            const char g[2] = {it->value ? GLYPH_RADIO_ON : GLYPH_RADIO_OFF, 0};
            nm_left_column(m, it, g);
        }
        break;
    case NM_TYPE_NUMBER: {
        nm_limit(it);
        nm_string(it, it->text);
        char num[16];
        std::snprintf(num, sizeof num, "%d", it->value);
        nm_left_column(m, it, num);
        break;
    }
    case NM_TYPE_SLIDER: {
        nm_limit(it);
        // The label is cut so that label, tab and glyphs fit saved_text.
        char glyphs[NM_MAX_TEXT_LEN + 1];
        int g = nm_slider_glyphs(glyphs, NM_MAX_TEXT_LEN - 1, it->max_value - it->min_value, it->value - it->min_value);
        size_t label = std::strlen(it->text);
        // Two bytes are held back for the tab and the closing zero. The glyphs keep their full
        // length and the label gives way.
        size_t room = sizeof it->saved_text - 2 - (size_t)g;
        if (label > room)
            label = room;
        std::memcpy(it->saved_text, it->text, label);
        // nm_slider_follow finds the glyph strip by this tab, so saved_text must be rebuilt on
        // each draw in the form label, tab, glyphs.
        it->saved_text[label] = '\t';
        std::memcpy(it->saved_text + label + 1, glyphs, (size_t)g + 1);
        int gw = nm_marks_w(glyphs);
        int gx = it->x + it->w - gw;
        bitmap *cv = &grd_curcanv->cv_bitmap;
        // Gives the first and last pixel rows of the glyph strip the background's colours from row
        // it->y. The bytes are written directly, so each column and row is checked against the
        // bitmaps here.
        for (int x = gx; x < gx + gw; x++) {
            if (x < 0 || x >= cv->bm_w || x >= m.bg.background->bm_w || it->y < 0 || it->y >= cv->bm_h)
                continue;
            uint8_t c = m.bg.background->bm_data[it->y * m.bg.background->bm_rowsize + x];
            cv->bm_data[it->y * cv->bm_rowsize + x] = c;
            int yb = it->y + it->h - 1;
            if (yb >= 0 && yb < cv->bm_h)
                cv->bm_data[yb * cv->bm_rowsize + x] = c;
        }
        char shown[sizeof it->saved_text];
        std::memcpy(shown, it->saved_text, label);
        shown[label] = 0;
        gr_string(it->x, it->y, shown);
        nm_marks_draw(gx, it->y, glyphs);
        break;
    }
    case NM_TYPE_INPUT:
    case NM_TYPE_INPUT_MENU:
        // An input menu item that is not being edited looks like an ordinary menu line; the black
        // field and the "_" appear once its edit starts.
        if (!nm_editing(it)) {
            nm_string(it, it->text);
            break;
        }
        {
            int w;
            const char *tail = nm_input_tail(it, &w);
            gr_setcolor(gr_find_closest_color(0, 0, 0));
            gr_rect(it->x, it->y, it->x + (it->w ? it->w : w) - 1, it->y + it->h - 1);
            gr_string(it->x, it->y, tail);
            if (highlighted)
                gr_string(it->x + w, it->y, "_");
        }
        break;
    default: nm_string(it, it->text); break;
    }
}

// The half-second blink of the text cursor: on the game's clock, or in
// shown frames under a fixed frame rate (-fixedfps). Its colour lookups
// reorder the colour cache, whose replacements draw the game's random
// numbers: a scripted run blinks the same on a busy machine.
int nm_cursor_blink_on(void)
{
    fix t = timer_fixed_fps() ? timer_fixed_frames_time(Nm_frames) : timer_get_approx_seconds();
    // Time is in 1/65536 seconds, so this bit is set in the second half of each second: 0x18000
    // (1.5 s) is on, 0x10000 (1.0 s) is off.
    return (t & 0x8000) != 0;
}

// The blinking text cursor at the end of the shown text.
static void update_cursor(nm_item *it)
{
    gr_set_curfont(Gamefonts[2]);
    nm_item_color(1);
    int w;
    nm_input_tail(it, &w);
    int x = it->x + w;
    if (nm_cursor_blink_on()) {
        gr_string(x, it->y, "_");
    } else {
        font *f = grd_curcanv->cv_font;
        gr_setcolor(gr_find_closest_color(0, 0, 0));
        // In the off half one black character cell covers the "_", matching the black field
        // beneath the text.
        if (f)
            gr_rect(x, it->y, x + f->ft_w - 1, it->y + f->ft_h - 1);
    }
}

// Height from the top of item a to the bottom of item b. It uses the unscrolled rows, so it does
// not depend on the current top. With rows at 30, 39 and 48 and 8-row items, the span of 0 to 2 is
// 48 + 8 - 30 = 26.
static int nm_span(const nm_menu &m, int a, int b)
{
    return m.sc.base_y[b] + m.items[b].h - m.sc.base_y[a];
}

// Picks the top item so that cur is in the window, moving as little as it can, then places all
// items. A cur of -1 skips the cursor part and only keeps the list within its ends. The box must
// be the current canvas because the window is cleared.
static void nm_scroll_to_item(nm_menu &m, int cur)
{
    nm_scroll &sc = m.sc;
    int window = sc.y_bottom - sc.y_top;
    int t = sc.top < 0 ? 0 : sc.top;
    if (cur >= 0 && cur < m.nitems) {
        // j goes back over the text lines directly above cur, as far as they fit, so a heading
        // scrolls into view with its item. Without this, headings above the first choice could not
        // be reached with the keys.
        int j = cur;
        for (int i = cur - 1; i >= 0 && nm_is_text(&m.items[i]) && nm_span(m, i, cur) <= window; i--)
            j = i;
        if (j < t)
            t = j;
        // In the same way e takes in text lines below cur. If the stretch to e is still too tall,
        // the top moves down, but not past cur itself.
        int e = cur;
        while (e + 1 < m.nitems && nm_is_text(&m.items[e + 1]) && nm_span(m, j, e + 1) <= window)
            e++;
        while (t < cur && nm_span(m, t, e) > window)
            t++;
    }
    // Pulls the top back while everything from there to the last item fits, so the window does not
    // end in empty rows.
    while (t > 0 && nm_span(m, t - 1, m.nitems - 1) <= window)
        t--;
    // Nothing moved, so nothing is redrawn. On the first call top is -1 while t is at least 0, so
    // that call goes on to place the items.
    if (t == sc.top)
        return;
    sc.top = t;
    for (int i = 0; i < m.nitems; i++) {
        // Item t lands on the first item's unscrolled row. With rows at 30, 39 and 48 and t = 1,
        // item 1 goes to 30, item 2 to 39 and item 0 to 21, above the window.
        m.items[i].y = (int16_t)(sc.base_y[0] + sc.base_y[i] - sc.base_y[t]);
        m.items[i].redraw = 1;
    }
    // The width takes in the scroll arrows, so an arrow that no longer applies vanishes, and it
    // stops just before the six shadow columns at the right edge.
    nm_clear(m, 5, sc.y_top, sc.bw - 11, window);
}

// y0 is the tip; the rows are 1, 3, 5 and 7 pixels wide. With dir 1 they go down from the tip,
// giving an up arrow, with -1 up from it, giving a down arrow.
static void nm_arrow(int cx, int y0, int dir)
{
    for (int r = 0; r < 4; r++)
        gr_scanline(cx - r, cx + r, y0 + dir * r);
}

static int nm_last_visible(const nm_menu &m)
{
    const nm_item &last = m.items[m.nitems - 1];
    return last.y + last.h <= m.sc.y_bottom;
}

// Must run after the items each frame: clearing a line reaches into the columns of the arrows and
// would cut them.
static void nm_draw_arrows(const nm_menu &m)
{
    if (!m.sc.scrolls)
        return;
    gr_setcolor(gr_find_closest_color(62, 54, 20));
    if (m.sc.top > 0)
        nm_arrow(m.sc.bw - 11, m.sc.y_top, 1);
    if (!nm_last_visible(m))
        nm_arrow(m.sc.bw - 11, m.sc.y_bottom - 1, -1);
}

static void nm_count_layout(nm_menu &m)
{
    nm_scroll &sc = m.sc;
    int outside = 0, wide = 0;
    for (int i = 0; i < m.nitems; i++) {
        const nm_item *it = &m.items[i];
        if (!nm_visible(m, it))
            continue;
        if (it->y < 0 || it->y + it->h > sc.bh - 6)
            outside++;
        // Uses the item's own width from the layout, because it->w is the same for all items and
        // would count each line or none. Empty text lines used as spacing are left out.
        if (!(it->type == NM_TYPE_TEXT && !it->text[0]) && it->x + sc.width[i] > sc.bw - 15)
            wide++;
    }
    if (outside > sc.lines_outside)
        sc.lines_outside = outside;
    if (wide > sc.lines_wide)
        sc.lines_wide = wide;
    sc.cursor_item = m.all_text ? -1 : m.citem;
    if (m.citem >= 0 && !m.all_text) {
        const nm_item *it = &m.items[m.citem];
        sc.cursor_y = it->y;
        int out = sc.scrolls ? (it->y < sc.y_top || it->y + it->h > sc.y_bottom) : it->y + it->h > sc.bh - 6;
        sc.cursor_outside += out;
        if (m.citem == sc.last_item)
            sc.reached = 1;
    }
}

static void nm_report_layout(const nm_scroll &sc)
{
    // Quiet when the layout had no trouble, unless -fescript asks for the line each time.
    if (!sc.lines_outside && !sc.cursor_outside && !sc.lines_wide && !FindArg("-fescript"))
        return;
    zol_log("Menu: \"%s\": box %d x %d, %s, cursor item %d at y %d, last item %d %s; lines outside the box "
            "%d, cursor outside the box %d, lines too wide %d\n",
            sc.name ? sc.name : "", sc.bw, sc.bh, sc.scrolls ? "scrolls" : "fits", sc.cursor_item, sc.cursor_y,
            sc.last_item, sc.reached ? "reached" : "not reached", sc.lines_outside, sc.cursor_outside, sc.lines_wide);
}

// The cursor moves: an edit of the item left is cancelled; an input
// reached takes the first typed character as a new text.
static void nm_move_cursor(nm_menu &m, int to)
{
    if (to == m.citem)
        return;
    if (m.citem >= 0) {
        nm_item *old = &m.items[m.citem];
        if (old->type == NM_TYPE_INPUT_MENU && old->group) {
            // saved_text holds the text as it was when the menu was laid out, so an edit that was
            // not confirmed with Enter is undone here.
            str_copy(old->text, (size_t)old->text_len + 1, old->saved_text);
            old->group = 0;
            old->value = -1;
        }
        old->redraw = 1;
    }
    m.citem = to;
    if (to >= 0) {
        nm_item *it = &m.items[to];
        if (it->type == NM_TYPE_INPUT)
            it->value = -1;
        it->redraw = 1;
    }
}

// The next item that is not plain text, wrapping at both ends: with 3 items, going on from 2 gives
// (2 + 1 + 3) % 3 = 0. From -1 it starts at the first or last item by direction. After nitems
// tries it gives up and returns from.
static int nm_step(const nm_menu &m, int from, int dir)
{
    int i = from;
    for (int n = 0; n < m.nitems; n++) {
        if (i < 0)
            i = dir > 0 ? 0 : m.nitems - 1;
        else
            i = (i + dir + m.nitems) % m.nitems;
        if (!nm_is_text(&m.items[i]))
            return i;
    }
    return from;
}

// The letter jump: 1 when the key moved the cursor.
static int nm_letter_jump(nm_menu &m, int key)
{
    int ch = key_to_ascii(key);
    if (ch < 0 || ch == 255)
        return 0;
    ch = std::toupper(ch);
    // Starts after the cursor and comes to the cursor's own item last, so pressing a letter again
    // walks through the items that share it. Leading spaces are skipped and case is ignored.
    for (int n = 1; n <= m.nitems; n++) {
        int i = ((m.citem < 0 ? -1 : m.citem) + n) % m.nitems;
        if (i < 0)
            i += m.nitems;
        const nm_item *it = &m.items[i];
        if (it->type != NM_TYPE_MENU && it->type != NM_TYPE_CHECK && it->type != NM_TYPE_RADIO &&
            it->type != NM_TYPE_NUMBER && it->type != NM_TYPE_SLIDER)
            continue;
        const char *t = it->text;
        while (*t == ' ')
            t++;
        if (std::toupper((unsigned char)*t) == ch) {
            nm_move_cursor(m, i);
            return 1;
        }
    }
    return 0;
}

// Steps of 1 or 10, with no check of the limits here: 95 plus 10 with a maximum of 100 becomes 105
// and draw_item brings it to 100 when it redraws the line.
static void nm_number_key(nm_item *it, int key)
{
    switch (key) {
    case KEY_MINUS:
    case KEY_PADMINUS:
    case KEY_PAD4:
    case KEY_LEFT:
    case KEY_SHIFTED | KEY_MINUS: it->value -= 1; break;
    case KEY_EQUAL:
    case KEY_PAD6:
    case KEY_PADPLUS:
    case KEY_RIGHT:
    case KEY_SHIFTED | KEY_EQUAL: it->value += 1; break;
    case KEY_BACKSP:
    case KEY_PAD3:
    case KEY_PAGEDOWN: it->value -= 10; break;
    case KEY_SPACEBAR:
    case KEY_PAD9:
    case KEY_PAGEUP: it->value += 10; break;
    default: return;
    }
    it->redraw = 1;
}

// value is the write position, and -1 means untouched. With "ABC" untouched, Backspace starts from
// the end and leaves "AB", while typing X starts at 0 and leaves "X". Storing stops when value
// reaches text_len.
static void nm_edit(nm_item *it, int key)
{
    // Keypad 4 deletes only while text mode is off; in text mode it goes on to key_typed_char
    // below.
    if (key == KEY_LEFT || key == KEY_BACKSP || (key == KEY_PAD4 && !key_text_active())) {
        if (it->value == -1)
            it->value = (int)std::strlen(it->text);
        if (it->value > 0)
            it->value--;
        it->text[it->value] = 0;
        it->redraw = 1;
        return;
    }
    int c = key_typed_char(key);
    if (!c || it->value >= it->text_len)
        return;
    if (it->value == -1)
        it->value = 0;
    int store = nm_char_allowed(Newmenu_allowed_chars, c) ? c : 0;
    // A space that the list refuses is stored as an underscore when the list allows that.
    if (!store && c == ' ' && Newmenu_allowed_chars && nm_char_allowed(Newmenu_allowed_chars, '_'))
        store = '_';
    if (!store)
        return;
    it->text[it->value++] = (char)store;
    it->text[it->value] = 0;
    it->redraw = 1;
}

static void nm_start_edit(nm_item *it)
{
    it->group = 1;
    it->redraw = 1;
    const char *empty = Text_string[67];
    // A text that begins with Text_string[67], in any case, is treated as no entry: the edit
    // starts empty. Any other text keeps its content without its trailing spaces.
    if (empty && empty[0] && str_caseprefix(it->text, empty)) {
        it->text[0] = 0;
        it->value = -1;
        return;
    }
    size_t n = std::strlen(it->text);
    while (n > 0 && std::isspace((unsigned char)it->text[n - 1]))
        it->text[--n] = 0;
}

// The key rules; sets *done and *result when the menu ends.
static void nm_key(nm_menu &m, int key, int *done, int *result)
{
    nm_item *cur = m.citem >= 0 ? &m.items[m.citem] : nullptr;
    int editing = cur && nm_editing(cur);
    switch (key) {
    case KEY_ESC:
        // During an edit, Escape gives back the old text and stays in the menu; a second Escape
        // then closes it with -1.
        if (cur && cur->type == NM_TYPE_INPUT_MENU && cur->group) {
            str_copy(cur->text, (size_t)cur->text_len + 1, cur->saved_text);
            cur->group = 0;
            cur->value = -1;
            cur->redraw = 1;
        } else {
            *done = 1;
            *result = -1;
        }
        return;
    case KEY_TAB:
    case KEY_DOWN:
    case KEY_PAD2:
        if (!m.all_text)
            nm_move_cursor(m, nm_step(m, m.citem, 1));
        return;
    case KEY_SHIFTED | KEY_TAB:
    case KEY_UP:
    case KEY_PAD8:
        if (!m.all_text)
            nm_move_cursor(m, nm_step(m, m.citem, -1));
        return;
    case KEY_ENTER:
    case KEY_PADENTER:
        if (!cur) {
            *done = 1;
            *result = -1;
        } else if (cur->type == NM_TYPE_INPUT_MENU && !cur->group) {
            nm_start_edit(cur);
        } else {
            *done = 1;
            *result = m.citem;
        }
        return;
    case KEY_SPACEBAR:
        if (cur && cur->type == NM_TYPE_CHECK) {
            cur->value = !cur->value;
            cur->redraw = 1;
            return;
        }
        // Switches off the others of the same group before this one goes on, which keeps the
        // one-per-group rule that nm_radio_groups sets up at the start.
        if (cur && cur->type == NM_TYPE_RADIO) {
            for (int i = 0; i < m.nitems; i++) {
                nm_item *o = &m.items[i];
                if (o != cur && o->type == NM_TYPE_RADIO && o->group == cur->group && o->value) {
                    o->value = 0;
                    o->redraw = 1;
                }
            }
            cur->value = 1;
            cur->redraw = 1;
            return;
        }
        // On other items the space goes on below: an input takes it as a character, and a number
        // or slider goes up by 10.
        break;
    case KEY_PRINT_SCREEN: Ui_game.screenshot(0); break;
    }
    if (!cur)
        return;
    if (editing) {
        nm_edit(cur, key);
        return;
    }
    if (cur->type == NM_TYPE_INPUT_MENU)
        return;
    // Comes before the number keys, so a key that matches the start of an item's text moves the
    // cursor instead of changing the value.
    if (nm_letter_jump(m, key))
        return;
    if (cur->type == NM_TYPE_NUMBER || cur->type == NM_TYPE_SLIDER)
        nm_number_key(cur, key);
}

// The slider follows the pointer's x.
static void nm_slider_follow(nm_item *it, int mx)
{
    gr_set_curfont(Gamefonts[2]);
    // The tab is there once the slider has been drawn; before that saved_text holds the bare
    // glyphs from nm_layout.
    const char *tab = std::strchr(it->saved_text, '\t');
    int s = nm_marks_w(tab ? tab + 1 : it->saved_text);
    int range = it->max_value - it->min_value;
    if (range < 0 || s <= 0)
        return;
    // The strip has range + 3 glyphs: two ends and range + 1 places. For a range of 10 and a strip
    // of 65 pixels a glyph is 5 wide; a pointer 22 pixels in gives 22 / 5 - 1 = 3, so the value is
    // min_value + 3. Positions beyond the ends are held to 0 and range.
    int step = s / (range + 3);
    if (step < 1)
        step = 1;
    int v = (mx + s - it->x - it->w) / step - 1;
    if (v < 0)
        v = 0;
    if (v > range)
        v = range;
    if (it->value != it->min_value + v) {
        it->value = it->min_value + v;
        it->redraw = 1;
    }
}

// The pointer rules; may set the frame's key.
static void nm_pointer(nm_menu &m, int *key)
{
    nm_ptr_state p;
    nm_ptr_read(&p);
    // While an input menu item is being edited the pointer does nothing. The read above still
    // takes the presses and the wheel is dropped, so they do not act once the edit ends.
    if (m.citem >= 0 && m.items[m.citem].type == NM_TYPE_INPUT_MENU && m.items[m.citem].group) {
        p.left_pressed = p.right_pressed = p.moved = p.wheel = 0;
        nm_ptr_drop_wheel();
    }
    int mx = p.x - m.x, my = p.y - m.y;
    const nm_scroll &sc = m.sc;
    int under = -1;
    int target = -1;
    if (sc.scrolls) {
        // A zone 15 pixels wide around the arrows. A click moves the cursor to the nearest
        // choosable item outside the window on that side, and nm_scroll_to_item then brings it
        // into view.
        int in_x = sc.bw - 18 <= mx && mx <= sc.bw - 4;
        if (sc.top > 0 && in_x && sc.y_top - 3 <= my && my < sc.y_top + 7)
            for (int i = sc.top - 1; i >= 0 && target < 0; i--)
                if (!nm_is_text(&m.items[i]))
                    target = i;
        if (target < 0 && !nm_last_visible(m) && in_x && sc.y_bottom - 7 <= my && my < sc.y_bottom + 3)
            for (int i = 0; i < m.nitems && target < 0; i++)
                if (!nm_is_text(&m.items[i]) && m.items[i].y + m.items[i].h > sc.y_bottom)
                    target = i;
    }
    // Over an active arrow the item test is skipped, so a click there does not also choose the
    // line beneath it.
    if (target >= 0) {
        if (p.left_pressed && !*key && !m.all_text && target != m.citem)
            nm_move_cursor(m, target);
    } else {
        int hit = -1;
        if (4 < mx && mx < sc.bw - 5)
            for (int i = 0; i < m.nitems && hit < 0; i++) {
                const nm_item *it = &m.items[i];
                if (!nm_is_text(it) && nm_visible(m, it) && it->y <= my && my <= it->y + it->h)
                    hit = i;
            }
        int rule4 = 0;
        if (hit >= 0 && hit != m.citem) {
            // A pointer at rest does not take the cursor; otherwise it would pull the cursor back
            // each time the arrow keys moved it away.
            if (p.moved || p.left_pressed) {
                nm_move_cursor(m, hit);
                if (*key)
                    return;
                rule4 = 1;
            } else {
                if (*key)
                    return;
                under = hit;
            }
        } else if (hit >= 0) {
            rule4 = !*key;
        }
        if (rule4) {
            nm_item *it = &m.items[m.citem];
            // A click sets the slider at once; a held button does so while the pointer moves. No
            // key is made, so the value is not changed a second time by nm_number_key.
            if (it->type == NM_TYPE_SLIDER && (p.left_pressed || (p.left_held && p.moved))) {
                nm_slider_follow(it, mx);
                return;
            }
            if (p.left_pressed) {
                switch (it->type) {
                case NM_TYPE_MENU:
                case NM_TYPE_INPUT:
                case NM_TYPE_INPUT_MENU: *key = KEY_ENTER; break;
                case NM_TYPE_CHECK:
                case NM_TYPE_RADIO: *key = KEY_SPACEBAR; break;
                // The right half of the line raises the number and the left half lowers it: with x
                // = 40 and w = 100 the change is at 90.
                case NM_TYPE_NUMBER: *key = mx >= it->x + it->w / 2 ? KEY_RIGHT : KEY_LEFT; break;
                }
                return;
            }
            under = m.citem;
        }
    }
    if (*key)
        return;
    if (p.right_pressed) {
        *key = KEY_ESC;
        return;
    }
    if (!p.wheel)
        return;
    const nm_item *cur = m.citem >= 0 ? &m.items[m.citem] : nullptr;
    // Over the cursor's own number or slider the wheel changes the value; anywhere else it moves
    // the cursor.
    if (under >= 0 && under == m.citem && cur && (cur->type == NM_TYPE_NUMBER || cur->type == NM_TYPE_SLIDER))
        *key = p.wheel > 0 ? KEY_RIGHT : KEY_LEFT;
    else
        *key = p.wheel > 0 ? KEY_UP : KEY_DOWN;
}

// The layout; returns the box size in *bw, *bh and the column offset.
static void nm_layout(nm_menu &m, const char *title, const char *subtitle, int width, int height, int *bw, int *bh,
                      int *lead, int *right)
{
    // Rows are first counted from the title's top; nm_run adds the 15-pixel margin to x and y
    // later. This also resets each item's working fields: saved_text, right_offset, redraw, and
    // for inputs value and the edit flag.
    nm_item *items = m.items;
    int T = 0, H = 0, w, h, aw;
    if (title) {
        gr_set_curfont(Gamefonts[0]);
        gr_get_string_size(title, &w, &h, &aw);
        T = w;
        H = h;
    }
    if (subtitle) {
        gr_set_curfont(Gamefonts[3]);
        gr_get_string_size(subtitle, &w, &h, &aw);
        if (w > T)
            T = w;
        H += h;
    }
    int y = H + 8;
    gr_set_curfont(Gamefonts[1]);
    int wmax = 0, rmax = 0, ave_max = 0;
    for (int i = 0; i < m.nitems; i++) {
        nm_item *it = &items[i];
        it->redraw = 1;
        it->y = (int16_t)y;
        gr_get_string_size(it->text, &w, &h, &aw);
        it->saved_text[0] = 0;
        it->right_offset = 0;
        int W = w;
        switch (it->type) {
        case NM_TYPE_SLIDER: {
            nm_slider_glyphs(it->saved_text, NM_MAX_TEXT_LEN, it->max_value - it->min_value, -1);
            // ave_max is the largest average character width among the items before this one,
            // because it is updated after the switch; it serves as the gap between label and
            // strip.
            W += nm_marks_w(it->saved_text) + ave_max;
            break;
        }
        case NM_TYPE_CHECK: {
            int a = nm_marks_w("\x81"), b = nm_marks_w("\x82");
            it->right_offset = (int16_t)(a > b ? a : b);
            break;
        }
        case NM_TYPE_RADIO: {
            int a = nm_marks_w("\x7f"), b = nm_marks_w("\x80");
            it->right_offset = (int16_t)(a > b ? a : b);
            break;
        }
        case NM_TYPE_NUMBER: {
            char t[16];
            // Both limits are measured, since the smaller number can be the wider one: -10 needs
            // more room than 9.
            std::snprintf(t, sizeof t, "%d", it->max_value);
            int a = nm_text_w(t);
            std::snprintf(t, sizeof t, "%d", it->min_value);
            int b = nm_text_w(t);
            it->right_offset = (int16_t)(a > b ? a : b);
            break;
        }
        case NM_TYPE_INPUT:
        case NM_TYPE_INPUT_MENU: {
            ASSERT(std::strlen(it->text) < NM_MAX_TEXT_LEN, "strlen(item[i].text) < NM_MAX_TEXT_LEN", NM_SRC);
            // The copy that nm_move_cursor and Escape restore from when an edit is cancelled.
            str_copy(it->saved_text, sizeof it->saved_text, it->text);
            it->value = -1;
            font *f = grd_curcanv->cv_font;
            W = ((f ? f->ft_w : 0) + 1) * it->text_len;
            if (it->type == NM_TYPE_INPUT) {
                if (W > 200)
                    W = 200;
            } else {
                it->group = 0;
            }
            break;
        }
        }
        if (aw > ave_max)
            ave_max = aw;
        it->w = (int16_t)W;
        it->h = (int16_t)h;
        m.sc.width[i] = W;
        if (W > wmax)
            wmax = W;
        if (it->right_offset > rmax)
            rmax = it->right_offset;
        y += h + 1;
    }
    // A width or height of 0 or more replaces the measured one; -1 keeps it. The height counts
    // from the title's top, not from the first item.
    if (width >= 0)
        wmax = width;
    if (height >= 0)
        y = height;
    // All items get the widest width, so parts after a tab and slider strips end in the same
    // column.
    for (int i = 0; i < m.nitems; i++)
        items[i].w = (int16_t)wmax;
    int R = rmax > 0 ? rmax + 3 : 0;
    int CW = wmax + R, L = 0;
    // A title wider than the items widens the box and centres the item column under it. With T =
    // 200, wmax = 100 and R = 13, CW is 113, L becomes 43, and the box is 230 wide.
    if (T > CW) {
        L = (T - CW) / 2;
        CW = T;
    }
    int BW = CW + 30;
    if (BW > 320)
        BW = 320;
    int BH = y + 30;
    int max_h = Zol_hires && Function_mode == 2 ? 400 : 200;
    if (BH > max_h)
        BH = max_h;
    if (BH > grd_curscreen->sc_h)
        BH = grd_curscreen->sc_h;
    *bw = BW;
    *bh = BH;
    *lead = L;
    *right = R;
}

// The background of the box: the saved screen under it and the bitmap from
// which lines are cleared.
static void nm_open_box(nm_menu &m, const char *filename, int BW, int BH)
{
    canvas *screen = &grd_curscreen->sc_canvas;
    nm_bg &bg = m.bg;
    if (filename) {
        nm_draw_background1(filename);
        bg.box = gr_create_sub_canvas(screen, m.x, m.y, BW, BH);
        gr_set_current_canvas(bg.box);
        bg.background = gr_create_bitmap(BW, BH);
        ASSERT(bg.background != nullptr, "bg.background != NULL", NM_SRC);
        // Copied before any title or item is drawn, so lines can be cleared back to the bare
        // picture.
        gr_bm_ubitblt(BW, BH, 0, 0, 0, 0, &bg.box->cv_bitmap, bg.background);
        bg.background_owned = 1;
        return;
    }
    bg.box = gr_create_sub_canvas(screen, m.x, m.y, BW, BH);
    gr_set_current_canvas(bg.box);
    bg.saved = gr_create_bitmap(BW, BH);
    ASSERT(bg.saved != nullptr, "bg.saved != NULL", NM_SRC);
    // Must come before nm_draw_background, which paints over these pixels; nm_close_box puts them
    // back.
    gr_bm_ubitblt(BW, BH, 0, 0, m.x, m.y, &screen->cv_bitmap, bg.saved);
    gr_set_current_canvas(nullptr);
    nm_draw_background(m.x, m.y, m.x + BW - 1, m.y + BH - 1);
    // A view from 0, 0 fits because the background was drawn with the picture's corner on the
    // box's corner. The view shares the picture's pixels, so it must not be drawn on.
    if (Nm_background && Nm_background->bm_w >= BW && Nm_background->bm_h >= BH) {
        bg.background = gr_create_sub_bitmap(Nm_background, 0, 0, BW, BH);
        bg.background_owned = 0;
    } else {
        // No picture that covers the box: lines are cleared to the box as drawn.
        bg.background = gr_create_bitmap(BW, BH);
        gr_bm_ubitblt(BW, BH, 0, 0, m.x, m.y, &screen->cv_bitmap, bg.background);
        bg.background_owned = 1;
    }
    ASSERT(bg.background != nullptr, "bg.background != NULL", NM_SRC);
    gr_set_current_canvas(bg.box);
}

static void nm_close_box(nm_menu &m, const char *filename)
{
    nm_bg &bg = m.bg;
    if (filename) {
        gr_set_current_canvas(bg.box);
        gr_bitmap(0, 0, bg.background);
    } else {
        gr_set_current_canvas(nullptr);
        gr_bm_ubitblt(bg.saved->bm_w, bg.saved->bm_h, m.x, m.y, 0, 0, bg.saved, &grd_curcanv->cv_bitmap);
        gr_free_bitmap(bg.saved);
    }
    // A view must go through the sub-bitmap call: its pixels belong to Nm_background, which later
    // menus go on using.
    if (bg.background_owned)
        gr_free_bitmap(bg.background);
    else
        gr_free_sub_bitmap(bg.background);
    gr_free_sub_canvas(bg.box);
}

// Leaves exactly one item on in each group: the first that was on, or the group's first item when
// none was. Values 0, 1, 1 become 0, 1, 0. Handling the group again for its later members changes
// nothing.
static void nm_radio_groups(nm_item *items, int n)
{
    for (int i = 0; i < n; i++) {
        if (items[i].type != NM_TYPE_RADIO)
            continue;
        int first_on = -1;
        for (int j = 0; j < n; j++) {
            if (items[j].type != NM_TYPE_RADIO || items[j].group != items[i].group)
                continue;
            if (items[j].value && first_on < 0)
                first_on = j;
            items[j].value = 0;
        }
        items[first_on >= 0 ? first_on : i].value = 1;
    }
}

// The call record's line of a menu: its titles and item texts.
static void nm_trace(const char *name, const char *title, const char *subtitle, int nitems, const nm_item *items)
{
    if (!Call_trace)
        return;
    char text[512];
    int n = std::snprintf(text, sizeof text, "%s|%s", title ? title : "", subtitle ? subtitle : "");
    // snprintf returns the length it wanted, so n can pass the buffer's size; the loop test then
    // stops before a write beyond the end, and the record is cut short.
    for (int i = 0; i < nitems && n >= 0 && n < (int)sizeof text; i++)
        n += std::snprintf(text + n, sizeof text - (size_t)n, "|%s", items[i].text ? items[i].text : "");
    Call_trace(name, text);
}

// Runs a menu until it is closed. Returns the chosen item's index, -1 when it was cancelled or
// could not open, or a value below -1 that the callback put into the key. The results of checks,
// numbers and inputs are left in the caller's items.
static int nm_run(const char *title, const char *subtitle, int nitems, nm_item *items, nm_callback callback, int citem,
                  const char *filename, int width, int height)
{
    if (nitems < 1 || !grd_curscreen)
        return -1;
    nm_menu m;
    std::memset(&m, 0, sizeof m);
    m.items = items;
    m.nitems = nitems;
    // One allocation for two arrays of nitems 32-bit numbers: base_y first, width right after it.
    m.sc.base_y = (int32_t *)mem_malloc((uint32_t)(8 * nitems), "Unknown", NM_SRC, __LINE__, 0);
    ASSERT(m.sc.base_y != nullptr, "sc.base_y != NULL", NM_SRC);
    m.sc.width = m.sc.base_y + nitems;

    if (title)
        title = zol_tr(title);
    if (subtitle)
        subtitle = zol_tr(subtitle);
    // Input texts are left alone, because they are the caller's writable buffers and not messages.
    // For the others the item's text pointer is replaced and stays so after the menu.
    for (int i = 0; i < nitems; i++)
        if (items[i].type != NM_TYPE_INPUT && items[i].type != NM_TYPE_INPUT_MENU)
            items[i].text = const_cast<char *>(zol_tr(items[i].text ? items[i].text : ""));
    m.sc.name = title && title[0] ? title : subtitle;

    if (!Zol_hires)
        Ui_game.set_screen_mode(0);
    // In a multiplayer level, outside the end sequence, the game goes on behind the menu; the time
    // is stopped in all other cases and started again only if it was stopped here.
    int stopped = !((Game_mode & GM_MULTI) && Function_mode == 2 && !Endlevel_sequence);
    if (stopped)
        Ui_game.stop_time();
    if (!Zol_fe_original_input)
        zol_display_hide_cursor();
    canvas *save_canvas = grd_curcanv;
    font *save_font = grd_curcanv ? grd_curcanv->cv_font : nullptr;
    gr_set_current_canvas(nullptr);

    int BW, BH, L, R;
    nm_layout(m, title, subtitle, width, height, &BW, &BH, &L, &R);
    m.sc.bw = BW;
    m.sc.bh = BH;
    m.x = (grd_curscreen->sc_w - BW) / 2;
    m.y = (grd_curscreen->sc_h - BH) / 2;
    if (m.x < 0)
        m.x = 0;
    if (m.y < 0)
        m.y = 0;
    nm_open_box(m, filename, BW, BH);

    int line = 15;
    if (title) {
        gr_set_curfont(Gamefonts[0]);
        gr_set_fontcolor(gr_find_closest_color(62, 62, 62), -1);
        gr_string(GR_STRING_CENTER, 15, title);
        int w, h, aw;
        gr_get_string_size(title, &w, &h, &aw);
        line = 15 + h;
    }
    if (subtitle) {
        gr_set_curfont(Gamefonts[3]);
        gr_set_fontcolor(gr_find_closest_color(42, 42, 42), -1);
        gr_string(GR_STRING_CENTER, line, subtitle);
    }
    gr_set_curfont(Gamefonts[1]);
    for (int i = 0; i < nitems; i++) {
        items[i].y = (int16_t)(items[i].y + 15);
        // R leaves room left of the text for check marks and numbers, and L centres the column
        // under a wide title.
        items[i].x = (int16_t)(15 + L + R);
    }
    nm_radio_groups(items, nitems);
    // Taken after the margin is added and before any scrolling, so these rows stay the fixed
    // reference for nm_span and nm_scroll_to_item.
    for (int i = 0; i < nitems; i++)
        m.sc.base_y[i] = items[i].y;

    m.sc.last_item = -1;
    for (int i = 0; i < nitems; i++)
        if (!nm_is_text(&items[i]))
            m.sc.last_item = i;
    int old_repeat = keyd_repeat;
    keyd_repeat = 1;
    m.all_text = m.sc.last_item < 0;
    if (m.all_text) {
        m.citem = 0;
    } else if (citem < 0) {
        m.citem = -1;
    } else {
        if (citem >= nitems)
            citem = nitems - 1;
        // Goes on to the next choosable item, wrapping round. It ends because all_text is 0 here,
        // so at least one such item exists.
        while (nm_is_text(&items[citem]))
            citem = (citem + 1) % nitems;
        m.citem = citem;
    }
    const nm_item &last = items[nitems - 1];
    // Scrolling starts when the last line would come within 12 rows of the box's lower edge.
    if (last.y + last.h > BH - 12) {
        m.sc.scrolls = 1;
        m.sc.top = -1;
        m.sc.y_top = items[0].y;
        m.sc.y_bottom = BH - 12;
        nm_scroll_to_item(m, m.all_text ? -1 : m.citem);
    }
    // Drops input from before the menu, so the key or click that opened it does not also choose an
    // item.
    Game_flow.flush_inputs();
    nm_ptr_begin();

    int done = 0, result = -1;
    while (!done) {
        nm_item *cur = m.citem >= 0 ? &items[m.citem] : nullptr;
        // Set anew each frame, since a key can start or end an edit or move the cursor on or off
        // an input.
        key_text_mode(cur && nm_editing(cur));
        int key = key_inkey();
        if (Nm_ptr_depth > 0 && !Zol_fe_original_input)
            nm_pointer(m, &key);
        // Called after the pointer, so it sees keys made from clicks as well, and before nm_key,
        // so it can change the key or set it to 0 to swallow it.
        if (callback)
            callback(nitems, items, &key, m.citem);
        // The callback closes the menu this way. The frame is still drawn once more before the
        // loop ends.
        if (key < -1) {
            done = 1;
            result = key;
        }
        if (!done) {
            // A button press of the chosen control device ends the menu on the cursor's item, as
            // Enter does for ordinary items.
            if (Config_control_type >= 1 && Config_control_type <= 4) {
                for (int b = 0; b < 4; b++)
                    if (joy_get_button_down_cnt(b) > 0) {
                        done = 1;
                        result = m.citem;
                    }
            } else if (Config_control_type == 5 || Config_control_type == 6) {
                for (int b = 0; b < 3; b++)
                    if (mouse_button_down_count(b) > 0) {
                        done = 1;
                        result = m.citem;
                    }
            }
        }
        if (!done && key)
            nm_key(m, key, &done, &result);

        // The drawing helpers paint on the current canvas, so the box is made current again each
        // frame whatever the callback selected.
        gr_set_current_canvas(m.bg.box);
        if (m.sc.scrolls && !m.all_text)
            nm_scroll_to_item(m, m.citem);
        for (int i = 0; i < nitems; i++) {
            nm_item *it = &items[i];
            // A hidden item loses its redraw mark; nm_scroll_to_item marks all items again when
            // scrolling brings it into the window.
            if (!nm_visible(m, it)) {
                it->redraw = 0;
                continue;
            }
            int highlighted = i == m.citem && !m.all_text;
            if (it->redraw) {
                draw_item(m, it, highlighted);
                it->redraw = 0;
            } else if (highlighted && nm_editing(it)) {
                update_cursor(it);
            }
        }
        nm_draw_arrows(m);
        nm_count_layout(m);
        if (gr_palette_faded_out)
            gr_palette_fade_in(gr_palette, 32, 0);
        if (!nm_show_frame()) {
            // A stop from outside counts as a cancel, unless a choice was already made in this
            // same frame.
            if (!done)
                result = -1;
            break;
        }
    }

    keyd_repeat = (uint8_t)old_repeat;
    // The box is closed before the caller's canvas and font are put back, because closing it
    // selects canvases of its own.
    nm_close_box(m, filename);
    nm_report_layout(m.sc);
    mem_free(m.sc.base_y);
    gr_set_current_canvas(save_canvas);
    if (grd_curcanv)
        grd_curcanv->cv_font = save_font;
    key_text_mode(0);
    nm_ptr_end();
    Game_flow.flush_inputs();
    if (stopped)
        Ui_game.start_time();
    return result;
}

// The full form, with a picture file and a given box size. The trace is taken here, before nm_run
// replaces the texts with their translations.
int newmenu_do3(const char *title, const char *subtitle, int nitems, nm_item *items, nm_callback callback, int citem,
                const char *filename, int width, int height)
{
    nm_trace("newmenu_do3", title, subtitle, nitems, items);
    return nm_run(title, subtitle, nitems, items, callback, citem, filename, width, height);
}

// Starts on item 0, or the first choosable one after it, with a measured size and the standard
// background.
int newmenu_do(const char *title, const char *subtitle, int nitems, nm_item *items, nm_callback callback)
{
    nm_trace("newmenu_do", title, subtitle, nitems, items);
    return nm_run(title, subtitle, nitems, items, callback, 0, nullptr, -1, -1);
}

int newmenu_do1(const char *title, const char *subtitle, int nitems, nm_item *items, nm_callback callback, int citem)
{
    nm_trace("newmenu_do1", title, subtitle, nitems, items);
    return nm_run(title, subtitle, nitems, items, callback, citem, nullptr, -1, -1);
}

int newmenu_do2(const char *title, const char *subtitle, int nitems, nm_item *items, nm_callback callback, int citem,
                const char *filename)
{
    nm_trace("newmenu_do2", title, subtitle, nitems, items);
    return nm_run(title, subtitle, nitems, items, callback, citem, filename, -1, -1);
}

// The text takes the subtitle's place and font. Unlike the newmenu_do functions, this one writes
// no call trace.
int nm_menu_box(const char *title, const char *text, int nchoices, nm_item *items, nm_callback callback)
{
    return nm_run(title, text, nchoices, items, callback, 0, nullptr, -1, -1);
}
