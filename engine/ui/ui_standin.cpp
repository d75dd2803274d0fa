// Stand-in for the interface's settings; the options file and the detail
// levels replace it.
#include "engine/ui/ui_standin.h"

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

int Zol_fix_lowres_aspect = 0;
int Zol_gpu_renderer = 1;
int Zol_improved_models = 1;
int Zol_new_gear = 1;
int Zol_caster_ai = 1;
