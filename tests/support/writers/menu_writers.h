#pragma once
// Test data of the menus: the menu background "SCORES.PCX", engine player
// files, and the fixture's copies of both.
#include <cstdint>
#include <string>
#include <vector>

// The fixture's player file: <fixture>/players/HERO.PLR (player files live
// in the working folder; tests copy it there).
constexpr const char *FIXTURE_PLAYER_FILE = "players/HERO.PLR";
void write_fixture_menus(const std::string &fixture_root);
