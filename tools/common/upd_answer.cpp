// The release check's answer in the content manager's output.
#include "tools/common/upd_answer.h"

#include <cstring>

// Scans program output line by line and takes the update answer from it. Lines that match neither
// form are passed over, so other output may stand between them, and a release outweighs NOUPDATE
// in whatever order the two come. The text is handled by its length and needs no zero at its end.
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
        // Tested before anything is copied, so a rejected line leaves the version and page of an
        // earlier one untouched.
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
