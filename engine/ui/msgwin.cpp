// The message window: storing, wrapping and colouring the lines, drawing
// them with the scroll bar, and scrolling by wheel, arrows and track.
#include "engine/ui/msgwin.h"

#include <cstring>

#include "engine/2d/font.h"
#include "engine/2d/gr.h"
#include "engine/2d/palette.h"
#include "engine/base/eventlog.h"
#include "engine/base/strutil.h"
#include "engine/base/timer.h"
#include "engine/base/translate.h"
#include "engine/ui/display.h"
#include "engine/ui/gamefont.h"
#include "engine/ui/hdui.h"

// Keeps a scrolling history of game messages and draws it with a scroll bar. An added message is
// translated, given a colour and wrapped to the window's width, and its lines are pushed in front
// of the older ones, so index 0 is the newest. Drawing goes through that array from the bottom of
// the window upwards, starting at Msg_first. Wheel and scroll bar change nothing but that start,
// and each stored message sets it back to 0.
char Msg_text[MSG_LINES][MSG_LINE_LEN];
// Palette index of the line with the same index in Msg_text; push_line moves both arrays together.
unsigned char Msg_color[MSG_LINES];
int Msg_count, Msg_first;
// The last message as it was passed in, before translation and wrapping, for the test on repeats.
char Msg_last[MSG_LINE_LEN];
int Zol_display_messages;
int Sbar_grab, Sbar_active;
// When a held arrow may step next. There is one for every bar that uses zol_scrollbar_step.
static fix Sbar_repeat_time;
char Desc_msg[101];
int Desc_msg_on;

// A palette index, or -1 for none; it wins over Msg_next_index, and both serve a single message.
static int Msg_next_rgb = -1;
static int Msg_next_index = -1;

// Message colours, halved.
static const uint8_t Msg_color_table[8][3] = {
    {15, 15, 23}, {27, 0, 0}, {0, 23, 0}, {30, 11, 31}, {4, 4, 29}, {24, 17, 6}, {14, 21, 12}, {29, 29, 4},
};

// Left, top, width and height, first for the low and then for the high resolution.
const int Msg_rect[2][4] = {{63, 150, 244, 46}, {131, 306, 470, 77}};

// The order of the rectangles is fixed by the drawing code: the two arrows on the screen, the
// thumb's picture, the track, then the pictures of the first arrow (normal, pressed) and of the
// second (normal, pressed).
const scroll_bar Msg_sbar[2] = {
    {{{307, 150, 7, 8},
      {307, 187, 7, 8},
      {300, 158, 7, 4},
      {307, 158, 7, 29},
      {307, 150, 7, 8},
      {300, 150, 7, 8},
      {307, 187, 7, 8},
      {300, 187, 7, 8}}},
    {{{605, 304, 26, 20},
      {604, 365, 26, 20},
      {323, 271, 25, 12},
      {605, 324, 26, 42},
      {605, 304, 26, 20},
      {354, 263, 26, 20},
      {604, 366, 26, 20},
      {387, 263, 26, 20}}},
};

static const int *rect(void)
{
    return Msg_rect[Zol_hires ? 1 : 0];
}

static const scroll_bar *bar(void)
{
    return &Msg_sbar[Zol_hires ? 1 : 0];
}

int zol_msg_visible(void)
{
    // Lines are 10 high and 6 pixels go to the margins: (46 - 6) / 10 = 4 lines, or (77 - 6) / 10
    // = 7 in high resolution.
    return (rect()[3] - 6) / 10;
}

void zol_msg_reset(void)
{
    Msg_count = 0;
    Msg_first = 0;
}

void zol_msg_forget(void)
{
    zol_msg_reset();
    Msg_last[0] = 0;
    Desc_msg_on = 0;
}

static void clear_colour(void)
{
    Msg_next_index = -1;
    Msg_next_rgb = -1;
}

static void push_line(const char *text, int colour)
{
    // The ranges overlap, hence memmove. In a full window the oldest line falls off the end.
    std::memmove(Msg_text[1], Msg_text[0], sizeof Msg_text[0] * (MSG_LINES - 1));
    std::memmove(Msg_color + 1, Msg_color, MSG_LINES - 1);
    str_copy(Msg_text[0], sizeof Msg_text[0], text);
    Msg_color[0] = (unsigned char)colour;
    if (Msg_count < MSG_LINES)
        Msg_count++;
}

static int is_space(char c)
{
    return c == '\n' || c == '\t' || c == '\r' || c == ' ';
}

static void store(const char *text)
{
    const char *t = zol_tr(text);
    static char sexed[1024];
    if (std::strstr(t, "{sex:")) {
        // The text is edited in place, so it works on a copy and leaves the translation as it is.
        str_copy(sexed, sizeof sexed, t);
        zol_lang_sex_text(sexed);
        t = sexed;
    }
    zollog_box_message(t);
    if (Zol_interface_mode == 3 || Zol_interface_mode == 6) {
        str_copy(Desc_msg, sizeof Desc_msg, t);
        Desc_msg_on = 1;
    }
    int colour;
    if (Msg_next_rgb >= 0)
        colour = Msg_next_rgb;
    else if ((Msg_next_index & 0xFF) <= 7 && Msg_next_index >= 0) {
        const uint8_t *c = Msg_color_table[Msg_next_index & 0xFF];
        // Doubles the halved table: number 1 gives 54, 0, 0.
        colour = gr_find_closest_color(c[0] * 2, c[1] * 2, c[2] * 2);
    } else
        colour = gr_find_closest_color(250, 36, 0);
    // Reset before the next message can come; the lines of this one share the colour already
    // chosen.
    clear_colour();

    const int limit = rect()[2];
    const int space = zol_display_text_width(" ");
    char line[MSG_LINE_LEN * 2];
    int c = 0, w = 0;
    const char *p = t;
    while (*p) {
        while (*p && is_space(*p))
            p++;
        if (!*p)
            break;
        const char *start = p;
        while (*p && !is_space(*p))
            p++;
        int k = (int)(p - start);
        char word[1024];
        int kk = k < (int)sizeof word - 1 ? k : (int)sizeof word - 1;
        std::memcpy(word, start, (size_t)kk);
        word[kk] = 0;
        int x = zol_display_text_width(word);
        int sep = c ? 1 : 0;
        // A word joins the line while both limits hold, 99 characters and the pixel width. With
        // 200 pixels used, a space of 4 and a word of 40, the sum 244 is not below 244 and the
        // word starts a new line.
        if (c + sep + k <= 99 && w + (sep ? space : 0) + x < limit) {
            if (sep)
                line[c++] = ' ';
            std::memcpy(line + c, word, (size_t)kk);
            c += kk;
            line[c] = 0;
            w += (sep ? space : 0) + x;
        } else {
            // Nothing is pushed when the first word is already too wide, which avoids an empty
            // line. Such a word is cut to the line's size, not split.
            if (c)
                push_line(line, colour);
            int n = kk < MSG_LINE_LEN - 1 ? kk : MSG_LINE_LEN - 1;
            std::memcpy(line, word, (size_t)n);
            line[n] = 0;
            c = n;
            w = x;
        }
    }
    if (c)
        push_line(line, colour);
    Msg_first = 0;
}

static void remember(const char *text)
{
    if (text && *text) {
        Zol_display_messages++;
        str_copy(Msg_last, sizeof Msg_last, text);
    }
}

void zol_display_add_message(const char *text)
{
    // Comes before the test, so a message is counted and remembered even while the display is off.
    remember(text);
    if (!text || !Zol_display_active || !Gamefonts[4]) {
        // The colour was meant for this message; left in place it would tint a later one.
        clear_colour();
        return;
    }
    store(text);
}

void zol_display_add_trigger_message(const char *text)
{
    if (!Zol_display_active || !Gamefonts[4] || !text)
        return;
    Msg_next_index = 0;
    remember(text);
    store(text);
    // Colour 0 doubled is the same 30, 30, 46. The blank goes in directly because store would drop
    // a text made of spaces; pushed last, it stands below the message.
    push_line(" ", gr_find_closest_color(30, 30, 46));
}

int zol_display_last_message(const char *text)
{
    // Compares as many characters as Msg_last can hold, so a longer text still matches its cut
    // copy.
    return Zol_display_active && text && Msg_last[0] && std::strncmp(Msg_last, text, MSG_LINE_LEN - 1) == 0;
}

void zol_display_next_message_color(int number)
{
    // An rgb colour set earlier would win, so it is dropped here.
    Msg_next_rgb = -1;
    Msg_next_index = number;
}

void zol_display_next_message_rgb(int red, int green, int blue)
{
    Msg_next_rgb = gr_find_closest_color(red, green, blue);
}

// ---- Drawing ----

static int in_rect(const int *r, int x, int y)
{
    return x >= r[0] && x <= r[0] + r[2] - 1 && y >= r[1] && y <= r[1] + r[3] - 1;
}

int zol_scrollbar_hit(const scroll_bar *b, int x, int y)
{
    // The arrows are tested before the track because they may overlap: in high resolution the
    // track ends at y 365, where the second arrow begins.
    if (in_rect(b->r[0], x, y))
        return 0;
    if (in_rect(b->r[1], x, y))
        return 1;
    if (in_rect(b->r[3], x, y))
        return 2;
    return -1;
}

static void image(const int *src, const int *at, int masked)
{
    zol_display_blit(Interface_bm, src[0], src[1], src[2], src[3], at[0], at[1], masked);
    if (masked && Interface_bm)
        zol_hdui_blit_key(Interface_bm, src[0], src[1], src[2], src[3], grd_curcanv, at[0], at[1], src[2], src[3], 255);
}

void zol_scrollbar_draw(const scroll_bar *b, int position, int range, int pressed, int mx, int my)
{
    const int *track = b->r[3], *thumb = b->r[2];
    // Drawn first, which wipes the thumb's former place.
    zol_display_blit(Interface_bm, track[0], track[1], track[2], track[3], track[0], track[1], 0);
    if (range > 0) {
        int p = position < range ? position : range;
        int travel = track[3] - thumb[3];
        int o = 0;
        if (p >= 1) {
            o = travel;
            // The ends are exact and the steps between are proportional in 16.16: travel 25, range
            // 10 and p 5 give 12. The last position, range - 1, keeps the full travel.
            if (p < range - 1)
                o = (int)(((int64_t)p * (((int64_t)travel * 65536) / range)) >> 16);
        }
        int at[2] = {track[0], track[1] + o};
        image(thumb, at, 1);
    }
    if (pressed && in_rect(b->r[0], mx, my)) {
        image(b->r[5], b->r[0], 0);
        image(b->r[6], b->r[1], 0);
    } else if (pressed && in_rect(b->r[1], mx, my)) {
        image(b->r[4], b->r[0], 0);
        image(b->r[7], b->r[1], 0);
    } else {
        image(b->r[4], b->r[0], 1);
        image(b->r[6], b->r[1], 1);
    }
}

void zol_msg_draw(void)
{
    const int *r = rect();
    const scroll_bar *b = bar();
    int n = zol_msg_visible();
    gr_setcolor(gr_find_closest_color(0, 0, 0));
    gr_rect(r[0], r[1], r[0] + r[2] + b->r[3][2] - 1, r[1] + r[3] - 1);
    if (Gamefonts[4]) {
        gr_set_curfont(Gamefonts[4]);
        for (int i = 0; i < n; i++) {
            // The bottom row shows line Msg_first. With 4 rows and no scrolling the lines run 3,
            // 2, 1, 0 from the top, so a short history sits at the bottom.
            int line = n - 1 + Msg_first - i;
            if (line < 0 || line >= Msg_count)
                continue;
            gr_set_fontcolor(Msg_color[line], -1);
            gr_string(r[0] + 2, r[1] + 3 + 10 * i, Msg_text[line]);
        }
    }
    if (Msg_count > n) {
        int pos, range;
        if (Zol_fix_msg_scroll) {
            // Counted from the oldest line: 20 lines, 4 visible and no scrolling give 16 of 17,
            // the thumb at the bottom.
            pos = Msg_count - n - Msg_first;
            range = Msg_count - n + 1;
        } else {
            pos = Msg_first > 0 ? Msg_first : 0;
            range = Msg_count - 3;
        }
        int mx, my;
        zol_display_mouse(&mx, &my);
        zol_scrollbar_draw(b, pos, range, Sbar_active, mx, my);
    }
}

// ---- Scrolling ----

void zol_msg_wheel(int mx, int my, int steps)
{
    const int *r = rect();
    const scroll_bar *b = bar();
    if (mx < r[0] || mx > r[0] + r[2] + b->r[3][2] - 1 || my < r[1] || my > r[1] + r[3] - 1)
        return;
    int range = Msg_count - zol_msg_visible();
    Msg_first += steps;
    // With fewer lines than rows the range is negative, so the test against 0 has to come last.
    if (Msg_first > range)
        Msg_first = range;
    if (Msg_first < 0)
        Msg_first = 0;
}

int zol_scrollbar_step(const scroll_bar *b, int part, int p, int max_p, int step, int new_press, int my, int track_div)
{
    fix now = timer_get_fixed_seconds();
    if (part == 0 || part == 1) {
        // A new press steps at once and sets a longer wait before the first repeat; later repeats
        // follow at the shorter interval. That is added to the planned time, not to now, so a late
        // frame does not slow the rate.
        if (new_press)
            Sbar_repeat_time = now + 0x6666;
        else if (now < Sbar_repeat_time)
            return p;
        else
            Sbar_repeat_time += 0x1999;
        p = part == 0 ? p - step : p + step;
    } else if (part == 2) {
        int travel = b->r[3][3] - b->r[2][3];
        if (travel <= 0 || track_div <= 0)
            return p;
        // Track pixels per position in 16.16, at least 1 as it becomes a divisor. Travel 25 over
        // 10 positions makes 2.5, so a pointer 12 pixels down gives position 4.
        int64_t d = ((int64_t)travel << 16) / track_div;
        if (d < 1)
            d = 1;
        p = (int)(((int64_t)(my - b->r[3][1]) << 16) / d);
    } else
        return p;
    if (p > max_p)
        p = max_p;
    if (p < 0)
        p = 0;
    return p;
}

int zol_msg_sbar_press(int mx, int my, int new_press)
{
    const scroll_bar *b = bar();
    int n = zol_msg_visible();
    int in_area = mx >= b->r[0][0] && mx <= b->r[0][0] + b->r[3][2] - 1 && my >= b->r[0][1] &&
                  my <= b->r[1][1] + b->r[1][3] - 2;
    if (new_press && in_area)
        Sbar_grab = 1;
    // A held button that began elsewhere does not scroll; the press must have started on the bar.
    if (!Sbar_grab || !in_area || Msg_count <= n)
        return 0;
    Sbar_active = 1;
    int part = zol_scrollbar_hit(b, mx, my);
    if (part < 0)
        return 1;
    int R = Msg_count - n;
    // The fixed direction counts from the oldest line and is turned back below. With R 16 and
    // Msg_first 0, p is 16; the first arrow makes it 15 and Msg_first 1, one line older.
    int p = Zol_fix_msg_scroll ? R - Msg_first : Msg_first;
    // The fixed direction: up shows older lines (p falls).
    p = zol_scrollbar_step(b, part, p, R, 1, new_press, my, R);
    Msg_first = Zol_fix_msg_scroll ? R - p : p;
    return 1;
}
