#pragma once
// The sound module's device words and volumes, as far as the engine
// configuration file reads and writes them.

extern int digi_driver_board;
extern int digi_driver_port;
extern int digi_driver_irq;
extern int digi_driver_dma;
extern int digi_midi_type;
extern int digi_midi_port;

// Last volumes set: effects 0..0x7FFF, music 0..127.
extern int digi_volume;
extern int digi_midi_volume;

// Sets the sound-effect and the music volume together. The mixer is not
// built yet: for now the values only stay in digi_volume and digi_midi_volume.
void digi_set_volume(int effects, int music);
