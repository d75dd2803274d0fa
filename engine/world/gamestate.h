#pragma once
// The game state every layer reads: the game clock and the modes of the
// frame loop, the player records, the level number, the demo state, the
// cheat switches, the exit sequence's stage and the palette flash amounts.
// The folders that run them (the frame loop, the level sequence, demos,
// controls, the exit sequence) write them; the functions stay there.
#include <cstdint>

#include "engine/base/vecmat.h"

// ---- The clock and the modes (run by the frame loop, engine/game/game.h) ----

// Function_mode.
constexpr int FMODE_EXIT = 0;
constexpr int FMODE_MENU = 1;
constexpr int FMODE_GAME = 2;
constexpr int FMODE_EDITOR = 3;

// Game_mode: 0 single player; 128 no game running.
constexpr int GM_NORMAL = 0;
constexpr int GM_MULTI = 0x26; // any multiplayer mode
constexpr int GM_MULTI_ROBOTS = 8;
constexpr int GM_MULTI_COOP = 0x10;
constexpr int GM_GAME_OVER = 128;

// Game_suspended: the robots stand still.
constexpr int SUSP_ROBOTS = 1;

// The game clock in 16.16 seconds, the time of this step and the measured
// time of this picture.
extern fix GameTime;
extern fix FrameTime;
extern fix RealFrameTime;
extern int32_t FrameCount;
// The turbo switch: every step's time counts twice.
extern int Game_turbo_mode;
// The dot product under which a homing weapon loses its target (set for
// the frame rate).
extern fix Min_trackable_dot;
// 1 while the fixed-step mode is in force for the current GameLoop.
extern int Zol_step_running;

// 0 exit, 1 menu, 2 game, 3 editor.
extern int Function_mode;
extern int Game_mode;
// The player's ship levels itself (0 on the game's own path).
extern int Auto_leveling_on;
extern int Game_suspended;
// The role-playing object layer runs (creatures, items, scenery, missiles,
// its step and its level set-up); "-noobjects" clears it.
extern int Zol_objects_enabled;

// ---- The screen (run by the game screen and the display layer) ----

// 1 while the game's display layer draws the screen around the view.
extern int Zol_display_active;
// The display layer's high resolution (the view drawn at twice the scale).
extern int Zol_hires;
// The cockpit mode of the game screen.
constexpr int CM_FULL_COCKPIT = 0;
constexpr int CM_REAR_VIEW = 1;
constexpr int CM_STATUS_BAR = 2;
constexpr int CM_FULL_SCREEN = 3;
constexpr int CM_LETTERBOX = 4;
extern int Cockpit_mode;
// The view looks backwards.
extern int Rear_view;
// The view being drawn is the heat view (infravision).
extern int Zol_infra_heat;
// The head turn added to the player's view (the walking body's look).
extern int Use_player_head_angles;
extern fix_angles Player_head_angles;

// ---- The player records (set up by engine/game/player.h) ----

constexpr int MAX_PLAYERS = 8;
constexpr int CALLSIGN_LEN = 8;
constexpr int MAX_PRIMARY_WEAPONS = 5;
constexpr int MAX_SECONDARY_WEAPONS = 5;

// Player flags.
constexpr uint32_t PLAYER_FLAGS_INVULNERABLE = 1;
constexpr uint32_t PLAYER_FLAGS_BLUE_KEY = 2;
constexpr uint32_t PLAYER_FLAGS_RED_KEY = 4;
constexpr uint32_t PLAYER_FLAGS_GOLD_KEY = 8;
constexpr uint32_t PLAYER_FLAGS_IMMATERIAL = 0x10;
constexpr uint32_t PLAYER_FLAGS_QUAD_LASERS = 0x400;
constexpr uint32_t PLAYER_FLAGS_CLOAKED = 0x800;
constexpr uint32_t PLAYER_FLAGS_NEW_LIFE = 0x1000; // cleared with a new life

constexpr fix INITIAL_ENERGY = 100 * 0x10000;
constexpr fix INITIAL_SHIELDS = 100 * 0x10000;
constexpr int INITIAL_LIVES = 3;
constexpr fix PLAY_HOUR = 0xE100000; // 3600 s

struct player {
    char pilot_name[CALLSIGN_LEN + 1]; // first field: quendar.cfg writes it
    uint8_t node_address[6];
    int8_t connected;
    int32_t objnum;
    int32_t packets_received, packets_sent;
    uint32_t flags;
    fix energy;
    fix shields;
    uint8_t lives;
    int8_t level;
    uint8_t laser_grade;
    int8_t first_level;
    int16_t killer_object; // -1 none
    uint8_t guns_owned, missiles_owned;
    uint16_t gun_ammo[MAX_PRIMARY_WEAPONS];
    uint16_t missile_ammo[MAX_SECONDARY_WEAPONS];
    int32_t score_before_level;
    int32_t score;
    fix level_time, total_time;
    fix cloak_start, invuln_start;
    int16_t net_deaths, net_kills, level_kills, total_kills, level_robots, total_robots;
    uint16_t hostages_saved, hostages_all;
    uint8_t hostages_carried, hostages_here;
    fix homing_distance; // -1.0 none
    int8_t level_hours, total_hours;
};

// A start position of the level.
struct player_init_pos {
    fix_vector pos;
    fix_matrix orient;
    int16_t segnum;
};

extern player Players[MAX_PLAYERS];
extern int Player_num;
extern int N_players;
extern int NumNetPlayerPositions;
extern player_init_pos Player_init[MAX_PLAYERS];
extern int Player_is_dead;
extern uint8_t Primary_weapon, Secondary_weapon;
extern int Difficulty_level; // 0..4

// ---- The level (run by the level sequence, engine/game/gameseq.h) ----

extern int Current_level_num;
// 1 when level index n (level number minus 1) has a stored state in the
// current game: a returning visit (kept by the level states).
extern uint8_t Zol_level_has_state[100];

// ---- Demos (engine/game/newdemo.h) ----

// Newdemo_state: 0 none, 1 recording, 2 playback, 3 recording paused.
constexpr int ND_STATE_NORMAL = 0;
constexpr int ND_STATE_RECORDING = 1;
constexpr int ND_STATE_PLAYBACK = 2;
constexpr int ND_STATE_PAUSED = 3;
// Newdemo_vcr_state.
constexpr int ND_STATE_PLAY = 2;
constexpr int ND_STATE_VCR_PAUSED = 3;
constexpr int ND_STATE_REWINDING = 4;
constexpr int ND_STATE_FASTFORWARD = 5;
constexpr int ND_STATE_ONEFRAMEFORWARD = 6;
constexpr int ND_STATE_ONEFRAMEBACKWARD = 7;
constexpr int ND_STATE_PRINTSCREEN = 8;

extern int Newdemo_state;

// ---- Cheats (read by the controls, engine/game/gamecntl.h) ----

// The one value every engine cheat switch stores when on.
constexpr int CHEAT_ON_VALUE = 0x5AFE;
extern int Physics_cheat_flag; // CHEAT_ON_VALUE when on
extern int Cheats_enabled;

// ---- The exit sequence (engine/game/endlevel.h) ----

// Endlevel_sequence.
constexpr int EL_OFF = 0;
constexpr int EL_FLYTHROUGH = 1;
constexpr int EL_LOOKBACK = 2;
constexpr int EL_OUTSIDE = 3;
constexpr int EL_STOPPED = 4;

extern int Endlevel_sequence;

// ---- The palette flash (decayed by engine/game/playsvc.h) ----

extern int PaletteRedAdd, PaletteGreenAdd, PaletteBlueAdd;
// A flash offset moved by amount and clamped to -30..30.
void palette_flash_add(int red, int green, int blue);
