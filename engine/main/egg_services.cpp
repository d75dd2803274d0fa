// Weak stand-ins of the neighbouring subsystems' services (egg_services.h).
#include "engine/main/egg_services.h"

#include <cstring>

#include "engine/base/args.h"
#include "engine/g3/g3.h"
#include "engine/main/modelfix.h"
#include "engine/main/polyobj.h"
#include "engine/main/zolfile.h"
#include "engine/texmap/tmapfx.h"
#include "engine/mem/mem.h"

// Link-time defaults for services other modules own: a strong definition of the same name wins,
// otherwise calls land here. Most do nothing or hold a fixed value. The sound pair does real work,
// as acm_decode sizes its buffer from the header that acm_get_info parses.
#define WEAK __attribute__((weak))

// Builds the value byte by byte, so p needs no alignment and the host's byte order doesn't matter.
static uint32_t le32(const uint8_t *p)
{
    return (uint32_t)p[0] | ((uint32_t)p[1] << 8) | ((uint32_t)p[2] << 16) | ((uint32_t)p[3] << 24);
}

WEAK int acm_get_info(const uint8_t *data, int32_t length, acm_info *info)
{
    // The length test comes before the signature read; 14 covers the highest byte used below,
    // data[13].
    if (!data || length < 14 || le32(data) != 0x01032897u)
        return 0;
    int32_t samples = (int32_t)le32(data + 4);
    int32_t channels = data[8] | (data[9] << 8);
    int32_t rate = data[10] | (data[11] << 8);
    int32_t packed = data[12] | (data[13] << 8);
    // Filled before the final check, so info can hold rejected values when the result is 0.
    if (info) {
        info->samples = samples;
        info->channels = channels;
        info->rate = rate;
        info->levels = packed & 15;
        info->subblocks = packed >> 4;
    }
    // A sample count with its top bit set turns negative and is refused. packed > 15 demands at
    // least one subblock: 0x0123 gives levels 3 and subblocks 18, while 0x000F gives subblocks 0
    // and fails.
    return (channels == 1 || channels == 2) && samples >= 0 && packed > 15;
}

// No decoder yet: the sound becomes silence of its full length.
WEAK int16_t *acm_decode(const uint8_t *data, int32_t length, acm_info *info)
{
    // Stands in for a null info, because the sample count is needed below either way.
    acm_info local;
    if (!info)
        info = &local;
    if (!acm_get_info(data, length, info))
        return nullptr;
    // Widened before adding, so the largest int32_t count doesn't overflow; the extra value keeps
    // the request above zero for 0 samples.
    size_t n = (size_t)info->samples + 1;
    int16_t *out = (int16_t *)d_calloc(n * sizeof(int16_t));
    if (out)
        zol_log("Sound: ACM stream of %d values loaded as silence (no decoder)\n", info->samples);
    return out;
}

WEAK void plat_audio_flush(void) {}
WEAK int digi_sample_rate = 11025;

WEAK int32_t FrameCount = 0;
WEAK void stop_time(void) {}
WEAK void start_time(void) {}
WEAK void show_boxed_message(const char *) {}
WEAK void clear_boxed_message(void) {}
WEAK void reset_cockpit(void) {}

WEAK int Zol_gpu_renderer = 1;
WEAK int Zol_fix_dim_glass = 1;
WEAK int Zol_fix_glass_windows = 1;
WEAK int Zol_fix_solid_effects = 1;
WEAK int Zol_fix_wall_effects = 1;
WEAK int Zol_improved_models = 1;

// The drawing tint of the texture mapper and the GPU renderer; the magic-tint
// repair switch of the creature layer is taken as on.
WEAK void zol_set_tint(int tint)
{
    // Both copies must change together, as zol_get_tint reads back only this one.
    Tmap_tint = tint;
    G3_gpu_tint = tint;
    Tmap_tint_fix = 1;
}
WEAK int zol_get_tint(void) { return Tmap_tint; }

WEAK void zol_objects_init(void)
{
    // Switches are only ever cleared here; without the arguments they keep their current values.
    int orig = FindArg("-origobj") != 0;
    if (orig)
        Zol_fix_model_mapper = 0;
    if (orig || FindArg("-origogrelegs"))
        Zol_fix_ogre_legs = 0;
    if (orig)
        Zol_fix_rat_die = 0;
}
