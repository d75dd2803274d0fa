#pragma once
// The fixture's small levels of the walking player, built with the mine
// builder: corridors along +z of columns 20 wide (x -10..10) and 20 long,
// the player standing in the first column facing +z.
//   STAIRS  steps of 4.0, 6.0 and 5.4 (floors 0, 4, 10, 15.4), the last
//           riser in a segment that the walking cast passes; the player is
//           hasted, fast enough for the cast's step rule there (slower, the
//           rounded bottom rides up every step of at most 5.5 first)
//   LEDGE   a floor 22.0 above the next columns': a drop and its edge
//   SLOPE   a floor rising 8.0 over one column
//   WATER   LEDGE with water floors below the drop
//   CRATES  a room of 3 x 3 columns with scenery crates (barrel.pof)
//   LADDER  a shaft 60 high with a landing 40 up; side 4 of the first
//           column's segments is a ladder (level texture 1, "ladder")
//   SCENERY a ledge 30 high of two columns, the player on it; a barrel
//           in his way 6 units before the edge (z 40) and beside it two
//           barrels stacked; below the drop of 30 a water column, a lava
//           column and a ledge 4 high (walk_scenery_layout)
#include <string>
#include <vector>

#include "tests/support/writers/level_writer.h"

// The height of the player's position above his feet.
constexpr int WALK_STAND = 0x78000; // 7.5

lw_level walk_level_stairs(void);
lw_level walk_level_ledge(void);
lw_level walk_level_slope(void);
lw_level walk_level_ladder(void);
constexpr int WALK_LADDER_TEXTURE = 1;
struct walk_scenery_layout {
    fix high = 30 * 0x10000;     // the floor of the first two columns
    fix edge_z = 40 * 0x10000;   // where it drops
    fix barrel_z = 34 * 0x10000; // the barrels (objects 1, then 2 and 3 stacked)
    fix stack_x = -6 * 0x10000;
    int water = 2, lava = 3, ledge = 4; // columns below the drop
    fix ledge_floor = 4 * 0x10000;
};
constexpr walk_scenery_layout WALK_SCENERY = {};

// A corridor of columns with these floor heights under a ceiling;
// the boxes split at every floor height; segs[i] lists column i's boxes
// from the bottom; the boxes split at the further heights too.
lw_level walk_corridor(const std::vector<fix> &floors, fix ceiling, std::vector<std::vector<int>> *segs = nullptr,
                       const std::vector<fix> &cuts_too = {});
// A scenery crate (type 18, barrel.pof) standing on the floor at x, z.
int walk_add_crate(lw_level &L, int seg, fix x, fix floor, fix z);

//   THIEF   the thief's level (thief_level.h) with its player in cube 0,
//           the ladder textured, the secret door flagged in the file
// Writes the eight levels (plain "<NAME>.LVL") with their tables.
void write_walk_levels(const std::string &data_dir);
