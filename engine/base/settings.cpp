// The options file, the settings table and the command-line overrides.
#include "engine/base/settings.h"

#include <cctype>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "engine/base/args.h"
#include "engine/base/datafiles.h"
#include "engine/base/eventlog.h"
#include "engine/base/findfile.h"
#include "engine/base/language.h"
#include "engine/base/safewrite.h"
#include "engine/base/translate.h"
#include "platform/plat.h"

// Each setting starts at its default, so that code run before the load
// (and tests) sees the defaults.
int Zol_improved_physics = 1;
int Zol_improved_jump = 1;
int Zol_crouch = 1;
int Zol_improved_ai = 1;
int Zol_caster_ai = 1;
int Zol_improved_body = 1;
int Zol_target_hint = 1;
int Zol_safe_music = 0;
int Zol_miss_sound = 1;
int Zol_max_hp_level_up = 0;
int Zol_invis_rules = 1;
int Zol_verbose_combat = 0;
int Zol_restored_dragon = 1;
int Zol_new_gear = 1;
int Zol_lich_phylactery = 1;
int Zol_class_gear = 1;
int Zol_hidden_curses = 1;
int Zol_edrick_body = 1;
int Zol_scenery_traps = 1;
int Zol_gpu_renderer = 1;
int Zol_anim_interp = 1;
int Zol_fix_lowres_aspect = 0;
int Zol_improved_lighting = 1;
int Zol_improved_occlusion = 1;
int Zol_render_scale = 3;
int Zol_upscaled_textures = 1;
int Zol_upscaled_movies = 1;
int Zol_improved_models = 1;
int Zol_anisotropic = 1;
int Zol_ambient_occlusion = 0;
int Zol_shader = 1;
int Zol_improved_infravision = 1;
int Zol_kill_xp_message = 1;
int Zol_rulebook_items = 0;

// No row of Opts points at the variables from here to Max_objects_onscreen_detailed, so a load
// does not reset them and the table writes no line for them.
int Detail_level = 4;
uint8_t Object_complexity = 2;
uint8_t Object_detail = 2;
uint8_t Wall_detail = 2;
uint8_t Wall_render_depth = 2;
uint8_t Debris_amount = 2;
uint8_t SoundChannels = 2;
uint8_t Config_digi_volume;
uint8_t Config_midi_volume;
uint8_t Config_channels_reversed;
int Max_debris_objects = 15;
int Max_objects_onscreen_detailed = 15;

// ---- The settings table ----

static opts_control_lines Opts_controls;

// Keeps a copy of the callbacks; null clears them all. Each callback is tested before it is
// called, so a partly filled struct works too. The callbacks must be set before zol_opts_load, or
// the control lines and arguments of that load are not handed on.
void zol_opts_set_control_lines(const opts_control_lines *lines)
{
    Opts_controls = lines ? *lines : opts_control_lines{};
}

// Each row holds the key in the file, the variable, its default and its lowest and highest value.
// The defaults repeat the initial values above and must be changed together with them. Opt_given,
// Other_file and Other_arg use the same index, and a save writes the lines in this order. The
// number of rows must equal OPTS_COUNT, since a missing row would be a null target that the load
// writes through.
const opt_entry Opts[OPTS_COUNT] = {
    {"ImprovedPhysics", &Zol_improved_physics, 1, 0, 1},
    {"ImprovedJump", &Zol_improved_jump, 1, 0, 1},
    {"Crouch", &Zol_crouch, 1, 0, 1},
    {"ImprovedAI", &Zol_improved_ai, 1, 0, 1},
    {"CasterAI", &Zol_caster_ai, 1, 0, 1},
    {"ImprovedBody", &Zol_improved_body, 1, 0, 1},
    {"TargetHint", &Zol_target_hint, 1, 0, 1},
    {"SafeMusic", &Zol_safe_music, 0, 0, 1},
    {"MissSound", &Zol_miss_sound, 1, 0, 1},
    {"RulebookItems", &Zol_rulebook_items, 0, 0, 1},
    {"MaxHpOnLevelUp", &Zol_max_hp_level_up, 0, 0, 1},
    {"InvisibilityRules", &Zol_invis_rules, 1, 0, 1},
    {"VerboseCombatLog", &Zol_verbose_combat, 0, 0, 1},
    {"RestoredDragon", &Zol_restored_dragon, 1, 0, 1},
    {"NewGear", &Zol_new_gear, 1, 0, 1},
    {"LichPhylactery", &Zol_lich_phylactery, 1, 0, 1},
    {"ClassGear", &Zol_class_gear, 1, 0, 1},
    {"HiddenCurses", &Zol_hidden_curses, 1, 0, 1},
    {"EdrickBody", &Zol_edrick_body, 1, 0, 1},
    {"SceneryTraps", &Zol_scenery_traps, 1, 0, 1},
    {"GpuRenderer", &Zol_gpu_renderer, 1, 0, 1},
    {"AnimInterpolation", &Zol_anim_interp, 1, 0, 1},
    {"Lowres43", &Zol_fix_lowres_aspect, 0, 0, 1},
    {"ImprovedLighting", &Zol_improved_lighting, 1, 0, 1},
    {"ImprovedOcclusion", &Zol_improved_occlusion, 1, 0, 1},
    {"RenderScale", &Zol_render_scale, 3, 0, 6},
    {"UpscaledTextures", &Zol_upscaled_textures, 1, 0, 1},
    {"UpscaledMovies", &Zol_upscaled_movies, 1, 0, 1},
    {"ImprovedModels", &Zol_improved_models, 1, 0, 1},
    {"Anisotropic", &Zol_anisotropic, 1, 0, 1},
    {"AmbientOcclusion", &Zol_ambient_occlusion, 0, 0, 1},
    {"Shader", &Zol_shader, 1, 0, 2},
    {"ImprovedInfravision", &Zol_improved_infravision, 1, 0, 1},
    {"KillXpMessage", &Zol_kill_xp_message, 1, 0, 1},
};

// ---- Overrides of one run ----

static int File_gpu_renderer = -1, Arg_gpu_renderer = -1;
// In each pair the File_ value is what the override replaced and the Arg_ value is what it set. -1
// means no override, which works because no row of Opts allows a value below 0.
static int File_render_scale = -1, Arg_render_scale = -1;
static int File_language = -1, Arg_language = -1;
static int File_kill_xp = -1, Arg_kill_xp = -1;
static int File_max_hp = -1, Arg_max_hp = -1;
static int File_verbose = -1, Arg_verbose = -1;
static int File_rulebook = -1, Arg_rulebook = -1;
static int File_new_gear = -1, Arg_new_gear = -1;
static int File_lowres_aspect = -1, Arg_lowres_aspect = -1;

int Zol_opts_remember_all = OPTS_REMEMBER_ALL_OVERRIDES;

// The remembered pair of a setting: the nine named ones, and for the
// settings that only the one-run switches change, pairs of their own.
struct opt_pair {
    int *setting;
    int *file, *arg;
};

// Settings listed here are remembered under both rules of Zol_opts_remember_all. Zol_language
// needs its row because it is not in Opts and would otherwise get no pair at all.
static const opt_pair Named_pairs[] = {
    {&Zol_gpu_renderer, &File_gpu_renderer, &Arg_gpu_renderer},
    {&Zol_render_scale, &File_render_scale, &Arg_render_scale},
    {&Zol_language, &File_language, &Arg_language},
    {&Zol_kill_xp_message, &File_kill_xp, &Arg_kill_xp},
    {&Zol_max_hp_level_up, &File_max_hp, &Arg_max_hp},
    {&Zol_verbose_combat, &File_verbose, &Arg_verbose},
    {&Zol_rulebook_items, &File_rulebook, &Arg_rulebook},
    {&Zol_new_gear, &File_new_gear, &Arg_new_gear},
    {&Zol_fix_lowres_aspect, &File_lowres_aspect, &Arg_lowres_aspect},
};

// Indexed like Opts. The slots of settings that have a named pair stay unused, as opts_pair finds
// the named pair first.
static int Other_file[OPTS_COUNT], Other_arg[OPTS_COUNT];

// The pair of a setting; is_named tells whether it is one of the nine.
static opt_pair opts_pair(int *setting, int *is_named)
{
    for (const opt_pair &p : Named_pairs) {
        if (p.setting == setting) {
            *is_named = 1;
            return p;
        }
    }
    *is_named = 0;
    for (int i = 0; i < OPTS_COUNT; i++)
        if (Opts[i].target == setting)
            return {setting, &Other_file[i], &Other_arg[i]};
    // A setting in neither table gets null pointers, so callers must test p.file before they read
    // through it.
    return {setting, nullptr, nullptr};
}

// The Other_ arrays start filled with 0, and 0 counts as a remembered value. This must therefore
// run before the first override, or opts_set_for_run would take that 0 for the value of the files.
static void opts_forget_overrides(void)
{
    for (const opt_pair &p : Named_pairs)
        *p.file = *p.arg = -1;
    for (int i = 0; i < OPTS_COUNT; i++)
        Other_file[i] = Other_arg[i] = -1;
}

// The settings a file or the command line gave (by their index in Opts).
static uint8_t Opt_given[OPTS_COUNT];

static void opts_mark_given(const int *setting)
{
    for (int i = 0; i < OPTS_COUNT; i++)
        if (Opts[i].target == setting)
            Opt_given[i] = 1;
}

// A value for one run. With every override remembered, the first one keeps
// the value it replaced, so a save writes what the files held; the other
// rule takes the value of the moment and leaves the one-run switches
// unremembered.
static void opts_set_for_run(int *setting, int value)
{
    int named = 0;
    opt_pair p = opts_pair(setting, &named);
    int before = *setting;
    *setting = value;
    // Without a pair the new value still stands, but nothing is remembered and a save would write
    // it.
    if (!p.file)
        return;
    // Example with NewGear=1 in the file and the arguments -noimprovements -newgear: the first
    // override remembers 1 and sets 0, the second finds 1 already remembered and sets 1. Without
    // the test for a negative value, the second would remember the 0 of the first.
    if (Zol_opts_remember_all) {
        if (*p.file < 0)
            *p.file = before;
    } else if (named) {
        *p.file = before;
    } else {
        return;
    }
    *p.arg = value;
}

// An override of the command line.
static void opts_override(int *setting, int value)
{
    opts_mark_given(setting);
    opts_set_for_run(setting, value);
}

// The value a save writes: the replaced one while the override stands.
static int opts_saved_value(int *setting)
{
    int named = 0;
    opt_pair p = opts_pair(setting, &named);
    // The override stands only while the setting still has the value it was given. With
    // RenderScale=4 in the file and -renderscale 2, a save writes 4; once the player picks 5 in
    // the game, it writes 5. Picking 2 again counts as the override and writes 4.
    if (p.file && *p.file >= 0 && *setting == *p.arg)
        return *p.file;
    return *setting;
}

// ---- Command-line options ----

static int opts_has_value(int a)
{
    // An index of 0 means the option was not found. An option that stands last has no value and is
    // ignored. The next argument is taken as the value even when it is an option itself, so the
    // caller has to check it.
    return a && a + 1 < Num_args && Args[a + 1];
}

// The -renderscale value: 0 for "0.5", "1/2" or "half", a number 0..6 of
// digits only, else -1 (the option changes nothing).
static int zol_opts_render_scale_arg(const char *value)
{
    if (!value)
        return -1;
    if (!std::strcmp(value, "0.5") || !std::strcmp(value, "1/2") || !std::strcmp(value, "half"))
        return 0;
    // An empty value would skip the loop below and come out as 0, the half scale.
    if (!*value)
        return -1;
    int n = 0;
    for (const char *p = value; *p; p++) {
        if (*p < '0' || *p > '9')
            return -1;
        n = n * 10 + (*p - '0');
        // Testing after each digit refuses large numbers and also keeps n from overflowing: it is
        // at most 6 before a step, so never above 69 after it. "12" passes 1 and stops at 12.
        if (n > 6)
            return -1;
    }
    return n;
}

// Settings that -noimprovements turns off.
static int *const Improvements[] = {
    &Zol_improved_physics,     &Zol_improved_jump,   &Zol_crouch,
    &Zol_improved_ai,          &Zol_caster_ai,       &Zol_improved_body,
    &Zol_target_hint,          &Zol_miss_sound,      &Zol_rulebook_items,
    &Zol_restored_dragon,      &Zol_new_gear,        &Zol_lich_phylactery,
    &Zol_edrick_body,          &Zol_scenery_traps,   &Zol_improved_occlusion,
    &Zol_improved_infravision, &Zol_kill_xp_message,
};

// A setting with an on and an off option (and a second off option): on
// only when the on option is given and no off option.
struct opt_switch {
    // off2 may be null. Rows may share an option: -origitems turns off both RulebookItems and
    // NewGear.
    const char *on, *off, *off2;
    int *setting;
};

static const opt_switch Switches[] = {
    {"-killxpmessage", "-nokillxpmessage", nullptr, &Zol_kill_xp_message},
    {"-maxhplevelup", "-nomaxhplevelup", nullptr, &Zol_max_hp_level_up},
    {"-verbosecombat", "-noverbosecombat", nullptr, &Zol_verbose_combat},
    {"-rulebookitems", "-norulebookitems", "-origitems", &Zol_rulebook_items},
    {"-newgear", "-nonewgear", "-origitems", &Zol_new_gear},
};

// Single options that turn one setting off for the run.
struct opt_off {
    const char *option;
    int *setting;
};

static const opt_off Offs[] = {
    {"-notargethint", &Zol_target_hint},
    {"-noimprovedinfra", &Zol_improved_infravision},
    {"-noaniminterp", &Zol_anim_interp},
};

// The order of the steps here, not the order on the command line, decides which override wins: a
// later step replaces an earlier one. It runs after the files are read, so that the values
// remembered are those of the files.
static void opts_apply_args(void)
{
    if (FindArg("-software"))
        opts_override(&Zol_gpu_renderer, 0);
    int a = FindArg("-renderscale");
    if (opts_has_value(a)) {
        int scale = zol_opts_render_scale_arg(Args[a + 1]);
        // A value that is refused leaves the setting unmarked in Opt_given, so zol_opts_cpu_driver
        // may still lower it.
        if (scale >= 0)
            opts_override(&Zol_render_scale, scale);
    }
    if (Opts_controls.args)
        Opts_controls.args();
    a = FindArg("-language");
    if (opts_has_value(a)) {
        int lang = zol_lang_from_code(Args[a + 1]);
        if (lang >= 0)
            opts_override(&Zol_language, lang);
    }
    // Stands before the single switches so that they can turn one improvement back on:
    // -noimprovements -killxpmessage leaves only that one of the list on, wherever the two stand
    // on the command line.
    if (FindArg("-noimprovements"))
        for (int *s : Improvements)
            opts_override(s, 0);
    for (const opt_switch &s : Switches) {
        int on = FindArg(s.on) != 0;
        int off = FindArg(s.off) != 0 || (s.off2 && FindArg(s.off2));
        // With neither option the setting keeps the value of the files. With both, off wins:
        // -newgear -origitems gives 0.
        if (on || off)
            opts_override(s.setting, on && !off);
    }
    int square = FindArg("-squarepixels") != 0;
    // When both options are given, -squarepixels wins and the setting becomes 0.
    if (square || FindArg("-screen43"))
        opts_override(&Zol_fix_lowres_aspect, square ? 0 : 1);
    for (const opt_off &o : Offs)
        if (FindArg(o.option))
            opts_override(o.setting, 0);
}

// ---- Reading the files ----

void zol_setting_refused(const char *file, const char *key, const char *value, const char *why)
{
    // The value as the file has it, cut short and without its line end.
    char shown[48];
    size_t n = 0;
    // Stops at 47 characters to leave room for the final 0. The cast is needed because isprint is
    // undefined for the negative values that a plain char may hold.
    while (n + 1 < sizeof shown && value[n] && value[n] != '\r' && value[n] != '\n') {
        shown[n] = std::isprint((unsigned char)value[n]) ? value[n] : '?';
        n++;
    }
    shown[n] = 0;
    zollog_event("Settings: %s: %s=%s %s", file, key, shown, why);
}

// Gives the number when it lies in min..max and reports anything else. Out of range, clamp picks
// the nearer limit and no clamp picks def: for 0..6 with default 3, "9" gives 6 or 3. Text without
// a number gives 0 where the range holds 0, else it follows the same rule. Text after the number
// is ignored, so "3abc" is 3. value must not be null.
int zol_setting_number(const char *file, const char *key, const char *value, int base, int min, int max, int def,
                       int clamp)
{
    const char *p = value;
    while (*p == ' ' || *p == '\t')
        p++;
    // strtoll sets errno on overflow but never clears it, so an old ERANGE would make a good
    // number look out of range. On overflow it returns the largest or smallest long long, which
    // still clamps to the right end.
    errno = 0;
    char *end;
    long long v = std::strtoll(p, &end, base);
    bool number = end != p, fits = errno != ERANGE && v >= min && v <= max;
    if (number && fits)
        return (int)v;
    // No number reads as 0, as the readers always took it.
    int out = !number && min <= 0 && max >= 0 ? 0 : !clamp ? def : v < min ? min : max;
    char why[96];
    if (!number)
        std::snprintf(why, sizeof why, "is not a number; %d is used", out);
    else
        std::snprintf(why, sizeof why, "is out of range (%d..%d); %d is used", min, max, out);
    zol_setting_refused(file, key, value, why);
    return out;
}

// Changes only the settings the file names, so a file read later overrides an earlier one and the
// last of two equal keys wins. A file that cannot be opened is passed over without a report.
void zol_opts_read_file(const char *path)
{
    FILE *f = findfile_fopen(path, "rb");
    if (!f)
        return;
    char line[200];
    while (std::fgets(line, sizeof line, f)) {
        char *eq = std::strchr(line, '=');
        // Lines without '=' are skipped, such as blank lines or headings.
        if (!eq)
            continue;
        *eq = 0;
        const char *key = line;
        char *value = eq + 1;
        size_t n = std::strlen(value);
        while (n > 0 && (value[n - 1] == '\r' || value[n - 1] == '\n'))
            value[--n] = 0;
        // The control callback sees each line before the table does. It returns 0 for a line that
        // is not its own, 2 for one of its own with a bad value, and another nonzero value for a
        // line it took.
        if (Opts_controls.read_line) {
            int taken = Opts_controls.read_line(key, value);
            if (taken == 2)
                zol_setting_refused(path, key, value, "is not a value of this line; the line is ignored");
            if (taken)
                continue;
        }
        if (!std::strcmp(key, "Language")) {
            int lang = zol_lang_from_code(value);
            if (lang >= 0)
                Zol_language = lang;
            else
                zol_setting_refused(path, key, value, "is no language of the game; the line is ignored");
            continue;
        }
        // The range is the whole of int so that clamping cannot change the answer: -5 stays
        // nonzero and means on, while a range of 0..1 would turn it into 0.
        if (!std::strcmp(key, "ImprovedPathfinding")) {
            // The older name of ImprovedAI: on for any number but 0.
            Zol_improved_ai = zol_setting_number(path, key, value, 10, INT32_MIN, INT32_MAX, Zol_improved_ai, 1) != 0;
            continue;
        }
        for (int i = 0; i < OPTS_COUNT; i++) {
            const opt_entry &o = Opts[i];
            // Names must match exactly, with case and spaces, so "Crouch =1" does not set Crouch.
            // A key that matches no row is dropped without a report.
            if (std::strcmp(key, o.name))
                continue;
            *o.target = zol_setting_number(path, key, value, 10, o.min, o.max, o.def, 1);
            // Marked even when the value was clamped or was no number: the file named the setting,
            // so zol_opts_cpu_driver leaves it alone.
            Opt_given[i] = 1;
        }
    }
    std::fclose(f);
}

// ---- Loading, logging and saving ----

// The player was told this run that the file cannot be written (a run
// loads the settings once).
static int Opts_save_told;

// Removes what a settings write cut short left beside tarven.cfg: the
// game's temporary file and the launcher's.
static void opts_remove_leftovers(void)
{
    for (const char *name : {"tarven.cfg.tmp", "tarven.cfg.new"}) {
        char path[ZOL_DIR_LEN + 16];
        zol_user_path(path, sizeof path, name);
        // The test for a regular file comes first because remove can also delete an empty folder
        // on some systems.
        if (plat_is_regular_file(path) && std::remove(path) == 0)
            zollog_event("Settings: removed %s, left by a write that did not finish", path);
    }
}

// Builds the settings in layers, each replacing the one before: the defaults, default.cfg of the
// install folder, tarven.cfg of the user folder, then the command line. With RenderScale 3 by
// default, 2 in default.cfg and 4 in tarven.cfg, the run uses 4 unless an argument says otherwise.
void zol_opts_load(void)
{
    Opts_save_told = 0;
    opts_remove_leftovers();
    // Zol_language has no row here, so it keeps its value until a Language line or -language
    // changes it.
    for (const opt_entry &o : Opts)
        *o.target = o.def;
    std::memset(Opt_given, 0, sizeof Opt_given);
    // Forgets the overrides of an earlier load, which would otherwise keep its old file values and
    // write them in the next save.
    opts_forget_overrides();
    if (const char *install = zol_install_dir()) {
        char path[ZOL_DIR_LEN + 16];
        std::snprintf(path, sizeof path, "%s/%s", install, "default.cfg");
        zol_opts_read_file(path);
    }
    char path[ZOL_DIR_LEN + 16];
    zol_opts_read_file(zol_user_path(path, sizeof path, "tarven.cfg"));
    opts_apply_args();
}

// Lowers three settings for a slow driver. It must run after zol_opts_load, which fills Opt_given
// and would put the defaults back.
void zol_opts_cpu_driver(void)
{
    static const struct {
        int *setting;
        int value;
    } lighter[] = {{&Zol_render_scale, 1}, {&Zol_anisotropic, 0}, {&Zol_shader, 0}};
    for (const auto &l : lighter) {
        int given = 0;
        for (int i = 0; i < OPTS_COUNT; i++)
            given |= Opts[i].target == l.setting && Opt_given[i];
        // Uses opts_set_for_run and not opts_override, so the setting is not marked as given. With
        // RenderScale in no file, the run uses 1 and remembers the default 3, which is what a save
        // writes.
        if (!given)
            opts_set_for_run(l.setting, l.value);
    }
    zollog_event("The OpenGL driver draws on the CPU: RenderScale=1 Anisotropic=0 Shader=0 where neither a settings "
                 "file nor the command line gives them; in effect RenderScale=%d Anisotropic=%d Shader=%d",
                 Zol_render_scale, Zol_anisotropic, Zol_shader);
}

void zol_opts_log(void)
{
    char text[1024];
    int len = std::snprintf(text, sizeof text, "%s", "Settings (tarven.cfg and arguments):");
    for (const opt_entry &o : Opts) {
        len += std::snprintf(text + len, sizeof text - len, " %s=%d", o.name, *o.target);
        // snprintf returns the length the text would have had, so len can pass the end of the
        // buffer. Stopping here keeps the size left, which is unsigned, from wrapping to a huge
        // number in the next call; the language is then missing from the log.
        if (len > 1021) {
            zollog_event("%s", text);
            return;
        }
    }
    std::snprintf(text + len, sizeof text - len, " Language=%s", zol_lang_code(Zol_language));
    zollog_event("%s", text);
}

// Returns 1 when the file was written, else 0. The text is built anew from the table, the language
// and the control lines, so keys and remarks that none of them write do not survive a save.
// Settings still at their default are written too, and from then on count as given by a file.
int zol_opts_save(void)
{
    char path[ZOL_DIR_LEN + 16];
    zol_user_path(path, sizeof path, "tarven.cfg");
    std::string text;
    char line[160];
    for (const opt_entry &o : Opts) {
        std::snprintf(line, sizeof line, "%s=%d\n", o.name, opts_saved_value(o.target));
        text += line;
    }
    std::snprintf(line, sizeof line, "Language=%s\n", zol_lang_code(opts_saved_value(&Zol_language)));
    text += line;
    // The callback appends its own lines to the text, so they go out in the same write as the
    // settings.
    if (Opts_controls.write_lines)
        Opts_controls.write_lines(text);
    int ok = safe_write_file_synced(path, (const uint8_t *)text.data(), text.size()) == 0;
    if (!ok) {
        zollog_event("Settings: cannot write %s, the file stays as it was", path);
        // The player hears of it once a run, not at every save.
        if (!Opts_save_told) {
            // Set before the message goes out and cleared only by zol_opts_load; later failed
            // saves still reach the log.
            Opts_save_told = 1;
            char told[ZOL_DIR_LEN + 128];
            std::snprintf(told, sizeof told, zol_tr_fmt("Settings: cannot write %s, the file stays as it was"), path);
            std::fprintf(stderr, "%s\n", told);
            std::fflush(stderr);
        }
    }
    if (zol_user_dir())
        findfile_invalidate(zol_user_dir());
    return ok;
}
