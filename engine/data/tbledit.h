#pragma once
// Editing of stored table lines: words separated by blanks outside double
// quotes (each '"' toggles the quote state), keys as key=value; words and
// keys compare without regard to the case of A..Z. New lines are malloc'ed
// (free with zol_tblfix_free); null when the line would not change. A null
// line counts as "".
#include <string>

// One word of a line: [start, end).
struct tbl_word {
    const char *start;
    const char *end;
};
// The next word at or after p (blanks outside quotes separate words; a
// quote never closed runs to the end); p moves past it. False at the end.
inline bool tbl_next_word(const char *&p, tbl_word &w)
{
    while (*p == ' ' || *p == '\t')
        p++;
    if (!*p)
        return false;
    w.start = p;
    bool quote = false;
    while (*p && (quote || (*p != ' ' && *p != '\t'))) {
        if (*p == '"')
            quote = !quote;
        p++;
    }
    w.end = p;
    return true;
}

int zol_tblfix_get(const char *line, const char *key, char *dst, int size);
int zol_tblfix_has(const char *line, const char *word);
char *zol_tblfix_set(const char *line, const char *key, const char *value);
char *zol_tblfix_word(const char *line, const char *word, int on);
int zol_tblfix_class(const char *line);
char *zol_tblfix_set_class(const char *line, int mask);
char *zol_tblfix_set_spell_flags(const char *line, int mask);
int tblfix_parse_spell_flags(const char *line);
void zol_tblfix_free(char *text);

// zol_tblfix_set, the value always quoted when always_quote is set.
char *tblfix_set_pair(const char *line, const char *key, const char *value, bool always_quote);
// zol_tblfix_word with on = 1.
char *tblfix_add_word(const char *line, const char *word);

// The wear-slot words; a word's bit is its position.
extern const char *const Wear_words[12];

// A series of edits on a working copy: a malloc'ed copy of s (null when out
// of memory), and the step that makes an edit's new line (when there is
// one; it is freed) the working copy.
char *tblfix_dup(const std::string &s);
void tblfix_edit(std::string &cur, char *result);
