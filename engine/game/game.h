#pragma once
// The frame loop of a level being played. game() runs one GameLoop per
// iteration and pumps the platform's events until the game ends, which
// leaves it through a long jump to LeaveGame (game_leave). GameLoop draws
// one picture, measures the real time that passed and advances the world:
// in fixed steps of 1092/65536 s (at most 8 a picture, the rest banked for
// the next picture and turned into the interpolation fraction of the drawn
// positions), or by one variable step of the measured time. game_step is
// one step in its fixed order. The game clock runs in 16.16 seconds.
//
// The long jump leaves the frames of every function between game() and the
// place that calls game_leave without running their destructors: code
// reached from the frame loop keeps no object with a destructor (C-style
// records and arrays only) on the stack.
#include <csetjmp>
#include <cstdint>

#include "engine/base/fix.h"
#include "engine/world/gamestate.h"

// The fixed step: 65536/60 truncated; at most 8 a picture.
constexpr fix FIXED_STEP_TIME = 1092;
constexpr int MAX_STEPS_PER_PICTURE = 8;
// The clamp of a measured frame time (about 1/150 s to 0.2 s).
constexpr fix MIN_FRAME_TIME = 436;
constexpr fix MAX_FRAME_TIME = 13107;

extern int timer_paused;
extern int Game_max_fps;
extern fix fixed_frametime;
extern int Debug_pause;
// Repair switch: the fixed step is used (0 with -origphys).
extern int Zol_fixed_step;
extern fix step_acc;
extern fix picture_time;

// 1 under the game's own start path (front end or -level), 0 under the
// engine's menu loop.
extern int Zol_direct_start;
extern int Game_aborted;
extern int Automap_flag;
extern int Config_menu_flag;

extern int Speedtest_on, Speedtest_count;

// Runs the current level until the game ends; Function_mode then says what
// comes next (0 quit, 1 the front end or the menus).
void game(void);
// One frame: render flag, read-controls flag.
void GameLoop(int render, int read_controls);
// One step of the world.
void game_step(int read_controls);
// The per-step upkeep of both modes (play times, palette, cloak and
// invulnerability ends, stuck objects).
void game_step_upkeep(void);
// Measures and clamps the frame time.
void calc_frame_time(void);
// Stop and restart the game clock around a modal screen; they nest.
void stop_time(void);
void start_time(void);
// The next frame starts now.
void reset_time(void);
// Flushes keyboard, joystick and mouse and clears Controls.
void game_flush_inputs(void);
// The viewer's tour of the speed test.
void speedtest_init(void);
void speedtest_frame(void);

// Ends the game: the long jump to the LeaveGame set by game().
[[noreturn]] void game_leave(void);
// Runs fn with LeaveGame set: 1 when it ended through game_leave, 0 when it
// returned. For callers outside the frame loop (tests, the level sequence
// run on its own).
int game_catch_leave(void (*fn)(void));
// The options of the clock are read again at the next frame, the clock's
// counters and the accumulator start empty (tests).
void game_clock_reset(void);
