#pragma once
// Stand-in for the game flow's other shares (replaced by the exit sequence,
// titles, briefings, the end of the game, high scores, demos and the soak
// test): what the frame loop, the game screen, the level
// sequence, the object step, the engine's menu path, the HUD queue and the
// world gameplay (the exit's start, the demo events of walls) call of them.
// Most report their call to the call record (engine/base/calltrace.h).
#include <cstdint>

#include "engine/base/fix.h"

struct object;

// ---- The exit sequence: engine/game/endlevel.h ----
// Titles, briefings and the ending: engine/game/titles.h; high scores:
// engine/game/scores.h; credits: engine/game/credits.h.

// ---- Demos ----
// 0 none, 1 recording, 2 playback, 3 recording paused.
constexpr int ND_STATE_NORMAL = 0;
constexpr int ND_STATE_RECORDING = 1;
constexpr int ND_STATE_PLAYBACK = 2;
constexpr int ND_STATE_PAUSED = 3;
extern int Newdemo_state;
// Playback control: 3 paused.
constexpr int ND_STATE_VCR_PAUSED = 3;
extern int Newdemo_vcr_state;
extern int Newdemo_game_mode;
// Demos play in a loop in place of the menu (-autodemo).
extern int Auto_demo;
// Starts playing a demo file (null: a random one); no demos exist yet.
void newdemo_start_playback(const char *name);
// Records a HUD message into the demo being recorded.
void newdemo_record_hud_message(const char *text);
void newdemo_record_laser_level(int old_level, int new_level);
void newdemo_record_player_weapon(int secondary, int slot);
// A frame of a morphing object, and the palette flash offsets.
struct morph_data;
void newdemo_record_morph_frame(morph_data *md);
void newdemo_record_palette_effect(int red, int green, int blue);
void newdemo_record_start_frame(int frame_number, fix frame_span);
// The viewer of a recorded frame, and each object drawn in it.
void newdemo_record_viewer_object(object *obj);
void newdemo_record_render_object(object *obj);
void newdemo_set_new_level(int level);
void newdemo_record_letterbox(void);
void newdemo_record_restore_cockpit(void);
void newdemo_record_rearview(void);
void newdemo_record_restore_rearview(void);
void newdemo_record_control_center_destroyed(void);
// The events of walls and effects.
struct fix_vector;
void newdemo_record_door_opening(int segnum, int side);
void newdemo_record_effect_blowup(int segnum, int side, const fix_vector *point);
void newdemo_record_wall_hit_process(int segnum, int side, fix damage, int playernum);
void newdemo_record_wall_set_tmap_num1(int segnum, int side, int csegnum, int cside, int tmap);
void newdemo_record_wall_set_tmap_num2(int segnum, int side, int csegnum, int cside, int tmap);
void newdemo_record_wall_toggle(int segnum, int side);
void newdemo_stop_recording(void);
// Recording on and off, the playback's jumps and its frame strip.
void newdemo_start_recording(void);
void newdemo_goto_beginning(void);
void newdemo_goto_end(void);
int newdemo_strip_frames(const char *file, int bytes);
extern int Newdemo_do_interpolate;
void newdemo_stop_playback(void);
void newdemo_playback_one_frame(void);
int newdemo_get_percent_done(void);
// ---- Files of the engine's path ----
// The path of a file the engine keeps in the working directory (demos,
// high scores), or null when it does not fit (the player file's path
// helper replaces it).
#include <cstddef>
char *zol_game_file_path(char *out, size_t size, const char *name);

// ---- The soak test, driven by the frame hook; off until it exists ----
void zol_soak_init(void);
void zol_soak_frame(void);
void zol_soak_done(void);

// ---- What the menus use of the high scores and the credits ----
// The high-score screen and the credits of the engine path (nothing yet).
void scores_view(int place);
void credits_show(void);
