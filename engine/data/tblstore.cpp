// The words of the line being read, and the line store: the role-playing
// lines kept for the whole level, with the key and word lookups on them.
#include "engine/data/tblstore.h"

#include <cstring>

#include "engine/base/strutil.h"
#include "engine/data/bmread.h"
#include "engine/data/itemfix.h"
#include "engine/data/tbledit.h"
#include "engine/mem/mem.h"

tbl_record Tbl_records[MAX_TBL_RECORDS];
int N_tbl_records;
uint32_t Tbl_generation = 1;
tbl_token Tokens[MAX_TOKENS];
int N_tokens;

static inline int is_blank(int c)
{
    return c == ' ' || c == '\t';
}

// ---- words ----

static char *Tok_next; // where the next word of the line is looked for

void bm_words_start(char *line)
{
    Tok_next = line;
}

char *bm_next_word(const char *seps)
{
    char *p = Tok_next;
    if (!p)
        return nullptr;
    while (*p && std::strchr(seps, *p))
        p++;
    if (!*p) {
        Tok_next = p;
        return nullptr;
    }
    char *start = p;
    while (*p && !std::strchr(seps, *p))
        p++;
    if (*p) {
        *p = 0;
        Tok_next = p + 1;
    } else {
        Tok_next = p;
    }
    return start;
}

// ---- line store ----

struct tbl_index_entry {
    uint32_t word_hash; // whole word, lower case
    uint32_t key_hash;  // part before the first '=', lower case
    int32_t start;      // offset of the word in the text
    int32_t len;        // word length
    int32_t eq;         // offset of the first '=' within the word, -1 none
};

struct tbl_index {
    int n;
    tbl_index_entry e[1];
};

static void free_index(tbl_record *r)
{
    if (r->index) {
        mem_free(r->index);
        r->index = nullptr;
    }
}

void bm_tbl_set_text(int record, const char *text)
{
    if (record < 0 || record >= N_tbl_records)
        return;
    tbl_record *r = &Tbl_records[record];
    Tbl_generation++;
    free_index(r);
    if (r->text)
        d_free(r->text);
    size_t n = std::strlen(text);
    r->text = (char *)mem_malloc_size(n + 1, "table record", __FILE__, __LINE__, 0);
    std::memcpy(r->text, text, n + 1);
}

void bm_tbl_free_records(void)
{
    for (int i = 0; i < N_tbl_records; i++) {
        free_index(&Tbl_records[i]);
        if (Tbl_records[i].text)
            d_free(Tbl_records[i].text);
    }
    std::memset(Tbl_records, 0, sizeof Tbl_records);
    N_tbl_records = 0;
    Tbl_generation++;
}

int bm_store_line(const char *keyword, int row)
{
    char *rest = Tok_next ? Tok_next : (char *)"";
    while (is_blank(*rest))
        rest++;
    if (N_tbl_records >= MAX_TBL_RECORDS) {
        bm_report("too many table records");
        N_tokens = 0;
        return -1;
    }
    int idx = N_tbl_records;
    tbl_record *r = &Tbl_records[idx];
    Tbl_generation++;
    std::memset(r, 0, sizeof *r);
    str_copy(r->word, sizeof r->word, keyword);
    r->line = linenum;
    r->row = row;
    size_t n = std::strlen(rest);
    r->text = (char *)mem_malloc_size(n + 1, "table record", __FILE__, __LINE__, 0);
    for (size_t i = 0; i <= n; i++)
        r->text[i] = (uint8_t)rest[i] == 0x84 ? ' ' : rest[i];

    N_tokens = 0;
    char *p = rest;
    for (;;) {
        while (is_blank(*p))
            p++;
        if (!*p)
            break;
        if (N_tokens >= MAX_TOKENS) {
            bm_report("too many words on the line");
            break;
        }
        char *start = p;
        while (*p && !is_blank(*p))
            p++;
        if (*p)
            *p++ = 0;
        char *eq = std::strchr(start, '=');
        if (eq)
            *eq++ = 0;
        Tokens[N_tokens].name = start;
        Tokens[N_tokens].value = eq;
        N_tokens++;
    }
    N_tbl_records++;
    Tok_next = p;
    return idx;
}

// ---- lookups ----

// The value after a key's '=' at v, copied into dst.
static int tbl_value_at(const char *v, char *dst, int size)
{
    int n = 0;
    if (*v == '"') {
        v++;
        while (*v && *v != '"' && n < size - 1)
            dst[n++] = *v++;
        dst[n] = 0;
        return 1;
    }
    while (*v && !is_blank(*v) && n < size - 1)
        dst[n++] = *v++;
    while (*v && !is_blank(*v))
        v++;
    for (;;) {
        const char *p = v;
        while (is_blank(*p))
            p++;
        const char *w = p;
        int neg = (*p == '+' || *p == '-');
        if (neg)
            p++;
        const char *digits = p;
        while ((*p >= '0' && *p <= '9') || *p == '.')
            p++;
        if (p == digits || (*p && !is_blank(*p)))
            break;
        int wl = (int)(p - w);
        if (n + 1 + wl > size - 1)
            break;
        dst[n++] = ' ';
        std::memcpy(dst + n, w, wl);
        n += wl;
        v = p;
    }
    dst[n] = 0;
    return 1;
}

static const char *record_text(int record)
{
    if (record < 0 || record >= N_tbl_records)
        return nullptr;
    const char *t = Tbl_records[record].text;
    return t && *t ? t : nullptr;
}

// First steps of a key lookup: the rulebook override, then the record's
// text. 1 when dst has the override's value, else 0 with *text set (null
// when the record has no text).
static int tbl_get_rule(int record, const char *key, char *dst, int size, const char **text)
{
    dst[0] = 0;
    const char *rule = nullptr;
    int r = bm_tbl_rule(record, 0, key, &rule);
    if (r == 1 && rule) {
        str_copy(dst, (size_t)size, rule);
        return 1;
    }
    *text = record_text(record);
    return 0;
}

int bm_tbl_get_scan(int record, const char *key, char *dst, int size)
{
    const char *t = nullptr;
    if (tbl_get_rule(record, key, dst, size, &t))
        return 1;
    if (!t)
        return 0;
    size_t kl = std::strlen(key);
    tbl_word w;
    for (const char *p = t; tbl_next_word(p, w);)
        if (str_ncasecmp(w.start, key, kl) == 0 && w.start[kl] == '=')
            return tbl_value_at(w.start + kl + 1, dst, size);
    return 0;
}

int bm_tbl_flag_pos_scan(int record, const char *word)
{
    const char *t = record_text(record);
    if (!t)
        return -1;
    size_t wl = std::strlen(word);
    int pos = 0, found = -1;
    tbl_word w;
    for (const char *p = t; tbl_next_word(p, w); pos++)
        if (str_ncasecmp(w.start, word, wl) == 0 && (w.start[wl] == 0 || is_blank(w.start[wl])))
            found = pos;
    return found;
}

static uint32_t hash_lc(const char *s, size_t n)
{
    uint32_t h = 2166136261u;
    for (size_t i = 0; i < n; i++)
        h = (h ^ (uint32_t)str_fold((uint8_t)s[i])) * 16777619u;
    return h;
}

static tbl_index *record_index(int record)
{
    tbl_record *r = &Tbl_records[record];
    if (r->index)
        return (tbl_index *)r->index;
    const char *t = r->text;
    int n = 0;
    tbl_word w;
    for (const char *p = t; tbl_next_word(p, w);)
        n++;
    size_t bytes = sizeof(tbl_index) + (size_t)(n > 0 ? n - 1 : 0) * sizeof(tbl_index_entry);
    tbl_index *ix = (tbl_index *)mem_malloc_size(bytes, "table index", __FILE__, __LINE__, 0);
    ix->n = n;
    int i = 0;
    for (const char *p = t; tbl_next_word(p, w); i++) {
        tbl_index_entry *e = &ix->e[i];
        e->start = (int32_t)(w.start - t);
        e->len = (int32_t)(w.end - w.start);
        e->word_hash = hash_lc(w.start, (size_t)e->len);
        const char *eq = (const char *)std::memchr(w.start, '=', (size_t)e->len);
        e->eq = eq ? (int32_t)(eq - w.start) : -1;
        e->key_hash = eq ? hash_lc(w.start, (size_t)(eq - w.start)) : 0;
    }
    r->index = ix;
    return ix;
}

// Keys and words with a quote, a blank or '=' (or empty ones) take the scan.
static int plain_word(const char *s)
{
    if (!*s)
        return 0;
    for (; *s; s++)
        if (*s == '"' || *s == '=' || is_blank(*s))
            return 0;
    return 1;
}

int bm_tbl_get(int record, const char *key, char *dst, int size)
{
    if (!plain_word(key))
        return bm_tbl_get_scan(record, key, dst, size);
    const char *t = nullptr;
    if (tbl_get_rule(record, key, dst, size, &t))
        return 1;
    if (!t)
        return 0;
    tbl_index *ix = record_index(record);
    size_t kl = std::strlen(key);
    uint32_t h = hash_lc(key, kl);
    for (int i = 0; i < ix->n; i++) {
        const tbl_index_entry *e = &ix->e[i];
        if (e->eq == (int32_t)kl && e->key_hash == h && str_ncasecmp(t + e->start, key, kl) == 0)
            return tbl_value_at(t + e->start + kl + 1, dst, size);
    }
    return 0;
}

int bm_tbl_flag_pos(int record, const char *word)
{
    if (!plain_word(word))
        return bm_tbl_flag_pos_scan(record, word);
    const char *t = record_text(record);
    if (!t)
        return -1;
    tbl_index *ix = record_index(record);
    size_t wl = std::strlen(word);
    uint32_t h = hash_lc(word, wl);
    for (int i = ix->n - 1; i >= 0; i--) {
        const tbl_index_entry *e = &ix->e[i];
        if (e->len == (int32_t)wl && e->word_hash == h && str_ncasecmp(t + e->start, word, wl) == 0)
            return i;
    }
    return -1;
}

int bm_tbl_has_flag(int record, const char *word)
{
    int r = bm_tbl_rule(record, 1, word, nullptr);
    if (r == 0 || r == 1)
        return r;
    return bm_tbl_flag_pos(record, word) >= 0;
}
