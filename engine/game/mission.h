#pragma once
// Missions: the ordered list of levels a game plays, with its secret
// levels and its briefing and ending text files. The built-in mission is
// the data file "ZOL.MSN"; further missions are ".MSN" files of the working
// directory, each with an optional archive of its base name and the
// extension ".HOG" searched before the main archive.
//
// A mission file is text: lines cut at the line feed, carriage returns and
// the character 0x1A dropped, at most 79 characters of a line used. Keys
// ("name", "type", "hog", "briefing", "ending", "num_levels",
// "num_secrets") are matched at the start of a line without regard to
// case; the value follows the first "=" with leading white space skipped.
// A second "num_levels" or "num_secrets" block makes the file damaged.
#include <cstdint>
#include <cstdio>

constexpr int MAX_MISSIONS = 100;
constexpr int MAX_LEVELS_PER_MISSION = 40;
constexpr int MAX_SECRET_LEVELS_PER_MISSION = 5;
constexpr int MISSION_NAME_LEN = 21;
constexpr int MISSION_LINE_LEN = 79;
constexpr int LEVEL_FILE_NAME_LEN = 12;
constexpr int MISSION_ERROR_LEN = 200;

struct mission_entry {
    char filename[9]; // base name of the ".MSN" file; empty for the built-in mission
    char name[MISSION_NAME_LEN + 1];
    uint8_t anarchy;
    char file[13]; // the file's name as the scan found it on disk
};

extern mission_entry Mission_list[MAX_MISSIONS];
extern int Current_mission_num; // -1 when none
extern const char *Current_mission_filename;
extern const char *Current_mission_longname;
extern char Level_names[MAX_LEVELS_PER_MISSION][13];
extern int Last_level;
extern char Secret_level_names[MAX_SECRET_LEVELS_PER_MISSION][13];
// For secret level -(i+1), the normal level whose secret exit leads there.
extern int Secret_level_table[MAX_SECRET_LEVELS_PER_MISSION];
extern int Last_secret_level; // 0 or negative
extern char Briefing_text_filename[13];
extern char Ending_text_filename[13];
// Why the last load_mission failed on a damaged file ("The mission file
// X is damaged: ..."); empty after a load that did not find one.
extern char Mission_error[MISSION_ERROR_LEN];

// Builds Mission_list (entry 0 the built-in mission, then the working
// directory's missions sorted by name; "anarchy" missions only when asked
// for) and loads the built-in mission. The number of entries (1 to 100).
int build_mission_list(int with_anarchy);
// Loads mission n: 1, or 0 when it cannot be read, lists no level or is
// damaged (then Current_mission_num is -1 and, for a damaged file,
// Mission_error says why). A damaged built-in mission is an Error.
int load_mission(int n);
// 1 when the level number is one of the loaded mission's: 1..Last_level,
// or a secret level Last_secret_level..-1.
int mission_has_level(int level);
// Rebuilds the list with anarchy missions and loads the entry whose
// filename equals the given one ignoring case; 0 when there is none.
int load_mission_by_name(const char *filename);
