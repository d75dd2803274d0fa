// The interface's detail settings and control type.
#include "engine/main/detail_min.h"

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
    // Stub: the detail preset tables of the interface set the render
    // limits and the channel count from these values.
}
