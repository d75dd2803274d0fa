#pragma once
// The options file and its settings table. Every setting is a global int
// that its readers use directly; the table names it, gives its default and
// clamps what a file says. default.cfg (install folder, never written) and
// tarven.cfg (user folder) hold one "Key=value" line each, then the
// language and the control lines. Command-line options override settings
// for one run; a save writes back the file's value for a setting that an
// option changed and no menu touched since.
#include <cstdint>
#include <cstdio>
#include <string>

struct opt_entry {
    const char *name; // key in the file, compared exactly
    int *target;
    int def;
    int min, max; // a value read from a file is clamped to these
};

constexpr int OPTS_COUNT = 34;
extern const opt_entry Opts[OPTS_COUNT];

// The settings of the table (Zol_language is in engine/base/language.h).
extern int Zol_improved_physics, Zol_improved_jump, Zol_crouch, Zol_improved_ai, Zol_caster_ai;
extern int Zol_improved_body, Zol_target_hint, Zol_safe_music, Zol_miss_sound, Zol_max_hp_level_up;
extern int Zol_invis_rules, Zol_verbose_combat, Zol_restored_dragon, Zol_new_gear, Zol_lich_phylactery;
extern int Zol_class_gear, Zol_hidden_curses, Zol_edrick_body, Zol_scenery_traps, Zol_gpu_renderer;
extern int Zol_anim_interp, Zol_fix_lowres_aspect, Zol_improved_lighting, Zol_improved_occlusion;
extern int Zol_render_scale, Zol_upscaled_textures, Zol_upscaled_movies, Zol_improved_models;
extern int Zol_anisotropic, Zol_ambient_occlusion, Zol_shader, Zol_improved_infravision;
extern int Zol_kill_xp_message;
extern int Zol_rulebook_items; // "RulebookItems": the item rules of engine/data/itemfix.h

// The detail level (the engine config file quendar.cfg holds it, the
// detail menu and its presets set it; engine/game/menu.h).
constexpr int NUM_DETAIL_LEVELS = 6; // 0..4 presets, 5 custom

extern int Detail_level;
// The custom choices (0..4), indexes of the preset tables.
extern uint8_t Object_complexity;
extern uint8_t Object_detail;
extern uint8_t Wall_detail;
extern uint8_t Wall_render_depth;
extern uint8_t Debris_amount;
extern uint8_t SoundChannels;

// The sound volumes (0..8) and the swapped stereo channels, which
// quendar.cfg holds and the sound menu sets.
extern uint8_t Config_digi_volume;
extern uint8_t Config_midi_volume;
extern uint8_t Config_channels_reversed;

// The debris cap of the detail level, and how many objects are drawn in
// full detail.
extern int Max_debris_objects;
extern int Max_objects_onscreen_detailed;

// What a save writes for a setting changed by -noimprovements,
// -notargethint, -noimprovedinfra or -noaniminterp: 1 remembers them like
// the other overrides (the file keeps its value), 0 writes the value they
// left. Zol_opts_remember_all starts from the constant.
constexpr int OPTS_REMEMBER_ALL_OVERRIDES = 1;
extern int Zol_opts_remember_all;

// The control lines of the files and "-keyconfig" belong to the controls,
// which hand them in at start: read_line takes a line (1 when it was a
// control line, 2 when it was one whose value is refused and ignored),
// write_lines writes the control block, args applies the command line. Unset, the files' control lines are skipped as unknown keys.
struct opts_control_lines {
    int (*read_line)(const char *name, const char *value);
    void (*write_lines)(std::string &out);
    void (*args)(void);
};
void zol_opts_set_control_lines(const opts_control_lines *lines);

// The number of a settings file's line, checked where it is read: the
// number as far as it reads (base 10, or 16 with an optional "0x"), within
// min..max. A value that is no number reads as 0 (as atoi reads it); a
// number out of range (0 among them then) takes def, or the nearest bound
// when clamp is set. Either logs one line with the file, the key and the
// value.
int zol_setting_number(const char *file, const char *key, const char *value, int base, int min, int max, int def,
                       int clamp);
// The log line of a settings file's value that is not taken: "<file>:
// <key>=<value> <why>".
void zol_setting_refused(const char *file, const char *key, const char *value, const char *why);

// Defaults, default.cfg, tarven.cfg, then the command-line overrides.
// Called once by main before any other subsystem starts.
void zol_opts_load(void);
// Reads one options file; a file that cannot be opened is skipped.
void zol_opts_read_file(const char *path);
// The log line of every setting and the language.
void zol_opts_log(void);
// Where the OpenGL driver draws on the CPU: the internal resolution 1, no
// anisotropic filtering and the plain output for the run, each where
// neither a settings file nor the command line gives it (a save writes the
// value it replaced unless a menu changed it since); one log line.
void zol_opts_cpu_driver(void);
// Writes tarven.cfg in the user folder through a temporary file synced and
// renamed over it, so a failed write or a power cut keeps the old file (one
// log line then). 1 when written.
int zol_opts_save(void);
