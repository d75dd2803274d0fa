// The hooks set at start.
#include "engine/game/starthooks.h"

#include <cstdint>

#include "engine/base/calltrace.h"
#include "engine/behaviour/behaviour_standin.h"
#include "engine/creatures/gear.h"
#include "engine/creatures/objinit.h"
#include "engine/data/piggy.h"
#include "engine/data/tblhooks.h"
#include "engine/data/texmerge.h"
#include "engine/gameplay/collide.h"
#include "engine/render/render.h"
#include "engine/sound/sound_standin.h"
#include "engine/spells/spells_standin.h"
#include "engine/world/gamestate.h"
#include "engine/ui/gauges.h"
#include "engine/ui/hud.h"
#include "engine/ui/kconfig_lines.h"
#include "engine/world/object.h"

static int egg_sound_info_of(const uint8_t *data, int32_t length, egg_sound_info *out)
{
    acm_info info{};
    if (!acm_get_info(data, length, &info))
        return 0;
    *out = egg_sound_info{info.samples, info.channels, info.rate};
    return 1;
}

static int16_t *egg_sound_decode(const uint8_t *data, int32_t length, egg_sound_info *out)
{
    acm_info info{};
    int16_t *pcm = acm_decode(data, length, &info);
    *out = egg_sound_info{info.samples, info.channels, info.rate};
    return pcm;
}

static void egg_sample_rate(int rate)
{
    digi_sample_rate = rate;
}

static int object_number(const void *obj)
{
    return (int)((const object *)obj - Objects);
}

static void gear_skipped(void)
{
    Zol_gear_loaded = 0;
}

void game_set_hooks(void)
{
    static const tbl_hooks tables = {zol_gear_tables, gear_skipped, zol_lich_tables, zol_caster_ai,
                                     zol_edrick_tables, zol_spell_table_read};
    tbl_set_hooks(&tables);
    static const egg_sound_decoder sounds = {egg_sound_info_of, egg_sound_decode, egg_sample_rate};
    piggy_set_sound_decoder(&sounds);
    texmerge_bind_frame_count(&FrameCount);
    zol_kconfig_bind_settings();
    HUD_bind_sink();
    render_set_reticle_picture(show_reticle);
    render_bind_object_drawing();
    Call_trace_objnum = object_number;
    collide_bind_contacts();
    zol_objects_bind_world();
}
