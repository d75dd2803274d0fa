// The HUD message queue.
#include "engine/ui/hud.h"

#include <cstdarg>
#include <cstdio>
#include <cstring>

#include "engine/2d/font.h"
#include "engine/2d/gr.h"
#include "engine/2d/palette.h"
#include "engine/base/msgsink.h"
#include "engine/base/strutil.h"
#include "engine/base/text.h"
#include "engine/base/translate.h"
#include "engine/ui/gamecanvas.h"
#include "engine/ui/gamefont.h"
#include "engine/ui/display.h"
#include "engine/ui/msgwin.h"
#include "engine/gameplay/objstep.h"
#include "engine/ui/uihooks.h"
#include "engine/world/gamehooks.h"

// Holds short messages in a ring of four slots and draws them over the view or in the band above
// it. A new text is formatted straight into the free slot at hud_last and becomes part of the
// queue only when hud_last moves on, so a repeat merely renews the timer. The frame call ages the
// queue from hud_first and then draws it. A message in the band is drawn once and stays on the
// screen page, so its text, row and height are remembered until it is erased.
char HUD_messages[HUD_MESSAGE_SLOTS][155];
int hud_first;
int hud_last;
int HUD_nmessages;
fix HUD_message_timer;
int HUD_color = -1;
char Displayed_background_message[160];
int Last_msg_ycrd = -1;
static int Last_msg_height = 6;

// The status bar's band above the view is used once the view starts this
// far down the screen; a drawn band message is erased from this far.
constexpr int HUD_BAND_MIN_TOP = 18;
constexpr int HUD_ERASE_MIN_TOP = 5;

static void hud_small_font(void)
{
    gr_set_curfont(Gamefonts[4]);
}

static int hud_color(void)
{
    if (HUD_color == -1)
        HUD_color = gr_find_closest_color(0, 56, 0);
    return HUD_color;
}

static int hud_view_top(void)
{
    return VR_render_sub_buffer[0].cv_bitmap.bm_y;
}

static void hud_erase_band_message(void)
{
    if (Cockpit_mode != CM_STATUS_BAR || Last_msg_ycrd == -1 || hud_view_top() <= HUD_ERASE_MIN_TOP)
        return;
    canvas *old = grd_curcanv;
    gr_set_current_canvas(Ui_game.current_game_screen());
    int right = grd_curscreen ? grd_curscreen->sc_w - 1 : grd_curcanv->cv_bitmap.bm_w - 1;
    // The rows are inclusive: a message at y 10 with height 6 is erased from 10 to 15. Forgetting
    // the text afterwards lets the same message be drawn again.
    Ui_game.copy_background_rect(0, Last_msg_ycrd, right, Last_msg_ycrd + Last_msg_height - 1);
    gr_set_current_canvas(old);
    Displayed_background_message[0] = 0;
    Last_msg_ycrd = -1;
}

static void hud_vadd(const char *format, va_list ap)
{
    char *text = HUD_messages[hud_last];
    std::vsnprintf(text, HUD_MESSAGE_LENGTH + 1, zol_tr_fmt(format), ap);
    zol_lang_sex_text(text);

    const char *previous = nullptr;
    if (HUD_nmessages > 0)
        previous = HUD_messages[(hud_last + HUD_MESSAGE_SLOTS - 1) % HUD_MESSAGE_SLOTS];

    // A full ring drops its oldest message first, even for a repeat.
    int next = (hud_last + 1) % HUD_MESSAGE_SLOTS;
    // With first 0 and last 3 the ring is full: the count falls from 3 to 2 and first becomes 1.
    // Slot 0 is then free to be the next hud_last.
    if (next == hud_first) {
        HUD_nmessages--;
        hud_first = (next + 1) % HUD_MESSAGE_SLOTS;
    }

    // With the display layer active, that layer decides what counts as a repeat; otherwise the
    // previous slot is compared. A repeat is neither forwarded nor recorded.
    int repeat = Zol_display_active ? zol_display_last_message(text) : previous && std::strcmp(previous, text) == 0;
    if (repeat) {
        HUD_message_timer = HUD_MESSAGE_TIME;
        Zol_display_messages++;
        return;
    }
    zol_display_add_message(text);
    hud_last = next;
    if (Newdemo_state == ND_STATE_RECORDING)
        Demo_rec.hud_message(text);
    HUD_nmessages++;
    HUD_message_timer = HUD_MESSAGE_TIME;
}

void HUD_init_message(const char *format, ...)
{
    va_list ap;
    va_start(ap, format);
    hud_vadd(format, ap);
    va_end(ap);
}

static void hud_vadd_engine(const char *format, va_list ap)
{
    if (Zol_display_active)
        return;
    char text[150];
    std::vsnprintf(text, sizeof text, zol_tr_fmt(format), ap);
    // The finished text goes through "%s", so a percent sign in it is not read as a format again.
    HUD_init_message("%s", text);
}

void HUD_k1_message(const char *format, ...)
{
    va_list ap;
    va_start(ap, format);
    hud_vadd_engine(format, ap);
    va_end(ap);
}

void HUD_bind_sink(void)
{
    // Static, because the sink's address is kept beyond this call.
    static const msg_sink sink = {hud_vadd, hud_vadd_engine, HUD_clear_messages, zol_display_add_message};
    zol_msg_set_sink(&sink);
}

void HUD_render_message_frame(void)
{
    if (HUD_nmessages <= 0)
        return;
    HUD_message_timer -= FrameTime;
    if (HUD_message_timer < 0 && hud_first != hud_last) {
        HUD_message_timer = HUD_MESSAGE_NEXT_TIME;
        HUD_nmessages--;
        hud_first = (hud_first + 1) % HUD_MESSAGE_SLOTS;
        hud_erase_band_message();
        if (HUD_nmessages == 0) {
            hud_small_font();
            return;
        }
    }
    hud_small_font();
    int color = hud_color();
    int w, h, aw;
    if (Cockpit_mode == CM_STATUS_BAR && hud_view_top() > HUD_BAND_MIN_TOP) {
        // The newest message: with first 2 and two messages it is slot (2 + 2 - 1) % 4 = 3.
        const char *text = HUD_messages[(hud_first + HUD_nmessages - 1) % HUD_MESSAGE_SLOTS];
        if (std::strcmp(text, Displayed_background_message) != 0) {
            int y = hud_view_top() - 9;
            if (y < 0)
                y = 0;
            hud_erase_band_message();
            canvas *old = grd_curcanv;
            gr_set_current_canvas(Ui_game.current_game_screen());
            // The screen page is a canvas of its own: the font goes on it too.
            hud_small_font();
            gr_set_fontcolor(color, -1);
            gr_get_string_size(text, &w, &h, &aw);
            gr_string(GR_STRING_CENTER, y, text);
            str_copy(Displayed_background_message, sizeof Displayed_background_message, text);
            Last_msg_ycrd = y;
            Last_msg_height = h;
            gr_set_current_canvas(old);
        }
    } else {
        gr_set_fontcolor(color, -1);
        // Oldest on top, each line below the last with one pixel between: for a font 5 high the
        // rows are 3, 9 and 15.
        int y = 3;
        for (int i = 0; i < HUD_nmessages; i++) {
            const char *text = HUD_messages[(hud_first + i) % HUD_MESSAGE_SLOTS];
            gr_get_string_size(text, &w, &h, &aw);
            gr_string(GR_STRING_CENTER, y, text);
            y += h + 1;
        }
    }
    hud_small_font();
}

void HUD_clear_messages(void)
{
    HUD_message_timer = 0;
    HUD_nmessages = 0;
    hud_last = 0;
    hud_first = 0;
    hud_erase_band_message();
    std::memset(HUD_messages, 0, sizeof HUD_messages);
}

void player_dead_message(void)
{
    if (!Player_exploded)
        return;
    hud_small_font();
    gr_set_fontcolor(hud_color(), -1);
    gr_string(GR_STRING_CENTER, grd_curcanv->cv_bitmap.bm_h - 8, Text_string[444]);
}
