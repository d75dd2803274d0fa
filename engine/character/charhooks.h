#pragma once
// What the character asks of the layers above it, handed in at start
// (game_set_hooks): the choice box, the portrait and the inventory panel of
// the display, a coloured line of the message window, and the front end's
// test character, class mask and missions. A hook left null does nothing (a
// choice answers 0, the class mask is 0, the mission step stays).

struct char_ui_hooks {
    // A message box with no title, n answers and the text; the answer's
    // index or -1.
    int (*choice_box)(const char *text, int n, const char *const *answers);
    // The portrait the display shows.
    void (*set_portrait)(int portrait);
    // The inventory panel's browse state starts again.
    void (*inventory_reset)(void);
    // A line of the message window in a colour (6-bit r, g, b).
    void (*window_line)(const char *text, int r, int g, int b);
    // The front end's test character (race, class mask, six abilities,
    // value); 1 when made.
    int (*make_test_character)(int race, int mask, const int *abilities, int value);
    // The class mask chosen in character creation (bit 1 fighter, 2 thief,
    // 4 mage, 8 cleric; 0 when none).
    int (*class_mask)(void);
    // The archmage's step machine: the step reached from step.
    int (*mission_advance)(int step, int *out);
    // The display's interface mode.
    void (*select_mode)(int mode);
    // A game action is held (25 Turn Undead).
    int (*action_down)(int action);
    // The colour of the next message (-1 the default).
    void (*next_message_color)(int colour);
    // A save into or a load from slot n at the next game frame.
    void (*test_save)(int slot);
    void (*test_load)(int slot);
    // The description text of an item (count and price -1: none); its lines.
    int (*desc_item_text)(int kind, int id, int count, int price, int sale, char *out, int size);
    // The description window: the self-check (its failures) and openings.
    int (*desc_log_all)(int level);
    int (*desc_open_item)(int kind, int id, int count, int price, int sale);
    int (*desc_open_spell)(int spell);
    int (*desc_open_text)(const char *text);
    // The scroll view is open (the arms rest behind it).
    int (*scroll_is_open)(void);
    // A scroll text of the scroll view (item use); 1 when shown.
    int (*scroll_show)(int text);
};
extern char_ui_hooks Char_ui;
