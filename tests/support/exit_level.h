#pragma once
// The fixture level EXITS, outside the built-in mission: a corridor of five
// cubes along z (segments 0 to 4), the player in segment 0 facing +z, an
// open wall on side 4 of segment 2 whose trigger is the level's exit, and
// side 4 of segment 4 leading outside (the exit tunnel). Its tables are
// EXITS.BIN (those of DOORS); its exit data is the first level's.
#include <string>

#include "tests/support/level_writer.h"

constexpr const char *FIXTURE_EXIT_LEVEL = "EXITS.LVL";
struct lw_exit_layout {
    int segments = 5;
    int trigger_seg = 2, trigger_side = 4;
    int outside_seg = 4, outside_side = 4;
};
constexpr lw_exit_layout LW_EXITS = {};

lw_level lw_exit_level(void);
// Writes EXITS.LVL and EXITS.BIN into the data folder.
void write_fixture_exit_level(const std::string &data_dir);
