// The level of the thief's walls and its texture table.
#include "tests/support/writers/thief_level.h"

#include "engine/base/strutil.h"
#include "engine/data/tblengine.h"
#include "engine/world/gamemine.h"

// Builds a three-cube level for tests of the thief's skills and a texture table to match. Both
// parts use this one list, whose order must follow the THIEF_TEX enum, so that the same number
// means the same texture in the level and in the game. The level has to be loaded before
// thief_textures_install translates its sides.
static const char *const THIEF_TEXTURES[THIEF_TEX_COUNT] = {"stone01", "ladder", "ladder2", "ladder3", "ladder4",
                                                            "wald1#0", "water",  "wood1",   "lava"};

lw_level thief_level(void)
{
    lw_level L = lw_cube_row(3);
    L.textures.assign(THIEF_TEXTURES, THIEF_TEXTURES + THIEF_TEX_COUNT);
    // Stone goes on every side first; the lines below then replace single sides, so they must come
    // later.
    for (lw_segment &s : L.segments)
        for (lw_side &sd : s.sides)
            sd.tmap = THIEF_TEX_STONE;
    L.segments[0].sides[0].tmap = THIEF_TEX_WATER;
    L.segments[0].sides[2].tmap = THIEF_TEX_WOOD;
    L.segments[1].sides[0].tmap = THIEF_TEX_WATER;
    L.segments[1].sides[0].tmap2 = THIEF_TEX_WOOD;
    L.segments[2].sides[0].tmap = THIEF_TEX_LAVA;
    L.segments[THIEF_LADDER_SEG].sides[THIEF_LADDER_SIDE].tmap = THIEF_TEX_LADDER;

    lw_wall lock;
    lock.type = 2, lock.flags = 8, lock.keys = 2, lock.hps = 100 << 16, lock.clip_num = 0;
    lw_wall lock0 = lock, lock1 = lock;
    lock0.segnum = 0, lock0.sidenum = 4, lock0.linked_wall = -1;
    lock1.segnum = 1, lock1.sidenum = 5;
    lw_wall secret;
    secret.type = 2, secret.hps = 100 << 16, secret.clip_num = 0;
    lw_wall secret0 = secret, secret1 = secret;
    secret0.segnum = 1, secret0.sidenum = 4;
    secret1.segnum = 2, secret1.sidenum = 5;
    // A side's wall_num is an index into this list, so its order and the four numbers below change
    // together.
    L.walls = {lock0, lock1, secret0, secret1};
    L.segments[0].sides[4].wall_num = 0;
    L.segments[1].sides[5].wall_num = 1;
    L.segments[1].sides[4].wall_num = 2;
    L.segments[2].sides[5].wall_num = 3;
    L.segments[1].sides[4].tmap = THIEF_TEX_SECRET;
    L.segments[2].sides[5].tmap = THIEF_TEX_SECRET;
    return L;
}

void thief_textures_install(void)
{
    for (int t = 0; t < THIEF_TEX_COUNT; t++)
        str_copy(TmapInfo[t].filename, sizeof TmapInfo[t].filename, THIEF_TEXTURES[t]);
    // The table must be filled and counted before the sides are translated through it.
    NumTextures = THIEF_TEX_COUNT;
    level_translate_textures(0);
}
