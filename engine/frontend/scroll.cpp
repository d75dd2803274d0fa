// The scroll and book view.
#include "engine/frontend/scroll.h"

#include <cstdlib>
#include <cstring>

#include "engine/2d/font.h"
#include "engine/2d/gr.h"
#include "engine/2d/palette.h"
#include "engine/base/key.h"
#include "engine/base/timer.h"
#include "engine/character/character.h"
#include "engine/frontend/feframe.h"
#include "engine/frontend/femedia.h"
#include "engine/game/game.h"
#include "engine/game/playsvc.h"
#include "engine/ui/febgnd.h"
#include "engine/ui/gamefont.h"
#include "engine/ui/hdui.h"
#include "engine/world/gamestate.h"
#include "engine/world/plotflags.h"

// Shows a text on a scroll picture that unrolls in 16 steps. zol_scroll_show loads the pictures,
// lays the text out on a copy of the clean picture and stops the clock; after that
// zol_scroll_frame advances the steps by time or key, and zol_scroll_draw paints the step in
// Shown. Once the scroll is fully open, the next key closes it through zol_scroll_reset, which
// frees the copy and restarts the clock if it was stopped here. The loaded pictures stay cached
// for each resolution.
constexpr int STEPS = 16;

// Indexed by the number of a ~C mark, 0 to 12; entry 0 also serves as the shadow behind the words.
static const uint8_t Color_rgb[13][3] = {{0, 0, 0},    {63, 63, 63}, {63, 0, 0},  {0, 63, 0},   {0, 0, 63},
                                         {32, 32, 32}, {63, 32, 0},  {63, 63, 0}, {63, 32, 16}, {63, 0, 63},
                                         {63, 50, 50}, {15, 31, 15}, {47, 0, 16}};
// One row for each resolution, low first, indexed by the number of a ~P mark.
static const int Pic_art[2][4] = {{133, 131, 132, 191}, {104, 89, 90, 192}};

static int Open; // 0 closed, 1 opening, 2 open
static int Hi;
static canvas *Pic;
static bitmap *Clean[2], *Icons[2], *Pictures[2][4];
static int Loaded[2];
// Step is the next step to show and Shown the one being drawn, -1 until the first frame has run.
static int Step_x[STEPS], Step, Shown = -1;
static fix Next_time;
static int Time_stopped;
static int Cleanup_registered;

// ---- The box and the pictures ----

void zol_scroll_box(int hires, int *picture, int *x, int *y, int *w, int *h)
{
    if (hires) {
        *picture = 151, *x = 85, *y = 80, *w = 302, *h = 264;
    } else {
        *picture = 152, *x = 43, *y = 39, *w = 151, *h = 133;
    }
}

void zol_scroll_steps(int w, int steps[16])
{
    // A width of 302 gives 302, 283, ... 37. The formula would end at 302 / 16 = 18 and leave part
    // of the picture folded, so the last step is set to 0.
    for (int k = 0; k < STEPS - 1; k++)
        steps[k] = w * (STEPS - k) / STEPS;
    steps[STEPS - 1] = 0;
}

void zol_scroll_free_pictures(void)
{
    for (int r = 0; r < 2; r++) {
        // The addresses of the pointers are gathered so that each can be set to null after its
        // free; a second call, also the one at exit, then finds nothing to free.
        bitmap **all[6] = {&Clean[r], &Icons[r], &Pictures[r][0], &Pictures[r][1], &Pictures[r][2], &Pictures[r][3]};
        for (bitmap **b : all) {
            if (*b)
                gr_free_bitmap(*b);
            *b = nullptr;
        }
        Loaded[r] = 0;
    }
    if (Pic)
        gr_free_canvas(Pic);
    Pic = nullptr;
}

static void load_pictures(int r)
{
    if (Loaded[r])
        return;
    // Set before loading, so a picture that did not load is not tried again until
    // zol_scroll_free_pictures has run.
    Loaded[r] = 1;
    int pic, x, y, w, h;
    zol_scroll_box(r, &pic, &x, &y, &w, &h);
    Clean[r] = zol_febgnd_load(pic, nullptr);
    Icons[r] = zol_febgnd_load(r ? 24 : 23, nullptr);
    for (int i = 0; i < 4; i++)
        Pictures[r][i] = zol_febgnd_load(Pic_art[r][i], nullptr);
}

// ---- The text and its marks ----

// The number after a mark and one further character ("~I:3"); -1 none.
static int mark_number(const char *word, int skip)
{
    // A mark cut short, such as "~I", gives -1 here instead of being read past its end.
    if ((int)std::strlen(word) <= skip)
        return -1;
    const char *p = word + skip;
    if (*p < '0' || *p > '9')
        return -1;
    int v = 0;
    for (; *p >= '0' && *p <= '9'; p++)
        v = v > 100000 ? 100001 : v * 10 + (*p - '0'); // held above every valid number
    return v;
}

static int word_width(const char *s)
{
    int w, h, aw;
    gr_get_string_size(s, &w, &h, &aw);
    return w;
}

int zol_scroll_set_text(const char *text, font *f, int bx, int by, int w, int h, bitmap *icons, int cell,
                        bitmap *const pictures[4], const int colours[13])
{
    if (!text || !f || !grd_curcanv)
        return 0;
    gr_set_curfont(f);
    int lh = f->ft_h + 1, x = 0, y = 0, colour = 1, space = word_width(" ");
    bitmap *dest = &grd_curcanv->cv_bitmap;
    char word[512];
    const char *p = text;
    // Starts a line at the left edge and tells whether its top still lies in the box; on false the
    // layout ends.
    auto new_line = [&] {
        x = 0;
        y += lh;
        return y < h;
    };
    // The top of a block below the current line.
    auto block_top = [&] { return (x > 0 ? y + lh : y) + 4; };
    while (*p && y < h) {
        while (*p == ' ' || *p == '\t' || *p == '\r' || *p == '\n')
            p++;
        int n = 0;
        while (p[n] && p[n] != ' ' && p[n] != '\t' && p[n] != '\r' && p[n] != '\n')
            n++;
        if (!n)
            break;
        // An overlong word is cut to 511 characters, but p moves past the whole of it, so the
        // remainder does not appear as a second word.
        int len = n < (int)sizeof word - 1 ? n : (int)sizeof word - 1;
        std::memcpy(word, p, (size_t)len);
        word[len] = 0;
        p += n;
        if (word[0] == '~') {
            char m = word[1];
            if (m == 'C' || m == 'c') {
                int c = mark_number(word, 2);
                colour = c >= 0 && c <= 12 ? c : 1;
            } else if (m == 'N' || m == 'n') {
                if (!new_line())
                    break;
            } else if (m == 'I' || m == 'i') {
                int g = mark_number(word, 3);
                if (g < 0 || g > 256)
                    continue;
                int top = block_top();
                if (icons && cell > 0) {
                    // The sheet has eight cells to a row: icon 11 with cells of 32 is at x = 3 *
                    // 32 = 96 and y = 1 * 32 = 32.
                    int sx = (g % 8) * cell, sy = (g / 8) * cell;
                    // Only a cell that lies inside the sheet, and inside the box.
                    if (sx + cell <= icons->bm_w && sy + cell <= icons->bm_h && top + cell <= h && cell <= w)
                        gr_bm_ubitbltm(cell, cell, bx + (w - cell) / 2, by + top, sx, sy, icons, dest);
                }
                x = 0;
                // The space is taken even when the icon was not drawn, so the layout of the text
                // does not depend on the sheet.
                y = top + (cell > 0 ? cell : 0) + 4;
            } else if (m == 'P' || m == 'p') {
                int k = mark_number(word, 3);
                if (k < 0 || k > 3 || !pictures || !pictures[k])
                    continue;
                bitmap *pic = pictures[k];
                int top = block_top();
                // The picture is clipped to the box, while y below moves on by its full height; a
                // picture that overruns the bottom therefore ends the text.
                int pw = pic->bm_w < w ? pic->bm_w : w, ph = pic->bm_h < h - top ? pic->bm_h : h - top;
                if (pw > 0 && ph > 0)
                    gr_bm_ubitblt(pw, ph, bx + (w - pw) / 2, by + top, 0, 0, pic, dest);
                x = 0;
                y = top + pic->bm_h + 4;
            }
            // Words starting with ~ are not printed, also when the mark is unknown.
            continue;
        }
        int ww = word_width(word);
        // A word as wide as the box is left out.
        if (ww >= w)
            continue;
        if (x + ww > w && !new_line())
            break;
        // The shadow goes one pixel right and down, before the word so that it lies beneath. Words
        // in colour 0 get none, as it would have their own colour.
        if (colour != 0) {
            gr_set_fontcolor(colours[0], -1);
            gr_string(bx + x + 1, by + y + 1, word);
        }
        gr_set_fontcolor(colours[colour], -1);
        gr_string(bx + x, by + y, word);
        x += ww + space;
        if (x >= w && !new_line())
            break;
    }
    return y;
}

// ---- Opening a scroll ----

// The FETXTE entry of a scroll number, -1 none.
static int text_entry(int n, int hires)
{
    // Missions 0 to 39 use entries 271 to 310. Scrolls 2 to 127 use 13 to 138 in high resolution
    // and 141 to 266 in low, so the ranges do not overlap.
    if (n == 0)
        return Fe_olbrisk_mission <= 39 ? 271 + Fe_olbrisk_mission : -1;
    if (n == 1)
        return 270;
    if (n >= 2 && n <= 127)
        return hires ? n + 11 : n + 139;
    return -1;
}

int zol_scroll_show(int n)
{
    // 0 means opened; 1 means that this call opened nothing, also because a scroll is already
    // open.
    if (Open)
        return 1;
    // Kept for as long as the scroll is open, so that drawing uses the box and clean picture that
    // Pic was made from even if Zol_hires changes.
    Hi = Zol_hires ? 1 : 0;
    int colours[13];
    for (int i = 0; i < 13; i++)
        colours[i] = gr_find_closest_color(Color_rgb[i][0], Color_rgb[i][1], Color_rgb[i][2]);
    if (!Cleanup_registered) {
        std::atexit(zol_scroll_free_pictures);
        Cleanup_registered = 1;
    }
    load_pictures(Hi);
    bitmap *clean = Clean[Hi];
    if (!clean || !grd_curcanv)
        return 1;
    if (Pic)
        gr_free_canvas(Pic);
    Pic = gr_create_canvas(clean->bm_w, clean->bm_h);
    if (!Pic)
        return 1;
    // The text goes onto this copy, so the cached clean picture can serve the next scroll.
    gr_bm_ubitblt(clean->bm_w, clean->bm_h, 0, 0, 0, 0, clean, &Pic->cv_bitmap);
    int pic, bx, by, bw, bh;
    zol_scroll_box(Hi, &pic, &bx, &by, &bw, &bh);
    int entry = text_entry(n, Hi);
    const char *text = entry >= 0 ? fe_fetxt(entry) : nullptr;
    // Without a text or font the scroll still opens, blank.
    if (text && Gamefonts[4]) {
        canvas *old = grd_curcanv;
        // zol_scroll_set_text draws on the current canvas, so Pic is made current for the call and
        // the old one put back after it.
        gr_set_current_canvas(Pic);
        zol_scroll_set_text(text, Gamefonts[4], bx, by, bw, bh, Icons[Hi], Hi ? 32 : 16, Pictures[Hi], colours);
        gr_set_current_canvas(old);
        zol_char_log("scroll: text %d is FETXT entry %d", n, entry);
    }
    zol_scroll_steps(bw, Step_x);
    // Remembered so that zol_scroll_reset starts the clock only if it was stopped here.
    Time_stopped = zol_view_stop_time();
    Open = 1;
    Step = 0;
    Shown = -1;
    Next_time = 0;
    zol_char_log("scroll: open text %d, %d steps", n, STEPS);
    return 0;
}

int zol_scroll_is_open(void)
{
    return Open != 0;
}

// ---- Time, keys and closing ----

int zol_view_stop_time(void)
{
    if ((Game_mode & 0x26) && Function_mode == FMODE_GAME)
        return 0;
    stop_time();
    return 1;
}

int zol_view_key(void)
{
    int key = key_inkey();
    // These two keys take a screenshot and are then reported as no key, so they do not close the
    // view.
    if (key == 0x29 || key == 0xB7) {
        save_screen_shot(0);
        key = 0;
    }
    // The other waiting keys are dropped; otherwise one left over could close the scroll in the
    // next frame.
    while (key_inkey())
        ;
    return key;
}

void zol_scroll_reset(void)
{
    if (!Open)
        return;
    Open = 0;
    Step = 0;
    Shown = -1;
    Next_time = 0;
    if (Time_stopped)
        start_time();
    Time_stopped = 0;
    if (Pic)
        gr_free_canvas(Pic);
    Pic = nullptr;
    zol_char_log("scroll: closed");
}

// ---- The frame and the drawing ----

void zol_scroll_frame(void)
{
    if (!Open)
        return;
    int key = zol_view_key();
    if (Open == 2) {
        if (key)
            zol_scroll_reset();
        return;
    }
    // A key while opening jumps to the end: Step becomes 15, is shown below and goes on to 16,
    // which sets Open to 2. Closing takes a further key.
    if (key)
        Step = STEPS - 1;
    fix now = timer_get_fixed_seconds();
    if (key || now >= Next_time) {
        Shown = Step++;
        if (Step >= STEPS)
            Open = 2;
        else
            Next_time = now + 2048;
    }
}

void zol_scroll_draw(void)
{
    if (!Open || Shown < 0 || !Pic || !grd_curcanv)
        return;
    bitmap *src = &Pic->cv_bitmap, *dest = &grd_curcanv->cv_bitmap;
    int pic, bx, by, bw, bh;
    zol_scroll_box(Hi, &pic, &bx, &by, &bw, &bh);
    int ox = (dest->bm_w - src->bm_w) / 2, oy = (dest->bm_h - src->bm_h) / 2;
    // The left g columns stay in place (42 in high resolution, from 85 / 2), and the hs columns
    // after them are skipped. With hs = 302 the right part starts at source column 344 but is
    // drawn at 42; at hs = 0 the parts join into the whole picture.
    int g = bx / 2, hs = Step_x[Shown];
    int right = src->bm_w - (g + hs);
    // A picture larger than the canvas is not drawn, since its corner would lie outside.
    if (ox < 0 || oy < 0)
        return;
    int left = g < src->bm_w ? g : src->bm_w;
    if (right > 0)
        gr_bm_ubitbltm(right, src->bm_h, ox + g, oy, g + hs, 0, src, dest);
    gr_bm_ubitbltm(left, src->bm_h, ox, oy, 0, 0, src, dest);
    // The same parts of the clean picture to the high-resolution layer.
    bitmap *clean = Clean[Hi];
    // The offsets above were worked out from Pic, so they fit the clean picture only when both
    // sizes agree.
    if (!clean || clean->bm_w != src->bm_w || clean->bm_h != src->bm_h)
        return;
    if (right > 0)
        zol_hdui_blit_key(clean, g + hs, 0, right, clean->bm_h, grd_curcanv, ox + g, oy, right, clean->bm_h, 255);
    if (left > 0)
        zol_hdui_blit_key(clean, 0, 0, left, clean->bm_h, grd_curcanv, ox, oy, left, clean->bm_h, 255);
}
