// launcher.cfg and the daily release check.
#include "tools/common/upd_state.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "tools/common/lc_settings.h"

static void copy_value(char *out, size_t size, const char *v, size_t n)
{
    if (n > size - 1)
        n = size - 1;
    std::memcpy(out, v, n);
    out[n] = 0;
}

static int64_t parse_i64(const char *v, size_t n)
{
    size_t i = 0;
    while (i < n && (v[i] == ' ' || v[i] == '\t'))
        i++;
    int neg = 0;
    if (i < n && (v[i] == '-' || v[i] == '+'))
        neg = v[i++] == '-';
    uint64_t x = 0;
    for (; i < n && v[i] >= '0' && v[i] <= '9'; i++) {
        uint64_t d = (uint64_t)(v[i] - '0');
        if (x > (UINT64_C(0x7fffffffffffffff) - d) / 10) {
            x = UINT64_C(0x7fffffffffffffff);
            break;
        }
        x = x * 10 + d;
    }
    return neg ? -(int64_t)x : (int64_t)x;
}

void upd_state_read(const char *path, upd_state *st)
{
    std::memset(st, 0, sizeof *st);
    st->check_updates = 1;
    size_t size = 0;
    char *text = lc_read_file(path, &size, nullptr);
    if (!text)
        return;
    for (size_t pos = 0; pos < size;) {
        const char *line = text + pos;
        const char *nl = (const char *)std::memchr(line, '\n', size - pos);
        size_t len = nl ? (size_t)(nl - line) : size - pos;
        pos += len + (nl ? 1 : 0);
        while (len && (line[len - 1] == '\r'))
            len--;
        const char *eq = (const char *)std::memchr(line, '=', len);
        if (!eq)
            continue;
        size_t klen = (size_t)(eq - line), vlen = len - klen - 1;
        const char *v = eq + 1;
        if (klen == 12 && !std::memcmp(line, "CheckUpdates", 12))
            st->check_updates = parse_i64(v, vlen) != 0;
        else if (klen == 9 && !std::memcmp(line, "LastCheck", 9))
            st->last_check = parse_i64(v, vlen);
        else if (klen == 6 && !std::memcmp(line, "Latest", 6))
            copy_value(st->latest, sizeof st->latest, v, vlen);
        else if (klen == 10 && !std::memcmp(line, "LatestPage", 10))
            copy_value(st->latest_page, sizeof st->latest_page, v, vlen);
    }
    lc_free_file(text);
}

// A text field without line ends, so that the file reads back the same.
static void one_line(char *out, size_t size, const char *in)
{
    size_t n = 0;
    for (; in[n] && n < size - 1; n++)
        out[n] = in[n] == '\n' || in[n] == '\r' ? ' ' : in[n];
    out[n] = 0;
}

int upd_state_write(const char *path, const upd_state *st)
{
    char latest[64], page[512], text[800];
    one_line(latest, sizeof latest, st->latest);
    one_line(page, sizeof page, st->latest_page);
    int n = std::snprintf(text, sizeof text, "CheckUpdates=%d\nLastCheck=%lld\nLatest=%s\nLatestPage=%s\n",
                          st->check_updates ? 1 : 0, (long long)st->last_check, latest, page);
    if (n < 0 || (size_t)n >= sizeof text)
        return 0;
    return lc_write_replace(path, text, (size_t)n);
}

int upd_check_due(const upd_state *st, int64_t now)
{
    if (!st->check_updates)
        return 0;
    if (now < st->last_check)
        return 1;
    return (uint64_t)now - (uint64_t)st->last_check > 86399;
}

static int is_space(char c)
{
    return c == ' ' || c == '\t' || c == '\v' || c == '\f';
}

// The next word of [*p, end): its start and length.
static size_t next_word(const char **p, const char *end, const char **word)
{
    while (*p < end && is_space(**p))
        (*p)++;
    *word = *p;
    while (*p < end && !is_space(**p))
        (*p)++;
    return (size_t)(*p - *word);
}

int upd_read_check_output(const char *text, size_t n, char version[64], char page[512])
{
    version[0] = page[0] = 0;
    int noupdate = 0, release = 0;
    const char *p = text, *end = text + n;
    while (p < end) {
        const char *line = p;
        while (p < end && *p != '\r' && *p != '\n')
            p++;
        size_t len = (size_t)(p - line);
        if (p < end)
            p++;
        if (len == 8 && !std::memcmp(line, "NOUPDATE", 8)) {
            noupdate = 1;
            continue;
        }
        if (len < 8 || std::memcmp(line, "RELEASE ", 8))
            continue;
        const char *q = line + 8, *lend = line + len, *w1, *w2;
        size_t n1 = next_word(&q, lend, &w1);
        size_t n2 = next_word(&q, lend, &w2);
        if (!n1 || !n2 || n1 > 63)
            continue;
        std::memcpy(version, w1, n1);
        version[n1] = 0;
        if (n2 == 1 && w2[0] == '-')
            n2 = 0;
        if (n2 > 511)
            n2 = 511;
        std::memcpy(page, w2, n2);
        page[n2] = 0;
        release = 1;
    }
    return release ? 2 : noupdate ? 1 : 0;
}
