#pragma once
// Stand-in for the interface (replaced by the detail levels and the main
// menu of the option menus, the control lines of the control configuration
// and the display layer's message window): the detail settings and control
// type as far as the engine configuration file reads and writes them, the
// control lines of the options file, the engine's main menu, and the
// message window's line store.
#include <cstdint>
#include <cstdio>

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

// The 4:3 display aspect for frames of 320x200, 320x400 and 640x400
// (options key "Lowres43"); 0 by default.
extern // Applies a detail level; the detail tables are not built yet, so it only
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
