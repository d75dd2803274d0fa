#pragma once
// The display layer's input: the keys and actions it takes, the wheel and
// every click on the panels, held entries and spells, right-click
// descriptions; the software pointer with its save-under and the menus'
// hand pointer.
struct canvas;

extern int View_attack;
// The game actions the layer takes: inventory, map, immersive, rest,
// statistics, infravision.
extern const int Screen_actions[6];

int zol_display_owns_key(int key);
void zol_display_input(int x, int y);
void zol_display_cursor_at(int x, int y);
void zol_display_draw_cursor(void);
void zol_display_hide_cursor(void);
void zol_display_draw_pointer(canvas *cv, int x, int y);
// The key-edge flags and the pass's state back to their start.
void zol_display_input_reset(void);
// Frees the menus' two pointer pictures.
void zol_display_pointer_close(void);
// The pointer at the end of the frame.
void zol_display_frame_pointer(void);
