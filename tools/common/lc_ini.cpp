// INI reading.
#include "tools/common/lc_ini.h"

#include <cstring>

#include "tools/common/lc_settings.h"

// Looks up one value of an INI file by loading the whole file, walking its lines once and stopping
// at the first match. Header lines switch a flag that tells whether the lines below them belong to
// the wanted section, and key lines count only while it is set. Nothing is kept between calls, so
// each lookup reads the file again.
static int is_blank(char c)
{
    return c == ' ' || c == '\t';
}

int lc_ini_get(const char *path, const char *section, const char *key, char *out, size_t size)
{
    if (out && size)
        out[0] = 0;
    if (!section || !key)
        return 0;
    size_t text_size = 0;
    char *text = lc_read_file(path, &text_size, nullptr);
    if (!text)
        return 0;
    size_t key_len = std::strlen(key), sec_len = std::strlen(section);
    int in_section = sec_len == 0, found = 0;
    for (size_t pos = 0; !found && pos < text_size;) {
        const char *line = text + pos;
        const char *nl = (const char *)std::memchr(line, '\n', text_size - pos);
        size_t len = nl ? (size_t)(nl - line) : text_size - pos;
        pos += len + (nl ? 1 : 0);
        while (len && (line[len - 1] == '\r'))
            len--;
        while (len && is_blank(*line))
            line++, len--;
        if (!len || line[0] == '#' || line[0] == ';')
            continue;
        if (line[0] == '[') {
            const char *close = (const char *)std::memchr(line, ']', len);
            if (close) {
                size_t n = (size_t)(close - line - 1);
                // The text between the brackets must match byte for byte, so "[ main ]" is not the
                // section "main"; a section that comes up twice is searched both times.
                in_section = n == sec_len && !std::memcmp(line + 1, section, n);
            }
            continue;
        }
        if (!in_section)
            continue;
        const char *eq = (const char *)std::memchr(line, '=', len);
        if (!eq)
            continue;
        size_t n = (size_t)(eq - line);
        while (n && is_blank(line[n - 1]))
            n--;
        if (n != key_len || std::memcmp(line, key, n))
            continue;
        const char *v = eq + 1;
        size_t vlen = len - (size_t)(v - line);
        while (vlen && is_blank(*v))
            v++, vlen--;
        if (out && size) {
            // One byte is held back for the zero: a size of 4 takes at most 3 bytes of the value.
            size_t m = vlen < size - 1 ? vlen : size - 1;
            std::memcpy(out, v, m);
            out[m] = 0;
        }
        found = 1;
    }
    lc_free_file(text);
    return found;
}
