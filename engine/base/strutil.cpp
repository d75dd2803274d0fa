// Bounded string copies and case-folding compares.
#include "engine/base/strutil.h"

#include <cstring>

size_t str_copy_n(char *dst, size_t size, const char *src, size_t max)
{
    if (size == 0)
        return 0;
    size_t n = strnlen(src, max);
    if (n >= size)
        n = size - 1;
    std::memcpy(dst, src, n);
    dst[n] = 0;
    return n;
}

size_t str_copy(char *dst, size_t size, const char *src)
{
    return str_copy_n(dst, size, src, (size_t)-1);
}

int str_ncasecmp(const char *a, const char *b, size_t n)
{
    for (size_t i = 0; i < n; i++) {
        int ca = str_fold((unsigned char)a[i]), cb = str_fold((unsigned char)b[i]);
        if (ca != cb)
            return ca < cb ? -1 : 1;
        if (!ca)
            return 0;
    }
    return 0;
}

int str_casecmp(const char *a, const char *b)
{
    return str_ncasecmp(a, b, (size_t)-1);
}
