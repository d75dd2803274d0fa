// The engine's configuration file.
#include "engine/game/config.h"

#include <cctype>
#include <cstdarg>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "engine/2d/palette.h"
#include "engine/base/args.h"
#include "engine/base/joy.h"
#include "engine/base/datafiles.h"
#include "engine/base/settings.h"
#include "engine/base/translate.h"
#include "engine/ui/kconfig.h"
#include "engine/game/menu.h"
#include "engine/sound/digi.h"
#include "engine/game/player.h"
#include "engine/base/safewrite.h"
#include "platform/plat.h"

int Config_digi_type;
int Config_midi_type;
int Config_vr_type;
int Config_vr_tracking;
char config_last_player[CONFIG_PLAYER_LEN + 1];
char config_last_mission[CONFIG_MISSION_LEN + 1];

static const char *const CONFIG_FILE = "quendar.cfg";
constexpr int CONFIG_LINE_LEN = 80; // 79 characters and the terminator
constexpr int DIGI_DEVICE_NONE = 0xE200;

// ---- The values of the keys ----

// A key's number, checked against its range: out of it, the volumes take
// the nearest bound and the other keys def (one log line either way).
static int config_value(const char *key, const char *value, int base, int min, int max, int def, int clamp = 0)
{
    return zol_setting_number(CONFIG_FILE, key, value, base, min, max, def, clamp);
}

// A number for a key the port only keeps and writes back: any that fits.
static int config_kept(const char *key, const char *value, int base, int def)
{
    return config_value(key, value, base, base == 16 ? 0 : INT32_MIN, INT32_MAX, def);
}

// Up to `count` comma-separated decimals into out (each saturated to an
// int); returns how many read.
static int config_numbers(const char *s, int *out, int count)
{
    int n = 0;
    const char *p = s;
    while (n < count) {
        char *end;
        long long v = std::strtoll(p, &end, 10);
        if (end == p)
            break;
        out[n++] = v > INT32_MAX ? INT32_MAX : v < INT32_MIN ? INT32_MIN : (int)v;
        p = end;
        if (*p != ',')
            break;
        p++;
    }
    return n;
}

// 1 when each of the n values lies in min..max.
static int config_all_in(const int *v, int n, int min, int max)
{
    for (int i = 0; i < n; i++)
        if (v[i] < min || v[i] > max)
            return 0;
    return 1;
}

// Copies the value up to its newline, at most max characters.
static void config_text(char *dst, int max, const char *value)
{
    int n = 0;
    while (n < max && value[n] && value[n] != '\n' && value[n] != '\r') {
        dst[n] = value[n];
        n++;
    }
    dst[n] = 0;
}

// The raw axis readings run from 0 to 1023; an axis given another value
// keeps 0, which the joystick's start takes as no calibration.
constexpr int JOY_RAW_MAX = 1023;

static void config_joy(const char *key, int *axes, const char *value)
{
    int v[JOY_MAX_AXES] = {0, 0, 0, 0};
    int n = config_numbers(value, v, JOY_MAX_AXES);
    if (n == 0)
        zol_setting_refused(CONFIG_FILE, key, value, "is not a number; the axes take 0");
    else if (!config_all_in(v, n, 0, JOY_RAW_MAX))
        zol_setting_refused(CONFIG_FILE, key, value, "is out of range (0..1023); those axes take 0");
    for (int i = 0; i < n; i++)
        axes[i] = v[i] >= 0 && v[i] <= JOY_RAW_MAX ? v[i] : 0;
}

// DetailLevel: the level 0..5 (else the value before stays), and for 5
// with seven numbers the six custom values, bytes that the preset tables
// take as their nearest column (else the previous ones stay).
static void config_detail(const char *value)
{
    int v[7];
    int n = config_numbers(value, v, 7);
    if (n < 1) {
        // No number reads as level 0.
        zol_setting_refused(CONFIG_FILE, "DetailLevel", value, "is not a number; 0 is used");
        v[0] = 0;
    }
    if (v[0] < 0 || v[0] >= NUM_DETAIL_LEVELS) {
        char why[64];
        std::snprintf(why, sizeof why, "is out of range (0..%d); %d is used", NUM_DETAIL_LEVELS - 1, Detail_level);
        zol_setting_refused(CONFIG_FILE, "DetailLevel", value, why);
        return;
    }
    Detail_level = v[0];
    if (Detail_level != NUM_DETAIL_LEVELS - 1 || n != 7)
        return;
    if (!config_all_in(v + 1, 6, 0, 255)) {
        zol_setting_refused(CONFIG_FILE, "DetailLevel", value,
                            "has custom values out of range (0..255); the previous ones stay");
        return;
    }
    Object_complexity = (uint8_t)v[1];
    Object_detail = (uint8_t)v[2];
    Wall_detail = (uint8_t)v[3];
    Wall_render_depth = (uint8_t)v[4];
    Debris_amount = (uint8_t)v[5];
    SoundChannels = (uint8_t)v[6];
    set_custom_detail_vars();
}

// ---- Reading the file ----

// The player was told this run that the file cannot be written (a run
// reads the file once).
static int Config_write_told;

int ReadConfigFile(void)
{
    Config_write_told = 0;
    int joy_min[JOY_MAX_AXES] = {0}, joy_cen[JOY_MAX_AXES] = {0}, joy_max[JOY_MAX_AXES] = {0};

    config_last_player[0] = 0;
    joy_set_cal_vals(joy_min, joy_cen, joy_max);
    digi_driver_board = digi_driver_port = digi_driver_irq = digi_driver_dma = 0;
    digi_midi_type = digi_midi_port = 0;
    Config_digi_volume = 4;
    Config_midi_volume = 4;
    Config_control_type = 0;
    Config_channels_reversed = 0;

    // What a write cut short left beside the file.
    std::string temp = std::string(CONFIG_FILE) + ".tmp";
    if (plat_is_regular_file(temp.c_str()) && std::remove(temp.c_str()) == 0)
        zol_log("Config: removed %s, left by a write that did not finish\n", temp.c_str());

    FILE *f = std::fopen(CONFIG_FILE, "r");
    if (!f)
        return 1;

    char line[CONFIG_LINE_LEN];
    while (std::fgets(line, sizeof line, f)) {
        char *p = line;
        while (*p && std::isspace((unsigned char)*p))
            p++;
        if (!*p)
            continue;
        char *eq = std::strchr(p, '=');
        if (!eq || eq == p)
            continue;
        *eq = 0;
        const char *key = p;
        char *value = eq + 1;
        if (char *eq2 = std::strchr(value, '='))
            *eq2 = 0;
        if (!*value)
            continue;

        if (!std::strcmp(key, "DigiDeviceID"))
            digi_driver_board = config_kept(key, value, 16, 0);
        else if (!std::strcmp(key, "DigiPort"))
            digi_driver_port = config_kept(key, value, 16, 0);
        else if (!std::strcmp(key, "DigiIrq"))
            digi_driver_irq = config_kept(key, value, 10, 0);
        else if (!std::strcmp(key, "DigiDma"))
            digi_driver_dma = config_kept(key, value, 10, 0);
        else if (!std::strcmp(key, "DigiVolume"))
            Config_digi_volume = (uint8_t)config_value(key, value, 10, 0, 8, 4, 1);
        else if (!std::strcmp(key, "MidiDeviceID"))
            digi_midi_type = config_kept(key, value, 16, 0);
        else if (!std::strcmp(key, "MidiPort"))
            digi_midi_port = config_kept(key, value, 16, 0);
        else if (!std::strcmp(key, "MidiVolume"))
            Config_midi_volume = (uint8_t)config_value(key, value, 10, 0, 8, 4, 1);
        else if (!std::strcmp(key, "StereoReverse"))
            Config_channels_reversed = (uint8_t)config_value(key, value, 10, 0, 1, 0);
        else if (!std::strcmp(key, "GammaLevel"))
            gr_palette_set_gamma(config_value(key, value, 10, 0, 8, gr_palette_get_gamma()));
        else if (!std::strcmp(key, "DetailLevel"))
            config_detail(value);
        else if (!std::strcmp(key, "JoystickMin"))
            config_joy(key, joy_min, value);
        else if (!std::strcmp(key, "JoystickCen"))
            config_joy(key, joy_cen, value);
        else if (!std::strcmp(key, "JoystickMax"))
            config_joy(key, joy_max, value);
        else if (!std::strcmp(key, "LastPlayer"))
            config_text(config_last_player, CONFIG_PLAYER_LEN, value);
        else if (!std::strcmp(key, "LastMission"))
            config_text(config_last_mission, CONFIG_MISSION_LEN, value);
        else if (!std::strcmp(key, "VR_type"))
            Config_vr_type = config_kept(key, value, 10, 0);
        else if (!std::strcmp(key, "VR_tracking"))
            Config_vr_tracking = config_kept(key, value, 10, 0);
    }
    std::fclose(f);

    int i = FindArg("-volume");
    if (i && i + 1 < Num_args && Args[i + 1]) {
        long long v = std::strtoll(Args[i + 1], nullptr, 10);
        if (v < 0)
            v = 0;
        if (v > 100)
            v = 100;
        Config_digi_volume = Config_midi_volume = (uint8_t)(v * 8 / 100);
    } else {
        if (Config_digi_volume > 8)
            Config_digi_volume = 8;
        if (Config_midi_volume > 8)
            Config_midi_volume = 8;
    }

    joy_set_cal_vals(joy_min, joy_cen, joy_max);
    digi_set_volume(Config_digi_volume * 4096, Config_midi_volume * 16);

    Config_midi_type = digi_midi_type;
    Config_digi_type = digi_driver_board;
    if (digi_driver_board == DIGI_DEVICE_NONE)
        digi_driver_board = 0;
    return 0;
}

// ---- Writing the file ----

// One "%s=" line of the file into text.
static void config_line(std::string &text, const char *key, const char *fmt, ...) __attribute__((format(printf, 3, 4)));
static void config_line(std::string &text, const char *key, const char *fmt, ...)
{
    char value[128];
    va_list ap;
    va_start(ap, fmt);
    std::vsnprintf(value, sizeof value, fmt, ap);
    va_end(ap);
    text += key;
    text += '=';
    text += value;
    text += '\n';
}

int WriteConfigFile(void)
{
    int gamma = gr_palette_get_gamma();
    int joy_min[JOY_MAX_AXES], joy_cen[JOY_MAX_AXES], joy_max[JOY_MAX_AXES];
    joy_get_cal_vals(joy_min, joy_cen, joy_max);

    std::string text;
    config_line(text, "DigiDeviceID", "0x%x", (unsigned)Config_digi_type);
    config_line(text, "DigiPort", "0x%x", (unsigned)digi_driver_port);
    config_line(text, "DigiIrq", "%d", digi_driver_irq);
    config_line(text, "DigiDma", "%d", digi_driver_dma);
    config_line(text, "DigiVolume", "%d", Config_digi_volume);
    config_line(text, "MidiDeviceID", "0x%x", (unsigned)Config_midi_type);
    config_line(text, "MidiPort", "0x%x", (unsigned)digi_midi_port);
    config_line(text, "MidiVolume", "%d", Config_midi_volume);
    config_line(text, "StereoReverse", "%d", Config_channels_reversed);
    config_line(text, "GammaLevel", "%d", gamma);
    if (Detail_level == NUM_DETAIL_LEVELS - 1)
        config_line(text, "DetailLevel", "%d,%d,%d,%d,%d,%d,%d", Detail_level, Object_complexity, Object_detail,
                    Wall_detail, Wall_render_depth, Debris_amount, SoundChannels);
    else
        config_line(text, "DetailLevel", "%d", Detail_level);
    config_line(text, "JoystickMin", "%d,%d,%d,%d", joy_min[0], joy_min[1], joy_min[2], joy_min[3]);
    config_line(text, "JoystickCen", "%d,%d,%d,%d", joy_cen[0], joy_cen[1], joy_cen[2], joy_cen[3]);
    config_line(text, "JoystickMax", "%d,%d,%d,%d", joy_max[0], joy_max[1], joy_max[2], joy_max[3]);
    int pn = Player_num >= 0 && Player_num < MAX_PLAYERS ? Player_num : 0;
    char name[CALLSIGN_LEN + 1];
    std::memcpy(name, Players[pn].pilot_name, CALLSIGN_LEN);
    name[CALLSIGN_LEN] = 0;
    config_line(text, "LastPlayer", "%s", name);
    config_line(text, "LastMission", "%s", config_last_mission);
    config_line(text, "VR_type", "%d", Config_vr_type);
    config_line(text, "VR_tracking", "%d", Config_vr_tracking);
    // Whole or not at all, and on the disk before it replaces the old file:
    // a failed write or a power cut keeps the file as it was.
    if (safe_write_file_synced(CONFIG_FILE, (const uint8_t *)text.data(), text.size()) != 0) {
        zol_log("Config: cannot write %s, the file stays as it was\n", CONFIG_FILE);
        // The player hears of it once a run (every level start writes it).
        if (!Config_write_told) {
            Config_write_told = 1;
            std::fprintf(stderr, zol_tr_fmt("Settings: cannot write %s, the file stays as it was"), CONFIG_FILE);
            std::fputc('\n', stderr);
            std::fflush(stderr);
        }
        return 1;
    }
    return 0;
}
