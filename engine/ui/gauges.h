#pragma once
// The engine's own gauges: score, energy, shields, weapons, ammunition,
// keys, lives, cloak, invulnerability and the homing warning, as pictures
// on the cockpit or status bar around the 3D view or as text over it. They
// are drawn only on the engine's own path (the frame code calls draw_hud
// and render_gauges only while the display layer is off). Scoring and the
// homing beep work on both paths.
//
// Every gauge keeps, per screen page, the value it last drew there and is
// redrawn only when the value changes; -1 makes it draw again.
#include <cstddef>
#include <cstdint>

#include "engine/base/fix.h"

// Entries of the gauge picture table.
constexpr int GAUGE_SHIELDS = 0;
constexpr int GAUGE_INVULNERABLE = 10;
constexpr int GAUGE_ENERGY_LEFT = 21;
constexpr int GAUGE_ENERGY_RIGHT = 22;
constexpr int GAUGE_NUMERICAL = 23;
constexpr int GAUGE_BLUE_KEY = 24;
constexpr int GAUGE_BLUE_KEY_OFF = 27;
constexpr int SB_GAUGE_BLUE_KEY = 30;
constexpr int SB_GAUGE_BLUE_KEY_OFF = 33;
constexpr int SB_GAUGE_ENERGY = 36;
constexpr int GAUGE_LIVES = 37;
constexpr int GAUGE_SHIPS = 38;
constexpr int RETICLE_CROSS = 46;
constexpr int RETICLE_PRIMARY = 48;
constexpr int RETICLE_SECONDARY = 51;
constexpr int GAUGE_HOMING_WARNING_ON = 56;
constexpr int GAUGE_HOMING_WARNING_OFF = 57;
constexpr int SML_RETICLE_CROSS = 58;
constexpr int SML_RETICLE_PRIMARY = 60;
constexpr int SML_RETICLE_SECONDARY = 63;
constexpr int KEY_ICON_BLUE = 68;
constexpr int MAX_GAUGE_BMS = 80;

// Picture numbers into GameBitmaps (0: none), found by the names
// "gauge00" .. "gauge79" in the bitmap archives.
extern uint16_t Gauges[MAX_GAUGE_BMS];

// Last drawn, per page.
extern int old_score[2], old_lives[2];
extern int old_weapon[2][2], old_ammo_count[2][2];
extern int score_display;
extern fix score_time;
extern fix Last_warning_beep_time[2];
extern int Last_homing_warning_shown[2];

constexpr int LIFE_POINTS = 50000;
constexpr fix SCORE_SHOW_STEP = 2 * F1_0;
constexpr fix SCORE_SHOW_MAX = 4 * F1_0;
constexpr int SOUND_HOMING_WARNING = 122;

void init_gauges(void);
void update_laser_weapon_info(void);
void add_points_to_score(int points);
void add_bonus_points_to_score(int points);
void play_homing_warning(void);
// The beep interval of a homing lock at the distance.
fix homing_beep_interval(fix distance);
void draw_hud(void);
void render_gauges(void);
void show_reticle(int big);
// The recent points' text (engine text 516 with cheats on) and its green
// level, 10 to 31, by the time they have left.
int score_added_text(char *text, size_t size);
// Rounds of the vulcan cannon for its ammunition count.
int vulcan_ammo_rounds(int ammo);

// ---- Cockpit and status-bar pictures (gaugepics.cpp) ----
void init_gauge_canvases(void);
void close_gauge_canvases(void);
// The gauge picture table from the archives; the check finds it again
// once a level's archives replaced the bitmaps it was found in.
void gauges_check_pictures(void);
void draw_energy_bar(int energy);
void draw_numerical_display(int shields, int energy);
void sb_draw_energy_bar(int energy);
void sb_draw_shield_num(int shields);
void draw_shield_bar(int shields);
void sb_draw_shield_bar(int shields);
void draw_keys(void);
void sb_draw_keys(void);
void draw_player_ship(int cloaked, int old_cloaked, int x, int y);
void draw_invulnerable_ship(void);
void draw_weapon_boxes(void);
void sb_show_score(void);
void sb_show_score_added(void);
void sb_show_lives(void);
void show_homing_warning(void);
// The gauge picture of the entry, or null when none.
struct bitmap;
bitmap *gauge_bitmap(int entry);
// 1 while a cloak fade of the ship picture runs.
int gauge_cloak_fading(void);
