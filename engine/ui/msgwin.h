#pragma once
// The message window of the main panel: the last 40 lines with their
// colours, word-wrapped to the window, scrolled by the wheel and a scroll
// bar; the scroll bar record that the inventory page shares.
#include "engine/base/fix.h"

constexpr int MSG_LINES = 40;
constexpr int MSG_LINE_LEN = 160;

// Eight rectangles: up and down arrow places, thumb source, track, then the
// sources of the up arrow normal and pressed and the down arrow normal and
// pressed images in the panel picture.
struct scroll_bar {
    int r[8][4];
};

extern char Msg_text[MSG_LINES][MSG_LINE_LEN];
extern unsigned char Msg_color[MSG_LINES];
extern int Msg_count, Msg_first;
extern char Msg_last[MSG_LINE_LEN];
extern int Zol_display_messages;
extern const scroll_bar Msg_sbar[2];
extern const int Msg_rect[2][4];
extern int Sbar_grab, Sbar_active;
// The inventory page's text line copy of the last message (modes 3 and 6).
extern char Desc_msg[101];
extern int Desc_msg_on;

void zol_display_add_message(const char *text);
void zol_display_add_trigger_message(const char *text);
int zol_display_last_message(const char *text);
void zol_display_next_message_color(int number);
void zol_display_next_message_rgb(int red, int green, int blue);
// Lines the window shows: 4 or 7.
int zol_msg_visible(void);
// Empties the window (display start).
void zol_msg_reset(void);
// Empties the window and forgets its last message and the inventory
// page's text line: a loaded game shows nothing of the game before it.
void zol_msg_forget(void);
// Draws the window and its bar (mode 0).
void zol_msg_draw(void);
// The wheel over the window.
void zol_msg_wheel(int mx, int my, int steps);
// The left button on the window's bar: new press, held; 1 when it acted.
int zol_msg_sbar_press(int mx, int my, int new_press);

void zol_scrollbar_draw(const scroll_bar *bar, int position, int range, int pressed, int mx, int my);
int zol_scrollbar_hit(const scroll_bar *bar, int x, int y);
// The arrow and track rule shared by the window and the inventory page:
// the new position p in 0..max_p from the hit part, or p unchanged when the
// arrow's repeat time has not come. step is the arrow's move, track_div the
// track's divisor.
int zol_scrollbar_step(const scroll_bar *bar, int part, int p, int max_p, int step, int new_press, int my,
                       int track_div);
