#pragma once
// The menu engine: a box centred on the screen with a title, a subtitle and
// a list of items of eight types, run in its own frame loop (pointer, the
// caller's callback, keys, drawing, scrolling, presentation) until the
// player chooses, cancels or the callback ends it. The game clock stops
// while a menu runs, and the screen under the box comes back at its end.
#include <cstdint>

struct bitmap;

constexpr int NM_TYPE_MENU = 0;       // a choice
constexpr int NM_TYPE_INPUT = 1;      // a text field
constexpr int NM_TYPE_CHECK = 2;      // a check box
constexpr int NM_TYPE_RADIO = 3;      // a radio button of a group
constexpr int NM_TYPE_TEXT = 4;       // a text line, never selectable
constexpr int NM_TYPE_NUMBER = 5;     // a number
constexpr int NM_TYPE_INPUT_MENU = 6; // a choice whose text can be edited
constexpr int NM_TYPE_SLIDER = 7;     // a slider

constexpr int NM_MAX_TEXT_LEN = 50;

struct nm_item {
    int32_t type;
    int32_t value; // check, radio: on; number, slider: value; input: edit position (-1 untouched)
    int32_t min_value;
    int32_t max_value;
    int32_t group;    // radio: its group; editable choice: 1 while edited
    int32_t text_len; // input types: most characters
    char *text;
    int16_t x, y, w, h;
    int16_t right_offset; // glyph column left of the text
    uint8_t redraw;
    char saved_text[NM_MAX_TEXT_LEN + 1]; // input: text at the start; slider: the glyphs drawn
};

// Fills an item for a menu: type, text (not copied; the menu does not write
// into the text of other types than the input ones), value and limits.
void nm_item_set(nm_item *item, int type, const char *text, int value = 0, int min_value = 0, int max_value = 0);

// Called once a frame with the frame's key (0 none) and the cursor item; it
// may change items (setting redraw), swallow the key (0) or end the menu
// with a value below -1.
typedef void (*nm_callback)(int nitems, nm_item *items, int *last_key, int citem);

// The chosen item, -1 when cancelled or the platform quit (or when no screen
// exists), or the callback's value below -1. Each call is reported to the
// call record (engine/base/calltrace.h) with its titles and item texts. filename: a 320 x 200 PCX picture behind the box; width
// and height -1 for automatic.
int newmenu_do3(const char *title, const char *subtitle, int nitems, nm_item *items, nm_callback callback, int citem,
                const char *filename, int width, int height);
int newmenu_do(const char *title, const char *subtitle, int nitems, nm_item *items, nm_callback callback);
int newmenu_do1(const char *title, const char *subtitle, int nitems, nm_item *items, nm_callback callback, int citem);
int newmenu_do2(const char *title, const char *subtitle, int nitems, nm_item *items, nm_callback callback, int citem,
                const char *filename);

// The menu of a message box: the text as its subtitle, the choices as its
// items, the cursor on the first.
int nm_menu_box(const char *title, const char *text, int nchoices, nm_item *items, nm_callback callback);

// Presents one frame of a screen that runs its own loop; 0 when it must end.
int nm_show_frame(void);
// 1 while the text cursor's blink shows it: the game's clock, or the frames
// shown under a fixed frame rate (-fixedfps).
int nm_cursor_blink_on(void);
// 1 while a running menu holds the pointer.
int nm_pointer_held(void);
// The text-field filter: pairs of lowest and highest character ended by a
// 0 byte, NULL for the default.
int nm_char_allowed(const char *allowed, int c);
extern const char *Newmenu_allowed_chars;
// 1 (-feoriginput): the 1.3 release's hover and click handling of the
// menus and the front end (the pointer left to the front end).
extern int Zol_fe_original_input;

// The menu background into a box given by its corners; a rectangle of it
// back to the current canvas; a picture file centred on a black screen.
void nm_draw_background(int x1, int y1, int x2, int y2);
void nm_restore_background(int x, int y, int w, int h);
// Frees the menu background picture (the next use loads it again).
void newmenu_close(void);
// The menu background picture, null until loaded or when none exists.
bitmap *nm_background_picture(void);

// The pointer hold of a menu: begin raises the depth (the outermost stores
// the relative mouse mode and puts the mouse in absolute mode), end lowers it
// (the outermost restores the mode).
void nm_ptr_begin(void);
void nm_ptr_end(void);

// The pointer in one frame.
struct nm_ptr_state {
    int x, y;
    int moved;
    int left_pressed, right_pressed;
    int left_held;
    int wheel; // +1, -1 or 0
};
void nm_ptr_read(nm_ptr_state *p);
