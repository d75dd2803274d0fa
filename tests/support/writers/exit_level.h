#pragma once
// The fixture level EXITS, outside the built-in mission: a corridor of four
// cubes along z (segments 0 to 3), the player in segment 0 facing +z, an
// open wall on side 4 of segment 1 whose trigger is the level's exit, and
// side 4 of segment 3 leading outside (the exit tunnel). Its tables are
// EXITS.BIN (those of DOORS), its exit data EXITS.END (the inn's).
#include <string>

#include "tests/support/writers/level_writer.h"

constexpr const char *FIXTURE_EXIT_LEVEL = "EXITS.LVL";
struct lw_exit_layout {
    int segments = 4;
    int trigger_seg = 1, trigger_side = 4;
    int outside_seg = 3, outside_side = 4;
};
constexpr lw_exit_layout LW_EXITS = {};

// Writes EXITS.LVL, EXITS.BIN and EXITS.END into the data folder.
void write_fixture_exit_level(const std::string &data_dir);
