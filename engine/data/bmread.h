#pragma once
// The game's data tables and their reader: a level's table text and its
// player character's, read line by line into the engine sections
// (tblengine.h) and the role-playing sections (tblrpg.h), whose lines stay
// in the line store (tblstore.h); then the 1.3 corrections and the lines
// the game adds. Table files themselves: tblfile.h.
#include <cstdint>

#include "engine/base/fix.h"
#include "engine/data/tblfix.h"

constexpr int BM_LINE_BUFFER = 32768;

// Reader state.
extern int linenum;
extern int In_player_text;
extern int Bm_tbl_warnings;

// Names of the tables now loaded; "" when none.
extern char Bm_level_name[16], Bm_player_name[16], Bm_egg_name[16];
extern int Bm_level_first_model;
extern char Zol_player_archive[4];

// Reads every line of a text through the parser.
void bm_read_text(const char *text);
// Parses one line in place.
void bm_parse_line(char *line);
// A table warning, counted and logged with the line's number.
void bm_report(const char *fmt, ...) __attribute__((format(printf, 1, 2)));

// Numbers of table words: a decimal integer (saturated, 0 for null), a
// real number as 16.16 (truncated and saturated), and whether a word is a
// number (a sign, then digits and dots).
int bm_atoi(const char *s);
fix bm_to_fix(double v);
fix bm_atof_fix(const char *s);
int bm_is_number(const char *s);

// A level's tables.
int bm_init(void);
int zol_load_tables(void);
int bm_load_level_tables(const char *level, const char *character);
// Loads the tables of the level whose file is named; ends the program
// through Error naming the table when they cannot be loaded.
int zol_load_level_data(const char *level_file);
// Empties the line store and every table (step 7 of a load; tests).
void bm_reset_tables(void);
// Forgets the names of the loaded tables, so the next load reads again (tests).
void bm_forget_loaded(void);
// Frees the line store and closes the archive layer (at exit).
void bm_close(void);

// The operations through which the corrections and the gear tables reach
// the item tables.
extern const tblfix_io Tblfix_io;
