#pragma once
// Stand-in for the interface (replaced by the detail levels and the main
// menu of the option menus, the control lines of the control configuration,
// the display layer, the automap and the HUD): the detail settings and
// control type as far as the engine configuration file reads and writes
// them, the control lines of the options file, the engine's main menu, the
// message window's line store, and what the world renderer reads of the
// display layer, the map and the reticle.
#include <cstdint>
#include <cstdio>

#include "engine/base/fix.h"

constexpr int NUM_DETAIL_LEVELS = 6; // 0..4 presets, 5 custom

extern int Detail_level;
extern uint8_t Object_complexity;
extern uint8_t Object_detail;
extern uint8_t Wall_detail;
extern uint8_t Wall_render_depth;
extern uint8_t Debris_amount;
extern uint8_t SoundChannels;
extern uint8_t Config_control_type;

// Applies the six custom detail values. The interface's detail tables are
// not built yet: for now the values only stay in their globals.
void set_custom_detail_vars(void);

// The debris cap of the detail level (0 until a detail level is applied).
extern int Max_debris_objects;
// The engine's gauges: set up at a level start (the HUD replaces this).
void init_gauges(void);

// Applies a detail level; the detail tables are not built yet, so it only
// stores the level (the option menus replace it).
void set_detail_level_parameters(int level);
// The engine's main menu (the option menus replace it). There is no menu
// yet: it leaves the menu mode for the exit (Function_mode 0) and returns 0.
int DoMenu(void);
// The menu background picture, "menu.pcx" on the engine path.
extern const char *Menu_pcx_name;

// Control lines of the options file (the control configuration replaces
// these). Until the bindings exist, a line of one of the control names is
// kept as read and written back unchanged.
// 1 when the name is a control line's (the line is then taken).
int zol_kconfig_cfg_line(const char *name, const char *value);
// The command-line control options: none until the bindings exist.
void zol_kconfig_args(void);
// Appends the control lines that were read, in the writer's order.
void zol_kconfig_cfg_write(FILE *f);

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
// the interface (replaced by the control reading, the HUD, the gauges, the
// maps, the menus and the game's display layer) ----

// The per-step control record: six movement times, then the press counts
// and held states of the buttons. Cleared by writing zeros over all of it.
struct control_state {
    fix pitch_time, vertical_thrust_time, heading_time, sideways_thrust_time, bank_time, forward_thrust_time;
    uint8_t rear_view_down_count, rear_view_down_state;
    uint8_t fire_primary_down_count, fire_primary_state;
    uint8_t fire_secondary_state, fire_secondary_down_count;
    uint8_t fire_flare_down_count;
    uint8_t drop_bomb_down_count;
    uint8_t automap_down_count, automap_state;
};
extern control_state Controls;
// Fills Controls from the devices for this step; until the control reading
// exists it clears them.
void controls_read_all(void);
// The key configuration: control types x bindings, and its defaults.
constexpr int KCONFIG_SIZE = 7 * 50;
extern uint8_t kconfig_settings[KCONFIG_SIZE];
extern const uint8_t default_kconfig_settings[KCONFIG_SIZE];
// Applies kconfig_settings to the key and joystick tables.
void kc_set_controls(void);
// Cruise speed in percent (fix) and its reset.
extern fix Cruise_speed;
void reset_cruise(void);

// The gauges.
void init_gauge_canvases(void);
void close_gauge_canvases(void);
void render_gauges(void);
void draw_hud(void);
void play_homing_warning(void);
// Adds points to the score; bonus points of the score screen.
void add_points_to_score(int points);
void add_bonus_points_to_score(int points);

// The maps and menus of play.
void do_automap(int key_code);
void automap_clear_visited(void);
void do_options_menu(void);
void joydefs_calibrate(void);
// A menu item (the menu engine writes the fields below text).
constexpr int NM_TYPE_MENU = 0;
constexpr int NM_TYPE_INPUT = 1;
constexpr int NM_TYPE_TEXT = 4;
constexpr int NM_MAX_TEXT_LEN = 50;
struct nm_item {
    int type, value, min_value, max_value, group, text_len;
    char *text;
    int16_t x, y, w, h, right_offset;
    uint8_t redraw;
    char saved_text[NM_MAX_TEXT_LEN + 1];
};
// The characters an input item takes, as ranges of pairs ("azAZ09__--");
// null: any.
extern const char *Allowed_chars;
// The joystick's sensitivity setting.
extern uint8_t Config_joystick_sensitivity;
// Called once a frame; a value below -1 written to *last_key ends the menu
// with that result.
typedef void (*nm_callback)(int nitems, nm_item *items, int *last_key, int citem);
// Menus and boxes. None is shown yet: each returns at once, a menu with its
// first item, a box with its first choice, the file chooser with no name.
int newmenu_do(const char *title, const char *subtitle, int nitems, nm_item *items, nm_callback callback);
int newmenu_do2(const char *title, const char *subtitle, int nitems, nm_item *items, nm_callback callback,
                int citem, const char *background);
int nm_messagebox(const char *title, int nchoices, ...);
int nm_messagebox1(const char *title, nm_callback callback, int nchoices, ...);
int newmenu_get_filename(const char *title, const char *pattern, char *name, int allow_abort);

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
// Draws the aiming reticle into the current canvas (the HUD replaces it;
// nothing is drawn until then).
void show_reticle(int force);
