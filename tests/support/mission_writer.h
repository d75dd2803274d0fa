#pragma once
// Mission files (".MSN" text) and the fixture's missions: the built-in
// mission "ZOL.MSN" with the fixture's levels, and a second mission in the
// fixture's working folder.
#include <string>
#include <vector>

struct mission_secret {
    std::string name;
    int from; // the level whose secret exit leads there
};

struct mission_spec {
    std::string name = "Test mission";
    std::string type = "normal";
    std::vector<std::string> levels;
    std::vector<mission_secret> secrets;
    std::string extra;      // lines put before the level list
    std::string eol = "\n"; // line ending
};

// The text of a mission file: the name line, the type line, the extra
// lines, "num_levels" with its levels, "num_secrets" with its secrets.
std::string mission_text(const mission_spec &m);

// The fixture's level files in mission order and its secret level (reached
// from level 2).
extern const char *const Fixture_levels[2];
constexpr const char *FIXTURE_SECRET_LEVEL = "VAULT.LVL";
// The built-in mission's third and last level: the doors and walls of the
// world gameplay (lw_doors_level).
constexpr const char *FIXTURE_DOORS_LEVEL = "DOORS.LVL";
constexpr int FIXTURE_SECRET_FROM = 2;
// The fixture's working folder (under the fixture folder) with its second
// mission file.
constexpr const char *FIXTURE_CWD = "cwd";
constexpr const char *FIXTURE_SECOND_MISSION = "Tower.msn";
constexpr const char *FIXTURE_SECOND_MISSION_NAME = "The Archmage's Tower";

// The built-in mission of the fixture.
mission_spec fixture_mission(void);
// Writes the second mission into <fixture>/cwd (ZOL.MSN is the base
// fixture's).
void write_fixture_second_mission(const std::string &fixture_dir);
