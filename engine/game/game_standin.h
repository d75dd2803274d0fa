#pragma once
// Stand-in for the game flow (replaced by the start path, the frame loop,
// the in-game keys, the level sequence, missions, titles, demos, the soak
// test and the play services): the game clock and mode, the cheat switches
// the world reads, the level number, the demo state with the events the
// player record writes, the frame counter, the clock pause, the boxed
// message, the cockpit reset, and the calls of the program's entry and of
// the HUD queue into the game flow.
#include <cstdint>

#include "engine/2d/gr.h"
#include "engine/base/fix.h"

// Game_mode bits.
constexpr int GM_MULTI = 0x26;       // any multiplayer mode
constexpr int GM_MULTI_ROBOTS = 8;
constexpr int GM_MULTI_COOP = 0x10;

// The one value every engine cheat switch stores when on.
constexpr int CHEAT_ON_VALUE = 0x5AFE;

extern fix GameTime;
extern fix FrameTime;
extern int Game_mode;
extern int Physics_cheat_flag; // CHEAT_ON_VALUE when on
extern int Current_level_num;

// 0 none, 1 recording, 2 playback, 3 recording paused.
extern int Newdemo_state;
constexpr int ND_STATE_RECORDING = 1;
void newdemo_record_laser_level(int old_level, int new_level);
void newdemo_record_player_weapon(int secondary, int slot);

extern int32_t FrameCount;
void stop_time(void);
void start_time(void);
void show_boxed_message(const char *text);
void clear_boxed_message(void);
void reset_cockpit(void);

// ---- The start path, the engine's menu path and the frame loop (the
// game's start path, the frame loop, the level sequence, missions, the
// player file, titles, demos and the soak test replace these) ----

// 0 exit, 1 menu, 2 game; 1 at start.
extern int Function_mode;
// Game_mode while no game runs.
constexpr int GM_GAME_OVER = 128;
// 0 full cockpit, 1 rear view, 2 status bar, 3 full screen, 4 letterbox.
constexpr int CM_STATUS_BAR = 2;
extern int Cockpit_mode;
// The canvas the 3D view is rendered into (its y offset on the screen).
extern canvas VR_render_sub_buffer[2];
// The canvas of the screen page being drawn.
canvas *get_current_game_screen(void);
// Refills a screen rectangle (inclusive) with the background picture.
void copy_background_rect(int left, int top, int right, int bottom);

// Demo states besides recording.
constexpr int ND_STATE_NORMAL = 0;
constexpr int ND_STATE_PLAYBACK = 2;
// Demos play in a loop in place of the menu (-autodemo).
extern int Auto_demo;
// Briefing screens are skipped (-noscreens).
extern int Skip_briefing_screens;
// Starts playing a demo file (null: a random one); no demos exist yet.
void newdemo_start_playback(const char *name);
// Records a HUD message into the demo being recorded.
void newdemo_record_hud_message(const char *text);

// The level list of the current mission: `Last_level` names of 13
// characters. Empty until missions load.
constexpr int MAX_LEVELS_PER_MISSION = 40;
extern char Level_names[MAX_LEVELS_PER_MISSION][13];
extern int Last_level;
// Builds the mission list and returns its count; none yet.
int build_mission_list(int anarchy);
// The engine's player selection; there is none yet.
void RegisterPlayer(void);
// Starts the named level at once on the -level path; nothing until the
// level start exists (it logs the request).
void game_start_level(const char *name);

// The graphics mode check of the engine path: 0, the mode can be used.
int init_graphics(void);
// The render buffers of a screen mode, render size, paging, render method
// and menu compatibility; stored only until the frame loop exists.
void game_init_render_buffers(int screen_mode, int w, int h, int paging, int render_method,
                              int compatible_menus);
extern int Render_screen_mode, Render_w, Render_h, Render_paging, Render_compatible_menus;
// Selects the menu screen (mode 0); nothing yet.
void set_screen_mode(int mode);
// The engine's game initialisation; nothing yet.
void init_game(void);
// The in-game frame loop; no levels run yet: it goes back to the menu.
void game(void);
// Offers calibration when the joystick drifts; nothing yet.
void check_joystick_drift(void);
// The closing picture of the engine path; nothing yet.
void show_order_form(void);
// One title picture (the title screens replace it); 0, no key ended it.
int show_title_screen(const char *name, int keys_allowed);

// The soak test, driven by the frame hook; off until it exists.
void zol_soak_init(void);
void zol_soak_frame(void);
void zol_soak_done(void);
