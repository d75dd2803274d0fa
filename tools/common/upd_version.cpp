// Version numbers of the releases and their order.
#include "tools/common/upd_version.h"

#include <cstring>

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
