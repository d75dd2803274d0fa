#pragma once
// Test data of the menus: the menu background "SCORES.PCX", engine player
// files, and the fixture's copies of both.
#include <cstdint>
#include <string>
#include <vector>

// SCORES.PCX: 320 x 200 in the fixture palette, dark tiles.
std::vector<uint8_t> menu_scores_pcx(void);
// An engine player file (version 7) of one built-in mission entry at
// `level`, difficulty 1, auto-leveling on, the default key configuration,
// control type and sensitivity.
std::vector<uint8_t> menu_player_file(int level, int control_type = 0, int sensitivity = 8);

// The fixture's player file: <fixture>/players/HERO.PLR (player files live
// in the working folder; tests copy it there).
constexpr const char *FIXTURE_PLAYER_FILE = "players/HERO.PLR";
void write_fixture_menus(const std::string &fixture_root);
