#pragma once
// Mission files (".MSN" text) and the fixture's missions: the built-in
// mission "ZOL.MSN" with the fixture's levels, and a second mission in the
// fixture's working folder.
#include <string>
#include <vector>

#include "tests/support/writers/level_writer.h"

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
// The built-in mission's third level: the doors and walls of the world
// gameplay (lw_doors_level).
constexpr const char *FIXTURE_DOORS_LEVEL = "DOORS.LVL";
constexpr int FIXTURE_SECRET_FROM = 2;
// The fixture's working folder (under the fixture folder) with its second
// mission file.
constexpr const char *FIXTURE_CWD = "cwd";
constexpr const char *FIXTURE_SECOND_MISSION = "Tower.msn";
constexpr const char *FIXTURE_SECOND_MISSION_NAME = "The Archmage's Tower";

// The built-in mission's levels in order, level number n at [n - 1]: its
// file, and for the levels that write_fixture_mission_levels writes, the
// builder of the level and of its table text (null: the fixture level's
// tables). GSINN, CELLAR and DOORS (levels 1 to 3) have no builder here:
// write_fixture_level writes them. A level of its own for a slot: give the
// slot a file name and a builder.
struct fixture_level_slot {
    const char *file;
    lw_level (*build)(void);
    std::string (*tables)(void);
    const char *archive = nullptr; // the tables' archive (null: the town's)
};
constexpr int FIXTURE_MISSION_LEVELS = 33;
extern const fixture_level_slot Fixture_mission_levels[FIXTURE_MISSION_LEVELS];
// The last level, whose object 3 is the spinning sword of the end sequence.
constexpr int FIXTURE_SWORD_LEVEL = 33;
constexpr const char *FIXTURE_SWORD_NAME = "SWORD";
constexpr int FIXTURE_SWORD_OBJECT = 3;

// Level 20, CLAN3: two columns with the player in the first and a peaceful
// kobold of script number 190 (the lich) in the second; apart from them a
// crypt of 30 x 20 x 30 from (280, 0, 290). Its tables are the town's with
// $DRESSING lines up to 33, read from CLAN3.EGG: the town's archive with
// the cube model "altar_a.pof" and the pictures "alt_01".."alt_07".
constexpr int FIXTURE_CLAN3_LEVEL = 20;
constexpr int FIXTURE_CLAN3_DRESSING = 33;
constexpr const char *FIXTURE_CLAN3_EGG = "CLAN3.EGG";

// Writes the built-in mission's levels that have a builder, each with its
// table file "<NAME>.BIN".
void write_fixture_mission_levels(const std::string &data_dir);

// The built-in mission of the fixture.
mission_spec fixture_mission(void);
// Writes the second mission into <fixture>/cwd (ZOL.MSN is the base
// fixture's).
void write_fixture_second_mission(const std::string &fixture_dir);
