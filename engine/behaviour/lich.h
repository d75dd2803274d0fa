#pragma once
// The lich's phylactery on the level of the table "clan3" (script level
// 19): an altar of his god added to the level's scenery types, placed in a
// crypt with a scroll of Dispel Magic; breaking it ends the lich's wards.
// Global flag 248: the altar was placed, 247: it was broken.
struct object;

constexpr int LICH_LEVEL = 19;
constexpr int LICH_SCRIPT = 190;
constexpr int LICH_FLAG_PLACED = 248;
constexpr int LICH_FLAG_BROKEN = 247;

// The altar's scenery type (33), or -1 when the table did not take its line.
extern int Lich_dressing;

// After a level's tables were read: the altar line goes into a "clan3"
// table of exactly 33 $DRESSING lines.
void zol_lich_tables(const char *level, int n_dressing, void (*parse)(char *line));
// At a level start: places the altar and the scroll once per game
// (visited: the level had a state when its start began; restore: it is
// being restored now).
void zol_lich_level_setup(int visited, int restore);
// A piece of scenery broke: the first break of the altar ends the wards.
void zol_lich_dressing_broken(object *piece, object *breaker);
// o is the lich and his altar is broken: he raises no protections.
int zol_lich_no_contingency(const object *o);
// The rule (no -origobj, -nophylactery) and the setting LichPhylactery.
int zol_lich_on(void);
// On, and the altar was broken (flag 247).
int zol_lich_phylactery_destroyed(void);
// Replacement texts of the level scripts and of the level messages; null
// when the text stays the data's.
const char *zol_lich_script_text(int script, int text, const char *text_of_script);
const char *zol_lich_say_text(const char *table, int message);
// The test command: 0 breaks the altar, 2 puts the player before its place;
// 1, or no altar, reports.
void zol_lich_test(int kind);
