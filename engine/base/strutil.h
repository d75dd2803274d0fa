#pragma once
// Bounded string copies, hexadecimal digits, and compares that ignore the
// case of the ASCII letters A..Z only (every other byte compares exactly,
// whatever the locale).
#include <cstddef>

// Copies src into dst of size bytes, cut to fit and always terminated;
// nothing is written when size is 0. Returns the length copied.
size_t str_copy(char *dst, size_t size, const char *src);
// The same for a field of at most max bytes that need not be terminated.
size_t str_copy_n(char *dst, size_t size, const char *src, size_t max);

// A..Z as a..z; every other value unchanged.
inline int str_fold(int c)
{
    return c >= 'A' && c <= 'Z' ? c + ('a' - 'A') : c;
}

// The value of a hexadecimal digit (either case); -1 for any other value.
inline int str_hex_digit(int c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

// Below, equal to or above 0 as a compares with b, byte by byte (as
// unsigned) after folding, over at most n bytes.
inline int str_ncasecmp(const char *a, const char *b, size_t n)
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
// The same over the whole texts.
inline int str_casecmp(const char *a, const char *b)
{
    return str_ncasecmp(a, b, (size_t)-1);
}
inline bool str_caseeq(const char *a, const char *b)
{
    return str_casecmp(a, b) == 0;
}
// s begins with prefix, apart from case.
inline bool str_caseprefix(const char *s, const char *prefix)
{
    for (; *prefix; s++, prefix++)
        if (str_fold((unsigned char)*s) != str_fold((unsigned char)*prefix))
            return false;
    return true;
}
