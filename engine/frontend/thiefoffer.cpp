// The thief skill-points offer and its panel.
#include "engine/frontend/thiefoffer.h"

#include <cstdio>
#include <cstring>

#include "engine/2d/font.h"
#include "engine/2d/gr.h"
#include "engine/2d/palette.h"
#include "engine/base/args.h"
#include "engine/base/datafiles.h"
#include "engine/base/eventlog.h"
#include "engine/base/key.h"
#include "engine/base/language.h"
#include "engine/base/mouse.h"
#include "engine/base/text.h"
#include "engine/base/timer.h"
#include "engine/base/translate.h"
#include "engine/character/character.h"
#include "engine/character/charstats.h"
#include "engine/frontend/script.h"
#include "engine/game/game.h"
#include "engine/game/playsvc.h"
#include "engine/sound/digi.h"
#include "engine/sound/music.h"
#include "engine/ui/dispinput.h"
#include "engine/ui/febgnd.h"
#include "engine/ui/gamefont.h"
#include "engine/ui/hdui.h"
#include "engine/world/gamestate.h"
#include "platform/plat.h"
#include "platform/plat_input.h"

// Offers a character with unspent thief points a panel to share them among five skills.
// zol_thief_points_offer decides whether there is anything to spend, asks, loads the pictures and
// font and computes the geometry; run_panel then loops over keys and mouse until the panel closes.
// Everything in between changes a thief_panel working copy, and thief_panel_apply writes it to the
// character at the end. Drawing goes straight to grd_curcanv, where restore puts back the panel
// picture before changed text is drawn.
const char *const Thief_panel_names[THIEF_SKILLS] = {"Hide In Shadows", "Move Silently", "Open Locks",
                                                     "Find/Remove Traps", "Climb Walls"};
// The skill index in the character record for each panel row, as the two orders differ: row 2,
// Open Locks, is skill 4, and row 3 is skill 2.
const int Thief_panel_record[THIEF_SKILLS] = {0, 1, 4, 2, 3};

constexpr int SKILL_FULL = 94; // a value above it takes no point
constexpr int SOUND_REFUSE = 3000;
constexpr fix MESSAGE_TIME = 0x30000;

// ---- The working copy ----

void thief_panel_init(thief_panel *p)
{
    // The skills come from the base record but the points from Zol_char; thief_panel_apply writes
    // back along the same split.
    const zol_char *b = char_base();
    for (int r = 0; r < THIEF_SKILLS; r++)
        p->work[r] = p->base[r] = b->skill[Thief_panel_record[r]];
    p->points = Zol_char.thief_points;
    // One skill may gain at most half the points, rounded down but at least 1: 7 points give a
    // limit of 3, 1 point a limit of 1. It is fixed here and does not shrink as points are spent.
    p->limit = p->points / 2 < 1 ? 1 : p->points / 2;
    p->sel = 0;
}

static int can_take_point(const thief_panel *p, int r)
{
    // A skill at 94 may still go to 95; one at 95 or above takes nothing. The points left are not
    // looked at here, so callers test them.
    return p->work[r] <= SKILL_FULL && p->work[r] - p->base[r] < p->limit;
}

int thief_panel_give(thief_panel *p, int r)
{
    if (r < 0 || r >= THIEF_SKILLS || p->points < 1 || !can_take_point(p, r))
        return 0;
    p->work[r]++;
    p->points--;
    return 1;
}

int thief_panel_take(thief_panel *p, int r)
{
    // Takes back just what was given in this panel: a skill cannot drop below the value it had on
    // opening.
    if (r < 0 || r >= THIEF_SKILLS || p->work[r] <= p->base[r])
        return 0;
    p->work[r]--;
    p->points++;
    return 1;
}

// 1 when Escape may close the panel: no points left or no skill can take one.
static int thief_panel_may_leave(const thief_panel *p)
{
    // Points can be left over when the skills run out of room. With 10 points the limit is 5; if
    // four skills are at 95 and one at 50, that one takes 5 and the panel may close with 5
    // unspent.
    if (p->points < 1)
        return 1;
    for (int r = 0; r < THIEF_SKILLS; r++)
        if (can_take_point(p, r))
            return 0;
    return 1;
}

int thief_panel_key(thief_panel *p, int key)
{
    // Changes the working copy and draws nothing; the caller redraws on TP_CHANGED and shows the
    // message on TP_REFUSED.
    switch (key) {
    case KEY_ESC: return thief_panel_may_leave(p) ? TP_LEAVE : TP_REFUSED;
    case KEY_MINUS:
    case KEY_LEFT: return thief_panel_take(p, p->sel) ? TP_CHANGED : TP_NONE;
    case KEY_EQUAL:
    case KEY_RIGHT: return thief_panel_give(p, p->sel) ? TP_CHANGED : TP_NONE;
    // Adding THIEF_SKILLS - 1 steps up by one without a negative remainder: row 0 goes to row 4.
    case KEY_UP: p->sel = (p->sel + THIEF_SKILLS - 1) % THIEF_SKILLS; return TP_CHANGED;
    case KEY_DOWN: p->sel = (p->sel + 1) % THIEF_SKILLS; return TP_CHANGED;
    default: return TP_NONE;
    }
}

void thief_panel_apply(const thief_panel *p)
{
    zol_char *b = char_base();
    for (int r = 0; r < THIEF_SKILLS; r++) {
        int k = Thief_panel_record[r];
        // Zol_char gets the gain added, so whatever it holds on top of the base value stays: base
        // 40 raised to 43 turns a current 55 into 58. The base record gets the new value itself.
        Zol_char.skill[k] += p->work[r] - p->base[r];
        b->skill[k] = p->work[r];
    }
    Zol_char.thief_points = p->points;
    zol_char_log("thief points: hide %d, move %d, open locks %d, traps %d, climb %d; %d points left", p->work[0],
                 p->work[1], p->work[2], p->work[3], p->work[4], p->points);
    zollog_event("Thief points: spent, hide %d, move %d, open locks %d, traps %d, climb %d, %d points left", p->work[0],
                 p->work[1], p->work[2], p->work[3], p->work[4], p->points);
}

// ---- The panel on the screen ----

struct panel_layout {
    // left, top, right and bottom are margins cut from the picture to get the content box. widen
    // is the most that layout may add to each side, button the side of a square button, button_row
    // its y on the button sheet.
    int picture, left, top, right, bottom, widen, button, button_row;
};
// Entry 0 is for low and entry 1 for high resolution.
static const panel_layout Layouts[2] = {{152, 47, 43, 44, 33, 10, 26, 41}, {151, 100, 130, 100, 100, 22, 37, 1}};

// The pictures and the font stay loaded between offers, one panel picture per resolution.
static bitmap *Panel_bm[2];
static bitmap *Buttons_bm;
static font *Hires_font;
// Set at the first attempt, so a missing font file is not searched for at each offer.
static int Hires_font_tried;

static int colour(int r, int g, int b)
{
    return gr_find_closest_color(r, g, b);
}

static int text_width(const char *s)
{
    int w, h, aw;
    gr_get_string_size(s, &w, &h, &aw);
    return w;
}

static int layout(const panel_layout &L, int hires, const bitmap *pic, const font *f, thief_panel_geometry *g)
{
    // Measures text with the current font, so f must be set as the current font before the call.
    canvas *cv = grd_curcanv;
    g->px = (cv->cv_bitmap.bm_w - pic->bm_w) / 2;
    g->py = (cv->cv_bitmap.bm_h - pic->bm_h) / 2;
    g->x = g->px + L.left;
    g->y = g->py + L.top;
    g->w = pic->bm_w - L.left - L.right;
    g->h = pic->bm_h - L.top - L.bottom;
    g->msg_y = g->y + g->h + (hires ? 5 : 0);
    // Refuses a picture too small for the margins or for the message line under the content box.
    if (g->w <= 0 || g->h <= 0 || g->msg_y + f->ft_h > g->py + pic->bm_h)
        return 0;
    g->value_w = text_width("555%");
    if (Zol_language == 1) {
        int widest = 0;
        for (const char *n : Thief_panel_names) {
            int w = text_width(zol_tr(n));
            widest = w > widest ? w : widest;
        }
        int m = widest + g->value_w - g->w;
        // m + 11 is how far the widest translated name overruns its column. Half of it, rounded
        // up, goes on each side: m = -4 is an overrun of 7, so each side grows by 4, unless
        // L.widen is less.
        if (m + 11 > 0) {
            int grow = (m + 12) / 2 < L.widen ? (m + 12) / 2 : L.widen;
            g->x -= grow;
            g->w += 2 * grow;
        }
    }
    g->row_h = f->ft_h + 6;
    g->row_step = f->ft_h + 11;
    g->name_x = g->x + 3 + g->value_w + 8;
    // The 11 is the 3 before the value plus the 8 between value and name.
    g->name_w = g->w - g->value_w - 11;
    g->points_w = text_width("999");
    // Centres the group minus, number, plus, with 16 pixels on either side of the number; that
    // makes the 32.
    g->minus_x = g->x + (g->w - g->points_w - 2 * L.button - 32) / 2;
    g->points_x = g->minus_x + L.button + 16;
    g->plus_x = g->points_x + g->points_w + 16;
    // Buttons and number share a strip as high as the taller of them at the bottom of the box,
    // each centred in it. A button of 26 beside a font of 12 puts the number 7 pixels below the
    // button's top.
    int m = L.button > f->ft_h ? L.button : f->ft_h;
    int bottom = g->y + g->h;
    g->button_y = bottom - m + (m - L.button) / 2;
    g->points_y = bottom - m + (m - f->ft_h) / 2;
    return 1;
}

int thief_panel_layout(int hires, const bitmap *pic, font *f, thief_panel_geometry *g)
{
    if (!grd_curcanv || !pic || !f)
        return 0;
    gr_set_curfont(f);
    return layout(Layouts[hires ? 1 : 0], hires ? 1 : 0, pic, f, g);
}

void thief_panel_mouse_box(const thief_panel_geometry *g, int *x1, int *y1, int *x2, int *y2)
{
    *x1 = g->x + 15;
    *y1 = g->y + 15;
    *x2 = g->x + g->w + 15;
    *y2 = g->y + g->h + 15;
}

// Puts the panel's own pixels back over a box.
static void restore(const bitmap *pic, const thief_panel_geometry &g, int x, int y, int w, int h)
{
    bitmap *dest = &grd_curcanv->cv_bitmap;
    for (int j = 0; j < h; j++)
        for (int i = 0; i < w; i++) {
            int sx = x + i - g.px, sy = y + j - g.py;
            int dx = x + i, dy = y + j;
            // Clips against both the picture and the canvas, so callers may pass boxes that reach
            // past either.
            if (sx < 0 || sy < 0 || sx >= pic->bm_w || sy >= pic->bm_h || dx < 0 || dy < 0 || dx >= dest->bm_w ||
                dy >= dest->bm_h)
                continue;
            uint8_t c = pic->bm_data[sy * pic->bm_rowsize + sx];
            // Colour 255 is the picture's transparent one; the canvas keeps its pixel there.
            if (c != 255)
                dest->bm_data[dy * dest->bm_rowsize + dx] = c;
        }
}

static void text_in(const char *s, int x, int y, int w, int h, int fg)
{
    int tw, th, aw;
    gr_get_string_size(s, &tw, &th, &aw);
    // Text wider than the box starts at its left edge instead of being centred, and runs out on
    // the right.
    int tx = tw <= w ? x + (w - tw) / 2 : x;
    gr_set_fontcolor(fg, -1);
    gr_string(tx, y + (h - th) / 2, s);
}

// The outline of a box, inclusive.
static void outline(int x1, int y1, int x2, int y2)
{
    gr_scanline(x1, x2, y1);
    gr_scanline(x1, x2, y2);
    for (int y = y1; y <= y2; y++) {
        gr_pixel(x1, y);
        gr_pixel(x2, y);
    }
}

static void draw_row(const thief_panel &p, const bitmap *pic, const thief_panel_geometry &g, int r)
{
    int y = g.y + r * g.row_step;
    // One pixel larger than the row on each side, to take off the old selection outline too. Rows
    // lie 5 pixels apart (row_step less row_h), so the neighbours are not touched.
    restore(pic, g, g.x - 1, y - 1, g.w + 2, g.row_h + 2);
    char v[16];
    std::snprintf(v, sizeof v, "%d%%", p.work[r]);
    int box_y = y + 3, box_h = g.row_h - 6;
    // Yellow while the value is unchanged, red once points have been added.
    text_in(v, g.x + 3, box_y, g.value_w, box_h, p.work[r] == p.base[r] ? colour(63, 63, 0) : colour(63, 0, 0));
    text_in(zol_tr(Thief_panel_names[r]), g.name_x, box_y, g.name_w, box_h, colour(63, 63, 63));
    if (r == p.sel) {
        gr_setcolor(colour(0, 0, 63));
        outline(g.x + 1, y + 1, g.x + g.w - 1, y + g.row_h - 1);
        gr_setcolor(colour(63, 0, 63));
        // Drawn one pixel up and left of the first outline and after it, so this colour wins where
        // the two cross.
        outline(g.x, y, g.x + g.w - 2, y + g.row_h - 2);
    }
}

static void draw_points(const thief_panel &p, const bitmap *pic, const thief_panel_geometry &g, const font *f)
{
    restore(pic, g, g.points_x, g.points_y, g.points_w, f->ft_h);
    char v[16];
    std::snprintf(v, sizeof v, "%d", p.points);
    text_in(v, g.points_x, g.points_y, g.points_w, f->ft_h, colour(63, 0, 0));
}

static void draw_button(const panel_layout &L, const thief_panel_geometry &g, int plus, int pressed)
{
    // Left edge of the image on the button sheet: minus at 1 and plus at 41, their pressed forms
    // 80 further on.
    int sx = plus ? (pressed ? 121 : 41) : (pressed ? 81 : 1);
    gr_bm_ubitblt(L.button, L.button, plus ? g.plus_x : g.minus_x, g.button_y, sx, L.button_row, Buttons_bm,
                  &grd_curcanv->cv_bitmap);
}

static int inside(int mx, int my, int x, int y, int w, int h)
{
    return mx >= x && my >= y && mx < x + w && my < y + h;
}

static int unattended(void)
{
    return FindArg("-soak") || FindArg("-frames");
}

// Presents the frame with the pointer over a saved patch; 0 when the
// window closed or the scripted input ended.
static int panel_frame(void)
{
    // The 31 by 31 pixels around the pointer, 15 on each side of its position. Parts outside the
    // canvas are skipped both when saving and when putting back.
    static uint8_t under[31 * 31];
    bitmap *bm = &grd_curcanv->cv_bitmap;
    int mx, my;
    mouse_get_pos(&mx, &my);
    int x0 = mx - 15, y0 = my - 15;
    for (int y = 0; y < 31; y++)
        for (int x = 0; x < 31; x++)
            if (x0 + x >= 0 && x0 + x < bm->bm_w && y0 + y >= 0 && y0 + y < bm->bm_h)
                under[y * 31 + x] = bm->bm_data[(y0 + y) * bm->bm_rowsize + x0 + x];
    zolmusic_frame();
    zol_display_draw_pointer(grd_curcanv, mx, my);
    gr_present();
    int script = zolfe_menu_script_frame();
    // The pointer is taken off again after presenting. The loop redraws only what changes, so a
    // pointer left on the canvas would leave a trail.
    for (int y = 0; y < 31; y++)
        for (int x = 0; x < 31; x++)
            if (x0 + x >= 0 && x0 + x < bm->bm_w && y0 + y >= 0 && y0 + y < bm->bm_h)
                bm->bm_data[(y0 + y) * bm->bm_rowsize + x0 + x] = under[y * 31 + x];
    return plat_pump() && script;
}

static void run_panel(thief_panel &p, const panel_layout &L, bitmap *pic, font *f, thief_panel_geometry &g)
{
    zol_char_log("thief points: the screen with %d points, at most %d for one skill", p.points, p.limit);
    // Paired with the start_time in zol_thief_points_offer, after the points are applied; a new
    // way out of this function must still reach it.
    stop_time();
    gr_set_curfont(f);
    gr_bm_ubitbltm(pic->bm_w, pic->bm_h, g.px, g.py, 0, 0, pic, &grd_curcanv->cv_bitmap);
    zol_hdui_blit_key(pic, 0, 0, pic->bm_w, pic->bm_h, grd_curcanv, g.px, g.py, pic->bm_w, pic->bm_h, 255);
    for (int r = 0; r < THIEF_SKILLS; r++)
        draw_row(p, pic, g, r);
    draw_button(L, g, 0, 0);
    draw_button(L, g, 1, 0);
    draw_points(p, pic, g, f);
    // The pointer needs absolute positions here; the earlier mode is put back after the loop.
    int relative = plat_mouse_get_relative();
    mouse_set_relative(0);
    int lx1, ly1, lx2, ly2;
    thief_panel_mouse_box(&g, &lx1, &ly1, &lx2, &ly2);
    mouse_set_limits(lx1, ly1, lx2, ly2);
    key_flush();
    mouse_flush();
    // When the message line is to be wiped; 0 means no message is showing.
    fix message_until = 0;
    // Stays set from the click until the mouse button is let go, so the button is drawn in its
    // held state each frame and once more released.
    int pressed = -1; // 0 minus, 1 plus
    while (1) {
        fix now = timer_get_fixed_seconds();
        if (message_until && now >= message_until) {
            restore(pic, g, g.x, g.msg_y, g.w, f->ft_h);
            message_until = 0;
        }
        int key = key_inkey();
        int down = mouse_button_down_count(0);
        int held = mouse_button_state(0);
        int mx, my;
        mouse_get_pos(&mx, &my);
        int result = TP_NONE;
        if (key == 0x29 || key == 0xB7)
            save_screen_shot(0);
        else if (key)
            result = thief_panel_key(&p, key);
        if (result == TP_LEAVE)
            break;
        if (result == TP_REFUSED) {
            restore(pic, g, g.x, g.msg_y, g.w, f->ft_h);
            text_in(zol_tr("You must spend all points"), g.x, g.msg_y, g.w, f->ft_h, colour(63, 0, 0));
            message_until = now + MESSAGE_TIME;
            digi_play_sample(SOUND_REFUSE, 0x8000);
        }
        if (down) {
            if (inside(mx, my, g.plus_x, g.button_y, L.button, L.button)) {
                pressed = 1;
                // A click that changes nothing keeps the key's result, so a change made by a key
                // in the same frame is still redrawn.
                result = thief_panel_give(&p, p.sel) ? TP_CHANGED : result;
            } else if (inside(mx, my, g.minus_x, g.button_y, L.button, L.button)) {
                pressed = 0;
                result = thief_panel_take(&p, p.sel) ? TP_CHANGED : result;
            } else if (inside(mx, my, g.x, g.y, g.w, g.h)) {
                int r = (my - g.y) / g.row_step;
                // The division also counts the gap below a row. With a font 10 high, step 21 and
                // row height 16, a click at 37 falls on row 1 with 16 left over, which is in the
                // gap and is ignored.
                if (r >= 0 && r < THIEF_SKILLS && my - g.y - r * g.row_step < g.row_h && r != p.sel) {
                    int old = p.sel;
                    p.sel = r;
                    draw_row(p, pic, g, old);
                    result = TP_CHANGED;
                }
            }
        }
        if (pressed >= 0) {
            draw_button(L, g, pressed, held);
            if (!held)
                pressed = -1;
        }
        if (result == TP_CHANGED) {
            for (int r = 0; r < THIEF_SKILLS; r++)
                draw_row(p, pic, g, r);
            draw_points(p, pic, g, f);
        }
        if (!panel_frame())
            break;
    }
    // Gives the pointer the whole canvas again, whichever way the loop ended.
    mouse_set_limits(0, 0, grd_curcanv->cv_bitmap.bm_w - 1, grd_curcanv->cv_bitmap.bm_h - 1);
    mouse_set_relative(relative);
}

int zol_thief_points_offer(void)
{
    thief_panel p;
    thief_panel_init(&p);
    int full = 1;
    // Stays 1 only if every skill is above SKILL_FULL; then no point could be placed and the
    // question is not asked.
    for (int b : p.base)
        full &= b > SKILL_FULL;
    if (p.points < 1 || full)
        return 0;
    if (zol_char_choice("You have some thief skill\npoints available.\nSpend them Now?", 2, engine_text(32),
                        engine_text(33)) != 0)
        return 0;
    // Filled again after the question, so the panel starts from the record as it stands now.
    thief_panel_init(&p);
    if (!grd_curcanv || p.points < 1)
        return 0;
    int all_full = 1;
    for (int w : p.work)
        all_full &= w >= 95;
    if (all_full)
        return 0;
    int hi = Zol_hires ? 1 : 0;
    const panel_layout &L = Layouts[hi];
    // A picture that failed to load stays null and is tried again at the next offer.
    if (!Panel_bm[hi])
        Panel_bm[hi] = zol_febgnd_load(L.picture, nullptr);
    if (!Buttons_bm)
        Buttons_bm = zol_febgnd_load(190, nullptr);
    font *f = nullptr;
    if (hi) {
        if (!Hires_font_tried) {
            Hires_font_tried = 1;
            char path[512];
            if (zol_find_file("FNTEMFM_.FNT", path, sizeof path))
                Hires_font = gr_init_font(path);
        }
        f = Hires_font;
    }
    // Serves low resolution, and high resolution when its own font could not be loaded.
    if (!f)
        f = Gamefonts[4];
    if (!Panel_bm[hi] || !Buttons_bm || !f)
        return 0;
    thief_panel_geometry g;
    gr_set_curfont(f);
    if (!layout(L, hi, Panel_bm[hi], f, &g))
        return 0;
    // With nobody to press a key the panel loop might not end; the points stay unspent for a later
    // offer.
    if (unattended()) {
        zol_char_log("thief points: %d points, the screen is not shown in a run with no one to answer", p.points);
        return 0;
    }
    run_panel(p, L, Panel_bm[hi], f, g);
    // Runs also when the loop ended because the window closed, so points given up to then are
    // kept.
    thief_panel_apply(&p);
    key_flush();
    start_time();
    // 1 means the panel was shown, even if no point was moved; each earlier return gives 0 with
    // the game time not stopped here.
    return 1;
}
