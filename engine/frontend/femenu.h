#pragma once
// The front end's text menu: a modal list of items in a box over the
// current front-end picture (or straight over it), run frame by frame
// until an item is chosen or the player backs out. Commands, sliders,
// check boxes, text fields, text lines, input fields and value choices;
// keys, mouse, wheel and typed text; the list scrolls when it is taller
// than the box. Every exit leaves the input state clean.
#include <cstdint>

enum fe_menu_type : uint32_t {
    FE_MI_COMMAND = 0,
    FE_MI_SLIDER = 1,
    FE_MI_CHECK = 2,
    FE_MI_TEXT = 3,   // typed into while it has the cursor
    FE_MI_LINE = 4,   // shown, never selectable
    FE_MI_INPUT = 5,  // typed into after Enter or a click
    FE_MI_CHOICE = 6, // a value shown by name
    FE_MI_RADIO = 7,  // a command marked as the current choice while value is 1
};

struct fe_menu_item {
    uint32_t type;
    const char *label; // translated in place when the menu starts
    int value, minimum, maximum;
    char *text;          // edit buffer of text and input fields
    int text_len;        // characters it takes (one byte more for the zero)
    const char *allowed; // nm_char_allowed's set, null the default rules
    void (*changed)(fe_menu_item *item);
    const char *const *names; // choice names (value - minimum), null "x%d"
    uint32_t fixed;           // a choice that cannot change, drawn dim
    int x, y, width, height;  // placed by the layout
};

// Items a menu takes (more are not shown).
constexpr int FE_MENU_MAX = 512;

// >= 1 at the start of a menu: the column width; every menu sets it back to -1.
extern int Menu_width;
// Draws the picture behind the menu each frame (null none).
extern void (*Menu_backdrop)(void);

// Runs the menu: the chosen item's index, -1 on Esc or a closed window.
// title and subtitle are English texts or null; start the first cursor
// item; box 1 draws the menu's own box.
int fe_menu(const char *title, const char *subtitle, fe_menu_item *items, int count, int start, int box);
// A message with one or two command choices: the chosen one, negative
// when cancelled.
int fe_message_box(const char *title, const char *text, int n, const char *choice1, const char *choice2);
// One text field editing buffer in place (max_length characters of the
// set allowed): 1 when confirmed; on cancel the buffer's first 63
// characters come back and 0.
int fe_input_box(const char *title, char *buffer, int max_length, const char *allowed);

// Tests answer menus from this queue: while it holds answers (count > 0)
// a menu shows nothing, reports itself to the call record ("fe_menu" with
// title|subtitle|start|box|labels) and takes the next one, -1 when they
// ran out.
constexpr int FE_MENU_ANSWERS = 16;
extern int Fe_menu_answers[FE_MENU_ANSWERS];
extern int Fe_menu_answer_count, Fe_menu_answer_pos;
