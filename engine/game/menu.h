#pragma once
// The engine's main menu with its option codes, the new-game, difficulty
// and multiplayer menus, the options menu in its engine and game layouts,
// and the detail levels with their preset tables.
#include <cstdint>

#include "engine/base/settings.h"

// The preset tables by level 0..4.
extern const int Render_depths[5];
extern const int Max_perspective_depths[5];
extern const int Max_linear_depths[5];
extern const int Max_linear_depths_objects[5];
extern const int Max_debris_objects_list[5];
extern const int Max_objects_onscreen_detailed_list[5];
extern const int Smts_list[5];
extern const int Max_sound_channels[5];

// Applies a preset (0..4; 5 changes nothing): every setting of its column,
// and the six custom choices become the level.
void set_detail_level_parameters(int level);
// Every setting from its custom choice.
void set_custom_detail_vars(void);

// The menu background picture of the main menu ("menu.pcx" on the engine path).
extern const char *Menu_pcx_name;
// The cursor item kept between runs of the main menu.
extern int main_menu_choice;

// The game's options menu shows sensitivity - 1 (1 by default; "-origui"
// clears it).
extern int Zol_fix_sensitivity_menu;

// Runs the main menu until Function_mode leaves 1; the last choice.
int DoMenu(void);
void do_options_menu(void);
void do_detail_level_menu(void);
void do_detail_level_menu_custom(void);
