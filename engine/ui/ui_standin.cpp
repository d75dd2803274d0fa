// Stand-in for the interface; the detail levels, the main menu, the control
// configuration, the display layer, the automap and the HUD replace it.
#include "engine/ui/ui_standin.h"

#include <cstdarg>
#include <cstdio>
#include <cstring>

#include "engine/base/calltrace.h"
#include "engine/base/strutil.h"
#include "engine/game/game.h"

int Detail_level = 4;
uint8_t Object_complexity;
uint8_t Object_detail;
uint8_t Wall_detail;
uint8_t Wall_render_depth;
uint8_t Debris_amount;
uint8_t SoundChannels;
uint8_t Config_control_type;

void set_custom_detail_vars(void)
{
    // The detail preset tables of the interface set the render limits and
    // the channel count from these values.
}

int Max_debris_objects;
void init_gauges(void) {}

void set_detail_level_parameters(int level)
{
    Detail_level = level;
}

int DoMenu(void)
{
    Function_mode = 0;
    return 0;
}

const char *Menu_pcx_name = "";

// The control lines in the order the writer puts them.
static const char *const Control_names[] = {
    "ControlType", "Sensitivity", "KeyConfigCrouch", "KeyConfig0",  "KeyConfig1",
    "KeyConfig2",  "KeyConfig3",  "KeyConfig4",      "KeyConfig5",  "KeyConfigHot",
    "KeyConfigClimb", "PadConfig", "PadDeadZone",    "PadSpeed",    "PadInvertLook",
};
constexpr int N_CONTROL_NAMES = sizeof Control_names / sizeof Control_names[0];
static char Control_values[N_CONTROL_NAMES][200];
static int Control_read[N_CONTROL_NAMES];

int zol_kconfig_cfg_line(const char *name, const char *value)
{
    for (int i = 0; i < N_CONTROL_NAMES; i++) {
        if (std::strcmp(name, Control_names[i]))
            continue;
        str_copy(Control_values[i], sizeof Control_values[i], value);
        Control_read[i] = 1;
        return 1;
    }
    return 0;
}

void zol_kconfig_args(void) {}

void zol_kconfig_cfg_write(FILE *f)
{
    for (int i = 0; i < N_CONTROL_NAMES; i++)
        if (Control_read[i])
            std::fprintf(f, "%s=%s\n", Control_names[i], Control_values[i]);
}

int Zol_display_active;
int Zol_display_messages;
static char Display_last[160];

void zol_display_add_message(const char *text)
{
    str_copy(Display_last, sizeof Display_last, text);
    Zol_display_messages++;
}

int zol_display_last_message(const char *text)
{
    return std::strncmp(Display_last, text, sizeof Display_last - 1) == 0;
}

control_state Controls;

void controls_read_all(void)
{
    call_trace("controls_read_all");
    std::memset(&Controls, 0, sizeof Controls);
}

uint8_t kconfig_settings[KCONFIG_SIZE];
const uint8_t default_kconfig_settings[KCONFIG_SIZE] = {};
void kc_set_controls(void) { call_trace("kc_set_controls"); }
fix Cruise_speed;
void reset_cruise(void) { Cruise_speed = 0; }

void init_gauge_canvases(void) { call_trace("init_gauge_canvases"); }
void close_gauge_canvases(void) { call_trace("close_gauge_canvases"); }
void render_gauges(void) { call_trace("render_gauges"); }
void draw_hud(void) { call_trace("draw_hud"); }
void play_homing_warning(void) { call_trace("play_homing_warning"); }
void add_points_to_score(int points) { call_tracef("add_points_to_score", "%d", points); }
void add_bonus_points_to_score(int points) { call_tracef("add_bonus_points_to_score", "%d", points); }

void do_automap(int) { call_trace("do_automap"); }
void automap_clear_visited(void) { call_trace("automap_clear_visited"); }
void do_options_menu(void) { call_trace("do_options_menu"); }
void joydefs_calibrate(void) { call_trace("joydefs_calibrate"); }

const char *Allowed_chars;
uint8_t Config_joystick_sensitivity = 8;

// The call record's line of a menu: its titles and item texts.
static void trace_menu(const char *name, const char *title, const char *subtitle, int nitems, const nm_item *items)
{
    if (!Call_trace)
        return;
    char text[512];
    int n = std::snprintf(text, sizeof text, "%s|%s", title ? title : "", subtitle ? subtitle : "");
    for (int i = 0; i < nitems && n >= 0 && n < (int)sizeof text; i++)
        n += std::snprintf(text + n, sizeof text - (size_t)n, "|%s", items[i].text ? items[i].text : "");
    Call_trace(name, text);
}

int newmenu_do(const char *title, const char *subtitle, int nitems, nm_item *items, nm_callback)
{
    trace_menu("newmenu_do", title, subtitle, nitems, items);
    return 0;
}

int newmenu_do2(const char *title, const char *subtitle, int nitems, nm_item *items, nm_callback, int,
                const char *)
{
    trace_menu("newmenu_do2", title, subtitle, nitems, items);
    return 0;
}

int nm_messagebox(const char *title, int, ...)
{
    call_tracef("nm_messagebox", "%s", title ? title : "");
    return 0;
}

int nm_messagebox1(const char *title, nm_callback, int, ...)
{
    call_tracef("nm_messagebox1", "%s", title ? title : "");
    return 0;
}

int newmenu_get_filename(const char *title, const char *, char *name, int)
{
    call_tracef("newmenu_get_filename", "%s", title ? title : "");
    name[0] = 0;
    return 0;
}

int Zol_hires = 1;
void zol_display_init(void) { call_trace("zol_display_init"); }
void zol_display_select_mode(int mode) { call_tracef("zol_display_select_mode", "%d", mode); }
void zol_display_init_cockpit(void) { call_trace("zol_display_init_cockpit"); }
void zol_display_begin_render(void) { call_trace("zol_display_begin_render"); }
void zol_display_end_render(void) { call_trace("zol_display_end_render"); }
void zol_display_frame(void) { call_trace("zol_display_frame"); }
uint8_t Automap_visited[900];
void show_reticle(int) { call_trace("show_reticle"); }
