// The sound module's device words and volumes.
#include "engine/main/digi_config_min.h"

int digi_driver_board;
int digi_driver_port;
int digi_driver_irq;
int digi_driver_dma;
int digi_midi_type;
int digi_midi_port;
int digi_volume;
int digi_midi_volume;

void digi_set_volume(int effects, int music)
{
    digi_volume = effects;
    digi_midi_volume = music;
}
