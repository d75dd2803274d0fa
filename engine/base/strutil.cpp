// Bounded string copies.
#include "engine/base/strutil.h"

#include <cstring>

// Both copies share one path: str_copy passes the largest size_t as max, so only the terminator
// and size bound it.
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
