// Stand-in for the interface; the detail levels, the main menu, the control
// configuration and the display layer replace it.
#include "engine/ui/ui_standin.h"

#include <cstring>

#include "engine/base/strutil.h"

#include "engine/game/game_standin.h"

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
