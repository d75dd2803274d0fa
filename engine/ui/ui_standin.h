#pragma once
// Stand-in for the interface (replaced by the display layer with its
// message window, pointer and interface modes, the automap, the HUD and
// gauges, the interface pictures and the high-resolution interface
// pictures): the message window's line store, what the frame loop, the
// game screen, the level sequence and the world renderer call of the
// display layer, the map, the gauges and the reticle, and what the menus
// call of the pointer and the pictures.
#include <cstdint>

struct bitmap;
struct canvas;

// The game's display layer and its message window (the display layer
// replaces these): not active yet.
extern int Zol_display_active;
// Lines given to the message window (repeats count too).
extern int Zol_display_messages;
// Stores a line as the window's last one and counts it.
void zol_display_add_message(const char *text);
// 1 when the text equals the window's last line (its first 159 characters).
int zol_display_last_message(const char *text);

// ---- What the frame loop, the game screen and the level sequence call of
// the interface (replaced by the HUD, the gauges, the maps and the game's
// display layer) ----

// The gauges and scoring: engine/ui/gauges.h.

// The maps of play.
void do_automap(int key_code);
void automap_clear_visited(void);

// 1 for the 640 x 480 interface, 0 with -lowres.
extern int Zol_hires;
// The display layer's start-up, its cockpit and its drawing around the 3D
// view.
void zol_display_init(void);
void zol_display_select_mode(int mode);
void zol_display_init_cockpit(void);
void zol_display_begin_render(void);
void zol_display_end_render(void);
void zol_display_frame(void);
// The map's record of the segments drawn within the classic depth (the
// automap replaces it).
extern uint8_t Automap_visited[900];

// ---- What the menus and the control screens call of the display layer
// and the pictures ----

// Mouse-look mode (the display layer's input replaces it).
extern int Zol_immersive;
// The display layer's software pointer: hidden before a menu draws; the
// menus' hand pointer (the display layer's input replaces both; nothing yet).
void zol_display_hide_cursor(void);
void zol_display_draw_pointer(canvas *cv, int x, int y);
// Redraws the game view after a screen drew over it (the display layer
// replaces it; nothing yet).
void zol_display_view_again(void);
// Interface picture n of FEBGND.DAT with its palette (the interface
// pictures index replaces it): none yet.
bitmap *zol_febgnd_load(int n, uint8_t *palette);
// The high-resolution interface pictures (their module replaces these):
// nothing is drawn in the GPU interface layer yet.
void zol_hdui_blit(bitmap *src, int sx, int sy, int w, int h, canvas *dest, int dx, int dy, int dw, int dh);
void zol_hdui_menu_shadow(int x1, int y1, int x2, int y2, int level);
void *zol_hdui_save(void);
void zol_hdui_restore(void *saved);

// ---- What the in-game keys and the play services call of the interface
// (replaced by the display layer and the automap) ----
// The display layer and the game's map take a key (nothing yet: 0).
int zol_display_owns_key(int key);
int zol_automap_owns_key(int key);
void zol_automap_key(int key);
// The role-playing cheat reader sees a key.
void zol_cheat_key(int key);
// Prints on both pages of the map screen.
void modex_print_message(int x, int y, const char *text);
// ---- What the walking controls read of the game's map and the display
// layer (replaced by the game's map and the display layer) ----

// Nonzero while the game's map is open (it then reads the controls itself
// and clears Controls); never yet.
int zol_automap_read_controls(void);
// The colour of the message window's next line.
void zol_display_next_message_color(int n);
// 1 when the display layer registered an attack click in the 3D view.
int zol_display_view_attack(void);
