// The hooks set at start.
#include "engine/game/starthooks.h"

#include "engine/render/render.h"
#include "engine/ui/gauges.h"
#include "engine/ui/hud.h"
#include "engine/ui/kconfig_lines.h"

void game_set_hooks(void)
{
    zol_kconfig_bind_settings();
    HUD_bind_sink();
    render_set_reticle_picture(show_reticle);
}
