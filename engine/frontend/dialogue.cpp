// The dialogue window.
#include "engine/frontend/dialogue.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "engine/2d/font.h"
#include "engine/2d/gr.h"
#include "engine/2d/palette.h"
#include "engine/base/args.h"
#include "engine/base/key.h"
#include "engine/base/mouse.h"
#include "engine/base/translate.h"
#include "engine/character/combatframe.h"
#include "engine/game/playsvc.h"
#include "engine/script/scriptfile.h"
#include "engine/ui/dispinput.h"
#include "engine/ui/display.h"
#include "engine/ui/gamefont.h"
#include "engine/ui/newmenu.h"
#include "engine/world/gamestate.h"
#include "platform/plat_input.h"

// The one state all functions here share. Adding a text opens the window, zol_dlg_start_choice
// begins a wait, zol_dlg_poll runs it frame by frame, and end_wait empties the lists but leaves
// the window open until zol_dlg_close. zol_dlg_draw stores the screen positions that mouse_choice
// tests, so clicks are judged against the last picture drawn. A sel of -1 means no reply is
// selected.
dlg_window Dlg = [] {
    dlg_window d{};
    d.sel = -1;
    d.focus_replies = 1;
    return d;
}();
// Items are separated by commas, as in "2,enter,esc", and each wait uses up one. Once the list is
// spent, the keys and the mouse answer again.
static char Dlg_auto_list[DLG_AUTO_SIZE];
static int Dlg_auto_pos;
// Auto mode: the -dlgauto list, its read position, -dlgdelay in frames.
static int Dlg_auto_delay = 15;
int Dlg_options_read;

// Runs at the first opening only; later calls return at once, so the read position in the list
// carries over from one dialogue to the next.
static void read_options(void)
{
    if (Dlg_options_read)
        return;
    Dlg_options_read = 1;
    Dlg_auto_list[0] = 0;
    Dlg_auto_pos = 0;
    Dlg_auto_delay = 15;
    if (const char *v = zol_arg_value("-dlgauto"))
        std::snprintf(Dlg_auto_list, sizeof Dlg_auto_list, "%s", v);
    if (const char *v = zol_arg_value("-dlgdelay"))
        Dlg_auto_delay = std::atoi(v);
}

// Resets only the lengths and the count; the old bytes stay in the buffers, so readers must go by
// text_len, prev_len and n_replies.
static void clear_contents(void)
{
    Dlg.text_len = 0;
    Dlg.prev_len = 0;
    Dlg.n_replies = 0;
}

// ---- Slide/dim ----

int zol_dlg_view_dim(void)
{
    fix d = GameTime - Dlg.dim_time;
    // GameTime may lie before the stored start. The slide then jumps to its end state, 15 for open
    // or 0 for closed, and restarts its clock.
    if (d < 0) {
        Dlg.dim_time = GameTime;
        Dlg.dim_from = Dlg.open ? 15 : 0;
        Dlg.dim_up = Dlg.open;
        return Dlg.dim_from;
    }
    // One step per 2048 units of GameTime, capped at 16, which is enough to cross the whole range
    // 0..15 from any start. Opening from 0 with d = 4096 gives s = 2 and step 0 + 2 + 1 = 3.
    int s = d > 34815 ? 16 : (int)(d >> 11);
    int step = Dlg.dim_up ? Dlg.dim_from + s + 1 : Dlg.dim_from - s - 1;
    return step < 0 ? 0 : step > 15 ? 15 : step;
}

void zol_dlg_reset_view(void)
{
    Dlg.open = Dlg.waiting = 0;
    clear_contents();
    Dlg.dim_time = GameTime;
    Dlg.dim_from = 0;
    Dlg.dim_up = 0;
}

// ---- Opening and closing ----

void zol_dlg_open(void)
{
    read_options();
    // Opening an open window changes nothing, so texts already added survive.
    if (Dlg.open)
        return;
    // The current step is read before the dim fields change, so a window reopened while sliding
    // shut goes on from where it is. The limit of 14 leaves room for the 1 that zol_dlg_view_dim
    // adds at once.
    int step = zol_dlg_view_dim();
    Dlg.dim_from = step > 14 ? 14 : step;
    Dlg.dim_up = 1;
    Dlg.dim_time = GameTime;
    if (Zol_display_active && Zol_interface_mode != 7 && Zol_interface_mode != 0 && Zol_interface_mode != 1)
        zol_display_select_mode(0);
    Dlg.open = 1;
    clear_contents();
    Dlg.waiting = 0;
    Dlg.sel = -1;
    Dlg.scroll = 0;
}

// Undoes the switch out of immersive mode made by zol_dlg_poll, and only if that switch is still
// pending. The held attack is ignored in either case.
static void release_pointer(void)
{
    if (Dlg.ptr_forced && !Zol_immersive)
        zol_display_set_immersive(1);
    Dlg.ptr_forced = 0;
    zol_combat_ignore_held_attack();
}

void zol_dlg_close(void)
{
    release_pointer();
    if (Dlg.open) {
        int step = zol_dlg_view_dim();
        if (Dlg.dim_up) {
            // The extra 1 cancels the 1 that zol_dlg_view_dim takes off at once: closing at step
            // 15 stores 16, and the first value shown is 15 again, without a jump.
            Dlg.dim_from = step + 1;
        } else {
            Dlg.dim_from = step;
        }
        Dlg.dim_up = 0;
        if (step > 0 || Dlg.dim_from > 0)
            Dlg.dim_time = GameTime;
    }
    Dlg.open = Dlg.waiting = 0;
    clear_contents();
}

int zol_dlg_is_open(void)
{
    return Dlg.open;
}
int zol_dlg_is_waiting(void)
{
    return Dlg.open && Dlg.waiting;
}

// ---- Texts and replies ----

int zol_dlg_add_text(const char *text, int narration)
{
    if (!text || !text[0])
        return 0;
    if (!Dlg.open)
        zol_dlg_open();
    int n = (int)std::strlen(text);
    // An entry is a kind byte, the text and its final zero, so "Hi" takes 4 bytes. A text that
    // does not fit is left out whole; the result is still 1, as it only tells that there was a
    // text.
    if (Dlg.text_len + n + 2 <= DLG_TEXT_BYTES - 1) {
        Dlg.text[Dlg.text_len] = (char)(narration ? DLG_NARRATION : DLG_SPEECH);
        std::memcpy(Dlg.text + Dlg.text_len + 1, text, (size_t)n + 1);
        Dlg.text_len += n + 2;
    }
    if (Zol_script_log) {
        std::printf("dlg: %s \"%s\"\n", narration ? "narration" : "speech", text);
        std::fflush(stdout);
    }
    return 1;
}

int zol_dlg_has_text(void)
{
    return Dlg.open && Dlg.text_len > 0;
}

// Brings back the texts of a wait that ended without replies, if no new text has come since.
// Clearing prev_len makes this work once per wait.
int zol_dlg_restore_text(void)
{
    if (!Dlg.open || Dlg.text_len > 0 || Dlg.prev_len <= 0)
        return 0;
    std::memcpy(Dlg.text, Dlg.prev, (size_t)Dlg.prev_len);
    Dlg.text_len = Dlg.prev_len;
    Dlg.prev_len = 0;
    if (Zol_script_log) {
        std::printf("dlg: the texts of the last wait again\n");
        std::fflush(stdout);
    }
    return 1;
}

void zol_dlg_add_reply(const char *text)
{
    // Replies past the limit are dropped and long ones are cut to the buffer. A null text becomes
    // an empty reply that still takes a number, so the indexes of later replies do not shift.
    if (Dlg.n_replies >= DLG_MAX_REPLIES)
        return;
    std::snprintf(Dlg.reply[Dlg.n_replies], DLG_REPLY_SIZE, "%s", text ? text : "");
    Dlg.n_replies++;
    if (Zol_script_log) {
        std::printf("dlg: reply %d) \"%s\"\n", Dlg.n_replies, Dlg.reply[Dlg.n_replies - 1]);
        std::fflush(stdout);
    }
}

int zol_dlg_entries(void)
{
    int n = 0;
    // Steps over the kind byte, the text and its zero; text_len must therefore always fall on the
    // end of an entry.
    for (int p = 0; p < Dlg.text_len; p += (int)std::strlen(Dlg.text + p + 1) + 2)
        n++;
    return n;
}

// The result points into Dlg.text and holds only until the texts are cleared or replaced. An index
// out of range gives null and leaves kind untouched.
const char *zol_dlg_entry(int i, int *kind)
{
    for (int p = 0; p < Dlg.text_len; p += (int)std::strlen(Dlg.text + p + 1) + 2) {
        if (i-- == 0) {
            if (kind)
                *kind = (uint8_t)Dlg.text[p];
            return Dlg.text + p + 1;
        }
    }
    return nullptr;
}

void zol_dlg_start_choice(void)
{
    if (!Dlg.open)
        zol_dlg_open();
    // Texts and replies added before this call are kept; only the selection, the scrolling and the
    // frame count start afresh.
    Dlg.waiting = 1;
    Dlg.sel = -1;
    Dlg.focus_replies = 1;
    Dlg.scroll = Dlg.first = Dlg.visible = Dlg.wait_frames = 0;
    // The results are thrown away on purpose: clicks and wheel steps from before the wait must not
    // answer it.
    mouse_button_down_count(MOUSE_LEFT_BUTTON);
    plat_mouse_wheel();
    mouse_get_pos(&Dlg.ptr_x, &Dlg.ptr_y);
    Dlg.ptr_center = 1;
}

// Each finished wait passes through here. The choice is handed on unchanged: a reply index from 0,
// or -2 for a cancelled wait.
static int end_wait(int choice)
{
    if (Zol_script_log) {
        std::printf("dlg: choice %d\n", choice);
        std::fflush(stdout);
    }
    // Only a wait without replies keeps its texts for zol_dlg_restore_text; one with replies also
    // drops any kept earlier.
    if (Dlg.n_replies == 0) {
        std::memcpy(Dlg.prev, Dlg.text, (size_t)Dlg.text_len);
        Dlg.prev_len = Dlg.text_len;
    } else {
        Dlg.prev_len = 0;
    }
    Dlg.text_len = 0;
    Dlg.n_replies = 0;
    Dlg.waiting = 0;
    Dlg.sel = -1;
    Dlg.scroll = 0;
    return choice;
}

// ---- Layout and wrapping ----

struct dlg_layout {
    // Two boxes stacked without a gap: the texts from y down over text_h, the replies from y +
    // text_h down over reply_h. Both share x and w.
    int x, y, w, text_h, reply_h;
};

// Worked out anew at each call, so a change of resolution or interface mode takes effect at once.
static dlg_layout layout_now(void)
{
    int hi = Zol_hires != 0;
    if (Zol_interface_mode == 1)
        return hi ? dlg_layout{20, 20, 600, 124, 124} : dlg_layout{10, 10, 300, 62, 62};
    if (Zol_interface_mode == 7)
        return hi ? dlg_layout{20, 20, 600, 220, 220} : dlg_layout{10, 10, 300, 90, 90};
    return hi ? dlg_layout{141, 26, 473, 123, 124} : dlg_layout{70, 12, 237, 62, 62};
}

// Measures the first n characters with the current font. The copy is needed because
// gr_get_string_size takes a terminated string; a run longer than the buffer is measured as if cut
// there.
static int text_width(const char *s, int n)
{
    char buf[DLG_REPLY_SIZE];
    if (n >= (int)sizeof buf)
        n = (int)sizeof buf - 1;
    std::memcpy(buf, s, (size_t)n);
    buf[n] = 0;
    int w = 0, h = 0, aw = 0;
    gr_get_string_size(buf, &w, &h, &aw);
    return w;
}

// Breaks a text into lines no wider than w and returns their number; start and len index into the
// text, which is not copied. Without a font each character counts 6 pixels: "go north now" at w =
// 40 gives starts 0, 3, 9 and lengths 2, 5, 3. An empty text gives 0 lines.
int zol_dlg_wrap_reply(const char *text, int w, int *start, int *len, int max_lines)
{
    int n = 0, p = 0, total = (int)std::strlen(text);
    int measure = grd_curcanv && grd_curcanv->cv_font;
    while (p < total && n < max_lines) {
        int end = p, last_space = -1;
        while (end < total && text[end] != '\n') {
            int wide = measure ? text_width(text + p, end - p + 1) : (end - p + 1) * 6;
            // The test end > p lets each line take at least one character, however narrow the box;
            // without it the loop would never advance.
            if (wide > w && end > p)
                break;
            if (text[end] == ' ')
                last_space = end;
            end++;
        }
        int next;
        if (end >= total || text[end] == '\n') {
            // The newline is skipped and belongs to no line, so two in a row make an empty line.
            // The space at a word break is dropped in the same way.
            next = end < total ? end + 1 : end;
        } else if (last_space > p) {
            end = last_space;
            next = last_space + 1;
        } else {
            next = end;
        }
        start[n] = p;
        len[n] = end - p;
        n++;
        p = next;
    }
    return n;
}

static int font_h(void)
{
    return Gamefonts[4] ? Gamefonts[4]->ft_h : 8;
}

// An empty reply still counts as one line, as zol_dlg_draw gives it a row for its number.
static int reply_lines(int i, int w)
{
    int st[20], ln[20];
    int n = zol_dlg_wrap_reply(Dlg.reply[i], w, st, ln, 20);
    return n < 1 ? 1 : n;
}

// Measures at least "1) " to "8) ", so the reply column stays put while the number of replies
// changes up to eight.
static int number_width(void)
{
    int last = Dlg.n_replies > 8 ? Dlg.n_replies : 8, wmax = 0;
    for (int k = 1; k <= last; k++) {
        char b[16];
        std::snprintf(b, sizeof b, "%d) ", k);
        int w = grd_curcanv && grd_curcanv->cv_font ? text_width(b, (int)std::strlen(b)) : 18;
        if (w > wmax)
            wmax = w;
    }
    return wmax;
}

// Moves Dlg.first so that the selected reply can be seen. The width and row count must be computed
// as in zol_dlg_draw, or the two would disagree on what fits.
static void keep_in_view(void)
{
    if (Dlg.sel < 0 || Dlg.n_replies == 0)
        return;
    dlg_layout L = layout_now();
    int inner = L.reply_h - (Zol_hires ? 32 : 20);
    int fit = inner / font_h();
    // Runs outside drawing too, so the font is set here before anything is measured.
    if (grd_curcanv && Gamefonts[4])
        gr_set_curfont(Gamefonts[4]);
    int rw = L.w - number_width() - 10;
    if (Dlg.sel < Dlg.first) {
        Dlg.first = Dlg.sel;
        return;
    }
    for (;;) {
        int used = 0;
        // Counts one blank row between replies. With replies of 2, 1 and 3 lines, first = 0 and
        // sel = 2, used is 8; if 7 rows fit, first moves to 1 and used drops to 5. The loop ends
        // at the selected reply even if that one alone is too tall.
        for (int i = Dlg.first; i <= Dlg.sel; i++)
            used += reply_lines(i, rw) + (i > Dlg.first ? 1 : 0);
        if (used <= fit || Dlg.first >= Dlg.sel)
            break;
        Dlg.first++;
    }
}

// ---- Poll ----

static int select_reply(int n)
{
    if (n >= 1 && n <= Dlg.n_replies)
        return n - 1;
    return -1;
}

// Answers the wait from the list, returning 1 when it has chosen. "esc" gives -2; "enter", a wait
// without replies and a number beyond the replies give 0.
static int auto_step(int *choice)
{
    if (!Dlg_auto_list[Dlg_auto_pos])
        return 0;
    const char *item = Dlg_auto_list + Dlg_auto_pos;
    // The coming choice is highlighted halfway: with a delay of 15, from frame 7 on, and taken at
    // frame 15.
    if (Dlg.wait_frames >= Dlg_auto_delay / 2 && item[0] >= '1' && item[0] <= '9' && Dlg.n_replies > 0) {
        int k = item[0] - '1';
        Dlg.sel = k < Dlg.n_replies ? k : 0;
    }
    if (Dlg.wait_frames < Dlg_auto_delay)
        return 0;
    char buf[32];
    int n = 0;
    while (item[n] && item[n] != ',' && n < 31) {
        buf[n] = item[n];
        n++;
    }
    buf[n] = 0;
    while (item[n] && item[n] != ',')
        n++;
    Dlg_auto_pos += item[n] == ',' ? n + 1 : n;
    if (!std::strcmp(buf, "esc")) {
        *choice = -2;
    } else if (Dlg.n_replies == 0 || !std::strcmp(buf, "enter")) {
        *choice = 0;
    } else {
        int k = std::atoi(buf) - 1;
        *choice = k >= 0 && k < Dlg.n_replies ? k : 0;
    }
    return 1;
}

// Returns 1 only when the key ends the wait; keys that move the selection, the focus or the text
// return 0. Choices are indexes from 0, with -2 for cancel.
static int key_choice(int key, int *choice)
{
    static const int Pad[9] = {0x4f, 0x50, 0x51, 0x4b, 0x4c, 0x4d, 0x47, 0x48, 0x49};
    if (key >= 0x02 && key <= 0x0a) {
        // Codes 0x02..0x0a stand for replies 1..9: 0x04 gives 3, which select_reply turns into
        // index 2. A number without a reply does nothing.
        int k = select_reply(key - 0x01);
        if (k >= 0) {
            *choice = k;
            return 1;
        }
        return 0;
    }
    switch (key) {
    case 0x01: *choice = -2; return 1;
    case 0x0f:
    case 0x39: Dlg.focus_replies = !Dlg.focus_replies; return 0;
    case 0x1c:
    case 0x9c:
        // Confirming works only while the replies have the focus. With replies but none selected
        // the result is -2, the same as for 0x01.
        if (!Dlg.focus_replies)
            return 0;
        *choice = Dlg.n_replies == 0 ? 0 : Dlg.sel >= 0 ? Dlg.sel : -2;
        return 1;
    case 0xc8:
        if (Dlg.focus_replies)
            Dlg.sel = Dlg.sel - 1 < 0 ? 0 : Dlg.sel - 1;
        else if (Dlg.scroll > 0)
            Dlg.scroll--;
        return 0;
    case 0xd0:
        if (Dlg.focus_replies) {
            if (Dlg.n_replies > 0)
                Dlg.sel = Dlg.sel + 1 >= Dlg.n_replies ? Dlg.n_replies - 1 : Dlg.sel + 1;
        } else {
            // No upper limit here: the number of wrapped lines is known only in zol_dlg_draw,
            // which brings scroll back into range.
            Dlg.scroll++;
        }
        return 0;
    case 0x29: save_screen_shot(0); return 0;
    default: break;
    }
    for (int d = 0; d < 9; d++) {
        if (key != Pad[d])
            continue;
        // Two of these codes serve both as number and as movement. 0x48 picks reply 8 if there is
        // one and otherwise acts as 0xc8; 0x50 picks reply 2 or acts as 0xd0.
        if (d == 7 && Dlg.n_replies < 8)
            return key_choice(0xc8, choice);
        if (d == 1 && Dlg.n_replies < 2)
            return key_choice(0xd0, choice);
        int k = select_reply(d + 1);
        if (k >= 0) {
            *choice = k;
            return 1;
        }
    }
    return 0;
}

static int mouse_choice(int *choice)
{
    int x = 0, y = 0;
    // Centring waits for the first drawing, since the box position is unknown before it, and is
    // done once per wait.
    if (Dlg.ptr_center && Dlg.area_known) {
        Dlg.ptr_center = 0;
        mouse_set_pos((Dlg.area_x0 + Dlg.area_x1) / 2, (Dlg.area_y0 + Dlg.area_y1) / 2);
    }
    mouse_get_pos(&x, &y);
    int moved = x != Dlg.ptr_x || y != Dlg.ptr_y;
    Dlg.ptr_x = x;
    Dlg.ptr_y = y;
    int click = mouse_button_down_count(MOUSE_LEFT_BUTTON) > 0;
    int s = Dlg.arrow_size + 2;
    if (click && Dlg.arrow_up && std::abs(x - Dlg.arrow_x) <= s && std::abs(y - Dlg.arrow_up_y) <= s) {
        Dlg.sel = Dlg.first > 0 ? Dlg.first - 1 : 0;
        keep_in_view();
        return 0;
    }
    if (click && Dlg.arrow_down && std::abs(x - Dlg.arrow_x) <= s && std::abs(y - Dlg.arrow_down_y) <= s) {
        // The first reply below those shown, or the last one if it is merely cut off; keep_in_view
        // then scrolls to it.
        int k = Dlg.first + Dlg.reply_shown;
        Dlg.sel = k < Dlg.n_replies ? k : Dlg.n_replies - 1;
        keep_in_view();
        return 0;
    }
    if (Dlg.area_known && x >= Dlg.area_x0 && x <= Dlg.area_x1 && y >= Dlg.area_y0 && y < Dlg.area_y1) {
        if (Dlg.n_replies == 0) {
            if (click) {
                *choice = 0;
                return 1;
            }
        } else {
            for (int i = 0; i < Dlg.reply_shown; i++) {
                if (y < Dlg.reply_y0[i] || y >= Dlg.reply_y1[i])
                    continue;
                // A pointer at rest does not select, so it cannot undo a selection made by key
                // each frame.
                if (moved || click) {
                    Dlg.sel = Dlg.first + i;
                    Dlg.focus_replies = 1;
                }
                if (click) {
                    *choice = Dlg.first + i;
                    return 1;
                }
            }
        }
    }
    int steps = plat_mouse_wheel();
    if (steps) {
        if (y >= Dlg.area_ry && Dlg.n_replies > 0) {
            // Positive steps move up: from sel 3, two steps lead to 1. Over the text box, or
            // without replies, the wheel scrolls the text instead.
            int k = (Dlg.sel < 0 ? 0 : Dlg.sel) - steps;
            Dlg.sel = k < 0 ? 0 : k >= Dlg.n_replies ? Dlg.n_replies - 1 : k;
            keep_in_view();
        } else {
            Dlg.scroll -= steps;
            if (Dlg.scroll < 0)
                Dlg.scroll = 0;
        }
    }
    return 0;
}

// Meant to be called once per frame, as each call counts one frame for auto mode. Returns -1 while
// nothing is chosen or no wait is on, -2 for cancel, otherwise the reply index.
int zol_dlg_poll(void)
{
    if (!Dlg.waiting)
        return -1;
    Dlg.wait_frames++;
    int choice = -1;
    if (auto_step(&choice))
        return end_wait(choice);
    // Leaves immersive mode so the pointer can be used, and notes that it did so. The position is
    // read again so that the switch itself does not count as a mouse movement.
    if (Zol_immersive && Zol_display_active && !Dlg.ptr_forced && !Zol_fe_original_input) {
        zol_display_set_immersive(0);
        Dlg.ptr_forced = 1;
        mouse_get_pos(&Dlg.ptr_x, &Dlg.ptr_y);
    }
    Dlg.ptr_idle = 0;
    // Stops at the first key that decides; later keys stay queued. The view follows after each
    // other key, as it may have moved the selection.
    for (int key; (key = key_inkey()) != 0;) {
        if (key_choice(key, &choice))
            return end_wait(choice);
        keep_in_view();
    }
    if (!Zol_fe_original_input && !Zol_immersive && mouse_choice(&choice))
        return end_wait(choice);
    return -1;
}

int zol_dlg_wait_key(void)
{
    int any = 0;
    // Empties the whole key queue, so that several waiting keys count as one and none is left for
    // the next call.
    while (key_inkey())
        any = 1;
    if (!Zol_fe_original_input && !Zol_immersive && mouse_button_down_count(MOUSE_LEFT_BUTTON) > 0)
        any = 1;
    return any;
}

// ---- Drawing ----

struct dlg_line {
    // One wrapped line; s points into Dlg.text and has no zero at n, so it must be copied before
    // drawing.
    int entry_kind;
    const char *s;
    int n;
};

// x is the middle column and y the top row. With size 4 and up set, half runs 0, 1, 2, 3 from the
// top; otherwise the other way round.
static void draw_triangle(int x, int y, int size, int up, int colour)
{
    gr_setcolor(colour);
    for (int r = 0; r < size; r++) {
        int half = up ? r : size - 1 - r;
        gr_rect(x - half, y + r, x + half, y + r);
    }
}

void zol_dlg_draw(void)
{
    // Immersive mode returns only after 15 drawings without a wait, so choices in quick succession
    // do not switch it back and forth. This stands before the early return because it must also
    // run with the window closed.
    if (Dlg.ptr_forced && (!Dlg.open || !Dlg.waiting) && ++Dlg.ptr_idle >= 15) {
        if (!Zol_immersive)
            zol_display_set_immersive(1);
        Dlg.ptr_forced = 0;
        zol_combat_ignore_held_attack();
    }
    if (!Dlg.open || !Gamefonts[4] || !grd_curscreen)
        return;
    gr_set_current_canvas(nullptr);
    gr_set_curfont(Gamefonts[4]);
    dlg_layout L = layout_now();
    int hi = Zol_hires != 0;
    int margin = hi ? 16 : 10, less = hi ? 32 : 20;
    int fh = font_h();
    int green = gr_find_closest_color(0, 63, 0), yellow = gr_find_closest_color(63, 63, 0);
    int orange = gr_find_closest_color(63, 32, 0), grey = gr_find_closest_color(32, 32, 32);
    int magenta = gr_find_closest_color(63, 0, 63);

    // Text lines.
    static dlg_line lines[200];
    int n_lines = 0;
    for (int p = 0; p < Dlg.text_len && n_lines < 200; p += (int)std::strlen(Dlg.text + p + 1) + 2) {
        const char *t = Dlg.text + p + 1;
        int st[200], ln[200];
        int n = zol_dlg_wrap_reply(t, L.w, st, ln, 200 - n_lines);
        for (int k = 0; k < n; k++)
            lines[n_lines++] = dlg_line{(uint8_t)Dlg.text[p], t + st[k], ln[k]};
    }
    int fit = (L.text_h - less) / fh;
    if (fit < 1)
        fit = 1;
    // The upper limit comes first because it can be negative: 5 lines with room for 7 give -2,
    // which the next test raises to 0.
    if (Dlg.scroll > n_lines - fit)
        Dlg.scroll = n_lines - fit;
    if (Dlg.scroll < 0)
        Dlg.scroll = 0;
    int shown = n_lines - Dlg.scroll < fit ? n_lines - Dlg.scroll : fit;
    // Centres the shown lines in the box. At high resolution with y = 26 and three lines of 12
    // pixels: 26 + 16 + (91 - 36) / 2 = 69.
    int ty = L.y + margin + ((L.text_h - less) - shown * fh) / 2;
    for (int k = 0; k < shown; k++) {
        const dlg_line &ln = lines[Dlg.scroll + k];
        char buf[DLG_REPLY_SIZE];
        int n = ln.n < (int)sizeof buf - 1 ? ln.n : (int)sizeof buf - 1;
        std::memcpy(buf, ln.s, (size_t)n);
        buf[n] = 0;
        gr_set_fontcolor(ln.entry_kind == DLG_NARRATION ? yellow : green, -1);
        gr_string(L.x, ty + k * fh, buf);
    }

    // Replies, or the prompt.
    int ry = L.y + L.text_h;
    int nw = number_width();
    int rw = L.w - nw - 10;
    int rfit = (L.reply_h - less) / fh;
    Dlg.reply_shown = 0;
    int cut = 0;
    if (Dlg.waiting && Dlg.n_replies == 0) {
        const char *prompt = zol_tr("Press Enter...");
        int w = 0, h = 0, aw = 0;
        gr_get_string_size(prompt, &w, &h, &aw);
        gr_set_fontcolor(orange, -1);
        gr_string(L.x + (L.w - w) / 2, ry + (L.reply_h - h) / 2, prompt);
    } else {
        // The list may have become shorter since the last drawing, so first is pulled back to an
        // existing reply.
        if (Dlg.first >= Dlg.n_replies)
            Dlg.first = Dlg.n_replies > 0 ? Dlg.n_replies - 1 : 0;
        int used = 0, y = ry + margin;
        for (int i = Dlg.first; i < Dlg.n_replies && used < rfit; i++) {
            int st[20], ln[20];
            int n = zol_dlg_wrap_reply(Dlg.reply[i], rw, st, ln, 20);
            if (n < 1)
                n = 1, st[0] = 0, ln[0] = 0;
            int colour = i == Dlg.sel ? orange : grey;
            gr_set_fontcolor(colour, -1);
            char num[16];
            std::snprintf(num, sizeof num, "%d)", i + 1);
            gr_string(L.x, y, num);
            int y0 = y;
            int k = 0;
            for (; k < n && used < rfit; k++, used++, y += fh) {
                char buf[DLG_REPLY_SIZE];
                std::memcpy(buf, Dlg.reply[i] + st[k], (size_t)ln[k]);
                buf[ln[k]] = 0;
                gr_string(L.x + nw + 10, y, buf);
            }
            // A reply cut at the bottom still counts as shown; cut keeps the down arrow on, even
            // for the last reply.
            if (k < n)
                cut = 1;
            // Indexed by place on screen, not by reply: mouse_choice adds Dlg.first. The blank row
            // below is not part of the range, so a click there picks nothing.
            Dlg.reply_y0[Dlg.reply_shown] = y0;
            Dlg.reply_y1[Dlg.reply_shown] = y;
            Dlg.reply_shown++;
            used++;
            y += fh;
        }
    }
    Dlg.visible = Dlg.reply_shown;

    // Frame around the focused part.
    int fy0 = Dlg.focus_replies ? ry : L.y, fy1 = Dlg.focus_replies ? ry + L.reply_h : L.y + L.text_h;
    gr_setcolor(magenta);
    gr_rect(L.x - 3, fy0, L.x - 3, fy1);
    gr_rect(L.x + L.w + 3, fy0, L.x + L.w + 3, fy1);
    gr_rect(L.x - 3, fy0, L.x + L.w + 3, fy0);
    gr_rect(L.x - 3, fy1, L.x + L.w + 3, fy1);

    // Arrows.
    Dlg.arrow_up = Dlg.arrow_down = 0;
    if (Dlg.waiting && Dlg.reply_shown > 0) {
        int size = hi ? 6 : 4;
        Dlg.arrow_size = size;
        Dlg.arrow_x = L.x + L.w + 3 + size + 2;
        Dlg.arrow_up_y = ry + margin;
        Dlg.arrow_down_y = ry + L.reply_h - margin - size;
        Dlg.arrow_up = Dlg.first > 0;
        Dlg.arrow_down = Dlg.first + Dlg.reply_shown < Dlg.n_replies || cut;
        if (Dlg.arrow_up)
            draw_triangle(Dlg.arrow_x, Dlg.arrow_up_y, size, 1, orange);
        if (Dlg.arrow_down)
            draw_triangle(Dlg.arrow_x, Dlg.arrow_down_y, size, 0, orange);
    }

    // Kept for mouse_choice, which works on these values until the next drawing.
    Dlg.area_x0 = L.x - 3;
    Dlg.area_x1 = L.x + L.w + 3;
    Dlg.area_y0 = L.y;
    Dlg.area_ry = ry;
    Dlg.area_y1 = ry + L.reply_h;
    Dlg.area_known = 1;
    // Comes last so that the cursor lies over the boxes and arrows.
    zol_display_draw_cursor();
}
