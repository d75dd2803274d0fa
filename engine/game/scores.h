#pragma once
// The engine's high-score table: the ten best results in "QUENDAR.HI"
// (294 bytes: "QHS", version 1, the first place's saying of 50 bytes, ten
// entries of 24 bytes), entered at the end of a game on the engine's path
// and shown with the new entry pulsing; the menu shows the same screen.
// With KORVO set the file is "%s/game/%s" under its value.
#include <cstddef>
#include <cstdint>

constexpr int MAX_HIGH_SCORES = 10;
constexpr int SCORES_FILE_SIZE = 294;
constexpr int SCORES_ENTRY_SIZE = 24;
constexpr int SCORES_SAYING_LEN = 50;
constexpr char SCORES_FILENAME[] = "QUENDAR.HI";

struct stats_info {
    char name[9];
    int32_t score;
    int8_t starting_level;
    int8_t ending_level;
    int8_t diff_level;
    int16_t kill_ratio;
    int16_t hostage_ratio;
    int32_t seconds;
};

struct all_scores {
    char signature[3];
    int8_t version;
    char cool_saying[SCORES_SAYING_LEN];
    stats_info stats[MAX_HIGH_SCORES];
};

extern all_scores Scores;
extern stats_info Last_game;

// The file's path; null when KORVO makes it longer than 127 characters.
char *scores_path(char *out, size_t size);
void scores_read(void);
// 0 when written; else the failure was reported in a message box.
int scores_write(void);
// The place 0..9 a score takes against the table, -1 none.
int scores_place_of(int32_t score);
void scores_maybe_add_player(int abort_flag);
// highlight 0..9 the entry that pulses, 10 Last_game as an eleventh line,
// negative the plain view of the menu.
void scores_view(int highlight);
// Decimal with a comma before every group of three digits (1000 -> 1,000).
void int_to_string(int number, char *dest, size_t size);
// The levels column: "%d-%d", "S%d-%d" ... ; "" when either level is 0.
void scores_levels_text(int start, int end, char *dest, size_t size);
