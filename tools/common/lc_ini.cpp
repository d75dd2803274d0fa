// INI reading.
#include "tools/common/lc_ini.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "tools/common/inst_files.h"

static int blank(char c)
{
    return c == ' ' || c == '\t';
}

// One line [line, end): 1 when it is the wanted key of the current section.
static int ini_line(const char *line, const char *end, char *section, size_t section_size, const char *want_section,
                    const char *key, char *out, size_t size)
{
    while (line < end && blank(*line))
        line++;
    while (end > line && (end[-1] == '\r' || end[-1] == '\n'))
        end--;
    if (line == end || *line == '#' || *line == ';')
        return 0;
    if (*line == '[') {
        const char *close = (const char *)memchr(line, ']', (size_t)(end - line));
        if (!close)
            return 0;
        size_t n = (size_t)(close - line - 1);
        if (n >= section_size)
            n = section_size - 1;
        memcpy(section, line + 1, n);
        section[n] = 0;
        return 0;
    }
    if (strcmp(section, want_section) != 0)
        return 0;
    const char *eq = (const char *)memchr(line, '=', (size_t)(end - line));
    if (!eq)
        return 0;
    const char *kend = eq;
    while (kend > line && blank(kend[-1]))
        kend--;
    size_t klen = (size_t)(kend - line);
    if (klen != strlen(key) || memcmp(line, key, klen) != 0)
        return 0;
    const char *v = eq + 1;
    while (v < end && blank(*v))
        v++;
    if (size) {
        size_t n = (size_t)(end - v);
        if (n >= size)
            n = size - 1;
        memcpy(out, v, n);
        out[n] = 0;
    }
    return 1;
}

int lc_ini_get_text(const char *text, const char *section, const char *key, char *out, size_t size)
{
    char current[256] = "";
    const char *p = text;
    while (*p) {
        const char *nl = strchr(p, '\n');
        const char *end = nl ? nl : p + strlen(p);
        if (ini_line(p, end, current, sizeof current, section, key, out, size))
            return 1;
        if (!nl)
            break;
        p = nl + 1;
    }
    return 0;
}

int lc_ini_get(const char *path, const char *section, const char *key, char *out, size_t size)
{
    if (size)
        out[0] = 0;
    FILE *f = fopen(path, "rb");
    if (!f)
        return 0;
    char current[256] = "";
    char *line = nullptr;
    size_t cap = 0;
    ssize_t n;
    int found = 0;
    while (!found && (n = getline(&line, &cap, f)) >= 0)
        found = ini_line(line, line + n, current, sizeof current, section, key, out, size);
    free(line);
    fclose(f);
    return found;
}
