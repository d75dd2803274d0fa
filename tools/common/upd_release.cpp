// Versions of the releases, launcher.cfg and the daily release check.
#include "tools/common/upd_release.h"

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

// ---- Versions ----

enum { NUM_MAX = 1000000 };

static int is_digit(char c)
{
    return c >= '0' && c <= '9';
}

// A number of at most NUM_MAX at *p; 0 when there is none or it is larger.
static int read_number(const char **p, int32_t *out)
{
    if (!is_digit(**p))
        return 0;
    int64_t n = 0;
    while (is_digit(**p)) {
        n = n * 10 + (**p - '0');
        if (n > NUM_MAX)
            return 0;
        (*p)++;
    }
    *out = (int32_t)n;
    return 1;
}

int upd_version_parse(const char *text, upd_version *v)
{
    if (!text)
        return 0;
    upd_version r = {};
    r.kind = 3;
    const char *p = text;
    if (*p == 'v' || *p == 'V')
        p++;
    int count = 0;
    for (;;) {
        if (count == 4 || !read_number(&p, &r.num[count]))
            return 0;
        count++;
        if (!*p) {
            *v = r;
            return 1;
        }
        if (p[0] == '.' && is_digit(p[1])) {
            p++;
            continue;
        }
        if (*p == '-' || *p == '.') {
            p++;
            break;
        }
        return 0;
    }
    static const char *const Suffixes[] = {"alpha", "beta", "rc"};
    int kind = -1;
    for (int k = 0; k < 3 && kind < 0; k++) {
        size_t n = std::strlen(Suffixes[k]);
        if (!std::strncmp(p, Suffixes[k], n)) {
            kind = k;
            p += n;
        }
    }
    if (kind < 0)
        return 0;
    r.kind = kind;
    if (*p == '.')
        p++;
    if (*p && !read_number(&p, &r.pre))
        return 0;
    if (*p)
        return 0;
    *v = r;
    return 1;
}

int upd_version_cmp(const char *a, const char *b)
{
    upd_version va, vb;
    int oka = upd_version_parse(a, &va), okb = upd_version_parse(b, &vb);
    if (!oka || !okb)
        return oka - okb;
    for (int i = 0; i < 4; i++)
        if (va.num[i] != vb.num[i])
            return va.num[i] < vb.num[i] ? -1 : 1;
    if (va.kind != vb.kind)
        return va.kind < vb.kind ? -1 : 1;
    if (va.pre != vb.pre)
        return va.pre < vb.pre ? -1 : 1;
    return 0;
}

int upd_version_is_pre(const char *text)
{
    upd_version v;
    return upd_version_parse(text, &v) && v.kind != 3;
}
