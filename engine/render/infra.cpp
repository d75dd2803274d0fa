// Infravision by fade table, and the heat classes of objects and faces.
#include "engine/render/infra.h"

#include <cstring>

#include "engine/2d/palette.h"
#include "engine/base/args.h"
#include "engine/data/tblengine.h"
#include "engine/data/tblrpg.h"
#include "engine/g3/g3.h"
#include "engine/render/lighting.h"
#include "engine/base/settings.h"
#include "engine/world/gamestate.h"
#include "engine/world/walkphys.h"
#include "platform/plat_gpu.h"
#include "platform/plat.h"

// Recolours the game's fade table for one view when the viewer is the player and sees heat, then
// puts it back. zol_infra_begin_view chooses the way, zol_infra_fallback turns a refused GPU heat
// view into the table, and zol_infra_end_view must follow, since Normal_fade holds the real table
// while Swapped is 1. The two heat functions class objects and faces and touch none of this state.
uint8_t Normal_fade[INFRA_FADE_SIZE];
int Swapped;

static int Infra_arg_read;

void zol_infra_reset(void)
{
    Infra_arg_read = 0;
}

// The effect colours keep their entries.
static bool infra_skips(int c)
{
    return c == 78 || c == 79 || c == 109 || c == 110 || c == 111 || c == 190 || c == 191 || c == 207 || c == 255;
}

void zol_infra_build_fade(void)
{
    for (int row = 0; row < 34; row++)
        for (int c = 0; c < 255; c++) {
            if (infra_skips(c))
                continue;
            int i = row * 256 + c;
            // Reads the saved table, not the live one, so a second build gives the same result.
            // With c = 0x45, shade 0x2f becomes 0xc5, 0x23 becomes 0xb3 and 0x2a stays.
            int s = Normal_fade[i];
            if (s == 255)
                continue;
            int k = s & 0x0f;
            if (k >= 14)
                s = 0xC0 + (c & 0x0f);
            else if (k <= 8)
                s = 0xB0 + k;
            gr_fade_table[i] = (uint8_t)s;
        }
    Swapped = 1;
}

static void install_fade(void)
{
    // A second copy would save the infravision table as the normal one.
    if (Swapped)
        return;
    std::memcpy(Normal_fade, gr_fade_table, INFRA_FADE_SIZE);
    zol_infra_build_fade();
}

int zol_infra_begin_view(int gpu_ok)
{
    if (!Infra_arg_read) {
        Infra_arg_read = 1;
        if (FindArg("-infravision"))
            Zol_player_state |= PLAYER_STATE_INFRAVISION;
    }
    const bool on = Viewer && Viewer == ConsoleObject && (Zol_player_state & PLAYER_STATE_INFRAVISION);
    if (on && (!gpu_ok || !Zol_gpu_renderer || !Zol_improved_infravision)) {
        plat_gpu_set_infravision(0);
        Zol_infra_heat = 0;
        G3_gpu_heat = 0;
        install_fade();
        return 1;
    }
    plat_gpu_set_infravision(on ? 1 : 0);
    Zol_infra_heat = on ? 1 : 0;
    G3_gpu_heat = 0;
    return on ? 2 : 0;
}

void zol_infra_fallback(void)
{
    Zol_infra_heat = 0;
    install_fade();
}

void zol_infra_end_view(int gpu_view_on)
{
    if (Swapped) {
        std::memcpy(gr_fade_table, Normal_fade, INFRA_FADE_SIZE);
        Swapped = 0;
        if (gpu_view_on)
            plat_gpu_set_fade_table(gr_fade_table, 34);
    }
    Zol_infra_heat = 0;
    G3_gpu_heat = 0;
}

int zol_infra_object_heat(const object *obj)
{
    switch (obj->type) {
    case OBJ_ROBOT: {
        // An id past the end of the tables counts as undead, hence cold, and is not used as an
        // index.
        bool undead = obj->id >= N_robot_types || obj->id >= MAX_ROBOT_TYPES ||
                      (Monster_info[obj->id].flags & MONSTER_UNDEAD);
        bool dying = obj->flags & (OF_EXPLODING | OF_SHOULD_BE_DEAD | OF_DESTROYED);
        return !undead && obj->shields > 0xffff && !dying ? 1 : 0;
    }
    // Needs its own case: by its light value debris would count as glowing.
    case OBJ_DEBRIS: return 0;
    case OBJ_HOSTAGE:
    case OBJ_PLAYER:
    case OBJ_COOP: return 1;
    default: return zol_object_light_value(obj) > 0 ? 2 : 0;
    }
}

// A lit texture with an effect clip glows (3 when volatile, as lava).
static int texture_heat(int t)
{
    // -1 means unlit, -2 lit without a clip: an unlit overlay makes the whole face cold, while
    // after -2 the base texture decides.
    if (TmapInfo[t].lighting <= 0)
        return -1;
    if (TmapInfo[t].eclip_num >= 0)
        return (TmapInfo[t].flags & 1) | 2;
    return -2;
}

int zol_infra_face_heat(int tmap1, int tmap2)
{
    int t = tmap2 & 0x3fff;
    if (t) {
        if (t >= NumTextures || t >= MAX_TEXTURES)
            return 0;
        int h = texture_heat(t);
        if (h == -1)
            return 0;
        if (h >= 0)
            return h;
    }
    if (tmap1 < 0 || tmap1 >= MAX_TEXTURES || tmap1 >= NumTextures)
        return 0;
    int h = texture_heat(tmap1);
    return h >= 0 ? h : 0;
}
