#pragma once
// Trigger (.TIG), trap (.TAP), level message (.SAY) and warp (ZOL.WRP)
// files for tests, written field by field at the files' own offsets; and
// the fixture's files of GSINN with its well.
#include <cstdint>
#include <string>
#include <vector>

// One trigger as its file record gives it (offsets in comments).
struct tw_trigger {
    int16_t number = 0;
    int32_t x = 0, y = 0, z = 0;                                                 // 2
    uint8_t on = 1;                                                              // 14
    int32_t thief = 0;                                                           // 15
    uint16_t flags = 0;                                                          // 19
    uint16_t mask = 8;                                                           // 21
    int16_t need_class = -1, need_id = 0, lack_class = -1, lack_id = 0;          // 25 27 31 33
    uint8_t take = 0;                                                            // 35
    uint16_t class_mask = 0xF, race_mask = 0xFF;                                 // 36 38
    int16_t sound = -1, tex_on = -1, tex_off = -1, counter = 0;                  // 40 42 44 46
    int32_t field30 = 0;                                                         // 48
    uint8_t delay = 0;                                                           // 52
    int16_t only_a = -1, only_b = -1, only_c = -1;                               // 53 55 57
    int16_t trap = -1, trig_on = -1, trap_on = -1, trig_off = -1, trap_off = -1; // 59..67
    uint8_t object = 0;                                                          // 69
    int16_t seg = 0;                                                             // 70
    int8_t side = 3;                                                             // 72
    int16_t next = -1;                                                           // 73
    int16_t message = -1;                                                        // 75
    uint8_t tail[12] = {};                                                       // 77
};

struct tw_trap {
    int16_t number = 0;
    uint8_t on = 1, search = 0, disable = 0; // 2 3 4
    int16_t initial = -1, charges = -1;      // 5 7
    uint8_t raw9[2] = {};
    int16_t sound = -2, next = -1;    // 11 13
    int32_t flags = 0;                // 15
    int16_t weapon = -1;              // 19
    int32_t pos[3] = {}, dir[3] = {}; // 21 33
    int16_t object = -1;              // 45
    uint8_t raw47[2] = {};
    int16_t hp = 0, gate = -1, gate_arg = 0, tex_off = -1, tex_on = -1; // 49..57
    uint8_t raw59[4] = {};
    int16_t light = 0;              // 63
    uint16_t reload = 0;            // 65
    int16_t seg = 0, side = 0;      // 67 69
    uint16_t repeat = 0, delay = 0; // 71 73
    int32_t last = -1;              // 75
    uint8_t raw79[16] = {};
};

// A .TIG image: the segment table (-1 where not given) and the records;
// the chains are built from the records' segments in index order unless
// the table is given.
std::vector<uint8_t> tw_tig(const std::vector<tw_trigger> &triggers, int version = 2, int count = -1,
                            const std::vector<int16_t> *table = nullptr);
std::vector<uint8_t> tw_tap(const std::vector<tw_trap> &traps, int version = 2, int count = -1);
// A .SAY file; scrambled: version 1, each byte's halves swapped.
std::vector<uint8_t> tw_say(const std::vector<std::string> &texts, int scrambled = 0);

// The fixture's GSINN well: the segment of GSINN that warps into the
// dungeon (no other run goes there) and the mission level it leads to.
constexpr int FIXTURE_WELL_SEG = 4;
constexpr int FIXTURE_WELL_ARRIVAL = 3;  // where the way back ends in GSINN
constexpr int FIXTURE_DUNGEON_LEVEL = 3; // level index (L04.LVL)
constexpr const char *FIXTURE_DUNGEON_FILE = "L04.LVL";
constexpr int FIXTURE_DUNGEON_SEG = 0;  // arrival in the dungeon
constexpr int FIXTURE_DUNGEON_BACK = 1; // the dungeon's way back
// The first dungeon level's corridor of six cubes along z (segment n is
// cube n): a door between cubes 2 and 3 (it opens on use and, as every
// door, closes when the player warps away), a kobold (object 1) in cube 3,
// in cube 4 a floor trigger with a message whose trap opens the passage to
// cube 5 for good (the wall becomes an open one), and in cube 5 the way
// down to the second level (L05.LVL), whose cube 1 leads back to cube 2.
constexpr int FIXTURE_DUNGEON_DOOR_SEG = 2, FIXTURE_DUNGEON_DOOR_SIDE = 4;
constexpr int FIXTURE_DUNGEON_KOBOLD_SEG = 3, FIXTURE_DUNGEON_KOBOLD = 1;
constexpr int FIXTURE_DUNGEON_TRIGGER_SEG = 4;
constexpr int FIXTURE_DUNGEON_PASSAGE_SEG = 4, FIXTURE_DUNGEON_PASSAGE_SIDE = 4;
constexpr int FIXTURE_DUNGEON_DOWN = 5;
constexpr int FIXTURE_LOWER_LEVEL = 4; // level index (L05.LVL)
constexpr const char *FIXTURE_LOWER_FILE = "L05.LVL";
constexpr int FIXTURE_LOWER_SEG = 0, FIXTURE_LOWER_BACK = 1, FIXTURE_DUNGEON_RETURN = 2;
constexpr const char *FIXTURE_DUNGEON_MESSAGE = "The stone before you slides aside: stairs lead down.";
constexpr int FIXTURE_GSINN_TRIGGERS = 3, FIXTURE_GSINN_TRAPS = 2, FIXTURE_GSINN_MESSAGES = 2;
// ZOL.WRP of the fixture: the music lines, a comment and the well's lines.
std::string fixture_zol_wrp(void);
// GSINN.TIG, GSINN.TAP, GSINN.SAY and L04's three into the data folder
// (the music writer writes ZOL.WRP).
void write_fixture_triggers(const std::string &data_dir);
