#pragma once
// What the archive, model and paging code calls in subsystems that are not
// built yet: the sound module's ACM decoder, sample rate and voice flush,
// the game flow's clock pause, boxed message and frame counter, the
// renderer's and options' switches, and the creature layer's tint. Each is
// a weak stand-in in egg_services.cpp; the module that owns it replaces it
// by defining the same name.
#include <cstdint>

// ---- Sound (ACM streams, mixer) ----
struct acm_info {
    int32_t samples;   // all channels
    int32_t channels;  // 1 or 2
    int32_t rate;      // Hz
    int32_t levels;    // decoder parameters
    int32_t subblocks;
};
// Stand-in: reads the 14-byte header (signature 0x01032897, samples, channels,
// rate, packed parameter word) and accepts it as the sound module will.
int acm_get_info(const uint8_t *data, int32_t length, acm_info *info);
// Stand-in: no decoder yet; a valid stream gives a buffer of silence of
// samples + 1 values (and logs that the sound is a silent placeholder).
int16_t *acm_decode(const uint8_t *data, int32_t length, acm_info *info);
void plat_audio_flush(void);
extern int digi_sample_rate;

// ---- Game flow ----
extern int32_t FrameCount;
void stop_time(void);
void start_time(void);
void show_boxed_message(const char *text);
void clear_boxed_message(void);
void reset_cockpit(void);

// ---- Renderer, options and the creature layer ----
extern int Zol_gpu_renderer;
// Repair switches of the texture and renderer code (1 by default).
extern int Zol_fix_dim_glass, Zol_fix_glass_windows, Zol_fix_solid_effects, Zol_fix_wall_effects;
extern int Zol_improved_models;
void zol_set_tint(int tint);
int zol_get_tint(void);
// Stand-in of the object set-up's part in the model switches: "-origobj"
// clears Zol_fix_model_mapper, Zol_fix_ogre_legs and Zol_fix_rat_die,
// "-origogrelegs" Zol_fix_ogre_legs; called once before the models load.
void zol_objects_init(void);
