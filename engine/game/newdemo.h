#pragma once
// Demo files: what the engine drew and played, frame by frame. Recording
// writes "tmpdemo.dem" (a header, a level record, frames of events, an end
// record and a trailer that repeats the player's state) and renames it to
// the name the player gives; playback reads a demo in place of the
// simulation, with pause, single steps, fast forward, rewind, jumps to the
// start and the end, interpolation between recorded frames and a shortened
// copy. Only the engine's state is recorded; the role-playing layer's
// objects go in through their engine fields alone.
//
// Numbers are little-endian; a string is a u8 length counting its zero,
// then the bytes with the zero. A frame's length field is 16 bits, so the
// recorder drops an event that would make a frame reach 32767 bytes. The
// reader checks every length, segment, side, object and model number
// against its buffer or table before use and stops playback on a
// violation. Values no recording holds (a negative frame number, a score
// event that takes the score out of its range) stop it with "The demo file
// %s is damaged: %s", shown and logged ("Demo: ...").
#include <cstddef>
#include <cstdint>

#include "engine/base/fix.h"
#include "engine/world/gamestate.h"

struct object;
struct fix_vector;

// Event codes of the file.
enum nd_event : uint8_t {
    ND_EVENT_EOF = 0,
    ND_EVENT_START_DEMO = 1,
    ND_EVENT_START_FRAME = 2,
    ND_EVENT_VIEWER_OBJECT = 3,
    ND_EVENT_RENDER_OBJECT = 4,
    ND_EVENT_SOUND = 5,
    ND_EVENT_SOUND_3D = 7,
    ND_EVENT_WALL_HIT_PROCESS = 8,
    ND_EVENT_TRIGGER = 9,
    ND_EVENT_HOSTAGE_RESCUED = 10,
    ND_EVENT_SOUND_3D_ONCE = 11,
    ND_EVENT_MORPH_FRAME = 12,
    ND_EVENT_WALL_TOGGLE = 13,
    ND_EVENT_HUD_MESSAGE = 14,
    ND_EVENT_CONTROL_CENTER_DESTROYED = 15,
    ND_EVENT_PALETTE_EFFECT = 16,
    ND_EVENT_PLAYER_ENERGY = 17,
    ND_EVENT_PLAYER_SHIELD = 18,
    ND_EVENT_PLAYER_FLAGS = 19,
    ND_EVENT_PLAYER_WEAPON = 20,
    ND_EVENT_EFFECT_BLOWUP = 21,
    ND_EVENT_HOMING_DISTANCE = 22,
    ND_EVENT_LETTERBOX = 23,
    ND_EVENT_RESTORE_COCKPIT = 24,
    ND_EVENT_REARVIEW = 25,
    ND_EVENT_WALL_SET_TMAP_NUM1 = 26,
    ND_EVENT_WALL_SET_TMAP_NUM2 = 27,
    ND_EVENT_NEW_LEVEL = 28,
    ND_EVENT_MULTI_CLOAK = 29,
    ND_EVENT_MULTI_DECLOAK = 30,
    ND_EVENT_RESTORE_REARVIEW = 31,
    ND_EVENT_MULTI_DEATH = 32,
    ND_EVENT_PLAYER_SCORE = 38,
    ND_EVENT_PRIMARY_AMMO = 39,
    ND_EVENT_SECONDARY_AMMO = 40,
    ND_EVENT_DOOR_OPENING = 41,
    ND_EVENT_LASER_LEVEL = 42,
};

constexpr uint8_t DEMO_VERSION = 13;
constexpr uint8_t DEMO_GAME_TYPE = 2;
constexpr int32_t DEMO_SIZE_LIMIT = 0x7FFE795F;
constexpr int ND_FRAME_HEADER_SIZE = 11;
constexpr int ND_MAX_FRAME_BYTES = 32767;
constexpr int ND_MAX_HUD_STRING = 150; // with its zero
constexpr int DEMO_NAME_LEN = 8;
constexpr char DEMO_TEMP_NAME[] = "tmpdemo.dem";
extern const char demoname_allowed_chars[];
// 1 when c lies in one of the ranges of demoname_allowed_chars.
int demoname_char_allowed(int c);

extern int Newdemo_vcr_state;
extern int Newdemo_game_mode;
extern int Newdemo_do_interpolate;
extern int Newdemo_at_eof;
extern int NewdemoFrameCount;
extern int32_t Newdemo_num_written;
extern int32_t Newdemo_size;
extern uint8_t Newdemo_no_space; // 1 size limit passed, 2 a write failed
extern uint16_t frame_bytes_written;
extern uint8_t playback_style; // 0 one to one, 1 catch up, 2 interpolate
// Demos play in a loop in place of the menu (-autodemo).
extern int Auto_demo;

// ---- Recording ----
void newdemo_start_recording(void);
void newdemo_stop_recording(void);
// The name dialogue of the stop: the proposal in name (9 bytes), the
// chosen name back; 0 when the player cancelled (tests put their own here).
extern int (*Newdemo_ask_name)(char *name);
// The header and the level record.
void newdemo_record_start_frame(int frame_count, fix frame_time);
void newdemo_record_viewer_object(object *obj);
void newdemo_record_render_object(object *obj);
// The object of a morph record.
struct morph_data;
void newdemo_record_morph_frame(morph_data *md);
void newdemo_record_sound(int sound);
void newdemo_record_sound_3d(int sound, int angle, int volume);
void newdemo_record_sound_3d_once(int sound, int angle, int volume);
void newdemo_record_wall_hit_process(int segnum, int side, fix damage, int playernum);
void newdemo_record_wall_toggle(int segnum, int side);
void newdemo_record_hud_message(const char *text);
void newdemo_record_control_center_destroyed(void);
void newdemo_record_palette_effect(int red, int green, int blue);
void newdemo_record_player_energy(int old_energy, int energy);
void newdemo_record_player_shields(int old_shields, int shields);
void newdemo_record_player_flags(uint32_t old_flags, uint32_t flags);
void newdemo_record_player_weapon(int secondary, int weapon);
void newdemo_record_effect_blowup(int segnum, int side, const fix_vector *point);
void newdemo_record_homing_distance(fix distance);
void newdemo_record_letterbox(void);
void newdemo_record_restore_cockpit(void);
void newdemo_record_rearview(void);
void newdemo_record_restore_rearview(void);
void newdemo_record_wall_set_tmap_num1(int segnum, int side, int csegnum, int cside, int tmap);
void newdemo_record_wall_set_tmap_num2(int segnum, int side, int csegnum, int cside, int tmap);
void newdemo_set_new_level(int level);
void newdemo_record_player_score(int points);
void newdemo_record_primary_ammo(int old_ammo, int ammo);
void newdemo_record_secondary_ammo(int old_ammo, int ammo);
void newdemo_record_door_opening(int segnum, int side);
void newdemo_record_laser_level(int old_level, int level);

// The next name proposed after `last`: its trailing digits (up to 8) as a
// number plus 1, at most 8 characters ("dive" -> "dive1", "42" -> "43");
// "" stays "".
void newdemo_next_name(const char *last, char *out, size_t size);

// ---- Object records, shared by the recorder and the reader ----
// Packs the record of obj into buf (at least ND_MAX_OBJECT_RECORD bytes);
// returns its length.
constexpr int ND_MAX_OBJECT_RECORD = 256;
int nd_pack_object(const object *obj, uint8_t *buf);
// 9 signed bytes of an orientation element: 127 above 0xFFFF, -127 at
// -0x10000 or below, else e >> 9.
int8_t nd_pack_orient_element(fix e);
// The submodels whose angles a record of the model carries (at most 10).
int nd_model_submodels(int model);
// The first vertex of the segment, positions are stored from (0, 0, 0 for a
// segment or vertex number outside the tables).
fix_vector nd_segment_base(int segnum);

// ---- Playback ----
// The level loader of playback (tests put their own here).
extern void (*Newdemo_load_level)(int level);
// name or null (a random "*.DEM" of the current directory). A demo that
// fails to play (at its start or later) is passed over by the random picks
// of the run from then on; under -autodemo its failure is a line of the log
// instead of a message box.
void newdemo_start_playback(const char *name);
// The sentence of the last demo that failed to play ("The demo file X is
// damaged: ..."), empty when none did.
extern char Newdemo_failure[200];
// Closes the demo and puts back the player's name and cockpit; Game_mode
// 128, Function_mode 1. The frame loop leaves when it sees the state gone.
void newdemo_stop_playback(void);
void newdemo_playback_one_frame(void);
// 1 after a frame, -1 at the end or on an error.
void newdemo_goto_beginning(void);
void newdemo_goto_end(void);
// t and d are sums of frame times (64 bits, as playback keeps them).
void interpolate_frame(int64_t t, int64_t d);
int newdemo_get_percent_done(void);
// Delete+K in playback: asks for a file name and a byte count and writes
// the shortened copy.
void newdemo_strip_dialog(void);
// The fraction t / d for interpolation, clamped to 0..1 (1 when d <= 0).
fix nd_interpolation_fraction(int64_t t, int64_t d);
