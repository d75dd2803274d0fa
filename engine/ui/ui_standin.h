#pragma once
// Stand-in for the interface (replaced by the options file and the detail
// levels of the option menus): the detail settings and control type as far
// as the engine configuration file reads and writes them, and the options
// file's settings that lower modules read before it exists.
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

// The debris cap of the detail level (0 until a detail level is applied).
extern int Max_debris_objects;
// The engine's gauges: set up at a level start (the HUD replaces this).
void init_gauges(void);

// The 4:3 display aspect for frames of 320x200, 320x400 and 640x400
// (options key "Lowres43"); 0 by default.
extern int Zol_fix_lowres_aspect;
// Options keys "GpuRenderer", "ImprovedModels", "NewGear" and "CasterAI".
extern int Zol_gpu_renderer;
extern int Zol_improved_models;
extern int Zol_new_gear;
extern int Zol_caster_ai;
