#pragma once
// The words of the table line being read, and the line store: every line
// of a role-playing section stays stored for the whole level, and the
// role-playing modules read its keys and bare words through the lookups
// below (words separated by blanks outside double quotes; keys and words
// compare without regard to case).
#include <cstdint>

constexpr int MAX_TBL_RECORDS = 1024;
constexpr int MAX_TOKENS = 1200;

// One stored line of a role-playing section.
struct tbl_record {
    char word[12]; // section keyword ("$WEAPON")
    int32_t line;  // line number in its text (1-based)
    int32_t row;   // row it defines; for a numbered $SPELL line the spell id
    char *text;    // rest of the line (tracked block); change it only with bm_tbl_set_text
    void *index;   // lookup index of the text, built on first use
};

// A word slot of the stored line: name and value of a key=value word.
struct tbl_token {
    char *name;
    char *value; // null for a bare word
};

extern tbl_record Tbl_records[MAX_TBL_RECORDS];
extern int N_tbl_records;
// Bumped by every change of the store (a line stored, a text replaced, the
// store emptied): caches of looked-up values compare it.
extern uint32_t Tbl_generation;
extern tbl_token Tokens[MAX_TOKENS];
extern int N_tokens;

// The words of the line being read: the line is cut in place, each word
// ended at the first of its separators; null when no word is left.
void bm_words_start(char *line);
char *bm_next_word(const char *seps);

// Stores the rest of the line being read for its section's row and fills
// the word slots; the record index, or -1 when the store is full.
int bm_store_line(const char *keyword, int row);
// Replaces a record's text by a tracked copy of text (the old one freed).
void bm_tbl_set_text(int record, const char *text);
// Empties the store.
void bm_tbl_free_records(void);

// Lookups on a stored line.
int bm_tbl_get(int record, const char *key, char *dst, int size);
int bm_tbl_flag_pos(int record, const char *word);
int bm_tbl_has_flag(int record, const char *word);
// The same lookups by scanning the text (no index); the same results.
int bm_tbl_get_scan(int record, const char *key, char *dst, int size);
int bm_tbl_flag_pos_scan(int record, const char *word);
