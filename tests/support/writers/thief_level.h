#pragma once
// A level of the thief's walls: a row of three cubes (20 units along z,
// floor y = -10, the player's start at z = 10 in cube 0) with
//   - a locked door with an ordinary lock (walls 0 and 1) between cubes 0
//     and 1,
//   - a secret door (walls 2 and 3, texture "wald1#0") between cubes 1
//     and 2,
//   - a ladder on the far wall of cube 2 (side 4, texture "ladder"),
//   - sides of water, wood, water with wood, and solid lava.
// Its texture names are THIEF_TEXTURES in order; thief_textures_install
// makes them the game's texture table, so that a level texture number is
// the game texture number.
#include "tests/support/writers/level_writer.h"

enum {
    THIEF_TEX_STONE,
    THIEF_TEX_LADDER,
    THIEF_TEX_LADDER2,
    THIEF_TEX_LADDER3,
    THIEF_TEX_LADDER4,
    THIEF_TEX_SECRET,
    THIEF_TEX_WATER,
    THIEF_TEX_WOOD,
    THIEF_TEX_LAVA,
    THIEF_TEX_COUNT
};

constexpr int THIEF_LOCK_WALL = 0, THIEF_SECRET_WALL = 2;
constexpr int THIEF_LADDER_SEG = 2, THIEF_LADDER_SIDE = 4;

lw_level thief_level(void);
// The game's texture table as THIEF_TEXTURES, and the loaded level's
// sides translated through it.
void thief_textures_install(void);
