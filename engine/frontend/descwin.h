#pragma once
// The description window: an item's or a spell's description, or any
// text, in the parchment box over the game; any key closes it at once, a
// click on its release. Game time stops while it is open. The self-check
// writes every description to the logs and tests that each fits its box.

struct font;

constexpr int DESC_TEXT = 2048;

// The scroll view's box, narrowed at high resolution.
void zol_desc_box(int hires, int *picture, int *x, int *y, int *w, int *h);

int zol_desc_open_item(int kind, int id, int count, int price, int sale);
int zol_desc_open_entry(int entry);
int zol_desc_open_spell(int spell);
int zol_desc_open_text(const char *text);
// On a front-end screen (the market): the screen closes it.
int zol_desc_open_fe(int kind, int id, int count, int price, int sale);
void zol_desc_draw_fe(void);
int zol_desc_is_open(void);
void zol_desc_close(void);
void zol_desc_reset(void);
// Drops the box pictures kept since their first opening: the next opening
// reads them again (from the data folders of then).
void zol_desc_forget_pictures(void);
void zol_desc_frame(void);
void zol_desc_draw(void);
int zol_desc_log_all(int level);

// The layout of a text in a box of width w and height h with a font: the
// spacing mode used (0..2), the text's height and widest line, the top
// offset. With draw set, the lines go to the current canvas at (x, y).
struct desc_layout {
    int mode, height, width, top;
};
