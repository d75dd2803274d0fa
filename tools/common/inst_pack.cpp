// Content pack text formats.
#include "tools/common/inst_pack.h"

#include <cctype>
#include <cstdlib>
#include <cstring>

#include "tools/common/inst_files.h"

// Checks and splits the text of content packs without allocating: results go into the caller's
// buffers or point into the caller's text. The line parsers cut fields out with field, and
// inst_manifest_line also puts the name and file path through the two checks. inst_lines_next
// steps through a text, and inst_record_parse uses it to read a record's header and find where the
// file list begins.
int inst_pack_name_ok(const char *name)
{
    size_t n = strlen(name);
    if (n == 0 || n > 31 || strcmp(name, ".") == 0 || strcmp(name, "..") == 0)
        return 0;
    for (size_t i = 0; i < n; i++) {
        unsigned char c = (unsigned char)name[i];
        if (!(isalnum(c) || c == '_' || c == '-' || c == '.'))
            return 0;
    }
    return 1;
}

// Each part is judged when its '/' or the end zero is reached, so the last one is checked too.
// "a/../b" fails at "..", and "a/" fails at its empty last part.
int inst_pack_path_ok(const char *path)
{
    if (!path[0] || path[0] == '/')
        return 0;
    const char *part = path;
    for (const char *p = path;; p++) {
        unsigned char c = (unsigned char)*p;
        if (c == '/' || c == 0) {
            size_t n = (size_t)(p - part);
            if (n == 0 || (n == 1 && part[0] == '.') || (n == 2 && part[0] == '.' && part[1] == '.'))
                return 0;
            if (c == 0)
                return 1;
            part = p + 1;
        } else if (c < 0x20 || c == 0x7F || c == '\\' || c == ':') {
            return 0;
        }
    }
}

// Copies [from, to) and ends it with a zero, cutting it to the buffer; size must be at least 1.
static void field(char *out, size_t size, const char *from, const char *to)
{
    size_t n = (size_t)(to - from);
    if (n >= size)
        n = size - 1;
    memcpy(out, from, n);
    out[n] = 0;
}

// Writes to out after all checks have passed, so a refused line leaves it as it was. The installed
// and check fields are not set here.
int inst_manifest_line(const char *line, manifest_entry *out)
{
    const char *f[8];
    const char *e[8];
    const char *p = line;
    for (int i = 0; i < 7; i++) {
        const char *tab = strchr(p, '\t');
        if (!tab)
            return 0;
        f[i] = p;
        e[i] = tab;
        p = tab + 1;
    }
    // The last field runs to the end of the line, so a title may hold further TABs.
    f[7] = p;
    e[7] = p + strlen(p);
    if (e[5] - f[5] != 64)
        return 0;
    char name[32], file[128];
    field(name, sizeof name, f[0], e[0]);
    field(file, sizeof file, f[3], e[3]);
    // A cut file path would name another file: only whole ones count.
    if ((size_t)(e[3] - f[3]) >= sizeof file || !inst_pack_name_ok(name) || !inst_pack_path_ok(file))
        return 0;
    // Names and paths of files and requests cannot carry a blank or '?#%'.
    for (const char *c = file; *c; c++)
        if (*c == ' ' || *c == '?' || *c == '#' || *c == '%')
            return 0;
    inst_strlcpy(out->name, name, sizeof out->name);
    field(out->version, sizeof out->version, f[1], e[1]);
    field(out->target, sizeof out->target, f[2], e[2]);
    inst_strlcpy(out->file, file, sizeof out->file);
    char num[32];
    field(num, sizeof num, f[4], e[4]);
    out->size = strtoll(num, nullptr, 10);
    field(out->sha256, sizeof out->sha256, f[5], e[5]);
    field(num, sizeof num, f[6], e[6]);
    out->size2 = strtoll(num, nullptr, 10);
    field(out->title, sizeof out->title, f[7], e[7]);
    return 1;
}

int inst_pack_file_line(const char *line, size_t len, char digest[65], int64_t *size, char *path, size_t path_size)
{
    // The shortest file line is 64 digest characters, a blank, one digit, a blank and one path
    // character: 68.
    if (len < 68 || line[64] != ' ')
        return 0;
    memcpy(digest, line, 64);
    digest[64] = 0;
    const char *p = line + 65, *end = line + len;
    int64_t v = 0;
    int digits = 0;
    while (p < end && *p >= '0' && *p <= '9') {
        // Further digits are skipped once v reaches 2^56, so v * 10 + 9 cannot overflow. A line
        // without digits gets size -1.
        if (v < (int64_t)1 << 56)
            v = v * 10 + (*p - '0');
        p++;
        digits++;
    }
    *size = digits ? v : -1;
    if (p < end && *p == ' ')
        p++;
    field(path, path_size, p, end);
    return 1;
}

int inst_pack_link_line(const char *line, size_t len, char *newpath, size_t new_size, char *path, size_t path_size)
{
    // The first TAB splits the line; later ones belong to path.
    const char *tab = (const char *)memchr(line, '\t', len);
    if (!tab)
        return 0;
    field(newpath, new_size, line, tab);
    field(path, path_size, tab + 1, line + len);
    return 1;
}

void inst_lines_init(text_lines *t, const char *text, size_t len)
{
    t->p = text;
    t->end = text + len;
}

// Empty lines are returned with length 0. A last line without LF still counts, and an LF at the
// very end adds no empty line. The result points into the text, which must outlive it.
int inst_lines_next(text_lines *t, const char **line, size_t *len)
{
    if (t->p >= t->end)
        return 0;
    const char *nl = (const char *)memchr(t->p, '\n', (size_t)(t->end - t->p));
    const char *stop = nl ? nl : t->end;
    *line = t->p;
    *len = (size_t)(stop - t->p);
    if (*len && (*line)[*len - 1] == '\r')
        (*len)--;
    t->p = nl ? nl + 1 : t->end;
    return 1;
}

size_t inst_record_parse(const char *text, size_t len, char *version, size_t version_size, char *target,
                         size_t target_size, char *title, size_t title_size)
{
    static const char *const Keys[3] = {"version=", "target=", "title="};
    char *outs[3] = {version, target, title};
    size_t sizes[3] = {version_size, target_size, title_size};
    text_lines t;
    inst_lines_init(&t, text, len);
    const char *line;
    size_t n;
    const char *body = text;
    while (inst_lines_next(&t, &line, &n)) {
        if (!memchr(line, '=', n))
            break;
        // A null buffer skips its key, a key that comes twice keeps its last value, and other
        // lines with '=' are passed over.
        for (int k = 0; k < 3; k++) {
            size_t kl = strlen(Keys[k]);
            if (outs[k] && n >= kl && memcmp(line, Keys[k], kl) == 0)
                field(outs[k], sizes[k], line + kl, line + n);
        }
        // Moved after header lines alone, so it stays at the first line without '='. "version=2",
        // "target=x" and then a list give offset 10 + 9 = 19.
        body = t.p;
    }
    return (size_t)(body - text);
}
