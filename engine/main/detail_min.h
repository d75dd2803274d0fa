#pragma once
// The interface's detail settings and control type, as far as the engine
// configuration file reads and writes them.
#include <cstdint>

constexpr int NUM_DETAIL_LEVELS = 6; // 0..4 presets, 5 custom

extern int Detail_level;
extern uint8_t Object_complexity;
extern uint8_t Object_detail;
extern uint8_t Wall_detail;
extern uint8_t Wall_render_depth;
extern uint8_t Debris_amount;
extern uint8_t SoundChannels;
extern uint8_t Config_control_type;

// Applies the six custom detail values. The interface's detail tables are
// not built yet: for now the values only stay in their globals.
void set_custom_detail_vars(void);
