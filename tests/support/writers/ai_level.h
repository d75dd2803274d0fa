#pragma once
// The creature behaviour's fixture level AIDOORS (outside the mission, so
// no game run meets it unless it names it): a corridor of six columns 20
// wide along +z (walk_corridor), the player in column 0 facing +z;
//   a door pair between columns 0 and 1 (closed doors on both faces),
//   a door between columns 2 and 3 whose far face is locked (each opening
//   has its door on both of its boxes, below and above the ledge's height),
//   a ledge: column 5's floor lies 6 units above column 4's,
//   creature 1, a Kobold (type 0), in column 2.
#include <string>
#include <vector>

#include "tests/support/writers/level_writer.h"

struct ai_level_layout {
    std::vector<std::vector<int>> columns; // each column's segments from the bottom
    int pair_wall = -1;                    // the lower door pair's first wall (column 0's face)
    int locked_wall = -1; // the lower locked door's first wall (column 2's face); the locked face follows
    int kobold = -1;      // the creature's object index
};

constexpr int AI_LEVEL_LEDGE = 6 * 0x10000;

lw_level ai_level_doors(ai_level_layout *layout = nullptr);
// Writes AIDOORS.LVL with the fixture's level tables as AIDOORS.BIN.
void write_ai_level(const std::string &data_dir);
