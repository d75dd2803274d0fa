#pragma once
// The widget layer of the tools' windows: static texts, push buttons with
// mnemonics ('&' before the letter), check boxes, drop-down lists, group
// boxes, a progress bar, a list of rows and columns, and message boxes
// drawn inside the window. Keyboard focus moves in creation order with Tab
// and Shift+Tab; Enter presses the default button, Escape asks to close.
// The layer draws onto a canvas and takes input in its own form; the SDL
// module (wg_sdl) turns SDL events into it and presents the canvas.
#include <cstddef>
#include <cstdint>

#include "tools/common/wg_draw.h"
#include "tools/common/wg_font.h"

enum wg_kind { WG_LABEL, WG_BUTTON, WG_CHECK, WG_COMBO, WG_GROUP, WG_PROGRESS, WG_LIST };

enum {
    WG_VISIBLE = 1,
    WG_ENABLED = 2,
    WG_BOLD = 4,
    WG_DEFAULT = 8,   // the button that Enter presses
    WG_ELLIPSIS = 16, // a text too wide ends in "..."
    WG_WRAP = 32,     // a text breaks into lines at blanks
};

enum {
    WG_MAX_WIDGETS = 128,
    WG_TEXT_MAX = 512,
    WG_MAX_ITEMS = 16,
    WG_ITEM_MAX = 64,
    WG_MAX_COLS = 8,
    WG_CELL_MAX = 128
};

// Keys: these codes, or a printable character in lower case.
enum wg_key {
    WG_KEY_TAB = 1,
    WG_KEY_RETURN,
    WG_KEY_ESCAPE,
    WG_KEY_UP,
    WG_KEY_DOWN,
    WG_KEY_LEFT,
    WG_KEY_RIGHT,
    WG_KEY_HOME,
    WG_KEY_END,
    WG_KEY_PAGEUP,
    WG_KEY_PAGEDOWN,
    WG_KEY_SPACE = ' '
};
enum { WG_MOD_SHIFT = 1, WG_MOD_CTRL = 2, WG_MOD_ALT = 4 };

enum wg_input_kind {
    WG_IN_NONE,
    WG_IN_KEY,
    WG_IN_MOUSE_DOWN,
    WG_IN_MOUSE_UP,
    WG_IN_MOUSE_MOVE,
    WG_IN_WHEEL,
    WG_IN_EXPOSE,
    WG_IN_CLOSE,
    WG_IN_REPORT,
    WG_IN_TIMEOUT,
    WG_IN_RESIZE
};

enum { WG_REPORT_TEXT_MAX = 1024 };

struct wg_input {
    int kind;
    int key, mods;                 // WG_IN_KEY
    int x, y;                      // mouse
    int wheel;                     // WG_IN_WHEEL: rows, up positive
    int code;                      // WG_IN_REPORT: what the worker reports
    int64_t value;                 // WG_IN_REPORT
    char text[WG_REPORT_TEXT_MAX]; // WG_IN_REPORT
};

enum wg_action_kind {
    WG_ACT_NONE,
    WG_ACT_CLICK,
    WG_ACT_TOGGLE,
    WG_ACT_SELECT,
    WG_ACT_ACTIVATE,
    WG_ACT_CLOSE,
    WG_ACT_MESSAGE
};

struct wg_action {
    int kind;
    int id;    // the widget's id; the message box's id for WG_ACT_MESSAGE
    int value; // check state, selection, or the message answer (1 OK or Yes, 0 No)
};

enum wg_icon { WG_ICON_NONE, WG_ICON_ERROR, WG_ICON_WARNING, WG_ICON_QUESTION, WG_ICON_INFO };

struct wg_list_row {
    char cells[WG_MAX_COLS][WG_CELL_MAX];
};

struct wg_widget {
    int id;
    int kind;
    wg_rect r;
    int flags;
    uint32_t colour; // text colour
    char text[WG_TEXT_MAX];
    int value; // check state, combo or list selection (-1 none), progress 0..100
    // drop-down list
    int n_items;
    char items[WG_MAX_ITEMS][WG_ITEM_MAX];
    int drop_h; // most pixels the open list takes
    // list
    int n_cols;
    char cols[WG_MAX_COLS][WG_ITEM_MAX];
    int col_w[WG_MAX_COLS];
    int n_rows, max_rows;
    wg_list_row *rows;
    int scroll; // first row shown
};

struct wg_ui {
    wg_widget w[WG_MAX_WIDGETS];
    int n;
    int width, height;
    wg_font *font;
    int focus;      // widget index, -1 none
    int pressed;    // button held down by the mouse, -1 none
    int open_combo; // drop-down whose list is open, -1 none
    int popup_hot;  // highlighted entry of the open list
    // message box
    int msg_open, msg_id, msg_icon, msg_yes_no, msg_focus;
    char msg_title[128];
    char msg_text[1024];
    char msg_labels[2][32]; // "OK" or "Yes", "No" as the caller gave them
};

void wg_ui_init(wg_ui *ui, int width, int height, wg_font *font);
void wg_ui_free(wg_ui *ui);
// Adds a widget (visible and enabled); its index, -1 when full.
int wg_add(wg_ui *ui, int kind, int id, const char *text, int flags);
wg_widget *wg_get(wg_ui *ui, int id);
wg_widget *wg_at(wg_ui *ui, int index);

void wg_set_text(wg_ui *ui, int index, const char *text);
void wg_set_rect(wg_ui *ui, int index, wg_rect r);
void wg_set_flag(wg_ui *ui, int index, int flag, int on);
void wg_set_value(wg_ui *ui, int index, int value);
// Drop-down entries.
void wg_combo_clear(wg_ui *ui, int index);
void wg_combo_add(wg_ui *ui, int index, const char *text);
// List columns and cells (rows grow as cells are set).
void wg_list_columns(wg_ui *ui, int index, int n, const char *const *titles, const int *widths);
void wg_list_clear(wg_ui *ui, int index);
void wg_list_set(wg_ui *ui, int index, int row, int col, const char *text);

// A message box over the window until answered; answers arrive as
// WG_ACT_MESSAGE with the id. no is nullptr for a box with one button.
void wg_message(wg_ui *ui, int id, int icon, const char *title, const char *text, const char *yes, const char *no);

// Handles one input; 1 with *act set when it did something the program
// should act on.
int wg_ui_input(wg_ui *ui, const wg_input *in, wg_action *act);
void wg_ui_draw(wg_ui *ui, wg_canvas *c);

// The mnemonic letter of a text (after a single '&'), lower case; 0 none.
int wg_mnemonic(const char *text);
// A size as the windows show it: "%lld MB" rounded to the nearest MiB from
// 1 MiB on, "%lld KB" rounded up below it, "-" for 0.
void wg_size_text(int64_t bytes, char *out, size_t size);
