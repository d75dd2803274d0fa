#pragma once
// The fixture level WARREN, outside the built-in mission: a large level for
// the renderer's and the segment walk's figures. A grid of 9 x 9 rooms of
// 3 x 3 cells (20 units each, floor at y -10, ceiling at 10), room (rx, rz)
// at x 80 rx .. 80 rx + 60 and z 80 rz .. 80 rz + 60; neighbouring rooms
// joined by a corridor of one cell from the middle cell of their facing
// walls. Some rooms have a pillar instead of their centre cell, some a
// second storey of cells above them. A third of the corridors have a door
// at their first room's end, one in seven a grating; the middle row and
// column of corridors stay open, so that the view looks down nine rooms.
// Walls of stone, brick and plain rock with floors and signs; every room
// lit on its own level; creatures, items, barrels and lights in the rooms;
// the player in the centre cell of room (0, 0) facing +z. Its tables are
// WARREN.BIN (those of GSINN).
#include <string>

#include "tests/support/writers/level_writer.h"

struct lw_warren_layout {
    int rooms = 9;      // along x and along z
    int room_cells = 3; // cells of a room along x and along z
    int cell = 20;      // units
    int pitch = 80;     // units from one room to the next
    int open_row = 4;   // the corridors of this row (along x) and column (along z) stay open
};
constexpr lw_warren_layout LW_WARREN = {};

lw_level lw_warren_level(void);
// The centre of cell (cx, cz) of room (rx, rz) on the ground storey.
fix_vector lw_warren_cell_centre(int rx, int rz, int cx, int cz);
// Writes WARREN.LVL and WARREN.BIN into the data folder.
void write_fixture_warren(const std::string &data_dir);
